// Edits of the embedded graph: every edit keeps the faces consistent with
// the rotation, changes only the faces it touches and hands out face ids as
// documented.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plan_undi_graph_checks.h"

using namespace plan_test;

namespace {

std::map<int, std::string> walks_by_id(const plan_undi_graph& P) {
  std::map<int, std::string> m;
  for (face f : P.all_faces()) m[P.id(f)] = walk(P, f);
  return m;
}

// Every face not named in touched still exists with the same walk.
void expect_untouched(const std::map<int, std::string>& before, const plan_undi_graph& P,
                      const std::set<int>& touched) {
  for (const auto& [k, w] : before) {
    if (touched.count(k) != 0) continue;
    face f = P.find_face(k);
    ASSERT_NE(f, NULL_FACE) << "face " << k << " vanished";
    EXPECT_EQ(walk(P, f), w) << "face " << k << " changed";
  }
}

// ---------------------------------------------------------------- new edges

TEST(PlanEdit, DigonFromTheDefaultGraph) {
  plan_undi_graph P;
  node a = P.first_node(), b = P.last_node();
  edge e0 = P.first_edge();
  edge e = P.new_edge(a, e0, b, e0);
  expect_embedded(P);
  EXPECT_EQ(P.id(e), 1);
  EXPECT_EQ(face_ids(P), (std::vector<int>{1, 2}));
  EXPECT_EQ(P.find_face(0), NULL_FACE);
  face f1 = P.find_face(1), f2 = P.find_face(2);
  EXPECT_EQ(P.right_face_moving_along_edge(e, a), f1);
  EXPECT_EQ(P.left_face_moving_along_edge(e, a), f2);
  EXPECT_EQ(walk(P, f1), "1>0");
  EXPECT_EQ(walk(P, f2), "0>1");
  EXPECT_EQ(P.degree(f1, true), 2);
  EXPECT_EQ(P.degree(f2, true), 2);
  EXPECT_EQ(P.last_border_step(f1), P.border_step_moving_along_edge(e, a));
  EXPECT_EQ(P.last_border_step(f2), P.border_step_moving_along_edge(e, b));
}

TEST(PlanEdit, NewEdgeBetweenLeavesOfAStar) {
  plan_undi_graph P(make_graph(4, {{0, 1}, {0, 2}, {0, 3}}));
  ASSERT_EQ(walk(P, P.first_face()), "0>1>0>2>0>3");
  node a = P.find_node(1), b = P.find_node(2);
  edge e = P.new_edge(a, P.find_edge(0), b, P.find_edge(1));
  expect_embedded(P);
  face f1 = P.find_face(1), f2 = P.find_face(2);
  ASSERT_EQ(face_ids(P), (std::vector<int>{1, 2}));
  // f1 walks from b around to a and then the new edge; f2 from a to b and back.
  EXPECT_EQ(walk(P, f1), "2>0>3>0>1");
  EXPECT_EQ(walk(P, f2), "1>0>2");
  EXPECT_EQ(P.right_face_moving_along_edge(e, a), f1);
  EXPECT_EQ(edge_ids(P, P.adj_edges(f1, NULL_NODE)), (std::vector<int>{1, 2, 0, 3}));
  EXPECT_EQ(edge_ids(P, P.adj_edges(f2, NULL_NODE)), (std::vector<int>{0, 1, 3}));
  // The edge to the third leaf has f1 on both sides, on one shared entry.
  edge d = P.find_edge(2);
  EXPECT_EQ(P.adj_face(f1, d), f1);
  EXPECT_EQ(P.pos_in_edges(d, f1), P.pos_in_edges(d, P.adj_face(f1, d)));
  EXPECT_EQ(edge_ids(P, P.edges_between_faces(f1, f1)), (std::vector<int>{2}));
}

TEST(PlanEdit, NewEdgeAcrossAFaceNamedByTheFace) {
  plan_undi_graph P(make_grid(2, 3));
  ASSERT_EQ(face_ids(P), (std::vector<int>{0, 1, 2}));
  face outer = P.right_face_moving_along_edge(P.find_edge(0), P.find_node(0));
  ASSERT_EQ(P.degree(outer, true), 6);
  auto before = walks_by_id(P);
  const int outer_id = P.id(outer);
  node v = P.find_node(0), w = P.find_node(5);
  edge e = P.new_edge(v, w, outer, 20);
  expect_embedded(P);
  EXPECT_EQ(P.id(e), 20);
  EXPECT_EQ(P.find_face(outer_id), NULL_FACE);
  expect_untouched(before, P, {outer_id});
  EXPECT_EQ(P.find_face(3), P.right_face_moving_along_edge(e, v));
  EXPECT_EQ(P.find_face(4), P.left_face_moving_along_edge(e, v));
  // The new edge sits after the end edges of the path 0 > 3 > 4 > 5.
  EXPECT_EQ(walk(P, P.find_face(4)), "0>3>4>5");
  EXPECT_EQ(walk(P, P.find_face(3)), "5>2>1>0");
}

TEST(PlanEditDeath, NewEdgeAcrossTwoFaces) {
  plan_undi_graph P(make_grid(2, 3));
  // The step of edge 0 arriving at node 0 lies in the left square, the step
  // of edge 6 arriving at node 5 in the outer face.
  EXPECT_DEATH(P.new_edge(P.find_node(0), P.find_edge(0), P.find_node(5), P.find_edge(6)),
               fatal("plan_undi_graph::new_edge(node,edge,node,edge) : planarity violation."));
}

TEST(PlanEditDeath, NewEdgeOverAStepThatItsEdgeDoesNotKnow) {
  plan_undi_graph P;
  node a = P.first_node(), b = P.last_node();
  edge e0 = P.first_edge();
  // A second step of e0 leaving a takes over the edge's right side; the
  // first one stays in the walk with no edge pointing at it.
  P.set_face_of_border_step(e0, a, P.first_face());
  EXPECT_DEATH(P.new_edge(a, e0, b, e0), fatal("plan_undi_graph::new_edge : malformed face"));
  EXPECT_DEATH(P.set_face_of_border_step(e0, P.new_node(), P.first_face()),
               fatal("plan_undi_graph::set_face_of_border_step : invalid (edge,node) pair"));
}

// ---------------------------------------------------------------- splits and hanging nodes

TEST(PlanEdit, SplittingADirectedEdge) {
  undi_graph g = make_graph(3, {{0, 1}, {1, 2}, {0, 2}});
  g.make_directed(g.find_edge(0), g.find_node(0));
  g.mark(g.find_edge(0), 5);
  g.mark(g.find_edge(0), 7);
  g.make_directed(g.find_edge(2), g.find_node(2));  // from its target
  plan_undi_graph P(g);
  face f0 = P.find_face(0), f1 = P.find_face(1);
  node s = P.find_node(0), t = P.find_node(1);

  node u = P.new_node(P.find_edge(0), 9);
  expect_embedded(P);
  EXPECT_EQ(P.id(u), 9);
  EXPECT_EQ(P.find_edge(0), NULL_EDGE);
  edge e1 = P.find_edge(3), e2 = P.find_edge(4);
  ASSERT_NE(e1, NULL_EDGE);
  ASSERT_NE(e2, NULL_EDGE);
  EXPECT_EQ(P.source(e1), s);
  EXPECT_EQ(P.target(e1), u);
  EXPECT_EQ(P.source(e2), u);
  EXPECT_EQ(P.target(e2), t);
  EXPECT_EQ(P.start(e1), s);
  EXPECT_EQ(P.start(e2), u);
  EXPECT_EQ(P.markers(e1), (list<int>{5, 7}));
  EXPECT_EQ(P.markers(e2), (list<int>{5, 7}));
  EXPECT_EQ(face_ids(P), (std::vector<int>{0, 1}));
  EXPECT_EQ(P.find_face(0), f0);
  EXPECT_EQ(P.find_face(1), f1);
  EXPECT_EQ(walk(P, f0), "0>9>1>2");
  EXPECT_EQ(walk(P, f1), "0>2>1>9");
  // In the edge lists the halves stand where the split edge stood.
  EXPECT_EQ(edge_ids(P, P.adj_edges(f0, NULL_NODE)), (std::vector<int>{3, 4, 1, 2}));
  EXPECT_EQ(edge_ids(P, P.adj_edges(f1, NULL_NODE)), (std::vector<int>{2, 1, 4, 3}));

  // An edge directed from its target: the half at the target starts there.
  node x = P.new_node(P.find_edge(2));
  expect_embedded(P);
  edge h1 = P.find_edge(5), h2 = P.find_edge(6);
  EXPECT_EQ(P.id(x), 10);
  EXPECT_EQ(P.start(h2), P.find_node(2));
  EXPECT_EQ(P.start(h1), x);
}

TEST(PlanEdit, SplittingABridgeAndAPendantEdge) {
  plan_undi_graph P(make_graph(3, {{0, 1}, {1, 2}}));
  P.new_node(P.find_edge(0));
  expect_embedded(P);
  P.new_node(P.find_edge(1));
  expect_embedded(P);
  EXPECT_EQ(P.number_of_faces(), 1);
  EXPECT_EQ(P.degree(P.first_face(), true), 8);
}

TEST(PlanEdit, HangingANodeIntoAFace) {
  plan_undi_graph P(make_graph(3, {{0, 1}, {1, 2}, {0, 2}}));
  face f1 = P.find_face(1);
  ASSERT_EQ(walk(P, f1), "0>2>1");
  node u = P.new_node(P.find_node(0), P.find_edge(0), 7, 8);
  expect_embedded(P);
  EXPECT_EQ(P.id(u), 7);
  edge p = P.first_adj_edge(u);
  EXPECT_EQ(P.id(p), 8);
  EXPECT_EQ(P.adj_succ(P.find_edge(0), P.find_node(0)), p);
  // The step back from the new node goes right before the step that left 0
  // next, here the first of the list.
  EXPECT_EQ(walk(P, f1), "7>0>2>1>0");
  EXPECT_EQ(P.adj_face(f1, p), f1);
  EXPECT_EQ(edge_ids(P, P.adj_edges(f1, NULL_NODE)), (std::vector<int>{2, 1, 0, 8}));
  EXPECT_EQ(face_ids(P), (std::vector<int>{0, 1}));
}

TEST(PlanEdit, NodeInsideAFace) {
  plan_undi_graph T(make_graph(3, {{0, 1}, {1, 2}, {0, 2}}));
  node u = T.new_node_in_face(T.find_face(0));
  expect_embedded(T);
  EXPECT_EQ(T.degree(u), 3);
  EXPECT_EQ(face_ids(T), (std::vector<int>{1, 3, 4, 5}));
  for (face f : T.adj_faces(u)) EXPECT_EQ(T.degree(f, true), 3);
  EXPECT_EQ(T.adj_faces(u).size(), 3);
  EXPECT_EQ(walk(T, T.find_face(1)), "0>2>1");

  plan_undi_graph P;
  node x = P.new_node_in_face(P.first_face());
  expect_embedded(P);
  EXPECT_EQ(P.degree(x), 2);
  EXPECT_EQ(P.number_of_faces(), 2);

  // A face that meets one node twice gives that node two edges to the new node.
  plan_undi_graph S(make_graph(3, {{0, 1}, {0, 2}}));
  node y = S.new_node_in_face(S.first_face());
  expect_embedded(S);
  EXPECT_EQ(S.degree(y), 4);
  EXPECT_EQ(S.edges_between(y, S.find_node(0)).size(), 2);
}

// ---------------------------------------------------------------- deletions

TEST(PlanEdit, DeletingAnEdgeMergesIntoTheFaceOfTheSourceStep) {
  plan_undi_graph P(make_graph(3, {{0, 1}, {1, 2}, {0, 2}}));
  ASSERT_EQ(walk(P, P.find_face(0)), "0>1>2");
  ASSERT_EQ(walk(P, P.find_face(1)), "0>2>1");
  face kept = P.del_edge(P.find_edge(0));
  expect_embedded(P);
  EXPECT_EQ(P.id(kept), 0);
  EXPECT_EQ(P.find_face(1), NULL_FACE);
  EXPECT_EQ(face_ids(P), (std::vector<int>{0}));
  // The rest of face 1 took the place of the deleted step.
  EXPECT_EQ(walk(P, kept), "1>2>0>2");
  EXPECT_EQ(edge_ids(P, P.adj_edges(kept, NULL_NODE)), (std::vector<int>{1, 2}));
  EXPECT_EQ(P.number_of_nodes(), 3);
}

TEST(PlanEdit, DeletingAPendantEdgeDeletesItsLeaf) {
  plan_undi_graph P(make_graph(4, {{0, 1}, {1, 2}, {0, 2}, {2, 3}}));
  auto before = walks_by_id(P);
  edge e = P.find_edge(3);
  face f = P.right_face_moving_along_edge(e, P.source(e));
  EXPECT_EQ(P.del_edge(e), f);
  expect_embedded(P);
  EXPECT_EQ(P.find_node(3), NULL_NODE);
  EXPECT_EQ(P.number_of_nodes(), 3);
  expect_untouched(before, P, {P.id(f)});
}

TEST(PlanEdit, DeletingTheLastEdgeLeavesAnEmptyFace) {
  plan_undi_graph P;
  face f = P.del_edge(P.first_edge());
  EXPECT_EQ(P.number_of_nodes(), 0);
  EXPECT_EQ(P.number_of_edges(), 0);
  ASSERT_EQ(P.number_of_faces(), 1);
  EXPECT_EQ(P.first_face(), f);
  EXPECT_EQ(P.degree(f, true), 0);
  EXPECT_EQ(P.degree(f, false), 0);
  EXPECT_EQ(P.first_border_step(f), NULL_BORDER_STEP);
  EXPECT_TRUE(P.internal_consistency_check());
  EXPECT_DEATH(P.new_node_in_face(f), fatal("plan_undi_graph::new_node_in_face : face has no border step"));
}

TEST(PlanEdit, DeletingNodes) {
  plan_undi_graph P;
  node x = P.new_node(AUTO_ID);
  EXPECT_EQ(P.del_node(x), NULL_FACE);
  EXPECT_EQ(P.number_of_nodes(), 3);

  plan_undi_graph G(make_grid(3, 3));
  face f = G.del_node(G.find_node(4));
  expect_embedded(G);
  EXPECT_EQ(G.find_node(4), NULL_NODE);
  EXPECT_EQ(G.number_of_faces(), 2);
  EXPECT_EQ(G.degree(f, true), 8);
}

// ---------------------------------------------------------------- welding and turning

TEST(PlanEdit, WeldingInACycleKeepsBothFaces) {
  plan_undi_graph P(make_graph(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
  auto before = walks_by_id(P);
  ASSERT_EQ(before.size(), 2u);
  edge e = P.weld_edges_at_node(P.find_node(1));
  expect_embedded(P);
  EXPECT_EQ(P.id(e), 0);
  EXPECT_EQ(face_ids(P), (std::vector<int>{0, 1}));
  for (face f : P.all_faces()) {
    EXPECT_EQ(P.degree(f, true), 3);
    EXPECT_EQ(P.degree(f, false), 3);
  }
  EXPECT_EQ(P.find_node(1), NULL_NODE);
}

TEST(PlanEdit, WeldingBesideALeaf) {
  // Path 0 - 1 - 2 - 3; node 1 has the leaf 0 as neighbour.
  plan_undi_graph P(make_graph(4, {{1, 0}, {1, 2}, {2, 3}}));
  face f = P.first_face();
  edge e = P.weld_edges_at_node(P.find_node(1));
  expect_embedded(P);
  EXPECT_EQ(P.first_face(), f);
  EXPECT_EQ(P.number_of_faces(), 1);
  // The walk turns at the leaf: into it along the new edge and straight back.
  border_step a = P.border_step_moving_along_edge(e, P.find_node(0));
  border_step b = P.border_step_moving_along_edge(e, P.find_node(2));
  EXPECT_EQ(P.cyclic_succ_border_step(b), a);
  EXPECT_EQ(P.degree(f, true), 4);
  EXPECT_EQ(P.degree(f, false), 2);

  // Both neighbours leaves: one edge remains.
  plan_undi_graph Q(make_graph(3, {{0, 1}, {1, 2}}));
  e = Q.weld_edges_at_node(Q.find_node(1));
  expect_embedded(Q);
  EXPECT_EQ(Q.number_of_edges(), 1);
  EXPECT_EQ(Q.source(e), Q.find_node(0));
  EXPECT_EQ(walk(Q, Q.first_face()), "2>0");
}

TEST(PlanEditDeath, WeldingNeedsDegreeTwoAndTwoNeighbours) {
  plan_undi_graph P(make_graph(4, {{0, 1}, {0, 2}, {0, 3}}));
  EXPECT_DEATH(P.weld_edges_at_node(P.find_node(0)),
               fatal("plan_undi_graph::weld_edges_at_node(node) : node has not degree 2"));
  plan_undi_graph D(make_graph(2, {{0, 1}, {0, 1}}));
  EXPECT_DEATH(D.weld_edges_at_node(D.find_node(0)),
               fatal("undi_graph::new_edge (v1,e1,v2) : v1 = v2 is not ready yet"));
}

TEST(PlanEdit, SetSourceSwapsTheSides) {
  plan_undi_graph P(make_graph(3, {{0, 1}, {1, 2}, {0, 2}}));
  edge e = P.find_edge(0);
  node s = P.source(e), t = P.target(e);
  face rs = P.right_face_moving_along_edge(e, s), rt = P.right_face_moving_along_edge(e, t);
  border_step bs = P.border_step_moving_along_edge(e, s);
  P.set_source(e, s);
  EXPECT_EQ(P.source(e), s);
  P.set_source(e, t);
  EXPECT_EQ(P.source(e), t);
  expect_embedded(P);
  EXPECT_EQ(P.right_face_moving_along_edge(e, s), rs);
  EXPECT_EQ(P.right_face_moving_along_edge(e, t), rt);
  EXPECT_EQ(P.border_step_moving_along_edge(e, s), bs);
  EXPECT_EQ(P.start_in_face(e, rt), t);
  EXPECT_DEATH(P.set_source(e, P.find_node(2)), fatal("plan_undi_graph::set_source : invalid node or edge"));
}

TEST(PlanEdit, FixedExternalFace) {
  undi_graph g = make_grid(2, 3);
  plan_undi_graph P(make_graph(3, {{0, 1}, {1, 2}, {0, 2}}));
  face f = P.plan_with_fixed_ext_face_of_undi_graph(g, g.find_edge(0), g.find_node(0));
  expect_embedded(P);
  EXPECT_EQ(P.number_of_nodes(), 6);
  EXPECT_EQ(P.degree(f, true), 6);
  EXPECT_EQ(P.right_face_moving_along_edge(P.find_edge(0), P.find_node(0)), f);
  f = P.plan_with_fixed_ext_face_of_undi_graph(P, P.find_edge(0), P.find_node(3));
  expect_embedded(P);
  EXPECT_EQ(P.degree(f, true), 4);
  EXPECT_DEATH(P.plan_with_fixed_ext_face_of_undi_graph(g, g.find_edge(0), g.find_node(1)),
               fatal("plan_with_fixed_ext_face_of_undi_graph : start_node is not a node of start_edge"));
}

// ---------------------------------------------------------------- rebuilding edits

TEST(PlanRebuild, SplitMultipleEdgesRebuildsOnlyWhenItSplits) {
  plan_undi_graph P(make_grid(2, 3));
  P.new_node_in_face(P.find_face(1));
  std::vector<face> faces = P.all_faces().to_vector();
  std::vector<int> ids = face_ids(P);
  EXPECT_TRUE(P.split_multiple_edges().empty());
  EXPECT_EQ(P.all_faces().to_vector(), faces);
  EXPECT_EQ(face_ids(P), ids);

  plan_undi_graph M(make_graph(3, {{0, 1}, {0, 1}, {1, 2}, {0, 2}}));
  M.assign_id(M.first_face(), 10);
  list<node> split = M.split_multiple_edges();
  EXPECT_EQ(split.size(), 1);
  expect_embedded(M);
  std::vector<int> from0;
  for (int k = 0; k < M.number_of_faces(); ++k) from0.push_back(k);
  EXPECT_EQ(face_ids(M), from0);
  EXPECT_EQ(M.get_planarization_result(), 0);
}

TEST(PlanRebuild, NodeSplitsAndContractions) {
  plan_undi_graph P(make_grid(3, 3));
  P.new_node_in_face(P.find_face(2));
  const int n = P.number_of_nodes();
  node c = P.find_node(4);
  list<edge> around = P.adj_edges(c);
  edge joined = P.split_node(c, around.front(), P.adj_succ(around.front(), c));
  expect_embedded(P);
  EXPECT_TRUE(P.edge_has_marker(joined, MARKER_NODE_SPLIT));
  EXPECT_EQ(face_ids(P).front(), 0);
  EXPECT_EQ(face_ids(P).back(), P.number_of_faces() - 1);

  list<node> back = P.contract_split_edges();
  EXPECT_EQ(back.size(), 1);
  expect_embedded(P);
  EXPECT_EQ(P.number_of_nodes(), n);

  edge e0 = P.find_edge(0);
  const int d = P.degree(P.source(e0)) + P.degree(P.target(e0)) - 2;
  node x = P.contract_edge(e0);
  expect_embedded(P);
  EXPECT_EQ(P.degree(x), d);
}

TEST(PlanRebuild, EmbeddingCopiedFromAnotherGraph) {
  undi_graph k4 = make_graph(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}});
  plan_undi_graph P(k4);
  plan_undi_graph Q(P);
  EXPECT_TRUE(Q.make_embedding_as(P));
  expect_embedded(Q);
  EXPECT_EQ(successor_table(Q), successor_table(P));
  EXPECT_FALSE(Q.make_embedding_as(k4));  // the appended rotation is not planar
  EXPECT_TRUE(Q.internal_consistency_check());
  EXPECT_NE(Q.number_of_faces(), 4);
  EXPECT_TRUE(Q.make_embedding_as(P));
  expect_embedded(Q);
}

// ---------------------------------------------------------------- random edit sequences

struct random_editor {
  std::mt19937 rng{12345};
  plan_undi_graph& P;
  explicit random_editor(plan_undi_graph& p) : P(p) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  template <class T>
  T pick(const list<T>& L) {
    int k = pick(L.size());
    for (T x : L)
      if (k-- == 0) return x;
    return T();
  }
  face random_face() { return pick(P.all_faces()); }
  node random_node() { return pick(P.all_nodes()); }
  edge random_edge() { return pick(P.all_edges()); }

