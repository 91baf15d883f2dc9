#include "_zx4_min_cost_flow.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mcf {

namespace {

// Index of the highest set bit of x != 0.
inline unsigned highest_bit(std::uint64_t x) {
#if defined(__GNUC__) || defined(__clang__)
  return 63u - static_cast<unsigned>(__builtin_clzll(x));
#else
  unsigned i = 0;
  while (x >>= 1) ++i;
  return i;
#endif
}

// |x| <= bound, for any x (LLONG_MIN included) and bound >= 0.
bool within(long long x, long long bound) { return x <= bound && x >= -bound; }

// a + b for a, b >= 0, kept at LLONG_MAX instead of wrapping.
long long saturating_sum(long long a, long long b) { return a > LLONG_MAX - b ? LLONG_MAX : a + b; }

// ---------------------------------------------------------------- radix heap

// A monotone priority queue of (key, node) for keys that never fall below the
// last key taken: bucket i > 0 holds the keys whose highest bit differing from
// that last key is bit i - 1, bucket 0 the keys equal to it. Entries are never
// removed early; the caller skips stale ones. Among equal keys the last one
// pushed comes first.
class radix_heap {
 public:
  struct entry {
    entry(std::uint64_t k, int v) : key(k), node(v) {}
    std::uint64_t key;
    int node;
  };

  bool empty() const { return size_ == 0; }

  void clear() {
    if (size_ > 0)
      for (auto& b : bucket_) b.clear();
    size_ = 0;
    last_ = 0;
  }

  void push(std::uint64_t key, int v) {
    // Built in place: a braced temporary is written as two fields and read
    // back as one 16-byte value, which stalls on store forwarding.
    bucket_[bucket_of(key)].emplace_back(key, v);
    ++size_;
  }

  // Takes back the last push of `key`, while no bucket has been spread
  // since (the entry is then the last of its bucket).
  void unpush(std::uint64_t key) {
    bucket_[bucket_of(key)].pop_back();
    --size_;
  }

  entry pop() {
    if (bucket_[0].empty()) {
      std::size_t i = 1;
      while (bucket_[i].empty()) ++i;
      std::vector<entry>& b = bucket_[i];
      std::uint64_t least = b[0].key;
      for (const entry& x : b) least = std::min(least, x.key);
      last_ = least;
      for (const entry& x : b) bucket_[bucket_of(x.key)].push_back(x);
      b.clear();
    }
    entry x = bucket_[0].back();
    bucket_[0].pop_back();
    --size_;
    return x;
  }

 private:
  std::size_t bucket_of(std::uint64_t key) const { return key == last_ ? 0 : highest_bit(key ^ last_) + 1; }

