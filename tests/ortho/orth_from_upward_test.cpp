// The orthogonal representation derived from an upward one (mode 4): sides
// and jogs from the candidates, bend nodes welded into bends, inner bends
// cancelled; no layout runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "_zx4_upwa_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "orth_checks.h"
#include "test_support.h"
#include "upwa_checks.h"

using namespace kgl_test;

namespace {

using orth_test::arriving;
using orth_test::bends;
using upwa_test::make_digraph;

// Every edge's start node id, by edge id.
std::vector<std::pair<int, int>> start_pairs(const undi_graph& G) {
  std::vector<std::pair<int, int>> r;
  for (edge e : G.edges()) r.emplace_back(G.id(e), G.edge_is_directed(e) ? G.id(G.start(e)) : -1);
  std::sort(r.begin(), r.end());
  return r;
}

// What every conversion with mode 4 must give: an orthogonal representation
// of U's graph without its bend nodes, same ids, U's external face, the
// bends strictly inside every edge's list all of one kind, nothing else
// marked as a bend, the mode stored and cost 0.
void expect_converted(const orth_plan_undi_graph& O, const upwa_plan_undi_graph& U) {
  EXPECT_TRUE(O.is_orthogonal());
  EXPECT_TRUE(orth_records_hold(O));
  EXPECT_EQ(O.layout_algorithm(), 4);
  EXPECT_EQ(O.cost_of_last_algorithm(), 0);
  EXPECT_EQ(O.id(O.external_face()), U.id(U.get_ext_face()));
  EXPECT_EQ(O.number_of_nodes(), U.number_of_nodes() - U.number_of_bends());
  EXPECT_EQ(O.number_of_edges(), U.number_of_edges() - U.number_of_bends());
  EXPECT_TRUE(O.nodes_with_marker(MARKER_BEND_NODE).empty());
  EXPECT_TRUE(O.nodes_with_marker(MARKER_UPWARD_BEND).empty());
  for (node v : O.nodes()) EXPECT_NE(U.find_node(O.id(v)), NULL_NODE);
  for (edge e : O.edges()) {
    const std::vector<int> b = bends(O, O.border_step_moving_along_edge(e, O.source(e)));
    for (std::size_t i = 2; i + 1 < b.size(); ++i) EXPECT_EQ(b[i], b[1]) << "edge " << O.id(e);
  }
  EXPECT_EQ(O.reference_border_step(), O.first_border_step(O.first_face()));
  expect_embedded(O);
}

}  // namespace

TEST(OrthFromUpward, UpwardEmbeddingsWithoutBendsConvertOrthogonally) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    const plan_undi_graph P = seed % 2 == 0 ? random_upward_planar(25 + static_cast<int>(seed), seed)
                                            : random_thinned_st_planar(30, seed, 40);
    upwa_plan_undi_graph U(P);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    ASSERT_EQ(U.get_cost(), 0);
    const orth_plan_undi_graph O(U, 4);
    expect_converted(O, U);
    EXPECT_EQ(start_pairs(O), start_pairs(P));
  }
}

// Upward layouts that pay for bend pairs: the pairs become bends of the
// edge they split, which keeps its id and direction.
TEST(OrthFromUpward, BendPairsAreWeldedIntoTheirEdges) {
  int paid = 0, long_edges = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const plan_undi_graph P = random_st_planar(20 + 3 * static_cast<int>(seed), seed, false);
    const upwa_plan_undi_graph U(P);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const int pairs_before = U.number_of_bends();
    orth_plan_undi_graph O(U, 4);
    expect_converted(O, U);
    EXPECT_EQ(U.number_of_bends(), pairs_before);  // U is not changed
    EXPECT_EQ(O.number_of_nodes(), P.number_of_nodes());
    EXPECT_EQ(start_pairs(O), start_pairs(P));
    paid += U.number_of_bends() > 0;
    for (edge e : O.edges()) long_edges += O.number_of_bends(e) > 2;
    // The assignment gives the same.
    orth_plan_undi_graph A;
    A = U;
    expect_converted(A, U);
  }
  EXPECT_GT(paid, 3);
  EXPECT_GT(long_edges, 0);
}

TEST(OrthFromUpward, ADirectedTriangleLosesItsBendPair) {
  const undi_graph g = make_digraph(3, {{0, 1}, {1, 2}, {2, 0}});
  const upwa_plan_undi_graph U(g);
  ASSERT_EQ(U.number_of_bends(), 2);
  const orth_plan_undi_graph O(U, 4);
  expect_converted(O, U);
  EXPECT_EQ(O.number_of_nodes(), 3);
  EXPECT_EQ(start_pairs(O), start_pairs(g));
}

// A node with three entering edges, counted from its entering candidate
// around it: right-left, none, left-right walking towards it, angles 0, 0
// and 180 degrees (360 for a sink); a source and a sink of one edge: 360
// degrees, no bend.
TEST(OrthFromUpward, ThreeEnteringEdgesFanOut) {
  for (bool sink : {false, true}) {
    edge_list l = {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {3, 5}, {4, 5}};
    if (!sink) l.push_back({5, 6});
    const undi_graph g = make_digraph(sink ? 6 : 7, l);
    upwa_plan_undi_graph U(g);
    ASSERT_EQ(U.get_cost(), 0);
    const orth_plan_undi_graph O(U, 4);
    expect_converted(O, U);
    const node t = O.find_node(5);
    edge e = O.find_edge(U.id(U.first_in_cand_edge(U.find_node(5))));
    const std::vector<std::vector<int>> expected = {{0, 1}, {}, {1, 0}};
    for (int k = 0; k < 3; ++k, e = O.cyclic_adj_succ(e, t)) {
      EXPECT_EQ(bends(O, arriving(O, e, t)), expected[static_cast<std::size_t>(k)]) << k;
      EXPECT_EQ(O.angle_of_border_step(arriving(O, e, t)), k < 2 ? 0 : sink ? 4 : 2) << k;
    }
    for (int leaf : {0, 6}) {
      if (sink && leaf == 6) continue;
      const node v = O.find_node(leaf);
      const edge only = O.first_adj_edge(v);
      EXPECT_EQ(O.angle_of_border_step(arriving(O, only, v)), 4);
      EXPECT_EQ(O.number_of_bends(only), 0);
    }
  }
}

