// dime_orth_plan_undi_graph: heading arithmetic, slopes, neighbours by
// heading, chains, lengths and distances.

#include <gtest/gtest.h>

#include <vector>

#include "dime_checks.h"
#include "test_support.h"

using namespace dime_test;
using D_ = dime_orth_plan_undi_graph;

namespace {

using kgl_test::as_vector;
using kgl_test::ids;

// The sketch dimensioned so that every node lies where the sketch puts it.
D_ dimensioned(const sketch& S) {
  const orth_plan_undi_graph O = orth_of(S);
  return D_(O, 19, reference_heading(S, O));
}

face internal_face(const D_& D) {
  for (face f : D.all_faces())
    if (f != D.external_face()) return f;
  return NULL_FACE;
}

}  // namespace

// ---------------------------------------------------------------- heading arithmetic

TEST(DimeHeadingArithmetic, RotationTurnsQuartersClockwiseAndRejectsTheRest) {
  // The loops run one past each end of the valid ranges. Only headings 0 to 3 and quarter counts 0
  // to 4 give (h + k) % 4, and anything else gives 4. For example h = 3, k = 2 gives 1.
  for (int h = -1; h <= 5; ++h)
    for (int k = -1; k <= 5; ++k) {
      const int want = h >= 0 && h <= 3 && k >= 0 && k <= 4 ? (h + k) % 4 : 4;
      EXPECT_EQ(D_::heading_after_rotation(h, k), want) << h << " " << k;
    }
  // One quarter from WEST wraps to NORTH, and four quarters are a full turn back to the start;
  // these pin down NORTH = 0 and WEST = 3 against the loop above.
  EXPECT_EQ(D_::heading_after_rotation(WEST, 1), NORTH);
  EXPECT_EQ(D_::heading_after_rotation(SOUTH, 4), SOUTH);
  EXPECT_EQ(D_::heading_after_rotation(NO_HEADING, 1), NO_HEADING);
  EXPECT_EQ(D_::heading_after_rotation(EAST, 5), NO_HEADING);
}

TEST(DimeHeadingArithmetic, CornersBendsAndOpposites) {
  // after_angle[h][a] for a = 0 .. 5: 90 turns right, 270 left, 360 back.
  const int after_angle[5][6] = {
      {4, 1, 0, 3, 2, 4}, {4, 2, 1, 0, 3, 4}, {4, 3, 2, 1, 0, 4}, {4, 0, 3, 2, 1, 4}, {4, 4, 4, 4, 4, 4}};
  // For a from 1 to 4 the table is (h + 2 - a) mod 4, so a = 2 keeps the heading and a = 4
  // reverses it. For example NORTH (0) with a = 1 gives 1, EAST. Angles 0 and 5, and heading 4,
  // give 4.
  for (int h = 0; h <= 4; ++h)
    for (int a = 0; a <= 5; ++a) EXPECT_EQ(D_::heading_after_angle(h, a), after_angle[h][a]) << h << " " << a;
  EXPECT_EQ(D_::heading_after_angle(-1, 2), NO_HEADING);
  // Opposite adds two quarters and a right bend one; a left bend adds three. Heading 4 maps to
  // itself in all three tables.
  const int opposite[5] = {2, 3, 0, 1, 4};
  const int after_right[5] = {1, 2, 3, 0, 4};
  const int after_left[5] = {3, 0, 1, 2, 4};
  for (int h = 0; h <= 4; ++h) {
    EXPECT_EQ(D_::opposite_heading(h), opposite[h]);
    // Bend code 0 turns right and 1 turns left; any other code, such as 2, gives NO_HEADING.
    EXPECT_EQ(D_::heading_after_bend(h, 0), after_right[h]);
    EXPECT_EQ(D_::heading_after_bend(h, 1), after_left[h]);
    EXPECT_EQ(D_::heading_after_bend(h, 2), NO_HEADING);
  }
  // NORTH, right, right, left runs 0, 1, 2, 1 and ends EAST. Five lefts from WEST run 3, 2, 1, 0,
  // 3, 2 and end SOUTH. An empty list keeps the heading.
  EXPECT_EQ(D_::heading_after_bends(NORTH, list<int>{0, 0, 1}), EAST);
  EXPECT_EQ(D_::heading_after_bends(WEST, list<int>{1, 1, 1, 1, 1}), SOUTH);
  EXPECT_EQ(D_::heading_after_bends(SOUTH, list<int>()), SOUTH);
  EXPECT_EQ(D_::heading_after_bends(NO_HEADING, list<int>()), NO_HEADING);
  // An invalid code later in the list spoils the result even after a valid first bend.
  EXPECT_EQ(D_::heading_after_bends(EAST, list<int>{0, 7}), NO_HEADING);
}

