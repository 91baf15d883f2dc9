// dime_orth_plan_undi_graph: making room for expanded nodes, building their
// boxes, moving edge ends, second sides of segment boxes, corners.

#include <gtest/gtest.h>

#include <map>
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

// A node 0 at (0, 0) with an arm of two units in every heading: 1 north,
// 2 east, 3 south, 4 west.
sketch plus() { return sketch{{{0, 0}, {0, 2}, {2, 0}, {0, -2}, {-2, 0}}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}}; }

}  // namespace

// ---------------------------------------------------------------- making room

TEST(DimeMakeRoom, OffsetsLeaveRoomForTheMembersOfThickEdges) {
  // {heading of the arm, size of the node, thickness leaving, thickness back, offset expected}
  struct row {
    heading_type arm;
    int size, t_here, t_back, want;
  };
  const row rows[] = {
      {NORTH, 3, 2, 2, 2},  // 3 members, r = 4 / 3 capped at 1: one unit short of the east end
      {NORTH, 2, 3, 3, 1},  // 5 members, r = 0.6: 2 - trunc(1.2)
      {NORTH, 4, 1, 1, 4},  // a plain edge attaches at the east end
      {SOUTH, 4, 1, 1, 0},  // ... and at the west end on the south side
      {SOUTH, 4, 3, 1, 2},  // two members to spread west of it
      {WEST, 3, 2, 2, 2},  {EAST, 3, 3, 1, 2}, {WEST, 2, 3, 3, 1}, {EAST, 2, 1, 1, 0}, {WEST, 2, 1, 1, 2},
  };
  const int arm_of[4] = {1, 2, 3, 4};
  for (const row& r : rows) {
    D_ D = placed(plus());
    thicken(D, 0, arm_of[r.arm], r.t_here, r.t_back);
    const bool wide = r.arm == NORTH || r.arm == SOUTH;
    const sizes z(D, {{0, wide ? xy{r.size, 0} : xy{0, r.size}}});
    node_array<point> at;
    node_array<offsets> pie;
    D.make_room_for_expanded_nodes(z.W, z.H, at, pie);
    const offsets& o = pie[D.find_node(0)];
    const int got = r.arm == NORTH   ? o.north_edge
                    : r.arm == SOUTH ? o.west_south
                    : r.arm == EAST  ? o.east_edge
                                     : o.west_edge;
    EXPECT_EQ(got, r.want) << D.heading_name(r.arm) << " " << r.size << " " << r.t_here << " " << r.t_back;
  }
}

TEST(DimeMakeRoom, CentredOffsetsHalveTheSides) {
  D_ D = placed(plus());
  thicken(D, 0, 1, 3, 3);  // thickness plays no part here
  const sizes z(D, {{0, {5, 4}}});
  node_array<point> at;
  node_array<offsets> pie;
  D.make_room_for_expanded_nodes_centred(z.W, z.H, at, pie);
  const offsets& o = pie[D.find_node(0)];
  EXPECT_EQ(o.north_edge, 2);
  EXPECT_EQ(o.west_south, 2);
  EXPECT_EQ(o.east_edge, 2);
  EXPECT_EQ(o.west_edge, 2);
  // The arms line up with the middles of the sides.
  EXPECT_EQ(at[D.find_node(1)], point(2, 6));
  EXPECT_EQ(at[D.find_node(2)], point(7, 2));
  EXPECT_EQ(at[D.find_node(3)], point(2, -2));
  EXPECT_EQ(at[D.find_node(4)], point(-2, 2));
}

