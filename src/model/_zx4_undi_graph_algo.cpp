// Searches, tests, numberings and embeddings of undi_graph.

#include <algorithm>
#include <climits>
#include <deque>
#include <unordered_set>
#include <vector>

#include "_zx4_directed_edges.h"
#include "_zx4_random.h"
#include "_zx4_undi_graph.h"
#include "kit/dfs.h"
#include "kit/planarity.h"

namespace {

bool leaves(const undi_graph& g, edge e, node v) { return g.start(e) == v; }
bool enters(const undi_graph& g, edge e, node v) { return g.edge_is_directed(e) && g.stop(e) == v; }

// The platform graph's order at v with a loop once, read from the ring itself
// so that a directed platform graph (which walks out-edges only) yields every
// edge too.
template <class F>
void for_each_platform_edge(node v, F&& f) {
  for (const kit::adj_entry* a = v->ring.next; a != &v->ring; a = a->next) {
    edge e = a->e;
    if (kit::graph::source(e) == kit::graph::target(e) && a != &e->adj[0]) continue;
    f(e);
  }
}

// The visitor of dfs: marks every node it reaches, with the edge it came by,
// in visiting order, and notes whether a non-tree edge was met (a loop, and
// every further edge to the father, counts too).
struct marking_search : kit::dfs_visitor {
  node_array<bool>& seen;
  node_array<edge>& father;
  list<node>& order;
  bool non_tree = false;

  bool reached(node x) const { return seen[x]; }
  void discover(node x, edge via) {
    seen[x] = true;
    father[x] = via;
    order.append(x);
  }
  void non_tree_edge(node, edge, node) { non_tree = true; }
};

// The visitor of dfs_lowpoints: marks as marking_search does and numbers in
// visiting order; low points taken from the non-tree edges and merged from
// every finished son into its father.
struct lowpoint_search : marking_search {
  const undi_graph& g;
  node_array<node>& low1;
  node_array<node>& low2;
  node_array<int>& size;
  node root;
  node_array<int> num;
  int next_number = 0;
  int root_children = 0;

  void discover(node x, edge via) {
    marking_search::discover(x, via);
    num[x] = ++next_number;
  }
  void non_tree_edge(node u, edge, node w) {
    non_tree = true;
    if (w == low1[u]) return;
    if (num[w] < num[low1[u]]) {
      low2[u] = low1[u];
      low1[u] = w;
    } else if (num[w] > num[low1[u]]) {
      low2[u] = g.min_node_by_number(low2[u], w, num, 0);
    }
  }
  void finish(node x, edge via) {
    if (via == NULL_EDGE) return;  // the root
    const node p = g.opposite(x, via);
    if (low1[x] == low1[p]) {
      low2[p] = g.min_node_by_number(low2[p], low2[x], num, 0);
    } else if (num[low1[x]] < num[low1[p]]) {
      low2[p] = g.min_node_by_number(low1[p], low2[x], num, 0);
      low1[p] = low1[x];
    } else {
      low2[p] = g.min_node_by_number(low2[p], low1[x], num, 0);
    }
    size[p] += size[x];
    if (p == root) ++root_children;
  }
};

}  // namespace

// ---------------------------------------------------------------- searches

bool undi_graph::dfs(node v, node_array<bool>& reached, node_array<edge>& father, list<node>& order) const {
  // Every rotation from its first edge.
  struct rotation {
    const undi_graph* g;
    using cursor = list_item;
    const list<edge>& of(node x) const { return g->node_rec(x).adj_edges; }
    list_item first(node x) const { return of(x).first(); }
    bool at_end(list_item c, node) const { return c == nullptr; }
    edge edge_at(list_item c, node x) const { return of(x)[c]; }
    void advance(list_item& c, node x) const { c = of(x).succ(c); }
  };
  marking_search vis{{}, reached, father, order};
  kit::dfs<rotation> walk(rotation{this});
  if (walk.add_source(v, vis)) walk.run(vis);
  return vis.non_tree;
}

