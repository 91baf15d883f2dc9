// The upward representation: construction, candidate runs, angle and face
// queries, the edits that keep the candidates, prints.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"
#include "upwa_checks.h"

using namespace upwa_test;

namespace {

// Shorthands for reading the tests by the ids that make_digraph gives: node ids 0..n-1 and edge
// ids in list order.
edge edge_with_id(const upwa_plan_undi_graph& U, int id) { return U.find_edge(id); }
node node_with_id(const upwa_plan_undi_graph& U, int id) { return U.find_node(id); }

// The first face that does not touch v, none when every face does.
face face_without(const upwa_plan_undi_graph& U, node v) {
  // Faces are tried in all_faces order and the first one that misses v wins; on the default
  // two-edge object every face touches both nodes, so the result there would be NULL_FACE.
  for (face f : U.all_faces())
    if (!U.node_belongs_to_face(v, f)) return f;
  return NULL_FACE;
}

// (stop node id, label) of every step of every face, sorted.
std::vector<std::pair<int, int>> labels(upwa_plan_undi_graph& U) {
  // A node gets one pair for each step that stops at it, so one pair per angle: the middle node of
  // the path 0 -> 1 -> 2 appears twice, once for each side. Sorting makes the result independent
  // of face order and step order.
  std::vector<std::pair<int, int>> r;
  for (face f : U.all_faces())
    for (border_step s : U.border_steps(f)) r.push_back({U.id(U.stop_node(s)), U.switch_label(s)});
  std::sort(r.begin(), r.end());
  return r;
}

// The diamond 0 -> 1 -> 3, 0 -> 2 -> 3 with the chord 1 -> 2: three faces,
// one of which does not touch 0; node 1 is internal.
undi_graph diamond() { return make_digraph(4, {{0, 1}, {1, 3}, {0, 2}, {2, 3}, {1, 2}}); }

}  // namespace

// The default object has two parallel edges from u to w, so it has two faces and each node touches
// both of them.
TEST(UpwaConstruction, DefaultObjectIsTwoEdgesWithBothBigAnglesOutside) {
  upwa_plan_undi_graph U;
  ASSERT_EQ(U.number_of_nodes(), 2);
  ASSERT_EQ(U.number_of_edges(), 2);
  ASSERT_EQ(U.number_of_faces(), 2);
  const node u = U.first_node(), w = U.last_node();
  for (edge e : U.edges()) {
    EXPECT_EQ(U.start(e), u);
    EXPECT_EQ(U.stop(e), w);
  }
  // Algorithm 15 is the default, and the cost of the default object is 0.
  EXPECT_EQ(U.layout_algorithm(), 15);
  EXPECT_EQ(U.get_cost(), 0);
  const face ext = U.get_ext_face();
  EXPECT_EQ(ext, U.first_face());
  EXPECT_TRUE(U.has_big_angle_in_face(u, ext));
  EXPECT_TRUE(U.has_big_angle_in_face(w, ext));
  EXPECT_FALSE(U.has_big_angle_in_face(u, other_face(U, ext)));
  // The outer face holds both big angles and has capacity 2; the inner face holds none and has
  // capacity 0.
  EXPECT_EQ(U.face_capacity(ext), 2);
  EXPECT_EQ(U.face_capacity(other_face(U, ext)), 0);
  EXPECT_EQ(U.big_angle_nodes_of_face(ext).size(), 2);
  EXPECT_TRUE(U.all_face_edges_leave(u, ext));
  EXPECT_TRUE(U.all_face_edges_enter(w, ext));
  EXPECT_TRUE(U.is_switch_in_face(u, ext));
  expect_upward(U);
}

// The same refusal is expected from every computing path (plain graph, embedded graph, embedded
// graph with a face, both assignments, steal) once edge 1 alone is undirected.
TEST(UpwaConstructionDeathTest, EveryComputingConstructorRefusesAnUndirectedEdge) {
  // fatal() builds the text the handler prints, so EXPECT_DEATH matches the whole message.
  const std::string msg = fatal("upwa_plan_undi_graph::local_init : graph is not directed");
  undi_graph g = make_digraph(3, {{0, 1}, {1, 2}, {2, 0}});
  g.make_undirected(g.find_edge(1));
  const plan_undi_graph p(g);
  EXPECT_DEATH(upwa_plan_undi_graph U(g), msg);
  EXPECT_DEATH(upwa_plan_undi_graph U(p), msg);
  EXPECT_DEATH(upwa_plan_undi_graph U(p, p.first_face(), 15, true), msg);
  EXPECT_DEATH(
      {
        upwa_plan_undi_graph U;
        U = g;
      },
      msg);
  EXPECT_DEATH(
      {
        upwa_plan_undi_graph U;
        U = p;
      },
      msg);
  EXPECT_DEATH(
      {
        upwa_plan_undi_graph U;
        undi_graph h(g);
        U.steal_from(h, 15, true);
      },
      msg);
}

