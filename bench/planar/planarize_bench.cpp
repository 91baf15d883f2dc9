// Planarizing random connected graphs with m = 1.5 n: time and crossings.
//
// Counters: n, m and the crossings made. The planar subgraph of a sparse
// random graph is little more than a spanning tree, and the other edges,
// routed along shortest dual paths, cross about n^2 / 6 times in all; each
// route searches a growing share of the faces, so the time grows roughly
// as n^3 (n = 10^4 takes many minutes).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "_zx4_planarize.h"

namespace {

// Node i > 0 joins a random earlier node; then random further pairs (no
// loops, no multiple edges) up to m edges, all in shuffled order.
undi_graph random_connected(int n, int m, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::pair<int, int>> E;
  std::set<std::pair<int, int>> have;
  for (int i = 1; i < n; ++i) {
    const int j = std::uniform_int_distribution<int>(0, i - 1)(rng);
    E.push_back({j, i});
    have.insert({j, i});
  }
  while (static_cast<int>(E.size()) < m) {
    int a = std::uniform_int_distribution<int>(0, n - 1)(rng);
    int b = std::uniform_int_distribution<int>(0, n - 1)(rng);
    if (a == b) continue;
    if (a > b) std::swap(a, b);
    if (!have.insert({a, b}).second) continue;
    E.push_back({a, b});
  }
  std::shuffle(E.begin(), E.end(), rng);
  undi_graph g;
  std::vector<node> v;
  for (int i = 0; i < n; ++i) v.push_back(g.new_node());
  for (auto [a, b] : E) g.new_edge(v[static_cast<std::size_t>(a)], v[static_cast<std::size_t>(b)]);
  return g;
}

void BM_Planarize(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int m = n + n / 2;
  const undi_graph g = random_connected(n, m, 12345);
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