bool undi_graph::bfs(node v, node_array<bool>& reached, node_array<edge>& father, node_array<int>& dist,
                     list<node>& order) const {
  bool non_tree = false;
  std::deque<node> queue;
  if (!reached[v]) {
    reached[v] = true;
    father[v] = NULL_EDGE;
    dist[v] = 0;
    queue.push_back(v);
    order.append(v);
  }
  while (!queue.empty()) {
    const node u = queue.front();
    queue.pop_front();
    for (edge e : node_rec(u).adj_edges) {
      const node w = opposite(u, e);
      if (reached[w]) {
        if (e != father[u]) non_tree = true;
      } else {
        reached[w] = true;
        father[w] = e;
        dist[w] = dist[u] + 1;
        queue.push_back(w);
        order.append(w);
      }
    }
  }
  return non_tree;
}

node undi_graph::min_node_by_number(node a, node b, const node_array<int>& num, int flag) const {
  if (flag == 0) return num[a] < num[b] ? a : b;
  return num[a] > num[b] ? a : b;
}

bool undi_graph::dfs_lowpoints(node root, edge first, node_array<bool>& reached, node_array<edge>& father,
                               list<node>& order, node_array<node>& low1, node_array<node>& low2,
                               node_array<int>& size, bool& root_split) const {
  for (node u : nodes()) {
    low1[u] = u;
    low2[u] = u;
    size[u] = 1;
  }
  root_split = true;
  if (root == NULL_NODE) return false;

  // Each node's scan runs once around its rotation, cyclically from its
  // start edge: the first edge, or the edge given for the root.
  struct cyclic_rotation {
    const undi_graph* g;
    struct cursor {
      list_item start, at;
    };
    const list<edge>& of(node x) const { return g->node_rec(x).adj_edges; }
    cursor first(node x) const { return {of(x).first(), of(x).first()}; }
    bool at_end(const cursor& c, node) const { return c.at == nullptr; }
    edge edge_at(const cursor& c, node x) const { return of(x)[c.at]; }
    void advance(cursor& c, node x) const {
      const list_item next = of(x).cyclic_succ(c.at);
      c.at = next == c.start ? nullptr : next;
    }
  };
  lowpoint_search vis{{{}, reached, father, order},         *this, low1, low2, size, root,
                      node_array<int>(nodes_and_edges(), 0)};

  kit::dfs<cyclic_rotation> walk(cyclic_rotation{this});
  const list_item start =
      first != NULL_EDGE ? pos_of_edge_in_adj_edges_of_node(first, root) : node_rec(root).adj_edges.first();
  if (walk.add_source(root, {start, start}, vis)) walk.run(vis);
  root_split = vis.root_children != 1;
  return vis.non_tree;
}

bool undi_graph::spanning_tree(list<edge>& spanned, list<edge>& unspanned, node v) const {
  if (v == NULL_NODE) v = first_node();
  if (v == NULL_NODE) return false;
  if (!spanned.empty()) error_handler(1, "undi_graph::spanning_tree() spanned_edges list not empty");
  if (!unspanned.empty()) error_handler(1, "undi_graph::spanning_tree() unspanned_edges list not empty");
  const kit::graph& G = nodes_and_edges();
  node_array<bool> reached(G, false);
  node_array<edge> father(G, NULL_EDGE);
  list<node> order;
  dfs(v, reached, father, order);
  edge_array<bool> in_tree(G, false);
  for (node u : order)
    if (father[u] != NULL_EDGE) in_tree[father[u]] = true;
  for (edge e : edges()) {
    if (in_tree[e])
      spanned.append(e);
    else
      unspanned.append(e);
  }
  return true;
}