TEST(UpwaQueries, SwitchLabelTable) {
  struct row {
    int n;
    edge_list edges;
    std::vector<std::pair<int, int>> expected;  // (stop node id, label), sorted
  };
  const std::vector<row> rows = {
      // Two sources of degree 1 into one sink: both leaves are big switches
      // of degree 1; the sink has one big and one small switch.
      {3, {{0, 1}, {2, 1}}, {{0, 4}, {1, 1}, {1, 3}, {2, 4}}},
      // A path: its middle node has no switch.
      {3, {{0, 1}, {1, 2}}, {{0, 4}, {1, 2}, {1, 2}, {2, 4}}},
      // The default object: each face has both ends as switches; the outer
      // face holds the big ones.
      {2, {{0, 1}, {0, 1}}, {{0, 1}, {0, 3}, {1, 1}, {1, 3}}},
      // A transitive triangle: the middle node 1 passes straight on both sides.
      {3, {{0, 1}, {1, 2}, {0, 2}}, {{0, 1}, {0, 3}, {1, 2}, {1, 2}, {2, 1}, {2, 3}}},
  };
  // Each row is laid out with the default algorithm, so the labels reflect the big angles chosen
  // there; expect_upward checks that choice against the definition.
  for (const row& r : rows) {
    upwa_plan_undi_graph U(make_digraph(r.n, r.edges));
    EXPECT_EQ(labels(U), r.expected) << "graph of " << r.edges.size() << " edges";
    expect_upward(U);
  }
}

TEST(UpwaQueries, FaceCapacityTable) {
  struct row {
    int n;
    edge_list edges;
    std::vector<std::pair<int, int>> inner;  // (switches, capacity) of every inner face, sorted
    std::pair<int, int> outer;
  };
  const std::vector<row> rows = {
      {2, {{0, 1}, {0, 1}}, {{2, 0}}, {2, 2}},
      {3, {{0, 1}, {2, 1}}, {}, {4, 3}},
      // Alternating hexagon: six switches on both sides.
      {6, {{0, 1}, {2, 1}, {2, 3}, {4, 3}, {4, 5}, {0, 5}}, {{6, 2}}, {6, 4}},
      // A directed triangle: no switch at all, so a bend pair is paid for.
      {3, {{0, 1}, {1, 2}, {2, 0}}, {{2, 0}}, {2, 2}},
  };
  for (const row& r : rows) {
    upwa_plan_undi_graph U(make_digraph(r.n, r.edges));
    std::vector<std::pair<int, int>> inner;
    for (face f : U.all_faces()) {
      // switches_of_face and number_of_switches must agree. The pair is compared as a whole, and
      // the outer face is checked on its own.
      const std::pair<int, int> p{U.number_of_switches(f), U.face_capacity(f)};
      EXPECT_EQ(static_cast<int>(U.switches_of_face(f).size()), p.first);
      if (f == U.get_ext_face())
        EXPECT_EQ(p, r.outer);
      else
        inner.push_back(p);
    }
    // Sorting removes the dependence on face order. The tree 0 -> 1 <- 2 has only the outer face,
    // so it expects an empty list. In every row an inner face's capacity is half its switches less
    // one, and the outer face's is half plus one: the hexagon's 6 switches give 2 inside and 4
    // outside.
    std::sort(inner.begin(), inner.end());
    EXPECT_EQ(inner, r.inner);
    expect_upward(U);
  }
}

TEST(UpwaQueries, MovingABigAngleInsideBreaksConsistencyAndMovingItBackMendsIt) {
  upwa_plan_undi_graph U;
  const node u = U.first_node();
  const face ext = U.get_ext_face(), in = other_face(U, ext);
  // Moving source u's big angle into the inner face leaves only w's big angle outside, so the
  // consistency check must fail until the angle is moved back.
  U.make_big_angle(u, in);
  EXPECT_TRUE(U.has_big_angle_in_face(u, in));
  EXPECT_FALSE(U.is_upward_consistent());
  EXPECT_EQ(U.big_angle_nodes_of_face(in).size(), 1);
  U.make_big_angle(u, ext);
  expect_upward(U);
}