  std::vector<entry> bucket_[65];
  std::size_t size_ = 0;
  std::uint64_t last_ = 0;
};

// ---------------------------------------------------------------- the network

// Capacity standing for "unbounded" inside the solver: above every amount
// that can move (the total supply stays within 2^61).
constexpr long long kHuge = 1LL << 62;
constexpr long long kFar = LLONG_MAX;  // length of a node not reached

// Both residual arcs of an arc: the forward one at the tail, the backward one
// at the head, in one array grouped by node (each node's arcs in arc order).
struct residual_arc {
  int head;
  int mate;  // the opposite residual arc
  long long capacity;
  long long cost;
};

// A residual arc with room, as a search reads it. Each node keeps these in
// the order of its residual arcs, at the start of the same stretch of an
// array as they have in residual_ (so the arcs without room, which no search
// can pass, are never read).
struct open_arc {
  int head;
  int id;  // the residual arc
  long long cost;
};

// The open arcs of a node: begin .. end - 1.
struct open_span {
  int begin;
  int end;
};

// What a search reads and writes per node, side by side. A search compares
// lengths rather than distances: a path's cost plus the potential of the
// search's first node, which is its reduced length plus the potential of the
// node it ends at; so a scan needs no potential unless it improves a node.
struct node_state {
  long long length = kFar;  // meaningful while mark is the search's
  int pred = -1;            // residual arc into the node
  // g when search g reached the node; an older mark stands for "not
  // reached", so no search has to clear its nodes.
  unsigned mark = 0;
};

// A stack in a block sized up front for the most entries it will hold, so
// that a push needs no check for room. The block is left uninitialized: a
// search touches only what it uses of it.
template <class T>
struct bounded_stack {
  void make_room(std::size_t room) { at.reset(new T[room]); }
  std::unique_ptr<T[]> at;
  std::size_t size = 0;
};

class solver {
 public:
  solver(int n, const std::vector<arc>& arcs, const std::vector<long long>& excess,
         const std::vector<long long>& start_flow, const std::vector<long long>& capacity)
      : n_(n),
        first_(static_cast<std::size_t>(n) + 1, 0),
        span_(static_cast<std::size_t>(n)),
        node_(static_cast<std::size_t>(n)),
        potential_(static_cast<std::size_t>(n), 0),
        excess_(excess),
        log_at_(new std::size_t[static_cast<std::size_t>(n)]) {
    const std::size_t m = arcs.size();
    forward_.assign(m, -1);
    for (std::size_t a = 0; a < m; ++a) {
      if (arcs[a].tail == arcs[a].head) continue;
      ++first_[static_cast<std::size_t>(arcs[a].tail) + 1];
      ++first_[static_cast<std::size_t>(arcs[a].head) + 1];
    }
    for (std::size_t v = 0; v < static_cast<std::size_t>(n); ++v) first_[v + 1] += first_[v];
    residual_.resize(static_cast<std::size_t>(first_.back()));
    std::vector<int> next(first_.begin(), first_.end() - 1);
    for (std::size_t a = 0; a < m; ++a) {
      const arc& x = arcs[a];
      if (x.tail == x.head) continue;
      int f = next[static_cast<std::size_t>(x.tail)]++;
      int b = next[static_cast<std::size_t>(x.head)]++;
      forward_[a] = f;
      residual_[static_cast<std::size_t>(f)] = {x.head, b, capacity[a] - start_flow[a], x.cost};
      residual_[static_cast<std::size_t>(b)] = {x.tail, f, start_flow[a], -x.cost};
    }
    open_.reset(new open_arc[residual_.size()]);
    for (std::size_t v = 0; v < static_cast<std::size_t>(n); ++v) {
      int k = first_[v];
      for (int r = first_[v]; r < first_[v + 1]; ++r) {
        const residual_arc& x = residual_[static_cast<std::size_t>(r)];
        if (x.capacity > 0) open_[static_cast<std::size_t>(k++)] = {x.head, r, x.cost};
      }
      span_[v] = {first_[v], k};
    }
    settled_.make_room(static_cast<std::size_t>(n));
    zero_.make_room(static_cast<std::size_t>(n));
    // A logged search writes one step per node it settles and at most one
    // per arc it scans.
    log_.make_room(static_cast<std::size_t>(n) + residual_.size());
  }

  // Successive shortest paths until every excess is gone; false when some
  // excess can reach no deficit.
  //
  // A search that ends at distance 0 leaves the potentials as they are, so
  // the next search from the same node would take the same nodes in the same
  // order up to the first node whose arcs differ from before: the tail of the
  // first arc of the path (from s) that the augmentation emptied, or else the
  // end of the path. (Arcs that gained room lead back along the path to nodes
  // already at distance 0.) That search is therefore the last one taken back
  // to the moment it settled that node, and continued from there.
  bool run() {
    for (int s = 0; s < n_; ++s) {
      int resume = -1;  // where the last search from s goes on, if it may
      while (excess_[static_cast<std::size_t>(s)] > 0) {
        if (resume < 0) {
          start(s);
          resume = s;
        }
        const int t = at_zero(resume);
        if (t < 0) {
          reset();
          return false;
        }
        const long long D = distance(t);
        if (D > 0) lower_settled(D);
        const int cut = augment(s, t);
        if (D == 0 && excess_[static_cast<std::size_t>(s)] > 0) {
          rewind_to(cut);
          resume = cut;
        } else {
          reset();
          resume = -1;
        }
      }
    }
    for (long long x : excess_)
      if (x != 0) return false;
    return true;
  }

  // The residual arc x -> y of cost c (a lifted bound, see solve) joins the
  // residual network with unbounded capacity. False when it closes a cycle of
  // negative cost; otherwise the potentials are moved to keep every reduced
  // cost non-negative, the new arc's included.
  bool admit(int fwd) {
    const residual_arc& a = residual_[static_cast<std::size_t>(fwd)];
    const int y = a.head;
    const int x = residual_[static_cast<std::size_t>(a.mate)].head;
    const long long r = a.cost + potential(x) - potential(y);
    add_capacity(fwd, kHuge - a.capacity);
    if (r >= 0) return true;
    // Distances from y up to -r: x below that closes the cycle.
    start(y);
    int hit = beyond_zero(
        y, [x](int v) { return v == x; }, -r);
    bool ok = hit < 0;
    if (ok) lower_settled(-r);
    reset();
    return ok;
  }