void undi_graph::bfs_edges(node v, node_array<bool>& reached, list<edge>& out) const {
  // The listed edges are remembered in a set local to the call, so that a
  // walk over a small part of a big graph costs only what it meets.
  std::unordered_set<edge> listed;
  std::deque<node> queue{v};
  bool first = true;
  while (!queue.empty()) {
    const node u = queue.front();
    queue.pop_front();
    // A node enqueued twice is reached already at its second turn; all its
    // edges are listed then and its unreached neighbours are waiting in the
    // queue, so expanding it again would change nothing.
    if (!first && reached[u]) continue;
    first = false;
    reached[u] = true;
    for (edge e : node_rec(u).adj_edges) {
      if (listed.insert(e).second) out.append(e);
      const node w = opposite(u, e);
      if (!reached[w]) queue.push_back(w);
    }
  }
}

int undi_graph::find_shortest_path(node v, node w, list<node>& path_nodes, list<edge>& path_edges) const {
  const kit::graph& G = nodes_and_edges();
  node_array<bool> reached(G, false);
  node_array<edge> father(G, NULL_EDGE);
  node_array<int> dist(G, 0);
  list<node> order;
  bfs(v, reached, father, dist, order);
  if (!reached[w]) return INT_MAX;
  for (node x = w; x != v;) {
    path_nodes.push(x);
    const edge e = father[x];
    path_edges.push(e);
    x = opposite(x, e);
  }
  path_nodes.push(v);
  return dist[w];
}

// ---------------------------------------------------------------- tests and components

int undi_graph::connected_components(node_array<int>& comp) const {
  const kit::graph& G = nodes_and_edges();
  node_array<bool> reached(G, false);
  node_array<edge> father(G, NULL_EDGE);
  int count = 0;
  for (node v : nodes()) {
    if (reached[v]) continue;
    ++count;
    list<node> order;
    dfs(v, reached, father, order);
    for (node u : order) comp[u] = count;
  }
  return count;
}

bool undi_graph::is_connected() const {
  if (number_of_nodes() == 0) return false;
  node_array<int> comp(nodes_and_edges(), 0);
  return connected_components(comp) == 1;
}

bool undi_graph::is_biconnected() const {
  if (number_of_nodes() == 2 && number_of_edges() >= 1) return true;
  if (!is_connected()) return false;
  const kit::graph& G = nodes_and_edges();
  node_array<bool> reached(G, false);
  node_array<edge> father(G, NULL_EDGE);
  list<node> order;
  node_array<node> low1(G, NULL_NODE), low2(G, NULL_NODE);
  node_array<int> size(G, 0);
  bool root_split = true;
  const node root = first_node();
  dfs_lowpoints(root, first_adj_edge(root), reached, father, order, low1, low2, size, root_split);
  if (root_split) return false;
  for (node u : nodes()) {
    if (u == root) continue;
    const node p = opposite(u, father[u]);
    if ((low1[u] == p && p != root) || low1[u] == u) return false;
  }
  return true;
}

bool undi_graph::is_acyclic() const {
  if (number_of_nodes() == 0) return true;
  const kit::graph& G = nodes_and_edges();
  node_array<bool> reached(G, false);
  node_array<edge> father(G, NULL_EDGE);
  list<node> order;
  return !dfs(first_node(), reached, father, order);
}

int undi_graph::number_of_extremal_nodes() const {
  int count = 0;
  for (node v : nodes())
    if (is_extremal(v)) ++count;
  return count;
}

bool undi_graph::has_no_directed_cycle() const {
  // Kahn's method: take the nodes without entering edges left, removing
  // their leaving edges; a cycle keeps its nodes from ever being taken. The
  // entering and leaving lists hold the right edges at every moment (only
  // their order waits for a refresh), so they are read as they are.
  const kit::graph& G = nodes_and_edges();
  node_array<int> entering_left(G, 0);
  std::vector<node> ready;
  for (node v : nodes()) {
    entering_left[v] = in_degree(v);
    if (entering_left[v] == 0) ready.push_back(v);
  }
  int taken = 0;
  while (!ready.empty()) {
    node v = ready.back();
    ready.pop_back();
    ++taken;
    for (edge e : node_rec(v).out_edges) {
      node w = opposite(v, e);
      if (--entering_left[w] == 0) ready.push_back(w);
    }
  }
  return taken == number_of_nodes();
}

