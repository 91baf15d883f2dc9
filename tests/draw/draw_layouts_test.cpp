// Drawings of embedded graphs from their visibility representations (nodes
// as bars with vertical edges, or nodes as points with polyline edges) and
// the two layouts of rooted trees: fixed tables, and certificates on random
// biconnected, planarized and tree inputs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "builders.h"
#include "certificates.h"
#include "draw_checks.h"

using namespace draw_test;

namespace {

// ---------------------------------------------------------------- helpers

// The grid row and column of a drawn point (scale 10, shifted by one unit).
double grid(double c, double s = 10) { return (c - s) / s; }

bool integral(double x) { return std::fabs(x - std::round(x)) < 1e-9; }

std::string name(const draw_undi_graph& D, edge e) {
  std::ostringstream os;
  os << "edge " << D.id(e) << " (" << D.id(D.source(e)) << " -> " << D.id(D.target(e)) << ")";
  return os.str();
}

// Bars on integer rows, every edge a vertical line without bends in a column
// that both bars cover, from the lower bar's top side (or its centre) up to
// the upper bar's bottom side (or its centre), meeting no other bar on the
// way; the bars themselves are disjoint. O(n m)
testing::AssertionResult bars_and_columns(const draw_undi_graph& D) {
  const double s = D.scale(), eps = 1e-6;
  testing::AssertionResult boxes = kgl_test::boxes_hold(D);
  if (!boxes) return boxes;
  for (node v : D.nodes()) {
    if (D.height(v) != 0.5 * s || !integral(grid(D.center(v).ycoord(), s)) ||
        !integral(2 * grid(D.center(v).xcoord(), s)))
      return testing::AssertionFailure()
             << "node " << D.id(v) << " at " << D.center(v) << " is no bar on the grid";
  }
  for (edge e : D.edges()) {
    if (D.number_of_bends(e) != 0) return testing::AssertionFailure() << name(D, e) << " bends";
    node lo = D.source(e), up = D.target(e);
    if (D.center(lo).ycoord() > D.center(up).ycoord()) std::swap(lo, up);
    if (!(D.center(lo).ycoord() < D.center(up).ycoord()))
      return testing::AssertionFailure() << name(D, e) << " joins two bars of one row";
    const point pl = D.anchor_point(e, lo), pu = D.anchor_point(e, up);
    const double x = pl.xcoord();
    if (pu.xcoord() != x || !integral(grid(x, s)))
      return testing::AssertionFailure() << name(D, e) << " from " << pl << " to " << pu << " is no column";
    for (node v : {lo, up}) {
      const point c = D.center(v);
      if (std::fabs(x - c.xcoord()) > D.width(v) / 2 + eps)
        return testing::AssertionFailure() << name(D, e) << " misses the bar of node " << D.id(v);
    }
    const bool lo_ok =
        pl == D.center(lo) || std::fabs(pl.ycoord() - (D.center(lo).ycoord() + D.height(lo) / 2)) < eps;
    const bool up_ok =
        pu == D.center(up) || std::fabs(pu.ycoord() - (D.center(up).ycoord() - D.height(up) / 2)) < eps;
    if (!lo_ok || !up_ok)
      return testing::AssertionFailure() << name(D, e) << " does not leave its bars on their facing sides";
    const double y0 = D.center(lo).ycoord() + D.height(lo) / 2, y1 = D.center(up).ycoord() - D.height(up) / 2;
    for (node v : D.nodes()) {
      if (v == lo || v == up) continue;
      const point c = D.center(v);
      if (std::fabs(x - c.xcoord()) < D.width(v) / 2 - eps && c.ycoord() - D.height(v) / 2 < y1 - eps &&
          c.ycoord() + D.height(v) / 2 > y0 + eps)
        return testing::AssertionFailure() << name(D, e) << " passes through the bar of node " << D.id(v);
    }
  }
  return testing::AssertionSuccess();
}

// Point nodes on the grid (bar middles, so half columns), at distinct
// places; every edge runs from its lower end up to its upper end, turning
// into one column one row above the lower end and out of it one row below
// the upper end (no bend where an end sits on the column), and passes no
// other node. O(n m)
testing::AssertionResult points_and_polylines(const draw_undi_graph& D) {
  const double s = D.scale(), eps = 1e-6;
  testing::AssertionResult boxes = kgl_test::boxes_hold(D);
  if (!boxes) return boxes;
  for (edge e : D.edges()) {
    node lo = D.source(e), up = D.target(e);
    if (D.center(lo).ycoord() > D.center(up).ycoord()) std::swap(lo, up);
    const double yl = grid(D.center(lo).ycoord(), s), yu = grid(D.center(up).ycoord(), s);
    if (!integral(yl) || !integral(yu) || !(yl < yu))
      return testing::AssertionFailure() << name(D, e) << " does not go up from row to row";
    std::vector<point> P;
    P.push_back(D.center(lo));
    for (const point& b : D.bends(e, lo)) P.push_back(b);
    P.push_back(D.center(up));
    if (P.size() > 4) return testing::AssertionFailure() << name(D, e) << " has more than two bends";
    if (yu - yl == 1 && P.size() != 2)
      return testing::AssertionFailure() << name(D, e) << " bends between rows";
    for (std::size_t i = 1; i + 1 < P.size(); ++i) {
      const double x = grid(P[i].xcoord(), s), y = grid(P[i].ycoord(), s);
      if (!integral(x) || std::fabs(P[i].xcoord() - P[1].xcoord()) > eps || !(y == yl + 1 || y == yu - 1))
        return testing::AssertionFailure() << name(D, e) << " bends off its column at " << P[i];
    }
    if (P.size() == 4 && !(grid(P[1].ycoord(), s) == yl + 1 && grid(P[2].ycoord(), s) == yu - 1))
      return testing::AssertionFailure() << name(D, e) << " turns at the wrong rows";
    for (std::size_t i = 1; i < P.size(); ++i)
      if (!(P[i].ycoord() > P[i - 1].ycoord()))
        return testing::AssertionFailure() << name(D, e) << " does not rise steadily";
    for (node v : D.nodes()) {
      if (v == lo || v == up) continue;
      for (std::size_t i = 1; i < P.size(); ++i)
        if (segment(P[i - 1], P[i]).distance(D.center(v)) < eps)
          return testing::AssertionFailure() << name(D, e) << " passes node " << D.id(v);
    }
  }
  return testing::AssertionSuccess();
}

// The sum over the edges of the rows between their ends.
double vertical_length(const draw_undi_graph& D) {
  double sum = 0;
  for (edge e : D.edges()) sum += std::fabs(D.center(D.source(e)).ycoord() - D.center(D.target(e)).ycoord());
  return sum / D.scale();
}

std::set<int> edge_ids(const undi_graph& G) {
  std::set<int> r;
  for (edge e : G.edges()) r.insert(G.id(e));
  return r;
}

std::set<int> node_ids(const undi_graph& G) {
  std::set<int> r;
  for (node v : G.nodes()) r.insert(G.id(v));
  return r;
}

// The diamond: the 4-cycle 0 1 2 3 with the chord 0 2.
plan_undi_graph diamond() {
  return plan_undi_graph(kgl_test::make_graph(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}}));
}