// A crossing node of a planarized digraph: four corners of 90 degrees, the
// crossing kept.
TEST(OrthFromUpward, CrossingNodesGetFourRightAngles) {
  edge_list l;
  for (int a = 0; a < 3; ++a)
    for (int b = 3; b < 6; ++b) l.push_back({a, b});
  const plan_undi_graph P(make_digraph(6, l));
  ASSERT_GT(P.number_of_crossings(), 0);
  const upwa_plan_undi_graph U(P, 15, true);
  const orth_plan_undi_graph O(U, 4);
  expect_converted(O, U);
  for (node x : O.nodes_with_marker(MARKER_CROSSING_NODE)) {
    EXPECT_EQ(O.degree(x), 4);
    for (edge e : O.adj_edges(x)) EXPECT_EQ(O.angle_of_border_step(arriving(O, e, x)), 1);
  }
}

// Any other mode: every corner 90 degrees and no bends; bend nodes are not
// taken for bends then, so nothing is welded.
TEST(OrthFromUpward, OtherModesOnlyResetTheRecords) {
  const upwa_plan_undi_graph U(random_st_planar(25, 3, false));
  ASSERT_GT(U.number_of_bends(), 0);
  const orth_plan_undi_graph O(U, 0);
  EXPECT_EQ(O.layout_algorithm(), 0);
  EXPECT_EQ(O.number_of_nodes(), U.number_of_nodes());
  EXPECT_EQ(O.id(O.external_face()), U.id(U.get_ext_face()));
  for (face f : O.all_faces())
    for (border_step s : O.border_steps(f)) {
      EXPECT_EQ(O.angle_of_border_step(s), 1);
      EXPECT_EQ(O.number_of_bends(s), 0);
    }
  EXPECT_FALSE(O.is_orthogonal());
}

// Selecting algorithm 4 again runs nothing: the derived records stay and
// pass the check; another algorithm lays the graph out anew.
TEST(OrthFromUpward, TheSelectorKeepsDerivedRecords) {
  const upwa_plan_undi_graph U(random_st_planar(30, 5, false));
  orth_plan_undi_graph O(U, 4);
  const int bends_before = O.number_of_bends();
  O.freeze_layout();
  O.unfreeze_layout();
  EXPECT_EQ(O.cost_of_last_algorithm(), 0);
  EXPECT_EQ(O.number_of_bends(), bends_before);
  expect_converted(O, U);
  O.set_layout_algorithm(2);
  EXPECT_TRUE(O.is_orthogonal());
  EXPECT_EQ(O.cost_of_last_algorithm(), O.number_of_bends());
}

// The pieces between two bend nodes are turned and the bend nodes welded
// whatever the mode: a path 0 -> 1 -> 2 -> 3 whose inner nodes already stand
// for bends (marker 1), the piece 1 -> 2 first around node 1. Mode 0 leaves
// every corner at 90 degrees, so each weld adds a right bend seen from the
// end of the first edge at the welded node; the first weld takes its
// direction from that piece, turned to 2 -> 1.
TEST(OrthFromUpward, BendNodesAreWeldedInAnyMode) {
  undi_graph g = make_digraph(4, {{1, 2}, {0, 1}, {2, 3}});
  g.mark(g.find_node(1), MARKER_BEND_NODE);
  g.mark(g.find_node(2), MARKER_BEND_NODE);
  const upwa_plan_undi_graph U(g);
  ASSERT_EQ(U.get_cost(), 0);
  const orth_plan_undi_graph O(U, 0);
  ASSERT_EQ(O.number_of_nodes(), 2);
  ASSERT_EQ(O.number_of_edges(), 1);
  const edge e = O.first_edge();
  EXPECT_EQ(O.id(e), 0);
  EXPECT_EQ(O.id(O.start(e)), 3);
  EXPECT_EQ(bends(O, O.border_step_moving_along_edge(e, O.find_node(0))), (std::vector<int>{1, 0}));
  EXPECT_EQ(bends(O, O.border_step_moving_along_edge(e, O.find_node(3))), (std::vector<int>{1, 0}));
}

// A node that already stands for a bend must pass straight through: a
// source of two edges (corners of 0 and 360 degrees) cannot be welded, nor
// can a node of three edges.
TEST(OrthFromUpwardDeathTest, BendNodesThatAreNoBends) {
  undi_graph g = make_digraph(4, {{1, 0}, {1, 2}, {0, 3}, {2, 3}});
  g.mark(g.find_node(1), MARKER_BEND_NODE);
  const upwa_plan_undi_graph U(g);
  EXPECT_DEATH(orth_plan_undi_graph(U, 4),
               fatal("orth_plan_undi_graph::weld_edges_at_node : invalid _360 angle at node with degree 2"));
  undi_graph h = make_digraph(5, {{0, 1}, {1, 2}, {1, 3}, {2, 4}, {3, 4}, {0, 4}});
  h.mark(h.find_node(1), MARKER_BEND_NODE);
  const upwa_plan_undi_graph V(h);
  EXPECT_DEATH(orth_plan_undi_graph(V, 4),
               fatal("plan_undi_graph::weld_edges_at_node(node) : node has not degree 2"));
}
