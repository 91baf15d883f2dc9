/*
 * Tests dire_graph, a graph whose edges run from a start node to a stop node, against hand-built
 * cases and against small reference algorithms run on seeded random graphs. The fixture gives each
 * node an id equal to its index, so results read back through id can index plain vectors.
 * random_arcs feeds the fixture and the reference code the same arc list in the same order, which
 * keeps f.e[i] matched with arcs[i]. The reference checks are Bellman-Ford for Dijkstra, path
 * enumeration for longest paths, Kahn for acyclicity and a 0-1 breadth-first search for
 * alternating levels; fixed seeds make any failure reproducible by its round number.
 */
#include "_zx4_dire_graph.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A directed graph with nodes 0..n-1 (ids equal to the index) and the given arcs.
struct fixture {
  // The graph under test; v and e keep its nodes and edges in creation order.
  dire_graph g;
  // v[i] is the node created with id i.
  std::vector<node> v;
  // e[i] is the edge built from arcs[i], so per-edge data such as lengths can be set by the arc's
  // index.
  std::vector<edge> e;
  fixture(int n, const std::vector<std::pair<int, int>>& arcs) {
    for (int i = 0; i < n; ++i) v.push_back(g.new_node(i));
    for (auto [a, b] : arcs) e.push_back(g.new_edge(v[a], v[b]));
  }
};

// Draws m arcs whose endpoints are uniform over 0..n-1, so n must be at least 1. In acyclic mode a
// loop is dropped rather than redrawn, so fewer than m arcs may come back, and each pair is turned
// to run from the lower index to the higher, which makes every result a DAG in index order.
// Otherwise loops and parallel arcs can appear.
std::vector<std::pair<int, int>> random_arcs(std::mt19937& rng, int n, int m, bool acyclic) {
  std::vector<std::pair<int, int>> arcs;
  std::uniform_int_distribution<int> pick(0, n - 1);
  for (int i = 0; i < m; ++i) {
    int a = pick(rng), b = pick(rng);
    if (acyclic) {
      if (a == b) continue;
      if (a > b) std::swap(a, b);
    }
    arcs.emplace_back(a, b);
  }
  return arcs;
}

// Maps a node list to ids in list order, so lists can be compared with plain vectors.
std::vector<int> ids_of(const dire_graph& g, const list<node>& L) {
  std::vector<int> r;
  for (node x : L) r.push_back(g.id(x));
  return r;
}

// ---------------------------------------------------------------- construction

TEST(DireGraph, EmptyGraphIsDirectedAndNewEdgesAreDirectedFromTheirFirstNode) {
  dire_graph g;
  // Even with no edges, the underlying platform graph already reports directed mode.
  EXPECT_TRUE(g.nodes_and_edges().is_directed());
  node a = g.new_node(), b = g.new_node();
  edge e = g.new_edge(a, b);
  EXPECT_EQ(g.start(e), a);
  EXPECT_EQ(g.stop(e), b);
  EXPECT_EQ(g.out_degree(a), 1);
  EXPECT_EQ(g.in_degree(b), 1);
}

// In positional new_edge the trailing flag picks the side of the reference edge: 1 places the new
// edge before it and 0 after it, as the expected rotations below show.
TEST(DireGraph, PositionalEdgesArePlacedLikeTheBaseOperationAndDirectedFromTheFirstNode) {
  dire_graph g;
  node a = g.new_node(0), b = g.new_node(1), c = g.new_node(2), d = g.new_node(3);
  edge ab = g.new_edge(a, b, 10);
  edge ac = g.new_edge(a, c, 11);
  edge db = g.new_edge(d, b, 12);
  // Before ac around a.
  edge ad = g.new_edge(a, ac, d, 13, 1);
  EXPECT_EQ(g.adj_edges(a), (list<edge>{ab, ad, ac}));
  EXPECT_EQ(g.start(ad), a);
  EXPECT_EQ(g.source(ad), a);
  // Beside db around b, appended around c; b becomes the source.
  edge cb = g.new_edge(c, b, db, 14, 1);
  EXPECT_EQ(g.adj_edges(b), (list<edge>{ab, cb, db}));
  EXPECT_EQ(g.source(cb), b);
  EXPECT_EQ(g.target(cb), c);
  EXPECT_EQ(g.start(cb), c);
  EXPECT_EQ(g.stop(cb), b);
  // Beside edges at both ends.
  edge cd = g.new_edge(c, ac, d, db, 15, 0);
  EXPECT_EQ(g.adj_edges(c), (list<edge>{ac, cd, cb}));
  EXPECT_EQ(g.adj_edges(d), (list<edge>{db, cd, ad}));
  EXPECT_EQ(g.start(cd), c);
  EXPECT_EQ(g.id(cd), 15);
}

// The node ids in brackets on the line of node `id` of a print, in order.
std::vector<int> neighbours_printed(const std::string& text, int id) {
  std::istringstream in(text);
  std::string line;
  const std::string head = "(" + std::to_string(id) + ") : ";
  while (std::getline(in, line)) {
    if (line.compare(0, head.size(), head) != 0) continue;
    std::vector<int> r;
    // find resumes from i, and ++i steps past the bracket just read so the same '(' is not found
    // again.
    for (std::size_t i = head.size(); (i = line.find('(', i)) != std::string::npos; ++i)
      r.push_back(std::stoi(line.substr(i + 1)));
    return r;
  }
  return {};
}

