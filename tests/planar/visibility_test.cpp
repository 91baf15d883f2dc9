// Visibility representations: the directed dual, the segments (checked as a
// drawing), vertical compaction and the face overload.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "_zx4_dire_graph.h"
#include "_zx4_flow_dire_graph.h"
#include "_zx4_random.h"
#include "_zx4_visibility.h"
#include "kit/error.h"
#include "plan_graph_state.h"
#include "plan_undi_graph_checks.h"

using namespace plan_test;

namespace {

using segment_tuple = std::tuple<int, int, int>;

segment_tuple as_tuple(const visibility_segment& s) { return {s.low, s.high, s.fixed}; }

using kgl_test::generate_biconnected;

// The st-orientation from the first step of the first face; returns its edge.
edge st_orient(plan_undi_graph& P) {
  border_step b = P.first_border_step(P.first_face());
  P.make_st_orientation(P.start_node(b), P.stop_node(b));
  return P.owner_edge(b);
}

// level(v) = edges on the longest directed path ending at v (Kahn's order).
std::map<node, int> longest_levels(const plan_undi_graph& P) {
  std::map<node, int> indeg, level;
  for (node v : P.nodes()) indeg[v] = 0, level[v] = 0;
  for (edge e : P.edges()) ++indeg[P.stop(e)];
  std::vector<node> ready;
  for (node v : P.nodes())
    if (indeg[v] == 0) ready.push_back(v);
  while (!ready.empty()) {
    node v = ready.back();
    ready.pop_back();
    for (edge e : P.adj_edges(v)) {
      if (P.start(e) != v) continue;
      node w = P.stop(e);
      level[w] = std::max(level[w], level[v] + 1);
      if (--indeg[w] == 0) ready.push_back(w);
    }
  }
  return level;
}

// The segments as a drawing: every edge joins the rows of its ends upwards
// at a column inside both end segments; node segments of a row are disjoint;
// no edge passes through a node segment between its ends; edges of one
// column do not overlap.
void expect_drawing(const plan_undi_graph& P, const node_array<visibility_segment>& NS,
                    const edge_array<visibility_segment>& ES) {
  std::map<int, std::vector<std::pair<int, int>>> rows;
  for (node v : P.nodes()) {
    const visibility_segment& s = NS[v];
    EXPECT_LE(s.low, s.high) << "node " << P.id(v);
    EXPECT_GE(s.low, 0);
    EXPECT_GE(s.fixed, 0);
    rows[s.fixed].push_back({s.low, s.high});
  }
  for (auto& [y, segs] : rows) {
    std::sort(segs.begin(), segs.end());
    for (std::size_t i = 1; i < segs.size(); ++i)
      EXPECT_LT(segs[i - 1].second, segs[i].first) << "node segments overlap in row " << y;
  }
  std::map<int, std::vector<std::pair<int, int>>> columns;
  for (edge e : P.edges()) {
    const visibility_segment& s = ES[e];
    const visibility_segment& a = NS[P.start(e)];
    const visibility_segment& b = NS[P.stop(e)];
    EXPECT_EQ(s.low, a.fixed) << "edge " << P.id(e);
    EXPECT_EQ(s.high, b.fixed) << "edge " << P.id(e);
    EXPECT_LT(s.low, s.high) << "edge " << P.id(e);
    EXPECT_TRUE(a.low <= s.fixed && s.fixed <= a.high) << "edge " << P.id(e) << " leaves its start segment";
    EXPECT_TRUE(b.low <= s.fixed && s.fixed <= b.high) << "edge " << P.id(e) << " misses its stop segment";
    for (node v : P.nodes()) {
      const visibility_segment& c = NS[v];
      const bool between = c.fixed > s.low && c.fixed < s.high;
      EXPECT_FALSE(between && c.low <= s.fixed && s.fixed <= c.high)
          << "edge " << P.id(e) << " crosses node " << P.id(v);
    }
    columns[s.fixed].push_back({s.low, s.high});
  }
  for (auto& [x, segs] : columns) {
    std::sort(segs.begin(), segs.end());
    for (std::size_t i = 1; i < segs.size(); ++i)
      EXPECT_LE(segs[i - 1].second, segs[i].first) << "edges overlap in column " << x;
  }
}

// s - t (e_st, id 0) with the paths s-b-t and s-a-t to its left, drawn with
// counter-clockwise rotations: a is leftmost, then b, then e_st. Nodes s 0,
// t 1, a 2, b 3; edges 0 s-t, 1 s-b, 2 s-a, 3 a-t, 4 b-t, all upwards.
plan_undi_graph theta() {
  undi_graph g = make_graph(4, {{0, 1}, {0, 3}, {0, 2}, {2, 1}, {3, 1}});
  for (edge e : g.edges()) g.make_directed(e, g.source(e));
  return plan_undi_graph(g);
}

std::map<int, segment_tuple> by_id(const plan_undi_graph& P, const node_array<visibility_segment>& NS) {
  std::map<int, segment_tuple> r;
  for (node v : P.nodes()) r[P.id(v)] = as_tuple(NS[v]);
  return r;
}

std::map<int, segment_tuple> by_id(const plan_undi_graph& P, const edge_array<visibility_segment>& ES) {
  std::map<int, segment_tuple> r;
  for (edge e : P.edges()) r[P.id(e)] = as_tuple(ES[e]);
  return r;
}

// ---------------------------------------------------------------- the dual

TEST(VisibilityDual, ThetaDualRunsLeftToRightWithStReversed) {
  plan_undi_graph P = theta();
  ASSERT_EQ(P.number_of_faces(), 3);
  edge e_st = P.find_edge(0);
  face outer = P.right_face_moving_along_edge(e_st, P.find_node(0));
  face ab = P.right_face_moving_along_edge(P.find_edge(2), P.find_node(0));  // right of s-a
  face bst = P.left_face_moving_along_edge(e_st, P.find_node(0));
  ASSERT_NE(outer, ab);
  ASSERT_NE(ab, bst);
  ASSERT_NE(outer, bst);
  // The outer face is also left of s-a: a is leftmost.
  ASSERT_EQ(P.left_face_moving_along_edge(P.find_edge(2), P.find_node(0)), outer);

  plan_undi_graph D;
  face_map<node> fn(P, NULL_NODE);
  P.make_dual_for_visibility(D, e_st, fn);
  expect_embedded(D);
  ASSERT_EQ(D.number_of_nodes(), 3);
  ASSERT_EQ(D.number_of_edges(), 3);  // one per pair of adjacent faces
  // Node ids follow the face list.
  int i = 0;
  for (face f : P.all_faces()) EXPECT_EQ(D.id(fn.get(f)), i++);
  auto has_arc = [&](face from, face to) {
    for (edge d : D.edges())
      if (D.edge_is_directed(d) && D.start(d) == fn.get(from) && D.stop(d) == fn.get(to)) return true;
    return false;
  };
  EXPECT_TRUE(has_arc(outer, ab));
  EXPECT_TRUE(has_arc(ab, bst));
  EXPECT_TRUE(has_arc(outer, bst));  // e_st's dual, reversed
}

TEST(VisibilityDual, FacesSharingSeveralEdgesGetOneUndirectedEdge) {
  // A 5-cycle: its two faces share five edges.
  plan_undi_graph P(make_graph(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}}));
  plan_undi_graph D;
  face_map<node> fn(P, NULL_NODE);
  P.make_dual_for_visibility(D, fn);  // e_st: the first edge
  ASSERT_EQ(D.number_of_nodes(), 2);
  ASSERT_EQ(D.number_of_edges(), 1);
  EXPECT_FALSE(D.edge_is_directed(D.first_edge()));
  EXPECT_NE(fn.get(P.find_face(0)), fn.get(P.find_face(1)));
}