bool undi_graph::is_st_digraph(node& s, node& t) const {
  s = NULL_NODE;
  t = NULL_NODE;
  for (edge e : edges())
    if (!edge_is_directed(e)) return false;
  if (!has_no_directed_cycle()) return false;
  for (node v : nodes()) {
    if (is_source(v)) {
      if (s != NULL_NODE) return false;
      s = v;
    } else if (is_target(v)) {
      if (t != NULL_NODE) return false;
      t = v;
    }
  }
  return s != NULL_NODE && t != NULL_NODE;
}

bool undi_graph::is_candidate_node(node v) const {
  if (degree(v) < 4 || is_extremal(v)) return true;
  const list<edge>& rot = node_rec(v).adj_edges;
  const list_item first = rot.first();
  list_item r = first;
  int switches = 0;
  do {
    const list_item q = rot.cyclic_succ(r);
    const edge er = rot[r], eq = rot[q];
    if ((leaves(*this, er, v) && enters(*this, eq, v)) || (enters(*this, er, v) && leaves(*this, eq, v))) {
      if (++switches > 2) return false;
    }
    r = q;
  } while (r != first);
  return true;
}

bool undi_graph::is_candidate() const {
  for (node v : nodes())
    if (!is_candidate_node(v)) return false;
  return true;
}

// ---------------------------------------------------------------- levels and st-numbering

void undi_graph::longest_path_levels(node_array<int>& level) {
  for (node v : nodes()) level[v] = -1;
  // Backwards along entering edges. A node gets level 0 when it is reached,
  // before its predecessors are visited, so that a directed cycle ends the
  // walk; its level is final when all its entering edges are done.
  struct search : kit::dfs_visitor {
    node_array<int>& level;
    bool reached(node x) const { return level[x] >= 0; }
    void discover(node x, edge) { level[x] = 0; }
    void raise(node v, node u) { level[v] = std::max(level[v], level[u] + 1); }
    void non_tree_edge(node v, edge, node u) { raise(v, u); }
    void finish(node u, edge via) {
      if (via != NULL_EDGE) raise(kit::graph::opposite(u, via), u);
    }
  } vis{{}, level};
  kit::dfs<entering_edges> walk(entering_edges{this});
  for (node root : nodes())
    if (walk.add_source(root, vis)) walk.run(vis);
}

