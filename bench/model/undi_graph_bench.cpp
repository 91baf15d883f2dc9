// Building and copying base graphs, and lookups by id.

#include <benchmark/benchmark.h>

#include <vector>

#include "_zx4_dire_graph.h"
#include "_zx4_undi_graph.h"
#include "builders.h"

namespace {

// n nodes and about 3n edges: a ring plus two chords per node, deterministic.
void BM_Build(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const kgl_test::edge_list edges = kgl_test::ring_with_chords_edges(n);
  for (auto _ : state) {
    undi_graph g;
    kgl_test::build(g, n, edges);
    benchmark::DoNotOptimize(g.number_of_edges());
  }
  state.SetItemsProcessed(state.iterations() * 4 * n);
}
BENCHMARK(BM_Build)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Copy(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  undi_graph g;
  kgl_test::build(g, n, kgl_test::ring_with_chords_edges(n));
  for (auto _ : state) {
    undi_graph h(g);
    benchmark::DoNotOptimize(h.number_of_edges());
  }
  state.SetItemsProcessed(state.iterations() * 4 * n);
}
BENCHMARK(BM_Copy)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A star whose rotation runs against the edge order: the worst case for a
// copy that walks back to the nearest copied predecessor.
void BM_CopyStarReversed(benchmark::State& state) {
  const int leaves = static_cast<int>(state.range(0));
  undi_graph g;
  node c = g.new_node();
  edge first = g.new_edge(c, g.new_node());
  for (int i = 1; i < leaves; ++i) g.new_edge(c, first, g.new_node(), AUTO_ID, kit::before);
  for (auto _ : state) {
    undi_graph h(g);
    benchmark::DoNotOptimize(h.number_of_edges());
  }
  state.SetItemsProcessed(state.iterations() * leaves);
}
BENCHMARK(BM_CopyStarReversed)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FindById(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  undi_graph g;
  kgl_test::build(g, n, kgl_test::ring_with_chords_edges(n));
  long long found = 0;
  int i = 0;
  for (auto _ : state) {
    found += g.find_node(i % n) != nullptr;
    found += g.find_edge((i * 7) % (3 * n)) != nullptr;
    ++i;
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_FindById)->Arg(1000000);

// Every succ/pred walk of the base graph once around every node: the
// rotation forms and the entering and leaving forms.
void BM_Navigate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  undi_graph g;
  kgl_test::build(g, n, kgl_test::ring_with_chords_edges(n));
  for (edge e : g.edges()) g.make_directed(e, g.source(e));
  long long steps = 0;
  for (auto _ : state) {
    for (node v : g.nodes()) {
      for (edge e = g.first_adj_edge(v); e != nullptr; e = g.adj_succ(e, v)) ++steps;
      for (edge e = g.last_adj_edge(v); e != nullptr; e = g.adj_pred(e, v)) ++steps;
      for (edge e = g.first_out_edge(v); e != nullptr; e = g.out_succ(e, v)) ++steps;
      for (edge e = g.last_in_edge(v); e != nullptr; e = g.in_pred(e, v)) ++steps;
      edge f = g.cyclic_adj_succ(nullptr, v);
      for (int k = 0; k < g.degree(v); ++k) f = g.cyclic_adj_pred(f, v);
      edge o = g.cyclic_out_succ(nullptr, v);
      for (int k = 0; k < g.out_degree(v); ++k) o = g.cyclic_out_succ(o, v);
      benchmark::DoNotOptimize(f);
      benchmark::DoNotOptimize(o);
    }
  }
  benchmark::DoNotOptimize(steps);
  state.SetItemsProcessed(state.iterations() * 6 * 3 * n);
}
BENCHMARK(BM_Navigate)->Arg(100000)->Unit(benchmark::kMillisecond);

// A layered acyclic digraph with one source and one sink.
void BM_IsStDigraph(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  undi_graph g;
  kgl_test::build(g, n, kgl_test::ring_with_chords_edges(n));
  for (edge e : g.edges()) {
    if (g.source(e) == g.target(e)) continue;
    node a = g.id(g.source(e)) < g.id(g.target(e)) ? g.source(e) : g.target(e);
    g.make_directed(e, a);
  }
  std::vector<edge> loops;
  for (edge e : g.edges())
    if (!g.edge_is_directed(e)) loops.push_back(e);
  for (edge e : loops) g.del_edge(e);
  bool answer = false;
  for (auto _ : state) {
    node s = nullptr, t = nullptr;
    answer = g.is_st_digraph(s, t) || answer;
    benchmark::DoNotOptimize(s);
  }
  benchmark::DoNotOptimize(answer);
  state.SetItemsProcessed(state.iterations() * 4 * n);
}
BENCHMARK(BM_IsStDigraph)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Handing a whole graph over: clear, share, forget, as the derived classes do.
void BM_HandOver(benchmark::State& state) {
  undi_graph a, b;
  kgl_test::build(a, 100, kgl_test::ring_with_chords_edges(100));
  for (auto _ : state) {
    b.clear();
    b.share_structures_of(a);
    a.forget_structures();
    a.share_structures_of(b);
    b.forget_structures();
  }
  benchmark::DoNotOptimize(a.number_of_edges());
}
BENCHMARK(BM_HandOver);

// Directed edges placed beside a given edge: the rotation and the platform
// graph's order both take the placement.
void BM_DirectedPlacedBuild(benchmark::State& state) {
  const int leaves = static_cast<int>(state.range(0));
  for (auto _ : state) {
    dire_graph g;
    node c = g.new_node();
    edge first = g.new_edge(c, g.new_node());
    for (int i = 1; i < leaves; ++i) g.new_edge(c, first, g.new_node(), AUTO_ID, i % 2);
    benchmark::DoNotOptimize(g.number_of_edges());
  }
  state.SetItemsProcessed(state.iterations() * leaves);
}
BENCHMARK(BM_DirectedPlacedBuild)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