// Placed edges go to the same place in the platform graph's order as in the
// rotation, so the print by platform order (mode 0) and the print by rotation
// (mode 4) list a node's edges alike. The centre is the platform source of
// every edge, so mode 0 shows all of them in directed mode too.
TEST(DireGraph, PlacedEdgesTakeTheSamePlaceInThePlatformOrderAsInTheRotation) {
  // Eleven leaves are attached to centre 0 by three placement rules in turn, so the final rotation
  // differs from creation order.
  dire_graph g;
  node c = g.new_node(0);
  edge first = g.new_edge(c, g.new_node(1));
  edge last_placed = first;
  for (int i = 2; i < 12; ++i) {
    node leaf = g.new_node(i);
    switch (i % 3) {
      case 0:  // after the first edge around the centre
        last_placed = g.new_edge(c, first, leaf, AUTO_ID, 0);
        break;
      case 1:  // before the edge placed last
        last_placed = g.new_edge(c, last_placed, leaf, AUTO_ID, 1);
        break;
      default:  // directed towards the centre, placed beside the first edge there
        // Here the leaf is the start and the centre is the stop, yet the placement is still made
        // at the centre, beside first.
        last_placed = g.new_edge(leaf, c, first, AUTO_ID, 0);
        break;
    }
  }
  std::ostringstream by_platform, by_rotation;
  g.print(0, by_platform);
  testing::internal::CaptureStdout();  // mode 4 ends with a line break there
  g.print(4, by_rotation);
  // The captured text is dropped; only the by_rotation stream is compared.
  testing::internal::GetCapturedStdout();
  std::vector<int> rotation;
  // adj_nodes gives the neighbours in rotation order, which is the reference both prints must
  // match.
  for (node w : g.adj_nodes(c)) rotation.push_back(g.id(w));
  EXPECT_EQ(neighbours_printed(by_rotation.str(), 0), rotation);
  EXPECT_EQ(neighbours_printed(by_platform.str(), 0), rotation);
  EXPECT_NE(rotation, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})) << "the placements must matter";
  EXPECT_TRUE(g.internal_consistency_check());

  // Copies and conversions keep the agreement.
  dire_graph copy(g);
  EXPECT_TRUE(copy.internal_consistency_check());
  undi_graph u(g);
  EXPECT_TRUE(u.internal_consistency_check());
}

TEST(DireGraph, ConversionFromBaseGraphKeepsEverythingAndRefusesUndirectedEdges) {
  undi_graph u;
  node a = u.new_node(5), b = u.new_node(7), c = u.new_node(9);
  edge e1 = u.new_edge(a, b, 3);
  edge e2 = u.new_edge(c, b, 4);
  // make_directed(e, x) makes x the start: e1 was created from a to b, and edge 3 reads back with
  // start id 7, which is b.
  u.make_directed(e1, b);
  u.make_directed(e2, c);
  // A marker on a node must survive the conversion.
  u.mark(a, MARKER_DUMMY);
  dire_graph g(u);
  EXPECT_TRUE(g.nodes_and_edges().is_directed());
  ASSERT_EQ(g.number_of_nodes(), 3);
  ASSERT_EQ(g.number_of_edges(), 2);
  EXPECT_EQ(g.id(g.start(g.find_edge(3))), 7);
  EXPECT_EQ(g.id(g.start(g.find_edge(4))), 9);
  EXPECT_TRUE(g.node_has_marker(g.find_node(5), MARKER_DUMMY));

  dire_graph h;
  h.new_node();
  // Assigning from undi_graph discards the node already in h and adopts u's three nodes.
  h = u;
  EXPECT_EQ(h.number_of_nodes(), 3);
  EXPECT_TRUE(h.nodes_and_edges().is_directed());

  undi_graph edgeless;
  edgeless.new_node(4);
  edgeless.new_node(2);
  dire_graph k(edgeless);
  // With no edges, node order is kept and not just the node count.
  EXPECT_EQ(ids_of(k, k.all_nodes()), (std::vector<int>{4, 2}));
  EXPECT_EQ(k.number_of_edges(), 0);

  undi_graph bad;
  node x = bad.new_node(), y = bad.new_node();
  bad.new_edge(x, y);
  // Construction and assignment from a graph holding an undirected edge both end the process with
  // the same message.
  EXPECT_DEATH({ dire_graph d(bad); }, fatal("dire_graph::dire_graph(undi_graph) : undirected edge found"));
  EXPECT_DEATH(
      {
        dire_graph d;
        d = bad;
      },
      fatal("dire_graph::dire_graph(undi_graph) : undirected edge found"));
}

