#include "_zx4_SPQR_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "_zx4_random.h"
#include "certificates.h"
#include "spqr_test_graphs.h"

namespace {

using namespace spqr_test;
using kgl_test::count_faces;
using kgl_test::rotation_map;

// Same nodes and edges by id (ends and directions too; which end is the
// source may differ) and, when
// same_rotation, the same cyclic order around every node.
void expect_same_graph(const undi_graph& G, const undi_graph& H, bool same_rotation = true) {
  ASSERT_EQ(G.number_of_nodes(), H.number_of_nodes());
  ASSERT_EQ(G.number_of_edges(), H.number_of_edges());
  for (edge e : G.edges()) {
    const edge f = H.find_edge(G.id(e));
    ASSERT_NE(f, NULL_EDGE) << "edge " << G.id(e);
    std::set<int> a{G.id(G.source(e)), G.id(G.target(e))};
    std::set<int> b{H.id(H.source(f)), H.id(H.target(f))};
    EXPECT_EQ(a, b);
    EXPECT_EQ(G.edge_is_directed(e), H.edge_is_directed(f));
    if (G.edge_is_directed(e)) {
      EXPECT_EQ(G.id(G.start(e)), H.id(H.start(f)));
    }
  }
  if (!same_rotation) return;
  std::map<int, std::vector<int>> rg = rotation_map(G), rh = rotation_map(H);
  for (auto& [v, rot] : rg) EXPECT_TRUE(same_cycle(rot, rh[v])) << "node " << v;
}

// Around every node, H's edges come in the reverse cyclic order of G's.
void expect_mirrored(const undi_graph& G, const undi_graph& H) {
  std::map<int, std::vector<int>> rg = rotation_map(G), rh = rotation_map(H);
  for (auto& [v, rot] : rg) {
    std::vector<int> mirrored(rot.rbegin(), rot.rend());
    EXPECT_TRUE(same_cycle(mirrored, rh[v])) << "node " << v;
  }
}

undi_graph rebuild(SPQR_tree& T, const node_array<int>& st) {
  undi_graph H;
  edge_map<edge> M(H.nodes_and_edges(), NULL_EDGE);
  edge r = NULL_EDGE;
  node p2 = NULL_NODE;
  EXPECT_TRUE(T.build_pertinent_graph_with_statuses(H, T.first_son(T.root()), st, r, p2, M));
  for (edge e : H.edges()) EXPECT_NE(M[e], NULL_EDGE);
  return H;
}

undi_graph rebuild0(SPQR_tree& T) {
  node_array<int> st(T.nodes_and_edges(), 0);
  return rebuild(T, st);
}

// What every SPQR tree must satisfy: the root is a Q node with one son whose
// reference edge is the root's real edge; every other S, P or R node's
// reference edge is the twin of the virtual edge its father edge stands for;
// a Q leaf stands for a real edge of its father's skeleton; every skeleton
// edge leads to the tree edge of the son it stands for.
void expect_tree_invariants(SPQR_tree& T, const plan_undi_graph& G) {
  const node r = T.root();
  ASSERT_EQ(T.get_type_of_node(r), Q_NODE);
  ASSERT_EQ(T.number_of_sons(r), 1);
  const node s = T.first_son(r);
  const skeleton* K = T.get_skeleton_of_node(s);
  ASSERT_NE(K, nullptr);
  EXPECT_EQ(K->get_edge_kind(K->reference_edge()), REAL);
  EXPECT_EQ(T.get_father_skeleton_edge(T.father_edge(s)), NULL_EDGE);
  EXPECT_EQ(T.number_of_nodes_of_type(Q_NODE), G.number_of_edges());
  std::set<int> q_ids{K->id(K->reference_edge())};
  for (node v : T.nodes()) {
    const int t = T.get_type_of_node(v);
    if (t == Q_NODE) {
      EXPECT_EQ(T.get_skeleton_of_node(v), nullptr);
      if (v != r) {
        EXPECT_EQ(T.number_of_sons(v), 0);
        const skeleton* F = T.get_skeleton_of_node(T.father(v));
        const edge x = T.get_father_skeleton_edge(T.father_edge(v));
        EXPECT_EQ(F->get_edge_kind(x), REAL);
        EXPECT_TRUE(q_ids.insert(F->id(x)).second) << "edge " << F->id(x) << " twice";
      }
      continue;
    }
    const skeleton* S = T.get_skeleton_of_node(v);
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(SPQR_tree::node_type_of_component(S->get_type()), t);
    EXPECT_EQ(T.get_tree_edge_of_skeleton_edge(S->reference_edge(), v), T.father_edge(v));
    if (v != s) {
      const node f = T.father(v);
      const edge x = T.get_father_skeleton_edge(T.father_edge(v));
      const skeleton* F = T.get_skeleton_of_node(f);
      EXPECT_EQ(F->get_edge_kind(x), VIRTUAL);
      EXPECT_EQ(F->get_twin_edge(x), S->reference_edge());
      EXPECT_EQ(F->get_twin_owner(x), S);
    }
    for (edge y : S->edges()) {
      if (y == S->reference_edge()) continue;
      const edge te = T.get_tree_edge_of_skeleton_edge(y, v);
      ASSERT_NE(te, NULL_EDGE);
      EXPECT_EQ(T.father(T.opposite(v, te)), v);
      EXPECT_EQ(T.get_father_skeleton_edge(te), y);
    }
    if (t == R_NODE) {
      EXPECT_EQ(T.get_highest_status(v), 1);
    }
    if (t == S_NODE) {
      EXPECT_EQ(T.get_highest_status(v), 0);
    }
  }
  std::set<int> all;
  for (edge e : G.edges()) all.insert(G.id(e));
  EXPECT_EQ(q_ids, all);
}

TEST(SPQRTree, NodeTypesAndNames) {
  EXPECT_EQ(SPQR_tree::node_type_of_component(POLYGON), S_NODE);
  EXPECT_EQ(SPQR_tree::node_type_of_component(MAXIMAL_BOND), P_NODE);
  EXPECT_EQ(SPQR_tree::node_type_of_component(TRICONNECTED), R_NODE);
  EXPECT_EQ(SPQR_tree::node_type_of_component(NOT_COMPLETE), Q_NODE);
  EXPECT_EQ(SPQR_tree::node_type_name(S_NODE), "S");
  EXPECT_EQ(SPQR_tree::node_type_name(P_NODE), "P");
  EXPECT_EQ(SPQR_tree::node_type_name(Q_NODE), "Q");
  EXPECT_EQ(SPQR_tree::node_type_name(R_NODE), "R");
  EXPECT_EQ(SPQR_tree::node_type_name(7), "");
}

TEST(SPQRTree, K4HasOneRNode) {
  plan_undi_graph G(K4);
  SPQR_tree T(G);
  EXPECT_EQ(T.number_of_nodes_of_type(R_NODE), 1);
  EXPECT_EQ(T.number_of_nodes_of_type(S_NODE), 0);
  EXPECT_EQ(T.number_of_nodes_of_type(P_NODE), 0);
  EXPECT_EQ(T.number_of_nodes_of_type(Q_NODE), 6);
  const node r = T.first_son(T.root());
  EXPECT_EQ(T.get_type_of_node(r), R_NODE);
  EXPECT_EQ(T.number_of_sons(r), 5);
  const skeleton* K = T.get_skeleton_of_node(r);
  EXPECT_EQ(K->id(K->reference_edge()), 0);  // the first edge
  EXPECT_EQ(K->id(K->first_pole()), 0);
  EXPECT_EQ(K->id(K->second_pole()), 1);
  EXPECT_TRUE(T.get_status_R_node_rotation(0, r));
  EXPECT_FALSE(T.get_status_R_node_rotation(1, r));
  // Statuses beyond the two an R node has mirror as well.
  EXPECT_FALSE(T.get_status_R_node_rotation(2, r));
  EXPECT_FALSE(T.get_status_R_node_rotation(-1, r));
  // Re-rooting sets the statuses again.
  T.make_root(T.first_son(r));
  EXPECT_TRUE(T.get_status_R_node_rotation(0, r));
  EXPECT_FALSE(T.get_status_R_node_rotation(1, r));
  expect_tree_invariants(T, G);
}

TEST(SPQRTree, ChordedSquareGivesTwoSAndOneP) {
  // Rooted at edge 0 (0-1): the triangle 0-1-2 is the root's son, the bond
  // at 0, 2 its son, and the triangle 0-2-3 the bond's son beside the chord.
  plan_undi_graph G(chord);
  SPQR_tree T(G);
  EXPECT_EQ(T.number_of_nodes_of_type(S_NODE), 2);
  EXPECT_EQ(T.number_of_nodes_of_type(P_NODE), 1);
  EXPECT_EQ(T.number_of_nodes_of_type(R_NODE), 0);
  EXPECT_EQ(T.number_of_nodes_of_type(Q_NODE), 5);
  const node s1 = T.first_son(T.root());
  ASSERT_EQ(T.get_type_of_node(s1), S_NODE);
  node p = NULL_NODE;
  for (node w = T.first_son(s1); w != NULL_NODE; w = T.son_succ(w, s1))
    if (T.get_type_of_node(w) == P_NODE) p = w;
  ASSERT_NE(p, NULL_NODE);
  EXPECT_EQ(T.number_of_sons(p), 2);
  std::multiset<int> sons;
  for (node w = T.first_son(p); w != NULL_NODE; w = T.son_succ(w, p)) sons.insert(T.get_type_of_node(w));
  EXPECT_EQ(sons, std::multiset<int>({S_NODE, Q_NODE}));
  EXPECT_EQ(T.get_highest_status(p), 1);
  expect_tree_invariants(T, G);
}

TEST(SPQRTree, RebuildWithFirstStatusesGivesTheInput) {
  std::vector<plan_undi_graph> graphs;
  graphs.emplace_back(K4);
  graphs.emplace_back(chord);
  graphs.emplace_back(theta(4));
  graphs.emplace_back(make_graph(2, {{0, 1}}));
  graphs.emplace_back(make_cycle(7));
  graphs.emplace_back(make_wheel(5));
  graphs.emplace_back(make_grid(3, 4));
  graphs.emplace_back(make_graph(2, {{0, 1}, {0, 1}, {0, 1}, {0, 1}}));
  for (unsigned seed = 1; seed <= 12; ++seed)
    graphs.push_back(random_biconnected(15 + 5 * static_cast<int>(seed), 40, seed, seed % 3 == 0));
  int k = 0;
  for (plan_undi_graph& G : graphs) {
    SCOPED_TRACE("graph " + std::to_string(k++));
    // Directions must come back too: every third edge directed.
    int i = 0;
    for (edge e : G.edges())
      if (i++ % 3 == 1) G.make_directed(e, G.target(e));
    SPQR_tree T(G);
    expect_tree_invariants(T, G);
    undi_graph H = rebuild0(T);
    expect_same_graph(G, H);
    // Every edge has its Q node.
    for (edge e : G.edges()) {
      const node q = T.find_Q_node_of_edge_id(G.id(e));
      ASSERT_NE(q, NULL_NODE);
      EXPECT_EQ(T.get_type_of_node(q), Q_NODE);
    }
    EXPECT_EQ(T.find_Q_node_of_edge_id(100000), NULL_NODE);
  }
}

// Every combination of statuses of the non-Q nodes, as arrays over T.
std::vector<node_array<int>> all_status_combinations(const SPQR_tree& T) {
  std::vector<node> free;
  for (node v : T.nodes())
    if (T.get_highest_status(v) > 0) free.push_back(v);
  std::vector<node_array<int>> out;
  node_array<int> st(T.nodes_and_edges(), 0);
  while (true) {
    out.push_back(st);
    std::size_t i = 0;
    while (i < free.size() && st[free[i]] == T.get_highest_status(free[i])) st[free[i++]] = 0;
    if (i == free.size()) break;
    ++st[free[i]];
  }
  return out;
}

TEST(SPQRTree, EveryStatusCombinationIsADistinctPlanarEmbedding) {
  const undi_graph graphs[] = {
      chord,
      theta(4),
      make_graph(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {2, 3}}),  // K4 with a doubled edge
      make_graph(6, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}, {3, 5}, {5, 4}, {1, 4}}),
  };
  for (const undi_graph& g : graphs) {
    plan_undi_graph G(g);
    SPQR_tree T(G);
    std::set<std::map<int, std::vector<int>>> seen;
    long expected = 1;
    for (node v : T.nodes()) expected *= T.get_highest_status(v) + 1;
    for (const node_array<int>& st : all_status_combinations(T)) {
      undi_graph H = rebuild(T, st);
      expect_same_graph(G, H, false);
      EXPECT_EQ(count_faces(H), H.number_of_edges() - H.number_of_nodes() + 2);
      // A rotation system up to a cyclic shift at each node: start each at
      // its smallest edge id.
      std::map<int, std::vector<int>> r = rotation_map(H);
      for (auto& [v, rot] : r) std::rotate(rot.begin(), std::min_element(rot.begin(), rot.end()), rot.end());
      seen.insert(r);
    }
    EXPECT_EQ(static_cast<long>(seen.size()), expected);
    EXPECT_GT(expected, 1);
  }
}

