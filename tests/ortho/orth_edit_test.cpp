// orth_plan_undi_graph: topology edits that keep the representation valid
// (edge splits, leaves, new edges, deletions, welding, bends replaced by
// nodes, the reference step).

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "orth_checks.h"
#include "test_support.h"

using namespace kgl_test;

namespace {

using orth_test::step;

// The reference step is a live step of O: its edge names it on one side.
testing::AssertionResult reference_is_live(const orth_plan_undi_graph& O) {
  const border_step r = O.reference_border_step();
  if (r == NULL_BORDER_STEP) return testing::AssertionFailure() << "no reference step";
  for (edge e : O.edges())
    for (node v : {O.source(e), O.target(e)})
      if (O.border_step_moving_along_edge(e, v) == r) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the reference step is no step of the graph";
}

// Everything an edit must keep: the representation's own checks, the
// independent turn and mirror checks, the face walks, a live reference step
// and an external face of the graph.
void expect_valid(const orth_plan_undi_graph& O) {
  EXPECT_TRUE(O.internal_consistency_check());
  expect_embedded(O);
  EXPECT_TRUE(O.is_orthogonal());
  EXPECT_TRUE(orth_records_hold(O));
  EXPECT_TRUE(reference_is_live(O));
  bool found = false;
  for (face f : O.all_faces()) found = found || f == O.external_face();
  EXPECT_TRUE(found);
}

// The square 0-1-2-3 laid out: 90 degrees inside at every corner, no bends;
// the external face is its first face, walking 0 1 2 3.
orth_plan_undi_graph square() { return orth_plan_undi_graph(make_cycle(4), 2, true); }

}  // namespace

// ---------------------------------------------------------------- splitting an edge

TEST(OrthEdit, SplitBendlessEdgeGivesStraightCorners) {
  for (int side = 0; side < 2; ++side) {
    orth_plan_undi_graph O = square();
    const edge e = O.find_edge(0);  // 0 -> 1
    const node s = O.source(e), t = O.target(e);
    const border_step r = O.border_step_moving_along_edge(e, side == 0 ? s : t);
    O.set_reference_border_step(r);
    const int at_s = O.angle_of_border_step(O.border_step_moving_along_edge(e, t));
    const int at_t = O.angle_of_border_step(O.border_step_moving_along_edge(e, s));
    const node x = O.new_node(e, 50);
    EXPECT_EQ(O.id(x), 50);
    ASSERT_EQ(O.degree(x), 2);
    const edge ea = O.find_edge_between(s, x), eb = O.find_edge_between(x, t);
    ASSERT_NE(ea, NULL_EDGE);
    ASSERT_NE(eb, NULL_EDGE);
    EXPECT_EQ(O.number_of_bends(ea), 0);
    EXPECT_EQ(O.number_of_bends(eb), 0);
    EXPECT_EQ(O.angle_of_border_step(O.border_step_moving_along_edge(ea, s)), 2);
    EXPECT_EQ(O.angle_of_border_step(O.border_step_moving_along_edge(eb, t)), 2);
    EXPECT_EQ(O.angle_of_border_step(O.border_step_moving_along_edge(ea, x)), at_s);
    EXPECT_EQ(O.angle_of_border_step(O.border_step_moving_along_edge(eb, x)), at_t);
    // The reference runs the same way on the piece at its old start.
    EXPECT_EQ(O.reference_border_step(),
              side == 0 ? O.border_step_moving_along_edge(ea, s) : O.border_step_moving_along_edge(eb, t));
    expect_valid(O);
  }
}

TEST(OrthEdit, SplitKeepsThicknessAndPinPerDirection) {
  orth_plan_undi_graph O = square();
  const edge e = O.find_edge(0);
  const node s = O.source(e), t = O.target(e);
  O.set_thickness_of_border_step(O.border_step_moving_along_edge(e, s), 3);
  O.set_pin_number_of_border_step(O.border_step_moving_along_edge(e, s), 7);
  O.set_thickness_of_border_step(O.border_step_moving_along_edge(e, t), 2);
  O.set_pin_number_of_border_step(O.border_step_moving_along_edge(e, t), 5);
  const node x = O.new_node(e);
  const edge ea = O.find_edge_between(s, x), eb = O.find_edge_between(x, t);
  for (auto [edge_, from, thick, pin] : std::vector<std::tuple<edge, node, int, int>>{
           {ea, s, 3, 7}, {eb, x, 3, 7}, {eb, t, 2, 5}, {ea, x, 2, 5}}) {
    const border_step b = O.border_step_moving_along_edge(edge_, from);
    EXPECT_EQ(O.thickness_of_border_step(b), thick);
    EXPECT_EQ(O.pin_number_of_border_step(b), pin);
  }
}