TEST(DireGraph, CopyClearAndStealKeepTheGraphDirected) {
  fixture f(3, {{0, 1}, {1, 2}});
  dire_graph copy(f.g);
  EXPECT_TRUE(copy.nodes_and_edges().is_directed());
  EXPECT_EQ(copy.number_of_edges(), 2);
  dire_graph assigned;
  assigned = f.g;
  EXPECT_TRUE(assigned.nodes_and_edges().is_directed());
  EXPECT_EQ(assigned.id(assigned.stop(assigned.find_edge(1))), 2);

  // Clearing removes every node but keeps directed mode.
  assigned.clear();
  EXPECT_EQ(assigned.number_of_nodes(), 0);
  EXPECT_TRUE(assigned.nodes_and_edges().is_directed());

  // Stealing takes the structures as they are, even with an undirected edge.
  undi_graph u;
  node a = u.new_node(3), b = u.new_node(4);
  u.new_edge(a, b, 8);
  dire_graph thief;
  thief.new_node();
  // steal_from moves u's contents into thief, replacing thief's own node, and leaves u empty with
  // its maximum node id reset to -1.
  thief.steal_from(u);
  EXPECT_EQ(ids_of(thief, thief.all_nodes()), (std::vector<int>{3, 4}));
  // The stolen edge stays undirected; no check like the one in conversion is made.
  EXPECT_FALSE(thief.edge_is_directed(thief.find_edge(8)));
  EXPECT_EQ(u.number_of_nodes(), 0);
  EXPECT_EQ(u.get_max_node_id(), -1);
}

// ---------------------------------------------------------------- sources and sinks

TEST(DireGraph, SourceAndSinkAreTheFirstInNodeOrder) {
  fixture cycle(3, {{0, 1}, {1, 2}, {2, 0}});
  // Every node of a 3-cycle has both an entering and a leaving edge, so neither search finds a
  // node.
  EXPECT_EQ(cycle.g.find_source(), NULL_NODE);
  EXPECT_EQ(cycle.g.find_sink(), NULL_NODE);
  // With arcs 2->1, 3->1 and 1->0, nodes 2 and 3 are sources and node 0 is the only sink; node 2
  // is returned as the earlier of the two sources.
  fixture two(4, {{2, 1}, {3, 1}, {1, 0}});
  EXPECT_EQ(two.g.find_source(), two.v[2]);
  EXPECT_EQ(two.g.find_sink(), two.v[0]);
  // An undirected edge is in no list: its ends stay sources and sinks.
  dire_graph g;
  node a = g.new_node(), b = g.new_node();
  // The base-class new_edge makes an undirected edge even inside a dire_graph.
  g.undi_graph::new_edge(a, b);
  EXPECT_EQ(g.find_source(), a);
  EXPECT_EQ(g.find_sink(), a);
}

// ---------------------------------------------------------------- Dijkstra

// Bellman-Ford over the same arcs; INT_MAX lengths never pass.
std::vector<long long> bellman_ford(int n, const std::vector<std::pair<int, int>>& arcs,
                                    const std::vector<int>& len, int s) {
  // Distances are kept in long long so that sums of int lengths cannot wrap.
  const long long inf = LLONG_MAX;
  std::vector<long long> d(static_cast<std::size_t>(n), inf);
  d[static_cast<std::size_t>(s)] = 0;
  // n rounds is one more than the n-1 that are needed; with the non-negative lengths the caller
  // uses, the extra round changes nothing.
  for (int round = 0; round < n; ++round)
    for (std::size_t i = 0; i < arcs.size(); ++i) {
      auto [a, b] = arcs[i];
      // An unreached tail has nothing to relax, and an INT_MAX length counts as no arc at all,
      // which is the rule the Dijkstra check expects.
      if (d[static_cast<std::size_t>(a)] == inf || len[i] == INT_MAX) continue;
      d[static_cast<std::size_t>(b)] =
          std::min(d[static_cast<std::size_t>(b)], d[static_cast<std::size_t>(a)] + len[i]);
    }
  return d;
}

TEST(DireGraph, DijkstraMatchesBellmanFordOnRandomGraphs) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 300; ++round) {
    // Up to 9 nodes and 24 arcs, with loops and parallel arcs allowed.
    int n = 1 + static_cast<int>(rng() % 9);
    int m = static_cast<int>(rng() % 25);
    auto arcs = random_arcs(rng, n, m, false);
    fixture f(n, arcs);
    const kit::graph& G = f.g.nodes_and_edges();
    edge_array<int> len(G, 0);
    std::vector<int> lengths;
    for (std::size_t i = 0; i < arcs.size(); ++i) {
      // About one length in ten is INT_MAX; the rest lie in 0..19.
      int l = rng() % 10 == 0 ? INT_MAX : static_cast<int>(rng() % 20);
      lengths.push_back(l);
      len[f.e[i]] = l;
    }
    int s = static_cast<int>(rng() % static_cast<unsigned>(n));
    // Filling dist with -7 and pred with a real edge shows that dijkstra overwrites every entry,
    // reached or not.
    node_array<int> dist(G, -7);
    node_array<edge> pred(G, f.e.empty() ? NULL_EDGE : f.e[0]);
    f.g.dijkstra(f.v[static_cast<std::size_t>(s)], len, dist, pred);
    auto expect = bellman_ford(n, arcs, lengths, s);
    for (int i = 0; i < n; ++i) {
      node x = f.v[static_cast<std::size_t>(i)];
      SCOPED_TRACE("round " + std::to_string(round) + " node " + std::to_string(i));
      // Unreached nodes must come back at INT_MAX with no predecessor.
      if (expect[static_cast<std::size_t>(i)] == LLONG_MAX) {
        EXPECT_EQ(dist[x], INT_MAX);
        EXPECT_EQ(pred[x], NULL_EDGE);
        continue;
      }
      ASSERT_EQ(dist[x], expect[static_cast<std::size_t>(i)]);
      if (i == s) {
        EXPECT_EQ(pred[x], NULL_EDGE);
      } else {
        edge p = pred[x];
        ASSERT_NE(p, NULL_EDGE);
        EXPECT_EQ(f.g.stop(p), x);
        // The predecessor must be tight: its start's distance plus its length, summed in long
        // long, gives this node's distance exactly.
        EXPECT_EQ(static_cast<long long>(dist[f.g.start(p)]) + len[p], dist[x]);
      }
    }
  }
}

