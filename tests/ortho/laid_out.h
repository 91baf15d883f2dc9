#pragma once
// A dimensioned representation as the drawing pipeline hands it to node
// expansion: the bend-minimal layout, algorithm 30, dummies removed and bends
// made nodes. Shared by the slicing and packing suites and benchmarks.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "builders.h"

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

// The benchmarks' rows of sizes: each family at about 10^3 and 10^4 nodes.
struct family_row {
  const char* family;  // "grid" or "planar"
  const char* label;
  int nodes;
};
inline constexpr family_row family_rows[] = {
    {"grid", "1e3", 1000}, {"grid", "1e4", 10000}, {"planar", "1e3", 1000}, {"planar", "1e4", 10000}};

// A laid-out graph of about `nodes` nodes, made once per family and size and
// kept for the program's life: a square grid ("grid") or a random planar
// graph of degree at most 4 ("planar", whose leaves and bend nodes bring it
// to about the nodes asked for). For the benchmarks' rows of sizes.
inline const dime_orth_plan_undi_graph& laid_out_family(const std::string& family, int nodes) {
  static std::map<std::pair<std::string, int>, std::unique_ptr<dime_orth_plan_undi_graph>> kept;
  std::unique_ptr<dime_orth_plan_undi_graph>& D = kept[{family, nodes}];
  if (!D) {
    int side = 1;
    while (side * side < nodes) ++side;
    const bool grid = family == "grid";
    const int rows = grid ? side : side * 8 / 10;
    D = laid_out_dime(grid ? make_grid(rows, rows) : random_planar_degree4(rows, rows, 4711));
  }
  return *D;
}

inline const dime_orth_plan_undi_graph& laid_out_family(const family_row& r) {
  return laid_out_family(r.family, r.nodes);
}

}  // namespace kgl_test
