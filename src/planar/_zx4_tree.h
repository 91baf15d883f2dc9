#pragma once
// tree: an undi_graph that is a tree, with a root, a father edge per node and
// a level per node.
//
// The sons of a node are the edges that follow its father edge around it in
// its rotation, cyclically, up to the edge before the father edge; the root's
// sons are all its edges in rotation order. Which end of an edge is the father
// is told by the father edges alone, never by an edge's direction or source.

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "_zx4_records.h"
#include "_zx4_undi_graph.h"

struct struct_tree_node_info {
  edge father_edge = NULL_EDGE;
  int level = 0;
};

class tree;

// The tree layer's records. The map is held through a pointer of its own
// because set_internal_structures takes any map; the root is not among them:
// each tree keeps its own, copied when it shares another's records.
struct tree_structures : record_holders<tree> {
  using record_map = node_map<struct_tree_node_info>;
  tree_structures() : info(std::make_shared<record_map>()) {}
  explicit tree_structures(std::shared_ptr<record_map> m) : info(std::move(m)) {}
  std::shared_ptr<record_map> info;
};

class tree : public undi_graph {
 public:
  using record_map = node_map<struct_tree_node_info>;

  // ---------------------------------------------------------------- life cycle
  // One node (AUTO_ID), which is the root, level 0.
  tree();
  // A copy of g with its ids, rooted at the node with v's id (the first node
  // when v is nil). Fatal unless g is acyclic and connected. O(n + m).
  tree(const undi_graph& g, node v);
  tree(const tree& t);
  ~tree();
  // Fatal unless g is acyclic and connected; rooted at the node with the id
  // of g's first node. O(n + m).
  tree& operator=(const undi_graph& g);
  // Same ids, father edges, root and levels as t. O(n + m).
  tree& operator=(const tree& t);
  // No nodes left: the tree has to be rooted again before any navigation.
  void clear();
  // Takes over g's structures (g is left empty) and roots the tree at v, a
  // node of g. Fatal unless g is acyclic and connected. O(n + m).
  void steal_from(undi_graph& g, node v);
  // Both trees then refer to the same graph, root and records.
  void share_structures_of(tree& t) {
    if (&t == this) return;
    undi_graph::share_structures_of(t);
    r_.share(t.r_);
    root_ = t.root_;
  }
  // Fresh empty graph structures and records; the old ones stay with whoever
  // shares them.
  void forget_structures() {
    undi_graph::forget_structures();
    local_new();
  }
  void get_internal_structures(node& r, std::shared_ptr<record_map>& records) const {
    r = root_;
    records = r_->info;
  }
  void set_internal_structures(node r, std::shared_ptr<record_map> records) {
    r_.set(std::make_shared<tree_structures>(std::move(records)));
    root_ = r;
  }

  // The root is dropped with the records.
  void local_new() {
    r_.renew();
    root_ = NULL_NODE;
  }
  void local_del() {
    r_.release();
    root_ = NULL_NODE;
  }
  void local_renew() { local_new(); }
  // make_root at v, at the first node when v is nil.
  void local_init(node v);

  // ---------------------------------------------------------------- navigation
  // Every result is nil when there is none. O(1) unless said.
  node root() const { return root_; }
  edge father_edge(node v) const { return info()[v].father_edge; }
  node father(node v) const;
  // The end of e nearer the root.
  node father_of_edge(edge e) const;
  edge father_edge_of_edge(edge e) const { return father_edge(father_of_edge(e)); }
  int level(node v) const { return info()[v].level; }
  edge first_son_edge(node v) const;
  edge last_son_edge(node v) const;
  edge son_edge_succ(edge e, node v) const;
  edge son_edge_pred(edge e, node v) const;
  node first_son(node v) const;
  node last_son(node v) const;
  // w must be a son of v.
  node son_succ(node w, node v) const;
  node son_pred(node w, node v) const;
  // O(number of sons).
  int number_of_sons(node v) const;

  // ---------------------------------------------------------------- visits
  // Each visits the subtree of v (the root when v is nil) only, writes the
  // level of every visited node into levels (l for v, the father's level plus
  // one for a son), appends the nodes to order and returns the deepest level
  // written. Iterative. O(size of the subtree).
  int breadth_first_visit(node_array<int>& levels, list<node>& order, node v, int l) const;
  int pre_order_visit(node_array<int>& levels, list<node>& order, node v, int l) const;
  int post_order_visit(node_array<int>& levels, list<node>& order, node v, int l) const;
  int deepest_level(node v, int l) const;

  // ---------------------------------------------------------------- growth and change
  // A new node joined to v by a new edge placed right after v's last son edge
  // around v; the new node is v's last son. O(1).
  node new_son(node v, int node_id = AUTO_ID, int edge_id = AUTO_ID);
  // The same, the new edge placed after (dir 0) or before (dir 1) the father
  // edge of w, a son of v, around v. O(1).
  node new_son(node v, node w, int node_id, int edge_id, int dir);
  // Room, taken at once, for the records of `sons` more sons and their
  // father edges: a tree built son by son then never moves its records.
  // O(sons).
  void reserve_sons(int sons);
  // Depth-first father edges from v, then set_levels(nil, 0). O(n + m).
  void make_root(node v);
  // Breadth-first levels below v (the root when nil), l at v. O(size of the subtree).
  void set_levels(node v, int l);
  // Deletes v and everything below it; only the root stays when v is the
  // root. O(size of the subtree + edges at it).
  void del_subtree(node v);
  void set_father_edge(node v, edge e) { info()[v].father_edge = e; }
  void set_level(node v, int l) { info()[v].level = l; }

  // An empty line, then per node in node order its father (or "(R)"), the
  // node in brackets and its sons in son order. O(n).
  void print(std::ostream& os) const;
  using undi_graph::print;

 protected:
  // Breadth first through the subtree of v (the root when v is nil), sons in
  // son order: visit(node, level) for each node as it leaves the queue, with
  // l at v and the father's level plus one below. Returns the deepest level
  // (l when there is no node). O(size of the subtree).
  template <class Visit>
  int walk_breadth_first(node v, int l, Visit visit) const;

 private:
  void require_tree(const undi_graph& g, const char* message) const;
  // The other end of v's edge e; nil when e is nil.
  node other_end(node v, edge e) const { return e == NULL_EDGE ? NULL_NODE : opposite(v, e); }

  record_map& info() const { return *r_->info; }

  node root_ = NULL_NODE;
  layer_records<tree, tree_structures> r_{*this};
};

template <class Visit>
int tree::walk_breadth_first(node v, int l, Visit visit) const {
  if (v == NULL_NODE) v = root_;
  int deepest = l;
  if (v == NULL_NODE) return deepest;
  // A vector read from the front serves as the queue; it holds the subtree.
  std::vector<std::pair<node, int>> queue{{v, l}};
  for (std::size_t k = 0; k < queue.size(); ++k) {
    const node u = queue[k].first;
    const int lu = queue[k].second;
    if (lu > deepest) deepest = lu;
    visit(u, lu);
    for (node w = first_son(u); w != NULL_NODE; w = son_succ(w, u)) queue.push_back({w, lu + 1});
  }
  return deepest;
}
