// Compound edits of the base graph: node splits, contractions, welds,
// subdivision of multiple edges, degree reduction and path replacement, with
// the ids, markers, directions and constraints they hand over.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "_zx4_constraint_kinds.h"
#include "_zx4_dire_graph.h"
#include "_zx4_undi_graph.h"
#include "constraint_checks.h"
#include "test_support.h"

namespace {

using kgl_test::ids;

// v's rotation as edge ids, from its first edge.
std::vector<int> rot(const undi_graph& g, node v) { return ids(g, g.adj_edges(v)); }

// v's rotation turned to start at its smallest id: compares cyclic orders.
std::vector<int> cyc(const undi_graph& g, node v) {
  std::vector<int> r = rot(g, v);
  if (!r.empty()) std::rotate(r.begin(), std::min_element(r.begin(), r.end()), r.end());
  return r;
}

std::vector<int> cyc_of(std::vector<int> r) {
  if (!r.empty()) std::rotate(r.begin(), std::min_element(r.begin(), r.end()), r.end());
  return r;
}

// ------------------------------------------------------------ invariants

// The records agree with each other and with the platform graph: every edge
// stands in the rotations of its ends (once for a loop) and stepping from its
// stored place walks the rotation; entering and leaving lists hold exactly
// the directed edges; the id maps find every element; the platform graph has
// the same ends and degrees.
void expect_graph_consistent(undi_graph& g) {
  const kit::graph& G = g.nodes_and_edges();
  std::map<edge, int> seen;
  for (node v : g.nodes()) {
    EXPECT_EQ(g.find_node(g.id(v)), v);
    EXPECT_GE(g.id(v), 0);
    EXPECT_LE(g.id(v), g.get_max_node_id());
    std::vector<edge> r = g.adj_edges(v).to_vector();
    int loops = 0;
    std::set<edge> ins, outs;
    for (std::size_t i = 0; i < r.size(); ++i) {
      edge e = r[i];
      ++seen[e];
      EXPECT_TRUE(g.node_belongs_to_edge(v, e));
      EXPECT_EQ(g.adj_succ(e, v), i + 1 < r.size() ? r[i + 1] : nullptr);
      EXPECT_EQ(g.cyclic_adj_pred(e, v), r[(i + r.size() - 1) % r.size()]);
      if (g.opposite(v, e) == v) ++loops;
      if (g.start(e) == v) outs.insert(e);
      if (g.stop(e) == v) ins.insert(e);
    }
    EXPECT_EQ(G.degree(v), g.degree(v) + loops);
    list<edge> in = g.in_edges(v), out = g.out_edges(v);
    EXPECT_EQ(std::set<edge>(in.begin(), in.end()), ins);
    EXPECT_EQ(std::set<edge>(out.begin(), out.end()), outs);
    EXPECT_EQ(in.size(), static_cast<int>(ins.size()));
    EXPECT_EQ(out.size(), static_cast<int>(outs.size()));
  }
  int m = 0;
  for (edge e : g.edges()) {
    ++m;
    EXPECT_EQ(g.find_edge(g.id(e)), e);
    EXPECT_GE(g.id(e), 0);
    EXPECT_LE(g.id(e), g.get_max_edge_id());
    EXPECT_EQ(seen[e], g.source(e) == g.target(e) ? 1 : 2) << "edge " << g.id(e);
    std::set<node> ends{g.source(e), g.target(e)}, kit_ends{kit::graph::source(e), kit::graph::target(e)};
    EXPECT_EQ(ends, kit_ends);
    if (g.start(e) != nullptr) {
      EXPECT_TRUE(g.node_belongs_to_edge(g.start(e), e));
    }
  }
  EXPECT_EQ(m, g.number_of_edges());
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(m));
}

// Every constraint names live elements of its graph and stands in exactly
// their lists; node-and-edge kinds name an end of their edge.
void expect_constraints_consistent(undi_graph& g) {
  std::set<node> live_nodes;
  std::set<edge> live_edges;
  for (node v : g.nodes()) live_nodes.insert(v);
  for (edge e : g.edges()) live_edges.insert(e);
  int entries = 0;
  for (node v : g.nodes()) entries += g.constraint_list_of_node(v).size();
  for (edge e : g.edges()) entries += g.constraint_list_of_edge(e).size();
  int expected = 0;
  for (constraint c : g.all_constraints()) {
    EXPECT_EQ(g.find_constraint(c->get_id()), c);
    std::vector<node> nodes;
    std::vector<edge> edges;
    elements_of(c, nodes, edges);
    expected += static_cast<int>(nodes.size() + edges.size());
    for (node v : nodes) {
      ASSERT_TRUE(live_nodes.count(v)) << "constraint " << c->get_id() << " names a deleted node";
      EXPECT_TRUE(g.constraint_list_of_node(v).contains(c));
    }
    for (edge e : edges) {
      ASSERT_TRUE(live_edges.count(e)) << "constraint " << c->get_id() << " names a deleted edge";
      EXPECT_TRUE(g.constraint_list_of_edge(e).contains(c));
    }
    if (nodes.size() == 1 && edges.size() == 1) {
      EXPECT_TRUE(g.node_belongs_to_edge(nodes[0], edges[0]));
    }
  }
  EXPECT_EQ(entries, expected);
}

void expect_graph_and_constraints_consistent(undi_graph& g) {
  expect_graph_consistent(g);
  expect_constraints_consistent(g);
}

node N(undi_graph& g, int id) { return g.new_node(id); }

template <class K>
K* as(constraint c) {
  return static_cast<K*>(c);
}

// ------------------------------------------------------------ split_node