TEST(SPQRTree, RStatusOneMirrorsTheSkeleton) {
  plan_undi_graph G(K4);
  SPQR_tree T(G);
  node_array<int> st(T.nodes_and_edges(), 0);
  st[T.first_son(T.root())] = 1;
  undi_graph H = rebuild(T, st);
  expect_mirrored(G, H);
}

TEST(SPQRTree, WideRNodeBelowACycleKeepsOrMirrorsEveryRotation) {
  // The hub of a wheel has as many edges as the rim has nodes; with two rim
  // edges cut in two and a half of one as reference edge, the wheel's R node
  // hangs below an S node and replaces its virtual edge. Re-rooted at the
  // other cut edge, it hangs below the other S node, by another edge.
  const int n = 1500;
  plan_undi_graph G(make_wheel(n));
  const node x = G.new_node(G.find_edge(0), AUTO_ID);
  const node y = G.new_node(G.find_edge(n / 2), AUTO_ID);
  SPQR_tree T(G, G.first_adj_edge(x));
  ASSERT_EQ(T.number_of_nodes_of_type(R_NODE), 1);
  node r = NULL_NODE;
  for (node v : T.nodes())
    if (T.get_type_of_node(v) == R_NODE) r = v;
  for (int rooting = 0; rooting < 2; ++rooting) {
    SCOPED_TRACE("rooting " + std::to_string(rooting));
    if (rooting == 1) T.make_root(T.find_Q_node_of_edge_id(G.id(G.first_adj_edge(y))));
    expect_tree_invariants(T, G);
    const node s = T.first_son(T.root());
    ASSERT_EQ(T.get_type_of_node(s), S_NODE);
    EXPECT_EQ(T.father(r), s);
    node_array<int> st(T.nodes_and_edges(), 0);
    expect_same_graph(G, rebuild(T, st));
    st[r] = 1;
    const undi_graph H = rebuild(T, st);
    expect_same_graph(G, H, false);
    expect_mirrored(G, H);
  }
}