TEST(VisibilityDual, DirectedCycleDualFollowsItsFirstSeparatingEdge) {
  // A directed 4-cycle 0->1->2->3->0: whichever edge the dual edge comes
  // from, it runs from that edge's left face to its right face.
  undi_graph g = make_graph(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
  for (edge e : g.edges()) g.make_directed(e, g.source(e));
  plan_undi_graph P(g);
  // e_st: an edge that is not in the cycle's face lists cannot be given, so
  // take one and see the dual reversed relative to the other choice.
  plan_undi_graph D1, D2;
  face_map<node> fn1(P, NULL_NODE), fn2(P, NULL_NODE);
  P.make_dual_for_visibility(D1, P.find_edge(0), fn1);
  P.make_dual_for_visibility(D2, P.find_edge(1), fn2);
  ASSERT_EQ(D1.number_of_edges(), 1);
  ASSERT_EQ(D2.number_of_edges(), 1);
  // Face 0's edge list is walked from its last entry: that edge gives the dual.
  face f0 = P.find_face(0);
  edge first_met = P.last_adj_edge(f0);
  face left = P.left_face_moving_along_edge(first_met, P.start(first_met));
  face right = P.adj_face(left, first_met);
  for (auto [D, fn, st] : {std::make_tuple(&D1, &fn1, 0), std::make_tuple(&D2, &fn2, 1)}) {
    edge d = D->first_edge();
    ASSERT_TRUE(D->edge_is_directed(d));
    const bool reversed = P.id(first_met) == st;
    EXPECT_EQ(D->start(d), fn->get(reversed ? right : left));
    EXPECT_EQ(D->stop(d), fn->get(reversed ? left : right));
  }
}

// ---------------------------------------------------------------- segments

TEST(Visibility, ThetaSegmentsAreExact) {
  plan_undi_graph P = theta();
  node_array<visibility_segment> NS(P.nodes_and_edges());
  edge_array<visibility_segment> ES(P.nodes_and_edges());
  P.compute_visibility_representation(NS, ES, P.find_edge(0), false, nullptr);
  expect_drawing(P, NS, ES);
  // Columns: the outer face 0, the face between the paths 1, the face left of
  // e_st 2. Rows: s 0, a and b 1, t 2.
  EXPECT_EQ(by_id(P, NS),
            (std::map<int, segment_tuple>{{0, {0, 2, 0}}, {1, {0, 2, 2}}, {2, {0, 0, 1}}, {3, {1, 1, 1}}}));
  EXPECT_EQ(by_id(P, ES),
            (std::map<int, segment_tuple>{
                {0, {0, 2, 2}}, {1, {0, 1, 1}}, {2, {0, 1, 0}}, {3, {1, 2, 0}}, {4, {1, 2, 1}}}));
}

TEST(Visibility, UncompactedRowsAreLongestPathLevels) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    plan_undi_graph P;
    generate_biconnected(P, seed, 12 + static_cast<int>(seed), 0.4, 6, seed % 2 == 0);
    edge e_st = st_orient(P);
    node_array<visibility_segment> NS(P.nodes_and_edges());
    edge_array<visibility_segment> ES(P.nodes_and_edges());
    P.compute_visibility_representation(NS, ES, e_st, false, nullptr);
    SCOPED_TRACE("seed " + std::to_string(seed));
    expect_drawing(P, NS, ES);
    std::map<node, int> level = longest_levels(P);
    for (node v : P.nodes()) EXPECT_EQ(NS[v].fixed, level[v]);
    EXPECT_EQ(NS[P.start(e_st)].fixed, 0);
  }
}

