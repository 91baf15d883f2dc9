// kit::dfs: the order of its events on a small graph with a parallel edge, a
// loop and an isolated node; stopping and resuming; sources that were
// reached before; a scan that starts at a given place; a deep path; and a
// cut-vertex search in the manner of the split components' biconnectivity
// walk, checked against the definition on random multigraphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "kit/dfs.h"
#include "kit/graph.h"

namespace {

using kit::edge;
using kit::graph;
using kit::node;

// Writes every event as a line: "D x e" (x discovered by e, "-" for none),
// "N u e w" (a non-tree edge), "F x e" (x finished); nodes and edges by their
// indices. It stops the walk at the event whose line is stop_at.
struct recorder : kit::dfs_visitor {
  std::vector<bool> seen;
  std::vector<std::string> events;
  std::string stop_at;
  bool stop = false;

  explicit recorder(const graph& G) : seen(static_cast<std::size_t>(G.node_index_bound()), false) {}
  static std::string name(node v) { return std::to_string(graph::index(v)); }
  static std::string name(edge e) { return e == nullptr ? "-" : "e" + std::to_string(graph::index(e)); }
  void note(const std::string& line) {
    events.push_back(line);
    if (line == stop_at) stop = true;
  }
  bool reached(node v) const { return seen[static_cast<std::size_t>(graph::index(v))]; }
  void discover(node v, edge via) {
    seen[static_cast<std::size_t>(graph::index(v))] = true;
    note("D " + name(v) + " " + name(via));
  }
  void non_tree_edge(node u, edge e, node w) { note("N " + name(u) + " " + name(e) + " " + name(w)); }
  void finish(node v, edge via) { note("F " + name(v) + " " + name(via)); }
  bool stopped() const { return stop; }
};

// Nodes 0..4; e0 0-1, e1 1-2, e2 2-0, e3 1-2 (parallel to e1), e4 a loop at
// 2, e5 2-3; node 4 is isolated.
struct fixture {
  graph G;
  std::vector<node> v;
  std::vector<edge> e;
  fixture() {
    for (int i = 0; i < 5; ++i) v.push_back(G.new_node());
    for (auto [a, b] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 0}, {1, 2}, {2, 2}, {2, 3}})
      e.push_back(G.new_edge(v[static_cast<std::size_t>(a)], v[static_cast<std::size_t>(b)]));
  }
};

TEST(KitDfs, EventsFollowTheRingsInOrder) {
  fixture f;
  recorder r(f.G);
  kit::dfs<kit::ring_adjacency> walk;
  EXPECT_TRUE(walk.add_source(f.v[0], r));
  EXPECT_TRUE(walk.run(r));
  // The tree edge is not reported from below; the parallel edge is, from
  // both ends, and the loop once per entry.
  const std::vector<std::string> expected{"D 0 -",    "D 1 e0",   "D 2 e1",   "N 2 e2 0", "N 2 e3 1",
                                          "N 2 e4 2", "N 2 e4 2", "D 3 e5",   "F 3 e5",   "F 2 e1",
                                          "N 1 e3 2", "F 1 e0",   "N 0 e2 2", "F 0 -"};
  EXPECT_EQ(r.events, expected);
  EXPECT_TRUE(walk.empty());

  // A source reached before is left alone; a new one starts a tree of its own.
  r.events.clear();
  EXPECT_FALSE(walk.add_source(f.v[2], r));
  EXPECT_TRUE(walk.add_source(f.v[4], r));
  EXPECT_TRUE(walk.run(r));
  EXPECT_EQ(r.events, (std::vector<std::string>{"D 4 -", "F 4 -"}));
}

TEST(KitDfs, AStopEndsTheRunAndKeepsTheFrames) {
  for (const std::string stop_at : {"N 2 e3 1", "F 3 e5"}) {
    SCOPED_TRACE(stop_at);
    fixture f;
    recorder r(f.G);
    r.stop_at = stop_at;
    kit::dfs<kit::ring_adjacency> walk;
    walk.add_source(f.v[0], r);
    EXPECT_FALSE(walk.run(r));
    EXPECT_EQ(r.events.back(), stop_at);
    EXPECT_FALSE(walk.empty());
    // Resumed, the walk goes on exactly where it stopped.
    const std::size_t before = r.events.size();
    r.stop = false;
    r.stop_at.clear();
    EXPECT_TRUE(walk.run(r));
    EXPECT_EQ(r.events.size(), 14u);
    EXPECT_NE(std::find(r.events.begin() + static_cast<std::ptrdiff_t>(before), r.events.end(), "F 0 -"),
              r.events.end());
    walk.clear();
    EXPECT_TRUE(walk.empty());
  }
}

TEST(KitDfs, ContinueFromScansAReachedSourceAgain) {
  fixture f;
  recorder r(f.G);
  r.seen[static_cast<std::size_t>(graph::index(f.v[2]))] = true;
  kit::dfs<kit::ring_adjacency> walk;
  walk.continue_from(f.v[2], r);
  EXPECT_TRUE(walk.run(r));
  // Not discovered again, but what lies beyond it is.
  const std::vector<std::string> expected{"D 1 e1", "D 0 e0",   "N 0 e2 2", "F 0 e0",   "N 1 e3 2",
                                          "F 1 e1", "N 2 e2 0", "N 2 e3 1", "N 2 e4 2", "N 2 e4 2",
                                          "D 3 e5", "F 3 e5",   "F 2 -"};
  EXPECT_EQ(r.events, expected);
}

