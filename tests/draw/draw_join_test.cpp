// Joining edges through auxiliary nodes of a drawing (bend and fork nodes of
// degree 2, crossing nodes of degree 4) and the reverse for crossings: bends,
// anchors, directions, markers and the id rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "draw_checks.h"

using namespace draw_test;

namespace {

// Sorts the two end ids so that an edge compares equal to another whichever way either one runs; a
// loop gives its node's id twice.
std::vector<int> sorted_end_ids(const draw_undi_graph& D, edge e) {
  std::vector<int> r = {D.id(D.source(e)), D.id(D.target(e))};
  std::sort(r.begin(), r.end());
  return r;
}

// s (0,0) --a-- v (10,0) --b-- t (10,10): a bend node with a right-angle turn.
struct corner {
  draw_undi_graph D;
  node s, v, t;
  edge a, b;
  corner() {
    s = add_node(D, 0, 0, 1);
    v = add_node(D, 10, 0, 2);
    t = add_node(D, 10, 10, 3);
    D.mark(v, MARKER_BEND_NODE);
    // The second edge gets the smaller id, 4 against 7, so the tests can tell the minimum of the
    // two ids from the id of the first edge.
    a = add_edge(D, s, v, {}, 7);
    b = add_edge(D, v, t, {}, 4);
  }
};

// ---------------------------------------------------------------- remove_two_degree_node

TEST(DrawJoin, ATurnLeavesOneBendAtTheNodesCentre) {
  corner C;
  // Taken before the join: once edge 7 is gone the maximum id would be 4, not 7, so fresh is 8
  // only while both edges still exist.
  const int fresh = C.D.get_max_edge_id() + 1;
  edge g = C.D.remove_two_degree_node(C.v);
  EXPECT_EQ(C.D.find_node(2), NULL_NODE);
  EXPECT_EQ(C.D.number_of_edges(), 1);
  EXPECT_EQ(C.D.source(g), C.s);
  EXPECT_EQ(C.D.target(g), C.t);
  // The path turns at v, so v's centre (10,0) is kept as the only bend.
  EXPECT_EQ(to_vector(C.D.bends(g)), (std::vector<point>{point(10, 0)}));
  EXPECT_EQ(C.D.id(g), 4);  // the smaller id of the two
  EXPECT_EQ(C.D.find_edge(4), g);
  // The label comes from the defaults when the edge is made, with its fresh id.
  EXPECT_EQ(C.D.label(g), std::to_string(fresh));
  EXPECT_FALSE(C.D.edge_is_directed(g));
}

TEST(DrawJoin, AStraightPathLeavesNoBend) {
  draw_undi_graph D;
  // v sits 0.004 off the line from s to t, within the tolerance, so its centre is dropped; the
  // edges also run s to v and t to v, not along one path.
  node s = add_node(D, 0, 0), v = add_node(D, 5, 0.004), t = add_node(D, 10, 0);
  add_edge(D, s, v);
  add_edge(D, t, v);
  edge g = D.remove_two_degree_node(v);
  EXPECT_EQ(D.number_of_bends(g), 0);
  // Beyond the tolerance the centre stays.
  node w = add_node(D, 5, 0.5);
  add_edge(D, s, w);
  add_edge(D, w, t);
  edge h = D.remove_two_degree_node(w);
  EXPECT_EQ(to_vector(D.bends(h)), (std::vector<point>{point(5, 0.5)}));
}

TEST(DrawJoin, AnchorsAtTheNodeBecomeBendsAndTheOuterAnchorsStay) {
  corner C;
  // Anchors are offsets from a node's centre: a's offset (-1,0) at v becomes the bend (10-1,0) =
  // (9,0), and b's offset (0,1) at v becomes (10,1), on each side of the centre (10,0).
  C.D.set_anchor_target(C.a, point(-1, 0));  // a at v
  C.D.set_anchor_source(C.b, point(0, 1));   // b at v
  C.D.set_anchor_source(C.a, point(1, 0));   // a at s
  C.D.set_anchor_target(C.b, point(0, -1));  // b at t
  edge g = C.D.remove_two_degree_node(C.v);
  EXPECT_EQ(to_vector(C.D.bends(g)), (std::vector<point>{point(9, 0), point(10, 0), point(10, 1)}));
  EXPECT_EQ(C.D.anchor_source(g), point(1, 0));
  EXPECT_EQ(C.D.anchor_target(g), point(0, -1));
}

TEST(DrawJoin, BendsAreReadFromTheOuterEndsWhateverWayTheEdgesRun) {
  draw_undi_graph D;
  node s = add_node(D, 0, 0), v = add_node(D, 10, 0), t = add_node(D, 10, 10);
  // a runs from v to s, b from t to v: both against the walk s -> v -> t.
  add_edge(D, v, s, {point(5, 3)});
  add_edge(D, t, v, {point(10, 5)});
  edge g = D.remove_two_degree_node(v);
  EXPECT_EQ(D.source(g), s);
  EXPECT_EQ(to_vector(D.bends(g)), (std::vector<point>{point(5, 3), point(10, 0), point(10, 5)}));
}

// One row of the direction table: how each edge is directed, whether s carries a listed marker,
// and where the joined edge must start.
struct direction_case {
  const char* name;
  int a_start;  // 0 undirected, 1 from the outer end wa, 2 from v
  int b_start;  // 0 undirected, 1 from the outer end wb, 2 from v
  bool wa_in_list;
  int expected;  // 0 undirected, 1 from wa (= s), 2 from wb (= t)
};

TEST(DrawJoin, DirectionOfTheJoinedEdgeByTable) {
  // Rule the rows trace: if a is directed and s has no marker in the list, a's direction decides,
  // even against b ("a towards wa, b towards wb" gives t); otherwise b's direction decides, and an
  // undirected b leaves the joined edge undirected ("wa listed, b undirected" gives 0).
  const direction_case cases[] = {
      {"both undirected", 0, 0, false, 0},
      {"b towards wb", 0, 2, false, 1},
      {"b from wb", 0, 1, false, 2},
      {"a from wa, b from wb", 1, 1, false, 1},
      {"a from wa, b towards wb", 1, 2, false, 1},
      {"a towards wa", 2, 0, false, 2},
      {"a towards wa, b towards wb", 2, 2, false, 2},
      {"wa listed: b alone decides", 1, 1, true, 2},
      {"wa listed, b undirected", 1, 0, true, 0},
      {"wa listed, b towards wb", 2, 2, true, 1},
  };
  for (const direction_case& c : cases) {
    SCOPED_TRACE(c.name);
    corner C;
    // s carries marker 39, so appending 39 to the list makes s "listed"; 38 is on no node and
    // never changes the outcome.
    C.D.mark(C.s, 39);
    // make_directed takes the node the edge starts at: 1 picks the outer end, 2 picks v.
    if (c.a_start) C.D.make_directed(C.a, c.a_start == 1 ? C.s : C.v);
    if (c.b_start) C.D.make_directed(C.b, c.b_start == 1 ? C.t : C.v);
    list<int> L;
    L.append(38);
    if (c.wa_in_list) L.append(39);
    edge g = C.D.remove_two_degree_node(C.v, &L);
    if (c.expected == 0) {
      EXPECT_FALSE(C.D.edge_is_directed(g));
    } else {
      ASSERT_TRUE(C.D.edge_is_directed(g));
      EXPECT_EQ(C.D.start(g), c.expected == 1 ? C.s : C.t);
    }
  }
}

TEST(DrawJoin, TheJoinedEdgeTakesTheMarkersOfTheFirstEdge) {
  corner C;
  // Only a's markers 2 and 44 pass on; b's 45 is dropped.
  C.D.mark(C.a, 2);
  C.D.mark(C.a, 44);
  C.D.mark(C.b, 45);
  edge g = C.D.remove_two_degree_node(C.v);
  EXPECT_EQ(C.D.markers(g), (list<int>{2, 44}));
}

TEST(DrawJoin, TwoEdgesToOneNeighbourBecomeALoop) {
  draw_undi_graph D;
  node w = add_node(D, 0, 0, 1), v = add_node(D, 10, 0, 2);
  // w gets a third edge to node 3, so w itself is not a candidate for the join while v, with both
  // its edges to w, is.
  add_edge(D, w, add_node(D, -5, 0, 3), {}, 0);
  add_edge(D, w, v, {point(5, 5)}, 8);
  add_edge(D, v, w, {point(5, -5)}, 6);
  edge g = D.remove_two_degree_node(v);
  EXPECT_EQ(D.source(g), w);
  EXPECT_EQ(D.target(g), w);
  // The two edges to v have ids 8 and 6; the loop keeps the smaller, 6.
  EXPECT_EQ(D.id(g), 6);
  // Bends are read starting from w along edge 8: (5,5), then v's centre (10,0), then edge 6's bend
  // (5,-5) back to w.
  EXPECT_EQ(to_vector(D.bends(g)), (std::vector<point>{point(5, 5), point(10, 0), point(5, -5)}));
  EXPECT_EQ(D.degree(w), 2);
}

TEST(DrawJoin, AChainOfBendNodesEndsAsOneEdgeWithTheSmallestId) {
  draw_undi_graph D;
  node s = add_node(D, 0, 0), v1 = add_node(D, 0, 5), v2 = add_node(D, 5, 5), t = add_node(D, 5, 10);
  add_edge(D, s, v1, {}, 12);
  add_edge(D, v1, v2, {}, 3);
  add_edge(D, v2, t, {}, 9);
  // The first join leaves s to v2 with id min(12,3) = 3 and bend (0,5); the second keeps min(3,9)
  // = 3 and adds (5,5).
  D.remove_two_degree_node(v1);
  edge g = D.remove_two_degree_node(v2);
  EXPECT_EQ(D.number_of_edges(), 1);
  EXPECT_EQ(D.id(g), 3);
  EXPECT_EQ(to_vector(D.bends(g)), (std::vector<point>{point(0, 5), point(5, 5)}));
}

TEST(DrawJoinDeathTest, OnlyNodesOfDegreeTwoAreJoined) {
  const std::string message = fatal("draw_undi_graph::remove_two_degree_node : invalid node");
  draw_undi_graph D;
  node v = add_node(D, 0, 0);
  add_edge(D, v, add_node(D, 1, 0));
  // v has degree one here; after the next two edges it has degree three, and both must be
  // rejected.
  EXPECT_DEATH(D.remove_two_degree_node(v), message);
  add_edge(D, v, add_node(D, 0, 1));
  add_edge(D, v, add_node(D, -1, 0));
  EXPECT_DEATH(D.remove_two_degree_node(v), message);
  // A loop counts at both of its ends.
  node w = add_node(D, 5, 5);
  add_edge(D, w, add_node(D, 6, 5));
  // w has only two incident edges, one of them a loop, yet is rejected because the loop is counted
  // at both of its ends.
  add_edge(D, w, w, {point(5, 7), point(4, 7)});
  EXPECT_DEATH(D.remove_two_degree_node(w), message);
}

// ---------------------------------------------------------------- remove_cross_node

// A crossing node x at (5,5) with edges to a (0,0), b (10,0), c (10,10),
// d (0,10) in counter-clockwise order; edge ids 1 to 4 in that order.
struct crossing {
  draw_undi_graph D;
  node x, a, b, c, d;
  edge ea, eb, ec, ed;
  // ea and ed run into x while eb and ec run out of it, so the joins must cope with edges stored
  // either way.
  crossing() {
    a = add_node(D, 0, 0, 1);
    b = add_node(D, 10, 0, 2);
    c = add_node(D, 10, 10, 3);
    d = add_node(D, 0, 10, 4);
    x = add_node(D, 5, 5, 5);
    D.mark(x, MARKER_CROSSING_NODE);
    ea = add_edge(D, a, x, {}, 1);
    eb = add_edge(D, x, b, {}, 2);
    ec = add_edge(D, x, c, {}, 3);
    ed = add_edge(D, d, x, {}, 4);
  }
};

// Opposite edges in the rotation, 1 with 3 and 2 with 4, become one edge each; each keeps the id
// of its first edge and runs from that edge's outer end (a to c, b to d).
TEST(DrawJoin, ACrossingNodeJoinsItsOppositeEdges) {
  crossing X;
  X.D.remove_cross_node(X.x);
  EXPECT_EQ(X.D.number_of_nodes(), 4);
  ASSERT_EQ(X.D.number_of_edges(), 2);
  edge g13 = X.D.find_edge(1), g24 = X.D.find_edge(2);
  ASSERT_NE(g13, NULL_EDGE);
  ASSERT_NE(g24, NULL_EDGE);
  EXPECT_EQ(X.D.source(g13), X.a);
  EXPECT_EQ(X.D.target(g13), X.c);
  EXPECT_EQ(X.D.source(g24), X.b);
  EXPECT_EQ(X.D.target(g24), X.d);
  // Straight through the crossing: no bends.
  EXPECT_EQ(X.D.number_of_bends(g13), 0);
  EXPECT_EQ(X.D.number_of_bends(g24), 0);
}

TEST(DrawJoin, OnlyTheFirstEdgeOfEachPairPassesItsDirectionOn) {
  crossing X;
  // ec is the second edge of its pair, so its direction is dropped and edge 1 ends up undirected.
  X.D.make_directed(X.ec, X.x);  // the second edge of the pair (1, 3)
  // eb points from x to b; carried along the path d, x, b, the joined edge 2 starts at d.
  X.D.make_directed(X.eb, X.x);  // the first edge of the pair (2, 4), from the crossing
  X.D.remove_cross_node(X.x);
  edge g13 = X.D.find_edge(1), g24 = X.D.find_edge(2);
  EXPECT_FALSE(X.D.edge_is_directed(g13));
  ASSERT_TRUE(X.D.edge_is_directed(g24));
  EXPECT_EQ(X.D.start(g24), X.d);
}

TEST(DrawJoin, TheFirstEdgeDirectedFromItsOuterEndKeepsThatDirection) {
  crossing X;
  X.D.make_directed(X.ea, X.a);
  // Only the first edge's marker 2 survives; ec's 45 is dropped.
  X.D.mark(X.ea, 2);
  X.D.mark(X.ec, 45);
  X.D.remove_cross_node(X.x);
  edge g13 = X.D.find_edge(1);
  EXPECT_EQ(X.D.start(g13), X.a);
  EXPECT_EQ(X.D.markers(g13), (list<int>{2}));
}

TEST(DrawJoinDeathTest, CrossingNodesAreCheckedBeforeAnyChange) {
  crossing X;
  EXPECT_DEATH(X.D.remove_cross_node(X.a), fatal("draw_undi_graph::remove_cross_node : invalid cross-node"));
  // Deleting ed leaves x with degree three; Y below gets a fifth edge instead.
  X.D.del_edge(X.ed);
  EXPECT_DEATH(X.D.remove_cross_node(X.x),
               fatal("draw_undi_graph::remove_cross_node : cross-node of degree other than 4"));
  crossing Y;
  add_edge(Y.D, Y.x, add_node(Y.D, 5, 12));
  EXPECT_DEATH(Y.D.remove_cross_node(Y.x),
               fatal("draw_undi_graph::remove_cross_node : cross-node of degree other than 4"));
}

TEST(DrawJoin, RemovingAllCrossingNodesGivesTheirPointsOnce) {
  draw_undi_graph D;
  // An empty drawing has no crossing nodes and gives back an empty set.
  EXPECT_TRUE(D.remove_cross_nodes().empty());
  crossing X;
  // A second crossing node at the same point, on two more edges.
  node y = add_node(X.D, 5, 5, 9);
  X.D.mark(y, MARKER_CROSSING_NODE);
  node p = add_node(X.D, 5, 0), q = add_node(X.D, 10, 5), r = add_node(X.D, 5, 10), s = add_node(X.D, 0, 5);
  for (node w : {p, q, r, s}) add_edge(X.D, y, w);
  kit::set<point> S = X.D.remove_cross_nodes();
  EXPECT_EQ(S.size(), 1);
  EXPECT_TRUE(S.member(point(5, 5)));
  EXPECT_TRUE(X.D.nodes_with_marker(MARKER_CROSSING_NODE).empty());
  // Each crossing node turns its four edges into two: 2 + 2 = 4 edges, and 5 + 5 - 2 = 8 nodes.
  EXPECT_EQ(X.D.number_of_edges(), 4);
  EXPECT_EQ(X.D.number_of_nodes(), 8);
}

TEST(DrawJoin, RemovingListedCrossingNodesLeavesTheOthers) {
  crossing X;
  // y has no edges but is marked; since it is not in the list it must survive untouched.
  node y = add_node(X.D, 50, 50);
  X.D.mark(y, MARKER_CROSSING_NODE);
  list<node> L;
  L.append(X.x);
  X.D.remove_cross_nodes(L);
  EXPECT_EQ(X.D.find_node(5), NULL_NODE);
  EXPECT_EQ(X.D.nodes_with_marker(MARKER_CROSSING_NODE), list<node>{y});
}

// ---------------------------------------------------------------- new_cross_node

TEST(DrawJoin, ANewCrossingNodeSplitsBothEdgesAndTheRemovalUndoesIt) {
  draw_undi_graph D;
  node a = add_node(D, 0, 0, 1), c = add_node(D, 10, 10, 3);
  node b = add_node(D, 10, 0, 2), d = add_node(D, 0, 10, 4);
  edge e1 = add_edge(D, a, c, {}, 6);
  edge e2 = add_edge(D, b, d, {}, 5);
  // e1 starts at a, its source; e2 starts at d, its target, so the two splits carry direction
  // differently.
  D.make_directed(e1, a);
  D.make_directed(e2, d);
  D.set_anchor_source(e1, point(0.5, 0.5));
  D.set_anchor_target(e2, point(0.5, -0.5));
  D.mark(e1, 2);
  node n = D.new_cross_node(e1, e2, point(5, 5));
  EXPECT_EQ(D.center(n), point(5, 5));
  EXPECT_TRUE(D.node_has_marker(n, MARKER_CROSSING_NODE));
  ASSERT_EQ(D.degree(n), 4);
  ASSERT_EQ(D.number_of_edges(), 4);
  // The halves at the sources keep the ids; the halves at the targets are fresh.
  edge h1 = D.find_edge(6), h2 = D.find_edge(5);
  ASSERT_NE(h1, NULL_EDGE);
  ASSERT_NE(h2, NULL_EDGE);
  EXPECT_EQ(D.source(h1), a);
  EXPECT_EQ(D.target(h1), n);
  EXPECT_EQ(D.source(h2), b);
  EXPECT_EQ(D.target(h2), n);
  // The halves at the targets get fresh ids, above the largest id 6, and run out of n.
  for (edge h : D.adj_edges(n)) {
    if (h == h1 || h == h2) continue;
    EXPECT_GT(D.id(h), 6);
    EXPECT_EQ(D.source(h), n);
  }
  // Directions and anchors come from the split edges.
  EXPECT_EQ(D.start(h1), a);
  // e2 started at d, so its source half b to n is now directed from n.
  EXPECT_EQ(D.start(h2), n);
  EXPECT_EQ(D.anchor_source(h1), point(0.5, 0.5));
  // The end at the new crossing node gets no offset, whatever the split edge had.
  EXPECT_EQ(D.anchor_target(h1), point(0, 0));
  EXPECT_TRUE(D.edge_has_marker(h1, 2));
  // The rotation at n follows the drawing: a, b, c, d counter-clockwise.
  std::vector<int> around;
  for (edge h : D.adj_edges(n)) around.push_back(D.id(D.opposite(n, h)));
  // Rotates the ids so that 1 comes first, comparing the cyclic order whatever edge adj_edges
  // starts with.
  std::rotate(around.begin(), std::find(around.begin(), around.end(), 1), around.end());
  EXPECT_EQ(around, (std::vector<int>{1, 2, 3, 4}));

  D.remove_cross_node(n);
  ASSERT_EQ(D.number_of_edges(), 2);
  edge g1 = D.find_edge(6), g2 = D.find_edge(5);
  ASSERT_NE(g1, NULL_EDGE);
  ASSERT_NE(g2, NULL_EDGE);
  EXPECT_EQ(D.source(g1), a);
  EXPECT_EQ(D.target(g1), c);
  EXPECT_EQ(D.start(g1), a);
  EXPECT_EQ(D.source(g2), b);
  EXPECT_EQ(D.target(g2), d);
  EXPECT_EQ(D.start(g2), d);
  EXPECT_EQ(D.number_of_bends(g1), 0);
  EXPECT_EQ(D.anchor_source(g1), point(0.5, 0.5));
  EXPECT_EQ(D.anchor_target(g2), point(0.5, -0.5));
  EXPECT_TRUE(D.edge_has_marker(g1, 2));
}

TEST(DrawJoin, BendsAreDividedWhereTheCrossingLies) {
  draw_undi_graph D;
  node s = add_node(D, 0, 0), t = add_node(D, 8, 8);
  // e1 runs (0,0), (0,4), (8,4), (8,8); the crossing (4,4) lies on the middle segment, so (0,4)
  // belongs to the source half and (8,4) to the target half.
  edge e1 = add_edge(D, s, t, {point(0, 4), point(8, 4)}, 1);
  edge e2 = add_edge(D, add_node(D, 4, 0), add_node(D, 4, 8), {}, 2);
  node n = D.new_cross_node(e1, e2, point(4, 4));
  edge h1 = D.find_edge(1);
  EXPECT_EQ(to_vector(D.bends(h1)), (std::vector<point>{point(0, 4)}));
  for (edge h : D.adj_edges(n))
    if (D.target(h) == t) {
      EXPECT_EQ(to_vector(D.bends(h)), (std::vector<point>{point(8, 4)}));
    }
  // And back again.
  D.remove_cross_node(n);
  // Joining again puts the two bends back; the crossing point lies on the straight segment between
  // them, so it adds no bend.
  EXPECT_EQ(to_vector(D.bends(D.find_edge(1))), (std::vector<point>{point(0, 4), point(8, 4)}));
  EXPECT_EQ(D.number_of_bends(D.find_edge(2)), 0);
}

TEST(DrawJoin, ACrossingOnABendDoesNotRepeatTheBend) {
  draw_undi_graph D;
  node s = add_node(D, 0, 0), t = add_node(D, 8, 8);
  // e1 has a bend exactly at (4,4); the crossing node replaces it instead of leaving it on a half.
  edge e1 = add_edge(D, s, t, {point(0, 4), point(4, 4), point(8, 4)}, 1);
  edge e2 = add_edge(D, add_node(D, 4, 0), add_node(D, 4, 8), {}, 2);
  node n = D.new_cross_node(e1, e2, point(4, 4));
  int bends = 0;
  for (edge h : D.adj_edges(n)) bends += D.number_of_bends(h);
  EXPECT_EQ(bends, 2);  // (0,4) before and (8,4) after
}

TEST(DrawJoin, AnEdgeThatMissesThePointLosesItsBends) {
  draw_undi_graph D;
  node s = add_node(D, 0, 0), t = add_node(D, 10, 10);
  edge e1 = add_edge(D, s, t, {}, 1);
  // e2 detours via (20,0) and (20,10) and never passes (5,5), so its bends are dropped rather than
  // divided.
  edge e2 = add_edge(D, add_node(D, 10, 0), add_node(D, 0, 10), {point(20, 0), point(20, 10)}, 2);
  node n = D.new_cross_node(e1, e2, point(5, 5));
  int bends = 0;
  for (edge h : D.adj_edges(n)) bends += D.number_of_bends(h);
  EXPECT_EQ(bends, 0);
}

TEST(DrawJoinDeathTest, AnEdgeDoesNotCrossItself) {
  draw_undi_graph D;
  edge e = add_edge(D, add_node(D, 0, 0), add_node(D, 10, 0));
  // Splitting one edge at itself is a fatal error.
  EXPECT_DEATH(D.new_cross_node(e, e, point(5, 0)),
               fatal("draw_undi_graph::new_cross_node : the two edges are one"));
}

// ---------------------------------------------------------------- planarize

TEST(DrawJoin, PlanarizeCrossesEveryCrossingAndTheRemovalGivesTheDrawingBack) {
  // Two horizontal and two vertical edges: four crossings.
  draw_undi_graph D;
  add_edge(D, add_node(D, 0, 2, 1), add_node(D, 10, 2, 2), {}, 1);
  add_edge(D, add_node(D, 0, 6, 3), add_node(D, 10, 6, 4), {}, 2);
  add_edge(D, add_node(D, 3, -1, 5), add_node(D, 3, 9, 6), {}, 3);
  // Edge 4 runs down x = 7, meeting y = 6 at (7,6), then jogs to x = 7.5 and meets y = 2 at
  // (7.5,2); the vertical x = 3 meets both horizontals, at (3,2) and (3,6), for four crossings.
  edge v2 = add_edge(D, add_node(D, 7, 9, 7), add_node(D, 7, -1, 8),
                     {point(7, 4), point(7.5, 4), point(7.5, -1)}, 4);
  D.set_label(v2, "kept");
  draw_undi_graph before(D);
  ASSERT_EQ(D.crossings().size(), 4);

  list<node> made = D.planarize();
  EXPECT_EQ(made.size(), 4);
  for (node n : made) {
    EXPECT_EQ(D.degree(n), 4);
    EXPECT_TRUE(D.node_has_marker(n, MARKER_CROSSING_NODE));
  }
  EXPECT_TRUE(D.crossings().empty());
  // Each edge is crossed twice and splits into three: 4 × 3 = 12.
  EXPECT_EQ(D.number_of_edges(), 12);

  kit::set<point> S = D.remove_cross_nodes();
  EXPECT_EQ(S.size(), 4);
  EXPECT_TRUE(S.member(point(3, 2)));
  EXPECT_TRUE(S.member(point(7.5, 2)));
  ASSERT_EQ(D.number_of_edges(), 4);
  for (edge e : before.edges()) {
    edge f = D.find_edge(before.id(e));
    ASSERT_NE(f, NULL_EDGE);
    EXPECT_EQ(sorted_end_ids(D, f), sorted_end_ids(before, e));
    // In this drawing each joined edge also keeps its original source, and edge 4's three bends
    // come back in order.
    EXPECT_EQ(D.id(D.source(f)), before.id(before.source(e)));
    EXPECT_EQ(to_vector(D.bends(f)), to_vector(before.bends(e))) << before.id(e);
  }
}

TEST(DrawJoin, PlanarizeOfRandomStraightDrawingsRoundTrips) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> coord(0, 100);
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    draw_undi_graph D;
    std::vector<node> V;
    // A fixed seed keeps the random drawings the same from run to run.
    for (int i = 0; i < 12; ++i) V.push_back(add_node(D, coord(rng), coord(rng), i));
    std::uniform_int_distribution<int> pick(0, 11);
    for (int k = 0; k < 16; ++k) {
      int i = pick(rng), j = pick(rng);
      // Overlapping edges would share every crossing point.
      if (i == j || D.find_edge_between(V[i], V[j]) != NULL_EDGE) continue;
      edge e = add_edge(D, V[i], V[j]);
      // Every third attempt makes the edge directed towards V[j], so direction has to survive the
      // round trip.
      if (k % 3 == 0) D.make_directed(e, V[j]);
    }
    draw_undi_graph before(D);
    const int expected = D.crossings().size();
    list<node> made = D.planarize();
    EXPECT_EQ(made.size(), expected);
    for (node n : made) EXPECT_EQ(D.degree(n), 4);
    EXPECT_TRUE(D.crossings().empty());
    // Every crossing node's rotation follows the drawing.
    for (node n : made) {
      std::vector<std::pair<double, int>> by_angle;
      for (edge h : D.adj_edges(n)) {
        point w = D.center(D.opposite(n, h));
        // The first bend from n's side, or else the far end's centre, gives the direction in which
        // the edge leaves n.
        if (D.number_of_bends(h) > 0) w = D.bends(h, n).front();
        by_angle.push_back(
            {std::atan2(w.ycoord() - D.center(n).ycoord(), w.xcoord() - D.center(n).xcoord()), D.id(h)});
      }
      std::sort(by_angle.begin(), by_angle.end());
      std::vector<int> ids;
      for (auto& a : by_angle) ids.push_back(a.second);
      // atan2 sorts the edges counter-clockwise; rotating to start at the smallest id lets the
      // cycle be compared with the rotation read from the graph.
      std::rotate(ids.begin(), std::min_element(ids.begin(), ids.end()), ids.end());
      EXPECT_EQ(ids, cyclic_rotation_ids(D, n));
    }
    D.remove_cross_nodes();
    ASSERT_EQ(D.number_of_edges(), before.number_of_edges());
    ASSERT_EQ(D.number_of_nodes(), before.number_of_nodes());
    for (edge e : before.edges()) {
      edge f = D.find_edge(before.id(e));
      ASSERT_NE(f, NULL_EDGE);
      // The joined edge may run the other way round (it starts at the first
      // edge of the crossing's rotation), but it joins the same ends in the
      // same direction.
      EXPECT_EQ(sorted_end_ids(D, f), sorted_end_ids(before, e));
      // The input edges are straight, so a correct join removes every crossing point as a bend.
      EXPECT_EQ(D.number_of_bends(f), 0);
      EXPECT_EQ(D.edge_is_directed(f), before.edge_is_directed(e));
      if (before.edge_is_directed(e)) {
        EXPECT_EQ(D.id(D.start(f)), before.id(before.start(e)));
      }
    }
  }
}

TEST(DrawJoin, PlanarizeWithoutCrossingsMakesNothing) {
  draw_undi_graph D;
  node a = add_node(D, 0, 0), b = add_node(D, 10, 0), c = add_node(D, 5, 5);
  add_edge(D, a, b);
  add_edge(D, b, c);
  add_edge(D, c, a);
  // A triangle has no crossings, so planarize makes no node.
  EXPECT_TRUE(D.planarize().empty());
  EXPECT_EQ(D.number_of_nodes(), 3);
}

}  // namespace
