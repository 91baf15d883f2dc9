// kit::graph: orders, positional edges, deletion, adjacency walks, directed
// mode, reverse pairing, copies, indices; checked against a shadow model.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kit/graph.h"
#include "kit/maps.h"
#include "test_support.h"

namespace {

using kgl_test::throwing_handler;
using kit::adj_entry;
using kit::edge;
using kit::graph;
using kit::node;

std::vector<edge> walk(const graph& G, node v) {
  std::vector<edge> r;
  for (edge e : G.adj(v)) r.push_back(e);
  return r;
}

std::vector<edge> succ_walk(const graph& G, node v) {
  std::vector<edge> r;
  for (edge e = G.first_adj_edge(v); e != nullptr; e = G.adj_succ(e, v)) r.push_back(e);
  return r;
}

std::vector<edge> pred_walk(const graph& G, node v) {
  std::vector<edge> r;
  for (edge e = G.last_adj_edge(v); e != nullptr; e = G.adj_pred(e, v)) r.insert(r.begin(), e);
  return r;
}

std::vector<adj_entry*> ring(node v) {
  std::vector<adj_entry*> r;
  for (adj_entry* a : graph::entries(v)) r.push_back(a);
  return r;
}

std::vector<node> node_order(const graph& G) {
  std::vector<node> r;
  for (node v : G.all_nodes()) r.push_back(v);
  return r;
}

std::vector<edge> edge_order(const graph& G) {
  std::vector<edge> r;
  for (edge e : G.all_edges()) r.push_back(e);
  return r;
}

// A graph by positions in node and edge order: every edge's ends and every
// ring as (edge, side), so that a graph and its copy can be compared.
using shape_t = std::pair<std::vector<std::pair<int, int>>, std::vector<std::vector<std::pair<int, int>>>>;

shape_t shape_of(const graph& g) {
  std::map<node, int> np;
  std::map<edge, int> ep;
  for (node v : g.all_nodes()) np.emplace(v, static_cast<int>(np.size()));
  for (edge e : g.all_edges()) ep.emplace(e, static_cast<int>(ep.size()));
  shape_t s;
  for (edge e : g.all_edges()) s.first.emplace_back(np[graph::source(e)], np[graph::target(e)]);
  for (node v : g.all_nodes()) {
    s.second.emplace_back();
    for (adj_entry* a : graph::entries(v)) s.second.back().emplace_back(ep[a->e], a == &a->e->adj[0] ? 0 : 1);
  }
  return s;
}

// Structural invariants: list links both ways, counts, ring links both ways,
// every entry at its own node, degree, and all walks in agreement.
void expect_sound(const graph& G) {
  int n = 0;
  node prev = nullptr;
  for (node v = G.first_node(); v != nullptr; v = graph::succ_node(v)) {
    EXPECT_EQ(graph::pred_node(v), prev);
    prev = v;
    ++n;
  }
  EXPECT_EQ(G.last_node(), prev);
  EXPECT_EQ(G.number_of_nodes(), n);
  int m = 0;
  edge eprev = nullptr;
  for (edge e = G.first_edge(); e != nullptr; e = graph::succ_edge(e)) {
    EXPECT_EQ(graph::pred_edge(e), eprev);
    eprev = e;
    ++m;
  }
  EXPECT_EQ(G.last_edge(), eprev);
  EXPECT_EQ(G.number_of_edges(), m);
  int entries = 0;
  for (node v : G.all_nodes()) {
    int d = 0;
    for (adj_entry* a : graph::entries(v)) {
      EXPECT_EQ(a->next->prev, a);
      EXPECT_EQ(a->prev->next, a);
      EXPECT_EQ(graph::node_of(a), v);
      EXPECT_EQ(graph::twin(graph::twin(a)), a);
      ++d;
    }
    EXPECT_EQ(G.degree(v), d);
    entries += d;
    std::vector<edge> w = walk(G, v);
    EXPECT_EQ(succ_walk(G, v), w);
    EXPECT_EQ(pred_walk(G, v), w);
    std::vector<edge> listed;
    for (edge e : G.adj_edges(v)) listed.push_back(e);
    EXPECT_EQ(listed, w);
  }
  EXPECT_EQ(entries, 2 * m);
}

TEST(KitGraph, CreationOrdersAndIndices) {
  graph G;
  EXPECT_TRUE(G.empty());
  node a = G.new_node(), b = G.new_node(), c = G.new_node();
  EXPECT_EQ(node_order(G), (std::vector<node>{a, b, c}));
  EXPECT_EQ(graph::index(a), 0);
  EXPECT_EQ(graph::index(c), 2);
  edge e1 = G.new_edge(a, b), e2 = G.new_edge(c, a), e3 = G.new_edge(a, c);
  EXPECT_EQ(edge_order(G), (std::vector<edge>{e1, e2, e3}));
  EXPECT_EQ(walk(G, a), (std::vector<edge>{e1, e2, e3}));
  EXPECT_EQ(walk(G, c), (std::vector<edge>{e2, e3}));
  EXPECT_EQ(graph::source(e2), c);
  EXPECT_EQ(graph::target(e2), a);
  EXPECT_EQ(graph::opposite(a, e2), c);
  EXPECT_EQ(graph::opposite(c, e2), a);
  std::vector<node> nb;
  for (node x : G.adj_nodes(a)) nb.push_back(x);
  EXPECT_EQ(nb, (std::vector<node>{b, c, c}));
  EXPECT_EQ(G.node_index_bound(), 3);
  EXPECT_EQ(G.edge_index_bound(), 3);
  expect_sound(G);
}

TEST(KitGraph, PositionalEdgeAtOneEnd) {
  graph G;
  node v = G.new_node(), x = G.new_node(), y = G.new_node(), w = G.new_node();
  edge ex = G.new_edge(v, x), ey = G.new_edge(y, v);  // v: ex ey
  edge a = G.new_edge(v, ex, w, kit::after);          // v: ex a ey
  edge b = G.new_edge(v, ex, w, kit::before);         // v: b ex a ey
  edge c = G.new_edge(v, ey, w, kit::after);          // v: b ex a ey c
  EXPECT_EQ(walk(G, v), (std::vector<edge>{b, ex, a, ey, c}));
  EXPECT_EQ(walk(G, w), (std::vector<edge>{a, b, c}));  // appended at the other end
  // The reference edge may have v as its target.
  edge d = G.new_edge(v, ey, x, kit::before);
  EXPECT_EQ(walk(G, v), (std::vector<edge>{b, ex, a, d, ey, c}));
  EXPECT_EQ(graph::source(d), v);
  EXPECT_EQ(graph::target(d), x);
  expect_sound(G);
}

TEST(KitGraph, PositionalEdgeAtBothEnds) {
  graph G;
  node v = G.new_node(), w = G.new_node(), p = G.new_node(), q = G.new_node();
  edge vp = G.new_edge(v, p), vq = G.new_edge(v, q), wp = G.new_edge(w, p), wq = G.new_edge(q, w);
  edge e = G.new_edge(v, vp, w, wq, kit::after);   // v: vp e vq   w: wp wq e
  edge f = G.new_edge(v, vq, w, wp, kit::before);  // v: vp e f vq  w: f wp wq e
  EXPECT_EQ(walk(G, v), (std::vector<edge>{vp, e, f, vq}));
  EXPECT_EQ(walk(G, w), (std::vector<edge>{f, wp, wq, e}));
  expect_sound(G);
}

TEST(KitGraph, WalksAreCyclicAtTheEnds) {
  graph G;
  node v = G.new_node(), w = G.new_node();
  edge a = G.new_edge(v, w), b = G.new_edge(v, w), c = G.new_edge(w, v);
  EXPECT_EQ(G.first_adj_edge(v), a);
  EXPECT_EQ(G.last_adj_edge(v), c);
  EXPECT_EQ(G.adj_succ(c, v), nullptr);
  EXPECT_EQ(G.adj_pred(a, v), nullptr);
  EXPECT_EQ(G.cyclic_adj_succ(c, v), a);
  EXPECT_EQ(G.cyclic_adj_pred(a, v), c);
  EXPECT_EQ(G.cyclic_adj_succ(a, v), b);
  node lone = G.new_node();
  EXPECT_EQ(G.first_adj_edge(lone), nullptr);
  EXPECT_EQ(G.last_adj_edge(lone), nullptr);
  EXPECT_EQ(graph::first_entry(lone), nullptr);
  EXPECT_TRUE(walk(G, lone).empty());
}

TEST(KitGraph, LoopHasTwoEntriesAndIsWalkedOnce) {
  graph G;
  node v = G.new_node(), w = G.new_node();
  edge x = G.new_edge(v, w);
  edge l = G.new_edge(v, v);
  edge y = G.new_edge(v, x, w, kit::after);
  EXPECT_EQ(G.degree(v), 4);
  // Entries: x y l(source side) l(target side).
  std::vector<adj_entry*> r = ring(v);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[2], &l->adj[0]);
  EXPECT_EQ(r[3], &l->adj[1]);
  EXPECT_EQ(graph::twin(r[2]), r[3]);
  EXPECT_EQ(walk(G, v), (std::vector<edge>{x, y, l}));
  // Move the target-side entry to the front: the walk still ends and shows
  // the loop once, where its source-side entry stands.
  G.set_adjacency_order(v, {r[3], r[0], r[1], r[2]});
  EXPECT_EQ(walk(G, v), (std::vector<edge>{x, y, l}));
  G.set_adjacency_order(v, {r[2], r[0], r[3], r[1]});
  EXPECT_EQ(walk(G, v), (std::vector<edge>{l, x, y}));
  EXPECT_EQ(G.cyclic_adj_succ(l, v), x);
  EXPECT_EQ(G.cyclic_adj_pred(l, v), y);
  expect_sound(G);
}