TEST(DireGraph, DijkstraOverflowWarningSkipsTheEdge) {
  fixture f(3, {{0, 1}, {1, 2}});
  edge_array<int> len(f.g.nodes_and_edges(), 0);
  // The second relaxation, 2000000000 + 2000000000 = 4000000000, wraps in 32 bits to 4000000000 -
  // 4294967296 = -294967296, the SUM shown in the warning.
  len[f.e[0]] = 2000000000;
  len[f.e[1]] = 2000000000;
  node_array<int> dist(f.g.nodes_and_edges());
  node_array<edge> pred(f.g.nodes_and_edges());
  testing::internal::CaptureStdout();
  f.g.dijkstra(f.v[0], len, dist, pred);
  std::string out = testing::internal::GetCapturedStdout();
  // The whole warning is compared, including its leading line breaks and the absence of a trailing
  // one.
  EXPECT_EQ(out,
            "\nWARNING: Dijkstra is handling too large integer: computation can be invalid!!"
            "\ndistance[1] = 2000000000\nlength  [1] = 2000000000\nSUM c = -294967296");
  EXPECT_EQ(dist[f.v[1]], 2000000000);
  // The flagged edge is not used, so node 2 stays unreached.
  EXPECT_EQ(dist[f.v[2]], INT_MAX);
  EXPECT_EQ(pred[f.v[2]], NULL_EDGE);
}

TEST(DireGraph, DijkstraCatchesEveryWrappedSum) {
  // 1.2e9 + 1.2e9 wraps to a value whose magnitude is above both terms.
  fixture f(3, {{0, 1}, {1, 2}});
  edge_array<int> len(f.g.nodes_and_edges(), 0);
  len[f.e[0]] = 1200000000;
  len[f.e[1]] = 1200000000;
  node_array<int> dist(f.g.nodes_and_edges());
  node_array<edge> pred(f.g.nodes_and_edges());
  testing::internal::CaptureStdout();
  f.g.dijkstra(f.v[0], len, dist, pred);
  std::string out = testing::internal::GetCapturedStdout();
  // 2400000000 - 4294967296 = -1894967296; only this part of the warning is checked.
  EXPECT_NE(out.find("SUM c = -1894967296"), std::string::npos);
  EXPECT_EQ(dist[f.v[2]], INT_MAX);
}

TEST(DireGraph, DijkstraNegativeLengthRelaxesFromTheStartButTripsTheGuardLater) {
  // From the start (distance 0) an edge of length -3 relaxes normally.
  {
    fixture f(2, {{0, 1}});
    edge_array<int> len(f.g.nodes_and_edges(), -3);
    node_array<int> dist(f.g.nodes_and_edges());
    node_array<edge> pred(f.g.nodes_and_edges());
    testing::internal::CaptureStdout();
    f.g.dijkstra(f.v[0], len, dist, pred);
    // No warning is printed when relaxing from distance 0.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(dist[f.v[1]], -3);
    EXPECT_EQ(pred[f.v[1]], f.e[0]);
  }
  // From a node at distance 5: |5 - 3| < 5 trips the guard.
  {
    fixture f(3, {{0, 1}, {1, 2}});
    edge_array<int> len(f.g.nodes_and_edges(), 5);
    len[f.e[1]] = -3;
    node_array<int> dist(f.g.nodes_and_edges());
    node_array<edge> pred(f.g.nodes_and_edges());
    testing::internal::CaptureStdout();
    f.g.dijkstra(f.v[0], len, dist, pred);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nWARNING: Dijkstra is handling too large integer: computation can be invalid!!"
              "\ndistance[1] = 5\nlength  [1] = -3\nSUM c = 2");
    // The guarded edge is skipped even though 5 - 3 = 2 is a correct sum, so node 2 stays
    // unreached.
    EXPECT_EQ(dist[f.v[2]], INT_MAX);
  }
}

TEST(DireGraph, DijkstraImprovingAFinishedNodeThroughANegativeEdgeDoesNotBreakTheQueue) {
  // 0 -> 1 (0), 1 -> 0 (-1): node 0 is taken first and improved afterwards.
  fixture f(2, {{0, 1}, {1, 0}});
  edge_array<int> len(f.g.nodes_and_edges(), 0);
  len[f.e[1]] = -1;
  node_array<int> dist(f.g.nodes_and_edges());
  node_array<edge> pred(f.g.nodes_and_edges());
  f.g.dijkstra(f.v[0], len, dist, pred);
  // Node 0 is lowered to -1 through edge 1->0 after it was already taken.
  EXPECT_EQ(dist[f.v[0]], -1);
  EXPECT_EQ(pred[f.v[0]], f.e[1]);
  // Node 1 keeps 0: the improvement of node 0 is not carried on to it.
  EXPECT_EQ(dist[f.v[1]], 0);
}