TEST(Visibility, CompactedDrawingIsValidAndNoLongerWeighted) {
  for (unsigned seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
    plan_undi_graph P;
    generate_biconnected(P, seed, 14, 0.5, 6, seed % 2 == 0);
    edge e_st = st_orient(P);
    edge_array<int> w(P.nodes_and_edges(), 1);
    int k = 0;
    for (edge e : P.edges()) w[e] = 1 + (k++ * 7) % 5;
    node_array<visibility_segment> NS0(P.nodes_and_edges()), NS(P.nodes_and_edges());
    edge_array<visibility_segment> ES0(P.nodes_and_edges()), ES(P.nodes_and_edges());
    P.compute_visibility_representation(NS0, ES0, e_st, false, &w);
    P.compute_visibility_representation(NS, ES, e_st, true, &w);
    SCOPED_TRACE("seed " + std::to_string(seed));
    expect_drawing(P, NS, ES);
    long long cost0 = 0, cost = 0;
    for (edge e : P.edges()) {
      EXPECT_EQ(ES[e].fixed, ES0[e].fixed);  // columns stay
      if (e == e_st) continue;
      cost0 += static_cast<long long>(w[e]) * (ES0[e].high - ES0[e].low);
      cost += static_cast<long long>(w[e]) * (ES[e].high - ES[e].low);
    }
    // The level drawing is one of the drawings the flow chooses from.
    EXPECT_LE(cost, cost0);
    EXPECT_EQ(NS[P.stop(e_st)].fixed, NS0[P.stop(e_st)].fixed);  // t stays at L
  }
}

TEST(Visibility, WeightsDecideWhereACompactedNodeSits) {
  // s 0, t 1, a 2, b 3, c 4: the paths s-a-b-t and s-c-t beside e_st.
  undi_graph g = make_graph(5, {{0, 1}, {0, 4}, {0, 2}, {2, 3}, {3, 1}, {4, 1}});
  for (edge e : g.edges()) g.make_directed(e, g.source(e));
  plan_undi_graph P(g);
  ASSERT_TRUE(P.internal_consistency_check());
  node c = P.find_node(4);
  edge sc = P.find_edge(1), ct = P.find_edge(5);
  for (auto [w_sc, w_ct, y_c] : {std::make_tuple(5, 1, 1), std::make_tuple(1, 5, 2)}) {
    edge_array<int> w(P.nodes_and_edges(), 1);
    w[sc] = w_sc;
    w[ct] = w_ct;
    node_array<visibility_segment> NS(P.nodes_and_edges());
    edge_array<visibility_segment> ES(P.nodes_and_edges());
    P.compute_visibility_representation(NS, ES, P.find_edge(0), true, &w);
    expect_drawing(P, NS, ES);
    EXPECT_EQ(NS[c].fixed, y_c);
    EXPECT_EQ(NS[P.find_node(1)].fixed, 3);
    edge_array<int> len(P.nodes_and_edges(), 0);
    P.find_vertical_lengths(len, P.find_edge(0), &w);
    EXPECT_EQ(len[sc], y_c);
    EXPECT_EQ(len[ct], 3 - y_c);
    EXPECT_EQ(len[P.find_edge(0)], 3);
  }
}

