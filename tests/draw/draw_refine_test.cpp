// Pulling leaves in after compaction and the queries it rests on (segment
// directions, runs of edges leaving a node side by side, free grid
// positions), and the subdivision of polylines. Drawings here are in grid
// units, as the refinement sees them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draw_checks.h"

using namespace draw_test;

namespace {

kit::set<point> points(std::vector<point> P) {
  kit::set<point> S;
  for (const point& p : P) S.insert(p);
  return S;
}

// ---------------------------------------------------------------- directions

TEST(DrawRefineTest, SegmentDirectionsRoundTheirRise) {
  struct row {
    point to;
    int code;
  };
  const std::vector<row> rows = {
      {point(3, 0.4), DIR_PLUS_X},    {point(3, 0.5), DIR_PLUS_Y},   {point(3, -0.5), DIR_PLUS_X},
      {point(-3, 0.2), DIR_MINUS_X},  {point(0, 0), DIR_PLUS_X},     {point(0, -2), DIR_MINUS_Y},
      {point(-3, -0.6), DIR_MINUS_Y}, {point(-0.1, 0), DIR_MINUS_X},
  };
  for (const row& r : rows) {
    draw_undi_graph D;
    node v = add_node(D, 0, 0);
    node w = add_node(D, r.to.xcoord(), r.to.ycoord());
    edge e = add_edge(D, v, w);
    EXPECT_EQ(D.direction_of_first_segment_of_edge(e, v), r.code) << r.to;
  }
}

TEST(DrawRefineTest, FirstSegmentStartsAtTheAnchorAndReadsBendsFromTheEnd) {
  draw_undi_graph D;
  node v = add_node(D, 0, 0);
  node w = add_node(D, 10, 10);
  edge e = add_edge(D, v, w, {point(0, 10)});
  EXPECT_EQ(D.direction_of_first_segment_of_edge(e, v), DIR_PLUS_Y);
  EXPECT_EQ(D.direction_of_first_segment_of_edge(e, w), DIR_MINUS_X);
  // The anchor moves the start: from (0, 12) the bend lies below.
  D.set_anchor_source(e, point(0, 12));
  EXPECT_EQ(D.direction_of_first_segment_of_edge(e, v), DIR_MINUS_Y);
}

TEST(DrawRefineTest, ABendListStartingOffBothAxesIsReadTheOtherWay) {
  draw_undi_graph D;
  node v = add_node(D, 0, 0);
  node w = add_node(D, 10, 0);
  // Seen from v the first bend (1, 1) is off both axes through v, so the
  // list is read from its other end: towards (9, -3), downwards.
  edge e = add_edge(D, v, w, {point(1, 1), point(9, -3)});
  EXPECT_EQ(D.direction_of_first_segment_of_edge(e, v), DIR_MINUS_Y);
  // A first bend on one of the axes is taken as it is.
  edge f = add_edge(D, v, w, {point(0, 1), point(9, -3)});
  EXPECT_EQ(D.direction_of_first_segment_of_edge(f, v), DIR_PLUS_Y);
}

TEST(DrawRefineTest, SecondSegmentFollowsTheFirstBend) {
  draw_undi_graph D;
  node v = add_node(D, 0, 0);
  node w = add_node(D, 10, 10);
  edge one = add_edge(D, v, w, {point(10, 0)});
  EXPECT_EQ(D.direction_of_second_segment_of_edge(one, v), DIR_PLUS_Y);
  EXPECT_EQ(D.direction_of_second_segment_of_edge(one, w), DIR_MINUS_X);
  edge two = add_edge(D, v, w, {point(5, 0), point(5, -4), point(10, -4)});
  EXPECT_EQ(D.direction_of_second_segment_of_edge(two, v), DIR_MINUS_Y);
  EXPECT_EQ(D.direction_of_second_segment_of_edge(two, w), DIR_MINUS_X);
}

TEST(DrawRefineDeathTest, SecondSegmentOfAStraightEdgeStopsThroughTheHandler) {
  draw_undi_graph D;
  node v = add_node(D, 0, 0);
  node w = add_node(D, 10, 0);
  edge e = add_edge(D, v, w);
  EXPECT_DEATH(D.direction_of_second_segment_of_edge(e, v),
               regex_escape("WYN error    in draw_undi_graph::direction_of_second_segment_of_edge"
                            "The edge considered have one segment (no bends)\n") +
                   fatal("draw_undi_graph::direction_of_second_segment_of_edge : edge without bends"));
}

// ---------------------------------------------------------------- runs of edges

// v at the origin with one edge per direction code in the order given: the
// rotation is the creation order.
std::vector<int> run_ids(const std::vector<int>& codes, int code) {
  draw_undi_graph D;
  node v = add_node(D, 0, 0);
  int k = 0;
  for (int c : codes) {
    ++k;
    point to;
    switch (c) {
      case DIR_MINUS_X:
        to = point(-k, 0);
        break;
      case DIR_PLUS_X:
        to = point(k, 0);
        break;
      case DIR_PLUS_Y:
        to = point(0, k);
        break;
      default:
        to = point(0, -k);
    }
    add_edge(D, v, add_node(D, to.xcoord(), to.ycoord()), {}, k - 1);
  }
  std::vector<int> r;
  for (edge e : D.edges_with_direction(v, code)) r.push_back(D.id(e));
  return r;
}

TEST(DrawRefineTest, EdgesWithDirectionTakeOneCyclicRun) {
  const int E = DIR_PLUS_X, N = DIR_PLUS_Y, S = DIR_MINUS_Y;
  struct row {
    std::vector<int> codes;
    std::vector<int> run;
  };
  const std::vector<row> rows = {
      {{E, N, E, E}, {2, 3, 0}},  // through the first edge, wrapping round
      {{N, E, E, N, E}, {1, 2}},  // the first run met
      {{E, E, N, E}, {3, 0, 1}},  // wrapping round from both sides
      {{E, E, E}, {0, 1, 2}},     // every edge
      {{N, S, N}, {}},            // none
      {{N, E, N, E, E}, {1}},     // the first run only
      {{E, N, N, N}, {0}},        // the first edge alone
  };
  for (const row& r : rows) EXPECT_EQ(run_ids(r.codes, E), r.run);
}

// ---------------------------------------------------------------- positions

TEST(DrawRefineTest, NodeWithCenterAtAllowsAHundredth) {
  draw_undi_graph D;
  add_node(D, 5, 5, 1);
  add_node(D, 5.005, 5, 2);
  EXPECT_EQ(D.id(D.node_with_center_at(point(5, 5.01))), 1);
  EXPECT_EQ(D.id(D.node_with_center_at(point(5.015, 5))), 2);
  EXPECT_EQ(D.node_with_center_at(point(5, 5.03)), NULL_NODE);
}

TEST(DrawRefineTest, PointOnEdgesTakesTheNearestAxisParallelSegment) {
  draw_undi_graph D;
  // e runs horizontally along y = 0 from (0, 0) to (10, 0); g vertically
  // along x = 5.3 from (5.3, -5) to (5.3, 5); h diagonally through (5, 0.1).
  edge e = add_edge(D, add_node(D, 0, 0), add_node(D, 10, 0), {}, 1);
  edge g = add_edge(D, add_node(D, 5.3, -5), add_node(D, 5.3, 5), {}, 2);
  add_edge(D, add_node(D, 0, -4.9), add_node(D, 10, 5.1), {}, 3);
  EXPECT_EQ(D.point_on_edges(point(5.2, 0.2)), g);
  EXPECT_EQ(D.point_on_edges(point(2, 0.2)), e);
  EXPECT_EQ(D.point_on_edges(point(2, 0.3)), NULL_EDGE);
  // Beyond an end the distance is to that end.
  EXPECT_EQ(D.point_on_edges(point(-0.2, 0.1)), e);
  EXPECT_EQ(D.point_on_edges(point(-0.2, 0.2)), NULL_EDGE);
  // Ties go to the earlier edge.
  draw_undi_graph T;
  edge a = add_edge(T, add_node(T, 0, 0), add_node(T, 10, 0));
  add_edge(T, add_node(T, 0, 0.2), add_node(T, 10, 0.2));
  EXPECT_EQ(T.point_on_edges(point(3, 0.1)), a);
}

// The leaf u of e at (3, 5) over w at the origin, e bending at (3, 0); g
// crosses the plane along y = 3 from (-10, 3) to (1, 3).
struct leaf_fixture {
  draw_undi_graph D;
  node w, u;
  edge e, g;
  leaf_fixture() {
    w = add_node(D, 0, 0);
    u = add_node(D, 3, 5);
    e = add_edge(D, w, u, {point(3, 0)});
    g = add_edge(D, add_node(D, -10, 3), add_node(D, 1, 3));
  }
};

TEST(DrawRefineTest, FreePositionTable) {
  struct row {
    point p;
    int k;
    std::vector<point> crossings;
    bool free;
    int out;
  };
  const std::vector<row> rows = {
      {point(3, 5), 3, {}, false, 8},             // the leaf itself stands there
      {point(0, 0), 1, {}, false, 8},             // so does w
      {point(2, 2), 2, {}, true, 8},              // nothing met on (2, 2), (2, 1)
      {point(5, 4), 4, {}, true, 8},              // nothing met on the way down
      {point(3, 4), 2, {}, true, 8},              // e itself is met at once
      {point(3, 4), 2, {point(3, 4)}, false, 0},  // ... but on a crossing point
      {point(1, 5), 3, {}, false, 0},             // g is met at (1, 3)
      {point(1, 5), 2, {}, true, 8},              // the walk stops before g
  };
  for (const row& r : rows) {
    leaf_fixture F;
    int out = 0;
    EXPECT_EQ(F.D.free_position(r.p, F.u, F.e, DIR_PLUS_Y, points(r.crossings), r.k, 7, out), r.free) << r.p;
    EXPECT_EQ(out, r.out) << r.p;
  }
}

TEST(DrawRefineTest, MoveOffCrossPointsGoesOneBeyondAndSkipsCrossings) {
  leaf_fixture F;
  EXPECT_TRUE(F.D.move_off_cross_points(F.u, point(0, 0), DIR_PLUS_X, 1, points({point(2, 0), point(3, 0)})));
  EXPECT_EQ(F.D.center(F.u), point(4, 0));
  // Already there: no move worth counting.
  EXPECT_FALSE(F.D.move_off_cross_points(F.u, point(0, 0), DIR_PLUS_X, 3, kit::set<point>()));
  EXPECT_TRUE(F.D.move_off_cross_points(F.u, point(0, 0), DIR_MINUS_Y, 0, points({point(0, -2)})));
  EXPECT_EQ(F.D.center(F.u), point(0, -1));
}

TEST(DrawRefineTest, ShortenEdgeAtLeafFindsTheShortestFreeCorner) {
  leaf_fixture F;
  int min_first = 1;
  ASSERT_TRUE(
      F.D.shorten_edge_at_leaf(F.e, F.u, point(0, 0), DIR_PLUS_X, DIR_PLUS_Y, kit::set<point>(), min_first));
  EXPECT_EQ(F.D.center(F.u), point(1, 1));
  EXPECT_EQ(min_first, 2);

  // With a node on (1, 1) the first leg has to be longer.
  leaf_fixture G;
  add_node(G.D, 1, 1);
  min_first = 1;
  ASSERT_TRUE(
      G.D.shorten_edge_at_leaf(G.e, G.u, point(0, 0), DIR_PLUS_X, DIR_PLUS_Y, kit::set<point>(), min_first));
  EXPECT_EQ(G.D.center(G.u), point(2, 1));
  EXPECT_EQ(min_first, 3);

  // A first leg as long as the edge leaves no candidate.
  leaf_fixture H;
  min_first = 8;
  EXPECT_FALSE(
      H.D.shorten_edge_at_leaf(H.e, H.u, point(0, 0), DIR_PLUS_X, DIR_PLUS_Y, kit::set<point>(), min_first));
  EXPECT_EQ(H.D.center(H.u), point(3, 5));
}

// ---------------------------------------------------------------- refinement

TEST(DrawRefineTest, ALonelyLeafStaysWhereItIs) {
  draw_undi_graph D;
  node w = add_node(D, 0, 0);
  add_edge(D, w, add_node(D, 0, 5));
  node u = add_node(D, 4, 6);
  add_edge(D, w, u, {point(4, 0)});
  EXPECT_EQ(D.refine_after_compaction(kit::set<point>()), 0.0);
  EXPECT_EQ(D.center(u), point(4, 6));
}

// Two leaves on edges leaving w to the east and turning north; created in
// either order, the one whose corner is nearer w is pulled in first.
TEST(DrawRefineTest, LeavesOfARunAreNestedFromTheNearestCorner) {
  for (bool near_first : {true, false}) {
    draw_undi_graph D;
    node w = add_node(D, 0, 0);
    node u1 = add_node(D, 3, 5), u2 = add_node(D, 6, 7);
    edge e1, e2;
    if (near_first) {
      e1 = add_edge(D, w, u1, {point(3, 0)});
      e2 = add_edge(D, w, u2, {point(6, 0)});
    } else {
      e2 = add_edge(D, u2, w, {point(6, 0)});
      e1 = add_edge(D, u1, w, {point(3, 0)});
    }
    const double ratio = D.refine_after_compaction(kit::set<point>());
    EXPECT_EQ(D.center(u1), point(1, 1));
    EXPECT_EQ(D.center(u2), point(2, 1));
    EXPECT_EQ(to_vector(D.bends(e1)), std::vector<point>{point(1, 0)});
    EXPECT_EQ(to_vector(D.bends(e2)), std::vector<point>{point(2, 0)});
    EXPECT_DOUBLE_EQ(ratio, (21.0 - 5.0) / 21.0);
  }
}

TEST(DrawRefineTest, AStraightLeafEdgeEndsOneBeyondTheOthersPastCrossings) {
  struct row {
    std::vector<point> crossings;
    point end;
  };
  for (const row& r : {row{{}, point(2, 0)}, row{{point(2, 0), point(3, 0)}, point(4, 0)}}) {
    draw_undi_graph D;
    node w = add_node(D, 0, 0);
    node u1 = add_node(D, 3, 5), u3 = add_node(D, 10, 0);
    add_edge(D, w, u1, {point(3, 0)});
    add_edge(D, w, u3);
    D.refine_after_compaction(points(r.crossings));
    EXPECT_EQ(D.center(u1), point(1, 1));
    EXPECT_EQ(D.center(u3), r.end);
  }
}

// A run that starts with a straight edge after its ordering takes the second
// legs from its first bent edge instead of stopping the process.
TEST(DrawRefineTest, ARunStartingStraightReadsItsFirstBentEdge) {
  draw_undi_graph D;
  node w = add_node(D, 0, 0);
  node ua = add_node(D, 10, 0), ub = add_node(D, 3, 5), uc = add_node(D, 12, 0);
  add_edge(D, w, ua);
  edge b = add_edge(D, w, ub, {point(3, 0)});
  add_edge(D, w, uc);
  D.refine_after_compaction(kit::set<point>());
  // The run is walked from uc back to ua, which ends one unit out.
  EXPECT_EQ(D.center(ua), point(1, 0));
  EXPECT_EQ(D.center(uc), point(12, 0));
  EXPECT_EQ(D.center(ub), point(3, 5));
  EXPECT_EQ(to_vector(D.bends(b)), std::vector<point>{point(3, 0)});
}

// A run without any bend has nothing to nest and is passed over.
TEST(DrawRefineTest, ARunWithoutBendsIsSkipped) {
  draw_undi_graph D;
  node w = add_node(D, 0, 0);
  node x1 = add_node(D, 5, 0), x2 = add_node(D, 7, 0);
  add_edge(D, w, x1);
  add_edge(D, w, x2);
  add_edge(D, w, add_node(D, 0, 5));
  node ue = add_node(D, 4, -6);
  add_edge(D, w, ue, {point(4, 0)});
  add_edge(D, w, add_node(D, 0, -5));
  EXPECT_EQ(D.refine_after_compaction(kit::set<point>()), 0.0);
  EXPECT_EQ(D.center(x1), point(5, 0));
  EXPECT_EQ(D.center(x2), point(7, 0));
  EXPECT_EQ(D.center(ue), point(4, -6));
}

// ---------------------------------------------------------------- subdivision

TEST(DrawRefineTest, SubdivideSegmentTable) {
  struct row {
    point a, b;
    double step;
    std::vector<point> expected;
  };
  std::vector<point> ones;
  for (int i = 0; i <= 8; ++i) ones.push_back(point(i, 0));
  ones.push_back(point(10, 0));
  const std::vector<row> rows = {
      {point(0, 0), point(10, 0), 1, ones},
      {point(0, 0), point(10, 0), 4, {point(0, 0), point(10, 0)}},
      {point(0, 0), point(10, 0), 3, {point(0, 0), point(3, 0), point(10, 0)}},
      {point(2, 2), point(2, 2), 1, {point(2, 2), point(2, 2)}},
      {point(0, 0), point(10, 0), 0, {point(0, 0), point(10, 0)}},
      {point(0, 0), point(10, 0), -2, {point(0, 0), point(10, 0)}},
      {point(0, 0), point(0, -8), 2, {point(0, 0), point(0, -2), point(0, -4), point(0, -8)}},
  };
  for (const row& r : rows) {
    const std::vector<point> got = to_vector(draw_undi_graph::subdivide_segment(r.a, r.b, r.step));
    ASSERT_EQ(got.size(), r.expected.size()) << r.a << r.b << " step " << r.step;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(near(got[i], r.expected[i])) << got[i];
  }
}

TEST(DrawRefineTest, SubdividePolylineSharesTheCorners) {
  list<point> P;
  P.append(point(0, 0));
  P.append(point(10, 0));
  P.append(point(10, 10));
  std::vector<point> expected;
  for (int i = 0; i <= 8; ++i) expected.push_back(point(i, 0));
  for (int i = 0; i <= 8; ++i) expected.push_back(point(10, i));
  expected.push_back(point(10, 10));
  const std::vector<point> got = to_vector(draw_undi_graph::subdivide_polyline(P, 1));
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(near(got[i], expected[i])) << got[i];

  list<point> one;
  one.append(point(3, 3));
  EXPECT_TRUE(draw_undi_graph::subdivide_polyline(one, 1).empty());
  EXPECT_TRUE(draw_undi_graph::subdivide_polyline(list<point>(), 1).empty());
  // A step of 0 keeps exactly the given points.
  EXPECT_EQ(to_vector(draw_undi_graph::subdivide_polyline(P, 0)), to_vector(P));
}

}  // namespace