// ---------------------------------------------------------------- visibility tables

struct node_row {
  int id;
  point center;
  double width;
};
struct edge_row {
  int id;
  point anchor_source, anchor_target;
  std::vector<point> bends;
};

void expect_table(const draw_undi_graph& D, const std::vector<node_row>& N, const std::vector<edge_row>& E) {
  ASSERT_EQ(D.number_of_nodes(), static_cast<int>(N.size()));
  ASSERT_EQ(D.number_of_edges(), static_cast<int>(E.size()));
  for (const node_row& r : N) {
    const node v = D.find_node(r.id);
    ASSERT_NE(v, NULL_NODE);
    EXPECT_EQ(D.center(v), r.center) << "node " << r.id;
    EXPECT_EQ(D.width(v), r.width) << "node " << r.id;
  }
  for (const edge_row& r : E) {
    const edge e = D.find_edge(r.id);
    ASSERT_NE(e, NULL_EDGE);
    EXPECT_EQ(D.anchor_source(e), r.anchor_source) << "edge " << r.id;
    EXPECT_EQ(D.anchor_target(e), r.anchor_target) << "edge " << r.id;
    EXPECT_EQ(to_vector(D.bends(e)), r.bends) << "edge " << r.id;
  }
}

// Rows of the diamond from its first face: 0 on row 0, 3 on row 1, 2 on
// row 2, 1 on row 3; bars 0 and 1 span columns 0 to 2, bar 2 columns 0 to
// 1, bar 3 column 0; the edges take columns 2, 0, 0, 0, 1.
TEST(DrawLayoutsTest, BarsOfTheDiamond) {
  const plan_undi_graph P = diamond();
  for (int algorithm : {7, 11}) {
    draw_undi_graph D(P, algorithm);
    expect_table(D,
                 {{0, point(20, 10), 22.5},
                  {1, point(20, 40), 22.5},
                  {2, point(15, 30), 12.5},
                  {3, point(10, 20), 2.5}},
                 {{0, point(10, 2.5), point(10, -2.5), {}},
                  {1, point(-10, -2.5), point(-5, 2.5), {}},
                  {2, point(-5, -2.5), point(0, 0), {}},
                  {3, point(0, 0), point(-10, 2.5), {}},
                  {4, point(0, 0), point(5, -2.5), {}}});
    for (node v : D.nodes()) {
      EXPECT_EQ(D.height(v), 5.0);
      EXPECT_EQ(D.shape(v), SHAPE_RECTANGLE);
      EXPECT_EQ(D.label(v), std::to_string(D.id(v)));
      EXPECT_EQ(D.label_position(v), D.center(v));
    }
    for (edge e : D.edges()) EXPECT_EQ(D.label_position(e), D.default_label_position(e));
    EXPECT_TRUE(bars_and_columns(D));
  }
}