// v (id 0) with rotation a, b, c, d to the nodes 1, 2, 3, 4; edge ids 10 to
// 13. The neighbour 1 has two more edges, to 2 and 3, around its edge to v.
struct star {
  undi_graph g;
  node v, n1, n2, n3, n4;
  edge a, b, c, d, p, q;
  star() {
    v = N(g, 0);
    n1 = N(g, 1);
    n2 = N(g, 2);
    n3 = N(g, 3);
    n4 = N(g, 4);
    p = g.new_edge(n1, n2, 20);
    a = g.new_edge(v, n1, 10);
    q = g.new_edge(n1, n3, 21);
    b = g.new_edge(n2, v, 11);  // v is the target here
    c = g.new_edge(v, n3, 12);
    d = g.new_edge(v, n4, 13);
  }
};

// The platform graph's order at v as edge ids, a loop once (at its
// source-side entry), read from the platform graph itself.
std::vector<int> platform_order(const undi_graph& g, node v) {
  std::vector<int> r;
  for (const kit::adj_entry* a : kit::graph::entries(v)) {
    edge e = a->e;
    if (a == &e->adj[1] && kit::graph::source(e) == v) continue;
    r.push_back(g.id(e));
  }
  return r;
}

void expect_platform_order_is_rotation(const undi_graph& g, const std::string& after) {
  for (node v : g.nodes())
    EXPECT_EQ(platform_order(g, v), rot(g, v)) << "node " << g.id(v) << " after " << after;
}

// Random series of every kind of edit, on a base graph and on a directed one
// (whose platform graph is in directed mode): after each, the platform
// graph's order at every node is the rotation.
TEST(PlatformOrder, EveryEditKeepsItEqualToTheRotation) {
  std::mt19937 rng(11);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int directed = 0; directed < 2; ++directed) {
    for (int round = 0; round < 40; ++round) {
      std::unique_ptr<undi_graph> owner(directed ? new dire_graph : new undi_graph);
      undi_graph& g = *owner;
      for (int i = 0; i < 6; ++i) g.new_node();
      for (int step = 0; step < 40; ++step) {
        std::vector<node> V = g.all_nodes().to_vector();
        std::vector<edge> E = g.all_edges().to_vector();
        if (V.size() < 3) {
          g.new_node();
          continue;
        }
        node a = V[pick(static_cast<int>(V.size()))], b = V[pick(static_cast<int>(V.size()))];
        std::string what;
        switch (pick(12)) {
          case 0:
            g.new_edge(a, b);
            what = "new_edge";
            break;
          case 1:
            if (a != b && g.degree(a) > 0) {
              std::vector<edge> around = g.adj_edges(a).to_vector();
              g.new_edge(a, around[pick(static_cast<int>(around.size()))], b, AUTO_ID, pick(2));
            }
            what = "new_edge beside one";
            break;
          case 2:
            if (a != b && g.degree(a) > 0 && g.degree(b) > 0)
              g.new_edge(a, g.last_adj_edge(a), b, g.first_adj_edge(b), AUTO_ID, pick(2));
            what = "new_edge beside two";
            break;
          case 3:
            if (!E.empty()) g.del_edge(E[pick(static_cast<int>(E.size()))]);
            what = "del_edge";
            break;
          case 4:
            if (pick(3) == 0) g.del_node(a);
            what = "del_node";
            break;
          case 5:
            if (g.degree(a) > 1) g.split_node(a, g.first_adj_edge(a), g.adj_succ(g.first_adj_edge(a), a));
            what = "split_node";
            break;
          case 6:
            if (!E.empty()) {
              edge e = E[pick(static_cast<int>(E.size()))];
              if (g.source(e) != g.target(e)) g.contract_edge(e);
            }
            what = "contract_edge";
            break;
          case 7:
            for (edge e : E)
              if (!g.edge_is_directed(e) && pick(2)) g.make_directed(e, g.target(e));
            g.make_embedding_cand_all();
            what = "make_embedding_cand_all";
            break;
          case 8:
            g.make_planar_embedding();
            what = "make_planar_embedding";
            break;
          case 9:
            g.split_multiple_edges();
            what = "split_multiple_edges";
            break;
          case 10:
            for (edge e : E)
              if (pick(2)) g.set_source(e, g.target(e));
            g.reduce_degree(3);
            what = "set_source and reduce_degree";
            break;
          default: {
            std::unique_ptr<undi_graph> copy(directed ? new dire_graph(static_cast<dire_graph&>(g))
                                                      : new undi_graph(g));
            expect_platform_order_is_rotation(*copy, "copy");
            what = "copy";
            break;
          }
        }
        expect_platform_order_is_rotation(g, what);
        if (HasFailure()) return;
      }
      EXPECT_TRUE(g.internal_consistency_check());
    }
  }
}

// A platform order reordered behind the graph's back is reported.
struct reorderable_graph : undi_graph {
  using undi_graph::platform_graph;
};

TEST(PlatformOrderDeathTest, ConsistencyCheckReportsAnOrderThatDiffersFromTheRotation) {
  auto run = [] {
    reorderable_graph g;
    node c = g.new_node();
    for (int i = 0; i < 3; ++i) g.new_edge(c, g.new_node());
    std::vector<kit::adj_entry*> order;
    for (kit::adj_entry* a : kit::graph::entries(c)) order.insert(order.begin(), a);
    g.platform_graph().set_adjacency_order(c, order);
    g.internal_consistency_check();
  };
  EXPECT_DEATH(
      run(),
      fatal("undi_graph::internal_consistency_check : platform graph's order differs from the rotation"));
}

