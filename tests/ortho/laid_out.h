#pragma once
// A dimensioned representation as the drawing pipeline hands it to node
// expansion: the bend-minimal layout, algorithm 30, dummies removed and bends
// made nodes. Shared by the slicing and packing suites and benchmarks.

#include <memory>

#include "_zx4_dime_orth_plan_undi_graph.h"

namespace kgl_test {

// bend_nodes, when given, receives the nodes that stand for bends.
inline std::unique_ptr<dime_orth_plan_undi_graph> laid_out_dime(const undi_graph& g,
                                                                list<node>* bend_nodes = nullptr) {
  const orth_plan_undi_graph O(plan_undi_graph(g), 2, true);
  auto D = std::make_unique<dime_orth_plan_undi_graph>(O, 30);
  D->remove_dummy_nodes_and_edges();
  list<node> N;
  list<edge> E;
  D->replace_bends_with_nodes(N, E);
  if (bend_nodes != nullptr) *bend_nodes = N;
  return D;
}

}  // namespace kgl_test