TEST(SPQRTree, DeepTreeOfALongStrip) {
  // Triangles strung on bonds: rooted at the first path edge, the tree is a
  // path of S and P nodes about 2k deep, which every walk over it takes
  // without recursion.
  const int k = 1500;
  plan_undi_graph G(make_strip(k));
  SPQR_tree T(G);
  EXPECT_EQ(T.number_of_nodes_of_type(S_NODE), k - 2);
  EXPECT_EQ(T.number_of_nodes_of_type(P_NODE), k - 3);
  EXPECT_EQ(T.deepest_level(NULL_NODE, 0), 2 * k - 4);
  expect_tree_invariants(T, G);
  expect_same_graph(G, rebuild0(T));

  // Re-rooted at a Q leaf of the deepest level, the chain hangs the other way.
  node deepest = NULL_NODE;
  for (node v : T.nodes())
    if (deepest == NULL_NODE || T.level(v) > T.level(deepest)) deepest = v;
  ASSERT_EQ(T.get_type_of_node(deepest), Q_NODE);
  T.make_root(deepest);
  EXPECT_EQ(T.deepest_level(NULL_NODE, 0), 2 * k - 4);
  expect_tree_invariants(T, G);
  expect_same_graph(G, rebuild0(T));

  // The pertinent graph of the root's son is the whole strip: from one end
  // to the other takes the chords, two steps along the path at a time.
  list<int> edge_ids;
  const list<int> node_ids =
      T.find_shortest_path_into_pertinent_graph_of_node(T.first_son(T.root()), 0, k - 1, edge_ids);
  EXPECT_EQ(edge_ids.size(), k / 2);
  ASSERT_EQ(node_ids.size(), k / 2 + 1);
  EXPECT_EQ(node_ids.front(), 0);
  EXPECT_EQ(node_ids.back(), k - 1);
}

