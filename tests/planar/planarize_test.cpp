// Planarization with crossing nodes: chains and ids, planarity of the result
// (faces counted from the rotation), uncrossable edges, same-face gadgets,
// constraints along chains, the dual, and the embedded graph built through it.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_constraint_kinds.h"
#include "_zx4_planarize.h"
#include "plan_undi_graph_checks.h"
#include "test_support.h"

using namespace plan_test;

namespace {

using edge_list = std::vector<std::pair<int, int>>;
using kgl_test::complete_bipartite_edges;
using kgl_test::complete_edges;
using kgl_test::expect_planar_embedding;
using kgl_test::random_connected;
using kgl_test::random_planar;
using kgl_test::rotation_map;

bool is_planar(const undi_graph& g) {
  undi_graph h(g);
  return h.make_planar_embedding();
}

int max_node_id(const undi_graph& G) {
  int m = -1;
  for (node v : G.nodes()) m = std::max(m, G.id(v));
  return m;
}

int max_edge_id(const undi_graph& G) {
  int m = -1;
  for (edge e : G.edges()) m = std::max(m, G.id(e));
  return m;
}

std::vector<int> ids_of(const undi_graph& G, const list<edge>& L) {
  std::vector<int> r;
  for (edge e : L) r.push_back(G.id(e));
  return r;
}

// Everything a successful planarization promises, checked against a copy S
// of the graph as it was before and the returned count: the result is
// planar; the old nodes are there, every new node is a crossing of degree 4
// with a larger id; every old edge is a chain from its target to its source
// through new crossing nodes, straight across each, oriented, marked and
// directed like the old edge, one piece carrying the old id and the others
// new larger ids; the chains use every edge exactly once.
void expect_planarized(const undi_graph& S, const undi_graph& G, int count) {
  ASSERT_NE(count, INT_MAX);
  ASSERT_TRUE(G.internal_consistency_check());
  // Euler's formula below counts components; a planarized graph must also
  // stay in one piece.
  EXPECT_TRUE(G.is_connected());
  expect_planar_embedding(G);
  const int old_node_max = max_node_id(S), old_edge_max = max_edge_id(S);
  int crossing = 0;
  for (node v : G.nodes()) {
    if (S.find_node(G.id(v)) != NULL_NODE) continue;
    ++crossing;
    EXPECT_TRUE(G.node_has_marker(v, MARKER_CROSSING_NODE));
    EXPECT_EQ(G.degree(v), 4);
    EXPECT_GT(G.id(v), old_node_max);
  }
  EXPECT_EQ(crossing, count);
  for (node v : S.nodes()) EXPECT_NE(G.find_node(S.id(v)), NULL_NODE) << "node " << S.id(v) << " lost";

  std::set<edge> used;
  for (edge e : S.edges()) {
    const list<edge> L = G.edge_chain_with_marker(e, S);
    ASSERT_FALSE(L.empty()) << "edge " << S.id(e) << " lost";
    const std::vector<edge> P(L.begin(), L.end());
    const node a = G.find_node(S.id(S.source(e))), b = G.find_node(S.id(S.target(e)));
    EXPECT_EQ(G.target(P.front()), b) << "chain of " << S.id(e) << " does not start at the target";
    EXPECT_EQ(G.source(P.back()), a) << "chain of " << S.id(e) << " does not end at the source";
    int carrying = 0;
    std::set<int> ids;
    for (std::size_t i = 0; i < P.size(); ++i) {
      const edge p = P[i];
      EXPECT_TRUE(used.insert(p).second) << "edge " << G.id(p) << " in two chains";
      EXPECT_TRUE(ids.insert(G.id(p)).second);
      if (G.id(p) == S.id(e)) {
        ++carrying;
      } else {
        EXPECT_GT(G.id(p), old_edge_max);
      }
      EXPECT_EQ(G.markers(p), S.markers(e));
      if (!S.edge_is_directed(e)) {
        EXPECT_FALSE(G.edge_is_directed(p));
      } else if (S.start(e) == S.source(e)) {
        EXPECT_EQ(G.start(p), G.source(p));
      } else {
        EXPECT_EQ(G.start(p), G.target(p));
      }
      if (i + 1 < P.size()) {
        const node x = G.source(p);
        ASSERT_EQ(x, G.target(P[i + 1])) << "chain of " << S.id(e) << " broken";
        EXPECT_TRUE(G.node_has_marker(x, MARKER_CROSSING_NODE));
        EXPECT_EQ(S.find_node(G.id(x)), NULL_NODE);
        EXPECT_EQ(G.cyclic_adj_succ(G.cyclic_adj_succ(p, x), x), P[i + 1]) << "not straight across";
      }
    }
    EXPECT_EQ(carrying, 1);
    // The piece with the old id touches a node that is not a crossing.
    const edge f = G.find_edge(S.id(e));
    EXPECT_TRUE(!G.node_has_marker(G.source(f), MARKER_CROSSING_NODE) ||
                !G.node_has_marker(G.target(f), MARKER_CROSSING_NODE));
  }
  EXPECT_EQ(static_cast<int>(used.size()), G.number_of_edges());
}

// Planarizes g with the option and checks the result; returns the count.
int planarize_and_check(undi_graph& g, int option = 0) {
  const undi_graph before(g);
  const int count = g.planarize(option);
  expect_planarized(before, g, count);
  return count;
}

}  // namespace