TEST(OrthEdit, SplitOfABentEdgeIsRefused) {
  // A triangle needs a bend: three corners cannot close a face alone.
  orth_plan_undi_graph O(make_cycle(3), 2, true);
  edge bent = NULL_EDGE;
  for (edge e : O.edges())
    if (O.number_of_bends(e) > 0) bent = e;
  ASSERT_NE(bent, NULL_EDGE);
  EXPECT_DEATH(O.new_node(bent),
               fatal("orth_plan_undi_graph::new_node(node,edge) : the edge has some bends."));
}

TEST(OrthEdit, SplitOnASegmentSharesTheBends) {
  // Three bends R L L seen from 0 on the edge 0 -> 1 of a square, written by
  // hand on both sides: segment 2 leaves one bend at 0 and two at 1.
  orth_plan_undi_graph O = square();
  const edge e = O.find_edge(0);
  const node v = O.find_node(0), w = O.find_node(1);
  O.set_bends_of_border_step(O.border_step_moving_along_edge(e, v), as_list({0, 1, 1}));
  O.set_bends_of_border_step(O.border_step_moving_along_edge(e, w), as_list({0, 0, 1}));
  O.set_reference_border_step(O.border_step_moving_along_edge(e, w));
  const int at_v = O.angle_of_border_step(O.border_step_moving_along_edge(e, w));
  const int at_w = O.angle_of_border_step(O.border_step_moving_along_edge(e, v));
  const node x = O.new_node(e, v, 2, 30);
  EXPECT_EQ(O.id(x), 30);
  const edge ea = O.find_edge_between(v, x), eb = O.find_edge_between(x, w);
  auto bends = [&](edge g, node from) {
    return as_vector(O.bends_of_border_step(O.border_step_moving_along_edge(g, from)));
  };
  auto angle = [&](edge g, node from) {
    return O.angle_of_border_step(O.border_step_moving_along_edge(g, from));
  };
  EXPECT_EQ(bends(ea, v), std::vector<int>{0});
  EXPECT_EQ(bends(ea, x), std::vector<int>{1});
  EXPECT_EQ(bends(eb, x), (std::vector<int>{1, 1}));
  EXPECT_EQ(bends(eb, w), (std::vector<int>{0, 0}));
  EXPECT_EQ(angle(ea, v), 2);
  EXPECT_EQ(angle(eb, w), 2);
  EXPECT_EQ(angle(ea, x), at_v);
  EXPECT_EQ(angle(eb, x), at_w);
  EXPECT_EQ(O.reference_border_step(), O.border_step_moving_along_edge(eb, w));
}

namespace {

// A node 0 with two edges on one side (a 0-degree corner between them): the
// edge to 1 straight, the edge to 2 leaving with a left bend; leaves 1 and 2.
orth_plan_undi_graph two_on_a_side() {
  orth_plan_undi_graph O(make_graph(3, {{0, 1}, {0, 2}}), 2, true);
  O.set_angle_of_border_step(step(O, 1, 0), 0);
  O.set_angle_of_border_step(step(O, 2, 0), 4);
  O.set_angle_of_border_step(step(O, 0, 1), 4);
  O.set_angle_of_border_step(step(O, 0, 2), 4);
  O.set_bends_of_border_step(step(O, 0, 1), list<int>());
  O.set_bends_of_border_step(step(O, 1, 0), list<int>());
  O.set_bends_of_border_step(step(O, 0, 2), as_list({1}));
  O.set_bends_of_border_step(step(O, 2, 0), as_list({0}));
  return O;
}

}  // namespace

TEST(OrthEdit, MiddleOfSideAndEndSegments) {
  orth_plan_undi_graph O = two_on_a_side();
  ASSERT_TRUE(orth_records_hold(O));
  const node c = O.find_node(0);
  const edge straight = O.find_edge(0), bent = O.find_edge(1);
  EXPECT_TRUE(O.edge_is_middle_of_side(straight, c));
  EXPECT_FALSE(O.edge_is_middle_of_side(bent, c));
  EXPECT_TRUE(O.edge_is_middle_of_side(bent, O.find_node(2)));
  const std::string invalid =
      fatal("orth_plan_undi_graph::new_node (edge e,node v,int seg_num,int id=AUTO_ID) : invalid seg_num.");
  // The first segment of the bent edge at c: it is not the middle of c's side.
  EXPECT_DEATH(O.new_node(bent, c, 1), invalid);
  for (int seg : {0, -2, 3}) EXPECT_DEATH(O.new_node(bent, c, seg), invalid);
  // Its last segment, at the leaf, may be split; so may the straight edge.
  O.new_node(bent, c, 2);
  O.new_node(straight, c, 1);
  expect_valid(O);
}

