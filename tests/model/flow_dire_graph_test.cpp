/*
 * Tests flow_dire_graph: its per-node balances and per-edge capacities, costs and flows, the
 * checks on those records, the flow sums that saturate instead of wrapping, how copies, shares and
 * steals carry the flow maps, and min_cost_flow. min_cost_flow is checked four ways: against
 * hand-worked rows, against the shared reference solver, against literal_min_cost_flow (a plain
 * augmenting loop whose flows must match path for path), and on failures. The network helper
 * builds graphs from index-based balance and arc lists. take records everything except the flows,
 * so a before/after comparison shows that a run changed only flows.
 */
#include "_zx4_flow_dire_graph.h"
#include "certificates.h"
#include "graph_state.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Endpoints are indices into the balance vector; an upper of INT_MAX means unbounded and a cost of
// INT_MAX means infinite, as reference_min_cost_flow reads them.
struct arc_spec {
  int from, to, upper, lower, cost;
};

// A network with nodes 0..n-1 (ids equal to the index), the given balances and arcs.
struct network {
  // v[i] is the node made for balance[i] and e[k] the edge made for arcs[k], so tests can address
  // elements by their input position.
  flow_dire_graph g;
  std::vector<node> v;
  std::vector<edge> e;
  // Nodes are created in balance order with id i, so find_node(i) gives v[i]. Every arc starts
  // with flow 0, and set_edge_info still aborts unless 0 <= lower <= upper.
  network(const std::vector<int>& balance, const std::vector<arc_spec>& arcs) {
    for (std::size_t i = 0; i < balance.size(); ++i) {
      v.push_back(g.new_node(static_cast<int>(i)));
      g.set_balance(v.back(), balance[i]);
    }
    for (const arc_spec& a : arcs) {
      e.push_back(g.new_edge(v[static_cast<std::size_t>(a.from)], v[static_cast<std::size_t>(a.to)]));
      g.set_edge_info(e.back(), a.upper, a.lower, a.cost, 0);
    }
  }
};

// Everything min_cost_flow must leave as it was, in graph order.
using snapshot = std::tuple<std::vector<int>, std::vector<int>, std::vector<std::vector<int>>>;
// Flows are left out on purpose because min_cost_flow writes them. Equal snapshots before and
// after a run mean no artificial edge survived and no balance, capacity, cost, id or endpoint
// changed.
snapshot take(const flow_dire_graph& g) {
  std::vector<int> nodes, balances;
  std::vector<std::vector<int>> edges;
  for (node x : g.nodes()) {
    nodes.push_back(g.id(x));
    balances.push_back(g.get_balance(x));
  }
  for (edge a : g.edges())
    edges.push_back({g.id(a), g.id(g.start(a)), g.id(g.stop(a)), g.get_upper_capacity(a),
                     g.get_lower_capacity(a), g.get_cost(a)});
  return {nodes, balances, edges};
}

// Summed in long long without the INT_MAX clamp that total_cost applies (see
// SumsBeyondTheIntRangeDoNotWrap), so it can be compared with the reference solver's exact cost.
long long exact_cost(const flow_dire_graph& g) {
  long long c = 0;
  for (edge a : g.edges()) c += static_cast<long long>(g.get_cost(a)) * g.get_flow(a);
  return c;
}

// The shared independent solver on the network: an arc of infinite cost
// keeps its lower capacity, an upper capacity of INT_MAX is no bound.
// Answers whether a feasible flow exists and its minimum cost.
struct reference_result {
  bool feasible;
  long long cost;
};

reference_result reference_min_cost_flow(const std::vector<int>& balance, const std::vector<arc_spec>& arcs) {
  std::vector<kgl_test::flow_arc> plain;
  for (const arc_spec& a : arcs) {
    // An infinite-cost arc gets upper equal to lower, so the reference may carry only its forced
    // lower flow. An upper of INT_MAX becomes the reference's unbounded marker.
    const long long upper = a.cost == INT_MAX    ? a.lower
                            : a.upper == INT_MAX ? kgl_test::flow_unbounded
                                                 : a.upper;
    plain.push_back({a.from, a.to, a.lower, upper, a.cost});
  }
  const kgl_test::reference_flow r = kgl_test::reference_min_cost_flow(
      static_cast<int>(balance.size()), plain, std::vector<long long>(balance.begin(), balance.end()));
  return {r.status == kgl_test::flow_verdict::optimal, r.cost};
}

// The augmentation loop written out plainly on a residual dire_graph with the
// toolkit's own Dijkstra and the kit's heap, step by step. min_cost_flow must
// choose exactly the same paths, so that the flows agree also where several
// flows of equal cost exist.
struct literal_result {
  bool result;
  std::vector<int> flows;
};