TEST(DimeHeadingArithmetic, BendsToChangeHeadingFollowTheTable) {
  const std::vector<int> none, R{0}, RR{0, 0}, L{1};
  // Row a, column b depends only on (b - a) mod 4: 0 needs no bend, 1 one right, 2 two rights, 3
  // one left.
  const std::vector<int> table[4][4] = {
      {none, R, RR, L}, {L, none, R, RR}, {RR, L, none, R}, {R, RR, L, none}};
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      const list<int> bends = D_::bends_to_change_heading(a, b);
      EXPECT_EQ(as_vector(bends), table[a][b]) << a << " " << b;
      // Each answer is checked by replaying its bends, so the table and heading_after_bends must
      // agree.
      EXPECT_EQ(D_::heading_after_bends(a, bends), b);
    }
  for (int h = 0; h <= 4; ++h) {
    // The loop includes heading 4, so NO_HEADING on either side, or both, gives an empty list.
    EXPECT_TRUE(D_::bends_to_change_heading(h, NO_HEADING).empty());
    EXPECT_TRUE(D_::bends_to_change_heading(NO_HEADING, h).empty());
  }
}

TEST(DimeHeadingArithmetic, InverseQueriesUndoTheirTurns) {
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      const int corner = D_::rotation_around_bend_required_to_change_heading(a, b);
      const int sweep = D_::angle_required_to_change_heading(a, b);
      // Both answers lie in 1 to 4, never 0. An unchanged heading needs corner 2 (straight
      // through) but sweep 4 (a full turn).
      EXPECT_GE(corner, 1);
      EXPECT_LE(corner, 4);
      EXPECT_GE(sweep, 1);
      EXPECT_LE(sweep, 4);
      // Corner undoes heading_after_angle and sweep undoes heading_after_rotation; the two are
      // different inverses.
      EXPECT_EQ(D_::heading_after_angle(a, corner), b);
      EXPECT_EQ(D_::heading_after_rotation(a, sweep), b);
    }
  EXPECT_EQ(D_::rotation_around_bend_required_to_change_heading(NORTH, NORTH), 2);
  EXPECT_EQ(D_::angle_required_to_change_heading(NORTH, NORTH), 4);
  EXPECT_EQ(D_::rotation_around_bend_required_to_change_heading(NORTH, EAST), 1);
  EXPECT_EQ(D_::angle_required_to_change_heading(NORTH, WEST), 3);
}

TEST(DimeHeadingArithmeticDeath, InverseQueriesRejectHeadingsOutsideTheCompass) {
  // Each pair has at least one heading outside 0 to 3, including NO_HEADING, which the forward
  // queries accept.
  for (auto [a, b] : {std::pair<int, int>{NO_HEADING, NORTH}, {NORTH, NO_HEADING}, {-1, EAST}}) {
    EXPECT_DEATH(
        D_::rotation_around_bend_required_to_change_heading(a, b),
        fatal(
            "dime_orth_plan_undi_graph::rotation_around_bend_required_to_change_heading : invalid heading"));
    // The expected text keeps the double space before the colon, and it must match as written.
    EXPECT_DEATH(D_::angle_required_to_change_heading(a, b),
                 fatal("dime_orth_plan_undi_graph::angle_required_to_change_heading  : invalid heading"));
  }
}

// ---------------------------------------------------------------- slopes

