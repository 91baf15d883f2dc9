// An independent certificate of the SPQR tree's pieces. The triconnected
// components of a biconnected graph are unique: a set of pieces joined by
// virtual edge pairs into a tree, that gives back the graph when every pair
// is merged, in which every piece is a polygon, a bond or a simple
// triconnected graph, and in which no two polygons and no two bonds share a
// pair, can only be that set. Every condition is checked here from the
// skeletons' ids alone, without the decomposition's own bookkeeping.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_SPQR_tree.h"
#include "builders.h"
#include "certificates.h"

namespace {

enum piece_kind { CYCLE, BOND, TRICONNECTED_GRAPH };

struct piece {
  piece_kind kind;
  std::vector<std::pair<int, int>> edges;  // ends by node id
  std::vector<int> edge_ids;
  std::vector<bool> virtual_edge;
};

using kgl_test::connected_without;

// Whether the piece is what its kind claims; the reason when not.
std::string check_piece(const piece& p, std::size_t brute_force_limit) {
  std::set<int> nodes;
  std::map<int, int> degree;
  for (auto [a, b] : p.edges) {
    if (a == b) return "a loop";
    nodes.insert(a);
    nodes.insert(b);
    ++degree[a];
    ++degree[b];
  }
  if (!connected_without(nodes, p.edges, {})) return "not connected";
  switch (p.kind) {
    case CYCLE:
      if (nodes.size() < 3) return "a polygon of fewer than three nodes";
      for (auto [x, d] : degree)
        if (d != 2) return "a polygon with a node of degree " + std::to_string(d);
      if (p.edges.size() != nodes.size()) return "a polygon that is not one cycle";
      return "";
    case BOND:
      if (nodes.size() != 2) return "a bond of " + std::to_string(nodes.size()) + " nodes";
      if (p.edges.size() < 3) return "a bond of fewer than three edges";
      return "";
    case TRICONNECTED_GRAPH: {
      if (nodes.size() < 4) return "a triconnected piece of fewer than four nodes";
      std::set<std::pair<int, int>> seen;
      for (auto [a, b] : p.edges)
        if (!seen.insert({std::min(a, b), std::max(a, b)}).second)
          return "a triconnected piece with parallel edges";
      if (nodes.size() > brute_force_limit) return "";
      for (auto i = nodes.begin(); i != nodes.end(); ++i)
        for (auto j = std::next(i); j != nodes.end(); ++j)
          if (!connected_without(nodes, p.edges, {*i, *j}))
            return "nodes " + std::to_string(*i) + " and " + std::to_string(*j) +
                   " separate a triconnected piece";
      return "";
    }
  }
  return "";
}

struct certificate_result {
  std::string fault;  // empty when every condition holds
  int cycles = 0, bonds = 0, triconnected = 0;
};

piece piece_of(const split_component& S) {
  const int t = S.get_type();
  piece p{t == POLYGON ? CYCLE : t == MAXIMAL_BOND ? BOND : TRICONNECTED_GRAPH, {}, {}, {}};
  for (edge e : S.edges()) {
    p.edges.push_back({S.id(S.source(e)), S.id(S.target(e))});
    p.edge_ids.push_back(S.id(e));
    p.virtual_edge.push_back(S.get_edge_kind(e) == VIRTUAL);
  }
  return p;
}

certificate_result certify(const std::vector<piece>& pieces, const plan_undi_graph& G,
                           std::size_t brute_force_limit);

// The skeletons of the tree's S, P and R nodes, each typed by its node.
certificate_result certify(SPQR_tree& T, const plan_undi_graph& G, std::size_t brute_force_limit = 40) {
  std::vector<piece> pieces;
  for (node v : T.nodes()) {
    const int t = T.get_type_of_node(v);
    if (t == Q_NODE) continue;
    piece p = piece_of(*T.get_skeleton_of_node(v));
    p.kind = t == S_NODE ? CYCLE : t == P_NODE ? BOND : TRICONNECTED_GRAPH;
    pieces.push_back(std::move(p));
  }
  return certify(pieces, G, brute_force_limit);
}

// The pieces of the split decomposition, which the tree's nodes hold; it
// has no limit on the size of a bond.
certificate_result certify_decomposition(const plan_undi_graph& G, std::size_t brute_force_limit = 40) {
  split_component c(G);
  list<split_component*> L = c.decompose_with_constraints();
  std::vector<std::unique_ptr<split_component>> owned;
  for (split_component* x : L) owned.emplace_back(x);
  std::vector<piece> pieces;
  for (auto& x : owned) {
    const int t = x->get_type();
    if (t != POLYGON && t != MAXIMAL_BOND && t != TRICONNECTED) {
      certificate_result R;
      R.fault = "a piece left NOT_COMPLETE";
      return R;
    }
    pieces.push_back(piece_of(*x));
  }
  return certify(pieces, G, brute_force_limit);
}

certificate_result certify(const std::vector<piece>& pieces, const plan_undi_graph& G,
                           std::size_t brute_force_limit) {
  certificate_result R;
  // Real edges: each edge of G exactly once, between the same node ids.
  std::map<int, std::pair<int, int>> real;
  for (edge e : G.edges()) real[G.id(e)] = {G.id(G.source(e)), G.id(G.target(e))};
  std::map<int, int> real_seen;
  // Virtual ids: exactly two edges in two pieces, joining the same two nodes.
  std::map<int, std::vector<std::pair<std::size_t, std::pair<int, int>>>> pairs;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const piece& p = pieces[i];
    const std::string why = check_piece(p, brute_force_limit);
    if (!why.empty()) {
      R.fault = "piece " + std::to_string(i) + ": " + why;
      return R;
    }
    (p.kind == CYCLE ? R.cycles : p.kind == BOND ? R.bonds : R.triconnected)++;
    for (std::size_t k = 0; k < p.edges.size(); ++k) {
      const int id = p.edge_ids[k];
      auto [a, b] = p.edges[k];
      if (!p.virtual_edge[k]) {
        auto it = real.find(id);
        if (it == real.end()) {
          R.fault = "real edge " + std::to_string(id) + " is not an edge of the graph";
          return R;
        }
        const auto [x, y] = it->second;
        if (!((a == x && b == y) || (a == y && b == x))) {
          R.fault = "real edge " + std::to_string(id) + " joins other nodes";
          return R;
        }
        ++real_seen[id];
      } else {
        if (real.count(id)) {
          R.fault = "virtual edge " + std::to_string(id) + " has the id of a real edge";
          return R;
        }
        pairs[id].push_back({i, {std::min(a, b), std::max(a, b)}});
      }
    }
  }
  for (auto& [id, ends] : real)
    if (real_seen[id] != 1) {
      R.fault = "real edge " + std::to_string(id) + " in " + std::to_string(real_seen[id]) + " pieces";
      return R;
    }
  // The pairs join the pieces into one tree, and no two polygons or two
  // bonds share one.
  std::vector<std::size_t> root(pieces.size());
  for (std::size_t i = 0; i < root.size(); ++i) root[i] = i;
  auto find = [&](std::size_t x) {
    while (root[x] != x) x = root[x] = root[root[x]];
    return x;
  };
  for (auto& [id, twins] : pairs) {
    if (twins.size() != 2 || twins[0].first == twins[1].first || twins[0].second != twins[1].second) {
      R.fault = "virtual edge " + std::to_string(id) + " is not one pair of twins between two pieces";
      return R;
    }
    const piece_kind k0 = pieces[twins[0].first].kind;
    const piece_kind k1 = pieces[twins[1].first].kind;
    if (k0 == k1 && k0 != TRICONNECTED_GRAPH) {
      R.fault = std::string(k0 == CYCLE ? "two polygons" : "two bonds") + " share virtual edge " +
                std::to_string(id);
      return R;
    }
    const std::size_t a = find(twins[0].first), b = find(twins[1].first);
    if (a == b) {
      R.fault = "the virtual pairs make a cycle of pieces";
      return R;
    }
    root[a] = b;
  }
  if (pairs.size() + 1 != pieces.size()) R.fault = "the pieces are not joined into one tree";
  return R;
}

