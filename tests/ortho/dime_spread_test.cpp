// dime_orth_plan_undi_graph: spreading the members of thick edges along the
// sides of the boxes of expanded nodes.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "certificates.h"
#include "dime_checks.h"
#include "test_support.h"

using namespace dime_test;
using D_ = dime_orth_plan_undi_graph;
using offsets = D_::struct_expansion_offsets;
using xy = std::pair<int, int>;

namespace {

void pin(D_& D, int from, int to, int p) {
  D.set_pin_number_of_border_step(D.border_step_moving_along_edge(edge_of(D, from, to), D.find_node(from)),
                                  p);
}

// A box 0 at (0, 0) whose north edge is thick: it carries three members,
// of which two turn east at the forks 1 and 2 (to 4 and 5) and one goes on
// to 3; the east column 7 4 5 6 closes the faces.
D_ three_members() {
  const sketch S{{{0, 0}, {0, 2}, {0, 4}, {0, 6}, {6, 2}, {6, 4}, {6, 6}, {6, 0}},
                 {{0, 1}, {1, 2}, {2, 3}, {1, 4}, {2, 5}, {3, 6}, {6, 5}, {5, 4}, {4, 7}, {7, 0}}};
  D_ D = placed(S);
  thicken(D, 0, 1, 3, 1);
  thicken(D, 1, 2, 2, 1);
  D.mark(D.find_node(1), 39);
  D.mark(D.find_node(2), 39);
  return D;
}

// A star of degree 6: 0 with a thick edge north forking at 4 into 1 (west),
// 2 (north) and 3 (east), and one south forking at 5 into 6 (west), 7
// (south) and 8 (east).
D_ star_of_six() {
  const sketch S{{{0, 0}, {-3, 2}, {0, 5}, {3, 2}, {0, 2}, {0, -2}, {-3, -2}, {0, -5}, {3, -2}},
                 {{0, 4}, {4, 1}, {4, 2}, {4, 3}, {0, 5}, {5, 6}, {5, 7}, {5, 8}}};
  D_ D = placed(S);
  thicken(D, 0, 4, 2, 2);
  thicken(D, 0, 5, 2, 2);
  D.mark(D.find_node(4), 39);
  D.mark(D.find_node(5), 39);
  return D;
}

// The x (north and south sides) or y (east and west sides) of every point
// where an edge meets box v's side, in increasing order.
std::vector<int> attachments(const D_& X, const node_map<node>& M, node v, heading_type side) {
  std::vector<int> r;
  for (node n : X.nodes()) {
    if (M.get(n) != v) continue;
    for (edge e : X.adj_edges(n))
      if (M.get(X.opposite(n, e)) != v && X.position_of_node_with_respect_to_edge(e, n) == side)
        r.push_back(side == NORTH || side == SOUTH ? xy_of(X, n).first : xy_of(X, n).second);
  }
  std::sort(r.begin(), r.end());
  return r;
}

void expect_sound(const D_& X, const D_& S, const sizes& z, const node_map<node>& M) {
  EXPECT_TRUE(boxes_hold(X, S, z.W, z.H, M));
  EXPECT_TRUE(attachments_are_distinct(X, M));
  EXPECT_TRUE(is_dimensioned(X));
  EXPECT_TRUE(kgl_test::orth_records_hold(X));
  kgl_test::expect_embedded(X);
}

}  // namespace

TEST(DimeSpread, WithRoomForAllTheMembersMeetTheSideAtConsecutivePoints) {
  const D_ S = three_members();
  const sizes z(S, {{0, {2, 1}}});  // north offset 0: room 2 east of it
  expansion x(S, z);
  EXPECT_EQ(x.pie[S.find_node(0)].north_edge, 0);
  const int n = x.X.number_of_nodes();
  x.X.uncompress_edges(S, z.W, z.H, x.pie, x.M);
  expect_sound(x.X, S, z, x.M);
  EXPECT_EQ(attachments(x.X, x.M, S.find_node(0), NORTH), (std::vector<int>{0, 1, 2}));
  // Two bend nodes came, both forks went.
  EXPECT_EQ(x.X.number_of_nodes(), n + 2 - 2);
  EXPECT_EQ(x.X.find_node(1), NULL_NODE);
  EXPECT_EQ(x.X.find_node(2), NULL_NODE);
  list<node> bends = x.X.nodes_with_marker(1);
  EXPECT_EQ(bends.size(), 2);
  for (node b : bends) EXPECT_EQ(x.M[b], NULL_NODE);
  // The members turn off at their old heights and keep their ids.
  std::vector<xy> got;
  for (node b : bends) got.push_back(xy_of(x.X, b));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<xy>{{1, 5}, {2, 3}}));
  EXPECT_NE(x.X.find_edge(S.id(edge_of(S, 1, 4))), NULL_EDGE);
  EXPECT_NE(x.X.find_edge(S.id(edge_of(S, 2, 5))), NULL_EDGE);
  // Every step is plain now.
  for (edge e : x.X.edges()) EXPECT_EQ(x.X.thickness_of_edge(e), 1) << x.X.id(e);
}

