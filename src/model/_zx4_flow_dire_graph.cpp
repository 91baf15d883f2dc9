#include "_zx4_flow_dire_graph.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>
#include <utility>
#include <vector>

#include "_zx4_min_cost_flow.h"

// ---------------------------------------------------------------- life cycle

flow_dire_graph::flow_dire_graph() { local_new(); }

flow_dire_graph::flow_dire_graph(const undi_graph& g) : dire_graph(g) {
  local_new();
  local_init();
}

flow_dire_graph::flow_dire_graph(const dire_graph& g) : dire_graph(g) {
  local_new();
  local_init();
}

flow_dire_graph::flow_dire_graph(const flow_dire_graph& g) : dire_graph() {
  local_new();
  *this = g;
}

flow_dire_graph::~flow_dire_graph() { local_del(); }

flow_dire_graph& flow_dire_graph::operator=(const undi_graph& g) {
  dire_graph::operator=(g);
  local_renew();
  local_init();
  return *this;
}

flow_dire_graph& flow_dire_graph::operator=(const dire_graph& g) {
  dire_graph::operator=(g);
  local_renew();
  local_init();
  return *this;
}

flow_dire_graph& flow_dire_graph::operator=(const flow_dire_graph& g) {
  if (&g == this) return *this;
  dire_graph::operator=(g);
  // The copy's elements are new: start from default records, then take g's
  // values by id.
  local_renew();
  for (node v : g.nodes()) set_balance(find_node(g.id(v)), g.get_balance(v));
  for (edge e : g.edges()) {
    edge f = find_edge(g.id(e));
    set_upper_capacity(f, g.get_upper_capacity(e));
    set_lower_capacity(f, g.get_lower_capacity(e));
    set_cost(f, g.get_cost(e));
    set_flow(f, g.get_flow(e));
  }
  return *this;
}

void flow_dire_graph::clear() {
  dire_graph::clear();
  local_renew();
}

void flow_dire_graph::steal_from(undi_graph& g) {
  if (&g == this) return;
  clear();
  undi_graph::share_structures_of(g);
  g.forget_structures();
  local_renew();
  local_init();
}

// ---------------------------------------------------------------- setters

void flow_dire_graph::set_upper_capacity(edge e, int u) {
  struct_flow_edge_info& r = edge_records()[e];
  if (u < r.lower_capacity)
    error_handler(1, "flow_dire_graph::set_upper_capacity(edge,int) : upper/lower cap. not consistent");
  r.upper_capacity = u;
}

void flow_dire_graph::set_lower_capacity(edge e, int l) {
  struct_flow_edge_info& r = edge_records()[e];
  if (r.upper_capacity < l || l < 0)
    error_handler(1, "flow_dire_graph::set_lower_capacity(edge,int) : upper/lower cap. not consistent");
  r.lower_capacity = l;
}

void flow_dire_graph::set_flow(edge e, int f) {
  if (f < 0) error_handler(1, "flow_dire_graph::set_flow(edge,int) : flow must be non negative");
  edge_records()[e].flow = f;
}

void flow_dire_graph::set_edge_info(edge e, int upper, int lower, int cost, int flow) {
  if (flow < 0)
    error_handler(1, "flow_dire_graph::set_edge_info(edge,int,int,int,int) : flow must be non negative");
  if (lower < 0 || upper < lower)
    error_handler(1,
                  "flow_dire_graph::set_edge_info(edge,int,int,int,int) : upper/lower cap. not consistent");
  struct_flow_edge_info& r = edge_records()[e];
  r.upper_capacity = upper;
  r.lower_capacity = lower;
  r.cost = cost;
  r.flow = flow;
}

// ---------------------------------------------------------------- queries

namespace {

int clamp_to_int(long long x) {
  if (x > INT_MAX) return INT_MAX;
  if (x < INT_MIN) return INT_MIN;
  return static_cast<int>(x);
}

}  // namespace

int flow_dire_graph::total_cost() const {
  // Every term is below 2^62 in magnitude; keeping the running sum within
  // +-2^62 lets it never wrap, and anything beyond the int range is reported
  // at the range's end rather than wrapped.
  const long long bound = 1LL << 62;
  long long sum = 0;
  for (edge e : edges()) {
    const struct_flow_edge_info& r = edge_records()[e];
    if (r.flow == 0) continue;
    if (r.cost == INT_MAX) return INT_MAX;
    sum += static_cast<long long>(r.cost) * r.flow;
    sum = std::max(-bound, std::min(bound, sum));
  }
  return clamp_to_int(sum);
}

