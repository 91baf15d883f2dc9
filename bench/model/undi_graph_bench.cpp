// Building and copying base graphs, and lookups by id.

#include <benchmark/benchmark.h>

#include <vector>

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

}  // namespace

BENCHMARK_MAIN();