TEST(UpwaEditsDeathTest, MakeBigAngleRefusesInternalNodesAndFacesAwayFromTheNode) {
  upwa_plan_undi_graph U(diamond());
  // In the diamond, node 1 has one entering edge (0 -> 1) and two leaving edges, so it is not
  // extremal. Node 0 misses the face 1, 2, 3.
  const node v0 = node_with_id(U, 0);
  const face away = face_without(U, v0);
  // Without a face away from node 0, the first death check would test nothing.
  ASSERT_NE(away, NULL_FACE);
  EXPECT_DEATH(U.make_big_angle(v0, away),
               fatal("upwa_plan_undi_graph::make_big_angle : node is not on the face"));
  EXPECT_DEATH(U.make_big_angle(node_with_id(U, 1), U.get_ext_face()),
               fatal("upwa_plan_undi_graph::make_big_angle : node is not extremal"));
}

// A node of degree one has a single angle, so its one edge stays both its candidate and its big
// angle whatever face is asked for.
TEST(UpwaEdits, MakeBigAngleLeavesANodeOfDegreeOneAlone) {
  upwa_plan_undi_graph U(make_digraph(3, {{0, 1}, {2, 1}}));
  const node leaf = node_with_id(U, 0);
  const edge before = U.first_out_cand_edge(leaf);
  U.make_big_angle(leaf, U.get_ext_face());
  EXPECT_EQ(U.first_out_cand_edge(leaf), before);
  EXPECT_TRUE(U.is_big_angle(leaf, before));
  expect_upward(U);
}

// new_node(e) subdivides the source's candidate edge, and the candidate must move to the piece
// that still touches u.
TEST(UpwaEdits, SplittingASourcesCandidateKeepsThePieceAtTheSource) {
  upwa_plan_undi_graph U;
  const node u = U.first_node(), w = U.last_node();
  const edge e = U.first_out_cand_edge(u);
  // This is read before the split, because the sink's candidate may be e itself and must then move
  // to the piece at x.
  const bool was_sinks = U.first_in_cand_edge(w) == e;
  const node x = U.new_node(e);
  const edge at_u = U.first_out_cand_edge(u);
  EXPECT_TRUE(U.node_belongs_to_edge(u, at_u));
  EXPECT_TRUE(U.node_belongs_to_edge(x, at_u));
  if (was_sinks) {
    EXPECT_TRUE(U.node_belongs_to_edge(x, U.first_in_cand_edge(w)));
  }
  // The new node passes straight through: it enters on u's piece and leaves on the piece toward w.
  EXPECT_EQ(U.first_in_cand_edge(x), at_u);
  EXPECT_EQ(U.opposite(x, U.first_out_cand_edge(x)), w);
  expect_upward(U);
}

// On a path, the middle node has one entering and one leaving edge, so each run holds one edge and
// has neither successor nor predecessor.
TEST(UpwaCandidates, RunsOfAnInternalNodeOfDegreeTwoHaveOneEdgeEach) {
  upwa_plan_undi_graph U(make_digraph(3, {{0, 1}, {1, 2}}));
  const node v = node_with_id(U, 1);
  EXPECT_FALSE(U.is_switch_in_face(v, U.get_ext_face()));
  EXPECT_TRUE(U.is_not_switch_in_face(v, U.get_ext_face()));
  EXPECT_FALSE(U.all_face_edges_leave(v, U.get_ext_face()));
  EXPECT_FALSE(U.all_face_edges_enter(v, U.get_ext_face()));
  EXPECT_FALSE(U.is_big_angle(v, edge_with_id(U, 0)));
  EXPECT_FALSE(U.has_big_angle_in_face(v, U.get_ext_face()));
  EXPECT_EQ(ids(U, U.in_cand_edges(v)), std::vector<int>{0});
  EXPECT_EQ(ids(U, U.out_cand_edges(v)), std::vector<int>{1});
  EXPECT_EQ(U.cand_edge_succ(edge_with_id(U, 0), v), NULL_EDGE);
  EXPECT_EQ(U.cand_edge_succ(edge_with_id(U, 1), v), NULL_EDGE);
  EXPECT_EQ(U.cand_edge_pred(edge_with_id(U, 0), v), NULL_EDGE);
}