TEST(KitGraph, EntryWalk) {
  graph G;
  node v = G.new_node(), w = G.new_node();
  edge a = G.new_edge(v, w), l = G.new_edge(v, v);
  adj_entry* first = graph::first_entry(v);
  EXPECT_EQ(first, graph::entry_at(a, v));
  EXPECT_EQ(graph::last_entry(v), &l->adj[1]);
  EXPECT_EQ(graph::succ_entry(first), &l->adj[0]);
  EXPECT_EQ(graph::succ_entry(&l->adj[1]), nullptr);
  EXPECT_EQ(graph::pred_entry(first), nullptr);
  EXPECT_EQ(graph::cyclic_succ_entry(&l->adj[1]), first);
  EXPECT_EQ(graph::cyclic_pred_entry(first), &l->adj[1]);
  EXPECT_EQ(graph::twin(graph::entry_at(a, v)), graph::entry_at(a, w));
  EXPECT_EQ(graph::node_of(graph::entry_at(a, w)), w);
  adj_entry* only = graph::first_entry(w);
  EXPECT_EQ(graph::cyclic_succ_entry(only), only);
  EXPECT_EQ(graph::cyclic_pred_entry(only), only);
}

TEST(KitGraph, DelNodeWithLoopsAndParallelEdges) {
  graph G;
  node u = G.new_node(), v = G.new_node(), w = G.new_node();
  edge uw = G.new_edge(u, w);
  G.new_edge(v, v);
  G.new_edge(v, w);
  edge vu = G.new_edge(v, u);
  G.new_edge(w, v);
  G.new_edge(v, v);
  edge ww = G.new_edge(w, w);
  EXPECT_EQ(G.degree(v), 7);
  G.del_edge(vu);
  G.del_node(v);
  EXPECT_EQ(node_order(G), (std::vector<node>{u, w}));
  EXPECT_EQ(edge_order(G), (std::vector<edge>{uw, ww}));
  EXPECT_EQ(G.degree(u), 1);
  EXPECT_EQ(G.degree(w), 3);
  EXPECT_EQ(walk(G, w), (std::vector<edge>{uw, ww}));
  expect_sound(G);
  G.del_node(w);
  G.del_node(u);
  EXPECT_TRUE(G.empty());
  EXPECT_EQ(G.number_of_edges(), 0);
  EXPECT_EQ(G.first_edge(), nullptr);
  expect_sound(G);
}

