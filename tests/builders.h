#pragma once
// Graph builders shared by the test suites and the benchmarks. The families
// come as edge lists over the nodes 0..n-1, so that a suite can shuffle,
// thin or extend them before it builds; build() and make_graph() turn a list
// into a graph whose node i is the i-th node made and whose edges are made in
// list order, each appended at both ends (a node's rotation is the order in
// which its edges are listed). Every random builder is deterministic for its
// seed or generator: suites compare exact ids and rotations on them.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_plan_undi_graph.h"
#include "_zx4_random.h"
#include "_zx4_undi_graph.h"
#include "kit/graph.h"

namespace kgl_test {

using edge_list = std::vector<std::pair<int, int>>;

// ---------------------------------------------------------------- edge lists

// K_n, pairs (a, b) with a < b in lexicographic order.
inline edge_list complete_edges(int n) {
  edge_list l;
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b) l.push_back({a, b});
  return l;
}

// K_{a,b}: sides 0..a-1 and a..a+b-1, pairs in lexicographic order.
inline edge_list complete_bipartite_edges(int a, int b) {
  edge_list l;
  for (int x = 0; x < a; ++x)
    for (int y = a; y < a + b; ++y) l.push_back({x, y});
  return l;
}

// 0-1-2-...-(n-1).
inline edge_list path_edges(int n) {
  edge_list l;
  for (int i = 0; i + 1 < n; ++i) l.push_back({i, i + 1});
  return l;
}

// 0-1-...-(n-1)-0.
inline edge_list cycle_edges(int n) {
  edge_list l;
  for (int i = 0; i < n; ++i) l.push_back({i, (i + 1) % n});
  return l;
}

// Centre 0 joined to the leaves 1..leaves.
inline edge_list star_edges(int leaves) {
  edge_list l;
  for (int i = 1; i <= leaves; ++i) l.push_back({0, i});
  return l;
}

// Hub 0 and the rim cycle 1..rim: the rim edges first, then the spokes.
inline edge_list wheel_edges(int rim) {
  edge_list l;
  for (int i = 1; i <= rim; ++i) l.push_back({i, i % rim + 1});
  for (int i = 1; i <= rim; ++i) l.push_back({0, i});
  return l;
}

// Node 0 joined to every node of the path 1..n-1, in path order.
inline edge_list fan_edges(int n) {
  edge_list l;
  for (int i = 1; i < n; ++i) {
    l.push_back({0, i});
    if (i + 1 < n) l.push_back({i, i + 1});
  }
  return l;
}

// rows x cols grid, node (r, c) = r * cols + c, row by row and at each node
// the edge to the right before the edge down. The rotations this order gives
// are not planar (right, down at a corner; left, right, down inside a row).
inline edge_list grid_edges(int rows, int cols) {
  edge_list l;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int v = r * cols + c;
      if (c + 1 < cols) l.push_back({v, v + 1});
      if (r + 1 < rows) l.push_back({v, v + cols});
    }
  return l;
}

// The same grid with the edge down before the edge to the right: around every
// node its edges come up, left, down, right, a planar rotation.
inline edge_list planar_grid_edges(int rows, int cols) {
  edge_list l;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int v = r * cols + c;
      if (r + 1 < rows) l.push_back({v, v + cols});
      if (c + 1 < cols) l.push_back({v, v + 1});
    }
  return l;
}

// The Petersen graph: outer cycle 0..4, spokes to 5..9, inner pentagram.
inline edge_list petersen_edges() {
  edge_list l;
  for (int i = 0; i < 5; ++i) {
    l.push_back({i, (i + 1) % 5});
    l.push_back({i, i + 5});
    l.push_back({5 + i, 5 + (i + 2) % 5});
  }
  return l;
}