// ---------------------------------------------------------------- new edges

namespace {

// The square with a node on the side 0 -> 1 (node 4) and one on 2 -> 3
// (node 5), both straight.
orth_plan_undi_graph square_with_side_nodes() {
  orth_plan_undi_graph O = square();
  O.new_node(O.find_edge(0), 4);
  O.new_node(O.find_edge(2), 5);
  return O;
}

}  // namespace

TEST(OrthEdit, NewEdgeAcrossAnInternalFaceIsStraight) {
  orth_plan_undi_graph O = square_with_side_nodes();
  face inner = NULL_FACE;
  for (face f : O.all_faces())
    if (f != O.external_face()) inner = f;
  const edge e = O.new_edge(O.find_node(4), O.find_node(5), inner, 20);
  EXPECT_EQ(O.id(e), 20);
  EXPECT_EQ(O.number_of_bends(e), 0);
  EXPECT_EQ(O.number_of_faces(), 3);
  for (face f : O.all_faces())
    if (f != O.external_face()) {
      EXPECT_EQ(O.number_of_right_turns_in_face(f), 4);
    }
  expect_valid(O);
}

TEST(OrthEdit, NewEdgeAcrossTheExternalFaceBends) {
  orth_plan_undi_graph O = square_with_side_nodes();
  const face ext = O.external_face();
  const edge e = O.new_edge(O.find_node(4), O.find_node(5), ext);
  EXPECT_GT(O.number_of_bends(e), 0);
  EXPECT_NE(O.external_face(), ext);
  expect_valid(O);
}

TEST(OrthEdit, NewEdgeRefusesNodesOffTheFace) {
  // The centre of a 3x3 grid is on no side of the external face.
  orth_plan_undi_graph O(make_grid(3, 3), 2, true);
  const std::string violation =
      fatal("orth_plan_undi_graph::new_edge(node,edge,node,edge) : planarity violation.");
  EXPECT_DEATH(O.new_edge(O.find_node(4), O.find_node(1), O.external_face()), violation);
  EXPECT_DEATH(O.new_edge(O.find_node(1), O.find_node(4), O.external_face()), violation);
  // Arriving steps in two faces.
  const node a = O.find_node(1), b = O.find_node(7);
  const edge ea = O.find_edge_between(O.find_node(4), a), eb = O.find_edge_between(O.find_node(4), b);
  const face fa = O.owner_face(O.border_step_moving_along_edge(ea, O.find_node(4)));
  const face fb = O.owner_face(O.border_step_moving_along_edge(eb, O.find_node(4)));
  ASSERT_NE(fa, fb);
  EXPECT_DEATH(O.new_edge(a, ea, b, eb), violation);
}

// ---------------------------------------------------------------- leaves

TEST(OrthEdit, LeafTakesItsAngleFromTheCorner) {
  // A path 0-1-2 laid out straight at 1 (180 degrees on both sides).
  orth_plan_undi_graph O(make_graph(3, path_edges(3)), 2, true);
  const node v = O.find_node(1);
  const edge e = O.find_edge(0);  // 0-1
  const border_step r = O.border_step_moving_along_edge(e, O.find_node(0));
  O.set_angle_of_border_step(r, 2);
  O.set_angle_of_border_step(step(O, 2, 1), 2);
  ASSERT_TRUE(orth_records_hold(O));
  const node x = O.new_node(v, e, 1, 9, 9);
  const edge p = O.find_edge(9);
  EXPECT_EQ(O.id(x), 9);
  EXPECT_EQ(O.angle_of_border_step(r), 1);
  EXPECT_EQ(O.angle_of_border_step(O.border_step_moving_along_edge(p, x)), 1);  // the rest, at v
  EXPECT_EQ(O.angle_of_border_step(O.border_step_moving_along_edge(p, v)), 4);  // at the leaf
  EXPECT_EQ(O.number_of_bends(p), 0);
  expect_valid(O);
  // The corner before the leaf is 90 degrees now: no room for another.
  EXPECT_DEATH(O.new_node(v, e, 1),
               fatal("orth_plan_undi_graph::new_node (node,edge,alpha) : no angular space."));
  EXPECT_DEATH(O.new_node(v, p, 0),
               fatal("orth_plan_undi_graph::new_node (node,edge,alpha) : invalid angle."));
  EXPECT_DEATH(O.new_node(v, p, 9),
               fatal("orth_plan_undi_graph::new_node (node,edge,alpha) : invalid angle."));
}

