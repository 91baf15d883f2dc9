#pragma once
// Helpers of the split component and SPQR tree suites: the shared graph
// builders they use, and independent certificates of a split decomposition.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_SPQR_tree.h"
#include "_zx4_plan_undi_graph.h"
#include "_zx4_split_component.h"
#include "builders.h"
#include "certificates.h"
#include "test_support.h"

namespace spqr_test {

using ::fatal;
using kgl_test::make_cycle;
using kgl_test::make_graph;
using kgl_test::make_grid;
using kgl_test::make_wheel;
using kgl_test::random_biconnected;
using kgl_test::seed_random;

inline const undi_graph K4 = make_graph(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}});
// A 4-cycle 0-1-2-3 with the chord 0-2 (edge 4).
inline const undi_graph chord = make_graph(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}});

// Poles 0 and 1 joined by paths through 2, 3, ...: the root's edge 0-2 makes
// a P node with paths - 1 items.
inline undi_graph theta(int paths) {
  std::vector<std::pair<int, int>> e;
  for (int i = 0; i < paths; ++i) {
    e.push_back({0, 2 + i});
    e.push_back({2 + i, 1});
  }
  return make_graph(2 + paths, e);
}

// P becomes the embedding that the statuses st give the pertinent graph of
// the first son of T's root, ext its external face.
inline testing::AssertionResult embedding_of_statuses(SPQR_tree& T, const node_array<int>& st,
                                                      plan_undi_graph& P, face& ext) {
  undi_graph H;
  edge_map<edge> M(H.nodes_and_edges(), NULL_EDGE);
  edge r = NULL_EDGE;
  node p2 = NULL_NODE;
  if (!T.build_pertinent_graph_with_statuses(H, T.first_son(T.root()), st, r, p2, M))
    return testing::AssertionFailure() << "the statuses give no pertinent graph";
  ext = P.plan_with_fixed_ext_face_of_undi_graph(H, r, p2);
  return testing::AssertionSuccess();
}

// A strip of k - 2 triangles: the path 0..k-1 with a chord from every node
// to the one two steps on. Every inner path edge is a separation pair with
// an edge of its own, so the pieces are triangles strung on bonds and the
// SPQR tree rooted at the first edge is a path about 2k deep; no node has
// more than four edges.
inline undi_graph make_strip(int k) {
  std::vector<std::pair<int, int>> e;
  for (int i = 0; i + 1 < k; ++i) e.push_back({i, i + 1});
  for (int i = 0; i + 2 < k; ++i) e.push_back({i, i + 2});
  return make_graph(k, e);
}

// Triconnected in the sense of the decomposition: simple, at least 4 nodes,
// no separation pair (brute force).
inline bool is_triconnected(const undi_graph& g) {
  if (g.number_of_nodes() < 4) return false;
  for (edge e : g.edges())
    if (g.is_multiple_edge(e)) return false;
  std::vector<node> V;
  for (node v : g.nodes()) V.push_back(v);
  for (std::size_t i = 0; i < V.size(); ++i)
    for (std::size_t j = i + 1; j < V.size(); ++j)
      if (!kgl_test::connected_without(g, {V[i], V[j]})) return false;
  return true;
}