TEST(SplitNode, HandsOverRunsIdsAndOrientation) {
  star s;
  undi_graph& g = s.g;
  g.mark(s.v, 5);
  g.mark(s.b, 7);
  g.make_directed(s.b, s.v);   // b leaves v
  g.make_directed(s.c, s.n3);  // c enters v
  const int max_edge_before = g.get_max_edge_id();

  edge join = g.split_node(s.v, s.b, s.c);
  expect_graph_and_constraints_consistent(g);
  node x1 = g.source(join), x2 = g.target(join);
  // Fresh node ids; the joining edge comes after the ids the moves used up.
  EXPECT_EQ(g.id(x1), 5);
  EXPECT_EQ(g.id(x2), 6);
  EXPECT_EQ(g.id(join), max_edge_before + 4 + 1);
  EXPECT_EQ(g.find_node(0), NULL_NODE);
  EXPECT_EQ(g.number_of_nodes(), 6);
  EXPECT_EQ(g.number_of_edges(), 7);
  // x1 holds the run b, c, x2 the rest from d on, each followed by the join.
  EXPECT_EQ(rot(g, x1), (std::vector<int>{11, 12, g.id(join)}));
  EXPECT_EQ(rot(g, x2), (std::vector<int>{13, 10, g.id(join)}));
  EXPECT_EQ(g.start(join), x1);
  EXPECT_EQ(ids(g, g.markers(join)), std::vector<int>{38});
  EXPECT_EQ(ids(g, g.markers(x1)), std::vector<int>{5});
  EXPECT_EQ(ids(g, g.markers(x2)), (std::vector<int>{5, 38}));
  // The moved edges keep ids, markers, orientation and direction.
  edge b = g.find_edge(11), c = g.find_edge(12), a = g.find_edge(10);
  EXPECT_EQ(g.source(b), s.n2);
  EXPECT_EQ(g.target(b), x1);
  EXPECT_EQ(g.start(b), x1);
  EXPECT_EQ(ids(g, g.markers(b)), std::vector<int>{7});
  EXPECT_EQ(g.source(c), x1);
  EXPECT_EQ(g.start(c), s.n3);
  EXPECT_EQ(g.source(a), x2);
  EXPECT_FALSE(g.edge_is_directed(a));
  // Around the neighbour the new edge holds the old one's place.
  EXPECT_EQ(rot(g, s.n1), (std::vector<int>{20, 10, 21}));
}

TEST(SplitNode, DegenerateRuns) {
  {  // (v, e, e): e alone to the first node.
    star s;
    edge join = s.g.split_node(s.v, s.c, s.c);
    expect_graph_and_constraints_consistent(s.g);
    EXPECT_EQ(rot(s.g, s.g.source(join)), (std::vector<int>{12, s.g.id(join)}));
    EXPECT_EQ(cyc_of(rot(s.g, s.g.target(join))), cyc_of({13, 10, 11, s.g.id(join)}));
  }
  {  // e1 right after e2: the first node gets only the join.
    star s;
    edge join = s.g.split_node(s.v, s.c, s.b);
    expect_graph_and_constraints_consistent(s.g);
    EXPECT_EQ(rot(s.g, s.g.source(join)), (std::vector<int>{s.g.id(join)}));
    EXPECT_EQ(rot(s.g, s.g.target(join)), (std::vector<int>{12, 13, 10, 11, s.g.id(join)}));
  }
  {  // (v, first, last) is the same case: the first edge follows the last.
    star s;
    edge join = s.g.split_node(s.v, s.a, s.d);
    expect_graph_and_constraints_consistent(s.g);
    EXPECT_EQ(s.g.degree(s.g.source(join)), 1);
    EXPECT_EQ(rot(s.g, s.g.target(join)), (std::vector<int>{10, 11, 12, 13, s.g.id(join)}));
  }
}

// A loop at the split node stays a loop at the half that receives it, with
// its id, markers and direction.
TEST(SplitNode, LoopStaysALoop) {
  star s;
  undi_graph& g = s.g;
  edge loop = g.new_edge(s.v, s.v, 30);  // last in v's rotation: a, b, c, d, loop
  g.mark(loop, 9);
  g.make_directed(loop, s.v);
  g.new_constraint_uncrossable_edge(loop, 1);
  g.new_constraint_angle_sweep(s.v, loop, 2, 2);
  edge join = g.split_node(s.v, s.d, s.a);  // run d, loop, a
  expect_graph_and_constraints_consistent(g);
  node x1 = g.source(join);
  EXPECT_EQ(rot(g, x1), (std::vector<int>{13, 30, 10, g.id(join)}));
  edge l = g.find_edge(30);
  EXPECT_EQ(g.source(l), x1);
  EXPECT_EQ(g.target(l), x1);
  EXPECT_EQ(g.start(l), x1);
  EXPECT_EQ(ids(g, g.markers(l)), std::vector<int>{9});
  EXPECT_EQ(g.constraints_on_edge(l).size(), 2);
  EXPECT_EQ(as<struct_constraint_angle_sweep>(g.find_constraint(2))->get_node(), x1);
}

