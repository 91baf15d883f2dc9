// Upward representations: the fixed-embedding layout (big angles and bend
// pairs by a minimum-cost flow) and make_st_digraph, on random planar
// digraphs of growing size.
//
// Inputs: "st" is an st-digraph whose source and sink are random nodes (the
// layout pays bend pairs where they are not outside); "thinned" is an
// st-digraph with its source and sink outside and a third of the edges off a
// spanning tree deleted (many sources and sinks, larger faces).

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>

#include "_zx4_upwa_plan_undi_graph.h"
#include "builders.h"

namespace {

const plan_undi_graph& input(int kind, int n) {
  static std::map<std::pair<int, int>, std::unique_ptr<plan_undi_graph>> cache;
  std::unique_ptr<plan_undi_graph>& p = cache[{kind, n}];
  if (!p) {
    p = std::make_unique<plan_undi_graph>(kind == 0 ? kgl_test::random_st_planar(n, 11, false)
                                                    : kgl_test::random_thinned_st_planar(n, 11, 33));
  }
  return *p;
}

const upwa_plan_undi_graph& representation(int kind, int n) {
  static std::map<std::pair<int, int>, std::unique_ptr<upwa_plan_undi_graph>> cache;
  std::unique_ptr<upwa_plan_undi_graph>& u = cache[{kind, n}];
  if (!u) u = std::make_unique<upwa_plan_undi_graph>(input(kind, n));
  return *u;
}

// make_upward alone on a representation built without a layout.
void BM_upward_layout(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const plan_undi_graph& P = input(kind, n);
  int cost = 0;
  for (auto _ : state) {
    state.PauseTiming();
    upwa_plan_undi_graph U(P, 17, true);
    state.ResumeTiming();
    cost = U.make_upward();
    benchmark::DoNotOptimize(cost);
  }
  state.counters["nodes"] = P.number_of_nodes();
  state.counters["edges"] = P.number_of_edges();
  state.counters["cost"] = cost;
}

void BM_make_st_digraph(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const upwa_plan_undi_graph& R = representation(kind, n);
  std::size_t added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    upwa_plan_undi_graph U(R);
    state.ResumeTiming();
    node s = NULL_NODE, t = NULL_NODE;
    added = static_cast<std::size_t>(U.make_st_digraph(s, t).size());
    benchmark::DoNotOptimize(s);
  }
  state.counters["nodes"] = R.number_of_nodes();
  state.counters["extremal"] = R.number_of_extremal_nodes();
  state.counters["added"] = static_cast<double>(added);
}

// A yardstick for the growth: one linear pass over the same representation
// (every node's rotation and every face's walk), which shows what the
// memory hierarchy alone does to the time per element as the graphs grow.
void BM_linear_pass(benchmark::State& state) {
  const upwa_plan_undi_graph& R =
      representation(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    bool candidate = R.is_candidate();
    long steps = 0;
    for (face f : R.all_faces())
      for (border_step b : f->border_steps) steps += R.is_switch(R.stop_node(b), R.owner_edge(b));
    benchmark::DoNotOptimize(candidate);
    benchmark::DoNotOptimize(steps);
  }
  state.counters["nodes"] = R.number_of_nodes();
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int kind : {0, 1})
    for (int n : {1000, 10000, 100000}) b->Args({kind, n});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_linear_pass)->Apply(sizes);
BENCHMARK(BM_upward_layout)->Apply(sizes);
BENCHMARK(BM_make_st_digraph)->Apply(sizes);

BENCHMARK_MAIN();