TEST(DimeMakeRoom, PinsGiveTheOffsetsCountedFromThePreviousCorner) {
  // The north arm is thick up to a fork 5 at (0, 1), where a member turns
  // east to 6; the pin of the arm's far part decides, not the thick part's.
  sketch S{{{0, 0}, {0, 3}, {2, 0}, {0, -2}, {-2, 0}, {0, 1}, {2, 1}},
           {{0, 5}, {5, 1}, {5, 6}, {0, 2}, {0, 3}, {0, 4}, {6, 2}}};
  D_ D = placed(S);
  thicken(D, 0, 5, 2, 1);
  auto pin = [&](int from, int to, int p) {
    D.set_pin_number_of_border_step(D.border_step_moving_along_edge(edge_of(D, from, to), D.find_node(from)),
                                    p);
  };
  pin(1, 5, 3);
  pin(5, 0, 1);  // the thick part's own pin is not read
  pin(3, 0, 1);
  pin(2, 0, 2);
  pin(4, 0, 0);
  const sizes z(D, {{0, {4, 5}}});
  node_array<point> at;
  node_array<offsets> pie;
  D.make_room_for_expanded_nodes_with_pins(z.W, z.H, at, pie);
  const offsets& o = pie[D.find_node(0)];
  EXPECT_EQ(o.north_edge, 3);
  EXPECT_EQ(o.west_south, 4 - 1);
  EXPECT_EQ(o.east_edge, 5 - 2);
  EXPECT_EQ(o.west_edge, 0);

  // No pin: the offset of the thickness form (a plain edge: the east end);
  // a pin beyond the side: clamped to the side.
  pin(1, 5, -1);
  pin(3, 0, 9);
  D.make_room_for_expanded_nodes_with_pins(z.W, z.H, at, pie);
  EXPECT_EQ(pie[D.find_node(0)].north_edge, 4 - 1);  // the thick part leaves one unit
  EXPECT_EQ(pie[D.find_node(0)].west_south, 0);
}

TEST(DimeMakeRoom, ShiftsAddUpAndFollowTheChainsOfTheExpandedNode) {
  // The centre of a 3 x 3 grid becomes 2 wide and 3 high; plain edges.
  D_ D = placed(grid(3, 3));
  const sizes z(D, {{4, {2, 3}}});
  node_array<point> at;
  node_array<offsets> pie;
  D.make_room_for_expanded_nodes(z.W, z.H, at, pie);
  const std::map<int, xy> want = {{0, {0, 0}}, {1, {1, 0}}, {2, {4, 0}}, {3, {0, 4}}, {4, {1, 1}},
                                  {5, {4, 1}}, {6, {0, 5}}, {7, {3, 5}}, {8, {4, 5}}};
  for (const auto& [id, p] : want) EXPECT_EQ(at[D.find_node(id)], point(p.first, p.second)) << "node " << id;
  // The source is only read.
  EXPECT_EQ(positions(D), (std::map<int, xy>{{0, {0, 0}},
                                             {1, {1, 0}},
                                             {2, {2, 0}},
                                             {3, {0, 1}},
                                             {4, {1, 1}},
                                             {5, {2, 1}},
                                             {6, {0, 2}},
                                             {7, {1, 2}},
                                             {8, {2, 2}}}));
}

TEST(DimeMakeRoom, EqualCoordinatesDoNotShift) {
  // 0 and 3 share x, 0 and 1 share y; 0 is 2 x 2, 3 is 1 wide.
  sketch S{{{0, 0}, {1, 0}, {1, 3}, {0, 3}}, {{0, 1}, {1, 2}, {2, 3}}};
  D_ D = placed(S);
  const sizes z(D, {{0, {2, 2}}, {3, {1, 0}}});
  node_array<point> at;
  node_array<offsets> pie;
  D.make_room_for_expanded_nodes(z.W, z.H, at, pie);
  EXPECT_EQ(at[D.find_node(0)], point(0, 0));
  EXPECT_EQ(at[D.find_node(3)], point(0, 5));  // north of 0, not east of it
  EXPECT_EQ(at[D.find_node(1)], point(4, 0));  // east of both, as high as 0
  EXPECT_EQ(at[D.find_node(2)], point(4, 5));
}

// ---------------------------------------------------------------- unit chains

