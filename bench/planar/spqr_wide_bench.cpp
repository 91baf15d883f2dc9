// The SPQR tree of graphs with one wide P node: K(2,b), whose two poles
// share b faces and b paths, and a bundle of b parallel edges between two
// nodes, alone (one P node) and closed by a path of two edges through a
// third node (a P node and an S node). The time should grow about as b.
// Also the separation pair search of random graphs of small degree, where
// no node is wide.

#include <benchmark/benchmark.h>

#include "_zx4_SPQR_tree.h"
#include "builders.h"

namespace {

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

void run_tree(benchmark::State& state, const undi_graph& g) {
  plan_undi_graph G(g);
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

void BM_SPQRTreeK2b(benchmark::State& state) { run_tree(state, wide_k2b(static_cast<int>(state.range(0)))); }
void BM_SPQRTreeBundle(benchmark::State& state) {
  run_tree(state, wide_bundle(static_cast<int>(state.range(0)), false));
}
void BM_SPQRTreeClosedBundle(benchmark::State& state) {
  run_tree(state, wide_bundle(static_cast<int>(state.range(0)), true));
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