TEST(DimeSlopes, HeadingsGiveSlopes) {
  // NORTH and SOUTH are vertical, EAST and WEST horizontal, and heading 4 has the undefined slope.
  const int slope[5] = {VERTICAL, HORIZONTAL, VERTICAL, HORIZONTAL, UNDEFINED_SLOPE};
  for (int h = 0; h <= 4; ++h) EXPECT_EQ(D_::slope_along_heading(h), slope[h]);
  EXPECT_EQ(D_::opposite_slope(HORIZONTAL), VERTICAL);
  EXPECT_EQ(D_::opposite_slope(VERTICAL), HORIZONTAL);

  const D_ D = dimensioned(unit_square());
  // Edges 0 (0 to 1) and 2 (2 to 3) lie horizontally, 1 and 3 vertically.
  for (edge e : D.edges()) {
    EXPECT_EQ(D.slope_of_edge(e), D.id(e) % 2 == 0 ? HORIZONTAL : VERTICAL);
    // A border step along an edge toward its target has the same slope as the edge.
    EXPECT_EQ(D.slope_of_border_step(D.border_step_moving_along_edge(e, D.target(e))), D.slope_of_edge(e));
  }
}

TEST(DimeSlopesDeath, IllegalSlopesStop) {
  // Heading 4 is accepted here, as the test above shows, but 5 and -1 stop.
  EXPECT_DEATH(D_::slope_along_heading(5),
               fatal("dime_orth_plan_undi_graph::slope_along_heading : illegal slope"));
  EXPECT_DEATH(D_::slope_along_heading(-1),
               fatal("dime_orth_plan_undi_graph::slope_along_heading : illegal slope"));
  // opposite_slope accepts only the two real slopes, so UNDEFINED_SLOPE stops as well as an
  // arbitrary 7.
  EXPECT_DEATH(D_::opposite_slope(UNDEFINED_SLOPE),
               fatal("dime_orth_plan_undi_graph::opposite_slope : illegal slope"));
  EXPECT_DEATH(D_::opposite_slope(7), fatal("dime_orth_plan_undi_graph::opposite_slope : illegal slope"));
}

// ---------------------------------------------------------------- nodes, edges and faces by heading

TEST(DimeNeighbours, EdgesAndNodesByHeading) {
  D_ D = dimensioned(unit_square());
  const node v0 = D.find_node(0);
  const edge e0 = edge_of(D, 0, 1);  // east of 0
  const edge e3 = edge_of(D, 0, 3);  // north of 0
  // The position is the heading in which the edge leaves the given node. Seen from node 1 the same
  // edge leaves WEST.
  EXPECT_EQ(D.position_of_node_with_respect_to_edge(e0, v0), EAST);
  EXPECT_EQ(D.position_of_node_with_respect_to_edge(e0, D.find_node(1)), WEST);
  // The heading arriving at a node is the direction of travel along the edge into it. Arriving at
  // 0 from 1 moves WEST; arriving at 3 from 0 moves NORTH.
  EXPECT_EQ(D.heading_of_edge_arriving_at_node(v0, e0), WEST);
  EXPECT_EQ(D.heading_of_edge_arriving_at_node(D.find_node(3), e3), NORTH);
  EXPECT_EQ(D.find_edge_leaving_node_with_heading(v0, EAST), e0);
  EXPECT_EQ(D.find_edge_leaving_node_with_heading(v0, NORTH), e3);
  // Node 0 has no edge south, and NO_HEADING never matches an edge.
  EXPECT_EQ(D.find_edge_leaving_node_with_heading(v0, SOUTH), NULL_EDGE);
  EXPECT_EQ(D.find_edge_leaving_node_with_heading(v0, NO_HEADING), NULL_EDGE);
  EXPECT_EQ(D.adjacent_node_along_straight_edge(v0, EAST), D.find_node(1));
  edge e = e3;
  // With no edge in that heading, the edge out-parameter is overwritten with NULL_EDGE, not left
  // at e3.
  EXPECT_EQ(D.adjacent_node_along_straight_edge(v0, WEST, e), NULL_NODE);
  EXPECT_EQ(e, NULL_EDGE);
  // A bent edge leads nowhere, but is handed out.
  D.set_bends_of_border_step(D.border_step_moving_along_edge(e0, D.source(e0)), list<int>{0, 1});
  EXPECT_EQ(D.adjacent_node_along_straight_edge(v0, EAST, e), NULL_NODE);
  EXPECT_EQ(e, e0);
}

