// Regular faces (regularize_all_faces with algorithm 30, the one of the
// drawing pipeline) and bends turned into nodes (replace_bends_with_nodes
// over all edges) on laid-out graphs of 10^3, 10^4 and 10^5 nodes.
//
// Two families, each laid out once with the bend-minimal layout and kept:
// grids (every face a square: regularization finds nothing to join, the run
// is the walk over the faces and the marking) and random planar graphs of
// degree up to 4 (a grid without about a third of its edges off a spanning
// tree, with pendant leaves: long faces with many reflex corners and bends).
// Every timed run edits a fresh copy of the laid-out graph, made while the
// timer is paused. The counters give the size after the edit and the time
// per node, whose ratio between the rows shows the growth.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"

namespace {

struct size_row {
  const char* family;  // "grid" or "planar"
  const char* label;
  int nodes;
};
const size_row sizes[] = {{"grid", "1e3", 1000},   {"grid", "1e4", 10000},   {"grid", "1e5", 100000},
                          {"planar", "1e3", 1000}, {"planar", "1e4", 10000}, {"planar", "1e5", 100000}};

const orth_plan_undi_graph& laid_out(const size_row& r) {
  static std::map<std::string, std::unique_ptr<orth_plan_undi_graph>> cache;
  const std::string key = std::string(r.family) + "/" + r.label;
  auto it = cache.find(key);
  if (it != cache.end()) return *it->second;
  int side = 1;
  while (side * side < r.nodes) ++side;
  // The planar family's leaves bring it to about the nodes of the row.
  const int rows = std::string(r.family) == "grid" ? side : side * 9 / 10;
  const undi_graph g = std::string(r.family) == "grid" ? kgl_test::make_grid(rows, rows)
                                                       : kgl_test::random_planar_degree4(rows, rows, 4711);
  auto O = std::make_unique<orth_plan_undi_graph>(plan_undi_graph(g), 2, true);
  return *(cache[key] = std::move(O));
}

void regularize(benchmark::State& state, const size_row& r) {
  const orth_plan_undi_graph& base = laid_out(r);
  int split = 0, nodes = 0, edges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto O = std::make_unique<orth_plan_undi_graph>(base);
    list<node> N;
    list<edge> E;
    state.ResumeTiming();
    split = O->regularize_all_faces(N, E, 30);
    benchmark::DoNotOptimize(split);
    state.PauseTiming();
    nodes = O->number_of_nodes();
    edges = O->number_of_edges();
    O.reset();
    state.ResumeTiming();
  }
  state.counters["nodes_before"] = base.number_of_nodes();
  state.counters["bends_before"] = base.number_of_bends();
  state.counters["faces_split"] = split;
  state.counters["nodes_after"] = nodes;
  state.counters["edges_after"] = edges;
  state.counters["ns_per_node"] =
      benchmark::Counter(static_cast<double>(base.number_of_nodes()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void bends_to_nodes(benchmark::State& state, const size_row& r) {
  const orth_plan_undi_graph& base = laid_out(r);
  int made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto O = std::make_unique<orth_plan_undi_graph>(base);
    list<node> N;
    list<edge> E;
    state.ResumeTiming();
    O->replace_bends_with_nodes(N, E);
    made = N.size();
    benchmark::DoNotOptimize(made);
    state.PauseTiming();
    if (O->number_of_bends() != 0) std::abort();
    O.reset();
    state.ResumeTiming();
  }
  state.counters["nodes_before"] = base.number_of_nodes();
  state.counters["bends_before"] = base.number_of_bends();
  state.counters["new_nodes"] = made;
  state.counters["ns_per_node"] =
      benchmark::Counter(static_cast<double>(base.number_of_nodes()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const bool registered = [] {
  for (const size_row& r : sizes) {
    const std::string suffix = std::string(r.family) + "/" + r.label;
    benchmark::RegisterBenchmark(("regularize_all_faces/" + suffix).c_str(), regularize, r)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("bends_to_nodes/" + suffix).c_str(), bends_to_nodes, r)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
