// draw_undi_graph geometry: outline points, crossings, hit tests, bounding
// box, metrics and the external start.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "_zx4_draw_undi_graph.h"
#include "certificates.h"
#include "draw_checks.h"
#include "test_support.h"

namespace {

using draw_test::add_edge;
using draw_test::expect_near;
using draw_test::to_vector;

// Makes a node at centre c with the given width, height and shape. The defaults give a 5 x 5
// rectangle, so far ends and filler nodes get an ordinary box.
node sized_node(draw_undi_graph& D, point c, double w = 5, double h = 5, int shape = SHAPE_RECTANGLE) {
  node v = D.new_node(c);
  D.set_width(v, w);
  D.set_height(v, h);
  D.set_shape(v, shape);
  return v;
}

// ---------------------------------------------------------------- outlines

TEST(DrawOutline, WhereAnEdgeLeavesItsNodeByShape) {
  // Each row puts a node of the given shape and size at the origin and a small node at towards. It
  // then gives the point where the straight edge between them should cross the outline.
  struct row {
    const char* what;
    int shape;
    double w, h;
    point towards;  // centre of the other end; the node sits at the origin
    point expected;
  };
  // On the 4 x 2 ellipse (semi-axes 2 and 1), a diagonal ray meets the outline at x = y = t with
  // t*t/4 + t*t = 1, so t = 2/sqrt(5).
  const double r5 = 2 / std::sqrt(5.0);
  // In the rectangle corner row, the ray towards (-6, -3) has slope 1/2, so it reaches exactly the
  // corner (-2, -1) of the 4 x 2 box.
  const std::vector<row> rows = {
      {"rectangle east", SHAPE_RECTANGLE, 4, 2, point(10, 0), point(2, 0)},
      {"rectangle north (vertical)", SHAPE_RECTANGLE, 4, 2, point(0, 10), point(0, 1)},
      {"rectangle south", SHAPE_RECTANGLE, 4, 2, point(0, -10), point(0, -1)},
      {"rectangle nearly vertical", SHAPE_RECTANGLE, 4, 2, point(0.005, 10), point(0.005, 1)},
      {"rectangle corner", SHAPE_RECTANGLE, 4, 2, point(-6, -3), point(-2, -1)},
      {"circle", SHAPE_ELLIPSE, 2, 2, point(10, 0), point(1, 0)},
      {"ellipse south (vertical)", SHAPE_ELLIPSE, 4, 2, point(0, -10), point(0, -1)},
      {"ellipse east", SHAPE_ELLIPSE, 4, 2, point(10, 0), point(2, 0)},
      {"ellipse west", SHAPE_ELLIPSE, 4, 2, point(-10, 0), point(-2, 0)},
      {"ellipse diagonal", SHAPE_ELLIPSE, 4, 2, point(7, 7), point(r5, r5)},
      {"ellipse diagonal back", SHAPE_ELLIPSE, 4, 2, point(-7, -7), point(-r5, -r5)},
      {"triangle east (trapezoid side)", SHAPE_TRIANGLE, 4, 2, point(10, 0), point(1.125, 0)},
      {"triangle south", SHAPE_TRIANGLE, 4, 2, point(0, -10), point(0, -1)},
      {"triangle north (top side)", SHAPE_TRIANGLE, 4, 2, point(0, 10), point(0, 1)},
  };
  // Every row builds a fresh drawing, so no row inherits nodes or edges from an earlier one. The
  // trace names the row when a check fails.
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    draw_undi_graph D;
    node v = sized_node(D, point(0, 0), r.w, r.h, r.shape);
    node w = sized_node(D, r.towards, 0.5, 0.5);
    edge out = add_edge(D, v, w);
    // The same geometry with v as the target end must give the same point. The outline is chosen
    // by the node asked about, not by the edge's direction.
    edge in = add_edge(D, w, v);  // seen from the target end
    expect_near(D.intersection_edge_node(out, v), r.expected, 1e-12);
    expect_near(D.intersection_edge_node(in, v), r.expected, 1e-12);
  }
}