TEST(OrthEdit, LeafOnALeafUsesTheWholeTurn) {
  orth_plan_undi_graph O(make_graph(2, path_edges(2)), 2, true);
  const node v = O.find_node(1);
  const node x = O.new_node(v, O.find_edge(0), 2);
  EXPECT_EQ(O.degree(v), 2);
  EXPECT_EQ(O.angle_of_border_step(O.border_step_moving_along_edge(O.first_adj_edge(x), x)), 2);
  expect_valid(O);
}

// ---------------------------------------------------------------- deletions

TEST(OrthEdit, DeletingAnEdgeMergesTheCorners) {
  // A 2x3 grid: the middle edge 1-4 splits the rectangle into two squares.
  orth_plan_undi_graph O(make_grid(2, 3), 2, true);
  const node a = O.find_node(1), b = O.find_node(4);
  const edge mid = O.find_edge_between(a, b);
  ASSERT_NE(mid, NULL_EDGE);
  const int faces = O.number_of_faces();
  O.del_edge(mid);
  EXPECT_EQ(O.number_of_faces(), faces - 1);
  EXPECT_TRUE(O.node_is_flat(a));
  EXPECT_TRUE(O.node_is_flat(b));
  expect_valid(O);
}

TEST(OrthEdit, DeletingTheReferenceKeepsItsDirection) {
  // A 2x3 grid: delete the middle edge while its step is the reference; the
  // new reference is the next edge on a straight line or its reverse after a
  // half turn, never the deleted edge.
  for (int side = 0; side < 2; ++side) {
    orth_plan_undi_graph O(make_grid(2, 3), 2, true);
    const node a = O.find_node(1), b = O.find_node(4);
    const edge mid = O.find_edge_between(a, b);
    O.set_reference_border_step(side == 0 ? a : b, mid);
    O.del_edge(mid);
    expect_valid(O);
  }
  // On a square, deleting the reference edge 0 -> 1: from 1 the walk turns
  // by 90 degrees twice, so the reference is the reverse of the edge 2 -> 3,
  // running from 3 to 2, the way 0 -> 1 ran.
  orth_plan_undi_graph O = square();
  O.set_reference_border_step(O.find_node(0), O.find_edge(0));
  O.del_edge(O.find_edge(0));
  EXPECT_EQ(O.reference_border_step(), step(O, 3, 2));
  expect_valid(O);
}

TEST(OrthEdit, RepairWithoutACandidateTakesTheFirstOtherEdge) {
  // A path 0-1-2: walking round the only face from 0 -> 1 the turns run
  // 0 (at 1), +2 ... : a straight line continues, so the reference becomes 1 -> 2.
  orth_plan_undi_graph O(make_graph(3, path_edges(3)), 2, true);
  O.set_reference_border_step(O.find_node(0), O.find_edge(0));
  O.repair_reference_border_step();
  EXPECT_EQ(O.reference_border_step(), step(O, 1, 2));
  // From 1 -> 2 the walk turns by 360 degrees at the end: total -2, so the
  // reverse of the step after it (2 -> 1) is 1 -> 2 itself, on the same edge:
  // refused, and the first other edge is taken.
  O.set_reference_border_step(O.find_node(1), O.find_edge(1));
  O.repair_reference_border_step();
  EXPECT_EQ(O.reference_border_step(), step(O, 0, 1));
}

TEST(OrthEdit, DeletingALeafEdgeDeletesTheLeafAndKeepsTheExternalFace) {
  orth_plan_undi_graph O(make_graph(3, path_edges(3)), 2, true);
  O.set_reference_border_step(O.find_node(1), O.find_edge(1));
  const face f = O.del_edge(O.find_edge(1));
  EXPECT_EQ(O.number_of_nodes(), 2);
  EXPECT_EQ(O.external_face(), f);
  expect_valid(O);
}