TEST(KitGraph, IndicesAreNeverReused) {
  graph G;
  node a = G.new_node();
  node b = G.new_node();
  edge e = G.new_edge(a, b);
  G.del_edge(e);
  G.del_node(b);
  node c = G.new_node();
  EXPECT_EQ(graph::index(c), 2);
  EXPECT_EQ(graph::index(G.new_edge(a, c)), 1);
  G.clear();
  EXPECT_TRUE(G.empty());
  EXPECT_EQ(graph::index(G.new_node()), 3);
  EXPECT_EQ(G.node_index_bound(), 4);
  EXPECT_EQ(G.edge_index_bound(), 2);
  // A map written before the deletions does not leak into new elements.
  graph H;
  kit::node_map<int> mark(H, -1);
  node h0 = H.new_node();
  mark[h0] = 7;
  H.del_node(h0);
  node h1 = H.new_node();
  EXPECT_EQ(mark[h1], -1);
}

TEST(KitGraph, DirectedModeWalksOutEdges) {
  graph G;
  node a = G.new_node(), b = G.new_node(), c = G.new_node();
  edge ab = G.new_edge(a, b), ca = G.new_edge(c, a), ac = G.new_edge(a, c), aa = G.new_edge(a, a);
  G.make_directed();
  EXPECT_TRUE(G.is_directed());
  EXPECT_EQ(walk(G, a), (std::vector<edge>{ab, ac, aa}));
  EXPECT_EQ(walk(G, c), (std::vector<edge>{ca}));
  EXPECT_TRUE(walk(G, b).empty());
  EXPECT_EQ(G.first_adj_edge(b), nullptr);
  EXPECT_EQ(G.outdeg(a), 3);
  EXPECT_EQ(G.indeg(a), 2);  // c->a and the loop
  EXPECT_EQ(G.outdeg(b), 0);
  EXPECT_EQ(G.indeg(b), 1);
  EXPECT_EQ(G.degree(a), 5);
  // Stepping from an in-edge finds the next out-edge.
  EXPECT_EQ(G.adj_succ(ca, a), ac);
  EXPECT_EQ(G.cyclic_adj_succ(aa, a), ab);
  expect_sound(G);
  G.make_undirected();
  EXPECT_EQ(walk(G, a), (std::vector<edge>{ab, ca, ac, aa}));
  EXPECT_EQ(G.outdeg(a), G.degree(a));
}