// Lower bounds are first sent outright and moved into the node excesses. The first node z is
// joined to every other node by artificial arcs both ways, with capacity INT_MAX and cost M. Then,
// while some supply remains, Dijkstra on reduced costs runs from the first supply node to the
// first demand node. The path is augmented and its residual arcs are rebuilt. The network counts
// as feasible only if no artificial arc ends with flow.
literal_result literal_min_cost_flow(const std::vector<int>& balance, const std::vector<arc_spec>& arcs) {
  network f(balance, arcs);
  flow_dire_graph& g = f.g;
  g.disable_in_out_lists_refresh();
  // Starting at 1 keeps M positive when every cost is 0. Infinite costs are skipped so they do not
  // inflate M.
  long long largest = 1;
  for (edge e : g.edges()) {
    if (g.get_cost(e) != INT_MAX) largest = std::max<long long>(largest, g.get_cost(e));
    g.set_flow(e, 0);
  }
  // number_of_edges counts only the network arcs here, because the artificial arcs come later. M
  // exceeds any path over real arcs: in "unit chain" largest = 1 and m = 2 give M = 3, which beats
  // the real path cost of 2. The cap at INT_MAX-1 keeps M distinct from the INT_MAX that marks
  // infinite cost.
  int M = static_cast<int>(std::min<long long>(largest * g.number_of_edges() + 1, INT_MAX - 1));
  std::vector<edge> artificial;
  node z = g.first_node();
  // A single node gets no artificial arcs; n nodes get 2(n-1) of them, the same count the
  // small-case test expects the edge ids to grow by.
  for (node w = g.succ_node(z); w != NULL_NODE; w = g.succ_node(w)) {
    artificial.push_back(g.new_edge(z, w));
    artificial.push_back(g.new_edge(w, z));
  }
  for (edge e : artificial) g.set_edge_info(e, INT_MAX, 0, M, 0);
  node_map<long long> excess(g.nodes_and_edges(), 0);
  for (node v : g.nodes()) excess[v] = g.get_balance(v);
  edge_map<int> rc(g.nodes_and_edges(), 0);
  // For lower l > 0, l units are treated as already sent: the tail loses l, the head gains l, and
  // only u - l stays free. For example, upper 5 and lower 2 on 0->1 with zero balances give
  // excess[0] = -2, excess[1] = 2 and rc = 3. Unbounded arcs stay at INT_MAX.
  for (edge e : g.edges()) {
    int l = g.get_lower_capacity(e), u = g.get_upper_capacity(e);
    if (l <= 0) {
      rc[e] = u;
    } else {
      excess[g.start(e)] -= l;
      excess[g.stop(e)] += l;
      rc[e] = u == INT_MAX ? INT_MAX : u - l;
    }
  }
  dire_graph R;
  R.disable_in_out_lists_refresh();
  // net_of leads a residual arc back to its network arc. twin pairs the forward and backward
  // residual arcs of one network arc, so that both are removed when a path uses either.
  edge_map<edge> net_of(R.nodes_and_edges(), NULL_EDGE), twin(R.nodes_and_edges(), NULL_EDGE);
  // A backward arc undoes flow, and make gives it the negated cost.
  edge_map<bool> backward(R.nodes_and_edges(), false);
  edge_map<int> res_cost(R.nodes_and_edges(), 0);
  // R holds its own nodes with the same ids, and in_R maps a network node to its copy by id.
  for (node v : g.nodes()) R.new_node(g.id(v));
  auto in_R = [&](node v) { return R.find_node(g.id(v)); };
  // make always leaves twin unset; the caller pairs the arcs only when both directions exist.
  auto make = [&](node a, node b, edge p, bool back, int c) {
    edge q = R.new_edge(in_R(a), in_R(b));
    net_of[q] = p;
    backward[q] = back;
    res_cost[q] = c;
    twin[q] = NULL_EDGE;
    return q;
  };
  // At flow 0 only forward arcs exist, and an arc with no free capacity gets none.
  for (edge e : g.edges())
    if (rc[e] >= 1) make(g.start(e), g.stop(e), e, false, g.get_cost(e));
  // Both lists are in node order and only their fronts are used, which fixes the order of
  // augmentations that min_cost_flow must reproduce.
  list<node> supply, demand;
  for (node v : g.nodes()) {
    if (excess[v] > 0) supply.append(v);
    if (excess[v] < 0) demand.append(v);
  }
  node_array<edge> pred(R.nodes_and_edges(), NULL_EDGE);
  node_array<int> dist(R.nodes_and_edges(), INT_MAX);
  // Potentials start at 0, which gives valid reduced costs while every cost is non-negative. They
  // are kept in double so that subtracting large distances again and again cannot wrap.
  node_array<double> pot(R.nodes_and_edges(), 0.0);
  edge_map<int> flow(g.nodes_and_edges(), 0);
  bool first = true;
  while (!supply.empty()) {
    // Rebuilt each round because residual arcs are deleted and re-made along every path.
    edge_array<int> red(R.nodes_and_edges(), 0);
    // After the first round the last distances are folded into the potentials. This keeps each
    // reduced cost c + pot[head] - pot[tail] non-negative, which the EXPECT_GE below checks and
    // which Dijkstra needs. A cost of INT_MAX is passed on unchanged.
    if (!first)
      for (node v : R.nodes()) pot[v] -= dist[v];
    first = false;
    for (edge q : R.edges()) {
      red[q] = res_cost[q] == INT_MAX
                   ? INT_MAX
                   : res_cost[q] + static_cast<int>(std::trunc(pot[R.stop(q)] - pot[R.start(q)]));
      EXPECT_GE(red[q], 0);
    }
    node s = supply.front(), t = demand.front();
    R.dijkstra(in_R(s), red, dist, pred);
    // The artificial arcs join every node to z both ways with unlimited capacity, so the demand
    // node should always be reachable.
    EXPECT_NE(dist[in_R(t)], INT_MAX);
    // Walks pred from t back to s. A forward arc allows rc - flow more units and a backward arc
    // allows cancelling up to its current flow.
    long long amount = INT_MAX;
    for (node v = in_R(t); v != in_R(s); v = R.start(pred[v])) {
      edge p = net_of[pred[v]];
      amount = std::min<long long>(amount, backward[pred[v]] ? flow[p] : rc[p] - flow[p]);
    }
    // Also capped by what s still has to send and what t still needs, so neither excess changes
    // sign.
    amount = std::min({amount, excess[s], -excess[t]});
    // On each path arc the flow is updated and both residual arcs of that network arc are dropped.
    // A forward arc is re-made only if free capacity remains and a backward arc only if flow is
    // positive. For example, rc 3 filled to 3 leaves just the backward arc with cost -c.
    for (node v = in_R(t); v != in_R(s);) {
      edge q = pred[v];
      node x = R.start(q);
      edge p = net_of[q];
      flow[p] += backward[q] ? -static_cast<int>(amount) : static_cast<int>(amount);
      edge tw = twin[q];
      R.del_edge(q);
      if (tw != NULL_EDGE) R.del_edge(tw);
      edge fw = NULL_EDGE, bw = NULL_EDGE;
      if (flow[p] < rc[p]) fw = make(g.start(p), g.stop(p), p, false, g.get_cost(p));
      if (flow[p] > 0) bw = make(g.stop(p), g.start(p), p, true, -g.get_cost(p));
      if (fw != NULL_EDGE && bw != NULL_EDGE) {
        twin[fw] = bw;
        twin[bw] = fw;
      }
      v = x;
    }
    excess[s] -= amount;
    excess[t] += amount;
    // A node leaves its list once its excess is 0; since the balances sum to zero, demand empties
    // together with supply.
    if (excess[s] == 0) supply.pop();
    if (excess[t] == 0) demand.pop();
  }
  bool result = true;
  for (edge e : artificial)
    if (flow[e] != 0) result = false;
  std::vector<int> flows;
  // Reported in input arc order, with the lower bounds added back.
  for (edge e : f.e) flows.push_back(flow[e] + g.get_lower_capacity(e));
  return {result, flows};
}