// An edge turned round late stands last in its node's list of entering
// edges; the runs must follow the rotation all the same.
TEST(UpwaCandidates, RunsFollowTheRotationAfterAnEdgeIsTurnedRound) {
  // Around 0: 1 -> 0, 2 -> 0, 0 -> 3, 0 -> 4 (ids 0..3); no layout.
  upwa_plan_undi_graph U(make_digraph(5, {{1, 0}, {2, 0}, {0, 3}, {0, 4}}), 17, true);
  const node v = node_with_id(U, 0);
  // This is a precondition of the checks below: the rotation at node 0 is the insertion order 0,
  // 1, 2, 3.
  ASSERT_EQ(ids(U, U.undi_graph::adj_edges(v)), (std::vector<int>{0, 1, 2, 3}));
  U.reverse(edge_with_id(U, 3));
  // Rotation: in, in, out, in: the entering run reads 3, 0, 1.
  EXPECT_EQ(ids(U, U.in_cand_edges(v)), (std::vector<int>{3, 0, 1}));
  EXPECT_EQ(ids(U, U.out_cand_edges(v)), std::vector<int>{2});
  // Predecessors walk the entering run backwards: 1 comes after 0, and 0 comes after 3, which sits
  // last in the rotation. The run therefore wraps from the end of the rotation to its start.
  EXPECT_EQ(U.cand_edge_pred(edge_with_id(U, 1), v), edge_with_id(U, 0));
  EXPECT_EQ(U.cand_edge_pred(edge_with_id(U, 0), v), edge_with_id(U, 3));
  // The sink 4, now a source, takes its only edge as candidate.
  EXPECT_EQ(U.first_out_cand_edge(node_with_id(U, 4)), edge_with_id(U, 3));
}

// Node 0 is a sink whose three entering edges form one run covering its whole rotation.
TEST(UpwaCandidates, ASinksRunStartsAfterItsBigAngleAndWrapsAround) {
  // Three sources into the sink 0.
  upwa_plan_undi_graph U(make_digraph(4, {{1, 0}, {2, 0}, {3, 0}}));
  const node t = node_with_id(U, 0);
  const list<edge> run = U.in_cand_edges(t);
  ASSERT_EQ(run.size(), 3);
  EXPECT_EQ(run.front(), U.first_in_cand_edge(t));
  // Inside the run, the candidate successor is the cyclic rotation successor. Only the run's last
  // edge has no candidate successor.
  for (edge e = run.front(); e != run.back(); e = U.cand_edge_succ(e, t))
    EXPECT_EQ(U.cand_edge_succ(e, t), U.cyclic_adj_succ(e, t));
  EXPECT_EQ(U.cand_edge_succ(run.back(), t), NULL_EDGE);
  expect_upward(U);
}

TEST(UpwaConstruction, BigAngleMapGivesTheRepresentationWithoutALayout) {
  for (unsigned seed : {1u, 2u, 3u}) {
    plan_undi_graph P = kgl_test::random_upward_planar(25, seed);
    // Every node starts with NULL_EDGE and is filled by make_upward_embedding, with the first face
    // as the face outside.
    node_array<edge> big(P.nodes_and_edges(), NULL_EDGE);
    P.make_upward_embedding(P.first_face(), big, INT_MAX);
    // Building from the map runs no layout: each extremal node's candidate is its map entry, and
    // no bends appear.
    upwa_plan_undi_graph U(P, big);
    EXPECT_EQ(U.get_ext_face(), U.first_face()) << "seed " << seed;
    for (node v : P.nodes()) {
      const node w = U.find_node(P.id(v));
      if (U.is_source(w)) {
        EXPECT_EQ(U.id(U.first_out_cand_edge(w)), P.id(big[v]));
      }
      if (U.is_target(w)) {
        EXPECT_EQ(U.id(U.first_in_cand_edge(w)), P.id(big[v]));
      }
    }
    EXPECT_EQ(U.number_of_bends(), 0);
    expect_upward(U);
  }
}