// A random biconnected embedded graph with parallel edges: the builder's
// joins across faces may link neighbours, and a few edges are doubled or
// tripled beside themselves.
plan_undi_graph random_with_parallels(int n, int split_percent, unsigned seed, int doubled) {
  plan_undi_graph P = kgl_test::random_biconnected(n, split_percent, seed, true);
  std::vector<edge> E;
  for (edge e : P.edges()) E.push_back(e);
  for (int i = 0; i < doubled && !E.empty(); ++i) {
    const edge e = E[static_cast<std::size_t>(random_int(0, static_cast<int>(E.size()) - 1))];
    const face f = P.right_face_moving_along_edge(e, P.source(e));
    P.new_edge(P.source(e), P.target(e), f, AUTO_ID);
  }
  return P;
}

TEST(SPQRCertificate, SmallFixedGraphs) {
  struct fixture {
    const char* name;
    undi_graph g;
  };
  const std::vector<fixture> cases = {
      {"K4", kgl_test::make_graph(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}})},
      {"square with chord", kgl_test::make_graph(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}})},
      {"triple edge", kgl_test::make_graph(2, {{0, 1}, {0, 1}, {0, 1}})},
      {"cycle", kgl_test::make_cycle(7)},
      {"wheel", kgl_test::make_wheel(6)},
      {"doubled triangle", kgl_test::make_graph(3, {{0, 1}, {0, 1}, {1, 2}, {1, 2}, {2, 0}, {2, 0}})},
      {"theta", kgl_test::make_graph(5, {{0, 2}, {2, 1}, {0, 3}, {3, 1}, {0, 4}, {4, 1}})},
      {"grid", kgl_test::make_grid(4, 5)},
      // Bonds wider than an int numbers the orders of.
      {"K(2,13)", kgl_test::make_graph(15, kgl_test::complete_bipartite_edges(2, 13))},
      {"K(2,14)", kgl_test::make_graph(16, kgl_test::complete_bipartite_edges(2, 14))},
      {"K(2,40)", kgl_test::make_graph(42, kgl_test::complete_bipartite_edges(2, 40))},
      {"bond of 41 edges", kgl_test::make_graph(2, kgl_test::edge_list(41, {0, 1}))},
  };
  for (const fixture& c : cases) {
    plan_undi_graph G(c.g);
    SPQR_tree T(G);
    const certificate_result R = certify(T, G);
    EXPECT_EQ(R.fault, "") << c.name;
  }
}

