// Planarization: time and crossings.
//
// BM_Planarize: random connected graphs with m = 1.5 n. The planar subgraph
// of a sparse random graph is little more than a spanning tree, and the
// other edges, routed along shortest dual paths, cross about n^2 / 6 times
// in all; each route searches a growing share of the faces, so the time
// grows roughly as n^3 (n = 10^4 takes many minutes).
//
// BM_EmbedSparseNonPlanar: the embedding of a side x side grid with both
// diagonals in about one cell in ten (one crossing each), as the drawing
// pipeline builds it (plan_undi_graph with option 0).
//
// BM_EmbedFramedGrid: a side x side grid whose boundary nodes carry one
// ordered same-face constraint, as the area drawer puts on its frame nodes:
// north left to right, west top to bottom, south left to right, east bottom
// to top; the graph is planarized under the constraint although it is
// planar.
//
// Counters: n, m and the crossings made. Run on one core:
//   taskset -c 3 planarize_bench --benchmark_filter=Embed

#include <benchmark/benchmark.h>

#include <random>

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

void embed(benchmark::State& state, const undi_graph& g) {
  int crossings = 0;
  for (auto _ : state) {
    const plan_undi_graph P(g, 0, true);
    crossings = P.number_of_crossings();
    benchmark::DoNotOptimize(crossings);
  }
  state.counters["n"] = g.number_of_nodes();
  state.counters["m"] = g.number_of_edges();
  state.counters["crossings"] = crossings;
}

void BM_EmbedSparseNonPlanar(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  std::mt19937 rng(4711);
  embed(state, kgl_test::make_graph(side * side, kgl_test::sparse_crossed_grid_edges(side, rng)));
}
BENCHMARK(BM_EmbedSparseNonPlanar)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EmbedFramedGrid(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  undi_graph g = kgl_test::make_grid(side, side);
  auto at = [&](int r, int c) { return g.find_node(r * side + c); };
  list<node> L;
  for (int c = 0; c < side; ++c) L.append(at(0, c));
  for (int r = 1; r < side; ++r) L.append(at(r, 0));
  for (int c = 1; c < side; ++c) L.append(at(side - 1, c));
  for (int r = side - 2; r >= 1; --r) L.append(at(r, side - 1));
  g.new_constraint_same_face_ordered_nodes(L);
  embed(state, g);
}
BENCHMARK(BM_EmbedFramedGrid)->Arg(20)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