TEST(SplitNode, ConstraintsFollow) {
  star s;
  undi_graph& g = s.g;
  g.new_constraint_bend_direction_on_edge(s.b, s.v, 1);   // start moves with b
  g.new_constraint_bend_direction_on_edge(s.d, s.n4, 2);  // start stays at n4
  g.new_constraint_angle_sweep(s.v, s.c, 3, 3);           // node moves with c
  g.new_constraint_uncrossable_edge(s.a, 4);              // follows a
  g.new_constraint_node_width(s.v, 8, 5);                 // one on each half
  g.new_constraint_same_face_ordered_nodes(list<node>{s.n1, s.v, s.n3}, 6);
  g.new_constraint_same_face_node(s.v, 2, 7);
  edge join = g.split_node(s.v, s.b, s.c);
  expect_graph_and_constraints_consistent(g);
  node x1 = g.source(join), x2 = g.target(join);
  EXPECT_EQ(as<struct_constraint_bend_direction_on_edge>(g.find_constraint(1))->get_start_node(), x1);
  EXPECT_EQ(as<struct_constraint_bend_direction_on_edge>(g.find_constraint(1))->get_edge(), g.find_edge(11));
  EXPECT_EQ(as<struct_constraint_bend_direction_on_edge>(g.find_constraint(2))->get_start_node(), s.n4);
  EXPECT_EQ(as<struct_constraint_angle_sweep>(g.find_constraint(3))->get_node(), x1);
  EXPECT_EQ(as<struct_constraint_uncrossable_edge>(g.find_constraint(4))->get_edge(), g.find_edge(10));
  EXPECT_EQ(g.find_constraint(5), NULL_CONSTRAINT);
  EXPECT_EQ(g.find_constraint(7), NULL_CONSTRAINT);
  // The split notification comes after the translations, so the width goes
  // to both halves with the next ids: 8 on x1, 9 on x2.
  EXPECT_EQ(as<struct_constraint_node_width>(g.find_constraint(8))->get_node(), x1);
  EXPECT_EQ(as<struct_constraint_node_width>(g.find_constraint(9))->get_node(), x2);
  EXPECT_EQ(as<struct_constraint_same_face_nodes>(g.find_constraint(10))->get_node(), x1);
  EXPECT_EQ(as<struct_constraint_same_face_nodes>(g.find_constraint(11))->get_node(), x2);
  EXPECT_EQ(ids(g, as<struct_constraint_same_face_ordered_nodes>(g.find_constraint(6))->get_nodes()),
            (std::vector<int>{1, g.id(x2), g.id(x1), 3}));
  EXPECT_EQ(g.number_of_constraints(), 9);
}

// ------------------------------------------------------------ contract_edge

// s (1) and t (2) joined by e (id 10) and its twin (11); s also has edges to
// 3 and 4, t to 5; rotations s: 10, 12, 11, 13 and t: 10, 14, 11.
struct bridge {
  undi_graph g;
  node s, t, n3, n4, n5;
  edge e, twin, s3, s4, t5;
  bridge() {
    s = N(g, 1);
    t = N(g, 2);
    n3 = N(g, 3);
    n4 = N(g, 4);
    n5 = N(g, 5);
    e = g.new_edge(s, t, 10);
    s3 = g.new_edge(s, n3, 12);
    t5 = g.new_edge(n5, t, 14);
    twin = g.new_edge(t, s, 11);
    s4 = g.new_edge(n4, s, 13);
  }
};

TEST(ContractEdge, MergesRotationsAndDropsTwins) {
  bridge b;
  undi_graph& g = b.g;
  ASSERT_EQ(rot(g, b.s), (std::vector<int>{10, 12, 11, 13}));
  ASSERT_EQ(rot(g, b.t), (std::vector<int>{10, 14, 11}));
  g.mark(b.s, 1);
  g.mark(b.t, 2);
  g.make_directed(b.t5, b.t);
  g.new_constraint_uncrossable_edge(b.twin, 1);
  const int deg_sum = g.degree(b.s) + g.degree(b.t);
  node x = g.contract_edge(b.e);
  expect_graph_and_constraints_consistent(g);
  EXPECT_EQ(g.id(x), 6);
  EXPECT_EQ(g.degree(x), deg_sum - 4);
  // s's edges after e, then t's after e; the twin is gone.
  EXPECT_EQ(rot(g, x), (std::vector<int>{12, 13, 14}));
  EXPECT_EQ(g.find_edge(10), NULL_EDGE);
  EXPECT_EQ(g.find_edge(11), NULL_EDGE);
  EXPECT_EQ(g.number_of_constraints(), 0);
  EXPECT_EQ(ids(g, g.markers(x)), std::vector<int>{2});  // t carries no 38
  edge t5 = g.find_edge(14);
  EXPECT_EQ(g.source(t5), b.n5);
  EXPECT_EQ(g.target(t5), x);
  EXPECT_EQ(g.start(t5), x);
  EXPECT_EQ(g.source(g.find_edge(13)), b.n4);
  EXPECT_EQ(g.target(g.find_edge(13)), x);
}

TEST(ContractEdge, ConstraintsOfBothEndsMerge) {
  bridge b;
  undi_graph& g = b.g;
  g.new_constraint_node_width(b.s, 3, 1);
  g.new_constraint_node_width(b.t, 4, 2);
  g.new_constraint_node_height(b.t, 5, 3);
  g.new_constraint_same_face_ordered_nodes(list<node>{b.t, b.n3, b.s}, 4);
  g.new_constraint_bend_direction_on_edge(b.s3, b.s, 5);
  g.new_constraint_bend_direction_on_edge(b.e, b.s, 6);  // its edge goes with s
  g.new_constraint_angle_sweep(b.t, b.t5, 1, 7);
  node x = g.contract_edge(b.e);
  expect_graph_and_constraints_consistent(g);
  EXPECT_EQ(g.find_constraint(1), NULL_CONSTRAINT);
  EXPECT_EQ(g.find_constraint(2), NULL_CONSTRAINT);
  EXPECT_EQ(g.find_constraint(6), NULL_CONSTRAINT);
  EXPECT_EQ(as<struct_constraint_node_width>(g.find_constraint(8))->get_value(), 3);
  EXPECT_EQ(as<struct_constraint_node_width>(g.find_constraint(8))->get_node(), x);
  EXPECT_EQ(as<struct_constraint_node_height>(g.find_constraint(9))->get_node(), x);
  EXPECT_EQ(ids(g, as<struct_constraint_same_face_ordered_nodes>(g.find_constraint(4))->get_nodes()),
            (std::vector<int>{3, g.id(x)}));
  EXPECT_EQ(as<struct_constraint_bend_direction_on_edge>(g.find_constraint(5))->get_start_node(), x);
  EXPECT_EQ(as<struct_constraint_angle_sweep>(g.find_constraint(7))->get_node(), x);
  EXPECT_EQ(g.number_of_constraints(), 5);
}