TEST(DrawLayoutsTest, PolylinesOfTheDiamond) {
  const plan_undi_graph P = diamond();
  for (int algorithm : {9, 13}) {
    draw_undi_graph D(P, algorithm);
    // Edge 0 climbs three rows in column 2, away from both ends: two bends;
    // edge 4 climbs two rows in column 1, which runs through node 0: one bend
    // below node 2.
    expect_table(D,
                 {{0, point(20, 10), 5}, {1, point(20, 40), 5}, {2, point(15, 30), 5}, {3, point(10, 20), 5}},
                 {{0, point(0, 0), point(0, 0), {point(30, 20), point(30, 30)}},
                  {1, point(0, 0), point(0, 0), {}},
                  {2, point(0, 0), point(0, 0), {}},
                  {3, point(0, 0), point(0, 0), {}},
                  {4, point(0, 0), point(0, 0), {point(20, 20)}}});
    for (edge e : D.edges()) EXPECT_EQ(D.label(e), std::to_string(D.id(e)));
    EXPECT_TRUE(points_and_polylines(D));
  }
}

// ---------------------------------------------------------------- choosing the layout

TEST(DrawLayoutsTest, AlgorithmZeroOfABiconnectedGraphIsTheCompactedPolylineDrawing) {
  const plan_undi_graph P = kgl_test::random_biconnected(25, 40, 7);
  draw_undi_graph D0(P), D10(P, 10);
  expect_same_drawing(D0, D10);
  draw_undi_graph A;
  A = P;
  expect_same_drawing(A, D10);
  // From a plain graph: embedded first, then drawn the same way.
  undi_graph g(P);
  draw_undi_graph G(g);
  expect_same_drawing(G, draw_undi_graph(plan_undi_graph(g, 0, true), 10));
}

TEST(DrawLayoutsTest, NumbersElevenToFourteenRepeatSevenToTen) {
  const plan_undi_graph P = kgl_test::random_biconnected(30, 50, 11);
  for (int a = 7; a <= 10; ++a) expect_same_drawing(draw_undi_graph(P, a), draw_undi_graph(P, a + 4));
}

TEST(DrawLayoutsTest, NumbersWithoutALayoutLeaveTheRecordsFresh) {
  const plan_undi_graph P = diamond();
  for (int a : {1, 5, 6, 15, 16, 19, 99, -3}) {
    draw_undi_graph D(P, a);
    EXPECT_EQ(node_ids(D), node_ids(P));
    for (node v : D.nodes()) EXPECT_TRUE(D.node_info(v) == struct_draw_node_info()) << a;
    for (edge e : D.edges()) EXPECT_TRUE(D.edge_info(e) == struct_draw_edge_info()) << a;
  }
}