TEST(DrawOutline, FollowsAnchorsAndBends) {
  draw_undi_graph D;
  // v spans x -2..2 and y -1..1, so every expected point below lies on that box.
  node v = sized_node(D, point(0, 0), 4, 2);
  node w = sized_node(D, point(20, 20), 2, 2);
  // The first bend decides the direction, not the far centre.
  edge e = add_edge(D, v, w, {point(0, 20), point(20, 0)});
  // The first bend (0, 20) is due north of v. So the edge leaves through the top side at (0, 1),
  // even though w lies to the north-east.
  EXPECT_EQ(D.intersection_edge_node(e, v), point(0, 1));
  EXPECT_EQ(D.intersection_edge_node(e, w), point(20, 19));  // towards the last bend
  // An anchor outside the node: the segment from the centre to it.
  D.set_anchor_source(e, point(3, 0));
  // From the centre towards (3, 0), the segment crosses the right side x = 2 before it reaches the
  // anchor.
  EXPECT_EQ(D.intersection_edge_node(e, v), point(2, 0));
  // An anchor inside: the segment from it to the first bend.
  D.set_anchor_source(e, point(1, 0.5));
  D.set_bends(e, list<point>({point(20, 0.5)}));
  // The horizontal segment from (1, 0.5) towards (20, 0.5) leaves through x = 2 and keeps the
  // anchor's y.
  EXPECT_EQ(D.intersection_edge_node(e, v), point(2, 0.5));
  // Anchor and next point both inside: their midpoint.
  D.set_anchor_source(e, point(0.5, 0));
  D.set_bends(e, list<point>({point(1, 0.5)}));
  // Both (0.5, 0) and (1, 0.5) lie inside the box. With no crossing to find, the midpoint of the
  // two is expected.
  EXPECT_EQ(D.intersection_edge_node(e, v), point(0.75, 0.25));
}

TEST(DrawOutline, NodesWithoutExtentAreTheirCentre) {
  for (int shape : {SHAPE_ELLIPSE, SHAPE_RECTANGLE, SHAPE_TRIANGLE}) {
    // Each pair has at least one zero side. For every shape the outline then collapses to the
    // centre, and containment accepts that exact point and rejects a point 0.001 away.
    for (auto wh : {std::make_pair(0.0, 3.0), std::make_pair(3.0, 0.0), std::make_pair(0.0, 0.0)}) {
      draw_undi_graph D;
      node v = sized_node(D, point(1, 2), wh.first, wh.second, shape);
      node w = sized_node(D, point(9, 9));
      edge e = add_edge(D, v, w);
      EXPECT_EQ(D.intersection_edge_node(e, v), point(1, 2));
      EXPECT_TRUE(D.node_contains_point(v, point(1, 2)));
      EXPECT_FALSE(D.node_contains_point(v, point(1, 2.001)));
    }
  }
}

TEST(DrawOutline, MissedTrapezoidGivesTheOrigin) {
  // The far centre lies outside the triangle but inside the trapezoid that
  // stands for its outline, so the segment never leaves the outline.
  draw_undi_graph D;
  node v = sized_node(D, point(10, 10), 4, 4, SHAPE_TRIANGLE);
  node w = sized_node(D, point(10.2, 11.9), 0.1, 0.1);
  edge e = add_edge(D, v, w);
  // This pins the precondition that the far centre lies outside the triangle. The expected result
  // is then the origin (0, 0), not v's centre (10, 10).
  ASSERT_FALSE(D.node_contains_point(v, point(10.2, 11.9)));
  EXPECT_EQ(D.intersection_edge_node(e, v), point(0, 0));
}

