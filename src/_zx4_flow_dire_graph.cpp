/*
 * Keeps per-node balances and per-edge capacities, costs and flows beside a directed graph, checks
 * them, and computes a minimum-cost flow. The two maps are held through shared pointers, so
 * share_structures_of can let two graphs hold the same records; local_new makes fresh maps and
 * local_renew drops the old ones first. min_cost_flow adds temporary edges of a large cost M and
 * builds a residual_network of arcs. It then runs residual_search again and again from a node with
 * supply, pushing flow along the shortest path to a node with demand and rebuilding the arcs it
 * touches. Node potentials keep the reduced costs non-negative, and flows are written back,
 * shifted by the lower capacities, only at the end.
 */
#include "_zx4_flow_dire_graph.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <utility>
#include <vector>
#include <cstdio>
#include <cstdlib>

// ---------------------------------------------------------------- life cycle

flow_dire_graph::flow_dire_graph() { local_new(); }

// Fresh maps are made before local_init runs; g, not being a flow graph, brings no flow values.
flow_dire_graph::flow_dire_graph(const undi_graph& g) : dire_graph(g) {
  local_new();
  local_init();
}

flow_dire_graph::flow_dire_graph(const dire_graph& g) : dire_graph(g) {
  local_new();
  local_init();
}

// The base starts empty and the maps are made, then operator= copies g's structure and its flow
// values, matched by id.
flow_dire_graph::flow_dire_graph(const flow_dire_graph& g) : dire_graph() {
  local_new();
  *this = g;
}

flow_dire_graph::~flow_dire_graph() { local_del(); }