TEST(DimeSpread, WithLessRoomTheRestStaysCompressed) {
  const D_ S = three_members();
  const sizes z(S, {{0, {1, 1}}});  // north offset 0: room 1
  expansion x(S, z);
  x.X.uncompress_edges(S, z.W, z.H, x.pie, x.M);
  expect_sound(x.X, S, z, x.M);
  EXPECT_EQ(attachments(x.X, x.M, S.find_node(0), NORTH), (std::vector<int>{0, 1}));
  // The first fork went; the line up to the second keeps thickness 2.
  EXPECT_EQ(x.X.find_node(1), NULL_NODE);
  const node f2 = x.X.find_node(2);
  ASSERT_NE(f2, NULL_NODE);
  EXPECT_EQ(x.X.degree(f2), 3);
  const edge down = x.X.find_edge_leaving_node_with_heading(f2, SOUTH);
  EXPECT_EQ(x.X.thickness_entering_node(down, f2), 2);
  EXPECT_EQ(x.X.thickness_leaving_node(down, f2), 1);
}

TEST(DimeSpread, AForkWithoutATurnTowardTheSideIsPassed) {
  // 1 forks west only, 2 east only: the east member is peeled at 2 and the
  // west one, on the other side, at 1.
  const sketch T{{{0, 0}, {0, 2}, {0, 4}, {0, 6}, {-4, 2}, {4, 4}}, {{0, 1}, {1, 2}, {2, 3}, {1, 4}, {2, 5}}};
  D_ S = placed(T);
  thicken(S, 0, 1, 2, 2);
  thicken(S, 1, 2, 2, 1);
  S.mark(S.find_node(1), 39);
  S.mark(S.find_node(2), 39);
  const sizes z(S, {{0, {2, 1}}});
  expansion x(S, z);
  EXPECT_EQ(x.pie[S.find_node(0)].north_edge, 1);
  x.X.uncompress_edges(S, z.W, z.H, x.pie, x.M);
  expect_sound(x.X, S, z, x.M);
  EXPECT_EQ(attachments(x.X, x.M, S.find_node(0), NORTH), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(x.X.nodes_with_marker(39).size(), 0);
}

TEST(DimeSpread, AStarOfSixSpreadsBothSides) {
  const D_ S = star_of_six();
  const sizes z(S, {{0, {4, 2}}});
  expansion x(S, z);
  x.X.uncompress_edges(S, z.W, z.H, x.pie, x.M);
  expect_sound(x.X, S, z, x.M);
  EXPECT_EQ(attachments(x.X, x.M, S.find_node(0), NORTH), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(attachments(x.X, x.M, S.find_node(0), SOUTH), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(x.X.nodes_with_marker(39).size(), 0);
  EXPECT_EQ(x.X.nodes_with_marker(1).size(), 4);
}

TEST(DimeSpread, ThinEdgesAndThickEdgesAwayFromBoxesAreLeftAlone) {
  // A thick edge between two nodes without size, and a box with plain edges.
  D_ S = placed(grid(3, 3));
  thicken(S, 6, 7, 2, 1);
  S.mark(S.find_node(7), 39);
  const sizes z(S, {{4, {2, 2}}});
  expansion x(S, z);
  const int n = x.X.number_of_nodes(), m = x.X.number_of_edges();
  x.X.uncompress_edges(S, z.W, z.H, x.pie, x.M);
  EXPECT_EQ(x.X.number_of_nodes(), n);
  EXPECT_EQ(x.X.number_of_edges(), m);
  const edge e = x.X.find_edge(S.id(edge_of(S, 6, 7)));
  EXPECT_EQ(x.X.thickness_leaving_node(e, x.X.find_node(6)), 2);
  EXPECT_TRUE(boxes_hold(x.X, S, z.W, z.H, x.M));
}

// ---------------------------------------------------------------- by pins

namespace {

// The star of six with every member pinned where it should meet the box of
// width 4: north pins count from the west end, south pins from the east end.
D_ pinned_star() {
  D_ S = star_of_six();
  pin(S, 1, 4, 1);
  pin(S, 2, 4, 2);
  pin(S, 3, 4, 3);
  pin(S, 6, 5, 3);
  pin(S, 7, 5, 2);
  pin(S, 8, 5, 1);
  return S;
}

}  // namespace

TEST(DimeSpreadWithPins, MembersMeetTheSideAtTheirPins) {
  const D_ S = pinned_star();
  const sizes z(S, {{0, {4, 2}}});
  expansion x(S, z, expansion::with_pins);
  EXPECT_EQ(x.pie[S.find_node(0)].north_edge, 2);
  EXPECT_EQ(x.pie[S.find_node(0)].west_south, 2);
  testing::internal::CaptureStdout();
  x.X.uncompress_edges_with_pins(S, z.W, z.H, x.pie, x.M);
  const std::string out = testing::internal::GetCapturedStdout();
  expect_sound(x.X, S, z, x.M);
  EXPECT_EQ(attachments(x.X, x.M, S.find_node(0), NORTH), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(attachments(x.X, x.M, S.find_node(0), SOUTH), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(x.X.nodes_with_marker(39).size(), 0);
  // One line per member before its difference with the offset, and the side
  // of the thick line each was spread on.
  EXPECT_NE(out.find("shift before difference = 3\n"), std::string::npos) << out;  // north, east member
  EXPECT_NE(out.find("shift before difference = 1\n"), std::string::npos) << out;  // north, west member
  EXPECT_NE(out.find("\n(edge expansion was performed on the right)"), std::string::npos);
  EXPECT_NE(out.find("\n(edge expansion was performed on the left)"), std::string::npos);
}

TEST(DimeSpreadWithPins, APinAtTheOffsetEndsTheStep) {
  // Every north member pinned at the middle's offset: no shift, nothing moves.
  D_ S = pinned_star();
  pin(S, 1, 4, 2);
  pin(S, 3, 4, 2);
  const sizes z(S, {{0, {4, 2}}});
  expansion x(S, z, expansion::with_pins);
  testing::internal::CaptureStdout();
  x.X.uncompress_edges_with_pins(S, z.W, z.H, x.pie, x.M);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(attachments(x.X, x.M, S.find_node(0), NORTH), (std::vector<int>{2}));
  EXPECT_NE(x.X.find_node(4), NULL_NODE);
  EXPECT_TRUE(boxes_hold(x.X, S, z.W, z.H, x.M));
}

TEST(DimeSpreadWithPins, PassingTheBoundsOfTheNodeIsReportedThenFatal) {
  D_ S = pinned_star();
  pin(S, 3, 4, 9);
  const sizes z(S, {{0, {4, 2}}});
  expansion x(S, z, expansion::with_pins);
  node b = NULL_NODE;
  for (node n : x.X.nodes())
    if (x.M[n] == S.find_node(0) && xy_of(x.X, n) == xy(2, 2)) b = n;
  ASSERT_NE(b, NULL_NODE);
  std::string message;
  testing::internal::CaptureStdout();
  {
    kgl_test::throwing_handler guard;
    try {
      x.X.uncompress_edges_with_pins(S, z.W, z.H, x.pie, x.M);
    } catch (const kgl_test::fatal_error& e) {
      message = e.what();
    }
  }
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(message,
            "dime_orth_plan_undi_graph::uncompress_edges_with_pins : passing the bounds of the node");
  const std::string report =
      "\nERROR: YOU'RE PASSING THE NODE'S BOUNDS!\n             node = " + std::to_string(x.X.id(b)) +
      " (supernode V = 0)\n"
      "     size (w x h) = 4 x 2\n"
      "pie[V].north_edge = 2\n"
      "         dir_away = north\n"
      "            shift = 7\n"
      "    my pin_number = 9\n"
      "    expansion dir = east\n"
      "        iteration = 3\n";
  EXPECT_NE(out.find(report), std::string::npos) << out;
}

// ---------------------------------------------------------------- fatal errors

TEST(DimeSpreadDeath, AThickStepWithoutAForkStops) {
  D_ S = three_members();
  S.unmark(S.find_node(1), 39);
  const sizes z(S, {{0, {2, 1}}});
  expansion x(S, z);
  EXPECT_DEATH(x.X.uncompress_edges(S, z.W, z.H, x.pie, x.M),
               fatal("dime_orth_plan_undi_graph::uncompress_edges : structure inconsistency"));
  EXPECT_DEATH(x.X.uncompress_edges_with_pins(S, z.W, z.H, x.pie, x.M),
               fatal("dime_orth_plan_undi_graph::uncompress_edges_with_pins : structure inconsistency"));
}

TEST(DimeSpreadDeath, ARightTurnWithoutAMemberStops) {
  // The records of the line's first step claim a member on its right and a
  // right turn at the fork 1, which has a member on its left only.
  const sketch T{{{0, 0}, {0, 2}, {0, 4}, {-4, 2}}, {{0, 1}, {1, 2}, {1, 3}}};
  D_ S = placed(T);
  thicken(S, 0, 1, 2, 1);
  S.mark(S.find_node(1), 39);
  const sizes z(S, {{0, {2, 1}}});
  expansion x(S, z);
  const node f = x.X.find_node(1);
  const edge line = x.X.find_edge_leaving_node_with_heading(f, SOUTH);
  const border_step up = x.X.border_step_moving_along_edge(line, x.X.opposite(f, line));
  x.X.set_angle_of_border_step(up, 1);
  EXPECT_DEATH(x.X.uncompress_edges(S, z.W, z.H, x.pie, x.M),
               fatal("dime_orth_plan_undi_graph::uncompress_edges : angle inconsistency"));
  EXPECT_DEATH(x.X.uncompress_edges_with_pins(S, z.W, z.H, x.pie, x.M),
               fatal("dime_orth_plan_undi_graph::uncompress_edges_with_pins : angle inconsistency"));
}

TEST(DimeSpreadDeath, RoomBeyondTheSideStops) {
  // Offsets that claim more room than the side has (none of the making of
  // room gives such): the walk along the side runs off its end.
  const D_ S = three_members();
  const sizes z(S, {{0, {1, 1}}});
  expansion x(S, z);
  x.pie[S.find_node(0)].north_edge = -3;
  EXPECT_DEATH(x.X.uncompress_edges(S, z.W, z.H, x.pie, x.M),
               fatal("dime_orth_plan_undi_graph::uncompress_edges : passing the bounds of the node"));
}

// ---------------------------------------------------------------- laid out and dimensioned

namespace {

// G laid out with the fewest bends, dimensioned by algorithm 30 (which
// gathers the edges sharing a side of a node into thick edges), its
// compaction dummies gone and its bends turned into nodes: the source that
// node expansion receives.
D_ expansion_source(const undi_graph& G) {
  D_ D(G, 30);
  D.remove_dummy_nodes_and_edges();
  list<node> N;
  list<edge> E;
  D.replace_bends_with_nodes(N, E);
  return D;
}

}  // namespace

TEST(DimeSpread, LaidOutStarsOfHighDegreeGetEveryMemberOnItsOwnPoint) {
  for (int degree = 5; degree <= 8; ++degree) {
    undi_graph G;
    const node c = G.new_node();
    for (int i = 0; i < degree; ++i) G.new_edge(c, G.new_node());
    const D_ S = expansion_source(G);
    ASSERT_EQ(S.number_of_bends(), 0);
    // More edges than sides: some side carries a thick edge.
    ASSERT_GT(S.nodes_with_marker(39).size(), 0);
    const sizes z(S, {{G.id(c), {degree, degree}}});
    expansion x(S, z);
    x.X.uncompress_edges(S, z.W, z.H, x.pie, x.M);
    SCOPED_TRACE(degree);
    expect_sound(x.X, S, z, x.M);
    EXPECT_EQ(x.X.nodes_with_marker(39).size(), 0);
    // Every leaf now reaches the box by its own point of a side.
    int attached = 0;
    for (heading_type side : {NORTH, EAST, SOUTH, WEST})
      attached += static_cast<int>(attachments(x.X, x.M, S.find_node(G.id(c)), side).size());
    EXPECT_EQ(attached, degree);
  }
}

TEST(DimeSpread, LaidOutGridsWithThickCornersAndBoxes) {
  // A 3 x 3 grid with two extra leaves at its centre (degree 6) and a box at
  // the centre and at a corner.
  undi_graph G;
  std::vector<node> v;
  for (int i = 0; i < 9; ++i) v.push_back(G.new_node());
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      if (c + 1 < 3) G.new_edge(v[r * 3 + c], v[r * 3 + c + 1]);
      if (r + 1 < 3) G.new_edge(v[r * 3 + c], v[(r + 1) * 3 + c]);
    }
  G.new_edge(v[4], G.new_node());
  G.new_edge(v[4], G.new_node());
  const D_ S = expansion_source(G);
  ASSERT_GT(S.nodes_with_marker(39).size(), 0);
  const sizes z(S, {{G.id(v[4]), {4, 3}}, {G.id(v[0]), {2, 2}}});
  expansion x(S, z);
  x.X.uncompress_edges(S, z.W, z.H, x.pie, x.M);
  expect_sound(x.X, S, z, x.M);
}
