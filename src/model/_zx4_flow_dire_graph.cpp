#include "_zx4_flow_dire_graph.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>
#include <utility>
#include <vector>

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

void flow_dire_graph::share_structures_of(flow_dire_graph& g) {
  if (&g == this) return;
  undi_graph::share_structures_of(g);
  std::shared_ptr<flow_node_map> balances;
  std::shared_ptr<flow_edge_map> edge_data;
  g.get_internal_flow_structures(balances, edge_data);
  set_internal_flow_structures(std::move(balances), std::move(edge_data));
}

void flow_dire_graph::forget_structures() {
  undi_graph::forget_structures();
  dire_graph::local_new();
  local_new();
}

void flow_dire_graph::get_internal_flow_structures(std::shared_ptr<flow_node_map>& balances,
                                                   std::shared_ptr<flow_edge_map>& edge_data) const {
  balances = node_data_;
  edge_data = edge_data_;
}

void flow_dire_graph::set_internal_flow_structures(std::shared_ptr<flow_node_map> balances,
                                                   std::shared_ptr<flow_edge_map> edge_data) {
  node_data_ = std::move(balances);
  edge_data_ = std::move(edge_data);
}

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
  struct_flow_edge_info& r = (*edge_data_)[e];
  if (u < r.lower_capacity)
    error_handler(1, "flow_dire_graph::set_upper_capacity(edge,int) : upper/lower cap. not consistent");
  r.upper_capacity = u;
}

void flow_dire_graph::set_lower_capacity(edge e, int l) {
  struct_flow_edge_info& r = (*edge_data_)[e];
  if (r.upper_capacity < l || l < 0)
    error_handler(1, "flow_dire_graph::set_lower_capacity(edge,int) : upper/lower cap. not consistent");
  r.lower_capacity = l;
}

void flow_dire_graph::set_flow(edge e, int f) {
  if (f < 0) error_handler(1, "flow_dire_graph::set_flow(edge,int) : flow must be non negative");
  (*edge_data_)[e].flow = f;
}