// g has no flow values, so the maps are dropped and remade before local_init.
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
  // Without this guard, local_renew would drop g's own records before they are read.
  if (&g == this) return *this;
  dire_graph::operator=(g);
  // The copy's elements are new: start from default records, then take g's
  // values by id.
  local_renew();
  // g's elements are not this graph's handles, so each one is looked up by its id.
  for (node v : g.nodes()) set_balance(find_node(g.id(v)), g.get_balance(v));
  for (edge e : g.edges()) {
    edge f = find_edge(g.id(e));
    // The upper capacity is set before the lower, so set_lower_capacity checks g's lower capacity
    // against g's upper rather than against the fresh record's.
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

// Takes g's nodes and edges without copying; g then forgets them, so this graph is their only
// holder. Flow values start afresh.
void flow_dire_graph::steal_from(undi_graph& g) {
  if (&g == this) return;
  clear();
  undi_graph::share_structures_of(g);
  g.forget_structures();
  local_renew();
  local_init();
}

// Both graphs then hold the same structures and the same balance and edge maps, so a set_flow on
// one shows on the other.
void flow_dire_graph::share_structures_of(flow_dire_graph& g) {
  if (&g == this) return;
  undi_graph::share_structures_of(g);
  std::shared_ptr<flow_node_map> balances;
  std::shared_ptr<flow_edge_map> edge_data;
  g.get_internal_flow_structures(balances, edge_data);
  set_internal_flow_structures(std::move(balances), std::move(edge_data));
}

// Gives this graph fresh structures at every level; other holders of the old ones keep them.
void flow_dire_graph::forget_structures() {
  undi_graph::forget_structures();
  dire_graph::local_new();
  local_new();
}

void flow_dire_graph::get_internal_flow_structures(std::shared_ptr<flow_node_map>& balances,
                                                   std::shared_ptr<flow_edge_map>& edge_data) const {
  // The shared maps themselves are handed out, not copies.
  balances = node_data_;
  edge_data = edge_data_;
}

void flow_dire_graph::set_internal_flow_structures(std::shared_ptr<flow_node_map> balances,
                                                   std::shared_ptr<flow_edge_map> edge_data) {
  node_data_ = std::move(balances);
  edge_data_ = std::move(edge_data);
}

// Only the pointers are replaced; a graph sharing the old maps keeps them.
void flow_dire_graph::local_new() {
  node_data_ = std::make_shared<flow_node_map>();
  edge_data_ = std::make_shared<flow_edge_map>();
}

void flow_dire_graph::local_del() {
  node_data_.reset();
  edge_data_.reset();
}

void flow_dire_graph::local_renew() {
  local_del();
  local_new();
}

// ---------------------------------------------------------------- setters

void flow_dire_graph::set_upper_capacity(edge e, int u) {
  // Only the current lower capacity is checked. To move [2,5] to [7,9], set the upper first; to
  // move it to [0,1], set the lower first. set_edge_info does either in one call.
  struct_flow_edge_info& r = (*edge_data_)[e];
  if (u < r.lower_capacity)
    error_handler(1, "flow_dire_graph::set_upper_capacity(edge,int) : upper/lower cap. not consistent");
  r.upper_capacity = u;
}

void flow_dire_graph::set_lower_capacity(edge e, int l) {
  struct_flow_edge_info& r = (*edge_data_)[e];
  // A lower capacity must be non-negative and at most the upper one.
  if (r.upper_capacity < l || l < 0)
    error_handler(1, "flow_dire_graph::set_lower_capacity(edge,int) : upper/lower cap. not consistent");
  r.lower_capacity = l;
}

void flow_dire_graph::set_flow(edge e, int f) {
  // Only the sign is checked; whether the flow lies within the capacities is left to
  // edge_flow_is_feasible.
  if (f < 0) error_handler(1, "flow_dire_graph::set_flow(edge,int) : flow must be non negative");
  (*edge_data_)[e].flow = f;
}

void flow_dire_graph::set_edge_info(edge e, int upper, int lower, int cost, int flow) {
  // All four values are checked against each other before any is written, so the bounds can move
  // to any consistent pair at once.
  if (flow < 0) error_handler(1, "flow_dire_graph::set_edge_info(edge,int,int,int,int) : flow must be non negative");
  if (lower < 0 || upper < lower)
    error_handler(1, "flow_dire_graph::set_edge_info(edge,int,int,int,int) : upper/lower cap. not consistent");
  struct_flow_edge_info& r = (*edge_data_)[e];
  r.upper_capacity = upper;
  r.lower_capacity = lower;
  r.cost = cost;
  r.flow = flow;
}

// ---------------------------------------------------------------- queries

namespace {

// Saturates instead of wrapping: 3000000000 gives INT_MAX.
int clamp_to_int(long long x) {
  if (x > INT_MAX) return INT_MAX;
  if (x < INT_MIN) return INT_MIN;
  return static_cast<int>(x);
}

}  // namespace

// An edge that carries flow at cost INT_MAX makes the whole cost INT_MAX. Edges without flow are
// skipped, so such an edge costs nothing while unused. Example: costs 3 and 5 with flows 4 and 2
// give 22.
int flow_dire_graph::total_cost() const {
  // Every term is below 2^62 in magnitude; keeping the running sum within
  // +-2^62 lets it never wrap, and anything beyond the int range is reported
  // at the range's end rather than wrapped.
  const long long bound = 1LL << 62;
  long long sum = 0;
  for (edge e : edges()) {
    const struct_flow_edge_info& r = (*edge_data_)[e];
    if (r.flow == 0) continue;
    if (r.cost == INT_MAX) return INT_MAX;
    sum += static_cast<long long>(r.cost) * r.flow;
    sum = std::max(-bound, std::min(bound, sum));
  }
  return clamp_to_int(sum);
}

// Not const because first_in_edge is a non-const member. Summing in long long keeps many flows
// near INT_MAX from wrapping.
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

// Positive when more leaves v than enters it, the sign that node_flow_is_conserved expects of a
// supply: a balance of 2 is met by 5 out and 3 in.
int flow_dire_graph::net_out_flow(node v) { return clamp_to_int(out_flow_exact(v) - in_flow_exact(v)); }

// Total supply must equal total demand; the long long sum keeps large balances from wrapping.
bool flow_dire_graph::balance_is_consistent() const {
  long long sum = 0;
  for (node v : nodes()) sum += get_balance(v);
  return sum == 0;
}

bool flow_dire_graph::edge_flow_is_feasible(edge e) const {
  const struct_flow_edge_info& r = (*edge_data_)[e];
  return r.lower_capacity <= r.flow && r.flow <= r.upper_capacity;
}

bool flow_dire_graph::node_flow_is_conserved(node v) {
  return out_flow_exact(v) - in_flow_exact(v) == get_balance(v);
}

// Capacities are checked on every edge before conservation on any node; the first failure ends the
// check.
bool flow_dire_graph::is_feasible_flow() {
  for (edge e : edges())
    if (!edge_flow_is_feasible(e)) return false;
  for (node v : nodes())
    if (!node_flow_is_conserved(v)) return false;
  return true;
}

// Short-circuits: when the balances do not sum to zero, the flow is not examined.
bool flow_dire_graph::check_balance_and_flow() { return balance_is_consistent() && is_feasible_flow(); }

// ---------------------------------------------------------------- minimum-cost flow

namespace {

// The residual network of one min_cost_flow call. Nodes are the network's
// nodes by rank in node order; arcs live in reusable slots. Each node keeps its
// leaving arcs in order of creation and the network keeps all arcs in order
// of creation (its edge order), both as linked lists, so that deleting an
// arc and making new ones at the end are O(1) and every scan sees the arcs in
// the order in which they were made. Every arc has an id, counted from 0 in
// order of creation, for the diagnostics.
class residual_network {
 public:
  // What a search reads, kept together.
  struct hot_arc {
    int to;
    int next_out;
    // Written by min_cost_flow before each search; new_arc sets it to 0.
    int reduced_cost;
  };
  struct cold_arc {
    int from;  // -1: free slot
    int prev_out;
    int prev_all;
    int next_all;
    int edge;  // position of the network edge in edge order
    // The arc of the same edge in the opposite direction, or -1. Deleting an arc's twin with it
    // leaves at most one forward and one backward arc per edge.
    int twin;
    // Set for an arc that undoes flow; its residual_cost is the edge's cost negated.
    bool backward;
    int residual_cost;
    int id;
  };

  // Each node starts with no leaving arcs.
  explicit residual_network(int n) : out_first_(static_cast<std::size_t>(n), -1), out_last_(static_cast<std::size_t>(n), -1) {}

  void reserve(std::size_t arcs) {
    hot_.reserve(arcs);
    cold_.reserve(arcs);
  }

  // A freed slot is reused, last in first out, before the vectors grow. Every field is rewritten,
  // the arc goes to the end of both lists, and setting twin is left to the caller.
  int new_arc(int from, int to, int edge, bool backward, int residual_cost) {
    int a;
    if (!free_.empty()) {
      a = free_.back();
      free_.pop_back();
    } else {
      a = static_cast<int>(hot_.size());
      hot_.push_back({});
      cold_.push_back({});
    }
    hot_arc& h = hot_[static_cast<std::size_t>(a)];
    cold_arc& c = cold_[static_cast<std::size_t>(a)];
    h.to = to;
    h.next_out = -1;
    h.reduced_cost = 0;
    c.from = from;
    c.edge = edge;
    c.twin = -1;
    c.backward = backward;
    c.residual_cost = residual_cost;
    c.id = next_id_++;
    int& last = out_last_[static_cast<std::size_t>(from)];
    c.prev_out = last;
    if (last >= 0)
      hot_[static_cast<std::size_t>(last)].next_out = a;
    else
      out_first_[static_cast<std::size_t>(from)] = a;
    last = a;
    c.prev_all = last_all_;
    c.next_all = -1;
    if (last_all_ >= 0)
      cold_[static_cast<std::size_t>(last_all_)].next_all = a;
    else
      first_all_ = a;
    last_all_ = a;
    return a;
  }

  // Unlinks a from both lists in O(1). Setting from to -1 is how slot scans skip the slot, which
  // then waits on free_.
  void del_arc(int a) {
    hot_arc& h = hot_[static_cast<std::size_t>(a)];
    cold_arc& c = cold_[static_cast<std::size_t>(a)];
    auto from = static_cast<std::size_t>(c.from);
    if (c.prev_out >= 0)
      hot_[static_cast<std::size_t>(c.prev_out)].next_out = h.next_out;
    else
      out_first_[from] = h.next_out;
    if (h.next_out >= 0)
      cold_[static_cast<std::size_t>(h.next_out)].prev_out = c.prev_out;
    else
      out_last_[from] = c.prev_out;
    if (c.prev_all >= 0)
      cold_[static_cast<std::size_t>(c.prev_all)].next_all = c.next_all;
    else
      first_all_ = c.next_all;
    if (c.next_all >= 0)
      cold_[static_cast<std::size_t>(c.next_all)].prev_all = c.prev_all;
    else
      last_all_ = c.prev_all;
    c.from = -1;
    free_.push_back(a);
  }

  // -1 when v has no leaving arc.
  int first_out(int v) const { return out_first_[static_cast<std::size_t>(v)]; }
  int first_arc() const { return first_all_; }
  // Counts free slots too, so a scan over slots must skip those with from < 0.
  int slots() const { return static_cast<int>(hot_.size()); }
  hot_arc& hot(int a) { return hot_[static_cast<std::size_t>(a)]; }
  cold_arc& cold(int a) { return cold_[static_cast<std::size_t>(a)]; }
  // The pointer is invalidated when new_arc grows the vectors, so it must not be kept across arc
  // creation.
  const hot_arc* hot_data() const { return hot_.data(); }

 private:
  std::vector<hot_arc> hot_;
  std::vector<cold_arc> cold_;
  std::vector<int> free_;
  std::vector<int> out_first_, out_last_;
  int first_all_ = -1;
  int last_all_ = -1;
  int next_id_ = 0;
};

// Dijkstra's method on the residual network with a 4-ary heap. Nodes leave the
// heap by distance and, among equal distances, by rank in node order; nodes
// never reached stay at INT_MAX (they could relax nothing). A node already
// taken from the heap is not queued again.
class residual_search {
 public:
  // The heap never holds more than n entries, because a node is queued at most once.
  explicit residual_search(int n)
      : dist(static_cast<std::size_t>(n), INT_MAX),
        pred(static_cast<std::size_t>(n), -1),
        pos_(static_cast<std::size_t>(n), kUnseen) {
    heap_.reserve(static_cast<std::size_t>(n));
  }

  // s is a rank; node_id only labels warnings. Every array is reset on each run, at O(n) cost
  // however far the search gets.
  void run(residual_network& R, int s, const std::vector<int>& node_id) {
    std::fill(dist.begin(), dist.end(), INT_MAX);
    std::fill(pred.begin(), pred.end(), -1);
    std::fill(pos_.begin(), pos_.end(), kUnseen);
    heap_.clear();
    dist[static_cast<std::size_t>(s)] = 0;
    push(s);
    const residual_network::hot_arc* arcs = R.hot_data();
    while (!heap_.empty()) {
      int u = pop();
      int du = dist[static_cast<std::size_t>(u)];
      // An INT_MAX reduced cost never relaxes anything. With du > 0 the true sum exceeds the int
      // range; with du = 0, c is INT_MAX and is never below dist[w].
      for (int a = R.first_out(u); a >= 0; a = arcs[a].next_out) {
        const residual_network::hot_arc& h = arcs[a];
        int c;
        // An arc whose sum is reported as overflowing is skipped after a warning naming the node,
        // its distance and the arc's id.
        if (dijkstra_detail::sum_overflows(du, h.reduced_cost, c)) {
          dijkstra_detail::print_overflow_warning(std::cout, node_id[static_cast<std::size_t>(u)], du, R.cold(a).id,
                                                  h.reduced_cost, c);
          continue;
        }
        auto w = static_cast<std::size_t>(h.to);
        if (c < dist[w]) {
          dist[w] = c;
          pred[w] = a;
          // An unseen node is queued, and a queued one (pos_ >= 0) moves up with its smaller key;
          // a node already done is left alone.
          if (pos_[w] == kUnseen)
            push(h.to);
          else if (pos_[w] >= 0)
            up(static_cast<std::size_t>(pos_[w]), key(h.to));
        }
      }
    }
  }

  std::vector<int> dist;
  std::vector<int> pred;

 private:
  static constexpr int kUnseen = -1;
  static constexpr int kDone = -2;

  // Distance first, then rank: one unsigned comparison.
  std::uint64_t key(int v) const {
    // Flipping the sign bit makes unsigned order match signed order: -1 becomes 0x7fffffff and 0
    // becomes 0x80000000. The rank in the low half breaks ties, and since ranks differ, no two
    // keys are equal.
    auto d = static_cast<std::uint32_t>(dist[static_cast<std::size_t>(v)]) ^ 0x80000000u;
    return (static_cast<std::uint64_t>(d) << 32) | static_cast<std::uint32_t>(v);
  }
  void place(std::size_t i, std::uint64_t k) {
    heap_[i] = k;
    // pos_ follows every move, so up can start from a queued node's current slot.
    pos_[static_cast<std::size_t>(k & 0xffffffffu)] = static_cast<int>(i);
  }
  void push(int v) {
    heap_.push_back(0);
    // A placeholder is pushed first; the key is stored only once its slot is found.
    up(heap_.size() - 1, key(v));
  }
  void up(std::size_t i, std::uint64_t k) {
    while (i > 0) {
      // In a 4-ary heap, slot 5 has parent 1, whose children are slots 5 to 8.
      std::size_t p = (i - 1) / 4;
      if (heap_[p] <= k) break;
      place(i, heap_[p]);
      i = p;
    }
    place(i, k);
  }
  int pop() {
    // The last entry takes the root's place and sinks past the smallest of up to four children.
    std::uint64_t top = heap_[0];
    std::uint64_t k = heap_.back();
    heap_.pop_back();
    std::size_t n = heap_.size();
    if (n > 0) {
      std::size_t i = 0;
      for (;;) {
        std::size_t c = 4 * i + 1;
        if (c >= n) break;
        std::size_t best = c;
        std::size_t end = std::min(c + 4, n);
        for (std::size_t j = c + 1; j < end; ++j)
          if (heap_[j] < heap_[best]) best = j;
        if (heap_[best] >= k) break;
        place(i, heap_[best]);
        i = best;
      }
      place(i, k);
    }
    int v = static_cast<int>(top & 0xffffffffu);
    // Marked done so that later relaxations never queue it again.
    pos_[static_cast<std::size_t>(v)] = kDone;
    return v;
  }

  std::vector<std::uint64_t> heap_;
  std::vector<int> pos_;
};

// res + (pot_y - pot_x) truncated toward zero; results beyond the int range
// stay at its ends (INT_MAX then means unusable) instead of wrapping.
int reduced_cost(int res, double pot_x, double pot_y, int& diff) {
  // Truncation rounds toward zero: 2.7 gives 2 and -2.7 gives -2. Example: res 5, pot_x -3, pot_y
  // -8 give diff -5 and a reduced cost of 0.
  double d = std::trunc(pot_y - pot_x);
  d = std::max(static_cast<double>(INT_MIN), std::min(static_cast<double>(INT_MAX), d));
  diff = static_cast<int>(d);
  // An unusable arc stays unusable whatever the potentials are.
  if (res == INT_MAX) return INT_MAX;
  return clamp_to_int(static_cast<long long>(res) + diff);
}

}  // namespace

// Existing flows are discarded. Returns true when the balances are met by the network's own edges,
// false when some flow had to use an artificial edge. In/out list refresh is off while edges are
// added and removed.
bool flow_dire_graph::min_cost_flow() {
  disable_in_out_lists_refresh();

  for (edge e : edges())
    if (get_cost(e) < 0) error_handler(1, "flow_dire_graph::min_cost_flow(edge,int) : found a negative cost");
  if (!balance_is_consistent()) error_handler(1, "flow_dire_graph::min_cost_flow(edge,int) : balance is not consistent");

  // M exceeds the cost of every path over the network's own edges, so that
  // the artificial edges carry flow only where the network cannot.
  long long largest = 1;
  int m0 = 0;
  for (edge e : edges()) {
    struct_flow_edge_info& r = (*edge_data_)[e];
    if (r.cost != INT_MAX) largest = std::max<long long>(largest, r.cost);
    r.flow = 0;
    ++m0;
  }
  // Example: a largest cost of 7 over 10 edges gives M = 71. INT_MAX costs are left out of
  // largest, and largest starts at 1, so M is at least m0 + 1.
  const int M = static_cast<int>(std::min<long long>(largest * m0 + 1, INT_MAX - 1));

  // The artificial edges exist only during this call, also when a fatal error
  // is turned into an exception by the installed handler.
  struct artificial_edges {
    flow_dire_graph& g;
    std::vector<edge> edges;
    bool done = false;
    // Runs on every exit, including an exception raised through error_handler; on the normal path
    // done is set once the edges are already gone.
    ~artificial_edges() {
      if (done) return;
      for (edge e : edges)
        if (e != NULL_EDGE) g.del_edge(e);
      g.enable_in_out_lists_refresh();
    }
  } artificial{*this, {}};

  // Edges both ways between the first node and every other node give each supply a path to each
  // demand through the first node.
  node z = first_node();
  if (z != NULL_NODE) {
    for (node w = succ_node(z); w != NULL_NODE; w = succ_node(w)) {
      for (int k = 0; k < 2; ++k) {
        edge e = k == 0 ? new_edge(z, w, AUTO_ID) : new_edge(w, z, AUTO_ID);
        artificial.edges.push_back(e);
        struct_flow_edge_info& r = (*edge_data_)[e];
        r.upper_capacity = INT_MAX;
        r.lower_capacity = 0;
        r.cost = M;
        r.flow = 0;
      }
    }
  }

  // Nodes by rank in node order, edges by position in edge order.
  const int n = number_of_nodes();
  const int m = number_of_edges();
  // rank gives each node its index 0..n-1 in node order, and the vectors below are indexed by it.
  node_array<int> rank(nodes_and_edges(), -1);
  std::vector<node> node_at;
  std::vector<int> node_id;
  std::vector<long long> excess;
  node_at.reserve(static_cast<std::size_t>(n));
  node_id.reserve(static_cast<std::size_t>(n));
  excess.reserve(static_cast<std::size_t>(n));
  for (node v : nodes()) {
    rank[v] = static_cast<int>(node_at.size());
    node_at.push_back(v);
    node_id.push_back(id(v));
    // A positive balance is a supply: the out-minus-in that the node must reach.
    excess.push_back(get_balance(v));
  }

  // Lower bounds shift the excesses; from here on the flow of an edge counts
  // what runs above its lower capacity.
  std::vector<edge> edge_at;
  std::vector<int> from(static_cast<std::size_t>(m)), to(static_cast<std::size_t>(m));
  std::vector<int> cost(static_cast<std::size_t>(m)), residual_cap(static_cast<std::size_t>(m));
  std::vector<int> flow(static_cast<std::size_t>(m), 0);
  edge_at.reserve(static_cast<std::size_t>(m));
  for (edge e : edges()) {
    auto p = edge_at.size();
    edge_at.push_back(e);
    const struct_flow_edge_info& r = (*edge_data_)[e];
    cost[p] = r.cost;
    // An undirected edge lies in no entering or leaving list: it is no arc of
    // the network and keeps its lower capacity as its flow.
    if (!edge_is_directed(e)) {
      from[p] = to[p] = -1;
      residual_cap[p] = 0;
      continue;
    }
    from[p] = rank[start(e)];
    to[p] = rank[stop(e)];
    int l = r.lower_capacity;
    // Forcing l units onto the edge takes l from its start's excess and gives it to its stop.
    // Example: lower 2, upper 5 and balance 3 at the start give excess 1 there, +2 at the stop,
    // and 3 of capacity left.
    if (l <= 0) {
      residual_cap[p] = r.upper_capacity;
    } else {
      excess[static_cast<std::size_t>(from[p])] -= l;
      excess[static_cast<std::size_t>(to[p])] += l;
      // An unbounded edge stays unbounded.
      residual_cap[p] = r.upper_capacity == INT_MAX ? INT_MAX : r.upper_capacity - l;
    }
  }

  residual_network R(n);
  R.reserve(static_cast<std::size_t>(m) + static_cast<std::size_t>(m) / 2 + 16);
  for (int p = 0; p < m; ++p) {
    auto q = static_cast<std::size_t>(p);
    // Only forward arcs exist at first, because every flow is 0; an edge with no room above its
    // lower capacity gets none.
    if (residual_cap[q] >= 1) R.new_arc(from[q], to[q], p, false, cost[q]);
  }

  std::vector<int> supply, demand;
  long long listed = 0;
  // Supplies and demands are listed in rank order and served first to last.
  for (int v = 0; v < n; ++v) {
    long long x = excess[static_cast<std::size_t>(v)];
    if (x > 0) supply.push_back(v);
    if (x < 0) demand.push_back(v);
    listed += x;
  }
  // Lower capacities move excess without changing its sum, so this rechecks the input.
  if (listed != 0) error_handler(1, "flow_dire_graph::min_cost_flow() : balance check error");

  residual_search search(n);
  std::vector<double> potential(static_cast<std::size_t>(n), 0.0);
  std::size_t next_supply = 0, next_demand = 0;
  bool first_round = true;
  long dbg_aug = 0;
  // Each round serves the first supply and the first demand still open. A pointer moves on when
  // its excess reaches 0, and both may move in one round.
  while (next_supply < supply.size()) {
    if (next_demand >= demand.size()) error_handler(1, "flow_dire_graph::min_cost_flow() : balance check error");

    // Reduced costs under the potentials of the previous search.
    if (!first_round)
      for (int v = 0; v < n; ++v)
        potential[static_cast<std::size_t>(v)] -= static_cast<double>(search.dist[static_cast<std::size_t>(v)]);
    first_round = false;
    bool negative = false;
    // Every live slot is recomputed, including arcs made by the last augmentation, which new_arc
    // left at 0. In the first round every cost is a non-negative edge cost.
    for (int a = 0, slots = R.slots(); a < slots; ++a) {
      residual_network::cold_arc& c = R.cold(a);
      if (c.from < 0) continue;
      residual_network::hot_arc& h = R.hot(a);
      int diff;
      h.reduced_cost = reduced_cost(c.residual_cost, potential[static_cast<std::size_t>(c.from)],
                                    potential[static_cast<std::size_t>(h.to)], diff);
      negative |= h.reduced_cost < 0;
    }
    if (negative) {
      // Walks the arcs in creation order and reports the first negative arc before the fatal
      // error.
      for (int a = R.first_arc(); a >= 0; a = R.cold(a).next_all) {
        residual_network::cold_arc& c = R.cold(a);
        residual_network::hot_arc& h = R.hot(a);
        if (h.reduced_cost >= 0) continue;
        auto x = static_cast<std::size_t>(c.from), y = static_cast<std::size_t>(h.to);
        int diff;
        reduced_cost(c.residual_cost, potential[x], potential[y], diff);
        std::cout.precision(20);
        std::cout << "\nCOST " << node_id[x] << "->" << node_id[y] << ":"
                  << "\nres_cost = " << c.residual_cost << "\npi[" << node_id[x] << "]    = " << potential[x]
                  << "\npi[" << node_id[y] << "]    = " << potential[y] << "\ndiff. potentials = " << diff
                  << "\nred_cost = " << h.reduced_cost << std::flush;
        std::cout << "\nFAILED ALGORITHM!.." << std::flush;
        error_handler(1, "flow_dire_graph::min_cost_flow() : negative reduced cost");
      }
    }

    int s = supply[next_supply];
    int t = demand[next_demand];
    search.run(R, s, node_id);
    ++dbg_aug;
    if (search.dist[static_cast<std::size_t>(t)] == INT_MAX)
      error_handler(1, "flow_dire_graph::min_cost_flow() : found an infinite distance");

    // A backward arc can undo the edge's flow, and a forward one can add the room left. Starting
    // at INT_MAX keeps delta within int. Example: rooms 4 and 7 on the path, excess 5 at s and -3
    // at t give 3.
    long long amount = INT_MAX;
    for (int v = t; v != s;) {
      int a = search.pred[static_cast<std::size_t>(v)];
      const residual_network::cold_arc& c = R.cold(a);
      auto p = static_cast<std::size_t>(c.edge);
      amount = std::min<long long>(amount, c.backward ? flow[p] : residual_cap[p] - flow[p]);
      v = c.from;
    }
    amount = std::min(amount, excess[static_cast<std::size_t>(s)]);
    amount = std::min(amount, -excess[static_cast<std::size_t>(t)]);
    if (amount == 0) error_handler(1, "flow_dire_graph::min_cost_flow() : max augmenting flow is 0");
    const int delta = static_cast<int>(amount);

    // The arc's fields are copied first because new_arc may reuse that very slot or grow the
    // vectors and move it.
    for (int v = t; v != s;) {
      int a = search.pred[static_cast<std::size_t>(v)];
      const residual_network::cold_arc& c = R.cold(a);
      int x = c.from;
      int p = c.edge;
      bool backward = c.backward;
      int twin = c.twin;
      auto q = static_cast<std::size_t>(p);
      flow[q] += backward ? -delta : delta;
      // The edge's old arcs are removed and new ones made from its updated flow, at the ends of
      // the lists.
      R.del_arc(a);
      if (twin >= 0) R.del_arc(twin);
      int fwd = -1, bwd = -1;
      // There is a forward arc while room is left and a backward arc while flow runs; when both
      // exist they are twinned, so the next augmentation over the edge removes both.
      if (flow[q] < residual_cap[q]) fwd = R.new_arc(from[q], to[q], p, false, cost[q]);
      if (flow[q] > 0) bwd = R.new_arc(to[q], from[q], p, true, -cost[q]);
      if (fwd >= 0 && bwd >= 0) {
        R.cold(fwd).twin = bwd;
        R.cold(bwd).twin = fwd;
      }
      v = x;
    }

    // s gives what t receives.
    excess[static_cast<std::size_t>(s)] -= amount;
    excess[static_cast<std::size_t>(t)] += amount;
    if (excess[static_cast<std::size_t>(s)] == 0) ++next_supply;
    if (excess[static_cast<std::size_t>(t)] == 0) ++next_demand;
  }

  // With FLOW_DEBUG set in the environment, the sizes and the number of searches go to standard
  // error.
  if (getenv("FLOW_DEBUG")) fprintf(stderr, "n=%d m=%d augmentations=%ld\n", n, m, (long)dbg_aug);
  // m counts the artificial edges too; every edge, undirected ones included, gets its lower
  // capacity back.
  for (int p = 0; p < m; ++p) {
    struct_flow_edge_info& r = (*edge_data_)[edge_at[static_cast<std::size_t>(p)]];
    r.flow = flow[static_cast<std::size_t>(p)] + r.lower_capacity;
  }
  if (!is_feasible_flow()) error_handler(1, "flow_dire_graph::min_cost_flow : obtained a non-flow");

  bool result = true;
  // Each entry is set to NULL_EDGE before its deletion, so the guard cannot delete it a second
  // time if del_edge ends in an exception.
  for (edge& e : artificial.edges) {
    if (get_flow(e) != 0) result = false;
    edge gone = e;
    e = NULL_EDGE;
    del_edge(gone);
  }
  // Stops the guard from cleaning up again; refresh is turned back on here instead.
  artificial.done = true;
  enable_in_out_lists_refresh();
  return result;
}
