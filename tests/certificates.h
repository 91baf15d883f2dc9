#pragma once
// Independent certificates for the suites: each checks a result from its
// definition, without trusting the code that made it.
//
// - Face walks and Euler's formula: a rotation system is a planar embedding
//   exactly when the faces traced by the walking rule satisfy Euler's
//   formula in every component.
// - Orthogonal representations: angles around every node make a full turn,
//   the two sides of an edge see mirrored bends, and walking around a face
//   turns by +4 quarter turns (inner face) or -4 (outer face).
// - Minimum-cost flows: bounds kept, balances met, and no residual arc with
//   a negative reduced cost under the potentials.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_plan_undi_graph.h"
#include "_zx4_undi_graph.h"
#include "kit/graph.h"

namespace kgl_test {

// ---------------------------------------------------------------- face walks

// The face walks of G's rotation system by the walking rule: the step along e
// from v to w is followed by the step leaving w along the cyclic successor of
// e in w's rotation. A loop stands once in its node's rotation: its step
// continues like any other, and it closes an empty face of its own. O(m log m).
inline int count_faces(const undi_graph& G) {
  std::set<std::pair<edge, node>> walked;  // (edge, node the step leaves)
  int faces = 0;
  for (edge e0 : G.edges()) {
    if (G.source(e0) == G.target(e0)) ++faces;
    for (node v0 : {G.source(e0), G.target(e0)}) {
      if (walked.count({e0, v0})) continue;
      ++faces;
      edge e = e0;
      node v = v0;
      while (walked.insert({e, v}).second) {
        const node w = G.opposite(v, e);
        e = G.cyclic_adj_succ(e, w);
        v = w;
      }
    }
  }
  return faces;
}

// The same on the kit's graph, whose rings hold both entries of a loop:
// leaving v through entry a, the walk arrives at the twin of a and leaves
// that node through the cyclic successor of the twin. Every entry is used
// exactly once.
inline int count_faces(const kit::graph& G) {
  std::map<const kit::adj_entry*, bool> used;
  int faces = 0;
  for (kit::node v : G.all_nodes()) {
    for (kit::adj_entry* start : kit::graph::entries(v)) {
      if (used[start]) continue;
      ++faces;
      kit::adj_entry* a = start;
      do {
        EXPECT_FALSE(used[a]);
        used[a] = true;
        a = kit::graph::cyclic_succ_entry(kit::graph::twin(a));
      } while (a != start);
    }
  }
  EXPECT_EQ(used.size(), static_cast<std::size_t>(2 * G.number_of_edges()));
  return faces;
}

// Every edge stands exactly once in the rotation of each of its ends, at the
// item its record names, and nowhere else.
inline void expect_consistent_rotations(const undi_graph& G) {
  ASSERT_TRUE(G.internal_consistency_check());
  std::map<std::pair<node, edge>, int> seen;
  for (node v : G.nodes())
    for (edge e : G.adj_edges(v)) ++seen[{v, e}];
  std::size_t expected = 0;
  for (edge e : G.edges()) {
    const node s = G.source(e), t = G.target(e);
    EXPECT_EQ((seen[{s, e}]), 1) << "edge " << G.id(e) << " at its source";
    EXPECT_EQ((seen[{t, e}]), 1) << "edge " << G.id(e) << " at its target";
    expected += s == t ? 1 : 2;
  }
  EXPECT_EQ(seen.size(), expected);
}

namespace detail {

// Components by union-find over the nodes, independent of the searches
// under test; counts all components and those with an edge.
template <class Node>
struct components {
  std::map<Node, Node> parent;
  Node find(Node v) {
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    return v;
  }
  void join(Node a, Node b) { parent[find(a)] = find(b); }
  int all = 0, with_edges = 0;
  template <class Nodes, class Edges, class Ends>
  components(const Nodes& nodes, const Edges& edges, Ends ends) {
    for (Node v : nodes) parent[v] = v;
    for (auto e : edges) join(ends(e).first, ends(e).second);
    std::set<Node> roots, touched;
    for (Node v : nodes) roots.insert(find(v));
    for (auto e : edges) touched.insert(find(ends(e).first));
    all = static_cast<int>(roots.size());
    with_edges = static_cast<int>(touched.size());
  }
};

}  // namespace detail

// G's rotations are a planar embedding: n - m + f = c + c', with f the face
// walks, c the components and c' those with an edge (each of which traces an
// outer face of its own; an isolated node has no walk).
inline void expect_planar_embedding(const undi_graph& G) {
  expect_consistent_rotations(G);
  detail::components<node> c(G.nodes(), G.edges(),
                             [&](edge e) { return std::make_pair(G.source(e), G.target(e)); });
  EXPECT_EQ(G.number_of_nodes() - G.number_of_edges() + count_faces(G), c.all + c.with_edges)
      << "Euler's formula fails: the rotations are no planar embedding";
}

inline void expect_planar_embedding(const kit::graph& G) {
  detail::components<kit::node> c(G.all_nodes(), G.all_edges(), [](kit::edge e) {
    return std::make_pair(kit::graph::source(e), kit::graph::target(e));
  });
  const int traced = count_faces(G);
  EXPECT_EQ(G.number_of_nodes() - G.number_of_edges() + traced, c.all + c.with_edges)
      << "n=" << G.number_of_nodes() << " m=" << G.number_of_edges() << " traced faces=" << traced;
}

// ---------------------------------------------------------------- connectivity

// Whether the nodes that are not in `gone` hang together by the edges (pairs
// of nodes, every end one of `nodes`) that avoid `gone`: a plain search from
// one of them. True when at most one node is left. O((n + m) log n).
template <class Node>
bool connected_without(const std::set<Node>& nodes, const std::vector<std::pair<Node, Node>>& edges,
                       const std::set<Node>& gone) {
  std::map<Node, std::vector<Node>> adj;
  for (const auto& [a, b] : edges) {
    if (gone.count(a) != 0 || gone.count(b) != 0) continue;
    adj[a].push_back(b);
    adj[b].push_back(a);
  }
  std::size_t left = 0;
  const Node* start = nullptr;
  for (const Node& x : nodes)
    if (gone.count(x) == 0) {
      ++left;
      if (start == nullptr) start = &x;
    }
  if (left == 0) return true;
  std::set<Node> seen{*start};
  std::vector<Node> todo{*start};
  while (!todo.empty()) {
    const Node x = todo.back();
    todo.pop_back();
    for (const Node& y : adj[x])
      if (seen.insert(y).second) todo.push_back(y);
  }
  return seen.size() == left;
}

// The same for the nodes and edges of G.
inline bool connected_without(const undi_graph& G, const std::set<node>& gone = {}) {
  std::set<node> nodes;
  for (node v : G.nodes()) nodes.insert(v);
  std::vector<std::pair<node, node>> edges;
  for (edge e : G.edges()) edges.push_back({G.source(e), G.target(e)});
  return connected_without(nodes, edges, gone);
}

// Everything a built or edited graph must satisfy, checked from the rotation
// and the walks without trusting the edge records: every face walk follows
// the walking rule and is closed; every edge has exactly two steps, one from
// each end, the one from the source lying in its right face; every face lists
// each edge of its walk once and nothing else; ids map back to their faces;
// Euler's formula holds for a connected graph with edges; the face list runs
// in increasing face index and every step has index 2 * edge index + side.
inline void expect_embedded(const plan_undi_graph& P, bool euler = true) {
  ASSERT_TRUE(P.internal_consistency_check());
  std::map<edge, int> steps_of;
  std::set<int> ids;
  int last_index = -1;
  for (face f : P.all_faces()) {
    EXPECT_GT(P.index(f), last_index) << "face list out of index order at face " << P.id(f);
    EXPECT_LT(P.index(f), P.face_index_bound());
    last_index = P.index(f);
    EXPECT_EQ(f->get_owner(), &P);
    EXPECT_EQ(P.find_face(P.id(f)), f);
    EXPECT_LE(P.id(f), P.get_max_face_id());
    EXPECT_TRUE(ids.insert(P.id(f)).second) << "face id twice: " << P.id(f);
    std::set<edge> walked, listed;
    for (border_step b : P.border_steps(f)) {
      edge e = P.owner_edge(b);
      node v = P.start_node(b);
      node w = P.stop_node(b);
      ASSERT_TRUE(P.node_belongs_to_edge(v, e));
      EXPECT_EQ(P.owner_face(b), f);
      EXPECT_EQ(P.border_step_moving_along_edge(e, v), b);
      EXPECT_EQ(P.index(b), 2 * kit::graph::index(e) + (kit::graph::source(e) == v ? 0 : 1));
      EXPECT_EQ(P.right_face_moving_along_edge(e, v), f);
      border_step c = P.cyclic_succ_border_step(b);
      EXPECT_EQ(P.start_node(c), w) << "walk not closed in face " << P.id(f);
      EXPECT_EQ(P.owner_edge(c), P.cyclic_adj_succ(e, w)) << "walking rule broken in face " << P.id(f);
      ++steps_of[e];
      walked.insert(e);
    }
    for (edge e : P.adj_edges(f, NULL_NODE)) {
      EXPECT_TRUE(listed.insert(e).second) << "edge listed twice";
    }
    EXPECT_EQ(walked, listed) << "edge list of face " << P.id(f);
  }
  int m = 0;
  for (edge e : P.edges()) {
    ++m;
    EXPECT_EQ(steps_of[e], 2) << "edge " << P.id(e);
    border_step r = P.border_step_moving_along_edge(e, P.source(e));
    border_step l = P.border_step_moving_along_edge(e, P.target(e));
    EXPECT_NE(r, l);
    EXPECT_EQ(P.start_node(r), P.source(e));
  }
  if (euler && m > 0) {
    EXPECT_EQ(P.number_of_faces(), P.number_of_edges() - P.number_of_nodes() + 2);
  }
}

// ---------------------------------------------------------------- orthogonal representations

// One step of a face's walk in an orthogonal representation, in plain form:
// the edge it runs along, the node where it ends, its bends in walking order
// as the face sees them (+1: the face's angle at the bend is 90 degrees, -1:
// 270 degrees), and the face's angle at the end node, in quarter turns 1..4.
struct ortho_step {
  int edge;
  int node;
  std::vector<int> bends;
  int angle;
};
using ortho_face = std::vector<ortho_step>;

// How far the walk around f turns towards f, in quarter turns: +1 at a bend
// towards it, -1 at a bend away, 2 - angle at a corner. +4 for an inner face,
// -4 for the outer face.
inline int turn_sum(const ortho_face& f) {
  int sum = 0;
  for (const ortho_step& s : f) {
    for (int b : s.bends) sum += b;
    sum += 2 - s.angle;
  }
  return sum;
}

// The turn sum of every face: +4, and -4 for the outer one.
inline testing::AssertionResult turn_sums_hold(const std::vector<ortho_face>& faces, std::size_t outer) {
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const int want = i == outer ? -4 : 4;
    const int got = turn_sum(faces[i]);
    if (got != want)
      return testing::AssertionFailure()
             << "face " << i << " turns by " << got << " quarter turns, not " << want;
  }
  return testing::AssertionSuccess();
}