TEST(DrawOutlineDeathTest, UnknownShapeIsFatal) {
  draw_undi_graph D;
  // Shape 3 is passed as a raw int. Containment is expected to answer false for it, while the
  // outline lookup aborts with the quoted message.
  node v = sized_node(D, point(0, 0), 4, 2, 3);
  node w = sized_node(D, point(10, 0));
  edge e = add_edge(D, v, w);
  EXPECT_FALSE(D.node_contains_point(v, point(0, 0)));
  EXPECT_DEATH(D.intersection_edge_node(e, v),
               fatal("draw_undi_graph::intersection_edge_node : no code for node shape"));
}

// ---------------------------------------------------------------- containment and hits

TEST(DrawHits, NodeContainsPointByShape) {
  struct row {
    int shape;
    point p;
    bool inside;
  };
  // A node 4 x 2 at (10, 10).
  const std::vector<row> rows = {
      {SHAPE_RECTANGLE, point(12, 11), true},      {SHAPE_RECTANGLE, point(8, 9), true},
      {SHAPE_RECTANGLE, point(12.001, 10), false}, {SHAPE_RECTANGLE, point(10, 8.999), false},
      {SHAPE_ELLIPSE, point(12, 10), true},        {SHAPE_ELLIPSE, point(10, 11), true},
      {SHAPE_ELLIPSE, point(11.9, 10.9), false},   {SHAPE_ELLIPSE, point(11, 10.8), true},
      {SHAPE_TRIANGLE, point(10, 11), true},       {SHAPE_TRIANGLE, point(8, 9), true},
      {SHAPE_TRIANGLE, point(11, 10), true},       {SHAPE_TRIANGLE, point(11.5, 10.5), false},
      {SHAPE_TRIANGLE, point(10, 8.99), false},    {SHAPE_TRIANGLE, point(9, 10.01), false},
  };
  // The rectangle rows cover x 8..12 and y 9..11, edges included. For the ellipse, (11.9, 10.9)
  // gives 0.95^2 + 0.9^2 > 1, while (11, 10.8) gives 0.25 + 0.64 < 1. The triangle rows fit a base
  // on y = 9 and an apex at (10, 11), so the half-width at y = 10 is 1 and (9, 10.01) lies just
  // outside.
  for (const row& r : rows) {
    draw_undi_graph D;
    node v = sized_node(D, point(10, 10), 4, 2, r.shape);
    EXPECT_EQ(D.node_contains_point(v, r.p), r.inside) << "shape " << r.shape << " " << r.p;
  }
}

TEST(DrawHits, NodeAtPointTakesTheFirstInNodeOrder) {
  draw_undi_graph D;
  node a = sized_node(D, point(0, 0), 4, 4);
  node b = sized_node(D, point(1, 0), 4, 4, SHAPE_ELLIPSE);
  // a is a rectangle spanning x -2..2 and b an ellipse spanning x -1..3. The point (1, 0) is in
  // both, and a, made first, wins. The point (2.5, 0) is in b only.
  EXPECT_EQ(D.node_at_point(point(1, 0)), a);
  EXPECT_EQ(D.node_at_point(point(2.5, 0)), b);
  EXPECT_EQ(D.node_at_point(point(5, 5)), NULL_NODE);
}