// Checks the pieces of a split decomposition of G against what they must be:
// every piece a cycle, a bundle of at least three parallel edges or a
// triconnected graph (the one-edge graph being its own piece); every virtual
// id in exactly two pieces whose twin links point at each other; the pieces
// and virtual pairs forming a tree in which no two polygons and no two bonds
// are neighbours; and the real edges of all pieces being G's edges, each
// once, between nodes with the same ids.
inline void expect_split_certificate(const plan_undi_graph& G, const list<split_component*>& R) {
  std::map<int, std::vector<std::pair<split_component*, edge>>> virtual_ids;
  std::map<int, int> real_count;
  std::set<int> node_ids;
  int pieces = 0;
  for (split_component* c : R) {
    ++pieces;
    SCOPED_TRACE("piece " + std::to_string(pieces));
    ASSERT_TRUE(c->internal_consistency_check());
    EXPECT_EQ(c->number_of_faces(), c->number_of_edges() - c->number_of_nodes() + 2);
    EXPECT_EQ(c->get_owner(), &G);
    const int n = c->number_of_nodes();
    const int m = c->number_of_edges();
    switch (c->get_type()) {
      case POLYGON:
        EXPECT_GE(n, 3);
        EXPECT_EQ(m, n);
        for (node v : c->nodes()) EXPECT_EQ(c->degree(v), 2);
        EXPECT_TRUE(c->is_connected());
        break;
      case MAXIMAL_BOND:
        EXPECT_EQ(n, 2);
        EXPECT_GE(m, 3);
        break;
      case TRICONNECTED:
        if (!(n == 2 && m == 1 && R.size() == 1)) {
          EXPECT_TRUE(is_triconnected(*c)) << "n=" << n << " m=" << m;
        }
        break;
      default:
        ADD_FAILURE() << "type " << c->get_type();
    }
    EXPECT_TRUE(c->get_separation_pairs().empty() || c->get_type() != TRICONNECTED);
    for (node v : c->nodes()) {
      node t = c->get_twin_node(v);
      ASSERT_NE(t, NULL_NODE);
      EXPECT_EQ(G.id(t), c->id(v));
      EXPECT_TRUE(c->is_present(t));
      node_ids.insert(c->id(v));
    }
    int present = 0;
    for (node v : G.nodes()) present += c->is_present(v) ? 1 : 0;
    EXPECT_EQ(present, n);
    for (edge e : c->edges()) {
      if (c->get_edge_kind(e) == REAL) {
        edge t = c->get_twin_edge(e);
        ASSERT_NE(t, NULL_EDGE);
        EXPECT_EQ(G.id(t), c->id(e));
        std::set<int> ends{c->id(c->source(e)), c->id(c->target(e))};
        std::set<int> gends{G.id(G.source(t)), G.id(G.target(t))};
        EXPECT_EQ(ends, gends);
        EXPECT_EQ(c->get_twin_owner(e), nullptr);
        ++real_count[c->id(e)];
      } else {
        virtual_ids[c->id(e)].push_back({c, e});
        EXPECT_EQ(G.find_edge(c->id(e)), NULL_EDGE) << "a virtual id that the input uses";
      }
    }
  }
  // Real edges: G's, each once.
  EXPECT_EQ(static_cast<int>(real_count.size()), G.number_of_edges());
  for (edge e : G.edges()) EXPECT_EQ(real_count[G.id(e)], 1) << "edge " << G.id(e);
  std::set<int> gnodes;
  for (node v : G.nodes()) gnodes.insert(G.id(v));
  EXPECT_EQ(node_ids, gnodes);
  // Virtual pairs: two twins each, linked both ways; they make a tree.
  std::map<split_component*, std::set<split_component*>> adj;
  for (auto& [vid, uses] : virtual_ids) {
    ASSERT_EQ(uses.size(), 2u) << "virtual id " << vid;
    auto [c1, e1] = uses[0];
    auto [c2, e2] = uses[1];
    EXPECT_NE(c1, c2);
    EXPECT_EQ(c1->get_twin_owner(e1), c2);
    EXPECT_EQ(c1->get_twin_edge(e1), e2);
    EXPECT_EQ(c2->get_twin_owner(e2), c1);
    EXPECT_EQ(c2->get_twin_edge(e2), e1);
    std::set<int> ends1{c1->id(c1->source(e1)), c1->id(c1->target(e1))};
    std::set<int> ends2{c2->id(c2->source(e2)), c2->id(c2->target(e2))};
    EXPECT_EQ(ends1, ends2);
    EXPECT_FALSE(c1->get_type() == POLYGON && c2->get_type() == POLYGON) << "adjacent polygons";
    EXPECT_FALSE(c1->get_type() == MAXIMAL_BOND && c2->get_type() == MAXIMAL_BOND) << "adjacent bonds";
    adj[c1].insert(c2);
    adj[c2].insert(c1);
  }
  EXPECT_EQ(static_cast<int>(virtual_ids.size()), pieces - 1);
  if (pieces > 0) {
    std::set<split_component*> seen{R.front()};
    std::vector<split_component*> stack{R.front()};
    while (!stack.empty()) {
      split_component* c = stack.back();
      stack.pop_back();
      for (split_component* d : adj[c])
        if (seen.insert(d).second) stack.push_back(d);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), pieces);
  }
}

