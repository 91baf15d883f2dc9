// Building embedded graphs of square grids with 10^4, 10^5 and 10^6 nodes,
// and the edits that keep the faces.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "_zx4_plan_undi_graph.h"
#include "builders.h"

namespace {

// A side x side grid. With planar_rotation every node lists its edges up,
// left, down, right (one cyclic orientation everywhere); otherwise up, left,
// right, down, which is no planar embedding, so that building the faces has
// to ask the planarity test for one.
undi_graph grid(int side, bool planar_rotation) {
  return planar_rotation ? kgl_test::make_grid(side, side)
                         : kgl_test::make_graph(side * side, kgl_test::grid_edges(side, side));
}

int side_for(benchmark::State& state) {
  return static_cast<int>(std::lround(std::sqrt(static_cast<double>(state.range(0)))));
}

void report(benchmark::State& state, const undi_graph& g) {
  state.SetComplexityN(g.number_of_nodes());
  state.SetItemsProcessed(state.iterations() * g.number_of_nodes());
}

// The constructor on a planar rotation: copy of the base graph plus one walk
// over every border step.
void BM_BuildKeepingRotation(benchmark::State& state) {
  undi_graph g = grid(side_for(state), true);
  for (auto _ : state) {
    plan_undi_graph P(g);
    benchmark::DoNotOptimize(P.number_of_faces());
  }
  report(state, g);
}
BENCHMARK(BM_BuildKeepingRotation)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Only the walk that builds the faces, on a graph already embedded.
void BM_BuildFacesOnly(benchmark::State& state) {
  undi_graph g = grid(side_for(state), true);
  plan_undi_graph P(g);
  for (auto _ : state) {
    P.local_renew();
    benchmark::DoNotOptimize(P.build_faces());
  }
  report(state, g);
}
BENCHMARK(BM_BuildFacesOnly)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The constructor on a rotation that is not planar: a failed walk, the
// planarity test's embedding, then the faces. (10^6 nodes take minutes while
// the planarity test grows faster than linearly on grids.)
void BM_BuildWithPlanarityTest(benchmark::State& state) {
  undi_graph g = grid(side_for(state), false);
  for (auto _ : state) {
    plan_undi_graph P(g);
    benchmark::DoNotOptimize(P.number_of_faces());
  }
  report(state, g);
}
BENCHMARK(BM_BuildWithPlanarityTest)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Copying an embedded graph with its faces.
void BM_CopyEmbedded(benchmark::State& state) {
  undi_graph g = grid(side_for(state), true);
  plan_undi_graph P(g);
  for (auto _ : state) {
    plan_undi_graph C(P);
    benchmark::DoNotOptimize(C.number_of_faces());
  }
  report(state, g);
}
BENCHMARK(BM_CopyEmbedded)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Edits that keep the faces: split every edge of the grid once, then weld
// the split nodes away again. Each edit touches two small faces.
void BM_SplitAndWeldEveryEdge(benchmark::State& state) {
  undi_graph g = grid(side_for(state), true);
  std::unique_ptr<plan_undi_graph> P;
  std::vector<node> made;
  for (auto _ : state) {
    state.PauseTiming();
    P.reset();
    P = std::make_unique<plan_undi_graph>(g);
    list<edge> all = P->all_edges();
    made.clear();
    made.reserve(static_cast<std::size_t>(all.size()));
    state.ResumeTiming();
    for (edge e : all) made.push_back(P->new_node(e));
    for (node u : made) P->weld_edges_at_node(u);
    benchmark::DoNotOptimize(P->number_of_edges());
  }
  report(state, g);
}
BENCHMARK(BM_SplitAndWeldEveryEdge)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