  long long potential(int v) const { return potential_[static_cast<std::size_t>(v)]; }
  // The amount above the start of arc a (by its backward residual capacity).
  long long moved(std::size_t a) const {
    return residual_[static_cast<std::size_t>(residual_[static_cast<std::size_t>(forward_[a])].mate)]
        .capacity;
  }
  int forward_of(std::size_t a) const { return forward_[a]; }

 private:
  // A change to the search's state at distance 0, to be taken back: node v
  // settled (node = -1 - v), reached for the first time (pred = -2), or
  // reached by a shorter path than before (its pred before, whose tail was
  // settled then and still has the length it had, so that the length before
  // follows).
  struct undo_step {
    int node;
    int pred;
  };

  // The reduced distance of a node reached by the search.
  long long distance(int v) const {
    return node_[static_cast<std::size_t>(v)].length - potential_[static_cast<std::size_t>(v)];
  }

  // A new search from s, which lies at distance 0 and is settled.
  void start(int s) {
    node_state& x = node_[static_cast<std::size_t>(s)];
    x.mark = next_mark();
    x.length = potential_[static_cast<std::size_t>(s)];
    settled_.at[settled_.size++] = s;
    log_.size = 0;
    log_at_[static_cast<std::size_t>(s)] = 0;
  }

  // The search while it is at distance 0 (Dijkstra's method on reduced
  // costs, as in beyond_zero): scans the arcs of `from`, settled at distance
  // 0, then settles nodes until one with a deficit is settled (returned), or
  // none is left (-1). The nodes at distance 0 wait in zero_, the others in
  // the heap; the heap's first key is 0, so that it takes over with its
  // order when zero_ runs out. Every change to the search's state is
  // written down, so that rewind_to can take it back.
  int at_zero(int from) {
    node_state* const nodes = node_.data();
    const long long* const pot = potential_.data();
    const open_arc* const open = open_.get();
    const open_span* const span = span_.data();
    const long long* const excess = excess_.data();
    undo_step* const log = log_.at.get();
    int* const zero = zero_.at.get();
    int* const settled = settled_.at.get();
    std::size_t* const log_at = log_at_.get();
    std::size_t logged = log_.size;
    std::size_t waiting = zero_.size;
    std::size_t done_count = settled_.size;
    const unsigned reached = mark_;
    int u = from;
    for (;;) {
      const long long base = nodes[u].length;
      const open_arc* const end = open + span[u].end;
      for (const open_arc* a = open + span[u].begin; a != end; ++a) {
        const int v = a->head;
        node_state& sv = nodes[v];
        const long long l = base + a->cost;
        const bool fresh = sv.mark < reached;
        const long long known = fresh ? kFar : sv.length;
        if (l >= known) continue;
        undo_step& x = log[logged++];
        x.node = v;
        x.pred = fresh ? -2 : sv.pred;
        sv.mark = reached;
        sv.length = l;
        sv.pred = a->id;
        const long long d = l - pot[v];
        if (d == 0)
          zero[waiting++] = v;
        else
          heap_.push(static_cast<std::uint64_t>(d), v);
      }
      if (waiting == 0) {
        log_.size = logged;
        zero_.size = 0;
        settled_.size = done_count;
        return beyond_zero(
            -1, [excess](int v) { return excess[v] < 0; }, kFar);
      }
      u = zero[--waiting];
      settled[done_count++] = u;
      log[logged++].node = -1 - u;
      log_at[u] = logged;
      if (excess[u] < 0) {
        log_.size = logged;
        zero_.size = waiting;
        settled_.size = done_count;
        return u;
      }
    }
  }