namespace {

// ---------------------------------------------------------------- helpers for faces

// The cyclic sequence of start nodes (ids) of every face of P.
std::vector<std::vector<int>> face_node_cycles(const plan_undi_graph& P) {
  std::vector<std::vector<int>> r;
  for (face f : P.all_faces()) {
    std::vector<int> c;
    for (border_step s : P.border_steps(f)) c.push_back(P.id(P.start_node(s)));
    r.push_back(c);
  }
  return r;
}

bool contains_all(const std::vector<int>& cycle, const std::vector<int>& ids) {
  for (int x : ids)
    if (std::find(cycle.begin(), cycle.end(), x) == cycle.end()) return false;
  return true;
}

// Whether ids occur along the cycle in this cyclic order (as a subsequence of
// some rotation of the cycle), in either direction.
bool in_cyclic_order(std::vector<int> cycle, const std::vector<int>& ids) {
  for (int dir = 0; dir < 2; ++dir) {
    for (std::size_t r = 0; r < cycle.size(); ++r) {
      std::size_t k = 0;
      for (std::size_t i = 0; i < cycle.size() && k < ids.size(); ++i)
        if (cycle[(r + i) % cycle.size()] == ids[k]) ++k;
      if (k == ids.size()) return true;
    }
    std::reverse(cycle.begin(), cycle.end());
  }
  return false;
}

bool some_face_holds(const plan_undi_graph& P, const std::vector<int>& ids, bool ordered) {
  for (const std::vector<int>& c : face_node_cycles(P))
    if (ordered ? in_cyclic_order(c, ids) : contains_all(c, ids)) return true;
  return false;
}

list<node> nodes_by_id(const undi_graph& g, const std::vector<int>& ids) {
  list<node> L;
  for (int i : ids) L.append(g.find_node(i));
  return L;
}

// ---------------------------------------------------------------- the classic cases

TEST(Planarize, K5AndK33GetExactlyOneCrossing) {
  for (int which = 0; which < 2; ++which) {
    undi_graph g =
        which == 0 ? make_graph(5, complete_edges(5)) : make_graph(6, complete_bipartite_edges(3, 3));
    // Directions and markers must travel with the pieces.
    int i = 0;
    for (edge e : g.all_edges()) {
      if (i % 3 == 1) g.make_directed(e, g.source(e));
      if (i % 3 == 2) g.make_directed(e, g.target(e));
      if (i % 2 == 0) g.mark(e, 7);
      ++i;
    }
    EXPECT_EQ(planarize_and_check(g), 1) << (which == 0 ? "K5" : "K3,3");
    const list<node> X = g.nodes_with_marker(MARKER_CROSSING_NODE);
    ASSERT_EQ(X.size(), 1);
    // Two chains of two pieces meet at the crossing; the others are single.
    int long_chains = 0;
    const undi_graph original =
        which == 0 ? make_graph(5, complete_edges(5)) : make_graph(6, complete_bipartite_edges(3, 3));
    for (edge e : original.edges()) {
      const int len = g.edge_chain_with_marker(e, original).size();
      EXPECT_TRUE(len == 1 || len == 2);
      if (len == 2) ++long_chains;
    }
    EXPECT_EQ(long_chains, 2);
  }
}

TEST(Planarize, ParallelEdgesArePlanarizedLikeOthers) {
  edge_list E = complete_edges(5);
  E.push_back({0, 1});
  E.push_back({2, 4});
  E.push_back({2, 4});
  undi_graph g = make_graph(5, E);
  EXPECT_GE(planarize_and_check(g), 1);
  edge_list F = complete_bipartite_edges(3, 3);
  F.push_back({0, 3});
  undi_graph h = make_graph(6, F);
  EXPECT_GE(planarize_and_check(h), 1);
}

TEST(Planarize, EmbeddedGraphOfANonPlanarGraphIsPlanarized) {
  const undi_graph g = make_graph(5, complete_edges(5));
  plan_undi_graph P(g);
  expect_embedded(P);
  EXPECT_EQ(P.get_planarization_result(), 1);
  EXPECT_EQ(P.number_of_crossings(), 1);
  EXPECT_EQ(P.number_of_nodes(), 6);
  EXPECT_EQ(P.number_of_edges(), 12);
  for (int id = 0; id < 5; ++id) EXPECT_NE(P.find_node(id), NULL_NODE);
  for (int id = 0; id < 10; ++id) EXPECT_NE(P.find_edge(id), NULL_EDGE);
  EXPECT_EQ(P.id(P.find_node_with_marker(MARKER_CROSSING_NODE)), 5);

  plan_undi_graph Q;
  Q = make_graph(6, complete_bipartite_edges(3, 3));
  expect_embedded(Q);
  EXPECT_EQ(Q.get_planarization_result(), 1);
  EXPECT_EQ(Q.number_of_crossings(), 1);

  // Option 1 always planarizes.
  plan_undi_graph R(g, 1, true);
  expect_embedded(R);
  EXPECT_GE(R.number_of_crossings(), 1);
  EXPECT_EQ(R.get_planarization_result(), R.number_of_crossings());
}

TEST(Planarize, PlanarGraphGetsNoCrossingWithOptionZero) {
  undi_graph g = make_grid(4, 5);
  const undi_graph before(g);
  EXPECT_EQ(planarize_and_check(g), 0);
  EXPECT_EQ(g.number_of_nodes(), before.number_of_nodes());
  EXPECT_EQ(g.number_of_edges(), before.number_of_edges());
}

TEST(Planarize, OptionOneRoutesBesideThePredecessorEdge) {
  // A planar graph whose non-tree edges are routed next to the edges that
  // precede them: the result is consistent whatever it crosses.
  for (unsigned seed = 1; seed <= 4; ++seed) {
    undi_graph g = random_connected(30, 45, seed);
    planarize_and_check(g, 1);
  }
  undi_graph k = make_graph(5, complete_edges(5));
  EXPECT_GE(planarize_and_check(k, 1), 1);
}

TEST(Planarize, SameInputSameOutput) {
  undi_graph a = random_connected(60, 150, 11);
  undi_graph b(a);
  EXPECT_EQ(a.planarize(0), b.planarize(0));
  EXPECT_EQ(rotation_map(a), rotation_map(b));
}

TEST(Planarize, RandomNonPlanarGraphsGiveConsistentPlanarResults) {
  struct run {
    int n, m;
    unsigned seed;
  };
  for (run r : {run{50, 120, 1}, run{50, 160, 2}, run{100, 220, 3}, run{150, 260, 4}, run{200, 320, 5}}) {
    undi_graph g = random_connected(r.n, r.m, r.seed);
    ASSERT_FALSE(is_planar(g)) << "seed " << r.seed;
    EXPECT_GT(planarize_and_check(g), 0) << "seed " << r.seed;
  }
}

TEST(Planarize, EmbeddedGraphsOfRandomGraphs) {
  for (unsigned seed = 20; seed < 23; ++seed) {
    const undi_graph g = random_connected(60, 150, seed);
    plan_undi_graph P(g);
    expect_embedded(P);
    EXPECT_GT(P.number_of_crossings(), 0);
    EXPECT_EQ(P.get_planarization_result(), P.number_of_crossings());
  }
}

// ---------------------------------------------------------------- ids

TEST(Planarize, CreatedIdsExceedEveryIdHeldBefore) {
  // Ids with gaps and a high edge id at the end: the new ones still go above.
  undi_graph g;
  std::vector<node> v;
  for (int i = 0; i < 5; ++i) v.push_back(g.new_node(10 * i + 3));
  int id = 100;
  for (auto [a, b] : complete_edges(5)) g.new_edge(v[a], v[b], id -= 7);
  const undi_graph before(g);
  EXPECT_EQ(planarize_and_check(g), 1);
  node x = g.find_node_with_marker(MARKER_CROSSING_NODE);
  EXPECT_GT(g.id(x), 43);
  for (edge e : g.edges())
    if (before.find_edge(g.id(e)) == NULL_EDGE) {
      EXPECT_GT(g.id(e), 93);
    }
}

TEST(Planarize, EdgeChainOfAnUnknownIdIsEmpty) {
  undi_graph g = make_graph(5, complete_edges(5));
  undi_graph other = make_graph(2, {{0, 1}});
  other.assign_id(other.first_edge(), 77);
  EXPECT_TRUE(g.edge_chain_with_marker(other.first_edge(), other).empty());
}

// ---------------------------------------------------------------- failures

TEST(Planarize, FatalWithoutEdgesOrWithAnUnknownOption) {
  undi_graph g = make_graph(1, {});
  EXPECT_DEATH(g.planarize(0), fatal("undi_graph::planarize() number_of_edges < 1 not allowed"));
  undi_graph k = make_graph(5, complete_edges(5));
  EXPECT_DEATH(k.planarize(2), fatal("undi_graph::planarize(): unknown planarization option"));
}

TEST(Planarize, OptionOneRefusesUncrossableEdgesAndLeavesTheGraph) {
  undi_graph g = make_graph(5, complete_edges(5));
  g.new_constraint_uncrossable_edge(g.first_edge());
  const auto rot = rotation_map(g);
  EXPECT_EQ(g.planarize(1), INT_MAX);
  EXPECT_EQ(rotation_map(g), rot);
  EXPECT_EQ(g.number_of_constraints(), 1);

  undi_graph h = make_grid(3, 3);
  h.new_constraint_same_face_node(h.find_node(0), 1);
  EXPECT_EQ(h.planarize(1), INT_MAX);
  EXPECT_EQ(h.number_of_nodes(), 9);
}

TEST(Planarize, WalledOffEndsFailAndLeaveTheGraph) {
  // K5 less one edge is a triangulation in which the missing edge's ends
  // share no face; with every other edge uncrossable it cannot be placed.
  undi_graph g = make_graph(5, complete_edges(5));
  for (edge e : g.all_edges())
    if (g.id(e) != 0) g.new_constraint_uncrossable_edge(e);
  const auto rot = rotation_map(g);
  EXPECT_EQ(g.planarize(0), INT_MAX);
  EXPECT_EQ(rotation_map(g), rot);
  EXPECT_EQ(g.number_of_constraints(), 9);

  // The embedded graph reports the failure, or dies when asked to.
  plan_undi_graph P(g, 0, false);
  EXPECT_EQ(P.get_planarization_result(), INT_MAX);
  EXPECT_EQ(P.number_of_crossings(), INT_MAX);
  EXPECT_DEATH(plan_undi_graph(g, 0, true), fatal("plan_undi_graph::local_init : embedding not found"));
}

// Under a throwing handler, an assignment whose planarization fails leaves
// the embedded graph as it was: the same elements, rotations and faces.
TEST(Planarize, AFailedAssignmentLeavesTheEmbeddedGraphAsItWas) {
  kgl_test::throwing_handler guard;
  undi_graph g = make_graph(5, complete_edges(5));
  for (edge e : g.all_edges())
    if (g.id(e) != 0) g.new_constraint_uncrossable_edge(e);
  plan_undi_graph P(make_graph(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}}));
  std::vector<node> nodes_before;
  for (node v : P.nodes()) nodes_before.push_back(v);
  std::vector<std::string> faces_before;
  for (face f : P.all_faces()) faces_before.push_back(walk(P, f));
  const auto rot = rotation_map(P);
  EXPECT_EQ(kgl_test::fatal_message_of([&] { P = g; }), "plan_undi_graph::local_init : embedding not found");
  std::vector<node> nodes_after;
  for (node v : P.nodes()) nodes_after.push_back(v);
  std::vector<std::string> faces_after;
  for (face f : P.all_faces()) faces_after.push_back(walk(P, f));
  EXPECT_EQ(nodes_after, nodes_before);
  EXPECT_EQ(rotation_map(P), rot);
  EXPECT_EQ(faces_after, faces_before);
  EXPECT_EQ(P.number_of_constraints(), 0);
  expect_planar_embedding(P);
}

