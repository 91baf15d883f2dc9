// Upward embeddings: the orientation and large angles are checked against the
// characterisation of upward planar embeddings (acyclic, bimodal, and every
// face with as many large angles as its switches demand).

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_flow_dire_graph.h"
#include "_zx4_random.h"
#include "plan_undi_graph_checks.h"

using namespace plan_test;

namespace {

using kgl_test::generate_biconnected;

bool acyclic(const plan_undi_graph& P) {
  std::map<node, int> indeg;
  for (edge e : P.edges()) ++indeg[P.stop(e)];
  std::vector<node> ready;
  for (node v : P.nodes())
    if (indeg[v] == 0) ready.push_back(v);
  int done = 0;
  while (!ready.empty()) {
    node v = ready.back();
    ready.pop_back();
    ++done;
    for (edge e : P.adj_edges(v))
      if (P.start(e) == v && --indeg[P.stop(e)] == 0) ready.push_back(P.stop(e));
  }
  return done == P.number_of_nodes();
}

struct upward_summary {
  int sources = 0;
  int sinks = 0;
};

// Checks the orientation and big against the characterisation and returns
// the number of sources and sinks.
upward_summary expect_upward(const plan_undi_graph& P, face ext, const node_array<edge>& big) {
  upward_summary r;
  EXPECT_TRUE(P.internal_consistency_check());
  for (edge e : P.edges()) EXPECT_TRUE(P.edge_is_directed(e)) << "edge " << P.id(e);
  EXPECT_TRUE(acyclic(P));

  // The corner at the start of step b lies between the edge of the step
  // before it and b's edge; it is a switch when both leave or both enter.
  auto switch_corner = [&](border_step b) {
    edge c = P.owner_edge(P.cyclic_pred_border_step(b));
    edge x = P.owner_edge(b);
    node v = P.start_node(b);
    return (P.start(c) == v) == (P.start(x) == v);
  };

  // Large corners, from big: at a source the corner after big, at a sink the
  // corner before it.
  std::map<border_step, bool> large;
  for (node v : P.nodes()) {
    int in = 0, out = 0;
    for (edge e : P.adj_edges(v)) (P.start(e) == v ? out : in)++;
    const bool source = in == 0, sink = out == 0;
    if (!source && !sink) {
      EXPECT_EQ(big[v], NULL_EDGE) << "node " << P.id(v);
      // Bimodal: the entering edges form one run around v.
      int changes = 0;
      for (edge e : P.adj_edges(v))
        if ((P.start(e) == v) != (P.start(P.cyclic_adj_succ(e, v)) == v)) ++changes;
      EXPECT_EQ(changes, 2) << "node " << P.id(v) << " is not bimodal";
      continue;
    }
    source ? ++r.sources : ++r.sinks;
    const bool at_v = big[v] != NULL_EDGE && P.node_belongs_to_edge(v, big[v]);
    EXPECT_TRUE(at_v) << "big of extremal node " << P.id(v);
    if (!at_v) continue;
    edge leaving = source ? P.cyclic_adj_succ(big[v], v) : big[v];
    large[P.border_step_moving_along_edge(leaving, v)] = true;
  }

  // Every inner face with 2k switches has k - 1 large angles, the external
  // face k + 1.
  for (face f : P.all_faces()) {
    int switches = 0, larges = 0;
    for (border_step b : P.border_steps(f)) {
      if (switch_corner(b)) ++switches;
      if (large.count(b) != 0) {
        ++larges;
        EXPECT_TRUE(switch_corner(b)) << "large angle at a non-switch corner";
      }
    }
    EXPECT_EQ(switches % 2, 0);
    EXPECT_EQ(larges, switches / 2 + (f == ext ? 1 : -1))
        << "face " << P.id(f) << (f == ext ? " (external)" : "");
  }
  return r;
}

TEST(UpwardEmbedding, EveryFaceOfRandomGraphsAsExternalFace) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    plan_undi_graph P;
    generate_biconnected(P, seed, 9 + static_cast<int>(seed), 0.45, 6, seed % 2 == 1);
    for (int k : {INT_MAX, 0, 3}) {
      for (face f0 : P.all_faces()) {
        plan_undi_graph Q(P);
        face ext = Q.corresponding_face(f0, P);
        node_array<edge> big(Q.nodes_and_edges(), NULL_EDGE);
        Q.make_upward_embedding(ext, big, k);
        SCOPED_TRACE("seed " + std::to_string(seed) + " k " + std::to_string(k) + " face " +
                     std::to_string(Q.id(ext)));
        upward_summary s = expect_upward(Q, ext, big);
        if (k != INT_MAX) {
          // Biconnected: fewest large angles is one source and one sink.
          EXPECT_EQ(s.sources, 1);
          EXPECT_EQ(s.sinks, 1);
        }
      }
    }
  }
}