// A valid orthogonal representation: bends are +1 or -1 and angles 1..4;
// the angles at every node add up to 4 quarter turns; every edge has two
// steps whose bends mirror each other (reversed and negated); and the turn
// sums hold. O(steps log steps).
inline testing::AssertionResult is_orthogonal(const std::vector<ortho_face>& faces, std::size_t outer) {
  std::map<int, int> around;
  std::map<int, std::vector<const ortho_step*>> sides;
  for (std::size_t i = 0; i < faces.size(); ++i)
    for (const ortho_step& s : faces[i]) {
      if (s.angle < 1 || s.angle > 4)
        return testing::AssertionFailure() << "face " << i << ": angle " << s.angle << " at node " << s.node;
      for (int b : s.bends)
        if (b != 1 && b != -1)
          return testing::AssertionFailure() << "face " << i << ": bend " << b << " on edge " << s.edge;
      around[s.node] += s.angle;
      sides[s.edge].push_back(&s);
    }
  for (auto [v, sum] : around)
    if (sum != 4) return testing::AssertionFailure() << "the angles at node " << v << " add up to " << sum;
  for (const auto& [e, steps] : sides) {
    if (steps.size() != 2)
      return testing::AssertionFailure() << "edge " << e << " has " << steps.size() << " sides";
    std::vector<int> mirrored(steps[1]->bends.rbegin(), steps[1]->bends.rend());
    for (int& b : mirrored) b = -b;
    if (steps[0]->bends != mirrored)
      return testing::AssertionFailure() << "the sides of edge " << e << " disagree on its bends";
  }
  return turn_sums_hold(faces, outer);
}

// ---------------------------------------------------------------- minimum-cost flows

// An arc of a network in plain form; upper == flow_unbounded for no bound.
inline constexpr long long flow_unbounded = LLONG_MAX;
struct flow_arc {
  int from, to;
  long long lower, upper, cost;
};

// The flow keeps every arc's bounds and meets every balance: out-flow minus
// in-flow of node v is balance[v] (supply positive). O(n + m).
inline testing::AssertionResult flow_is_feasible(const std::vector<flow_arc>& arcs,
                                                 const std::vector<long long>& balance,
                                                 const std::vector<long long>& flow) {
  if (flow.size() != arcs.size()) return testing::AssertionFailure() << "one flow per arc expected";
  std::vector<long long> net(balance.size(), 0);
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    const flow_arc& a = arcs[i];
    if (flow[i] < a.lower || (a.upper != flow_unbounded && flow[i] > a.upper))
      return testing::AssertionFailure()
             << "arc " << i << " carries " << flow[i] << " outside [" << a.lower << ", " << a.upper << "]";
    net[static_cast<std::size_t>(a.from)] += flow[i];
    net[static_cast<std::size_t>(a.to)] -= flow[i];
  }
  for (std::size_t v = 0; v < balance.size(); ++v)
    if (net[v] != balance[v])
      return testing::AssertionFailure()
             << "node " << v << " sends " << net[v] << " instead of " << balance[v];
  return testing::AssertionSuccess();
}