TEST(Planarize, NonPlanarUncrossableEdgesFail) {
  undi_graph g = make_graph(6, complete_bipartite_edges(3, 3));
  for (edge e : g.all_edges()) g.new_constraint_uncrossable_edge(e);
  EXPECT_EQ(g.planarize(0), INT_MAX);
  EXPECT_EQ(g.number_of_nodes(), 6);
  EXPECT_EQ(g.number_of_edges(), 9);
}

// ---------------------------------------------------------------- uncrossable edges

TEST(Planarize, UncrossableEdgesAreNeverCrossed) {
  // Each edge of K5 in turn, then random forests of uncrossable tree edges
  // (a forest never walls anything off).
  for (int k = 0; k < 10; ++k) {
    undi_graph g = make_graph(5, complete_edges(5));
    g.new_constraint_uncrossable_edge(g.find_edge(k));
    const undi_graph before(g);
    EXPECT_EQ(planarize_and_check(g), 1);
    EXPECT_EQ(g.edge_chain_with_marker(before.find_edge(k), before).size(), 1);
    ASSERT_EQ(g.number_of_constraints(), 1);
    EXPECT_EQ(g.constraints_on_edge(g.find_edge(k)).size(), 1);
  }
  for (unsigned seed = 40; seed < 44; ++seed) {
    undi_graph g = random_connected(70, 180, seed);
    list<edge> tree, rest;
    g.spanning_tree(tree, rest);
    std::mt19937 rng(seed);
    std::vector<int> marked;
    for (edge e : tree)
      if (rng() % 3 == 0) {
        g.new_constraint_uncrossable_edge(e);
        marked.push_back(g.id(e));
      }
    const undi_graph before(g);
    EXPECT_GT(planarize_and_check(g), 0);
    for (int id : marked) {
      EXPECT_EQ(g.edge_chain_with_marker(before.find_edge(id), before).size(), 1)
          << "edge " << id << " crossed";
      EXPECT_EQ(g.constraints_on_edge(g.find_edge(id)).size(), 1);
    }
  }
}