TEST(DrawLayoutsDeathTest, VisibilityDrawingsNeedABiconnectedGraph) {
  const plan_undi_graph P(kgl_test::make_graph(3, {{0, 1}, {1, 2}}));
  EXPECT_DEATH({ draw_undi_graph D(P, 7); }, fatal("plan_undi_graph::graph is not biconnected"));
  EXPECT_DEATH({ draw_undi_graph D(P, 10); }, fatal("plan_undi_graph::graph is not biconnected"));
}

// ---------------------------------------------------------------- certificates on random graphs

TEST(DrawLayoutsTest, VisibilityDrawingsOfRandomBiconnectedGraphs) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const int n = 10 + static_cast<int>(seed) * 7;
    const plan_undi_graph P = kgl_test::random_biconnected(n, 35, seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    draw_undi_graph B(P, 7), BC(P, 8), L(P, 9), LC(P, 10);
    for (const draw_undi_graph* D : {&B, &BC, &L, &LC}) {
      EXPECT_EQ(node_ids(*D), node_ids(P));
      EXPECT_EQ(edge_ids(*D), edge_ids(P));
      // A visibility drawing is planar: lines meet only at their common ends.
      EXPECT_TRUE(kgl_test::lines_meet_only_at(*D, {}));
    }
    EXPECT_TRUE(bars_and_columns(B));
    EXPECT_TRUE(bars_and_columns(BC));
    EXPECT_TRUE(points_and_polylines(L));
    EXPECT_TRUE(points_and_polylines(LC));
    // Compaction changes rows only, and never lengthens the edges in all:
    // the longest-path rows are one of the choices it weighs.
    EXPECT_LE(vertical_length(BC), vertical_length(B));
    EXPECT_LE(vertical_length(LC), vertical_length(L));
    for (node v : B.nodes()) {
      const node w = BC.find_node(B.id(v));
      EXPECT_EQ(B.center(v).xcoord(), BC.center(w).xcoord());
      EXPECT_EQ(B.width(v), BC.width(w));
    }
  }
}

// Without an st-digraph the graph is oriented from the first step of the
// outer face: its start is the lowest node, its stop the highest.
TEST(DrawLayoutsTest, TheOuterFaceChoosesTheLowestAndHighestNodes) {
  const plan_undi_graph P = kgl_test::random_biconnected(18, 30, 5);
  for (face f : P.all_faces()) {
    const border_step b = P.first_border_step(f);
    for (int a : {7, 8}) {
      draw_undi_graph D(P, a, f);
      ASSERT_TRUE(bars_and_columns(D));
      double lowest = D.center(D.first_node()).ycoord(), highest = lowest;
      for (node v : D.nodes()) {
        lowest = std::min(lowest, D.center(v).ycoord());
        highest = std::max(highest, D.center(v).ycoord());
      }
      EXPECT_EQ(D.center(D.find_node(P.id(P.start_node(b)))).ycoord(), lowest);
      EXPECT_EQ(D.center(D.find_node(P.id(P.stop_node(b)))).ycoord(), highest);
    }
    for (int a : {9, 10}) EXPECT_TRUE(points_and_polylines(draw_undi_graph(P, a, f)));
  }
}

// An st-digraph keeps its directions: every edge climbs from its start.
TEST(DrawLayoutsTest, AnStDigraphIsDrawnUpwardsFromItsSource) {
  plan_undi_graph P = kgl_test::random_biconnected(30, 40, 21);
  const node s = P.first_node(), t = P.opposite(s, P.first_adj_edge(s));
  P.make_st_orientation(s, t);
  node s2 = NULL_NODE, t2 = NULL_NODE;
  ASSERT_TRUE(P.is_st_digraph(s2, t2));
  for (int a : {7, 8, 9, 10}) {
    draw_undi_graph D(P, a);
    for (edge e : D.edges()) {
      ASSERT_TRUE(D.edge_is_directed(e));
      EXPECT_LT(D.center(D.start(e)).ycoord(), D.center(D.stop(e)).ycoord()) << name(D, e);
    }
    EXPECT_EQ(D.center(D.find_node(P.id(s))).ycoord(), 10);
  }
}

