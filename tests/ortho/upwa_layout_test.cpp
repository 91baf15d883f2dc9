// The upward layouts: big angles by a minimum-cost flow, bend pairs where
// the embedding needs them, and the layout over all embeddings.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "test_support.h"
#include "upwa_checks.h"

using namespace upwa_test;

namespace {

const edge_list directed_triangle = {{0, 1}, {1, 2}, {2, 0}};

// Two directed triangles 0 -> 1 -> 2 -> 0 and 0 -> 1 -> 3 -> 0 sharing the
// edge 0 -> 1 (id 0); the face of 1 -> 2 -> 0 and 1 -> 3 -> 0 is outside.
undi_graph theta() { return make_digraph(4, {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 0}}); }

face face_without_edge(const plan_undi_graph& P, int edge_id) {
  for (face f : P.all_faces())
    if (!P.edge_belongs_to_face(P.find_edge(edge_id), f)) return f;
  return NULL_FACE;
}

// The nodes marked 34 next to edge id's pieces, walking the chain that
// replaced the edge from one end.
std::vector<node> bend_chain(const upwa_plan_undi_graph& U, node from, node to) {
  std::vector<node> chain;
  node prev = NULL_NODE, v = from;
  while (v != to) {
    node next = NULL_NODE;
    for (edge e : U.undi_graph::adj_edges(v)) {
      const node w = U.opposite(v, e);
      if (w != prev && (w == to || U.node_has_marker(w, MARKER_UPWARD_BEND))) next = w;
    }
    if (next == NULL_NODE) break;
    if (next != to) chain.push_back(next);
    prev = v;
    v = next;
  }
  return chain;
}

}  // namespace

TEST(UpwaLayout, EmbeddingsThatAreUpwardAlreadyCostNothing) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    for (bool st : {true, false}) {
      const plan_undi_graph P =
          st ? kgl_test::random_st_planar(30, seed, true) : kgl_test::random_upward_planar(30, seed);
      upwa_plan_undi_graph U(P);
      EXPECT_EQ(U.get_cost(), 0) << "seed " << seed;
      EXPECT_EQ(U.number_of_nodes(), P.number_of_nodes());
      EXPECT_EQ(U.number_of_bends(), 0);
      expect_upward(U);
    }
  }
}

TEST(UpwaLayout, RandomEmbeddingsPayTwoPerBendPair) {
  int paid = 0;
  for (unsigned seed = 1; seed <= 8; ++seed) {
    const plan_undi_graph P = kgl_test::random_st_planar(25 + 5 * static_cast<int>(seed), seed, false);
    upwa_plan_undi_graph U(P);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    EXPECT_EQ(U.get_cost() % 2, 0);
    EXPECT_EQ(U.number_of_bends(), U.get_cost());
    EXPECT_EQ(U.number_of_nodes(), P.number_of_nodes() + U.get_cost());
    // Every edge id of the input is still there, on one piece of its chain.
    for (edge e : P.edges()) EXPECT_NE(U.find_edge(P.id(e)), NULL_EDGE);
    expect_upward(U);
    paid += U.get_cost() > 0;
  }
  EXPECT_GT(paid, 0);
}

TEST(UpwaLayout, ADirectedTriangleGetsOneBendPair) {
  upwa_plan_undi_graph U(make_digraph(3, directed_triangle));
  EXPECT_EQ(U.get_cost(), 2);
  EXPECT_EQ(U.number_of_bends(), 2);
  EXPECT_EQ(U.max_number_of_bends_on_edge(), 2);
  EXPECT_EQ(U.edges_with_marker(MARKER_UPWARD_BEND).size(), 1);
  for (node v : U.nodes_with_marker(MARKER_UPWARD_BEND)) EXPECT_TRUE(U.is_extremal(v));
  for (int id = 0; id < 3; ++id) EXPECT_NE(U.find_edge(id), NULL_EDGE);
  expect_upward(U);
}