TEST(DimeUnitChains, AnExistingEdgeIsCutIntoUnitPiecesAndItsFarPieceKeepsWhatItCarried) {
  sketch S{{{0, 0}, {5, 0}, {5, 2}, {0, 2}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}};
  D_ D = placed(S);
  const node v = D.find_node(0);
  const edge e = edge_of(D, 0, 1);
  D.mark(e, 7);
  D.make_directed(e, v);
  D.new_constraint_uncrossable_edge(e);
  thicken(D, 0, 1, 2, 1);
  const int edges_before = D.number_of_edges();

  list<node> L;
  L.append(D.find_node(2));  // the list is appended to, not cleared
  D.new_unit_chain_from_node(v, 3, EAST, L);
  ASSERT_EQ(L.size(), 4);
  std::vector<xy> got;
  for (node x : L) got.push_back(xy_of(D, x));
  EXPECT_EQ(got, (std::vector<xy>{{5, 2}, {1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(D.number_of_edges(), edges_before + 3);

  const edge far = D.find_edge(0);
  ASSERT_NE(far, NULL_EDGE);
  EXPECT_EQ(xy_of(D, D.source(far)), xy(3, 0));
  EXPECT_EQ(xy_of(D, D.target(far)), xy(5, 0));
  EXPECT_TRUE(D.edge_has_marker(far, 7));
  EXPECT_TRUE(D.edge_is_directed(far));
  EXPECT_EQ(D.constraints_on_edge(far).size(), 1);
  EXPECT_EQ(D.number_of_constraints(), 1);
  EXPECT_EQ(D.thickness_leaving_node(far, D.source(far)), 2);
  node c = v;
  for (int i = 0; i < 3; ++i) {
    const edge piece = D.find_edge_leaving_node_with_heading(c, EAST);
    EXPECT_EQ(D.length_of_edge(piece), 1);
    EXPECT_TRUE(D.markers(piece).empty());
    EXPECT_FALSE(D.edge_is_directed(piece));
    EXPECT_TRUE(D.constraints_on_edge(piece).empty());
    EXPECT_EQ(D.thickness_leaving_node(piece, c), 1);
    c = D.opposite(c, piece);
  }
  EXPECT_TRUE(kgl_test::orth_records_hold(D));
  EXPECT_TRUE(is_dimensioned(D));
}

TEST(DimeUnitChains, WithoutAnEdgeANewOneIsMadeAndItsEndComesLast) {
  sketch S{{{0, 0}, {5, 0}, {5, 2}, {0, 2}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}};
  D_ D = placed(S);
  list<node> L;
  D.new_unit_chain_from_node(D.find_node(3), 3, NORTH, L);
  std::vector<xy> got;
  for (node x : L) got.push_back(xy_of(D, x));
  EXPECT_EQ(got, (std::vector<xy>{{0, 3}, {0, 4}, {0, 5}}));
  EXPECT_EQ(D.degree(L.back()), 1);
  EXPECT_TRUE(is_dimensioned(D));
}

// ---------------------------------------------------------------- moving an edge end

TEST(DimeMoveEdgeEnd, TheEdgeMovesBesideItselfWithEverythingItCarried) {
  // A rectangle whose west side 4 runs from v = 0 up to u = 4; u is then put
  // above w = 1, where the edge's lower end goes.
  sketch S{{{0, 0}, {2, 0}, {4, 0}, {4, 3}, {0, 3}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 4}}};
  D_ D = placed(S);
  const node v = D.find_node(0), w = D.find_node(1), u = D.find_node(4);
  const edge e = edge_of(D, 0, 4);
  D.mark(e, 5);
  D.make_directed(e, v);
  D.new_constraint_uncrossable_edge(e);
  thicken(D, 0, 4, 3, 2);
  D.set_pin_number_of_border_step(D.border_step_moving_along_edge(e, v), 7);
  D.set_reference_border_step(D.border_step_moving_along_edge(e, v));
  D.set_position_of_node(u, point(2, 3));

  const edge n = D.move_edge_end_to_node(v, e, w);
  EXPECT_EQ(D.id(n), 4);
  EXPECT_EQ(D.source(n), w);  // the end that replaced the source is the source
  EXPECT_TRUE(D.edge_is_directed(n));
  EXPECT_EQ(D.start(n), w);
  EXPECT_TRUE(D.edge_has_marker(n, 5));
  EXPECT_EQ(D.constraints_on_edge(n).size(), 1);
  const border_step sn = D.border_step_moving_along_edge(n, w);
  EXPECT_EQ(D.initial_heading_of_border_step(sn), NORTH);
  EXPECT_EQ(D.initial_heading_of_border_step(D.opposite_border_step(sn)), SOUTH);
  EXPECT_EQ(D.thickness_of_border_step(sn), 3);
  EXPECT_EQ(D.thickness_of_border_step(D.opposite_border_step(sn)), 2);
  EXPECT_EQ(D.pin_number_of_border_step(sn), 7);
  EXPECT_EQ(D.reference_border_step(), sn);
  EXPECT_EQ(D.degree(v), 1);
  EXPECT_EQ(D.degree(w), 3);
  kgl_test::expect_embedded(D);
  EXPECT_TRUE(kgl_test::orth_records_hold(D));
  EXPECT_TRUE(is_dimensioned(D));
  EXPECT_TRUE(D.face_is_orthogonal(D.external_face()));
}

TEST(DimeMoveEdgeEnd, MovingAcrossTheExternalFaceKeepsItOutside) {
  // A square 0 4 5 6 east of the edge 0-4, and a leaf 1 west of 0: the edge
  // moves to the leaf, through the external face.
  const sketch S{{{0, 0}, {-2, 0}, {0, 3}, {3, 3}, {3, 0}}, {{0, 2}, {0, 1}, {2, 3}, {3, 4}, {4, 0}}};
  D_ D = placed(S);
  const node v = D.find_node(0), w = D.find_node(1), u = D.find_node(2);
  D.set_position_of_node(u, point(-2, 3));
  const edge n = D.move_edge_end_to_node(v, edge_of(D, 0, 2), w);
  EXPECT_EQ(D.id(n), 0);
  EXPECT_EQ(D.degree(v), 2);
  EXPECT_EQ(D.angle_of_node_in_face(w, D.external_face()), 3);  // 270 degrees outside at w
  kgl_test::expect_embedded(D);
  EXPECT_TRUE(kgl_test::orth_records_hold(D));
  EXPECT_TRUE(is_dimensioned(D));
}

TEST(DimeMoveEdgeEndDeath, AStepWithoutHeadingHasNothingToTurnFrom) {
  sketch S{{{0, 0}, {2, 0}, {4, 0}, {4, 3}, {0, 3}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 4}}};
  D_ D = placed(S);
  const edge e = edge_of(D, 0, 4);
  D.set_heading_of_border_step(D.border_step_moving_along_edge(e, D.find_node(0)), NO_HEADING);
  EXPECT_DEATH(
      D.move_edge_end_to_node(D.find_node(0), e, D.find_node(1)),
      fatal("dime_orth_plan_undi_graph::move_edge_end_to_node : no edge to turn from at the new end"));
}

// ---------------------------------------------------------------- boxes

TEST(DimeBoxes, ExpandedNodesBecomeBoxesOfUnitChainsWithTheirEdgesOnTheirSides) {
  struct row {
    int rows, cols;
    std::map<int, xy> sizes_by_id;
  };
  const row rows[] = {
      {3, 3, {{4, {2, 3}}}},                // the centre of a grid
      {3, 3, {{0, {2, 2}}}},                // a corner of the grid
      {4, 4, {{5, {2, 1}}, {10, {1, 2}}}},  // two boxes on one diagonal
      {4, 4, {{5, {3, 2}}, {6, {1, 1}}}},   // two boxes side by side
      {3, 3, {{4, {3, 0}}}},                // a horizontal segment
      {3, 3, {{4, {0, 2}}}},                // a vertical segment
      {3, 4, {{1, {1, 1}}, {6, {2, 0}}, {9, {0, 3}}}},
  };
  for (const row& r : rows) {
    D_ S = placed(grid(r.rows, r.cols));
    const sizes z(S, r.sizes_by_id);
    expansion x(S, z);
    SCOPED_TRACE(testing::Message() << r.rows << " x " << r.cols << ", box at "
                                    << r.sizes_by_id.begin()->first);
    EXPECT_TRUE(boxes_hold(x.X, S, z.W, z.H, x.M));
    EXPECT_TRUE(is_dimensioned(x.X));
    EXPECT_TRUE(kgl_test::orth_records_hold(x.X));
    kgl_test::expect_embedded(x.X);
    // Every node of the source keeps its id and maps to its own node.
    for (node v : S.nodes()) EXPECT_EQ(x.M[x.X.find_node(S.id(v))], v);
    // Every edge of the source is still there, with its id.
    for (edge e : S.edges()) EXPECT_NE(x.X.find_edge(S.id(e)), NULL_EDGE);
  }
}

TEST(DimeBoxes, ThickEdgesAttachShortOfTheCornerAndCentredEdgesInTheMiddle) {
  // A star of degree 6: two thick edges north and south of 0, forking at 5
  // and 6 into three leaves each.
  sketch T{{{0, 0}, {-3, 2}, {0, 5}, {3, 2}, {0, 2}, {0, -2}, {-3, -2}, {0, -5}, {3, -2}},
           {{0, 4}, {4, 1}, {4, 2}, {4, 3}, {0, 5}, {5, 6}, {5, 7}, {5, 8}}};
  for (int form = 0; form <= 1; ++form) {
    D_ D = placed(T);
    thicken(D, 0, 4, 2, 2);
    thicken(D, 0, 5, 2, 2);
    D.mark(D.find_node(4), 39);
    D.mark(D.find_node(5), 39);
    const sizes z(D, {{0, {4, 2}}});
    expansion x(D, z, form);
    EXPECT_TRUE(boxes_hold(x.X, D, z.W, z.H, x.M));
    EXPECT_TRUE(is_dimensioned(x.X));
    EXPECT_TRUE(kgl_test::orth_records_hold(x.X));
    const node north_fork = x.X.find_node(4), south_fork = x.X.find_node(5);
    // By thickness: one unit left east of the north edge and west of the
    // south edge; centred: the middle of the side.
    EXPECT_EQ(xy_of(x.X, north_fork), form == 0 ? xy(3, 4) : xy(2, 4));
    EXPECT_EQ(xy_of(x.X, south_fork), form == 0 ? xy(1, -2) : xy(2, -2));
    const node top = x.X.opposite(north_fork, x.X.find_edge_leaving_node_with_heading(north_fork, SOUTH));
    EXPECT_EQ(xy_of(x.X, top), form == 0 ? xy(3, 2) : xy(2, 2));
  }
}

TEST(DimeBoxesDeath, AnOffsetBeyondTheSideStops) {
  D_ D = placed(plus());
  list<node> L;
  EXPECT_DEATH(D.expand_node_into_box(D.find_node(0), 1, 1, 0, 0, 2, 0, 0, 0, L),
               fatal("dime_orth_plan_undi_graph::expand_node_into_box : offset beyond the side of the box"));
}

TEST(DimeBoxes, ANodeWithoutSizeOnlyTakesItsPosition) {
  D_ D = placed(grid(2, 2));
  const int n = D.number_of_nodes(), m = D.number_of_edges();
  list<node> L;
  L.append(D.find_node(1));
  D.expand_node_into_box(D.find_node(0), 0, 0, 0, 0, 0, 0, 0, 0, L);
  EXPECT_EQ(L.size(), 1);
  EXPECT_EQ(L.front(), D.find_node(0));
  EXPECT_EQ(D.number_of_nodes(), n);
  EXPECT_EQ(D.number_of_edges(), m);
  EXPECT_FALSE(D.node_has_marker(D.find_node(0), 46));
}

// ---------------------------------------------------------------- corners

TEST(DimeBoxes, CornersAreTheRightAnglesOfEachBoxInsideFace) {
  D_ S = placed(grid(4, 4));
  const sizes z(S, {{5, {2, 1}}, {10, {1, 2}}});
  expansion x(S, z);
  const list<node> C = x.X.corners_of_expanded_nodes(S, x.M, z.W, z.H);
  std::vector<xy> got;
  for (node c : C) got.push_back(xy_of(x.X, c));
  // Box 5 is 2 x 1, box 10 is 1 x 2; each from its north-west corner clockwise.
  const xy p5 = xy_of(x.X, x.X.find_node(5)), p10 = xy_of(x.X, x.X.find_node(10));
  EXPECT_EQ(got, (std::vector<xy>{{p5.first, p5.second + 1},
                                  {p5.first + 2, p5.second + 1},
                                  {p5.first + 2, p5.second},
                                  p5,
                                  {p10.first, p10.second + 2},
                                  {p10.first + 1, p10.second + 2},
                                  {p10.first + 1, p10.second},
                                  p10}));
}

// ---------------------------------------------------------------- segments get a second side

TEST(DimeDegenerateBoxes, ASegmentGetsASecondSideAtDistanceZeroThatTakesItsOutwardEdges) {
  // The node 0 of a 2 x 3 rectangle of nodes becomes 4 wide and 0 high; the
  // centred offsets put its north edge in the middle of the segment.
  for (int form = 0; form <= 1; ++form) {
    D_ S = placed(grid(2, 3));
    const sizes z(S, {{0, {4, 0}}});
    expansion x(S, z, form);
    D_& X = x.X;
    const node u = X.find_node(0);
    const int n = X.number_of_nodes();
    list<edge> E;
    const list<node> R = X.add_opposite_side_to_degenerate_box(u, EAST, 4, E);
    SCOPED_TRACE(form);
    ASSERT_EQ(E.size(), 2);
    for (edge j : E) EXPECT_EQ(X.length_of_edge(j), 0);
    EXPECT_EQ(R.size(), form == 0 ? 2 : 3);
    EXPECT_EQ(xy_of(X, R.front()), xy(0, 0));
    EXPECT_EQ(xy_of(X, R.back()), xy(4, 0));
    for (node r : R) EXPECT_TRUE(X.node_has_marker(r, 46));
    // The node in the middle, if any, was welded away and its place on the
    // new side took its id.
    EXPECT_EQ(X.number_of_nodes(), n + 2);
    // The north edge now leaves the new side.
    const edge nn = X.find_edge(S.id(edge_of(S, 0, 3)));
    ASSERT_NE(nn, NULL_EDGE);
    bool from_new_side = false;
    for (node r : R) from_new_side = from_new_side || X.node_belongs_to_edge(r, nn);
    EXPECT_TRUE(from_new_side);
    kgl_test::expect_embedded(X);
    EXPECT_TRUE(kgl_test::orth_records_hold(X));
    EXPECT_TRUE(edges_follow_headings(X));
    // The inner face of the segment box has its four corners.
    for (node r : R) x.M[r] = S.find_node(0);
    EXPECT_EQ(X.corners_of_expanded_nodes(S, x.M, z.W, z.H).size(), 4);
  }
}

TEST(DimeDegenerateBoxes, AVerticalSegmentGetsItsSecondSideToTheEast) {
  D_ S = placed(grid(3, 2));
  const sizes z(S, {{0, {0, 3}}});
  expansion x(S, z);
  list<edge> E;
  const list<node> R = x.X.add_opposite_side_to_degenerate_box(x.X.find_node(0), NORTH, 3, E);
  ASSERT_EQ(E.size(), 2);
  EXPECT_EQ(xy_of(x.X, R.front()), xy(0, 0));
  EXPECT_EQ(xy_of(x.X, R.back()), xy(0, 3));
  for (edge j : E) EXPECT_EQ(x.X.position_of_node_with_respect_to_edge(j, x.X.source(j)) % 2, 1);
  kgl_test::expect_embedded(x.X);
  EXPECT_TRUE(kgl_test::orth_records_hold(x.X));
  EXPECT_TRUE(edges_follow_headings(x.X));
}

TEST(DimeDegenerateBoxesDeath, OnlyEastAndNorthAreDirections) {
  D_ D = placed(grid(2, 2));
  list<edge> E;
  EXPECT_DEATH(D.add_opposite_side_to_degenerate_box(D.find_node(0), SOUTH, 1, E),
               fatal("dime_orth_plan_undi_graph::add_opposite_side_to_degenerate_box : invalid direction"));
}

// ---------------------------------------------------------------- edges off the corners

TEST(DimeBoxCorners, AnEdgeAtACornerMovesOntoASideAtDistanceZero) {
  D_ S = placed(grid(3, 3));
  const sizes z(S, {{4, {2, 3}}});
  expansion x(S, z);
  D_& X = x.X;
  edge_map<bool> box_edge(X.nodes_and_edges(), false);
  // The north edge attaches at the north-east corner (a plain edge).
  const node ne = X.opposite(X.find_node(7), X.find_edge_leaving_node_with_heading(X.find_node(7), SOUTH));
  EXPECT_EQ(xy_of(X, ne), xy(3, 4));
  const edge side = X.find_edge_leaving_node_with_heading(ne, WEST);
  box_edge[side] = true;
  const int side_id = X.id(side);
  const edge e = X.find_edge_leaving_node_with_heading(ne, NORTH);
  const int eid = X.id(e);
  const edge piece = X.move_edge_off_box_corner(e, ne, x.M, box_edge);
  EXPECT_EQ(X.id(piece), side_id);
  EXPECT_EQ(X.length_of_edge(piece), 0);
  EXPECT_TRUE(box_edge[piece]);
  const node w = X.opposite(ne, piece);
  EXPECT_EQ(x.M[w], S.find_node(4));
  EXPECT_TRUE(X.node_has_marker(w, 46));
  const edge moved = X.find_edge(eid);
  EXPECT_TRUE(X.node_belongs_to_edge(w, moved));
  for (edge a : X.adj_edges(w)) {
    if (a != piece && a != moved) {
      EXPECT_TRUE(box_edge[a]);
    }
  }
  // The corner keeps only the sides of its box.
  for (edge a : X.adj_edges(ne)) EXPECT_EQ(x.M[X.opposite(ne, a)], S.find_node(4));
  kgl_test::expect_embedded(X);
  EXPECT_TRUE(kgl_test::orth_records_hold(X));
  EXPECT_TRUE(edges_follow_headings(X));
}

TEST(DimeBoxCornersDeath, ANodeWithoutASideStops) {
  // The middle of a path has no side to move onto.
  sketch S{{{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 2}}};
  D_ D = placed(S);
  node_map<node> M(D.nodes_and_edges(), NULL_NODE);
  edge_map<bool> box_edge(D.nodes_and_edges(), false);
  EXPECT_DEATH(
      D.move_edge_off_box_corner(edge_of(D, 1, 2), D.find_node(1), M, box_edge),
      fatal("dime_orth_plan_undi_graph::move_edge_off_box_corner : no side of the box at the corner"));
}

TEST(DimeBoxCorners, EveryEdgeAtEveryCornerMovesOffAndTheCornersKeepOnlyTheirSides) {
  const std::map<int, xy> cases[] = {
      {{4, {2, 3}}}, {{0, {2, 2}}}, {{5, {2, 1}}, {10, {1, 2}}}, {{5, {3, 2}}}};
  for (const std::map<int, xy>& by_id : cases) {
    D_ S = placed(grid(by_id.size() > 1 ? 4 : 3, by_id.size() > 1 ? 4 : 3));
    const sizes z(S, by_id);
    expansion x(S, z);
    D_& X = x.X;
    edge_map<bool> box_edge(X.nodes_and_edges(), false);
    const list<node> C = X.corners_of_expanded_nodes(S, x.M, z.W, z.H);
    EXPECT_EQ(C.size(), 4 * static_cast<int>(by_id.size()));
    int moved = 0;
    for (node c : C) {
      list<edge> out;
      for (edge e : X.adj_edges(c))
        if (x.M[X.opposite(c, e)] != x.M[c]) out.append(e);
      for (edge e : out) {
        const int eid = X.id(e);
        const edge piece = X.move_edge_off_box_corner(e, c, x.M, box_edge);
        EXPECT_EQ(X.length_of_edge(piece), 0);
        EXPECT_TRUE(X.node_belongs_to_edge(X.opposite(c, piece), X.find_edge(eid)));
        ++moved;
      }
    }
    EXPECT_GT(moved, 0);
    for (node c : C)
      for (edge e : X.adj_edges(c)) EXPECT_EQ(x.M[X.opposite(c, e)], x.M[c]);
    // Every source edge is still there and still leaves its box from the
    // side of its heading.
    for (edge e : S.edges()) EXPECT_NE(X.find_edge(S.id(e)), NULL_EDGE);
    kgl_test::expect_embedded(X);
    EXPECT_TRUE(kgl_test::orth_records_hold(X));
    EXPECT_TRUE(edges_follow_headings(X));
  }
}

TEST(DimeDegenerateBoxes, AWeldedNodeOfTheSegmentHandsItsIdToTheNewSide) {
  D_ S = placed(grid(2, 3));
  const sizes z(S, {{0, {4, 0}}});
  expansion x(S, z, expansion::centred);  // the north edge in the middle of the segment
  D_& X = x.X;
  const edge north = X.find_edge(S.id(edge_of(S, 0, 3)));
  const node middle = X.opposite(X.find_node(3), north);
  ASSERT_EQ(xy_of(X, middle), xy(2, 0));
  const int middle_id = X.id(middle);
  list<edge> E;
  const list<node> R = X.add_opposite_side_to_degenerate_box(X.find_node(0), EAST, 4, E);
  const node taker = X.find_node(middle_id);
  ASSERT_NE(taker, NULL_NODE);
  EXPECT_TRUE(R.contains(taker));
  EXPECT_TRUE(X.node_belongs_to_edge(taker, X.find_edge(S.id(edge_of(S, 0, 3)))));
  // The segment below it is one edge from (1, 0) to (3, 0) now.
  EXPECT_EQ(X.find_edge_leaving_node_with_heading(taker, SOUTH), NULL_EDGE);
  kgl_test::expect_embedded(X);
  EXPECT_TRUE(kgl_test::orth_records_hold(X));
}

TEST(DimeBoxes, ManyBoxesOfMixedSizesOnALargerGridStayApart) {
  // Every node of a 6 x 6 grid with (row + col) odd becomes a box or a
  // segment of a size drawn from a fixed pattern; neighbours on a row, a
  // column or a diagonal are boxes together.
  D_ S = placed(grid(6, 6));
  std::map<int, xy> by_id;
  const xy pattern[] = {{1, 1}, {2, 3}, {3, 0}, {0, 2}, {2, 2}, {1, 3}, {4, 1}};
  int k = 0;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c)
      if ((r + c) % 2 == 1 || (r == 2 && c == 2)) by_id[r * 6 + c] = pattern[k++ % 7];
  const sizes z(S, by_id);
  for (int form = 0; form <= 1; ++form) {
    expansion x(S, z, form);
    EXPECT_TRUE(boxes_hold(x.X, S, z.W, z.H, x.M)) << form;
    EXPECT_TRUE(is_dimensioned(x.X)) << form;
    EXPECT_TRUE(kgl_test::orth_records_hold(x.X)) << form;
    kgl_test::expect_embedded(x.X);
  }
}
