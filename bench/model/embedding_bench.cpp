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
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "_zx4_undi_graph.h"
#include "kit/planarity.h"

namespace {

using edge_list = std::vector<std::pair<int, int>>;

edge_list grid_edges(int side) {
  edge_list l;
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      const int v = r * side + c;
      if (c + 1 < side) l.push_back({v, v + 1});
      if (r + 1 < side) l.push_back({v, v + side});
    }
  return l;
}

edge_list triangulation_edges(int n, std::mt19937& rng) {
  edge_list l = {{0, 1}, {1, 2}, {2, 0}};
  std::vector<std::array<int, 3>> faces = {{0, 1, 2}, {0, 2, 1}};
  for (int x = 3; x < n; ++x) {
    const std::size_t f = rng() % faces.size();
    const auto [a, b, c] = faces[f];
    l.push_back({x, a});
    l.push_back({x, b});
    l.push_back({x, c});
    faces[f] = {a, b, x};
    faces.push_back({b, c, x});
    faces.push_back({c, a, x});
  }
  return l;
}

std::unique_ptr<undi_graph> build(int n, edge_list l, std::mt19937& rng) {
  std::shuffle(l.begin(), l.end(), rng);
  auto G = std::make_unique<undi_graph>();
  std::vector<node> V;
  V.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) V.push_back(G->new_node());
  for (auto [a, b] : l) G->new_edge(V[static_cast<std::size_t>(a)], V[static_cast<std::size_t>(b)]);
  return G;
}

enum family { GRID = 0, TRIANGULATION = 1, DOUBLED_TRIANGULATION = 2 };

// One graph per family and size, built once per process (the largest take
// seconds to build).
undi_graph& graph_of(int kind, int n) {
  static std::map<std::pair<int, int>, std::unique_ptr<undi_graph>> cache;
  auto& slot = cache[{kind, n}];
  if (!slot) {
    std::mt19937 rng(static_cast<unsigned>(n + kind));
    if (kind == GRID) {
      const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(n))));
      slot = build(side * side, grid_edges(side), rng);
    } else {
      edge_list l = triangulation_edges(n, rng);
      if (kind == DOUBLED_TRIANGULATION)
        for (std::size_t i = 0, k = l.size(); i < k; i += 50) l.push_back({l[i].second, l[i].first});
      slot = build(n, l, rng);
    }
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
    const bool planar = G.make_planar_embedding();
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
    const bool planar = kit::planar(P, true);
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
