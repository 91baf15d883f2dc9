#pragma once
// flow_dire_graph: a dire_graph whose nodes carry a balance (a supply when
// positive, a demand when negative) and whose edges carry an upper capacity
// (INT_MAX: unbounded), a lower capacity, a cost per unit (INT_MAX: no flow
// above the lower capacity) and a flow running from start to stop.
//
// The setters keep 0 <= lower <= upper and flow >= 0. A flow is feasible when
// every edge has lower <= flow <= upper and every node sends out exactly its
// balance more than it receives.

#include <memory>
#include <utility>

#include <vector>

#include "_zx4_dire_graph.h"
#include "_zx4_min_cost_flow.h"
#include "_zx4_records.h"

struct struct_flow_node_info {
  int balance = 0;
};

struct struct_flow_edge_info {
  int upper_capacity = INT_MAX;
  int lower_capacity = 0;
  int cost = 0;
  int flow = 0;
};

using flow_node_map = node_map<struct_flow_node_info>;
using flow_edge_map = edge_map<struct_flow_edge_info>;

class flow_dire_graph;

// The flow layer's records. The maps are held through pointers of their own
// because set_internal_flow_structures takes any two maps, also maps of two
// different graphs.
struct flow_dire_graph_structures : record_holders<flow_dire_graph> {
  flow_dire_graph_structures()
      : balances(std::make_shared<flow_node_map>()), edge_data(std::make_shared<flow_edge_map>()) {}
  flow_dire_graph_structures(std::shared_ptr<flow_node_map> b, std::shared_ptr<flow_edge_map> e)
      : balances(std::move(b)), edge_data(std::move(e)) {}
  std::shared_ptr<flow_node_map> balances;
  std::shared_ptr<flow_edge_map> edge_data;
};

class flow_dire_graph : public dire_graph {
 public:
  // ---------------------------------------------------------------- life cycle
  flow_dire_graph();
  // Fatal when an edge of g is undirected; flow data at the defaults.
  flow_dire_graph(const undi_graph& g);  // NOLINT: converts on purpose, like dire_graph
  flow_dire_graph(const dire_graph& g);  // NOLINT
  flow_dire_graph(const flow_dire_graph& g);
  ~flow_dire_graph();
  flow_dire_graph& operator=(const undi_graph& g);
  flow_dire_graph& operator=(const dire_graph& g);
  // Same ids; balances and edge data copied by id.
  flow_dire_graph& operator=(const flow_dire_graph& g);
  void clear();
  // Takes over g's graph structures (g becomes empty); flow data at the defaults.
  void steal_from(undi_graph& g);
  // Both graphs then refer to the same graph structures and flow maps.
  void share_structures_of(flow_dire_graph& g) {
    if (&g == this) return;
    undi_graph::share_structures_of(g);
    r_.share(g.r_);
  }
  // Fresh empty structures; the old ones stay with the graph sharing them.
  void forget_structures() {
    undi_graph::forget_structures();
    dire_graph::local_new();
    r_.forget();
  }
  void get_internal_flow_structures(std::shared_ptr<flow_node_map>& balances,
                                    std::shared_ptr<flow_edge_map>& edge_data) const {
    balances = r_->balances;
    edge_data = r_->edge_data;
  }
  void set_internal_flow_structures(std::shared_ptr<flow_node_map> balances,
                                    std::shared_ptr<flow_edge_map> edge_data) {
    r_.set(std::make_shared<flow_dire_graph_structures>(std::move(balances), std::move(edge_data)));
  }

  void local_new() { r_.renew(); }
  void local_del() { r_.release(); }
  void local_renew() { r_.renew(); }
  void local_init() {}

  // ---------------------------------------------------------------- records
  int get_balance(node v) const { return balance_records()[v].balance; }
  int get_upper_capacity(edge e) const { return edge_records()[e].upper_capacity; }
  int get_lower_capacity(edge e) const { return edge_records()[e].lower_capacity; }
  int get_cost(edge e) const { return edge_records()[e].cost; }
  int get_flow(edge e) const { return edge_records()[e].flow; }

  void set_balance(node v, int b) { balance_records()[v].balance = b; }
  // Fatal below the lower capacity.
  void set_upper_capacity(edge e, int u);
  // Fatal when negative or above the upper capacity.
  void set_lower_capacity(edge e, int l);
  void set_cost(edge e, int c) { edge_records()[e].cost = c; }
  // Fatal when negative.
  void set_flow(edge e, int f);
  // Fatal on a negative flow first, then on inconsistent capacities.
  void set_edge_info(edge e, int upper, int lower, int cost, int flow);

  // ---------------------------------------------------------------- queries
  // Sum of cost times flow; INT_MAX when it does not fit an int or an edge of
  // infinite cost carries flow. O(m).
  int total_cost() const;
  // Sums of the flows into / out of v, clamped to the int range. O(degree).
  int in_flow(node v);
  int out_flow(node v);
  int net_out_flow(node v);
  // The balances sum to 0 (summed exactly). O(n).
  bool balance_is_consistent() const;
  // lower <= flow <= upper. O(1).
  bool edge_flow_is_feasible(edge e) const;
  // Out-flow minus in-flow equals the balance (summed exactly). O(degree).
  bool node_flow_is_conserved(node v);
  // Every edge feasible (edges first, in edge order), then every node conserved. O(n + m).
  bool is_feasible_flow();
  bool check_balance_and_flow();

  // A flow of minimum total cost meeting every balance and capacity, by
  // successive shortest augmenting paths with node potentials (Edmonds-Karp,
  // Tomizawa: Dijkstra's method on reduced costs) on a residual graph updated
  // in place: the path-by-path method of the flow engine
  // (mcf::solve_path_by_path), which fixes which of several optimal flows
  // comes out. Callers that take any optimal flow are far faster with
  // mcf::solve. The first node is joined to every other by two artificial edges
  // of cost M = max(1, largest finite cost) * edges + 1, above the cost of any
  // path over the network's own edges; they exist only during the call.
  // Augmentations run from the first node with supply left to the first node
  // with demand left, in node order; among equally short paths the search
  // takes nodes of equal distance in node order. True when the network's own
  // edges carry all balances; false when some flow had to take an artificial
  // edge: no feasible flow exists, and the flows left on the network's edges
  // do not meet every balance. Costs are meant to keep M times a few within
  // the int range; Dijkstra's overflow warnings appear on standard output
  // otherwise. O(A (m + n log C)) for A augmentations (at most the total
  // positive excess) and distances up to C.
  bool min_cost_flow();

 private:
  long long in_flow_exact(node v);
  long long out_flow_exact(node v);

  flow_node_map& balance_records() const { return *r_->balances; }
  flow_edge_map& edge_records() const { return *r_->edge_data; }

  layer_records<flow_dire_graph, flow_dire_graph_structures> r_{*this};
};

// The fatal end of a flow graph's path-by-path run that stopped (r.stop is
// not none): the dump of the arc of negative reduced cost where there is one,
// then the flow graph's message for the stop. node_id names the network's
// nodes as the flow graph's ids. Shared by every network solved the flow
// graph's way, so that each message exists once.
[[noreturn]] void flow_graph_report_stop(const mcf::path_by_path_solution& r,
                                         const std::vector<int>& node_id);