// ---------------------------------------------------------------- longest paths

TEST(DireGraph, LongestPathOnAChainAndTheFirstEnteringEdgeWinsATie) {
  fixture f(3, {{0, 1}, {1, 2}});
  const kit::graph& G = f.g.nodes_and_edges();
  edge_array<int> len(G, 0);
  len[f.e[0]] = 2;
  len[f.e[1]] = 3;
  node_array<int> dist(G, -1);
  // pred starts as e[1] so the check on the start node shows that its entry is left as it was.
  node_array<edge> pred(G, f.e[1]);
  f.g.find_longest_path(f.v[0], len, dist, pred);
  EXPECT_EQ(dist[f.v[0]], 0);
  EXPECT_EQ(dist[f.v[1]], 2);
  EXPECT_EQ(dist[f.v[2]], 5);
  EXPECT_EQ(pred[f.v[0]], f.e[1]);  // untouched
  EXPECT_EQ(pred[f.v[1]], f.e[0]);
  EXPECT_EQ(pred[f.v[2]], f.e[1]);

  // Every way to node 2 costs 2 (0->2 directly on either parallel arc, or 0->1->2 at 1 + 1), so
  // the tie-break decides pred.
  fixture t(3, {{0, 1}, {0, 2}, {1, 2}, {0, 2}});
  edge_array<int> l2(t.g.nodes_and_edges(), 1);
  l2[t.e[1]] = 2;
  l2[t.e[3]] = 2;
  node_array<int> d2(t.g.nodes_and_edges());
  node_array<edge> p2(t.g.nodes_and_edges(), NULL_EDGE);
  t.g.find_longest_path(t.v[0], l2, d2, p2);
  EXPECT_EQ(d2[t.v[2]], 2);
  // The expected edge is read from first_in_edge rather than fixed, because the graph's in-edge
  // order decides which of the three comes first.
  EXPECT_EQ(p2[t.v[2]], t.g.first_in_edge(t.v[2]));
}

TEST(DireGraph, LongestPathMatchesBruteForceOnRandomDags) {
  std::mt19937 rng(99);
  for (int round = 0; round < 200; ++round) {
    int n = 1 + static_cast<int>(rng() % 7);
    // Acyclic mode makes every arc run from a lower index to a higher one.
    auto arcs = random_arcs(rng, n, static_cast<int>(rng() % 14), true);
    // Node 0 reaches everything.
    for (int i = 1; i < n; ++i) arcs.emplace_back(0, i);
    std::shuffle(arcs.begin(), arcs.end(), rng);
    fixture f(n, arcs);
    const kit::graph& G = f.g.nodes_and_edges();
    edge_array<int> len(G, 0);
    std::vector<int> lengths;
    for (edge e : f.e) {
      // Lengths lie in -3..7, so some edges are negative.
      int l = static_cast<int>(rng() % 11) - 3;
      lengths.push_back(l);
      len[e] = l;
    }
    // Longest path by enumerating every path from 0 (distances never below 0).
    std::vector<long long> best(static_cast<std::size_t>(n), 0);
    // Enumerates every path from 0, which is exponential in general but small at up to 7 nodes. A
    // negative running distance is raised to 0 before the next edge is added, and best starts at
    // 0, matching distances that never drop below 0.
    std::function<void(int, long long)> walk = [&](int x, long long d) {
      best[static_cast<std::size_t>(x)] = std::max(best[static_cast<std::size_t>(x)], d);
      for (std::size_t i = 0; i < arcs.size(); ++i)
        if (arcs[i].first == x) walk(arcs[i].second, std::max(0LL, d) + lengths[i]);
    };
    walk(0, 0);
    node_array<int> dist(G, -1);
    node_array<edge> pred(G, NULL_EDGE);
    f.g.find_longest_path(f.v[0], len, dist, pred);
    for (int i = 0; i < n; ++i) {
      node x = f.v[static_cast<std::size_t>(i)];
      ASSERT_EQ(dist[x], best[static_cast<std::size_t>(i)]) << "round " << round;
      // pred is the first entering edge giving the distance, or untouched at 0.
      edge want = NULL_EDGE;
      int d = 0;
      // Entering edges are scanned in order, and an edge wins only with a value strictly above 0
      // and above every earlier one. An edge that merely ties is never taken, and a node whose
      // best is 0 keeps NULL_EDGE.
      for (edge e = f.g.first_in_edge(x); e != NULL_EDGE; e = f.g.in_succ(e, x))
        if (dist[f.g.start(e)] + len[e] > d) {
          d = dist[f.g.start(e)] + len[e];
          want = e;
        }
      EXPECT_EQ(pred[x], want);
    }
  }
}