// Moving a graph in must give, element by element, what copying it gives.
TEST(UpwaConstruction, TakingACopyOverGivesWhatCopyingGives) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    plan_undi_graph P = kgl_test::random_upward_planar(30, seed);
    node_array<edge> big(P.nodes_and_edges(), NULL_EDGE);
    P.make_upward_embedding(P.first_face(), big, INT_MAX);
    upwa_plan_undi_graph copied(P, big);
    // A copy starts every rotation at the node's edge first in edge order; a
    // graph taken over keeps its own starts, so the one taken over here is a
    // copy as well (as the chain contraction's graph is, by its build order).
    plan_undi_graph Q(P);
    node_array<edge> big_q(Q.nodes_and_edges(), NULL_EDGE);
    // P and Q have different handles, so each big-angle edge is translated into Q through
    // corresponding_edge.
    for (node v : P.nodes()) big_q[Q.find_node(P.id(v))] = Q.corresponding_edge(big[v], P);
    upwa_plan_undi_graph taken(std::move(Q), big_q);
    // The move leaves Q empty.
    EXPECT_EQ(Q.number_of_nodes(), 0) << "seed " << seed;
    EXPECT_EQ(Q.number_of_edges(), 0) << "seed " << seed;
    // Every element, rotation, face walk and candidate run, and the external face.
    std::ostringstream a, b;
    // The printouts hold elements, rotations, face walks and candidate runs, so comparing them
    // compares all of these together.
    copied.print(0, true, a);
    taken.print(0, true, b);
    EXPECT_EQ(a.str(), b.str()) << "seed " << seed;
    EXPECT_EQ(copied.id(copied.get_ext_face()), taken.id(taken.get_ext_face())) << "seed " << seed;
    ASSERT_EQ(copied.number_of_faces(), taken.number_of_faces());
    // The faces are walked in step with succ_face, so the face order must match as well as the
    // ids.
    face g = taken.first_face();
    for (face f : copied.all_faces()) {
      EXPECT_EQ(copied.id(f), taken.id(g));
      g = taken.succ_face(g);
    }
    for (node v : copied.nodes()) {
      const node w = taken.find_node(copied.id(v));
      std::vector<int> x, y;
      // Leaving edges are written as their ids and entering edges as -1 - id, so one vector holds
      // both runs without clashes: entering edge 0 becomes -1.
      for (edge e : copied.out_cand_edges(v)) x.push_back(copied.id(e));
      for (edge e : copied.in_cand_edges(v)) x.push_back(-1 - copied.id(e));
      for (edge e : taken.out_cand_edges(w)) y.push_back(taken.id(e));
      for (edge e : taken.in_cand_edges(w)) y.push_back(-1 - taken.id(e));
      EXPECT_EQ(x, y) << "seed " << seed << " node " << copied.id(v);
    }
    expect_upward(taken);
  }
}

TEST(UpwaConstructionDeathTest, BigAngleMapRefusals) {
  const plan_undi_graph two(make_digraph(2, {{0, 1}, {0, 1}}));
  node_array<edge> big(two.nodes_and_edges(), NULL_EDGE);
  const node u = two.find_node(0), w = two.find_node(1);
  // u's big angle in one face, w's in the other: no face can be outside.
  big[u] = two.find_edge(0);
  // Face a lies left of edge 0 when read from u. The loop gives w an edge whose right face, read
  // from w, is not a.
  const face a = two.left_face_moving_along_edge(big[u], u);
  for (edge e : two.edges())
    if (two.right_face_moving_along_edge(e, w) != a) big[w] = e;
  EXPECT_DEATH(upwa_plan_undi_graph U(two, big),
               fatal("upwa_plan_undi_graph::upwa_plan_undi_graph(pug,..) : no upward shape obtained"));

  undi_graph g = make_digraph(2, {{0, 1}, {0, 1}});
  g.make_undirected(g.first_edge());
  const plan_undi_graph undirected(g);
  // The map is left all NULL_EDGE; the undirected edge is what the constructor refuses.
  node_array<edge> none(undirected.nodes_and_edges(), NULL_EDGE);
  EXPECT_DEATH(upwa_plan_undi_graph U(undirected, none),
               fatal("upwa_plan_undi_graph::upwa_plan_undi_graph(pug,..) : no directed graph"));

  // Around 0: in, out, in, out.
  const plan_undi_graph mixed(make_digraph(5, {{1, 0}, {0, 2}, {3, 0}, {0, 4}}));
  node_array<edge> m(mixed.nodes_and_edges(), NULL_EDGE);
  EXPECT_DEATH(upwa_plan_undi_graph U(mixed, m),
               fatal("upwa_plan_undi_graph::upwa_plan_undi_graph(pug,..) : no candidate embedding"));
  // With algorithm 17 the construction goes through. The refusal comes from order_in_cand, because
  // node 0 alternates between entering and leaving edges.
  EXPECT_DEATH(
      {
        upwa_plan_undi_graph U(mixed, 17, true);
        U.order_in_cand(U.find_node(0));
      },
      fatal("upwa_plan_undi_graph::order_in_cand : node is not candidate"));
}