TEST(OrthEdit, DeletionsThatDisconnectAreRefused) {
  // Two squares joined by the bridge 3-4.
  orth_plan_undi_graph O(
      make_graph(8, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 4}}), 2, true);
  EXPECT_DEATH(O.del_edge(O.find_edge(4)),
               fatal("orth_plan_undi_graph::del_edge : the graph would be disconnected"));
  EXPECT_DEATH(O.del_node(O.find_node(3)),
               fatal("orth_plan_undi_graph::del_node : the graph would be disconnected"));
  // A node of a cycle leaves a path, a pendant node nothing: both fine.
  O.del_node(O.find_node(0));
  expect_valid(O);
  EXPECT_EQ(O.number_of_nodes(), 7);
}

TEST(OrthEdit, DeletingTheHubOfAStarTakesTheLeavesAlong) {
  // A cycle with two pendant leaves at node 0: deleting 0 takes the leaves
  // (left without edges) and keeps the rest a path.
  orth_plan_undi_graph O(make_graph(6, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {0, 5}}), 2, true);
  const face f = O.del_node(O.find_node(0));
  EXPECT_NE(f, NULL_FACE);
  EXPECT_EQ(O.number_of_nodes(), 3);
  expect_valid(O);
}

// ---------------------------------------------------------------- welding

TEST(OrthEdit, WeldingACornerAddsOneBend) {
  orth_plan_undi_graph O = square();
  const node v = O.find_node(1);
  const edge e1 = O.first_adj_edge(v), e2 = O.last_adj_edge(v);
  const node u1 = O.opposite(v, e1), u2 = O.opposite(v, e2);
  const int corner = O.angle_of_border_step(O.border_step_moving_along_edge(e1, u1));
  ASSERT_TRUE(corner == 1 || corner == 3);
  O.set_reference_border_step(O.border_step_moving_along_edge(e1, v));  // B: from u2's side
  const edge e = O.weld_edges_at_node(v);
  EXPECT_EQ(O.number_of_nodes(), 3);
  const list<int> from_u1 = O.bends_of_border_step(O.border_step_moving_along_edge(e, u1));
  EXPECT_EQ(as_vector(from_u1), std::vector<int>{corner == 1 ? 0 : 1});
  EXPECT_EQ(O.reference_border_step(), O.border_step_moving_along_edge(e, u2));
  expect_valid(O);
}

TEST(OrthEdit, WeldingAFlatNodeJoinsTheBends) {
  // A square with a node on a side; the bends on either side stay in order.
  orth_plan_undi_graph O = square();
  const node flat = O.new_node(O.find_edge(0));
  ASSERT_TRUE(O.node_is_flat(flat));
  const edge e1 = O.first_adj_edge(flat), e2 = O.last_adj_edge(flat);
  const node u1 = O.opposite(flat, e1);
  O.set_bends_of_border_step(O.border_step_moving_along_edge(e1, u1), as_list({0, 1}));
  O.set_bends_of_border_step(O.border_step_moving_along_edge(e1, flat), as_list({0, 1}));
  O.set_bends_of_border_step(O.border_step_moving_along_edge(e2, flat), as_list({1, 0}));
  O.set_bends_of_border_step(O.border_step_moving_along_edge(e2, O.opposite(flat, e2)), as_list({1, 0}));
  ASSERT_TRUE(orth_records_hold(O));
  const edge e = O.weld_edges_at_node(flat);
  EXPECT_EQ(as_vector(O.bends_of_border_step(O.border_step_moving_along_edge(e, u1))),
            (std::vector<int>{0, 1, 1, 0}));
  expect_valid(O);
}

TEST(OrthEdit, WeldingRefusals) {
  orth_plan_undi_graph O(make_graph(3, path_edges(3)), 2, true);
  const node v = O.find_node(1);
  EXPECT_DEATH(O.weld_edges_at_node(O.find_node(0)),
               fatal("plan_undi_graph::weld_edges_at_node(node) : node has not degree 2"));
  const edge e1 = O.first_adj_edge(v);
  const node u1 = O.opposite(v, e1);
  const border_step C = O.border_step_moving_along_edge(e1, u1);
  const border_step B = O.border_step_moving_along_edge(e1, v);
  // A 0-degree corner (360 on the other side) is refused like 360.
  for (int corner : {0, 4}) {
    orth_plan_undi_graph P(O);
    P.set_angle_of_border_step(P.corresponding_border_step(C, O), corner);
    EXPECT_DEATH(
        P.weld_edges_at_node(P.find_node(1)),
        fatal("orth_plan_undi_graph::weld_edges_at_node : invalid _360 angle at node with degree 2"));
  }
  {
    orth_plan_undi_graph P(O);
    P.set_thickness_of_border_step(P.corresponding_border_step(B, O), 2);
    EXPECT_DEATH(P.weld_edges_at_node(P.find_node(1)),
                 fatal("orth_plan_undi_graph::weld_edges_at_node : invalid thickness"));
  }
  {
    orth_plan_undi_graph P(O);
    P.set_pin_number_of_border_step(P.corresponding_border_step(B, O), 4);
    // The explanation goes to standard output, here sent where the death test looks.
    EXPECT_DEATH(
        {
          std::cout.rdbuf(std::cerr.rdbuf());
          P.weld_edges_at_node(P.find_node(1));
        },
        regex_escape("\nwelding operation of node1failed: inconsistent pin numbers (-1 != 4 || -1 != -1)\n"));
    EXPECT_DEATH(P.weld_edges_at_node(P.find_node(1)),
                 fatal("orth_plan_undi_graph::weld_edges_at_node : invalid pin_number"));
  }
}

