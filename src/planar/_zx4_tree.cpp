/*
 * Implements a rooted tree over undi_graph: each node's record holds its father edge and level,
 * and a node's sons are read off its rotation, starting after the father edge. Constructors and
 * assignments check that the source graph is acyclic and connected, copy it, replace the records,
 * then make_root sets father edges by depth-first search and levels by a breadth-first walk. Every
 * visit walks son edges only, so it stays inside the chosen subtree. new_son sets the new node's
 * father edge and level at once, so the records stay consistent without re-rooting.
 */
#include "_zx4_tree.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "kit/dfs.h"

namespace {

const char* const k_not_a_tree = "tree::tree (const undi_graph&) : undi_graph is not acyclic or connected";
const char* const k_not_a_tree_assign =
    "tree::tree operator=(const undi_graph&) : undi_graph is not acyclic or connected";

}  // namespace

// ---------------------------------------------------------------- life cycle

tree::tree() {
  // Fresh records come first, because make_root writes the new node's father edge and level into
  // them.
  local_new();
  node r = undi_graph::new_node(AUTO_ID);
  make_root(r);
}

tree::tree(const undi_graph& g, node v) {
  require_tree(g, k_not_a_tree);
  undi_graph::operator=(g);
  // The copied graph has new node handles, so the records are replaced and the root is looked up
  // by id: v is a node of g, not of this tree.
  local_new();
  node r = v != NULL_NODE ? find_node(g.id(v)) : first_node();
  make_root(r);
}

tree::tree(const tree& t) : undi_graph() {
  // The records must exist before operator=(const tree&) replaces and fills them.
  local_new();
  *this = t;
}

tree::~tree() { local_del(); }

void tree::require_tree(const undi_graph& g, const char* message) const {
  // Acyclicity first: it only looks at the first node's component.
  if (!g.is_acyclic() || !g.is_connected()) error_handler(1, message);
}

tree& tree::operator=(const undi_graph& g) {
  if (&g == this) return *this;
  require_tree(g, k_not_a_tree_assign);
  // The root is the copy of g's first node, found again through that node's id once the graph is
  // copied.
  const int first_id = g.id(g.first_node());
  undi_graph::operator=(g);
  local_renew();
  make_root(find_node(first_id));
  return *this;
}

tree& tree::operator=(const tree& t) {
  if (&t == this) return *this;
  undi_graph::operator=(t);
  local_renew();
  // Father edges and levels are copied through ids rather than recomputed, so the root and the son
  // order match t exactly.
  for (node v : t.nodes()) {
    node c = find_node(t.id(v));
    const edge fe = t.father_edge(v);
    set_father_edge(c, fe != NULL_EDGE ? find_edge(t.id(fe)) : NULL_EDGE);
    set_level(c, t.level(v));
    if (v == t.root()) root_ = c;
  }
  return *this;
}

void tree::clear() {
  undi_graph::clear();
  local_renew();
}

void tree::steal_from(undi_graph& g, node v) {
  if (&g == this) return;
  require_tree(g, k_not_a_tree);
  clear();
  // This tree takes g's structures and g gets fresh empty ones, so v, a node of g, is now a node
  // of this tree.
  undi_graph::share_structures_of(g);
  g.forget_structures();
  local_renew();
  make_root(v);
}

void tree::local_init(node v) { make_root(v != NULL_NODE ? v : first_node()); }

// ---------------------------------------------------------------- navigation

node tree::father(node v) const { return other_end(v, father_edge(v)); }

node tree::father_of_edge(edge e) const {
  const node s = source(e);
  // If e is the source's father edge, the target is nearer the root; otherwise the source is.
  // Example: b is a's father via e = (a, b), so father_edge(a) == e and b is returned.
  return father_edge(s) == e ? target(e) : s;
}

edge tree::first_son_edge(node v) const {
  const edge fe = father_edge(v);
  const edge x = cyclic_adj_succ(fe, v);
  // Wrapping straight back to the father edge means v has no other edge, so it is a leaf.
  return x == fe ? NULL_EDGE : x;
}