TEST(DrawHits, EdgesAndBendsWithinTheirTolerances) {
  draw_undi_graph D;
  node a = sized_node(D, point(0, 0));
  node b = sized_node(D, point(10, 0));
  node c = sized_node(D, point(0, 10));
  edge e = add_edge(D, a, b);
  edge f = add_edge(D, a, c, {point(5, 10)});
  // These two points bracket the tolerance of edge_contains_point at a distance of 0.01 from the
  // segment.
  EXPECT_TRUE(D.edge_contains_point(e, point(4, 0.0099)));
  EXPECT_FALSE(D.edge_contains_point(e, point(4, 0.0101)));
  // f runs a -> (5, 10) -> c. (2.5, 5) lies on its first segment, while (4, 5) is off both
  // segments.
  EXPECT_TRUE(D.edge_contains_point(f, point(2.5, 5)));
  EXPECT_FALSE(D.edge_contains_point(f, point(4, 5)));

  // edge_at_point: the nearest edge, closer than a quarter of the hit factor.
  EXPECT_EQ(D.edge_at_point(point(6, 0.24)), e);
  // 0.24 hits and 0.26 misses, so the default threshold lies between them. Raising the hit factor
  // to 2 below lets 0.45 through.
  EXPECT_EQ(D.edge_at_point(point(6, 0.26)), NULL_EDGE);
  // (5.1, 9.9) sits next to the bend of f and far from e.
  EXPECT_EQ(D.edge_at_point(point(5.1, 9.9)), f);
  EXPECT_EQ(D.edge_at_point(point(0, 0)), e);  // equally near both: the first
  struct_draw_parameters p = D.draw_parameters();
  p.edge_hit_factor = 2;
  D.set_draw_parameters(p);
  EXPECT_EQ(D.edge_at_point(point(6, 0.45)), e);

  // bend_at_point: strictly inside the bend radius.
  edge g = NULL_EDGE;
  // (5.3, 9.7) is about 0.42 from the bend (5, 10). On a hit, g receives the edge that owns the
  // bend.
  list_item it = D.bend_at_point(point(5.3, 9.7), g);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(g, f);
  // The lookup leaves f's bend list unchanged.
  EXPECT_EQ(D.bends(f).front(), point(5, 10));
  // At 0.5 from the bend the default radius misses, and the miss also resets g to NULL_EDGE. With
  // radius 0.6 the same point hits.
  EXPECT_EQ(D.bend_at_point(point(5.5, 10), g), nullptr);
  EXPECT_EQ(g, NULL_EDGE);
  D.set_bend_radius(0.6);
  EXPECT_NE(D.bend_at_point(point(5.5, 10), g), nullptr);
  EXPECT_EQ(g, f);
}

// ---------------------------------------------------------------- crossings

TEST(DrawCrossings, IntersectionsOfTwoEdges) {
  // ab and cd are the diagonals of the square 0..4. They meet at its centre (2, 2) whichever edge
  // is named first.
  draw_undi_graph D;
  node a = sized_node(D, point(0, 0));
  node b = sized_node(D, point(4, 4));
  node c = sized_node(D, point(0, 4));
  node d = sized_node(D, point(4, 0));
  edge ab = add_edge(D, a, b);
  edge cd = add_edge(D, c, d);
  EXPECT_EQ(to_vector(D.intersections(ab, cd)), std::vector<point>({point(2, 2)}));
  EXPECT_EQ(to_vector(D.intersections(cd, ab)), std::vector<point>({point(2, 2)}));
  // Sharing an end node only: the common centre is no crossing.
  edge ac = add_edge(D, a, c);
  EXPECT_TRUE(D.intersections(ab, ac).empty());
  // A zigzag meets a straight edge twice, listed along the zigzag; a crossing
  // at a bend is met by both segments there, and both stay.
  node p = sized_node(D, point(-1, 1));
  node q = sized_node(D, point(5, 1));
  edge zig = add_edge(D, p, q, {point(1, 3), point(3, -1)});
  node s = sized_node(D, point(-1, 2));
  node t = sized_node(D, point(5, 2));
  edge flat = add_edge(D, s, t);
  std::vector<point> I = to_vector(D.intersections(zig, flat));
  ASSERT_EQ(I.size(), 2u);
  expect_near(I[0], point(0, 2), 1e-12);
  expect_near(I[1], point(1.5, 2), 1e-12);
  // The line y = 3 touches zig only at the bend (1, 3). That bend ends one segment and starts the
  // next, so the point is reported twice.
  edge through_bend = add_edge(D, sized_node(D, point(-1, 3)), sized_node(D, point(5, 3)));
  EXPECT_EQ(to_vector(D.intersections(zig, through_bend)), std::vector<point>({point(1, 3), point(1, 3)}));
}