TEST(ContractEdge, LoopsAtTheEndsStayLoops) {
  bridge b;
  undi_graph& g = b.g;
  g.new_edge(b.s, b.s, 30);
  g.new_edge(b.t, b.t, 31);
  node x = g.contract_edge(b.e);
  expect_graph_and_constraints_consistent(g);
  EXPECT_EQ(rot(g, x), (std::vector<int>{12, 13, 30, 14, 31}));
  EXPECT_EQ(g.opposite(x, g.find_edge(30)), x);
}

TEST(ContractEdgeDeathTest, RefusesALoop) {
  EXPECT_DEATH(
      {
        bridge b;
        b.g.contract_edge(b.g.new_edge(b.s, b.s, 30));
      },
      fatal("undi_graph::contract_edge : edge is a loop"));
}

// Splitting a node and contracting the split edges gives back the node's
// rotation, edges and markers.
TEST(ContractSplitEdges, UndoesSplits) {
  star s;
  undi_graph& g = s.g;
  g.mark(s.v, 4);
  std::map<int, std::vector<int>> before;
  for (node v : g.nodes()) before[g.id(v)] = cyc(g, v);
  g.split_node(s.v, s.b, s.c);
  g.split_node(g.find_node(6), g.find_edge(13), g.find_edge(13));  // splits the second half again
  expect_graph_and_constraints_consistent(g);
  ASSERT_EQ(g.number_of_nodes(), 7);
  list<node> made = g.contract_split_edges();
  expect_graph_and_constraints_consistent(g);
  ASSERT_EQ(made.size(), 2);
  EXPECT_EQ(g.number_of_nodes(), 5);
  EXPECT_EQ(g.edges_with_marker(38).size(), 0);
  node v = made.back();
  EXPECT_EQ(g.id(v), 5);  // the smaller id of the contracted edges' ends
  EXPECT_EQ(cyc(g, v), before[0]);
  EXPECT_EQ(ids(g, g.markers(v)), std::vector<int>{4});
  for (node w : g.nodes())
    if (w != v) {
      EXPECT_EQ(cyc(g, w), before[g.id(w)]);
    }
}

TEST(ContractSplitEdges, SkipsEdgesGoneWithAnEarlierContraction) {
  // A triangle of split edges: contracting one makes the other two parallel,
  // contracting the next deletes the last.
  undi_graph g;
  node a = N(g, 0), b = N(g, 1), c = N(g, 2);
  for (edge e : {g.new_edge(a, b, 0), g.new_edge(b, c, 1), g.new_edge(c, a, 2)}) g.mark(e, 38);
  list<node> made = g.contract_split_edges();
  expect_graph_and_constraints_consistent(g);
  EXPECT_EQ(made.size(), 2);
  EXPECT_EQ(g.number_of_nodes(), 1);
  EXPECT_EQ(g.number_of_edges(), 0);
  EXPECT_EQ(g.id(made.back()), 0);
}

// ------------------------------------------------------------ weld_edges_at_node

TEST(WeldEdgesAtNode, KeepsTheSmallerIdAndTheFirstEdgesMarkers) {
  undi_graph g;
  node v1 = N(g, 1), v = N(g, 2), v2 = N(g, 3), o = N(g, 4);
  edge before1 = g.new_edge(v1, o, 20);
  edge e1 = g.new_edge(v1, v, 7);
  edge after1 = g.new_edge(o, v1, 21);
  edge e2 = g.new_edge(v, v2, 3);
  edge after2 = g.new_edge(v2, o, 22);
  g.mark(e1, 44);
  g.mark(e1, 2);
  g.mark(e2, 9);
  (void)before1;
  (void)after1;
  (void)after2;
  const int max_before = g.get_max_edge_id();
  edge e = g.weld_edges_at_node(v);
  expect_graph_and_constraints_consistent(g);
  EXPECT_EQ(g.id(e), 3);
  EXPECT_EQ(g.get_max_edge_id(), max_before + 1);
  EXPECT_EQ(g.source(e), v1);
  EXPECT_EQ(g.target(e), v2);
  EXPECT_EQ(ids(g, g.markers(e)), (std::vector<int>{44, 2}));
  EXPECT_EQ(g.find_node(2), NULL_NODE);
  // The welded edge stands where e1 stood around v1 and where e2 stood around v2.
  EXPECT_EQ(rot(g, v1), (std::vector<int>{20, 3, 21}));
  EXPECT_EQ(rot(g, v2), (std::vector<int>{3, 22}));
}

TEST(WeldEdgesAtNode, DirectionTable) {
  // 'in' / 'out': the edge enters or leaves v; '-': undirected. The welded
  // edge runs from v1 (first edge's far end) to v2, or back, or is undirected.
  struct row {
    char d1, d2;
    int start;  // 1: v1, 2: v2, 0: undirected
  };
  const row rows[] = {{'i', '-', 1}, {'o', '-', 2}, {'i', 'i', 1}, {'o', 'o', 2},
                      {'-', 'o', 1}, {'-', 'i', 2}, {'-', '-', 0}};
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(1, r.d1) + r.d2);
    undi_graph g;
    node v1 = N(g, 1), v = N(g, 2), v2 = N(g, 3);
    edge e1 = g.new_edge(v1, v, 1), e2 = g.new_edge(v, v2, 2);
    auto direct = [&](edge e, node far, char d) {
      if (d == 'i') g.make_directed(e, far);
      if (d == 'o') g.make_directed(e, v);
    };
    direct(e1, v1, r.d1);
    direct(e2, v2, r.d2);
    edge e = g.weld_edges_at_node(v);
    expect_graph_and_constraints_consistent(g);
    EXPECT_EQ(g.start(e), r.start == 0 ? nullptr : r.start == 1 ? v1 : v2);
  }
}