TEST(DrawLayoutsTest, LengthWeightsReachTheCompaction) {
  const plan_undi_graph P = kgl_test::random_biconnected(40, 45, 3);
  for (int a : {8, 10}) {
    draw_undi_graph plain(P, a);
    edge_array<int> ones(P.nodes_and_edges(), 1);
    expect_same_drawing(draw_undi_graph(P, a, NULL_FACE, true, &ones), plain);
    // The longest edge made dear can only get shorter.
    edge longest = P.first_edge();
    auto rows = [&](const draw_undi_graph& D, edge e) {
      const edge d = D.find_edge(P.id(e));
      return std::fabs(D.center(D.source(d)).ycoord() - D.center(D.target(d)).ycoord());
    };
    for (edge e : P.edges())
      if (rows(plain, e) > rows(plain, longest)) longest = e;
    edge_array<int> dear(P.nodes_and_edges(), 1);
    dear[longest] = 1000;
    draw_undi_graph D(P, a, NULL_FACE, true, &dear);
    EXPECT_LE(rows(D, longest), rows(plain, longest));
    EXPECT_LE(vertical_length(plain), vertical_length(D));
  }
}

TEST(DrawLayoutsTest, ParallelEdgesGetPolylinesOfTheirOwn) {
  const plan_undi_graph P(kgl_test::make_graph(3, {{0, 1}, {1, 2}, {2, 0}, {0, 1}, {1, 0}}));
  ASSERT_TRUE(P.is_biconnected());
  for (int a : {9, 10}) {
    draw_undi_graph D(P, a);
    EXPECT_EQ(node_ids(D), node_ids(P));
    EXPECT_EQ(edge_ids(D), edge_ids(P));
    EXPECT_TRUE(D.nodes_with_marker(MARKER_MULTIPLE_EDGE_SPLIT).empty());
    EXPECT_TRUE(kgl_test::lines_meet_only_at(D, {}));
    EXPECT_TRUE(kgl_test::boxes_hold(D));
  }
}

// Planarized graphs: crossing nodes drawn, then joined away; the lines then
// cross exactly where those nodes stood and every input edge comes back.
TEST(DrawLayoutsTest, CrossingNodesAreJoinedAwayAfterTheLayout) {
  std::vector<undi_graph> inputs = {kgl_test::make_graph(5, kgl_test::complete_edges(5)),
                                    kgl_test::make_graph(6, kgl_test::complete_bipartite_edges(3, 3)),
                                    kgl_test::make_graph(10, kgl_test::petersen_edges())};
  for (unsigned seed = 1; seed <= 4; ++seed) inputs.push_back(kgl_test::random_connected(14, 30, seed));
  int drawn = 0;
  for (const undi_graph& g : inputs) {
    const plan_undi_graph P(g);
    if (!P.is_biconnected()) continue;
    for (int a : {7, 8, 9, 10}) {
      draw_undi_graph kept(P, a, NULL_FACE, false);
      if (kept.nodes_with_marker(MARKER_CROSSING_NODE).empty()) continue;
      ++drawn;
      std::vector<point> crossings;
      for (node v : kept.nodes_with_marker(MARKER_CROSSING_NODE)) crossings.push_back(kept.center(v));
      draw_undi_graph D(P, a);
      EXPECT_EQ(node_ids(D), node_ids(g));
      EXPECT_EQ(edge_ids(D), edge_ids(g));
      EXPECT_TRUE(kgl_test::boxes_hold(D));
      EXPECT_TRUE(kgl_test::lines_meet_only_at(D, crossings));
      expect_same_drawing(D, draw_undi_graph(kept, true));
    }
  }
  EXPECT_GE(drawn, 12);
}

// ---------------------------------------------------------------- upward drawings