// ---------------------------------------------------------------- same-face gadgets

TEST(Planarize, OrderedGadgetPrintsItsNodesAndVanishes) {
  undi_graph g = make_grid(3, 3);
  g.new_constraint_same_face_ordered_nodes(nodes_by_id(g, {0, 4, 8}));
  const undi_graph before(g);
  testing::internal::CaptureStdout();
  const int count = g.planarize(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nbuilding planarization gadget for nodes : 0 4 8 \n");
  expect_planarized(before, g, count);
  EXPECT_EQ(g.number_of_nodes(), 9 + count);
  EXPECT_TRUE(g.nodes_with_marker(MARKER_GADGET_NODE).empty());
  EXPECT_TRUE(g.edges_with_marker(MARKER_GADGET_EDGE).empty());
  ASSERT_EQ(g.number_of_constraints(), 1);

  // Unordered labels print nothing.
  undi_graph h = make_grid(3, 3);
  h.new_constraint_same_face_nodes(nodes_by_id(h, {0, 4, 8}), 5);
  testing::internal::CaptureStdout();
  h.planarize(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Planarize, SameFaceNodesEndUpOnOneFace) {
  // Interior nodes of a grid share no face; planarization must cross grid
  // edges to bring them together, even though the grid is planar.
  struct label {
    std::vector<int> ids;
    int face_label;
  };
  const std::vector<std::vector<label>> cases = {
      {{{6, 18}, 1}},
      {{{6, 18, 8}, 2}},
      {{{6, 18}, 1}, {{8, 16}, 3}},
      {{{0, 12, 24}, 4}},
  };
  for (const auto& labels : cases) {
    undi_graph g = make_grid(5, 5);
    for (const label& l : labels) g.new_constraint_same_face_nodes(nodes_by_id(g, l.ids), l.face_label);
    plan_undi_graph P(g);
    expect_embedded(P);
    EXPECT_GT(P.number_of_crossings(), 0);
    for (const label& l : labels) EXPECT_TRUE(some_face_holds(P, l.ids, false));
    EXPECT_EQ(P.number_of_constraints(), g.number_of_constraints());
  }
}

TEST(Planarize, OrderedNodesEndUpOnOneFaceInTheirOrder) {
  testing::internal::CaptureStdout();
  for (const std::vector<int>& ids :
       {std::vector<int>{6, 8, 18, 16}, {6, 18, 8, 16}, {0, 24, 4, 20, 12}, {7, 17}, {6, 12, 18}}) {
    undi_graph g = make_grid(5, 5);
    g.new_constraint_same_face_ordered_nodes(nodes_by_id(g, ids));
    const undi_graph before(g);
    plan_undi_graph P(g);
    expect_embedded(P);
    EXPECT_TRUE(some_face_holds(P, ids, true));
    // The result's base graph keeps every promise of planarize.
    undi_graph result(P);
    expect_planarized(before, result, P.number_of_crossings());
  }
  for (unsigned seed = 60; seed < 64; ++seed) {
    undi_graph g = random_connected(50, 110, seed);
    std::mt19937 rng(seed);
    std::vector<int> ids;
    while (ids.size() < 5) {
      int x = static_cast<int>(rng() % 50);
      if (std::find(ids.begin(), ids.end(), x) == ids.end()) ids.push_back(x);
    }
    g.new_constraint_same_face_ordered_nodes(nodes_by_id(g, ids));
    plan_undi_graph P(g);
    expect_embedded(P);
    EXPECT_TRUE(some_face_holds(P, ids, true)) << "seed " << seed;
  }
  testing::internal::GetCapturedStdout();
}

TEST(Planarize, OneNodeOrderedListIsHarmless) {
  undi_graph g = make_graph(5, complete_edges(5));
  g.new_constraint_same_face_ordered_nodes(nodes_by_id(g, {2}));
  const undi_graph before(g);
  testing::internal::CaptureStdout();
  const int count = g.planarize(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nbuilding planarization gadget for nodes : 2 \n");
  expect_planarized(before, g, count);
}

// ---------------------------------------------------------------- constraints along chains

TEST(Planarize, EdgeConstraintsFollowTheChains) {
  undi_graph g = make_graph(5, complete_edges(5));
  for (edge e : g.all_edges()) g.new_constraint_number_of_bends_on_edge(e, 0);
  for (edge e : g.all_edges()) g.new_constraint_bend_direction_on_edge(e, g.target(e));
  g.new_constraint_node_width(g.find_node(3), 12.5);
  const undi_graph before(g);
  const int count = g.planarize(0);
  expect_planarized(before, g, count);
  ASSERT_EQ(count, 1);
  for (edge e : before.edges()) {
    const list<edge> P = g.edge_chain_with_marker(e, before);
    for (edge p : P) {
      int bends = 0, dirs = 0;
      for (constraint c : g.constraints_on_edge(p)) {
        if (g.type_of_constraint(c) == NUMBER_OF_BENDS_ON_EDGE) {
          ++bends;
          EXPECT_EQ(static_cast<struct_constraint_number_of_bends_on_edge*>(c)->get_value(), 0);
        }
        if (g.type_of_constraint(c) == BEND_DIRECTION_ON_EDGE) {
          ++dirs;
          // Every piece is read from the side of the old start node.
          EXPECT_EQ(static_cast<struct_constraint_bend_direction_on_edge*>(c)->get_start_node(), g.target(p));
        }
      }
      EXPECT_EQ(bends, 1);
      EXPECT_EQ(dirs, 1);
      // An uncrossed edge keeps its constraints with their ids.
      if (P.size() == 1) {
        for (constraint c : before.constraints_on_edge(e)) {
          EXPECT_NE(g.find_constraint(before.id(c)), NULL_CONSTRAINT);
        }
      }
    }
  }
  EXPECT_EQ(g.number_of_constraints(), 2 * 12 + 1);
}

TEST(Planarize, APlanarizedGraphCanBePlanarizedAgain) {
  // Its old crossing nodes are ordinary ends the second time.
  undi_graph g = make_graph(5, complete_edges(5));
  ASSERT_EQ(g.planarize(0), 1);
  g.new_constraint_number_of_bends_on_edge(g.first_edge(), 1);
  g.new_constraint_same_face_nodes(nodes_by_id(g, {0, 1, 2, 3, 4}), 9);
  const undi_graph before(g);
  const int count = g.planarize(0);
  ASSERT_NE(count, INT_MAX);
  expect_planar_embedding(g);
  int fresh = 0;
  for (node v : g.nodes())
    if (before.find_node(g.id(v)) == NULL_NODE) {
      ++fresh;
      EXPECT_GT(g.id(v), max_node_id(before));
    }
  EXPECT_EQ(fresh, count);
  for (node v : before.nodes()) EXPECT_NE(g.find_node(before.id(v)), NULL_NODE);
  for (edge e : before.edges()) EXPECT_NE(g.find_edge(before.id(e)), NULL_EDGE);
  EXPECT_EQ(g.nodes_with_marker(MARKER_CROSSING_NODE).size(), 1 + count);
}

// ---------------------------------------------------------------- crossing_manager

struct manager_fixture : ::testing::Test {
  // S: the path 0 - 1 - 2 - 3 (edges 0, 1, 2), T its embedded copy.
  undi_graph S = make_graph(4, {{0, 1}, {1, 2}, {2, 3}});
  plan_undi_graph T{S};
  crossing_manager cm{&S, &T};
  void SetUp() override {
    for (edge t : T.edges()) cm.set_corresponding(S.find_edge(T.id(t)), t);
    for (node v : S.nodes()) cm.set_corresponding_node(v, T.find_node(S.id(v)));
  }
};

TEST_F(manager_fixture, SplitsKeepTheIdNextToAnOriginalNode) {
  const edge s1 = S.find_edge(1);
  node n;
  face f1, f2;
  edge e1, e2;
  cm.split_edge(T.find_edge(1), n, f1, e1, f2, e2);
  expect_embedded(T);
  EXPECT_TRUE(T.node_has_marker(n, MARKER_CROSSING_NODE));
  EXPECT_EQ(T.source(e1), T.find_node(1));
  EXPECT_EQ(T.target(e2), T.find_node(2));
  EXPECT_EQ(T.id(e1), 1);  // its other end is no crossing
  EXPECT_EQ(cm.corresponding_edge_in_S(e1), s1);
  EXPECT_EQ(cm.corresponding_edge_in_S(e2), s1);
  EXPECT_EQ(cm.get_extremal_edge(s1, S.find_node(1)), e1);
  EXPECT_EQ(cm.get_extremal_edge(s1, S.find_node(2)), e2);
  EXPECT_EQ(f1, T.left_face_moving_along_edge(e1, n));
  EXPECT_EQ(f2, T.left_face_moving_along_edge(e2, n));

  // Splitting the half at the target: its source side is the crossing, so
  // the old id goes to the new half at node 2.
  const int e2_id = T.id(e2);
  node m;
  edge g1, g2;
  cm.split_edge(e2, m, f1, g1, f2, g2);
  expect_embedded(T);
  EXPECT_EQ(T.id(g2), e2_id);
  EXPECT_EQ(T.source(g1), n);
  EXPECT_EQ(cm.get_extremal_edge(s1, S.find_node(2)), g2);
  EXPECT_EQ(cm.get_extremal_edge(s1, S.find_node(1)), T.find_edge(1));
}

TEST_F(manager_fixture, ChainsOfSeveralEdgesAreOrientedBySource) {
  const edge s0 = S.find_edge(0);
  node n;
  face f1, f2;
  edge e1, e2;
  cm.split_edge(T.find_edge(0), n, f1, e1, f2, e2);
  list<edge> L;
  L.append(e2);
  L.append(e1);  // target end first: the manager turns it round
  cm.set_corresponding(s0, L);
  EXPECT_EQ(cm.get_extremal_edge(s0, S.find_node(0)), e1);
  EXPECT_EQ(cm.get_extremal_edge(s0, S.find_node(1)), e2);
  EXPECT_TRUE(cm.has_chain(s0));
  EXPECT_DEATH(cm.set_corresponding(s0, list<edge>()),
               fatal("crossing_manager::set_corresponding called with an empty list"));
  EXPECT_DEATH(cm.get_extremal_edge(s0, S.find_node(3)),
               fatal("crossing_manager::get_extremal_edge  n is not incident to e"));
}

TEST(CrossingManager, NextExtremalEdgeWalksBackToAPlacedEdge) {
  // A star: centre 0 with edges 0, 1, 2 to 1, 2, 3, in that rotation; edge 1
  // has no chain yet.
  undi_graph S = make_graph(4, {{0, 1}, {0, 2}, {0, 3}});
  plan_undi_graph T(S);
  crossing_manager cm(&S, &T);
  for (node v : S.nodes()) cm.set_corresponding_node(v, T.find_node(S.id(v)));
  cm.set_corresponding(S.find_edge(0), T.find_edge(0));
  cm.set_corresponding(S.find_edge(2), T.find_edge(2));
  EXPECT_FALSE(cm.has_chain(S.find_edge(1)));
  face f;
  int id = -1;
  cm.next_extremal_edge(S.find_edge(1), S.find_node(0), f, id);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(f, T.left_face_moving_along_edge(T.find_edge(0), T.find_node(0)));
  cm.next_extremal_edge(S.find_edge(0), S.find_node(0), f, id);
  EXPECT_EQ(id, 2);  // cyclically before edge 0 comes edge 2
}

TEST_F(manager_fixture, DumpListsBothMaps) {
  std::ostringstream os;
  cm.print(os);
  EXPECT_EQ(os.str(),
            " ------------ crossing manager dump ------------\n---S to T:\n0 src: 0 trg: 0\n1 src: 1 trg: 1\n"
            "2 src: 2 trg: 2\n---T to S:\n0   0\n1   1\n2   2\n---nodes from S to T:\n0   0\n1   1\n2   2\n3 "
            "  3\n");
  crossing_manager empty(&S, &T);
  std::ostringstream es;
  empty.print(es);
  EXPECT_EQ(
      es.str(),
      " ------------ crossing manager dump ------------\n---S to T:\n0 src: -1 trg: -1\n1 src: -1 trg: -1\n"
      "2 src: -1 trg: -1\n---T to S:\n0   no edge in S\n1   no edge in S\n2   no edge in S\n"
      "---nodes from S to T:\n0   no edge in T\n1   no edge in T\n2   no edge in T\n3   no edge in T\n");
}

// ---------------------------------------------------------------- the dual

// The dual made as literally as possible: for each edge in order, the
// reference at each face is found by walking forward on the face.
undi_graph literal_dual(const plan_undi_graph& P) {
  undi_graph D;
  std::map<face, node> node_of;
  for (face f : P.all_faces()) node_of[f] = D.new_node(P.id(f));
  std::map<edge, edge> dual_of;
  auto reference = [&](edge e, face f) -> edge {
    if (D.degree(node_of[f]) < 2) return NULL_EDGE;
    border_step s = P.right_face_moving_along_edge(e, P.source(e)) == f
                        ? P.border_step_moving_along_edge(e, P.source(e))
                        : P.border_step_moving_along_edge(e, P.target(e));
    for (;;) {
      s = P.cyclic_succ_border_step(s);
      auto it = dual_of.find(P.owner_edge(s));
      if (it != dual_of.end()) return it->second;
    }
  };
  for (edge e : P.edges()) {
    face fr = P.right_face_moving_along_edge(e, P.source(e));
    face fl = P.left_face_moving_along_edge(e, P.source(e));
    if (fr == fl) continue;
    edge xr = reference(e, fr), xl = reference(e, fl);
    node a = node_of[fr], b = node_of[fl];
    edge d;
    if (xr && xl)
      d = D.new_edge(a, xr, b, xl, P.id(e), kit::after);
    else if (xl)
      d = D.new_edge(b, xl, a, P.id(e), kit::after);
    else if (xr)
      d = D.new_edge(a, xr, b, P.id(e), kit::after);
    else
      d = D.new_edge(a, b, P.id(e));
    dual_of[e] = d;
  }
  return D;
}

TEST(Dual, FacesBecomeNodesAndEdgesWithTwoFacesBecomeEdges) {
  // A square 0-1-2-3 with a pendant edge 1-4: two faces sharing four edges,
  // and a bridge.
  const undi_graph g = make_graph(5, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 4}});
  plan_undi_graph P(g);
  plan_undi_graph D;
  face_map<node> f2n(P, NULL_NODE);
  node_map<face> n2f;
  edge_map<edge> e2d, d2e;
  dual(P, D, f2n, n2f, e2d, d2e);
  expect_embedded(D);
  EXPECT_EQ(D.number_of_nodes(), 2);
  EXPECT_EQ(D.number_of_edges(), 4);
  for (face f : P.all_faces()) {
    ASSERT_NE(f2n[f], NULL_NODE);
    EXPECT_EQ(D.id(f2n[f]), P.id(f));
    EXPECT_EQ(n2f[f2n[f]], f);
  }
  EXPECT_EQ(e2d[P.find_edge(4)], NULL_EDGE);
  for (int id = 0; id < 4; ++id) {
    edge d = e2d[P.find_edge(id)];
    ASSERT_NE(d, NULL_EDGE);
    EXPECT_EQ(D.id(d), id);
    EXPECT_EQ(d2e[d], P.find_edge(id));
  }
  // Around each node the reverse of its face's walk, from the edge made first.
  std::set<std::vector<int>> seen;
  for (node x : D.nodes()) seen.insert(ids_of(D, D.adj_edges(x)));
  EXPECT_EQ(seen, (std::set<std::vector<int>>{{0, 1, 2, 3}, {0, 3, 2, 1}}));
}

// Around the node of each face: the face's non-bridge edges in reverse walk
// order, starting at the one earliest in edge order.
void expect_reverse_walk_rotations(const plan_undi_graph& P, const plan_undi_graph& D) {
  std::map<int, int> rank;
  for (edge e : P.edges()) rank.emplace(P.id(e), static_cast<int>(rank.size()));
  for (face f : P.all_faces()) {
    std::vector<int> ids;
    for (border_step s : P.border_steps(f)) {
      edge e = P.owner_edge(s);
      if (P.adj_face(f, e) != f) ids.push_back(P.id(e));
    }
    std::reverse(ids.begin(), ids.end());
    if (!ids.empty()) {
      auto first = std::min_element(ids.begin(), ids.end(), [&](int a, int b) { return rank[a] < rank[b]; });
      std::rotate(ids.begin(), first, ids.end());
    }
    EXPECT_EQ(ids_of(D, D.adj_edges(D.find_node(P.id(f)))), ids) << "face " << P.id(f);
  }
}

TEST(Dual, TreeHasOneDualNodeAndNoDualEdge) {
  plan_undi_graph P(make_graph(4, {{0, 1}, {1, 2}, {1, 3}}));
  plan_undi_graph D;
  face_map<node> f2n(P, NULL_NODE);
  node_map<face> n2f;
  edge_map<edge> e2d, d2e;
  dual(P, D, f2n, n2f, e2d, d2e);
  EXPECT_EQ(D.number_of_nodes(), 1);
  EXPECT_EQ(D.number_of_edges(), 0);
  EXPECT_EQ(n2f[f2n[P.first_face()]], P.first_face());
  for (edge e : P.edges()) EXPECT_EQ(e2d[e], NULL_EDGE);
}

TEST(Dual, RotationsMatchTheWalkingConstruction) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const plan_undi_graph P(random_planar(4 + seed % 3, 5, seed));
    plan_undi_graph D;
    face_map<node> f2n(P, NULL_NODE);
    node_map<face> n2f;
    edge_map<edge> e2d, d2e;
    dual(P, D, f2n, n2f, e2d, d2e);
    expect_embedded(D);
    const undi_graph L = literal_dual(P);
    EXPECT_EQ(rotation_map(D), rotation_map(L)) << "seed " << seed;
    expect_reverse_walk_rotations(P, D);
    // The dual's faces stand for the original nodes that lie on a cycle.
    EXPECT_EQ(D.number_of_nodes(), P.number_of_faces());
  }
}