long long flow_dire_graph::in_flow_exact(node v) {
  long long sum = 0;
  for (edge e = first_in_edge(v); e != NULL_EDGE; e = in_succ(e, v)) sum += get_flow(e);
  return sum;
}

long long flow_dire_graph::out_flow_exact(node v) {
  long long sum = 0;
  for (edge e = first_out_edge(v); e != NULL_EDGE; e = out_succ(e, v)) sum += get_flow(e);
  return sum;
}

int flow_dire_graph::in_flow(node v) { return clamp_to_int(in_flow_exact(v)); }

int flow_dire_graph::out_flow(node v) { return clamp_to_int(out_flow_exact(v)); }

int flow_dire_graph::net_out_flow(node v) { return clamp_to_int(out_flow_exact(v) - in_flow_exact(v)); }

bool flow_dire_graph::balance_is_consistent() const {
  long long sum = 0;
  for (node v : nodes()) sum += get_balance(v);
  return sum == 0;
}

bool flow_dire_graph::edge_flow_is_feasible(edge e) const {
  const struct_flow_edge_info& r = edge_records()[e];
  return r.lower_capacity <= r.flow && r.flow <= r.upper_capacity;
}

bool flow_dire_graph::node_flow_is_conserved(node v) {
  return out_flow_exact(v) - in_flow_exact(v) == get_balance(v);
}

bool flow_dire_graph::is_feasible_flow() {
  for (edge e : edges())
    if (!edge_flow_is_feasible(e)) return false;
  for (node v : nodes())
    if (!node_flow_is_conserved(v)) return false;
  return true;
}

bool flow_dire_graph::check_balance_and_flow() { return balance_is_consistent() && is_feasible_flow(); }

// ---------------------------------------------------------------- minimum-cost flow

namespace {

// The artificial edges exist only during one min_cost_flow call, and list
// rebuilding is off only during it, also when a fatal error is turned into an
// exception by the installed handler; then their ids are handed out again.
struct artificial_edges {
  flow_dire_graph& g;
  std::vector<edge> edges;
  int max_edge_id;
  bool done = false;
  ~artificial_edges() {
    if (done) return;
    for (edge e : edges)
      if (e != NULL_EDGE) g.del_edge(e);
    g.lower_max_edge_id(max_edge_id);
    g.enable_in_out_lists_refresh();
  }
};

// Fatal on a negative cost, then on balances that do not sum to 0.
void check_costs_and_balances(const flow_dire_graph& g) {
  for (edge e : g.edges())
    if (g.get_cost(e) < 0)
      error_handler(1, "flow_dire_graph::min_cost_flow(edge,int) : found a negative cost");
  if (!g.balance_is_consistent())
    error_handler(1, "flow_dire_graph::min_cost_flow(edge,int) : balance is not consistent");
}

// The cost M of the artificial edges: it exceeds the cost of every path over
// the network's own edges, so that they carry flow only where the network
// cannot. The flows stay until the result overwrites every one of them, so
// that a run that stops leaves them as they were.
int artificial_cost(const flow_dire_graph& g) {
  long long largest = 1;
  int m0 = 0;
  for (edge e : g.edges()) {
    if (g.get_cost(e) != INT_MAX) largest = std::max<long long>(largest, g.get_cost(e));
    ++m0;
  }
  return static_cast<int>(std::min<long long>(largest * m0 + 1, INT_MAX - 1));
}

// Joins the first node to every other by an edge each way of cost M.
void add_artificial_edges(flow_dire_graph& g, int M, std::vector<edge>& added) {
  node z = g.first_node();
  if (z == NULL_NODE) return;
  for (node w = g.succ_node(z); w != NULL_NODE; w = g.succ_node(w))
    for (int k = 0; k < 2; ++k) {
      edge e = k == 0 ? g.new_edge(z, w, AUTO_ID) : g.new_edge(w, z, AUTO_ID);
      added.push_back(e);
      g.set_edge_info(e, INT_MAX, 0, M, 0);
    }
}

// The network as the engine takes it: nodes by rank in node order, the
// directed edges in edge order. An undirected edge lies in no entering or
// leaving list: it is no arc of the network and keeps its lower capacity as
// its flow.
struct engine_network {
  std::vector<int> node_id;
  std::vector<long long> balance;
  std::vector<mcf::arc> arcs;
  std::vector<edge> edge_of_arc;
};

engine_network network_arrays(const flow_dire_graph& g) {
  engine_network N;
  node_array<int> rank(g.nodes_and_edges(), -1);
  N.node_id.reserve(static_cast<std::size_t>(g.number_of_nodes()));
  N.balance.reserve(static_cast<std::size_t>(g.number_of_nodes()));
  for (node v : g.nodes()) {
    rank[v] = static_cast<int>(N.node_id.size());
    N.node_id.push_back(g.id(v));
    N.balance.push_back(g.get_balance(v));
  }
  N.arcs.reserve(static_cast<std::size_t>(g.number_of_edges()));
  N.edge_of_arc.reserve(static_cast<std::size_t>(g.number_of_edges()));
  for (edge e : g.edges()) {
    if (!g.edge_is_directed(e)) continue;
    const int upper = g.get_upper_capacity(e);
    N.arcs.push_back({rank[g.start(e)], rank[g.stop(e)], g.get_lower_capacity(e),
                      upper == INT_MAX ? mcf::unbounded : upper, g.get_cost(e)});
    N.edge_of_arc.push_back(e);
  }
  return N;
}

}  // namespace