TEST(Visibility, VerticalLengthsBalanceEveryFace) {
  for (unsigned seed : {21u, 22u, 23u, 24u}) {
    plan_undi_graph P;
    generate_biconnected(P, seed, 16, 0.45, 6, false);
    edge e_st = st_orient(P);
    edge_array<int> w(P.nodes_and_edges(), 1);
    edge_array<int> len(P.nodes_and_edges(), 0);
    P.find_vertical_lengths(len, e_st, &w);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int L = longest_levels(P)[P.stop(e_st)];
    EXPECT_EQ(len[e_st], L);
    // Going around a face, the lengths of the steps along their direction
    // and against it cancel out; every edge has length at least 1.
    for (face f : P.all_faces()) {
      long long sum = 0;
      for (border_step b : P.border_steps(f)) {
        edge e = P.owner_edge(b);
        sum += P.start_node(b) == P.start(e) ? len[e] : -len[e];
      }
      EXPECT_EQ(sum, 0) << "face " << P.id(f);
    }
    for (edge e : P.edges()) EXPECT_GE(len[e], 1);
    // Some longest s-t path has only edges of length 1: a path of L edges
    // through edges of length 1 reaches t.
    std::map<node, int> best;
    for (node v : P.nodes()) best[v] = -1;
    std::vector<node> order;
    std::map<node, int> indeg;
    for (edge e : P.edges()) ++indeg[P.stop(e)];
    std::vector<node> ready{P.start(e_st)};
    best[P.start(e_st)] = 0;
    while (!ready.empty()) {
      node v = ready.back();
      ready.pop_back();
      for (edge e : P.adj_edges(v)) {
        if (P.start(e) != v) continue;
        node x = P.stop(e);
        if (best[v] >= 0 && len[e] == 1) best[x] = std::max(best[x], best[v] + 1);
        if (--indeg[x] == 0) ready.push_back(x);
      }
    }
    EXPECT_EQ(best[P.stop(e_st)], L);
  }
}

TEST(Visibility, TwoNodesWithParallelEdges) {
  undi_graph g = make_graph(2, {{0, 1}, {0, 1}, {0, 1}});
  for (edge e : g.edges()) g.make_directed(e, g.source(e));
  plan_undi_graph P(g);
  edge_array<int> len(P.nodes_and_edges(), 0);
  P.find_vertical_lengths(len, P.first_edge(), nullptr);
  for (edge e : P.edges()) EXPECT_EQ(len[e], 1);
  for (bool compact : {false, true}) {
    node_array<visibility_segment> NS(P.nodes_and_edges());
    edge_array<visibility_segment> ES(P.nodes_and_edges());
    P.compute_visibility_representation(NS, ES, P.first_edge(), compact, nullptr);
    expect_drawing(P, NS, ES);
    EXPECT_EQ(NS[P.find_node(1)].fixed, 1);
  }
}

TEST(Visibility, SingleEdge) {
  plan_undi_graph P;
  P.make_directed(P.first_edge(), P.first_node());
  node_array<visibility_segment> NS(P.nodes_and_edges());
  edge_array<visibility_segment> ES(P.nodes_and_edges());
  P.compute_visibility_representation(NS, ES, P.first_edge(), true, nullptr);
  expect_drawing(P, NS, ES);
  EXPECT_EQ(as_tuple(ES[P.first_edge()]), segment_tuple(0, 1, 0));
}

TEST(Visibility, GridThroughTheFaceOverloadKeepsDirections) {
  plan_undi_graph P(make_grid(4, 5));
  // One edge directed against where the orientation will put it, the rest undirected.
  edge marked = P.find_edge(3);
  P.make_directed(marked, P.target(marked));
  face f = P.find_face(2);
  node_array<visibility_segment> NS(P.nodes_and_edges());
  edge_array<visibility_segment> ES(P.nodes_and_edges());
  P.compute_visibility_representation(NS, ES, f, true, nullptr);
  for (edge e : P.edges()) {
    if (e == marked)
      EXPECT_EQ(P.start(e), P.target(e));
    else
      EXPECT_FALSE(P.edge_is_directed(e)) << "edge " << P.id(e);
  }

  // The same st-orientation, made by hand on a copy, gives the same drawing.
  plan_undi_graph Q(P);
  border_step b = Q.first_border_step(Q.find_face(2));
  Q.make_st_orientation(Q.start_node(b), Q.stop_node(b));
  node_array<visibility_segment> NQ(Q.nodes_and_edges());
  edge_array<visibility_segment> EQ(Q.nodes_and_edges());
  Q.compute_visibility_representation(NQ, EQ, Q.owner_edge(b), true, nullptr);
  expect_drawing(Q, NQ, EQ);
  EXPECT_EQ(by_id(P, NS), by_id(Q, NQ));
  EXPECT_EQ(by_id(P, ES), by_id(Q, EQ));
}