void flow_dire_graph::set_edge_info(edge e, int upper, int lower, int cost, int flow) {
  if (flow < 0)
    error_handler(1, "flow_dire_graph::set_edge_info(edge,int,int,int,int) : flow must be non negative");
  if (lower < 0 || upper < lower)
    error_handler(1,
                  "flow_dire_graph::set_edge_info(edge,int,int,int,int) : upper/lower cap. not consistent");
  struct_flow_edge_info& r = (*edge_data_)[e];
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
    const struct_flow_edge_info& r = (*edge_data_)[e];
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
  const struct_flow_edge_info& r = (*edge_data_)[e];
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

// The residual network of one min_cost_flow call. Nodes are the network's
// nodes by rank in node order; arcs live in reusable slots. Each node keeps its
// leaving arcs in order of creation in a stretch of one shared array, the
// stretches lying in rank order: a search, which takes nodes mostly in rank
// order, reads the array nearly from front to back. A deleted arc leaves a
// hole; a node's stretch is closed up when it is full and half holes, moved to
// the end of the array with twice the room when it is full with few holes,
// and the whole array is laid out afresh once the space left behind by moves
// would make up a quarter of it. So deleting an arc and making a new one at the end
// cost O(1) amortized. The network also keeps all arcs in order of creation
// (its edge order) as a linked list. Every arc has an id, counted from 0 in
// order of creation, for the diagnostics. An arc of infinite residual cost is
// recorded (it takes an id and a place in the edge order) but stands in no
// stretch, since no search can pass it.
class residual_network {
 public:
  // An entry of a node's stretch of leaving arcs; to < 0 marks a hole.
  struct out_arc {
    int to;
    int residual_cost;
    int arc;
  };
  struct arc_record {
    int from;  // -1: free slot
    int to;
    int residual_cost;
    int index;  // in the stretch of from; -1 for an arc of infinite cost, which no search can use
    int prev_all;
    int next_all;
    int edge;  // position of the network edge in edge order
    int twin;
    int id;
    bool backward;
  };

  // Room for the given number of leaving arcs per node to start with.
  explicit residual_network(const std::vector<int>& expected) : stretch_(expected.size()) {
    std::size_t total = 0;
    for (int k : expected) total += room_for(k);
    store_.resize(total);
    std::size_t begin = 0;
    for (std::size_t v = 0; v < expected.size(); ++v) {
      stretch_[v] = {begin, 0, room_for(expected[v]), 0};
      begin += stretch_[v].room;
    }
  }

  void reserve(std::size_t arcs) { arc_.reserve(arcs); }

  int new_arc(int from, int to, int edge, bool backward, int residual_cost) {
    int a;
    if (!free_.empty()) {
      a = free_.back();
      free_.pop_back();
    } else {
      a = static_cast<int>(arc_.size());
      arc_.push_back({});
    }
    arc_record& r = arc_[static_cast<std::size_t>(a)];
    r.from = from;
    r.to = to;
    r.residual_cost = residual_cost;
    r.index = -1;
    r.edge = edge;
    r.twin = -1;
    r.backward = backward;
    r.id = next_id_++;
    if (residual_cost != INT_MAX) {
      auto v = static_cast<std::size_t>(from);
      if (stretch_[v].size == stretch_[v].room) make_room(v);
      stretch& st = stretch_[v];
      r.index = static_cast<int>(st.size);
      store_[st.begin + st.size++] = {to, residual_cost, a};
    }
    r.prev_all = last_all_;
    r.next_all = -1;
    if (last_all_ >= 0)
      arc_[static_cast<std::size_t>(last_all_)].next_all = a;
    else
      first_all_ = a;
    last_all_ = a;
    return a;
  }

  void del_arc(int a) {
    arc_record& r = arc_[static_cast<std::size_t>(a)];
    if (r.index >= 0) {
      stretch& st = stretch_[static_cast<std::size_t>(r.from)];
      store_[st.begin + static_cast<std::size_t>(r.index)].to = -1;
      ++st.holes;
    }
    if (r.prev_all >= 0)
      arc_[static_cast<std::size_t>(r.prev_all)].next_all = r.next_all;
    else
      first_all_ = r.next_all;
    if (r.next_all >= 0)
      arc_[static_cast<std::size_t>(r.next_all)].prev_all = r.prev_all;
    else
      last_all_ = r.prev_all;
    r.from = -1;
    free_.push_back(a);
  }

  // The leaving arcs of v, holes included.
  const out_arc* out_begin(int v) const {
    return store_.data() + stretch_[static_cast<std::size_t>(v)].begin;
  }
  const out_arc* out_end(int v) const {
    const stretch& st = stretch_[static_cast<std::size_t>(v)];
    return store_.data() + st.begin + st.size;
  }
  int first_arc() const { return first_all_; }
  const arc_record& arc(int a) const { return arc_[static_cast<std::size_t>(a)]; }
  void set_twins(int a, int b) {
    arc_[static_cast<std::size_t>(a)].twin = b;
    arc_[static_cast<std::size_t>(b)].twin = a;
  }

 private:
  struct stretch {
    std::size_t begin, size, room, holes;
  };

  static std::size_t room_for(int k) {
    return static_cast<std::size_t>(k) + static_cast<std::size_t>(k) / 2 + 2;
  }

  // Copies the arcs of v (holes left out) to dst, renumbering them.
  void copy_stretch(std::size_t v, out_arc* dst) {
    stretch& st = stretch_[v];
    std::size_t k = 0;
    for (std::size_t i = 0; i < st.size; ++i) {
      out_arc x = store_[st.begin + i];
      if (x.to < 0) continue;
      arc_[static_cast<std::size_t>(x.arc)].index = static_cast<int>(k);
      dst[k++] = x;
    }
    st.size = k;
    st.holes = 0;
  }

  void make_room(std::size_t v) {
    stretch& st = stretch_[v];
    if (2 * st.holes >= st.size && st.holes > 0) {
      copy_stretch(v, store_.data() + st.begin);  // closing up in place never overtakes the reading
      return;
    }
    if (4 * (moved_away_ + st.room) > store_.size()) {
      lay_out_afresh(v);
      return;
    }
    // Move to the end with twice the room.
    std::size_t room = 2 * st.room + 2;
    std::size_t begin = store_.size();
    store_.resize(begin + room);
    moved_away_ += st.room;
    copy_stretch(v, store_.data() + begin);
    st.begin = begin;
    st.room = room;
  }

  // Every stretch anew in rank order, holes closed, each with room to grow;
  // v gets twice its room.
  void lay_out_afresh(std::size_t grow) {
    std::size_t total = 0;
    for (std::size_t v = 0; v < stretch_.size(); ++v) {
      std::size_t live = stretch_[v].size - stretch_[v].holes;
      total += v == grow ? 2 * stretch_[v].room + 2 : room_for(static_cast<int>(live));
    }
    std::vector<out_arc> fresh(total);
    std::size_t begin = 0;
    for (std::size_t v = 0; v < stretch_.size(); ++v) {
      std::size_t live = stretch_[v].size - stretch_[v].holes;
      std::size_t room = v == grow ? 2 * stretch_[v].room + 2 : room_for(static_cast<int>(live));
      copy_stretch(v, fresh.data() + begin);
      stretch_[v].begin = begin;
      stretch_[v].room = room;
      begin += room;
    }
    store_.swap(fresh);
    moved_away_ = 0;
  }

  std::vector<out_arc> store_;
  std::vector<stretch> stretch_;
  std::size_t moved_away_ = 0;  // room left behind by moved stretches
  std::vector<arc_record> arc_;
  std::vector<int> free_;
  int first_all_ = -1;
  int last_all_ = -1;
  int next_id_ = 0;
};

// residual cost + (pot_y - pot_x), the potentials holding whole numbers;
// results beyond the int range stay at its ends (INT_MAX then means
// unusable) instead of wrapping.
inline int reduced_cost(int res, double pot_x, double pot_y) {
  if (res == INT_MAX) return INT_MAX;
  double r = (pot_y - pot_x) + res;
  if (r >= 0 && r < 2147483647.0) return static_cast<int>(r);
  return r < 0 ? (r <= -2147483648.0 ? INT_MIN : static_cast<int>(r)) : INT_MAX;
}

// The difference of the potentials as an int, for the diagnostics.
inline int potential_difference(double pot_x, double pot_y) {
  double d = pot_y - pot_x;
  return d >= 2147483647.0 ? INT_MAX : d <= -2147483648.0 ? INT_MIN : static_cast<int>(d);
}

// A hint to fetch what p points to into the cache.
inline void prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

// Index of the lowest set bit of x != 0, and of the highest set bit of x != 0.
inline unsigned lowest_bit(std::uint64_t x) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<unsigned>(__builtin_ctzll(x));
#else
  unsigned i = 0;
  while ((x & 1) == 0) x >>= 1, ++i;
  return i;
#endif
}