TEST(DrawCrossings, PointsCloserThanATenThousandthMerge) {
  draw_undi_graph D;
  add_edge(D, sized_node(D, point(0, -5)), sized_node(D, point(0, 5)));
  add_edge(D, sized_node(D, point(-5, 0)), sized_node(D, point(5, 0)));
  add_edge(D, sized_node(D, point(-5, 5e-5)), sized_node(D, point(5, 5e-5)));
  add_edge(D, sized_node(D, point(-5, 3)), sized_node(D, point(5, 3)));
  // The vertical edge meets y = 0 at (0, 0) and y = 5e-5 at (0, 5e-5), which is within 1e-4 and is
  // dropped. The parallel horizontals never meet, which leaves (0, 0) and (0, 3).
  EXPECT_EQ(to_vector(D.crossings()), std::vector<point>({point(0, 0), point(0, 3)}));
}

// The crossings by their definition: every pair of edges in edge order, each
// later point dropped when a kept point lies closer than 1e-4.
list<point> crossings_by_definition(const draw_undi_graph& D) {
  list<point> all;
  std::vector<edge> E;
  for (edge e : D.edges()) E.push_back(e);
  for (std::size_t i = 0; i < E.size(); ++i)
    for (std::size_t j = i + 1; j < E.size(); ++j) {
      // Only pairs with i < j are taken, so each pair counts once, with the earlier edge as first
      // argument. That fixes the order in which the points of a pair are listed.
      list<point> I = D.intersections(E[i], E[j]);
      all.conc(I);
    }
  list<point> out;
  for (const point& p : all) {
    bool near = false;
    // Each candidate is checked against every kept point, not just the last one. First occurrences
    // survive in their original order.
    for (const point& q : out) near = near || q.distance(p) < 1e-4;
    if (!near) out.append(p);
  }
  return out;
}

TEST(DrawCrossings, AgreeWithTheDefinitionOnRandomDrawings) {
  // The fixed seed draws the same 40 drawings on every run, so a failing round number can be
  // reproduced.
  std::mt19937 gen(5);
  std::uniform_int_distribution<int> grid(0, 12);
  std::uniform_int_distribution<int> nbends(0, 3);
  int found = 0;
  for (int round = 0; round < 40; ++round) {
    draw_undi_graph D;
    std::vector<node> V;
    for (int i = 0; i < 15; ++i) V.push_back(sized_node(D, point(grid(gen), grid(gen))));
    std::uniform_int_distribution<int> pick(0, static_cast<int>(V.size()) - 1);
    // pick can return the same node twice or repeat a pair, so loops and parallel edges occur.
    // Bends lie on a half-step grid from 0 to 6.
    for (int i = 0; i < 25; ++i) {
      std::vector<point> B;
      for (int k = nbends(gen); k > 0; --k) B.push_back(point(grid(gen) * 0.5, grid(gen) * 0.5));
      add_edge(D, V[pick(gen)], V[pick(gen)], B);
    }
    list<point> C = D.crossings();
    // The lists are compared as sequences, so order and repeated points must agree, not just the
    // set of points.
    ASSERT_EQ(to_vector(C), to_vector(crossings_by_definition(D))) << "round " << round;
    found += C.size();
  }
  // This keeps the comparison from passing on drawings too sparse to have crossings.
  EXPECT_GT(found, 400);
}

// ---------------------------------------------------------------- box and metrics