// ---------------------------------------------------------------- records

TEST(FlowDireGraph, NewElementsStartWithDefaultRecords) {
  // Defaults: balance 0, upper INT_MAX (unbounded), lower 0, cost 0 and flow 0. set_edge_info
  // takes upper, lower, cost and flow in that order.
  flow_dire_graph g;
  EXPECT_TRUE(g.nodes_and_edges().is_directed());
  node a = g.new_node(), b = g.new_node();
  edge e = g.new_edge(a, b);
  EXPECT_EQ(g.get_balance(a), 0);
  EXPECT_EQ(g.get_upper_capacity(e), INT_MAX);
  EXPECT_EQ(g.get_lower_capacity(e), 0);
  EXPECT_EQ(g.get_cost(e), 0);
  EXPECT_EQ(g.get_flow(e), 0);
  g.set_edge_info(e, 5, 2, 7, 3);
  g.set_balance(b, -4);
  EXPECT_EQ(g.get_upper_capacity(e), 5);
  EXPECT_EQ(g.get_lower_capacity(e), 2);
  EXPECT_EQ(g.get_cost(e), 7);
  EXPECT_EQ(g.get_flow(e), 3);
  EXPECT_EQ(g.get_balance(b), -4);
  g.set_cost(e, -1);  // refused only by min_cost_flow
  EXPECT_EQ(g.get_cost(e), -1);
}

TEST(FlowDireGraph, SettersRefuseInconsistentValues) {
  // Each case gets a fresh edge with upper 5 and lower 2, so every death test starts from the same
  // consistent record.
  auto with_edge = [](auto&& act) {
    flow_dire_graph g;
    node a = g.new_node(), b = g.new_node();
    edge e = g.new_edge(a, b);
    g.set_edge_info(e, 5, 2, 1, 0);
    act(g, e);
  };
  // An upper of 1 below the lower of 2, a lower of 6 above the upper of 5, and a negative lower
  // each abort.
  EXPECT_DEATH(with_edge([](flow_dire_graph& g, edge e) { g.set_upper_capacity(e, 1); }),
               fatal("flow_dire_graph::set_upper_capacity(edge,int) : upper/lower cap. not consistent"));
  EXPECT_DEATH(with_edge([](flow_dire_graph& g, edge e) { g.set_lower_capacity(e, 6); }),
               fatal("flow_dire_graph::set_lower_capacity(edge,int) : upper/lower cap. not consistent"));
  EXPECT_DEATH(with_edge([](flow_dire_graph& g, edge e) { g.set_lower_capacity(e, -1); }),
               fatal("flow_dire_graph::set_lower_capacity(edge,int) : upper/lower cap. not consistent"));
  EXPECT_DEATH(with_edge([](flow_dire_graph& g, edge e) { g.set_flow(e, -1); }),
               fatal("flow_dire_graph::set_flow(edge,int) : flow must be non negative"));
  // The flow is tested before the capacities.
  EXPECT_DEATH(with_edge([](flow_dire_graph& g, edge e) { g.set_edge_info(e, 5, 6, 1, -1); }),
               fatal("flow_dire_graph::set_edge_info(edge,int,int,int,int) : flow must be non negative"));
  EXPECT_DEATH(
      with_edge([](flow_dire_graph& g, edge e) { g.set_edge_info(e, 5, 6, 1, 0); }),
      fatal("flow_dire_graph::set_edge_info(edge,int,int,int,int) : upper/lower cap. not consistent"));
  EXPECT_DEATH(
      with_edge([](flow_dire_graph& g, edge e) { g.set_edge_info(e, 5, -1, 1, 0); }),
      fatal("flow_dire_graph::set_edge_info(edge,int,int,int,int) : upper/lower cap. not consistent"));
  // Equal capacities are consistent.
  with_edge([](flow_dire_graph& g, edge e) {
    g.set_upper_capacity(e, 2);
    g.set_lower_capacity(e, 2);
    EXPECT_EQ(g.get_upper_capacity(e), 2);
  });
}

// ---------------------------------------------------------------- queries

