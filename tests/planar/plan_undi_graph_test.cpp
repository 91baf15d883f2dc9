// The embedded graph: building faces, face ids, copies and shared
// structures, and the queries on faces, border steps and edge sides.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plan_undi_graph_checks.h"

using namespace plan_test;

namespace {

// ---------------------------------------------------------------- building

TEST(PlanBuild, DefaultGraphIsOneEdgeWithOneFace) {
  plan_undi_graph P;
  expect_embedded(P);
  ASSERT_EQ(P.number_of_nodes(), 2);
  ASSERT_EQ(P.number_of_edges(), 1);
  EXPECT_EQ(P.id(P.first_node()), 0);
  EXPECT_EQ(P.id(P.last_node()), 1);
  edge e = P.first_edge();
  EXPECT_EQ(P.id(e), 0);
  ASSERT_EQ(P.number_of_faces(), 1);
  face f = P.first_face();
  EXPECT_EQ(P.id(f), 0);
  EXPECT_EQ(P.right_face_moving_along_edge(e, P.source(e)), f);
  EXPECT_EQ(P.left_face_moving_along_edge(e, P.source(e)), f);
  EXPECT_EQ(P.pos_in_edges(e, f), f->edges.first());
  EXPECT_EQ(P.degree(f, true), 2);
  EXPECT_EQ(P.degree(f, false), 1);
  EXPECT_EQ(walk(P, f), "0>1");
  EXPECT_EQ(P.get_planarization_result(), 0);
  EXPECT_EQ(P.number_of_crossings(), 0);
}

TEST(PlanBuild, TreeHasOneFaceWalkingEveryEdgeTwice) {
  // 0 is joined to 1, 2, 3; 1 to 4 and 5.
  plan_undi_graph P(make_graph(6, {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5}}));
  expect_embedded(P);
  ASSERT_EQ(P.number_of_faces(), 1);
  face f = P.first_face();
  EXPECT_EQ(P.degree(f, true), 10);
  EXPECT_EQ(P.degree(f, false), 5);
  // From node 0 along edge 0: at 1 the edge after 0 is 1-4, at 4 back, ...
  EXPECT_EQ(walk(P, f), "0>1>4>1>5>1>0>2>0>3");
  for (edge e : P.edges()) EXPECT_EQ(P.adj_face(f, e), f);
}

TEST(PlanBuild, TriangleFacesGetIdsInWalkOrder) {
  plan_undi_graph P(make_graph(3, {{0, 1}, {1, 2}, {0, 2}}));
  expect_embedded(P);
  EXPECT_EQ(face_ids(P), (std::vector<int>{0, 1}));
  face f0 = P.find_face(0), f1 = P.find_face(1);
  // Face 0 starts at node 0 along edge 0: 0 -> 1, then 1's edge after 0 is
  // 1-2, then 2's edge after 1-2 is 0-2.
  EXPECT_EQ(walk(P, f0), "0>1>2");
  EXPECT_EQ(walk(P, f1), "0>2>1");
  // Edge 2 runs from 0 to 2, against the walk of face 0.
  std::vector<face> right = {f0, f0, f1};
  for (edge e : P.edges()) {
    face r = right[P.id(e)];
    EXPECT_EQ(P.right_face_moving_along_edge(e, P.source(e)), r);
    EXPECT_EQ(P.left_face_moving_along_edge(e, P.source(e)), r == f0 ? f1 : f0);
    EXPECT_EQ(P.adj_face(f0, e), f1);
  }
  EXPECT_EQ(P.find_face(2), NULL_FACE);
  EXPECT_EQ(P.get_max_face_id(), 1);
}

TEST(PlanBuild, SingleNodeHasNoFace) {
  plan_undi_graph P(make_graph(1, {}));
  EXPECT_EQ(P.number_of_nodes(), 1);
  EXPECT_EQ(P.number_of_faces(), 0);
  EXPECT_EQ(P.first_face(), NULL_FACE);
  EXPECT_EQ(P.last_face(), NULL_FACE);
  EXPECT_EQ(P.get_max_face_id(), -1);
}

TEST(PlanBuild, GridKeepsItsPlanarRotation) {
  undi_graph g = make_grid(4, 5);
  plan_undi_graph P(g);
  expect_embedded(P);
  EXPECT_EQ(P.number_of_faces(), 3 * 4 + 1);
  for (node v : P.nodes()) {
    node w = g.find_node(P.id(v));
    EXPECT_EQ(edge_ids(P, P.adj_edges(v)), edge_ids(P, g.adj_edges(w)));
  }
}