TEST(DireGraph, LongestPathFailures) {
  // 1->2 and 2->1 form a cycle that is reachable from 0.
  fixture cyc(3, {{0, 1}, {1, 2}, {2, 1}});
  edge_array<int> len(cyc.g.nodes_and_edges(), 1);
  node_array<int> dist(cyc.g.nodes_and_edges());
  node_array<edge> pred(cyc.g.nodes_and_edges());
  EXPECT_DEATH(cyc.g.find_longest_path(cyc.v[0], len, dist, pred),
               fatal("dire_graph::find_longest_path : graph is not acyclic"));
  // Node 2 has only a leaving edge, so it cannot be reached from 0.
  fixture unreached(3, {{0, 1}, {2, 1}});
  edge_array<int> l2(unreached.g.nodes_and_edges(), 1);
  node_array<int> d2(unreached.g.nodes_and_edges());
  node_array<edge> p2(unreached.g.nodes_and_edges());
  EXPECT_DEATH(unreached.g.find_longest_path(unreached.v[0], l2, d2, p2),
               fatal("dire_graph::find_longest_path : a node is not reacheble"));
}

// ---------------------------------------------------------------- topological order

TEST(DireGraph, TopologicalOrderIsCheckedEdgeByEdgeOnRandomDags) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    int n = 1 + static_cast<int>(rng() % 10);
    auto arcs = random_arcs(rng, n, static_cast<int>(rng() % 20), true);
    fixture f(n, arcs);
    // The start is random, so only part of the DAG may be reached.
    int s = static_cast<int>(rng() % static_cast<unsigned>(n));
    node_array<bool> reached(f.g.nodes_and_edges(), false);
    list<node> order;
    // A false return means no cycle was found.
    ASSERT_FALSE(f.g.topological_sort(f.v[static_cast<std::size_t>(s)], reached, order));
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), f.v[static_cast<std::size_t>(s)]);
    std::vector<int> position(static_cast<std::size_t>(n), -1);
    int k = 0;
    // Positions are indexed by id, which equals the fixture index.
    for (node x : order) position[static_cast<std::size_t>(f.g.id(x))] = k++;
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(reached[f.v[static_cast<std::size_t>(i)]], position[static_cast<std::size_t>(i)] >= 0);
    // Each arc leaving a listed node must end at a listed node placed after it.
    for (auto [a, b] : arcs)
      if (position[static_cast<std::size_t>(a)] >= 0) {
        ASSERT_GE(position[static_cast<std::size_t>(b)], 0);
        EXPECT_LT(position[static_cast<std::size_t>(a)], position[static_cast<std::size_t>(b)]);
      }
  }
}

TEST(DireGraph, TopologicalSortReportsCyclesAndRespectsEarlierMarks) {
  // 1->2->1 is a cycle reachable from 0, and node 3 leads into 0.
  fixture f(4, {{0, 1}, {1, 2}, {2, 1}, {3, 0}});
  node_array<bool> reached(f.g.nodes_and_edges(), false);
  list<node> order;
  order.append(f.v[3]);
  // The true return reports the cycle, but the nodes found are still added.
  EXPECT_TRUE(f.g.topological_sort(f.v[0], reached, order));
  // Inserted in front of what the list held.
  EXPECT_EQ(order.size(), 4);
  EXPECT_EQ(order.back(), f.v[3]);
  EXPECT_EQ(order.front(), f.v[0]);
  // A reached start: nothing happens.
  list<node> again;
  EXPECT_FALSE(f.g.topological_sort(f.v[0], reached, again));
  EXPECT_TRUE(again.empty());
  // Nodes reached by an earlier call count as unfinished.
  EXPECT_TRUE(f.g.topological_sort(f.v[3], reached, again));
  EXPECT_EQ(ids_of(f.g, again), (std::vector<int>{3}));
  // A loop is a cycle.
  fixture loop(1, {{0, 0}});
  node_array<bool> r2(loop.g.nodes_and_edges(), false);
  list<node> o2;
  // A loop edge leads back to its own unfinished node.
  EXPECT_TRUE(loop.g.topological_sort(loop.v[0], r2, o2));
}

TEST(DireGraph, TopologicalOrderIsTheReverseOfTheDepthFirstFinishingOrder) {
  // 0 -> 1 -> 3 and 0 -> 2 -> 3: the search finishes 3, 1, 2, 0, so 2 comes
  // before 1 although both orders are topological.
  fixture f(4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}});
  node_array<bool> reached(f.g.nodes_and_edges(), false);
  list<node> order;
  EXPECT_FALSE(f.g.topological_sort(f.v[0], reached, order));
  EXPECT_EQ(ids_of(f.g, order), (std::vector<int>{0, 2, 1, 3}));
}

// ---------------------------------------------------------------- depth-first search

