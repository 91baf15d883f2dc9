// draw_undi_graph editing: records from the defaults, creation, transforms,
// the scale, copied geometry, marker colours and bend insertion.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "_zx4_draw_undi_graph.h"
#include "draw_checks.h"
#include "test_support.h"

namespace {

using draw_test::add_edge;
using draw_test::expect_near;
using draw_test::to_vector;

// A small drawing with every kind of point set to something distinct:
// centres, node labels, bends, anchors, edge labels.
struct sample {
  // The drawing every transform test starts from; each test builds its own sample, so edits in one
  // never reach another.
  draw_undi_graph D;
  // a sits at (10,10) and b at (40,60), so mirroring or rotating either gives a distinct point to
  // check.
  node a, b;
  // e runs from a to b, so its bends are stored from a and anchor_source belongs to a.
  edge e;
  sample() {
    a = D.new_node(point(10, 10));
    b = D.new_node(point(40, 60));
    // The two bends make a path that goes right from a along y=10, up along x=25 and right again
    // to b.
    e = add_edge(D, a, b, {point(25, 10), point(25, 60)});
    D.set_width(a, 4);
    D.set_height(a, 7);
    // Label positions are set away from the centres so a moved label can be told from one reset to
    // its centre.
    D.set_label_position(a, point(13, 6));
    D.set_label_position(e, point(26, 30));
    // Both anchors differ in sign on each axis, so a mirror shows which coordinate it negates, and
    // a translation shows that anchors, being offsets from their node, do not move.
    D.set_anchor_source(e, point(1, 2));
    D.set_anchor_target(e, point(-5, 0));
  }
};

// ---------------------------------------------------------------- defaults

TEST(DrawDefaults, NewNodeIsASquareOfHalfTheScale) {
  // The width and height put in the defaults are not used: the new node is a square of half the
  // scale, 10 / 2 = 5 at the default scale of 10, while depth, colours and shape do come from the
  // defaults.
  draw_undi_graph D;
  struct_draw_node_defaults d = D.node_defaults();
  d.width = 9;
  d.height = 11;
  d.depth = 2.5;
  d.body_color = palette::cyan;
  d.border_color = palette::red;
  d.label_color = palette::blue;
  d.shape = SHAPE_TRIANGLE;
  D.set_node_defaults(d);
  // The explicit id 17 also becomes the label, and the next automatic id is 18.
  node v = D.new_node(point(3, 4), 17);
  EXPECT_EQ(D.width(v), 5.0);
  EXPECT_EQ(D.height(v), 5.0);
  EXPECT_EQ(D.depth(v), 2.5);
  EXPECT_EQ(D.body_color(v), palette::cyan);
  EXPECT_EQ(D.border_color(v), palette::red);
  EXPECT_EQ(D.label_color(v), palette::blue);
  EXPECT_EQ(D.shape(v), SHAPE_TRIANGLE);
  EXPECT_EQ(D.label(v), "17");
  EXPECT_EQ(D.center(v), point(3, 4));
  EXPECT_EQ(D.label_position(v), point(3, 4));
  // set_scale_value changes only the stored scale and moves no point, but later nodes are sized by
  // it: 3 / 2 = 1.5.
  D.set_scale_value(3);
  node w = D.new_node(point(0, 0));
  EXPECT_EQ(D.width(w), 1.5);
  EXPECT_EQ(D.height(w), 1.5);
  EXPECT_EQ(D.label(w), "18");
}

TEST(DrawDefaults, NewEdgeTakesItsLabelPositionOnItsBends) {
  draw_undi_graph D;
  struct_draw_edge_defaults d = D.edge_defaults();
  d.default_anchor = point(0.5, -0.5);
  d.body_color = palette::green;
  d.label_color = palette::pink;
  d.thickness = 2;
  D.set_edge_defaults(d);
  node a = D.new_node(point(0, 0));
  node b = D.new_node(point(10, 0));
  // The edge runs from b to a and gets id 40, which also becomes its label; the next automatic
  // edge id is therefore 41.
  edge e = D.new_edge(b, a, list<point>({point(10, 8), point(0, 8)}), 40);
  // Bends given from b, stored from the source b.
  EXPECT_EQ(to_vector(D.bends(e)), std::vector<point>({point(10, 8), point(0, 8)}));
  EXPECT_EQ(D.label(e), "40");
  // Both anchors start at the default anchor, not at zero.
  EXPECT_EQ(D.anchor_source(e), point(0.5, -0.5));
  EXPECT_EQ(D.anchor_target(e), point(0.5, -0.5));
  EXPECT_EQ(D.thickness(e), 2);
  EXPECT_EQ(D.body_color(e), palette::green);
  EXPECT_EQ(D.label_color(e), palette::pink);
  // The middle segment of two bends is horizontal: 1.5 above its midpoint.
  EXPECT_EQ(D.label_position(e), point(5, 9.5));

  // Bends given from the positional end v1, which is the source.
  edge f = D.new_edge(a, e, b, list<point>({point(0, -3), point(10, -3)}), AUTO_ID, 0);
  EXPECT_EQ(to_vector(D.bends(f)), std::vector<point>({point(0, -3), point(10, -3)}));
  // Same rule as for e: the middle segment from (0,-3) to (10,-3) has its midpoint at (5,-3), and
  // 1.5 higher gives (5,-1.5).
  EXPECT_EQ(D.label_position(f), point(5, -1.5));
  EXPECT_EQ(D.id(f), 41);
}

TEST(DrawDefaults, InitFromDefaultsRefillsEveryRecordButKeepsCentresAndBends) {
  sample s;
  s.D.set_label(s.a, "x");
  s.D.set_body_color(s.e, palette::brown);
  // init_from_defaults rebuilds every node and edge record from the defaults and the ids, keeping
  // only centres and bends.
  s.D.init_from_defaults();
  // The label set to "x" goes back to the id, and the width 4 back to half the scale.
  EXPECT_EQ(s.D.label(s.a), std::to_string(s.D.id(s.a)));
  EXPECT_EQ(s.D.width(s.a), 5.0);
  EXPECT_EQ(s.D.center(s.a), point(10, 10));
  // The node label returns to the centre rather than to (13,6).
  EXPECT_EQ(s.D.label_position(s.a), point(10, 10));
  EXPECT_EQ(s.D.body_color(s.e), palette::black);
  // Anchors return to the default anchor, here (0,0).
  EXPECT_EQ(s.D.anchor_source(s.e), point(0, 0));
  EXPECT_EQ(s.D.number_of_bends(s.e), 2);
  EXPECT_EQ(s.D.label_position(s.e), s.D.default_label_position(s.e));
}

// ---------------------------------------------------------------- transforms

TEST(DrawTransform, TranslateByDirectionCode) {
  // Each row pairs a direction code with where a, at (10,10), must end up after a shift of 2.
  struct row {
    int direction;
    point centre;
  };
  // Code 0 moves left, 1 right, 2 up (y grows) and 3 down; 7 and -1 leave the drawing where it
  // was.
  const std::vector<row> rows = {{0, point(8, 10)}, {1, point(12, 10)}, {2, point(10, 12)},
                                 {3, point(10, 8)}, {7, point(10, 10)}, {-1, point(10, 10)}};
  for (const row& r : rows) {
    sample s;
    s.D.translate(2, r.direction);
    // The offset of a must be applied to every absolute point: centres, node and edge label
    // positions and bends.
    point by = r.centre - point(10, 10);
    EXPECT_EQ(s.D.center(s.a), r.centre) << r.direction;
    EXPECT_EQ(s.D.center(s.b), point(40, 60) + by);
    EXPECT_EQ(s.D.label_position(s.a), point(13, 6) + by);
    EXPECT_EQ(to_vector(s.D.bends(s.e)), std::vector<point>({point(25, 10) + by, point(25, 60) + by}));
    EXPECT_EQ(s.D.label_position(s.e), point(26, 30) + by);
    // Anchors are offsets from their node, so translation keeps them.
    EXPECT_EQ(s.D.anchor_source(s.e), point(1, 2));
    EXPECT_EQ(s.D.anchor_target(s.e), point(-5, 0));
  }
}

TEST(DrawTransform, RotationTurnsAbsolutePointsAndLeavesAnchors) {
  sample s;
  node c = s.D.new_node(point(1, 0));
  // A quarter turn about the origin maps (x,y) to (-y,x): (1,0) goes to (0,1), a (10,10) to
  // (-10,10) and its label (13,6) to (-6,13).
  s.D.rotate(kit::pi / 2, point(0, 0));
  EXPECT_EQ(s.D.center(c), point(0, 1));
  EXPECT_EQ(s.D.center(s.a), point(-10, 10));
  EXPECT_EQ(s.D.label_position(s.a), point(-6, 13));
  // The bends (25,10) and (25,60) turn to (-10,25) and (-60,25), still listed from a.
  EXPECT_EQ(to_vector(s.D.bends(s.e)), std::vector<point>({point(-10, 25), point(-60, 25)}));
  EXPECT_EQ(s.D.label_position(s.e), point(-30, 26));
  // The quirk: anchors and sizes stay as they were.
  EXPECT_EQ(s.D.anchor_source(s.e), point(1, 2));
  EXPECT_EQ(s.D.anchor_target(s.e), point(-5, 0));
  EXPECT_EQ(s.D.width(s.a), 4);
  EXPECT_EQ(s.D.height(s.a), 7);

  sample t;
  // Turning by 0.3 and back about the same centre must restore points to within 1e-9.
  t.D.rotate(0.3, point(5, -2));
  t.D.rotate(-0.3, point(5, -2));
  expect_near(t.D.center(t.b), point(40, 60), 1e-9);
  expect_near(t.D.bends(t.e).back(), point(25, 60), 1e-9);
}

TEST(DrawTransform, Mirrors) {
  sample s;
  s.D.set_center(s.a, point(12, 4));
  // mirror_x reflects across the line x=10, so x becomes 20 - x: (12,4) to (8,4), label (13,6) to
  // (7,6), bend x 25 to -5.
  s.D.mirror_x(point(10, 0));
  EXPECT_EQ(s.D.center(s.a), point(8, 4));
  EXPECT_EQ(s.D.label_position(s.a), point(7, 6));
  // Anchors, being relative, only change sign in x: (1,2) becomes (-1,2).
  EXPECT_EQ(s.D.anchor_source(s.e), point(-1, 2));
  EXPECT_EQ(s.D.anchor_target(s.e), point(5, 0));
  EXPECT_EQ(to_vector(s.D.bends(s.e)), std::vector<point>({point(-5, 10), point(-5, 60)}));
  EXPECT_EQ(s.D.label_position(s.e), point(-6, 30));

  sample t;
  t.D.set_bends(t.e, list<point>({point(3, 12)}));
  // mirror_y reflects across y=10, so y becomes 20 - y: bend (3,12) to (3,8), b (40,60) to
  // (40,-40) and a's label (13,6) to (13,14); anchors only negate y.
  t.D.mirror_y(point(0, 10));
  EXPECT_EQ(to_vector(t.D.bends(t.e)), std::vector<point>({point(3, 8)}));
  EXPECT_EQ(t.D.center(t.b), point(40, -40));
  EXPECT_EQ(t.D.label_position(t.a), point(13, 14));
  EXPECT_EQ(t.D.anchor_source(t.e), point(1, -2));
  // The target anchor has y 0, so negating it leaves it as it was.
  EXPECT_EQ(t.D.anchor_target(t.e), point(-5, 0));
}

// ---------------------------------------------------------------- scale

TEST(DrawScale, ToOneFromTen) {
  draw_undi_graph D;
  node a = D.new_node(point(40, 60));
  node b = D.new_node(point(0, 0));
  edge e = add_edge(D, a, b, {point(25, 10)});
  D.set_anchor_source(e, point(5, 0));
  D.set_anchor_target(e, point(0, -10));
  D.set_width(a, 4);
  D.set_height(a, 7);
  // Going from the default scale 10 to 1 divides every absolute point and both anchors by 10:
  // (40,60) to (4,6), bend (25,10) to (2.5,1), anchor (0,-10) to (0,-1).
  D.set_scale(1.0);
  EXPECT_EQ(D.scale(), 1.0);
  EXPECT_EQ(D.center(a), point(4, 6));
  EXPECT_EQ(D.label_position(a), point(4, 6));
  EXPECT_EQ(D.center(b), point(0, 0));
  EXPECT_EQ(to_vector(D.bends(e)), std::vector<point>({point(2.5, 1)}));
  EXPECT_EQ(D.anchor_source(e), point(0.5, 0));
  EXPECT_EQ(D.anchor_target(e), point(0, -1));
  // Width and height keep the values set, not divided.
  EXPECT_EQ(D.width(a), 4);
  EXPECT_EQ(D.height(a), 7);
  EXPECT_EQ(D.depth(a), 0.5);
}

TEST(DrawScale, ApplyAndRemoveAreGridToDrawingUnitsAndBack) {
  draw_undi_graph D;
  node a = D.new_node(point(3, 5));
  node b = D.new_node(point(0, 0));
  edge e = add_edge(D, a, b, {point(3, 0)});
  D.set_anchor_source(e, point(0.5, 0));
  // apply_scale maps grid point g to (g + 1) * scale, so (3,5) becomes (40,60) and (0,0) becomes
  // (10,10), while anchors are only multiplied: 0.5 to 5.
  D.apply_scale();
  EXPECT_EQ(D.center(a), point(40, 60));
  EXPECT_EQ(D.center(b), point(10, 10));
  EXPECT_EQ(to_vector(D.bends(e)), std::vector<point>({point(40, 10)}));
  EXPECT_EQ(D.anchor_source(e), point(5, 0));
  // remove_scale inverts it, g = p / scale - 1, and keeps the stored scale at 10.
  D.remove_scale();
  EXPECT_EQ(D.center(a), point(3, 5));
  EXPECT_EQ(D.center(b), point(0, 0));
  EXPECT_EQ(to_vector(D.bends(e)), std::vector<point>({point(3, 0)}));
  EXPECT_EQ(D.anchor_source(e), point(0.5, 0));
  EXPECT_EQ(D.scale(), 10.0);
}

TEST(DrawScale, ZeroMeansTwiceTheLargestNodeSideAndIsNeverStored) {
  draw_undi_graph D;
  // A scale of 0 asks for twice the largest node side; with no nodes there is none, so the scale
  // stays 10.
  D.set_scale(0);
  EXPECT_EQ(D.scale(), 10.0);  // no nodes: nothing to size by

  node a = D.new_node(point(10, 10));
  D.set_width(a, 0);
  D.set_height(a, 0);
  // With only a 0 x 0 node the largest side is 0, so again nothing changes, the centre included.
  D.set_scale(0);
  EXPECT_EQ(D.scale(), 10.0);  // only a point-sized node
  EXPECT_EQ(D.center(a), point(10, 10));

  node b = D.new_node(point(20, 30));
  D.set_width(b, 3);
  D.set_height(b, 7);
  // b's height 7 is the largest side, so the scale becomes 14; each point is turned into grid
  // units at scale 10 and back out at 14, so b at (20,30) becomes (2 * 14, 3 * 14).
  D.set_scale(0);
  EXPECT_EQ(D.scale(), 14.0);
  EXPECT_EQ(D.center(a), point(14, 14));  // grid (0, 0)
  EXPECT_EQ(D.center(b), point(28, 42));  // grid (1, 2)
}

TEST(DrawScale, AStoredZeroIsLeftAloneByTheRemoval) {
  draw_undi_graph D;
  node a = D.new_node(point(3, 5));
  // A stored scale of 0 cannot be divided by, and remove_scale leaves the points untouched.
  D.set_scale_value(0);
  D.remove_scale();
  EXPECT_EQ(D.center(a), point(3, 5));
  // From a stored 0 the points are read as grid units: (3,5) becomes ((3 + 1) * 2, (5 + 1) * 2) =
  // (8,12).
  D.set_scale(2);
  EXPECT_EQ(D.scale(), 2.0);
  EXPECT_EQ(D.center(a), point(8, 12));
}

TEST(DrawScale, RoundTripsRestoreEveryPoint) {
  // A fixed seed keeps the random drawing the same on every run.
  std::mt19937 gen(9);
  std::uniform_real_distribution<double> coord(-50, 50);
  draw_undi_graph D;
  std::vector<node> V;
  for (int i = 0; i < 8; ++i) {
    V.push_back(D.new_node(point(coord(gen), coord(gen))));
    D.set_label_position(V.back(), point(coord(gen), coord(gen)));
  }
  for (int i = 0; i < 10; ++i) {
    // Edge i joins V[i % 8] to V[(3i + 1) % 8]; 3i + 1 and i never agree mod 8, so there are no
    // loops, but i = 0 and i = 8 both join V[0] to V[1], giving a parallel pair.
    edge e = add_edge(D, V[i % 8], V[(3 * i + 1) % 8],
                      {point(coord(gen), coord(gen)), point(coord(gen), coord(gen))});
    D.set_anchor_source(e, point(coord(gen), coord(gen)));
    D.set_anchor_target(e, point(coord(gen), coord(gen)));
    D.set_label_position(e, point(coord(gen), coord(gen)));
  }
  // The copy keeps the ids, so each node and edge is found in it by id below.
  const draw_undi_graph before(D, false);
  // The chain of scales ends back at 10, and the repeated 10 checks that setting the current scale
  // again moves nothing.
  for (double s : {1.0, 0.25, 3.0, 10.0, 10.0}) D.set_scale(s);
  EXPECT_EQ(D.scale(), 10.0);
  for (node v : D.nodes()) {
    node w = before.find_node(D.id(v));
    expect_near(D.center(v), before.center(w), 1e-9);
    expect_near(D.label_position(v), before.label_position(w), 1e-9);
    // Sizes are compared exactly since no scale change touches them.
    EXPECT_EQ(D.width(v), before.width(w));
  }
  for (edge e : D.edges()) {
    edge f = before.find_edge(D.id(e));
    std::vector<point> B = to_vector(D.bends(e));
    std::vector<point> C = to_vector(before.bends(f));
    ASSERT_EQ(B.size(), C.size());
    for (std::size_t i = 0; i < B.size(); ++i) expect_near(B[i], C[i], 1e-9);
    expect_near(D.anchor_source(e), before.anchor_source(f), 1e-9);
    expect_near(D.anchor_target(e), before.anchor_target(f), 1e-9);
    expect_near(D.label_position(e), before.label_position(f), 1e-9);
  }
}

// ---------------------------------------------------------------- records as a whole

TEST(DrawRecords, ReplacingRecordsByValueKeepsPositions) {
  sample s;
  struct_draw_node_info n = s.D.node_info(s.b);
  n.center = point(-1, -1);
  n.label_position = point(-2, -2);
  n.label = "B";
  n.shape = SHAPE_ELLIPSE;
  // The by-value setter takes everything but the positions: a keeps its centre and label position
  // but takes b's label "B" and the ellipse shape.
  s.D.set_node_info_by_value(s.a, n);
  EXPECT_EQ(s.D.center(s.a), point(10, 10));
  EXPECT_EQ(s.D.label_position(s.a), point(13, 6));
  EXPECT_EQ(s.D.label(s.a), "B");
  EXPECT_EQ(s.D.shape(s.a), SHAPE_ELLIPSE);
  // set_node_info replaces the whole record, positions included, so it then equals n.
  s.D.set_node_info(s.a, n);
  EXPECT_TRUE(s.D.node_info(s.a) == n);

  struct_draw_edge_info r = s.D.edge_info(s.e);
  r.bends = list<point>({point(1, 1)});
  r.label_position = point(7, 7);
  r.anchor_source = point(0, 0);
  r.label = "E";
  // For an edge the by-value setter keeps bends and the label position but does take the new
  // anchor and label.
  s.D.set_edge_info_by_value(s.e, r);
  EXPECT_EQ(to_vector(s.D.bends(s.e)), std::vector<point>({point(25, 10), point(25, 60)}));
  EXPECT_EQ(s.D.label_position(s.e), point(26, 30));
  EXPECT_EQ(s.D.anchor_source(s.e), point(0, 0));
  EXPECT_EQ(s.D.label(s.e), "E");
  s.D.set_edge_info(s.e, r);
  EXPECT_TRUE(s.D.edge_info(s.e) == r);
}

TEST(DrawRecords, RefreshLabelPositions) {
  sample s;
  node c = s.D.new_node(point(0, 0));
  edge f = add_edge(s.D, c, s.a);
  s.D.set_label_position(f, point(99, 99));
  // Refreshing around a resets a's label to its centre and the label of every edge at a, both e
  // and f, to its default position.
  s.D.refresh_label_positions(s.a);
  EXPECT_EQ(s.D.label_position(s.a), point(10, 10));
  EXPECT_EQ(s.D.label_position(s.e), s.D.default_label_position(s.e));
  EXPECT_EQ(s.D.label_position(f), s.D.default_label_position(f));
  s.D.set_label_position(f, point(99, 99));
  // The single-edge form resets just f.
  s.D.refresh_label_position(f);
  EXPECT_EQ(s.D.label_position(f), s.D.default_label_position(f));
}

TEST(DrawRecords, ClearRenewsParametersAndDefaults) {
  sample s;
  s.D.set_scale(2);
  struct_draw_node_defaults d;
  d.shape = SHAPE_ELLIPSE;
  s.D.set_node_defaults(d);
  s.D.shadow_on();
  // clear removes the graph and also renews the scale, the shadow flag, the node defaults and the
  // draw parameters.
  s.D.clear();
  EXPECT_EQ(s.D.number_of_nodes(), 0);
  EXPECT_EQ(s.D.scale(), 10.0);
  EXPECT_FALSE(s.D.shadow());
  EXPECT_TRUE(s.D.node_defaults() == struct_draw_node_defaults());
  EXPECT_TRUE(s.D.draw_parameters() == struct_draw_parameters());
}

// ---------------------------------------------------------------- copied geometry

TEST(DrawCopyGeometry, TakesCentresBendsAndAnchorsByIds) {
  sample s;
  // The copy keeps ids, which copy_geometry uses to pair nodes and edges.
  draw_undi_graph other(s.D, false);
  node oa = other.find_node(s.D.id(s.a));
  node ob = other.find_node(s.D.id(s.b));
  edge oe = other.find_edge(s.D.id(s.e));
  other.set_center(oa, point(1, 1));
  other.set_center(ob, point(2, 3));
  other.set_bends(oe, list<point>({point(1, 3)}));
  other.set_anchor_source(oe, point(0.5, 0));
  other.set_anchor_target(oe, point(0, -0.5));
  other.set_label(oa, "other");
  other.set_body_color(oe, palette::red);
  // lonely is added after the copy, so other has no node with its id.
  node lonely = s.D.new_node(point(77, 77));
  // copy_geometry takes centres, bends and anchors from other by id and resets the label positions
  // it touches to the centre or default.
  s.D.copy_geometry(other);
  EXPECT_EQ(s.D.center(s.a), point(1, 1));
  EXPECT_EQ(s.D.center(s.b), point(2, 3));
  EXPECT_EQ(s.D.label_position(s.a), point(1, 1));
  EXPECT_EQ(to_vector(s.D.bends(s.e)), std::vector<point>({point(1, 3)}));
  EXPECT_EQ(s.D.anchor_source(s.e), point(0.5, 0));
  EXPECT_EQ(s.D.anchor_target(s.e), point(0, -0.5));
  EXPECT_EQ(s.D.label_position(s.e), s.D.default_label_position(s.e));
  // Neither colours nor labels travel; a node without edges stays.
  EXPECT_NE(s.D.label(s.a), "other");
  EXPECT_EQ(s.D.body_color(s.e), palette::black);
  EXPECT_EQ(s.D.center(lonely), point(77, 77));
}

TEST(DrawCopyGeometry, AnEdgeRunningTheOtherWaySwapsAnchorsAndBends) {
  draw_undi_graph here;
  node a = here.new_node(point(0, 0), 1);
  node b = here.new_node(point(0, 0), 2);
  edge e = here.new_edge(a, b, list<point>(), 5);
  draw_undi_graph there;
  node a2 = there.new_node(point(10, 0), 1);
  node b2 = there.new_node(point(0, 10), 2);
  // In there the edge with id 5 runs from node 2 to node 1, the opposite of here, and its bends
  // are listed from node 2.
  edge e2 = there.new_edge(b2, a2, list<point>({point(0, 0), point(5, 0)}), 5);
  there.set_anchor_source(e2, point(0, -1));  // at b2
  there.set_anchor_target(e2, point(-1, 0));  // at a2
  here.copy_geometry(there);
  EXPECT_EQ(here.center(a), point(10, 0));
  EXPECT_EQ(here.center(b), point(0, 10));
  // The bends are reversed so that they read from here's source, node 1.
  EXPECT_EQ(to_vector(here.bends(e)), std::vector<point>({point(5, 0), point(0, 0)}));
  // Each anchor follows its node: the one at node 1, there the target anchor, becomes here's
  // source anchor.
  EXPECT_EQ(here.anchor_source(e), point(-1, 0));
  EXPECT_EQ(here.anchor_target(e), point(0, -1));
}

TEST(DrawCopyGeometry, SkipsIdsTheOtherDrawingLacks) {
  draw_undi_graph here;
  node a = here.new_node(point(1, 1), 1);
  node b = here.new_node(point(2, 2), 2);
  node c = here.new_node(point(3, 3), 3);
  edge ab = here.new_edge(a, b, list<point>({point(9, 9)}), 10);
  edge bc = here.new_edge(b, c, list<point>({point(8, 8)}), 11);
  draw_undi_graph there;
  node a2 = there.new_node(point(-1, -1), 1);
  node b2 = there.new_node(point(-2, -2), 2);
  // Edge ids 10 and 11 have no match in there, so both edges keep their bends even though their
  // end nodes move.
  there.new_edge(a2, b2, list<point>(), 12);  // another id: ab has no counterpart
  here.copy_geometry(there);
  EXPECT_EQ(here.center(a), point(-1, -1));
  EXPECT_EQ(here.center(b), point(-2, -2));
  EXPECT_EQ(here.center(c), point(3, 3));  // there has no node 3
  EXPECT_EQ(to_vector(here.bends(ab)), std::vector<point>({point(9, 9)}));
  EXPECT_EQ(to_vector(here.bends(bc)), std::vector<point>({point(8, 8)}));
}

// ---------------------------------------------------------------- markers

TEST(DrawMarkers, DummiesAreRecoloured) {
  draw_undi_graph D;
  node plain = D.new_node(point(0, 0));
  node dummy = D.new_node(point(1, 0));
  node bend = D.new_node(point(2, 0));
  node both = D.new_node(point(3, 0));
  edge e = add_edge(D, plain, dummy);
  edge f = add_edge(D, dummy, bend);
  // both carries both markers; the rectangle check below shows the bend-node shape wins.
  D.mark(dummy, MARKER_DUMMY);
  D.mark(bend, MARKER_BEND_NODE);
  D.mark(both, MARKER_DUMMY);
  D.mark(both, MARKER_BEND_NODE);
  D.mark(f, MARKER_DUMMY);
  for (node v : D.nodes()) {
    D.set_shape(v, SHAPE_ELLIPSE);
    D.set_width(v, 1);
  }
  D.set_body_color(e, palette::blue);
  D.set_body_color(f, palette::blue);
  // show_markers changes only marked items: a dummy node becomes a triangle of width 5, a bend
  // node a rectangle, and a dummy edge turns red.
  D.show_markers();
  EXPECT_EQ(D.shape(plain), SHAPE_ELLIPSE);
  EXPECT_EQ(D.width(plain), 1);
  EXPECT_EQ(D.shape(dummy), SHAPE_TRIANGLE);
  EXPECT_EQ(D.width(dummy), 5);
  EXPECT_EQ(D.shape(bend), SHAPE_RECTANGLE);
  EXPECT_EQ(D.shape(both), SHAPE_RECTANGLE);
  EXPECT_EQ(D.body_color(e), palette::blue);
  EXPECT_EQ(D.body_color(f), palette::red);

  draw_undi_graph none;
  node v = none.new_node(point(0, 0));
  none.set_shape(v, SHAPE_ELLIPSE);
  struct_draw_node_info before = none.node_info(v);
  // With no markers at all, the node record must come out unchanged.
  none.show_markers();
  EXPECT_TRUE(none.node_info(v) == before);
}

// ---------------------------------------------------------------- bends

TEST(DrawNewBend, PositionsCountFromTheGivenEnd) {
  const point b1(1, 1), b2(2, 2), p(9, 9);
  struct row {
    bool at_target;
    int pos;
    std::vector<point> expected;
    std::string printed;
  };
  // pos counts bends from the given end and is clamped: from a, 0 and -1 put p first and 5 puts it
  // last; from b, 0 and -4 put it last, next to b, 1 puts it between b2 and b1, and 2 puts it
  // first.
  const std::vector<row> rows = {
      {true, 0, {b1, b2, p}, "(1,1) (2,2) (9,9)"},   {false, 5, {b1, b2, p}, "(1,1) (2,2) (9,9)"},
      {false, -1, {p, b1, b2}, "(9,9) (1,1) (2,2)"}, {false, 0, {p, b1, b2}, "(9,9) (1,1) (2,2)"},
      {false, 1, {b1, p, b2}, "(1,1) (9,9) (2,2)"},  {true, 1, {b1, p, b2}, "(1,1) (9,9) (2,2)"},
      {true, 2, {p, b1, b2}, "(9,9) (1,1) (2,2)"},   {true, -4, {b1, b2, p}, "(1,1) (2,2) (9,9)"},
  };
  for (const row& r : rows) {
    draw_undi_graph D;
    node a = D.new_node(point(0, 0));
    node b = D.new_node(point(5, 5));
    edge e = add_edge(D, a, b, {b1, b2});
    // new_bend prints the edge's bends from its source after the insertion, space-separated, which
    // the captured output checks.
    testing::internal::CaptureStdout();
    D.new_bend(e, r.at_target ? b : a, r.pos, p);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), r.printed);
    EXPECT_EQ(to_vector(D.bends(e)), r.expected) << r.at_target << " " << r.pos;
  }
}

TEST(DrawNewBend, FirstBendIgnoresTheNode) {
  draw_undi_graph D;
  node a = D.new_node(point(0, 0));
  node b = D.new_node(point(5, 5));
  node c = D.new_node(point(9, 0));
  edge e = add_edge(D, a, b);
  testing::internal::CaptureStdout();
  // With no bends yet there is only one place for it, so neither c, which is not an end of e, nor
  // the position 3 is checked.
  D.new_bend(e, c, 3, point(1.5, 2));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "(1.5,2)");
  EXPECT_EQ(to_vector(D.bends(e)), std::vector<point>({point(1.5, 2)}));
}

TEST(DrawNewBendDeathTest, ANodeOffTheEdgeIsFatal) {
  draw_undi_graph D;
  node a = D.new_node(point(0, 0));
  node b = D.new_node(point(5, 5));
  node c = D.new_node(point(9, 0));
  edge e = add_edge(D, a, b, {point(1, 1)});
  // Once the edge has a bend the node is checked, and one off the edge ends the program with this
  // message.
  EXPECT_DEATH(D.new_bend(e, c, 0, point(2, 2)), fatal("draw_undi_graph::new_bend : illegal node or edge"));
}

}  // namespace