TEST(UpwaConstruction, CopiesKeepCandidatesFlagsBendValuesAndTheExternalFace) {
  upwa_plan_undi_graph U(diamond());
  // Edge 4 gets bend value 1. Edges without a value keep 2, as checked for edge 0 below.
  U.set_bend_constraint_of_edge(edge_with_id(U, 4), 1);
  const node v1 = node_with_id(U, 1);
  U.first_in_cand_edge(v1);  // ordered in the copy too
  upwa_plan_undi_graph C(U);
  upwa_plan_undi_graph A;
  A = U;
  for (upwa_plan_undi_graph* X : {&C, &A}) {
    EXPECT_EQ(X->id(X->get_ext_face()), U.id(U.get_ext_face()));
    EXPECT_EQ(X->get_cost(), U.get_cost());
    EXPECT_EQ(X->layout_algorithm(), U.layout_algorithm());
    EXPECT_EQ(X->bend_constraint_of_edge(X->find_edge(4)), 1);
    EXPECT_EQ(X->bend_constraint_of_edge(X->find_edge(0)), 2);
    for (node v : U.nodes()) {
      const node x = X->find_node(U.id(v));
      EXPECT_EQ(ids(*X, X->in_cand_edges(x)), ids(U, U.in_cand_edges(v)));
      EXPECT_EQ(ids(*X, X->out_cand_edges(x)), ids(U, U.out_cand_edges(v)));
    }
    expect_upward(*X);
  }
  // The copy is on its own.
  C.make_big_angle(C.find_node(0), C.left_face_moving_along_edge(C.find_edge(2), C.find_node(0)));
  // Changing the big angle in C must leave U upward.
  expect_upward(U);
}

TEST(UpwaConstruction, BendValuesComeFromTheConstraints) {
  undi_graph g = diamond();
  g.new_constraint_number_of_bends_on_edge(g.find_edge(1), 0);
  g.new_constraint_number_of_bends_on_edge(g.find_edge(2), 1);
  // Repeating the same value on an edge is accepted; only differing values collide.
  g.new_constraint_number_of_bends_on_edge(g.find_edge(2), 1);
  upwa_plan_undi_graph U(g);
  EXPECT_EQ(U.bend_constraint_of_edge(U.find_edge(0)), 2);
  EXPECT_EQ(U.bend_constraint_of_edge(U.find_edge(1)), 0);
  EXPECT_EQ(U.bend_constraint_of_edge(U.find_edge(2)), 1);
  U.set_bend_constraint_of_edge(U.find_edge(0), 1);
  // Rebuilding from the constraints drops the value set by hand: edge 0 has no constraint and goes
  // back to 2.
  U.update_constraint_internal_structures();
  EXPECT_EQ(U.bend_constraint_of_edge(U.find_edge(0)), 2);
  edge_array<int> all(U.nodes_and_edges(), 0);
  // set_bend_constraints overwrites the value of every edge from the array.
  U.set_bend_constraints(all);
  for (edge e : U.edges()) EXPECT_EQ(U.bend_constraint_of_edge(e), 0);
}

TEST(UpwaConstructionDeathTest, TwoBendValuesOnOneEdgeCollide) {
  undi_graph g = diamond();
  // The values 0 and 1 on edge 1 differ, so the constructor stops.
  g.new_constraint_number_of_bends_on_edge(g.find_edge(1), 0);
  g.new_constraint_number_of_bends_on_edge(g.find_edge(1), 1);
  EXPECT_DEATH(
      upwa_plan_undi_graph U(g),
      fatal("upwa_plan_undi_graph::update_constraint_internal_structures : constraint collision on edge"));
}

namespace {

// Everything of U as it is stored, handles included, read without ordering
// any candidate.
std::string stored_state(const upwa_plan_undi_graph& U) {
  std::ostringstream os;
  const auto r = U.get_internal_structures();
  // Candidates that were never set are NULL_EDGE, so they are printed as -1 rather than queried by
  // id.
  auto edge_id = [&U](edge e) { return e == NULL_EDGE ? -1 : U.id(e); };
  os << "ext " << (r->ext_face == NULL_FACE ? -1 : U.id(r->ext_face)) << " algorithm " << r->algorithm
     << " cost " << r->cost << "\n";
  for (node v : U.nodes()) {
    const struct_upwa_node_info& I = r->node_info.get(v);
    // Pointers are printed next to ids, so a node or edge replaced under the same id still changes
    // the text.
    os << static_cast<const void*>(v) << " " << U.id(v) << " in " << edge_id(I.first_in_cand) << " "
       << I.in_ordered << " out " << edge_id(I.first_out_cand) << " " << I.out_ordered << " rotation";
    for (edge e : U.adj_edges(v)) os << " " << static_cast<const void*>(e) << " " << U.id(e);
    os << "\n";
  }
  for (edge e : U.edges())
    os << U.id(e) << " from " << U.id(U.start(e)) << " bends " << r->bend_value.get(e) << "\n";
  for (face f : U.all_faces()) os << "face " << U.id(f) << " " << static_cast<const void*>(f) << "\n";
  // The constraint count is included, so a step that added or dropped constraints would show up.
  os << U.number_of_constraints();
  return os.str();
}

}  // namespace