TEST(Visibility, RandomGraphsThroughEveryFace) {
  plan_undi_graph P;
  generate_biconnected(P, 31, 10, 0.5, 6, true);  // parallel edges kept
  for (face f : P.all_faces()) {
    plan_undi_graph Q(P);
    face g = Q.corresponding_face(f, P);
    border_step b = Q.first_border_step(g);
    Q.make_st_orientation(Q.start_node(b), Q.stop_node(b));
    for (bool compact : {false, true}) {
      node_array<visibility_segment> NS(Q.nodes_and_edges());
      edge_array<visibility_segment> ES(Q.nodes_and_edges());
      Q.compute_visibility_representation(NS, ES, Q.owner_edge(b), compact, nullptr);
      SCOPED_TRACE("face " + std::to_string(Q.id(g)) + (compact ? " compact" : ""));
      expect_drawing(Q, NS, ES);
    }
  }
}

// ---------------------------------------------------------------- the flow graph's choice

// The lengths as they came out when the face network was a flow_dire_graph
// and its flow the graph's own min_cost_flow: where several flows are
// optimal, the flow graph's method picks the lengths, so the array-built
// network must hand the engine the same nodes and arcs in the same order.
void lengths_by_flow_graph(plan_undi_graph& P, edge_array<int>& length, edge e_st, const edge_array<int>& w) {
  if (P.number_of_nodes() == 2) {
    for (edge e : P.edges()) length[e] = 1;
    return;
  }
  dire_graph paths(P);
  const node ps = paths.find_node(P.id(P.start(e_st)));
  const node pt = paths.find_node(P.id(P.stop(e_st)));
  edge_array<int> one(paths.nodes_and_edges(), 1);
  node_array<int> dist(paths.nodes_and_edges(), 0);
  node_array<edge> pred(paths.nodes_and_edges(), NULL_EDGE);
  paths.find_longest_path(ps, one, dist, pred);
  std::set<int> on_path;
  int L = 0;
  for (node v = pt; v != ps; v = paths.start(pred[v])) {
    on_path.insert(paths.id(pred[v]));
    ++L;
  }
  flow_dire_graph net;
  std::map<face, node> face_node;
  for (face f : P.all_faces()) face_node[f] = net.new_node(P.id(f));
  net.set_balance(face_node[P.right_face_moving_along_edge(e_st, P.start(e_st))], L);
  net.set_balance(face_node[P.left_face_moving_along_edge(e_st, P.start(e_st))], -L);
  for (edge e : P.edges()) {
    if (e == e_st) continue;
    const edge arc = net.new_edge(face_node[P.left_face_moving_along_edge(e, P.start(e))],
                                  face_node[P.right_face_moving_along_edge(e, P.start(e))], P.id(e));
    net.set_edge_info(arc, on_path.count(P.id(e)) != 0 ? 1 : INT_MAX, 1, w[e], 0);
  }
  if (!net.min_cost_flow()) error_handler(1, "plan_undi_graph::find_vertical_lengths : no flow feasibility");
  for (edge e : P.edges()) length[e] = e == e_st ? L : net.get_flow(net.find_edge(P.id(e)));
}

// Turns fatal errors into exceptions for one scope.
struct throwing_handler {
  static void raise(int, const char* message) { throw std::runtime_error(message); }
  kit::error_handler_func previous = kit::set_error_handler(&raise);
  ~throwing_handler() { kit::set_error_handler(previous); }
};

// What a computation of lengths shows: the lengths by edge id, or the fatal
// message, and everything it wrote to standard output.
struct lengths_outcome {
  std::map<int, int> lengths;
  std::string fatal_message;
  std::string printed;
};

template <class Compute>
lengths_outcome outcome_of(plan_undi_graph& P, Compute compute) {
  lengths_outcome r;
  edge_array<int> len(P.nodes_and_edges(), 0);
  testing::internal::CaptureStdout();
  try {
    throwing_handler h;
    compute(len);
    for (edge e : P.edges()) r.lengths[P.id(e)] = len[e];
  } catch (const std::runtime_error& x) {
    r.fatal_message = x.what();
  }
  r.printed = testing::internal::GetCapturedStdout();
  return r;
}

