// The SPQR tree of random biconnected embedded graphs, the split
// decomposition under it, and rebuilding a graph from the tree. Also the
// SPQR tree of graphs with one wide P node: K(2,b), whose two poles share b
// faces and b paths, and a bundle of b parallel edges between two nodes,
// alone (one P node) and closed by a path of two edges through a third node
// (a P node and an S node), whose time should grow about as b; and the
// separation pair search of random graphs of small degree, where no node is
// wide.

#include <benchmark/benchmark.h>

#include "_zx4_SPQR_tree.h"
#include "builders.h"

namespace {

// Builds the tree of G once per iteration.
void run_tree(benchmark::State& state, plan_undi_graph G) {
  int tree_nodes = 0;
  for (auto _ : state) {
    SPQR_tree T(G);
    tree_nodes = T.number_of_nodes();
    benchmark::DoNotOptimize(tree_nodes);
  }
  state.counters["edges"] = G.number_of_edges();
  state.counters["tree_nodes"] = tree_nodes;
  state.SetComplexityN(state.range(0));
}

void BM_SPQRTree(benchmark::State& state) {
  run_tree(state, kgl_test::random_biconnected(static_cast<int>(state.range(0)), 40, 7));
}
BENCHMARK(BM_SPQRTree)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity();

void BM_SplitDecomposition(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  plan_undi_graph G = kgl_test::random_biconnected(n, 40, 7);
  int pieces = 0;
  for (auto _ : state) {
    split_component c(G);
    list<split_component*> R = c.decompose_with_constraints();
    pieces = R.size();
    for (split_component* p : R) delete p;
  }
  state.counters["pieces"] = pieces;
  state.SetComplexityN(n);
}
BENCHMARK(BM_SplitDecomposition)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity();

// The first component alone: a copy of the graph with its faces and pairs.
void BM_SplitComponentOfGraph(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  plan_undi_graph G = kgl_test::random_biconnected(n, 40, 7);
  int pairs = 0;
  for (auto _ : state) {
    split_component c(G);
    pairs = c.get_separation_pairs().size();
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs"] = pairs;
  state.SetComplexityN(n);
}
BENCHMARK(BM_SplitComponentOfGraph)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity();

// A rebuild of the whole input from the root's son, every P and R node with
// its highest status, so P nodes reverse their edges and R nodes mirror.
void rebuild_with_highest_statuses(SPQR_tree& T, benchmark::State& state) {
  node_array<int> status(T.nodes_and_edges(), 0);
  for (node v : T.nodes()) status[v] = T.get_highest_status(v);
  int edges = 0;
  for (auto _ : state) {
    undi_graph H;
    edge_map<edge> M(H.nodes_and_edges(), NULL_EDGE);
    edge ref = NULL_EDGE;
    node pole2 = NULL_NODE;
    T.build_pertinent_graph_with_statuses(H, T.first_son(T.root()), status, ref, pole2, M);
    edges = H.number_of_edges();
    benchmark::DoNotOptimize(edges);
  }
  state.counters["edges"] = edges;
}

void BM_SPQRRebuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  plan_undi_graph G = kgl_test::random_biconnected(n, 40, 7);
  SPQR_tree T(G);
  rebuild_with_highest_statuses(T, state);
  state.SetComplexityN(n);
}
BENCHMARK(BM_SPQRRebuild)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// A wheel is one R node whose hub has an edge per rim node: the rebuild
// places every spoke in the hub's rotation.
void BM_SPQRWheelRebuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  undi_graph w;
  const node hub = w.new_node();
  std::vector<node> rim;
  for (int i = 0; i < n; ++i) rim.push_back(w.new_node());
  for (int i = 0; i < n; ++i)
    w.new_edge(rim[static_cast<std::size_t>(i)], rim[static_cast<std::size_t>((i + 1) % n)]);
  for (node x : rim) w.new_edge(hub, x);
  plan_undi_graph G(w);
  SPQR_tree T(G);
  rebuild_with_highest_statuses(T, state);
  state.SetComplexityN(n);
}
BENCHMARK(BM_SPQRWheelRebuild)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

undi_graph wide_k2b(int b) { return kgl_test::make_graph(2 + b, kgl_test::complete_bipartite_edges(2, b)); }

// b edges 0-1, then the path 0-2-1 when closed.
undi_graph wide_bundle(int b, bool closed) {
  kgl_test::edge_list e;
  for (int i = 0; i < b; ++i) e.push_back({0, 1});
  if (!closed) return kgl_test::make_graph(2, e);
  e.push_back({0, 2});
  e.push_back({2, 1});
  return kgl_test::make_graph(3, e);
}

void BM_SPQRTreeK2b(benchmark::State& state) {
  run_tree(state, plan_undi_graph(wide_k2b(static_cast<int>(state.range(0)))));
}
void BM_SPQRTreeBundle(benchmark::State& state) {
  run_tree(state, plan_undi_graph(wide_bundle(static_cast<int>(state.range(0)), false)));
}
void BM_SPQRTreeClosedBundle(benchmark::State& state) {
  run_tree(state, plan_undi_graph(wide_bundle(static_cast<int>(state.range(0)), true)));
}

// The pair search of a whole graph, on random biconnected graphs with
// nodes of small degree, where no node is wide.
void BM_SeparationPairsRandom(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  plan_undi_graph G = kgl_test::random_biconnected(n, 40, 7);
  int pairs = 0;
  for (auto _ : state) {
    separation_pair_records R = find_separation_pair_records(G);
    pairs = R.size();
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs"] = pairs;
}
BENCHMARK(BM_SeparationPairsRandom)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void wide_sizes(benchmark::internal::Benchmark* b) {
  for (int width : {100, 250, 1000, 10000}) b->Arg(width);
  b->Unit(benchmark::kMillisecond)->Complexity();
}
BENCHMARK(BM_SPQRTreeK2b)->Apply(wide_sizes);
BENCHMARK(BM_SPQRTreeBundle)->Apply(wide_sizes);
BENCHMARK(BM_SPQRTreeClosedBundle)->Apply(wide_sizes);

}  // namespace

BENCHMARK_MAIN();