inline unsigned highest_bit(std::uint32_t x) {
#if defined(__GNUC__) || defined(__clang__)
  return 31u - static_cast<unsigned>(__builtin_clz(x));
#else
  unsigned i = 0;
  while (x >>= 1) ++i;
  return i;
#endif
}

// A set of ranks 0..n-1 with the smallest taken first: a bit per rank under a
// summary bit per word, per word of those, and so on, so that insertion and
// taking the smallest cost a few word operations each.
class rank_set {
 public:
  explicit rank_set(int n) {
    std::size_t size = static_cast<std::size_t>(std::max(n, 1));
    do {
      size = (size + 63) / 64;
      level_.emplace_back(size, 0);
    } while (size > 1);
  }
  bool empty() const { return level_.back()[0] == 0; }
  void insert(int v) {
    auto i = static_cast<std::size_t>(v);
    for (auto& words : level_) {
      std::uint64_t& w = words[i / 64];
      bool was_empty = w == 0;
      w |= std::uint64_t{1} << (i % 64);
      if (!was_empty) return;
      i /= 64;
    }
  }
  // After pop_min: the next rank in the word of the one taken, -1 when none;
  // what pop_min takes next unless smaller ranks come in meanwhile.
  int likely_next() const { return likely_next_; }
  int pop_min() {
    std::size_t i = 0;
    for (std::size_t l = level_.size(); l-- > 0;) i = i * 64 + lowest_bit(level_[l][i]);
    auto v = static_cast<int>(i);
    likely_next_ = -1;
    for (auto& words : level_) {
      std::uint64_t& w = words[i / 64];
      w &= w - 1;  // the lowest bit is the one taken
      if (w != 0) {
        if (&words == &level_[0]) likely_next_ = static_cast<int>(i / 64 * 64 + lowest_bit(w));
        break;
      }
      i /= 64;
    }
    return v;
  }

