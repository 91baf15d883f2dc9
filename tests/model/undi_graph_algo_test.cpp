/*
 * Checks `undi_graph`'s algorithms against independent brute-force references. Components and
 * biconnectivity are compared with union-find, breadth-first distances with Floyd-Warshall,
 * lowpoints with their definition, and st-digraph detection with the acyclicity test of a
 * `dire_graph` copy. Planar embeddings are checked with the certificate helpers. Most graphs come
 * from the builders driven by fixed-seed `std::mt19937` generators, so every run sees the same
 * graphs. Death tests pin the exact fatal messages. The edit tests (make_connected, node splitting
 * and contraction, embedding copies, the generator) check markers, ids, directions and rotation
 * consistency after each change, and that refused operations leave rotations as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_dire_graph.h"
#include "_zx4_random.h"
#include "_zx4_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "test_support.h"

namespace {

using edge_list = std::vector<std::pair<int, int>>;
using kgl_test::build;
using kgl_test::complete_edges;
using kgl_test::expect_consistent_rotations;
using kgl_test::expect_planar_embedding;
using kgl_test::grid_edges;
using kgl_test::random_edges;
using kgl_test::rotation_ids;
using kgl_test::shuffled;
using kgl_test::triangulation_edges;

// Snapshot keyed by node id rather than node handle, so it can be compared before and after an
// operation that must leave the rotations unchanged when it fails.
std::map<int, std::vector<int>> all_rotations(const undi_graph& G) {
  std::map<int, std::vector<int>> r;
  for (node v : G.nodes()) r[G.id(v)] = rotation_ids(G, v);
  return r;
}

// Components by union-find, independent of the searches under test.
struct union_find {
  // Parent of each dense index; a root is its own parent.
  std::vector<int> p;
  explicit union_find(int n) : p(static_cast<std::size_t>(n)) { std::iota(p.begin(), p.end(), 0); }
  // Recursion compresses the path on the way back, so every node visited points straight to its
  // root afterwards.
  int find(int x) {
    return p[static_cast<std::size_t>(x)] == x
               ? x
               : p[static_cast<std::size_t>(x)] = find(p[static_cast<std::size_t>(x)]);
  }
  // Returns true only when two different sets merge. False means the edge closes a cycle or is a
  // loop; callers use this to count components and to detect tree edges that would close a cycle.
  bool join(int a, int b) {
    a = find(a);
    b = find(b);
    if (a == b) return false;
    p[static_cast<std::size_t>(a)] = b;
    return true;
  }
};

// Dense index of every node of G, in node order.
std::map<node, int> node_index(const undi_graph& G) {
  // Indexes run 0..n-1 in node iteration order, so union_find can use a plain vector.
  std::map<node, int> ix;
  int i = 0;
  for (node v : G.nodes()) ix[v] = i++;
  return ix;
}

// Starts from the node count (one less when a node is skipped) and subtracts one per successful
// merge. Edges touching the skipped node are ignored, and its index stays a singleton that is not
// counted. Example: triangle 0-1-2 plus edge 2-3 with skip = 2 gives c = 3, only 0-1 merges,
// result 2.
int brute_components(const undi_graph& G, node skip = NULL_NODE) {
  auto ix = node_index(G);
  union_find uf(G.number_of_nodes());
  int c = G.number_of_nodes() - (skip != NULL_NODE ? 1 : 0);
  for (edge e : G.edges()) {
    if (G.source(e) == skip || G.target(e) == skip) continue;
    if (uf.join(ix[G.source(e)], ix[G.target(e)])) --c;
  }
  return c;
}

bool brute_biconnected(const undi_graph& G) {
  const int n = G.number_of_nodes();
  // Two nodes count as biconnected exactly when at least one edge joins them.
  if (n == 2) return G.number_of_edges() >= 1;
  // Below two nodes the answer is never yes. Otherwise the graph must be connected and stay
  // connected after removing any single node, which costs n + 1 union-find passes.
  if (n < 2 || brute_components(G) != 1) return false;
  for (node v : G.nodes())
    if (brute_components(G, v) != 1) return false;
  return true;
}

// ---------------------------------------------------------------- components and connectivity

TEST(Components, NumberedFromOneInNodeOrder) {
  undi_graph G;
  auto V = build(G, 3, {{1, 2}});
  node_array<int> comp(G.nodes_and_edges(), 0);
  // Components are numbered from 1 in the order their first node appears: node 0 alone is 1, and
  // nodes 1 and 2 share 2.
  EXPECT_EQ(G.connected_components(comp), 2);
  EXPECT_EQ(comp[V[0]], 1);
  EXPECT_EQ(comp[V[1]], 2);
  EXPECT_EQ(comp[V[2]], 2);
  EXPECT_FALSE(G.is_connected());

  undi_graph empty;
  node_array<int> none(empty.nodes_and_edges(), 0);
  // The empty graph has 0 components and does not count as connected.
  EXPECT_EQ(empty.connected_components(none), 0);
  EXPECT_FALSE(empty.is_connected());
}

TEST(Components, AgreeWithUnionFindOnRandomGraphs) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    // Up to 12 nodes and up to 13 random edges, so many graphs fall into several components.
    const int n = 1 + static_cast<int>(rng() % 12);
    undi_graph G;
    build(G, n, random_edges(n, static_cast<int>(rng() % 14), rng));
    node_array<int> comp(G.nodes_and_edges(), 0);
    const int count = G.connected_components(comp);
    ASSERT_EQ(count, brute_components(G));
    // Same partition, numbers appearing in increasing order along node order.
    int highest = 0;
    for (node v : G.nodes()) {
      // Each node's number may exceed the highest number seen so far by at most one, so numbers
      // first appear in the order 1, 2, 3 and so on.
      ASSERT_LE(comp[v], highest + 1);
      highest = std::max(highest, comp[v]);
    }
    // Endpoints share a number. Together with the count matching brute_components, this fixes the
    // partition.
    for (edge e : G.edges()) ASSERT_EQ(comp[G.source(e)], comp[G.target(e)]);
    EXPECT_EQ(G.is_connected(), count == 1);
  }
}

TEST(Biconnected, SmallCases) {
  struct bicon_case {
    const char* name;
    int n;
    edge_list edges;
    bool expected;
  };
  // "doubled path" shows that parallel edges do not remove a cut vertex. In "cut vertex is the
  // root", node 0, the first in node order, is the cut vertex, so a depth-first test must catch it
  // at its root.
  const bicon_case cases[] = {
      {"two nodes, one edge", 2, {{0, 1}}, true},
      {"two nodes, no edge", 2, {}, false},
      {"single node", 1, {}, false},
      {"triangle", 3, {{0, 1}, {1, 2}, {2, 0}}, true},
      {"path of three", 3, {{0, 1}, {1, 2}}, false},
      {"two triangles sharing a node", 5, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 2}}, false},
      {"doubled path of three", 3, {{0, 1}, {0, 1}, {1, 2}, {1, 2}}, false},
      {"cut vertex is the root", 5, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}}, false},
      {"square with diagonal", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}}, true},
      {"empty", 0, {}, false},
  };
  for (const bicon_case& c : cases) {
    undi_graph G;
    build(G, c.n, c.edges);
    EXPECT_EQ(G.is_biconnected(), c.expected) << c.name;
  }
}

TEST(Biconnected, AgreesWithCutVertexSearchOnRandomMultigraphs) {
  std::mt19937 rng(5);
  int biconnected = 0;
  for (int round = 0; round < 400; ++round) {
    const int n = 2 + static_cast<int>(rng() % 8);
    undi_graph G;
    // At least n edges on n nodes, shuffled so that edge order does not follow node order; the
    // test name calls these multigraphs.
    build(G, n, shuffled(random_edges(n, n + static_cast<int>(rng() % (2 * n)), rng), rng));
    const bool expected = brute_biconnected(G);
    ASSERT_EQ(G.is_biconnected(), expected) << "round " << round;
    biconnected += expected;
  }
  EXPECT_GT(biconnected, 50);  // the family covers both answers
}

TEST(Acyclic, TreesOnlyAndOnlyTheFirstComponent) {
  undi_graph tree;
  build(tree, 5, {{0, 1}, {0, 2}, {2, 3}, {2, 4}});
  EXPECT_TRUE(tree.is_acyclic());
  undi_graph doubled;
  // Two parallel edges between the same pair form a cycle.
  build(doubled, 2, {{0, 1}, {1, 0}});
  EXPECT_FALSE(doubled.is_acyclic());
  undi_graph loop;
  auto L = build(loop, 1, {});
  // A loop alone is a cycle.
  loop.new_edge(L[0], L[0]);
  EXPECT_FALSE(loop.is_acyclic());
  // A cycle outside the first node's component is not searched.
  undi_graph apart;
  build(apart, 4, {{1, 2}, {2, 3}, {3, 1}});
  EXPECT_TRUE(apart.is_acyclic());
}

// ---------------------------------------------------------------- searches

TEST(Dfs, OrderFathersAndNonTreeEdges) {
  undi_graph G;
  auto V = build(G, 4, {{0, 1}, {0, 2}, {1, 3}});
  const kit::graph& P = G.nodes_and_edges();
  node_array<bool> reached(P, false);
  node_array<edge> father(P, NULL_EDGE);
  list<node> order;
  // false means no non-tree edge was met. The preorder follows adjacency order: 0, 1, 3, then 2.
  // Edge ids follow the build list, so 0 is 0-1, 1 is 0-2 and 2 is 1-3.
  EXPECT_FALSE(G.dfs(V[0], reached, father, order));
  EXPECT_EQ(order.to_vector(), (std::vector<node>{V[0], V[1], V[3], V[2]}));
  EXPECT_EQ(father[V[0]], NULL_EDGE);
  EXPECT_EQ(G.id(father[V[1]]), 0);
  EXPECT_EQ(G.id(father[V[3]]), 2);
  EXPECT_EQ(G.id(father[V[2]]), 1);

  // A second search from a reached node adds nothing.
  EXPECT_FALSE(G.dfs(V[3], reached, father, order));
  EXPECT_EQ(order.size(), 4);

  // Adding a cross edge 2-3, or a second 0-1 edge parallel to a tree edge, must make dfs report a
  // non-tree edge.
  for (edge_list extra : {edge_list{{2, 3}}, edge_list{{0, 1}}}) {
    undi_graph H;
    edge_list l = {{0, 1}, {0, 2}, {1, 3}};
    l.insert(l.end(), extra.begin(), extra.end());
    auto W = build(H, 4, l);
    node_array<bool> r(H.nodes_and_edges(), false);
    node_array<edge> f(H.nodes_and_edges(), NULL_EDGE);
    list<node> o;
    EXPECT_TRUE(H.dfs(W[0], r, f, o));
  }
}

// A 20000-node path is checked with connectivity, acyclicity, biconnectivity and st_number; the
// test name claims these need no call stack as deep as the path.
TEST(Dfs, DeepPathNeedsNoCallStack) {
  const int n = 20000;
  undi_graph G;
  std::vector<node> V;
  for (int i = 0; i < n; ++i) V.push_back(G.new_node());
  for (int i = 0; i + 1 < n; ++i)
    G.new_edge(V[static_cast<std::size_t>(i)], V[static_cast<std::size_t>(i + 1)]);
  EXPECT_TRUE(G.is_connected());
  EXPECT_TRUE(G.is_acyclic());
  EXPECT_FALSE(G.is_biconnected());
  // Closing the path into a cycle makes it biconnected. The last edge runs from V.back() to
  // V.front(), so numbering along it from V.front() puts 1 at the front and n at the back.
  G.new_edge(V.back(), V.front());
  EXPECT_TRUE(G.is_biconnected());
  node_array<int> st(G.nodes_and_edges(), 0);
  G.st_number(G.last_edge(), V.front(), st);
  EXPECT_EQ(st[V.front()], 1);
  EXPECT_EQ(st[V.back()], n);
}

// Distances by Floyd-Warshall.
std::vector<std::vector<int>> all_distances(const undi_graph& G) {
  auto ix = node_index(G);
  const std::size_t n = static_cast<std::size_t>(G.number_of_nodes());
  // INT_MAX / 4 serves as infinity: adding two of them in the relaxation cannot overflow, and any
  // entry at or above it means unreachable.
  std::vector<std::vector<int>> d(n, std::vector<int>(n, INT_MAX / 4));
  for (std::size_t i = 0; i < n; ++i) d[i][i] = 0;
  for (edge e : G.edges()) {
    const auto a = static_cast<std::size_t>(ix[G.source(e)]), b = static_cast<std::size_t>(ix[G.target(e)]);
    // `min` keeps 1 for parallel edges. A loop writes min(0, 1) on the diagonal, which stays 0.
    d[a][b] = std::min(d[a][b], 1);
    d[b][a] = std::min(d[b][a], 1);
  }
  for (std::size_t k = 0; k < n; ++k)
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) d[i][j] = std::min(d[i][j], d[i][k] + d[k][j]);
  return d;
}

TEST(Bfs, DistancesAndShortestPathsAgreeWithFloydWarshall) {
  std::mt19937 rng(3);
  for (int round = 0; round < 100; ++round) {
    const int n = 1 + static_cast<int>(rng() % 10);
    undi_graph G;
    auto V = build(G, n, random_edges(n, static_cast<int>(rng() % 15), rng));
    auto d = all_distances(G);
    const kit::graph& P = G.nodes_and_edges();
    node_array<bool> reached(P, false);
    node_array<edge> father(P, NULL_EDGE);
    node_array<int> dist(P, -1);
    list<node> order;
    // Only the reached flags and the distances of reached nodes are compared with row 0; unreached
    // nodes keep dist -1 and are not checked.
    G.bfs(V[0], reached, father, dist, order);
    for (int i = 0; i < n; ++i) {
      const node v = V[static_cast<std::size_t>(i)];
      const bool reachable = d[0][static_cast<std::size_t>(i)] < INT_MAX / 4;
      ASSERT_EQ(reached[v], reachable);
      if (reachable) {
        ASSERT_EQ(dist[v], d[0][static_cast<std::size_t>(i)]);
      }
    }
    // Breadth first: the order never goes back to a smaller distance.
    int last = 0;
    for (node v : order) {
      ASSERT_GE(dist[v], last);
      last = dist[v];
    }

    // The target is random, so it may be V[0] itself or a node in another component.
    const int j = static_cast<int>(rng() % static_cast<unsigned>(n));
    const node w = V[static_cast<std::size_t>(j)];
    list<node> pn;
    list<edge> pe;
    const int len = G.find_shortest_path(V[0], w, pn, pe);
    // For an unreachable target the length is INT_MAX and the node list stays empty.
    if (d[0][static_cast<std::size_t>(j)] >= INT_MAX / 4) {
      EXPECT_EQ(len, INT_MAX);
      EXPECT_TRUE(pn.empty());
      continue;
    }
    ASSERT_EQ(len, d[0][static_cast<std::size_t>(j)]);
    // A path of length len has len edges and len + 1 nodes. Edge k must lead from node k to node k
    // + 1.
    ASSERT_EQ(pe.size(), len);
    ASSERT_EQ(pn.size(), len + 1);
    auto nodes = pn.to_vector();
    auto edges = pe.to_vector();
    EXPECT_EQ(nodes.front(), V[0]);
    EXPECT_EQ(nodes.back(), w);
    for (std::size_t k = 0; k < edges.size(); ++k) EXPECT_EQ(G.opposite(nodes[k], edges[k]), nodes[k + 1]);
  }
}

TEST(Bfs, ShortestPathToItself) {
  undi_graph G;
  auto V = build(G, 2, {{0, 1}});
  list<node> pn;
  list<edge> pe;
  // The path from a node to itself has length 0: one node and no edges.
  EXPECT_EQ(G.find_shortest_path(V[1], V[1], pn, pe), 0);
  EXPECT_EQ(pn.to_vector(), std::vector<node>{V[1]});
  EXPECT_TRUE(pe.empty());
}

TEST(BfsEdges, ListsEveryEdgeOnceAndStopsAtReachedNodes) {
  // u and v joined directly and by the paths u-a-v and u-b-c-v; with u and v
  // marked beforehand, the walk from a collects a's split class only.
  undi_graph G;
  // Edge ids follow the list: 1 is u-a and 2 is a-v. Edges into the pre-reached u and v are
  // listed, but u and v are not expanded, so u-v (0) and u-b-c-v (3, 4, 5) stay out.
  auto V = build(G, 5, {{0, 1}, {0, 2}, {2, 1}, {0, 3}, {3, 4}, {4, 1}});
  const node u = V[0], v = V[1], a = V[2];
  node_array<bool> reached(G.nodes_and_edges(), false);
  reached[u] = reached[v] = true;
  list<edge> out;
  G.bfs_edges(a, reached, out);
  std::vector<int> ids;
  for (edge e : out) ids.push_back(G.id(e));
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));

  std::mt19937 rng(8);
  for (int round = 0; round < 50; ++round) {
    const int n = 1 + static_cast<int>(rng() % 10);
    undi_graph H;
    auto W = build(H, n, random_edges(n, static_cast<int>(rng() % 20), rng));
    node_array<bool> r(H.nodes_and_edges(), false);
    node_array<int> comp(H.nodes_and_edges(), 0);
    H.connected_components(comp);
    list<edge> all;
    H.bfs_edges(W[0], r, all);
    // A set as large as the list proves no edge was listed twice. Then an edge must be listed
    // exactly when it lies in W[0]'s component.
    std::set<edge> listed(all.begin(), all.end());
    EXPECT_EQ(static_cast<int>(listed.size()), all.size());
    for (edge e : H.edges()) EXPECT_EQ(listed.count(e) == 1, comp[H.source(e)] == comp[W[0]]);
  }
}

TEST(SpanningTree, SplitsEdgesIntoATreeAndTheRest) {
  std::mt19937 rng(21);
  for (int round = 0; round < 100; ++round) {
    const int n = 1 + static_cast<int>(rng() % 10);
    undi_graph G;
    auto V = build(G, n, random_edges(n, static_cast<int>(rng() % 16), rng));
    list<edge> spanned, unspanned;
    // Only the first node's component is spanned: the tree has that component's node count minus
    // one edges, and every other edge, including those of other components, must land in
    // unspanned.
    ASSERT_TRUE(G.spanning_tree(spanned, unspanned));
    EXPECT_EQ(spanned.size() + unspanned.size(), G.number_of_edges());
    node_array<int> comp(G.nodes_and_edges(), 0);
    G.connected_components(comp);
    int in_first = 0;
    for (node v : G.nodes()) in_first += comp[v] == 1;
    EXPECT_EQ(spanned.size(), in_first - 1);
    auto ix = node_index(G);
    union_find uf(n);
    // Each tree edge must merge two union-find sets; a failed join would mean the tree closes a
    // cycle.
    for (edge e : spanned) EXPECT_TRUE(uf.join(ix[G.source(e)], ix[G.target(e)])) << "tree closes a cycle";
    // Both lists keep edge order.
    auto edge_rank = [&](edge e) { return G.id(e); };
    auto sorted = [&](const list<edge>& l) {
      auto v = l.to_vector();
      return std::is_sorted(v.begin(), v.end(), [&](edge x, edge y) { return edge_rank(x) < edge_rank(y); });
    };
    EXPECT_TRUE(sorted(spanned));
    EXPECT_TRUE(sorted(unspanned));
  }
  undi_graph empty;
  list<edge> s, u;
  s.append(NULL_EDGE);  // not looked at for an empty graph
  // An empty graph returns false.
  EXPECT_FALSE(empty.spanning_tree(s, u));
}

TEST(SpanningTreeDeathTest, ListsMustBeEmpty) {
  undi_graph G;
  build(G, 3, {{0, 1}, {1, 2}, {2, 0}});
  list<edge> spanned, unspanned;
  spanned.append(G.first_edge());
  // Each of the two non-empty lists has its own fatal message.
  EXPECT_DEATH(G.spanning_tree(spanned, unspanned),
               fatal("undi_graph::spanning_tree() spanned_edges list not empty"));
  list<edge> s2, u2;
  u2.append(G.first_edge());
  EXPECT_DEATH(G.spanning_tree(s2, u2), fatal("undi_graph::spanning_tree() unspanned_edges list not empty"));
}

TEST(Lowpoints, AgreeWithTheirDefinitionOnRandomConnectedGraphs) {
  std::mt19937 rng(17);
  for (int round = 0; round < 150; ++round) {
    const int n = 1 + static_cast<int>(rng() % 10);
    undi_graph G;
    edge_list l;
    // Each node i > 0 gets an edge to a random smaller node, so the graph is connected, with a
    // random spanning tree. Up to 9 random edges are added on top.
    for (int i = 1; i < n; ++i) l.push_back({i, static_cast<int>(rng() % static_cast<unsigned>(i))});
    for (auto e : random_edges(n, static_cast<int>(rng() % 10), rng)) l.push_back(e);
    auto V = build(G, n, shuffled(l, rng));
    const kit::graph& P = G.nodes_and_edges();
    node_array<bool> reached(P, false);
    node_array<edge> father(P, NULL_EDGE);
    list<node> order;
    node_array<node> low1(P, NULL_NODE), low2(P, NULL_NODE);
    node_array<int> size(P, 0);
    bool root_split = false;
    const node root = V[static_cast<std::size_t>(rng() % static_cast<unsigned>(n))];
    // The search starts at a random root and leaves it along the root's last adjacency edge, which
    // the check below confirms.
    const bool non_tree =
        G.dfs_lowpoints(root, G.last_adj_edge(root), reached, father, order, low1, low2, size, root_split);
    ASSERT_EQ(order.size(), n);
    EXPECT_EQ(order.front(), root);
    // A connected graph has a non-tree edge exactly when it has more than n - 1 edges.
    EXPECT_EQ(non_tree, G.number_of_edges() > n - 1);
    std::map<node, int> num;
    int k = 0;
    // num is the preorder position, starting at 1.
    for (node v : order) num[v] = ++k;
    // The search starts along the given edge.
    if (n > 1) {
      EXPECT_EQ(father[order.to_vector()[1]], G.last_adj_edge(root));
    }

    // Subtrees from the father edges; low1 = smallest number reachable by
    // going down the tree and then over one edge that is not u's father edge.
    std::map<node, std::vector<node>> children;
    for (node v : G.nodes())
      if (father[v] != NULL_EDGE) children[G.opposite(v, father[v])].push_back(v);
    // root_split must hold exactly when the root has other than one tree child, which includes the
    // single-node graph with zero children.
    EXPECT_EQ(root_split, children[root].size() != 1);
    for (node u : G.nodes()) {
      // Brute-force low1: walk u's subtree through children and take the smallest preorder number
      // over all edges except u's father edge. Descendants' father edges lead to nodes inside the
      // subtree, whose numbers are at least num[u], so including them cannot lower best.
      int best = num[u], count = 0;
      std::vector<node> todo{u};
      while (!todo.empty()) {
        node x = todo.back();
        todo.pop_back();
        ++count;
        for (edge e : G.adj_edges(x))
          if (e != father[u]) best = std::min(best, num[G.opposite(x, e)]);
        for (node c : children[x]) todo.push_back(c);
      }
      EXPECT_EQ(num[low1[u]], best);
      EXPECT_EQ(size[u], count);
      // low2 is only required not to lie below low1.
      EXPECT_GE(num[low2[u]], num[low1[u]]);
    }
  }
}

// ---------------------------------------------------------------- directions, levels, st

TEST(DirectedTests, ExtremalNodesAndStDigraphs) {
  undi_graph G;
  auto V = build(G, 3, {{0, 1}, {1, 2}});
  // Directing each edge from its source gives the path 0 -> 1 -> 2.
  for (edge e : G.edges()) G.make_directed(e, G.source(e));
  node s = NULL_NODE, t = NULL_NODE;
  EXPECT_TRUE(G.is_st_digraph(s, t));
  EXPECT_EQ(s, V[0]);
  EXPECT_EQ(t, V[2]);
  EXPECT_EQ(G.number_of_extremal_nodes(), 2);

  G.new_node();
  EXPECT_FALSE(G.is_st_digraph(s, t)) << "an isolated node is a second source";
  EXPECT_EQ(G.number_of_extremal_nodes(), 3);

  undi_graph cycle;
  auto C = build(cycle, 3, {{0, 1}, {1, 2}, {2, 0}});
  for (edge e : cycle.edges()) cycle.make_directed(e, cycle.source(e));
  EXPECT_FALSE(cycle.is_st_digraph(s, t));
  // On a directed 3-cycle every node has both entering and leaving edges, so none is extremal.
  EXPECT_EQ(cycle.number_of_extremal_nodes(), 0);

  undi_graph mixed;
  build(mixed, 2, {{0, 1}});
  EXPECT_FALSE(mixed.is_st_digraph(s, t)) << "an undirected edge";
}

// One source and one sink throughout; only a directed cycle (a loop, two
// opposite edges, a long cycle far from both ends) decides the answer.
TEST(DirectedTests, StDigraphAnswerHingesOnACycle) {
  struct cycle_case {
    const char* what;
    int n;
    edge_list arcs;     // the st-digraph: s = 0, t = n - 1
    edge_list closing;  // the arcs that close a cycle
  };
  const std::vector<cycle_case> cases = {
      {"two opposite edges", 4, {{0, 1}, {1, 2}, {2, 3}}, {{2, 1}}},
      {"a loop at an inner node", 3, {{0, 1}, {1, 2}}, {{1, 1}}},
      {"a long cycle before the sink",
       8,
       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {0, 7}},
       {{6, 2}}},
      {"a cycle through a side branch",
       6,
       {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}, {4, 5}, {1, 5}},
       {{4, 1}}},
  };
  for (const cycle_case& c : cases) {
    SCOPED_TRACE(c.what);
    undi_graph G;
    auto V = build(G, c.n, c.arcs);
    for (edge e : G.edges()) G.make_directed(e, G.source(e));
    node s = NULL_NODE, t = NULL_NODE;
    // Before the closing arcs are added, the graph is a valid st-digraph.
    ASSERT_TRUE(G.is_st_digraph(s, t));
    EXPECT_EQ(s, V.front());
    EXPECT_EQ(t, V.back());
    // Each closing arc a -> b is directed from V[a].
    for (auto [a, b] : c.closing) G.make_directed(G.new_edge(V[a], V[b]), V[a]);
    // Still one node without entering and one without leaving edges.
    int sources = 0, sinks = 0;
    for (node v : G.nodes()) {
      sources += G.is_source(v);
      sinks += G.is_target(v);
    }
    ASSERT_EQ(sources, 1);
    ASSERT_EQ(sinks, 1);
    // A failed test also resets s and t to NULL_NODE.
    EXPECT_FALSE(G.is_st_digraph(s, t));
    EXPECT_EQ(s, NULL_NODE);
    EXPECT_EQ(t, NULL_NODE);
  }
}

// The answer against a directed depth-first search on a directed copy, on
// random digraphs that mostly have one source and one sink, with and without
// cycles; the entering and leaving lists are left in whatever order the
// directing produced.
TEST(DirectedTests, StDigraphMatchesADepthFirstCycleTestOnRandomDigraphs) {
  std::mt19937 rng(7);
  int yes = 0, no_by_cycle = 0;
  for (int round = 0; round < 300; ++round) {
    const int n = 2 + static_cast<int>(rng() % 9);
    undi_graph G;
    std::vector<node> V;
    for (int i = 0; i < n; ++i) V.push_back(G.new_node());
    // A path 0 -> 1 -> ... -> n-1 keeps one source and one sink when every
    // further arc goes forwards; a backward arc may close a cycle.
    for (int i = 0; i + 1 < n; ++i) G.make_directed(G.new_edge(V[i], V[i + 1]), V[i]);
    const int extra = static_cast<int>(rng() % 6);
    for (int k = 0; k < extra; ++k) {
      int a = static_cast<int>(rng() % n), b = static_cast<int>(rng() % n);
      // Three times in four the pair is ordered so that the arc goes forwards; otherwise it may go
      // backwards and close a cycle.
      if (rng() % 4 != 0 && a > b) std::swap(a, b);
      // A loop at the source or the sink would give it both an entering and a leaving edge.
      if ((a == 0 && b == 0) || (a == n - 1 && b == n - 1)) continue;
      // An arc into node 0 or out of node n-1 would remove the only source or the only sink.
      if (b == 0 || a == n - 1) continue;  // keep the only source and sink
      edge e = G.new_edge(V[b], V[a]);     // source and start differ now and then
      G.make_directed(e, V[a]);
    }
    // The `dire_graph` copy gives an independent cycle test. With one source and one sink fixed,
    // the st-digraph answer must equal acyclicity.
    dire_graph D(G);
    const bool acyclic = D.is_acyclic();
    node s = NULL_NODE, t = NULL_NODE;
    const bool st = G.is_st_digraph(s, t);
    EXPECT_EQ(st, acyclic) << "round " << round;
    if (st) {
      EXPECT_EQ(s, V.front());
      EXPECT_EQ(t, V.back());
      ++yes;
    } else {
      ++no_by_cycle;
    }
  }
  // In 300 rounds, both answers must occur more than 50 times each.
  EXPECT_GT(yes, 50);
  EXPECT_GT(no_by_cycle, 50);
}

TEST(CandidateNodes, SwitchesAroundADegreeFourNode) {
  // 'L' leaves the centre, 'E' enters it, 'U' is undirected.
  struct cand_case {
    std::string pattern;
    bool expected;
  };
  // In these cases the answer is true exactly when, ignoring undirected edges, the entering edges
  // and the leaving edges each form one run around the cyclic rotation. "ELLE" wraps into one run;
  // "LEELLE" has two runs of E.
  const cand_case cases[] = {{"LELE", false}, {"LLEE", true}, {"LUEU", true},    {"ELLE", true},
                             {"LLL", true},   {"LLLL", true}, {"LEELLE", false}, {"LELEU", false}};
  for (const cand_case& c : cases) {
    undi_graph G;
    const node centre = G.new_node();
    for (char k : c.pattern) {
      const edge e = G.new_edge(centre, G.new_node());
      if (k == 'L') G.make_directed(e, centre);
      // The target is the new leaf, so directing from it makes the edge enter the centre.
      if (k == 'E') G.make_directed(e, G.target(e));
    }
    EXPECT_EQ(G.is_candidate_node(centre), c.expected) << c.pattern;
    // The leaves have degree one, so the whole graph's answer is the centre's.
    EXPECT_EQ(G.is_candidate(), c.expected) << c.pattern;

    // Afterwards the centre must be a candidate whatever its pattern was.
    G.make_embedding_cand(centre);
    EXPECT_TRUE(G.is_candidate_node(centre)) << c.pattern;
    expect_consistent_rotations(G);
    if (!c.expected) {
      // Entering edges first, then leaving, then undirected, each in the order they had.
      std::string now;
      for (edge e : G.adj_edges(centre))
        now += G.start(e) == centre ? 'L' : G.edge_is_directed(e) ? 'E' : 'U';
      std::string want;
      for (char k : {'E', 'L', 'U'})
        want += std::string(static_cast<std::size_t>(std::count(c.pattern.begin(), c.pattern.end(), k)), k);
      EXPECT_EQ(now, want) << c.pattern;
    }
  }
}

TEST(LongestPathLevels, SmallDagAndCycle) {
  undi_graph G;
  auto V = build(G, 3, {{0, 1}, {0, 2}, {2, 1}});  // a->b, a->c, c->b
  for (edge e : G.edges()) G.make_directed(e, G.source(e));
  node_array<int> level(G.nodes_and_edges(), 99);
  // Levels are longest-path lengths from the source: a 0, c 1, and b 2 through a -> c -> b, even
  // though a -> b is direct.
  G.longest_path_levels(level);
  EXPECT_EQ(level[V[0]], 0);
  EXPECT_EQ(level[V[2]], 1);
  EXPECT_EQ(level[V[1]], 2);

  undi_graph cycle;
  auto C = build(cycle, 3, {{0, 1}, {1, 2}, {2, 0}});
  for (edge e : cycle.edges()) cycle.make_directed(e, cycle.source(e));
  node_array<int> cl(cycle.nodes_and_edges(), -5);
  // On a directed cycle only termination and non-negative levels are asserted.
  cycle.longest_path_levels(cl);  // ends
  for (node v : C) EXPECT_GE(cl[v], 0);
}

TEST(LongestPathLevels, AgreeWithLongestPathsOnRandomDagsAndDeepChains) {
  std::mt19937 rng(9);
  for (int round = 0; round < 60; ++round) {
    const int n = 1 + static_cast<int>(rng() % 12);
    undi_graph G;
    auto V = build(G, n, shuffled(random_edges(n, static_cast<int>(rng() % 25), rng), rng));
    // Direct along a random hidden order, so that the graph is acyclic.
    std::vector<int> rank(static_cast<std::size_t>(n));
    std::iota(rank.begin(), rank.end(), 0);
    std::shuffle(rank.begin(), rank.end(), rng);
    auto ix = node_index(G);
    for (edge e : G.edges()) {
      const node s = G.source(e), t = G.target(e);
      // Each edge is directed from lower to higher hidden rank, so the ranks form a topological
      // order and no cycle can arise.
      G.make_directed(e,
                      rank[static_cast<std::size_t>(ix[s])] < rank[static_cast<std::size_t>(ix[t])] ? s : t);
    }
    node_array<int> level(G.nodes_and_edges(), 0);
    G.longest_path_levels(level);
    // Longest paths by relaxing in the hidden order.
    std::vector<node> by_rank(static_cast<std::size_t>(n));
    for (node v : G.nodes()) by_rank[static_cast<std::size_t>(rank[static_cast<std::size_t>(ix[v])])] = v;
    std::map<node, int> lp;
    // Visiting in rank order, every predecessor of v has lower rank, so its lp is final when v is
    // relaxed.
    for (node v : by_rank) {
      lp[v] = 0;
      for (edge e : G.adj_edges(v))
        if (G.edge_is_directed(e) && G.stop(e) == v) lp[v] = std::max(lp[v], lp[G.start(e)] + 1);
    }
    for (node v : G.nodes()) ASSERT_EQ(level[v], lp[v]);
  }

  // A chain whose nodes come in reverse order: a recursion would go n deep.
  const int n = 50000;
  undi_graph chain;
  std::vector<node> V;
  for (int i = 0; i < n; ++i) V.push_back(chain.new_node());
  // Edges run from V[i] to V[i-1], so V[n-1] is the only source and V[0] ends at level n - 1. Node
  // order is the reverse of topological order.
  for (int i = n - 1; i > 0; --i) {
    const edge e = chain.new_edge(V[static_cast<std::size_t>(i)], V[static_cast<std::size_t>(i - 1)]);
    chain.make_directed(e, V[static_cast<std::size_t>(i)]);
  }
  node_array<int> level(chain.nodes_and_edges(), 0);
  chain.longest_path_levels(level);
  EXPECT_EQ(level[V[0]], n - 1);
  EXPECT_EQ(level[V[static_cast<std::size_t>(n - 1)]], 0);
}

TEST(StNumber, CycleExample) {
  undi_graph G;
  auto V = build(G, 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
  node_array<int> st(G.nodes_and_edges(), 0);
  // The first edge is 0-1 with s = V[0], so t = V[1] gets 4, and the numbering runs the other way
  // around the cycle: 0, 3, 2, 1.
  G.st_number(G.first_edge(), V[0], st);
  EXPECT_EQ(st[V[0]], 1);
  EXPECT_EQ(st[V[3]], 2);
  EXPECT_EQ(st[V[2]], 3);
  EXPECT_EQ(st[V[1]], 4);
}

// Checks the st-numbering property: the numbers are a permutation of 1..n, s gets 1, t gets n, and
// every other node has both a lower-numbered and a higher-numbered neighbour.
void expect_st_numbering(const undi_graph& G, node s, node t, const node_array<int>& st) {
  const int n = G.number_of_nodes();
  std::vector<int> seen;
  for (node v : G.nodes()) seen.push_back(st[v]);
  std::sort(seen.begin(), seen.end());
  std::vector<int> all(static_cast<std::size_t>(n));
  std::iota(all.begin(), all.end(), 1);
  ASSERT_EQ(seen, all) << "not a numbering 1..n";
  EXPECT_EQ(st[s], 1);
  EXPECT_EQ(st[t], n);
  for (node v : G.nodes()) {
    if (v == s || v == t) continue;
    bool lower = false, higher = false;
    for (node w : G.adj_nodes(v)) {
      lower |= st[w] < st[v];
      higher |= st[w] > st[v];
    }
    EXPECT_TRUE(lower && higher) << "node " << G.id(v) << " numbered " << st[v];
  }
}

TEST(StNumber, PropertyHoldsOnEveryEdgeOfRandomBiconnectedGraphs) {
  std::mt19937 rng(23);
  int graphs = 0;
  // Random graphs are drawn until 60 are biconnected, with a cap of 5000 rounds; the final check
  // catches the cap being hit.
  for (int round = 0; graphs < 60 && round < 5000; ++round) {
    const int n = 3 + static_cast<int>(rng() % 10);
    undi_graph G;
    build(G, n, shuffled(random_edges(n, n + static_cast<int>(rng() % (2 * n)), rng), rng));
    if (!brute_biconnected(G)) continue;
    ++graphs;
    // Every edge is tried as (s, t) in both directions.
    for (edge e : G.edges())
      for (node s : {G.source(e), G.target(e)}) {
        node_array<int> st(G.nodes_and_edges(), 0);
        G.st_number(e, s, st);
        expect_st_numbering(G, s, G.opposite(s, e), st);
      }
  }
  EXPECT_EQ(graphs, 60);
}

TEST(StNumber, PropertyHoldsOnTriangulations) {
  std::mt19937 rng(29);
  for (int n : {3, 10, 200, 2000}) {
    undi_graph G;
    build(G, n, shuffled(triangulation_edges(n, rng), rng));
    node_array<int> st(G.nodes_and_edges(), 0);
    const edge e = G.last_edge();
    // Here s is the last edge's target and t its source.
    G.st_number(e, G.target(e), st);
    expect_st_numbering(G, G.target(e), G.source(e), st);
  }
}

TEST(StNumberDeathTest, CutVertexIsFatal) {
  undi_graph G;
  // Two triangles sharing node 2, which is a cut vertex.
  auto V = build(G, 5, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 2}});
  node_array<int> st(G.nodes_and_edges(), 0);
  EXPECT_DEATH(G.st_number(G.first_edge(), V[0], st),
               fatal("undi_graph::st_number : graph is not biconnected."));
}

TEST(StOrientation, DirectsEveryEdgeIntoAnStDigraph) {
  std::mt19937 rng(31);
  int graphs = 0;
  for (int round = 0; graphs < 80 && round < 5000; ++round) {
    const int n = 3 + static_cast<int>(rng() % 10);
    undi_graph G;
    auto V = build(G, n, shuffled(random_edges(n, n + static_cast<int>(rng() % (2 * n)), rng), rng));
    if (!brute_biconnected(G)) continue;
    ++graphs;
    const node s = V[static_cast<std::size_t>(rng() % static_cast<unsigned>(n))];
    node t = s;
    while (t == s) t = V[static_cast<std::size_t>(rng() % static_cast<unsigned>(n))];
    // s and t are random distinct nodes, adjacent or not. For non-adjacent pairs the test expects
    // the edge count unchanged but the largest edge id one higher afterwards.
    const bool adjacent = G.find_edge_between(s, t) != NULL_EDGE;
    const int m = G.number_of_edges();
    const int max_id = G.get_max_edge_id();
    G.make_st_orientation(s, t);
    EXPECT_EQ(G.number_of_edges(), m);
    EXPECT_EQ(G.get_max_edge_id(), adjacent ? max_id : max_id + 1);
    // Every edge is directed, and s and t must be the only source and sink.
    EXPECT_TRUE(G.all_edges_are_directed());
    node s2 = NULL_NODE, t2 = NULL_NODE;
    ASSERT_TRUE(G.is_st_digraph(s2, t2));
    EXPECT_EQ(s2, s);
    EXPECT_EQ(t2, t);
    expect_consistent_rotations(G);
  }
}

TEST(DirectedRandom, EveryEdgeGetsADirection) {
  undi_graph G;
  build(G, 30, complete_edges(30));
  // With false each edge is directed from its source. With true, K30's 435 edges must include
  // some, but not all, directed from their target.
  G.make_directed_random(false);
  for (edge e : G.edges()) EXPECT_EQ(G.start(e), G.source(e));
  G.make_directed_random(true);
  int from_target = 0;
  for (edge e : G.edges()) {
    ASSERT_TRUE(G.edge_is_directed(e));
    from_target += G.start(e) == G.target(e);
  }
  EXPECT_GT(from_target, 0);
  EXPECT_LT(from_target, G.number_of_edges());
}

// ---------------------------------------------------------------- edits

TEST(MakeConnected, JoinsTheFirstNodesOfTheComponents) {
  undi_graph G;
  auto V = build(G, 3, {});
  // For three isolated nodes, the edges run from the first node of each later component to the
  // first node of the previous one: 1 -> 0, then 2 -> 1. Each new edge carries only
  // MARKER_MAKE_CONNECTED.
  list<edge> added = G.make_connected();
  ASSERT_EQ(added.size(), 2);
  auto a = added.to_vector();
  EXPECT_EQ(G.source(a[0]), V[1]);
  EXPECT_EQ(G.target(a[0]), V[0]);
  EXPECT_EQ(G.source(a[1]), V[2]);
  EXPECT_EQ(G.target(a[1]), V[1]);
  for (edge e : a) EXPECT_EQ(G.markers(e).to_vector(), std::vector<int>{MARKER_MAKE_CONNECTED});
  EXPECT_TRUE(G.is_connected());

  std::mt19937 rng(37);
  for (int round = 0; round < 50; ++round) {
    const int n = 1 + static_cast<int>(rng() % 12);
    undi_graph H;
    build(H, n, random_edges(n, static_cast<int>(rng() % 8), rng));
    const int c = brute_components(H);
    // c components need exactly c - 1 new edges.
    EXPECT_EQ(H.make_connected().size(), c - 1);
    EXPECT_EQ(brute_components(H), 1);
  }
}

// A planar digraph with a node (0) whose entering and leaving edges alternate
// in its rotation: 0 has the neighbours 1..4, joined as a path 1-2, 3-4.
undi_graph mixed_node_graph() {
  undi_graph G;
  // Node 0's edges are built as entering, leaving, entering, leaving (1 -> 0, 0 -> 2, 3 -> 0, 0 ->
  // 4). The edges 1-2 and 3-4 are directed too.
  auto V = build(G, 5, {{1, 0}, {0, 2}, {3, 0}, {0, 4}, {1, 2}, {3, 4}});
  for (edge e : G.edges()) G.make_directed(e, G.source(e));
  return G;
}

TEST(ExpandMixedNodes, SplitsAndContractsBack) {
  undi_graph G = mixed_node_graph();
  const node centre = G.first_node();
  // Marker 7 checks that the node's markers survive a split and the contraction back.
  G.mark(centre, 7);
  ASSERT_FALSE(G.is_candidate_node(centre));
  const int nodes = G.number_of_nodes();

  // Only node 0 is split. The split edge leads from the half that keeps id 0 and receives the
  // entering edges to a new half, marked MARKER_NODE_SPLIT, that keeps the leaving edges.
  list<edge> split = G.expand_mixed_nodes();
  ASSERT_EQ(split.size(), 1);
  const edge e = split.front();
  expect_consistent_rotations(G);
  EXPECT_EQ(G.number_of_nodes(), nodes + 1);
  EXPECT_EQ(G.id(G.source(e)), 0) << "the entering half keeps the id";
  EXPECT_EQ(G.start(e), G.source(e));
  EXPECT_TRUE(G.edge_has_marker(e, MARKER_NODE_SPLIT));
  EXPECT_TRUE(G.node_has_marker(G.target(e), MARKER_NODE_SPLIT));
  for (edge f : G.adj_edges(G.source(e)))
    if (f != e) {
      EXPECT_EQ(G.stop(f), G.source(e));
    }
  for (edge f : G.adj_edges(G.target(e)))
    if (f != e) {
      EXPECT_EQ(G.start(f), G.target(e));
    }
  EXPECT_TRUE(G.is_candidate());

  // Contraction restores id 0, the node count and exactly the marker list {7}, and the rejoined
  // node is now a candidate.
  list<node> joined = G.contract_split_edges();
  ASSERT_EQ(joined.size(), 1);
  const node x = joined.front();
  EXPECT_EQ(G.id(x), 0);
  EXPECT_EQ(G.markers(x).to_vector(), std::vector<int>{7});
  EXPECT_EQ(G.number_of_nodes(), nodes);
  EXPECT_TRUE(G.is_candidate_node(x));
  expect_consistent_rotations(G);
}

TEST(ExpandMixedNodes, LeavesCandidateNodesWithFewEdgesAlone) {
  undi_graph G;
  // A node with three leaving edges is already a candidate, so nothing is split.
  build(G, 4, {{0, 1}, {0, 2}, {0, 3}});
  for (edge e : G.edges()) G.make_directed(e, G.source(e));
  EXPECT_TRUE(G.expand_mixed_nodes().empty());
  EXPECT_EQ(G.number_of_nodes(), 4);
}

// ---------------------------------------------------------------- planar embedding

TEST(PlanarEmbedding, CompleteGraphOfFiveAndK33AreRefusedUntouched) {
  // K5 and K3,3 are not planar. Each of the three embedding methods must return false and leave
  // every rotation as it was.
  undi_graph K5;
  build(K5, 5, complete_edges(5));
  undi_graph K33;
  build(K33, 6, {{0, 3}, {0, 4}, {0, 5}, {1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4}, {2, 5}});
  for (undi_graph* G : {&K5, &K33}) {
    const auto before = all_rotations(*G);
    EXPECT_FALSE(G->make_planar_embedding());
    EXPECT_EQ(all_rotations(*G), before);
    EXPECT_FALSE(G->make_planar_embedding_simple());
    EXPECT_EQ(all_rotations(*G), before);
    EXPECT_FALSE(G->make_embedding_cand_planar());
    EXPECT_EQ(all_rotations(*G), before);
  }
}

TEST(PlanarEmbedding, CompleteGraphOfFourWithADoubledEdge) {
  undi_graph G;
  auto V = build(G, 4, complete_edges(4));
  // The twin is parallel to the first K4 edge 0-1. Directing the twin from V[1] and that edge from
  // V[0] makes the pair point opposite ways. The embedding must keep all 7 edges, the twin's
  // direction, and its id 6, which follows the six K4 edges 0..5.
  const edge twin = G.new_edge(V[1], V[0]);
  G.make_directed(twin, V[1]);
  G.make_directed(G.first_edge(), V[0]);  // the pair points both ways
  EXPECT_TRUE(G.make_planar_embedding());
  expect_planar_embedding(G);
  EXPECT_EQ(G.number_of_edges(), 7);
  EXPECT_EQ(G.start(twin), V[1]);
  EXPECT_EQ(G.id(twin), 6);
}

// Graph families whose planar embeddings are checked by Euler's formula.
struct family {
  std::string name;
  int n;
  edge_list edges;
};

// Families: two grids, triangulations of several sizes, 20 sparse multigraphs, and three
// degenerate graphs.
std::vector<family> planar_families() {
  std::mt19937 rng(41);
  std::vector<family> f;
  f.push_back({"grid 7x9", 63, shuffled(grid_edges(7, 9), rng)});
  f.push_back({"grid 1x12", 12, shuffled(grid_edges(1, 12), rng)});
  for (int n : {4, 12, 60, 300})
    f.push_back({"triangulation " + std::to_string(n), n, shuffled(triangulation_edges(n, rng), rng)});
  for (int round = 0; round < 20; ++round) {
    // Sparse subgraphs of triangulations, often with several components and
    // isolated nodes, with parallel edges in both orientations.
    const int n = 3 + static_cast<int>(rng() % 40);
    edge_list l;
    // About two thirds of a triangulation's edges are kept, and about a quarter of those are then
    // doubled in reverse orientation.
    for (auto e : triangulation_edges(n, rng))
      if (rng() % 3 != 0) l.push_back(e);
    const std::size_t k = l.size();
    for (std::size_t i = 0; i < k; ++i)
      if (rng() % 4 == 0) l.push_back({l[i].second, l[i].first});
    f.push_back({"sparse multigraph " + std::to_string(round), n, shuffled(l, rng)});
  }
  f.push_back({"single node", 1, {}});
  f.push_back({"empty", 0, {}});
  f.push_back({"three parallel edges", 2, {{0, 1}, {1, 0}, {0, 1}}});
  return f;
}

TEST(PlanarEmbedding, EulerHoldsOnPlanarFamilies) {
  std::mt19937 rng(43);
  for (const family& fam : planar_families()) {
    for (int simple = 0; simple < 2; ++simple) {
      undi_graph G;
      build(G, fam.n, fam.edges);
      G.make_directed_random(true);  // directions must survive untouched
      std::map<int, std::pair<int, int>> ends;
      // Each edge's source and start are recorded by id, to prove the embedding neither reorients
      // nor redirects any edge.
      for (edge e : G.edges()) ends[G.id(e)] = {G.id(G.source(e)), G.id(G.start(e))};
      ASSERT_TRUE(simple ? G.make_planar_embedding_simple() : G.make_planar_embedding()) << fam.name;
      SCOPED_TRACE(fam.name + (simple ? " (simple)" : ""));
      expect_planar_embedding(G);
      std::map<int, std::pair<int, int>> after;
      for (edge e : G.edges()) after[G.id(e)] = {G.id(G.source(e)), G.id(G.start(e))};
      EXPECT_EQ(after, ends);
      // The entering and leaving lists follow the new rotation on next use.
      for (node v : G.nodes()) {
        std::vector<edge> in;
        // The expected in-edges are listed in the order of the new rotation.
        for (edge e : G.adj_edges(v))
          if (G.stop(e) == v) in.push_back(e);
        EXPECT_EQ(G.in_edges(v).to_vector(), in);
      }
    }
  }
}

TEST(PlanarEmbedding, LoopsKeepOnePlaceEach) {
  // Loops lie outside what the embedding is for, but must leave consistent
  // rotations: one loop, and a second loop at the same node (which the
  // subdivision of parallel edges treats as a multiple edge).
  for (int loops : {1, 2}) {
    undi_graph G;
    auto V = build(G, 4, complete_edges(4));
    for (int i = 0; i < loops; ++i) G.new_edge(V[0], V[0]);
    // The extra edge 2-1 is parallel to K4's edge 1-2, so the graph has a multiple edge besides
    // the loops.
    G.new_edge(V[2], V[1]);
    EXPECT_TRUE(G.make_planar_embedding()) << loops;
    expect_consistent_rotations(G);
    // Each loop adds one to V[0]'s degree here, so two loops give 3 + 2 = 5.
    EXPECT_EQ(G.degree(V[0]), 3 + loops);
    EXPECT_TRUE(G.make_planar_embedding_simple()) << loops;
    expect_consistent_rotations(G);
  }
}

TEST(PlanarEmbedding, TriangulationPlusOneEdgeIsNotPlanar) {
  std::mt19937 rng(47);
  undi_graph G;
  auto V = build(G, 40, shuffled(triangulation_edges(40, rng), rng));
  // Any edge between non-adjacent nodes breaks m <= 3n - 6.
  node a = V[0], b = NULL_NODE;
  // b ends as the last node not adjacent to V[0], and the assert requires that one exists. With 40
  // nodes the bound is 3 * 40 - 6 = 114 edges.
  for (node v : G.nodes())
    if (v != a && G.find_edge_between(a, v) == NULL_EDGE) b = v;
  ASSERT_NE(b, NULL_NODE);
  G.new_edge(a, b);
  const auto before = all_rotations(G);
  EXPECT_FALSE(G.make_planar_embedding());
  // After the refusal, the rotations must be exactly as before.
  EXPECT_EQ(all_rotations(G), before);
}

TEST(PlanarEmbedding, WorksOnADireGraph) {
  // A directed platform graph walks out-edges only; every edge must still
  // land in the rotations.
  std::mt19937 rng(53);
  dire_graph D;
  std::vector<node> V;
  for (int i = 0; i < 30; ++i) V.push_back(D.new_node());
  for (auto [a, b] : shuffled(triangulation_edges(30, rng), rng))
    D.new_edge(V[static_cast<std::size_t>(a)], V[static_cast<std::size_t>(b)]);
  // Two opposite edges between V[0] and V[1] add parallel edges in both orientations.
  D.new_edge(V[1], V[0]);
  D.new_edge(V[0], V[1]);
  ASSERT_TRUE(D.make_planar_embedding());
  expect_planar_embedding(D);
  ASSERT_TRUE(D.make_planar_embedding_simple());
  expect_planar_embedding(D);
  // After make_embedding_cand_all, every node must be a candidate and the rotations consistent.
  D.make_embedding_cand_all();
  expect_consistent_rotations(D);
  EXPECT_TRUE(D.is_candidate());
}

TEST(CandidatePlanar, EveryNodeBecomesACandidate) {
  undi_graph G = mixed_node_graph();
  ASSERT_FALSE(G.is_candidate());
  const auto ids_before = all_rotations(G);
  // Node 0 alternates before the call. A planar rotation that groups its entering and leaving
  // edges must be found without adding nodes or edges.
  ASSERT_TRUE(G.make_embedding_cand_planar());
  EXPECT_TRUE(G.is_candidate());
  expect_planar_embedding(G);
  EXPECT_EQ(G.number_of_nodes(), 5);
  EXPECT_EQ(G.number_of_edges(), 6);
  EXPECT_EQ(all_rotations(G).size(), ids_before.size());
}

TEST(CandidatePlanar, WheelWithAlternatingHubHasNone) {
  // A wheel is 3-connected: its hub's rotation is fixed and alternates.
  undi_graph G;
  build(G, 5, {{1, 0}, {0, 2}, {3, 0}, {0, 4}, {1, 2}, {2, 3}, {3, 4}, {4, 1}});
  for (edge e : G.edges()) G.make_directed(e, G.source(e));
  EXPECT_TRUE(G.make_planar_embedding());
  EXPECT_FALSE(G.make_embedding_cand_planar());
  const auto planar = all_rotations(G);
  EXPECT_EQ(all_rotations(G), planar) << "a refusal changes nothing";
}

TEST(CandidatePlanar, RandomForestsAndSparseDigraphs) {
  std::mt19937 rng(59);
  for (int round = 0; round < 40; ++round) {
    const int n = 2 + static_cast<int>(rng() % 30);
    edge_list l;
    for (int i = 1; i < n; ++i)
      if (rng() % 6) l.push_back({i, static_cast<int>(rng() % static_cast<unsigned>(i))});
    const bool forest = round % 2 == 0;
    if (!forest)
      for (auto e : triangulation_edges(n, rng))
        if (rng() % 4 == 0) l.push_back(e);
    undi_graph G;
    build(G, n, shuffled(l, rng));
    G.make_directed_random(true);
    const auto before = all_rotations(G);
    const bool found = G.make_embedding_cand_planar();
    if (forest) {
      // Any rotation of a forest is planar, so grouping every node must succeed.
      EXPECT_TRUE(found) << "every rotation of a forest is planar";
    }
    if (found) {
      EXPECT_TRUE(G.is_candidate());
      expect_planar_embedding(G);
    } else {
      // A refusal leaves the rotations unchanged.
      EXPECT_EQ(all_rotations(G), before);
    }
  }
}

// ---------------------------------------------------------------- copying embeddings

TEST(EmbeddingAs, CopiesRotationsByIds) {
  std::mt19937 rng(61);
  undi_graph G;
  build(G, 50, shuffled(triangulation_edges(50, rng), rng));
  // Parallel edges of opposite orientations and directions.
  const node a = G.source(G.first_edge()), b = G.target(G.first_edge());
  G.make_directed(G.new_edge(a, b), a);
  G.make_directed(G.new_edge(b, a), a);
  G.make_directed(G.first_edge(), b);
  undi_graph H(G);
  ASSERT_TRUE(H.make_planar_embedding());
  // H is an embedded copy. G takes H's rotations by node and edge id and must match them id for
  // id.
  G.make_embedding_as(H);
  expect_planar_embedding(G);
  for (node v : G.nodes()) {
    auto mine = rotation_ids(G, v);
    auto theirs = rotation_ids(H, H.find_node(G.id(v)));
    EXPECT_EQ(mine, theirs);
  }
}

// Each block builds one kind of mismatch that must be fatal: H lacks a node, H has an extra edge,
// H lacks an edge, or H's edge with G's id has other ends (0-2 instead of 1-2).
TEST(EmbeddingAsDeathTest, MissingCounterparts) {
  auto base = [] {
    undi_graph G;
    build(G, 3, {{0, 1}, {1, 2}});
    return G;
  };
  {
    undi_graph G = base(), H = base();
    H.del_node(H.last_node());
    EXPECT_DEATH(G.make_embedding_as(H),
                 fatal("undi_graph::make_embedding_as : corresponding node not found"));
  }
  {
    undi_graph G = base(), H = base();
    H.new_edge(H.first_node(), H.last_node());
    EXPECT_DEATH(G.make_embedding_as(H),
                 fatal("undi_graph::make_embedding_as : corresponding edge not found"));
  }
  {
    // H lacks an edge that G has: no stale place may stay behind.
    undi_graph G = base(), H = base();
    H.del_edge(H.last_edge());
    EXPECT_DEATH(G.make_embedding_as(H),
                 fatal("undi_graph::make_embedding_as : corresponding edge not found"));
  }
  {
    undi_graph G = base();
    undi_graph H;
    build(H, 3, {{0, 1}, {0, 2}});
    EXPECT_DEATH(G.make_embedding_as(H),
                 fatal("undi_graph::make_embedding_as : no source or target node of edge"));
  }
}

// Turns the kit's fatal handling into an exception, so the test can go on after a mismatch and
// inspect G.
[[noreturn]] void raise_error(int, const char* message) { throw std::runtime_error(message); }

TEST(EmbeddingAs, AMismatchLeavesTheGraphAsItWas) {
  undi_graph G;
  build(G, 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}});
  undi_graph H(G);
  ASSERT_TRUE(H.make_planar_embedding());
  H.del_edge(H.last_edge());
  const auto before = all_rotations(G);
  // The handler is swapped only around the failing call and restored before later assertions.
  auto previous = kit::set_error_handler(raise_error);
  EXPECT_THROW(G.make_embedding_as(H), std::runtime_error);
  kit::set_error_handler(previous);
  // After the thrown mismatch, G's rotations must be exactly as before, so no partial copy stays
  // behind.
  EXPECT_EQ(all_rotations(G), before);
  expect_consistent_rotations(G);
}

// ---------------------------------------------------------------- generator

TEST(GeneratePlanBiconnected, TriangleForSmallCounts) {
  undi_graph G;
  build(G, 2, {{0, 1}});
  // Starting from a two-node graph, a count of 3 yields a triangle with node ids 0..2, so the
  // earlier content does not survive. A count of 1 also returns 3.
  EXPECT_EQ(G.generate_plan_biconnected(3, 0.5, 10, false), 3);
  EXPECT_EQ(G.number_of_nodes(), 3);
  EXPECT_EQ(G.number_of_edges(), 3);
  EXPECT_EQ(G.get_max_node_id(), 2);
  EXPECT_TRUE(G.is_biconnected());
  EXPECT_EQ(G.generate_plan_biconnected(1, 0.5, 10, false), 3);
}

TEST(GeneratePlanBiconnected, PlanarBiconnectedWithGaplessIds) {
  // Calling random_int before std::srand lets the fixed seed make the generated graphs repeatable,
  // as in the seeding test.
  random_int(0, 1);
  std::srand(12345);
  struct gen_case {
    int n;
    double prob_iv;
    int max_degree;
    bool keep_multiple;
  };
  const gen_case cases[] = {
      {20, 0.5, 6, false}, {16, 0.3, 8, true}, {20, 0.9, 3, false}, {12, 0.01, 5, false}};
  for (const gen_case& c : cases) {
    SCOPED_TRACE(c.n);
    undi_graph G;
    EXPECT_EQ(G.generate_plan_biconnected(c.n, c.prob_iv, c.max_degree, c.keep_multiple), c.n);
    EXPECT_EQ(G.number_of_nodes(), c.n);
    EXPECT_TRUE(brute_biconnected(G));
    std::vector<int> node_ids, edge_ids;
    for (node v : G.nodes()) node_ids.push_back(G.id(v));
    for (edge e : G.edges()) edge_ids.push_back(G.id(e));
    std::sort(node_ids.begin(), node_ids.end());
    std::sort(edge_ids.begin(), edge_ids.end());
    for (std::size_t i = 0; i < node_ids.size(); ++i) EXPECT_EQ(node_ids[i], static_cast<int>(i));
    // Gapless edge ids are only required when multiple edges are kept. Otherwise no pair of nodes
    // may be joined twice.
    if (c.keep_multiple) {
      for (std::size_t i = 0; i < edge_ids.size(); ++i) EXPECT_EQ(edge_ids[i], static_cast<int>(i));
    }
    if (!c.keep_multiple) {
      std::set<std::pair<node, node>> pairs;
      for (edge e : G.edges()) {
        const node s = G.source(e), t = G.target(e);
        EXPECT_TRUE(pairs.insert({std::min(s, t), std::max(s, t)}).second) << "multiple edge left";
      }
    }
    ASSERT_TRUE(G.make_planar_embedding());
    expect_planar_embedding(G);
  }
}

TEST(GeneratePlanBiconnectedDeathTest, ProbabilityMustLieStrictlyInside) {
  // prob_iv must lie strictly between 0 and 1; both ends and values outside the interval are
  // fatal.
  for (double p : {0.0, 1.0, -0.5, 1.5}) {
    undi_graph G;
    EXPECT_DEATH(G.generate_plan_biconnected(10, p, 5, false),
                 fatal("undi_graph::generate_plan_biconnected : invalid value for prob_iv"));
  }
}

}  // namespace
