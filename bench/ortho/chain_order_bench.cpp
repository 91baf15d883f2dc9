// The order of the straight chains that slicing ranks its intervals by
// (dime_orth_plan_undi_graph::chain_poset_order), against building the chain
// poset itself and sorting its directed copy (build_chain_poset and
// dire_graph::topological_sort), which give the same order.
//
// Inputs as in slicing_bench: grids and random planar graphs of degree up to
// 4, laid out once as on the drawing pipeline (bend-minimal layout,
// dimensioning algorithm 30, compaction dummies removed, bends made nodes),
// about 10^3 and 10^4 nodes, chains of both slopes. The counters give the
// chains ordered and the time per node, whose ratio between rows shows the
// growth.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "_zx4_dire_graph.h"
#include "builders.h"
#include "ortho/laid_out.h"

namespace {

using size_row = kgl_test::family_row;
using kgl_test::laid_out_family;

void per_node(benchmark::State& state, const dime_orth_plan_undi_graph& D, std::size_t chains) {
  state.counters["nodes"] = D.number_of_nodes();
  state.counters["chains"] = static_cast<double>(chains);
  state.counters["per_node"] =
      benchmark::Counter(static_cast<double>(D.number_of_nodes()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void order(benchmark::State& state, const size_row& r, slope_type chains) {
  const dime_orth_plan_undi_graph& D = laid_out_family(r);
  std::vector<int> ids;
  for (auto _ : state) {
    node_array<node> head;
    D.chain_poset_order(chains, ids, head);
    benchmark::DoNotOptimize(ids.data());
  }
  per_node(state, D, ids.size());
}

void built_poset(benchmark::State& state, const size_row& r, slope_type chains) {
  const dime_orth_plan_undi_graph& D = laid_out_family(r);
  std::size_t listed = 0;
  for (auto _ : state) {
    dire_graph P;
    node_array<node> head;
    D.build_chain_poset(chains, P, head);
    node s = NULL_NODE, t = NULL_NODE;
    list<node> sorted;
    if (P.number_of_edges() > 0 && P.is_st_digraph(s, t)) {
      node_array<bool> reached(P.nodes_and_edges(), false);
      P.topological_sort(s, reached, sorted);
    }
    listed = 0;
    for (node u : sorted)
      if (!P.node_has_marker(u, MARKER_ST_AUGMENTATION)) ++listed;
    benchmark::DoNotOptimize(listed);
  }
  per_node(state, D, listed);
}

int register_all() {
  for (const size_row& r : kgl_test::family_rows)
    for (slope_type chains : {HORIZONTAL, VERTICAL}) {
      const std::string suffix =
          std::string("/") + r.family + "/" + r.label + (chains == HORIZONTAL ? "/horizontal" : "/vertical");
      benchmark::RegisterBenchmark(("chain_order" + suffix).c_str(),
                                   [r, chains](benchmark::State& s) { order(s, r, chains); });
      benchmark::RegisterBenchmark(("built_poset" + suffix).c_str(),
                                   [r, chains](benchmark::State& s) { built_poset(s, r, chains); });
    }
  return 0;
}
const int registered = register_all();

}  // namespace

BENCHMARK_MAIN();