// Every edge's polyline rises steadily from one end to the other (from its
// start when rising says so).
testing::AssertionResult polylines_rise(const draw_undi_graph& D, bool from_start) {
  for (edge e : D.edges()) {
    node a = D.source(e);
    if (from_start) {
      if (!D.edge_is_directed(e)) return testing::AssertionFailure() << name(D, e) << " is undirected";
      a = D.start(e);
    } else if (D.center(D.target(e)).ycoord() < D.center(a).ycoord()) {
      a = D.target(e);
    }
    std::vector<point> P;
    P.push_back(D.anchor_point(e, a));
    for (const point& b : D.bends(e, a)) P.push_back(b);
    P.push_back(D.anchor_point(e, D.opposite(a, e)));
    for (std::size_t i = 1; i < P.size(); ++i)
      if (!(P[i].ycoord() > P[i - 1].ycoord()))
        return testing::AssertionFailure() << name(D, e) << " does not rise at " << P[i];
  }
  return testing::AssertionSuccess();
}

TEST(DrawLayoutsTest, UpwardDrawingsOfConnectedPlanarGraphs) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    const plan_undi_graph P(kgl_test::random_planar(4 + static_cast<int>(seed) % 3, 5, seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (int a : {17, 18}) {
      draw_undi_graph D(P, a);
      EXPECT_EQ(node_ids(D), node_ids(P));
      EXPECT_EQ(edge_ids(D), edge_ids(P));
      for (edge e : D.edges()) EXPECT_FALSE(D.edge_is_directed(e));
      EXPECT_TRUE(kgl_test::boxes_hold(D));
      EXPECT_TRUE(polylines_rise(D, false));
      EXPECT_TRUE(kgl_test::lines_meet_only_at(D, {}));
    }
    if (!P.is_biconnected()) expect_same_drawing(draw_undi_graph(P), draw_undi_graph(P, 17));
  }
}

// A non-planar graph that is not biconnected: planarized, drawn upward, its
// crossing nodes joined away; every input element comes back.
TEST(DrawLayoutsTest, UpwardDrawingOfAPlanarizedGraph) {
  kgl_test::edge_list E = kgl_test::complete_edges(5);
  E.push_back({4, 5});
  const undi_graph g = kgl_test::make_graph(6, E);
  draw_undi_graph D(g);
  EXPECT_EQ(node_ids(D), node_ids(g));
  EXPECT_EQ(edge_ids(D), edge_ids(g));
  EXPECT_TRUE(D.nodes_with_marker(MARKER_CROSSING_NODE).empty());
  EXPECT_TRUE(kgl_test::boxes_hold(D));
}

// Biconnected graphs that are not planar go the visibility road: the
// drawing is made of the planarized graph, whose crossing nodes it then
// joins away; every input element comes back.
TEST(DrawLayoutsTest, VisibilityDrawingOfAPlanarizedGraph) {
  const std::vector<undi_graph> inputs = {kgl_test::make_graph(5, kgl_test::complete_edges(5)),
                                          kgl_test::make_graph(6, kgl_test::complete_bipartite_edges(3, 3)),
                                          kgl_test::make_graph(10, kgl_test::petersen_edges())};
  for (const undi_graph& g : inputs) {
    SCOPED_TRACE(g.number_of_edges());
    ASSERT_TRUE(g.is_biconnected());
    const draw_undi_graph D(g);
    EXPECT_EQ(node_ids(D), node_ids(g));
    EXPECT_EQ(edge_ids(D), edge_ids(g));
    EXPECT_TRUE(D.nodes_with_marker(MARKER_CROSSING_NODE).empty());
    EXPECT_FALSE(D.crossings().empty());
    draw_undi_graph kept(g, false);
    EXPECT_FALSE(kept.nodes_with_marker(MARKER_CROSSING_NODE).empty());
    EXPECT_TRUE(kept.crossings().empty());
  }
}

TEST(DrawLayoutsTest, UpwardDrawingsKeepTheDirectionsOfTheGraph) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    plan_undi_graph P = kgl_test::random_thinned_st_planar(30, seed, 40);
    // Some edges undirected, some turned round.
    int k = 0;
    for (edge e : P.edges()) {
      if (k % 5 == 1) P.make_undirected(e);
      if (k % 5 == 3) P.reverse(e);
      ++k;
    }
    for (int a : {17, 18}) {
      draw_undi_graph D(P, a);
      for (edge e : D.edges()) {
        const edge f = P.find_edge(D.id(e));
        ASSERT_EQ(D.edge_is_directed(e), P.edge_is_directed(f));
        if (P.edge_is_directed(f)) {
          EXPECT_EQ(D.id(D.start(e)), P.id(P.start(f)));
        }
      }
      EXPECT_TRUE(kgl_test::lines_meet_only_at(D, {}));
    }
  }
}