  // One edit; the faces it may change go to touched.
  void step(std::set<int>& touched, std::string& what) {
    switch (pick(8)) {
      case 0: {  // new edge between the ends of two steps of a face
        face f = random_face();
        list<border_step> S = P.border_steps(f);
        border_step a = pick(S), b = pick(S);
        if (P.stop_node(a) == P.stop_node(b)) return;
        const int old = P.id(f);
        touched.insert(old);
        int next = P.get_max_face_id() + 1;
        node v = P.stop_node(a), w = P.stop_node(b);
        edge e = P.new_edge(v, P.owner_edge(a), w, P.owner_edge(b));
        what = "new_edge";
        EXPECT_EQ(P.find_face(old), NULL_FACE);
        face f1 = P.right_face_moving_along_edge(e, v), f2 = P.left_face_moving_along_edge(e, v);
        EXPECT_EQ(P.id(f1), next);
        EXPECT_EQ(P.id(f2), next + 1);
        EXPECT_EQ(P.start_node(P.first_border_step(f1)), w);
        EXPECT_EQ(P.start_node(P.first_border_step(f2)), v);
        EXPECT_EQ(P.owner_edge(P.last_border_step(f1)), e);
        EXPECT_EQ(P.owner_edge(P.last_border_step(f2)), e);
        EXPECT_EQ(P.last_adj_edge(f1), e);
        EXPECT_EQ(P.last_adj_edge(f2), e);
        break;
      }
      case 1: {  // split an edge
        edge e = random_edge();
        face a = P.right_face_moving_along_edge(e, P.source(e)),
             b = P.left_face_moving_along_edge(e, P.source(e));
        int na = P.degree(a, true), nb = P.degree(b, true);
        touched.insert({P.id(a), P.id(b)});
        int faces = P.number_of_faces();
        node u = P.new_node(e);
        what = "split";
        EXPECT_EQ(P.number_of_faces(), faces);
        EXPECT_EQ(P.degree(u), 2);
        if (a != b) {
          EXPECT_EQ(P.degree(a, true), na + 1);
          EXPECT_EQ(P.degree(b, true), nb + 1);
        } else {
          EXPECT_EQ(P.degree(a, true), na + 2);
        }
        break;
      }
      case 2: {  // hang a node
        node v = random_node();
        edge e = pick(P.adj_edges(v));
        face f = P.right_face_moving_along_edge(e, P.opposite(v, e));
        touched.insert(P.id(f));
        int n = P.degree(f, true);
        P.new_node(v, e);
        what = "hang";
        EXPECT_EQ(P.degree(f, true), n + 2);
        break;
      }
      case 3: {  // delete an edge without disconnecting
        edge e = random_edge();
        node s = P.source(e), t = P.target(e);
        face a = P.right_face_moving_along_edge(e, s), b = P.left_face_moving_along_edge(e, s);
        if (a == b && P.degree(s) > 1 && P.degree(t) > 1) return;
        if (P.number_of_edges() < 4) return;
        touched.insert({P.id(a), P.id(b)});
        const int gone = P.id(b);
        int na = P.degree(a, true), nb = P.degree(b, true);
        face kept = P.del_edge(e);
        what = "del_edge";
        EXPECT_EQ(kept, a);
        EXPECT_EQ(P.degree(kept, true), a == b ? na - 2 : na + nb - 2);
        if (a != b) {
          EXPECT_EQ(P.find_face(gone), NULL_FACE);
        }
        break;
      }
      case 4: {  // weld a node of degree 2
        for (node v : P.nodes()) {
          if (P.degree(v) != 2) continue;
          edge e1 = P.first_adj_edge(v), e2 = P.last_adj_edge(v);
          if (P.opposite(v, e1) == P.opposite(v, e2)) continue;
          touched.insert({P.id(P.right_face_moving_along_edge(e1, P.source(e1))),
                          P.id(P.left_face_moving_along_edge(e1, P.source(e1)))});
          int k = std::min(P.id(e1), P.id(e2));
          int faces = P.number_of_faces();
          edge e = P.weld_edges_at_node(v);
          what = "weld";
          EXPECT_EQ(P.id(e), k);
          EXPECT_EQ(P.number_of_faces(), faces);
          break;
        }
        break;
      }
      case 5: {  // a node inside a small face
        face f = random_face();
        if (P.degree(f, true) > 8) return;
        touched.insert(P.id(f));
        int d = P.degree(f, true);
        node u = P.new_node_in_face(f);
        what = "node_in_face";
        EXPECT_EQ(P.degree(u), d);
        break;
      }
      case 6: {  // new edge between two nodes of a face
        face f = random_face();
        list<node> on = P.adj_nodes(f);
        node v = pick(on), w = pick(on);
        if (v == w) return;
        touched.insert(P.id(f));
        P.new_edge(v, w, f);
        what = "new_edge(face)";
        break;
      }
      default: {  // turn an edge around
        edge e = random_edge();
        P.set_source(e, P.target(e));
        what = "set_source";
        break;
      }
    }
  }
};

TEST(PlanEditRandom, LongEditSequencesKeepTheFacesConsistent) {
  std::map<std::string, int> done;
  for (int round = 0; round < 3; ++round) {
    plan_undi_graph P(round == 0 ? make_grid(3, 4) : round == 1 ? make_graph(2, {{0, 1}}) : make_grid(1, 5));
    random_editor ed(P);
    ed.rng.seed(1000 + round);
    for (int i = 0; i < 250; ++i) {
      auto before = walks_by_id(P);
      std::set<int> touched;
      std::string what = "nothing";
      ed.step(touched, what);
      ++done[what];
      SCOPED_TRACE("round " + std::to_string(round) + " edit " + std::to_string(i) + ": " + what);
      expect_embedded(P);
      expect_untouched(before, P, touched);
      if (::testing::Test::HasFailure()) return;
    }
    // A copy of the result has the same walks and ids.
    plan_undi_graph C(P);
    EXPECT_EQ(successor_table(C), successor_table(P));
    EXPECT_EQ(face_ids(C), face_ids(P));
    // Rebuilding from the rotation finds the same walks.
    plan_undi_graph R(static_cast<const undi_graph&>(P), 2, true);
    EXPECT_EQ(successor_table(R), successor_table(P));
  }
  // Every kind of edit ran many times.
  for (const char* what :
       {"new_edge", "split", "hang", "del_edge", "weld", "node_in_face", "new_edge(face)", "set_source"})
    EXPECT_GE(done[what], 10) << what;
}

// ---------------------------------------------------------------- edge lists of split and merged faces

template <class T>
T nth(const list<T>& L, int k) {
  for (T x : L)
    if (k-- == 0) return x;
  return T();
}

// A face as the edits see it, by ids: its walk, steps as (edge id, start
// node id), and its edge list.
struct face_picture {
  int id = -1;
  std::vector<std::pair<int, int>> walk;
  std::vector<int> edges;
};

face_picture picture(const plan_undi_graph& P, face f) {
  face_picture p;
  p.id = P.id(f);
  for (border_step s : P.border_steps(f)) p.walk.push_back({P.id(P.owner_edge(s)), P.id(P.start_node(s))});
  p.edges = edge_ids(P, P.adj_edges(f, NULL_NODE));
  return p;
}

std::size_t index_of(const face_picture& p, std::pair<int, int> step) {
  for (std::size_t i = 0; i < p.walk.size(); ++i)
    if (p.walk[i] == step) return i;
  ADD_FAILURE() << "step not on face " << p.id;
  return 0;
}

// The steps of p from i on, cyclically, n of them.
std::vector<std::pair<int, int>> run(const face_picture& p, std::size_t i, std::size_t n) {
  std::vector<std::pair<int, int>> r;
  for (std::size_t k = 0; k < n; ++k) r.push_back(p.walk[(i + k) % p.walk.size()]);
  return r;
}

std::vector<int> by_first_steps(const std::vector<std::pair<int, int>>& walk) {
  std::vector<int> r;
  for (const auto& s : walk)
    if (std::find(r.begin(), r.end(), s.first) == r.end()) r.push_back(s.first);
  return r;
}

bool has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// L turned to start at x.
std::vector<int> turned_to(std::vector<int> L, int x) {
  auto it = std::find(L.begin(), L.end(), x);
  EXPECT_NE(it, L.end()) << "edge " << x << " not listed";
  if (it != L.end()) std::rotate(L.begin(), it, L.end());
  return L;
}

// What new_edge makes of F (pictured before) for the new edge e from v to w
// beside ev and ew: the faces right (f1) and left (f2) of e. The shorter part
// (the one from w round to v when both are as long) lists its edges by first
// steps; the longer keeps F's order, turned to its first step's edge.
std::pair<face_picture, face_picture> split_model(const face_picture& F, std::pair<int, int> arrive_v,
                                                  std::pair<int, int> arrive_w, int e, int v, int w) {
  const std::size_t n = F.walk.size(), bv = index_of(F, arrive_v), bw = index_of(F, arrive_w);
  const std::size_t len_a = (bw + n - bv) % n, len_b = n - len_a;  // A: after bv .. bw; B: after bw .. bv
  const auto A = run(F, bv + 1, len_a), B = run(F, bw + 1, len_b);
  auto list_of = [&](const std::vector<std::pair<int, int>>& part, bool shorter) {
    if (shorter) return by_first_steps(part);
    const std::vector<int> on = by_first_steps(part);
    std::vector<int> kept;
    for (int x : F.edges)
      if (has(on, x)) kept.push_back(x);
    return turned_to(kept, part.front().first);
  };
  face_picture f1, f2;
  f1.walk = B;
  f1.walk.push_back({e, v});
  f1.edges = list_of(B, len_b <= len_a);
  f1.edges.push_back(e);
  f2.walk = A;
  f2.walk.push_back({e, w});
  f2.edges = list_of(A, len_b > len_a);
  f2.edges.push_back(e);
  return {f1, f2};
}

// What del_edge makes of the faces Fs and Ft (pictured before) of e, whose
// steps are bs (in Fs, leaving the source) and bt.
face_picture merge_model(const face_picture& Fs, const face_picture& Ft, std::pair<int, int> bs,
                         std::pair<int, int> bt, int e) {
  const std::size_t is = index_of(Fs, bs), it = index_of(Ft, bt), nt = Ft.walk.size();
  const auto rest = run(Ft, it + 1, nt - 1);
  face_picture m;
  m.id = Fs.id;
  for (std::size_t i = 0; i < is; ++i) m.walk.push_back(Fs.walk[i]);
  if (is != 0) m.walk.insert(m.walk.end(), rest.begin(), rest.end());
  for (std::size_t i = is + 1; i < Fs.walk.size(); ++i) m.walk.push_back(Fs.walk[i]);
  if (is == 0) m.walk.insert(m.walk.end(), rest.begin(), rest.end());
  std::vector<int> block;
  for (int x : turned_to(Ft.edges, Ft.walk[(it + 1) % nt].first))
    if (x != e && !has(Fs.edges, x)) block.push_back(x);
  for (int x : Fs.edges) {
    if (x != e) {
      m.edges.push_back(x);
    } else if (is != 0) {
      m.edges.insert(m.edges.end(), block.begin(), block.end());
    }
  }
  if (is == 0) m.edges.insert(m.edges.end(), block.begin(), block.end());
  return m;
}

void expect_face(const plan_undi_graph& P, face f, const face_picture& want) {
  const face_picture got = picture(P, f);
  EXPECT_EQ(got.walk, want.walk) << "walk of face " << got.id;
  EXPECT_EQ(got.edges, want.edges) << "edge list of face " << got.id;
}

std::map<int, std::vector<int>> edge_lists_by_id(const plan_undi_graph& P) {
  std::map<int, std::vector<int>> m;
  for (face f : P.all_faces()) m[P.id(f)] = edge_ids(P, P.adj_edges(f, NULL_NODE));
  return m;
}

struct walk_order_case {
  const char* name;
  undi_graph (*make)();
  unsigned seed;
};

// Faces with pendant trees (edges met twice on one walk), bridges and long
// walks: the faces made by splitting and merging (pinned or not) walk and
// list their edges exactly as documented, whatever order the old faces
// listed them in, and no other face's list changes.
class PlanEditWalkOrder : public testing::TestWithParam<walk_order_case> {};

TEST_P(PlanEditWalkOrder, SplitAndMergedFacesWalkAndListTheirEdgesAsDocumented) {
  const walk_order_case& c = GetParam();
  plan_undi_graph P(c.make());
  std::mt19937 rng(c.seed);
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  int splits = 0, merges = 0, unpinned = 0, twice_met = 0, longer_b = 0, longer_a = 0;
  for (int i = 0; i < 300; ++i) {
    const auto lists = edge_lists_by_id(P);
    std::set<int> touched;
    std::vector<face> made;
    SCOPED_TRACE(std::string(c.name) + " edit " + std::to_string(i));
    const int kind = pick(4);
    if (kind >= 2) {
      const list<face> F = P.all_faces();
      face f = nth(F, pick(F.size()));
      const list<border_step> S = P.border_steps(f);
      border_step a = nth(S, pick(S.size()));
      border_step b = nth(S, pick(S.size()));
      if (P.stop_node(a) == P.stop_node(b)) continue;
      const face_picture before = picture(P, f);
      touched.insert(P.id(f));
      const node v = P.stop_node(a), w = P.stop_node(b);
      const std::pair<int, int> arrive_v{P.id(P.owner_edge(a)), P.id(P.start_node(a))};
      const std::pair<int, int> arrive_w{P.id(P.owner_edge(b)), P.id(P.start_node(b))};
      const int next = P.get_max_face_id() + 1;
      const edge e = P.new_edge(v, P.owner_edge(a), w, P.owner_edge(b));
      const auto [f1, f2] = split_model(before, arrive_v, arrive_w, P.id(e), P.id(v), P.id(w));
      const face r = P.right_face_moving_along_edge(e, v), l = P.left_face_moving_along_edge(e, v);
      EXPECT_EQ(P.id(r), next);
      EXPECT_EQ(P.id(l), next + 1);
      expect_face(P, r, f1);
      expect_face(P, l, f2);
      // The old face's record holds the longer part now.
      EXPECT_EQ(f, f1.walk.size() > f2.walk.size() ? r : l);
      ++(f1.walk.size() > f2.walk.size() ? longer_b : longer_a);
      made = {r, l};
      ++splits;
    } else {
      const list<edge> E = P.all_edges();
      const edge e = nth(E, pick(E.size()));
      const node s = P.source(e), t = P.target(e);
      face a = P.right_face_moving_along_edge(e, s), b = P.left_face_moving_along_edge(e, s);
      if (a == b || P.number_of_edges() < 4) continue;
      const face_picture fa = picture(P, a), fb = picture(P, b);
      const std::vector<int> ids_before = face_ids(P);
      const std::pair<int, int> bs{P.id(e), P.id(s)}, bt{P.id(e), P.id(t)};
      const face_picture want = merge_model(fa, fb, bs, bt, P.id(e));
      touched.insert({P.id(a), P.id(b)});
      const bool pinned = kind == 0;
      const face kept = pinned ? P.del_edge(e) : P.del_edge_unpinned(e);
      EXPECT_EQ(P.id(kept), fa.id);
      EXPECT_EQ(P.find_face(fa.id), kept);
      EXPECT_EQ(P.find_face(fb.id), NULL_FACE);
      std::vector<int> ids_after = ids_before;
      ids_after.erase(std::find(ids_after.begin(), ids_after.end(), fb.id));
      EXPECT_EQ(face_ids(P), ids_after);
      // Pinned, the source's face keeps its record; otherwise the larger one does.
      EXPECT_EQ(kept, pinned || fa.walk.size() >= fb.walk.size() ? a : b);
      expect_face(P, kept, want);
      made = {kept};
      ++(pinned ? merges : unpinned);
    }
    for (face f : made)
      if (static_cast<int>(by_first_steps(picture(P, f).walk).size()) < P.degree(f, true)) ++twice_met;
    for (face f : P.all_faces()) {
      const auto it = lists.find(P.id(f));
      if (it == lists.end() || touched.count(P.id(f)) != 0) continue;
      EXPECT_EQ(edge_ids(P, P.adj_edges(f, NULL_NODE)), it->second) << "face " << P.id(f) << " changed";
    }
    expect_embedded(P);
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GE(splits, 50);
  EXPECT_GE(merges, 10);
  EXPECT_GE(unpinned, 10);
  EXPECT_GE(longer_a, 5);  // both parts were the longer one at times
  EXPECT_GE(longer_b, 5);
  EXPECT_GE(twice_met, 10);  // the faces made did meet edges twice
}

undi_graph star_of_paths() {
  // Three paths of four edges from a hub: one face meeting every edge twice.
  kgl_test::edge_list l;
  for (int p = 0; p < 3; ++p)
    for (int k = 0; k < 4; ++k) l.push_back({k == 0 ? 0 : 1 + 4 * p + k - 1, 1 + 4 * p + k});
  return make_graph(13, l);
}
undi_graph grid_with_leaves() {
  undi_graph g = make_grid(3, 4);
  const int n = g.number_of_nodes();
  for (int i = 0; i < n; i += 2) g.new_edge(g.find_node(i), g.new_node());
  return g;
}
undi_graph thinned_grid() { return kgl_test::random_planar(5, 5, 23); }

INSTANTIATE_TEST_SUITE_P(Faces, PlanEditWalkOrder,
                         testing::Values(walk_order_case{"star_of_paths", star_of_paths, 3},
                                         walk_order_case{"grid_with_leaves", grid_with_leaves, 5},
                                         walk_order_case{"thinned_grid", thinned_grid, 7},
                                         walk_order_case{"thinned_grid", thinned_grid, 8}));

// ---------------------------------------------------------------- large faces

// A random tree (node i joins a random earlier node): one face meeting every
// edge twice and many nodes several times.
undi_graph random_tree(int n, unsigned seed) {
  std::mt19937 rng(seed);
  kgl_test::edge_list l;
  for (int i = 1; i < n; ++i) l.push_back({std::uniform_int_distribution<int>(0, i - 1)(rng), i});
  return make_graph(n, l);
}

// A star: the hub is met once per leaf by the one face.
TEST(PlanEditLargeFaces, SplitAndMergeAtANodeMetSeveralTimes) {
  plan_undi_graph P(make_graph(6, kgl_test::star_edges(5)));
  face F = P.first_face();
  ASSERT_EQ(walk(P, F), "0>1>0>2>0>3>0>4>0>5");
  const node hub = P.find_node(0), four = P.find_node(4);
  // From the hub at the corner after the leaf 2, to the leaf 4: the part
  // from the hub to 4 (3 steps) is shorter than the part back (7 steps).
  const edge e = P.new_edge(hub, P.find_edge(1), four, P.find_edge(3), 9);
  expect_embedded(P);
  const face f1 = P.right_face_moving_along_edge(e, hub), f2 = P.left_face_moving_along_edge(e, hub);
  EXPECT_EQ(face_ids(P), (std::vector<int>{1, 2}));
  EXPECT_EQ(walk(P, f1), "4>0>5>0>1>0>2>0");
  EXPECT_EQ(walk(P, f2), "0>3>0>4");
  // f2 walked: edges by first steps; f1 keeps the old order from the edge
  // of its first step (edge 3, from 4 to the hub).
  EXPECT_EQ(edge_ids(P, P.adj_edges(f2, NULL_NODE)), (std::vector<int>{2, 3, 9}));
  EXPECT_EQ(edge_ids(P, P.adj_edges(f1, NULL_NODE)), (std::vector<int>{3, 4, 0, 1, 9}));
  // The old handle holds the longer part; the edge to 4 lies on both faces.
  EXPECT_EQ(F, f1);
  EXPECT_EQ(P.adj_face(f1, P.find_edge(3)), f2);

  // Merging back through the hub's corner: the source's face (f1, as the
  // hub is the source) keeps its id; the walk takes the rest of f2 where
  // the step along e stood.
  const face kept = P.del_edge_unpinned(e);
  expect_embedded(P);
  EXPECT_EQ(P.id(kept), 1);
  EXPECT_EQ(kept, F);  // the larger record stayed
  EXPECT_EQ(face_ids(P), (std::vector<int>{1}));
  EXPECT_EQ(walk(P, kept), "4>0>5>0>1>0>2>0>3>0");
  EXPECT_EQ(edge_ids(P, P.adj_edges(kept, NULL_NODE)), (std::vector<int>{3, 4, 0, 1, 2}));

  // Again, now merging into the face of the target's step, which is larger:
  // its record carries the merged face, with the id of the source's face.
  const edge g = P.new_edge(four, P.find_edge(3), hub, P.find_edge(1), 10);
  const face small = P.right_face_moving_along_edge(g, four), large = P.left_face_moving_along_edge(g, four);
  ASSERT_LT(P.degree(small, true), P.degree(large, true));
  const int small_id = P.id(small), large_id = P.id(large);
  face_map<int> tag(P, 0);
  tag[large] = 7;
  const face merged = P.del_edge_unpinned(g);
  expect_embedded(P);
  EXPECT_EQ(merged, large);
  EXPECT_EQ(P.id(merged), small_id);
  EXPECT_EQ(P.find_face(large_id), NULL_FACE);
  EXPECT_EQ(tag[merged], 0);  // the merged face has the small face's index too
  EXPECT_EQ(P.number_of_faces(), 1);
  EXPECT_EQ(P.degree(merged, true), 10);
}

// Long walks: a tree's one face and a cycle's two faces, edited many times
// with edges across them, merges (pinned and not), splits and hanging nodes;
// the faces agree with a rebuild from the rotation and with Euler's formula
// after every edit.
TEST(PlanEditLargeFaces, LongEditSequencesOnLongWalks) {
  for (int round = 0; round < 2; ++round) {
    plan_undi_graph P(round == 0 ? random_tree(120, 31) : kgl_test::make_cycle(120));
    std::mt19937 rng(100 + round);
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    int longest = 0, edits = 0;
    for (int i = 0; i < 300; ++i) {
      SCOPED_TRACE("round " + std::to_string(round) + " edit " + std::to_string(i));
      const int kind = pick(6);
      if (kind <= 2) {
        // Across the longest face, between nearby corners (a short and a
        // long part) or far ones.
        face f = P.first_face();
        for (face g : P.all_faces())
          if (P.degree(g, true) > P.degree(f, true)) f = g;
        longest = std::max(longest, P.degree(f, true));
        const list<border_step> S = P.border_steps(f);
        const int i0 = pick(S.size());
        const int i1 = kind == 0 ? pick(S.size()) : (i0 + 1 + pick(6)) % S.size();
        border_step a = nth(S, i0), b = nth(S, i1);
        if (P.stop_node(a) == P.stop_node(b)) continue;
        P.new_edge(P.stop_node(a), P.owner_edge(a), P.stop_node(b), P.owner_edge(b));
      } else if (kind <= 4) {
        const edge e = nth(P.all_edges(), pick(P.number_of_edges()));
        const node s = P.source(e), t = P.target(e);
        if (P.right_face_moving_along_edge(e, s) == P.left_face_moving_along_edge(e, s) && P.degree(s) > 1 &&
            P.degree(t) > 1)
          continue;
        if (P.number_of_edges() < 4) continue;
        if (kind == 3)
          P.del_edge(e);
        else
          P.del_edge_unpinned(e);
      } else if (pick(2) == 0) {
        P.new_node(nth(P.all_edges(), pick(P.number_of_edges())));
      } else {
        const node v = nth(P.all_nodes(), pick(P.number_of_nodes()));
        P.new_node(v, nth(P.adj_edges(v), pick(P.degree(v))));
      }
      ++edits;
      ASSERT_TRUE(P.internal_consistency_check());
      EXPECT_EQ(P.number_of_faces(), P.number_of_edges() - P.number_of_nodes() + 2);  // Euler
      if (i % 10 == 0) expect_embedded(P);
      if (i % 50 == 0) {
        plan_undi_graph R(static_cast<const undi_graph&>(P), 2, true);
        EXPECT_EQ(successor_table(R), successor_table(P));
      }
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GE(edits, 180);
    EXPECT_GE(longest, 120);
    plan_undi_graph C(P);
    EXPECT_EQ(successor_table(C), successor_table(P));
    EXPECT_EQ(face_ids(C), face_ids(P));
  }
}

// Splitting a long face at two neighbouring corners walks only the short
// part: the old record keeps the long one, which must still start where its
// part starts and list the new edge last.
TEST(PlanEditLargeFaces, ShortCutsOffACycle) {
  plan_undi_graph P(kgl_test::make_cycle(40));
  // Face 0 walks 0>1>...>39; from 5 to 8 the short part is 3 steps.
  face F = P.find_face(0);
  ASSERT_EQ(P.start_node(P.first_border_step(F)), P.find_node(0));
  const edge into5 = P.find_edge(4), into8 = P.find_edge(7);
  const node n5 = P.find_node(5), n8 = P.find_node(8);
  ASSERT_EQ(P.right_face_moving_along_edge(into5, P.find_node(4)), F);
  const edge e = P.new_edge(n5, into5, n8, into8);
  expect_embedded(P);
  const face right = P.right_face_moving_along_edge(e, n5), left = P.left_face_moving_along_edge(e, n5);
  EXPECT_EQ(walk(P, left), "5>6>7>8");
  EXPECT_EQ(P.degree(right, true), 38);
  EXPECT_EQ(P.start_node(P.first_border_step(right)), n8);
  EXPECT_EQ(P.owner_edge(P.last_border_step(right)), e);
  EXPECT_EQ(P.first_adj_edge(right), P.find_edge(8));
  EXPECT_EQ(P.last_adj_edge(right), e);
  EXPECT_EQ(right, F);
  EXPECT_EQ(edge_ids(P, P.adj_edges(left, NULL_NODE)), (std::vector<int>{5, 6, 7, 40}));
}

}  // namespace
