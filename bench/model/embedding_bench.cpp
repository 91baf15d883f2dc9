// Planar embedding of large planar graphs: grids and random (stacked)
// triangulations of 10^4, 10^5 and 10^6 nodes, built with their edges in a
// shuffled order so that the starting rotations are not planar.
//
// make_planar_embedding runs the platform's planarity test on the graph; with
// parallel edges (the "doubled" family, every 50th edge twice) it works on a
// copy with the parallel edges subdivided and copies the rotations back. The
// planarity test alone on the grid's platform graph is measured beside it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "_zx4_undi_graph.h"
#include "builders.h"
#include "kit/planarity.h"

namespace {

enum family { GRID = 0, TRIANGULATION = 1, DOUBLED_TRIANGULATION = 2 };

// One graph per family and size, built once per process (the largest take
// seconds to build).
undi_graph& graph_of(int kind, int n) {
  static std::map<std::pair<int, int>, std::unique_ptr<undi_graph>> cache;
  auto& slot = cache[{kind, n}];
  if (!slot) {
    std::mt19937 rng(static_cast<unsigned>(n + kind));
    kgl_test::edge_list l;
    if (kind == GRID) {
      const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(n))));
      n = side * side;
      l = kgl_test::grid_edges(side, side);
    } else {
      l = kgl_test::triangulation_edges(n, rng);
      if (kind == DOUBLED_TRIANGULATION)
        for (std::size_t i = 0, k = l.size(); i < k; i += 50) l.push_back({l[i].second, l[i].first});
    }
    std::shuffle(l.begin(), l.end(), rng);
    slot = std::make_unique<undi_graph>();
    kgl_test::build(*slot, n, l);
  }
  return *slot;
}

void set_counters(benchmark::State& state, int nodes, int edges) {
  state.counters["nodes"] = nodes;
  state.counters["edges"] = edges;
  state.counters["time_per_edge"] =
      benchmark::Counter(static_cast<double>(edges),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(nodes + edges);
}

void run(benchmark::State& state, int kind) {
  undi_graph& G = graph_of(kind, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Not const: benchmark::DoNotOptimize of a const value is deprecated.
    bool planar = G.make_planar_embedding();
    if (!planar) state.SkipWithError("not planar");
    benchmark::DoNotOptimize(planar);
  }
  set_counters(state, G.number_of_nodes(), G.number_of_edges());
}

void BM_MakePlanarEmbedding_Grid(benchmark::State& state) { run(state, GRID); }
void BM_MakePlanarEmbedding_Triangulation(benchmark::State& state) { run(state, TRIANGULATION); }
void BM_MakePlanarEmbedding_DoubledTriangulation(benchmark::State& state) {
  run(state, DOUBLED_TRIANGULATION);
}

void BM_KitPlanar_Grid(benchmark::State& state) {
  kit::graph P(graph_of(GRID, static_cast<int>(state.range(0))).nodes_and_edges());
  for (auto _ : state) {
    // Not const: benchmark::DoNotOptimize of a const value is deprecated.
    bool planar = kit::planar(P, true);
    if (!planar) state.SkipWithError("not planar");
    benchmark::DoNotOptimize(planar);
  }
  set_counters(state, P.number_of_nodes(), P.number_of_edges());
}

#define KGL_SIZES \
  ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)

BENCHMARK(BM_MakePlanarEmbedding_Grid) KGL_SIZES;
BENCHMARK(BM_MakePlanarEmbedding_Triangulation) KGL_SIZES;
BENCHMARK(BM_MakePlanarEmbedding_DoubledTriangulation) KGL_SIZES;
BENCHMARK(BM_KitPlanar_Grid) KGL_SIZES;

}  // namespace

BENCHMARK_MAIN();