TEST(DimeNeighboursDeath, AnEndOfAnotherEdgeStops) {
  const D_ D = dimensioned(unit_square());
  // Node 2 is not an end of edge 0 to 1.
  EXPECT_DEATH(
      D.position_of_node_with_respect_to_edge(edge_of(D, 0, 1), D.find_node(2)),
      fatal("dime_orth_plan_undi_graph::position_of_node_with_respect_to_edge : invalid node or edge"));
}

TEST(DimeNeighbours, RelativePositionComparesCoordinatesExactly) {
  D_ D = dimensioned(unit_square());
  const node v = D.find_node(0);
  const node w = D.find_node(1);
  struct row {
    point pv, pw;
    heading_type want;
  };
  // Each row gives the heading of pv relative to pw. Equal points count as SOUTH. Points that
  // differ in both coordinates give NO_HEADING, even when x differs only by 0.5, since coordinates
  // are compared without rounding.
  const row rows[] = {{{0, 5}, {0, 1}, NORTH},       {{0, 1}, {0, 5}, SOUTH}, {{3, 3}, {3, 3}, SOUTH},
                      {{4, 2}, {1, 2}, EAST},        {{1, 2}, {4, 2}, WEST},  {{1, 2}, {4, 3}, NO_HEADING},
                      {{0.5, 1}, {0, 2}, NO_HEADING}};
  for (const row& r : rows) {
    // Only positions change; the edges of the square stay, so nodes 0 and 1 need not stay adjacent
    // in the plane.
    D.set_position_of_node(v, r.pv);
    D.set_position_of_node(w, r.pw);
    EXPECT_EQ(D.relative_position(v, w), r.want) << r.pv << " " << r.pw;
  }
}

TEST(DimeNeighbours, FaceSeenFromANodeInAHeading) {
  const D_ G = dimensioned(grid(3, 3));
  const face ext = G.external_face();
  // The centre node 4 has an edge north, and looking along an edge sees no face.
  EXPECT_EQ(G.face_visible_from_node_looking_with_heading(G.find_node(4), NORTH), NULL_FACE);
  // Corner and border nodes looking outward, away from their edges, see the external face.
  EXPECT_EQ(G.face_visible_from_node_looking_with_heading(G.find_node(0), SOUTH), ext);
  EXPECT_EQ(G.face_visible_from_node_looking_with_heading(G.find_node(0), WEST), ext);
  EXPECT_EQ(G.face_visible_from_node_looking_with_heading(G.find_node(1), SOUTH), ext);
  EXPECT_EQ(G.face_visible_from_node_looking_with_heading(G.find_node(5), EAST), ext);

  // Looking into an internal face: node 5 of the chain X has edges west,
  // south and north; east of it lies the face that holds the flat node 10.
  sketch S;
  // Node 10 at (3, 1) lies on the path 2, 10, 11, 9 along x = 3. That path closes the face east of
  // node 5, which has no edge east.
  S.at = {{0, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 1}, {3, 2}};
  S.edges = {{0, 1}, {1, 2}, {6, 7}, {7, 8}, {8, 9},  {3, 4},   {4, 5}, {0, 3},
             {3, 6}, {1, 5}, {5, 8}, {4, 7}, {2, 10}, {10, 11}, {11, 9}};
  const D_ D = dimensioned(S);
  const face f = D.face_visible_from_node_looking_with_heading(D.find_node(5), EAST);
  ASSERT_NE(f, NULL_FACE);
  // The face found must be the internal one that holds node 10, not the external face.
  EXPECT_NE(f, D.external_face());
  EXPECT_TRUE(D.node_belongs_to_face(D.find_node(10), f));
  // Node 4 has no edge south: it sees the face below X.
  const face below = D.face_visible_from_node_looking_with_heading(D.find_node(4), SOUTH);
  EXPECT_TRUE(D.node_belongs_to_face(D.find_node(0), below));
  EXPECT_TRUE(D.node_belongs_to_face(D.find_node(1), below));
}

TEST(DimeNeighboursDeath, ANodeWithoutHeadedEdgesIsIsolated) {
  D_ D = dimensioned(unit_square());
  const node v = D.find_node(0);
  // Every border step leaving v loses its heading. v keeps its edges but counts as isolated for
  // this query.
  for (edge e : D.adj_edges(v))
    D.set_heading_of_border_step(D.border_step_moving_along_edge(e, v), NO_HEADING);
  EXPECT_DEATH(
      D.face_visible_from_node_looking_with_heading(v, NORTH),
      fatal("dime_orth_plan_undi_graph::face_visible_from_node_looking_with_heading(v,h): v is isolated"));
}