// The P node of a theta graph rooted at edge 0.
node p_node_of(const SPQR_tree& T) {
  for (node v : T.nodes())
    if (T.get_type_of_node(v) == P_NODE) return v;
  return NULL_NODE;
}

TEST(SPQRTree, PStatusesAreThePermutationsInLexicographicOrder) {
  for (int paths : {3, 4, 5}) {
    plan_undi_graph G(theta(paths));
    SPQR_tree T(G);
    const node p = p_node_of(T);
    ASSERT_NE(p, NULL_NODE);
    const int n = paths - 1;
    ASSERT_EQ(T.get_highest_status(p), factorial(n) - 1);
    const list<edge> identity = T.get_status_P_node_rotation(0, p);
    ASSERT_EQ(identity.size(), n);
    // Status 0: the rotation around the second pole after the reference edge.
    const skeleton* K = T.get_skeleton_of_node(p);
    std::vector<edge> walk;
    for (edge e = K->cyclic_adj_succ(K->reference_edge(), K->second_pole()); e != K->reference_edge();
         e = K->cyclic_adj_succ(e, K->second_pole()))
      walk.push_back(e);
    EXPECT_EQ(identity.to_vector(), walk);
    kit::array<list<int>> perms = all_permutations(n);
    for (int i = 0; i <= T.get_highest_status(p); ++i) {
      std::vector<edge> want;
      for (int j : perms[i]) want.push_back(walk[static_cast<std::size_t>(j)]);
      EXPECT_EQ(T.get_status_P_node_rotation(i, p).to_vector(), want) << "status " << i;
    }
    EXPECT_TRUE(T.get_status_P_node_rotation(T.get_highest_status(p) + 1, p).empty());
  }
}