TEST(FlowDireGraph, FlowSumsAndFeasibilityTests) {
  // Arc 1 has lower 1. With flow 1 on each arc, node 0 sends 2, node 2 receives 2 and the cost is
  // 3 + 4 + 1 = 8.
  network f({2, 0, -2}, {{0, 1, 5, 0, 3}, {1, 2, 5, 1, 4}, {0, 2, 5, 0, 1}});
  flow_dire_graph& g = f.g;
  EXPECT_TRUE(g.balance_is_consistent());
  g.set_flow(f.e[0], 1);
  g.set_flow(f.e[1], 1);
  g.set_flow(f.e[2], 1);
  EXPECT_EQ(g.out_flow(f.v[0]), 2);
  EXPECT_EQ(g.in_flow(f.v[2]), 2);
  EXPECT_EQ(g.net_out_flow(f.v[1]), 0);
  EXPECT_EQ(g.net_out_flow(f.v[2]), -2);
  EXPECT_EQ(g.total_cost(), 3 + 4 + 1);
  EXPECT_TRUE(g.node_flow_is_conserved(f.v[1]));
  EXPECT_TRUE(g.is_feasible_flow());
  EXPECT_TRUE(g.check_balance_and_flow());

  g.set_flow(f.e[1], 0);  // below its lower capacity, and node 1 not conserved
  EXPECT_FALSE(g.edge_flow_is_feasible(f.e[1]));
  EXPECT_FALSE(g.node_flow_is_conserved(f.v[1]));
  EXPECT_FALSE(g.is_feasible_flow());
  g.set_flow(f.e[1], 1);
  // The balances then sum to 1 instead of 0.
  g.set_balance(f.v[1], 1);
  EXPECT_FALSE(g.balance_is_consistent());
  EXPECT_FALSE(g.check_balance_and_flow());
}

TEST(FlowDireGraph, SumsBeyondTheIntRangeDoNotWrap) {
  // Costs near INT_MAX so that the products and sums leave the int range.
  network f({0, 0, 0}, {{0, 1, INT_MAX, 0, INT_MAX - 1}, {0, 1, INT_MAX, 0, 1}, {1, 2, INT_MAX, 0, 0}});
  flow_dire_graph& g = f.g;
  // (INT_MAX-1)*2 exceeds int, and total_cost clamps it to INT_MAX.
  g.set_flow(f.e[0], 2);
  EXPECT_EQ(g.total_cost(), INT_MAX);
  g.set_flow(f.e[0], 0);
  // 1*INT_MAX + 0*INT_MAX is exactly INT_MAX, with no clamp needed.
  g.set_flow(f.e[1], INT_MAX);
  g.set_flow(f.e[2], INT_MAX);
  EXPECT_EQ(g.total_cost(), INT_MAX);
  g.set_flow(f.e[0], INT_MAX);
  // INT_MAX arrives on each of the two parallel arcs, and in_flow clamps the sum to INT_MAX.
  EXPECT_EQ(g.in_flow(f.v[1]), INT_MAX);
  g.set_flow(f.e[2], 0);
  // With no outflow the net out-flow is minus the clamped inflow, and that is reported as INT_MIN.
  EXPECT_EQ(g.net_out_flow(f.v[1]), INT_MIN);
  g.set_flow(f.e[2], INT_MAX);
  EXPECT_TRUE(g.node_flow_is_conserved(f.v[2]) == false);
  // Node 2 receives INT_MAX with balance 0, so it is not conserved; with balance -INT_MAX its net
  // out-flow matches.
  g.set_balance(f.v[2], -INT_MAX);
  EXPECT_TRUE(g.node_flow_is_conserved(f.v[2]));
  g.set_balance(f.v[2], 0);
  // Infinite cost with flow is infinite; with no flow it costs nothing.
  g.set_cost(f.e[1], INT_MAX);
  g.set_flow(f.e[0], 0);
  EXPECT_EQ(g.total_cost(), INT_MAX);
  g.set_flow(f.e[1], 0);
  EXPECT_EQ(g.total_cost(), 0);
  // Balances whose int sum would wrap to 0 are not consistent.
  g.set_balance(f.v[0], INT_MAX);
  g.set_balance(f.v[1], INT_MAX);
  g.set_balance(f.v[2], 2);
  EXPECT_FALSE(g.balance_is_consistent());
}

// ---------------------------------------------------------------- copies and structures

TEST(FlowDireGraph, AssignmentsCopyOrResetTheFlowData) {
  network f({3, -3}, {{0, 1, 5, 2, 7}});
  f.g.set_flow(f.e[0], 4);
  // A flow_dire_graph copy keeps every record, flow included, and edges are found again by id.
  flow_dire_graph copy(f.g);
  edge c = copy.find_edge(f.g.id(f.e[0]));
  EXPECT_EQ(copy.get_balance(copy.find_node(0)), 3);
  EXPECT_EQ(copy.get_upper_capacity(c), 5);
  EXPECT_EQ(copy.get_lower_capacity(c), 2);
  EXPECT_EQ(copy.get_cost(c), 7);
  EXPECT_EQ(copy.get_flow(c), 4);
  // Assigning over a graph with data of its own.
  network other({1, -1, 0}, {{2, 0, 9, 9, 9}});
  // Assignment replaces all three nodes and the records of other with those of f.
  other.g = f.g;
  EXPECT_EQ(other.g.number_of_nodes(), 2);
  EXPECT_EQ(other.g.get_lower_capacity(other.g.first_edge()), 2);
  EXPECT_EQ(other.g.get_balance(other.g.find_node(1)), -3);

  // Going through a plain dire_graph drops the flow data, so the records come back at their
  // defaults.
  dire_graph plain(f.g);
  flow_dire_graph from_plain(plain);
  EXPECT_EQ(from_plain.get_balance(from_plain.first_node()), 0);
  EXPECT_EQ(from_plain.get_upper_capacity(from_plain.first_edge()), INT_MAX);
  other.g = plain;
  EXPECT_EQ(other.g.get_cost(other.g.first_edge()), 0);
  // A copy as undi_graph still holds directed edges, so assigning it back is accepted and stays
  // directed.
  undi_graph base(f.g);
  other.g = base;
  EXPECT_EQ(other.g.get_flow(other.g.first_edge()), 0);
  EXPECT_TRUE(other.g.nodes_and_edges().is_directed());

  other.g.clear();
  EXPECT_EQ(other.g.number_of_nodes(), 0);
  node a = other.g.new_node();
  EXPECT_EQ(other.g.get_balance(a), 0);

  // An undirected edge makes construction from a base graph abort.
  undi_graph bad;
  bad.new_edge(bad.new_node(), bad.new_node());
  EXPECT_DEATH({ flow_dire_graph x(bad); },
               fatal("dire_graph::dire_graph(undi_graph) : undirected edge found"));
}