// n nodes and 3n edges, deterministic: a ring plus two pseudo-random chords
// per node (loops and parallel edges included).
inline edge_list ring_with_chords_edges(int n) {
  edge_list l;
  unsigned x = 12345;
  for (int i = 0; i < n; ++i) {
    l.push_back({i, (i + 1) % n});
    for (int k = 0; k < 2; ++k) {
      x = x * 1103515245u + 12345u;
      l.push_back({i, static_cast<int>((x >> 8) % static_cast<unsigned>(n))});
    }
  }
  return l;
}

// A random stacked triangulation (maximal planar, 3n - 6 edges for n >= 3):
// from a triangle, every further node goes into a random face of the
// triangulation so far, the outer face included, joined to its three corners.
inline edge_list triangulation_edges(int n, std::mt19937& rng) {
  edge_list l = {{0, 1}, {1, 2}, {2, 0}};
  std::vector<std::array<int, 3>> faces = {{0, 1, 2}, {0, 2, 1}};
  for (int x = 3; x < n; ++x) {
    const std::size_t f = rng() % faces.size();
    const auto [a, b, c] = faces[f];
    l.push_back({x, a});
    l.push_back({x, b});
    l.push_back({x, c});
    faces[f] = {a, b, x};
    faces.push_back({b, c, x});
    faces.push_back({c, a, x});
  }
  return l;
}

// m random pairs without loops (a drawn loop moves its target one on);
// parallel edges stay.
inline edge_list random_edges(int n, int m, std::mt19937& rng) {
  edge_list l;
  for (int i = 0; i < m; ++i) {
    int a = static_cast<int>(rng() % static_cast<unsigned>(n));
    int b = static_cast<int>(rng() % static_cast<unsigned>(n));
    if (a == b) b = (b + 1) % n;
    l.push_back({a, b});
  }
  return l;
}

// The list in random order, each pair turned around with probability 1/2.
inline edge_list shuffled(edge_list l, std::mt19937& rng) {
  std::shuffle(l.begin(), l.end(), rng);
  for (auto& e : l)
    if (rng() % 2) std::swap(e.first, e.second);
  return l;
}

// ---------------------------------------------------------------- graphs

// Adds n nodes and the edges over them (indices into the new nodes) to G;
// returns the new nodes.
inline std::vector<node> build(undi_graph& G, int n, const edge_list& edges) {
  std::vector<node> V;
  V.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) V.push_back(G.new_node());
  for (auto [a, b] : edges) G.new_edge(V[static_cast<std::size_t>(a)], V[static_cast<std::size_t>(b)]);
  return V;
}

inline std::vector<kit::node> build(kit::graph& G, int n, const edge_list& edges) {
  std::vector<kit::node> V;
  V.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) V.push_back(G.new_node());
  for (auto [a, b] : edges) G.new_edge(V[static_cast<std::size_t>(a)], V[static_cast<std::size_t>(b)]);
  return V;
}

// n nodes with ids 0..n-1 and the edges in list order with ids 0, 1, ...
inline undi_graph make_graph(int n, const edge_list& edges) {
  undi_graph g;
  build(g, n, edges);
  return g;
}

inline undi_graph make_cycle(int n) { return make_graph(n, cycle_edges(n)); }

// A wheel: hub 0 joined to the cycle 1..rim.
inline undi_graph make_wheel(int rim) { return make_graph(rim + 1, wheel_edges(rim)); }

// rows x cols grid whose rotations are planar (planar_grid_edges).
inline undi_graph make_grid(int rows, int cols) {
  return make_graph(rows * cols, planar_grid_edges(rows, cols));
}

// A random connected graph without loops or multiple edges: node i > 0 joins
// a random earlier node, then random further pairs up to m edges, all in
// shuffled order.
inline undi_graph random_connected(int n, int m, unsigned seed) {
  std::mt19937 rng(seed);
  edge_list E;
  std::set<std::pair<int, int>> have;
  for (int i = 1; i < n; ++i) {
    const int j = std::uniform_int_distribution<int>(0, i - 1)(rng);
    E.push_back({j, i});
    have.insert({j, i});
  }
  while (static_cast<int>(E.size()) < m) {
    int a = std::uniform_int_distribution<int>(0, n - 1)(rng);
    int b = std::uniform_int_distribution<int>(0, n - 1)(rng);
    if (a == b) continue;
    if (a > b) std::swap(a, b);
    if (!have.insert({a, b}).second) continue;
    E.push_back({a, b});
  }
  std::shuffle(E.begin(), E.end(), rng);
  return make_graph(n, E);
}