 private:
  std::vector<std::vector<std::uint64_t>> level_;  // level_[0]: a bit per rank
  int likely_next_ = -1;
};

// Per node of the residual network, what a search reads and writes together.
struct search_node {
  double potential = 0.0;
  int dist = INT_MAX;
  int state = 0;  // 0 unseen, 1 queued, 2 done
};

// Dijkstra's method on the residual network, lengths being the reduced costs
// under the node potentials. Nodes leave the queue by distance and, among
// equal distances, by rank in node order; nodes never reached stay at INT_MAX
// (they could relax nothing). Lengths are never negative, so distances leave
// the queue in rising order: a radix heap keyed by distance holds the nodes
// beyond the current distance, and a heap of ranks the nodes at it.
//
// The reduced cost of an arc is worked out when the search scans it; a
// negative one stops the search (the caller reports it), and the overflow
// warnings of the search are written only when none is met, so the output is
// that of checking every arc before searching.
class residual_search {
 public:
  explicit residual_search(int n)
      : node(static_cast<std::size_t>(n)), pred(static_cast<std::size_t>(n)), at_current_(n) {}

  // False when a negative reduced cost was met. With lower_potentials, every
  // potential first falls by the distance the previous run gave its node.
  bool run(const residual_network& R, int s, const std::vector<int>& node_id, bool lower_potentials) {
    for (search_node& x : node) {
      if (lower_potentials) x.potential -= static_cast<double>(x.dist);
      x.dist = INT_MAX;
      x.state = 0;
    }
    for (auto& b : bucket_) b.clear();
    while (!at_current_.empty()) at_current_.pop_min();
    warnings_.clear();
    current_ = 0;
    node[static_cast<std::size_t>(s)].dist = 0;
    node[static_cast<std::size_t>(s)].state = 1;
    push_current(s);
    search_node* nodes = node.data();
    int popped = 0;
    for (;;) {
      if (at_current_.empty() && !next_distance()) break;
      int u = pop_current();
      ++popped;
      search_node& su = nodes[u];
      su.state = 2;
      const int du = su.dist;
      const double pu = su.potential;
      // Fetching early what the next node will read hides some memory latency.
      if (int next = at_current_.likely_next(); next >= 0) {
        prefetch(R.out_begin(next));
        prefetch(&nodes[next]);
      }
      const residual_network::out_arc* h_end = R.out_end(u);
      for (const residual_network::out_arc* h_it = R.out_begin(u); h_it != h_end; ++h_it) {
        const residual_network::out_arc& h = *h_it;
        if (h.to < 0) continue;
        search_node& w = nodes[h.to];
        // The reduced cost (the arcs here have finite residual costs); one at
        // INT_MAX or beyond is infinite and never improves a distance.
        const double r = (w.potential - pu) + h.residual_cost;
        if (r < 0) return false;
        if (r >= 2147483647.0) continue;
        const int le = static_cast<int>(r);
        // With du and le both at least 0 a sum wraps exactly when it passes INT_MAX.
        unsigned sum = static_cast<unsigned>(du) + static_cast<unsigned>(le);
        if (sum > static_cast<unsigned>(INT_MAX)) {
          warnings_.push_back(
              {node_id[static_cast<std::size_t>(u)], du, R.arc(h.arc).id, le, static_cast<int>(sum)});
          continue;
        }
        const int c = static_cast<int>(sum);
        if (c < w.dist) {
          w.dist = c;
          pred[static_cast<std::size_t>(h.to)] = h.arc;
          if (w.state != 2) {
            w.state = 1;
            // An earlier entry of w, if any, goes stale.
            if (sum == current_)
              push_current(h.to);
            else
              bucket_[bucket_of(sum)].push_back({sum, h.to});
          }
        }
      }
    }
    // Arcs the search did not scan still need their check.
    if (popped < static_cast<int>(node.size()))
      for (int v = 0; v < static_cast<int>(node.size()); ++v) {
        if (nodes[v].state == 2) continue;
        for (const residual_network::out_arc *h = R.out_begin(v), *h_end = R.out_end(v); h != h_end; ++h)
          if (h->to >= 0 && reduced_cost(h->residual_cost, nodes[v].potential, nodes[h->to].potential) < 0)
            return false;
      }
    for (const warning& x : warnings_)
      dijkstra_detail::print_overflow_warning(std::cout, x.u_id, x.du, x.arc_id, x.le, x.c);
    return true;
  }