// Under a throwing handler, an assignment, a local_init or a steal whose
// layout fails leaves the representation as it was, and an embedded graph
// stolen from keeps its structures (a plain graph gives them to the embedding
// before the layout runs).
TEST(UpwaConstruction, AFailedLayoutLeavesTheRepresentationAsItWas) {
  // The guard turns fatal errors into something fatal_message_of can catch, so the test keeps
  // running after each failure.
  kgl_test::throwing_handler guard;
  const std::string no_flow = "upwa_plan_undi_graph::apply_layout_algorithm : no flow feasibility";
  // A directed cycle needs a bend pair, which no edge may take.
  auto rigid_cycle = [] {
    undi_graph g = make_digraph(3, {{0, 1}, {1, 2}, {2, 0}});
    // Zero bends on every edge leaves the cycle's bend pair nowhere to go, so the flow has no
    // solution.
    for (edge e : g.all_edges()) g.new_constraint_number_of_bends_on_edge(e, 0);
    return g;
  };
  plan_undi_graph P(rigid_cycle());
  undi_graph G = rigid_cycle();
  struct failing_step {
    const char* what;
    std::function<void(upwa_plan_undi_graph&)> prepare;  // before the state is taken
    std::function<void(upwa_plan_undi_graph&)> fail;
    std::string message;
  };
  const failing_step steps[] = {
      {"assigning a graph", nullptr, [&](upwa_plan_undi_graph& U) { U = rigid_cycle(); }, no_flow},
      {"assigning an embedded graph", nullptr,
       [&](upwa_plan_undi_graph& U) { U = plan_undi_graph(rigid_cycle()); }, no_flow},
      {"local_init",
       [](upwa_plan_undi_graph& U) {
         // Two differing values on edge 1 are added before the state is taken. They belong to the
         // "before" text, and local_init stops on them.
         const edge e = U.find_edge(1);
         U.new_constraint_number_of_bends_on_edge(e, 0);
         U.new_constraint_number_of_bends_on_edge(e, 1);
       },
       [](upwa_plan_undi_graph& U) { U.local_init(face_without(U, U.find_node(0)), 15, true); },
       "upwa_plan_undi_graph::update_constraint_internal_structures : constraint collision on edge"},
      {"stealing an embedded graph", nullptr,
       [&](upwa_plan_undi_graph& U) { U.steal_from(P, P.last_face(), 15, true); }, no_flow},
      {"stealing a graph", nullptr, [&](upwa_plan_undi_graph& U) { U.steal_from(G, 15, true); }, no_flow},
  };
  for (const failing_step& step : steps) {
    SCOPED_TRACE(step.what);
    // A fresh diamond for each step keeps a failing step from affecting the next one.
    upwa_plan_undi_graph U(diamond());
    U.first_in_cand_edge(node_with_id(U, 3));  // one node's runs ordered
    if (step.prepare) step.prepare(U);
    const std::string before = stored_state(U);
    // The message must match exactly, and the stored state must be unchanged.
    EXPECT_EQ(kgl_test::fatal_message_of([&] { step.fail(U); }), step.message);
    EXPECT_EQ(stored_state(U), before);
    expect_upward(U);
  }
  // P was stolen from in a failing step and must still hold its three nodes and its three
  // constraints.
  EXPECT_EQ(P.number_of_nodes(), 3);
  EXPECT_EQ(P.number_of_constraints(), 3);
}

TEST(UpwaEdits, DeletingAnEdgeOfTheExternalFaceKeepsTheMergedFaceOutside) {
  upwa_plan_undi_graph U(diamond());
  const face ext = U.get_ext_face();
  edge on_ext = NULL_EDGE;
  // The loop skips the chord (id 4) and keeps the last edge of the outer face that has different
  // faces on its two sides, so deleting it merges two faces.
  for (edge e : U.adj_edges(ext, NULL_NODE))
    if (U.id(e) != 4 &&
        U.left_face_moving_along_edge(e, U.source(e)) != U.right_face_moving_along_edge(e, U.source(e)))
      on_ext = e;
  ASSERT_NE(on_ext, NULL_EDGE);
  const node p = U.start(on_ext);
  // This is read before deletion, because on_ext no longer exists afterwards.
  const bool was_cand = U.first_out_cand_edge(p) == on_ext;
  // del_edge returns the merged face, and the representation must name it as outside.
  const face merged = U.del_edge(on_ext);
  EXPECT_EQ(U.get_ext_face(), merged);
  if (was_cand) {
    EXPECT_NE(U.first_out_cand_edge(p), NULL_EDGE);
  }
  kgl_test::expect_embedded(U);
}