// Optimality by reduced costs: with c_p(a) = cost(a) + p(from) - p(to), no
// residual arc has a negative reduced cost: c_p(a) >= 0 where a can take more
// flow, c_p(a) <= 0 where it can give some back. With feasibility this proves
// the flow of minimum cost. O(n + m).
inline testing::AssertionResult flow_is_optimal(const std::vector<flow_arc>& arcs,
                                                const std::vector<long long>& balance,
                                                const std::vector<long long>& flow,
                                                const std::vector<long long>& potential) {
  testing::AssertionResult feasible = flow_is_feasible(arcs, balance, flow);
  if (!feasible) return feasible;
  if (potential.size() != balance.size())
    return testing::AssertionFailure() << "one potential per node expected";
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    const flow_arc& a = arcs[i];
    const long long reduced =
        a.cost + potential[static_cast<std::size_t>(a.from)] - potential[static_cast<std::size_t>(a.to)];
    if (reduced < 0 && (a.upper == flow_unbounded || flow[i] < a.upper))
      return testing::AssertionFailure() << "arc " << i << " can take more flow at reduced cost " << reduced;
    if (reduced > 0 && flow[i] > a.lower)
      return testing::AssertionFailure() << "arc " << i << " can give flow back at reduced cost " << -reduced;
  }
  return testing::AssertionSuccess();
}

// Potentials for a flow from a solver that gives none: shortest distances in
// the residual network from a virtual source joined to every node at cost 0
// (Bellman-Ford); none when the residual network has a negative cycle, that
// is when the flow is not of minimum cost. O(n m).
inline std::optional<std::vector<long long>> residual_potentials(int n, const std::vector<flow_arc>& arcs,
                                                                 const std::vector<long long>& flow) {
  struct residual {
    int from, to;
    long long cost;
  };
  std::vector<residual> R;
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    const flow_arc& a = arcs[i];
    if (a.upper == flow_unbounded || flow[i] < a.upper) R.push_back({a.from, a.to, a.cost});
    if (flow[i] > a.lower) R.push_back({a.to, a.from, -a.cost});
  }
  std::vector<long long> d(static_cast<std::size_t>(n), 0);
  for (int round = 0; round <= n; ++round) {
    bool changed = false;
    for (const residual& r : R)
      if (d[static_cast<std::size_t>(r.from)] + r.cost < d[static_cast<std::size_t>(r.to)]) {
        d[static_cast<std::size_t>(r.to)] = d[static_cast<std::size_t>(r.from)] + r.cost;
        changed = true;
      }
    if (!changed) return d;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- a reference minimum-cost flow

enum class flow_verdict { optimal, infeasible, unbounded };

struct reference_flow {
  flow_verdict status;
  long long cost;  // the minimum cost when optimal, else 0
};

// The minimum cost of a flow through the arcs that meets the balances, by
// plain methods that share nothing with the library's solvers. Loops,
// negative lower bounds and negative costs are allowed.
// - A loop carries its lower bound, or its upper one when its cost is
//   negative; a loop of negative cost without an upper bound makes a
//   feasible problem unbounded.
// - Lower bounds are moved into the balances.
// - A cycle of negative cost over arcs without an upper bound (Bellman-Ford
//   over those arcs alone) makes a feasible problem unbounded; then only
//   feasibility is asked, by breadth-first augmenting paths.
// - Else the negative cycles of the residual network at the lower bounds are
//   cancelled one by one, each found by Bellman-Ford; then successive
//   shortest paths (Bellman-Ford with a queue, no potentials) carry the
//   supplies from a super source to the demands through a super sink.
// Infeasible when the supplies cannot all reach the demands. An arc without
// an upper bound has room 2^62, which the amounts of the suites stay far
// below. O(n m) per cycle or path found.
inline reference_flow reference_min_cost_flow(int n, const std::vector<flow_arc>& arcs,
                                              const std::vector<long long>& balance) {
  const long long big = 1LL << 62;
  const int S = n, T = n + 1, V = n + 2;
  auto at = [](int i) { return static_cast<std::size_t>(i); };
  struct residual {
    int from, to;
    long long room, cost;
    bool endless;  // the forward arc of an arc without an upper bound
  };
  std::vector<residual> r;  // arc k and its reverse k ^ 1
  std::vector<std::vector<int>> out(at(V));
  auto add = [&](int a, int b, long long room, long long cost, bool endless) {
    out[at(a)].push_back(static_cast<int>(r.size()));
    r.push_back({a, b, room, cost, endless});
    out[at(b)].push_back(static_cast<int>(r.size()));
    r.push_back({b, a, 0, -cost, false});
  };
  std::vector<long long> excess(balance.begin(), balance.end());
  long long cost = 0;
  bool unbounded = false;
  for (const flow_arc& a : arcs) {
    if (a.from == a.to) {
      if (a.cost < 0 && a.upper == flow_unbounded) unbounded = true;
      cost += a.cost * (a.cost < 0 && a.upper != flow_unbounded ? a.upper : a.lower);
      continue;
    }
    excess[at(a.from)] -= a.lower;
    excess[at(a.to)] += a.lower;
    cost += a.cost * a.lower;
    const bool endless = a.upper == flow_unbounded;
    add(a.from, a.to, endless ? big : a.upper - a.lower, a.cost, endless);
  }
  const std::size_t network_arcs = r.size();

  // A cycle of negative cost among the network's residual arcs that pass
  // `usable`, as residual arc numbers; empty when there is none. Bellman-Ford
  // from a virtual source joined to every node at cost 0.
  auto negative_cycle = [&](auto usable) {
    std::vector<long long> d(at(n), 0);
    std::vector<int> pred(at(n), -1);
    int changed = -1;
    for (int round = 0; round <= n; ++round) {
      changed = -1;
      for (std::size_t k = 0; k < network_arcs; ++k) {
        const residual& a = r[k];
        if (usable(a) && d[at(a.from)] + a.cost < d[at(a.to)]) {
          d[at(a.to)] = d[at(a.from)] + a.cost;
          pred[at(a.to)] = static_cast<int>(k);
          changed = a.to;
        }
      }
      if (changed < 0) break;
    }
    std::vector<int> cycle;
    if (changed < 0) return cycle;
    // Still changing after n rounds: n steps back along the predecessors
    // end on a cycle of them, which is negative.
    int v = changed;
    for (int i = 0; i < n; ++i) v = r[at(pred[at(v)])].from;
    int u = v;
    do {
      cycle.push_back(pred[at(u)]);
      u = r[at(pred[at(u)])].from;
    } while (u != v);
    return cycle;
  };
  if (!negative_cycle([](const residual& a) { return a.endless; }).empty()) unbounded = true;
  if (!unbounded)
    for (;;) {
      const std::vector<int> cycle = negative_cycle([](const residual& a) { return a.room > 0; });
      if (cycle.empty()) break;
      long long amount = LLONG_MAX;
      for (int k : cycle) amount = std::min(amount, r[at(k)].room);
      for (int k : cycle) {
        r[at(k)].room -= amount;
        r[at(k ^ 1)].room += amount;
      }
    }

  long long need = 0, have = 0;
  for (int v = 0; v < n; ++v) {
    const long long x = excess[at(v)];
    if (x > 0) add(S, v, x, 0, false), need += x;
    if (x < 0) add(v, T, -x, 0, false), have -= x;
  }
  if (need != have) return {flow_verdict::infeasible, 0};
  // Paths from S to T: shortest by cost (no negative cycle is left), or any
  // breadth-first one when the cost does not matter.
  long long sent = 0;
  for (;;) {
    std::vector<long long> d(at(V), LLONG_MAX);
    std::vector<int> via(at(V), -1);
    std::vector<char> queued(at(V), 0);
    std::deque<int> queue{S};
    d[at(S)] = 0;
    queued[at(S)] = 1;
    while (!queue.empty()) {
      const int x = queue.front();
      queue.pop_front();
      queued[at(x)] = 0;
      for (int k : out[at(x)]) {
        const residual& a = r[at(k)];
        const long long y = unbounded ? d[at(x)] + 1 : d[at(x)] + a.cost;
        if (a.room > 0 && y < d[at(a.to)]) {
          d[at(a.to)] = y;
          via[at(a.to)] = k;
          if (!queued[at(a.to)]) queued[at(a.to)] = 1, queue.push_back(a.to);
        }
      }
    }
    if (d[at(T)] == LLONG_MAX) break;
    long long amount = LLONG_MAX;
    for (int x = T; x != S; x = r[at(via[at(x)])].from) amount = std::min(amount, r[at(via[at(x)])].room);
    for (int x = T; x != S; x = r[at(via[at(x)])].from) {
      r[at(via[at(x)])].room -= amount;
      r[at(via[at(x)] ^ 1)].room += amount;
    }
    sent += amount;
  }
  if (sent != need) return {flow_verdict::infeasible, 0};
  if (unbounded) return {flow_verdict::unbounded, 0};
  // The flow above the lower bounds is the room of the reverse arcs.
  for (std::size_t k = 0; k < network_arcs; k += 2) cost += r[k + 1].room * r[k].cost;
  return {flow_verdict::optimal, cost};
}

// ---------------------------------------------------------------- upward representations

// No directed cycle and every edge directed, by Kahn's method over the
// plain edge records. O(n + m log n).
inline bool is_directed_acyclic(const undi_graph& G) {
  std::map<node, int> indegree;
  for (edge e : G.edges()) {
    if (!G.edge_is_directed(e)) return false;
    ++indegree[G.stop(e)];
  }
  std::vector<node> ready;
  for (node v : G.nodes())
    if (indegree[v] == 0) ready.push_back(v);
  int done = 0;
  while (!ready.empty()) {
    const node v = ready.back();
    ready.pop_back();
    ++done;
    for (edge e : G.adj_edges(v))
      if (G.start(e) == v && --indegree[G.stop(e)] == 0) ready.push_back(G.stop(e));
  }
  return done == G.number_of_nodes();
}

// The switches of face f counted from the directions alone: the angle at the
// stop node v of a step, between its edge and the next edge around v, is a
// switch when both leave or both enter v.
inline int switches_in_face(const plan_undi_graph& P, face f) {
  int n = 0;
  for (border_step s : P.border_steps(f)) {
    const node v = P.stop_node(s);
    const edge e = P.owner_edge(s);
    const edge x = P.cyclic_adj_succ(e, v);
    if ((P.start(e) == v) == (P.start(x) == v)) ++n;
  }
  return n;
}

// An upward representation from its definition: every edge directed, no
// directed cycle, every node's entering edges in one run around it, every
// source and sink with exactly one big angle and internal nodes none, and
// every face holding switches / 2 - 1 big angles (2 more outside).
// big_after(s) tells whether the angle at the stop node of step s, after
// its edge, is that node's big angle. O((n + m) log n).
template <class BigAfter>
testing::AssertionResult upward_shape_holds(const plan_undi_graph& P, face outer, BigAfter big_after) {
  if (!is_directed_acyclic(P)) return testing::AssertionFailure() << "not directed and acyclic";
  for (node v : P.nodes()) {
    int changes = 0;
    for (edge e : P.adj_edges(v))
      if ((P.start(e) == v) != (P.start(P.cyclic_adj_succ(e, v)) == v)) ++changes;
    if (changes > 2) return testing::AssertionFailure() << "node " << P.id(v) << " is not bimodal";
  }
  std::map<node, int> big_of;
  bool outer_seen = false;
  for (face f : P.all_faces()) {
    int big = 0;
    for (border_step s : P.border_steps(f))
      if (big_after(s)) {
        ++big;
        ++big_of[P.stop_node(s)];
      }
    outer_seen = outer_seen || f == outer;
    const int capacity = switches_in_face(P, f) / 2 - 1 + (f == outer ? 2 : 0);
    if (big != capacity)
      return testing::AssertionFailure()
             << "face " << P.id(f) << " holds " << big << " big angles, needs " << capacity;
  }
  if (!outer_seen) return testing::AssertionFailure() << "the outer face is no face of the graph";
  for (node v : P.nodes()) {
    bool extremal = true;
    if (P.degree(v) > 0) {
      bool in = false, out = false;
      for (edge e : P.adj_edges(v)) (P.start(e) == v ? out : in) = true;
      extremal = !(in && out);
    }
    const int expected = extremal ? 1 : 0;
    if (big_of[v] != expected)
      return testing::AssertionFailure() << "node " << P.id(v) << " has " << big_of[v] << " big angles";
  }
  return testing::AssertionSuccess();
}

}  // namespace kgl_test