TEST(UpwardEmbedding, GridAndTreeAndSingleEdge) {
  std::vector<undi_graph> graphs{make_grid(3, 4), make_graph(6, {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5}}),
                                 make_graph(2, {{0, 1}}),
                                 // two triangles sharing node 0
                                 make_graph(5, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}})};
  for (const undi_graph& g : graphs) {
    plan_undi_graph P(g);
    for (face f0 : P.all_faces()) {
      for (int k : {INT_MAX, 0, 5}) {
        plan_undi_graph Q(P);
        face ext = Q.corresponding_face(f0, P);
        node_array<edge> big(Q.nodes_and_edges(), NULL_EDGE);
        Q.make_upward_embedding(ext, big, k);
        SCOPED_TRACE("nodes " + std::to_string(Q.number_of_nodes()) + " face " + std::to_string(Q.id(ext)));
        expect_upward(Q, ext, big);
        // A node of degree 1 is extremal, its large angle beside its edge.
        for (node v : Q.nodes())
          EXPECT_TRUE(Q.degree(v) != 1 || big[v] == Q.first_adj_edge(v)) << "node " << Q.id(v);
      }
    }
  }
}

TEST(UpwardEmbedding, InputDirectionsAreIgnored) {
  plan_undi_graph P;
  generate_biconnected(P, 41, 12, 0.4, 6, false);
  plan_undi_graph Q(P);
  // Q's edges directed every which way before the call.
  int i = 0;
  for (edge e : Q.edges()) Q.make_directed(e, (i++ % 3 == 0) ? Q.source(e) : Q.target(e));
  for (plan_undi_graph* G : {&P, &Q}) {
    node_array<edge> big(G->nodes_and_edges(), NULL_EDGE);
    G->make_upward_embedding(G->first_face(), big, INT_MAX);
    expect_upward(*G, G->first_face(), big);
  }
  for (edge e : P.edges()) {
    edge f = Q.corresponding_edge(e, P);
    EXPECT_EQ(Q.id(Q.start(f)), P.id(P.start(e))) << "edge " << P.id(e);
  }
}