// P nodes of more than 12 items: n! statuses outgrow an int. The tree still
// builds, every status from 0 to INT_MAX names an order (the lexicographic
// one, made on demand), and only the highest status cannot be told.
TEST(SPQRTree, WidePNodesBuildAndNumberTheirStatusesOnDemand) {
  struct wide_case {
    const char* name;
    undi_graph g;
    int items;
  };
  const std::vector<wide_case> cases = {
      {"K(2,13)", theta(13), 12},
      {"K(2,14)", theta(14), 13},
      {"K(2,40)", theta(40), 39},
      {"bond of 14 edges", make_graph(2, std::vector<std::pair<int, int>>(14, {0, 1})), 13},
      {"bond of 41 edges", make_graph(2, std::vector<std::pair<int, int>>(41, {0, 1})), 40},
  };
  for (const wide_case& c : cases) {
    SCOPED_TRACE(c.name);
    plan_undi_graph G(c.g);
    SPQR_tree T(G);
    expect_tree_invariants(T, G);
    expect_same_graph(G, rebuild0(T));
    const node p = p_node_of(T);
    ASSERT_NE(p, NULL_NODE);
    EXPECT_EQ(T.has_numbered_statuses(p), c.items <= 12);
    if (c.items <= 12) {
      EXPECT_EQ(T.get_highest_status(p), factorial(c.items) - 1);
    }
    // The orders of the first statuses follow std::next_permutation.
    const std::vector<edge> walk = T.get_status_P_node_rotation(0, p).to_vector();
    ASSERT_EQ(static_cast<int>(walk.size()), c.items);
    std::vector<int> perm(walk.size());
    for (std::size_t i = 0; i < perm.size(); ++i) perm[i] = static_cast<int>(i);
    for (int k = 0; k < 150; ++k) {
      std::vector<edge> want;
      for (int j : perm) want.push_back(walk[static_cast<std::size_t>(j)]);
      ASSERT_EQ(T.get_status_P_node_rotation(k, p).to_vector(), want) << "status " << k;
      std::next_permutation(perm.begin(), perm.end());
    }
    // The first 11! orders of twelve items keep the first in front: status
    // 11! swaps the first two of the last twelve.
    std::vector<edge> want(walk);
    std::swap(want[walk.size() - 12], want[walk.size() - 11]);
    EXPECT_EQ(T.get_status_P_node_rotation(39916800, p).to_vector(), want);
    // The last status (the largest int for a wide node) is an order of all
    // the items, and a rebuild with it is the input graph in another
    // embedding; past the last of a numbered node there is none.
    const int top = c.items <= 12 ? factorial(c.items) - 1 : INT_MAX;
    if (top < INT_MAX) {
      EXPECT_TRUE(T.get_status_P_node_rotation(top + 1, p).empty());
    }
    std::vector<edge> last = T.get_status_P_node_rotation(top, p).to_vector();
    std::vector<edge> sorted_last(last), sorted_walk(walk);
    std::sort(sorted_last.begin(), sorted_last.end());
    std::sort(sorted_walk.begin(), sorted_walk.end());
    EXPECT_EQ(sorted_last, sorted_walk);
    EXPECT_NE(last, walk);
    EXPECT_TRUE(T.get_status_P_node_rotation(-1, p).empty());
    node_array<int> st(T.nodes_and_edges(), 0);
    st[p] = top;
    expect_same_graph(G, rebuild(T, st), false);
    // Re-rooting recomputes the statuses of the wide node too.
    const node q = T.find_Q_node_of_edge_id(G.id(G.last_edge()));
    T.make_root(q);
    expect_tree_invariants(T, G);
  }
}