void undi_graph::st_number(edge e, node s, node_array<int>& st) const {
  if (!is_biconnected()) error_handler(1, "undi_graph::st_number : graph is not biconnected.");
  const kit::graph& G = nodes_and_edges();
  const node t = opposite(s, e);

  // Depth-first search rooted at t whose first edge leads to s.
  node_array<bool> reached(G, false);
  node_array<edge> father(G, NULL_EDGE);
  list<node> order;
  node_array<node> low1(G, NULL_NODE), low2(G, NULL_NODE);
  node_array<int> size(G, 0);
  bool root_split = false;
  dfs_lowpoints(t, e, reached, father, order, low1, low2, size, root_split);
  node_array<int> num(G, 0);
  int k = 0;
  for (node v : order) num[v] = ++k;

  // Used edges are flagged instead of deleted from a copy.
  edge_array<bool> gone(G, false);
  gone[e] = true;
  node_array<bool> old(G, false);
  old[s] = old[t] = true;

  // 0 tree edge, 1 back edge to an ancestor, 2 back edge from a descendant.
  auto kind = [&](edge f, node v) {
    const node w = opposite(v, f);
    if (f == father[v] || f == father[w]) return 0;
    return num[w] < num[v] ? 1 : 2;
  };
  auto fits_phase = [&](int phase, edge f, node v) {
    const int kd = kind(f, v);
    if (phase == 1) return kd == 1;
    if (phase == 2) return kd == 0 && f != father[v];
    return kd == 2;
  };

  // A node is searched again right after each path it starts (it is pushed
  // last), until it has none left and is numbered. Its phase and its scan
  // position therefore belong to it alone until then; paths only remove
  // edges, so a scan never has to look back.
  std::vector<node> stack{t, s};
  std::vector<edge> path;
  int count = 0;
  int phase = 1;
  list_item cursor = nullptr;
  bool fresh_scan = true;
  while (!stack.empty()) {
    const node v = stack.back();
    stack.pop_back();
    if (v == t) {
      st[v] = ++count;
      continue;
    }
    const list<edge>& rot = node_rec(v).adj_edges;
    path.clear();
    while (path.empty() && phase <= 3) {
      if (fresh_scan) {
        cursor = rot.first();
        fresh_scan = false;
      }
      while (cursor != nullptr && (gone[rot[cursor]] || !fits_phase(phase, rot[cursor], v)))
        cursor = rot.succ(cursor);
      if (cursor == nullptr) {
        ++phase;
        fresh_scan = true;
        continue;
      }
      const edge f = rot[cursor];
      path.push_back(f);
      const node w = opposite(v, f);
      if (phase == 2) {
        // Down the tree to a node with a back edge to low1[w].
        const node target = low1[w];
        node x = w;
        while (x != target) {
          edge chosen = NULL_EDGE;
          node best = NULL_NODE;
          for (edge g : node_rec(x).adj_edges) {
            if (gone[g]) continue;
            const node y = opposite(x, g);
            const int kd = kind(g, x);
            if (kd == 1 && y == target) {
              chosen = g;
              break;
            }
            if (kd == 0 && g != father[x] && low1[y] == target && (best == NULL_NODE || num[y] < num[best])) {
              chosen = g;
              best = y;
            }
          }
          if (chosen == NULL_EDGE) break;  // not in a biconnected graph
          path.push_back(chosen);
          x = opposite(x, chosen);
        }
      } else if (phase == 3) {
        for (node x = w; !old[x];) {
          const edge up = father[x];
          path.push_back(up);
          x = opposite(x, up);
        }
      }
    }
    if (path.empty()) {
      st[v] = ++count;
      phase = 1;
      fresh_scan = true;
      continue;
    }
    old[v] = false;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const edge f = *it;
      const node x = !old[source(f)] ? source(f) : target(f);
      stack.push_back(x);
      old[x] = true;
      gone[f] = true;
    }
  }
}

void undi_graph::make_st_orientation(node s, node t) {
  edge e = NULL_EDGE;
  for (edge f : node_rec(s).adj_edges)
    if (opposite(s, f) == t) {
      e = f;
      break;
    }
  // The helper edge must go also when the numbering fails, and then leave
  // no trace: the id it took is handed out again. Only a numbering that
  // succeeds keeps it counted.
  struct added_edge {
    undi_graph* g;
    edge e;
    int max_edge_id;
    ~added_edge() {
      if (e == NULL_EDGE) return;
      g->del_edge(e);
      g->lower_max_edge_id(max_edge_id);
    }
  } added{this, NULL_EDGE, s_->max_edge_id};
  if (e == NULL_EDGE) {
    e = new_edge(s, t, AUTO_ID);
    added.e = e;
  }
  node_array<int> st(nodes_and_edges(), 0);
  st_number(e, s, st);
  for (edge f : edges()) make_directed(f, min_node_by_number(source(f), target(f), st, 0));
  if (added.e != NULL_EDGE) {
    added.e = NULL_EDGE;
    del_edge(e);
  }
}

void undi_graph::make_directed_random(bool flag) {
  for (edge e : edges()) {
    if (!flag || random_int(0, 1) == 0)
      make_directed(e, source(e));
    else
      make_directed(e, target(e));
  }
}

// ---------------------------------------------------------------- edits for the algorithms