TEST(PlanBuild, NonPlanarRotationOfPlanarGraphIsReembedded) {
  // K4 with every edge appended: the rotations do not form a planar embedding.
  undi_graph k4 = make_graph(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}});
  plan_undi_graph kept(k4, 2, true);
  EXPECT_NE(kept.number_of_faces(), 4) << "the test needs a rotation that is not planar";
  plan_undi_graph P(k4);
  expect_embedded(P);
  EXPECT_EQ(P.number_of_faces(), 4);
  EXPECT_EQ(face_ids(P), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(P.get_planarization_result(), 0);
  for (node v : P.nodes()) EXPECT_EQ(P.find_node(P.id(v)), v);
}

TEST(PlanBuild, ParallelEdgesAndBridgesKeepTheModel) {
  // Two parallel edges between 0 and 1 and a pendant edge 1-2.
  plan_undi_graph P(make_graph(3, {{0, 1}, {0, 1}, {1, 2}}));
  expect_embedded(P);
  EXPECT_EQ(P.number_of_faces(), 2);
}

TEST(PlanBuildDeath, DisconnectedOrEmptyOrNeedingPlanarization) {
  EXPECT_DEATH(plan_undi_graph P(make_graph(0, {})),
               fatal("plan_undi_graph::local_init : graph is not connected"));
  EXPECT_DEATH(plan_undi_graph P(make_graph(3, {{0, 1}})),
               fatal("plan_undi_graph::local_init : graph is not connected"));
  EXPECT_DEATH(
      {
        plan_undi_graph P;
        P = make_graph(3, {{0, 1}});
      },
      fatal("plan_undi_graph::operator=(undi_graph) : not connected"));
}

TEST(PlanBuild, GraphsThatCannotKeepTheirRotationArePlanarized) {
  std::vector<std::pair<int, int>> k5;
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b) k5.push_back({a, b});
  plan_undi_graph P(make_graph(5, k5));
  expect_embedded(P);
  EXPECT_GE(P.number_of_crossings(), 1);
  EXPECT_EQ(P.number_of_crossings(), P.nodes_with_marker(MARKER_CROSSING_NODE).size());
  for (int k = 0; k < 5; ++k) EXPECT_NE(P.find_node(k), NULL_NODE);

  // A same-face constraint is realised by planarization even on a planar graph.
  undi_graph g = make_grid(3, 3);
  g.new_constraint_same_face_node(g.find_node(0), 1);
  g.new_constraint_same_face_node(g.find_node(4), 1);
  plan_undi_graph Q(g);
  expect_embedded(Q);
  bool shared = false;
  for (face f : Q.all_faces())
    shared =
        shared || (Q.node_belongs_to_face(Q.find_node(0), f) && Q.node_belongs_to_face(Q.find_node(4), f));
  EXPECT_TRUE(shared);
}

TEST(PlanBuild, OtherOptionsKeepTheRotationWithoutPlanarizing) {
  std::vector<std::pair<int, int>> k5;
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b) k5.push_back({a, b});
  plan_undi_graph P(make_graph(5, k5), 7, true);
  EXPECT_EQ(P.get_planarization_result(), 0);
  EXPECT_EQ(P.number_of_edges(), 10);
  EXPECT_GT(P.number_of_faces(), 0);
  EXPECT_NE(P.number_of_faces(), 10 - 5 + 2);
  EXPECT_TRUE(P.internal_consistency_check());
}

TEST(PlanBuild, CrossingsCountNodesWithMarker3) {
  undi_graph g = make_graph(4, {{0, 1}, {1, 2}, {2, 3}});
  g.mark(g.find_node(1), MARKER_CROSSING_NODE);
  g.mark(g.find_node(3), MARKER_CROSSING_NODE);
  g.mark(g.find_node(2), MARKER_DUMMY);
  plan_undi_graph P(g);
  EXPECT_EQ(P.number_of_crossings(), 2);
}

// ---------------------------------------------------------------- face ids

