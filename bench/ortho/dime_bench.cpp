// Dimensioning laid-out graphs of 10^3, 10^4 and 10^5 nodes: algorithm 30
// (regular faces, coordinates from the compacted visibility representations
// of the two chain posets: the drawing pipeline's choice) and algorithm 21
// (faces cut into rectangles, edge lengths from a minimum-cost flow), each
// next to its longest-path twin (29 and 19), which does the same work but
// the flows: the difference of the two rows is the time the compaction
// flows take.
//
// Three families, each laid out once with the bend-minimal layout and kept:
// grids (every face a square), random planar graphs of degree up to 4 (a
// grid without about a third of its edges off a spanning tree, with pendant
// leaves: long faces, bends, 360-degree corners) and grids with a diagonal
// in about half of the cells (nodes of degree up to 8: thick edges). Every
// timed run builds the dimensioned graph from the laid-out one, the copy of
// its shape included. Counters: the size after dimensioning and the time
// per node of the laid-out graph. The visibility_ rows time the compacted
// visibility representation of algorithm 30's posets on its own.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "_zx4_visibility.h"
#include "builders.h"

namespace {

struct size_row {
  const char* family;  // "grid", "planar" or "diagonals"
  const char* label;
  int nodes;
};
const size_row sizes[] = {
    {"grid", "1e3", 1000},      {"grid", "1e4", 10000},      {"grid", "1e5", 100000},
    {"planar", "1e3", 1000},    {"planar", "1e4", 10000},    {"planar", "1e5", 100000},
    {"diagonals", "1e3", 1000}, {"diagonals", "1e4", 10000}, {"diagonals", "1e5", 100000}};

const orth_plan_undi_graph& laid_out(const size_row& r) {
  static std::map<std::string, std::unique_ptr<orth_plan_undi_graph>> cache;
  const std::string family = r.family;
  const std::string key = family + "/" + r.label;
  auto it = cache.find(key);
  if (it != cache.end()) return *it->second;
  int side = 1;
  while (side * side < r.nodes) ++side;
  std::unique_ptr<orth_plan_undi_graph> O;
  if (family == "grid") {
    O = std::make_unique<orth_plan_undi_graph>(plan_undi_graph(kgl_test::make_grid(side, side)), 2, true);
  } else if (family == "planar") {
    // The leaves bring it to about the nodes of the row.
    const int rows = side * 9 / 10;
    O = std::make_unique<orth_plan_undi_graph>(
        plan_undi_graph(kgl_test::random_planar_degree4(rows, rows, 4711)), 2, true);
  } else {
    std::mt19937 rng(4711);
    O = std::make_unique<orth_plan_undi_graph>(
        plan_undi_graph(
            kgl_test::make_graph(side * side, kgl_test::grid_with_diagonals_edges(side, side, rng))),
        2, true);
  }
  return *(cache[key] = std::move(O));
}

void dimension(benchmark::State& state, const size_row& r, int algorithm) {
  const orth_plan_undi_graph& base = laid_out(r);
  int nodes = 0, edges = 0, faces_split = 0;
  for (auto _ : state) {
    auto D = std::make_unique<dime_orth_plan_undi_graph>(base, algorithm, NO_HEADING, faces_split);
    benchmark::DoNotOptimize(D->position_of_node(D->first_node()));
    state.PauseTiming();
    nodes = D->number_of_nodes();
    edges = D->number_of_edges();
    D.reset();
    state.ResumeTiming();
  }
  state.counters["nodes_before"] = base.number_of_nodes();
  state.counters["bends_before"] = base.number_of_bends();
  state.counters["nodes_after"] = nodes;
  state.counters["edges_after"] = edges;
  if (algorithm >= 23) state.counters["faces_split"] = faces_split;
  state.counters["ns_per_node"] =
      benchmark::Counter(static_cast<double>(base.number_of_nodes()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The compacted visibility representation alone, on an st-oriented grid or
// random stacked triangulation, every edge of weight 1 but a third of weight
// 0 (as the chain posets' augmentation weighs nothing), as algorithms 26 and
// 30 ask for it: with the flow graph's own flow (the member) and with any
// flow of least cost (compute_least_cost_visibility_representation).
void compacted_visibility(benchmark::State& state, bool grid, int nodes, bool least_cost) {
  int side = 1;
  while (side * side < nodes) ++side;
  std::mt19937 rng(4711);
  plan_undi_graph P(grid ? kgl_test::make_grid(side, side)
                         : kgl_test::make_graph(nodes, kgl_test::triangulation_edges(nodes, rng)));
  const border_step b = P.first_border_step(P.first_face());
  P.make_st_orientation(P.start_node(b), P.stop_node(b));
  edge_array<int> weight(P.nodes_and_edges(), 1);
  for (edge e : P.edges())
    if (rng() % 3 == 0) weight[e] = 0;
  node_array<visibility_segment> node_seg(P.nodes_and_edges());
  edge_array<visibility_segment> edge_seg(P.nodes_and_edges());
  for (auto _ : state) {
    if (least_cost)
      compute_least_cost_visibility_representation(P, node_seg, edge_seg, P.owner_edge(b), &weight);
    else
      P.compute_visibility_representation(node_seg, edge_seg, P.owner_edge(b), true, &weight);
    benchmark::DoNotOptimize(node_seg[P.first_node()].fixed);
  }
  state.counters["ns_per_node"] =
      benchmark::Counter(static_cast<double>(P.number_of_nodes()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const int registered = [] {
  for (int algorithm : {30, 29, 21, 19})
    for (const size_row& r : sizes) {
      const std::string name = "dime_" + std::to_string(algorithm) + "/" + r.family + "/" + r.label;
      benchmark::RegisterBenchmark(name.c_str(), [&r, algorithm](benchmark::State& s) {
        dimension(s, r, algorithm);
      })->Unit(benchmark::kMillisecond);
    }
  for (bool least_cost : {false, true})
    for (bool grid : {true, false})
      for (const size_row& r : sizes) {
        if (std::string(r.family) != "grid") continue;
        const std::string name = std::string("visibility_") + (least_cost ? "least_cost/" : "flow_graph/") +
                                 (grid ? "grid/" : "triangulation/") + r.label;
        const int nodes = r.nodes;
        benchmark::RegisterBenchmark(name.c_str(), [grid, nodes, least_cost](benchmark::State& s) {
          compacted_visibility(s, grid, nodes, least_cost);
        })->Unit(benchmark::kMillisecond);
      }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