  // Dijkstra's method on reduced costs, with the heap: scans the arcs of
  // `from` first when from >= 0 (a node settled by this search whose arcs
  // have not been scanned), then settles nodes until one meeting `target` is
  // settled (returned), or no node is left below `limit` (-1).
  template <class Target>
  int beyond_zero(int from, Target target, long long limit) {
    node_state* const nodes = node_.data();
    const long long* const pot = potential_.data();
    const open_arc* const open = open_.get();
    const open_span* const span = span_.data();
    const unsigned reached = mark_;
    int u = from;
    for (;;) {
      if (u >= 0) {
        const long long base = nodes[u].length;
        const open_arc* const end = open + span[u].end;
        for (const open_arc* a = open + span[u].begin; a != end; ++a) {
          node_state& sv = nodes[a->head];
          const long long l = base + a->cost;
          const long long known = sv.mark < reached ? kFar : sv.length;
          if (l < known) {
            sv.mark = reached;
            sv.length = l;
            sv.pred = a->id;
            heap_.push(static_cast<std::uint64_t>(l - pot[a->head]), a->head);
          }
        }
      }
      for (;;) {
        if (heap_.empty()) return -1;
        const radix_heap::entry e = heap_.pop();
        u = e.node;
        // Every node in the heap was reached by this search. Its entries
        // have ever smaller keys, and a settled node is not reached again
        // (no reduced cost is negative): only its last entry, the one of its
        // distance, is not stale.
        const long long d = static_cast<long long>(e.key);
        if (d + pot[u] != nodes[u].length) continue;
        if (d >= limit) return -1;
        settled_.at[settled_.size++] = u;
        break;
      }
      if (target(u)) return u;
    }
  }

  // Takes the search back to the moment it settled p at distance 0.
  void rewind_to(int p) {
    const std::size_t keep = log_at_[static_cast<std::size_t>(p)];
    while (log_.size > keep) {
      const undo_step& x = log_.at[--log_.size];
      if (x.node < 0) {
        const int v = -1 - x.node;
        --settled_.size;
        zero_.at[zero_.size++] = v;
      } else {
        const long long d = distance(x.node);
        if (d == 0)
          --zero_.size;
        else
          heap_.unpush(static_cast<std::uint64_t>(d));
        node_state& sv = node_[static_cast<std::size_t>(x.node)];
        if (x.pred == -2) {
          sv.mark = 0;
        } else {
          const residual_arc& in = residual_[static_cast<std::size_t>(x.pred)];
          sv.length =
              node_[static_cast<std::size_t>(residual_[static_cast<std::size_t>(in.mate)].head)].length +
              in.cost;
          sv.pred = x.pred;
        }
      }
    }
  }

  // Every settled node's potential moves by its distance less `level`
  // (at least its distance): reduced costs stay non-negative, and those of
  // shortest paths up to `level` become 0.
  void lower_settled(long long level) {
    for (std::size_t i = 0; i < settled_.size; ++i) {
      const auto v = static_cast<std::size_t>(settled_.at[i]);
      potential_[v] = node_[v].length - level;
    }
  }

  // Residual arc r gains (amount > 0) or loses room; it joins or leaves the
  // open arcs of its tail when it had or is left with none.
  void add_capacity(int r, long long amount) {
    residual_arc& x = residual_[static_cast<std::size_t>(r)];
    const bool was_open = x.capacity > 0;
    x.capacity += amount;
    if (was_open == (x.capacity > 0)) return;
    open_span& sp = span_[static_cast<std::size_t>(residual_[static_cast<std::size_t>(x.mate)].head)];
    open_arc* begin = open_.get() + sp.begin;
    open_arc* end = open_.get() + sp.end;
    open_arc* at = std::lower_bound(begin, end, r, [](const open_arc& a, int id) { return a.id < id; });
    if (was_open) {
      std::copy(at + 1, end, at);
      --sp.end;
    } else {
      std::copy_backward(at, end, end + 1);
      *at = {x.head, r, x.cost};
      ++sp.end;
    }
  }

  // Sends as much as the path of the search to t, the excess of s and the
  // deficit of t allow. Returns the tail of the arc nearest to s that the
  // path fills, or t when none.
  int augment(int s, int t) {
    long long amount = std::min(excess_[static_cast<std::size_t>(s)], -excess_[static_cast<std::size_t>(t)]);
    for (int v = t; v != s;) {
      const residual_arc& a = residual_[static_cast<std::size_t>(node_[static_cast<std::size_t>(v)].pred)];
      amount = std::min(amount, a.capacity);
      v = residual_[static_cast<std::size_t>(a.mate)].head;
    }
    int cut = t;
    for (int v = t; v != s;) {
      const int r = node_[static_cast<std::size_t>(v)].pred;
      const int back = residual_[static_cast<std::size_t>(r)].mate;
      add_capacity(r, -amount);
      add_capacity(back, amount);
      v = residual_[static_cast<std::size_t>(back)].head;
      if (residual_[static_cast<std::size_t>(r)].capacity == 0) cut = v;
    }
    excess_[static_cast<std::size_t>(s)] -= amount;
    excess_[static_cast<std::size_t>(t)] += amount;
    return cut;
  }