TEST(KitGraph, MakeBidirectedPairsReverseEdges) {
  graph G;
  node a = G.new_node(), b = G.new_node(), c = G.new_node();
  edge ab1 = G.new_edge(a, b);
  edge ab2 = G.new_edge(a, b);
  edge ba = G.new_edge(b, a);
  edge bc = G.new_edge(b, c);
  edge cc = G.new_edge(c, c);
  edge cb = G.new_edge(c, b);
  edge ca = G.new_edge(c, a);
  kit::edge_map<edge> rev(G, nullptr);
  kit::list<edge> added = G.make_bidirected(rev);
  // ab2 and ca lack a reverse, in this edge order.
  ASSERT_EQ(added.size(), 2);
  edge r1 = added.front(), r2 = added.back();
  EXPECT_EQ(graph::source(r1), b);
  EXPECT_EQ(graph::target(r1), a);
  EXPECT_EQ(graph::source(r2), a);
  EXPECT_EQ(graph::target(r2), c);
  EXPECT_EQ(rev[ab1], ba);  // first come, first served
  EXPECT_EQ(rev[ab2], r1);
  EXPECT_EQ(rev[bc], cb);
  EXPECT_EQ(rev[ca], r2);
  EXPECT_EQ(rev[cc], cc);  // a loop is its own reverse
  EXPECT_EQ(G.number_of_edges(), 9);
  for (edge e : G.all_edges()) {
    ASSERT_NE(rev[e], nullptr);
    EXPECT_EQ(rev[rev[e]], e);
    EXPECT_EQ(graph::source(rev[e]), graph::target(e));
    EXPECT_EQ(graph::target(rev[e]), graph::source(e));
  }
  // Added edges are appended at both ends.
  EXPECT_EQ(G.last_adj_edge(a), r2);
  EXPECT_EQ(G.last_adj_edge(c), r2);
  // A second call adds nothing.
  EXPECT_TRUE(G.make_bidirected().empty());
  expect_sound(G);
}