// A connected planar graph with a planar rotation, bridges, pendant trees and
// faces sharing several edges: a grid with random edges removed (keeping it
// connected) and random pendant edges.
inline undi_graph random_planar(int rows, int cols, unsigned seed) {
  std::mt19937 rng(seed);
  undi_graph g = make_grid(rows, cols);
  for (edge e : g.all_edges()) {
    if (rng() % 3 != 0) continue;
    undi_graph h(g);
    h.del_edge(h.find_edge(g.id(e)));
    if (h.is_connected()) g.del_edge(e);
  }
  const int n = g.number_of_nodes();
  for (int i = 0; i < n / 4; ++i) {
    node v = g.find_node(static_cast<int>(rng() % static_cast<unsigned>(n)));
    node w = g.new_node();
    g.new_edge(v, w);
  }
  return g;
}

// ---------------------------------------------------------------- the toolkit's generator

// Fixes the sequence of random_int: its first draw seeds rand() from the
// clock, a later srand overrides that.
inline void seed_random(unsigned seed) {
  random_int(0, 0);
  std::srand(seed);
}

// A random biconnected embedded graph of n nodes (n >= 3), grown from a
// triangle: with probability split_percent a random edge is split by a node,
// otherwise two nodes of the face beside a random edge that are not
// consecutive on it are joined across that face. Parallel edges arise only
// when allow_parallel is set (two consecutive nodes are then joined too).
inline plan_undi_graph random_biconnected(int n, int split_percent, unsigned seed,
                                          bool allow_parallel = false) {
  seed_random(seed);
  plan_undi_graph P(make_cycle(3));
  std::vector<edge> E;
  for (edge e : P.edges()) E.push_back(e);
  int guard = 0;
  while (P.number_of_nodes() < n && ++guard < 100 * n + 1000) {
    const int k = random_int(0, static_cast<int>(E.size()) - 1);
    const edge e = E[static_cast<std::size_t>(k)];
    if (random_int(1, 100) <= split_percent) {
      const node x = P.new_node(e, AUTO_ID);
      const edge h1 = P.first_adj_edge(x);
      const edge h2 = P.adj_succ(h1, x);
      E[static_cast<std::size_t>(k)] = h1;
      E.push_back(h2);
      continue;
    }
    const face f = random_int(0, 1) == 0 ? P.right_face_moving_along_edge(e, P.source(e))
                                         : P.left_face_moving_along_edge(e, P.source(e));
    std::vector<node> walk;
    for (border_step s : P.border_steps(f)) walk.push_back(P.start_node(s));
    const int len = static_cast<int>(walk.size());
    if (len < 3 && !allow_parallel) continue;
    const int i = random_int(0, len - 1);
    int j = random_int(0, len - 1);
    if (i == j) continue;
    const int gap = (j - i + len) % len;
    if (!allow_parallel && (gap == 1 || gap == len - 1)) continue;
    E.push_back(P.new_edge(walk[static_cast<std::size_t>(i)], walk[static_cast<std::size_t>(j)], f, AUTO_ID));
  }
  return P;
}

// The embedded graph's own random biconnected generator with the sequence
// fixed by seed; returns what it printed (kept off standard output).
inline std::string generate_biconnected(plan_undi_graph& P, unsigned seed, int n, double prob_iv,
                                        int max_degree, bool keep_multiple) {
  struct redirect {
    std::ostringstream text;
    std::streambuf* old = std::cout.rdbuf(text.rdbuf());
    ~redirect() { std::cout.rdbuf(old); }
  } out;
  seed_random(seed);
  P.generate_biconnected(n, prob_iv, max_degree, keep_multiple);
  return out.text.str();
}

