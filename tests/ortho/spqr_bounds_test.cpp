#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_SPQR_tree.h"
#include "_zx4_orth_plan_undi_graph.h"
#include "_zx4_upwa_plan_undi_graph.h"
#include "planar/spqr_test_graphs.h"

namespace {

using namespace spqr_test;
using kgl_test::capture_stdout;

// What the search does before any bound: every virtual skeleton edge bends
// for free.
void free_virtual_bends(SPQR_tree& T) {
  for (node v : T.nodes()) {
    skeleton* K = T.get_skeleton_of_node(v);
    if (K == nullptr) continue;
    for (edge e : K->edges())
      if (K->get_edge_kind(e) == VIRTUAL) K->new_constraint_number_of_bends_on_edge(e, ANY);
  }
}

// Poles 0 and 1 joined by the first edge (the root's), `reals` more edges,
// and one path of each given length through new nodes.
undi_graph bundle(int reals, const std::vector<int>& paths) {
  std::vector<std::pair<int, int>> e{{0, 1}};
  for (int i = 0; i < reals; ++i) e.push_back({0, 1});
  int next = 2;
  for (int len : paths) {
    int at = 0;
    for (int k = 1; k < len; ++k) {
      e.push_back({at, next});
      at = next++;
    }
    e.push_back({at, 1});
  }
  return make_graph(next, e);
}

node first_of_type(const SPQR_tree& T, int type) {
  for (node v : T.nodes())
    if (T.get_type_of_node(v) == type) return v;
  return NULL_NODE;
}

// The bounds of T under its rooting, as the search makes them.
struct bounds {
  SPQR_node_pair_table<int> pre, L;
  SPQR_node_pair_table<struct_pertinent_paths> paths;
  bounds(SPQR_tree& T, int alg, bool refine = true) {
    T.compute_pre_lower_bound(pre, alg);
    T.compute_pre_lower_bound_type_L(L, pre, paths, refine, alg);
  }
};

// ---------------------------------------------------------------- the P-node table

TEST(SpqrBounds, PNodeOwnTermTable) {
  // Every son of the P node has L 0, so L(P, father) is the own term.
  struct row {
    int reals;
    std::vector<int> paths;
    int x;
  };
  const std::vector<row> rows = {
      {2, {}, 2},         // Z 2, V 0
      {1, {2}, 1},        // Z 2, V 1, q 2
      {1, {3}, 0},        // Z 2, V 1, q 3
      {0, {2, 3}, 0},     // Z 2, V 2
      {3, {}, 4},         // Z 3, V 0
      {2, {2}, 3},        // Z 3, V 1, q 2
      {2, {4}, 2},        // Z 3, V 1, q 4
      {1, {2, 2}, 2},     // Z 3, V 2
      {1, {2, 3}, 1},     //
      {1, {3, 2}, 1},     //
      {1, {3, 3}, 0},     //
      {0, {2, 2, 2}, 2},  // Z 3, V 3
      {0, {2, 3, 2}, 1},  //
      {0, {2, 2, 4}, 0},  // only exactly 3 counts in that row
      {0, {3, 3, 2}, 0},  //
      {4, {}, 6},         // Z 4 under the root Q node: y = 4 + 1
      {2, {2, 3}, 4},     // Z 4, V 2: y = 2 + 1 + 1
  };
  for (const row& r : rows) {
    plan_undi_graph P(bundle(r.reals, r.paths));
    SPQR_tree T(P);
    const node p = first_of_type(T, P_NODE);
    ASSERT_NE(p, NULL_NODE);
    ASSERT_EQ(T.father(p), T.root());
    bounds B(T, 3);
    EXPECT_EQ(B.L(p, T.root()), r.x) << r.reals << " reals, " << r.paths.size() << " paths";
  }
}

TEST(SpqrBounds, PNodeUnderAnRNode) {
  // K4 whose edge 0-1 is doubled three more times, rooted in the K4: the P
  // node has four real sons under an R father: y = 4, own term 4.
  undi_graph G = make_graph(4, {{0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {0, 1}, {0, 1}, {0, 1}, {0, 1}});
  plan_undi_graph P(G);
  SPQR_tree T(P);
  const node p = first_of_type(T, P_NODE);
  ASSERT_NE(p, NULL_NODE);
  ASSERT_EQ(T.get_type_of_node(T.father(p)), R_NODE);
  free_virtual_bends(T);
  bounds B(T, 3);
  EXPECT_EQ(B.L(p, T.father(p)), 4);
  // Seen from the P node, the pre-bound of its 4 real edges is 2 * 4 - 2.
  EXPECT_EQ(B.pre(p, T.father(p)), 6);
  // An S node's bound is the sum of its sons'.
  const node r = T.father(p);
  int sons = 0;
  for (node s = T.first_son(r); s != NULL_NODE; s = T.son_succ(s, r))
    sons = SPQR_saturating_sum(sons, B.L(s, r));
  EXPECT_GE(B.L(r, T.root()), sons);
}

TEST(SpqrBounds, UpwardPNodeCountsPathsWithoutSwitches) {
  // Poles 0 and 1; real edges 0->1 (the root's and one more) and 1->0 (3),
  // and one path 0->2->1. A path without switches adds to the count of its
  // pole; the own term is twice the smaller count: 2 * min(2 + 1, 3 + 0/1).
  undi_graph G = make_graph(3, {{0, 1}, {0, 1}, {1, 0}, {1, 0}, {1, 0}, {0, 2}, {2, 1}});
  for (edge e : G.edges()) G.make_directed(e, G.source(e));
  plan_undi_graph P(G);
  SPQR_tree T(P, NULL_EDGE, false);
  const node p = first_of_type(T, P_NODE);
  ASSERT_NE(p, NULL_NODE);
  bounds B(T, 16);
  const node s = first_of_type(T, S_NODE);
  ASSERT_NE(s, NULL_NODE);
  const struct_pertinent_paths& sp = B.paths(s, p);
  EXPECT_EQ(sp.switches_0, 0);
  EXPECT_EQ(sp.switch_path_0.size(), 2);
  EXPECT_EQ(sp.selected_path, sp.switches_0 > sp.switches_1 ? 1 : 0);
  EXPECT_EQ(B.L(p, T.root()), 2 * std::min(3, 3 + (sp.switches_1 == 0 ? 1 : 0)));
  // Without the path the P node keeps its pre-bound: 2 * min(2, 3) real
  // edges from either pole (the root's edge aside).
  undi_graph H = make_graph(2, {{0, 1}, {0, 1}, {0, 1}, {1, 0}, {1, 0}, {1, 0}});
  for (edge e : H.edges()) H.make_directed(e, H.source(e));
  plan_undi_graph Q(H);
  SPQR_tree U(Q, NULL_EDGE, false);
  const node pu = first_of_type(U, P_NODE);
  bounds C(U, 16);
  EXPECT_EQ(C.L(pu, U.root()), C.pre(pu, U.root()));
  EXPECT_EQ(C.pre(pu, U.root()), 4);
}

TEST(SpqrBounds, PathsOfEveryNodeJoinThePoles) {
  plan_undi_graph P = random_biconnected(14, 35, 21, true);
  SPQR_tree T(P);
  bounds B(T, 3);
  for (node v : T.nodes()) {
    if (v == T.root() || T.get_type_of_node(v) == Q_NODE) continue;
    const struct_pertinent_paths& pp = B.paths(v, T.father(v));
    EXPECT_EQ(pp.selected_path, 2);
    EXPECT_EQ(pp.switches_0, INT_MAX);
    EXPECT_TRUE(pp.switch_path_0.empty());
    ASSERT_FALSE(pp.shortest_path.empty());
    // A walk of the input graph from the first pole to the second.
    const skeleton& K = *T.get_skeleton_of_node(v);
    int at = K.id(K.first_pole());
    for (edge e : pp.shortest_path) {
      const int a = P.id(P.source(e)), b = P.id(P.target(e));
      ASSERT_TRUE(a == at || b == at);
      at = a == at ? b : a;
    }
    EXPECT_EQ(at, K.id(K.second_pole()));
  }
}

// ---------------------------------------------------------------- certificate

// Every lower bound is at most the cost of every completion it covers: for
// every complete assignment under the tree's rooting and every proper prefix
// of it. The root bound is at most every candidate's cost.
void check_bounds_cover_completions(SPQR_tree& T, int alg, bool refine) {
  free_virtual_bends(T);
  bounds B(T, alg, refine);
  kit::array<node> order;
  T.order_status_nodes(order, 0);
  const int K = order.size();
  SPQR_search_parameters params;
  const kit::set<int> tried;
  const int m = T.number_of_nodes_of_type(Q_NODE);
  const int root_bound = B.L(T.first_son(T.root()), T.root());
  std::map<std::vector<int>, int> lb;
  std::vector<int> a(static_cast<std::size_t>(K), 0);
  for (;;) {
    list<int> full;
    for (int s : a) full.append(s);
    node_array<int> st;
    T.assignment_to_statuses(order, full, st);
    plan_undi_graph P;
    face ext = NULL_FACE;
    ASSERT_TRUE(embedding_of_statuses(T, st, P, ext));
    int cost;
    if (alg == 3) {
      orth_plan_undi_graph O(P, ext, 2, false);
      cost = O.cost_of_last_algorithm();
    } else {
      upwa_plan_undi_graph U(P, ext, 15, false);
      cost = U.get_cost();
    }
    EXPECT_LE(root_bound, cost);
    list<int> prefix;
    for (int l = 0; l + 1 < K; ++l) {
      prefix.append(a[static_cast<std::size_t>(l)]);
      const std::vector<int> key(a.begin(), a.begin() + l + 1);
      auto it = lb.find(key);
      if (it == lb.end())
        it = lb.emplace(key,
                        T.compute_lower_bound(order, prefix, B.L, B.paths, m, m, params, tried, true, alg))
                 .first;
      EXPECT_LE(it->second, cost) << "prefix of " << l + 1;
    }
    int i = K - 1;
    while (i >= 0 && a[static_cast<std::size_t>(i)] == T.get_highest_status(order[i]))
      a[static_cast<std::size_t>(i--)] = 0;
    if (i < 0) return;
    ++a[static_cast<std::size_t>(i)];
  }
}

long long embeddings(const SPQR_tree& T) {
  long long n = 1;
  for (node v : T.nodes())
    if (T.get_type_of_node(v) == P_NODE || T.get_type_of_node(v) == R_NODE) n *= T.get_highest_status(v) + 1;
  return n;
}

TEST(SpqrBoundsCertificate, OrthogonalBoundsCoverTheirCompletions) {
  int graphs = 0;
  for (unsigned seed = 1; seed < 300 && graphs < 16; ++seed) {
    plan_undi_graph P = random_biconnected(6 + static_cast<int>(seed % 9), 35, seed, seed % 2 == 0);
    SPQR_tree T(P);
    const long long n = embeddings(T);
    if (n < 4 || n > 48) continue;
    ++graphs;
    SCOPED_TRACE(seed);
    check_bounds_cover_completions(T, 3, seed % 3 != 0);
  }
  EXPECT_GE(graphs, 12);
}

TEST(SpqrBoundsCertificate, UpwardBoundsCoverTheirCompletions) {
  int graphs = 0;
  for (unsigned seed = 1; seed < 300 && graphs < 10; ++seed) {
    plan_undi_graph P = kgl_test::random_st_planar(6 + static_cast<int>(seed % 7), seed, true);
    SPQR_tree T(P, NULL_EDGE, seed % 2 == 0);
    const long long n = embeddings(T);
    if (n < 4 || n > 48) continue;
    ++graphs;
    SCOPED_TRACE(seed);
    check_bounds_cover_completions(T, 16, true);
  }
  EXPECT_GE(graphs, 6);
}

// ---------------------------------------------------------------- lower bound cases

TEST(SpqrBounds, LowerBoundCases) {
  plan_undi_graph P = random_biconnected(10, 30, 7, true);
  SPQR_tree T(P);
  free_virtual_bends(T);
  bounds B(T, 3);
  kit::array<node> order;
  T.order_status_nodes(order, 0);
  ASSERT_GE(order.size(), 1);
  SPQR_search_parameters params;
  params.verbose = true;
  const int m = P.number_of_edges();
  list<int> one;
  one.append(0);
  kit::set<int> tried;
  const int first = T.compute_lower_bound(order, one, B.L, B.paths, m, m, params, tried, true, 3);
  ASSERT_NE(first, INT_MAX);
  // The root's edge lies on the external face of every candidate: once it
  // was tried, from the second reference edge on, the bound is infinite.
  const skeleton& K = *T.get_skeleton_of_node(T.first_son(T.root()));
  tried.insert(K.id(K.reference_edge()));
  EXPECT_EQ(T.compute_lower_bound(order, one, B.L, B.paths, m, m, params, tried, true, 3), first);
  std::string text;
  {
    capture_stdout out;
    EXPECT_EQ(T.compute_lower_bound(order, one, B.L, B.paths, m, m - 1, params, tried, true, 3), INT_MAX);
    text = out.text.str();
  }
  EXPECT_EQ(text, "\n  EDGE " + std::to_string(K.id(K.reference_edge())) + " ALREADY TRIED");
}

TEST(SpqrBounds, EmptyAssignmentOverAnOpenRootSonIsZero) {
  plan_undi_graph P(bundle(3, {}));
  SPQR_tree T(P);
  ASSERT_EQ(T.get_type_of_node(T.first_son(T.root())), P_NODE);
  bounds B(T, 3);
  kit::array<node> order;
  T.order_status_nodes(order, 0);
  SPQR_search_parameters params;
  EXPECT_EQ(T.compute_lower_bound(order, list<int>(), B.L, B.paths, 4, 4, params, kit::set<int>(), true, 3),
            0);
}

TEST(SpqrBounds, InfeasibleSkeletonMakesEverythingInfinite) {
  // K4 without bends on any edge has no orthogonal drawing: its triangle
  // outer face needs a bend. The R pre-bound, the L bound and the search all
  // say infinite; the search leaves the seed without an external face.
  undi_graph G = make_graph(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}});
  for (edge e : G.edges()) G.new_constraint_number_of_bends_on_edge(e, NONE);
  plan_undi_graph P(G);
  SPQR_tree T(P);
  {
    free_virtual_bends(T);
    bounds B(T, 3);
    const node r = T.first_son(T.root());
    EXPECT_EQ(B.pre(r, T.root()), INT_MAX);
    EXPECT_EQ(B.L(r, T.root()), INT_MAX);
  }
  SPQR_tree S(P);
  plan_undi_graph result;
  face ext = P.first_face();
  EXPECT_EQ(S.find_optimal_embedding(result, ext, SPQR_default_search_parameters, 3, nullptr), INT_MAX);
  EXPECT_EQ(ext, NULL_FACE);
  EXPECT_EQ(result.number_of_edges(), 6);
  EXPECT_EQ(result.number_of_nodes(), 4);
}