TEST(PlanFaceIds, RulesOfAssignment) {
  plan_undi_graph P(make_graph(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));
  ASSERT_EQ(face_ids(P), (std::vector<int>{0, 1, 2, 3}));
  face f3 = P.find_face(3);
  P.assign_id(f3, 7);
  EXPECT_EQ(P.get_max_face_id(), 7);
  EXPECT_EQ(P.find_face(3), NULL_FACE);
  EXPECT_EQ(P.find_face(7), f3);
  // A face may take its own id again, and a free id below the largest.
  P.assign_id(f3, 7);
  EXPECT_EQ(P.find_face(7), f3);
  P.assign_id(f3, 5);
  EXPECT_EQ(P.find_face(5), f3);
  EXPECT_EQ(P.find_face(7), NULL_FACE);
  EXPECT_EQ(P.get_max_face_id(), 7);
  face f = P.new_face(AUTO_ID);
  EXPECT_EQ(P.id(f), 8);
  EXPECT_EQ(P.last_face(), f);
  P.del_face(f);
  EXPECT_EQ(P.find_face(8), NULL_FACE);
  EXPECT_EQ(P.get_max_face_id(), 8);
  P.recompute_max_face_id();
  EXPECT_EQ(P.get_max_face_id(), 5);
  EXPECT_EQ(P.generate_face_id(), 6);
  expect_embedded(P);
}

TEST(PlanFaceIds, FreedIdIsAcceptedAgain) {
  plan_undi_graph P(make_graph(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));
  face f0 = P.find_face(0);
  EXPECT_DEATH(P.assign_id(f0, 2), fatal("undi_graph::assign_id(face) : duplicate id."));
  EXPECT_DEATH(P.assign_id(f0, -2), fatal("plan_undi_graph::assign_id(face) : illegal id."));
  // Deleting an edge merges its faces and frees the id of the face on the
  // side of the step leaving the target.
  edge e = P.first_edge();
  int gone = P.id(P.left_face_moving_along_edge(e, P.source(e)));
  int kept = P.id(P.right_face_moving_along_edge(e, P.source(e)));
  face merged = P.del_edge(e);
  EXPECT_EQ(P.id(merged), kept);
  EXPECT_EQ(P.find_face(gone), NULL_FACE);
  face other = P.first_face() == merged ? P.succ_face(merged) : P.first_face();
  P.assign_id(other, gone);
  EXPECT_EQ(P.find_face(gone), other);
  expect_embedded(P);
}

// ---------------------------------------------------------------- copies and structures

TEST(PlanCopy, CopyOfEditedGraphKeepsFaceIdsOrderAndWalks) {
  plan_undi_graph P(make_grid(3, 3));
  // Edits leave gaps in the face ids and change the face order.
  P.new_node_in_face(P.find_face(1));
  P.del_edge(P.find_edge(3));
  P.new_node(P.find_edge(5));
  expect_embedded(P);
  ASSERT_NE(face_ids(P), (std::vector<int>{0, 1, 2, 3, 4}));

  plan_undi_graph C(P);
  expect_embedded(C);
  EXPECT_EQ(face_ids(C), face_ids(P));
  for (face f : P.all_faces()) {
    face g = C.corresponding_face(f, P);
    ASSERT_NE(g, NULL_FACE);
    EXPECT_EQ(walk(C, g), walk(P, f));
    EXPECT_EQ(C.id(C.owner_edge(C.first_border_step(g))), P.id(P.owner_edge(P.first_border_step(f))));
    // Edges come in the order of their first steps on the walk.
    std::vector<int> first_steps;
    for (border_step b : P.border_steps(f)) {
      int k = P.id(P.owner_edge(b));
      if (std::find(first_steps.begin(), first_steps.end(), k) == first_steps.end()) first_steps.push_back(k);
    }
    EXPECT_EQ(edge_ids(C, C.adj_edges(g, NULL_NODE)), first_steps);
  }
  EXPECT_EQ(successor_table(C), successor_table(P));
  int largest = -1;
  for (int k : face_ids(P)) largest = std::max(largest, k);
  EXPECT_EQ(C.get_max_face_id(), largest);
  EXPECT_EQ(C.corresponding_face(NULL_FACE, P), NULL_FACE);

  border_step s = P.first_border_step(P.first_face());
  border_step t = C.corresponding_border_step(s, P);
  EXPECT_EQ(C.id(C.owner_edge(t)), P.id(P.owner_edge(s)));
  EXPECT_EQ(C.id(C.start_node(t)), P.id(P.start_node(s)));
  EXPECT_EQ(C.corresponding_border_step(NULL_BORDER_STEP, P), NULL_BORDER_STEP);

  // The copy is independent of the original.
  C.del_node(C.find_node(4));
  expect_embedded(P);
  expect_embedded(C);
  plan_undi_graph D;
  D = C;
  EXPECT_EQ(successor_table(D), successor_table(C));
  const plan_undi_graph& same = D;  // self-assignment, through a reference
  D = same;
  expect_embedded(D);
}