TEST(KitGraph, CopyKeepsOrdersAndIsIndependent) {
  graph G;
  node a = G.new_node(), b = G.new_node(), c = G.new_node();
  edge ab = G.new_edge(a, b), bc = G.new_edge(b, c), aa = G.new_edge(a, a);
  G.new_edge(a, ab, c, bc, kit::before);
  G.new_edge(c, bc, a, aa, kit::after);
  std::vector<adj_entry*> r = ring(a);
  std::rotate(r.begin(), r.begin() + 2, r.end());
  G.set_adjacency_order(a, r);
  G.make_directed();

  graph H(G);
  EXPECT_TRUE(H.is_directed());
  ASSERT_EQ(H.number_of_nodes(), 3);
  ASSERT_EQ(H.number_of_edges(), 5);
  // Map by position in the node and edge lists, then compare every ring entry
  // by entry (edge position and side).
  std::map<edge, int> gpos, hpos;
  int i = 0;
  for (edge e : G.all_edges()) gpos[e] = i++;
  i = 0;
  for (edge e : H.all_edges()) hpos[e] = i++;
  std::vector<node> gn = node_order(G), hn = node_order(H);
  for (std::size_t k = 0; k < gn.size(); ++k) {
    std::vector<std::pair<int, int>> gr, hr;
    for (adj_entry* x : graph::entries(gn[k])) gr.push_back({gpos[x->e], x == &x->e->adj[0] ? 0 : 1});
    for (adj_entry* x : graph::entries(hn[k])) hr.push_back({hpos[x->e], x == &x->e->adj[0] ? 0 : 1});
    EXPECT_EQ(gr, hr) << "node " << k;
  }
  std::map<node, int> gnp, hnp;
  for (std::size_t k = 0; k < gn.size(); ++k) {
    gnp[gn[k]] = static_cast<int>(k);
    hnp[hn[k]] = static_cast<int>(k);
  }
  std::vector<edge> ge = edge_order(G), he = edge_order(H);
  for (std::size_t k = 0; k < ge.size(); ++k) {
    EXPECT_EQ(gnp[graph::source(ge[k])], hnp[graph::source(he[k])]);
    EXPECT_EQ(gnp[graph::target(ge[k])], hnp[graph::target(he[k])]);
  }
  expect_sound(H);

  // Editing the copy leaves the original alone.
  H.del_node(H.first_node());
  EXPECT_EQ(G.number_of_nodes(), 3);
  EXPECT_EQ(G.number_of_edges(), 5);
  expect_sound(G);
  H = G;
  EXPECT_EQ(H.number_of_edges(), 5);
  const graph& same = H;
  H = same;  // self-assignment keeps the graph
  EXPECT_EQ(H.number_of_edges(), 5);
  expect_sound(H);
}

TEST(KitGraph, SetAdjacencyOrderReordersEntries) {
  graph G;
  node v = G.new_node();
  std::vector<edge> es;
  for (int i = 0; i < 4; ++i) es.push_back(G.new_edge(v, G.new_node()));
  G.set_adjacency_order(v, {graph::entry_at(es[2], v), graph::entry_at(es[0], v), graph::entry_at(es[3], v),
                            graph::entry_at(es[1], v)});
  EXPECT_EQ(walk(G, v), (std::vector<edge>{es[2], es[0], es[3], es[1]}));
  expect_sound(G);
}

