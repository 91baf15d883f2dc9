// The drawn graph's accessors: anchors relative and absolute, bends seen
// from either end (also on a loop), parameters and defaults, and the default
// label positions.

#include <gtest/gtest.h>

#include <vector>

#include "draw_checks.h"

using namespace draw_test;

namespace {

using kgl_test::as_list;

// ---------------------------------------------------------------- nodes and edges

TEST(DrawAttributes, EveryNodeFieldReadsWhatWasWritten) {
  // The area is the product of width and height, so 6 by 2.5 gives 15.
  draw_undi_graph D;
  node v = add_node(D, 1, 2);
  D.set_center(v, point(3, 4));
  D.set_shape(v, SHAPE_TRIANGLE);
  D.set_width(v, 6);
  D.set_height(v, 2.5);
  D.set_depth(v, 0.25);
  D.set_body_color(v, palette::orange);
  D.set_border_color(v, palette::brown);
  D.set_label_color(v, palette::ivory);
  D.set_label(v, "node v");
  D.set_label_position(v, point(-1, 9));
  EXPECT_EQ(D.center(v), point(3, 4));
  EXPECT_EQ(D.shape(v), SHAPE_TRIANGLE);
  EXPECT_EQ(D.width(v), 6);
  EXPECT_EQ(D.height(v), 2.5);
  EXPECT_EQ(D.area(v), 15);
  EXPECT_EQ(D.depth(v), 0.25);
  EXPECT_EQ(D.body_color(v), palette::orange);
  EXPECT_EQ(D.border_color(v), palette::brown);
  EXPECT_EQ(D.label_color(v), palette::ivory);
  EXPECT_EQ(D.label(v), "node v");
  EXPECT_EQ(D.label_position(v), point(-1, 9));
  // The whole record returned by node_info holds the same values the single setters wrote.
  struct_draw_node_info r = D.node_info(v);
  EXPECT_EQ(r.center, point(3, 4));
  EXPECT_EQ(r.label, "node v");
  EXPECT_EQ(r.width, 6);
}

TEST(DrawAttributes, EveryEdgeFieldReadsWhatWasWritten) {
  draw_undi_graph D;
  node v = add_node(D, 0, 0), w = add_node(D, 10, 0);
  edge e = add_edge(D, v, w);
  // Without a node argument the bends are stored in the order given, as bends(e) reads them back
  // below.
  D.set_bends(e, as_list({point(2, 1), point(8, 1)}));
  D.set_anchor_source(e, point(0.5, 0));
  D.set_anchor_target(e, point(-0.5, 0));
  D.set_body_color(e, palette::violet);
  D.set_label_color(e, palette::grey3);
  D.set_label(e, "edge e");
  D.set_label_position(e, point(5, 7));
  D.set_thickness(e, 2);
  EXPECT_EQ(to_vector(D.bends(e)), (std::vector<point>{point(2, 1), point(8, 1)}));
  EXPECT_EQ(D.number_of_bends(e), 2);
  EXPECT_EQ(D.anchor_source(e), point(0.5, 0));
  EXPECT_EQ(D.anchor_target(e), point(-0.5, 0));
  EXPECT_EQ(D.body_color(e), palette::violet);
  EXPECT_EQ(D.label_color(e), palette::grey3);
  EXPECT_EQ(D.label(e), "edge e");
  EXPECT_EQ(D.label_position(e), point(5, 7));
  EXPECT_EQ(D.thickness(e), 2);
  struct_draw_edge_info r = D.edge_info(e);
  EXPECT_EQ(r.bends.size(), 2);
  EXPECT_EQ(r.thickness, 2);
  // A copy: changing it leaves the edge alone.
  r.bends.clear();
  EXPECT_EQ(D.number_of_bends(e), 2);
}

// ---------------------------------------------------------------- anchors

TEST(DrawAttributes, AnchorsAreOffsetsFromTheirEndsCentre) {
  // Anchors are stored as offsets from the end's centre, and the absolute point adds them on: (10,
  // 10) + (1.5, 0) = (11.5, 10) at s, and (20, 30) + (0, -2) = (20, 28) at t.
  draw_undi_graph D;
  node s = add_node(D, 10, 10), t = add_node(D, 20, 30);
  edge e = add_edge(D, s, t);
  D.set_anchor_source(e, point(1.5, 0));
  D.set_anchor_target(e, point(0, -2));
  EXPECT_EQ(D.anchor_source_point(e), point(11.5, 10));
  EXPECT_EQ(D.anchor_target_point(e), point(20, 28));
  EXPECT_EQ(D.anchor(e, s), point(1.5, 0));
  EXPECT_EQ(D.anchor(e, t), point(0, -2));
  EXPECT_EQ(D.anchor_point(e, s), point(11.5, 10));
  EXPECT_EQ(D.anchor_point(e, t), point(20, 28));

  // set_anchor_point takes an absolute point and stores its offset from the centre: (11.5, 7) -
  // (10, 10) = (1.5, -3), and (17, 31) - (20, 30) = (-3, 1).
  D.set_anchor_point(e, s, point(11.5, 7));
  EXPECT_EQ(D.anchor_source(e), point(1.5, -3));
  D.set_anchor_point(e, t, point(17, 31));
  EXPECT_EQ(D.anchor_target(e), point(-3, 1));
  // Moving the node moves the absolute anchor with it.
  D.set_center(s, point(0, 0));
  // The offset (1.5, -3) is kept, so moving s to the origin puts the absolute anchor at (0, 0) +
  // (1.5, -3).
  EXPECT_EQ(D.anchor_source_point(e), point(1.5, -3));
}

// On a loop, anchor and anchor_point at v answer the source anchor (1, 0), and set_anchor_point at
// v writes only the source anchor, leaving the target's (0, 1) untouched.
TEST(DrawAttributes, OnALoopTheAnchorIsTheSourcesAndTheBendsRunBackwards) {
  draw_undi_graph D;
  node v = add_node(D, 0, 0);
  edge e = add_edge(D, v, v);
  D.set_anchor_source(e, point(1, 0));
  D.set_anchor_target(e, point(0, 1));
  EXPECT_EQ(D.anchor(e, v), point(1, 0));
  EXPECT_EQ(D.anchor_point(e, v), point(1, 0));
  D.set_anchor_point(e, v, point(2, 0));
  EXPECT_EQ(D.anchor_source(e), point(2, 0));
  EXPECT_EQ(D.anchor_target(e), point(0, 1));

  const point p(3, 0), q(3, 3), r(0, 3);
  // Writing from v keeps the stored order, but reading from v reverses it, so on a loop the two
  // directions disagree.
  D.set_bends(e, v, as_list({p, q, r}));  // v is the source: kept in order
  EXPECT_EQ(to_vector(D.bends(e)), (std::vector<point>{p, q, r}));
  EXPECT_EQ(to_vector(D.bends(e, v)), (std::vector<point>{r, q, p}));  // v is the target too
}

TEST(DrawAttributesDeathTest, AnchorsAtANodeThatIsNoEndAreFatal) {
  draw_undi_graph D;
  node s = add_node(D, 0, 0), t = add_node(D, 1, 0), x = add_node(D, 2, 0);
  edge e = add_edge(D, s, t);
  // anchor and anchor_point die with one message, while set_anchor_point has its own, with the
  // pair named in the other order.
  const std::string lookup = fatal("draw_undi_graph::anchor : invalid pair edge,node");
  EXPECT_DEATH(D.anchor(e, x), lookup);
  EXPECT_DEATH(D.anchor_point(e, x), lookup);
  EXPECT_DEATH(D.set_anchor_point(e, x, point(0, 0)),
               fatal("draw_undi_graph::set_anchor_point : invalid edge,node pair"));
}

// ---------------------------------------------------------------- bends from either end

TEST(DrawAttributes, BendsSeenFromEitherEnd) {
  draw_undi_graph D;
  node s = add_node(D, 0, 0), t = add_node(D, 10, 0);
  edge e = add_edge(D, s, t);
  const point b1(1, 1), b2(2, 2), b3(3, 3);
  D.set_bends(e, as_list({b1, b2, b3}));
  // Read from the source the bends come in stored order, and from the target they come reversed.
  EXPECT_EQ(to_vector(D.bends(e, s)), (std::vector<point>{b1, b2, b3}));
  EXPECT_EQ(to_vector(D.bends(e, t)), (std::vector<point>{b3, b2, b1}));
  // Reading does not turn the stored order.
  EXPECT_EQ(to_vector(D.bends(e)), (std::vector<point>{b1, b2, b3}));

  const point p(5, 5), q(6, 6);
  // Writing from the target stores the list reversed: {p, q} is kept as {q, p}.
  D.set_bends(e, t, as_list({p, q}));
  EXPECT_EQ(to_vector(D.bends(e)), (std::vector<point>{q, p}));
  D.set_bends(e, s, as_list({p, q}));
  EXPECT_EQ(to_vector(D.bends(e)), (std::vector<point>{p, q}));
  // Writing from one end and reading from it gives the list back.
  D.set_bends(e, t, as_list({b1, b2, b3}));
  EXPECT_EQ(to_vector(D.bends(e, t)), (std::vector<point>{b1, b2, b3}));
  // An empty list from either end leaves the edge with no bends.
  D.set_bends(e, t, list<point>());
  EXPECT_EQ(D.number_of_bends(e), 0);
}

// ---------------------------------------------------------------- parameters and defaults

TEST(DrawAttributes, ParameterSwitchesAndValues) {
  draw_undi_graph D;
  node v = add_node(D, 4, 6);
  // set_scale_value changes only the parameter, and centres keep their coordinates.
  D.set_scale_value(2.5);
  EXPECT_EQ(D.scale(), 2.5);
  EXPECT_EQ(D.center(v), point(4, 6));  // no point moves
  D.set_bend_radius(1.25);
  EXPECT_EQ(D.draw_parameters().bend_radius, 1.25);
  D.shadow_on();
  EXPECT_TRUE(D.shadow());
  D.shadow_off();
  EXPECT_FALSE(D.shadow());
  D.fig_node_labels_off();
  EXPECT_FALSE(D.fig_node_labels());
  D.fig_node_labels_on();
  EXPECT_TRUE(D.fig_node_labels());
  D.fig_edge_labels_off();
  EXPECT_FALSE(D.fig_edge_labels());
  D.fig_edge_labels_on();
  EXPECT_TRUE(D.fig_edge_labels());
  // The second record is another record.
  EXPECT_EQ(D.draw_parameters_2().scale, 10.0);
  EXPECT_EQ(D.draw_parameters_2().bend_radius, 0.5);
}

TEST(DrawAttributes, FindByIdAnswersNoneForAnUnknownId) {
  draw_undi_graph D;
  node v = add_node(D, 0, 0, 4);
  edge e = add_edge(D, v, add_node(D, 1, 0, 9), {}, 12);
  EXPECT_EQ(D.find_node(4), v);
  EXPECT_EQ(D.find_edge(12), e);
  // 5 was never given to a node, and 4 belongs to a node, not an edge, so each lookup answers only
  // ids of its own kind.
  EXPECT_EQ(D.find_node(5), NULL_NODE);
  EXPECT_EQ(D.find_edge(4), NULL_EDGE);
}

// ---------------------------------------------------------------- default label positions

TEST(DrawAttributes, ANodesDefaultLabelPositionIsItsCentre) {
  draw_undi_graph D;
  node v = add_node(D, 7, -3);
  EXPECT_EQ(D.default_label_position(v), point(7, -3));
}

// One row of the label table: the bends are listed from the source, and directed_from_target makes
// the target the edge's start.
struct label_case {
  const char* name;
  point s, t;                // centres of source and target
  std::vector<point> bends;  // from the source
  bool directed_from_target;
  point expected;
};

TEST(DrawAttributes, DefaultLabelPositionOfEdgesByTable) {
  // In every row the expected point is the midpoint of one segment, moved 1.5 up when the segment
  // is no steeper than 45 degrees and 1.5 to the right when it is steeper. Without bends the
  // segment runs between the ends; otherwise it is chosen by the bend count, read from the start.
  // For example, "one bend from target" runs from (10, 10) to the bend (0, 6): the midpoint is (5,
  // 8), and since dy 4 is less than dx 10 the point moves up to (5, 9.5).
  const label_case cases[] = {
      {"horizontal", point(0, 0), point(4, 0), {}, false, point(2, 1.5)},
      {"vertical", point(0, 0), point(0, 4), {}, false, point(1.5, 2)},
      {"exactly 45 degrees", point(0, 0), point(2, 2), {}, false, point(1, 2.5)},
      {"exactly 135 degrees", point(2, 0), point(0, 2), {}, false, point(1, 2.5)},
      {"steep", point(0, 0), point(1, 4), {}, false, point(2, 2)},
      {"downwards", point(0, 4), point(0, 0), {}, false, point(1.5, 2)},
      // One bend: from the anchor point at the start to the bend.
      {"one bend", point(0, 0), point(10, 10), {point(0, 6)}, false, point(1.5, 3)},
      // The same edge directed from its target: from the target to the bend.
      {"one bend from target", point(0, 0), point(10, 10), {point(0, 6)}, true, point(5, 9.5)},
      // Two bends: between them.
      {"two bends", point(0, 0), point(10, 0), {point(0, 4), point(10, 4)}, false, point(5, 5.5)},
      // Five bends: between the second and the third, counted from the start.
      {"five bends",
       point(0, 0),
       point(0, 0),
       {point(1, 0), point(1, 2), point(3, 2), point(3, 5), point(4, 5)},
       false,
       point(2, 3.5)},
      {"five bends from target",
       point(0, 0),
       point(0, 0),
       {point(1, 0), point(1, 2), point(3, 2), point(3, 5), point(4, 5)},
       true,
       point(4.5, 3.5)},
  };
  // Each row builds a graph of its own, so no state carries over between cases.
  for (const label_case& c : cases) {
    SCOPED_TRACE(c.name);
    draw_undi_graph D;
    node s = add_node(D, c.s.xcoord(), c.s.ycoord()), t = add_node(D, c.t.xcoord(), c.t.ycoord());
    edge e = add_edge(D, s, t, c.bends);
    // Making t the start reverses the order in which segments are counted; with five bends the
    // middle pair becomes (3, 5) and (3, 2), giving midpoint (3, 3.5) and, as that segment is
    // vertical, (4.5, 3.5).
    if (c.directed_from_target) D.make_directed(e, t);
    EXPECT_EQ(D.default_label_position(e), c.expected);
  }
}

TEST(DrawAttributes, DefaultLabelPositionUsesTheAnchorPoints) {
  draw_undi_graph D;
  node s = add_node(D, 0, 0), t = add_node(D, 10, 0);
  edge e = add_edge(D, s, t);
  D.set_anchor_source(e, point(0, 4));
  D.set_anchor_target(e, point(-10, 8));  // the drawn line runs from (0, 4) to (0, 8)
  // The segment from (0, 4) to (0, 8) is vertical, so its midpoint (0, 6) moves 1.5 to the right.
  // The node centres alone would have given a horizontal line and a point above it.
  EXPECT_EQ(D.default_label_position(e), point(1.5, 6));
}

}  // namespace