// Turned edges (set_source) have their platform ends the other way round,
// and deleted edges leave gaps in the indices; the copy's step indices must
// still follow the rule 2 * (edge index) + (0 for the step leaving the
// platform source), which maps keyed by steps rely on, and every edge keeps
// its faces on the same sides.
TEST(PlanCopy, CopyOfTurnedEdgesKeepsSidesAndStepIndices) {
  plan_undi_graph P(make_grid(3, 4));
  P.del_edge(P.find_edge(2));
  for (int k : {0, 4, 7, 11}) {
    edge e = P.find_edge(k);
    ASSERT_NE(e, NULL_EDGE);
    P.set_source(e, P.target(e));
  }
  expect_embedded(P);
  plan_undi_graph C;
  C = P;
  expect_embedded(C);
  EXPECT_EQ(successor_table(C), successor_table(P));
  for (edge e : P.edges()) {
    const edge c = C.corresponding_edge(e, P);
    EXPECT_EQ(C.id(C.source(c)), P.id(P.source(e)));
    EXPECT_EQ(C.id(C.right_face_moving_along_edge(c, C.source(c))),
              P.id(P.right_face_moving_along_edge(e, P.source(e))));
    EXPECT_EQ(C.id(C.left_face_moving_along_edge(c, C.source(c))),
              P.id(P.left_face_moving_along_edge(e, P.source(e))));
  }
  border_step_map<int> seen(C, 0);
  for (face f : C.all_faces())
    for (border_step b : C.border_steps(f)) {
      const edge e = C.owner_edge(b);
      const int side = kit::graph::source(e) == C.start_node(b) ? 0 : 1;
      EXPECT_EQ(plan_undi_graph::index(b), 2 * kit::graph::index(e) + side);
      EXPECT_EQ(C.border_step_moving_along_edge(e, C.start_node(b)), b);
      EXPECT_EQ(seen[b]++, 0);
    }
}

TEST(PlanCopy, AssignmentFromPlainGraphRebuildsFaces) {
  plan_undi_graph P;
  P.new_node_in_face(P.first_face());
  P = make_graph(3, {{0, 1}, {1, 2}, {0, 2}});
  expect_embedded(P);
  EXPECT_EQ(face_ids(P), (std::vector<int>{0, 1}));
}

TEST(PlanCopy, SharingHandsFacesToTheNewOwner) {
  auto P = std::make_unique<plan_undi_graph>(make_grid(3, 3));
  plan_undi_graph Q;
  Q.share_structures_of(*P);
  EXPECT_EQ(Q.get_internal_structures(), P->get_internal_structures());
  for (face f : Q.all_faces()) EXPECT_EQ(f->get_owner(), &Q);
  P->forget_structures();
  EXPECT_EQ(P->number_of_nodes(), 0);
  EXPECT_EQ(P->number_of_faces(), 0);
  P.reset();
  expect_embedded(Q);
  EXPECT_EQ(Q.number_of_faces(), 5);
  Q.new_node_in_face(Q.first_face());
  expect_embedded(Q);
}

TEST(PlanCopy, TheGraphThatSharedMayForgetAgain) {
  plan_undi_graph P(make_grid(2, 3));
  P.new_constraint_uncrossable_edge(P.first_edge());
  {
    plan_undi_graph Q;
    Q.share_structures_of(P);
    EXPECT_EQ(P.first_face()->get_owner(), &Q);
    Q.forget_structures();
    EXPECT_EQ(P.first_face()->get_owner(), &P);
  }
  expect_embedded(P);
  EXPECT_EQ(P.first_constraint()->get_owner(), &P);
  P.del_edge(P.first_edge());  // tells the constraint, which must reach P
  expect_embedded(P);
}