// Edges made outside the rings and placed entry by entry, as copies build
// them: each ring takes exactly the order of the placements, a loop's two
// entries included, and the graph is then as sound as one built edge by edge.
TEST(KitGraph, DetachedEdgesTakeTheirPlacesInTheOrderGiven) {
  graph G;
  node v = G.new_node();
  node w = G.new_node();
  edge a = G.new_detached_edge(v, w);
  edge b = G.new_detached_edge(w, v);
  edge l = G.new_detached_edge(v, v);
  EXPECT_EQ(G.number_of_edges(), 3);
  EXPECT_EQ(G.degree(v), 0);
  G.append_entry(&b->adj[1]);
  G.append_entry(&l->adj[0]);
  G.append_entry(&l->adj[1]);
  G.append_entry(&a->adj[0]);
  G.append_entry(&a->adj[1]);
  G.append_entry(&b->adj[0]);
  std::vector<const adj_entry*> ring;
  for (const adj_entry* x : graph::entries(v)) ring.push_back(x);
  EXPECT_EQ(ring, (std::vector<const adj_entry*>{&b->adj[1], &l->adj[0], &l->adj[1], &a->adj[0]}));
  EXPECT_EQ(G.degree(v), 4);
  EXPECT_EQ(walk(G, v), (std::vector<edge>{b, l, a}));
  EXPECT_EQ(walk(G, w), (std::vector<edge>{a, b}));
  expect_sound(G);
  // A graph whose entries were never placed still goes cleanly.
  graph H;
  H.new_detached_edge(H.new_node(), H.new_node());
  H.clear();
  EXPECT_EQ(H.number_of_edges(), 0);
}

TEST(KitGraph, RejectedAdjacencyOrderLeavesTheRingIntact) {
  graph G;
  node v = G.new_node(), w = G.new_node();
  edge a = G.new_edge(v, w), b = G.new_edge(v, w), c = G.new_edge(w, v);
  adj_entry *ea = graph::entry_at(a, v), *eb = graph::entry_at(b, v), *ec = graph::entry_at(c, v);
  throwing_handler guard;
  EXPECT_THROW(G.set_adjacency_order(v, {ea, eb, ea}), std::runtime_error);
  EXPECT_THROW(G.set_adjacency_order(v, {ea, eb}), std::runtime_error);
  EXPECT_THROW(G.set_adjacency_order(v, {ea, eb, graph::entry_at(c, w)}), std::runtime_error);
  EXPECT_EQ(walk(G, v), (std::vector<edge>{a, b, c}));
  expect_sound(G);
  G.set_adjacency_order(v, {ec, ea, eb});
  EXPECT_EQ(walk(G, v), (std::vector<edge>{c, a, b}));
}

TEST(KitGraphDeathTest, FatalMisuse) {
  graph G;
  node v = G.new_node(), w = G.new_node(), x = G.new_node();
  edge e = G.new_edge(v, w);
  edge f = G.new_edge(w, x);
  EXPECT_DEATH(G.new_edge(v, f, w, kit::after), fatal("graph::new_edge : reference edge not at node"));
  EXPECT_DEATH(G.new_edge(v, e, x, e, kit::after), fatal("graph::new_edge : reference edge not at node"));
  EXPECT_DEATH(G.new_edge(v, nullptr), fatal("graph::new_edge : nil node"));
  EXPECT_DEATH(G.set_adjacency_order(w, {graph::entry_at(e, w)}),
               fatal("graph::set_adjacency_order : wrong number of entries"));
  EXPECT_DEATH(G.set_adjacency_order(w, {graph::entry_at(e, w), graph::entry_at(e, w)}),
               fatal("graph::set_adjacency_order : entry given twice"));
  EXPECT_DEATH(G.del_edge(nullptr), fatal("graph::del_edge : nil edge"));
  EXPECT_DEATH(G.del_node(nullptr), fatal("graph::del_node : nil node"));
}