list<edge> undi_graph::make_connected() {
  list<edge> result;
  node_array<int> comp(nodes_and_edges(), 0);
  const int count = connected_components(comp);
  // One edge per component after the first: their ids are checked first.
  if (count > 1 && get_max_edge_id() > INT_MAX - (count - 1)) {
    new_id_check ids(*this);
    for (int i = 1; i < count; ++i) ids.edge_id(AUTO_ID);
  }
  std::vector<bool> met(static_cast<std::size_t>(count) + 1, false);
  node previous = NULL_NODE;
  for (node u : all_nodes()) {
    if (met[static_cast<std::size_t>(comp[u])]) continue;
    if (previous != NULL_NODE) {
      const edge e = new_edge(u, previous, AUTO_ID);
      result.append(e);
      mark(e, MARKER_MAKE_CONNECTED);
    }
    met[static_cast<std::size_t>(comp[u])] = true;
    previous = u;
  }
  return result;
}

list<edge> undi_graph::expand_mixed_nodes() {
  // Splitting a node makes two nodes and, with fresh ids, an edge per edge at
  // it and the joining edge; other nodes keep their degrees. Near the end of
  // the ids every split is checked before the first change.
  if (get_max_node_id() > INT_MAX - 2 * number_of_nodes() ||
      get_max_edge_id() > INT_MAX - 2 * number_of_edges() - number_of_nodes() ||
      get_max_constraint_id() > INT_MAX - 2LL * number_of_constraints()) {
    new_id_check ids(*this);
    long long constraints_made = 0;
    for (node v : nodes()) {
      if (in_degree(v) < 2 || out_degree(v) < 2) continue;
      for (int i = 0; i < 2; ++i) ids.node_id(AUTO_ID);
      for (int i = degree(v); i >= 0; --i) ids.edge_id(AUTO_ID);
      constraints_made += constraints_made_by_split(v);
    }
    check_auto_ids(0, 0, constraints_made);
  }
  make_embedding_cand_all();
  list<edge> result;
  for (node v : all_nodes()) {
    if (in_degree(v) < 2 || out_degree(v) < 2) continue;
    const list<edge>& rot = node_rec(v).adj_edges;
    list_item first_in = nullptr, last_in = nullptr;
    for (list_item it : rot.items())
      if (enters(*this, rot[it], v)) {
        if (first_in == nullptr) first_in = it;
        last_in = it;
      }
    // Widen to the run of non-leaving edges around the entering ones; a
    // leaving edge bounds it on both sides.
    list_item a = first_in;
    while (!leaves(*this, rot[rot.cyclic_pred(a)], v)) a = rot.cyclic_pred(a);
    list_item b = last_in;
    while (!leaves(*this, rot[rot.cyclic_succ(b)], v)) b = rot.cyclic_succ(b);
    const int k = id(v);
    const edge e = split_node(v, rot[a], rot[b]);
    assign_id(source(e), k);
    result.append(e);
  }
  return result;
}

// ---------------------------------------------------------------- embeddings

void undi_graph::make_embedding_as(const undi_graph& G2) {
  // Everything is checked before the first rotation changes, so that a
  // mismatch leaves the graph as it was.
  const kit::graph& G = nodes_and_edges();
  std::vector<edge> flat;
  flat.reserve(static_cast<std::size_t>(2 * number_of_edges()));
  edge_map<int> seen_at(G, -1);
  for (node v : nodes())
    if (G2.find_node(id(v)) == NULL_NODE)
      error_handler(1, "undi_graph::make_embedding_as : corresponding node not found");
  for (node v : nodes()) {
    const node v2 = G2.find_node(id(v));
    int placed = 0;
    for (edge f2 : G2.node_rec(v2).adj_edges) {
      const edge f = find_edge(G2.id(f2));
      if (f == NULL_EDGE) error_handler(1, "undi_graph::make_embedding_as : corresponding edge not found");
      if (source(f) != v && target(f) != v)
        error_handler(1, "undi_graph::make_embedding_as : no source or target node of edge");
      if (seen_at[f] == kit::graph::index(v)) continue;
      seen_at[f] = kit::graph::index(v);
      flat.push_back(f);
      ++placed;
    }
    // An edge of v that G2 does not have around v2 would keep a stale place.
    if (placed != degree(v)) error_handler(1, "undi_graph::make_embedding_as : corresponding edge not found");
  }
  std::vector<edge> order;
  std::size_t at = 0;
  for (node v : nodes()) {
    const auto d = static_cast<std::size_t>(degree(v));
    order.assign(flat.begin() + static_cast<std::ptrdiff_t>(at),
                 flat.begin() + static_cast<std::ptrdiff_t>(at + d));
    at += d;
    install_rotation(v, order);
    node_rec(v).in_edges_valid = false;
    node_rec(v).out_edges_valid = false;
  }
}

