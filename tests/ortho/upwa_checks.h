#pragma once
// Helpers of the upward representation suites.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "_zx4_upwa_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "orth_checks.h"
#include "test_support.h"

namespace upwa_test {

using kgl_test::edge_list;

// n nodes (ids 0..n-1) and the edges of the list, in list order with ids
// 0, 1, ..., each directed from its first node.
inline undi_graph make_digraph(int n, const edge_list& edges) {
  undi_graph g = kgl_test::make_graph(n, edges);
  for (edge e : g.edges()) g.make_directed(e, g.source(e));
  return g;
}

// Whether the angle at the stop node of s after its edge is the node's big
// angle, read from the candidates the representation hands out.
inline auto big_after(upwa_plan_undi_graph& U) {
  return [&U](border_step s) {
    const node v = U.stop_node(s);
    const edge e = U.owner_edge(s);
    if (!U.is_extremal(v)) return false;
    if (U.degree(v) == 1) return true;
    if (U.is_source(v)) return e == U.first_out_cand_edge(v);
    return U.cyclic_adj_succ(e, v) == U.first_in_cand_edge(v);
  };
}

// The representation against the definition, and its own verdict.
inline void expect_upward(upwa_plan_undi_graph& U) {
  kgl_test::expect_embedded(U);
  EXPECT_TRUE(kgl_test::upward_shape_holds(U, U.get_ext_face(), big_after(U)));
  EXPECT_TRUE(U.is_upward_consistent());
}

using kgl_test::ids;

using orth_test::other_face;

}  // namespace upwa_test