TEST(SPQRTree, DirectionBlocksPermuteBlocks) {
  // Four parallel edges 0-1, the first is the root's; the three others:
  // all leaving the first pole (0), then two leaving 0 and one leaving 1,
  // then one undirected besides.
  struct block_case {
    std::vector<int> starts;  // per edge 1..3: 0 or 1 the pole it leaves, -1 undirected
    int items_with_blocks;
  };
  const block_case cases[] = {{{0, 0, 0}, 1}, {{0, 1, 0}, 2}, {{0, -1, 1}, 3}, {{-1, -1, -1}, 3}};
  for (const block_case& c : cases) {
    plan_undi_graph G(make_graph(2, {{0, 1}, {0, 1}, {0, 1}, {0, 1}}));
    int k = 0;
    for (edge e : G.all_edges()) {
      if (k > 0 && c.starts[static_cast<std::size_t>(k - 1)] >= 0)
        G.make_directed(e, G.find_node(c.starts[static_cast<std::size_t>(k - 1)]));
      ++k;
    }
    SPQR_tree with(G, NULL_EDGE, true);
    SPQR_tree without(G, NULL_EDGE, false);
    const node p = p_node_of(with);
    EXPECT_EQ(with.get_highest_status(p), factorial(c.items_with_blocks) - 1);
    EXPECT_EQ(without.get_highest_status(p_node_of(without)), 5);
    EXPECT_TRUE(with.get_direction_blocks());
    // Every status lists every parallel edge once, a block kept together.
    const skeleton* K = with.get_skeleton_of_node(p);
    for (int i = 0; i <= with.get_highest_status(p); ++i) {
      list<edge> order = with.get_status_P_node_rotation(i, p);
      EXPECT_EQ(order.size(), 3);
      std::map<int, std::vector<int>> places;  // pole id -> positions of its block
      int pos = 0;
      for (edge e : order) {
        if (K->edge_is_directed(e)) places[K->id(K->start(e))].push_back(pos);
        ++pos;
      }
      for (auto& [pole, at] : places)
        EXPECT_EQ(at.back() - at.front() + 1, static_cast<int>(at.size())) << pole;
      undi_graph H;
      node_array<int> st(with.nodes_and_edges(), 0);
      st[p] = i;
      H = rebuild(with, st);
      expect_same_graph(G, H, false);
    }
    expect_same_graph(G, rebuild0(without));
  }
}

TEST(SPQRTree, MakeRootMovesTheRootToAnyQNode) {
  for (unsigned seed = 3; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    plan_undi_graph G = random_biconnected(30, 40, seed, seed % 2 == 0);
    SPQR_tree T(G);
    const int nodes = T.number_of_nodes();
    const node old_root = T.root();
    T.make_root(old_root);
    EXPECT_EQ(T.root(), old_root);
    for (int id : {G.id(G.last_edge()), G.id(G.succ_edge(G.first_edge())), G.id(G.first_edge())}) {
      const node q = T.find_Q_node_of_edge_id(id);
      T.make_root(q);
      EXPECT_EQ(T.root(), q);
      EXPECT_EQ(T.number_of_nodes(), nodes);
      EXPECT_EQ(T.find_Q_node_of_edge_id(id), q);
      const skeleton* K = T.get_skeleton_of_node(T.first_son(q));
      EXPECT_EQ(K->id(K->reference_edge()), id);
      expect_tree_invariants(T, G);
      expect_same_graph(G, rebuild0(T));
      EXPECT_EQ(T.level(q), 0);
    }
  }
}

TEST(SPQRTree, ChangingOneLeafLeavesTheOtherLeavesAsTheyWere) {
  // Every change through the setters reaches the leaf it names only, also
  // when the leaves started out alike.
  plan_undi_graph G(K4);
  SPQR_tree T(G);
  const node r = T.first_son(T.root());
  const node q1 = T.first_son(r);
  const node q2 = T.son_succ(q1, r);
  ASSERT_EQ(T.get_type_of_node(q1), Q_NODE);
  ASSERT_EQ(T.get_type_of_node(q2), Q_NODE);
  const skeleton* K = T.get_skeleton_of_node(r);
  const edge x = K->first_edge();
  const edge te = T.father_edge(q1);

  T.set_tree_edge_of_skeleton_edge(x, q1, te);
  EXPECT_EQ(T.get_tree_edge_of_skeleton_edge(x, q1), te);
  EXPECT_EQ(T.get_tree_edge_of_skeleton_edge(x, q2), NULL_EDGE);
  EXPECT_EQ(T.get_tree_edge_of_skeleton_edge(x, T.root()), NULL_EDGE);

  T.set_type_of_node(q2, S_NODE);
  EXPECT_EQ(T.get_type_of_node(q2), S_NODE);
  EXPECT_EQ(T.get_type_of_node(q1), Q_NODE);
  EXPECT_EQ(T.get_type_of_node(T.root()), Q_NODE);
  EXPECT_EQ(T.number_of_nodes_of_type(Q_NODE), 5);
  T.set_type_of_node(q2, Q_NODE);
  EXPECT_EQ(T.number_of_nodes_of_type(Q_NODE), 6);

  T.set_type_of_node(q1, R_NODE);
  T.init_node_statuses(q1);
  EXPECT_EQ(T.get_highest_status(q1), 1);
  EXPECT_EQ(T.get_highest_status(q2), 0);
  EXPECT_EQ(T.get_skeleton_of_node(q2), nullptr);
}