TEST(PlanCopy, SharedFacesOutliveTheFirstHolderAndPassBackAlongTheHolders) {
  auto P = std::make_unique<plan_undi_graph>(make_grid(3, 3));
  plan_undi_graph Q;
  plan_undi_graph R;
  Q.share_structures_of(*P);
  R.share_structures_of(Q);
  const std::weak_ptr<plan_undi_graph_structures> seen = P->get_internal_structures();
  EXPECT_EQ(seen.lock()->holders(), (std::vector<plan_undi_graph*>{P.get(), &Q, &R}));
  face f = R.first_face();
  EXPECT_EQ(f->get_owner(), &R);

  // The first holder goes without forgetting: the faces stay, read by the others.
  P.reset();
  ASSERT_FALSE(seen.expired());
  EXPECT_EQ(seen.lock()->holders(), (std::vector<plan_undi_graph*>{&Q, &R}));
  EXPECT_EQ(f->get_owner(), &R);
  expect_embedded(R);

  // The owner leaves: the holder that took the faces before it owns them again.
  R.forget_structures();
  EXPECT_EQ(f->get_owner(), &Q);
  expect_embedded(Q);
  EXPECT_EQ(Q.number_of_faces(), 5);
  Q.new_node_in_face(Q.first_face());
  expect_embedded(Q);

  Q.forget_structures();  // the last holder: the faces are freed
  EXPECT_TRUE(seen.expired());
}

TEST(PlanCopy, ConstraintsComeBackWithTheFacesButStayWhenFacesAreTaken) {
  plan_undi_graph P(make_grid(2, 3));
  P.new_constraint_uncrossable_edge(P.first_edge());
  {
    plan_undi_graph Q;
    Q.share_structures_of(P);
    EXPECT_EQ(P.first_constraint()->get_owner(), &Q);
    // P takes face records of its own over the shared base: the constraints
    // stay with Q, which took the base last.
    P.local_renew();
    ASSERT_TRUE(P.build_faces());
    EXPECT_EQ(P.first_face()->get_owner(), &P);
    EXPECT_EQ(Q.first_face()->get_owner(), &Q);
    EXPECT_EQ(P.first_constraint()->get_owner(), &Q);
    // Q takes P's faces too, then lets them go: they pass back to P, and so
    // do the constraints.
    Q.set_internal_structures(P.get_internal_structures());
    EXPECT_EQ(P.first_face()->get_owner(), &Q);
    EXPECT_EQ(P.first_constraint()->get_owner(), &Q);
    Q.local_renew();
    EXPECT_EQ(P.first_face()->get_owner(), &P);
    EXPECT_EQ(P.first_constraint()->get_owner(), &P);
    Q.forget_structures();
  }
  expect_embedded(P);
  EXPECT_EQ(P.first_constraint()->get_owner(), &P);
  P.del_edge(P.first_edge());  // tells the constraint, which must reach P
  expect_embedded(P);
  EXPECT_EQ(P.number_of_constraints(), 0);
}

