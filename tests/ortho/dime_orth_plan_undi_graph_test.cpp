// dime_orth_plan_undi_graph: records, construction, copies, moves, headings
// and the positions of rectangular faces.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_constraint_kinds.h"
#include "builders.h"
#include "dime_checks.h"
#include "test_support.h"

using namespace dime_test;

namespace {

using xy = std::pair<int, int>;

using kgl_test::as_list;
using kgl_test::as_vector;

// Keys are the sketch's node indices 0, 1, ..., so the map can be compared directly with
// positions(D) in the tests below.
std::map<int, xy> sketch_positions(const sketch& S) {
  std::map<int, xy> m;
  for (std::size_t i = 0; i < S.at.size(); ++i) m[static_cast<int>(i)] = S.at[i];
  return m;
}

// A rectangle of width 3 and height 3 whose left part holds a horizontal
// chain X = 3 4 5 with two edges down and three up, and whose right side has
// two flat nodes (10, 11) that make the height 3. Longest paths put X as low
// as it goes (y = 1); the flow lifts it to y = 2, where its vertical edges
// are shortest in total.
sketch lifted_chain() {
  sketch S;
  // Node 3 at (0, 1), 4 at (1, 1) and 5 at (2, 1) form the chain X; 10 and 11 at (3, 1) and (3, 2)
  // fill the right side between 2 at (3, 0) and 9 at (3, 3).
  S.at = {{0, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 1}, {3, 2}};
  // Worked cost of the vertical edges at X: at y = 1 the two downward edges 0-3 and 1-5 cost 1
  // each and the three upward edges 3-6, 4-7 and 5-8 cost 2 each, 8 in all; at y = 2 they cost 2 +
  // 2 + 1 + 1 + 1 = 7.
  S.edges = {{0, 1}, {1, 2}, {6, 7}, {7, 8}, {8, 9},  {3, 4},   {4, 5}, {0, 3},
             {3, 6}, {1, 5}, {5, 8}, {4, 7}, {2, 10}, {10, 11}, {11, 9}};
  return S;
}

// Every step of B has the heading of the step of A with the same edge and start ids.
void expect_same_headings(const dime_orth_plan_undi_graph& A, const dime_orth_plan_undi_graph& B) {
  // The steps are matched by edge and start ids through corresponding_border_step, so A and B may
  // be separate objects with different handles.
  for (face f : A.all_faces())
    for (border_step s : A.border_steps(f)) {
      const border_step t = B.corresponding_border_step(s, A);
      // The ASSERT returns only from this helper, so a missing step ends the comparison but not
      // the calling test.
      ASSERT_NE(t, NULL_BORDER_STEP);
      EXPECT_EQ(B.initial_heading_of_border_step(t), A.initial_heading_of_border_step(s));
    }
}

}  // namespace

// ---------------------------------------------------------------- positions of rectangular faces

TEST(DimePositions, UnitSquareLiesOnItsSketchWithEveryChainAlgorithm) {
  const sketch S = unit_square();
  const orth_plan_undi_graph O = orth_of(S);
  for (int algorithm : {19, 20, 21, 22}) {
    dime_orth_plan_undi_graph D(O, algorithm, reference_heading(S, O));
    EXPECT_TRUE(is_dimensioned(D)) << algorithm;
    // Every chain algorithm from 19 to 22 must give the sketch's own coordinates for a single
    // square face.
    EXPECT_EQ(positions(D), sketch_positions(S)) << algorithm;
    EXPECT_EQ(D.initial_heading(), reference_heading(S, O));
  }
}