// The member is the free function under the name the graph answers to.
TEST(Dual, MemberAnswersAsTheFreeFunction) {
  const plan_undi_graph P(random_planar(4, 5, 7));
  plan_undi_graph A, B;
  face_map<node> fa(P, NULL_NODE), fb(P, NULL_NODE);
  node_map<face> na, nb;
  edge_map<edge> ea, eb, da, db;
  P.dual(A, fa, na, ea, da);
  dual(P, B, fb, nb, eb, db);
  EXPECT_EQ(rotation_map(A), rotation_map(B));
  int bridges = 0;
  for (face f : P.all_faces()) {
    EXPECT_EQ(A.id(fa[f]), B.id(fb[f]));
    EXPECT_EQ(na[fa[f]], f);
  }
  for (edge e : P.edges()) {
    ASSERT_EQ(ea[e] == NULL_EDGE, eb[e] == NULL_EDGE) << "edge " << P.id(e);
    if (ea[e] == NULL_EDGE) {
      ++bridges;
      continue;
    }
    EXPECT_EQ(A.id(ea[e]), B.id(eb[e]));
    EXPECT_EQ(da[ea[e]], e);
  }
  EXPECT_GT(bridges, 0);
}

// The route as the dual search graph gives it: the dual, less the
// uncrossable edges' dual edges, plus two end nodes, searched breadth first.
bool explicit_route(const plan_undi_graph& T, node Ts, node Tt, const std::set<int>& U,
                    std::vector<int>& face_ids, std::vector<int>& crossed_ids) {
  plan_undi_graph D;
  face_map<node> f2n(T, NULL_NODE);
  node_map<face> n2f;
  edge_map<edge> e2d, d2e;
  dual(T, D, f2n, n2f, e2d, d2e);
  undi_graph W(D);
  for (int id : U)
    if (W.find_edge(id) != NULL_EDGE) W.del_edge(W.find_edge(id));
  list<node> a, b;
  for (face f : T.adj_faces(Ts)) a.append(W.find_node(T.id(f)));
  for (face f : T.adj_faces(Tt)) b.append(W.find_node(T.id(f)));
  node ns = W.new_node(a), nt = W.new_node(b);
  list<node> pn;
  list<edge> pe;
  if (W.find_shortest_path(ns, nt, pn, pe) == INT_MAX) return false;
  pn.pop();
  pn.pop_back();
  pe.pop();
  pe.pop_back();
  for (node x : pn) face_ids.push_back(W.id(x));
  for (edge x : pe) crossed_ids.push_back(W.id(x));
  return true;
}