TEST(PlanCopy, StealFromLeavesTheSourceEmpty) {
  undi_graph g = make_grid(3, 4);
  plan_undi_graph P;
  P.steal_from(g);
  EXPECT_EQ(g.number_of_nodes(), 0);
  EXPECT_EQ(P.number_of_nodes(), 12);
  expect_embedded(P);
  EXPECT_EQ(face_ids(P), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(PlanCopy, ClearEmptiesGraphAndFaces) {
  plan_undi_graph P(make_grid(2, 2));
  P.clear();
  EXPECT_EQ(P.number_of_nodes(), 0);
  EXPECT_EQ(P.number_of_faces(), 0);
  EXPECT_EQ(P.get_max_face_id(), -1);
}

// ---------------------------------------------------------------- primitives

TEST(PlanPrimitives, LowLevelCreationThenRebuild) {
  plan_undi_graph P;
  node a = P.first_node(), b = P.last_node();
  node c = P.new_node(AUTO_ID);
  edge e = P.new_edge(b, P.first_edge(), c, AUTO_ID);
  EXPECT_EQ(P.adj_succ(P.first_edge(), b), e);
  EXPECT_EQ(P.right_face_moving_along_edge(e, b), NULL_FACE);
  P.new_edge(c, a);
  P.local_renew();
  EXPECT_TRUE(P.build_faces());
  expect_embedded(P);
  EXPECT_EQ(face_ids(P), (std::vector<int>{0, 1}));
}

TEST(PlanPrimitives, StepInsertionBesideAReference) {
  plan_undi_graph P;
  edge e0 = P.first_edge();
  node a = P.first_node(), b = P.last_node();
  face f = P.first_face();
  edge e = P.new_edge(a, e0, b, AUTO_ID);
  P.set_right_face_moving_along_edge(e, a, e0, b, kit::before);
  EXPECT_EQ(walk(P, f), "0>0>1");
  EXPECT_EQ(edge_ids(P, P.adj_edges(f, NULL_NODE)), (std::vector<int>{1, 0}));
  EXPECT_EQ(P.right_face_moving_along_edge(e, a), f);
  EXPECT_EQ(P.left_face_moving_along_edge(e, a), NULL_FACE);
  EXPECT_DEATH(P.set_right_face_moving_along_edge(e, P.new_node(), e0, a, 0),
               fatal("plan_undi_graph::set_right_face_moving_along_edge : invalid (edge,node) pair"));
  node x = P.new_node();
  EXPECT_DEATH(
      P.set_right_face_moving_along_edge(e, b, e0, x, 0),
      fatal("plan_undi_graph::set_right_face_moving_along_edge : invalid reference (edge,node) pair"));
  P.reset_edge_info(e);
  EXPECT_EQ(P.right_face_moving_along_edge(e, a), NULL_FACE);
}

// ---------------------------------------------------------------- sides and steps

TEST(PlanNavigation, SidesOfABridgeAreOneFace) {
  plan_undi_graph P(make_graph(4, {{0, 1}, {1, 2}, {0, 2}, {2, 3}}));
  expect_embedded(P);
  edge bridge = P.find_edge(3);
  node v = P.source(bridge), w = P.target(bridge);
  face f = P.right_face_moving_along_edge(bridge, v);
  EXPECT_EQ(P.right_face_moving_along_edge(bridge, w), f);
  EXPECT_EQ(P.adj_face(f, bridge), f);
  EXPECT_EQ(P.pos_in_edges(bridge, f), f->edges.search(bridge));
  EXPECT_EQ(edge_ids(P, P.edges_between_faces(f, f)), (std::vector<int>{3}));
  face inner = P.adj_face(f, P.find_edge(0));
  EXPECT_NE(inner, f);
  std::vector<int> one_way = edge_ids(P, P.edges_between_faces(f, inner));
  std::vector<int> other_way = edge_ids(P, P.edges_between_faces(inner, f));
  std::sort(one_way.begin(), one_way.end());
  std::sort(other_way.begin(), other_way.end());
  EXPECT_EQ(one_way, other_way);
  EXPECT_EQ(P.edges_between_faces(inner, f).size(), 3);
  EXPECT_TRUE(P.edges_between_faces(inner, inner).empty());
  EXPECT_EQ(P.start_in_face(bridge, f), v);
  EXPECT_EQ(P.stop_in_face(bridge, f), v == P.source(bridge) ? w : v);
  edge e0 = P.find_edge(0);
  EXPECT_EQ(P.start_in_face(e0, P.right_face_moving_along_edge(e0, P.source(e0))), P.source(e0));
  EXPECT_EQ(P.start_in_face(e0, P.left_face_moving_along_edge(e0, P.source(e0))), P.target(e0));
  EXPECT_EQ(P.stop_in_face(e0, P.left_face_moving_along_edge(e0, P.source(e0))), P.source(e0));
  EXPECT_TRUE(P.edge_belongs_to_face(bridge, f));
  EXPECT_FALSE(P.edge_belongs_to_face(bridge, inner));
  EXPECT_TRUE(P.node_belongs_to_face(P.find_node(3), f));
  EXPECT_FALSE(P.node_belongs_to_face(P.find_node(3), inner));
}

TEST(PlanNavigation, StepsOfTheDefaultGraph) {
  plan_undi_graph P;
  face f = P.first_face();
  border_step s = P.first_border_step(f), t = P.last_border_step(f);
  EXPECT_NE(s, t);
  EXPECT_EQ(P.opposite_border_step(s), t);
  EXPECT_EQ(P.opposite_border_step(t), s);
  EXPECT_EQ(P.cyclic_succ_border_step(s), t);
  EXPECT_EQ(P.cyclic_succ_border_step(t), s);
  EXPECT_EQ(P.cyclic_pred_border_step(s), t);
  EXPECT_EQ(P.succ_border_step(s), t);
  EXPECT_EQ(P.succ_border_step(t), NULL_BORDER_STEP);
  EXPECT_EQ(P.pred_border_step(s), NULL_BORDER_STEP);
  list<border_step> one = P.border_step_sequence(s, s);
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(one.front(), s);
  EXPECT_EQ(P.border_step_sequence(t, s).size(), 2);
  EXPECT_EQ(P.stop_node(s), P.start_node(t));
  EXPECT_EQ(P.pos_in_border_steps(s), f->border_steps.first());
}

TEST(PlanNavigation, SequencesAndAdjacentSteps) {
  plan_undi_graph P(make_grid(2, 3));  // nodes 0 1 2 / 3 4 5
  node v = P.find_node(1);
  list<border_step> around = P.adj_border_steps(v);
  ASSERT_EQ(around.size(), 3);
  std::vector<int> eids;
  for (border_step b : around) {
    EXPECT_EQ(P.start_node(b), v);
    eids.push_back(P.id(P.owner_edge(b)));
  }
  EXPECT_EQ(eids, edge_ids(P, P.adj_edges(v)));

  face f = P.right_face_moving_along_edge(P.find_edge(0), P.find_node(0));
  border_step first = P.first_border_step(f), last = P.last_border_step(f);
  list<border_step> all = P.border_step_sequence(first, last);
  EXPECT_EQ(all.size(), P.degree(f, true));
  list<border_step> wrap = P.border_step_sequence(last, first);
  ASSERT_EQ(wrap.size(), 2);
  EXPECT_EQ(wrap.back(), first);
  face g = P.adj_face(f, P.find_edge(0));
  EXPECT_DEATH(P.border_step_sequence(first, P.first_border_step(g)),
               fatal("plan_undi_graph::border_step_sequence : border_steps do not belong to the same face"));
}

TEST(PlanNavigation, BorderStepPathRestartsAtEveryDeparture) {
  // Star: centre 0 with leaves 1, 2, 3; one face 0>1>0>2>0>3.
  plan_undi_graph S(make_graph(4, {{0, 1}, {0, 2}, {0, 3}}));
  face f = S.first_face();
  ASSERT_EQ(walk(S, f), "0>1>0>2>0>3");
  list<border_step> p = S.border_step_path(S.find_node(0), S.find_node(3), f);
  ASSERT_EQ(p.size(), 1);
  EXPECT_EQ(S.id(S.owner_edge(p.front())), 2);
  p = S.border_step_path(S.find_node(2), S.find_node(1), f);
  std::vector<int> starts;
  for (border_step b : p) starts.push_back(S.id(S.start_node(b)));
  EXPECT_EQ(starts, (std::vector<int>{2, 0, 3, 0}));

  // Path a-b-c: from a to c is a to b and b to c.
  plan_undi_graph L(make_graph(3, {{0, 1}, {1, 2}}));
  p = L.border_step_path(L.find_node(0), L.find_node(2), L.first_face());
  ASSERT_EQ(p.size(), 2);
  EXPECT_EQ(L.id(L.start_node(p.front())), 0);
  EXPECT_EQ(L.id(L.stop_node(p.back())), 2);
}

TEST(PlanNavigationDeath, BorderStepPathOffTheFaceEndsAfterOneLap) {
  plan_undi_graph P(make_grid(2, 3));
  face f = P.right_face_moving_along_edge(P.find_edge(0), P.find_node(3));  // square 3 0 1 4
  ASSERT_FALSE(P.node_belongs_to_face(P.find_node(2), f));
  EXPECT_DEATH(P.border_step_path(P.find_node(2), P.find_node(0), f),
               fatal("plan_undi_graph::border_step_path : node is not on the face"));
  EXPECT_DEATH(P.border_step_path(P.find_node(0), P.find_node(2), f),
               fatal("plan_undi_graph::border_step_path : no step of the face reaches the node"));
  EXPECT_DEATH(P.new_edge(P.find_node(0), P.find_node(2), f),
               fatal("plan_undi_graph::border_step_path : no step of the face reaches the node"));
}

TEST(PlanNavigation, EdgesOfAFace) {
  plan_undi_graph P(make_grid(2, 3));
  face f = P.right_face_moving_along_edge(P.find_edge(0), P.find_node(3));  // square 3 0 1 4
  list<edge> E = P.adj_edges(f, NULL_NODE);
  ASSERT_EQ(E.size(), 4);
  EXPECT_EQ(P.first_adj_edge(f), E.front());
  EXPECT_EQ(P.last_adj_edge(f), E.back());
  std::vector<edge> fwd;
  for (edge e = P.first_adj_edge(f); e != NULL_EDGE; e = P.adj_succ(e, f)) fwd.push_back(e);
  EXPECT_EQ(fwd, E.to_vector());
  std::vector<edge> bwd;
  for (edge e = P.last_adj_edge(f); e != NULL_EDGE; e = P.adj_pred(e, f)) bwd.push_back(e);
  std::reverse(bwd.begin(), bwd.end());
  EXPECT_EQ(bwd, E.to_vector());
  EXPECT_EQ(P.cyclic_adj_succ(E.back(), f), E.front());
  EXPECT_EQ(P.cyclic_adj_pred(E.front(), f), E.back());
  // The node forms keep reading the rotation.
  node v = P.find_node(1);
  EXPECT_EQ(P.first_adj_edge(v), P.adj_edges(v).front());
  EXPECT_EQ(P.cyclic_adj_succ(P.last_adj_edge(v), v), P.first_adj_edge(v));

  // Edges of f at node 1, in the rotation of 1.
  list<edge> at1 = P.adj_edges(f, v);
  std::vector<edge> expect;
  for (edge e : P.adj_edges(v))
    if (P.edge_belongs_to_face(e, f)) expect.push_back(e);
  EXPECT_EQ(at1.to_vector(), expect);
  EXPECT_EQ(at1.size(), 2);
  EXPECT_DEATH(P.adj_edges(f, P.find_node(2)), fatal("plan_undi_graph::adj_edges : invalid node"));
  EXPECT_DEATH(P.adj_succ(P.find_edge(6), f), fatal("plan_undi_graph::pos_in_edges : invalid edge or face"));
  EXPECT_DEATH(P.pos_in_edges(P.find_edge(6), f),
               fatal("plan_undi_graph::pos_in_edges : invalid edge or face"));
}

TEST(PlanNavigation, ListsCollectedFromFaces) {
  // Star 0-1, 0-2, 0-3 plus a pendant 1-4: one face visiting 0 three times.
  plan_undi_graph P(make_graph(5, {{0, 1}, {0, 2}, {0, 3}, {1, 4}}));
  face f = P.first_face();
  ASSERT_EQ(walk(P, f), "0>1>4>1>0>2>0>3");
  EXPECT_EQ(node_ids(P, P.adj_nodes(f)), (std::vector<int>{0, 1, 4, 1, 0, 2, 0, 3}));
  EXPECT_EQ(edge_ids(P, P.face_edges_entering_node(P.find_node(0), f)), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(edge_ids(P, P.face_edges_entering_node(P.find_node(1), f)), (std::vector<int>{0, 3}));
  list<face> fs = P.adj_faces(P.find_node(0));
  ASSERT_EQ(fs.size(), 1);
  EXPECT_EQ(fs.front(), f);

  // Two squares side by side: faces share the middle edge's nodes.
  plan_undi_graph G(make_grid(2, 3));
  face left = G.right_face_moving_along_edge(G.find_edge(0), G.find_node(3));
  face right = G.right_face_moving_along_edge(G.find_edge(3), G.find_node(1));
  face outer = G.adj_face(left, G.find_edge(0));
  ASSERT_NE(left, right);
  EXPECT_EQ(node_ids(G, G.nodes_shared_by_faces(left, right)).size(), 2);
  std::vector<int> shared = node_ids(G, G.nodes_shared_by_faces(left, outer));
  EXPECT_EQ(shared.size(), 4);
  // Node 1 lies on three faces, listed once each in face-list order.
  list<face> at1 = G.adj_faces(G.find_node(1));
  std::vector<face> expect;
  for (face g : G.all_faces())
    if (G.node_belongs_to_face(G.find_node(1), g)) expect.push_back(g);
  EXPECT_EQ(at1.to_vector(), expect);
  EXPECT_EQ(at1.size(), 3);
  EXPECT_EQ(edge_ids(G, G.edges_between_faces(left, right)), (std::vector<int>{2}));
}

TEST(PlanNavigationDeath, InvalidArguments) {
  plan_undi_graph P(make_grid(2, 3));
  edge e = P.find_edge(0);  // 0-3
  node far = P.find_node(5);
  face f = P.right_face_moving_along_edge(P.find_edge(3), P.find_node(1));  // square 1 2 5 4
  ASSERT_FALSE(P.edge_belongs_to_face(e, f));
  EXPECT_DEATH(P.right_face_moving_along_edge(e, far),
               fatal("plan_undi_graph::right_face_moving_along_edge(e,v) : invalid node or edge"));
  EXPECT_DEATH(P.left_face_moving_along_edge(e, far),
               fatal("plan_undi_graph::left_face_moving_along_edge(e,v) : invalid node or edge"));
  EXPECT_DEATH(P.adj_face(f, e), fatal("plan_undi_graph::adj_face : invalid face or edge"));
  EXPECT_DEATH(P.border_step_moving_along_edge(e, far),
               fatal("plan_undi_graph::border_step_moving_along_edge : invalid edge or node"));
}

}  // namespace
