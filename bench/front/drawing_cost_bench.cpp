// What a drawing costs through the area drawer, on inputs whose cost should
// not depend on what they vary: node sizes in the caller's units (a 32x32
// grid with sizes 1..3 times 1, 16 and 64) and the size of the faces (a tree
// and a cycle of 2,025 nodes beside a 45x45 grid), and the large areas (a
// 100x100 grid and a random planar graph of about 12,500 nodes). No side
// nodes: the frame adds nothing that these inputs vary.
//
// The ratios the benchmark is for, from one run:
//   drawing_cost_bench --benchmark_filter='sizes|faces'
// gives sizes_x64/sizes_x1 and faces/tree, faces/cycle against faces/grid;
// the large areas are run one at a time on one core:
//   taskset -c 0 drawing_cost_bench --benchmark_filter=large
// The counters give the nodes, the edges and the area of the drawing.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "OspfDrawer.h"
#include "builders.h"

namespace {

using kgl_test::edge_list;

struct area {
  int n = 0;
  edge_list edges;
};

area grid(int side) { return {side * side, kgl_test::planar_grid_edges(side, side)}; }

// A random tree: node i joins a random earlier node.
area tree(int n) {
  std::mt19937 rng(4711);
  area a{n, {}};
  for (int i = 1; i < n; ++i) a.edges.push_back({static_cast<int>(rng() % static_cast<unsigned>(i)), i});
  return a;
}

area cycle(int n) { return {n, kgl_test::cycle_edges(n)}; }

// A grid thinned out with pendant leaves (about 12,500 nodes for side 100).
area random_planar(int side) {
  const undi_graph g = kgl_test::random_planar(side, side, 4711);
  area a{g.number_of_nodes(), {}};
  for (edge e : g.all_edges()) a.edges.push_back({g.id(g.source(e)), g.id(g.target(e))});
  return a;
}

// Draws a with every node 1..3 wide and high (seeded), times scale.
void draw(benchmark::State& state, const area& a, int scale) {
  std::mt19937 rng(17);
  std::vector<std::pair<int, int>> sizes;
  for (int i = 0; i < a.n; ++i) {
    const int w = 1 + static_cast<int>(rng() % 3);
    const int h = 1 + static_cast<int>(rng() % 3);
    sizes.push_back({w * scale, h * scale});
  }
  double width = 0, height = 0;
  for (auto _ : state) {
    OspfDrawer d;
    int next = 0;
    for (const auto& [w, h] : sizes) d.insertNode(next++, w, h);
    for (const auto& [u, v] : a.edges) d.insertEdge(next++, u, v);
    d.computeDrawing();
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    bool first = true;
    for (node v : d.drawing()->all_nodes()) {
      const point c = d.drawing()->center(v);
      if (first || c.xcoord() < xmin) xmin = c.xcoord();
      if (first || c.xcoord() > xmax) xmax = c.xcoord();
      if (first || c.ycoord() < ymin) ymin = c.ycoord();
      if (first || c.ycoord() > ymax) ymax = c.ycoord();
      first = false;
    }
    width = xmax - xmin;
    height = ymax - ymin;
  }
  state.counters["nodes"] = a.n;
  state.counters["edges"] = static_cast<double>(a.edges.size());
  state.counters["width"] = width;
  state.counters["height"] = height;
}

const bool registered = [] {
  for (int scale : {1, 16, 64}) {
    benchmark::RegisterBenchmark(("sizes_x" + std::to_string(scale) + "/grid32").c_str(),
                                 [scale](benchmark::State& s) { draw(s, grid(32), scale); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(false);
  }
  const std::pair<const char*, area (*)(int)> faces[] = {{"faces/grid45", [](int) { return grid(45); }},
                                                         {"faces/tree2025", [](int n) { return tree(n); }},
                                                         {"faces/cycle2025", [](int n) { return cycle(n); }}};
  for (const auto& [name, make] : faces) {
    benchmark::RegisterBenchmark(name, [make = make](benchmark::State& s) { draw(s, make(2025), 1); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
  }
  benchmark::RegisterBenchmark("large/grid100", [](benchmark::State& s) { draw(s, grid(100), 1); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("large/random_planar12500",
                               [](benchmark::State& s) { draw(s, random_planar(100), 1); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