TEST(FlowDireGraph, SharingAndStealingStructures) {
  network f({3, -3}, {{0, 1, 5, 2, 7}});
  flow_dire_graph taker;
  // After sharing, forgetting empties f.g, yet taker keeps the nodes, edges and flow maps.
  taker.share_structures_of(f.g);
  f.g.forget_structures();
  EXPECT_EQ(f.g.number_of_nodes(), 0);
  EXPECT_EQ(taker.get_balance(taker.find_node(0)), 3);
  EXPECT_EQ(taker.get_cost(taker.first_edge()), 7);
  std::shared_ptr<flow_node_map> nm;
  std::shared_ptr<flow_edge_map> em;
  // The node map is reachable as a record with a balance field.
  taker.get_internal_flow_structures(nm, em);
  EXPECT_EQ((*nm)[taker.find_node(1)].balance, -3);

  flow_dire_graph thief;
  thief.steal_from(taker);
  EXPECT_EQ(taker.number_of_nodes(), 0);
  EXPECT_EQ(thief.number_of_edges(), 1);
  EXPECT_EQ(thief.get_balance(thief.find_node(0)), 0);  // flow data start at the defaults
  EXPECT_EQ(thief.get_cost(thief.first_edge()), 0);
}

// weak_ptrs watch the maps' lifetime without keeping them alive.
TEST(FlowDireGraph, SharedFlowMapsOutliveTheFirstHolder) {
  std::weak_ptr<flow_node_map> balances_seen;
  std::weak_ptr<flow_edge_map> edges_seen;
  flow_dire_graph reader;
  {
    network f({3, -3}, {{0, 1, 5, 2, 7}});
    reader.share_structures_of(f.g);
    std::shared_ptr<flow_node_map> nm;
    std::shared_ptr<flow_edge_map> em;
    f.g.get_internal_flow_structures(nm, em);
    balances_seen = nm;
    edges_seen = em;
    f.g.set_balance(f.v[0], 4);  // one set of maps: seen through both graphs
  }
  // The maps outlive f because reader still holds them, and the balance change made through f
  // shows in reader.
  EXPECT_FALSE(balances_seen.expired());
  EXPECT_EQ(reader.get_balance(reader.find_node(0)), 4);
  EXPECT_EQ(reader.get_cost(reader.first_edge()), 7);

  // Maps handed over one by one are the same maps, not copies.
  {
    flow_dire_graph mirror;
    // Only the base structures are shared here; the flow maps are then attached by hand, and a
    // write through mirror shows in reader.
    mirror.undi_graph::share_structures_of(reader);
    std::shared_ptr<flow_node_map> nm;
    std::shared_ptr<flow_edge_map> em;
    reader.get_internal_flow_structures(nm, em);
    mirror.set_internal_flow_structures(nm, em);
    mirror.set_flow(mirror.first_edge(), 3);
    EXPECT_EQ(reader.get_flow(reader.first_edge()), 3);
  }
  // mirror is gone, yet reader keeps both the maps and the flow written through mirror.
  EXPECT_EQ(reader.get_flow(reader.first_edge()), 3);

  reader.forget_structures();  // the last holder lets go: the maps are freed
  EXPECT_TRUE(balances_seen.expired());
  EXPECT_TRUE(edges_seen.expired());
  EXPECT_EQ(reader.number_of_nodes(), 0);
  EXPECT_EQ(reader.get_balance(reader.new_node()), 0);
}

// ---------------------------------------------------------------- minimum-cost flow

struct case_row {
  const char* name;
  std::vector<int> balance;
  std::vector<arc_spec> arcs;
  bool result;
  std::vector<int> flows;
  int cost;
};