TEST(UpwaLayout, WithoutBendsAllowedNoFlowExistsAndNothingChanges) {
  undi_graph g = make_digraph(3, directed_triangle);
  for (edge e : g.all_edges()) g.new_constraint_number_of_bends_on_edge(e, 0);
  upwa_plan_undi_graph U(g, 15, false);
  EXPECT_EQ(U.get_cost(), INT_MAX);
  EXPECT_EQ(U.number_of_nodes(), 3);
  EXPECT_EQ(U.number_of_edges(), 3);
  EXPECT_EQ(U.number_of_bends(), 0);
  for (edge e : U.edges()) EXPECT_EQ(U.bend_constraint_of_edge(e), 0);
  EXPECT_EQ(U.make_upward(), INT_MAX);
  EXPECT_EQ(U.number_of_nodes(), 3);
  EXPECT_DEATH(upwa_plan_undi_graph V(g, 15, true),
               fatal("upwa_plan_undi_graph::apply_layout_algorithm : no flow feasibility"));
}

TEST(UpwaLayout, AnEdgeWithFreeBendsIsCrossedForNothing) {
  undi_graph g = make_digraph(3, directed_triangle);
  g.new_constraint_number_of_bends_on_edge(g.find_edge(1), 1);
  upwa_plan_undi_graph U(g);
  EXPECT_EQ(U.get_cost(), 0);
  ASSERT_EQ(U.number_of_bends(), 2);
  // The pair sits on the chain of edge 1, between nodes 1 and 2.
  const std::vector<node> chain = bend_chain(U, U.find_node(1), U.find_node(2));
  EXPECT_EQ(chain.size(), 2);
  expect_upward(U);
}

TEST(UpwaLayout, TwoUnitsOnOneArcNestTheSecondPairInsideTheFirst) {
  undi_graph g = theta();
  for (int id : {1, 2, 3}) g.new_constraint_number_of_bends_on_edge(g.find_edge(id), 0);
  const plan_undi_graph P(g);
  upwa_plan_undi_graph U(P, face_without_edge(P, 0), 15, true);
  // One unit from the first triangle into the second (edge 0), two from the
  // second outside (edge 4).
  EXPECT_EQ(U.get_cost(), 6);
  EXPECT_EQ(U.number_of_bends(), 6);
  EXPECT_EQ(U.max_number_of_bends_on_edge(), 4);
  const std::vector<node> chain = bend_chain(U, U.find_node(3), U.find_node(0));
  ASSERT_EQ(chain.size(), 4);
  // The first pair made stands at the ends of the chain: smaller ids.
  const int outer = std::max(U.id(chain.front()), U.id(chain.back()));
  EXPECT_LT(outer, std::min(U.id(chain[1]), U.id(chain[2])));
  EXPECT_EQ(bend_chain(U, U.find_node(0), U.find_node(1)).size(), 2);
  EXPECT_NE(U.find_edge(0), NULL_EDGE);
  EXPECT_NE(U.find_edge(4), NULL_EDGE);
  expect_upward(U);
}

TEST(UpwaLayout, BendDirectionsChooseWhichWayAnEdgeIsCrossed) {
  const plan_undi_graph base(make_digraph(3, directed_triangle));
  const face outer = base.first_face();
  // Every edge read from the end that sees the outer face on its right:
  // flow may only enter the inner face, which has a unit to give.
  undi_graph g(base);
  for (edge e : g.all_edges()) {
    const edge b = base.find_edge(g.id(e));
    const node v = base.right_face_moving_along_edge(b, base.source(b)) == outer ? g.source(e) : g.target(e);
    g.new_constraint_bend_direction_on_edge(e, v);
  }
  const plan_undi_graph blocked(g);
  upwa_plan_undi_graph U(blocked, blocked.find_face(base.id(outer)), 15, false);
  EXPECT_EQ(U.get_cost(), INT_MAX);

  // Edge 2 read the other way lets the unit out across it.
  undi_graph h(base);
  for (edge e : h.all_edges()) {
    const edge b = base.find_edge(h.id(e));
    const bool outer_right = base.right_face_moving_along_edge(b, base.source(b)) == outer;
    const bool flip = h.id(e) == 2;
    h.new_constraint_bend_direction_on_edge(e, outer_right != flip ? h.source(e) : h.target(e));
  }
  const plan_undi_graph open(h);
  upwa_plan_undi_graph V(open, open.find_face(base.id(outer)), 15, true);
  EXPECT_EQ(V.get_cost(), 2);
  EXPECT_EQ(bend_chain(V, V.find_node(2), V.find_node(0)).size(), 2);
  expect_upward(V);
}

