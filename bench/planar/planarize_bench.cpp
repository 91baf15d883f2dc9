// Planarizing random connected graphs with m = 1.5 n: time and crossings.
//
// Counters: n, m and the crossings made. The planar subgraph of a sparse
// random graph is little more than a spanning tree, and the other edges,
// routed along shortest dual paths, cross about n^2 / 6 times in all; each
// route searches a growing share of the faces, so the time grows roughly
// as n^3 (n = 10^4 takes many minutes).

#include <benchmark/benchmark.h>

#include "_zx4_planarize.h"
#include "builders.h"

namespace {

void BM_Planarize(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int m = n + n / 2;
  // Node i > 0 joins a random earlier node; then random further pairs (no
  // loops, no multiple edges) up to m edges, all in shuffled order.
  const undi_graph g = kgl_test::random_connected(n, m, 12345);
  int crossings = 0;
  for (auto _ : state) {
    state.PauseTiming();
    undi_graph h(g);
    state.ResumeTiming();
    crossings = h.planarize(0);
    benchmark::DoNotOptimize(crossings);
  }
  state.counters["n"] = n;
  state.counters["m"] = m;
  state.counters["crossings"] = crossings;
}
BENCHMARK(BM_Planarize)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