TEST(DimeNeighbours, AngleOfANodeInAFace) {
  const D_ D = dimensioned(unit_square());
  for (node v : D.nodes()) {
    // Angles are counted in quarters: each corner of the square is 1 inside and 3 outside.
    EXPECT_EQ(D.angle_of_node_in_face(v, internal_face(D)), 1);
    EXPECT_EQ(D.angle_of_node_in_face(v, D.external_face()), 3);
  }
  const D_ G = dimensioned(grid(2, 3));
  // Node 1 (1, 0) is flat in the external face.
  EXPECT_EQ(G.angle_of_node_in_face(G.find_node(1), G.external_face()), 2);
}

TEST(DimeNeighboursDeath, AngleOfANodeOffTheFaceStops) {
  const D_ G = dimensioned(grid(2, 3));
  // The square on the right does not hold node 0.
  face right = NULL_FACE;
  // The two internal squares of the 2 by 3 grid are tried; the one that lacks node 0 is kept.
  for (face f : G.all_faces())
    if (f != G.external_face() && !G.node_belongs_to_face(G.find_node(0), f)) right = f;
  ASSERT_NE(right, NULL_FACE);
  EXPECT_DEATH(G.angle_of_node_in_face(G.find_node(0), right),
               fatal("dime_orth_plan_undi_graph::angle_of_node_in_face : node is not on the face"));
}

// ---------------------------------------------------------------- chains