TEST(UpwaLayoutDeathTest, Refusals) {
  EXPECT_DEATH(
      {
        undi_graph g = make_digraph(3, directed_triangle);
        g.new_constraint_bend_direction_on_edge(g.find_edge(0), g.find_node(0));
        g.new_constraint_bend_direction_on_edge(g.find_edge(0), g.find_node(1));
        upwa_plan_undi_graph U(g);
      },
      fatal("orth_plan_undi_graph::optimal_orth_for_fixed_embedding : constraint collision on edge"));
  // Around 0: in, out, in, out.
  EXPECT_DEATH(upwa_plan_undi_graph U(make_digraph(5, {{1, 0}, {0, 2}, {3, 0}, {0, 4}})),
               fatal("upwa_plan_undi_graph::make_upward : no candidate embedding"));
}

// Algorithm 16 searches the embeddings and then lays out like algorithm 15,
// so it never costs more; the directed cycle needs bend pairs either way.
TEST(UpwaSlowLayout, TheSearchIsNeverWorseThanTheGivenEmbedding) {
  const undi_graph g = make_digraph(3, directed_triangle);
  const upwa_plan_undi_graph fixed(g, 15, true);
  upwa_plan_undi_graph slow(g, 16, true);
  EXPECT_LE(slow.get_cost(), fixed.get_cost());
  EXPECT_GT(slow.get_cost(), 0);
  expect_upward(slow);
}

TEST(UpwaLayout, AnAlgorithmWithoutLayoutResetsTheBendValuesAndCostsNothing) {
  undi_graph g = make_digraph(3, directed_triangle);
  g.new_constraint_number_of_bends_on_edge(g.find_edge(0), 0);
  upwa_plan_undi_graph U(g, 17, true);
  EXPECT_EQ(U.get_cost(), 0);
  EXPECT_EQ(U.number_of_nodes(), 3);
  U.set_bend_constraint_of_edge(U.find_edge(1), 1);
  EXPECT_EQ(U.apply_layout_algorithm(true), 0);
  EXPECT_EQ(U.bend_constraint_of_edge(U.find_edge(0)), 0);
  EXPECT_EQ(U.bend_constraint_of_edge(U.find_edge(1)), 2);
  U.set_layout_algorithm(15);
  EXPECT_EQ(U.apply_layout_algorithm(true), 2);
  EXPECT_EQ(U.get_cost(), 2);
  expect_upward(U);
}

// The part of the slow layout after the search, run on the split graph's
// own embedding: the node with two entering and two leaving edges is split
// and joined again under its id.
TEST(UpwaSlowLayout, SplitNodesAreJoinedAgainUnderTheirIds) {
  // Around 0: 1 -> 0, 2 -> 0, 0 -> 3, 0 -> 4; a path 1 -> 5 -> 3 closes a face.
  const undi_graph input = make_digraph(6, {{1, 0}, {2, 0}, {0, 3}, {0, 4}, {1, 5}, {5, 3}});
  upwa_plan_undi_graph U(input, 17, true);
  undi_graph g(U);
  ASSERT_EQ(g.expand_mixed_nodes().size(), 1);
  ASSERT_TRUE(g.make_planar_embedding());
  for (edge e : g.all_edges())
    if (g.edge_has_marker(e, MARKER_NODE_SPLIT)) g.new_constraint_number_of_bends_on_edge(e, 0);
  const plan_undi_graph q(g);
  const plan_undi_graph s(q);
  EXPECT_EQ(U.finish_slow_upward(g, q, s, s.first_face()), 0);
  EXPECT_EQ(U.number_of_nodes(), 6);
  EXPECT_EQ(U.number_of_edges(), 6);
  EXPECT_EQ(U.degree(U.find_node(0)), 4);
  for (node v : U.nodes()) EXPECT_FALSE(U.node_has_marker(v, MARKER_NODE_SPLIT));
  expect_upward(U);
}

TEST(UpwaSlowLayoutDeathTest, NoEdgeOutsideTheSplitsToFixTheExternalFace) {
  EXPECT_DEATH(
      {
        upwa_plan_undi_graph U(make_digraph(3, directed_triangle), 17, true);
        undi_graph g(U);
        plan_undi_graph q(g);
        for (edge e : q.all_edges()) q.mark(e, MARKER_NODE_SPLIT);
        const plan_undi_graph s(q);
        U.finish_slow_upward(g, q, s, s.first_face());
      },
      fatal("upwa_plan_undi_graph::slow_upward : no edge of the external face lies outside the node splits"));
}