  void reset() {
    settled_.size = 0;
    zero_.size = 0;
    log_.size = 0;
    heap_.clear();
  }

  // The mark of a new search's reached nodes.
  unsigned next_mark() {
    if (mark_ == UINT_MAX) {
      for (node_state& x : node_) x.mark = 0;
      mark_ = 0;
    }
    return ++mark_;
  }

  int n_;
  std::vector<int> first_;  // residual arcs of v: first_[v] .. first_[v + 1] - 1
  std::vector<residual_arc> residual_;
  std::unique_ptr<open_arc[]> open_;  // open arcs of v: those of span_[v]
  std::vector<open_span> span_;
  std::vector<int> forward_;  // per arc, its forward residual arc (-1 for a loop)
  std::vector<node_state> node_;
  std::vector<long long> potential_;
  std::vector<long long> excess_;
  bounded_stack<int> settled_;
  bounded_stack<int> zero_;  // reached at distance 0, not settled, in order of reaching
  bounded_stack<undo_step> log_;
  std::unique_ptr<std::size_t[]> log_at_;  // per node settled at distance 0: the length of the log just after
  unsigned mark_ = 0;
  radix_heap heap_;
};

// Sum of cost * flow over the arcs, kept at the ends of the 64-bit range.
long long total_cost(const std::vector<arc>& arcs, const std::vector<long long>& flow) {
  // Every product stays below 2^121 in magnitude and there are fewer than
  // 2^31 arcs, so a 128-bit sum never wraps; without one, doubles decide
  // only when the exact sum would leave the range.
#if defined(__SIZEOF_INT128__)
  __extension__ typedef __int128 wide;
  wide sum = 0;
  for (std::size_t a = 0; a < arcs.size(); ++a) sum += static_cast<wide>(arcs[a].cost) * flow[a];
  if (sum > LLONG_MAX) return LLONG_MAX;
  if (sum < LLONG_MIN) return LLONG_MIN;
  return static_cast<long long>(sum);
#else
  long double approx = 0;
  long long sum = 0;
  for (std::size_t a = 0; a < arcs.size(); ++a) {
    approx += static_cast<long double>(arcs[a].cost) * flow[a];
    sum += static_cast<long long>(static_cast<unsigned long long>(arcs[a].cost) *
                                  static_cast<unsigned long long>(flow[a]));
  }
  if (approx > 9.2e18L) return LLONG_MAX;
  if (approx < -9.2e18L) return LLONG_MIN;
  return sum;
#endif
}

// The bound B on unbounded arcs of negative cost (see the header), or -1
// when a number is beyond what solve takes.
long long checked_lift(int nodes, const std::vector<arc>& arcs, const std::vector<long long>& balance) {
  if (nodes < 0 || balance.size() != static_cast<std::size_t>(nodes)) return -1;
  const long long cost_bound = (1LL << 60) / std::max(nodes, 1);
  const long long sum_bound = 1LL << 61;
  // The sum of all |balances|, lower bounds and finite capacities covers the
  // total supply and every finite capacity.
  long long total = 0;
  long long unbounded_negative = 0;
  for (long long b : balance) {
    if (!within(b, max_value)) return -1;
    total = saturating_sum(total, b < 0 ? -b : b);
  }
  for (const arc& a : arcs) {
    if (a.tail < 0 || a.tail >= nodes || a.head < 0 || a.head >= nodes) return -1;
    if (!within(a.lower, max_value) || a.lower > a.upper) return -1;
    if (a.upper != unbounded && !within(a.upper, max_value)) return -1;
    if (!within(a.cost, cost_bound)) return -1;
    total = saturating_sum(total, a.lower < 0 ? -a.lower : a.lower);
    if (a.upper != unbounded) total = saturating_sum(total, a.upper - a.lower);
    if (a.upper == unbounded && a.cost < 0 && a.tail != a.head) ++unbounded_negative;
  }
  if (total > sum_bound) return -1;
  const long long lift = total + 1;
  if (unbounded_negative > 0 && lift > sum_bound / (unbounded_negative + 1)) return -1;
  return lift;
}

// Where the solver starts: lower bounds moved into the balances, arcs of
// negative cost saturated; the solver works on the amounts above the lower
// bounds.
struct start_state {
  std::vector<long long> excess;
  std::vector<long long> capacity;  // upper - lower; kHuge or the lift when unbounded
  std::vector<long long> flow;      // above the lower bound
  bool endless_loop = false;        // a loop of unbounded capacity and negative cost
};

start_state saturated_start(const std::vector<arc>& arcs, const std::vector<long long>& balance,
                            long long lift) {
  const std::size_t m = arcs.size();
  start_state st;
  st.excess = balance;
  st.capacity.resize(m);
  st.flow.assign(m, 0);
  for (std::size_t a = 0; a < m; ++a) {
    const arc& x = arcs[a];
    const bool open = x.upper == unbounded;
    if (x.tail == x.head) {
      if (x.cost < 0 && open) st.endless_loop = true;
      st.capacity[a] = open ? 0 : x.upper - x.lower;
      st.flow[a] = x.cost < 0 ? st.capacity[a] : 0;
      continue;
    }
    st.capacity[a] = open ? (x.cost < 0 ? lift : kHuge) : x.upper - x.lower;
    if (x.cost < 0) st.flow[a] = st.capacity[a];
    const long long moved = x.lower + st.flow[a];
    st.excess[static_cast<std::size_t>(x.tail)] -= moved;
    st.excess[static_cast<std::size_t>(x.head)] += moved;
  }
  return st;
}

}  // namespace

