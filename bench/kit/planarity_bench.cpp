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
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "kit/graph.h"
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

// Start from a triangle and put every further node into a random triangular
// face (the outer face included), joined to its three corners: a maximal
// planar graph with 3n - 6 edges.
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

edge_list fan_edges(int n) {
  edge_list l;
  for (int i = 1; i < n; ++i) {
    l.push_back({0, i});
    if (i + 1 < n) l.push_back({i, i + 1});
  }
  return l;
}

void build(kit::graph& G, int n, edge_list l, std::mt19937* shuffle) {
  if (shuffle) std::shuffle(l.begin(), l.end(), *shuffle);
  std::vector<kit::node> V;
  V.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) V.push_back(G.new_node());
  for (const auto& [a, b] : l) G.new_edge(V[static_cast<std::size_t>(a)], V[static_cast<std::size_t>(b)]);
}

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
  kit::graph G;
  build(G, side * side, grid_edges(side), &rng);
  run(state, G, embed);
}

void triangulation(benchmark::State& state, bool embed) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937 rng(2);
  kit::graph G;
  build(G, n, triangulation_edges(n, rng), &rng);
  run(state, G, embed);
}

void BM_Planar_Fan_Embed(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  kit::graph G;
  build(G, n, fan_edges(n), nullptr);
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