// ---------------------------------------------------------------- bends replaced by nodes

TEST(OrthEdit, ReplacingTheOnlyBend) {
  orth_plan_undi_graph O(make_cycle(3), 2, true);
  edge bent = NULL_EDGE;
  for (edge e : O.edges())
    if (O.number_of_bends(e) == 1) bent = e;
  ASSERT_NE(bent, NULL_EDGE);
  const int old_id = O.id(bent);
  const node v = O.source(bent), w = O.target(bent);
  const int b = O.bends_of_border_step(O.border_step_moving_along_edge(bent, v)).front();
  O.set_reference_border_step(O.border_step_moving_along_edge(bent, w));
  list<node> N;
  list<edge> E;
  E.append(bent);
  const node x = O.replace_bend_with_node(bent, v, 1, N, E);
  ASSERT_EQ(N.size(), 1);
  EXPECT_EQ(N.front(), x);
  ASSERT_EQ(E.size(), 2);  // the old edge left the list, both halves joined it
  const edge ea = O.find_edge_between(v, x), eb = O.find_edge_between(x, w);
  EXPECT_EQ(E.front(), ea);
  EXPECT_EQ(E.back(), eb);
  // The half with the larger new id took the old one; the other keeps its own.
  EXPECT_TRUE(O.id(ea) == old_id || O.id(eb) == old_id);
  EXPECT_LT(std::min(O.id(ea), O.id(eb)), O.get_max_edge_id());
  EXPECT_EQ(O.number_of_bends(ea) + O.number_of_bends(eb), 0);
  EXPECT_EQ(O.angle_of_border_step(O.border_step_moving_along_edge(ea, v)), b == 0 ? 1 : 3);
  EXPECT_EQ(O.angle_of_border_step(O.border_step_moving_along_edge(eb, w)), b == 0 ? 3 : 1);
  EXPECT_EQ(O.reference_border_step(), O.border_step_moving_along_edge(eb, w));
  expect_valid(O);
}

TEST(OrthEdit, ReplacingAMiddleBendSplitsBothLists) {
  // Three bends R L R on the edge 0 -> 1 of a square seen from 0, written by
  // hand on both sides (the turn sums do not matter for the split).
  orth_plan_undi_graph O = square();
  const edge e = O.find_edge(0);
  const node v = O.find_node(0), w = O.find_node(1);
  O.set_bends_of_border_step(O.border_step_moving_along_edge(e, v), as_list({0, 1, 1}));
  O.set_bends_of_border_step(O.border_step_moving_along_edge(e, w), as_list({0, 0, 1}));
  list<node> N;
  list<edge> E;
  const node x = O.replace_bend_with_node(e, v, 2, N, E);
  const edge ea = O.find_edge_between(v, x), eb = O.find_edge_between(x, w);
  EXPECT_EQ(as_vector(O.bends_of_border_step(O.border_step_moving_along_edge(ea, v))), std::vector<int>{0});
  EXPECT_EQ(as_vector(O.bends_of_border_step(O.border_step_moving_along_edge(ea, x))), std::vector<int>{1});
  EXPECT_EQ(as_vector(O.bends_of_border_step(O.border_step_moving_along_edge(eb, x))), std::vector<int>{1});
  EXPECT_EQ(as_vector(O.bends_of_border_step(O.border_step_moving_along_edge(eb, w))), std::vector<int>{0});
  EXPECT_EQ(O.angle_of_border_step(O.border_step_moving_along_edge(ea, v)), 3);  // a left bend
}