TEST(DireGraph, DirectedDfsListsInPreorderWithFathers) {
  //   0 -> 1 -> 2,  0 -> 3,  1 -> 3
  fixture f(5, {{0, 1}, {1, 2}, {0, 3}, {1, 3}, {4, 0}});
  const kit::graph& G = f.g.nodes_and_edges();
  node_array<bool> reached(G, false);
  // father starts as e[4] so that untouched entries can be seen.
  node_array<edge> father(G, f.e[4]);
  list<node> order;
  // The last argument false follows leaving edges; true follows entering edges.
  EXPECT_FALSE(f.g.directed_dfs(f.v[0], reached, father, order, false));
  EXPECT_EQ(ids_of(f.g, order), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(father[f.v[0]], NULL_EDGE);
  EXPECT_EQ(father[f.v[1]], f.e[0]);
  EXPECT_EQ(father[f.v[2]], f.e[1]);
  // Node 3 is first reached from node 1 through 1->3, before 0->3 is tried, so e[3] is its father.
  EXPECT_EQ(father[f.v[3]], f.e[3]);
  EXPECT_EQ(father[f.v[4]], f.e[4]);  // untouched

  // Backward from 3: entering edges.
  node_array<bool> r2(G, false);
  node_array<edge> f2(G, NULL_EDGE);
  list<node> o2;
  EXPECT_FALSE(f.g.directed_dfs(f.v[3], r2, f2, o2, true));
  // From 3 the search goes back to 0 through 0->3, then to 4 through 4->0, and only then to 1
  // through 1->3.
  EXPECT_EQ(ids_of(f.g, o2), (std::vector<int>{3, 0, 4, 1}));
  EXPECT_EQ(f2[f.v[1]], f.e[3]);
}

TEST(DireGraph, DirectedDfsFromAReachedStartExploresOnwardWithoutListingIt) {
  fixture f(3, {{0, 1}, {1, 2}});
  const kit::graph& G = f.g.nodes_and_edges();
  node_array<bool> reached(G, false);
  reached[f.v[1]] = true;
  node_array<edge> father(G, NULL_EDGE);
  list<node> order;
  // Node 1 is already reached, so it is not listed again, but its leaving edges are still
  // followed.
  EXPECT_FALSE(f.g.directed_dfs(f.v[1], reached, father, order, false));
  EXPECT_EQ(ids_of(f.g, order), (std::vector<int>{2}));
  // Nodes reached before count as finished: no cycle through them.
  fixture c(2, {{0, 1}, {1, 0}});
  node_array<bool> rc(c.g.nodes_and_edges(), false);
  rc[c.v[0]] = true;
  node_array<edge> fc(c.g.nodes_and_edges(), NULL_EDGE);
  list<node> oc;
  // Node 0 was reached before, so following 1->0 is not taken as closing a cycle.
  EXPECT_FALSE(c.g.directed_dfs(c.v[1], rc, fc, oc, false));
  node_array<bool> fresh(c.g.nodes_and_edges(), false);
  list<node> of;
  // fc is reused; on the same graph with nothing reached, the 2-cycle is reported.
  EXPECT_TRUE(c.g.directed_dfs(c.v[1], fresh, fc, of, false));
}

// Reference acyclicity test: it repeatedly removes nodes that have no remaining entering arcs, and
// the graph is acyclic exactly when all n nodes get removed. A loop keeps its node's count above
// 0, and each parallel arc is counted and removed on its own. Each pop scans every arc, which is
// fine at these sizes.
bool acyclic_by_kahn(int n, const std::vector<std::pair<int, int>>& arcs) {
  std::vector<int> indeg(static_cast<std::size_t>(n), 0);
  for (auto [a, b] : arcs) ++indeg[static_cast<std::size_t>(b)];
  std::deque<int> q;
  for (int i = 0; i < n; ++i)
    if (indeg[static_cast<std::size_t>(i)] == 0) q.push_back(i);
  int seen = 0;
  while (!q.empty()) {
    int x = q.front();
    q.pop_front();
    ++seen;
    for (auto [a, b] : arcs)
      if (a == x && --indeg[static_cast<std::size_t>(b)] == 0) q.push_back(b);
  }
  return seen == n;
}

TEST(DireGraph, IsAcyclicMatchesKahnOnRandomGraphs) {
  std::mt19937 rng(5);
  int cyclic = 0;
  for (int round = 0; round < 300; ++round) {
    int n = 1 + static_cast<int>(rng() % 8);
    // About half the rounds draw DAGs and the rest draw unrestricted arcs.
    auto arcs = random_arcs(rng, n, static_cast<int>(rng() % 10), rng() % 2 == 0);
    fixture f(n, arcs);
    bool expect = acyclic_by_kahn(n, arcs);
    cyclic += expect ? 0 : 1;
    EXPECT_EQ(f.g.is_acyclic(), expect) << "round " << round;
  }
  // Makes sure the random rounds produced the cyclic answer more than 20 times, and not only the
  // acyclic one.
  EXPECT_GT(cyclic, 20);
}

// ---------------------------------------------------------------- alternating levels

// Fewest changes of direction by 0-1 breadth-first search over (node, direction).
std::vector<int> brute_levels(int n, const std::vector<std::pair<int, int>>& arcs, int s,
                              bool backward_first) {
  const int inf = INT_MAX;
  std::vector<int> d(static_cast<std::size_t>(2 * n), inf);
  std::deque<int> q;
  // The start state fixes the first direction.
  int start = 2 * s + (backward_first ? 1 : 0);
  d[static_cast<std::size_t>(start)] = 0;
  q.push_back(start);
  while (!q.empty()) {
    int st = q.front();
    q.pop_front();
    int x = st / 2, back = st % 2;
    int dx = d[static_cast<std::size_t>(st)];
    int flip = 2 * x + (1 - back);
    // dx is finite for any popped state, so dx + 1 cannot overflow.
    if (dx + 1 < d[static_cast<std::size_t>(flip)]) {
      d[static_cast<std::size_t>(flip)] = dx + 1;
      q.push_back(flip);
    }
    for (auto [a, b] : arcs) {
      // y is the far end of an arc travelled in the current direction, or -1 if the arc does not
      // touch x that way; a loop gives y = x, which never improves.
      int y = back ? (b == x ? a : -1) : (a == x ? b : -1);
      if (y < 0) continue;
      int to = 2 * y + back;
      if (dx < d[static_cast<std::size_t>(to)]) {
        d[static_cast<std::size_t>(to)] = dx;
        q.push_front(to);
      }
    }
  }
  std::vector<int> level(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    level[static_cast<std::size_t>(i)] =
        std::min(d[static_cast<std::size_t>(2 * i)], d[static_cast<std::size_t>(2 * i + 1)]);
  return level;
}

TEST(DireGraph, AlternatingLevelsMatchFewestDirectionChanges) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    int n = 1 + static_cast<int>(rng() % 9);
    auto arcs = random_arcs(rng, n, static_cast<int>(rng() % 14), false);
    fixture f(n, arcs);
    const kit::graph& G = f.g.nodes_and_edges();
    int s = static_cast<int>(rng() % static_cast<unsigned>(n));
    bool backward_first = rng() % 2 == 1;
    // level starts at -5 to show that every entry is written, including those of unreached nodes.
    node_array<int> level(G, -5);
    node_array<edge> father(G, NULL_EDGE);
    f.g.alternating_levels(f.v[static_cast<std::size_t>(s)], level, father, backward_first);
    auto expect = brute_levels(n, arcs, s, backward_first);
    for (int i = 0; i < n; ++i) {
      node x = f.v[static_cast<std::size_t>(i)];
      ASSERT_EQ(level[x], expect[static_cast<std::size_t>(i)]) << "round " << round << " node " << i;
      if (level[x] == INT_MAX || i == s) {
        EXPECT_EQ(father[x], NULL_EDGE);
        continue;
      }
      // Fathers lead back to s through nodes of no higher level.
      node y = x;
      // Following fathers must reach s within n steps; the bound stops an endless loop on a cycle
      // of fathers.
      for (int steps = 0; y != f.v[static_cast<std::size_t>(s)]; ++steps) {
        ASSERT_LT(steps, n);
        edge e = father[y];
        ASSERT_NE(e, NULL_EDGE);
        node w = f.g.opposite(y, e);
        EXPECT_LE(level[w], level[y]);
        y = w;
      }
    }
  }
}

