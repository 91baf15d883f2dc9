#pragma once
// Minimum-cost flow on a plain network: nodes 0..n-1, arcs as (tail, head,
// lower, upper, cost), a balance per node (supply > 0, demand < 0). Every flow
// problem of the toolkit hands its network over in this form, so no graph
// type appears here.
//
// A flow gives every arc a value with lower <= flow <= upper such that every
// node sends out exactly its balance more than it receives; its cost is the
// sum of cost * flow. The residual arcs of a flow are, per arc from u to v, a
// forward arc u -> v of cost `cost` where flow < upper and a backward arc
// v -> u of cost -`cost` where flow > lower. Potentials pi certify that a
// flow is of minimum cost when every residual arc x -> y of cost c has the
// reduced cost c + pi(x) - pi(y) >= 0.
//
// Both methods work on copies of the input and report every problem in their
// result: they never stop the program and hold nothing beyond their own
// containers, so an exception (from an allocation or a callback) leaves
// nothing behind.

#include <climits>
#include <functional>
#include <vector>

namespace mcf {

// An upper capacity without a bound.
inline constexpr long long unbounded = LLONG_MAX;

// The largest magnitude of a cost, lower or finite upper capacity or balance;
// see `solve` for the bounds on their sums.
inline constexpr long long max_value = 1LL << 60;

struct arc {
  int tail = 0;
  int head = 0;
  long long lower = 0;
  long long upper = unbounded;
  long long cost = 0;
};

enum class outcome {
  optimal,     // flow and potential certify a minimum-cost flow
  infeasible,  // no flow meets the balances and capacities
  unbounded,   // flows exist, and a cycle of unbounded capacity and negative cost makes them ever cheaper
  invalid      // an index out of range, lower > upper, or a number beyond the bounds of `solve`
};

struct solution {
  outcome status = outcome::invalid;
  // Per arc and per node. Meaningful only when the status is optimal: then
  // the flow is feasible, and no residual arc has a negative reduced cost
  // under the potentials.
  std::vector<long long> flow;
  std::vector<long long> potential;
  // Sum of cost * flow, kept at the ends of the 64-bit range when it leaves it.
  long long cost = 0;
};

// A minimum-cost flow, by successive shortest paths with node potentials
// (Edmonds-Karp, Tomizawa): Dijkstra's method on reduced costs from one node
// with excess, stopping at the first node with a deficit that it settles
// (distance D); only the settled nodes' potentials move, each by its
// distance less D, which keeps every reduced cost non-negative; then the
// path found carries what it can. A radix heap holds the search's distances
// (among equal ones, the node reached last comes first), and a search
// touches only what it settles and those nodes' arcs with room. A search that
// ends at distance 0 moves no potential; the next one from the same node
// would repeat it up to the first arc that the augmentation emptied, so it
// is taken back to there and continued rather than started anew. Excess
// nodes are served in index order; the result is deterministic.
//
// - Lower bounds are moved into the balances up front.
// - A loop (tail = head) carries its lower bound, or its upper one when its
//   cost is negative; it touches no balance.
// - An arc of negative cost starts saturated (at its upper capacity), so that
//   only residual arcs of non-negative cost remain; negative cycles of
//   finite capacity are thereby saturated too. An unbounded arc of negative
//   cost is first bounded by B = (total supply + sum of finite capacities + 1),
//   which no bounded optimum needs; an optimum that could still improve over
//   such an arc beyond B (found by one search per arc at its bound) means a
//   negative cycle of unbounded capacity: the status is then unbounded.
// - Parallel arcs and isolated nodes need no care.
//
// Bounds (else `invalid`): every cost, lower and finite upper capacity and
// balance at most `max_value` in magnitude; |cost| * nodes <= 2^60, which
// keeps potentials and distances within 64 bits; the sum of all |balances|,
// |lower capacities| and finite (upper - lower) at most 2^61, and this sum
// plus one, times one more than the number of unbounded arcs of negative
// cost, at most 2^61.
//
// O(A (m + n log(n C))) for A augmentations (at most the total supply after
// lower bounds and saturation; each ends an excess, a deficit or the room on
// an arc) and costs up to C in magnitude.
solution solve(int nodes, const std::vector<arc>& arcs, const std::vector<long long>& balance);

// ---------------------------------------------------------------- path by path

// The flow graph's own method (flow_dire_graph::min_cost_flow), which fixes
// which of several flows of equal cost comes out: successive shortest
// augmenting paths, each found by a full search (Dijkstra's method on int
// reduced costs, potentials kept as doubles and lowered after every search by
// the distances it gave, nodes never reached at INT_MAX), always from the
// first node (by index) with supply left to the first node with demand left.
// Residual arcs are made in arc order at the start and anew at the end of
// their node's list after each augmentation; a search scans a node's residual
// arcs in that order, and takes nodes of equal distance by index. Residual
// arcs are numbered from 0 in the order in which they are made.
//
// Numbers follow the flow graph's int records: capacities and costs within
// int, upper `unbounded` for an unbounded arc, cost INT_MAX for an arc that
// takes no flow beyond its lower capacity, no negative cost or lower
// capacity. The caller provides a route between any two nodes (the flow
// graph joins its first node to every other by two arcs of a large cost).
//
// O(A (n + m) log C) for A augmentations (at most the total supply) and
// distances up to C.

// A sum of a distance and a length that left the int range: the arc is
// skipped by that search.
struct overflow_report {
  int node;          // tail of the arc
  int distance;      // the tail's distance
  int residual_arc;  // number of the residual arc
  int length;        // its reduced cost
  int sum;           // the sum wrapped to int
};

// The first residual arc, in order of making, of negative reduced cost
// (found = false when the search met one that is gone by the time of the report).
struct negative_reduced_cost_report {
  bool found = false;
  int tail = 0, head = 0;
  int residual_cost = 0;
  double tail_potential = 0.0, head_potential = 0.0;
  int potential_difference = 0;  // head minus tail, clamped to int
  int reduced_cost = 0;
};

enum class path_by_path_stop {
  none,                   // every supply delivered
  invalid,                // an index or number beyond what the method takes
  unbalanced,             // supplies and demands differ
  negative_reduced_cost,  // a search met an arc of negative reduced cost (overflow has spoiled distances)
  unreachable,            // the first node with demand left was not reached
  zero_amount             // an augmenting path of no capacity
};

struct path_by_path_solution {
  path_by_path_stop stop = path_by_path_stop::invalid;
  std::vector<long long> flow;  // per arc; when stopped, what was reached by then
  negative_reduced_cost_report negative;
};

// on_overflow (may be empty) hears the overflows of every search that
// completes, in the order in which the search met them.
path_by_path_solution solve_path_by_path(int nodes, const std::vector<arc>& arcs,
                                         const std::vector<long long>& balance,
                                         const std::function<void(const overflow_report&)>& on_overflow);

}  // namespace mcf