// Small weights leave many optimal flows; huge ones push the flow graph's
// int distances over the edge (its overflow warnings and, at worst, its
// fatal stop with a dump); a negative weight is refused by the flow graph.
TEST(Visibility, VerticalLengthsAsTheFlowGraphsOwnFlow) {
  std::mt19937 rng(5);
  int ties = 0, warned = 0, failed = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    plan_undi_graph P;
    generate_biconnected(P, seed, 6 + static_cast<int>(seed % 7) * 3, 0.45, 6, seed % 3 == 0);
    // The flow graph's warnings name its nodes by the faces' ids, which
    // need not be their places in the face list.
    if (seed % 2 == 0) {
      int id = 1000;
      for (face f = P.last_face(); f != NULL_FACE; f = P.pred_face(f)) P.assign_id(f, id += 7);
    }
    for (face f0 : P.all_faces()) {
      const border_step b = P.first_border_step(f0);
      P.make_st_orientation(P.start_node(b), P.stop_node(b));
      const edge e_st = P.owner_edge(b);
      for (int kind = 0; kind < 4; ++kind) {
        edge_array<int> w(P.nodes_and_edges(), 1);
        for (edge e : P.edges()) {
          switch (kind) {
            case 0:
              w[e] = 1;
              break;
            case 1:
              w[e] = static_cast<int>(rng() % 3);
              break;
            case 2:
              w[e] = rng() % 4 == 0 ? INT_MAX - static_cast<int>(rng() % 8) : static_cast<int>(rng() % 1000);
              break;
            default:
              w[e] = rng() % 5 == 0 ? -1 : 1 << 29;
              break;
          }
        }
        const lengths_outcome a =
            outcome_of(P, [&](edge_array<int>& len) { P.find_vertical_lengths(len, e_st, &w); });
        const lengths_outcome r =
            outcome_of(P, [&](edge_array<int>& len) { lengths_by_flow_graph(P, len, e_st, w); });
        const std::string where = "seed " + std::to_string(seed) + ", face " + std::to_string(P.id(f0)) +
                                  ", weights " + std::to_string(kind);
        ASSERT_EQ(a.fatal_message, r.fatal_message) << where;
        ASSERT_EQ(a.printed, r.printed) << where;
        ASSERT_EQ(a.lengths, r.lengths) << where;
        if (kind <= 1) ++ties;
        if (!a.printed.empty()) ++warned;
        if (!a.fatal_message.empty()) ++failed;
      }
    }
  }
  EXPECT_GT(ties, 50);
  EXPECT_GT(warned, 5);
  EXPECT_GT(failed, 5);
}

// The least-cost compaction: a drawing with the member's x's, rows whose
// edge lengths (at least 1, 1 on a longest s-t path, e_st as long as that
// path) form a flow on the faces that no residual cycle can make cheaper,
// and the same weighted total as the flow graph's own flow, on graphs of
// many equally cheap flows (weights 1, 0 or 1, 0 to 3) and large weights.
TEST(Visibility, LeastCostCompactionIsAMinimumCostFlow) {
  using kgl_test::flow_arc;
  using kgl_test::flow_unbounded;
  std::mt19937 rng(11);
  int cases = 0;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    plan_undi_graph P;
    if (seed <= 6) {
      generate_biconnected(P, seed, 8 + static_cast<int>(seed) * 9, 0.4, 6, seed % 3 == 0);
    } else if (seed <= 8) {
      P = plan_undi_graph(make_grid(3 + static_cast<int>(seed), 5));
    } else {
      std::mt19937 tri(seed);
      P = plan_undi_graph(make_graph(40, kgl_test::triangulation_edges(40, tri)));
    }
    const edge e_st = st_orient(P);
    for (int kind = 0; kind < 4; ++kind) {
      edge_array<int> w(P.nodes_and_edges(), 1);
      for (edge e : P.edges())
        w[e] = kind == 0   ? 1
               : kind == 1 ? static_cast<int>(rng() % 2)
               : kind == 2 ? static_cast<int>(rng() % 4)
                           : static_cast<int>(rng() % 100000);
      const std::string where = "seed " + std::to_string(seed) + ", weights " + std::to_string(kind);
      SCOPED_TRACE(where);
      node_array<visibility_segment> NS(P.nodes_and_edges()), NR(P.nodes_and_edges());
      edge_array<visibility_segment> ES(P.nodes_and_edges()), ER(P.nodes_and_edges());
      compute_least_cost_visibility_representation(P, NS, ES, e_st, &w);
      P.compute_visibility_representation(NR, ER, e_st, true, &w);
      expect_drawing(P, NS, ES);
      for (node v : P.nodes()) {
        EXPECT_EQ(NS[v].low, NR[v].low);
        EXPECT_EQ(NS[v].high, NR[v].high);
      }
      for (edge e : P.edges()) EXPECT_EQ(ES[e].fixed, ER[e].fixed);

      // The lengths as a flow from the face right of e_st to the face left
      // of it, crossing every other edge from its left face to its right.
      std::map<face, int> at;
      for (face f : P.all_faces()) at.emplace(f, static_cast<int>(at.size()));
      const node s = P.start(e_st);
      const int L = longest_levels(P)[P.stop(e_st)];
      EXPECT_EQ(ES[e_st].high - ES[e_st].low, L);
      std::vector<long long> balance(at.size(), 0);
      balance[static_cast<std::size_t>(at[P.right_face_moving_along_edge(e_st, s)])] = L;
      balance[static_cast<std::size_t>(at[P.left_face_moving_along_edge(e_st, s)])] = -L;
      std::vector<flow_arc> arcs;
      std::vector<long long> flow;
      long long cost = 0, reference = 0;
      for (edge e : P.edges()) {
        if (e == e_st) continue;
        arcs.push_back({at[P.left_face_moving_along_edge(e, P.start(e))],
                        at[P.right_face_moving_along_edge(e, P.start(e))], 1, flow_unbounded, w[e]});
        flow.push_back(ES[e].high - ES[e].low);
        cost += static_cast<long long>(w[e]) * flow.back();
        reference += static_cast<long long>(w[e]) * (ER[e].high - ER[e].low);
      }
      // Lengths of L along a path of L edges are 1 each, so the bound of 1
      // on the longest path's edges needs no arc of its own.
      const auto potential = kgl_test::residual_potentials(static_cast<int>(at.size()), arcs, flow);
      ASSERT_TRUE(potential.has_value()) << "a residual cycle of negative cost";
      EXPECT_TRUE(kgl_test::flow_is_optimal(arcs, balance, flow, *potential));
      EXPECT_EQ(cost, reference);
      ++cases;
    }
  }
  EXPECT_EQ(cases, 40);
}