  std::vector<search_node> node;
  std::vector<int> pred;  // the arc into each reached node but the start (stale elsewhere)

 private:
  struct entry {
    unsigned dist;
    int v;
  };
  struct warning {
    int u_id, du, arc_id, le, c;
  };

  // Bucket i > 0 holds distances whose highest bit differing from the current
  // distance is bit i - 1.
  unsigned bucket_of(unsigned d) const { return d == current_ ? 0u : highest_bit(d ^ current_) + 1; }

  bool valid(const entry& x) const {
    const search_node& sn = node[static_cast<std::size_t>(x.v)];
    return sn.state == 1 && static_cast<unsigned>(sn.dist) == x.dist;
  }

  // Moves to the smallest distance still queued; false when none is left.
  bool next_distance() {
    for (unsigned i = 1; i < 33; ++i) {
      std::vector<entry>& b = bucket_[i];
      if (b.empty()) continue;
      unsigned least = UINT_MAX;
      for (const entry& x : b)
        if (valid(x)) least = std::min(least, x.dist);
      if (least == UINT_MAX) {
        b.clear();
        continue;
      }
      current_ = least;
      std::vector<entry> moving;
      moving.swap(b);
      for (const entry& x : moving) {
        if (!valid(x)) continue;
        if (x.dist == current_)
          push_current(x.v);
        else
          bucket_[bucket_of(x.dist)].push_back(x);
      }
      moving.clear();
      b.swap(moving);  // keep the storage
      return true;
    }
    return false;
  }

  void push_current(int v) { at_current_.insert(v); }
  int pop_current() { return at_current_.pop_min(); }

  std::vector<entry> bucket_[33];
  rank_set at_current_;
  unsigned current_ = 0;
  std::vector<warning> warnings_;
};

// Writes the first arc of negative reduced cost, in the residual network's
// edge order, and ends with the fatal error.
[[noreturn]] void report_negative_reduced_cost(const residual_network& R,
                                               const std::vector<search_node>& node,
                                               const std::vector<int>& node_id) {
  for (int a = R.first_arc(); a >= 0; a = R.arc(a).next_all) {
    auto x = static_cast<std::size_t>(R.arc(a).from), y = static_cast<std::size_t>(R.arc(a).to);
    int res = R.arc(a).residual_cost;
    int red = reduced_cost(res, node[x].potential, node[y].potential);
    if (red >= 0) continue;
    int diff = potential_difference(node[x].potential, node[y].potential);
    std::cout.precision(20);
    std::cout << "\nCOST " << node_id[x] << "->" << node_id[y] << ":"
              << "\nres_cost = " << res << "\npi[" << node_id[x] << "]    = " << node[x].potential << "\npi["
              << node_id[y] << "]    = " << node[y].potential << "\ndiff. potentials = " << diff
              << "\nred_cost = " << red << std::flush;
    std::cout << "\nFAILED ALGORITHM!.." << std::flush;
    break;
  }
  error_handler(1, "flow_dire_graph::min_cost_flow() : negative reduced cost");
}

}  // namespace