TEST(KitDfs, TheSourcesScanCanStartAtAGivenPlace) {
  fixture f;
  recorder r(f.G);
  kit::dfs<kit::ring_adjacency> walk;
  // From e5's entry at node 2 on: only node 3 lies on that part of the ring.
  EXPECT_TRUE(walk.add_source(f.v[2], &f.e[5]->adj[0], r));
  EXPECT_TRUE(walk.run(r));
  EXPECT_EQ(r.events, (std::vector<std::string>{"D 2 -", "D 3 e5", "F 3 e5", "F 2 -"}));
}

TEST(KitDfs, APathAsDeepAsItIsLongIsWalkedWithoutRecursion) {
  const int n = 100000;
  graph G;
  std::vector<node> v;
  for (int i = 0; i < n; ++i) v.push_back(G.new_node());
  for (int i = 0; i + 1 < n; ++i)
    G.new_edge(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i + 1)]);
  struct finishing : kit::dfs_visitor {
    std::vector<bool> seen;
    std::vector<node> finished;
    bool reached(node x) const { return seen[static_cast<std::size_t>(graph::index(x))]; }
    void discover(node x, edge) { seen[static_cast<std::size_t>(graph::index(x))] = true; }
    void finish(node x, edge) { finished.push_back(x); }
  } vis;
  vis.seen.assign(static_cast<std::size_t>(n), false);
  kit::dfs<kit::ring_adjacency> walk;
  walk.add_source(v[0], vis);
  EXPECT_TRUE(walk.run(vis));
  ASSERT_EQ(vis.finished.size(), static_cast<std::size_t>(n));
  EXPECT_TRUE(std::equal(vis.finished.begin(), vis.finished.end(), v.rbegin()));
}

// ---------------------------------------------------------------- a cut-vertex search

// Numbers and low points by node index; the walk stops at the first node
// that cuts a son's subtree off (the split components' biconnectivity walk
// is of this kind).
struct cut_search : kit::dfs_visitor {
  std::vector<int> num, low;
  node root = nullptr;
  int count = 0, root_children = 0;
  bool cut = false;
  int& at(std::vector<int>& a, node x) { return a[static_cast<std::size_t>(graph::index(x))]; }
  bool reached(node x) const { return num[static_cast<std::size_t>(graph::index(x))] != 0; }
  void discover(node x, edge via) {
    at(num, x) = at(low, x) = ++count;
    if (via != nullptr && graph::opposite(x, via) == root) ++root_children;
  }
  void non_tree_edge(node u, edge, node w) { at(low, u) = std::min(at(low, u), at(num, w)); }
  void finish(node x, edge via) {
    if (via == nullptr) return;
    const node p = graph::opposite(x, via);
    if (p != root && at(low, x) >= at(num, p)) cut = true;
    at(low, p) = std::min(at(low, p), at(low, x));
  }
  bool stopped() const { return cut; }
};

bool biconnected_by_walk(const graph& G) {
  cut_search vis;
  vis.num.assign(static_cast<std::size_t>(G.node_index_bound()), 0);
  vis.low = vis.num;
  vis.root = G.first_node();
  kit::dfs<kit::ring_adjacency> walk;
  walk.add_source(vis.root, vis);
  return walk.run(vis) && vis.count == G.number_of_nodes() && vis.root_children == 1;
}

// Connected without the node of index skip (-1: none)?
bool connected_without_node(const graph& G, int skip) {
  std::vector<int> part(static_cast<std::size_t>(G.node_index_bound()));
  for (std::size_t i = 0; i < part.size(); ++i) part[i] = static_cast<int>(i);
  auto find = [&](int x) {
    while (part[static_cast<std::size_t>(x)] != x) x = part[static_cast<std::size_t>(x)];
    return x;
  };
  int parts = G.number_of_nodes() - (skip >= 0 ? 1 : 0);
  for (edge e : G.all_edges()) {
    const int a = graph::index(graph::source(e)), b = graph::index(graph::target(e));
    if (a == skip || b == skip || find(a) == find(b)) continue;
    part[static_cast<std::size_t>(find(a))] = find(b);
    --parts;
  }
  return parts == 1;
}

TEST(KitDfs, ACutVertexSearchAgreesWithTheDefinition) {
  std::mt19937 rng(37);
  int biconnected = 0;
  for (int round = 0; round < 400; ++round) {
    const int n = 3 + static_cast<int>(rng() % 6);
    const int m = n - 1 + static_cast<int>(rng() % static_cast<unsigned>(2 * n));
    graph G;
    std::vector<node> v;
    for (int i = 0; i < n; ++i) v.push_back(G.new_node());
    for (int k = 0; k < m; ++k) {
      const auto a = static_cast<std::size_t>(rng() % static_cast<unsigned>(n));
      auto b = static_cast<std::size_t>(rng() % static_cast<unsigned>(n - 1));
      if (b >= a) ++b;  // no loops
      G.new_edge(v[a], v[b]);
    }
    bool expected = connected_without_node(G, -1);
    for (int i = 0; i < n && expected; ++i) expected = connected_without_node(G, i);
    EXPECT_EQ(biconnected_by_walk(G), expected) << "round " << round;
    biconnected += expected ? 1 : 0;
  }
  // Both answers occur often enough to mean something.
  EXPECT_GT(biconnected, 40);
  EXPECT_LT(biconnected, 360);
}

}  // namespace