TEST(VisibilityDeathTest, LeastCostCompactionFailures) {
  plan_undi_graph path(make_graph(3, {{0, 1}, {1, 2}}));
  node_array<visibility_segment> NS(path.nodes_and_edges());
  edge_array<visibility_segment> ES(path.nodes_and_edges());
  EXPECT_DEATH(compute_least_cost_visibility_representation(path, NS, ES, path.first_edge(), nullptr),
               fatal("plan_undi_graph::compute_visibility_representation : graph is not biconnected"));
  plan_undi_graph P = theta();
  edge_array<int> w(P.nodes_and_edges(), 1);
  w[P.find_edge(3)] = -1;
  node_array<visibility_segment> NT(P.nodes_and_edges());
  edge_array<visibility_segment> ET(P.nodes_and_edges());
  EXPECT_DEATH(compute_least_cost_visibility_representation(P, NT, ET, P.find_edge(0), &w),
               fatal("flow_dire_graph::min_cost_flow(edge,int) : found a negative cost"));
}

// ---------------------------------------------------------------- graphs that are not st-oriented

// n nodes and the edges (from, to), each directed from its first node.
plan_undi_graph directed(int n, const std::vector<std::pair<int, int>>& arcs) {
  undi_graph g = make_graph(n, arcs);
  for (edge e : g.edges()) g.make_directed(e, g.source(e));
  return plan_undi_graph(g);
}

struct not_st_case {
  const char* name;
  std::function<plan_undi_graph()> build;
  int e_st;          // its id
  const char* what;  // the message after the function's name
};

const char* const not_st_oriented = " : graph is not st-oriented";
const char* const not_the_st_edge = " : e_st is not the edge from the source to the sink";

const std::vector<not_st_case>& not_st_cases() {
  static const std::vector<not_st_case> cases = {
      // 0 -> 1 <- 2 -> 3 <- 0: sources 0 and 2, sinks 1 and 3.
      {"4-cycle with two sources and two sinks",
       [] {
         return directed(4, {{0, 1}, {2, 1}, {2, 3}, {0, 3}});
       },
       0, not_st_oriented},
      // Every two nodes of K4 are joined, so an orientation without one
      // source and one sink has a directed cycle: here 0 -> 1 -> 2 -> 0 below
      // the source 3, and no sink.
      {"K4 with a directed triangle and no sink",
       [] {
         return directed(4, {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 1}, {3, 2}});
       },
       3, not_st_oriented},
      // One source 0 and one sink 4, but the cycle 1 -> 2 -> 3 -> 1 between
      // them; biconnected. e_st 0 -> 4 is edge 5.
      {"one source, one sink and a directed cycle",
       [] {
         return directed(5, {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {3, 4}, {0, 4}});
       },
       5, not_st_oriented},
      // K4 without the edge 2-3: one source 0, two sinks 2 and 3, no cycle,
      // and e_st 0 -> 3 (edge 2) from the source to a sink. Only the count of
      // sinks tells: accepted, it would draw two bars on one row.
      {"K4 less an edge, one source and two sinks",
       [] {
         return directed(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}});
       },
       2, not_st_oriented},
      // s 0, t 2, no s-t edge: e_st 0 -> 1 runs from s to another node.
      {"st-oriented square, e_st not from s to t",
       [] {
         return directed(4, {{0, 1}, {1, 2}, {0, 3}, {3, 2}});
       },
       0, not_the_st_edge},
      // The theta graph with e_st s -> b (edge 1) where s -> t is edge 0.
      {"theta with e_st beside the s-t edge", theta, 1, not_the_st_edge},
  };
  return cases;
}