TEST(SPQRTree, PStatusNumbersDependOnTheRoot) {
  // theta(3): rooted at an edge of a path, the bond has two items; rooted
  // elsewhere it is reached through another path and the items change.
  plan_undi_graph G(theta(3));
  SPQR_tree T(G);
  const node p = p_node_of(T);
  const list<edge> before = T.get_status_P_node_rotation(0, p);
  T.make_root(T.find_Q_node_of_edge_id(3));
  const list<edge> after = T.get_status_P_node_rotation(0, p);
  EXPECT_EQ(before.size(), 2);
  EXPECT_EQ(after.size(), 2);
  EXPECT_NE(before.to_vector(), after.to_vector());
}

TEST(SPQRTree, PertinentGraphs) {
  plan_undi_graph G(chord);
  SPQR_tree T(G);
  // The root's son keeps the real reference edge: the whole graph.
  undi_graph whole;
  T.build_pertinent_graph(whole, T.first_son(T.root()));
  expect_same_graph(G, whole);
  // The triangle 0-2-3 below the bond: its path without the virtual edge.
  const node p = p_node_of(T);
  node s = NULL_NODE;
  for (node w = T.first_son(p); w != NULL_NODE; w = T.son_succ(w, p))
    if (T.get_type_of_node(w) == S_NODE) s = w;
  ASSERT_NE(s, NULL_NODE);
  undi_graph path;
  T.build_pertinent_graph(path, s);
  std::set<int> ids;
  for (edge e : path.edges()) ids.insert(path.id(e));
  EXPECT_EQ(ids, std::set<int>({2, 3}));
  EXPECT_EQ(path.number_of_nodes(), 3);
  // The bond's pertinent graph: the chord and the path, not its reference edge.
  undi_graph below;
  T.build_pertinent_graph(below, p);
  ids.clear();
  for (edge e : below.edges()) ids.insert(below.id(e));
  EXPECT_EQ(ids, std::set<int>({2, 3, 4}));
}

TEST(SPQRTree, ShortestPathsInPertinentGraphs) {
  plan_undi_graph G(make_grid(3, 3));
  SPQR_tree T(G);
  const node s = T.first_son(T.root());
  list<int> edge_ids;
  edge_ids.append(99);  // emptied first
  list<int> nodes = T.find_shortest_path_into_pertinent_graph_of_node(s, 0, 8, edge_ids);
  ASSERT_EQ(nodes.size(), 5);
  ASSERT_EQ(edge_ids.size(), 4);
  EXPECT_EQ(nodes.front(), 0);
  EXPECT_EQ(nodes.back(), 8);
  // Consecutive nodes are joined by the listed edges of the input.
  std::vector<int> nv = nodes.to_vector(), ev = edge_ids.to_vector();
  for (std::size_t i = 0; i < ev.size(); ++i) {
    const edge e = G.find_edge(ev[i]);
    std::set<int> ends{G.id(G.source(e)), G.id(G.target(e))};
    EXPECT_EQ(ends, std::set<int>({nv[i], nv[i + 1]}));
  }
  list<edge> path = T.find_shortest_path_into_pertinent_graph_of_node(s, 0, 8);
  ASSERT_EQ(path.size(), 4);
  std::vector<int> pv;
  for (edge e : path) pv.push_back(G.id(e));
  EXPECT_EQ(pv, ev);
  EXPECT_EQ(path.front(), G.find_edge(ev[0]));  // edges of the input graph
}

