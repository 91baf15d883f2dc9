// Slicing (dime_rect_utils::_slice) and one-dimensional packing on laid-out,
// dimensioned graphs of about 10^3 and 10^4 nodes.
//
// Two families, each laid out once as on the drawing pipeline (bend-minimal
// layout, dimensioning algorithm 30, compaction dummies removed, bends made
// nodes) and kept: grids (every face a square: slicing adds the frame and
// the rays of the outer corners only) and random planar graphs of degree up
// to 4 (a grid without about a third of its edges off a spanning tree, with
// pendant leaves: many corners and leaves, so many rays). Packing runs on a
// fresh copy made while the timer is paused; every edge at least 1 long at
// a cost of 1 per unit. The counters give the nodes of the sliced graph and
// the time per node of the input, whose ratio between rows shows the growth.

#include <benchmark/benchmark.h>

#include <climits>
#include <memory>
#include <string>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "_zx4_dime_rect_utils.h"
#include "builders.h"
#include "ortho/laid_out.h"

namespace {

using size_row = kgl_test::family_row;
using kgl_test::laid_out_family;

int total_length(const dime_orth_plan_undi_graph& D) {
  int t = 0;
  for (edge e : D.edges()) t += D.length_of_edge(e);
  return t;
}

void slice(benchmark::State& state, const size_row& r, int slope) {
  const dime_orth_plan_undi_graph& D = laid_out_family(r);
  int sliced = 0;
  for (auto _ : state) {
    face source = NULL_FACE, sink = NULL_FACE;
    int height = 0;
    std::unique_ptr<dime_orth_plan_undi_graph> T = dime_rect_utils(D)._slice(slope, source, sink, height);
    sliced = T->number_of_nodes();
    benchmark::DoNotOptimize(height);
    state.PauseTiming();
    T.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = D.number_of_nodes();
  state.counters["sliced_nodes"] = sliced;
  state.counters["per_node"] =
      benchmark::Counter(static_cast<double>(D.number_of_nodes()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void pack(benchmark::State& state, const size_row& r, int dir) {
  const dime_orth_plan_undi_graph& base = laid_out_family(r);
  kit::h_map<int, int> min_length, max_length(INT_MAX), cost;
  for (edge e : base.edges()) {
    min_length[base.id(e)] = 1;
    cost[base.id(e)] = 1;
  }
  int before = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto D = std::make_unique<dime_orth_plan_undi_graph>(base);
    before = total_length(*D);
    state.ResumeTiming();
    const bool packed = D->one_dimensional_packing(min_length, max_length, cost, dir, 1);
    benchmark::DoNotOptimize(packed);
    state.PauseTiming();
    after = total_length(*D);
    D.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = base.number_of_nodes();
  state.counters["length_before"] = before;
  state.counters["length_after"] = after;
  state.counters["per_node"] =
      benchmark::Counter(static_cast<double>(base.number_of_nodes()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const bool registered = [] {
  for (const size_row& r : kgl_test::family_rows) {
    const std::string suffix = std::string(r.family) + "/" + r.label;
    benchmark::RegisterBenchmark(("slice_vertical/" + suffix).c_str(), slice, r, 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("slice_horizontal/" + suffix).c_str(), slice, r, 0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("pack_vertical/" + suffix).c_str(), pack, r, 1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