// Each entry that takes e_st refuses every case before it changes the graph
// (its elements, ids, faces and directions) or writes the caller's arrays,
// with compaction or without; the object then takes a valid call.
TEST(VisibilityRefusal, GraphsThatAreNotStOrientedAreRefusedUnchanged) {
  const std::string visibility = "plan_undi_graph::compute_visibility_representation";
  const std::string lengths = "plan_undi_graph::find_vertical_lengths";
  const visibility_segment untouched{7, 8, 9};
  for (const not_st_case& c : not_st_cases()) {
    SCOPED_TRACE(c.name);
    plan_undi_graph P = c.build();
    ASSERT_TRUE(P.is_biconnected());
    const edge e_st = P.find_edge(c.e_st);
    ASSERT_NE(e_st, NULL_EDGE);
    const std::string before = kgl_test::plan_graph_state(P);
    kgl_test::throwing_handler guard;
    for (int entry = 0; entry < 4; ++entry) {
      SCOPED_TRACE("entry " + std::to_string(entry));
      node_array<visibility_segment> NS(P.nodes_and_edges(), untouched);
      edge_array<visibility_segment> ES(P.nodes_and_edges(), untouched);
      edge_array<int> len(P.nodes_and_edges(), -5);
      const std::string message = kgl_test::fatal_message_of([&] {
        switch (entry) {
          case 0:
          case 1:
            P.compute_visibility_representation(NS, ES, e_st, entry == 1, nullptr);
            break;
          case 2:
            compute_least_cost_visibility_representation(P, NS, ES, e_st, nullptr);
            break;
          default:
            P.find_vertical_lengths(len, e_st, nullptr);
            break;
        }
      });
      EXPECT_EQ(message, (entry == 3 ? lengths : visibility) + c.what);
      EXPECT_EQ(kgl_test::plan_graph_state(P), before);
      for (node v : P.nodes()) EXPECT_EQ(NS[v], untouched) << "node " << P.id(v);
      for (edge e : P.edges()) {
        EXPECT_EQ(ES[e], untouched) << "edge " << P.id(e);
        EXPECT_EQ(len[e], -5) << "edge " << P.id(e);
      }
    }
    // The face overload st-orients the graph itself: it takes every case and
    // gives the directions back.
    for (bool compact : {false, true}) {
      node_array<visibility_segment> NS(P.nodes_and_edges());
      edge_array<visibility_segment> ES(P.nodes_and_edges());
      P.compute_visibility_representation(NS, ES, P.first_face(), compact, nullptr);
      EXPECT_EQ(kgl_test::plan_graph_state(P), before);
    }
  }
}

// After its refusal, the theta graph with its s-t edge gives the drawing it
// always gave.
TEST(VisibilityRefusal, ARefusedGraphThenGivesItsKnownDrawing) {
  plan_undi_graph P = theta();
  node_array<visibility_segment> NS(P.nodes_and_edges());
  edge_array<visibility_segment> ES(P.nodes_and_edges());
  {
    kgl_test::throwing_handler guard;
    EXPECT_EQ(kgl_test::fatal_message_of(
                  [&] { P.compute_visibility_representation(NS, ES, P.find_edge(3), false, nullptr); }),
              std::string("plan_undi_graph::compute_visibility_representation") + not_the_st_edge);
  }
  P.compute_visibility_representation(NS, ES, P.find_edge(0), false, nullptr);
  EXPECT_EQ(by_id(P, NS),
            (std::map<int, segment_tuple>{{0, {0, 2, 0}}, {1, {0, 2, 2}}, {2, {0, 0, 1}}, {3, {1, 1, 1}}}));
  EXPECT_EQ(by_id(P, ES),
            (std::map<int, segment_tuple>{
                {0, {0, 2, 2}}, {1, {0, 1, 1}}, {2, {0, 1, 0}}, {3, {1, 2, 0}}, {4, {1, 2, 1}}}));
}

TEST(VisibilityDeathTest, NotStOrientedDiesWithTheMessage) {
  plan_undi_graph P = directed(4, {{0, 1}, {2, 1}, {2, 3}, {0, 3}});
  node_array<visibility_segment> NS(P.nodes_and_edges());
  edge_array<visibility_segment> ES(P.nodes_and_edges());
  EXPECT_DEATH(P.compute_visibility_representation(NS, ES, P.first_edge(), false, nullptr),
               fatal("plan_undi_graph::compute_visibility_representation : graph is not st-oriented"));
}

// ---------------------------------------------------------------- failures

TEST(VisibilityDeathTest, NotBiconnected) {
  // A path 0 -> 1 -> 2.
  undi_graph g = make_graph(3, {{0, 1}, {1, 2}});
  for (edge e : g.edges()) g.make_directed(e, g.source(e));
  plan_undi_graph P(g);
  node_array<visibility_segment> NS(P.nodes_and_edges());
  edge_array<visibility_segment> ES(P.nodes_and_edges());
  EXPECT_DEATH(P.compute_visibility_representation(NS, ES, P.first_edge(), false, nullptr),
               fatal("plan_undi_graph::compute_visibility_representation : graph is not biconnected"));
  EXPECT_DEATH(P.compute_visibility_representation(NS, ES, P.first_face(), false, nullptr),
               fatal("plan_undi_graph::graph is not biconnected"));
}

TEST(VisibilityDeathTest, FaceOfAnotherGraph) {
  plan_undi_graph P(make_grid(2, 2)), Q(make_grid(2, 2));
  node_array<visibility_segment> NS(P.nodes_and_edges());
  edge_array<visibility_segment> ES(P.nodes_and_edges());
  EXPECT_DEATH(P.compute_visibility_representation(NS, ES, Q.first_face(), false, nullptr),
               fatal("plan_undi_graph::compute_visibility_representation : invalid face"));
}

}  // namespace