TEST(OrthEdit, ReplaceBendRefusesAnInvalidIndex) {
  orth_plan_undi_graph O(make_cycle(3), 2, true);
  edge bent = NULL_EDGE;
  for (edge e : O.edges())
    if (O.number_of_bends(e) == 1) bent = e;
  list<node> N;
  list<edge> E;
  for (int k : {0, 2, -1})
    EXPECT_DEATH(O.replace_bend_with_node(bent, O.source(bent), k, N, E),
                 fatal("orth_plan_undi_graph::replace_bend_with_node(edge,node,int) : invalid seg_num."));
}

TEST(OrthEdit, AllBendsBecomeNodes) {
  for (unsigned seed : {1u, 2u, 3u}) {
    orth_plan_undi_graph O(random_planar(5, 5, seed), 2, true);
    const int bends = O.number_of_bends();
    const int n = O.number_of_nodes(), m = O.number_of_edges();
    list<node> N;
    list<edge> E;
    O.replace_bends_with_nodes(N, E);
    EXPECT_EQ(O.number_of_bends(), 0);
    EXPECT_EQ(N.size(), bends);
    EXPECT_EQ(O.number_of_nodes(), n + bends);
    EXPECT_EQ(O.number_of_edges(), m + bends);
    for (node x : N) {
      const edge e = O.first_adj_edge(x);
      const int a = O.angle_of_border_step(O.border_step_moving_along_edge(e, O.opposite(x, e)));
      EXPECT_TRUE(a == 1 || a == 3);
    }
    expect_valid(O);
  }
}

TEST(OrthEdit, BendsOfOneFace) {
  orth_plan_undi_graph O(make_cycle(3), 2, true);
  list<node> N;
  list<edge> E;
  O.replace_bends_with_nodes(O.first_face(), N, E);
  EXPECT_EQ(O.number_of_bends(), 0);
  EXPECT_EQ(O.number_of_nodes(), 3 + N.size());
  expect_valid(O);
}

// ---------------------------------------------------------------- random sequences of edits

namespace {

// One random edit that keeps the representation valid, chosen among those
// whose preconditions hold; false when the chosen kind had no candidate.
bool random_edit(orth_plan_undi_graph& O, std::mt19937& rng, std::string& what) {
  const int kind = static_cast<int>(rng() % 8);
  std::vector<edge> E;
  for (edge e : O.edges()) E.push_back(e);
  std::vector<node> V;
  for (node v : O.nodes()) V.push_back(v);
  std::shuffle(E.begin(), E.end(), rng);
  std::shuffle(V.begin(), V.end(), rng);
  switch (kind) {
    case 0:  // split a bendless edge
      for (edge e : E)
        if (O.number_of_bends(e) == 0) {
          what = "split";
          O.new_node(e);
          return true;
        }
      return false;
    case 1:  // a leaf into a corner of at least 180 degrees
      for (node v : V)
        for (edge e : O.adj_edges(v)) {
          const int a = O.angle_of_border_step(O.border_step_moving_along_edge(e, O.opposite(v, e)));
          if (a < 2) continue;
          what = "leaf";
          O.new_node(v, e, 1 + static_cast<int>(rng() % static_cast<unsigned>(a - 1)));
          return true;
        }
      return false;
    case 2:  // delete an edge that keeps the graph connected
      for (edge e : E) {
        const border_step r = O.border_step_moving_along_edge(e, O.source(e));
        const border_step s = O.border_step_moving_along_edge(e, O.target(e));
        if (O.owner_face(r) == O.owner_face(s) && O.degree(O.source(e)) > 1 && O.degree(O.target(e)) > 1)
          continue;
        if (O.number_of_edges() < 4) return false;
        what = "del_edge";
        O.del_edge(e);
        return true;
      }
      return false;
    case 3:  // delete a node of degree 1 or 2 on a cycle
      for (node v : V) {
        if (O.degree(v) != 1 || O.number_of_edges() < 4) continue;
        what = "del_node";
        O.del_node(v);
        return true;
      }
      return false;
    case 4:  // weld a degree-2 node whose corner is 90, 180 or 270 degrees
      for (node v : V) {
        if (O.degree(v) != 2) continue;
        const edge e1 = O.first_adj_edge(v), e2 = O.last_adj_edge(v);
        if (O.opposite(v, e1) == O.opposite(v, e2)) continue;  // would make a loop
        const int c = O.angle_of_border_step(O.border_step_moving_along_edge(e1, O.opposite(v, e1)));
        if (c == 0 || c == 4) continue;
        what = "weld";
        O.weld_edges_at_node(v);
        return true;
      }
      return false;
    case 6:  // a new edge between two corners of one face with room
      for (face f : O.all_faces()) {
        if (rng() % 3 != 0) continue;
        std::vector<border_step> room;
        for (border_step b : O.border_steps(f))
          if (O.angle_of_border_step(b) >= 2) room.push_back(b);
        if (room.size() < 2) continue;
        std::shuffle(room.begin(), room.end(), rng);
        const border_step a = room[0], b = room[1];
        if (O.stop_node(a) == O.stop_node(b)) continue;
        what = "new_edge";
        O.new_edge(O.stop_node(a), O.owner_edge(a), O.stop_node(b), O.owner_edge(b));
        return true;
      }
      return false;
    case 7:  // split an edge on an inner segment, or on an end segment at a middle edge
      for (edge e : E) {
        const node v = rng() % 2 ? O.source(e) : O.target(e);
        const int b = O.number_of_bends(O.border_step_moving_along_edge(e, v));
        const int seg = 1 + static_cast<int>(rng() % static_cast<unsigned>(b + 1));
        // Sides of several edges may hold bend patterns that the side split
        // refuses; the end segments are tried at nodes of single-edge sides.
        auto shared_side = [&O](node u) {
          for (edge g : O.adj_edges(u))
            if (O.angle_of_border_step(O.border_step_moving_along_edge(g, O.opposite(u, g))) == 0)
              return true;
          return false;
        };
        if ((seg == 1 || seg == b + 1) && (shared_side(v) || shared_side(O.opposite(v, e)))) continue;
        if (seg == 1 && !O.edge_is_middle_of_side(e, v)) continue;
        if (seg == b + 1 && !O.edge_is_middle_of_side(e, O.opposite(v, e))) continue;
        what = "segment split";
        O.new_node(e, v, seg);
        return true;
      }
      return false;
    default:  // a bend becomes a node
      for (edge e : E) {
        const int b = O.number_of_bends(e);
        if (b == 0) continue;
        list<node> N;
        list<edge> L;
        what = "bend";
        O.replace_bend_with_node(e, rng() % 2 ? O.source(e) : O.target(e), 1 + static_cast<int>(rng() % b), N,
                                 L);
        return true;
      }
      return false;
  }
}

}  // namespace

