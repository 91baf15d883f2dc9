// orth_plan_undi_graph: records, construction, copies, moves and setters.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "test_support.h"

using namespace kgl_test;

namespace {

// The steps of every face, in face order and walking order.
std::vector<border_step> all_steps(const plan_undi_graph& P) {
  std::vector<border_step> S;
  for (face f : P.all_faces())
    for (border_step s : P.border_steps(f)) S.push_back(s);
  return S;
}

// The square 0-1-2-3 laid out by hand: no bends, 90 degrees inside every
// internal face and 270 degrees inside the external face (the first face, the
// walk 0 1 2 3, unless another one is given).
void lay_out_square_by_hand(orth_plan_undi_graph& O) {
  for (face f : O.all_faces())
    for (border_step s : O.border_steps(f)) {
      O.set_bends_of_border_step(s, list<int>());
      O.set_angle_of_border_step(s, f == O.external_face() ? 3 : 1);
    }
}

// A square whose layout has run: with the placeholder of the flow layout its
// cost is INT_MAX, with the flow layout 0. Its records are then made by hand.
orth_plan_undi_graph square_by_hand() {
  // Passing false as the last argument lets construction finish even if the layout fails, so the
  // records can still be overwritten by hand afterwards.
  orth_plan_undi_graph O(plan_undi_graph(make_cycle(4)), 2, false);
  lay_out_square_by_hand(O);
  return O;
}

// A triangle whose edges may not bend: no orthogonal representation exists,
// so a layout without the error flag gives INT_MAX.
undi_graph rigid_triangle() {
  undi_graph T = make_cycle(3);
  // With NONE on every edge, each of the three corners is a bare node turn; a triangle cannot give
  // the four net turns that a rectilinear face needs, so the flow has no solution.
  for (edge e : T.all_edges()) T.new_constraint_number_of_bends_on_edge(e, NONE);
  return T;
}

// Distinctive records on every step (not an orthogonal representation): bends
// of the step's index, angle, thickness and pin from it.
void write_distinctive_records(orth_plan_undi_graph& O) {
  // i counts steps across all faces, so each step gets values from its position. For example, i =
  // 3 gives bends {1}, angle 3, thickness 13 and pin 23. Thickness 10 or more marks a step as
  // written, which later checks rely on. Codes from i % 5, such as 0 and 4, do not add up to an
  // orthogonal layout, so any layout or check that runs on these records fails or resets them.
  int i = 0;
  for (border_step s : all_steps(O)) {
    O.set_bends_of_border_step(s, as_list(i % 2 == 0 ? std::vector<int>{0, 1} : std::vector<int>{1}));
    O.set_angle_of_border_step(s, i % 5);
    O.set_thickness_of_border_step(s, 10 + i);
    O.set_pin_number_of_border_step(s, 20 + i);
    ++i;
  }
}

// Every step of B has the record of the step of A along the edge with the
// same id from the node with the same id.
void expect_same_records(const orth_plan_undi_graph& A, const orth_plan_undi_graph& B) {
  // Equal edge counts come first so every step of A has a partner to look up. A missing partner
  // stops the comparison at the ASSERT instead of reading records through NULL_BORDER_STEP.
  ASSERT_EQ(A.number_of_edges(), B.number_of_edges());
  for (border_step s : all_steps(A)) {
    const border_step t = B.corresponding_border_step(s, A);
    ASSERT_NE(t, NULL_BORDER_STEP);
    EXPECT_EQ(as_vector(A.bends_of_border_step(s)), as_vector(B.bends_of_border_step(t)));
    EXPECT_EQ(A.angle_of_border_step(s), B.angle_of_border_step(t));
    EXPECT_EQ(A.thickness_of_border_step(s), B.thickness_of_border_step(t));
    EXPECT_EQ(A.pin_number_of_border_step(s), B.pin_number_of_border_step(t));
  }
  // Bend constraints belong to edges, not steps, so they are matched through the edge id; the edge
  // handles of A are not valid in B.
  for (edge e : A.edges())
    EXPECT_EQ(A.bend_constraint_of_edge(e), B.bend_constraint_of_edge(B.find_edge(A.id(e))));
}

// The record of a step that was never written: no bends, angle code 2 (180 degrees), thickness 1
// and pin -1. The value written by a reset differs from it in the angle.
void expect_default_record(const orth_plan_undi_graph& O, border_step s) {
  EXPECT_TRUE(O.bends_of_border_step(s).empty());
  EXPECT_EQ(O.angle_of_border_step(s), 2);
  EXPECT_EQ(O.thickness_of_border_step(s), 1);
  EXPECT_EQ(O.pin_number_of_border_step(s), -1);
}

}  // namespace

// ---------------------------------------------------------------- records

