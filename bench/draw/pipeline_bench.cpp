// The whole road from a graph with node sizes to its drawing, stage by
// stage, as the area drawer takes it (without its frame): planar embedding
// (planarization with crossing nodes for a non-planar graph), bend-minimal
// orthogonal layout, dimensioning with algorithm 30 (dummies removed, bends
// made nodes), node expansion with its compaction loop, and the drawing read
// from the expanded representation. The stages are the very calls the drawn
// graph's constructor makes, run one by one so that each can be timed.
//
// Inputs of about 10^2, 10^3 and 10^4 nodes, every node 1 to 3 wide and high:
// planar grids, random connected planar graphs (grids thinned out, with
// pendant leaves) and sparse non-planar graphs (grids with both diagonals in
// about one cell in ten, one crossing each). Counters: seconds per stage,
// bends, crossing nodes of the planarization, area of the bounding box and
// total edge length of the drawing (at scale 1, nodes at their own sizes).
//
// Run in Release on one core: pipeline_bench --benchmark_filter=planar_grid/1e3

#include <benchmark/benchmark.h>

#include <chrono>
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

void pipeline(benchmark::State& state, undi_graph (*make)(int, unsigned), const size_row& r) {
  undi_graph G = make(r.side, 4711);
  const std::vector<std::pair<int, int>> sizes = kgl_test::give_random_node_sizes(G, 3, 17);
  using clock = std::chrono::steady_clock;
  auto seconds = [](clock::time_point a, clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
  };
  double t_embed = 0, t_layout = 0, t_dime = 0, t_expand = 0, t_draw = 0;
  int bends = 0, crossings = 0;
  double area = 0, length = 0;
  for (auto _ : state) {
    const clock::time_point t0 = clock::now();
    const plan_undi_graph P(G, 0, true);
    const clock::time_point t1 = clock::now();
    orth_plan_undi_graph O(P, 2, true);
    const edge first = G.first_edge();
    O.set_reference_border_step(O.find_node(G.id(G.source(first))), O.find_edge(G.id(first)));
    const clock::time_point t2 = clock::now();

    dime_orth_plan_undi_graph X(O, 30, NORTH);
    X.remove_dummy_nodes_and_edges();
    list<node> bend_nodes;
    list<edge> bend_edges;
    X.replace_bends_with_nodes(bend_nodes, bend_edges);
    for (node v : bend_nodes) X.mark(v, MARKER_BEND_NODE);
    node_array<int> W(X.nodes_and_edges(), 0), H(X.nodes_and_edges(), 0);
    for (node v : X.nodes()) {
      const int i = X.id(v);
      if (i < 0 || i >= static_cast<int>(sizes.size())) continue;
      W[v] = sizes[static_cast<std::size_t>(i)].first;
      H[v] = sizes[static_cast<std::size_t>(i)].second;
    }
    const clock::time_point t3 = clock::now();

    dime_orth_plan_undi_graph Y;
    node_map<node> owner;
    owner.init(Y.nodes_and_edges(), NULL_NODE);
    X.compute_dime_with_expanded_nodes(W, H, Y, owner);
    const clock::time_point t4 = clock::now();

    draw_undi_graph D;
    D.undi_graph::operator=(Y);
    D.local_renew();
    D.local_init(X, Y, owner, W, H, true);
    const clock::time_point t5 = clock::now();

    D.set_scale(1.0);
    for (node v : D.nodes()) {
      const int i = D.id(v);
      const bool given = i >= 0 && i < static_cast<int>(sizes.size());
      D.set_width(v, given ? sizes[static_cast<std::size_t>(i)].first : 0.0);
      D.set_height(v, given ? sizes[static_cast<std::size_t>(i)].second : 0.0);
    }
    t_embed += seconds(t0, t1);
    t_layout += seconds(t1, t2);
    t_dime += seconds(t2, t3);
    t_expand += seconds(t3, t4);
    t_draw += seconds(t4, t5);
    bends = D.number_of_bends();
    crossings = P.nodes_with_marker(MARKER_CROSSING_NODE).size();
    area = D.area();
    length = D.total_edge_length();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["nodes"] = G.number_of_nodes();
  state.counters["edges"] = G.number_of_edges();
  state.counters["s_embed"] = t_embed / n;
  state.counters["s_layout"] = t_layout / n;
  state.counters["s_dime"] = t_dime / n;
  state.counters["s_expand"] = t_expand / n;
  state.counters["s_draw"] = t_draw / n;
  state.counters["s_total"] = (t_embed + t_layout + t_dime + t_expand + t_draw) / n;
  state.counters["bends"] = bends;
  state.counters["crossings"] = crossings;
  state.counters["area"] = area;
  state.counters["edge_length"] = length;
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
      benchmark::RegisterBenchmark((std::string(f.name) + "/" + r.label).c_str(), pipeline, f.make, r)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(r.side >= 100 ? 1 : 3);
    }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