// ---------------------------------------------------------------- drawings
//
// Geometric checks of a drawing with box nodes and orthogonal edges
// (draw_undi_graph), from the records alone: every node is a box of positive
// size, boxes do not overlap, every drawn line (anchor point at the source,
// bends, anchor point at the target) is made of axis-parallel segments, starts
// on the border of its source's box and ends on its target's, enters no box,
// and meets another drawn line only where a crossing is allowed. Coordinates
// are compared with a tolerance eps.

#include <algorithm>
#include <cmath>
#include <sstream>

#include "_zx4_draw_undi_graph.h"

namespace kgl_test {

namespace drawing_detail {

struct box {
  double x0, x1, y0, y1;
  node v;
};

inline box box_of(const draw_undi_graph& D, node v) {
  const point c = D.center(v);
  return {c.xcoord() - D.width(v) / 2, c.xcoord() + D.width(v) / 2, c.ycoord() - D.height(v) / 2,
          c.ycoord() + D.height(v) / 2, v};
}

inline std::string where(const draw_undi_graph& D, edge e) {
  std::ostringstream os;
  os << "edge " << D.id(e) << " (" << D.id(D.source(e)) << " -> " << D.id(D.target(e)) << ")";
  return os.str();
}

inline bool on_border(const box& b, const point& p, double eps) {
  const double x = p.xcoord(), y = p.ycoord();
  const bool in_closed = b.x0 - eps <= x && x <= b.x1 + eps && b.y0 - eps <= y && y <= b.y1 + eps;
  const bool in_open = b.x0 + eps < x && x < b.x1 - eps && b.y0 + eps < y && y < b.y1 - eps;
  return in_closed && !in_open;
}

// Whether the axis-parallel segment s has a point strictly inside b shrunk by eps.
inline bool enters(const box& b, const segment& s, double eps) {
  const double sx0 = std::min(s.xcoord1(), s.xcoord2()), sx1 = std::max(s.xcoord1(), s.xcoord2());
  const double sy0 = std::min(s.ycoord1(), s.ycoord2()), sy1 = std::max(s.ycoord1(), s.ycoord2());
  return sx0 < b.x1 - eps && sx1 > b.x0 + eps && sy0 < b.y1 - eps && sy1 > b.y0 + eps;
}

}  // namespace drawing_detail

// The drawn line of e: the anchor point at the source, the bends, the anchor
// point at the target.
inline std::vector<point> drawn_line(const draw_undi_graph& D, edge e) {
  std::vector<point> P;
  P.push_back(D.anchor_source_point(e));
  for (const point& b : D.bends(e)) P.push_back(b);
  P.push_back(D.anchor_target_point(e));
  return P;
}

// Every node has a positive width and height, and no two boxes share an
// interior point. Boxes swept by their left side: O(n log n + pairs whose
// x-ranges overlap).
inline testing::AssertionResult boxes_hold(const draw_undi_graph& D, double eps = 1e-6) {
  std::vector<drawing_detail::box> B;
  for (node v : D.nodes()) {
    if (!(D.width(v) > 0) || !(D.height(v) > 0))
      return testing::AssertionFailure()
             << "node " << D.id(v) << " is " << D.width(v) << " x " << D.height(v);
    B.push_back(drawing_detail::box_of(D, v));
  }
  std::sort(B.begin(), B.end(), [](const auto& a, const auto& b) { return a.x0 < b.x0; });
  for (std::size_t i = 0; i < B.size(); ++i)
    for (std::size_t j = i + 1; j < B.size() && B[j].x0 < B[i].x1 - eps; ++j)
      if (B[j].y0 < B[i].y1 - eps && B[i].y0 < B[j].y1 - eps)
        return testing::AssertionFailure()
               << "the boxes of nodes " << D.id(B[i].v) << " and " << D.id(B[j].v) << " overlap";
  return testing::AssertionSuccess();
}

// Every drawn line is made of axis-parallel segments and starts and ends on
// the border of its end nodes' boxes. O(m + bends)
inline testing::AssertionResult edges_are_orthogonal_and_attached(const draw_undi_graph& D,
                                                                  double eps = 1e-6) {
  for (edge e : D.edges()) {
    const std::vector<point> P = drawn_line(D, e);
    for (std::size_t i = 1; i < P.size(); ++i) {
      const point d = P[i] - P[i - 1];
      if (std::fabs(d.xcoord()) > eps && std::fabs(d.ycoord()) > eps)
        return testing::AssertionFailure() << drawing_detail::where(D, e) << ": segment " << P[i - 1] << " - "
                                           << P[i] << " is not axis-parallel";
    }
    if (!drawing_detail::on_border(drawing_detail::box_of(D, D.source(e)), P.front(), eps))
      return testing::AssertionFailure()
             << drawing_detail::where(D, e) << " starts at " << P.front() << ", off the border of its source";
    if (!drawing_detail::on_border(drawing_detail::box_of(D, D.target(e)), P.back(), eps))
      return testing::AssertionFailure()
             << drawing_detail::where(D, e) << " ends at " << P.back() << ", off the border of its target";
  }
  return testing::AssertionSuccess();
}

// No segment of a drawn line has a point inside a box (its own end nodes'
// boxes included: a line leaves them at their border). Expects axis-parallel
// segments. Boxes sorted by their left side and found by binary search:
// O((n + s) log n + segment-box pairs whose x-ranges overlap) for s segments.
inline testing::AssertionResult no_segment_enters_a_box(const draw_undi_graph& D, double eps = 1e-6) {
  std::vector<drawing_detail::box> B;
  double widest = 0;
  for (node v : D.nodes()) {
    B.push_back(drawing_detail::box_of(D, v));
    widest = std::max(widest, D.width(v));
  }
  std::sort(B.begin(), B.end(), [](const auto& a, const auto& b) { return a.x0 < b.x0; });
  for (edge e : D.edges()) {
    const std::vector<point> P = drawn_line(D, e);
    for (std::size_t i = 1; i < P.size(); ++i) {
      const segment s(P[i - 1], P[i]);
      const double lo = std::min(s.xcoord1(), s.xcoord2()) - widest;
      const double hi = std::max(s.xcoord1(), s.xcoord2());
      auto first = std::lower_bound(B.begin(), B.end(), lo, [](const auto& b, double x) { return b.x0 < x; });
      for (auto it = first; it != B.end() && it->x0 < hi; ++it)
        if (drawing_detail::enters(*it, s, eps))
          return testing::AssertionFailure()
                 << drawing_detail::where(D, e) << ": segment " << s.source() << " - " << s.target()
                 << " enters the box of node " << D.id(it->v);
    }
  }
  return testing::AssertionSuccess();
}

// Two drawn lines of different edges meet only at allowed points (within
// eps), or at one anchor point that both have at a common end node. Lines
// that run along each other for a stretch fail. Segments swept by their left
// end: O(s log s + segment pairs whose x-ranges overlap) plus O(|allowed|) per
// meeting point.
inline testing::AssertionResult lines_meet_only_at(const draw_undi_graph& D,
                                                   const std::vector<point>& allowed, double eps = 1e-6) {
  struct piece {
    segment s;
    edge e;
    double x0, x1, y0, y1;
  };
  std::vector<piece> S;
  for (edge e : D.edges()) {
    const std::vector<point> P = drawn_line(D, e);
    for (std::size_t i = 1; i < P.size(); ++i) {
      const segment s(P[i - 1], P[i]);
      S.push_back({s, e, std::min(s.xcoord1(), s.xcoord2()), std::max(s.xcoord1(), s.xcoord2()),
                   std::min(s.ycoord1(), s.ycoord2()), std::max(s.ycoord1(), s.ycoord2())});
    }
  }
  std::sort(S.begin(), S.end(), [](const piece& a, const piece& b) { return a.x0 < b.x0; });
  auto shared_anchor = [&D, eps](edge e, edge f, const point& p) {
    for (node v : {D.source(e), D.target(e)})
      for (node w : {D.source(f), D.target(f)})
        if (v == w && D.anchor_point(e, v).distance(p) <= eps && D.anchor_point(f, w).distance(p) <= eps)
          return true;
    return false;
  };
  for (std::size_t i = 0; i < S.size(); ++i)
    for (std::size_t j = i + 1; j < S.size() && S[j].x0 <= S[i].x1 + eps; ++j) {
      const piece& a = S[i];
      const piece& b = S[j];
      if (a.e == b.e || b.y0 > a.y1 + eps || a.y0 > b.y1 + eps) continue;
      point p;
      if (!a.s.intersection(b.s, p)) {
        // Parallel pieces on one line that share more than a point.
        const bool collinear = kit::orientation(a.s.source(), a.s.target(), b.s.source()) == 0 &&
                               kit::orientation(a.s.source(), a.s.target(), b.s.target()) == 0;
        const bool stretch = std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > eps ||
                             std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > eps;
        if (collinear && stretch && !a.s.is_trivial() && !b.s.is_trivial())
          return testing::AssertionFailure()
                 << drawing_detail::where(D, a.e) << " and " << drawing_detail::where(D, b.e)
                 << " run along each other from " << a.s.source() << " - " << a.s.target();
        continue;
      }
      if (shared_anchor(a.e, b.e, p)) continue;
      bool ok = false;
      for (const point& q : allowed) ok = ok || q.distance(p) <= eps;
      if (!ok)
        return testing::AssertionFailure() << drawing_detail::where(D, a.e) << " and "
                                           << drawing_detail::where(D, b.e) << " meet at " << p;
    }
  return testing::AssertionSuccess();
}

}  // namespace kgl_test