// The ids of G's edges at v that the edge e of piece c stands for, in the
// order G's rotation gives them: e's own id for a real edge; for a virtual
// edge, the edges at v of the twin piece after the twin in its rotation,
// each expanded in turn. Iterative, for decompositions of any depth.
inline std::vector<int> expand_at(const split_component* c, edge e, int v_id) {
  if (c->get_edge_kind(e) == REAL) return {c->id(e)};
  // A frame walks the edges at v of a twin piece d from the one after t.
  struct frame {
    const split_component* d;
    edge t;
    node v;
    edge next;
  };
  std::vector<frame> stack;
  auto enter = [&](const split_component* from, edge virtual_edge) {
    const split_component* d = from->get_twin_owner(virtual_edge);
    const edge t = from->get_twin_edge(virtual_edge);
    const node v = d->find_node(v_id);
    stack.push_back({d, t, v, d->cyclic_adj_succ(t, v)});
  };
  std::vector<int> out;
  enter(c, e);
  while (!stack.empty()) {
    frame& f = stack.back();
    if (f.next == f.t) {
      stack.pop_back();
      continue;
    }
    const split_component* d = f.d;
    const edge x = f.next;
    f.next = d->cyclic_adj_succ(x, f.v);
    if (d->get_edge_kind(x) == REAL)
      out.push_back(d->id(x));
    else
      enter(d, x);  // f is not used after this
  }
  return out;
}

// Equal up to a cyclic shift.
inline bool same_cycle(const std::vector<int>& a, const std::vector<int>& b) {
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  for (std::size_t s = 0; s < b.size(); ++s) {
    if (b[s] != a[0]) continue;
    bool ok = true;
    for (std::size_t i = 0; i < a.size() && ok; ++i) ok = a[i] == b[(s + i) % b.size()];
    if (ok) return true;
  }
  return false;
}

// The pieces keep G's embedding: around every node of every piece, with each
// virtual edge replaced by what it stands for, the edges come in G's cyclic
// order.
inline void expect_embedding_kept(const plan_undi_graph& G, const list<split_component*>& R) {
  for (const split_component* c : R) {
    for (node v : c->nodes()) {
      std::vector<int> got;
      for (edge e : c->adj_edges(v)) {
        std::vector<int> part = expand_at(c, e, c->id(v));
        got.insert(got.end(), part.begin(), part.end());
      }
      std::vector<int> want;
      for (edge e : G.adj_edges(G.find_node(c->id(v)))) want.push_back(G.id(e));
      EXPECT_TRUE(same_cycle(got, want)) << "node " << c->id(v);
    }
  }
}

// Owns the pieces of a decomposition.
struct pieces {
  list<split_component*> R;
  std::vector<std::unique_ptr<split_component>> owned;
  explicit pieces(const list<split_component*>& L, const split_component* not_owned = nullptr) : R(L) {
    for (split_component* c : L)
      if (c != not_owned) owned.emplace_back(c);
  }
};

inline std::vector<int> types(const list<split_component*>& R) {
  std::vector<int> t;
  for (split_component* c : R) t.push_back(c->get_type());
  return t;
}

}  // namespace spqr_test