// ---------------------------------------------------------------- directed planar graphs (upward
// representations)

// A random biconnected embedded graph (random_biconnected) directed as an
// st-digraph: acyclic, with one source s and one sink t (st-numbering).
// With st_on_first_face, s and t are the ends of the first step of the first
// face (faces built from the rotation, as the returned graph's are);
// otherwise two random distinct nodes. Edges keep their ids and rotation.
inline plan_undi_graph random_st_planar(int n, unsigned seed, bool st_on_first_face) {
  undi_graph g(random_biconnected(n, 30, seed));
  node s, t;
  if (st_on_first_face) {
    const plan_undi_graph faces(g);
    const border_step b = faces.first_border_step(faces.first_face());
    s = g.find_node(faces.id(faces.start_node(b)));
    t = g.find_node(faces.id(faces.stop_node(b)));
  } else {
    std::mt19937 rng(seed);
    std::vector<node> V;
    for (node v : g.nodes()) V.push_back(v);
    const std::size_t i = rng() % V.size();
    std::size_t j = rng() % (V.size() - 1);
    if (j >= i) ++j;
    s = V[i];
    t = V[j];
  }
  g.make_st_orientation(s, t);
  return plan_undi_graph(g);
}

// A random biconnected embedded graph directed upward with its first face
// outside (make_upward_embedding, every angle priced alike); calling
// make_upward_embedding again on the result gives its big angles.
inline plan_undi_graph random_upward_planar(int n, unsigned seed) {
  plan_undi_graph P = random_biconnected(n, 30, seed);
  node_array<edge> big(P.nodes_and_edges(), NULL_EDGE);
  P.make_upward_embedding(P.first_face(), big, INT_MAX);
  return P;
}

// random_st_planar(n, seed, true) with about drop_percent of the edges off
// a breadth-first spanning tree deleted: still acyclic and connected, with
// the rotation of the rest, and many sources and sinks.
inline plan_undi_graph random_thinned_st_planar(int n, unsigned seed, int drop_percent) {
  undi_graph g(random_st_planar(n, seed, true));
  node_array<bool> reached(g.nodes_and_edges(), false);
  node_array<edge> father(g.nodes_and_edges(), NULL_EDGE);
  node_array<int> dist(g.nodes_and_edges(), 0);
  list<node> order;
  g.bfs(g.first_node(), reached, father, dist, order);
  edge_array<bool> tree(g.nodes_and_edges(), false);
  for (node v : g.nodes())
    if (father[v] != NULL_EDGE) tree[father[v]] = true;
  std::mt19937 rng(seed);
  for (edge e : g.all_edges())
    if (!tree[e] && static_cast<int>(rng() % 100) < drop_percent) g.del_edge(e);
  return plan_undi_graph(g);
}

}  // namespace kgl_test

// ---------------------------------------------------------------- orthogonal layouts
namespace kgl_test {

// The rows x cols grid with one diagonal, either way at random, in about half
// of its cells: triangles and quadrilaterals, nodes of degree up to 8. The
// list gives no planar rotation (a plan_undi_graph embeds it).
inline edge_list grid_with_diagonals_edges(int rows, int cols, std::mt19937& rng) {
  edge_list l = planar_grid_edges(rows, cols);
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) {
      if (rng() % 2 != 0) continue;
      if (rng() % 2 != 0)
        l.push_back({r * cols + c, (r + 1) * cols + c + 1});
      else
        l.push_back({r * cols + c + 1, (r + 1) * cols + c});
    }
  return l;
}

}  // namespace kgl_test