// ---------------------------------------------------------------- orthogonal records
// (appended block: the certificates of orth_plan_undi_graph)

#include <cstdint>

#include "_zx4_orth_plan_undi_graph.h"

namespace kgl_test {

// The records of O in plain form (ortho_step above), face by face in face
// order, read from the faces' walks and the step records only: a right bend
// (code 0) is +1, a left bend (code 1) -1, any other code 0 (which the checks
// refuse); angles are the codes, 0 for a 0-degree corner. outer: the place of
// O's external face, SIZE_MAX when it has none.
inline std::vector<ortho_face> ortho_faces_of(const orth_plan_undi_graph& O, std::size_t& outer) {
  std::vector<ortho_face> faces;
  outer = SIZE_MAX;
  for (face f : O.all_faces()) {
    if (f == O.external_face()) outer = faces.size();
    ortho_face F;
    for (border_step s : O.border_steps(f)) {
      const struct_orth_border_step_info& r = O.border_step_info(s);
      ortho_step st{O.id(O.owner_edge(s)), O.id(O.stop_node(s)), {}, r.angle};
      for (int b : r.bends) st.bends.push_back(b == 0 ? 1 : b == 1 ? -1 : 0);
      F.push_back(st);
    }
    faces.push_back(F);
  }
  return faces;
}

// A valid orthogonal representation, recomputed from O's records, 0-degree
// corners allowed (they turn by +2 like two right bends): bends are codes 0 or
// 1 and angles 0..4; the angles at every node add up to 4 quarter turns and
// every node has an edge; every edge has two steps whose bends mirror each
// other; every inner face turns by +4 and the external face by -4.
// O(steps log steps).
inline testing::AssertionResult orth_records_hold(const orth_plan_undi_graph& O) {
  std::size_t outer = SIZE_MAX;
  const std::vector<ortho_face> faces = ortho_faces_of(O, outer);
  if (outer == SIZE_MAX && !faces.empty()) return testing::AssertionFailure() << "no external face";
  std::map<int, int> around;
  std::map<int, std::vector<const ortho_step*>> sides;
  for (std::size_t i = 0; i < faces.size(); ++i)
    for (const ortho_step& s : faces[i]) {
      if (s.angle < 0 || s.angle > 4)
        return testing::AssertionFailure() << "face " << i << ": angle " << s.angle << " at node " << s.node;
      for (int b : s.bends)
        if (b == 0) return testing::AssertionFailure() << "face " << i << ": a bend code other than 0 or 1";
      around[s.node] += s.angle;
      sides[s.edge].push_back(&s);
    }
  for (node v : O.nodes())
    if (around.find(O.id(v)) == around.end())
      return testing::AssertionFailure() << "node " << O.id(v) << " has no corner";
  for (auto [v, sum] : around)
    if (sum != 4) return testing::AssertionFailure() << "the angles at node " << v << " add up to " << sum;
  for (const auto& [e, steps] : sides) {
    if (steps.size() != 2)
      return testing::AssertionFailure() << "edge " << e << " has " << steps.size() << " sides";
    std::vector<int> mirrored(steps[1]->bends.rbegin(), steps[1]->bends.rend());
    for (int& b : mirrored) b = -b;
    if (steps[0]->bends != mirrored)
      return testing::AssertionFailure() << "the sides of edge " << e << " disagree on its bends";
  }
  return turn_sums_hold(faces, outer);
}

// The bends of O counted from the records: half the bends of all steps (each
// edge's bends stand on both of its sides). O(steps + bends).
inline int bends_from_records(const orth_plan_undi_graph& O) {
  int n = 0;
  for (face f : O.all_faces())
    for (border_step s : O.border_steps(f)) n += O.border_step_info(s).bends.size();
  return n / 2;
}

}  // namespace kgl_test