void undi_graph::make_embedding_cand(node v) {
  if (is_candidate_node(v)) return;
  std::vector<edge> entering, leaving, undirected;
  for_each_platform_edge(v, [&](edge e) {
    if (source(e) != v && target(e) != v)
      error_handler(1, "undi_graph::make_embedding_cand : no source or target node of edge");
    if (enters(*this, e, v))
      entering.push_back(e);
    else if (leaves(*this, e, v))
      leaving.push_back(e);
    else
      undirected.push_back(e);
  });
  entering.insert(entering.end(), leaving.begin(), leaving.end());
  entering.insert(entering.end(), undirected.begin(), undirected.end());
  install_rotation(v, entering);
  node_rec(v).in_edges_valid = false;
  node_rec(v).out_edges_valid = false;
}

void undi_graph::make_embedding_cand_all() {
  for (node v : nodes()) make_embedding_cand(v);
}

bool undi_graph::make_planar_embedding_simple() {
  // The planarity test reads every edge of the platform graph whatever its
  // mode and reorders every node's list; a loop stands twice there and once
  // in a rotation.
  if (!kit::planar(platform_graph(), true)) return false;
  std::vector<edge> order;
  for (node v : nodes()) {
    order.clear();
    for_each_platform_edge(v, [&](edge e) { order.push_back(e); });
    install_rotation(v, order);
    node_rec(v).in_edges_valid = false;
    node_rec(v).out_edges_valid = false;
  }
  return true;
}

bool undi_graph::make_planar_embedding() {
  // The copy below only gives parallel edges places of their own; a graph
  // without them is embedded in place, at half the cost.
  {
    node_array<node> met_around(nodes_and_edges(), NULL_NODE);
    bool multiple = false;
    for (node v : nodes()) {
      for (edge e : node_rec(v).adj_edges) {
        const node w = opposite(v, e);
        if (met_around[w] == v) multiple = true;
        met_around[w] = v;
      }
      if (multiple) break;
    }
    if (!multiple) return make_planar_embedding_simple();
  }
  // Every further parallel edge is subdivided so that each gets its own place
  // in the embedding; the subdivisions are welded back before the rotations
  // are copied home.
  undi_graph H(*this);
  const list<node> subdivisions = H.split_multiple_edges();
  if (!H.make_planar_embedding_simple()) return false;
  for (node x : subdivisions) {
    const edge e1 = H.first_adj_edge(x);
    const edge e2 = H.last_adj_edge(x);
    const node v1 = H.opposite(x, e1);
    const node v2 = H.opposite(x, e2);
    const int k = std::min(H.id(e1), H.id(e2));
    // A second loop at a node comes back as a loop; placed edges cannot be loops.
    const edge g = v1 != v2 ? H.new_edge(v1, e1, v2, e2, AUTO_ID, 0) : H.new_edge(v1, v2, AUTO_ID);
    if (H.start(e1) == x)
      H.make_directed(g, v2);
    else if (H.start(e1) == v1)
      H.make_directed(g, v1);
    H.del_node(x);
    H.assign_id(g, k);
  }
  make_embedding_as(H);
  return true;
}