TEST(WeldEdgesAtNode, ConstraintsMerge) {
  // (a, m) and (m, b) welded into (a, b).
  undi_graph g;
  node a = N(g, 1), m = N(g, 2), b = N(g, 3);
  edge am = g.new_edge(a, m, 1), mb = g.new_edge(m, b, 2);
  g.new_constraint_uncrossable_edge(am, 1);
  g.new_constraint_uncrossable_edge(mb, 2);
  g.new_constraint_bend_direction_on_edge(am, m, 3);
  g.new_constraint_bend_direction_on_edge(mb, m, 4);
  g.new_constraint_angle_sweep(m, am, 1, 5);
  g.new_constraint_angle_sweep(b, mb, 3, 6);
  g.new_constraint_same_face_node(m, 1, 7);
  g.new_constraint_node_width(m, 1, 8);
  edge e = g.weld_edges_at_node(m);
  expect_graph_and_constraints_consistent(g);
  std::vector<std::string> got;
  for (constraint c : g.all_constraints()) {
    std::ostringstream os;
    os << c->get_id() << ":" << c->get_type();
    got.push_back(os.str());
  }
  // e1's uncrossable wins (9), the bend direction read from m continues from
  // b (10), the angle at m is gone and the one at b moves to e (11); the
  // node's own constraints go with it.
  EXPECT_EQ(got, (std::vector<std::string>{"9:0", "10:2", "11:7"}));
  EXPECT_EQ(as<struct_constraint_bend_direction_on_edge>(g.find_constraint(10))->get_start_node(), b);
  EXPECT_EQ(as<struct_constraint_angle_sweep>(g.find_constraint(11))->get_edge(), e);
  EXPECT_EQ(as<struct_constraint_angle_sweep>(g.find_constraint(11))->get_node(), b);
}

TEST(WeldEdgesAtNodeDeathTest, Refusals) {
  EXPECT_DEATH(
      {
        undi_graph g;
        node a = N(g, 1);
        node v = N(g, 2);
        g.new_edge(a, v, 1);
        g.weld_edges_at_node(v);
      },
      fatal("undi_graph::weld_edges_at_node : no two degree node"));
  // Both edges to one neighbour.
  EXPECT_DEATH(
      {
        undi_graph g;
        node a = N(g, 1);
        node v = N(g, 2);
        g.new_edge(a, v, 1);
        g.new_edge(v, a, 2);
        g.weld_edges_at_node(v);
      },
      fatal("undi_graph::new_edge (v1,e1,v2) : v1 = v2 is not ready yet"));
  // A loop and an edge: the welded edge would end at the node being removed.
  EXPECT_DEATH(
      {
        undi_graph g;
        node a = N(g, 1);
        node v = N(g, 2);
        g.new_edge(v, v, 1);
        g.new_edge(a, v, 2);
        g.weld_edges_at_node(v);
      },
      fatal("undi_graph::weld_edges_at_node : no two degree node"));
  EXPECT_DEATH(
      {
        undi_graph g;
        node a = N(g, 1);
        node v = N(g, 2);
        g.new_edge(a, v, 2);
        g.new_edge(v, v, 1);
        g.weld_edges_at_node(v);
      },
      fatal("undi_graph::weld_edges_at_node : no two degree node"));
}

// ------------------------------------------------------------ split_multiple_edges

TEST(SplitMultipleEdges, SubdividesAllButTheFirst) {
  undi_graph g;
  node v = N(g, 0), w = N(g, 1), o = N(g, 2);
  edge a = g.new_edge(v, w, 10);
  edge oe = g.new_edge(w, o, 13);
  edge b = g.new_edge(w, v, 11);
  edge c = g.new_edge(v, w, 12);
  g.mark(c, 8);
  g.make_directed(b, w);
  g.make_directed(c, v);
  g.new_constraint_uncrossable_edge(b, 1);
  g.new_constraint_bend_direction_on_edge(c, w, 2);
  (void)a;
  (void)oe;
  list<node> made = g.split_multiple_edges();
  expect_graph_and_constraints_consistent(g);
  ASSERT_EQ(made.size(), 2);
  node xb = made.front(), xc = made.back();
  EXPECT_EQ(ids(g, g.markers(xb)), std::vector<int>{36});
  EXPECT_EQ(g.id(xb), 3);
  EXPECT_EQ(g.id(xc), 4);
  // Rotations keep their order: the first half (old id) around v, the second
  // half (fresh id) around w, each in the old edge's place.
  EXPECT_EQ(rot(g, v), (std::vector<int>{10, 11, 12}));
  EXPECT_EQ(rot(g, w), (std::vector<int>{10, 13, 15, 17}));
  EXPECT_EQ(rot(g, xb), (std::vector<int>{11, 15}));
  EXPECT_EQ(rot(g, xc), (std::vector<int>{12, 17}));
  // Directions along the subdivided edge; markers on both halves.
  EXPECT_EQ(g.start(g.find_edge(11)), xb);
  EXPECT_EQ(g.start(g.find_edge(15)), w);
  EXPECT_EQ(g.start(g.find_edge(12)), v);
  EXPECT_EQ(g.start(g.find_edge(17)), xc);
  EXPECT_EQ(ids(g, g.markers(g.find_edge(17))), std::vector<int>{8});
  // Constraints split with the edges.
  std::vector<int> unc;
  for (constraint k : g.all_constraints())
    if (k->get_type() == UNCROSSABLE_EDGE)
      unc.push_back(g.id(as<struct_constraint_uncrossable_edge>(k)->get_edge()));
  EXPECT_EQ(unc, (std::vector<int>{11, 15}));
  std::vector<std::pair<int, int>> dirs;
  for (constraint k : g.all_constraints())
    if (k->get_type() == BEND_DIRECTION_ON_EDGE) {
      auto* bd = as<struct_constraint_bend_direction_on_edge>(k);
      dirs.push_back({g.id(bd->get_edge()), g.id(bd->get_start_node())});
    }
  EXPECT_EQ(dirs, (std::vector<std::pair<int, int>>{{17, 1}, {12, 4}}));
  // Nothing is left to split.
  EXPECT_TRUE(g.split_multiple_edges().empty());
}

