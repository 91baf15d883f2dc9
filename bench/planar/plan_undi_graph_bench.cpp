// Building embedded graphs of square grids with 10^4, 10^5 and 10^6 nodes,
// and the edits that keep the faces, also across one large face.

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

// An edge across the one face of a path (2 (n - 1) steps) between two nodes
// three apart, then its deletion, at every place along the path: each edit
// costs the short part it cuts off, so the time per edit stays flat in n.
// Deleting with del_edge_unpinned merges into the record of the long part;
// del_edge keeps the face of the step leaving the source, here the long one.
void BM_ShortCutAcrossALargeFace(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool unpinned = state.range(1) != 0;
  plan_undi_graph P(kgl_test::make_graph(n, kgl_test::path_edges(n)));
  long long edits = 0;
  for (auto _ : state) {
    for (int i = 1; i + 3 < n; i += 7) {
      const node v = P.find_node(i), w = P.find_node(i + 3);
      // Beside the path edges arriving at v and at w from below.
      const edge e = P.new_edge(v, P.find_edge(i - 1), w, P.find_edge(i + 2));
      if (unpinned)
        P.del_edge_unpinned(e);
      else
        P.del_edge(e);
      edits += 2;
    }
  }
  state.SetItemsProcessed(edits);
  state.counters["face_steps"] = 2.0 * (n - 1);
}
BENCHMARK(BM_ShortCutAcrossALargeFace)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
