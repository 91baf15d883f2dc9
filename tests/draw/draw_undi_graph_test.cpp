// The drawn graph: parameters and defaults of a fresh drawing, fresh
// records, copies with and without crossing removal, assignments, the
// record life cycle and the constructors whose layouts are still missing.

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <string>

#include "_zx4_plan_undi_graph.h"
#include "_zx4_tree.h"
#include "draw_checks.h"
#include "test_support.h"

using namespace draw_test;

namespace {

// A drawing in which every record field, parameter and default differs from
// its initial value somewhere: directed and undirected edges, a loop, bends,
// anchors, markers, a crossing node (marker 3) where edges 10 and 11 cross.
struct rich_drawing {
  // The node handles are kept so that each test can compare a copy's records with the source's own
  // nodes.
  draw_undi_graph D;
  node a, b, c, d, x;
  rich_drawing() {
    // Read by the tests as x, y and id: the corners get ids 1 to 4 around a 10 by 10 square, and
    // the centre node x gets id 7, which the copies later look up by find_node.
    a = add_node(D, 0, 0, 1);
    b = add_node(D, 10, 0, 2);
    c = add_node(D, 10, 10, 3);
    d = add_node(D, 0, 10, 4);
    x = add_node(D, 5, 5, 7);
    // Because of this marker, a copy made with crossing removal deletes x and joins its four edges
    // in pairs.
    D.mark(x, MARKER_CROSSING_NODE);
    add_edge(D, a, b, {point(5, -2)}, 5);
    edge e = add_edge(D, b, c, {point(12, 3), point(12, 7)}, 6);
    // The second argument is where the direction starts; here that is c, the target of e, so a
    // copy has to keep a direction that runs against source to target.
    D.make_directed(e, c);
    D.mark(e, 2);
    // Edge ids so far are 5, 6 and 8; the four edges at x below add 10, 11, 20 and 21, which makes
    // seven edges in all.
    add_edge(D, c, c, {point(14, 14), point(10, 16)}, 8);  // a loop
    // Around x counter-clockwise: a, b, c, d.
    add_edge(D, a, x, {}, 10);
    // In the rotation at x, 10 and 20 lie opposite each other, and so do 11 and 21; crossing
    // removal joins each opposite pair.
    edge f = add_edge(D, b, x, {}, 11);
    D.make_directed(f, b);
    add_edge(D, x, c, {}, 20);
    add_edge(D, x, d, {}, 21);
    D.set_anchor_source(e, point(1, 0.5));
    D.set_anchor_target(e, point(-1, -0.5));
    D.set_label(a, "alpha");
    D.set_shape(b, SHAPE_ELLIPSE);
    D.set_width(c, 7.5);
    D.set_height(c, 2.25);
    D.set_depth(d, 1.5);
    D.set_body_color(a, palette::red);
    D.set_border_color(b, palette::blue);
    D.set_label_color(c, palette::cyan);
    D.set_label_position(d, point(-3, 4));
    D.set_body_color(e, palette::green);
    D.set_label_color(e, palette::pink);
    D.set_label(e, "e6");
    D.set_label_position(e, point(13, 5));
    D.set_thickness(e, 2);
    // Each value differs from its fresh setting: the bend radius is 0.75 instead of 0.5, shadows
    // are on instead of off, and edge labels are off instead of on.
    D.set_bend_radius(0.75);
    D.shadow_on();
    D.fig_edge_labels_off();
    // The second parameter set and the defaults are written through the internal structures. The
    // scale of 3.0 lands only in parameters_2, so draw_parameters().scale stays 10.
    D.get_internal_structures()->parameters_2.scale = 3.0;
    D.get_internal_structures()->node_defaults.shape = SHAPE_TRIANGLE;
    D.get_internal_structures()->edge_defaults.default_anchor = point(0.5, 0.5);
  }
};

// ---------------------------------------------------------------- fresh drawing

TEST(DrawModel, FreshDrawingHasInitialParametersAndDefaults) {
  draw_undi_graph D;
  EXPECT_EQ(D.number_of_nodes(), 0);
  EXPECT_EQ(D.number_of_edges(), 0);
  // Both parameter sets start out equal. Shadow colour 13 is the number that ends every shadow
  // line the window recorder writes.
  for (const struct_draw_parameters& p : {D.draw_parameters(), D.draw_parameters_2()}) {
    EXPECT_EQ(p.scale, 10.0);
    EXPECT_EQ(p.bend_radius, 0.5);
    EXPECT_EQ(p.edge_hit_factor, 1.0);
    EXPECT_EQ(p.shadow_color, palette::grey1);
    EXPECT_EQ(p.shadow_color, 13);
    EXPECT_FALSE(p.shadow);
    EXPECT_TRUE(p.fig_node_labels);
    EXPECT_TRUE(p.fig_edge_labels);
  }
  EXPECT_EQ(D.scale(), 10.0);
  EXPECT_FALSE(D.shadow());
  EXPECT_TRUE(D.fig_node_labels());
  EXPECT_TRUE(D.fig_edge_labels());
  const struct_draw_node_defaults nd = D.node_defaults();
  EXPECT_EQ(nd.width, 3.0);
  EXPECT_EQ(nd.height, 3.0);
  EXPECT_EQ(nd.depth, 0.5);
  EXPECT_EQ(nd.body_color, 5);
  EXPECT_EQ(nd.border_color, 1);
  EXPECT_EQ(nd.label_color, 1);
  EXPECT_EQ(nd.shape, SHAPE_RECTANGLE);
  const struct_draw_edge_defaults ed = D.edge_defaults();
  EXPECT_EQ(ed.default_anchor, point(0, 0));
  EXPECT_EQ(ed.body_color, palette::black);
  EXPECT_EQ(ed.label_color, palette::black);
  EXPECT_EQ(ed.thickness, 0);
}

TEST(DrawModel, ElementsMadeByTheBaseGraphReadAFullyInitialisedRecord) {
  draw_undi_graph D;
  // Nodes and edges made through the base undi_graph calls get a record with zero sizes and white
  // colours, not the values in node_defaults or edge_defaults.
  node v = D.undi_graph::new_node(AUTO_ID);
  node w = D.undi_graph::new_node(AUTO_ID);
  edge e = D.undi_graph::new_edge(v, w, AUTO_ID);
  const struct_draw_node_info n = D.node_info(v);
  EXPECT_EQ(n.center, point(0, 0));
  EXPECT_EQ(n.shape, SHAPE_RECTANGLE);
  EXPECT_EQ(n.width, 0.0);
  EXPECT_EQ(n.height, 0.0);
  EXPECT_EQ(n.depth, 0.0);
  EXPECT_EQ(n.body_color, palette::white);
  EXPECT_EQ(n.border_color, palette::white);
  EXPECT_EQ(n.label_color, palette::white);
  EXPECT_EQ(n.label, "");
  EXPECT_EQ(n.label_position, point(0, 0));
  const struct_draw_edge_info r = D.edge_info(e);
  EXPECT_TRUE(r.bends.empty());
  EXPECT_EQ(r.anchor_source, point(0, 0));
  EXPECT_EQ(r.anchor_target, point(0, 0));
  EXPECT_EQ(r.body_color, palette::white);
  EXPECT_EQ(r.label_color, palette::white);
  EXPECT_EQ(r.label, "");
  EXPECT_EQ(r.label_position, point(0, 0));
  EXPECT_EQ(r.thickness, 0);
}

// A deleted edge's bends and label must not carry over to the next edge created; the record is
// compared with a default-constructed one.
TEST(DrawModel, AnEdgeMadeAfterADeletionStartsFromAFreshRecord) {
  draw_undi_graph D;
  node v = add_node(D, 0, 0), w = add_node(D, 4, 0);
  edge e = add_edge(D, v, w, {point(2, 2)});
  D.set_label(e, "old");
  D.del_edge(e);
  edge f = D.undi_graph::new_edge(v, w, AUTO_ID);
  EXPECT_TRUE(D.edge_info(f) == struct_draw_edge_info());
  // Deleting w also deletes f, which is why the edge count drops to zero.
  D.del_node(w);
  EXPECT_EQ(D.number_of_edges(), 0);
  node u = D.undi_graph::new_node(AUTO_ID);
  EXPECT_TRUE(D.node_info(u) == struct_draw_node_info());
}

// ---------------------------------------------------------------- copies

TEST(DrawModel, CopyConstructorCopiesEveryRecordParameterAndDefault) {
  // The one-argument copy keeps crossing node 7, since expect_same_drawing compares it element by
  // element with the source.
  rich_drawing R;
  draw_undi_graph C(R.D);
  expect_same_drawing(R.D, C);
  EXPECT_EQ(C.draw_parameters_2().scale, 3.0);
  EXPECT_EQ(C.node_defaults().shape, SHAPE_TRIANGLE);
  EXPECT_EQ(C.edge_defaults().default_anchor, point(0.5, 0.5));
  // Independent records: changing the copy leaves the source alone.
  C.set_label(C.find_node(1), "changed");
  // The bends of the copy's edge 6 are cleared, while the source's edge 6 must still have both of
  // its bends.
  list<point> none;
  C.set_bends(C.find_edge(6), none);
  EXPECT_EQ(R.D.label(R.a), "alpha");
  EXPECT_EQ(R.D.number_of_bends(R.D.find_edge(6)), 2);
}

// Passing false skips crossing removal, so the copy keeps x and all seven edges.
TEST(DrawModel, CopyWithoutCrossRemovalKeepsTheCrossingNode) {
  rich_drawing R;
  draw_undi_graph C(R.D, false);
  expect_same_drawing(R.D, C);
  EXPECT_NE(C.find_node(7), NULL_NODE);
}

// With crossing removal, x is deleted and its four edges become two: 5 nodes become 4, and 7 edges
// become 7 − 4 + 2 = 5.
TEST(DrawModel, CopyWithCrossRemovalJoinsTheEdgesThroughTheCrossingNode) {
  rich_drawing R;
  draw_undi_graph C(R.D, true);
  EXPECT_EQ(C.find_node(7), NULL_NODE);
  EXPECT_EQ(C.number_of_nodes(), 4);
  EXPECT_EQ(C.number_of_edges(), 5);
  EXPECT_TRUE(C.nodes_with_marker(MARKER_CROSSING_NODE).empty());
  // The pairs through the crossing keep their smaller ids: 10 (a..c) and 11 (b..d).
  edge g = C.find_edge(10), h = C.find_edge(11);
  // Edge 10 (a to x) joined with 20 (x to c) runs between ids 1 and 3, and 11 joined with 21 runs
  // between ids 2 and 4.
  ASSERT_NE(g, NULL_EDGE);
  ASSERT_NE(h, NULL_EDGE);
  EXPECT_EQ(C.find_edge(20), NULL_EDGE);
  EXPECT_EQ(C.find_edge(21), NULL_EDGE);
  // The end ids are sorted because the joined edges' source and target order is not checked.
  std::vector<int> ends_g = {C.id(C.source(g)), C.id(C.target(g))};
  std::vector<int> ends_h = {C.id(C.source(h)), C.id(C.target(h))};
  std::sort(ends_g.begin(), ends_g.end());
  std::sort(ends_h.begin(), ends_h.end());
  EXPECT_EQ(ends_g, (std::vector<int>{1, 3}));
  EXPECT_EQ(ends_h, (std::vector<int>{2, 4}));
  // The other records come across untouched.
  EXPECT_TRUE(C.edge_info(C.find_edge(6)) == R.D.edge_info(R.D.find_edge(6)));
  EXPECT_TRUE(C.draw_parameters() == R.D.draw_parameters());
  // And the source keeps its crossing node.
  EXPECT_NE(R.D.find_node(7), NULL_NODE);
}

// C first holds its own nodes 50 and 51 and scale 4.0. All of this is replaced, and the result has
// to equal a copy made with crossing removal.
TEST(DrawModel, CopyAssignmentTakesTheSourceAndRemovesCrossings) {
  rich_drawing R;
  draw_undi_graph C;
  node v = add_node(C, 1, 1, 50);
  add_edge(C, v, add_node(C, 2, 2, 51), {}, 52);
  C.set_scale_value(4.0);
  C = R.D;
  draw_undi_graph expected(R.D, true);
  expect_same_drawing(expected, C);
  EXPECT_EQ(C.find_node(50), NULL_NODE);
  EXPECT_EQ(C.scale(), 10.0);
  EXPECT_EQ(C.draw_parameters().bend_radius, 0.75);
}

// Self-assignment is done both through a draw_undi_graph alias and through an undi_graph
// reference. In neither case is the crossing node removed.
TEST(DrawModel, SelfAssignmentLeavesTheDrawingUnchanged) {
  rich_drawing R;
  draw_undi_graph before(R.D);
  draw_undi_graph& alias = R.D;
  R.D = alias;
  expect_same_drawing(before, R.D);
  EXPECT_NE(R.D.find_node(7), NULL_NODE);
  const undi_graph& base = R.D;
  R.D = base;
  expect_same_drawing(before, R.D);
}

TEST(DrawModel, RenewedRecordsHoldTheInitialValues) {
  rich_drawing R;
  // local_renew resets every parameter set, every default and every node and edge record to its
  // default-constructed value. The nodes and edges themselves stay, since the loops below still
  // walk them.
  R.D.local_renew();
  EXPECT_TRUE(R.D.draw_parameters() == struct_draw_parameters());
  EXPECT_TRUE(R.D.draw_parameters_2() == struct_draw_parameters());
  EXPECT_TRUE(R.D.node_defaults() == struct_draw_node_defaults());
  EXPECT_TRUE(R.D.edge_defaults() == struct_draw_edge_defaults());
  for (node v : R.D.nodes()) EXPECT_TRUE(R.D.node_info(v) == struct_draw_node_info());
  for (edge e : R.D.edges()) EXPECT_TRUE(R.D.edge_info(e) == struct_draw_edge_info());
}

TEST(DrawModel, SharedStructuresAreSeenByBothUntilOneForgetsThem) {
  rich_drawing R;
  draw_undi_graph S;
  // After sharing, S and R.D see the same records, so a label set through S is read back from R.D.
  S.share_structures_of(R.D);
  EXPECT_EQ(S.number_of_nodes(), R.D.number_of_nodes());
  S.set_label(S.find_node(1), "through S");
  EXPECT_EQ(R.D.label(R.a), "through S");
  // Forgetting empties S and gives it fresh parameters, while R.D keeps the records it shared,
  // including the label written through S.
  S.forget_structures();
  EXPECT_EQ(S.number_of_nodes(), 0);
  EXPECT_TRUE(S.draw_parameters() == struct_draw_parameters());
  EXPECT_EQ(R.D.label(R.a), "through S");
  EXPECT_EQ(R.D.draw_parameters().bend_radius, 0.75);
}

// ---------------------------------------------------------------- drawings by layout

undi_graph path_graph() {
  // A path 0 − 1 − 2 has cut vertex 1, so it is not biconnected; the tests find its nodes by ids 0
  // to 2.
  undi_graph g;
  node a = g.new_node(), b = g.new_node(), c = g.new_node();
  g.new_edge(a, b);
  g.new_edge(b, c);
  return g;
}

// A graph that is not biconnected gets the upward drawing, by construction
// and by assignment alike; its undirected edges stay undirected.
TEST(DrawModelTest, GraphsThatAreNotBiconnectedGetTheUpwardDrawing) {
  undi_graph g = path_graph();
  plan_undi_graph P(g);
  // Every drawing is checked against C node by node, matching nodes by id. The extra argument 17
  // given to C does not change the centres.
  draw_undi_graph A(g), B(P), C(P, 17);
  draw_undi_graph E, F;
  E = g;
  F = P;
  for (const draw_undi_graph* X : {&A, &B, &E, &F}) {
    ASSERT_EQ(X->number_of_nodes(), 3);
    ASSERT_EQ(X->number_of_edges(), 2);
    for (node v : X->nodes()) EXPECT_EQ(X->center(v), C.center(C.find_node(X->id(v))));
    for (edge e : X->edges()) EXPECT_FALSE(X->edge_is_directed(e));
  }
  // The path climbs one row per edge.
  EXPECT_EQ(std::fabs(C.center(C.find_node(1)).ycoord() - C.center(C.find_node(0)).ycoord()), 10);
  // Consecutive nodes differ by 10 in y; the rows between nodes 0 and 1, and between 1 and 2, are
  // checked in absolute value.
  EXPECT_EQ(std::fabs(C.center(C.find_node(2)).ycoord() - C.center(C.find_node(1)).ycoord()), 10);
}

TEST(DrawModelTest, TreesAreDrawnByConstructionAndAssignment) {
  undi_graph g = path_graph();
  // The tree is rooted at node 0, so both the constructor and the assignment should put the root
  // at (10,30) and its descendants 10 lower each.
  tree T(g, g.first_node());
  draw_undi_graph D(T);
  draw_undi_graph E;
  E = T;
  for (const draw_undi_graph* X : {&D, &E}) {
    ASSERT_EQ(X->number_of_nodes(), 3);
    // A path hanging from its first node: one column, the root on top.
    EXPECT_EQ(X->center(X->find_node(0)), point(10, 30));
    EXPECT_EQ(X->center(X->find_node(1)), point(10, 20));
    EXPECT_EQ(X->center(X->find_node(2)), point(10, 10));
  }
}

// Under a throwing handler, an assignment whose drawing fails leaves the
// drawing as it was, with the very same elements.
TEST(DrawModel, AFailedAssignmentLeavesTheDrawingAsItWas) {
  // The handler turns the fatal error into an exception, so the assignment can be watched failing
  // without ending the process.
  kgl_test::throwing_handler guard;
  rich_drawing r;
  // Made without crossing removal, so before still holds node 7 for comparison.
  const draw_undi_graph before(r.D, false);
  undi_graph g;
  g.new_node();
  g.new_node();
  EXPECT_EQ(kgl_test::fatal_message_of([&] { r.D = g; }),
            "plan_undi_graph::local_init : graph is not connected");
  expect_same_drawing(before, r.D);
  // The failure must leave the same node handle in place, not a copy of it, and it must keep
  // parameters_2.
  EXPECT_EQ(r.D.find_node(7), r.x);
  EXPECT_EQ(r.D.get_internal_structures()->parameters_2.scale, 3.0);
}

TEST(DrawModelDeathTest, ADrawingOfADisconnectedGraphStopsAtTheEmbedding) {
  undi_graph g;
  g.new_node();
  g.new_node();
  // Without a throwing handler, the fatal error in the embedding of two unconnected nodes ends the
  // process with the given message.
  EXPECT_DEATH({ draw_undi_graph D(g); }, fatal("plan_undi_graph::local_init : graph is not connected"));
}

}  // namespace