// Random edits checked against a shadow model of the node list, the edge
// list and every ring (entries as (edge, side)).
TEST(KitGraph, RandomEditsMatchAShadowModel) {
  std::uint64_t state = 12345;
  auto rnd = [&](int n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
  };
  graph G;
  std::vector<node> nodes;
  std::vector<edge> edges;
  std::map<node, std::vector<adj_entry*>> rings;
  auto erase_entry = [&](adj_entry* a) {
    auto& r = rings[graph::node_of(a)];
    r.erase(std::find(r.begin(), r.end(), a));
  };
  for (int step = 0; step < 3000; ++step) {
    int op = rnd(10);
    if (nodes.size() < 3 || op < 2) {
      node v = G.new_node();
      nodes.push_back(v);
      rings[v];
    } else if (op < 5 || edges.empty()) {
      node v = nodes[static_cast<std::size_t>(rnd(static_cast<int>(nodes.size())))];
      node w = nodes[static_cast<std::size_t>(rnd(static_cast<int>(nodes.size())))];
      edge e = G.new_edge(v, w);
      edges.push_back(e);
      rings[v].push_back(&e->adj[0]);
      rings[w].push_back(&e->adj[1]);
    } else if (op < 7) {
      edge e1 = edges[static_cast<std::size_t>(rnd(static_cast<int>(edges.size())))];
      node v = rnd(2) ? graph::source(e1) : graph::target(e1);
      node w = nodes[static_cast<std::size_t>(rnd(static_cast<int>(nodes.size())))];
      int dir = rnd(2) ? kit::after : kit::before;
      bool both = rnd(2) && G.degree(w) > 0;
      edge e2 = both ? graph::first_entry(w)->e : nullptr;
      adj_entry* r1 = graph::entry_at(e1, v);
      adj_entry* r2 = both ? graph::entry_at(e2, w) : nullptr;
      edge e = both ? G.new_edge(v, e1, w, e2, dir) : G.new_edge(v, e1, w, dir);
      auto& rv = rings[v];
      rv.insert(std::find(rv.begin(), rv.end(), r1) + (dir == kit::after ? 1 : 0), &e->adj[0]);
      auto& rw = rings[w];
      if (both)
        rw.insert(std::find(rw.begin(), rw.end(), r2) + (dir == kit::after ? 1 : 0), &e->adj[1]);
      else
        rw.push_back(&e->adj[1]);
      edges.push_back(e);
    } else if (op < 9) {
      std::size_t k = static_cast<std::size_t>(rnd(static_cast<int>(edges.size())));
      edge e = edges[k];
      erase_entry(&e->adj[0]);
      erase_entry(&e->adj[1]);
      edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(k));
      G.del_edge(e);
    } else {
      std::size_t k = static_cast<std::size_t>(rnd(static_cast<int>(nodes.size())));
      node v = nodes[k];
      for (std::size_t i = edges.size(); i-- > 0;) {
        edge e = edges[i];
        if (graph::source(e) != v && graph::target(e) != v) continue;
        erase_entry(&e->adj[0]);
        erase_entry(&e->adj[1]);
        edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(i));
      }
      rings.erase(v);
      nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(k));
      G.del_node(v);
    }
    if (step % 100 == 0 || step == 2999) {
      ASSERT_EQ(node_order(G), nodes);
      ASSERT_EQ(edge_order(G), edges);
      for (node v : nodes) ASSERT_EQ(ring(v), rings[v]);
      expect_sound(G);
    }
  }
}

