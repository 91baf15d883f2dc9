// kit::planar on large planar graphs: square grids and random stacked
// triangulations of 10^4, 10^5 and 10^6 nodes, with the test alone
// (embed = false) and with the embedding written back (embed = true).
//
// Edges are created in a shuffled order, so the starting rotations say
// nothing about an embedding. A fan (one node joined to every node of a path,
// edges in path order) is measured beside them: its depth-first tree is the
// path, and every back edge ends at the root. Every iteration works on a fresh copy of the
// built graph (the copy is not timed), so that an embedding written by one
// iteration does not make the next one easier.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "builders.h"
#include "kit/graph.h"
#include "kit/planarity.h"

namespace {

void run(benchmark::State& state, const kit::graph& G, bool embed) {
  for (auto _ : state) {
    state.PauseTiming();
    auto H = std::make_unique<kit::graph>(G);
    state.ResumeTiming();
    bool planar = kit::planar(*H, embed);
    benchmark::DoNotOptimize(planar);
    if (!planar) state.SkipWithError("not planar");
    state.PauseTiming();
    H.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = G.number_of_nodes();
  state.counters["edges"] = G.number_of_edges();
  state.SetComplexityN(G.number_of_nodes());
}

void grid(benchmark::State& state, bool embed) {
  const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(state.range(0)))));
  std::mt19937 rng(1);
  kgl_test::edge_list l = kgl_test::grid_edges(side, side);
  std::shuffle(l.begin(), l.end(), rng);
  kit::graph G;
  kgl_test::build(G, side * side, l);
  run(state, G, embed);
}

void triangulation(benchmark::State& state, bool embed) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937 rng(2);
  kgl_test::edge_list l = kgl_test::triangulation_edges(n, rng);
  std::shuffle(l.begin(), l.end(), rng);
  kit::graph G;
  kgl_test::build(G, n, l);
  run(state, G, embed);
}

void BM_Planar_Fan_Embed(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  kit::graph G;
  kgl_test::build(G, n, kgl_test::fan_edges(n));
  run(state, G, true);
}

void BM_Planar_Grid_Embed(benchmark::State& s) { grid(s, true); }
void BM_Planar_Grid_TestOnly(benchmark::State& s) { grid(s, false); }
void BM_Planar_Triangulation_Embed(benchmark::State& s) { triangulation(s, true); }
void BM_Planar_Triangulation_TestOnly(benchmark::State& s) { triangulation(s, false); }

#define KGL_SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity()

BENCHMARK(BM_Planar_Grid_Embed) KGL_SIZES;
BENCHMARK(BM_Planar_Grid_TestOnly) KGL_SIZES;
BENCHMARK(BM_Planar_Triangulation_Embed) KGL_SIZES;
BENCHMARK(BM_Planar_Triangulation_TestOnly) KGL_SIZES;
BENCHMARK(BM_Planar_Fan_Embed) KGL_SIZES;

}  // namespace

BENCHMARK_MAIN();