TEST(DimePositions, WithoutAHeadingTheReferenceStepHeadsEast) {
  const sketch S = unit_square();
  const orth_plan_undi_graph O = orth_of(S);
  // No heading is passed, so the reference step is drawn heading east.
  dime_orth_plan_undi_graph D(O, 19);
  EXPECT_EQ(D.initial_heading(), EAST);
  const border_step r = D.reference_border_step();
  EXPECT_EQ(D.id(D.start_node(r)), O.id(O.start_node(O.reference_border_step())));
  EXPECT_EQ(D.initial_heading_of_border_step(r), EAST);
  EXPECT_TRUE(is_dimensioned(D));
  // The square turned so that the reference step heads east: its corners
  // are still the unit square's.
  std::set<xy> corners;
  // Only the set of corners is compared, because the square may be turned relative to its sketch
  // and the node ids may then sit on other corners.
  for (const auto& [id, p] : positions(D)) corners.insert(p);
  EXPECT_EQ(corners, (std::set<xy>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
}

TEST(DimePositions, LongestPathsPlaceChainsLowTheFlowShortensTheEdges) {
  const sketch S = lifted_chain();
  const orth_plan_undi_graph O = orth_of(S);
  const heading_type h = reference_heading(S, O);
  std::map<int, xy> low = sketch_positions(S);
  std::map<int, xy> lifted = low;
  for (int i : {3, 4, 5}) lifted[i].second = 2;
  for (int algorithm : {19, 20, 21, 22}) {
    dime_orth_plan_undi_graph D(O, algorithm, h);
    EXPECT_TRUE(is_dimensioned(D)) << algorithm;
    // Algorithms 19 and 20 stop at longest paths, which give total 8 for X; 21 and 22 run the
    // flow, which lifts X to y = 2 for total 7.
    EXPECT_EQ(positions(D), algorithm <= 20 ? low : lifted) << algorithm;
  }
}

TEST(DimePositions, DummyEdgesStretchAtNoCost) {
  // With X's three upward edges marked as dummies only its two downward
  // edges cost: the flow keeps X low.
  const sketch S = lifted_chain();
  orth_plan_undi_graph O = orth_of(S);
  for (edge e : O.edges()) {
    const int a = O.id(O.source(e)), b = O.id(O.target(e));
    // Only the three upward edges of X become dummies; the two downward edges 0-3 and 1-5 keep
    // their cost.
    if ((a == 3 && b == 6) || (a == 4 && b == 7) || (a == 5 && b == 8)) O.mark(e, MARKER_DUMMY);
  }
  dime_orth_plan_undi_graph D(O, 21, reference_heading(S, O));
  EXPECT_TRUE(is_dimensioned(D));
  // With the upward edges free, X costs 1 + 1 = 2 at y = 1 and 2 + 2 = 4 at y = 2, so the sketch's
  // low position stays optimal.
  EXPECT_EQ(positions(D), sketch_positions(S));
}

TEST(DimePositions, GridsKeepTheirUnitLatticeAndFlowKeepsTheExtent) {
  for (auto [rows, cols] : {xy{2, 2}, xy{3, 5}, xy{8, 6}}) {
    const sketch S = grid(rows, cols);
    const orth_plan_undi_graph O = orth_of(S);
    for (int algorithm : {19, 21}) {
      dime_orth_plan_undi_graph D(O, algorithm, reference_heading(S, O));
      EXPECT_TRUE(is_dimensioned(D));
      // A grid with unit edges is already as short as possible, so the flow of algorithm 21 moves
      // nothing that the longest paths of 19 placed.
      EXPECT_EQ(positions(D), sketch_positions(S)) << rows << "x" << cols << " algorithm " << algorithm;
    }
  }
}

TEST(DimePositions, TheBendMinimalLayoutOfAGridIsDimensioned) {
  // The grid's outer cycle as external face: a layout without bends.
  plan_undi_graph P(kgl_test::make_grid(4, 5));
  face outer = P.first_face();
  // The face of the largest degree is the grid's outer cycle; every inner face is a unit square of
  // degree 4.
  for (face f : P.all_faces())
    if (P.degree(f, true) > P.degree(outer, true)) outer = f;
  orth_plan_undi_graph O(P, outer, 2, true);
  ASSERT_EQ(O.number_of_bends(), 0);
  dime_orth_plan_undi_graph D(O, 21);
  EXPECT_TRUE(is_dimensioned(D));
  int max_x = 0, max_y = 0;
  for (const auto& [id, p] : positions(D)) {
    max_x = std::max(max_x, p.first);
    max_y = std::max(max_y, p.second);
  }
  // A grid of 4 by 5 nodes spans 3 by 4 units, but the layout may turn it, so only the smaller and
  // larger extents are checked.
  EXPECT_EQ(std::min(max_x, max_y), 3);
  EXPECT_EQ(std::max(max_x, max_y), 4);
}

TEST(DimePositions, AGraphWithoutBorderStepsStaysAtTheOrigin) {
  undi_graph G;
  G.new_node();
  // A single node has no edge and so no border step; the check covers algorithms on both sides of
  // 23.
  for (int algorithm : {19, 21, 23, 30}) {
    int faces_split = -7;
    dime_orth_plan_undi_graph D(G, algorithm, faces_split);
    EXPECT_EQ(D.number_of_nodes(), 1);
    EXPECT_EQ(D.position_of_node(D.first_node()), point(0, 0));
    EXPECT_EQ(D.reference_border_step(), NULL_BORDER_STEP);
    EXPECT_EQ(D.initial_heading(), EAST);
    // The face-splitting count is written only by algorithms 23 and up, which set it to 0; the
    // lower ones leave the caller's -7 untouched.
    EXPECT_EQ(faces_split, algorithm >= 23 ? 0 : -7);
  }
}

TEST(DimePositionsDeath, AlgorithmsOutsideTheRangeStop) {
  const orth_plan_undi_graph O = orth_of(unit_square());
  // Valid algorithms run from 19 to 30, so 18 and 31 fall just outside; 0 and -1 also stop.
  for (int algorithm : {18, 31, 0, -1})
    EXPECT_DEATH(
        dime_orth_plan_undi_graph(O, algorithm),
        fatal("dime_orth_plan_undi_graph::init_headings_and_bend_positions : invalid algorithm selected"));
}

TEST(DimePositions, RegularityAlgorithmsPlaceTheUnitSquareOnItsSketch) {
  const sketch S = unit_square();
  const orth_plan_undi_graph O = orth_of(S);
  // Every regularity algorithm from 23 to 30 must leave a square face whole, so none reports a
  // split.
  for (int algorithm = 23; algorithm <= 30; ++algorithm) {
    int faces_split = -1;
    dime_orth_plan_undi_graph D(O, algorithm, reference_heading(S, O), faces_split);
    EXPECT_TRUE(is_dimensioned(D)) << algorithm;
    EXPECT_EQ(positions(D), sketch_positions(S)) << algorithm;
    EXPECT_EQ(faces_split, 0);
  }
}

TEST(DimePositions, FacesThatAreNotRectanglesAreCutFirst) {
  // A triangle needs a bend; a path has 360-degree corners; the default
  // graph is one edge.
  for (int algorithm : {19, 21}) {
    // A triangle cannot be drawn orthogonally without a bend; the dimensioned result shows exactly
    // one node marked as a bend node.
    dime_orth_plan_undi_graph T(kgl_test::make_cycle(3), algorithm);
    EXPECT_TRUE(is_dimensioned(T));
    EXPECT_EQ(T.nodes_with_marker(MARKER_BEND_NODE).size(), 1);
    dime_orth_plan_undi_graph P(kgl_test::make_graph(3, kgl_test::path_edges(3)), algorithm);
    EXPECT_TRUE(is_dimensioned(P));
  }
  // The default-constructed representation must also pass the check.
  dime_orth_plan_undi_graph D;
  EXPECT_TRUE(is_dimensioned(D));
}

// ---------------------------------------------------------------- headings

TEST(DimeHeadings, AReferenceStepOfNoFaceIsReplacedByTheFirstStepOfTheFirstFace) {
  const orth_plan_undi_graph O = orth_of(grid(3, 3));
  dime_orth_plan_undi_graph D(O, 19, SOUTH);
  // With the reference step cleared, init_headings must choose a step itself.
  D.set_reference_border_step(NULL_BORDER_STEP);
  D.init_headings();
  const border_step first = D.first_border_step(D.first_face());
  EXPECT_EQ(D.reference_border_step(), first);
  // The chosen first step takes the initial heading given at construction, here SOUTH.
  EXPECT_EQ(D.initial_heading_of_border_step(first), SOUTH);
  EXPECT_TRUE(is_dimensioned(D));
}

TEST(DimeHeadings, EveryHeadingFollowsFromTheReferenceStep) {
  const sketch S = grid(4, 3);
  const orth_plan_undi_graph O = orth_of(S);
  for (heading_type h : {NORTH, EAST, SOUTH, WEST}) {
    dime_orth_plan_undi_graph D(O, 19, h);
    EXPECT_TRUE(is_dimensioned(D));
    // The double modulo keeps the turn in 0 .. 3 even when h is below the reference heading: with
    // h = NORTH (0) and reference EAST (1), (0 - 1) % 4 is -1 in C++, and (-1 + 4) % 4 = 3.
    const int turn = ((h - reference_heading(S, O)) % 4 + 4) % 4;
    for (face f : D.all_faces())
      for (border_step s : D.border_steps(f)) {
        const heading_type drawn = heading_between(S.at[D.id(D.start_node(s))], S.at[D.id(D.stop_node(s))]);
        // Headings count clockwise from north = 0, so adding the turn rotates the drawn heading:
        // east (1) plus 3 gives 4 % 4 = 0, north.
        EXPECT_EQ(D.initial_heading_of_border_step(s), (drawn + turn) % 4);
      }
  }
}

TEST(DimeHeadingsDeath, FacesThatNoHeadingReachesStopInsteadOfLooping) {
  // With 0-degree corners everywhere a walk gives no heading past its first
  // step, so the faces away from the reference edge get none.
  const orth_plan_undi_graph O = orth_of(grid(3, 3));
  dime_orth_plan_undi_graph D(O, 19);
  for (face f : D.all_faces())
    for (border_step s : D.border_steps(f)) D.set_angle_of_border_step(s, 0);
  EXPECT_DEATH(D.init_headings(),
               fatal("dime_orth_plan_undi_graph::init_headings : a face gets no heading (graph "
                     "not connected or a 0-degree corner)"));
}

TEST(DimeHeadings, SettingAHeadingWithItsOppositeTurnsByTheBends) {
  dime_orth_plan_undi_graph D(orth_of(unit_square()), 19);
  const border_step s = D.first_border_step(D.first_face());
  const border_step o = D.opposite_border_step(s);
  // Bend code 0 turns right and 1 turns left, matching the "LR" printed for {1, 0} below.
  D.set_bends_of_border_step(s, list<int>{0, 0, 1});  // right, right, left: one quarter clockwise
  D.set_heading_of_border_step_and_opposite(s, NORTH);
  EXPECT_EQ(D.initial_heading_of_border_step(s), NORTH);
  // Traced: the step starts north, turns right to east, right to south, then left to east; it ends
  // heading east, so its opposite starts heading west.
  EXPECT_EQ(D.initial_heading_of_border_step(o), WEST);
  D.set_heading_of_border_step(s, SOUTH);  // alone
  // Setting one step alone does not touch the opposite step, which keeps the west set above.
  EXPECT_EQ(D.initial_heading_of_border_step(o), WEST);
}

TEST(DimeHeadings, FirstStepWithHeadingAndHeadingNames) {
  dime_orth_plan_undi_graph D(orth_of(unit_square()), 19);
  const face f = D.first_face();
  const list<border_step> steps = D.border_steps(f);
  EXPECT_EQ(D.first_border_step_with_heading(f), steps.front());
  // With every step cleared, the face has no step with a heading, and the query gives the null
  // step.
  for (border_step s : steps) D.set_heading_of_border_step(s, NO_HEADING);
  EXPECT_EQ(D.first_border_step_with_heading(f), NULL_BORDER_STEP);
  D.set_heading_of_border_step(steps.back(), WEST);
  EXPECT_EQ(D.first_border_step_with_heading(f), steps.back());

  // Only 0 to 3 have compass names; every value outside that range, including negative ones,
  // prints as "no heading".
  const std::map<int, std::string> names = {{0, "north"},     {1, "east"},       {2, "south"},
                                            {3, "west"},      {4, "no heading"}, {-1, "no heading"},
                                            {5, "no heading"}};
  for (const auto& [h, name] : names) EXPECT_EQ(dime_orth_plan_undi_graph::heading_name(h), name);
}

// ---------------------------------------------------------------- records

TEST(DimeRecords, PinNumbersComeFromEdgeAttachmentConstraintsWhichAreThenDeleted) {
  undi_graph G = kgl_test::make_cycle(4);
  const node v = G.first_node();
  const edge e = G.first_adj_edge(v);
  // Attachment constraints of 3 at v and 5 at the other end of e; the width constraint below is of
  // another kind.
  G.new_constraint_edge_attachment_wrt_previous_corner(v, e, 3);
  G.new_constraint_edge_attachment_wrt_previous_corner(G.opposite(v, e), e, 5);
  G.new_constraint_node_width(v, 2.5);
  dime_orth_plan_undi_graph D(G, 19);
  const edge d = D.find_edge(G.id(e));
  const node dv = D.find_node(G.id(v));
  // Pin 3, set at v, lands on the step that moves along e towards v, that is, the one starting at
  // the opposite node.
  EXPECT_EQ(D.pin_number_of_border_step(D.border_step_moving_along_edge(d, D.opposite(dv, d))), 3);
  EXPECT_EQ(D.pin_number_of_border_step(D.border_step_moving_along_edge(d, dv)), 5);
  int attachments = 0, widths = 0;
  for (constraint c : D.all_constraints()) {
    attachments += D.type_of_constraint(c) == EDGE_ATTACHMENT_WRT_PREVIOUS_CORNER;
    widths += D.type_of_constraint(c) == NODE_WIDTH;
  }
  EXPECT_EQ(attachments, 0);
  // The attachment constraints are consumed into pin numbers and removed; the node width
  // constraint is left as it was.
  EXPECT_EQ(widths, 1);
  EXPECT_TRUE(is_dimensioned(D));
}

TEST(DimeRecords, BendPointsReadFromEitherEnd) {
  dime_orth_plan_undi_graph D(orth_of(unit_square()), 19);
  const edge e = D.first_edge();
  const node s = D.source(e);
  const node t = D.target(e);
  const std::vector<point> from_source = {point(1, 5), point(2, 5), point(2, 6)};
  const std::vector<point> from_target = {point(2, 6), point(2, 5), point(1, 5)};
  D.set_position_of_bends_along_edge(e, s, as_list(from_source));
  EXPECT_EQ(as_vector(D.position_of_bends_along_edge(e, s)), from_source);
  // Points set from one end read in reverse order from the other end.
  EXPECT_EQ(as_vector(D.position_of_bends_along_edge(e, t)), from_target);
  // Setting the same list from the target makes it the target's reading, so the source now sees it
  // reversed.
  D.set_position_of_bends_along_edge(e, t, as_list(from_source));
  EXPECT_EQ(as_vector(D.position_of_bends_along_edge(e, s)), from_target);

  // Turning the edge keeps the points where they are.
  const face right = D.right_face_moving_along_edge(e, s);
  D.set_source(e, s);  // already the source: nothing
  EXPECT_EQ(D.source(e), s);
  D.set_source(e, t);
  EXPECT_EQ(D.source(e), t);
  // Reversing the edge swaps the sides of travel: what was on the right going from s is on the
  // left going from t.
  EXPECT_EQ(D.left_face_moving_along_edge(e, t), right);
  // The points stay where they were drawn; only the end they are read from changes meaning.
  EXPECT_EQ(as_vector(D.position_of_bends_along_edge(e, t)), from_source);
  EXPECT_EQ(as_vector(D.position_of_bends_along_edge(e, s)), from_target);
}

TEST(DimeRecordsDeath, BendPointsFromANodeOffTheEdgeStop) {
  dime_orth_plan_undi_graph D(orth_of(unit_square()), 19);
  const edge e = D.first_edge();
  node off = NULL_NODE;
  for (node v : D.nodes())
    if (!D.node_belongs_to_edge(v, e)) off = v;
  EXPECT_DEATH(D.position_of_bends_along_edge(e, off),
               fatal("dime_orth_plan_undi_graph::position_of_bends_along_edge : invalid node or edge"));
}

// Distinctive records: a heading on one step alone, bend points, a moved node.
void scribble(dime_orth_plan_undi_graph& D) {
  const border_step s = D.first_border_step(D.first_face());
  // A heading set on one step alone, without its opposite, so later checks can tell whether
  // headings were derived again or copied.
  D.set_heading_of_border_step(s, WEST);
  D.set_position_of_node(D.last_node(), point(7, 9));
  D.set_position_of_bends_along_edge(D.first_edge(), D.target(D.first_edge()),
                                     as_list({point(4, 4), point(4, 5)}));
}

void expect_same_dimensions(const dime_orth_plan_undi_graph& A, const dime_orth_plan_undi_graph& B) {
  ASSERT_EQ(A.number_of_nodes(), B.number_of_nodes());
  expect_same_headings(A, B);
  // Nodes are matched by id, since A and B hold different handles.
  for (node v : A.nodes()) EXPECT_EQ(B.position_of_node(B.find_node(A.id(v))), A.position_of_node(v));
  for (edge e : A.edges()) {
    const edge f = B.find_edge(A.id(e));
    EXPECT_EQ(as_vector(B.position_of_bends_along_edge(f, B.find_node(A.id(A.source(e))))),
              as_vector(A.position_of_bends_along_edge(e, A.source(e))));
  }
  EXPECT_EQ(B.initial_heading(), A.initial_heading());
  EXPECT_EQ(B.positions_are_frozen(), A.positions_are_frozen());
}

TEST(DimeRecords, CopiesKeepEveryHeadingStepByStepAndEveryPosition) {
  dime_orth_plan_undi_graph D(orth_of(grid(3, 4)), 21, NORTH);
  scribble(D);
  // Frozen positions travel with the copies.
  bool frozen = false;
  heading_type initial = NO_HEADING;
  std::shared_ptr<dime_orth_plan_undi_graph::structures> records;
  // local_get reads the frozen flag, the initial heading and the shared records; local_set writes
  // them back with the flag turned on.
  D.local_get(frozen, initial, records);
  D.local_set(true, initial, records);

  const dime_orth_plan_undi_graph C(D);
  expect_same_dimensions(D, C);
  EXPECT_TRUE(C.positions_are_frozen());
  // The copy derived nothing: the scribbled step's opposite kept its heading.
  const border_step s = D.first_border_step(D.first_face());
  // Had the copy derived headings again, the opposite of the west step would head east; it did
  // not, so the copy carries each step's heading as stored.
  EXPECT_NE(C.initial_heading_of_border_step(C.opposite_border_step(C.corresponding_border_step(s, D))),
            EAST);

  dime_orth_plan_undi_graph A(orth_of(unit_square()), 19);
  A = D;
  expect_same_dimensions(D, A);
  const dime_orth_plan_undi_graph& same = A;  // self-assignment, through a reference
  A = same;
  expect_same_dimensions(D, A);
}

TEST(DimeRecords, CopyPositionsFromTurnsBendPointsOfTurnedEdges) {
  dime_orth_plan_undi_graph D(orth_of(unit_square()), 19);
  scribble(D);
  dime_orth_plan_undi_graph E(orth_of(unit_square()), 19);
  for (node v : E.nodes()) E.set_position_of_node(v, point(-1, -1));
  const edge e = E.find_edge(D.id(D.first_edge()));
  // Turning the edge in E makes its source differ from the source of the edge with that id in D.
  E.set_source(e, E.target(e));
  E.copy_positions_from(D);
  for (node v : D.nodes()) EXPECT_EQ(E.position_of_node(E.find_node(D.id(v))), D.position_of_node(v));
  // The bend points were set in D from its target, and they read the same in E from that same
  // node, so they were turned with the edge.
  EXPECT_EQ(as_vector(E.position_of_bends_along_edge(e, E.find_node(D.id(D.target(D.first_edge()))))),
            (std::vector<point>{point(4, 4), point(4, 5)}));
}

TEST(DimeRecords, SharedRecordsAreSeenByBothUntilForgotten) {
  dime_orth_plan_undi_graph D(orth_of(unit_square()), 19);
  {
    dime_orth_plan_undi_graph S(orth_of(grid(2, 3)), 19);
    // After sharing, both objects point at one records structure, so a write through either is
    // seen by the other.
    S.share_structures_of(D);
    EXPECT_EQ(S.get_internal_dime_structures(), D.get_internal_dime_structures());
    S.set_position_of_node(S.first_node(), point(11, 12));
    EXPECT_EQ(D.position_of_node(D.first_node()), point(11, 12));
    // forget_structures leaves S empty but keeps the shared records alive for D, as the check
    // after the block shows.
    S.forget_structures();
    EXPECT_EQ(S.number_of_nodes(), 0);
  }
  EXPECT_EQ(D.position_of_node(D.first_node()), point(11, 12));
}

TEST(DimeRecords, StealingTakesTheShapeAndDimensionsItAnew) {
  const sketch S = lifted_chain();
  dime_orth_plan_undi_graph D(orth_of(S), 19, reference_heading(S, orth_of(S)));
  scribble(D);
  dime_orth_plan_undi_graph T(orth_of(unit_square()), 19);
  T.steal_from(D);
  // Stealing empties the source; the twelve nodes of lifted_chain move to T.
  EXPECT_EQ(D.number_of_nodes(), 0);
  EXPECT_EQ(T.number_of_nodes(), 12);
  EXPECT_TRUE(is_dimensioned(T));  // the scribbles are gone
}

TEST(DimeRecords, AssignmentsAndClearRenewTheRecords) {
  // From a layout that is not frozen, so that the assignments lay out again.
  dime_orth_plan_undi_graph D(kgl_test::make_cycle(4), 19);
  scribble(D);
  // Each assignment below lays the graph out again, so the scribbled positions and headings cannot
  // survive it.
  D = plan_undi_graph(graph_of(unit_square()));
  EXPECT_EQ(D.number_of_nodes(), 4);
  EXPECT_TRUE(is_dimensioned(D));
  D = kgl_test::make_cycle(4);
  EXPECT_EQ(D.number_of_nodes(), 4);
  EXPECT_TRUE(is_dimensioned(D));
  orth_plan_undi_graph O = orth_of(grid(3, 2));
  for (edge e : O.edges())
    if (O.id(e) % 3 == 0) O.set_source(e, O.target(e));
  D = O;
  EXPECT_EQ(D.number_of_nodes(), 6);
  EXPECT_TRUE(is_dimensioned(D));
  for (edge e : O.edges()) EXPECT_EQ(D.id(D.source(D.find_edge(O.id(e)))), O.id(O.source(e)));
  D.clear();
  EXPECT_EQ(D.number_of_nodes(), 0);
}

// Under a throwing handler, an assignment, a steal or a local_init that fails
// leaves the representation as it was: the same elements, positions,
// headings, records and constraints.
TEST(DimeRecords, AFailedAssignmentLeavesTheRepresentationAsItWas) {
  kgl_test::throwing_handler guard;
  auto rigid_triangle = [] {
    undi_graph T = kgl_test::make_cycle(3);
    // A triangle needs at least one bend, so forbidding bends on all three edges leaves the layout
    // flow with no feasible solution.
    for (edge e : T.all_edges()) T.new_constraint_number_of_bends_on_edge(e, NONE);
    return T;
  };
  const std::string no_flow = "orth_plan_undi_graph::apply_layout_algorithm : no flow feasibility";
  undi_graph U = rigid_triangle();
  plan_undi_graph P(rigid_triangle());
  struct failing_step {
    const char* what;
    std::function<void(dime_orth_plan_undi_graph&)> fail;
    std::string message;
  };
  const failing_step steps[] = {
      {"assigning a graph", [&](dime_orth_plan_undi_graph& D) { D = rigid_triangle(); }, no_flow},
      {"assigning an embedded graph",
       [&](dime_orth_plan_undi_graph& D) { D = plan_undi_graph(rigid_triangle()); }, no_flow},
      {"stealing a graph", [&](dime_orth_plan_undi_graph& D) { D.steal_from(U); }, no_flow},
      {"stealing an embedded graph", [&](dime_orth_plan_undi_graph& D) { D.steal_from(P); }, no_flow},
      {"local_init with an unknown algorithm", [](dime_orth_plan_undi_graph& D) { D.local_init(18); },
       "dime_orth_plan_undi_graph::init_headings_and_bend_positions : invalid algorithm selected"},
  };
  auto handles = [](const dime_orth_plan_undi_graph& D) {
    std::vector<node> r;
    for (node v : D.nodes()) r.push_back(v);
    return r;
  };
  for (const failing_step& step : steps) {
    SCOPED_TRACE(step.what);
    dime_orth_plan_undi_graph D(kgl_test::make_cycle(4), 19);
    const node v = D.first_node();
    const edge e = D.first_adj_edge(v);
    // The attachment constraint must survive each failure still as a constraint; the pin check
    // below expects -1 because it was never turned into a pin number.
    D.new_constraint_edge_attachment_wrt_previous_corner(v, e, 2);
    const dime_orth_plan_undi_graph before(D);
    const std::vector<node> nodes_before = handles(D);
    // fatal_message_of runs the step under the throwing handler and returns the message it stopped
    // with.
    EXPECT_EQ(kgl_test::fatal_message_of([&] { step.fail(D); }), step.message);
    // The same node handles, not merely the same ids, show that the elements were not rebuilt.
    EXPECT_EQ(handles(D), nodes_before);
    EXPECT_EQ(positions(D), positions(before));
    expect_same_headings(before, D);
    EXPECT_EQ(D.number_of_constraints(), 1);
    EXPECT_EQ(D.pin_number_of_border_step(D.border_step_moving_along_edge(e, D.opposite(v, e))), -1);
    EXPECT_TRUE(is_dimensioned(D));
  }
  // The failed steal leaves the embedded source whole too: its three nodes and three bend
  // constraints.
  EXPECT_EQ(P.number_of_nodes(), 3);
  EXPECT_EQ(P.number_of_constraints(), 3);
}

TEST(DimeRecords, ARebuildOfTheFacesForgetsTheHeadings) {
  dime_orth_plan_undi_graph D(orth_of(grid(2, 3)), 19);
  const undi_graph same(D);
  // Rebuilding the embedding makes new faces and border steps, and none of them carries a heading.
  D.make_embedding_as(same);
  for (face f : D.all_faces())
    for (border_step s : D.border_steps(f)) EXPECT_EQ(D.initial_heading_of_border_step(s), NO_HEADING);
  const border_step s = D.first_border_step(D.first_face());
  D.set_heading_of_border_step(s, SOUTH);
  EXPECT_EQ(D.initial_heading_of_border_step(s), SOUTH);
  // The old reference step is never read: headings start again from a
  // present step (the angles went with the old faces too, so every walk
  // goes straight on).
  D.init_headings();
  bool present = false;
  for (face f : D.all_faces())
    for (border_step t : D.border_steps(f)) {
      present = present || t == D.reference_border_step();
      // Every step gets a real heading (below NO_HEADING), although with the angles gone each walk
      // only goes straight on.
      EXPECT_LT(D.initial_heading_of_border_step(t), NO_HEADING);
    }
  EXPECT_TRUE(present);
}

TEST(DimeRecords, BuildFromOrthKeepsTheDirectionsOfTheOrthogonalEdges) {
  const sketch S = grid(3, 3);
  orth_plan_undi_graph O = orth_of(S);
  int turned = 0;
  for (edge e : O.edges())
    if (O.id(e) % 2 == 0) {
      O.set_source(e, O.target(e));
      ++turned;
    }
  ASSERT_GT(turned, 0);
  dime_orth_plan_undi_graph D(O, 21);
  EXPECT_TRUE(is_dimensioned(D));
  // Each edge keeps the source it had in O.
  for (edge e : O.edges()) EXPECT_EQ(D.id(D.source(D.find_edge(O.id(e)))), O.id(O.source(e)));
}

// ---------------------------------------------------------------- prints

namespace {

std::string printed_text(const dime_orth_plan_undi_graph& D, int mode) {
  // print writes to the given stream, here standard output, so capturing that output collects the
  // whole text.
  testing::internal::CaptureStdout();
  D.print(mode, std::cout);
  return testing::internal::GetCapturedStdout();
}

std::string printed_orthogonally(const dime_orth_plan_undi_graph& D, int mode) {
  testing::internal::CaptureStdout();
  // The qualified call runs the orthogonal base print, which modes 0 and 1 must match.
  D.orth_plan_undi_graph::print(mode, std::cout);
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(DimePrint, FacesWithHeadingsAndEdgesWithPositions) {
  const sketch S = unit_square();
  const orth_plan_undi_graph O = orth_of(S);
  dime_orth_plan_undi_graph D(O, 19, reference_heading(S, O));
  const edge e = D.first_edge();
  // Two bend points on edge 0 read from its source; the edge line below prints them between the
  // end positions.
  D.set_position_of_bends_along_edge(e, D.source(e), as_list({point(0.5, -1), point(0.5, 0)}));
  // Bend codes {1, 0} print as "LR" on the first step of the external face.
  D.set_bends_of_border_step(D.first_border_step(D.first_face()), list<int>{1, 0});
  const std::string faces =
      "\n<0> ext : (0)L(E) -LR- (1)L(N) --- (2)L(W) --- (3)L(S) --- "
      "\n<1> int : (0)R(N) --- (3)R(E) --- (2)R(S) --- (1)R(W) --- ";
  const std::string edges =
      "\n"
      "\n-0- : (0) (0,0) -  (0.5,-1) (0.5,0) - (1,0) (1)"
      "\n-1- : (1) (1,0) -  - (1,1) (2)"
      "\n-2- : (2) (1,1) -  - (0,1) (3)"
      "\n-3- : (3) (0,1) -  - (0,0) (0)";
  EXPECT_EQ(printed_text(D, 2), faces);
  EXPECT_EQ(printed_text(D, 3), edges);
  EXPECT_EQ(printed_text(D, 0), printed_orthogonally(D, 0));
  EXPECT_EQ(printed_text(D, 1), printed_orthogonally(D, 1));
  // Mode 4 prints base modes 0 and 1 followed by the faces and the edges; mode 5 prints nothing.
  EXPECT_EQ(printed_text(D, 4), printed_orthogonally(D, 0) + printed_orthogonally(D, 1) + faces + edges);
  EXPECT_EQ(printed_text(D, 5), "");
  // Node names of the face lines go to standard output, the rest to the stream.
  std::ostringstream os;
  testing::internal::CaptureStdout();
  D.print(D.first_face(), os);
  // Node names in face lines go to standard output even when a stream is given, so they are
  // captured apart from os.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "(0)(1)(2)(3)");
  EXPECT_EQ(os.str(), "<0> ext : L(E) -LR- L(N) --- L(W) --- L(S) --- ");
}

TEST(DimeRecords, CopyPositionsFromSkipsElementsWithoutCounterpart) {
  // The grid has nodes 4 and 5 and edges the square lacks; the square's
  // edge ids 0 .. 3 name other edges of the grid, whose ends may differ.
  dime_orth_plan_undi_graph G(orth_of(grid(2, 3)), 19);
  dime_orth_plan_undi_graph S(orth_of(unit_square()), 19);
  for (node v : S.nodes()) S.set_position_of_node(v, point(20 + S.id(v), 30));
  G.set_position_of_node(G.find_node(5), point(-4, -4));
  // Nodes with ids 0 to 3 take the square's positions; node 5 has no counterpart in the square and
  // keeps (-4, -4).
  G.copy_positions_from(S);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(G.position_of_node(G.find_node(i)), point(20 + i, 30));
  EXPECT_EQ(G.position_of_node(G.find_node(5)), point(-4, -4));
  S.copy_positions_from(G);
  // In the other direction only the ids the square holds are written, and they come back
  // unchanged.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(S.position_of_node(S.find_node(i)), point(20 + i, 30));
}