// ---------------------------------------------------------------- orthogonal edits and regularization
namespace kgl_test {

// A connected planar graph of maximum degree 4 (so that a bend-minimal
// layout has no 0-degree corner) with a planar rotation: the rows x cols
// grid without about a third of the edges that lie off a random spanning
// tree, and rows * cols / 4 tries to hang a leaf on a random node of degree
// below 4. O(n + m) up to the near-constant factor of a union-find.
inline undi_graph random_planar_degree4(int rows, int cols, unsigned seed) {
  std::mt19937 rng(seed);
  const edge_list grid = planar_grid_edges(rows, cols);
  int n = rows * cols;
  std::vector<int> root(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) root[static_cast<std::size_t>(i)] = i;
  auto find = [&root](int x) {
    while (root[static_cast<std::size_t>(x)] != x)
      x = root[static_cast<std::size_t>(x)] =
          root[static_cast<std::size_t>(root[static_cast<std::size_t>(x)])];
    return x;
  };
  std::vector<std::size_t> order(grid.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);
  std::vector<bool> tree(grid.size(), false);
  for (std::size_t i : order) {
    const int a = find(grid[i].first), b = find(grid[i].second);
    if (a == b) continue;
    root[static_cast<std::size_t>(a)] = b;
    tree[i] = true;
  }
  edge_list kept;
  std::vector<int> degree(static_cast<std::size_t>(n), 0);
  for (std::size_t i = 0; i < grid.size(); ++i) {
    if (!tree[i] && rng() % 3 == 0) continue;
    kept.push_back(grid[i]);
    ++degree[static_cast<std::size_t>(grid[i].first)];
    ++degree[static_cast<std::size_t>(grid[i].second)];
  }
  const int tries = n / 4;
  for (int k = 0; k < tries; ++k) {
    const int v = static_cast<int>(rng() % static_cast<unsigned>(rows * cols));
    if (degree[static_cast<std::size_t>(v)] >= 4) continue;
    ++degree[static_cast<std::size_t>(v)];
    kept.push_back({v, n++});
  }
  return make_graph(n, kept);
}

}  // namespace kgl_test

// ---------------------------------------------------------------- node sizes for expansion and drawing
namespace kgl_test {

// Every node of g gets a NODE_WIDTH and a NODE_HEIGHT constraint of a random
// whole size 1 ... max_size, and every edge is directed from its source, as
// the area drawer gives its input. Returns the sizes by node id. O(n + m)
inline std::vector<std::pair<int, int>> give_random_node_sizes(undi_graph& g, int max_size, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> size(1, max_size);
  int top = -1;
  for (node v : g.nodes()) top = std::max(top, g.id(v));
  std::vector<std::pair<int, int>> sizes(static_cast<std::size_t>(top + 1), {0, 0});
  for (node v : g.nodes()) {
    const int w = size(rng), h = size(rng);
    g.new_constraint_node_width(v, w);
    g.new_constraint_node_height(v, h);
    sizes[static_cast<std::size_t>(g.id(v))] = {w, h};
  }
  for (edge e : g.edges()) g.make_directed(e, g.source(e));
  return sizes;
}

}  // namespace kgl_test

// ---------------------------------------------------------------- benchmark inputs and dumps
namespace kgl_test {

// The side x side grid with both diagonals in about one cell in ten, drawn by
// rng: one crossing per such cell, so a sparse non-planar graph.
inline edge_list sparse_crossed_grid_edges(int side, std::mt19937& rng) {
  edge_list l = planar_grid_edges(side, side);
  for (int r = 0; r + 1 < side; ++r)
    for (int c = 0; c + 1 < side; ++c) {
      if (rng() % 10 != 0) continue;
      l.push_back({r * side + c, (r + 1) * side + c + 1});
      l.push_back({r * side + c + 1, (r + 1) * side + c});
    }
  return l;
}

// FNV-1a of a text: the identity dumps compare long outputs by it.
inline unsigned long long fnv1a(const std::string& s) {
  unsigned long long h = 1469598103934665603ULL;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace kgl_test