// ------------------------------------------------------------ reduce_degree

TEST(ReduceDegree, BoundsEveryDegree) {
  undi_graph g;
  std::vector<node> v;
  for (int i = 0; i < 6; ++i) v.push_back(N(g, i));
  for (int i = 0; i < 6; ++i)
    for (int j = i + 1; j < 6; ++j) g.new_edge(v[i], v[j]);
  g.new_edge(v[0], v[0]);
  g.new_edge(v[1], v[2]);
  const int m = g.number_of_edges();
  int deleted = g.reduce_degree(2);
  expect_graph_and_constraints_consistent(g);
  EXPECT_EQ(deleted, m - g.number_of_edges());
  for (node x : g.nodes()) EXPECT_LE(g.degree(x), 2);
  // Each deletion lowers a degree above the bound, and the result is maximal
  // in the sense that the procedure stops as soon as none exceeds it.
  EXPECT_GT(deleted, 0);
  EXPECT_EQ(g.reduce_degree(2), 0);
}

TEST(ReduceDegree, PicksTheNeighbourOfHighestDegree) {
  // Hub h (degree 3) with leaves l1, l2 and the node k that has two more
  // leaves: with bound 2, h loses its edge to k (degree 3, the highest), and
  // then k has degree 2.
  undi_graph g;
  node h = N(g, 0), l1 = N(g, 1), l2 = N(g, 2), k = N(g, 3), k1 = N(g, 4), k2 = N(g, 5);
  g.new_edge(h, l1, 0);
  g.new_edge(h, k, 1);
  g.new_edge(h, l2, 2);
  g.new_edge(k, k1, 3);
  g.new_edge(k, k2, 4);
  EXPECT_EQ(g.reduce_degree(2), 1);
  EXPECT_EQ(g.find_edge(1), NULL_EDGE);
  expect_graph_and_constraints_consistent(g);
}

TEST(ReduceDegree, NegativeBoundEndsWithoutEdges) {
  undi_graph g;
  node a = N(g, 0), b = N(g, 1);
  N(g, 2);  // isolated
  g.new_edge(a, b);
  g.new_edge(a, a);
  EXPECT_EQ(g.reduce_degree(-1), 2);
  EXPECT_EQ(g.number_of_edges(), 0);
  expect_graph_and_constraints_consistent(g);
}

// ------------------------------------------------------------ replace_edge_of_undi_graph

struct path_host {
  undi_graph g;
  node n3, n4, o;
  edge e, left, right;
  path_host() {
    n3 = N(g, 3);
    n4 = N(g, 4);
    o = N(g, 5);
    left = g.new_edge(n3, o, 1);
    e = g.new_edge(n3, n4, 2);
    right = g.new_edge(o, n3, 3);
    g.new_edge(n4, o, 4);
  }
};

TEST(ReplaceEdgeOfUndiGraph, PathTakesTheEdgesPlace) {
  struct row {
    list<int> node_ids;
    list<int> edge_ids;
    std::vector<int> result;
    std::vector<int> around3, around4;
  };
  const row rows[] = {
      {{3, 9, 4}, {20, 21}, {20, 21}, {1, 20, 3}, {21, 4}},
      {{4, 9, 3}, {20, 21}, {20, 21}, {1, 21, 3}, {20, 4}},
      {{3, 4}, {20}, {20}, {1, 20, 3}, {20, 4}},
      {{3, 8, 9, 4}, {20, 21, 22}, {20, 21, 22}, {1, 20, 3}, {22, 4}},
      // Too few edge ids: the rest are generated.
      {{3, 8, 9, 4}, {20}, {20, 21, 22}, {1, 20, 3}, {22, 4}},
  };
  for (const row& r : rows) {
    path_host h;
    list<edge> made = replace_edge_of_undi_graph(h.g, h.e, r.node_ids, r.edge_ids);
    expect_graph_and_constraints_consistent(h.g);
    EXPECT_EQ(ids(h.g, made), r.result);
    EXPECT_EQ(rot(h.g, h.n3), r.around3);
    EXPECT_EQ(rot(h.g, h.n4), r.around4);
    EXPECT_EQ(h.g.find_edge(2), NULL_EDGE);
    // The path walks from the first id to the last.
    node c = h.g.find_node(r.node_ids.front());
    std::vector<int> walk{h.g.id(c)};
    for (edge f : made) {
      c = h.g.opposite(c, f);
      walk.push_back(h.g.id(c));
      EXPECT_FALSE(h.g.edge_is_directed(f));
      EXPECT_TRUE(h.g.markers(f).empty());
    }
    EXPECT_EQ(walk, r.node_ids.to_vector());
  }
}

TEST(ReplaceEdgeOfUndiGraphDeathTest, RefusesPathsNotStartingAtAnEnd) {
  EXPECT_DEATH(
      {
        path_host h;
        replace_edge_of_undi_graph(h.g, h.e, list<int>{5, 9, 4}, list<int>{20, 21});
      },
      fatal("replace_edge_of_undi_graph : invalid edge"));
  EXPECT_DEATH(
      {
        path_host h;
        replace_edge_of_undi_graph(h.g, h.e, list<int>{3}, list<int>{});
      },
      fatal("replace_edge_of_undi_graph : invalid edge"));
}