// The fatal end of a run that stopped, with the dump of the arc of negative
// reduced cost before it.
void flow_graph_report_stop(const mcf::path_by_path_solution& r, const std::vector<int>& node_id) {
  switch (r.stop) {
    case mcf::path_by_path_stop::negative_reduced_cost: {
      const mcf::negative_reduced_cost_report& x = r.negative;
      if (x.found) {
        const int tail = node_id[static_cast<std::size_t>(x.tail)];
        const int head = node_id[static_cast<std::size_t>(x.head)];
        std::cout.precision(20);
        std::cout << "\nCOST " << tail << "->" << head << ":"
                  << "\nres_cost = " << x.residual_cost << "\npi[" << tail << "]    = " << x.tail_potential
                  << "\npi[" << head << "]    = " << x.head_potential
                  << "\ndiff. potentials = " << x.potential_difference << "\nred_cost = " << x.reduced_cost
                  << std::flush;
        std::cout << "\nFAILED ALGORITHM!.." << std::flush;
      }
      error_handler(1, "flow_dire_graph::min_cost_flow() : negative reduced cost");
    }
    case mcf::path_by_path_stop::unreachable:
      error_handler(1, "flow_dire_graph::min_cost_flow() : found an infinite distance");
    case mcf::path_by_path_stop::zero_amount:
      error_handler(1, "flow_dire_graph::min_cost_flow() : max augmenting flow is 0");
    case mcf::path_by_path_stop::unbalanced:
      error_handler(1, "flow_dire_graph::min_cost_flow() : balance check error");
    case mcf::path_by_path_stop::none:
    case mcf::path_by_path_stop::invalid:
      break;
  }
  // The setters keep every record within what the engine takes, so no
  // input is refused; should one be, no flow came out.
  error_handler(1, "flow_dire_graph::min_cost_flow : obtained a non-flow");
}

bool flow_dire_graph::min_cost_flow() {
  disable_in_out_lists_refresh();
  artificial_edges artificial{*this, {}, get_max_edge_id()};
  check_costs_and_balances(*this);
  add_artificial_edges(*this, artificial_cost(*this), artificial.edges);

  const engine_network N = network_arrays(*this);
  const std::vector<int>& node_id = N.node_id;
  auto warn = [&node_id](const mcf::overflow_report& x) {
    dijkstra_detail::print_overflow_warning(std::cout, node_id[static_cast<std::size_t>(x.node)], x.distance,
                                            x.residual_arc, x.length, x.sum);
  };
  const mcf::path_by_path_solution r =
      mcf::solve_path_by_path(static_cast<int>(N.node_id.size()), N.arcs, N.balance, warn);
  if (r.stop != mcf::path_by_path_stop::none) flow_graph_report_stop(r, node_id);

  for (edge e : edges())
    if (!edge_is_directed(e)) set_flow(e, get_lower_capacity(e));
  for (std::size_t a = 0; a < N.arcs.size(); ++a) set_flow(N.edge_of_arc[a], static_cast<int>(r.flow[a]));
  if (!is_feasible_flow()) error_handler(1, "flow_dire_graph::min_cost_flow : obtained a non-flow");

  bool result = true;
  for (edge& e : artificial.edges) {
    if (get_flow(e) != 0) result = false;
    edge gone = e;
    e = NULL_EDGE;
    del_edge(gone);
  }
  artificial.done = true;
  enable_in_out_lists_refresh();
  return result;
}