TEST(Dual, RouteWithoutTheDualEqualsTheSearchInTheDual) {
  int routes = 0, blocked = 0;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    const plan_undi_graph T(random_planar(5, 6, 100 + seed));
    std::mt19937 rng(seed);
    std::set<int> U;
    edge_map<bool> unc(T.nodes_and_edges(), false);
    for (edge e : T.edges())
      if (rng() % (seed % 3 + 2) == 0) {
        U.insert(T.id(e));
        unc[e] = true;
      }
    const list<node> all = T.all_nodes();
    const std::vector<node> V(all.begin(), all.end());
    for (int k = 0; k < 15; ++k) {
      node Ts = V[rng() % V.size()], Tt = V[rng() % V.size()];
      if (Ts == Tt) continue;
      std::vector<int> ef, ec;
      const bool found = explicit_route(T, Ts, Tt, U, ef, ec);
      list<face> faces;
      list<edge> crossed;
      ASSERT_EQ(dual_route(T, T.adj_faces(Ts), T.adj_faces(Tt), unc, faces, crossed), found);
      if (!found) {
        ++blocked;
        continue;
      }
      ++routes;
      std::vector<int> rf, rc;
      for (face f : faces) rf.push_back(T.id(f));
      for (edge e : crossed) rc.push_back(T.id(e));
      EXPECT_EQ(rf, ef);
      EXPECT_EQ(rc, ec);
    }
  }
  EXPECT_GT(routes, 50);
  EXPECT_GT(blocked, 0);
}

}  // namespace

