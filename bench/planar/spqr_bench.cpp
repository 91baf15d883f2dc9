// The SPQR tree of random biconnected embedded graphs, and the split
// decomposition under it.

#include <benchmark/benchmark.h>

#include "_zx4_SPQR_tree.h"
#include "builders.h"

namespace {

void BM_SPQRTree(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  plan_undi_graph G = kgl_test::random_biconnected(n, 40, 7);
  int tree_nodes = 0;
  for (auto _ : state) {
    SPQR_tree T(G);
    tree_nodes = T.number_of_nodes();
    benchmark::DoNotOptimize(tree_nodes);
  }
  state.counters["edges"] = G.number_of_edges();
  state.counters["tree_nodes"] = tree_nodes;
  state.SetComplexityN(n);
}
BENCHMARK(BM_SPQRTree)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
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
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
