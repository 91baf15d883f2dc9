#pragma once
// The flow graph's minimum-cost flow (flow_dire_graph::min_cost_flow) on a
// network handed over as arrays, for the operations whose results depend on
// which of several optimal flows comes out: they keep the flow graph's flow
// and everything it shows on the way, without building a flow graph.

#include <vector>

#include "_zx4_min_cost_flow.h"

// A network as a flow_dire_graph would hold it: nodes 0 .. n-1 in node
// order, with the ids the flow graph's nodes would carry (its diagnostics
// name them), and arcs in edge order, with the flow graph's int records:
// costs and finite capacities within int, mcf::unbounded for an unbounded
// arc, cost INT_MAX for an arc that takes nothing beyond its lower capacity.
struct flow_graph_network {
  std::vector<int> node_id;
  std::vector<long long> balance;
  std::vector<mcf::arc> arcs;

  int new_node(int id, long long balance_of_node);
  // Returns the arc's index.
  int new_arc(int tail, int head, long long lower, long long upper, long long cost);
};

// What flow_dire_graph::min_cost_flow does on the same graph, with the same
// observable effects: fatal on a negative cost, then on balances that do not
// sum to 0; the first node joined to every other by two artificial arcs of
// cost M = max(1, largest finite cost) * arcs + 1; the path-by-path method
// (mcf::solve_path_by_path) with Dijkstra's overflow warnings on standard
// output; a run that stops is fatal with the flow graph's texts (and its dump
// of an arc of negative reduced cost). flow receives the flow of every arc of
// N; true when no artificial arc carries flow, false when the network cannot
// meet its balances. O(A (m + n log C)) for A augmentations (at most the
// total supply) and distances up to C.
bool flow_graph_min_cost_flow(const flow_graph_network& N, std::vector<long long>& flow);