TEST(DireGraph, BestAlternatingLevelsPrefersTheLowerLevelOfTAndLeavingEdgesOnATie) {
  // 0 -> 1, 2 -> 0, 2 -> 3: t = 3 is at level 2 leaving first, 1 entering first.
  fixture f(4, {{0, 1}, {2, 0}, {2, 3}});
  const kit::graph& G = f.g.nodes_and_edges();
  node_array<int> level(G, -1);
  node_array<edge> father(G, NULL_EDGE);
  // With entering edges first, 2 is at level 0 and 3 at level 1 through 2->3, and 1 is at level 1
  // after one switch; this run has the lower level at t, so it is the one kept.
  f.g.best_alternating_levels(f.v[0], f.v[3], level, father);
  EXPECT_EQ(level[f.v[3]], 1);
  EXPECT_EQ(level[f.v[1]], 1);
  EXPECT_EQ(father[f.v[3]], f.e[2]);

  // t = 0 (the start) has level 0 in both runs: the leaving-first run wins.
  f.g.best_alternating_levels(f.v[0], f.v[0], level, father);
  // These are the levels of the leaving-first run: 1 at 0, 2 at 1 and 3 at 2.
  EXPECT_EQ(level[f.v[1]], 0);
  EXPECT_EQ(level[f.v[2]], 1);
  EXPECT_EQ(level[f.v[3]], 2);
}

TEST(DireGraph, AlternatingLevelsStayLinearOnALongChain) {
  // A zigzag chain: every edge changes direction, so every node has its own level.
  const int n = 20000;
  dire_graph g;
  std::vector<node> v;
  for (int i = 0; i < n; ++i) v.push_back(g.new_node());
  // Even i gives i -> i+1 and odd i gives i+1 -> i, so consecutive edges alternate in direction.
  for (int i = 0; i + 1 < n; ++i) {
    if (i % 2 == 0)
      g.new_edge(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i + 1)]);
    else
      g.new_edge(v[static_cast<std::size_t>(i + 1)], v[static_cast<std::size_t>(i)]);
  }
  node_array<int> level(g.nodes_and_edges());
  node_array<edge> father(g.nodes_and_edges());
  g.alternating_levels(v[0], level, father, false);
  // Node 1 is at level 0 and each further node adds one switch, so node i is at level i-1 and node
  // n-1 is at n-2 = 19998.
  EXPECT_EQ(level[v[static_cast<std::size_t>(n - 1)]], n - 2);
  // A zigzag has no cycle, whatever its length.
  EXPECT_TRUE(g.is_acyclic());
}

}  // namespace