// ---------------------------------------------------------------- fatal messages

TEST(SpqrBoundsDeathTest, Messages) {
  undi_graph G =
      make_graph(6, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {0, 4}, {0, 5}, {1, 4}, {1, 5}, {4, 5}});
  plan_undi_graph P(G);
  SPQR_tree T(P);
  bounds B(T, 3);
  kit::array<node> order;
  T.order_status_nodes(order, 0);
  ASSERT_GE(order.size(), 2);
  SPQR_search_parameters params;
  list<int> one;
  one.append(0);
  const int m = P.number_of_edges();
  EXPECT_DEATH(T.compute_lower_bound(order, one, B.L, B.paths, m, m, params, kit::set<int>(), true, 5),
               fatal("SPQR_tree::compute_lower_bound (..,alg) : invalid algorithm"));
  // An open son with a zero bound whose path selection is 3.
  node w = NULL_NODE;
  for (int i = 1; i < order.size() && w == NULL_NODE; ++i)
    if (T.father(order[i]) == order[0]) w = order[i];
  ASSERT_NE(w, NULL_NODE);
  B.L(w, order[0]) = 0;
  B.paths(w, order[0]).selected_path = 3;
  EXPECT_DEATH(T.compute_lower_bound(order, one, B.L, B.paths, m, m, params, kit::set<int>(), true, 3),
               fatal("GRID::compute_lower_bound (..) : no path selected"));
}

}  // namespace
