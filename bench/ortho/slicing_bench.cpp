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
//
// The face network of one slicing, as a packing pass needs it, two ways:
// from the sliced copy (network_by_copy: _slice, then
// build_face_flow_arrays) and from arrays without the copy (network_by_arrays:
// slice_network::build, the chain ranks of the frame known as a packing
// loop knows them after its first pass). Their ratio in one run:
//   slicing_bench --benchmark_filter='network_by'
// and the minimum-cost flow on that network (network_flow), the other part
// of a packing pass.

#include <benchmark/benchmark.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "_zx4_dime_rect_utils.h"
#include "_zx4_dime_slice_network.h"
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

// Every edge at least 1 long at a cost of 1 per unit.
struct unit_values {
  kit::h_map<int, int> min_length, max_length{INT_MAX}, cost;
  explicit unit_values(const dime_orth_plan_undi_graph& D) {
    for (edge e : D.edges()) {
      min_length[D.id(e)] = 1;
      cost[D.id(e)] = 1;
    }
  }
};

void pack(benchmark::State& state, const size_row& r, int dir) {
  const dime_orth_plan_undi_graph& base = laid_out_family(r);
  const unit_values v(base);
  int before = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto D = std::make_unique<dime_orth_plan_undi_graph>(base);
    before = total_length(*D);
    state.ResumeTiming();
    // Not const: benchmark::DoNotOptimize of a const value is deprecated.
    bool packed = D->one_dimensional_packing(v.min_length, v.max_length, v.cost, dir, 1);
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

void network_by_copy(benchmark::State& state, const size_row& r, int slope) {
  const dime_orth_plan_undi_graph& D = laid_out_family(r);
  const unit_values v(D);
  slice_memo memo;
  std::size_t arcs = 0;
  for (auto _ : state) {
    face source = NULL_FACE, sink = NULL_FACE;
    int height = 0;
    std::unique_ptr<dime_orth_plan_undi_graph> T = dime_rect_utils::_slice_unmarked(
        std::make_unique<dime_orth_plan_undi_graph>(D), slope, source, sink, height, &memo);
    dime_rect_utils::face_flow_arrays net;
    face_array<int> node_of_face;
    dime_rect_utils(*T).build_face_flow_arrays(1 - slope, v.min_length, v.max_length, v.cost, 1, net,
                                               node_of_face);
    arcs = net.arcs.size();
    state.PauseTiming();
    T.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = D.number_of_nodes();
  state.counters["arcs"] = static_cast<double>(arcs);
}

// A copy of D without markers, its chains ranked for the slope, and the
// network of its slicing built from arrays, with the positions a pass starts
// from.
struct array_slicing {
  slice_memo memo;
  std::unique_ptr<dime_orth_plan_undi_graph> G;
  slice_network network;
  std::vector<point> positions;

  array_slicing(const dime_orth_plan_undi_graph& D, const unit_values& v, int slope)
      : G(ranked_copy(D, slope, memo)), network(*G, slope, v.min_length, v.max_length, v.cost, 1) {
    for (node u : G->nodes()) positions.push_back(G->position_of_node(u));
  }

  static std::unique_ptr<dime_orth_plan_undi_graph> ranked_copy(const dime_orth_plan_undi_graph& D, int slope,
                                                                slice_memo& memo) {
    auto G = std::make_unique<dime_orth_plan_undi_graph>(D);
    for (node u : G->nodes()) G->unmark_all(u);
    for (edge e : G->edges()) G->unmark_all(e);
    dime_rect_utils::rank_chains_of_framed(G, slope, memo);
    return G;
  }
};

void network_by_arrays(benchmark::State& state, const size_row& r, int slope) {
  const dime_orth_plan_undi_graph& D = laid_out_family(r);
  const unit_values v(D);
  array_slicing A(D, v, slope);
  std::size_t arcs = 0;
  for (auto _ : state) {
    dime_rect_utils::face_flow_arrays net;
    std::vector<int> places;
    int source = -1, sink = -1, height = 0;
    if (A.network.build(A.positions, A.memo, net, places, source, sink, height) !=
        slice_network::outcome::network)
      state.SkipWithError("left to the graph");
    arcs = net.arcs.size();
  }
  state.counters["nodes"] = D.number_of_nodes();
  state.counters["arcs"] = static_cast<double>(arcs);
}

void network_flow(benchmark::State& state, const size_row& r, int slope) {
  const dime_orth_plan_undi_graph& D = laid_out_family(r);
  const unit_values v(D);
  array_slicing A(D, v, slope);
  dime_rect_utils::face_flow_arrays net;
  std::vector<int> places;
  int source = -1, sink = -1, height = 0;
  if (A.network.build(A.positions, A.memo, net, places, source, sink, height) !=
      slice_network::outcome::network) {
    state.SkipWithError("left to the graph");
    return;
  }
  net.balance[static_cast<std::size_t>(source)] += height;
  net.balance[static_cast<std::size_t>(sink)] -= height;
  mcf::solution sol;
  for (auto _ : state) {
    sol = mcf::solve(net.nodes, net.arcs, net.balance);
    benchmark::DoNotOptimize(sol.cost);
  }
  if (sol.status != mcf::outcome::optimal) state.SkipWithError("not optimal");
  state.counters["network_nodes"] = net.nodes;
  state.counters["arcs"] = static_cast<double>(net.arcs.size());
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
    for (int slope : {1, 0}) {
      const std::string way = slope == 1 ? "_vertical/" : "_horizontal/";
      benchmark::RegisterBenchmark(("network_by_copy" + way + suffix).c_str(), network_by_copy, r, slope)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("network_by_arrays" + way + suffix).c_str(), network_by_arrays, r, slope)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("network_flow" + way + suffix).c_str(), network_flow, r, slope)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