TEST(DimeChains, MaximalStraightChainsRunWestToEastAndNorthToSouth) {
  D_ D = dimensioned(grid(3, 3));
  list<edge> edges;
  // A horizontal chain lists nodes west to east. The edge list holds one edge fewer, in the same
  // order.
  EXPECT_EQ(ids(D, D.chain_including_node(D.find_node(4), HORIZONTAL, edges)), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(ids(D, edges), (std::vector<int>{D.id(edge_of(D, 3, 4)), D.id(edge_of(D, 4, 5))}));
  // The same edge list is reused: the vertical call replaces its contents, and it lists nodes
  // north to south.
  EXPECT_EQ(ids(D, D.chain_including_node(D.find_node(4), VERTICAL, edges)), (std::vector<int>{7, 4, 1}));
  EXPECT_EQ(ids(D, edges), (std::vector<int>{D.id(edge_of(D, 7, 4)), D.id(edge_of(D, 4, 1))}));
  // The overload without an edge list gives the same nodes.
  EXPECT_EQ(ids(D, D.chain_including_node(D.find_node(0), HORIZONTAL)), (std::vector<int>{0, 1, 2}));

  // A bend on the edge east of 4 ends the chain at 4.
  const edge e = edge_of(D, 4, 5);
  // Bends right then left make edge 4 to 5 not straight, so the chain stops at node 4.
  D.set_bends_of_border_step(D.border_step_moving_along_edge(e, D.source(e)), list<int>{0, 1});
  EXPECT_EQ(ids(D, D.chain_including_node(D.find_node(3), HORIZONTAL, edges)), (std::vector<int>{3, 4}));
  EXPECT_EQ(ids(D, edges), (std::vector<int>{D.id(edge_of(D, 3, 4))}));
  // From node 5 alone the chain is just 5, and the edge list is emptied, not left with the edges
  // of the last call.
  EXPECT_EQ(ids(D, D.chain_including_node(D.find_node(5), HORIZONTAL, edges)), (std::vector<int>{5}));
  EXPECT_TRUE(edges.empty());
}

TEST(DimeChainsDeath, TheUndefinedSlopeHasNoChain) {
  const D_ D = dimensioned(unit_square());
  // Only HORIZONTAL and VERTICAL chains exist.
  EXPECT_DEATH(D.chain_including_node(D.first_node(), UNDEFINED_SLOPE),
               fatal("dime_orth_plan_undi_graph::chain_including_node : undefined chain slope"));
}

// ---------------------------------------------------------------- lengths and distances

TEST(DimeLengths, SegmentLengthsAreTruncatedOneByOne) {
  D_ D = dimensioned(unit_square());
  const edge up = edge_of(D, 0, 3);
  D.set_position_of_node(D.find_node(0), point(0, 0));
  D.set_position_of_node(D.find_node(3), point(0, 2.9));
  // Length 2.9 is truncated to 2.
  EXPECT_EQ(D.length_of_edge(up), 2);
  const edge east = edge_of(D, 0, 1);
  D.set_position_of_node(D.find_node(1), point(1.5, 2.9));
  // The bend at (1.5, 0) splits the edge into runs of 1.5 and 2.9, truncated one by one to 1 + 2 =
  // 3. A single run of their sum would give 4.
  D.set_position_of_bends_along_edge(east, D.find_node(0), list<point>{point(1.5, 0)});
  EXPECT_EQ(D.length_of_edge(east), 3);
  // Giving the same bend as seen from node 1 walks the runs 2.9 then 1.5 and still gives 3.
  D.set_position_of_bends_along_edge(east, D.find_node(1), list<point>{point(1.5, 0)});
  EXPECT_EQ(D.length_of_edge(east), 3);
}

TEST(DimeLengths, PathsAlongAFaceAndTheShorterWay) {
  // The unit square stretched to 5 by 2; its internal face walks 0 3 2 1.
  D_ D = dimensioned(unit_square());
  const point at[4] = {{0, 0}, {5, 0}, {5, 2}, {0, 2}};
  for (int i = 0; i < 4; ++i) D.set_position_of_node(D.find_node(i), at[i]);
  const face f = internal_face(D);
  auto n = [&](int i) { return D.find_node(i); };
  EXPECT_EQ(D.length_of_path_along_face(n(0), n(0), f), 0);
  // Walking 0, 3, 2, 1 in face order sums 2 + 5 + 2 = 9; from 1 to 0 is the remaining side, 5.
  EXPECT_EQ(D.length_of_path_along_face(n(0), n(1), f), 9);
  EXPECT_EQ(D.length_of_path_along_face(n(1), n(0), f), 5);
  EXPECT_EQ(D.length_of_path_along_face(n(0), n(2), f), 7);
  bool first_way = true;
  // first_way is true only when walking in face order from the first argument is strictly shorter.
  // Here 9 against 5 picks the other way.
  EXPECT_EQ(D.shortest_length_of_path_along_face(n(0), n(1), f, first_way), 5);
  EXPECT_FALSE(first_way);
  EXPECT_EQ(D.shortest_length_of_path_along_face(n(1), n(0), f, first_way), 5);
  EXPECT_TRUE(first_way);
  EXPECT_EQ(D.shortest_length_of_path_along_face(n(0), n(2), f, first_way), 7);
  EXPECT_FALSE(first_way);  // a tie is not shorter

  // Edge 1-2 is walked 2 to 1 in f, edge 3-0 is walked 0 to 3.
  const edge e12 = edge_of(D, 1, 2);
  const edge e30 = edge_of(D, 3, 0);
  // Edge 1 to 2 is walked from 2 to 1. A path ending at the edge ends at its first node in walk
  // order, 2, and a path starting at it starts from its second node, 1.
  EXPECT_EQ(D.length_of_path_along_face(n(0), e12, f), 7);  // 0 to 2
  EXPECT_EQ(D.length_of_path_along_face(e12, n(0), f), 5);  // 1 to 0
  // From the end of edge 1-2 (node 1) to the start of edge 3-0 (node 0) is one side of 5.
  EXPECT_EQ(D.length_of_path_along_face(e12, e30, f), 5);   // 1 to 0
  EXPECT_EQ(D.length_of_path_along_face(e30, e12, f), 5);   // 3 to 2
  EXPECT_EQ(D.shortest_length_of_path_along_face(n(0), e12, f, first_way), 5);
  EXPECT_FALSE(first_way);
  // Moving 3 to (1, 2) shortens the walk from 3 to 2 to 4; the face keeps its order.
  D.set_position_of_node(n(3), point(1, 2));  // 3 to 2 is 4 now
  EXPECT_EQ(D.shortest_length_of_path_along_face(e30, e12, f, first_way), 4);
  EXPECT_TRUE(first_way);
  EXPECT_EQ(D.shortest_length_of_path_along_face(e12, e30, f, first_way), 4);
  EXPECT_FALSE(first_way);
}

TEST(DimeDistances, InlineAndCrossDistancesOnTruncatedCoordinates) {
  // Grid 2 x 3: bottom edges 0-1, 1-2, top edges 3-4, 4-5, all horizontal.
  D_ D = dimensioned(grid(2, 3));
  auto n = [&](int i) { return D.find_node(i); };
  const point at[6] = {{0, 0}, {5, 0}, {10.7, 0}, {0, 1.9}, {7, 1.9}, {10, 1.9}};
  for (int i = 0; i < 6; ++i) D.set_position_of_node(n(i), at[i]);
  // Fractional parts are dropped, so 10.7 counts as 10 and 1.9 as 1.
  EXPECT_EQ(D.inline_distance(n(2), n(0), HORIZONTAL), 10);
  EXPECT_EQ(D.inline_distance(n(0), n(3), VERTICAL), 1);
  // The cross distance measures along the opposite slope; for HORIZONTAL that is the y difference,
  // 1.
  EXPECT_EQ(D.cross_distance(n(0), n(3), HORIZONTAL), 1);

  const edge b01 = edge_of(D, 0, 1), b12 = edge_of(D, 1, 2);
  const edge t45 = edge_of(D, 4, 5), t34 = edge_of(D, 3, 4);
  // A node against a span [0, 5].
  EXPECT_EQ(D.inline_distance(n(0), b01), 0);
  EXPECT_EQ(D.inline_distance(n(1), b01), 0);
  EXPECT_EQ(D.inline_distance(n(2), b01), 5);
  EXPECT_EQ(D.inline_distance(n(4), b01), 2);
  D.set_position_of_node(n(4), point(3.8, 1.9));
  // A node strictly inside the span gives -1, not 0.
  EXPECT_EQ(D.inline_distance(n(4), b01), -1);
  D.set_position_of_node(n(4), point(7, 1.9));
  EXPECT_EQ(D.inline_distance(n(0), t45), 7);

  // Spans that touch overlap; spans [0, 5] and [7, 10] are 2 apart.
  EXPECT_EQ(D.inline_distance(b01, b12), -1);
  EXPECT_EQ(D.inline_distance(b01, t45), 2);
  EXPECT_EQ(D.inline_distance(t45, b01), 2);
  EXPECT_EQ(D.inline_distance(b01, t34), -1);
  // The edges' rows are y = 0 and y = 1.9, truncated to 1 apart.
  EXPECT_EQ(D.cross_distance(b01, t45), 1);
  EXPECT_EQ(D.cross_distance(n(4), b12), 1);
}

TEST(DimeDistancesDeath, SlopesThatDoNotFitStop) {
  D_ D = dimensioned(grid(2, 3));
  const edge across = edge_of(D, 0, 1);
  const edge up = edge_of(D, 0, 3);
  EXPECT_DEATH(D.inline_distance(D.find_node(0), D.find_node(1), UNDEFINED_SLOPE),
               fatal("dime_orth_plan_undi_graph::inline_distance(node,node) : invalid slope"));
  EXPECT_DEATH(D.inline_distance(across, up),
               fatal("dime_orth_plan_undi_graph::inline_distance : edges are not parallel"));
  // cross_distance on edges stops with the message of inline_distance.
  EXPECT_DEATH(D.cross_distance(across, up),
               fatal("dime_orth_plan_undi_graph::inline_distance : edges are not parallel"));
  // cross_distance on nodes takes the opposite slope first, so the undefined slope stops there.
  EXPECT_DEATH(D.cross_distance(D.find_node(0), D.find_node(1), UNDEFINED_SLOPE),
               fatal("dime_orth_plan_undi_graph::opposite_slope : illegal slope"));
  // Clearing the heading of the edge's border step leaves the edge with no defined slope.
  D.set_heading_of_border_step(D.border_step_moving_along_edge(up, D.source(up)), NO_HEADING);
  EXPECT_DEATH(D.inline_distance(D.find_node(1), up),
               fatal("dime_orth_plan_undi_graph::inline_distance : invalid edge slope"));
}
