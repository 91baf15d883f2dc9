// Drawings read from dimensioned representations: the plain view with its
// marker colours, the drawing with point nodes (thick edges spread at their
// forks, bend and fork nodes joined away), the drawing of expanded boxes, and
// the constructors and assignments that build the representations first.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "builders.h"
#include "certificates.h"
#include "draw_checks.h"

using namespace draw_test;

namespace {

bool near(point a, point b, double eps = 1e-9) { return a.distance(b) < eps; }

// A drawing whose graph is a copy of d (ids, ends, markers, rotations),
// crossing nodes kept, with fresh records.
draw_undi_graph drawing_of_graph(const dime_orth_plan_undi_graph& d) {
  draw_undi_graph G(static_cast<const undi_graph&>(d), false);
  G.local_renew();
  return G;
}

edge edge_between(const undi_graph& g, int a, int b) {
  for (edge e : g.edges())
    if ((g.id(g.source(e)) == a && g.id(g.target(e)) == b) ||
        (g.id(g.source(e)) == b && g.id(g.target(e)) == a))
      return e;
  return NULL_EDGE;
}

// make_grid(2, c): node i of the first column at (0, i), node c + i of the
// second at (1, i), as algorithm 21 places them.
dime_orth_plan_undi_graph ladder(int c) { return dime_orth_plan_undi_graph(kgl_test::make_grid(2, c), 21); }

// ---------------------------------------------------------------- plain view

TEST(DrawPlainViewTest, MarkersShowByColourAndShape) {
  dime_orth_plan_undi_graph D = ladder(2);  // 0 (0,0), 1 (0,1), 2 (1,0), 3 (1,1)
  D.mark(D.find_node(0), MARKER_BEND_NODE);
  D.mark(D.find_node(0), MARKER_CROSSING_NODE);
  D.mark(D.find_node(1), MARKER_EXPANSION_AUX);
  D.mark(D.find_node(2), MARKER_THICK_FORK);
  D.mark(D.find_node(3), MARKER_DUMMY);
  const edge dummy = edge_between(D, 0, 2);
  D.mark(dummy, MARKER_DUMMY);
  const edge bent = edge_between(D, 1, 3);
  list<point> B;
  B.append(point(0.5, 1.5));
  B.append(point(0.75, 2));
  D.set_position_of_bends_along_edge(bent, D.find_node(3), B);  // stored from 1: (0.75,2), (0.5,1.5)

  for (int mode : {0, 1}) {
    draw_undi_graph G = drawing_of_graph(D);
    G.local_init(mode, D);
    struct row {
      int id;
      color body;
      int shape;
      double size;
      color label;
    };
    const std::vector<row> rows = {{0, palette::red, SHAPE_TRIANGLE, 3.0, palette::black},
                                   {1, palette::blue, SHAPE_RECTANGLE, 5.0, palette::yellow},
                                   {2, palette::cyan, SHAPE_ELLIPSE, 3.0, palette::black},
                                   {3, palette::green, SHAPE_RECTANGLE, 3.0, palette::black}};
    for (const row& r : rows) {
      const node v = G.find_node(r.id);
      const point p = D.position_of_node(D.find_node(r.id));
      EXPECT_TRUE(near(G.center(v), point(p.xcoord() * 10 + 10, p.ycoord() * 10 + 10))) << r.id;
      EXPECT_EQ(G.body_color(v), r.body) << r.id;
      EXPECT_EQ(G.shape(v), r.shape) << r.id;
      EXPECT_EQ(G.width(v), r.size) << r.id;
      EXPECT_EQ(G.height(v), r.size) << r.id;
      EXPECT_EQ(G.label_color(v), r.label) << r.id;
      EXPECT_EQ(G.label_position(v), G.center(v)) << r.id;
    }
    const edge gb = G.find_edge(D.id(bent));
    const std::vector<point> bends = to_vector(G.bends(gb, G.find_node(1)));
    ASSERT_EQ(bends.size(), 2u);
    EXPECT_TRUE(near(bends[0], point(17.5, 30)));
    EXPECT_TRUE(near(bends[1], point(15, 25)));
    EXPECT_EQ(G.body_color(G.find_edge(D.id(dummy))), mode == 0 ? palette::green : palette::black);
    EXPECT_EQ(G.label_position(gb), G.default_label_position(gb));
  }
}

// ---------------------------------------------------------------- point nodes

// A thick edge of thickness t from node 0 north along the first column of a
// ladder, with forks on the next t - 1 nodes, each sending one member east.
dime_orth_plan_undi_graph thick_ladder(int t) {
  dime_orth_plan_undi_graph D = ladder(t + 1);
  for (int i = 1; i < t; ++i) {
    D.mark(D.find_node(i), MARKER_THICK_FORK);
    const edge e = edge_between(D, i - 1, i);
    D.set_thickness_of_border_step(D.border_step_moving_along_edge(e, D.find_node(i - 1)), t - i + 1);
  }
  return D;
}

TEST(DrawFromDimeTest, ThickEdgeOfTwoSpreadsItsMemberAnEighthBeside) {
  const dime_orth_plan_undi_graph D = thick_ladder(2);  // 0 .. 2 up the first column, 3 .. 5 the second
  const int moved = D.id(edge_between(D, 1, 4)), bundle = D.id(edge_between(D, 0, 1)),
            on = D.id(edge_between(D, 1, 2));
  draw_undi_graph G = drawing_of_graph(D);
  G.set_label(G.find_node(0), "kept");
  G.local_init(D);

  EXPECT_EQ(G.find_node(1), NULL_NODE);  // the fork is gone
  EXPECT_EQ(G.number_of_nodes(), 5);
  EXPECT_EQ(G.number_of_edges(), D.number_of_edges() - 1);
  // The member keeps its id and now leaves node 0, (1/8, 1/4) from its
  // centre, runs up beside the bundle to the fork's height and turns east.
  const edge g = G.find_edge(moved);
  ASSERT_NE(g, NULL_EDGE);
  const node v0 = G.find_node(0), v4 = G.find_node(4);
  ASSERT_TRUE(G.node_belongs_to_edge(v0, g));
  ASSERT_TRUE(G.node_belongs_to_edge(v4, g));
  EXPECT_TRUE(near(G.anchor(g, v0), point(1.25, 2.5)));
  EXPECT_TRUE(near(G.anchor(g, v4), point(0, 0)));
  const std::vector<point> bends = to_vector(G.bends(g, v0));
  ASSERT_EQ(bends.size(), 1u);
  EXPECT_TRUE(near(bends[0], point(11.25, 20)));
  // The bundle and its continuation are one straight edge with the smaller id.
  const edge b = G.find_edge(std::min(bundle, on));
  ASSERT_NE(b, NULL_EDGE);
  EXPECT_EQ(G.find_edge(std::max(bundle, on)), NULL_EDGE);
  EXPECT_TRUE(G.node_belongs_to_edge(v0, b));
  EXPECT_TRUE(G.node_belongs_to_edge(G.find_node(2), b));
  EXPECT_EQ(G.number_of_bends(b), 0);
  // Without init the records keep what they held: only positions change.
  EXPECT_EQ(G.label(v0), "kept");
  EXPECT_TRUE(near(G.center(G.find_node(5)), point(20, 30)));
}

TEST(DrawFromDimeTest, ThickEdgeOfThreeMovesItsMembersASixthAndATwelfthBeside) {
  const dime_orth_plan_undi_graph D = thick_ladder(3);  // 0 .. 3 up, 4 .. 7 beside
  const int first = D.id(edge_between(D, 1, 5)), second = D.id(edge_between(D, 2, 6));
  draw_undi_graph G = drawing_of_graph(D);
  G.local_init(D);
  const node v0 = G.find_node(0);
  struct row {
    int id;
    double side;
    double y;
  };
  for (const row& r : {row{first, 1.0 / 6, 1}, row{second, 1.0 / 12, 2}}) {
    const edge g = G.find_edge(r.id);
    ASSERT_NE(g, NULL_EDGE) << r.id;
    ASSERT_TRUE(G.node_belongs_to_edge(v0, g)) << r.id;
    EXPECT_TRUE(near(G.anchor(g, v0), point(r.side * 10, 2.5))) << r.id;
    const std::vector<point> bends = to_vector(G.bends(g, v0));
    ASSERT_EQ(bends.size(), 1u) << r.id;
    EXPECT_TRUE(near(bends[0], point(r.side * 10 + 10, r.y * 10 + 10))) << r.id;
  }
  EXPECT_EQ(G.find_node(1), NULL_NODE);
  EXPECT_EQ(G.find_node(2), NULL_NODE);
  EXPECT_TRUE(G.nodes_with_marker(MARKER_THICK_FORK).empty());
}

TEST(DrawFromDimeTest, MembersOnTheFarSideSpreadFromTheForkEnd) {
  // The step from the fork back to the plain end carries the thickness: the
  // bundle runs south from the fork, and its member leaves to the right of
  // that way, to the west... of a ladder that has no west: use the second
  // column, whose members leave west.
  dime_orth_plan_undi_graph D = ladder(3);  // 3 (1,0), 4 (1,1), 5 (1,2)
  D.mark(D.find_node(4), MARKER_THICK_FORK);
  const edge e = edge_between(D, 3, 4);
  D.set_thickness_of_border_step(D.border_step_moving_along_edge(e, D.find_node(4)), 2);
  const int moved = D.id(edge_between(D, 4, 1));
  draw_undi_graph G = drawing_of_graph(D);
  G.local_init(D);
  const edge g = G.find_edge(moved);
  ASSERT_NE(g, NULL_EDGE);
  const node v3 = G.find_node(3);
  ASSERT_TRUE(G.node_belongs_to_edge(v3, g));
  // Walking from the fork (4) down to 3 the right side is west: -1/8.
  EXPECT_TRUE(near(G.anchor(g, v3), point(-1.25, 2.5)));
  const std::vector<point> bends = to_vector(G.bends(g, v3));
  ASSERT_EQ(bends.size(), 1u);
  EXPECT_TRUE(near(bends[0], point(18.75, 20)));
  EXPECT_EQ(G.find_node(4), NULL_NODE);
}

TEST(DrawFromDimeTest, ChainOfBendNodesComesBackAsOneEdgeWithItsSmallestId) {
  // A square 0 (0,0), 1 (1,0), 2 (1,1), 3 (0,1) whose nodes 1 and 2 stand
  // for bends: the path 0 - 1 - 2 - 3 turns at both.
  dime_orth_plan_undi_graph D(kgl_test::make_cycle(4), 21);
  D.mark(D.find_node(1), MARKER_BEND_NODE);
  D.mark(D.find_node(2), MARKER_BEND_NODE);
  const int chain =
      std::min({D.id(edge_between(D, 0, 1)), D.id(edge_between(D, 1, 2)), D.id(edge_between(D, 2, 3))});
  draw_undi_graph G = drawing_of_graph(D);
  G.local_init(D);
  EXPECT_EQ(G.number_of_nodes(), 2);
  EXPECT_EQ(G.number_of_edges(), 2);
  const edge g = G.find_edge(chain);
  ASSERT_NE(g, NULL_EDGE);
  const std::vector<point> bends = to_vector(G.bends(g, G.find_node(0)));
  ASSERT_EQ(bends.size(), 2u);
  EXPECT_TRUE(near(bends[0], point(20, 10)));
  EXPECT_TRUE(near(bends[1], point(20, 20)));
  EXPECT_TRUE(near(G.anchor(g, G.find_node(0)), point(0, 0)));
}

TEST(DrawFromDimeTest, BrokenBundlesAreFatal) {
  // A bundle of two from 0 north to the fork 1, which sends its member east
  // to 4 and goes on north to 2.
  struct row {
    const char* name;
    int angle;          // at the fork, for the step from the plain end
    bool thick_beyond;  // the step on from the fork keeps thickness 2
    bool prints;        // the point-node drawing writes a line first
    const char* message;
  };
  const std::vector<row> rows = {
      {"no thinning at a turn", 1, true, true,
       "draw_undi_graph::remove_bend_nodes : thickness inconsistency"},
      {"thinning on a straight run", 2, false, true,
       "draw_undi_graph::remove_bend_nodes : thickness inconsistency"},
      {"a corner of 270 degrees", 3, false, false,
       "draw_undi_graph::remove_bend_nodes : angle inconsistency"},
  };
  for (const row& r : rows) {
    dime_orth_plan_undi_graph D = ladder(3);
    const edge e01 = edge_between(D, 0, 1), e12 = edge_between(D, 1, 2), e14 = edge_between(D, 1, 4);
    D.mark(D.find_node(1), MARKER_THICK_FORK);
    const border_step s = D.border_step_moving_along_edge(e01, D.find_node(0));
    D.set_thickness_of_border_step(s, 2);
    D.set_angle_of_border_step(s, r.angle);
    if (r.thick_beyond)
      D.set_thickness_of_border_step(D.border_step_moving_along_edge(e12, D.find_node(1)), 2);
    std::string printed;
    if (r.prints && r.angle == 1)
      printed =
          "\nBorder step of edge " + std::to_string(D.id(e12)) + " from node 1 to node 2 has thickness 2";
    if (r.prints && r.angle == 2)
      printed =
          "\n Border step of edge " + std::to_string(D.id(e14)) + " from node 1 to node 4 has thickness 1";
    for (bool expanded : {false, true}) {
      draw_undi_graph G = drawing_of_graph(D);
      node_map<node> owner;
      owner.init(D.nodes_and_edges(), NULL_NODE);
      for (node v : D.nodes()) owner[v] = v;
      node_array<int> none(D.nodes_and_edges(), 0);
      kgl_test::throwing_handler guard;
      testing::internal::CaptureStdout();
      std::string message;
      try {
        if (expanded)
          G.remove_bend_nodes(D, D, none, none, owner);
        else
          G.remove_bend_nodes(D);
      } catch (const kgl_test::fatal_error& f) {
        message = f.what();
      }
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_EQ(message, r.message) << r.name;
      EXPECT_EQ(out, expanded ? "" : printed) << r.name;
    }
  }
}

TEST(DrawFromDimeTest, ABundleWhoseEdgeTheDrawingLacksIsFatal) {
  const dime_orth_plan_undi_graph D = thick_ladder(2);
  draw_undi_graph G = drawing_of_graph(D);
  G.del_edge(G.find_edge(D.id(edge_between(D, 0, 1))));
  EXPECT_DEATH(G.remove_bend_nodes(D), fatal("draw_undi_graph::remove_bend_node : no edge consistency"));
}

// ---------------------------------------------------------------- boxes

TEST(DrawFromDimeTest, BoxesShrinkToRectanglesWithAnchorsOnTheirSides) {
  // The ladder stands for its own expansion: nodes 0 and 1 form the box of
  // node 0 (2 wide, 1 high), every other node is its own point.
  dime_orth_plan_undi_graph X = ladder(3);
  X.mark(X.find_node(2), MARKER_REGULARIZATION);
  const dime_orth_plan_undi_graph& Y = X;
  node_map<node> owner;
  owner.init(Y.nodes_and_edges(), NULL_NODE);
  for (node v : Y.nodes()) owner[v] = v;
  owner[Y.find_node(1)] = Y.find_node(0);
  node_array<int> W(X.nodes_and_edges(), 0), H(X.nodes_and_edges(), 0);
  W[X.find_node(0)] = 2;
  H[X.find_node(0)] = 1;

  draw_undi_graph G = drawing_of_graph(Y);
  G.local_init(X, Y, owner, W, H, true);
  ASSERT_EQ(G.number_of_nodes(), 5);
  ASSERT_EQ(G.number_of_edges(), 6);
  EXPECT_EQ(G.find_node(1), NULL_NODE);
  const node box = G.find_node(0);
  ASSERT_NE(box, NULL_NODE);
  // Centre (0 + 2/2, 0 + 1/2) in grid units, size (2 + 1/2) x (1 + 1/2) units.
  EXPECT_TRUE(near(G.center(box), point(20, 15)));
  EXPECT_EQ(G.width(box), 25);
  EXPECT_EQ(G.height(box), 15);
  EXPECT_EQ(G.shape(box), SHAPE_RECTANGLE);
  const node point_node = G.find_node(4);
  EXPECT_TRUE(near(G.center(point_node), point(20, 20)));
  EXPECT_EQ(G.width(point_node), 5);
  EXPECT_EQ(G.height(point_node), 5);
  // The edges of both box nodes now meet the box where those nodes stood.
  const std::map<std::pair<int, int>, point> anchors = {
      {{0, 3}, point(-10, -5)}, {{1, 4}, point(-10, 5)}, {{1, 2}, point(-10, 5)}};
  for (const auto& a : anchors) {
    const edge e = G.find_edge(Y.id(edge_between(Y, a.first.first, a.first.second)));
    ASSERT_NE(e, NULL_EDGE);
    EXPECT_TRUE(near(G.anchor(e, box), a.second)) << a.first.first << "-" << a.first.second;
    EXPECT_TRUE(near(G.anchor(e, G.opposite(box, e)), point(0, 0)));
  }
  // A node that was not contracted carries each of its markers twice.
  const list<int> twice = G.markers(G.find_node(2));
  EXPECT_EQ(std::vector<int>(twice.begin(), twice.end()),
            (std::vector<int>{MARKER_REGULARIZATION, MARKER_REGULARIZATION}));
}

// ---------------------------------------------------------------- constructors and assignments

// Every drawn line (anchor point, bends, anchor point) runs in axis-parallel
// pieces, and every edge of g is back between its own ends.
testing::AssertionResult orthogonal_with_every_edge(const draw_undi_graph& D, const undi_graph& g) {
  for (edge e : g.edges()) {
    const edge f = D.find_edge(g.id(e));
    if (f == NULL_EDGE) return testing::AssertionFailure() << "edge " << g.id(e) << " is lost";
    const int a = D.id(D.source(f)), b = D.id(D.target(f));
    const int c = g.id(g.source(e)), d = g.id(g.target(e));
    if (!((a == c && b == d) || (a == d && b == c)))
      return testing::AssertionFailure() << "edge " << g.id(e) << " joins " << a << " and " << b;
  }
  if (D.number_of_edges() != g.number_of_edges() || D.number_of_nodes() != g.number_of_nodes())
    return testing::AssertionFailure() << "other elements than the input's";
  for (edge e : D.edges()) {
    std::vector<point> P{D.anchor_source_point(e)};
    for (const point& p : D.bends(e)) P.push_back(p);
    P.push_back(D.anchor_target_point(e));
    for (std::size_t i = 1; i < P.size(); ++i) {
      const point d = P[i] - P[i - 1];
      if (std::fabs(d.xcoord()) > 1e-6 && std::fabs(d.ycoord()) > 1e-6)
        return testing::AssertionFailure() << "edge " << D.id(e) << ": " << P[i - 1] << " - " << P[i];
    }
  }
  return testing::AssertionSuccess();
}

TEST(DrawFromDimeTest, DrawingOfADimensionedGraphReadsItsPositionsAndLeavesItAlone) {
  const undi_graph g = kgl_test::random_planar_degree4(4, 4, 3);
  const dime_orth_plan_undi_graph D(g, 30);
  const dime_orth_plan_undi_graph before(D);
  const draw_undi_graph G(D, false, true);
  for (node v : D.nodes()) {
    EXPECT_EQ(D.position_of_node(v), before.position_of_node(before.find_node(D.id(v))));
    const node w = G.find_node(D.id(v));
    if (w == NULL_NODE) continue;  // a bend or fork node
    const point p = D.position_of_node(v);
    EXPECT_TRUE(near(G.center(w), point(p.xcoord() * 10 + 10, p.ycoord() * 10 + 10))) << D.id(v);
    EXPECT_EQ(G.width(w), 5);
  }
  EXPECT_TRUE(G.nodes_with_marker(MARKER_BEND_NODE).empty());
  EXPECT_TRUE(G.nodes_with_marker(MARKER_THICK_FORK).empty());
  EXPECT_TRUE(orthogonal_with_every_edge(G, g));
}

TEST(DrawFromDimeTest, OrthogonalDrawingsWithoutSizesKeepEveryEdge) {
  struct row {
    const char* name;
    undi_graph g;
  };
  const std::vector<row> rows = {
      {"star of five (a thick edge)", kgl_test::make_graph(6, kgl_test::star_edges(5))},
      {"wheel of six", kgl_test::make_wheel(6)},
      {"random planar", kgl_test::random_planar(4, 4, 9)},
      {"K5 (crossings)", kgl_test::make_graph(5, kgl_test::complete_edges(5))},
  };
  for (const row& r : rows)
    for (int algorithm : {0, 21, 25, 30}) {
      const plan_undi_graph P(r.g, 0, true);
      const orth_plan_undi_graph O(P, 2, true);
      const draw_undi_graph G(O, algorithm, true);
      EXPECT_TRUE(orthogonal_with_every_edge(G, r.g)) << r.name << ", algorithm " << algorithm;
      EXPECT_TRUE(G.nodes_with_marker(MARKER_CROSSING_NODE).empty()) << r.name;
      draw_undi_graph A;
      A = O;
      EXPECT_TRUE(orthogonal_with_every_edge(A, r.g)) << r.name << ", assigned";
    }
}

TEST(DrawFromDimeTest, NodeSizesAreTruncatedIntoBoxes) {
  undi_graph g = kgl_test::make_cycle(4);
  g.new_constraint_node_width(g.find_node(0), 7.9);
  g.new_constraint_node_height(g.find_node(0), 2.2);
  const plan_undi_graph P(g, 0, true);
  const orth_plan_undi_graph O(P, 2, true);
  const draw_undi_graph G(O, 0, true);
  EXPECT_TRUE(orthogonal_with_every_edge(G, g));
  const node v = G.find_node(0);
  EXPECT_EQ(G.width(v), 75);  // (7 + 1/2) * 10
  EXPECT_EQ(G.height(v), 25);
  EXPECT_EQ(G.shape(v), SHAPE_RECTANGLE);
  for (node w : G.nodes()) {
    if (w != v) {
      EXPECT_EQ(G.width(w), 5);
    }
  }
}

// Every node of the representation sized, both forms. Nodes of degree above
// four leave thick edges with fork nodes in it, so the forks are sized too:
// they stay bends, and every node of the input still gets its box.
TEST(DrawFromDimeTest, DrawingsOfSizedDimensionedGraphs) {
  const struct {
    int side;
    unsigned seed;
  } inputs[] = {{4, 5}, {5, 2}, {5, 3}, {5, 4}, {5, 9}, {5, 12}};
  int forks = 0;
  for (const auto& in : inputs) {
    const undi_graph g = kgl_test::random_planar(in.side, in.side, in.seed);
    const dime_orth_plan_undi_graph X(g, 30);
    node_array<int> W(X.nodes_and_edges(), 0), H(X.nodes_and_edges(), 0);
    int k = 0;
    for (node v : X.nodes()) {
      W[v] = 1 + k % 3;
      H[v] = 1 + (k / 3) % 2;
      ++k;
      if (X.node_has_marker(v, MARKER_THICK_FORK)) ++forks;
    }
    for (bool centred : {false, true}) {
      const draw_undi_graph G(W, H, X, centred);
      EXPECT_TRUE(orthogonal_with_every_edge(G, g)) << in.seed << " " << centred;
      for (node v : g.nodes()) {
        const node x = X.find_node(g.id(v));
        const node w = G.find_node(g.id(v));
        ASSERT_NE(w, NULL_NODE) << in.seed;
        EXPECT_EQ(G.width(w), (W[x] + 0.5) * 10) << in.seed << " " << g.id(v);
        EXPECT_EQ(G.height(w), (H[x] + 0.5) * 10) << in.seed << " " << g.id(v);
      }
    }
  }
  EXPECT_GT(forks, 0);  // the inputs do carry thick edges
}

TEST(DrawFromDimeTest, RefinementShortensTheDrawingAndLeavesTheSourceAlone) {
  for (unsigned seed : {2u, 5u, 8u}) {
    const undi_graph g = kgl_test::random_planar(5, 5, seed);
    const dime_orth_plan_undi_graph D(g, 30);
    const dime_orth_plan_undi_graph before(D);
    const draw_undi_graph plain(D, false, true);
    const draw_undi_graph refined(D, true, true);
    for (node v : D.nodes())
      EXPECT_EQ(D.position_of_node(v), before.position_of_node(before.find_node(D.id(v))));
    EXPECT_TRUE(orthogonal_with_every_edge(refined, g)) << seed;
    EXPECT_LE(refined.total_edge_length(), plain.total_edge_length() + 1e-9) << seed;
  }
}

// ---------------------------------------------------------------- nodes of size zero

// g drawn as the area drawer draws it: the fewest-bends layout, the first
// edge's step from its source heading north, nodes expanded to the sizes of
// their constraints, then scale 1 and the sizes themselves as node sizes.
draw_undi_graph drawn_with_sizes(const undi_graph& g, const std::map<int, std::pair<int, int>>& sizes) {
  undi_graph G = g;
  for (node v : G.nodes()) {
    const auto it = sizes.find(G.id(v));
    const std::pair<int, int> wh = it == sizes.end() ? std::make_pair(1, 1) : it->second;
    G.new_constraint_node_width(v, wh.first);
    G.new_constraint_node_height(v, wh.second);
  }
  const plan_undi_graph P(G, 0, true);
  orth_plan_undi_graph O(P, 2, true);
  const edge e = O.find_edge(G.id(G.first_edge()));
  O.set_reference_border_step(O.source(e), e);
  draw_undi_graph D(O, NORTH, 0, true);
  D.set_scale(1.0);
  for (node v : D.all_nodes()) {
    const auto it = sizes.find(D.id(v));
    const std::pair<int, int> wh = it == sizes.end() ? std::make_pair(1, 1) : it->second;
    D.set_width(v, wh.first);
    D.set_height(v, wh.second);
  }
  return D;
}

// Two drawn lines share points only at an end node of both where both are
// anchored: that point, or a first stretch that both run along from it,
// shorter than a quarter unit (a point has four headings, and a node of
// size zero with more edges sends some of them out together). Segment by
// segment, for axis-parallel lines.
testing::AssertionResult lines_meet_only_at_common_ends(const draw_undi_graph& D, double eps = 1e-6) {
  struct piece {
    double x0, y0, x1, y1;  // x0 <= x1, y0 <= y1
    bool horizontal;
  };
  auto pieces_of = [&](edge e) {
    std::vector<piece> r;
    const std::vector<point> P = kgl_test::drawn_line(D, e);
    for (std::size_t i = 1; i < P.size(); ++i) {
      const point a = P[i - 1], b = P[i];
      if (a.distance(b) <= eps) continue;
      r.push_back({std::min(a.xcoord(), b.xcoord()), std::min(a.ycoord(), b.ycoord()),
                   std::max(a.xcoord(), b.xcoord()), std::max(a.ycoord(), b.ycoord()),
                   std::fabs(a.ycoord() - b.ycoord()) <= eps});
    }
    return r;
  };
  std::vector<edge> E;
  for (edge e : D.edges()) E.push_back(e);
  for (std::size_t i = 0; i < E.size(); ++i)
    for (std::size_t j = i + 1; j < E.size(); ++j) {
      const edge a = E[i], b = E[j];
      std::vector<point> common;
      for (node v : {D.source(a), D.target(a)})
        if (v == D.source(b) || v == D.target(b))
          if (D.anchor_point(a, v).distance(D.anchor_point(b, v)) <= eps)
            common.push_back(D.anchor_point(a, v));
      // The stretches both run along, each from a common anchor.
      std::vector<piece> shared;
      std::vector<std::pair<point, point>> touching;
      for (const piece& p : pieces_of(a))
        for (const piece& q : pieces_of(b)) {
          const double x0 = std::max(p.x0, q.x0), x1 = std::min(p.x1, q.x1);
          const double y0 = std::max(p.y0, q.y0), y1 = std::min(p.y1, q.y1);
          if (x0 > x1 + eps || y0 > y1 + eps) continue;
          if (x1 - x0 > eps || y1 - y0 > eps) {
            bool allowed = x1 - x0 < 0.25 && y1 - y0 < 0.25;
            bool from_common = false;
            for (const point& c : common)
              from_common =
                  from_common || c.distance(point(x0, y0)) <= eps || c.distance(point(x1, y1)) <= eps;
            if (!allowed || !from_common)
              return testing::AssertionFailure()
                     << kgl_test::drawing_detail::where(D, a) << " and "
                     << kgl_test::drawing_detail::where(D, b) << " run along each other from (" << x0 << ","
                     << y0 << ") to (" << x1 << "," << y1 << ")";
            shared.push_back({x0, y0, x1, y1, p.horizontal});
          } else {
            touching.push_back({point(x0, y0), point(x1, y1)});
          }
        }
      for (const auto& [t, unused] : touching) {
        bool ok = false;
        for (const point& c : common) ok = ok || c.distance(t) <= eps;
        for (const piece& s : shared)
          ok = ok || (t.xcoord() >= s.x0 - eps && t.xcoord() <= s.x1 + eps && t.ycoord() >= s.y0 - eps &&
                      t.ycoord() <= s.y1 + eps);
        if (!ok)
          return testing::AssertionFailure() << kgl_test::drawing_detail::where(D, a) << " and "
                                             << kgl_test::drawing_detail::where(D, b) << " meet at " << t;
      }
    }
  return testing::AssertionSuccess();
}

TEST(DrawFromDimeTest, EdgesOfANodeOfSizeZeroEndOnIt) {
  // A star whose centre is a point or a segment: with more edges than the
  // centre has sides, thick edges leave it, and the edges they carry must
  // still start on the centre and meet the others only there.
  struct row {
    int leaves;
    int w, h;  // of the centre
  };
  const row rows[] = {{5, 0, 0}, {6, 0, 0}, {7, 0, 0},  {8, 0, 0},
                      {8, 0, 3}, {8, 3, 0}, {12, 0, 2}, {6, 1, 1}};
  for (const row& r : rows) {
    const undi_graph g = kgl_test::make_graph(r.leaves + 1, kgl_test::star_edges(r.leaves));
    const draw_undi_graph D = drawn_with_sizes(g, {{0, {r.w, r.h}}});
    SCOPED_TRACE(testing::Message() << r.leaves << " leaves, centre " << r.w << " x " << r.h);
    EXPECT_TRUE(orthogonal_with_every_edge(D, g));
    EXPECT_TRUE(kgl_test::edges_are_orthogonal_and_attached(D));
    EXPECT_TRUE(kgl_test::no_segment_enters_a_box(D));
    EXPECT_TRUE(lines_meet_only_at_common_ends(D));
  }
}

}  // namespace