TEST(DrawLayoutsTest, VisibilityDrawingsOfUpwardRepresentations) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    const plan_undi_graph P = kgl_test::random_st_planar(15 + 5 * static_cast<int>(seed), seed, true);
    const upwa_plan_undi_graph U(P, P.first_face(), 15, true);
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (int a = 7; a <= 14; ++a) {
      draw_undi_graph D(U, a);
      // The augmentation's source, sink and edges are gone.
      EXPECT_EQ(node_ids(D), node_ids(U));
      EXPECT_EQ(edge_ids(D), edge_ids(U));
      for (edge e : D.edges()) EXPECT_EQ(D.label(e), std::to_string(D.id(e)));
      EXPECT_TRUE(polylines_rise(D, true)) << a;
      EXPECT_TRUE(kgl_test::lines_meet_only_at(D, {})) << a;
      if (a == 7 || a == 8 || a == 11 || a == 12)
        EXPECT_TRUE(bars_and_columns(D)) << a;
      else
        EXPECT_TRUE(points_and_polylines(D)) << a;
    }
    draw_undi_graph A;
    A = U;
    expect_same_drawing(A, draw_undi_graph(U, 10));
    expect_same_drawing(draw_undi_graph(U), draw_undi_graph(U, 10));
  }
}

TEST(DrawLayoutsDeathTest, UpwardRepresentationsHaveOnlyVisibilityDrawings) {
  const upwa_plan_undi_graph U(kgl_test::random_st_planar(8, 2, true), 15, true);
  for (int a : {5, 6, 15, 17, -1})
    EXPECT_DEATH({ draw_undi_graph D(U, a); }, fatal("draw_undi_graph::local_init : invalid algorithm"));
}

// ---------------------------------------------------------------- trees

// A tree on n nodes with ids 0..n-1 from the edges, rooted at node 0.
tree make_tree(int n, const kgl_test::edge_list& edges) {
  undi_graph g = kgl_test::make_graph(n, edges);
  return tree(g, g.find_node(0));
}

std::map<int, point> centers(const draw_undi_graph& D) {
  std::map<int, point> r;
  for (node v : D.nodes()) r[D.id(v)] = D.center(v);
  return r;
}

TEST(DrawLayoutsTest, TreeLayoutTable) {
  struct row {
    std::string what;
    int n;
    kgl_test::edge_list edges;
    int algorithm;
    std::map<int, point> expected;
  };
  const kgl_test::edge_list cherry = {{0, 1}, {0, 2}};
  const kgl_test::edge_list three = {{0, 1}, {0, 2}, {0, 3}};
  const kgl_test::edge_list four = {{0, 1}, {0, 2}, {0, 3}, {0, 4}};
  // r = 0 with sons a = 1 (sons 3, 4) and b = 2.
  const kgl_test::edge_list uneven = {{0, 1}, {0, 2}, {1, 3}, {1, 4}};
  const std::vector<row> rows = {
      {"single node, leaf counts", 1, {}, 5, {{0, point(10, 10)}}},
      {"single node, odd widths", 1, {}, 6, {{0, point(10, 10)}}},
      {"two leaves, leaf counts", 3, cherry, 5, {{0, point(15, 20)}, {1, point(10, 10)}, {2, point(20, 10)}}},
      {"two leaves, by default", 3, cherry, 0, {{0, point(15, 20)}, {1, point(10, 10)}, {2, point(20, 10)}}},
      {"two leaves, odd widths", 3, cherry, 6, {{0, point(20, 20)}, {1, point(10, 10)}, {2, point(30, 10)}}},
      {"three leaves, odd widths",
       4,
       three,
       6,
       {{0, point(20, 20)}, {1, point(10, 10)}, {2, point(20, 10)}, {3, point(30, 10)}}},
      {"four leaves, odd widths",
       5,
       four,
       6,
       {{0, point(30, 20)}, {1, point(10, 10)}, {2, point(20, 10)}, {3, point(40, 10)}, {4, point(50, 10)}}},
      {"uneven, leaf counts",
       5,
       uneven,
       5,
       {{0, point(22.5, 30)},
        {1, point(15, 20)},
        {2, point(30, 20)},
        {3, point(10, 10)},
        {4, point(20, 10)}}},
      {"uneven, odd widths",
       5,
       uneven,
       6,
       {{0, point(40, 30)}, {1, point(20, 20)}, {2, point(60, 20)}, {3, point(10, 10)}, {4, point(30, 10)}}},
  };
  for (const row& r : rows) {
    const tree T = make_tree(r.n, r.edges);
    draw_undi_graph D(T, r.algorithm);
    EXPECT_EQ(centers(D), r.expected) << r.what;
    for (node v : D.nodes()) {
      EXPECT_EQ(D.width(v), 5.0) << r.what;
      EXPECT_EQ(D.label(v), std::to_string(D.id(v))) << r.what;
      EXPECT_EQ(D.label_position(v), D.center(v)) << r.what;
    }
    for (edge e : D.edges()) {
      EXPECT_EQ(D.label(e), std::to_string(D.id(e))) << r.what;
      EXPECT_EQ(D.label_position(e), D.default_label_position(e)) << r.what;
    }
  }
}