// Polygons that meet at a pair joined by a real edge stay apart, held by a
// bond of that edge and the two virtual ones.
TEST(SPQRCertificate, KnownCounts) {
  // Two 4-cycles sharing the edge 0-1 twice over (0-1 doubled): one bond of
  // the two real edges and two virtual ones, two polygons.
  plan_undi_graph G(
      kgl_test::make_graph(6, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 1}, {1, 4}, {4, 5}, {5, 0}}));
  SPQR_tree T(G);
  const certificate_result R = certify(T, G);
  EXPECT_EQ(R.fault, "");
  EXPECT_EQ(R.cycles, 2);
  EXPECT_EQ(R.bonds, 1);
  EXPECT_EQ(R.triconnected, 0);
}

// Poles 0 and 1 joined by pieces: 'e' an edge, 'p' a path through a new
// node, 'k' a K4 less the edge 0-1 on two new nodes.
undi_graph wide_between_poles(const std::string& kinds) {
  kgl_test::edge_list e;
  int next = 2;
  for (char k : kinds) {
    if (k == 'e') {
      e.push_back({0, 1});
    } else if (k == 'p') {
      e.insert(e.end(), {{0, next}, {next, 1}});
      ++next;
    } else {
      const int x = next++, y = next++;
      e.insert(e.end(), {{0, x}, {0, y}, {x, y}, {x, 1}, {y, 1}});
    }
  }
  return kgl_test::make_graph(next, e);
}

