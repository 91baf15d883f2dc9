// Node expansion (compute_dime_with_expanded_nodes, full form) on laid-out
// graphs of about 10^2, 10^3 and 10^4 nodes with random node sizes.
//
// Each source is built once and kept: a random connected planar graph (a grid
// without about a third of its edges, with pendant leaves, so that thick
// edges appear) laid out with the bend-minimal layout, dimensioned with
// algorithm 30, its compaction dummies removed and its bends made nodes, as
// the drawn graph does before it expands. Every real node gets a width and
// a height from 1 to 3. The counters give the processor time before the
// first pass (making room, boxes, spreading, welding, corners), the number
// of passes, the mean processor time per pass (a vertical and a horizontal
// packing), and the total edge length before the first pass and after the
// last; the ratios between the rows show the growth.
//
// The rows 1e3_x16 and 1e3_x64 take the sizes of row 1e3 times 16 and 64,
// as callers that give sizes in pixels do: the time before the first pass
// should not grow with them.
//
//   expand_bench --benchmark_filter=1e3

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "builders.h"

namespace {

struct size_row {
  const char* label;
  int side;       // the grid's side; the leaves add about a quarter
  int scale = 1;  // every width and height times this
};
const size_row sizes[] = {{"1e2", 9}, {"1e3", 28}, {"1e3_x16", 28, 16}, {"1e3_x64", 28, 64}, {"1e4", 89}};

struct source {
  std::unique_ptr<dime_orth_plan_undi_graph> D;
  node_array<int> W, H;
};

const source& laid_out(const size_row& r) {
  static std::map<std::string, source> cache;
  auto it = cache.find(r.label);
  if (it != cache.end()) return it->second;
  source& s = cache[r.label];
  const undi_graph g = kgl_test::random_planar(r.side, r.side, 4711);
  const orth_plan_undi_graph O(plan_undi_graph(g), 2, true);
  s.D = std::make_unique<dime_orth_plan_undi_graph>(O, 30);
  s.D->remove_dummy_nodes_and_edges();
  list<node> N;
  list<edge> E;
  s.D->replace_bends_with_nodes(N, E);
  std::mt19937 rng(17);
  std::uniform_int_distribution<int> size(1, 3);
  s.W.init(s.D->nodes_and_edges(), 0);
  s.H.init(s.D->nodes_and_edges(), 0);
  for (node v : s.D->nodes()) {
    if (!s.D->node_is_real(v)) continue;
    s.W[v] = size(rng) * r.scale;
    s.H[v] = size(rng) * r.scale;
  }
  return s;
}

void expand(benchmark::State& state, const size_row& r) {
  const source& s = laid_out(r);
  // Processor time of this process: the machine may be shared, and the
  // expansion runs on one thread.
  auto cpu_seconds = [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
  int passes = 0, before = 0, after = 0, result_nodes = 0;
  double setup_s = 0, pass_s = 0;
  for (auto _ : state) {
    dime_orth_plan_undi_graph X;
    node_map<node> owner(X.nodes_and_edges(), NULL_NODE);
    const double start = cpu_seconds();
    double first_pass = start, last = start;
    s.D->compute_dime_with_expanded_nodes(s.W, s.H, X, owner, false, [&](int pass, int total) {
      last = cpu_seconds();
      if (pass == 0) {
        first_pass = last;
        before = total;
      }
      passes = pass;
      after = total;
      // A line per pass, so that a long row shows where it is.
      std::fprintf(stderr, "%s: pass %d total %d at %.1f s of processor time\n", r.label, pass, total,
                   last - start);
    });
    setup_s = first_pass - start;
    pass_s = (last - first_pass) / (passes > 0 ? passes : 1);
    state.PauseTiming();
    result_nodes = X.number_of_nodes();
    state.ResumeTiming();
  }
  state.counters["nodes"] = s.D->number_of_nodes();
  state.counters["result_nodes"] = result_nodes;
  state.counters["setup_ms"] = setup_s * 1e3;
  state.counters["passes"] = passes;
  state.counters["ms_per_pass"] = pass_s * 1e3;
  state.counters["length_before"] = before;
  state.counters["length_after"] = after;
}

const bool registered = [] {
  for (const size_row& r : sizes)
    benchmark::RegisterBenchmark((std::string("compute_dime_with_expanded_nodes/") + r.label).c_str(), expand,
                                 r)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
