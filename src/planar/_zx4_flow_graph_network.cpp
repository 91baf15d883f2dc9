/*
 * Computes a minimum-cost flow on a network given as arrays. new_node and new_arc append records
 * and return their indices. flow_graph_min_cost_flow rejects negative costs and unbalanced
 * supplies, then works on a copy of the arcs with expensive artificial arcs joining node 0 to
 * every other node. It solves that copy with mcf::solve_path_by_path and checks that the result is
 * a flow. It then returns the flow of the network's own arcs, and reports whether the artificial
 * arcs stayed empty.
 */
#include "_zx4_flow_graph_network.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <iostream>

#include "_zx4_dire_graph.h"
#include "_zx4_flow_dire_graph.h"

int flow_graph_network::new_node(int id, long long balance_of_node) {
  node_id.push_back(id);
  balance.push_back(balance_of_node);
  // Indices follow insertion order, so the first node added is node 0, the hub of the artificial
  // arcs.
  return static_cast<int>(node_id.size()) - 1;
}

int flow_graph_network::new_arc(int tail, int head, long long lower, long long upper, long long cost) {
  arcs.push_back({tail, head, lower, upper, cost});
  return static_cast<int>(arcs.size()) - 1;
}

namespace {

// The artificial arcs' cost: above the cost of every path over the
// network's own arcs, so that they carry flow only where the network cannot.
long long artificial_cost(const std::vector<mcf::arc>& arcs) {
  long long largest = 1;
  for (const mcf::arc& a : arcs)
    if (a.cost != INT_MAX) largest = std::max(largest, a.cost);
  // For example, with two arcs of costs 3 and 5, M = 5 * 2 + 1 = 11. The cap keeps M below
  // INT_MAX, the cost that marks arcs taking nothing beyond their lower capacity.
  return std::min<long long>(largest * static_cast<long long>(arcs.size()) + 1, INT_MAX - 1);
}

// Every arc within its capacities, then every node's balance met.
bool is_flow(const std::vector<mcf::arc>& arcs, const std::vector<long long>& balance,
             const std::vector<long long>& flow) {
  for (std::size_t a = 0; a < arcs.size(); ++a) {
    // An unbounded arc is checked against INT_MAX, the int ceiling of the records.
    const long long upper = arcs[a].upper == mcf::unbounded ? INT_MAX : arcs[a].upper;
    if (flow[a] < arcs[a].lower || flow[a] > upper) return false;
  }
  std::vector<long long> net_out(balance.size(), 0);
  for (std::size_t a = 0; a < arcs.size(); ++a) {
    net_out[static_cast<std::size_t>(arcs[a].tail)] += flow[a];
    net_out[static_cast<std::size_t>(arcs[a].head)] -= flow[a];
  }
  // The outflow minus the inflow must equal each node's balance, so a positive balance is a
  // supply.
  return net_out == balance;
}

}  // namespace

bool flow_graph_min_cost_flow(const flow_graph_network& N, std::vector<long long>& flow) {
  for (const mcf::arc& a : N.arcs)
    if (a.cost < 0) error_handler(1, "flow_dire_graph::min_cost_flow(edge,int) : found a negative cost");
  long long sum = 0;
  for (long long b : N.balance) sum += b;
  if (sum != 0) error_handler(1, "flow_dire_graph::min_cost_flow(edge,int) : balance is not consistent");

  const int n = static_cast<int>(N.node_id.size());
  const std::size_t own = N.arcs.size();
  std::vector<mcf::arc> arcs;
  arcs.reserve(own + 2 * static_cast<std::size_t>(std::max(n - 1, 0)));
  arcs.insert(arcs.end(), N.arcs.begin(), N.arcs.end());
  const long long M = artificial_cost(N.arcs);
  // With zero or one node no artificial arc is added.
  for (int w = 1; w < n; ++w) {
    arcs.push_back({0, w, 0, mcf::unbounded, M});
    arcs.push_back({w, 0, 0, mcf::unbounded, M});
  }

  const std::vector<int>& node_id = N.node_id;
  auto warn = [&node_id](const mcf::overflow_report& x) {
    dijkstra_detail::print_overflow_warning(std::cout, node_id[static_cast<std::size_t>(x.node)], x.distance,
                                            x.residual_arc, x.length, x.sum);
  };
  const mcf::path_by_path_solution r = mcf::solve_path_by_path(n, arcs, N.balance, warn);
  if (r.stop != mcf::path_by_path_stop::none) flow_graph_report_stop(r, node_id);
  if (!is_flow(arcs, N.balance, r.flow))
    error_handler(1, "flow_dire_graph::min_cost_flow : obtained a non-flow");

  // Only the network's own arcs are copied back; the artificial arcs come after them.
  flow.assign(r.flow.begin(), r.flow.begin() + static_cast<std::ptrdiff_t>(own));
  for (std::size_t a = own; a < arcs.size(); ++a)
    if (r.flow[a] != 0) return false;
  return true;
}