TEST(DrawLayoutsTest, ATreeNumberWithoutLayoutOnlyFillsTheRecords) {
  const tree T = make_tree(4, {{0, 1}, {0, 2}, {2, 3}});
  for (int a : {7, 1, -1}) {
    draw_undi_graph D(T, a);
    for (node v : D.nodes()) {
      EXPECT_EQ(D.center(v), point(0, 0));
      EXPECT_EQ(D.body_color(v), palette::yellow);
      EXPECT_EQ(D.label(v), std::to_string(D.id(v)));
    }
    for (edge e : D.edges()) EXPECT_EQ(D.body_color(e), palette::black);
  }
}

// Fathers one row above their sons and centred over their first and last
// son, no two nodes at one place; leaf counts put the leaves, in depth-first
// order, on the columns 0, 1, 2, ...; odd widths keep every subtree inside
// its own band of columns.
void expect_tree_layout(const tree& T, const draw_undi_graph& D, int algorithm) {
  auto at = [&](node v) { return D.center(D.find_node(T.id(v))); };
  std::set<std::pair<double, double>> seen;
  for (node v : T.nodes()) {
    EXPECT_TRUE(seen.insert({at(v).xcoord(), at(v).ycoord()}).second) << "two nodes at " << at(v);
    const node f = T.father(v);
    if (f != NULL_NODE) {
      EXPECT_EQ(at(f).ycoord(), at(v).ycoord() + 10);
    }
    const node first = T.first_son(v);
    if (first != NULL_NODE) {
      EXPECT_DOUBLE_EQ(at(v).xcoord(), (at(first).xcoord() + at(T.last_son(v)).xcoord()) / 2);
    }
  }
  double lowest = at(T.root()).ycoord();
  for (node v : T.nodes()) lowest = std::min(lowest, at(v).ycoord());
  EXPECT_EQ(lowest, 10);
  if (algorithm == 5) {
    node_array<int> level(T.nodes_and_edges(), 0);
    list<node> order;
    T.pre_order_visit(level, order, NULL_NODE, 0);
    double column = 0;
    for (node v : order) {
      if (T.degree(v) != 1 || v == T.root()) continue;
      EXPECT_EQ(grid(at(v).xcoord()), column);
      column += 1;
    }
  } else {
    for (node v : T.nodes()) EXPECT_TRUE(integral(grid(at(v).xcoord()))) << at(v);
  }
}

TEST(DrawLayoutsTest, TreeLayoutsOfRandomTrees) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    const int n = 5 + static_cast<int>(seed) * 9;
    undi_graph g = kgl_test::random_connected(n, n - 1, seed);
    const tree T(g, g.find_node(static_cast<int>(seed) % n));
    for (int a : {5, 6}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " layout " + std::to_string(a));
      draw_undi_graph D(T, a);
      EXPECT_EQ(node_ids(D), node_ids(T));
      expect_tree_layout(T, D, a);
      draw_undi_graph A;
      A = T;
      if (a == 5) expect_same_drawing(A, D);
    }
  }
}

}  // namespace