// ---------------------------------------------------------------- growth of the planar subgraph

namespace {

// The edges over n nodes, offered one by one: the first `start` form the
// start graph (planar).
struct growth_case {
  const char* name;
  int n;
  edge_list edges;
  int start;
};

std::vector<growth_case> growth_cases() {
  std::mt19937 rng(2024);
  std::vector<growth_case> t;
  t.push_back({"K7", 7, complete_edges(7), 0});
  t.push_back({"K5,5 shuffled", 10, kgl_test::shuffled(complete_bipartite_edges(5, 5), rng), 3});
  t.push_back({"random sparse", 60, kgl_test::random_edges(60, 110, rng), 0});
  t.push_back({"random dense", 25, kgl_test::random_edges(25, 120, rng), 10});
  // A grid whose cells get both diagonals: every second diagonal is refused,
  // and only the grid around a cell shows it.
  edge_list grid = kgl_test::planar_grid_edges(7, 7);
  for (int r = 0; r + 1 < 7; ++r)
    for (int c = 0; c + 1 < 7; ++c) {
      if ((r + c) % 3 == 0) continue;
      grid.push_back({r * 7 + c, (r + 1) * 7 + c + 1});
      grid.push_back({r * 7 + c + 1, (r + 1) * 7 + c});
    }
  t.push_back({"grid with crossed cells", 49, grid, 0});
  t.push_back({"grid with crossed cells, shuffled", 49, kgl_test::shuffled(grid, rng), 0});
  // Parallel edges and loops change nothing; a path joins the components
  // late, so that bridges between components are met too.
  edge_list multi = kgl_test::random_edges(30, 50, rng);
  for (int i = 0; i < 10; ++i) multi.push_back(multi[static_cast<std::size_t>(i * 3)]);
  for (int v = 0; v < 30; v += 7) multi.push_back({v, v});
  for (int v = 0; v + 1 < 30; ++v) multi.push_back({v, v + 1});
  t.push_back({"parallel edges and loops", 30, multi, 0});
  return t;
}

}  // namespace

