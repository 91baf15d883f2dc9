// The drawing stage alone: a draw_undi_graph read from a dimensioned
// representation, with and without expanded nodes. Everything before it
// (embedding, orthogonal layout, dimensioning, expansion) runs once per
// input, outside the timed loop, and the expanded representation is kept for
// all iterations, so that the stage can be timed at sizes where the
// expansion itself takes long.
//
// Inputs as in pipeline_bench (planar grids, random connected planar graphs,
// sparse non-planar graphs with crossing nodes; every node 1 to 3 wide and
// high) at about 10^2, 10^3 and 10^4 nodes. Two forms:
//   boxes/...   local_init(x, y, owner, widths, heights, true), the form the
//               area drawer takes (boxes contracted, thick edges spread, bend
//               and crossing nodes joined, scaled);
//   points/...  local_init(x, true, true, true) on the representation before
//               expansion: packing passes, bend and crossing nodes joined,
//               leaves pulled in.
// Counters: nodes and edges of the input, nodes and edges of the
// representation drawn, bends of the drawing.
//
// Run in Release on one core: draw_stage_bench --benchmark_filter=boxes/planar_grid/1e3

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_draw_undi_graph.h"
#include "builders.h"
#include "pipeline_inputs.h"

namespace {

using namespace pipeline_inputs;

// The representations the stage reads, built once per input.
struct prepared {
  int nodes = 0, edges = 0;
  std::unique_ptr<dime_orth_plan_undi_graph> X;  // dimensioned, dummies removed, bends made nodes
  node_array<int> W, H;                          // box sizes on X
  bool expanded = false;
  dime_orth_plan_undi_graph Y;  // X with its boxes expanded
  node_map<node> owner;
};

prepared& prepare(const std::string& key, undi_graph (*make)(int, unsigned), int side, bool expand) {
  static std::map<std::string, std::unique_ptr<prepared>> cache;
  std::unique_ptr<prepared>& slot = cache[key];
  if (slot == nullptr) {
    slot = std::make_unique<prepared>();
    prepared& p = *slot;
    undi_graph G = make(side, 4711);
    const std::vector<std::pair<int, int>> sizes = kgl_test::give_random_node_sizes(G, 3, 17);
    p.nodes = G.number_of_nodes();
    p.edges = G.number_of_edges();
    const plan_undi_graph P(G, 0, true);
    orth_plan_undi_graph O(P, 2, true);
    const edge first = G.first_edge();
    O.set_reference_border_step(O.find_node(G.id(G.source(first))), O.find_edge(G.id(first)));
    p.X = std::make_unique<dime_orth_plan_undi_graph>(O, 30, NORTH);
    dime_orth_plan_undi_graph& X = *p.X;
    X.remove_dummy_nodes_and_edges();
    list<node> bend_nodes;
    list<edge> bend_edges;
    X.replace_bends_with_nodes(bend_nodes, bend_edges);
    for (node v : bend_nodes) X.mark(v, MARKER_BEND_NODE);
    p.W.init(X.nodes_and_edges(), 0);
    p.H.init(X.nodes_and_edges(), 0);
    for (node v : X.nodes()) {
      const int i = X.id(v);
      if (i < 0 || i >= static_cast<int>(sizes.size())) continue;
      p.W[v] = sizes[static_cast<std::size_t>(i)].first;
      p.H[v] = sizes[static_cast<std::size_t>(i)].second;
    }
  }
  prepared& p = *slot;
  if (expand && !p.expanded) {
    p.owner.init(p.Y.nodes_and_edges(), NULL_NODE);
    p.X->compute_dime_with_expanded_nodes(p.W, p.H, p.Y, p.owner);
    p.expanded = true;
  }
  return p;
}

void boxes(benchmark::State& state, const std::string& key, undi_graph (*make)(int, unsigned), int side) {
  prepared& p = prepare(key, make, side, true);
  int bends = 0;
  for (auto _ : state) {
    draw_undi_graph D;
    D.undi_graph::operator=(p.Y);
    D.local_renew();
    D.local_init(*p.X, p.Y, p.owner, p.W, p.H, true);
    bends = D.number_of_bends();
    benchmark::DoNotOptimize(D);
  }
  state.counters["nodes"] = p.nodes;
  state.counters["edges"] = p.edges;
  state.counters["drawn_nodes"] = p.Y.number_of_nodes();
  state.counters["drawn_edges"] = p.Y.number_of_edges();
  state.counters["bends"] = bends;
}

void points(benchmark::State& state, const std::string& key, undi_graph (*make)(int, unsigned), int side) {
  prepared& p = prepare(key, make, side, false);
  int bends = 0;
  for (auto _ : state) {
    draw_undi_graph D;
    D.undi_graph::operator=(*p.X);
    D.local_renew();
    D.local_init(*p.X, true, true, true);
    bends = D.number_of_bends();
    benchmark::DoNotOptimize(D);
  }
  state.counters["nodes"] = p.nodes;
  state.counters["edges"] = p.edges;
  state.counters["drawn_nodes"] = p.X->number_of_nodes();
  state.counters["drawn_edges"] = p.X->number_of_edges();
  state.counters["bends"] = bends;
}

struct family {
  const char* name;
  undi_graph (*make)(int, unsigned);
};
const family families[] = {
    {"planar_grid", planar_grid}, {"random_planar", random_planar}, {"sparse_non_planar", sparse_non_planar}};

const bool registered = [] {
  for (const family& f : families)
    for (const size_row& r : rows) {
      const std::string key = std::string(f.name) + "/" + r.label;
      benchmark::RegisterBenchmark(("boxes/" + key).c_str(), boxes, key, f.make, r.side)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("points/" + key).c_str(), points, key, f.make, r.side)
          ->Unit(benchmark::kMillisecond);
    }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
