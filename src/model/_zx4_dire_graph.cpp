#include "_zx4_dire_graph.h"

#include <climits>
#include <iostream>
#include <utility>

#include "_zx4_directed_edges.h"
#include "kit/dfs.h"

// ---------------------------------------------------------------- life cycle

dire_graph::dire_graph() { local_new(); }

dire_graph::dire_graph(const undi_graph& g) {
  if (!g.all_edges_are_directed())
    error_handler(1, "dire_graph::dire_graph(undi_graph) : undirected edge found");
  undi_graph::operator=(g);
  local_new();
  local_init();
}

dire_graph::dire_graph(const dire_graph& g) : undi_graph(g) { local_new(); }

dire_graph& dire_graph::operator=(const undi_graph& g) {
  if (!g.all_edges_are_directed())
    error_handler(1, "dire_graph::dire_graph(undi_graph) : undirected edge found");
  undi_graph::operator=(g);
  local_renew();
  local_init();
  return *this;
}

dire_graph& dire_graph::operator=(const dire_graph& g) {
  undi_graph::operator=(g);
  // The copy is built on a fresh platform graph, which starts undirected.
  local_new();
  return *this;
}

void dire_graph::clear() {
  undi_graph::clear();
  local_renew();
}

void dire_graph::steal_from(undi_graph& g) {
  if (&g == this) return;
  clear();
  undi_graph::share_structures_of(g);
  g.forget_structures();
}

void dire_graph::local_new() { platform_graph().make_directed(); }

void dire_graph::local_renew() {
  local_del();
  local_new();
}

// ---------------------------------------------------------------- directed edges

edge dire_graph::new_edge(node a, node b, int id) {
  edge e = undi_graph::new_edge(a, b, id);
  make_directed(e, a);
  return e;
}

edge dire_graph::new_edge(node a, edge e1, node b, int id, int dir) {
  edge e = undi_graph::new_edge(a, e1, b, id, dir);
  make_directed(e, a);
  return e;
}

edge dire_graph::new_edge(node a, node b, edge e2, int id, int dir) {
  edge e = undi_graph::new_edge(b, e2, a, id, dir);
  make_directed(e, a);
  return e;
}

edge dire_graph::new_edge(node a, edge e1, node b, edge e2, int id, int dir) {
  edge e = undi_graph::new_edge(a, e1, b, e2, id, dir);
  make_directed(e, a);
  return e;
}

// ---------------------------------------------------------------- sources and sinks

node dire_graph::find_source() const {
  for (node v : nodes())
    if (in_degree(v) == 0) return v;
  return NULL_NODE;
}

node dire_graph::find_sink() const {
  for (node v : nodes())
    if (out_degree(v) == 0) return v;
  return NULL_NODE;
}

// ---------------------------------------------------------------- shortest paths

void dijkstra_detail::print_overflow_warning(std::ostream& os, int u_id, int du, int e_id, int le, int c) {
  os << "\nWARNING: Dijkstra is handling too large integer: computation can be invalid!!" << std::flush;
  os << "\ndistance[" << u_id << "] = " << du << std::flush;
  os << "\nlength  [" << e_id << "] = " << le << std::flush;
  os << "\nSUM c = " << c << std::flush;
}

void dire_graph::dijkstra(node s, const edge_array<int>& len, node_array<int>& dist, node_array<edge>& pred) {
  dijkstra_with_priority_queue(s, len, dist, pred);
}

void dire_graph::dijkstra_with_priority_queue(node s, const edge_array<int>& len, node_array<int>& dist,
                                              node_array<edge>& pred) {
  kit::node_pq pq(nodes_and_edges());
  for (node v : nodes()) {
    pred[v] = NULL_EDGE;
    dist[v] = INT_MAX;
    pq.insert(v, INT_MAX);
  }
  dist[s] = 0;
  pq.decrease_p(s, 0);
  while (!pq.empty()) {
    // Nodes of the queue at INT_MAX can improve nothing: a sum from an
    // infinite distance is infinite again.
    if (pq.prio(pq.find_min()) == INT_MAX) break;
    node u = pq.del_min();
    int du = dist[u];
    for (edge e = first_out_edge(u); e != NULL_EDGE; e = out_succ(e, u)) {
      node w = stop(e);
      int le = len[e];
      int c;
      if (dijkstra_detail::sum_overflows(du, le, c)) {
        dijkstra_detail::print_overflow_warning(std::cout, id(u), du, id(e), le, c);
        continue;
      }
      if (c < dist[w]) {
        dist[w] = c;
        pred[w] = e;
        // A node already taken from the queue (reachable again only through a
        // negative length) keeps its better distance but is not queued again.
        if (pq.member(w)) pq.decrease_p(w, c);
      }
    }
  }
}

// ---------------------------------------------------------------- longest paths