solution solve(int nodes, const std::vector<arc>& arcs, const std::vector<long long>& balance) {
  solution out;
  out.status = outcome::invalid;
  const long long lift = checked_lift(nodes, arcs, balance);
  if (lift < 0) return out;
  const start_state st = saturated_start(arcs, balance, lift);
  solver S(nodes, arcs, st.excess, st.flow, st.capacity);
  if (!S.run()) {
    out.status = outcome::infeasible;
    return out;
  }
  const std::size_t m = arcs.size();
  out.flow.resize(m);
  for (std::size_t a = 0; a < m; ++a)
    out.flow[a] = arcs[a].lower + (arcs[a].tail == arcs[a].head ? st.flow[a] : S.moved(a));

  // A negative unbounded arc at its lifted bound may still be worth more
  // flow: its forward residual arc joins the network (with the flow as it
  // is), which either closes a negative cycle or leaves potentials that
  // certify the flow for the unbounded arc too.
  bool endless = st.endless_loop;
  for (std::size_t a = 0; a < m && !endless; ++a) {
    const arc& x = arcs[a];
    if (x.tail == x.head || x.upper != unbounded || x.cost >= 0) continue;
    if (out.flow[a] - x.lower >= lift && !S.admit(S.forward_of(a))) endless = true;
  }
  if (endless) {
    out.status = outcome::unbounded;
    out.flow.clear();
    return out;
  }
  out.potential.resize(static_cast<std::size_t>(nodes));
  for (int v = 0; v < nodes; ++v) out.potential[static_cast<std::size_t>(v)] = S.potential(v);
  out.cost = total_cost(arcs, out.flow);
  out.status = outcome::optimal;
  return out;
}

// ---------------------------------------------------------------- path by path

