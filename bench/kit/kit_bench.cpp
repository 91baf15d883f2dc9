// The kit's building blocks on their own: list cells, graph records and the
// hashed id maps, each next to the plain standard container it replaces.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <list>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "builders.h"
#include "kit/containers.h"
#include "kit/graph.h"
#include "kit/list.h"

namespace {

// Many short lists filled in an interleaved order, as the adjacency lists of
// a graph are, then emptied again.
template <class L>
void fill_and_free(benchmark::State& state) {
  const int lists = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<L> v(static_cast<std::size_t>(lists));
    unsigned x = 12345;
    for (int i = 0; i < 6 * lists; ++i) {
      x = x * 1103515245u + 12345u;
      v[(x >> 8) % static_cast<unsigned>(lists)].push_back(i);
    }
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * 6 * lists);
}

void BM_KitListFillAndFree(benchmark::State& state) { fill_and_free<kit::list<int>>(state); }
void BM_StdListFillAndFree(benchmark::State& state) { fill_and_free<std::list<int>>(state); }
BENCHMARK(BM_KitListFillAndFree)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdListFillAndFree)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// n nodes and 3n edges: a ring plus two pseudo-random chords per node.
void BM_KitGraphBuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const kgl_test::edge_list edges = kgl_test::ring_with_chords_edges(n);
  for (auto _ : state) {
    kit::graph g;
    kgl_test::build(g, n, edges);
    benchmark::DoNotOptimize(g.number_of_edges());
  }
  state.SetItemsProcessed(state.iterations() * 4 * n);
}
BENCHMARK(BM_KitGraphBuild)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_KitGraphCopy(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  kit::graph g;
  kgl_test::build(g, n, kgl_test::ring_with_chords_edges(n));
  for (auto _ : state) {
    kit::graph h(g);
    benchmark::DoNotOptimize(h.number_of_edges());
  }
  state.SetItemsProcessed(state.iterations() * 4 * n);
}
BENCHMARK(BM_KitGraphCopy)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Ids 0 .. n-1 inserted in order, then looked up in a strided order, as the
// graphs' id maps are used; half of the lookups miss.
template <class M>
void ids(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<int> payload(1);
  for (auto _ : state) {
    M m;
    for (int i = 0; i < n; ++i) m[i] = payload.data();
    std::int64_t found = 0;
    for (int i = 0; i < 2 * n; ++i) {
      int k = static_cast<int>((static_cast<std::int64_t>(i) * 7) % (2 * n));
      if constexpr (std::is_same_v<M, std::unordered_map<int, int*>>)
        found += m.count(k);
      else
        found += m.defined(k);
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * 3 * n);
}

void BM_KitHMapIds(benchmark::State& state) { ids<kit::h_map<int, int*>>(state); }
void BM_StdUnorderedMapIds(benchmark::State& state) { ids<std::unordered_map<int, int*>>(state); }
BENCHMARK(BM_KitHMapIds)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdUnorderedMapIds)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Pointer keys (faces, edges) in allocation order, looked up in that order.
void BM_KitHMapPointers(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  kit::graph g;
  std::vector<kit::node> v;
  for (int i = 0; i < n; ++i) v.push_back(g.new_node());
  for (auto _ : state) {
    kit::h_map<kit::node, int> m(-1);
    for (int i = 0; i < n; ++i) m[v[static_cast<std::size_t>(i)]] = i;
    std::int64_t sum = 0;
    for (kit::node x : v) sum += m.get(x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_KitHMapPointers)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