TEST(FlowDireGraph, MinCostFlowSmallCases) {
  const int inf = INT_MAX;
  // Each row gives balances, arcs, the expected return, the per-arc flows and the total cost. On
  // failure the flows found so far stay: "capacity too small" ends with 2 units and cost 2. In
  // "cheaper detour" one unit takes 0->1->2 at cost 2 and the other the direct arc at 5, for 7. In
  // "lower bound shifts supply" the forced 2 units on 0->1 must return over 1->0 at 3 each, giving
  // 2*3 + 3*1 = 9. In "unbounded and huge balances" 10^9 units at cost 2 give 2*10^9, which still
  // fits an int.
  std::vector<case_row> rows = {
      {"balances zero", {0, 0}, {{0, 1, 4, 0, 1}, {1, 0, 4, 0, 1}}, true, {0, 0}, 0},
      {"single node", {0}, {}, true, {}, 0},
      {"no edges", {3, -3}, {}, false, {}, 0},
      {"capacity too small", {3, -3}, {{0, 1, 2, 0, 1}}, false, {2}, 2},
      {"capacity enough", {3, -3}, {{0, 1, 5, 0, 1}}, true, {3}, 3},
      // A path over the network as expensive as the largest cost times the
      // number of edges must not lose against the artificial edges.
      {"unit chain", {1, 0, -1}, {{0, 1, 1, 0, 1}, {1, 2, 1, 0, 1}}, true, {1, 1}, 2},
      {"cheaper detour",
       {2, 0, -2},
       {{0, 2, inf, 0, 5}, {0, 1, inf, 0, 1}, {1, 2, 1, 0, 1}},
       true,
       {1, 1, 1},
       7},
      {"infinite cost edge unused",
       {2, -2, 0},
       {{0, 1, inf, 0, inf}, {0, 2, inf, 0, 1}, {1, 2, inf, 0, 1}},
       false,
       {0, 0, 0},
       0},
      {"infinite cost edge avoided",
       {0, 2, 0, -2},
       {{1, 3, inf, 0, inf}, {1, 2, inf, 0, 1}, {2, 3, inf, 0, 1}},
       true,
       {0, 2, 2},
       4},
      {"lower bound on a cycle", {0, 0}, {{0, 1, 5, 2, 1}, {1, 0, inf, 0, 1}}, true, {2, 2}, 4},
      {"lower bound alone", {0, 0}, {{0, 1, 5, 2, 1}}, false, {2}, 2},
      {"lower bound shifts supply",
       {0, 3, -3},
       {{0, 1, 5, 2, 0}, {1, 2, inf, 0, 1}, {1, 0, inf, 0, 3}},
       true,
       {2, 3, 2},
       9},
      // Two routes of cost 3 meet at node 3; the search reaches node 2 (at 2)
      // before node 1 (at 3), so the route over node 2 is taken.
      {"equal-cost routes",
       {1, 0, 0, 0, -1},
       {{0, 1, 1, 0, 3}, {0, 2, 1, 0, 2}, {1, 3, 1, 0, 0}, {2, 3, 1, 0, 1}, {3, 4, 1, 0, 0}},
       true,
       {0, 1, 0, 1, 1},
       3},
      {"unbounded and huge balances",
       {1000000000, -1000000000},
       {{0, 1, inf, 0, 2}},
       true,
       {1000000000},
       2000000000},
  };
  // For every row it checks the return value, the untouched records, the flows and the total cost.
  // It also checks that the edge-id counter grew and that the refresh flag is back on, and that
  // literal_min_cost_flow agrees.
  for (const case_row& row : rows) {
    SCOPED_TRACE(row.name);
    network f(row.balance, row.arcs);
    snapshot before = take(f.g);
    int max_edge_id = f.g.get_max_edge_id();
    EXPECT_EQ(f.g.min_cost_flow(), row.result);
    EXPECT_EQ(take(f.g), before);
    std::vector<int> flows;
    for (edge a : f.e) flows.push_back(f.g.get_flow(a));
    EXPECT_EQ(flows, row.flows);
    EXPECT_EQ(f.g.total_cost(), row.cost);
    if (row.result) {
      EXPECT_TRUE(f.g.check_balance_and_flow());
    }
    // Two artificial edges per node after the first took ids for good.
    int n = static_cast<int>(row.balance.size());
    // For 3 nodes the counter ends 4 higher.
    EXPECT_EQ(f.g.get_max_edge_id(), max_edge_id + 2 * (n - 1));
    EXPECT_TRUE(f.g.get_internal_structures()->in_out_lists_refresh);
    literal_result plain = literal_min_cost_flow(row.balance, row.arcs);
    EXPECT_EQ(plain.result, row.result);
    EXPECT_EQ(plain.flows, row.flows);
  }
}