TEST(SPQRCertificate, WidePNodes) {
  // One P node between the two poles with a son for every piece between
  // them but the one that holds the reference edge (edge 0), which is its
  // father (the root's Q node when edge 0 is one of the parallel edges).
  struct fixture {
    const char* name;
    undi_graph g;
    int S, P, R;
    int P_edges;            // edges of the P node's skeleton
    int P_sons_of_type[4];  // its sons by type: S, P, Q, R
  };
  const std::vector<fixture> cases = {
      {"K(2,50)",
       kgl_test::make_graph(52, kgl_test::complete_bipartite_edges(2, 50)),
       50,
       1,
       0,
       50,
       {49, 0, 0, 0}},
      {"bundle of 50", kgl_test::make_graph(2, kgl_test::edge_list(50, {0, 1})), 0, 1, 0, 50, {0, 0, 49, 0}},
      {"bundle of 50 and a path", wide_between_poles(std::string(50, 'e') + "p"), 1, 1, 0, 51, {1, 0, 49, 0}},
      {"40 K4 pieces", wide_between_poles(std::string(40, 'k')), 0, 1, 40, 40, {0, 0, 0, 39}},
      {"paths, edges and K4 pieces",
       wide_between_poles(std::string(20, 'p') + std::string(20, 'e') + "kkkkkkkkkk"),
       20,
       1,
       10,
       50,
       {19, 0, 20, 10}},
  };
  for (const fixture& c : cases) {
    SCOPED_TRACE(c.name);
    plan_undi_graph G(c.g);
    SPQR_tree T(G);
    const certificate_result R = certify(T, G);
    EXPECT_EQ(R.fault, "");
    EXPECT_EQ(R.cycles, c.S);
    EXPECT_EQ(R.bonds, c.P);
    EXPECT_EQ(R.triconnected, c.R);
    EXPECT_EQ(T.number_of_nodes_of_type(S_NODE), c.S);
    EXPECT_EQ(T.number_of_nodes_of_type(P_NODE), c.P);
    EXPECT_EQ(T.number_of_nodes_of_type(R_NODE), c.R);
    EXPECT_EQ(T.number_of_nodes_of_type(Q_NODE), G.number_of_edges());
    for (node v : T.nodes()) {
      if (T.get_type_of_node(v) != P_NODE) continue;
      const skeleton& K = *T.get_skeleton_of_node(v);
      EXPECT_EQ(K.number_of_nodes(), 2);
      EXPECT_EQ(K.number_of_edges(), c.P_edges);
      int sons[4] = {0, 0, 0, 0};
      for (node w = T.first_son(v); w != NULL_NODE; w = T.son_succ(w, v)) ++sons[T.get_type_of_node(w)];
      for (int t = 0; t < 4; ++t) EXPECT_EQ(sons[t], c.P_sons_of_type[t]) << "sons of type " << t;
      // The first order lists every edge but the reference edge once.
      const list<edge> order = T.get_status_P_node_rotation(0, v);
      EXPECT_EQ(order.size(), c.P_edges - 1);
      std::set<edge> once(order.begin(), order.end());
      EXPECT_EQ(static_cast<int>(once.size()), c.P_edges - 1);
      EXPECT_EQ(once.count(K.reference_edge()), 0u);
    }
  }
}

TEST(SPQRCertificate, RandomGraphsWithParallelEdges) {
  int checked = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    for (int n : {6, 12, 25, 40}) {
      for (int split : {20, 45, 70}) {
        plan_undi_graph G = random_with_parallels(n, split, seed * 131 + static_cast<unsigned>(n), n / 5);
        const certificate_result R = certify_decomposition(G);
        ASSERT_EQ(R.fault, "") << "seed " << seed << " n " << n << " split " << split;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 720);
}

TEST(SPQRCertificate, LargerRandomGraphs) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    for (bool parallels : {false, true}) {
      plan_undi_graph G = parallels ? random_with_parallels(2000, 40, seed, 200)
                                    : kgl_test::random_biconnected(2000, 40, seed);
      const certificate_result R = certify_decomposition(G, 60);
      ASSERT_EQ(R.fault, "") << "seed " << seed << (parallels ? " with parallel edges" : "");
    }
  }
}

}  // namespace