bool undi_graph::make_embedding_cand_planar() {
  undi_graph H(*this);
  const list<edge> split = H.expand_mixed_nodes();
  if (!H.make_planar_embedding()) return false;
  // Contracting an edge re-creates the edges around it: look them up by id.
  std::vector<int> split_ids;
  for (edge f : split) split_ids.push_back(H.id(f));
  for (int fid : split_ids) {
    const edge f = H.find_edge(fid);
    const int k = std::min(H.id(H.source(f)), H.id(H.target(f)));
    const node x = H.contract_edge(f);
    H.assign_id(x, k);
  }
  make_embedding_as(H);
  return true;
}

// ---------------------------------------------------------------- random planar biconnected graphs

int undi_graph::generate_plan_biconnected(int n, double prob_iv, int max_degree, bool keep_multiple) {
  if (!(prob_iv > 0.0 && prob_iv < 1.0))
    error_handler(1, "undi_graph::generate_plan_biconnected : invalid value for prob_iv");
  const double threshold = prob_iv * 100.0;

  clear();
  const node a = new_node(AUTO_ID);
  const node b = new_node(AUTO_ID);
  const node c = new_node(AUTO_ID);
  new_edge(a, b, AUTO_ID);
  new_edge(b, c, AUTO_ID);
  new_edge(a, c, AUTO_ID);

  int node_insertions = 0;
  bool force = false;
  while (n - 3 > node_insertions) {
    int r = 0;
    if (force)
      force = false;
    else
      r = random_int(1, 100);

    if (r > threshold) {
      // Edge insertion: an edge between two random nodes of small degree,
      // kept only when the graph stays planar.
      const long long k = number_of_nodes();
      const long long tries = k * k + 1;
      long long failed = 0;
      for (long long attempt = 0; attempt < tries; ++attempt) {
        const int i1 = random_int(0, static_cast<int>(k) - 1);
        int i2 = random_int(0, static_cast<int>(k) - 1);
        while (i2 == i1) i2 = random_int(0, static_cast<int>(k) - 1);
        const node v1 = find_node(i1);
        if (v1 == NULL_NODE)
          error_handler(1, "undi_graph::generate_plan_biconnected : fatal error, invalid node v1");
        const node v2 = find_node(i2);
        if (v2 == NULL_NODE)
          error_handler(1, "undi_graph::generate_plan_biconnected : fatal error, invalid node v2");
        if (degree(v1) < max_degree && degree(v2) < max_degree) {
          const edge e = new_edge(v1, v2, AUTO_ID);
          if (make_planar_embedding()) break;
          del_edge(e);
          --s_->max_edge_id;  // the id is used again
        }
        ++failed;
      }
      if (failed >= k * k) force = true;
    } else {
      // Node insertion: a new node on a random edge; the edge ids stay 0..m-1.
      const edge e = find_edge(random_int(0, number_of_edges() - 1));
      if (e == NULL_EDGE)
        error_handler(1, "undi_graph::generate_plan_biconnected : fatal error, invalid edge e");
      const node u = source(e);
      const node w = target(e);
      const node x = new_node(AUTO_ID);
      const edge e1 = new_edge(u, x, AUTO_ID);
      const edge e2 = new_edge(w, x, AUTO_ID);
      const int k = id(e);
      del_edge(e);
      assign_id(id(e1) > id(e2) ? e1 : e2, k);
      s_->max_edge_id = std::max(id(e1), id(e2));
      ++node_insertions;
    }
  }

  if (!keep_multiple) {
    node_array<node> met_around(nodes_and_edges(), NULL_NODE);
    for (node v : nodes()) {
      for (edge e : adj_edges(v)) {
        const node w = opposite(v, e);
        if (met_around[w] == v)
          del_edge(e);
        else
          met_around[w] = v;
      }
    }
  }
  return number_of_nodes();
}