TEST(OrthRecords, AStepNeverWrittenReadsTheDefaultAndAResetOneNinetyDegrees) {
  // After local_renew, even the hand-written square reads the default on every step.
  // reset_border_step_info then writes angle 1 (90 degrees) rather than the default 2, but clears
  // bends, thickness and pin the same way.
  orth_plan_undi_graph O = square_by_hand();
  O.local_renew();
  for (border_step s : all_steps(O)) expect_default_record(O, s);
  const border_step s = O.first_border_step(O.first_face());
  O.set_thickness_of_border_step(s, 3);
  O.set_pin_number_of_border_step(s, 7);
  O.set_bends_of_border_step(s, as_list({0, 1}));
  O.reset_border_step_info(s);
  EXPECT_TRUE(O.bends_of_border_step(s).empty());
  EXPECT_EQ(O.angle_of_border_step(s), 1);
  EXPECT_EQ(O.thickness_of_border_step(s), 1);
  EXPECT_EQ(O.pin_number_of_border_step(s), -1);
}

// Records are kept per directed step, so the step walking the same edge the other way still reads
// the default after all four setters.
TEST(OrthRecords, SettersWriteOneStepAndLeaveTheOppositeAlone) {
  orth_plan_undi_graph O = square_by_hand();
  O.local_renew();
  const border_step s = O.first_border_step(O.first_face());
  const border_step o = O.opposite_border_step(s);
  O.set_bends_of_border_step(s, as_list({0, 0, 1}));
  O.set_angle_of_border_step(s, 4);
  O.set_thickness_of_border_step(s, 2);
  O.set_pin_number_of_border_step(s, 5);
  EXPECT_EQ(as_vector(O.bends_of_border_step(s)), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(O.angle_of_border_step(s), 4);
  EXPECT_EQ(O.thickness_of_border_step(s), 2);
  EXPECT_EQ(O.pin_number_of_border_step(s), 5);
  expect_default_record(O, o);
}

// Both steps of the edge, one from each end node, get the reset record with angle 1. A step of the
// next edge keeps its distinctive thickness; its exact index is not known here, so only the lower
// bound 10 is checked.
TEST(OrthRecords, ResetEdgeInfoResetsBothSidesOnly) {
  orth_plan_undi_graph O = square_by_hand();
  write_distinctive_records(O);
  const edge e = O.first_edge();
  O.reset_edge_info(e);
  for (node v : {O.source(e), O.target(e)}) {
    const border_step s = O.border_step_moving_along_edge(e, v);
    EXPECT_TRUE(O.bends_of_border_step(s).empty());
    EXPECT_EQ(O.angle_of_border_step(s), 1);
    EXPECT_EQ(O.thickness_of_border_step(s), 1);
    EXPECT_EQ(O.pin_number_of_border_step(s), -1);
  }
  const edge other = O.succ_edge(e);
  EXPECT_GE(O.thickness_of_border_step(O.border_step_moving_along_edge(other, O.source(other))), 10);
}

// Each row is reversed and then 0 and 1 are exchanged. For example, {1,0,0,0} reverses to
// {0,0,0,1} and exchanges to {1,1,1,0}. The empty list stays empty.
TEST(OrthRecords, OppositeBendListReversesAndExchanges) {
  struct row {
    std::vector<int> in, out;
  };
  for (const row& r : std::vector<row>{
           {{}, {}}, {{0}, {1}}, {{1}, {0}}, {{0, 0, 1}, {0, 1, 1}}, {{1, 0, 0, 0}, {1, 1, 1, 0}}})
    EXPECT_EQ(as_vector(orth_plan_undi_graph::opposite_bend_list(as_list(r.in))), r.out);
}

// Code k stands for k times 90 degrees, for k from 0 to 4, and int_to_angle undoes angle_to_int.
// Codes outside 0..4, such as 5, 7 and -1, read as 0 degrees instead of stopping the program.
TEST(OrthRecords, AngleCodes) {
  const int degrees[] = {0, 90, 180, 270, 360};
  for (int code = 0; code <= 4; ++code) {
    EXPECT_EQ(orth_plan_undi_graph::angle_to_int(code), degrees[code]);
    EXPECT_EQ(orth_plan_undi_graph::int_to_angle(degrees[code]), code);
  }
  EXPECT_EQ(orth_plan_undi_graph::angle_to_int(7), 0);
  EXPECT_EQ(orth_plan_undi_graph::angle_to_int(-1), 0);
  EXPECT_EQ(orth_plan_undi_graph::angle_to_int(5), 0);
}

// Only the five multiples of 90 from 0 to 360 have a code. Each of 45, -90, 450 and 1 ends in the
// fatal error.
TEST(OrthRecordsDeathTest, IntToAngleRefusesOtherDegrees) {
  for (int d : {45, -90, 450, 1})
    EXPECT_DEATH(orth_plan_undi_graph::int_to_angle(d),
                 fatal("orth_plan_undi_graph::int_to_angle : invalid int specification"));
}

// A rebuild of the faces by an edit of the base graph starts new face
// records: the old step records do not belong to the new steps, which read
// the default record and can be written (debug builds check every step
// against the map's faces).
TEST(OrthRecords, ABaseRebuildOfTheFacesStartsFromDefaultRecords) {
  // make_embedding_as with a fresh 4-cycle must succeed and rebuild the faces. The distinctive
  // records are then gone: every step reads the default. A write to one new step leaves its
  // opposite at the default code 2.
  orth_plan_undi_graph O = square_by_hand();
  write_distinctive_records(O);
  undi_graph other = make_cycle(4);
  ASSERT_TRUE(O.make_embedding_as(other));
  for (border_step s : all_steps(O)) expect_default_record(O, s);
  const border_step s = O.first_border_step(O.first_face());
  O.set_angle_of_border_step(s, 3);
  EXPECT_EQ(O.angle_of_border_step(s), 3);
  EXPECT_EQ(O.angle_of_border_step(O.opposite_border_step(s)), 2);
}

// ---------------------------------------------------------------- own fields

TEST(OrthFields, LocalRenewKeepsTheFlagsAndLocalNewClearsThem) {
  // local_renew keeps the frozen and diagnostic flags. It puts the edited bend constraint back to
  // MINIMAL and drops the reference step. local_new clears both flags but keeps the external face
  // and the last cost.
  orth_plan_undi_graph O = square_by_hand();
  O.freeze_layout();
  O.enable_diagnostic_output();
  O.set_bend_constraint_of_edge(O.first_edge(), ANY);
  O.set_reference_border_step(O.first_border_step(O.first_face()));
  O.local_renew();
  EXPECT_TRUE(O.layout_is_frozen());
  EXPECT_TRUE(O.diagnostic_output_is_enabled());
  EXPECT_EQ(O.bend_constraint_of_edge(O.first_edge()), MINIMAL);
  EXPECT_EQ(O.reference_border_step(), NULL_BORDER_STEP);
  const face ext = O.external_face();
  const int cost = O.cost_of_last_algorithm();
  O.local_new();
  EXPECT_FALSE(O.layout_is_frozen());
  EXPECT_FALSE(O.diagnostic_output_is_enabled());
  EXPECT_EQ(O.external_face(), ext);
  EXPECT_EQ(O.cost_of_last_algorithm(), cost);
}

// The edge_array starts every edge at ANY and marks only the last edge NONE. set_bend_constraints
// takes all values at once, and reset_bend_constraints returns each edge to MINIMAL.
TEST(OrthFields, BendConstraints) {
  orth_plan_undi_graph O = square_by_hand();
  for (edge e : O.edges()) EXPECT_EQ(O.bend_constraint_of_edge(e), MINIMAL);
  edge_array<int> values(O.nodes_and_edges(), ANY);
  values[O.last_edge()] = NONE;
  O.set_bend_constraints(values);
  for (edge e : O.edges()) EXPECT_EQ(O.bend_constraint_of_edge(e), e == O.last_edge() ? NONE : ANY);
  O.reset_bend_constraints();
  for (edge e : O.edges()) EXPECT_EQ(O.bend_constraint_of_edge(e), MINIMAL);
}

// Edge 1 gets NONE and edge 2 gets ANY from the base graph's constraints. Edges 0 and 3 have no
// constraint and read MINIMAL. The NONE written straight onto edge 0 is lost when
// update_constraint_internal_structures rebuilds the values from the constraints.
TEST(OrthFields, BendConstraintsFollowTheConstraints) {
  undi_graph T = make_cycle(4);
  T.new_constraint_number_of_bends_on_edge(T.find_edge(1), NONE);
  T.new_constraint_number_of_bends_on_edge(T.find_edge(2), ANY);
  T.new_constraint_number_of_bends_on_edge(T.find_edge(2), ANY);  // agrees with the first
  orth_plan_undi_graph O(T, 2, false);
  O.set_bend_constraint_of_edge(O.find_edge(0), NONE);  // rebuilt by every layout
  O.update_constraint_internal_structures();
  EXPECT_EQ(O.bend_constraint_of_edge(O.find_edge(0)), MINIMAL);
  EXPECT_EQ(O.bend_constraint_of_edge(O.find_edge(1)), NONE);
  EXPECT_EQ(O.bend_constraint_of_edge(O.find_edge(2)), ANY);
  EXPECT_EQ(O.bend_constraint_of_edge(O.find_edge(3)), MINIMAL);
}

// NONE and ANY on the same edge disagree. Constraints are read during construction, so the
// constructor itself dies.
TEST(OrthFieldsDeathTest, DisagreeingBendConstraintsCollide) {
  undi_graph T = make_cycle(4);
  T.new_constraint_number_of_bends_on_edge(T.find_edge(1), NONE);
  T.new_constraint_number_of_bends_on_edge(T.find_edge(1), ANY);
  EXPECT_DEATH(
      orth_plan_undi_graph(T, 2, false),
      fatal("orth_plan_undi_graph::update_constraint_internal_structures : constraint collision on edge"));
}

// Setting the external face and algorithm that are already in place runs no layout. The cost is
// unchanged, and the distinctive, non-orthogonal records survive, as the record-by-record
// comparison with a copy shows.
TEST(OrthFields, SettingThePresentExternalFaceOrAlgorithmLaysNothingOut) {
  orth_plan_undi_graph O = square_by_hand();
  const int cost = O.cost_of_last_algorithm();
  write_distinctive_records(O);  // a layout would overwrite them or fail on them
  O.set_external_face(O.external_face());
  O.set_layout_algorithm(O.layout_algorithm());
  EXPECT_EQ(O.cost_of_last_algorithm(), cost);
  orth_plan_undi_graph copy(O);
  expect_same_records(O, copy);
}

// Algorithm 5 runs nothing and reports cost 0, so the hand layout stays and is still orthogonal.
TEST(OrthFields, ALayoutThatRunsNothingKeepsTheRecordsAndCostsNothing) {
  orth_plan_undi_graph O = square_by_hand();
  O.set_layout_algorithm(5);
  EXPECT_EQ(O.layout_algorithm(), 5);
  EXPECT_EQ(O.cost_of_last_algorithm(), 0);
  EXPECT_TRUE(O.is_orthogonal());
  // The second face as external face: the hand layout no longer fits it.
  const face second = O.succ_face(O.first_face());
  // Freezing stops set_external_face from laying out. The 270-degree angles stay on the first
  // face, so with the second face external the records no longer form an orthogonal representation
  // until they are rewritten for the new external face. find_external_face then picks the second
  // face from those angles.
  O.freeze_layout();
  O.set_external_face(second);
  EXPECT_EQ(O.external_face(), second);
  EXPECT_FALSE(O.is_orthogonal());
  lay_out_square_by_hand(O);
  O.unfreeze_layout();
  EXPECT_TRUE(O.is_orthogonal());
  EXPECT_EQ(O.find_external_face(), second);
  // None chooses the first face and lays out again.
  O.freeze_layout();
  O.set_external_face(NULL_FACE);
  EXPECT_EQ(O.external_face(), O.first_face());
}

// Algorithm 0 lays nothing out but still checks the records it leaves. The distinctive records
// fail that check, and the program dies with "not orthogonal obtained".
TEST(OrthFieldsDeathTest, ALayoutThatRunsNothingOnRecordsThatAreNotOrthogonal) {
  orth_plan_undi_graph O = square_by_hand();
  write_distinctive_records(O);
  EXPECT_DEATH(O.set_layout_algorithm(0),
               fatal("orth_plan_undi_graph::apply_layout_algorithm : not orthogonal obtained"));
}

// The rigid triangle's construction failed with cost INT_MAX. Once the layout is frozen,
// apply_layout_algorithm returns 0 and records cost 0, even with the error flag set. Later changes
// of algorithm or external face run nothing, and the first step keeps thickness 10 (i = 0).
TEST(OrthFields, AFrozenLayoutRunsNothingAndCostsNothing) {
  orth_plan_undi_graph O(rigid_triangle(), 2, false);
  EXPECT_EQ(O.cost_of_last_algorithm(), INT_MAX);
  write_distinctive_records(O);
  O.freeze_layout();
  EXPECT_EQ(O.apply_layout_algorithm(true), 0);
  EXPECT_EQ(O.cost_of_last_algorithm(), 0);
  O.set_layout_algorithm(7);
  O.set_external_face(O.last_face());
  EXPECT_EQ(O.external_face(), O.last_face());
  EXPECT_EQ(O.thickness_of_border_step(all_steps(O).front()), 10);  // untouched
}

// The reference step starts at the first step of the first face. set_reference_border_step(v, e)
// returns the step leaving v along e, stores it and makes it the reference.
TEST(OrthFields, ReferenceBorderStep) {
  orth_plan_undi_graph O = square_by_hand();
  EXPECT_EQ(O.reference_border_step(), O.first_border_step(O.first_face()));
  const edge e = O.find_edge(2);
  const node v = O.target(e);
  const border_step s = O.set_reference_border_step(v, e);
  EXPECT_EQ(s, O.border_step_moving_along_edge(e, v));
  EXPECT_EQ(O.start_node(s), v);
  EXPECT_EQ(O.reference_border_step(), s);
}

// The test relies on node 0 not being an end of edge 1 in make_cycle(4). The error comes from the
// plan_undi_graph lookup, before anything is stored.
TEST(OrthFieldsDeathTest, ReferenceBorderStepFromANodeOffTheEdge) {
  orth_plan_undi_graph O = square_by_hand();
  EXPECT_DEATH(O.set_reference_border_step(O.find_node(0), O.find_edge(1)),
               fatal("plan_undi_graph::border_step_moving_along_edge : invalid edge or node"));
}

// ---------------------------------------------------------------- construction

TEST(OrthConstruction, AnInfeasibleLayoutWithoutTheErrorFlagCostsIntMaxWithResetRecords) {
  // A failed layout without the error flag still finishes construction. The cost is INT_MAX, the
  // algorithm is kept as 2, and the external face and reference step take their first-face values.
  // Every step holds the reset record with angle 1, not the default 2. The three NONE constraints
  // survive and set every edge to NONE.
  orth_plan_undi_graph O(rigid_triangle(), 2, false);
  EXPECT_EQ(O.cost_of_last_algorithm(), INT_MAX);
  EXPECT_EQ(O.layout_algorithm(), 2);
  EXPECT_EQ(O.external_face(), O.first_face());
  EXPECT_EQ(O.reference_border_step(), O.first_border_step(O.first_face()));
  for (border_step s : all_steps(O)) {
    EXPECT_EQ(O.angle_of_border_step(s), 1);
    EXPECT_TRUE(O.bends_of_border_step(s).empty());
  }
  for (edge e : O.edges()) EXPECT_EQ(O.bend_constraint_of_edge(e), NONE);
  EXPECT_EQ(O.number_of_constraints(), 3);
}

TEST(OrthConstructionDeathTest, AnInfeasibleLayoutWithTheErrorFlag) {
  // All four ways of handing over the rigid triangle with the error flag set must die with the
  // same message: the constructor from a plain graph, the constructor from an embedded graph, and
  // assignment from each.
  const std::string no_flow = fatal("orth_plan_undi_graph::apply_layout_algorithm : no flow feasibility");
  EXPECT_DEATH(orth_plan_undi_graph(rigid_triangle(), 2, true), no_flow);
  EXPECT_DEATH(orth_plan_undi_graph(plan_undi_graph(rigid_triangle()), 2, true), no_flow);
  EXPECT_DEATH(
      {
        orth_plan_undi_graph O = square_by_hand();
        O = rigid_triangle();
      },
      no_flow);
  EXPECT_DEATH(
      {
        orth_plan_undi_graph O = square_by_hand();
        O = plan_undi_graph(rigid_triangle());
      },
      no_flow);
}

TEST(OrthConstructionDeathTest, AGraphThatIsNotConnected) {
  // Two separate components, {0,1} and {2,3}, are rejected by the embedding step before any layout
  // is tried.
  undi_graph U = make_graph(4, {{0, 1}, {2, 3}});
  EXPECT_DEATH(orth_plan_undi_graph(U, 2, false),
               fatal("plan_undi_graph::operator=(undi_graph) : not connected"));
}

// Algorithm 3 runs at construction and when selected later; the faces are
// rebuilt, so the reference step must be a step of the new faces.
TEST(OrthConstruction, TheSlowLayoutRunsAtConstructionAndWhenSelected) {
  // The external face must show four more left turns than right turns, as the outer face of a
  // rectilinear drawing does.
  orth_plan_undi_graph C(make_cycle(4), 3, false);
  EXPECT_EQ(C.layout_algorithm(), 3);
  EXPECT_EQ(C.cost_of_last_algorithm(), 0);
  EXPECT_TRUE(C.is_orthogonal());
  EXPECT_EQ(C.reference_border_step(), C.first_border_step(C.first_face()));

  orth_plan_undi_graph O = square_by_hand();
  O.set_layout_algorithm(3);
  EXPECT_EQ(O.cost_of_last_algorithm(), 0);
  EXPECT_TRUE(O.is_orthogonal());
  EXPECT_EQ(O.reference_border_step(), O.first_border_step(O.first_face()));
  EXPECT_NE(O.external_face(), NULL_FACE);
  EXPECT_EQ(
      O.number_of_left_turns_in_face(O.external_face()) - O.number_of_right_turns_in_face(O.external_face()),
      4);
}

// One node: no face to lay out, to take as external face or to start the
// reference step from; nothing is read from a missing face.
TEST(OrthConstruction, ASingleNodeHasNoFacesAndNoLayout) {
  // With one node there are no faces, so no layout is tried. That is why even err = true does not
  // die. The algorithm reads 0 rather than the 2 that was passed in, and the copy keeps NULL_FACE
  // as well.
  undi_graph U;
  U.new_node();
  for (bool err : {false, true}) {
    orth_plan_undi_graph O(U, 2, err);
    EXPECT_EQ(O.number_of_faces(), 0);
    EXPECT_EQ(O.external_face(), NULL_FACE);
    EXPECT_EQ(O.reference_border_step(), NULL_BORDER_STEP);
    EXPECT_EQ(O.cost_of_last_algorithm(), 0);
    EXPECT_EQ(O.layout_algorithm(), 0);
    EXPECT_FALSE(O.is_orthogonal());
    EXPECT_EQ(O.find_external_face(), NULL_FACE);
    orth_plan_undi_graph copy(O);
    EXPECT_EQ(copy.number_of_nodes(), 1);
    EXPECT_EQ(copy.external_face(), NULL_FACE);
  }
}

TEST(OrthConstruction, TheExternalFaceOfTheFaceConstructorHasTheGivenId) {
  // Face handles of P are not valid in O, so the chosen external face is matched by id. This is
  // checked for each face of P. NULL_FACE falls back to the first face.
  plan_undi_graph P(rigid_triangle());
  for (face f : P.all_faces()) {
    orth_plan_undi_graph O(P, f, 2, false);
    ASSERT_NE(O.external_face(), NULL_FACE);
    EXPECT_EQ(O.id(O.external_face()), P.id(f));
    EXPECT_EQ(O.reference_border_step(), O.first_border_step(O.first_face()));
  }
  orth_plan_undi_graph O(P, NULL_FACE, 2, false);
  EXPECT_EQ(O.external_face(), O.first_face());
}

TEST(OrthConstruction, ConstructorsKeepIdsAndEmbedding) {
  // Each face of P is matched to its face in O, and both are walked in order. Equal edge-id
  // sequences show that the rotation system was carried over unchanged.
  undi_graph U = make_wheel(5);
  plan_undi_graph P(U);
  orth_plan_undi_graph O(P, 2, false);
  expect_embedded(O);
  ASSERT_EQ(O.number_of_faces(), P.number_of_faces());
  for (face f : P.all_faces()) {
    const face g = O.corresponding_face(f, P);
    ASSERT_NE(g, NULL_FACE);
    std::vector<int> a, b;
    for (border_step s : P.border_steps(f)) a.push_back(P.id(P.owner_edge(s)));
    for (border_step s : O.border_steps(g)) b.push_back(O.id(O.owner_edge(s)));
    EXPECT_EQ(a, b);
  }
}

// ---------------------------------------------------------------- copies

// The rigid triangle's layout failed (cost INT_MAX): a copy that laid out
// again would reset the distinctive records or stop on them.
orth_plan_undi_graph distinctive_triangle() {
  // Each setting differs from a default: the last face as external face, the reference step from
  // node 2 along edge 1, and diagnostic output on. A copy that dropped any of them would show up
  // in the comparison.
  plan_undi_graph P(rigid_triangle());
  orth_plan_undi_graph O(P, P.last_face(), 2, false);
  write_distinctive_records(O);
  O.enable_diagnostic_output();
  O.set_reference_border_step(O.find_node(2), O.find_edge(1));
  return O;
}

// Handles differ between the two graphs, so the external face is compared by id and the reference
// step through corresponding_border_step. Constraint counts and the embedding are checked as well
// as the records.
void expect_same_representation(const orth_plan_undi_graph& O, const orth_plan_undi_graph& C) {
  expect_same_records(O, C);
  EXPECT_EQ(C.layout_is_frozen(), O.layout_is_frozen());
  EXPECT_EQ(C.diagnostic_output_is_enabled(), O.diagnostic_output_is_enabled());
  EXPECT_EQ(C.cost_of_last_algorithm(), O.cost_of_last_algorithm());
  EXPECT_EQ(C.layout_algorithm(), O.layout_algorithm());
  ASSERT_NE(C.external_face(), NULL_FACE);
  EXPECT_EQ(C.id(C.external_face()), O.id(O.external_face()));
  ASSERT_NE(C.reference_border_step(), NULL_BORDER_STEP);
  EXPECT_EQ(C.reference_border_step(), C.corresponding_border_step(O.reference_border_step(), O));
  EXPECT_EQ(C.number_of_constraints(), O.number_of_constraints());
  expect_embedded(C);
}

// A is frozen before the assignment but reads unfrozen afterwards. Assignment replaces the
// target's flags with the source's, as the full comparison checks.
TEST(OrthCopies, ACopyOfAnUnfrozenObjectHasItsRecordsFlagsAndCostAndRanNoLayout) {
  const orth_plan_undi_graph O = distinctive_triangle();
  ASSERT_EQ(O.cost_of_last_algorithm(), INT_MAX);
  ASSERT_FALSE(O.layout_is_frozen());
  orth_plan_undi_graph C(O);
  expect_same_representation(O, C);
  EXPECT_FALSE(C.layout_is_frozen());
  orth_plan_undi_graph A = square_by_hand();
  A.freeze_layout();
  A = O;  // the target's own flags do not survive
  expect_same_representation(O, A);
}

// The frozen flag of the source is carried into the copy-constructed graph.
TEST(OrthCopies, ACopyOfAFrozenObjectIsFrozen) {
  orth_plan_undi_graph O = distinctive_triangle();
  O.freeze_layout();
  orth_plan_undi_graph C(O);
  expect_same_representation(O, C);
  EXPECT_TRUE(C.layout_is_frozen());
}

// All three routes, including the assignments typed as plan_undi_graph and undi_graph, must leave
// the triangle's records, flags and failed cost exactly as they were.
TEST(OrthCopies, SelfAssignmentChangesNothing) {
  orth_plan_undi_graph O = distinctive_triangle();
  const orth_plan_undi_graph before(O);
  orth_plan_undi_graph& same = O;
  O = same;
  O = static_cast<const plan_undi_graph&>(same);
  O = static_cast<const undi_graph&>(same);
  expect_same_representation(before, O);
}

// ---------------------------------------------------------------- moves

TEST(OrthMoves, ShareThenForgetMovesTheRepresentationWithoutCopying) {
  // The source is held by unique_ptr so that it can be destroyed while A still uses the shared
  // structures. A's own structures are watched only through a weak_ptr, so their expiry proves A
  // released them.
  auto O = std::make_unique<orth_plan_undi_graph>(distinctive_triangle());
  const orth_plan_undi_graph before(*O);
  orth_plan_undi_graph A = square_by_hand();
  const std::weak_ptr<orth_plan_undi_graph_structures> own = A.get_internal_structures();
  A.share_structures_of(*O);
  EXPECT_TRUE(own.expired());  // A's own records went with the share
  EXPECT_EQ(A.get_internal_structures(), O->get_internal_structures());
  EXPECT_EQ(A.external_face(), O->external_face());
  EXPECT_EQ(A.reference_border_step(), O->reference_border_step());
  // One set of records: a write through one graph shows in the other.
  const border_step s = A.first_border_step(A.first_face());
  // A and O share structures, so one handle s names the same step in both. The pin is put back
  // from the snapshot so that the final comparison with before still holds.
  A.set_pin_number_of_border_step(s, 99);
  EXPECT_EQ(O->pin_number_of_border_step(s), 99);
  A.set_pin_number_of_border_step(s,
                                  before.pin_number_of_border_step(before.corresponding_border_step(s, A)));
  // Bend constraints are copied, not shared.
  A.set_bend_constraint_of_edge(A.first_edge(), ANY);
  EXPECT_EQ(O->bend_constraint_of_edge(O->first_edge()), NONE);
  A.set_bend_constraint_of_edge(A.first_edge(), NONE);

  // forget_structures empties O without touching the shared structures. After O is destroyed, A
  // alone still holds the full representation.
  O->forget_structures();
  EXPECT_EQ(O->number_of_nodes(), 0);
  EXPECT_EQ(O->number_of_faces(), 0);
  EXPECT_EQ(O->external_face(), NULL_FACE);
  EXPECT_EQ(O->reference_border_step(), NULL_BORDER_STEP);
  EXPECT_FALSE(O->diagnostic_output_is_enabled());
  O.reset();
  expect_same_representation(before, A);
}

// When the taker forgets and is destroyed first, the source keeps every record and field it had.
TEST(OrthMoves, ForgettingTheTakerLeavesTheSourceWhole) {
  orth_plan_undi_graph O = distinctive_triangle();
  const orth_plan_undi_graph before(O);
  {
    orth_plan_undi_graph A = square_by_hand();
    A.share_structures_of(O);
    A.forget_structures();
  }
  expect_same_representation(before, O);
}

// P is emptied and its three constraints move to O. O was frozen, so no layout runs: the cost is 0
// and every step reads the default, not the square's hand layout.
TEST(OrthMoves, StealFromAnEmbeddedGraph) {
  plan_undi_graph P(rigid_triangle());
  const int last_face_id = P.id(P.last_face());
  orth_plan_undi_graph O = square_by_hand();
  O.freeze_layout();  // stealing keeps the flags: the records stay as they are
  O.steal_from(P, P.last_face(), 2, false);
  EXPECT_EQ(P.number_of_nodes(), 0);
  EXPECT_EQ(P.number_of_faces(), 0);
  EXPECT_EQ(O.number_of_nodes(), 3);
  EXPECT_EQ(O.number_of_constraints(), 3);
  EXPECT_EQ(O.id(O.external_face()), last_face_id);
  EXPECT_EQ(O.cost_of_last_algorithm(), 0);
  for (border_step s : all_steps(O)) expect_default_record(O, s);
  expect_embedded(O);

  // R is not frozen, so the layout on the rigid triangle runs and fails, giving cost INT_MAX.
  // Every moved constraint must now name R as its owner.
  plan_undi_graph Q(rigid_triangle());
  orth_plan_undi_graph R = square_by_hand();
  R.steal_from(Q, 2, false);
  EXPECT_EQ(Q.number_of_nodes(), 0);
  EXPECT_EQ(R.external_face(), R.first_face());
  EXPECT_EQ(R.cost_of_last_algorithm(), INT_MAX);
  for (constraint c : R.all_constraints()) EXPECT_EQ(c->get_owner(), &R);
  expect_embedded(R);
}

TEST(OrthMoves, StealFromAGraph) {
  // Nodes and constraints both leave U. The failed layout gives cost INT_MAX, and each
  // constraint's owner is O.
  undi_graph U = rigid_triangle();
  orth_plan_undi_graph O = square_by_hand();
  O.steal_from(U, 2, false);
  EXPECT_EQ(U.number_of_nodes(), 0);
  EXPECT_EQ(U.number_of_constraints(), 0);
  EXPECT_EQ(O.number_of_nodes(), 3);
  EXPECT_EQ(O.cost_of_last_algorithm(), INT_MAX);
  for (constraint c : O.all_constraints()) EXPECT_EQ(c->get_owner(), &O);
  expect_embedded(O);
}

// A representation taken over as a plain embedded graph: its own records
// stay behind for faces that it no longer has.
TEST(OrthMoves, StealFromARepresentation) {
  // S is left empty with no bends, yet still usable. Assigning the square afterwards gives a full
  // copy with no trace of the old records.
  orth_plan_undi_graph S = distinctive_triangle();
  orth_plan_undi_graph O = square_by_hand();
  O.steal_from(S, 2, false);
  EXPECT_EQ(S.number_of_nodes(), 0);
  EXPECT_EQ(S.number_of_bends(), 0);
  EXPECT_EQ(O.number_of_nodes(), 3);
  EXPECT_EQ(O.cost_of_last_algorithm(), INT_MAX);
  const orth_plan_undi_graph square = square_by_hand();
  S = square;
  expect_same_representation(square, S);
}

TEST(OrthMoves, ClearEmptiesTheGraphAndItsRecords) {
  // clear removes nodes, faces, the external face, the reference step and all bends, but keeps
  // both flags that were set.
  orth_plan_undi_graph O = distinctive_triangle();
  O.freeze_layout();
  O.clear();
  EXPECT_EQ(O.number_of_nodes(), 0);
  EXPECT_EQ(O.number_of_faces(), 0);
  EXPECT_EQ(O.external_face(), NULL_FACE);
  EXPECT_EQ(O.reference_border_step(), NULL_BORDER_STEP);
  EXPECT_TRUE(O.layout_is_frozen());
  EXPECT_TRUE(O.diagnostic_output_is_enabled());
  EXPECT_EQ(O.number_of_bends(), 0);
}

// Under a throwing handler, an assignment, a local_init, a steal or a change
// of the external face or the algorithm whose layout fails leaves the
// representation as it was (records, fields, the very same elements) and
// still orthogonal; an embedded graph stolen from keeps its structures (a plain
// graph gives them to the embedding before the layout runs).
TEST(OrthConstruction, AFailedLayoutLeavesTheRepresentationAsItWas) {
  // While guard is alive, fatal_message_of returns the fatal message instead of the program
  // ending, so the state after each failure can be inspected.
  throwing_handler guard;
  const std::string no_flow = "orth_plan_undi_graph::apply_layout_algorithm : no flow feasibility";
  // Every angle at node 0 of the square at 270 degrees: no flow exists.
  auto overfull_node = [](orth_plan_undi_graph& O) {
    // In the 4-cycle, node 0 has two edges, so two 270-degree angles would sum to 540 degrees,
    // which cannot fit around one node.
    const node v = O.find_node(0);
    for (edge e : O.adj_edges(v)) O.new_constraint_angle_sweep(v, e, 3);
  };
  // prepare makes the failure come from the current square. The steps that replace the graph fail
  // on the rigid triangle instead and need no preparation.
  struct failing_step {
    const char* what;
    std::function<void(orth_plan_undi_graph&)> prepare;  // before the state is taken
    std::function<void(orth_plan_undi_graph&)> fail;
  };
  plan_undi_graph P(rigid_triangle());
  undi_graph U = rigid_triangle();
  const failing_step steps[] = {
      {"assigning a graph", nullptr, [](orth_plan_undi_graph& O) { O = rigid_triangle(); }},
      {"assigning an embedded graph", nullptr,
       [](orth_plan_undi_graph& O) { O = plan_undi_graph(rigid_triangle()); }},
      {"local_init", overfull_node, [](orth_plan_undi_graph& O) { O.local_init(O.last_face(), 2, true); }},
      {"a new external face", overfull_node,
       [](orth_plan_undi_graph& O) { O.set_external_face(O.last_face()); }},
      {"a new algorithm",
       [&](orth_plan_undi_graph& O) {
         // The freeze keeps the selection of algorithm 0 from running. The later switch to
         // algorithm 2 is then a real change, and its layout meets the overfull node.
         overfull_node(O);
         O.freeze_layout();
         O.set_layout_algorithm(0);
         O.unfreeze_layout();  // algorithm 0 lays nothing out
       },
       [](orth_plan_undi_graph& O) { O.set_layout_algorithm(2); }},
      {"stealing an embedded graph", nullptr,
       [&](orth_plan_undi_graph& O) { O.steal_from(P, P.last_face(), 2, true); }},
      {"stealing a graph", nullptr, [&](orth_plan_undi_graph& O) { O.steal_from(U, 2, true); }},
  };
  for (const failing_step& step : steps) {
    SCOPED_TRACE(step.what);
    // The error flag is true so the failing calls raise the fatal error. The reference step is
    // moved away from its default so that its restoration is checked too.
    orth_plan_undi_graph O(make_cycle(4), 2, true);
    O.set_reference_border_step(O.find_node(1), O.find_edge(1));
    if (step.prepare) step.prepare(O);
    const orth_plan_undi_graph before(O);
    // The raw step handles and the face handle are taken so that the very same elements, not just
    // equal records, can be required after the failure.
    const std::vector<border_step> steps_before = all_steps(O);
    const face external = O.external_face();
    EXPECT_EQ(kgl_test::fatal_message_of([&] { step.fail(O); }), no_flow);
    expect_same_representation(before, O);
    EXPECT_EQ(all_steps(O), steps_before);
    EXPECT_EQ(O.external_face(), external);
    EXPECT_TRUE(O.is_orthogonal());
  }
  // P was stolen from in a step that failed, yet it still has its three nodes, its constraints and
  // its embedding.
  EXPECT_EQ(P.number_of_nodes(), 3);
  EXPECT_EQ(P.number_of_constraints(), 3);
  expect_embedded(P);
}