TEST(OrthEdit, RandomSequencesKeepTheRepresentation) {
  std::map<std::string, int> done;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    orth_plan_undi_graph O(seed % 2 ? random_planar(4, 5, seed) : make_grid(4, 4), 2, true);
    std::mt19937 rng(seed);
    O.set_reference_border_step(O.first_border_step(O.first_face()));
    for (int i = 0; i < 60; ++i) {
      std::string what;
      if (!random_edit(O, rng, what)) continue;
      ++done[what];
      SCOPED_TRACE("seed " + std::to_string(seed) + " edit " + std::to_string(i) + " " + what);
      ASSERT_TRUE(O.is_orthogonal());
      ASSERT_TRUE(orth_records_hold(O));
      ASSERT_TRUE(O.internal_consistency_check());
      ASSERT_TRUE(reference_is_live(O));
    }
    expect_valid(O);
  }
  // Every kind of edit ran.
  EXPECT_EQ(done.size(), 8u);
}

// ---------------------------------------------------------------- rebuilds of every face

TEST(OrthEdit, RebuildOfTheFacesKeepsNoOldHandle) {
  orth_plan_undi_graph O(make_grid(3, 3), 2, true);
  const orth_plan_undi_graph same(O);
  O.set_reference_border_step(O.find_node(4), O.find_edge_between(O.find_node(4), O.find_node(5)));
  EXPECT_TRUE(O.make_embedding_as(same));
  EXPECT_EQ(O.external_face(), O.first_face());
  EXPECT_EQ(O.reference_border_step(), O.first_border_step(O.first_face()));
  // Fresh records: every step reads the default record, and a copy reads
  // the present faces only.
  for (face f : O.all_faces())
    for (border_step s : O.border_steps(f)) EXPECT_EQ(O.angle_of_border_step(s), 2);
  const orth_plan_undi_graph C(O);
  EXPECT_EQ(C.number_of_faces(), O.number_of_faces());
  EXPECT_EQ(C.id(C.external_face()), O.id(O.external_face()));
  // A layout makes it orthogonal again.
  O.apply_layout_algorithm(true);
  EXPECT_TRUE(orth_records_hold(O));
  const node x = O.contract_edge(O.find_edge(0));
  EXPECT_NE(x, NULL_NODE);
  EXPECT_EQ(O.external_face(), O.first_face());
  EXPECT_TRUE(reference_is_live(O));
}