// Node and edge records come from per-thread block pools; a graph made in
// one thread is copied, edited and freed in others that then end.
TEST(KitGraph, GraphsOutliveTheThreadsThatMadeThem) {
  auto build = [](graph& g, int n, int stride) {
    std::vector<node> v;
    for (int i = 0; i < n; ++i) v.push_back(g.new_node());
    for (int i = 0; i < n; ++i) {
      g.new_edge(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>((i + 1) % n)]);
      g.new_edge(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>((i * stride + 3) % n)]);
    }
    for (int i = 0; i < n; i += 5) g.del_node(v[static_cast<std::size_t>(i)]);
  };
  auto G = std::make_unique<graph>();
  std::thread maker([&] { build(*G, 300, 7); });
  maker.join();
  expect_sound(*G);
  shape_t original = shape_of(*G);
  graph H(*G);
  std::thread freer([&] {
    G.reset();
    graph K;  // made and freed here too, from the blocks just freed
    build(K, 200, 11);
  });
  freer.join();
  EXPECT_EQ(shape_of(H), original);
  expect_sound(H);
  // The copy goes on working on blocks whose threads have ended.
  std::vector<node> hv = node_order(H);
  for (std::size_t i = 0; i + 1 < hv.size(); i += 3) H.new_edge(hv[i], hv[i + 1]);
  for (std::size_t i = 0; i < hv.size(); i += 4) H.del_node(hv[i]);
  graph J(H);
  EXPECT_EQ(shape_of(J), shape_of(H));
  expect_sound(J);
}

TEST(KitGraph, CopyAfterFewOrManyDeletions) {
  // Few deletions leave the indices dense; many leave most of them unused.
  for (int keep_every : {1, 2, 10}) {
    SCOPED_TRACE(keep_every);
    graph G;
    std::vector<node> v;
    for (int i = 0; i < 400; ++i) v.push_back(G.new_node());
    for (int i = 0; i < 400; ++i) {
      node a = v[static_cast<std::size_t>(i)];
      G.new_edge(a, v[static_cast<std::size_t>((i * 13 + 5) % 400)]);
      if (i % 7 == 0) G.new_edge(a, a);
      if (i % 11 == 0) G.new_edge(v[static_cast<std::size_t>((i + 1) % 400)], a);
    }
    for (int i = 0; i < 400; ++i)
      if (i % keep_every != 0) G.del_node(v[static_cast<std::size_t>(i)]);
    // Reorder one ring so that it differs from the order of creation.
    node f = G.first_node();
    std::vector<adj_entry*> r = ring(f);
    std::reverse(r.begin(), r.end());
    G.set_adjacency_order(f, r);
    graph H(G);
    EXPECT_EQ(shape_of(H), shape_of(G));
    expect_sound(H);
    graph K;
    K.new_edge(K.new_node(), K.new_node());
    K = G;  // over a graph with elements of its own
    EXPECT_EQ(shape_of(K), shape_of(G));
    expect_sound(K);
  }
}

}  // namespace

// Reserved room is filled with the map's default, not T(), and entries
// written before, inside and beyond the reserved room keep their values
// through every later growth.
TEST(KitGraph, MapReserveKeepsDefaultsAndEntries) {
  graph G;
  std::vector<node> v;
  for (int i = 0; i < 40; ++i) v.push_back(G.new_node());
  for (std::size_t room : {std::size_t{0}, std::size_t{3}, std::size_t{10}, std::size_t{64}}) {
    kit::node_map<int> m(G, -7);
    m[v[1]] = 1;
    m.reserve(room);
    m.reserve(2);  // smaller than what is held: nothing lost
    for (node x : v) EXPECT_EQ(m.get(x), x == v[1] ? 1 : -7) << room;
    for (int i = 0; i < 40; i += 3) m[v[static_cast<std::size_t>(i)]] = 100 + i;
    for (int i = 0; i < 40; ++i) {
      const int want = i % 3 == 0 ? 100 + i : i == 1 ? 1 : -7;
      EXPECT_EQ(m[v[static_cast<std::size_t>(i)]], want) << room << " " << i;
    }
    m.clear();
    m.reserve(room);
    for (node x : v) EXPECT_EQ(m[x], -7) << room;
  }
}