// ---------------------------------------------------------------- framed area drawings
// (appended block: the certificate of an area drawer's result, in the terms
// its caller gives and reads back)

namespace kgl_test {

// An area as its caller gives it: nodes by id with their sizes, edges by id
// from their first node to their second, and the side lists in the order in
// which the frame runs round the area (north, west, south, east), each in
// the caller's order.
struct area_input {
  struct node_in {
    int id, width, height;
  };
  struct edge_in {
    int id, from, to;
  };
  std::vector<node_in> nodes;
  std::vector<edge_in> edges;
  std::vector<int> sides[4];
};

// What the caller reads back: every node of the drawing (the input nodes
// and the frame's corners) with its centre and size, every edge with its
// ends and its line from its first node (anchor, bends, anchor), and the
// ids of the frame's edges.
struct area_output {
  struct node_out {
    point centre;
    double width, height;
  };
  struct edge_out {
    int from, to;
    std::vector<point> line;
  };
  std::map<int, node_out> nodes;
  std::map<int, edge_out> edges;
  std::vector<int> border;
};

namespace area_detail {

constexpr double eps = 1e-6;

struct rect {
  double x0, x1, y0, y1;
};

inline rect rect_of(const area_output::node_out& v) {
  return {v.centre.xcoord() - v.width / 2, v.centre.xcoord() + v.width / 2, v.centre.ycoord() - v.height / 2,
          v.centre.ycoord() + v.height / 2};
}

// The closed boxes share a point.
inline bool meet(const rect& a, const rect& b) {
  return a.x0 <= b.x1 + eps && b.x0 <= a.x1 + eps && a.y0 <= b.y1 + eps && b.y0 <= a.y1 + eps;
}

inline rect rect_of(const point& p, const point& q) {
  return {std::min(p.xcoord(), q.xcoord()), std::max(p.xcoord(), q.xcoord()),
          std::min(p.ycoord(), q.ycoord()), std::max(p.ycoord(), q.ycoord())};
}

// The common part of two closed boxes that meet.
inline rect common(const rect& a, const rect& b) {
  return {std::max(a.x0, b.x0), std::min(a.x1, b.x1), std::max(a.y0, b.y0), std::min(a.y1, b.y1)};
}

inline bool is_point(const rect& r, const point& p) {
  return r.x1 - r.x0 <= eps && r.y1 - r.y0 <= eps && std::fabs(r.x0 - p.xcoord()) <= eps &&
         std::fabs(r.y0 - p.ycoord()) <= eps;
}

// On the border of the closed box: for a box of width or height 0, on its
// segment or point.
inline bool on_border(const rect& b, const point& p) {
  const double x = p.xcoord(), y = p.ycoord();
  const bool in_closed = b.x0 - eps <= x && x <= b.x1 + eps && b.y0 - eps <= y && y <= b.y1 + eps;
  const bool in_open = b.x0 + eps < x && x < b.x1 - eps && b.y0 + eps < y && y < b.y1 - eps;
  return in_closed && !in_open;
}

inline std::string edge_name(int id, const area_output::edge_out& e) {
  std::ostringstream os;
  os << "edge " << id << " (" << e.from << " -> " << e.to << ")";
  return os.str();
}

}  // namespace area_detail

// Every input node is drawn with the size it was given; the drawing's other
// nodes are the frame's four corners, of size 0, and there are none without
// side nodes; no two nodes' closed boxes (a point or a segment for a size 0)
// share a point. Boxes swept by their left side.
inline testing::AssertionResult area_nodes_hold(const area_input& in, const area_output& out) {
  using area_detail::eps;
  std::set<int> given;
  for (const auto& v : in.nodes) {
    given.insert(v.id);
    auto it = out.nodes.find(v.id);
    if (it == out.nodes.end()) return testing::AssertionFailure() << "node " << v.id << " is not drawn";
    if (it->second.width != v.width || it->second.height != v.height)
      return testing::AssertionFailure() << "node " << v.id << " is drawn " << it->second.width << " x "
                                         << it->second.height << ", given " << v.width << " x " << v.height;
  }
  bool sides = false;
  for (const auto& side : in.sides) sides = sides || !side.empty();
  int corners = 0;
  for (const auto& [id, v] : out.nodes) {
    if (given.count(id)) continue;
    ++corners;
    if (v.width != 0 || v.height != 0)
      return testing::AssertionFailure() << "frame node " << id << " is " << v.width << " x " << v.height;
  }
  if (corners != (sides ? 4 : 0))
    return testing::AssertionFailure() << corners << " nodes besides the input nodes";
  std::vector<std::pair<area_detail::rect, int>> B;
  for (const auto& [id, v] : out.nodes) B.push_back({area_detail::rect_of(v), id});
  std::sort(B.begin(), B.end(), [](const auto& a, const auto& b) { return a.first.x0 < b.first.x0; });
  for (std::size_t i = 0; i < B.size(); ++i)
    for (std::size_t j = i + 1; j < B.size() && B[j].first.x0 <= B[i].first.x1 + eps; ++j)
      if (area_detail::meet(B[i].first, B[j].first))
        return testing::AssertionFailure()
               << "the boxes of nodes " << B[i].second << " and " << B[j].second << " meet";
  return testing::AssertionSuccess();
}

// Every input edge is drawn from its first node to its second, and every
// other drawn edge is a frame edge; every line has two points at least, is
// made of axis-parallel segments, starts on the border of its first node's
// box and ends on its second's, and touches no box anywhere else: a line
// meets its own end nodes' boxes only at its two anchor points, and no other
// box at all. O(nodes x segments)
inline testing::AssertionResult area_edges_hold(const area_input& in, const area_output& out) {
  using area_detail::eps;
  std::set<int> known(out.border.begin(), out.border.end());
  for (const auto& e : in.edges) {
    known.insert(e.id);
    auto it = out.edges.find(e.id);
    if (it == out.edges.end()) return testing::AssertionFailure() << "edge " << e.id << " is not drawn";
    if (it->second.from != e.from || it->second.to != e.to)
      return testing::AssertionFailure()
             << area_detail::edge_name(e.id, it->second) << " was given from " << e.from << " to " << e.to;
  }
  for (const auto& [id, e] : out.edges) {
    const std::string name = area_detail::edge_name(id, e);
    if (!known.count(id)) return testing::AssertionFailure() << name << " is neither input nor frame";
    const std::vector<point>& P = e.line;
    if (P.size() < 2) return testing::AssertionFailure() << name << " has " << P.size() << " points";
    for (std::size_t i = 1; i < P.size(); ++i) {
      const point d = P[i] - P[i - 1];
      if (std::fabs(d.xcoord()) > eps && std::fabs(d.ycoord()) > eps)
        return testing::AssertionFailure()
               << name << ": segment " << P[i - 1] << " - " << P[i] << " is not axis-parallel";
    }
    auto from = out.nodes.find(e.from), to = out.nodes.find(e.to);
    if (from == out.nodes.end() || to == out.nodes.end())
      return testing::AssertionFailure() << name << " ends at a node that is not drawn";
    if (!area_detail::on_border(area_detail::rect_of(from->second), P.front()))
      return testing::AssertionFailure() << name << " starts at " << P.front() << ", off its first node";
    if (!area_detail::on_border(area_detail::rect_of(to->second), P.back()))
      return testing::AssertionFailure() << name << " ends at " << P.back() << ", off its second node";
    for (std::size_t i = 1; i < P.size(); ++i) {
      const area_detail::rect s = area_detail::rect_of(P[i - 1], P[i]);
      for (const auto& [vid, v] : out.nodes) {
        const area_detail::rect b = area_detail::rect_of(v);
        if (!area_detail::meet(s, b)) continue;
        const area_detail::rect c = area_detail::common(s, b);
        const bool at_start = vid == e.from && i == 1 && area_detail::is_point(c, P.front());
        const bool at_end = vid == e.to && i + 1 == P.size() && area_detail::is_point(c, P.back());
        if (!at_start && !at_end)
          return testing::AssertionFailure()
                 << name << ": segment " << P[i - 1] << " - " << P[i] << " touches the box of node " << vid;
      }
    }
  }
  return testing::AssertionSuccess();
}

// Lines of different edges meet only where they cross properly (a
// horizontal and a vertical segment, each through the other's inside) or at
// an anchor point that both have at a common end node; crossings counts the
// proper crossings. Segments swept by their left end.
inline testing::AssertionResult area_lines_meet_properly(const area_output& out, int& crossings) {
  using area_detail::eps;
  struct piece {
    area_detail::rect r;
    point p, q;
    int edge;
  };
  std::vector<piece> S;
  for (const auto& [id, e] : out.edges)
    for (std::size_t i = 1; i < e.line.size(); ++i)
      S.push_back({area_detail::rect_of(e.line[i - 1], e.line[i]), e.line[i - 1], e.line[i], id});
  std::sort(S.begin(), S.end(), [](const piece& a, const piece& b) { return a.r.x0 < b.r.x0; });
  // Whether some node at an end of both e and f passes test(node, e's end
  // point there, f's end point there).
  auto some_common_end = [&out](int e, int f, auto test) {
    const area_output::edge_out& E = out.edges.at(e);
    const area_output::edge_out& F = out.edges.at(f);
    for (int v : {E.from, E.to})
      for (int w : {F.from, F.to}) {
        if (v != w) continue;
        const point a = v == E.from ? E.line.front() : E.line.back();
        const point b = w == F.from ? F.line.front() : F.line.back();
        if (test(v, a, b)) return true;
      }
    return false;
  };
  auto common_anchor = [&](int e, int f, const area_detail::rect& c) {
    return some_common_end(e, f, [&c](int, const point& a, const point& b) {
      return area_detail::is_point(c, a) && area_detail::is_point(c, b);
    });
  };
  // A box side of length 0 (a node 0 wide or 0 high) gives the edges that
  // leave it on one side a single point: with more of them than a point has
  // directions, some share their first stretch. They may then meet within
  // a quarter unit of that common end, and nowhere else.
  constexpr double shared_start = 0.25;
  auto leave_one_point_together = [&](int e, int f, const area_detail::rect& c) {
    return some_common_end(e, f, [&](int v, const point& a, const point& b) {
      const area_output::node_out& node = out.nodes.at(v);
      if (node.width > eps && node.height > eps) return false;
      if (a.distance(b) > eps) return false;
      auto near = [&a](double x, double y) {
        return std::fabs(x - a.xcoord()) < shared_start && std::fabs(y - a.ycoord()) < shared_start;
      };
      return near(c.x0, c.y0) && near(c.x1, c.y1);
    });
  };
  auto strictly_inside = [](double v, double lo, double hi) { return lo + eps < v && v < hi - eps; };
  crossings = 0;
  for (std::size_t i = 0; i < S.size(); ++i)
    for (std::size_t j = i + 1; j < S.size() && S[j].r.x0 <= S[i].r.x1 + eps; ++j) {
      const piece& a = S[i];
      const piece& b = S[j];
      if (a.edge == b.edge || !area_detail::meet(a.r, b.r)) continue;
      const area_detail::rect c = area_detail::common(a.r, b.r);
      const bool a_horizontal = a.r.y1 - a.r.y0 <= eps, b_horizontal = b.r.y1 - b.r.y0 <= eps;
      const bool a_vertical = a.r.x1 - a.r.x0 <= eps, b_vertical = b.r.x1 - b.r.x0 <= eps;
      const piece* h = a_horizontal && b_vertical ? &a : b_horizontal && a_vertical ? &b : nullptr;
      const piece* v = h == &a ? &b : &a;
      if (h != nullptr && !(a_horizontal && a_vertical) && !(b_horizontal && b_vertical) &&
          strictly_inside(v->r.x0, h->r.x0, h->r.x1) && strictly_inside(h->r.y0, v->r.y0, v->r.y1)) {
        ++crossings;
        continue;
      }
      if (common_anchor(a.edge, b.edge, c) || leave_one_point_together(a.edge, b.edge, c)) continue;
      return testing::AssertionFailure() << area_detail::edge_name(a.edge, out.edges.at(a.edge)) << " and "
                                         << area_detail::edge_name(b.edge, out.edges.at(b.edge))
                                         << " meet at " << point(c.x0, c.y0) << " - " << point(c.x1, c.y1);
    }
  return testing::AssertionSuccess();
}

// The frame, without side nodes none. With side nodes its edges, directed,
// make one cycle that runs through the side nodes in the caller's order
// (north, west, south, east, each side in its order) with one corner after
// each side, an empty side giving two corners in a row. Every frame line
// runs straight in its side's direction, counter-clockwise round the area:
// westwards along the north side, southwards along the west side, eastwards
// along the south side and northwards along the east side; so each side
// node has its frame anchors on its own side of the area, and the side nodes
// of a side come in the caller's order from one corner to the next. The
// frame lines, joined through the side nodes' boxes, bound a polygon that
// holds the centre of every other input node inside and every input edge's
// line inside or on its border.
inline testing::AssertionResult area_frame_holds(const area_input& in, const area_output& out) {
  using area_detail::eps;
  std::vector<int> order;
  int first_side = -1;
  for (int k = 0; k < 4; ++k) {
    order.insert(order.end(), in.sides[k].begin(), in.sides[k].end());
    if (first_side < 0 && !in.sides[k].empty()) first_side = k;
  }
  if (order.empty()) {
    if (!out.border.empty()) return testing::AssertionFailure() << "a frame without side nodes";
    return testing::AssertionSuccess();
  }
  std::set<int> given;
  for (const auto& v : in.nodes) given.insert(v.id);
  std::map<int, int> leaving;  // node -> frame edge leaving it
  for (int id : out.border) {
    auto it = out.edges.find(id);
    if (it == out.edges.end()) return testing::AssertionFailure() << "frame edge " << id << " is not drawn";
    if (!leaving.emplace(it->second.from, id).second)
      return testing::AssertionFailure() << "two frame edges leave node " << it->second.from;
  }
  // The walk along the frame from the first side node, as expected: side
  // nodes, and -1 for a corner.
  std::vector<int> expected;
  for (int i = 0; i < 4; ++i) {
    const int k = (first_side + i) % 4;
    expected.insert(expected.end(), in.sides[k].begin(), in.sides[k].end());
    expected.push_back(-1);
  }
  if (out.border.size() != expected.size())
    return testing::AssertionFailure()
           << "the frame has " << out.border.size() << " edges, expected " << expected.size();
  // Directions by side index: north runs west, west south, south east, east north.
  const double along_x[4] = {-1, 0, 1, 0}, along_y[4] = {0, -1, 0, 1};
  std::vector<point> polygon;
  int v = in.sides[first_side].front();
  int side = first_side;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const bool corner = !given.count(v);
    if ((expected[i] < 0) != corner || (!corner && expected[i] != v))
      return testing::AssertionFailure() << "place " << i << " of the frame walk is node " << v;
    if (corner) side = (side + 1) % 4;
    auto it = leaving.find(v);
    if (it == leaving.end()) return testing::AssertionFailure() << "the frame stops at node " << v;
    const std::vector<point>& line = out.edges.at(it->second).line;
    for (std::size_t j = 1; j < line.size(); ++j) {
      const point d = line[j] - line[j - 1];
      const double forward = d.xcoord() * along_x[side] + d.ycoord() * along_y[side];
      const double aside = d.xcoord() * along_y[side] - d.ycoord() * along_x[side];
      if (!(forward > eps) || std::fabs(aside) > eps)
        return testing::AssertionFailure() << "frame edge " << it->second << " on side " << side
                                           << " runs from " << line[j - 1] << " to " << line[j];
    }
    polygon.insert(polygon.end(), line.begin(), line.end());
    v = out.edges.at(it->second).to;
  }
  if (v != in.sides[first_side].front()) return testing::AssertionFailure() << "the frame is not closed";