TEST(SPQRTree, FewestSwitchesPath) {
  // 0->1->2, 0->3->2 and the chord 0->2 directed; 1 to 3 needs one switch.
  plan_undi_graph G(make_graph(4, {{0, 1}, {1, 2}, {3, 2}, {0, 3}, {0, 2}}));
  for (edge e : G.edges()) G.make_directed(e, G.source(e));
  SPQR_tree T(G);
  const node s = T.first_son(T.root());
  int switches = -1;
  list<edge> path = T.find_minimum_switces_path_into_pertinent_graph_of_node(s, 0, 2, switches, false);
  EXPECT_EQ(switches, 0);
  ASSERT_FALSE(path.empty());
  for (edge e : path) EXPECT_NE(G.id(e), -1);
  path = T.find_minimum_switces_path_into_pertinent_graph_of_node(s, 1, 3, switches, false);
  EXPECT_EQ(switches, 1);
  // The path joins 1 and 3 with one change of direction.
  ASSERT_EQ(path.size(), 2);
  std::set<int> ends;
  for (edge e : path) {
    ends.insert(G.id(G.source(e)));
    ends.insert(G.id(G.target(e)));
  }
  EXPECT_TRUE(ends.count(1) && ends.count(3));
}

TEST(SPQRTree, MarkersAndConstraintsComeBack) {
  plan_undi_graph G(chord);
  G.mark(G.find_node(1), 7);
  G.mark(G.find_edge(3), 8);
  G.new_constraint_node_width(G.find_node(3), 2.5);
  SPQR_tree T(G);
  undi_graph H = rebuild0(T);
  EXPECT_TRUE(H.node_has_marker(H.find_node(1), 7));
  EXPECT_TRUE(H.edge_has_marker(H.find_edge(3), 8));
  // Node 1 is in one skeleton only: its marker once.
  EXPECT_EQ(H.markers(H.find_node(1)).size(), 1);
  EXPECT_EQ(H.number_of_constraints(), 1);
}

TEST(SPQRTreeDeathTest, RefusedInputs) {
  EXPECT_DEATH(
      {
        plan_undi_graph G(make_graph(3, {{0, 1}, {1, 2}}));
        SPQR_tree T(G);
      },
      fatal("SPQR_tree::SPQR_tree (plan_undi_graph) : graph is not biconnected"));
  plan_undi_graph G(chord);
  EXPECT_DEATH(
      {
        SPQR_tree T(G);
        T.make_root(T.first_son(T.root()));
      },
      fatal("make_root (node rv): rv node is not a Q_NODE"));
  EXPECT_DEATH(
      {
        SPQR_tree T(G);
        undi_graph H;
        edge r;
        node p2;
        edge_map<edge> M;
        T.merge_undi_graph_with_skeleton_of_node(H, T.root(), 0, r, p2, M);
      },
      fatal("merge_undi_graph_with_skeleton_of_node : v must to be S,P or R node"));
  EXPECT_DEATH(
      {
        SPQR_tree T(G);
        T.get_status_R_node_rotation(0, T.first_son(T.root()));
      },
      fatal("SPQR_tree::get_status_R_node_rotation : node is not an R_NODE"));
  EXPECT_DEATH(
      {
        SPQR_tree T(G);
        T.get_status_P_node_rotation(0, T.first_son(T.root()));
      },
      fatal("SPQR_tree::get_status_P_node_rotation : node is not a P_NODE"));
  EXPECT_DEATH(
      {
        SPQR_tree T(G);
        T.find_shortest_path_into_pertinent_graph_of_node(T.first_son(T.root()), 0, 42);
      },
      fatal("find_shortest_path_into_pertinent_graph_of_node (w,id_v1,id_v2): invalid id_v1 or id_v2"));
  EXPECT_DEATH(
      {
        SPQR_tree T(G);
        int sw;
        T.find_minimum_switces_path_into_pertinent_graph_of_node(T.first_son(T.root()), 42, 0, sw, true);
      },
      fatal("find_minimum_switces_path_into_pertinent_graph_of_node (w,id_v1,id_v2,dir): invalid id_v1 or "
            "id_v2"));
  // Thirteen edges to order besides the reference edge: the tree builds,
  // but no int holds its highest status.
  EXPECT_DEATH(
      {
        plan_undi_graph B(make_graph(2, std::vector<std::pair<int, int>>(14, std::pair<int, int>(0, 1))));
        SPQR_tree T(B);
        T.get_highest_status(T.first_son(T.root()));
      },
      fatal("SPQR_tree::get_highest_status : a P_NODE with more than 12 items to order has more statuses "
            "than an int can number"));
  EXPECT_DEATH(
      {
        plan_undi_graph B(make_graph(2, std::vector<std::pair<int, int>>(14, std::pair<int, int>(0, 1))));
        SPQR_tree T(B);
        std::ostringstream os;
        T.print_node_status(T.first_son(T.root()), os);
      },
      fatal("SPQR_tree::get_highest_status : a P_NODE with more than 12 items to order has more statuses "
            "than an int can number"));
}

}  // namespace
