#pragma once
// dire_graph: an undi_graph whose edges are directed, with the directed
// algorithms the toolkit needs (sources and sinks, shortest and longest
// paths, topological order, depth-first search, acyclicity, alternating
// levels).
//
// Every algorithm walks only the entering and leaving lists of the nodes, so
// an undirected edge (one made through an undi_graph operation) is ignored by
// all of them. Arrays passed in are node and edge arrays built by the caller on
// this graph's nodes_and_edges() before the call; INT_MAX stands for an
// infinite length or distance and for the level of a node that no search
// reached. All searches are iterative.

#include <climits>
#include <ostream>

#include "_zx4_undi_graph.h"

class dire_graph : public undi_graph {
 public:
  // ---------------------------------------------------------------- life cycle
  dire_graph();
  // Fatal when an edge of g is undirected.
  dire_graph(const undi_graph& g);  // NOLINT: a directed view of a base graph converts on purpose
  dire_graph(const dire_graph& g);
  ~dire_graph() = default;
  // Fatal when an edge of g is undirected.
  dire_graph& operator=(const undi_graph& g);
  dire_graph& operator=(const dire_graph& g);
  void clear();
  // Takes over g's structures without testing their directions; g becomes empty.
  void steal_from(undi_graph& g);

  void local_new();
  void local_del() {}
  void local_renew();
  void local_init() {}

  // ---------------------------------------------------------------- directed edges
  // Each makes the edge like the undi_graph operation of the same placement
  // and directs it from a. dir 0 places it after, 1 before, the given edge.
  edge new_edge(node a, node b, int id = AUTO_ID);
  edge new_edge(node a, edge e1, node b, int id, int dir);
  // Placed beside e2 around b (so b becomes the edge's source), appended around a.
  edge new_edge(node a, node b, edge e2, int id, int dir);
  edge new_edge(node a, edge e1, node b, edge e2, int id, int dir);

  // ---------------------------------------------------------------- queries and algorithms
  // The first node in node order without entering (leaving) edges, NULL_NODE
  // when none. O(n).
  node find_source() const;
  node find_sink() const;

  // Same as dijkstra_with_priority_queue.
  void dijkstra(node s, const edge_array<int>& len, node_array<int>& dist, node_array<edge>& pred);
  // Shortest distances from s along leaving edges (Dijkstra's method with a
  // binary heap and decrease-key), and the last edge of each shortest path.
  // A sum that wraps the int range is reported on standard output and the
  // edge skipped. Unreached nodes keep INT_MAX and NULL_EDGE.
  // O((n + m) log n).
  void dijkstra_with_priority_queue(node s, const edge_array<int>& len, node_array<int>& dist,
                                    node_array<edge>& pred);

  // Longest distances from s in an acyclic graph in which s reaches every
  // node (never below 0); pred is written only where a longer path is found,
  // the first entering edge winning among equal sums. Fatal on a cycle
  // reachable from s or on a node s does not reach. O(n + m).
  void find_longest_path(node s, const edge_array<int>& len, node_array<int>& dist, node_array<edge>& pred);

  // Inserts the nodes reached from s at the front of order, in topological
  // order (depth-first search, nodes listed at finishing time); true when a
  // directed cycle was met. Returns false at once when s is already reached.
  // O(n + m).
  bool topological_sort(node s, node_array<bool>& reached, list<node>& order);

  // Depth-first search from s along leaving (backward false) or entering
  // (backward true) edges; newly reached nodes get their father edge and are
  // appended to order when reached. Nodes reached before the call count as
  // finished. True when a directed cycle was met. O(n + m).
  bool directed_dfs(node s, node_array<bool>& reached, node_array<edge>& father, list<node>& order,
                    bool backward);

  // True when the graph has no directed cycle. O(n + m).
  bool is_acyclic();

  // level(v) := the number of changes of direction needed to reach v from s
  // (the first search along entering edges when backward_first), INT_MAX when
  // unreached; father edges chain every reached node back to s. O(n + m).
  void alternating_levels(node s, node_array<int>& level, node_array<edge>& father, bool backward_first);
  // The run of alternating_levels from s (leaving edges first, then entering
  // edges first) that gives t the lower level; a tie goes to the first. O(n + m).
  void best_alternating_levels(node s, node t, node_array<int>& level, node_array<edge>& father);

 private:
  struct dfs_workspace;
  bool dfs_from(node s, node_array<bool>& reached, node_array<edge>& father, list<node>& order, bool backward,
                dfs_workspace& ws);
};

// The relaxation step that dire_graph's Dijkstra shares with the residual
// searches of the flow graphs.
namespace dijkstra_detail {

// c := du + le in wrapping 32-bit arithmetic (INT_MAX when either is
// infinite). Answers whether the sum is unusable: it left the int range, or
// its magnitude fell below one of its terms (which a negative length can
// cause too).
inline bool sum_overflows(int du, int le, int& c) {
  if (du == INT_MAX || le == INT_MAX) {
    c = INT_MAX;
    return false;
  }
  long long sum = static_cast<long long>(du) + le;
  c = static_cast<int>(static_cast<unsigned>(du) + static_cast<unsigned>(le));
  int magnitude = c == INT_MIN ? INT_MIN : (c < 0 ? -c : c);
  return sum > INT_MAX || sum < INT_MIN || magnitude < du || magnitude < le;
}

// The warning block written, line by line and flushed, for a skipped edge.
void print_overflow_warning(std::ostream& os, int u_id, int du, int e_id, int le, int c);

}  // namespace dijkstra_detail