bool flow_dire_graph::min_cost_flow() {
  disable_in_out_lists_refresh();
  // The artificial edges exist only during this call, and list rebuilding is
  // off only during it, also when a fatal error is turned into an exception
  // by the installed handler.
  struct artificial_edges {
    flow_dire_graph& g;
    std::vector<edge> edges;
    bool done = false;
    ~artificial_edges() {
      if (done) return;
      for (edge e : edges)
        if (e != NULL_EDGE) g.del_edge(e);
      g.enable_in_out_lists_refresh();
    }
  } artificial{*this, {}};

  for (edge e : edges())
    if (get_cost(e) < 0) error_handler(1, "flow_dire_graph::min_cost_flow(edge,int) : found a negative cost");
  if (!balance_is_consistent())
    error_handler(1, "flow_dire_graph::min_cost_flow(edge,int) : balance is not consistent");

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
  const int M = static_cast<int>(std::min<long long>(largest * m0 + 1, INT_MAX - 1));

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
  node_array<int> rank(nodes_and_edges(), -1);
  std::vector<int> node_id;
  std::vector<long long> excess;
  node_id.reserve(static_cast<std::size_t>(n));
  excess.reserve(static_cast<std::size_t>(n));
  for (node v : nodes()) {
    rank[v] = static_cast<int>(node_id.size());
    node_id.push_back(id(v));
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
    if (l <= 0) {
      residual_cap[p] = r.upper_capacity;
    } else {
      excess[static_cast<std::size_t>(from[p])] -= l;
      excess[static_cast<std::size_t>(to[p])] += l;
      residual_cap[p] = r.upper_capacity == INT_MAX ? INT_MAX : r.upper_capacity - l;
    }
  }

  std::vector<int> leaving(static_cast<std::size_t>(n), 0);
  for (int p = 0; p < m; ++p)
    if (residual_cap[static_cast<std::size_t>(p)] >= 1)
      ++leaving[static_cast<std::size_t>(from[static_cast<std::size_t>(p)])];
  residual_network R(leaving);
  R.reserve(static_cast<std::size_t>(m) + static_cast<std::size_t>(m) / 2 + 16);
  for (int p = 0; p < m; ++p) {
    auto q = static_cast<std::size_t>(p);
    if (residual_cap[q] >= 1) R.new_arc(from[q], to[q], p, false, cost[q]);
  }

  std::vector<int> supply, demand;
  long long listed = 0;
  for (int v = 0; v < n; ++v) {
    long long x = excess[static_cast<std::size_t>(v)];
    if (x > 0) supply.push_back(v);
    if (x < 0) demand.push_back(v);
    listed += x;
  }
  if (listed != 0) error_handler(1, "flow_dire_graph::min_cost_flow() : balance check error");

  residual_search search(n);
  std::vector<search_node>& rn = search.node;
  std::size_t next_supply = 0, next_demand = 0;
  bool first_round = true;
  while (next_supply < supply.size()) {
    if (next_demand >= demand.size())
      error_handler(1, "flow_dire_graph::min_cost_flow() : balance check error");
    int s = supply[next_supply];
    int t = demand[next_demand];
    if (!search.run(R, s, node_id, !first_round)) report_negative_reduced_cost(R, rn, node_id);
    first_round = false;
    if (rn[static_cast<std::size_t>(t)].dist == INT_MAX)
      error_handler(1, "flow_dire_graph::min_cost_flow() : found an infinite distance");

    long long amount = INT_MAX;
    for (int v = t; v != s;) {
      const residual_network::arc_record& c = R.arc(search.pred[static_cast<std::size_t>(v)]);
      auto p = static_cast<std::size_t>(c.edge);
      amount = std::min<long long>(amount, c.backward ? flow[p] : residual_cap[p] - flow[p]);
      v = c.from;
    }
    amount = std::min(amount, excess[static_cast<std::size_t>(s)]);
    amount = std::min(amount, -excess[static_cast<std::size_t>(t)]);
    if (amount == 0) error_handler(1, "flow_dire_graph::min_cost_flow() : max augmenting flow is 0");
    const int delta = static_cast<int>(amount);

    for (int v = t; v != s;) {
      int a = search.pred[static_cast<std::size_t>(v)];
      const residual_network::arc_record& c = R.arc(a);
      const int x = c.from;
      const int p = c.edge;
      const bool backward = c.backward;
      const int twin = c.twin;
      auto q = static_cast<std::size_t>(p);
      flow[q] += backward ? -delta : delta;
      R.del_arc(a);
      if (twin >= 0) R.del_arc(twin);
      int fwd = -1, bwd = -1;
      if (flow[q] < residual_cap[q]) fwd = R.new_arc(from[q], to[q], p, false, cost[q]);
      if (flow[q] > 0) bwd = R.new_arc(to[q], from[q], p, true, -cost[q]);
      if (fwd >= 0 && bwd >= 0) R.set_twins(fwd, bwd);
      v = x;
    }

    excess[static_cast<std::size_t>(s)] -= amount;
    excess[static_cast<std::size_t>(t)] += amount;
    if (excess[static_cast<std::size_t>(s)] == 0) ++next_supply;
    if (excess[static_cast<std::size_t>(t)] == 0) ++next_demand;
  }

  for (int p = 0; p < m; ++p) {
    struct_flow_edge_info& r = (*edge_data_)[edge_at[static_cast<std::size_t>(p)]];
    r.flow = flow[static_cast<std::size_t>(p)] + r.lower_capacity;
  }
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