TEST(DrawMetrics, BoundingBox) {
  draw_undi_graph D;
  double x0 = 1, x1 = 1, y0 = 1, y1 = 1;
  // The starting values of 1 are overwritten: an empty drawing reports a box of zeros.
  D.bounding_box(x0, x1, y0, y1);
  EXPECT_EQ(std::vector<double>({x0, x1, y0, y1}), std::vector<double>({0, 0, 0, 0}));
  EXPECT_EQ(D.width(), 0);
  EXPECT_EQ(D.area(), 0);
  EXPECT_EQ(D.center(), point(0, 0));

  node a = sized_node(D, point(10, 10), 4, 2, SHAPE_ELLIPSE);
  D.bounding_box(x0, x1, y0, y1);
  // The 4 x 2 ellipse at (10, 10) counts with its full width and height, 8..12 by 9..11.
  EXPECT_EQ(std::vector<double>({x0, x1, y0, y1}), std::vector<double>({8, 12, 9, 11}));

  // Bends count, anchors and labels do not.
  node b = sized_node(D, point(20, 10), 2, 2);
  edge e = add_edge(D, a, b, {point(15, 30)});
  D.set_anchor_source(e, point(-50, 0));
  D.set_label_position(b, point(100, 100));
  D.bounding_box(x0, x1, y0, y1);
  // b extends x to 21 and the bend raises the top to 30. The anchor at x -50 and the label at
  // (100, 100) leave the box unchanged, giving width 13, height 21 and the box's middle as centre.
  EXPECT_EQ(std::vector<double>({x0, x1, y0, y1}), std::vector<double>({8, 21, 9, 30}));
  EXPECT_EQ(D.width(), 13);
  EXPECT_EQ(D.height(), 21);
  EXPECT_EQ(D.area(), 13 * 21);
  EXPECT_EQ(D.center(), point(14.5, 19.5));
  // screen_ratio is width over height, 13 / 21 here.
  EXPECT_DOUBLE_EQ(D.screen_ratio(), 13.0 / 21.0);
}

TEST(DrawMetrics, BendsAndLengths) {
  draw_undi_graph D;
  EXPECT_EQ(D.number_of_bends(), 0);
  EXPECT_EQ(D.max_number_of_bends(), 0);
  EXPECT_EQ(D.mean_number_of_bends(), 0);
  EXPECT_EQ(D.bends_standard_deviation(), 0);
  EXPECT_EQ(D.total_edge_length(), 0);
  EXPECT_EQ(D.max_edge_length(), 0);
  EXPECT_EQ(D.mean_edge_length(), 0);
  EXPECT_EQ(D.edge_length_standard_deviation(), 0);
  EXPECT_EQ(D.max_node_size(), 0);
  // On an empty drawing every statistic is zero; none divides by the count of zero edges.
  EXPECT_EQ(D.screen_ratio(), 0);

  node a = sized_node(D, point(0, 0), 3, 7);
  node b = sized_node(D, point(3, 4), 5, 2);
  edge straight = add_edge(D, a, b);                                       // length 5, no bends
  edge bent = add_edge(D, a, b, {point(0, 4)});                            // 4 + 3, one bend
  edge loop = add_edge(D, a, a, {point(0, 2), point(2, 2), point(2, 0)});  // 2 * 4, three bends
  EXPECT_EQ(D.length(straight), 5);
  EXPECT_EQ(D.length(bent), 7);
  EXPECT_EQ(D.length(loop), 8);
  // The total is 0 + 1 + 3 bends. The list overload counts only the edges it is given.
  EXPECT_EQ(D.number_of_bends(), 4);
  EXPECT_EQ(D.number_of_bends(list<edge>({bent, loop})), 4);
  EXPECT_EQ(D.number_of_bends(list<edge>({straight})), 0);
  EXPECT_EQ(D.max_number_of_bends(), 3);
  EXPECT_DOUBLE_EQ(D.mean_number_of_bends(), 4.0 / 3);
  // Bends 0, 1, 3 about the mean 4/3: squares 16/9, 1/9, 25/9.
  EXPECT_DOUBLE_EQ(D.bends_standard_deviation(), std::sqrt(42.0 / 27));
  EXPECT_EQ(D.total_edge_length(), 20);
  EXPECT_EQ(D.max_edge_length(), 8);
  EXPECT_DOUBLE_EQ(D.mean_edge_length(), 20.0 / 3);
  // Lengths 5, 7 and 8 lie 5/3, 1/3 and 4/3 from the mean 20/3. As for the bends, the squares are
  // divided by the 3 edges.
  EXPECT_DOUBLE_EQ(D.edge_length_standard_deviation(), std::sqrt((25.0 + 1 + 16) / 27));
  EXPECT_EQ(D.max_node_size(), 14);
}