TEST(UpwardEmbedding, RandomChangesOnlyWhereANodeMeetsAFaceTwice) {
  // A path 0-1-2-3-4: one face that meets every inner node twice.
  plan_undi_graph P(make_graph(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
  for (int k : {0, 1, 2, 3, 4}) {
    for (unsigned seed : {1u, 2u, 3u}) {
      random_int(0, 0);
      std::srand(seed);
      plan_undi_graph Q(P);
      node_array<edge> big(Q.nodes_and_edges(), NULL_EDGE);
      Q.make_upward_embedding(Q.first_face(), big, k);
      upward_summary s = expect_upward(Q, Q.first_face(), big);
      // The ends are extremal anyway; each change makes the next inner node
      // in node order a source or a sink, at most k of them.
      const int changed = std::min(k, 3);
      EXPECT_EQ(s.sources + s.sinks, 2 + changed) << "k " << k;
      for (int id = 1; id <= 3; ++id)
        EXPECT_EQ(big[Q.find_node(id)] != NULL_EDGE, id <= changed) << "k " << k;
    }
  }
}

TEST(UpwardEmbedding, BiconnectedGraphsGetNoRandomChanges) {
  // Faces of a biconnected graph are simple cycles: no node meets one twice,
  // so a positive k changes nothing.
  plan_undi_graph P;
  generate_biconnected(P, 51, 12, 0.5, 6, false);
  plan_undi_graph Q(P);
  node_array<edge> b0(P.nodes_and_edges(), NULL_EDGE), b1(Q.nodes_and_edges(), NULL_EDGE);
  P.make_upward_embedding(P.first_face(), b0, 0);
  Q.make_upward_embedding(Q.first_face(), b1, 100);
  for (edge e : P.edges()) EXPECT_EQ(Q.id(Q.start(Q.corresponding_edge(e, P))), P.id(P.start(e)));
}

TEST(UpwardEmbedding, SameSeedSameOrientation) {
  plan_undi_graph P(make_graph(7, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {3, 0}}));
  std::vector<int> starts[2];
  for (int run = 0; run < 2; ++run) {
    random_int(0, 0);
    std::srand(77);
    plan_undi_graph Q(P);
    node_array<edge> big(Q.nodes_and_edges(), NULL_EDGE);
    Q.make_upward_embedding(Q.first_face(), big, 10);
    for (edge e : Q.edges()) starts[run].push_back(Q.id(Q.start(e)));
  }
  EXPECT_EQ(starts[0], starts[1]);
}

// ---------------------------------------------------------------- the flow graph's choice

// The orientation as it came out when the corner network was a flow_dire_graph
// and its flow the graph's own min_cost_flow: the flow that the flow graph's
// method picks among several optimal ones decides the orientation, so the
// array-built network must hand the engine the same nodes and arcs in the
// same order.
void upward_by_flow_graph(plan_undi_graph& P, face ext, node_array<edge>& big, int k) {
  P.make_undirected();
  flow_dire_graph net;
  node_map<node> node_of(P.nodes_and_edges(), NULL_NODE);
  for (node v : P.nodes()) {
    const node x = net.new_node(P.id(v));
    net.set_balance(x, 2);
    node_of[v] = x;
  }
  std::map<face, node> face_of;
  for (face f : P.all_faces()) {
    const node x = net.new_node(AUTO_ID);
    const int d = P.degree(f, true);
    net.set_balance(x, f == ext ? -d - 2 : 2 - d);
    face_of[f] = x;
  }
  std::map<border_step, edge> first_arc;
  std::map<edge, border_step> step_of_arc;
  std::map<edge, edge> second_arc;
  for (face f : P.all_faces())
    for (border_step b : P.border_steps(f)) {
      const edge a1 = net.new_edge(node_of[P.start_node(b)], face_of[f], AUTO_ID);
      net.set_edge_info(a1, 1, 0, k == INT_MAX ? 1 : 0, 0);
      const edge a2 = net.new_edge(node_of[P.start_node(b)], face_of[f], AUTO_ID);
      net.set_edge_info(a2, 1, 0, 1, 0);
      first_arc[b] = a1;
      step_of_arc[a1] = b;
      second_arc[a1] = a2;
    }
  ASSERT_TRUE(net.min_cost_flow());
  auto value = [&](edge a1) { return net.get_flow(a1) + net.get_flow(second_arc[a1]); };

  if (k > 0 && k < INT_MAX) {
    int changes = 0;
    for (node v : P.nodes()) {
      if (changes == k) break;
      edge remembered = NULL_EDGE;
      for (edge a1 : net.adj_edges(node_of[v])) {
        if (step_of_arc.count(a1) == 0 || value(a1) != 1) continue;
        if (remembered == NULL_EDGE) {
          remembered = a1;
          continue;
        }
        if (P.owner_face(step_of_arc[a1]) != P.owner_face(step_of_arc[remembered])) continue;
        const int r = random_int(0, 1);
        net.set_flow(a1, r);
        net.set_flow(second_arc[a1], r);
        net.set_flow(remembered, 1 - r);
        net.set_flow(second_arc[remembered], 1 - r);
        ++changes;
        break;
      }
    }
  }

  for (node v : P.nodes()) big[v] = NULL_EDGE;
  border_step first = NULL_BORDER_STEP;
  for (edge a1 : net.edges())
    if (step_of_arc.count(a1) != 0 && value(a1) == 2) {
      first = step_of_arc[a1];
      break;
    }
  ASSERT_NE(first, NULL_BORDER_STEP);
  std::deque<std::pair<edge, node>> queue;
  const node s = P.start_node(first);
  for (edge e : P.adj_edges(s)) {
    P.make_directed(e, s);
    queue.emplace_back(e, P.opposite(s, e));
  }
  big[s] = P.owner_edge(P.cyclic_pred_border_step(first));
  std::map<node, bool> scanned;
  while (!queue.empty()) {
    const auto [e, w] = queue.front();
    queue.pop_front();
    if (scanned[w]) continue;
    scanned[w] = true;
    edge c = e;
    for (int i = P.degree(w); i > 0; --i) {
      const edge x = P.cyclic_adj_succ(c, w);
      const int m = value(first_arc[P.border_step_moving_along_edge(x, w)]);
      const bool c_leaves = P.start(c) == w;
      if (!P.edge_is_directed(x)) {
        P.make_directed(x, (m == 1 ? !c_leaves : c_leaves) ? w : P.opposite(w, x));
        queue.emplace_back(x, P.opposite(w, x));
      }
      if (m == 2) big[w] = c_leaves ? c : x;
      c = x;
    }
  }
}

// Graphs where several flows are optimal: biconnected ones with and without
// parallel edges, and grids less some edges with pendant edges, whose faces
// meet nodes twice (so that random changes happen).
TEST(UpwardEmbedding, SameOrientationAsTheFlowGraphsOwnFlow) {
  std::vector<plan_undi_graph> graphs;
  for (unsigned seed : {3u, 8u, 13u}) {
    graphs.emplace_back();
    generate_biconnected(graphs.back(), seed, 8 + static_cast<int>(seed), 0.4, 6, seed != 8);
    graphs.emplace_back(kgl_test::random_planar(3, 4 + static_cast<int>(seed % 3), seed));
  }
  int compared = 0, changed = 0;
  for (const plan_undi_graph& P : graphs) {
    for (face f0 : P.all_faces()) {
      std::vector<int> starts_without_changes;
      for (int k : {INT_MAX, 0, 2, 50}) {
        plan_undi_graph A(P), B(P);
        node_array<edge> big_a(A.nodes_and_edges(), NULL_EDGE), big_b(B.nodes_and_edges(), NULL_EDGE);
        kgl_test::seed_random(11);
        A.make_upward_embedding(A.corresponding_face(f0, P), big_a, k);
        kgl_test::seed_random(11);
        upward_by_flow_graph(B, B.corresponding_face(f0, P), big_b, k);
        const std::string where = "graph of " + std::to_string(P.number_of_nodes()) + " nodes, face " +
                                  std::to_string(P.id(f0)) + ", k " + std::to_string(k);
        std::vector<int> starts;
        for (edge e : A.edges()) {
          const edge e_b = B.corresponding_edge(e, A);
          ASSERT_EQ(A.id(A.start(e)), B.id(B.start(e_b))) << where << ", edge " << A.id(e);
          starts.push_back(A.id(A.start(e)));
        }
        for (node v : A.nodes()) {
          const edge b = big_b[B.corresponding_node(v, A)];
          ASSERT_EQ(big_a[v] == NULL_EDGE ? -1 : A.id(big_a[v]), b == NULL_EDGE ? -1 : B.id(b))
              << where << ", node " << A.id(v);
        }
        ++compared;
        if (k == 0) starts_without_changes = starts;
        if (k == 2 || k == 50) changed += starts != starts_without_changes;
      }
    }
  }
  EXPECT_GT(compared, 100);
  // The random changes were made and compared too.
  EXPECT_GT(changed, 10);
}

TEST(UpwardEmbeddingDeathTest, ExternalFaceMustBeOfThisGraph) {
  plan_undi_graph P(make_grid(2, 3)), Q(make_grid(2, 3));
  node_array<edge> big(P.nodes_and_edges(), NULL_EDGE);
  EXPECT_DEATH(P.make_upward_embedding(Q.first_face(), big, 0),
               fatal("plan_undi_graph::make_upward_embedding : invalid external face"));
  EXPECT_DEATH(P.make_upward_embedding(NULL_FACE, big, 0),
               fatal("plan_undi_graph::make_upward_embedding : invalid external face"));
}

}  // namespace