namespace {

// The residual network of one path-by-path run. Nodes are the network's
// nodes by index; arcs live in reusable slots. Each node keeps its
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

inline unsigned highest_bit32(std::uint32_t x) {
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
// equal distances, by index; nodes never reached stay at INT_MAX
// (they could relax nothing). Lengths are never negative, so distances leave
// the queue in rising order: a radix heap keyed by distance holds the nodes
// beyond the current distance, and a heap of ranks the nodes at it.
//
// The reduced cost of an arc is worked out when the search scans it; a
// negative one stops the search (the caller reports it), and the overflows
// of the search are handed out only when none is met, so the caller hears
// what checking every arc before searching would have let it hear.
class residual_search {
 public:
  explicit residual_search(int n)
      : node(static_cast<std::size_t>(n)), pred(static_cast<std::size_t>(n)), at_current_(n) {}

  // False when a negative reduced cost was met. With lower_potentials, every
  // potential first falls by the distance the previous run gave its node.
  bool run(const residual_network& R, int s, bool lower_potentials,
           const std::function<void(const overflow_report&)>& on_overflow) {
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
          warnings_.push_back({u, du, R.arc(h.arc).id, le, static_cast<int>(sum)});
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
    if (on_overflow)
      for (const overflow_report& x : warnings_) on_overflow(x);
    return true;
  }

  std::vector<search_node> node;
  std::vector<int> pred;  // the arc into each reached node but the start (stale elsewhere)

 private:
  struct entry {
    unsigned dist;
    int v;
  };

  // Bucket i > 0 holds distances whose highest bit differing from the current
  // distance is bit i - 1.
  unsigned bucket_of(unsigned d) const { return d == current_ ? 0u : highest_bit32(d ^ current_) + 1; }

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
  std::vector<overflow_report> warnings_;
};

// The first arc of negative reduced cost in the residual network's order of
// making.
negative_reduced_cost_report first_negative_reduced_cost(const residual_network& R,
                                                         const std::vector<search_node>& node) {
  negative_reduced_cost_report out;
  for (int a = R.first_arc(); a >= 0; a = R.arc(a).next_all) {
    auto x = static_cast<std::size_t>(R.arc(a).from), y = static_cast<std::size_t>(R.arc(a).to);
    int res = R.arc(a).residual_cost;
    int red = reduced_cost(res, node[x].potential, node[y].potential);
    if (red >= 0) continue;
    out.found = true;
    out.tail = static_cast<int>(x);
    out.head = static_cast<int>(y);
    out.residual_cost = res;
    out.tail_potential = node[x].potential;
    out.head_potential = node[y].potential;
    out.potential_difference = potential_difference(node[x].potential, node[y].potential);
    out.reduced_cost = red;
    break;
  }
  return out;
}

// Checks what the method takes: indices, int numbers, no negative cost or
// lower capacity.
bool path_by_path_input_ok(int nodes, const std::vector<arc>& arcs, const std::vector<long long>& balance) {
  if (nodes < 0 || balance.size() != static_cast<std::size_t>(nodes)) return false;
  if (arcs.size() > static_cast<std::size_t>(INT_MAX / 2)) return false;
  for (const arc& a : arcs) {
    if (a.tail < 0 || a.tail >= nodes || a.head < 0 || a.head >= nodes) return false;
    if (a.lower < 0 || a.lower > a.upper || a.lower > INT_MAX) return false;
    if (a.upper != unbounded && a.upper > INT_MAX) return false;
    if (a.cost < 0 || a.cost > INT_MAX) return false;
  }
  for (long long b : balance)
    if (b < INT_MIN || b > INT_MAX) return false;
  return true;
}

// One run of the method: the arcs' residual capacities (above the lower
// bounds) and flows, the excesses, and the residual network over them.
class path_by_path_run {
 public:
  path_by_path_run(int n, const std::vector<arc>& arcs, const std::vector<long long>& balance)
      : m_(arcs.size()), from_(m_), to_(m_), cost_(m_), room_(m_), flow_(m_, 0), excess_(balance) {
    // Lower bounds shift the excesses; from here on the flow of an arc
    // counts what runs above its lower capacity.
    for (std::size_t p = 0; p < m_; ++p) {
      const arc& r = arcs[p];
      from_[p] = r.tail;
      to_[p] = r.head;
      cost_[p] = static_cast<int>(r.cost);
      const int upper = r.upper == unbounded ? INT_MAX : static_cast<int>(r.upper);
      const int l = static_cast<int>(r.lower);
      if (l <= 0) {
        room_[p] = upper;
      } else {
        excess_[static_cast<std::size_t>(from_[p])] -= l;
        excess_[static_cast<std::size_t>(to_[p])] += l;
        room_[p] = upper == INT_MAX ? INT_MAX : upper - l;
      }
    }
    // Every arc with room gets its forward residual arc, in arc order.
    std::vector<int> leaving(static_cast<std::size_t>(n), 0);
    for (std::size_t p = 0; p < m_; ++p)
      if (room_[p] >= 1) ++leaving[static_cast<std::size_t>(from_[p])];
    R_ = std::make_unique<residual_network>(leaving);
    R_->reserve(m_ + m_ / 2 + 16);
    for (std::size_t p = 0; p < m_; ++p)
      if (room_[p] >= 1) R_->new_arc(from_[p], to_[p], static_cast<int>(p), false, cost_[p]);
  }

  const residual_network& residual() const { return *R_; }
  long long excess(int v) const { return excess_[static_cast<std::size_t>(v)]; }

  // What the path of the search from s to t can carry, at most the excess
  // of s and the deficit of t.
  long long amount(const residual_search& search, int s, int t) const {
    long long amount = INT_MAX;
    for (int v = t; v != s;) {
      const residual_network::arc_record& c = R_->arc(search.pred[static_cast<std::size_t>(v)]);
      auto p = static_cast<std::size_t>(c.edge);
      amount = std::min<long long>(amount, c.backward ? flow_[p] : room_[p] - flow_[p]);
      v = c.from;
    }
    amount = std::min(amount, excess_[static_cast<std::size_t>(s)]);
    return std::min(amount, -excess_[static_cast<std::size_t>(t)]);
  }

  // Sends the amount along the path; the residual arcs of every arc on it
  // are made anew at the end of their nodes' lists.
  void augment(const residual_search& search, int s, int t, long long amount) {
    const int delta = static_cast<int>(amount);
    for (int v = t; v != s;) {
      int a = search.pred[static_cast<std::size_t>(v)];
      const residual_network::arc_record& c = R_->arc(a);
      const int x = c.from;
      const int p = c.edge;
      const bool backward = c.backward;
      const int twin = c.twin;
      auto q = static_cast<std::size_t>(p);
      flow_[q] += backward ? -delta : delta;
      R_->del_arc(a);
      if (twin >= 0) R_->del_arc(twin);
      int fwd = -1, bwd = -1;
      if (flow_[q] < room_[q]) fwd = R_->new_arc(from_[q], to_[q], p, false, cost_[q]);
      if (flow_[q] > 0) bwd = R_->new_arc(to_[q], from_[q], p, true, -cost_[q]);
      if (fwd >= 0 && bwd >= 0) R_->set_twins(fwd, bwd);
      v = x;
    }
    excess_[static_cast<std::size_t>(s)] -= amount;
    excess_[static_cast<std::size_t>(t)] += amount;
  }

  std::vector<long long> flows(const std::vector<arc>& arcs) const {
    std::vector<long long> f(m_);
    for (std::size_t p = 0; p < m_; ++p) f[p] = flow_[p] + arcs[p].lower;
    return f;
  }

 private:
  std::size_t m_;
  std::vector<int> from_, to_, cost_, room_, flow_;
  std::vector<long long> excess_;
  std::unique_ptr<residual_network> R_;
};

}  // namespace

path_by_path_solution solve_path_by_path(int nodes, const std::vector<arc>& arcs,
                                         const std::vector<long long>& balance,
                                         const std::function<void(const overflow_report&)>& on_overflow) {
  path_by_path_solution out;
  if (!path_by_path_input_ok(nodes, arcs, balance)) return out;
  path_by_path_run run(nodes, arcs, balance);
  auto stop = [&](path_by_path_stop why) {
    out.flow = run.flows(arcs);
    out.stop = why;
    return out;
  };

  // Nodes with supply and with demand, each in index order.
  std::vector<int> supply, demand;
  long long listed = 0;
  for (int v = 0; v < nodes; ++v) {
    const long long x = run.excess(v);
    if (x > 0) supply.push_back(v);
    if (x < 0) demand.push_back(v);
    listed += x;
  }
  if (listed != 0) return stop(path_by_path_stop::unbalanced);

  residual_search search(nodes);
  std::size_t next_supply = 0, next_demand = 0;
  bool first_round = true;
  while (next_supply < supply.size()) {
    if (next_demand >= demand.size()) return stop(path_by_path_stop::unbalanced);
    const int s = supply[next_supply];
    const int t = demand[next_demand];
    if (!search.run(run.residual(), s, !first_round, on_overflow)) {
      out.negative = first_negative_reduced_cost(run.residual(), search.node);
      return stop(path_by_path_stop::negative_reduced_cost);
    }
    first_round = false;
    if (search.node[static_cast<std::size_t>(t)].dist == INT_MAX) return stop(path_by_path_stop::unreachable);
    const long long amount = run.amount(search, s, t);
    if (amount == 0) return stop(path_by_path_stop::zero_amount);
    run.augment(search, s, t, amount);
    if (run.excess(s) == 0) ++next_supply;
    if (run.excess(t) == 0) ++next_demand;
  }
  return stop(path_by_path_stop::none);
}

}  // namespace mcf