// ---------------------------------------------------------------- external start

TEST(DrawExternalStart, TopNodeLeavesByTheEdgeBeforeNorth) {
  // t is the highest node, and its edges lead down-left to l and down-right to r.
  draw_undi_graph D;
  node t = sized_node(D, point(0, 10));
  node l = sized_node(D, point(-5, 0));
  node r = sized_node(D, point(5, 0));
  add_edge(D, t, l);
  edge tr = add_edge(D, t, r);
  node a = nullptr;
  edge e = nullptr;
  // a and e are outputs. They are set to the chosen edge and the node at its other end from t.
  D.external_start(a, e);
  // Counter-clockwise around t: towards r, then north, then towards l.
  EXPECT_EQ(e, tr);
  EXPECT_EQ(a, r);
}

TEST(DrawExternalStart, TopBendLeavesTowardsTheEndOfTheSmallerClockwiseTurn) {
  draw_undi_graph D;
  node u = sized_node(D, point(0, 0));
  node w = sized_node(D, point(10, 0));
  // The top is the bend (0, 10), the first of two equally high ones; before
  // it from the source lies u straight below, from the target the bend east.
  edge e0 = add_edge(D, u, w, {point(0, 10), point(10, 10)});
  node a = nullptr;
  edge e = nullptr;
  D.external_start(a, e);
  EXPECT_EQ(e, e0);
  EXPECT_EQ(a, w);
  // Mirrored: the top bend (10, 10) has its source straight below and the
  // bend west of it before it from the target.
  draw_undi_graph M;
  node u2 = sized_node(M, point(10, 0));
  node w2 = sized_node(M, point(0, 0));
  edge e2 = add_edge(M, u2, w2, {point(10, 10), point(0, 10)});
  // M is a separate drawing. a and e still hold values from D and are overwritten.
  M.external_start(a, e);
  EXPECT_EQ(e, e2);
  EXPECT_EQ(a, u2);
}

TEST(DrawExternalStart, NoneWithoutEdgesAtTheTop) {
  node a = nullptr;
  edge e = nullptr;
  draw_undi_graph D;
  // An empty drawing yields NULL_NODE and NULL_EDGE even though the outputs started as nullptr.
  D.external_start(a, e);
  EXPECT_EQ(a, NULL_NODE);
  EXPECT_EQ(e, NULL_EDGE);

  // The highest node has no edge, so no start is reported, although a lower edge exists.
  node top = sized_node(D, point(0, 10));
  add_edge(D, sized_node(D, point(0, 0)), sized_node(D, point(5, 0)));
  a = nullptr;
  e = nullptr;
  D.external_start(a, e);
  EXPECT_EQ(a, NULL_NODE);
  EXPECT_EQ(e, NULL_EDGE);
  (void)top;
}

// ---------------------------------------------------------------- the drawing certificates

// Three 2 x 2 boxes; a -> b straight east, a -> c up and then east.
struct boxed {
  draw_undi_graph D;
  node a, b, c;
  edge ab, ac;
  // Anchors are offsets from the node centre, as drawn_line shows below: ac starts at (0, 1) on
  // a's top and ends at (9, 10) on c's left side.
  boxed() {
    a = sized_node(D, point(0, 0), 2, 2);
    b = sized_node(D, point(10, 0), 2, 2);
    c = sized_node(D, point(10, 10), 2, 2);
    ab = add_edge(D, a, b);
    D.set_anchor_source(ab, point(1, 0));
    D.set_anchor_target(ab, point(-1, 0));
    ac = add_edge(D, a, c, {point(0, 10)});
    D.set_anchor_source(ac, point(0, 1));
    D.set_anchor_target(ac, point(-1, 0));
  }
  // allowed lists the points where two lines may still meet. All four certificates must hold for a
  // true result.
  bool all_hold(const std::vector<point>& allowed = {}) const {
    return kgl_test::boxes_hold(D) && kgl_test::edges_are_orthogonal_and_attached(D) &&
           kgl_test::no_segment_enters_a_box(D) && kgl_test::lines_meet_only_at(D, allowed);
  }
};