edge tree::last_son_edge(node v) const {
  const edge fe = father_edge(v);
  const edge x = cyclic_adj_pred(fe, v);
  return x == fe ? NULL_EDGE : x;
}

edge tree::son_edge_succ(edge e, node v) const {
  // Stopping at the last son keeps the step from wrapping into the father edge.
  return e == last_son_edge(v) ? NULL_EDGE : cyclic_adj_succ(e, v);
}

edge tree::son_edge_pred(edge e, node v) const {
  return e == first_son_edge(v) ? NULL_EDGE : cyclic_adj_pred(e, v);
}

node tree::first_son(node v) const { return other_end(v, first_son_edge(v)); }

node tree::last_son(node v) const { return other_end(v, last_son_edge(v)); }

// w's father edge is its edge to v, so it marks w's place in v's rotation.
node tree::son_succ(node w, node v) const { return other_end(v, son_edge_succ(father_edge(w), v)); }

node tree::son_pred(node w, node v) const { return other_end(v, son_edge_pred(father_edge(w), v)); }

int tree::number_of_sons(node v) const {
  int n = 0;
  const edge last = last_son_edge(v);
  // Example: the rotation at v is fe, a, b. The loop starts at a and stops after b, the last son,
  // giving 2.
  for (edge e = first_son_edge(v); e != NULL_EDGE; e = e == last ? NULL_EDGE : cyclic_adj_succ(e, v)) ++n;
  return n;
}

// ---------------------------------------------------------------- visits

int tree::breadth_first_visit(node_array<int>& levels, list<node>& order, node v, int l) const {
  return walk_breadth_first(v, l, [&](node u, int lu) {
    levels[u] = lu;
    order.append(u);
  });
}

namespace {

// The son edges of every node, in son order.
struct son_edges {
  const tree* t;
  using cursor = edge;
  edge first(node v) const { return t->first_son_edge(v); }
  bool at_end(edge c, node) const { return c == NULL_EDGE; }
  edge edge_at(edge c, node) const { return c; }
  void advance(edge& c, node v) const { c = t->son_edge_succ(c, v); }
};

// The depth-first walk shared by the pre-order and post-order visits: a son
// is always new, so nothing is marked, and the walk stays in the subtree.
struct subtree_visit : kit::dfs_visitor {
  node_array<int>& levels;
  list<node>& order;
  bool pre;
  int deepest;
  // A walk that follows only son edges can never meet a node twice, so no marks are needed.
  bool reached(node) const { return false; }
  void discover(node w, edge via) {
    if (via != NULL_EDGE) {
      // A son is discovered only after its father, so the father's level is already written.
      const int lw = levels[kit::graph::opposite(w, via)] + 1;
      levels[w] = lw;
      if (lw > deepest) deepest = lw;
    }
    if (pre) order.append(w);
  }
  void finish(node v, edge) {
    if (!pre) order.append(v);
  }
};

int depth_first_visit(const tree& t, node_array<int>& levels, list<node>& order, node v, int l, bool pre) {
  if (v == NULL_NODE) v = t.root();
  if (v == NULL_NODE) return l;
  // discover skips the level of the source, which has no via edge, so it is written here; deepest
  // also starts at l.
  levels[v] = l;
  subtree_visit vis{{}, levels, order, pre, l};
  kit::dfs<son_edges> walk(son_edges{&t});
  walk.add_source(v, vis);
  walk.run(vis);
  return vis.deepest;
}

}  // namespace

int tree::pre_order_visit(node_array<int>& levels, list<node>& order, node v, int l) const {
  return depth_first_visit(*this, levels, order, v, l, true);
}

int tree::post_order_visit(node_array<int>& levels, list<node>& order, node v, int l) const {
  return depth_first_visit(*this, levels, order, v, l, false);
}

int tree::deepest_level(node v, int l) const {
  return walk_breadth_first(v, l, [](node, int) {});
}