// The incremental test against the full test of the graph built so far:
// the same answer for every edge offered, and the graph grows by exactly
// the edges it accepts.
TEST(PlanarGrowth, AnswersAsTheFullTestEdgeByEdge) {
  for (const growth_case& c : growth_cases()) {
    undi_graph G;
    std::vector<node> V;
    for (int i = 0; i < c.n; ++i) V.push_back(G.new_node());
    const std::vector<std::pair<int, int>> first(c.edges.begin(), c.edges.begin() + c.start);
    for (auto [a, b] : first) G.new_edge(V[static_cast<std::size_t>(a)], V[static_cast<std::size_t>(b)]);
    ASSERT_TRUE(is_planar(G)) << c.name;
    planar_growth P;
    ASSERT_TRUE(P.start(c.n, first)) << c.name;
    int accepted = 0, refused = 0;
    for (std::size_t k = static_cast<std::size_t>(c.start); k < c.edges.size(); ++k) {
      const auto [a, b] = c.edges[k];
      const edge x = G.new_edge(V[static_cast<std::size_t>(a)], V[static_cast<std::size_t>(b)]);
      const bool expected = is_planar(G);
      if (!expected) G.del_edge(x);
      ASSERT_EQ(P.add(a, b), expected) << c.name << ", edge " << k << " (" << a << ", " << b << ")";
      ++(expected ? accepted : refused);
    }
    EXPECT_GT(accepted, 0) << c.name;
    if (std::string(c.name) != "parallel edges and loops") {
      EXPECT_GT(refused, 0) << c.name;
    }
  }
}

TEST(PlanarGrowth, StartRefusesANonPlanarGraph) {
  planar_growth P;
  EXPECT_FALSE(P.start(5, complete_edges(5)));
  EXPECT_FALSE(P.start(6, complete_bipartite_edges(3, 3)));
  edge_list k5_less = complete_edges(5);
  k5_less.pop_back();
  EXPECT_TRUE(P.start(5, k5_less));
  // An edge already there changes nothing; the missing edge of K5 is refused.
  EXPECT_TRUE(P.add(0, 1));
  EXPECT_FALSE(P.add(3, 4));
}

// The replay against the graph's own embedding, step by step, on graphs with
// parallel edges (where each embedding depends on the one before): the same
// rotation at every node, edge for edge, after every edge added.
TEST(ParallelEmbeddingReplay, RotationsAsTheGraphsOwnEmbeddingStepByStep) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    const int side = 6;
    undi_graph E = kgl_test::make_grid(side, side);
    std::vector<node> V;
    for (node v : E.nodes()) V.push_back(v);
    // Parallel edges from the start.
    for (int i = 0; i < side; i += 2)
      E.new_edge(V[static_cast<std::size_t>(i)], V[static_cast<std::size_t>(i + 1)]);
    ASSERT_TRUE(E.make_planar_embedding());
    node_map<int> index;
    int k = 0;
    for (node v : E.nodes()) index[v] = k++;
    parallel_embedding_replay R;
    R.start(E, index);
    // More parallel edges and one diagonal per cell: the graph stays planar.
    edge_list more;
    for (auto [a, b] : kgl_test::planar_grid_edges(side, side))
      if (rng() % 3 == 0) more.push_back({a, b});
    for (int r = 0; r + 1 < side; ++r)
      for (int c = 0; c + 1 < side; ++c)
        if (rng() % 2 == 0) more.push_back({r * side + c, (r + 1) * side + c + 1});
    more = kgl_test::shuffled(more, rng);
    std::vector<edge> order;
    for (auto [a, b] : more) {
      const node va = V[static_cast<std::size_t>(a)], vb = V[static_cast<std::size_t>(b)];
      const edge x = E.new_edge(va, vb);
      ASSERT_TRUE(E.make_planar_embedding());
      R.append(x, index[va], index[vb]);
      ASSERT_TRUE(R.embed());
      for (node v : E.nodes()) {
        R.rotation(index[v], order);
        const list<edge> L = E.adj_edges(v);
        ASSERT_EQ(std::vector<edge>(L.begin(), L.end()), order) << "seed " << seed << ", node " << E.id(v);
      }
    }
  }
}