TEST(DrawCertificates, AGoodDrawingPasses) {
  boxed g;
  EXPECT_TRUE(g.all_hold());
  EXPECT_EQ(kgl_test::drawn_line(g.D, g.ac), std::vector<point>({point(0, 1), point(0, 10), point(9, 10)}));
  // Two edges leaving one anchor point are no crossing.
  node d = sized_node(g.D, point(5, -5), 2, 2);
  // ad leaves from the same anchor (1, 0) as ab, then turns at (1, -5) to d's left side at (4,
  // -5).
  edge ad = add_edge(g.D, g.a, d, {point(1, -5)});
  g.D.set_anchor_source(ad, point(1, 0));
  g.D.set_anchor_target(ad, point(-1, 0));
  EXPECT_TRUE(g.all_hold());
}

TEST(DrawCertificates, EachFaultIsCaught) {
  {
    boxed g;
    // A zero width on one box is enough for boxes_hold to fail.
    g.D.set_width(g.c, 0);
    EXPECT_FALSE(kgl_test::boxes_hold(g.D));
  }
  {
    boxed g;
    // c's box then spans y 0.5..2.5 and overlaps b's, which reaches y 1. With the centre at y 2,
    // the two boxes share only the line y = 1.
    g.D.set_center(g.c, point(10.5, 1.5));
    EXPECT_FALSE(kgl_test::boxes_hold(g.D));
    g.D.set_center(g.c, point(10.5, 2));  // touching is fine
    EXPECT_TRUE(kgl_test::boxes_hold(g.D));
  }
  {
    boxed g;
    // Without its bend, ac runs diagonally from (0, 1) to (9, 10).
    g.D.set_bends(g.ac, list<point>());
    EXPECT_FALSE(kgl_test::edges_are_orthogonal_and_attached(g.D));
  }
  {
    boxed g;
    // (0.5, 0) lies inside a's box and (1.5, 0) beyond it. Neither is on the side x = 1, and both
    // are rejected.
    g.D.set_anchor_source(g.ab, point(0.5, 0));
    EXPECT_FALSE(kgl_test::edges_are_orthogonal_and_attached(g.D));
    g.D.set_anchor_source(g.ab, point(1.5, 0));
    EXPECT_FALSE(kgl_test::edges_are_orthogonal_and_attached(g.D));
  }
  {
    boxed g;
    // The new box spans 4..6 by -0.5..1.5. It is clear of the other boxes but lies across ab along
    // y = 0.
    sized_node(g.D, point(5, 0.5), 2, 2);
    EXPECT_TRUE(kgl_test::boxes_hold(g.D));
    EXPECT_FALSE(kgl_test::no_segment_enters_a_box(g.D));
  }
  {
    boxed g;
    // ve runs from (5, -4) to (5, 4) and crosses ab at (5, 0). The crossing passes only when that
    // point is listed as allowed.
    edge ve = add_edge(g.D, sized_node(g.D, point(5, -5), 2, 2), sized_node(g.D, point(5, 5), 2, 2));
    g.D.set_anchor_source(ve, point(0, 1));
    g.D.set_anchor_target(ve, point(0, -1));
    EXPECT_TRUE(kgl_test::edges_are_orthogonal_and_attached(g.D));
    EXPECT_FALSE(kgl_test::lines_meet_only_at(g.D, {}));
    EXPECT_TRUE(kgl_test::lines_meet_only_at(g.D, {point(5, 0)}));
  }
  {
    boxed g;
    // twin draws the same segment as ab, from (1, 0) to (9, 0). That overlap fails with no allowed
    // points.
    edge twin = add_edge(g.D, g.a, g.b);
    g.D.set_anchor_source(twin, point(1, 0));
    g.D.set_anchor_target(twin, point(-1, 0));
    EXPECT_FALSE(kgl_test::lines_meet_only_at(g.D, {}));
  }
}

}  // namespace