  auto on_border = [&polygon](const point& p) {
    for (std::size_t i = 0; i < polygon.size(); ++i)
      if (segment(polygon[i], polygon[(i + 1) % polygon.size()]).distance(p) <= eps) return true;
    return false;
  };
  auto inside = [&polygon](const point& p) {  // by the parity of crossings of a ray towards +x
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
      const point a = polygon[i], b = polygon[j];
      if ((a.ycoord() > p.ycoord()) != (b.ycoord() > p.ycoord()) &&
          p.xcoord() <
              a.xcoord() + (b.xcoord() - a.xcoord()) * (p.ycoord() - a.ycoord()) / (b.ycoord() - a.ycoord()))
        in = !in;
    }
    return in;
  };
  const std::set<int> on_frame(order.begin(), order.end());
  for (const auto& n : in.nodes) {
    if (on_frame.count(n.id)) continue;
    const point c = out.nodes.at(n.id).centre;
    if (on_border(c) || !inside(c))
      return testing::AssertionFailure() << "node " << n.id << " lies outside the frame, at " << c;
  }
  for (const auto& e : in.edges)
    for (const point& p : out.edges.at(e.id).line)
      if (!on_border(p) && !inside(p))
        return testing::AssertionFailure() << "edge " << e.id << " leaves the frame at " << p;
  return testing::AssertionSuccess();
}

}  // namespace kgl_test