void dire_graph::find_longest_path(node s, const edge_array<int>& len, node_array<int>& dist,
                                   node_array<edge>& pred) {
  node_array<bool> reached(nodes_and_edges(), false);
  list<node> order;
  if (topological_sort(s, reached, order))
    error_handler(1, "dire_graph::find_longest_path : graph is not acyclic");
  for (node v : nodes())
    if (!reached[v]) error_handler(1, "dire_graph::find_longest_path : a node is not reacheble");
  for (node v : order) {
    dist[v] = 0;
    for (edge e = first_in_edge(v); e != NULL_EDGE; e = in_succ(e, v)) {
      // A sum beyond the int range stays at INT_MAX (infinite) instead of wrapping.
      long long sum = static_cast<long long>(dist[start(e)]) + len[e];
      if (sum > dist[v]) {
        dist[v] = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
        pred[v] = e;
      }
    }
  }
}

// ---------------------------------------------------------------- depth-first searches

namespace {

// An edge to a node that is reached but not finished closes a directed
// cycle: that node is still on the walk's stack.
struct cycle_search : kit::dfs_visitor {
  node_array<bool>& seen;
  node_array<bool>& finished;
  bool cycle = false;
  bool reached(node v) const { return seen[v]; }
  void non_tree_edge(node, edge, node w) {
    if (!finished[w]) cycle = true;
  }
};

}  // namespace

// The finished marks of a series of searches that share one reached array
// and start with nothing reached: after every search the finished marks equal
// the reached marks, so one array serves the whole series and the series
// stays linear in the size of the graph. The walks keep their stacks' room
// from one search to the next.
struct dire_graph::dfs_workspace {
  node_array<bool> finished;
  kit::dfs<leaving_edges> forward;
  kit::dfs<entering_edges> backward;
  explicit dfs_workspace(dire_graph& g)
      : finished(g.nodes_and_edges(), false), forward(leaving_edges{&g}), backward(entering_edges{&g}) {}
};

bool dire_graph::topological_sort(node s, node_array<bool>& reached, list<node>& order) {
  if (reached[s]) return false;
  // Nodes reached before the call count as unfinished: an edge to one of them
  // sets the cycle flag. Callers pass a fresh reached array.
  struct search : cycle_search {
    list<node>& order;
    void discover(node v, edge) { seen[v] = true; }
    void finish(node v, edge) {
      finished[v] = true;
      order.push(v);
    }
  };
  node_array<bool> finished(nodes_and_edges(), false);
  search vis{{{}, reached, finished}, order};
  kit::dfs<leaving_edges> walk(leaving_edges{this});
  walk.add_source(s, vis);
  walk.run(vis);
  return vis.cycle;
}

bool dire_graph::dfs_from(node s, node_array<bool>& reached, node_array<edge>& father, list<node>& order,
                          bool backward, dfs_workspace& ws) {
  // Nodes are listed when they are reached (pre-order).
  struct search : cycle_search {
    node_array<edge>& father;
    list<node>& order;
    void discover(node v, edge via) {
      seen[v] = true;
      father[v] = via;
      order.append(v);
    }
    void finish(node v, edge) { finished[v] = true; }
  } vis{{{}, reached, ws.finished}, father, order};
  auto walk_from_s = [&](auto& walk) {
    walk.clear();
    walk.continue_from(s, vis);
    walk.run(vis);
  };
  if (backward)
    walk_from_s(ws.backward);
  else
    walk_from_s(ws.forward);
  return vis.cycle;
}

bool dire_graph::directed_dfs(node s, node_array<bool>& reached, node_array<edge>& father, list<node>& order,
                              bool backward) {
  dfs_workspace ws(*this);
  ws.finished = reached;  // nodes of earlier searches count as finished
  return dfs_from(s, reached, father, order, backward, ws);
}

bool dire_graph::is_acyclic() {
  const kit::graph& G = nodes_and_edges();
  node_array<bool> reached(G, false);
  node_array<edge> father(G, NULL_EDGE);
  list<node> order;
  dfs_workspace ws(*this);
  for (node v : nodes())
    if (!reached[v] && dfs_from(v, reached, father, order, false, ws)) return false;
  return true;
}

// ---------------------------------------------------------------- alternating levels

void dire_graph::alternating_levels(node s, node_array<int>& level, node_array<edge>& father,
                                    bool backward_first) {
  const kit::graph& G = nodes_and_edges();
  for (node v : nodes()) {
    level[v] = INT_MAX;
    father[v] = NULL_EDGE;
  }
  node_array<bool> reached(G, false);
  dfs_workspace ws(*this);
  list<node> current;
  dfs_from(s, reached, father, current, backward_first, ws);
  int k = 0;
  bool d = backward_first;
  while (!current.empty()) {
    d = !d;
    list<node> next_level;
    for (node v : current) {
      level[v] = k;
      dfs_from(v, reached, father, next_level, d, ws);
    }
    current = std::move(next_level);
    ++k;
  }
}

void dire_graph::best_alternating_levels(node s, node t, node_array<int>& level, node_array<edge>& father) {
  const kit::graph& G = nodes_and_edges();
  node_array<int> level_out(G, INT_MAX), level_in(G, INT_MAX);
  node_array<edge> father_out(G, NULL_EDGE), father_in(G, NULL_EDGE);
  alternating_levels(s, level_out, father_out, false);
  alternating_levels(s, level_in, father_in, true);
  bool take_in = level_in[t] < level_out[t];
  for (node v : nodes()) {
    level[v] = take_in ? level_in[v] : level_out[v];
    father[v] = take_in ? father_in[v] : father_out[v];
  }
}
