// The depth-first searches of the toolkit, which all run on the kit's one
// walk: plain search, low points (biconnectivity, st-numbering), longest-path
// levels, the directed searches, the tree's visits and the split
// components' biconnectivity walk. The same program
// builds against any version of the library that has these operations, so
// that two builds can be compared case by case.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "_zx4_dire_graph.h"
#include "_zx4_split_component.h"
#include "_zx4_tree.h"
#include "_zx4_undi_graph.h"
#include "builders.h"

namespace {

// n nodes and about 3n edges: a ring plus two chords per node.
undi_graph ring_with_chords(int n) { return kgl_test::make_graph(n, kgl_test::ring_with_chords_edges(n)); }

// The same without its loops, at which the biconnectivity walk hands over to
// the full test.
undi_graph loopless_ring_with_chords(int n) {
  kgl_test::edge_list edges;
  for (const auto& e : kgl_test::ring_with_chords_edges(n))
    if (e.first != e.second) edges.push_back(e);
  return kgl_test::make_graph(n, edges);
}

// The same, every edge directed from its end of lower id, without loops: acyclic.
undi_graph acyclic_ring_with_chords(int n) {
  undi_graph g = ring_with_chords(n);
  std::vector<edge> loops;
  for (edge e : g.edges()) {
    if (g.source(e) == g.target(e)) {
      loops.push_back(e);
      continue;
    }
    g.make_directed(e, g.id(g.source(e)) < g.id(g.target(e)) ? g.source(e) : g.target(e));
  }
  for (edge e : loops) g.del_edge(e);
  return g;
}

void BM_Dfs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const undi_graph g = ring_with_chords(n);
  const kit::graph& G = g.nodes_and_edges();
  for (auto _ : state) {
    node_array<bool> reached(G, false);
    node_array<edge> father(G, NULL_EDGE);
    list<node> order;
    benchmark::DoNotOptimize(g.dfs(g.first_node(), reached, father, order));
  }
  state.SetItemsProcessed(state.iterations() * 4 * n);
}
BENCHMARK(BM_Dfs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ConnectedComponents(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Many small components: one search per component.
  const undi_graph g = kgl_test::make_graph(n, kgl_test::path_edges(n / 2));
  for (auto _ : state) {
    node_array<int> comp(g.nodes_and_edges(), 0);
    benchmark::DoNotOptimize(g.connected_components(comp));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ConnectedComponents)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_IsBiconnected(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const undi_graph g = ring_with_chords(n);
  for (auto _ : state) benchmark::DoNotOptimize(g.is_biconnected());
  state.SetItemsProcessed(state.iterations() * 4 * n);
}
BENCHMARK(BM_IsBiconnected)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_IsBiconnectedByOneWalk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const undi_graph g = loopless_ring_with_chords(n);
  for (auto _ : state) benchmark::DoNotOptimize(is_biconnected_by_one_walk(g));
  state.SetItemsProcessed(state.iterations() * 4 * n);
}
BENCHMARK(BM_IsBiconnectedByOneWalk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StNumber(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const undi_graph g = kgl_test::make_graph(n, kgl_test::wheel_edges(n - 1));
  const edge e = g.first_edge();
  for (auto _ : state) {
    node_array<int> st(g.nodes_and_edges(), 0);
    g.st_number(e, g.source(e), st);
    benchmark::DoNotOptimize(st[g.first_node()]);
  }
  state.SetItemsProcessed(state.iterations() * 3 * n);
}
BENCHMARK(BM_StNumber)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LongestPathLevels(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  undi_graph g = acyclic_ring_with_chords(n);
  for (auto _ : state) {
    node_array<int> level(g.nodes_and_edges(), 0);
    g.longest_path_levels(level);
    benchmark::DoNotOptimize(level[g.last_node()]);
  }
  state.SetItemsProcessed(state.iterations() * 4 * n);
}
BENCHMARK(BM_LongestPathLevels)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DireTopologicalSort(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  dire_graph d(acyclic_ring_with_chords(n));
  const node s = d.find_source();
  for (auto _ : state) {
    node_array<bool> reached(d.nodes_and_edges(), false);
    list<node> order;
    benchmark::DoNotOptimize(d.topological_sort(s, reached, order));
  }
  state.SetItemsProcessed(state.iterations() * 4 * n);
}
BENCHMARK(BM_DireTopologicalSort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DireIsAcyclic(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  dire_graph d(acyclic_ring_with_chords(n));
  for (auto _ : state) benchmark::DoNotOptimize(d.is_acyclic());
  state.SetItemsProcessed(state.iterations() * 4 * n);
}
BENCHMARK(BM_DireIsAcyclic)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Many short searches over one reached array, alternating the direction.
void BM_DireAlternatingLevels(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  dire_graph d(acyclic_ring_with_chords(n));
  const node s = d.first_node();
  const node t = d.last_node();
  for (auto _ : state) {
    node_array<int> level(d.nodes_and_edges(), 0);
    node_array<edge> father(d.nodes_and_edges(), NULL_EDGE);
    d.best_alternating_levels(s, t, level, father);
    benchmark::DoNotOptimize(level[t]);
  }
  state.SetItemsProcessed(state.iterations() * 8 * n);
}
BENCHMARK(BM_DireAlternatingLevels)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A random tree: node i > 0 hangs below a random earlier node.
tree random_tree(int n) {
  std::mt19937 rng(7);
  kgl_test::edge_list edges;
  for (int i = 1; i < n; ++i) edges.push_back({static_cast<int>(rng() % static_cast<unsigned>(i)), i});
  return tree(kgl_test::make_graph(n, edges), NULL_NODE);
}

void BM_TreePreAndPostOrder(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const tree t = random_tree(n);
  for (auto _ : state) {
    node_array<int> levels(t.nodes_and_edges(), 0);
    list<node> pre, post;
    benchmark::DoNotOptimize(t.pre_order_visit(levels, pre, NULL_NODE, 0));
    benchmark::DoNotOptimize(t.post_order_visit(levels, post, NULL_NODE, 0));
  }
  state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_TreePreAndPostOrder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TreeMakeRoot(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tree t = random_tree(n);
  const node r = t.last_node();
  for (auto _ : state) {
    t.make_root(r);
    benchmark::DoNotOptimize(t.root());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TreeMakeRoot)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