// ---------------------------------------------------------------- growth and change

node tree::new_son(node v, int node_id, int edge_id) {
  // The sons follow the father edge around v, so the place after the last
  // son is the end of v's list when the father edge comes first there (as
  // in a tree grown son by son), and always at the root: then the edge is
  // appended without looking for its place.
  const edge fe = father_edge(v);
  // When fe is the first edge in v's list, the sons fill the rest of the list, so appending puts
  // the new edge after the last son.
  const bool at_end = fe == NULL_EDGE || first_adj_edge(v) == fe;
  const edge last = at_end ? NULL_EDGE : last_son_edge(v);
  // Both ids before the node is made: a refused edge id leaves no son.
  check_new_node_id(node_id);
  check_new_edge_id(edge_id);
  const node w = undi_graph::new_node(node_id);
  // Inserting after the last son edge keeps the new edge before the father edge in the rotation,
  // so the new node becomes the last son.
  const edge e = last != NULL_EDGE ? undi_graph::new_edge(v, last, w, edge_id, kit::after)
                                   : undi_graph::new_edge(v, w, edge_id);
  set_father_edge(w, e);
  set_level(w, level(v) + 1);
  return w;
}

node tree::new_son(node v, node w, int node_id, int edge_id, int dir) {
  const edge ref = father_edge(w);
  // What the edge would refuse, before the node is made.
  pos_of_edge_in_adj_edges_of_node(ref, v);
  check_new_node_id(node_id);
  check_new_edge_id(edge_id);
  const node u = undi_graph::new_node(node_id);
  const edge e = undi_graph::new_edge(v, ref, u, edge_id, dir);
  set_father_edge(u, e);
  set_level(u, level(v) + 1);
  return u;
}

void tree::reserve_sons(int sons) {
  undi_graph::reserve(sons, sons);
  // The records are indexed by node, so room is the current index bound plus the new sons; a
  // negative count adds nothing.
  info().reserve(static_cast<std::size_t>(nodes_and_edges().node_index_bound()) +
                 static_cast<std::size_t>(std::max(sons, 0)));
}

void tree::make_root(node v) {
  // root_ is set first because set_levels(NULL_NODE, ...) below starts its walk from root_.
  root_ = v;
  if (v == NULL_NODE) return;
  const kit::graph& G = nodes_and_edges();
  node_array<bool> reached(G, false);
  node_array<edge> fathers(G, NULL_EDGE);
  list<node> order;
  dfs(v, reached, fathers, order);
  for (node u : order) set_father_edge(u, fathers[u]);
  // Whatever the search left for v, the root has no father edge.
  set_father_edge(v, NULL_EDGE);
  set_levels(NULL_NODE, 0);
}

void tree::set_levels(node v, int l) {
  // The walk follows father edges only, so levels may change under it.
  walk_breadth_first(v, l, [&](node u, int lu) { set_level(u, lu); });
}

void tree::del_subtree(node v) {
  std::vector<node> order;
  // The subtree is collected before any deletion, because deleting nodes breaks the son navigation
  // the walk relies on.
  walk_breadth_first(v, level(v), [&](node u, int) { order.push_back(u); });
  for (node u : order)
    if (u != root_) {
      // The record is reset to its defaults before the node goes, so no old father edge or level
      // is left in it.
      info()[u] = struct_tree_node_info();
      undi_graph::del_node(u);
    }
}

void tree::print(std::ostream& os) const {
  os << "\n";
  for (node p : nodes()) {
    const node f = father(p);
    if (f != NULL_NODE) {
      undi_graph::print(f, os);
      os << "-[";
    } else {
      // Example line for a root with sons a and b: "(R)-[root]-a b ".
      os << "(R)-[";
    }
    undi_graph::print(p, os);
    os << "]-";
    for (node s = first_son(p); s != NULL_NODE; s = son_succ(s, p)) {
      undi_graph::print(s, os);
      os << " ";
    }
    os << "\n" << std::flush;
  }
}