TEST(UpwaEdits, NewEdgeMarksTheJoinedRunsForRecomputation) {
  // 0 -> 1 -> 2 and 0 -> 3 -> 2: a new edge 1 -> 3 across a face.
  upwa_plan_undi_graph U(make_digraph(4, {{0, 1}, {1, 2}, {0, 3}, {3, 2}}));
  const node v1 = node_with_id(U, 1), v3 = node_with_id(U, 3);
  face f = U.get_ext_face();
  // The new edge goes from 1 to 3 across the outer face. It joins 1's leaving run next to 1 -> 2,
  // and 3's entering run next to 0 -> 3.
  const edge e = U.new_edge(v1, v3, f);
  EXPECT_EQ(U.start(e), v1);
  EXPECT_EQ(U.out_cand_edges(v1).size(), 2);
  EXPECT_EQ(U.in_cand_edges(v3).size(), 2);
  // The external face was split: one of the new faces is named instead.
  bool live = false;
  for (face g : U.all_faces()) live = live || g == U.get_ext_face();
  EXPECT_TRUE(live);
  U.direct_edge_from(e, v3);
  EXPECT_EQ(U.start(e), v3);
  // Directing from the node that is already the start changes nothing.
  U.direct_edge_from(e, v3);
  EXPECT_EQ(U.start(e), v3);
}

TEST(UpwaLifeCycle, StealShareAndForget) {
  plan_undi_graph p(diamond());
  upwa_plan_undi_graph U;
  // Stealing empties p. Without a face given, the first face becomes the one outside.
  U.steal_from(p, 15, true);
  EXPECT_EQ(p.number_of_nodes(), 0);
  EXPECT_EQ(U.number_of_nodes(), 4);
  EXPECT_EQ(U.get_ext_face(), U.first_face());
  expect_upward(U);

  upwa_plan_undi_graph S;
  S.share_structures_of(U);
  EXPECT_EQ(S.get_ext_face(), U.get_ext_face());
  // Sharing makes S point at the very structures of U.
  EXPECT_EQ(S.get_internal_structures(), U.get_internal_structures());
  // Forgetting empties S's view and leaves U whole, as the following check shows.
  S.forget_structures();
  EXPECT_EQ(S.number_of_nodes(), 0);
  expect_upward(U);

  plan_undi_graph q(diamond());
  upwa_plan_undi_graph V;
  // With a face given, that face (here the last one) is taken as outside.
  V.steal_from(q, q.last_face(), 15, true);
  EXPECT_EQ(V.id(V.get_ext_face()), V.id(V.last_face()));
  expect_upward(V);

  V.clear();
  // clear empties the graph and resets the outer face to NULL_FACE.
  EXPECT_EQ(V.number_of_nodes(), 0);
  EXPECT_EQ(V.get_ext_face(), NULL_FACE);
}

TEST(UpwaPrint, CandidateListsAndTheTopologyHeader) {
  upwa_plan_undi_graph U(make_digraph(3, {{0, 1}, {1, 2}}), 17, true);
  std::ostringstream os;
  U.print(0, true, os);
  const std::string text = os.str();
  // rfind from position 0 succeeds only if the text starts with the topology header.
  EXPECT_EQ(text.rfind("\n---- PRINT PLAN UNDI GRAPH TOPOLOGY ----\n", 0), 0u);
  // The candidate section closes the print. Each node lists its entering edges as <-id- (tail) and
  // its leaving edges as -id-> (head).
  const std::string cands =
      "\n---- PRINT CANDIDATE EDGE LISTS ----\n"
      "\nin  (0): \nout (0): -0-> (1)  "
      "\nin  (1): <-0- (0)  \nout (1): -1-> (2)  "
      "\nin  (2): <-1- (1)  \nout (2): ";
  ASSERT_GE(text.size(), cands.size());
  EXPECT_EQ(text.substr(text.size() - cands.size()), cands);
  std::ostringstream plain;
  // Without the flag, only the node's id in parentheses is printed.
  U.print_cand_lists(U.find_node(1), false, plain);
  EXPECT_EQ(plain.str(), "(1)");
  std::ostringstream without;
  U.print(0, false, without);
  // Printing without the flag leaves out the whole candidate section.
  EXPECT_EQ(without.str().find("CANDIDATE"), std::string::npos);
}