TEST(FlowDireGraph, MinCostFlowMatchesAnIndependentSolverOnRandomNetworks) {
  std::mt19937 rng(2024);
  int feasible = 0, infeasible = 0;
  for (int round = 0; round < 400; ++round) {
    // n is 1..7 and m is 0..14; uppers are 0..6, costs 0..9, and a lower is at most min(upper, 2).
    int n = 1 + static_cast<int>(rng() % 7);
    int m = static_cast<int>(rng() % 15);
    auto pick = [&](int k) { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
    std::vector<arc_spec> arcs;
    for (int i = 0; i < m; ++i) {
      arc_spec a{pick(n), pick(n), pick(7), 0, pick(10)};
      if (pick(8) == 0) a.upper = INT_MAX;
      if (pick(20) == 0) a.cost = INT_MAX;
      if (pick(4) == 0) a.lower = std::min(a.upper, pick(3));
      arcs.push_back(a);
    }
    std::vector<int> balance(static_cast<std::size_t>(n), 0);
    // Each step adds and removes the same amount, so the balances always sum to 0; picking one
    // node twice leaves it unchanged.
    for (int k = 0; k < 2 * n; ++k) {
      int amount = pick(5);
      balance[static_cast<std::size_t>(pick(n))] += amount;
      balance[static_cast<std::size_t>(pick(n))] -= amount;
    }
    SCOPED_TRACE("round " + std::to_string(round));
    network f(balance, arcs);
    snapshot before = take(f.g);
    reference_result want = reference_min_cost_flow(balance, arcs);
    bool got = f.g.min_cost_flow();
    ASSERT_EQ(got, want.feasible);
    EXPECT_EQ(take(f.g), before);
    for (edge a : f.e) {
      // Even an infeasible run must leave every flow within its bounds and every infinite-cost arc
      // at its lower bound.
      EXPECT_GE(f.g.get_flow(a), f.g.get_lower_capacity(a));
      EXPECT_LE(f.g.get_flow(a), f.g.get_upper_capacity(a));
      if (f.g.get_cost(a) == INT_MAX) {
        EXPECT_EQ(f.g.get_flow(a), f.g.get_lower_capacity(a));
      }
    }
    if (got) {
      ++feasible;
      EXPECT_TRUE(f.g.check_balance_and_flow());
      EXPECT_EQ(exact_cost(f.g), want.cost);
      // Optimal by reduced costs too; an arc of infinite cost is held at its lower bound.
      std::vector<kgl_test::flow_arc> plain;
      std::vector<long long> flows, supply(balance.begin(), balance.end());
      for (std::size_t i = 0; i < arcs.size(); ++i) {
        const arc_spec& a = arcs[i];
        const long long upper = a.cost == INT_MAX    ? a.lower
                                : a.upper == INT_MAX ? kgl_test::flow_unbounded
                                                     : a.upper;
        // An infinite-cost arc has upper equal to lower, so its flow is fixed. Giving it cost 0
        // cannot change which flows are optimal, and it keeps the potentials in range.
        plain.push_back({a.from, a.to, a.lower, upper, a.cost == INT_MAX ? 0 : a.cost});
        flows.push_back(f.g.get_flow(f.e[i]));
      }
      const auto potential = kgl_test::residual_potentials(n, plain, flows);
      ASSERT_TRUE(potential.has_value()) << "a negative cycle in the residual network";
      EXPECT_TRUE(kgl_test::flow_is_optimal(plain, supply, flows, *potential));
    } else {
      ++infeasible;
    }
    // The same network gives the same flows.
    network again(balance, arcs);
    again.g.min_cost_flow();
    for (std::size_t i = 0; i < f.e.size(); ++i)
      EXPECT_EQ(again.g.get_flow(again.e[i]), f.g.get_flow(f.e[i]));
  }
  // The floors make sure both the feasible and the infeasible branches are reached across the 400
  // rounds.
  EXPECT_GT(feasible, 100);
  EXPECT_GT(infeasible, 50);
}

TEST(FlowDireGraph, MinCostFlowChoosesTheSamePathsAsThePlainAugmentationLoop) {
  // Few distinct costs make many flows of equal cost; a wider range puts
  // several distances into one bucket of the search's queue.
  std::mt19937 rng(77);
  for (int round = 0; round < 300; ++round) {
    // Even rounds use 2..9 nodes and costs 0..2. Odd rounds use 5..29 nodes, at least n arcs and
    // costs 0..9. Every upper is at least 1.
    int n = round % 2 == 0 ? 2 + static_cast<int>(rng() % 8) : 5 + static_cast<int>(rng() % 25);
    int m = round % 2 == 0 ? static_cast<int>(rng() % 24)
                           : n + static_cast<int>(rng() % static_cast<unsigned>(3 * n));
    auto pick = [&](int k) { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
    std::vector<arc_spec> arcs;
    for (int i = 0; i < m; ++i) {
      arc_spec a{pick(n), pick(n), 1 + pick(4), 0, round % 2 == 0 ? pick(3) : pick(10)};
      if (pick(4) == 0) a.upper = INT_MAX;
      if (pick(6) == 0) a.lower = pick(2);
      arcs.push_back(a);
    }
    std::vector<int> balance(static_cast<std::size_t>(n), 0);
    for (int k = 0; k < n; ++k) {
      int amount = pick(4);
      balance[static_cast<std::size_t>(pick(n))] += amount;
      balance[static_cast<std::size_t>(pick(n))] -= amount;
    }
    SCOPED_TRACE("round " + std::to_string(round));
    literal_result want = literal_min_cost_flow(balance, arcs);
    network f(balance, arcs);
    ASSERT_EQ(f.g.min_cost_flow(), want.result);
    std::vector<int> flows;
    for (edge a : f.e) flows.push_back(f.g.get_flow(a));
    EXPECT_EQ(flows, want.flows);
  }
}

TEST(FlowDireGraph, MinCostFlowChoosesTheSamePathsOnLargerNetworksWithWideCosts) {
  // Thousands of nodes and costs from 0 to 1000: distances of many sizes
  // and long runs of equal distances.
  std::mt19937 rng(31337);
  for (int round = 0; round < 3; ++round) {
    // Two rounds of 300 nodes and one of 5000; only a few supply pairs are placed, so each run
    // needs few augmentations.
    int n = round < 2 ? 300 : 5000;
    int m = round < 2 ? 3 * n : 2 * n;
    auto pick = [&](int k) { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
    std::vector<arc_spec> arcs;
    for (int i = 0; i < m; ++i) {
      int c = pick(3) == 0 ? 0 : pick(4) == 0 ? pick(1000) : pick(50);
      arc_spec a{pick(n), pick(n), 1 + pick(5), 0, c};
      if (pick(3) == 0) a.upper = INT_MAX;
      arcs.push_back(a);
    }
    std::vector<int> balance(static_cast<std::size_t>(n), 0);
    for (int k = 0; k < (n < 1000 ? 12 : 3); ++k) {
      int amount = 1 + pick(6);
      balance[static_cast<std::size_t>(pick(n))] += amount;
      balance[static_cast<std::size_t>(pick(n))] -= amount;
    }
    SCOPED_TRACE("round " + std::to_string(round));
    literal_result want = literal_min_cost_flow(balance, arcs);
    network f(balance, arcs);
    ASSERT_EQ(f.g.min_cost_flow(), want.result);
    std::vector<int> flows;
    for (edge a : f.e) flows.push_back(f.g.get_flow(a));
    EXPECT_EQ(flows, want.flows);
    // The reference solver also confirms feasibility and the exact cost.
    reference_result ref = reference_min_cost_flow(balance, arcs);
    EXPECT_EQ(want.result, ref.feasible);
    if (ref.feasible) {
      EXPECT_EQ(exact_cost(f.g), ref.cost);
    }
  }
}

TEST(FlowDireGraph, MinCostFlowOverwritesOldFlowsAndIgnoresUndirectedEdges) {
  network f({1, -1}, {{0, 1, 3, 0, 1}, {1, 0, 3, 0, 1}});
  // The old flow of 3 on arc 1 must be replaced by the new solution.
  f.g.set_flow(f.e[1], 3);
  // Added as an undirected edge; min_cost_flow leaves it at its lower bound of 1 and routes
  // nothing over it.
  edge loose = f.g.undi_graph::new_edge(f.v[0], f.v[1]);
  f.g.set_edge_info(loose, 4, 1, 0, 0);
  EXPECT_TRUE(f.g.min_cost_flow());
  EXPECT_EQ(f.g.get_flow(f.e[0]), 1);
  EXPECT_EQ(f.g.get_flow(f.e[1]), 0);
  EXPECT_EQ(f.g.get_flow(loose), 1);
  // Three edges remain, so no artificial edge survives.
  EXPECT_EQ(f.g.number_of_edges(), 3);
}

TEST(FlowDireGraph, MinCostFlowFailures) {
  // A negative cost, a balance summing to 1, and an unreachable demand each abort with their own
  // message.
  EXPECT_DEATH(
      {
        network f({1, -1}, {{0, 1, 3, 0, 1}, {0, 1, 3, 0, 2}});
        f.g.set_cost(f.e[1], -2);
        f.g.min_cost_flow();
      },
      fatal("flow_dire_graph::min_cost_flow(edge,int) : found a negative cost"));
  EXPECT_DEATH(
      {
        network f({1, 0}, {{0, 1, 3, 0, 1}});
        f.g.min_cost_flow();
      },
      fatal("flow_dire_graph::min_cost_flow(edge,int) : balance is not consistent"));
  // Costs so large that every route to the demand overflows: the supply at 1
  // reaches the first node over an artificial edge, and every further step
  // from there leaves the int range.
  EXPECT_DEATH(
      {
        network f({0, 1, -1}, {{2, 1, INT_MAX, 0, INT_MAX - 2}});
        f.g.min_cost_flow();
      },
      fatal("flow_dire_graph::min_cost_flow() : found an infinite distance"));
}

// A run that stops leaves the flows as they were, and the ids of its
// artificial edges are handed out again; a run that ends keeps them counted.
TEST(FlowDireGraph, AStoppedRunLeavesFlowsAndIdsAsTheyWere) {
  // The preset flows 5 and 3 must survive the stopped run untouched.
  network f({0, 1, -1}, {{2, 1, INT_MAX, 0, INT_MAX - 2}, {0, 2, 4, 0, 1}});
  f.g.set_flow(f.e[0], 5);
  f.g.set_flow(f.e[1], 3);
  const std::string before = kgl_test::base_graph_state(f.g);
  {
    // The guard turns the fatal error into an exception, and the overflow warnings are kept off
    // the output.
    kgl_test::throwing_handler guard;
    kgl_test::capture_stdout warnings;
    EXPECT_EQ(kgl_test::fatal_message_of([&] { f.g.min_cost_flow(); }),
              "flow_dire_graph::min_cost_flow() : found an infinite distance");
  }
  EXPECT_EQ(kgl_test::base_graph_state(f.g), before);
  EXPECT_EQ(f.g.get_flow(f.e[0]), 5);
  EXPECT_EQ(f.g.get_flow(f.e[1]), 3);
  // With a small cost the run completes but reports infeasible.
  f.g.set_cost(f.e[0], 2);
  EXPECT_FALSE(f.g.min_cost_flow());  // the supply at 1 has no way to 2 of its own
  // Two network edges use ids up to 1, and this completed run added 4 ids for its artificial
  // edges, while the stopped run gave its ids back.
  EXPECT_EQ(f.g.get_max_edge_id(), 1 + 4);
}

TEST(FlowDireGraph, OverflowWarningsOfTheResidualSearchNameResidualIds) {
  network f({0, 1, -1}, {{2, 1, INT_MAX, 0, INT_MAX - 2}});
  std::string out;
  // Throwing from the handler makes min_cost_flow stop at the first fatal error, so the printed
  // warnings can be compared in full.
  kit::set_error_handler([](int, const char*) { throw 1; });
  testing::internal::CaptureStdout();
  try {
    f.g.min_cost_flow();
  } catch (int) {
  }
  out = testing::internal::GetCapturedStdout();
  kit::set_error_handler(nullptr);
  // Residual ids: the network edge is 0, then (0->1, 1->0, 0->2, 2->0).
  EXPECT_EQ(out,
            "\nWARNING: Dijkstra is handling too large integer: computation can be invalid!!"
            "\ndistance[0] = 2147483646\nlength  [1] = 2147483646\nSUM c = -4"
            "\nWARNING: Dijkstra is handling too large integer: computation can be invalid!!"
            "\ndistance[0] = 2147483646\nlength  [3] = 2147483646\nSUM c = -4");
  // A failure turned into an exception leaves no artificial edge behind.
  EXPECT_EQ(f.g.number_of_edges(), 1);
  // The refresh flag is switched back on even after the exception.
  EXPECT_TRUE(f.g.get_internal_structures()->in_out_lists_refresh);
}

TEST(FlowDireGraph, AFailureTurnedIntoAnExceptionLeavesTheGraphAsItWas) {
  // The cost of -1 makes min_cost_flow fail on its negative-cost check.
  network f({1, 0, -1}, {{0, 1, 3, 0, 1}, {1, 2, 3, 0, 1}});
  f.g.set_cost(f.e[1], -1);
  snapshot before = take(f.g);
  kit::set_error_handler([](int, const char*) { throw 1; });
  EXPECT_THROW(f.g.min_cost_flow(), int);
  kit::set_error_handler(nullptr);
  // The records are unchanged and no artificial edge is left after the exception.
  EXPECT_EQ(take(f.g), before);
  EXPECT_TRUE(f.g.get_internal_structures()->in_out_lists_refresh);
}

}  // namespace