// ------------------------------------------------------------ replace_edge_with_path_of_graph

// G2 holds the path 4 - 30 - 31 - 3 (edges 40, 41, 42; 41 directed from 31,
// 40 marked 44), with constraints on the path.
struct path_source {
  undi_graph g2;
  node a, p, q, b;
  edge f1, f2, f3;
  path_source() {
    a = N(g2, 4);
    p = N(g2, 30);
    q = N(g2, 31);
    b = N(g2, 3);
    f1 = g2.new_edge(p, a, 40);
    f2 = g2.new_edge(p, q, 41);
    f3 = g2.new_edge(q, b, 42);
    g2.make_directed(f2, q);
    g2.mark(f1, 44);
    g2.new_constraint_uncrossable_edge(f2, 3);
    g2.new_constraint_angle_sweep(p, f1, 2, 5);
    g2.new_constraint_node_width(q, 6, 9);
    g2.new_constraint_node_width(a, 7, 10);
  }
};

TEST(ReplaceEdgeWithPathOfGraph, CopiesTheRecordsOfThePath) {
  path_host h;
  path_source src;
  list<edge> made = h.g.replace_edge_with_path_of_graph(h.e, list<edge>{src.f1, src.f2, src.f3}, src.g2);
  expect_graph_and_constraints_consistent(h.g);
  EXPECT_EQ(ids(h.g, made), (std::vector<int>{40, 41, 42}));
  node p = h.g.find_node(30), q = h.g.find_node(31);
  ASSERT_NE(p, NULL_NODE);
  ASSERT_NE(q, NULL_NODE);
  EXPECT_TRUE(h.g.markers(p).empty());
  // The path starts at 4, the end of e matching the path's first edge.
  EXPECT_EQ(h.g.source(made.front()), h.n4);
  EXPECT_EQ(h.g.source(made.back()), h.n3);
  EXPECT_EQ(h.g.start(h.g.find_edge(41)), q);
  EXPECT_FALSE(h.g.edge_is_directed(h.g.find_edge(40)));
  EXPECT_EQ(ids(h.g, h.g.markers(h.g.find_edge(40))), std::vector<int>{44});
  EXPECT_EQ(rot(h.g, h.n3), (std::vector<int>{1, 42, 3}));
  EXPECT_EQ(rot(h.g, h.n4), (std::vector<int>{40, 4}));
  // Constraints of the path's edges, then of its nodes, each once, with ids.
  std::vector<int> got;
  for (constraint c : h.g.all_constraints()) got.push_back(c->get_id());
  EXPECT_EQ(got, (std::vector<int>{5, 3, 10, 9}));
  EXPECT_EQ(as<struct_constraint_node_width>(h.g.find_constraint(10))->get_node(), h.n4);
}

TEST(ReplaceEdgeWithPathOfGraph, SingleEdgePath) {
  path_host h;
  undi_graph g2;
  node a = N(g2, 3), b = N(g2, 4);
  edge f = g2.new_edge(a, b, 50);
  g2.make_directed(f, b);
  g2.mark(f, 1);
  list<edge> made = h.g.replace_edge_with_path_of_graph(h.e, list<edge>{f}, g2);
  expect_graph_and_constraints_consistent(h.g);
  ASSERT_EQ(made.size(), 1);
  edge g = made.front();
  EXPECT_EQ(h.g.id(g), 50);
  EXPECT_EQ(h.g.start(g), h.n4);
  EXPECT_EQ(ids(h.g, h.g.markers(g)), std::vector<int>{1});
  EXPECT_EQ(rot(h.g, h.n3), (std::vector<int>{1, 50, 3}));
  EXPECT_EQ(rot(h.g, h.n4), (std::vector<int>{50, 4}));
}

TEST(ReplaceEdgeWithPathOfGraphDeathTest, Refusals) {
  const std::string msg = "undi_graph::replace_edge_with_path_of_graph : invalid path or edge";
  EXPECT_DEATH(
      {
        path_host h;
        path_source src;
        h.g.replace_edge_with_path_of_graph(h.e, list<edge>{src.f2, src.f3}, src.g2);
      },
      fatal(msg));
  EXPECT_DEATH(
      {
        path_host h;
        path_source src;
        h.g.replace_edge_with_path_of_graph(h.e, list<edge>{src.f1, src.f2}, src.g2);
      },
      fatal(msg));
  EXPECT_DEATH(
      {
        path_host h;
        path_source src;
        h.g.replace_edge_with_path_of_graph(h.e, list<edge>{}, src.g2);
      },
      fatal(msg));
  // The path may not reuse an id of this graph, e's own included.
  EXPECT_DEATH(
      {
        path_host h;
        undi_graph g2;
        edge f = g2.new_edge(N(g2, 3), N(g2, 4), 2);
        h.g.replace_edge_with_path_of_graph(h.e, list<edge>{f}, g2);
      },
      fatal("undi_graph::assign_id(edge) : duplicate id."));
}

// ------------------------------------------------------------ number_of_unmarked_nodes

TEST(NumberOfUnmarkedNodes, CountsEmptyMarkerLists) {
  undi_graph g;
  EXPECT_EQ(g.number_of_unmarked_nodes(), 0);
  node a = N(g, 0);
  N(g, 1);
  g.mark(a, 3);
  EXPECT_EQ(g.number_of_unmarked_nodes(), 1);
  g.unmark(a, 3);
  EXPECT_EQ(g.number_of_unmarked_nodes(), 2);
}

}  // namespace
