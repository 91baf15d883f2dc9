#pragma once
// undi_graph: the toolkit's base graph.
//
// A kit graph (kept undirected) plus, per node and per edge, a record with an
// id, the rotation of the edges around the node (the embedding), the
// direction of each edge, markers, and the drawing constraints attached to
// the element. Every other graph class of the toolkit embeds one.
//
// The members are defined in several files by topic:
//   _zx4_undi_graph.cpp          structure, ids, copies, nodes, edges, directions, markers
//   _zx4_undi_graph_constraints.cpp  the constraint store and notifications
//   further topics in their own _zx4_undi_graph_*.cpp files.

#include <memory>
#include <ostream>
#include <unordered_set>
#include <vector>

#include "_zx4_basic.h"
#include "_zx4_constraint.h"
#include "_zx4_records.h"

// The markers and the constraints of one node or edge. Most elements carry
// neither, so a record holds them behind a pointer made on the first write
// (records are many: every node and edge of every graph); without one they
// read as empty lists. Copies are deep.
class element_extras {
 public:
  element_extras() = default;
  element_extras(const element_extras& o) : p_(o.p_ ? new lists(*o.p_) : nullptr) {}
  element_extras(element_extras&&) noexcept = default;
  element_extras& operator=(const element_extras& o) {
    if (this != &o) p_.reset(o.p_ ? new lists(*o.p_) : nullptr);
    return *this;
  }
  element_extras& operator=(element_extras&&) noexcept = default;

  const list<int>& markers() const { return p_ ? p_->markers : none().markers; }
  const list<constraint>& constraints() const { return p_ ? p_->constraints : none().constraints; }
  list<int>& markers_to_write() { return made().markers; }
  list<constraint>& constraints_to_write() { return made().constraints; }
  void clear_markers() {
    if (p_) p_->markers.clear();
  }
  void remove_marker(int m) {
    if (p_) p_->markers.remove_first(m);
  }

 private:
  struct lists {
    list<int> markers;
    list<constraint> constraints;
  };
  static const lists& none() {
    static const lists empty;
    return empty;
  }
  lists& made() {
    if (!p_) p_.reset(new lists());
    return *p_;
  }
  std::unique_ptr<lists> p_;
};

struct struct_undi_node_info {
  int id = -1;
  bool in_edges_valid = false;
  bool out_edges_valid = false;
  list<edge> in_edges;    // directed edges whose stop is the node
  list<edge> out_edges;   // directed edges whose start is the node
  list<edge> adj_edges;   // every edge at the node in cyclic order (a loop once)
  element_extras extras;  // markers and constraints
};

struct struct_undi_edge_info {
  int id = -1;
  node source = nullptr;
  node target = nullptr;
  node start = nullptr;  // nil: undirected
  list_item pos_in_in_edges = nullptr;
  list_item pos_in_out_edges = nullptr;
  list_item pos_in_source_adj_edges = nullptr;
  list_item pos_in_target_adj_edges = nullptr;  // for a loop the same item as the source's
  element_extras extras;                        // markers and constraints
};

class undi_graph;

// Elements by id. Most graphs are small (split pieces, skeletons, tree
// pieces), so the first few ids stand in the object itself and are found by
// a scan; a graph that grows beyond them moves them to a hashed map for good.
// Reading an id that no element has gives null. O(1) expected per operation.
template <class H>
class id_index {
 public:
  H get(int id) const {
    if (big_) return map_.get(id);
    for (int i = 0; i < n_; ++i)
      if (ids_[i] == id) return hs_[i];
    return nullptr;
  }
  void set(int id, H h) {
    if (big_) {
      map_[id] = h;
      return;
    }
    for (int i = 0; i < n_; ++i)
      if (ids_[i] == id) {
        hs_[i] = h;
        return;
      }
    if (n_ == kSmall) {
      go_big(2 * kSmall);
      map_[id] = h;
      return;
    }
    ids_[n_] = id;
    hs_[n_] = h;
    ++n_;
  }
  void undefine(int id) {
    if (big_) {
      map_.undefine(id);
      return;
    }
    for (int i = 0; i < n_; ++i)
      if (ids_[i] == id) {
        --n_;
        ids_[i] = ids_[n_];
        hs_[i] = hs_[n_];
        return;
      }
  }
  // The number of ids that find an element. O(1).
  int size() const { return big_ ? static_cast<int>(map_.size()) : n_; }
  // Forgets every entry; a hashed map keeps its room.
  void clear() {
    n_ = 0;
    if (big_) map_.clear();
  }
  void reserve(std::size_t n) {
    if (big_)
      map_.reserve(n);
    else if (n > static_cast<std::size_t>(kSmall))
      go_big(n);
  }

 private:
  static constexpr int kSmall = 8;
  void go_big(std::size_t n) {
    map_.reserve(n);
    for (int i = 0; i < n_; ++i) map_[ids_[i]] = hs_[i];
    n_ = 0;
    big_ = true;
  }
  int ids_[kSmall];
  H hs_[kSmall];
  int n_ = 0;
  bool big_ = false;
  kit::h_map<int, H> map_{nullptr};
};

// The structures a graph holds. share_structures_of lets two graphs hold the
// same set for a while; the set is freed when its last holder lets it go, and
// its constraints name the holder that took it last.
struct undi_graph_structures : record_holders<undi_graph> {
  kit::graph nodes_and_edges;
  node_map<struct_undi_node_info> node_info;
  edge_map<struct_undi_edge_info> edge_info;
  list<constraint> constraints;
  id_index<node> node_with_id;
  id_index<edge> edge_with_id;
  kit::h_map<int, constraint> constraint_with_id{nullptr};
  int max_node_id = -1;
  int max_edge_id = -1;
  int max_constraint_id = -1;
  bool in_out_lists_refresh = true;
};

class undi_graph {
 public:
  // ---------------------------------------------------------------- life cycle
  undi_graph();
  explicit undi_graph(const kit::graph& G);
  undi_graph(const undi_graph& g);
  ~undi_graph();
  undi_graph& operator=(const kit::graph& G);
  undi_graph& operator=(const undi_graph& g);
  void clear();

  // Internal structures, for the derived graph classes. The constraints go
  // with the structures: they name the graph that took the structures last
  // (the one before it again when it lets them go), and are deleted when the
  // last graph holding the structures lets them go. O(1) plus the constraints.
  void local_new() { s_.renew(); }
  void local_del() { s_.release(); }
  void local_renew() { s_.renew(); }
  void local_init() {}
  std::shared_ptr<undi_graph_structures> get_internal_structures() const { return s_.get(); }
  void set_internal_structures(std::shared_ptr<undi_graph_structures> s) { s_.set(std::move(s)); }
  void share_structures_of(undi_graph& g) {
    if (&g != this) s_.share(g.s_);
  }
  // Fresh empty structures; the old ones stay with whoever shares them.
  void forget_structures() { s_.forget(); }

  // Room, taken at once, for the records of `nodes` more nodes and `edges`
  // more edges than the graph has made so far, for a builder that knows
  // how many it will add: the record maps then never move while they fill.
  // Nothing a query or an edit sees changes. O(room taken).
  void reserve(int nodes, int edges);

 protected:
  // What operator=(g) makes of this graph; when no other graph holds this
  // graph's structures they are emptied and filled again, their tables
  // keeping their room, instead of being replaced by new ones. Maps built on
  // this graph before must not be used on it afterwards. O(n + m) expected.
  void copy_reusing_structures(const undi_graph& g);
  // A graph without structures, for a derived graph that takes another's at
  // once (share_structures_of): only that, or destruction, may follow. O(1).
  struct no_structures_tag {};
  explicit undi_graph(no_structures_tag) {}

 public:
  // ---------------------------------------------------------------- queries
  const kit::graph& nodes_and_edges() const { return s_->nodes_and_edges; }
  int id(node v) const { return s_->node_info[v].id; }
  int id(edge e) const { return s_->edge_info[e].id; }
  int id(constraint c) const { return c->get_id(); }
  int type_of_constraint(constraint c) const { return c->get_type(); }
  int get_max_node_id() const { return s_->max_node_id; }
  int get_max_edge_id() const { return s_->max_edge_id; }
  int get_max_constraint_id() const { return s_->max_constraint_id; }
  int number_of_nodes() const { return s_->nodes_and_edges.number_of_nodes(); }
  int number_of_edges() const { return s_->nodes_and_edges.number_of_edges(); }
  int number_of_constraints() const { return s_->constraints.size(); }
  node first_node() const { return s_->nodes_and_edges.first_node(); }
  node last_node() const { return s_->nodes_and_edges.last_node(); }
  node succ_node(node v) const { return kit::graph::succ_node(v); }
  node pred_node(node v) const { return kit::graph::pred_node(v); }
  edge first_edge() const { return s_->nodes_and_edges.first_edge(); }
  edge last_edge() const { return s_->nodes_and_edges.last_edge(); }
  edge succ_edge(edge e) const { return kit::graph::succ_edge(e); }
  edge pred_edge(edge e) const { return kit::graph::pred_edge(e); }
  node find_node(int id) const { return s_->node_with_id.get(id); }
  edge find_edge(int id) const { return s_->edge_with_id.get(id); }
  // Node and edge order without a copy, for range-for; do not delete the
  // element the walk stands on (walk all_nodes() / all_edges() to delete).
  kit::graph::chain_range<node> nodes() const { return s_->nodes_and_edges.all_nodes(); }
  kit::graph::chain_range<edge> edges() const { return s_->nodes_and_edges.all_edges(); }

  // ---------------------------------------------------------------- ids
  void assign_id(node v, int id = AUTO_ID);
  void assign_id(edge e, int id = AUTO_ID);
  void assign_id(constraint c, int id = AUTO_ID);
  // Raises, through the error handler, the error that a new element given
  // id would raise ("illegal id.", "duplicate id.", "no free id left."), and
  // changes nothing: an edit checks its ids with these before its first
  // change, so that a refused edit leaves the graph as it was. O(1) expected.
  void check_new_node_id(int id) const;
  void check_new_edge_id(int id) const;
  void check_new_constraint_id(int id) const;
  // Raises what the last of `nodes` new nodes, then of `edges` new edges,
  // then of `constraints` new constraints would raise, all made with
  // AUTO_ID, when fewer ids of that kind are left above the max id; changes
  // nothing. For an edit that knows how many it makes. O(1).
  void check_auto_ids(long long nodes, long long edges, long long constraints = 0) const;
  // The same for an edit that makes several elements: it tells the ids in
  // the order in which it will make the elements, before it makes any. Each
  // id raises what its creation would raise at that point, the ids told
  // before counting as taken (AUTO_ID takes the one after the highest);
  // nothing of the graph changes, and the graph must not change while the
  // object lives. O(1) expected per id.
  class new_id_check {
   public:
    explicit new_id_check(const undi_graph& g);
    void node_id(int id);
    void edge_id(int id);
    void constraint_id(int id);

    // The ids of one kind told so far and the highest id they reach.
    struct told_ids {
      int max;
      std::vector<int> few;
      std::unordered_set<int> many;
      bool holds(int id) const;
      void take(int id);
    };

   private:
    const undi_graph& g_;
    told_ids nodes_, edges_, constraints_;
  };
  int generate_node_id();
  int generate_edge_id();
  int generate_constraint_id();
  void update_max_node_id();
  void update_max_edge_id();
  void update_max_constraint_id();
  void rise_max_node_id(int n);
  void rise_max_edge_id(int n);
  void rise_max_constraint_id(int n);
  // The max ids of nodes, edges and constraints raised to g's, so that a
  // copy of g (whose max ids are the largest ids present) hands out the ids
  // g would: for an edit tried on a copy first. None may be above g's. O(1)
  void rise_max_ids_to(const undi_graph& g);
  // The max id back to n, for an edit that refuses after it made and deleted
  // elements of its own: their ids are handed out again. No element may
  // hold an id above n; n above the max changes nothing. O(1).
  void lower_max_edge_id(int n);

  // Matching elements of another graph by equal ids.
  node corresponding_node(node v, const undi_graph& g) const;
  edge corresponding_edge(edge e, const undi_graph& g) const;
  constraint corresponding_constraint(constraint c, const undi_graph& g) const;
  // O(n + max id): M[v] := g's node with the id of v, or nil.
  void build_node_correspondence_by_id(const undi_graph& g, node_map<node>& M) const;
  void build_edge_correspondence_by_id(const undi_graph& g, edge_map<edge>& M) const;

  // ---------------------------------------------------------------- ends and directions
  node source(edge e) const { return s_->edge_info[e].source; }
  node target(edge e) const { return s_->edge_info[e].target; }
  node start(edge e) const { return s_->edge_info[e].start; }
  node stop(edge e) const;
  node opposite(node v, edge e) const { return kit::graph::opposite(v, e); }
  bool node_belongs_to_edge(node v, edge e) const;
  bool edge_is_directed(edge e) const { return s_->edge_info[e].start != nullptr; }
  bool all_edges_are_directed() const;
  node node_between_edges(edge e1, edge e2) const;
  edge find_edge_between(node v, node w) const;
  list<edge> edges_between(node v, node w) const;
  bool is_multiple_edge(edge e) const;
  edge find_directed_edge(node v, node w);
  edge find_reverse_edge(edge e);

  // ---------------------------------------------------------------- degrees and node predicates
  int degree(node v) const { return s_->node_info[v].adj_edges.size(); }
  int in_degree(node v) const { return s_->node_info[v].in_edges.size(); }
  int out_degree(node v) const { return s_->node_info[v].out_edges.size(); }
  int max_degree() const;
  int min_degree() const;
  bool is_source(node v) const { return in_degree(v) == 0; }
  bool is_target(node v) const { return out_degree(v) == 0; }
  bool is_extremal(node v) const { return is_source(v) || is_target(v); }
  bool is_internal(node v) const { return !is_extremal(v); }
  bool is_switch(node v, edge e) const;
  bool is_not_switch(node v, edge e) const { return !is_switch(v, e); }

  // ---------------------------------------------------------------- iteration
  edge first_in_edge(node v);
  edge first_out_edge(node v);
  edge first_adj_edge(node v) const;
  edge last_in_edge(node v);
  edge last_out_edge(node v);
  edge last_adj_edge(node v) const;
  edge in_succ(edge e, node v);
  edge out_succ(edge e, node v);
  edge adj_succ(edge e, node v) const;
  edge in_pred(edge e, node v);
  edge out_pred(edge e, node v);
  edge adj_pred(edge e, node v) const;
  edge cyclic_in_succ(edge e, node v);
  edge cyclic_out_succ(edge e, node v);
  edge cyclic_adj_succ(edge e, node v) const;
  edge cyclic_in_pred(edge e, node v);
  edge cyclic_out_pred(edge e, node v);
  edge cyclic_adj_pred(edge e, node v) const;
  list_item pos_of_edge_in_adj_edges_of_node(edge e, node v) const;

  // ---------------------------------------------------------------- lists (copies)
  list<edge> in_edges(node v);
  list<edge> out_edges(node v);
  list<edge> adj_edges(node v) const { return s_->node_info[v].adj_edges; }
  list<node> adj_nodes(node v) const;
  list<node> all_nodes() const;
  list<edge> all_edges() const;

  // ---------------------------------------------------------------- markers
  void mark(node v, int m);
  void mark(edge e, int m);
  void mark(node v, const list<int>& ms);
  void mark(edge e, const list<int>& ms);
  void unmark(node v, int m);
  void unmark(edge e, int m);
  void unmark_all(node v);
  void unmark_all(edge e);
  list<int> markers(node v) const { return s_->node_info[v].extras.markers(); }
  list<int> markers(edge e) const { return s_->edge_info[e].extras.markers(); }
  bool node_has_marker(node v, int m) const;
  bool edge_has_marker(edge e, int m) const;
  node find_node_with_marker(int m) const;
  edge find_edge_with_marker(int m) const;
  list<node> nodes_with_marker(int m) const;
  list<edge> edges_with_marker(int m) const;
  list<edge> adj_edges_with_marker(node v, int m) const;
  list<edge> adj_edges_without_marker(node v, int m) const;
  list<edge> in_edges_with_marker(node v, int m) const;
  list<edge> out_edges_with_marker(node v, int m) const;

  // ---------------------------------------------------------------- creation and deletion
  node new_node(int id = AUTO_ID);
  node new_node(list<node> L, int id = AUTO_ID);
  edge new_edge(node v1, node v2, int id = AUTO_ID);
  edge new_edge(node v1, edge e1, node v2, int id, int dir);
  edge new_edge(node v1, edge e1, node v2, edge e2, int id, int dir);
  void del_edge(edge e);
  void del_node(node v);

  // ---------------------------------------------------------------- directions and ends
  void make_directed(edge e, node v);
  void make_undirected(edge e);
  void make_undirected();
  void make_source(node v);
  void make_sink(node v);
  void reverse(edge e);
  void set_source(edge e, node v);

  // ---------------------------------------------------------------- list maintenance
  void disable_in_out_lists_refresh() { s_->in_out_lists_refresh = false; }
  void enable_in_out_lists_refresh();
  void refresh_in_edges(node v);
  void refresh_out_edges(node v);
  void invalidate_in_edges(node v) { s_->node_info[v].in_edges_valid = false; }
  void invalidate_out_edges(node v) { s_->node_info[v].out_edges_valid = false; }
  void remove_from_in_edges(edge e);
  void remove_from_out_edges(edge e);
  void remove_from_adj_edges(edge e);

  // ---------------------------------------------------------------- constraint store
  constraint find_constraint(int id) const { return s_->constraint_with_id.get(id); }
  constraint first_constraint() const;
  constraint succ_constraint(constraint c) const;
  const list<constraint>& all_constraints() const { return s_->constraints; }
  list<constraint> constraints_on_edge(edge e) const { return s_->edge_info[e].extras.constraints(); }
  list<constraint> constraints_on_node(node v) const { return s_->node_info[v].extras.constraints(); }
  list<constraint>& constraint_list_of_edge(edge e) { return s_->edge_info[e].extras.constraints_to_write(); }
  list<constraint>& constraint_list_of_node(node v) { return s_->node_info[v].extras.constraints_to_write(); }
  // The graph's own list, for the constraints' registration.
  list<constraint>& constraint_list() { return s_->constraints; }
  // How many constraints the answers to a split of e (of v), and to a merge
  // of e1 and e2 (of v1 and v2, the first told first), make: an edit checks
  // their ids before it changes anything. O(constraints at the elements)
  int constraints_made_by_split(edge e) const;
  int constraints_made_by_split(node v) const;
  int constraints_made_by_merge(edge e1, edge e2) const;
  int constraints_made_by_merge(node v1, node v2) const;

  constraint copy_constraint(constraint c);
  void del_constraint(constraint c);
  void del_constraints_type(int type);
  void del_all_constraints();
  void del_constraints_on_edge(edge e);
  void del_constraints_on_node(node v);
  void del_constraints_type_on_edge(int type, edge e);
  void del_constraints_type_on_node(int type, node v);

  // Notifications raised by the structural edits.
  void update_constraints_after_del_edge(edge e);
  void update_constraints_after_del_node(node v);
  void update_constraints_after_split_edge(edge e, edge e1, edge e2);
  void update_constraints_after_split_node(node v, node v1, node v2);
  void update_constraints_after_merge_edges(edge e1, edge e2, edge e);
  void update_constraints_after_merge_nodes(node v1, node v2, node v);
  void update_constraints_after_edge_translation(edge e, node v, node w, edge e1, node v1, node w1);
  void update_constraints_on_path_replacing_edge(edge e, undi_graph& ug, list<edge> p);
  void copy_constraints_of_path(list<edge>& p, undi_graph& ug);

  std::ostream& print(constraint c, std::ostream& os) const;
  void print_constraints_on_node(node v, std::ostream& os);
  void print_constraints_on_edge(edge e, std::ostream& os);
  void print_constraints(std::ostream& os) const;

  // ---------------------------------------------------------------- constraint kinds
  // Creation of each kind (the classes are in _zx4_constraint_kinds.h): the
  // constraint joins the graph and its elements, then takes the id (AUTO_ID:
  // the next free one). O(1) unless said.
  constraint new_constraint_uncrossable_edge(edge e, int id = AUTO_ID);
  // b: NONE or ANY (bend_constraint_type, _zx4_constraint_kinds.h); MINIMAL
  // is refused.
  constraint new_constraint_number_of_bends_on_edge(edge e, int b, int id = AUTO_ID);
  // v: the end of e from which the bends are read.
  constraint new_constraint_bend_direction_on_edge(edge e, node v, int id = AUTO_ID);
  constraint new_constraint_same_face_node(node v, int label, int id = AUTO_ID);
  // One constraint per node of L, in L's order, each with AUTO_ID. O(|L|).
  list<constraint> new_constraint_same_face_nodes(list<node> L, int label);
  // O(|L|).
  constraint new_constraint_same_face_ordered_nodes(list<node> L, int id = AUTO_ID);
  // At most one of each per node: an existing one takes the value and the id.
  // O(number of constraints on v).
  constraint new_constraint_node_width(node v, double width, int id = AUTO_ID);
  constraint new_constraint_node_height(node v, double height, int id = AUTO_ID);
  // alpha: an angle_type code; v must be an end of e.
  constraint new_constraint_angle_sweep(node v, edge e, int alpha, int id = AUTO_ID);
  constraint new_constraint_edge_attachment_wrt_previous_corner(node v, edge e, int value, int id = AUTO_ID);
  constraint new_constraint_min_tieing(int value, int id = AUTO_ID);

  // ---------------------------------------------------------------- structural editing
  // Compound edits never move an edge: they make it again at its new place,
  // hand over id, markers, orientation, direction and constraints, and delete
  // the old one. Callers keep ids, not handles, across them.

  // Splits v into two new nodes: the first takes the cyclic run e1, ..., e2 of
  // v's rotation, the second the other edges (a loop stays a loop at its
  // half). Returns the new edge joining them, directed from the first to the
  // second; it and the second node carry marker 38. O(deg v).
  edge split_node(node v, edge e1, edge e2);
  // Replaces both ends of e (not a loop) by one new node, deleting the edges
  // parallel to e; the new node has a fresh id. O(deg s + deg t).
  node contract_edge(edge e);
  // Contracts every edge with marker 38; each new node takes the smaller id of
  // the contracted edge's ends. Returns the new nodes. O(m + degrees of the
  // contracted ends).
  list<node> contract_split_edges();
  // Replaces the two edges of a degree-2 node (no loop) and the node by one
  // edge between its neighbours, with the smaller of the two ids. O(deg).
  edge weld_edges_at_node(node v);
  // Subdivides every further edge between two nodes (beyond the first in the
  // rotation) by a new node with marker 36; returns those nodes. O(n + m).
  list<node> split_multiple_edges();
  // Deletes edges until no node's degree exceeds bound, each time at a node
  // of highest degree the edge to its neighbour of highest degree. Returns the
  // number deleted. O((n + d) log n + d * max degree) for d deletions.
  int reduce_degree(int bound);
  // Replaces e by a copy of the path p of G2 (node ids, edge ids, markers,
  // directions and constraints of p), whose ends have the ids of e's ends.
  // Returns the new edges in path order. O(|p| + constraints of p).
  list<edge> replace_edge_with_path_of_graph(edge e, list<edge> p, undi_graph& G2);
  // O(n).
  int number_of_unmarked_nodes() const;
  // Replaces e of G by a path through new nodes with the given ids (the first
  // and the last are the ids of e's ends), the edges taking edge_ids in order
  // (AUTO_ID once they run out). The new edges are undirected and unmarked.
  // Returns them in path order. O(length of the path).
  friend list<edge> replace_edge_of_undi_graph(undi_graph& G, edge e, list<int> node_ids, list<int> edge_ids);

  // ---------------------------------------------------------------- algorithms and planar embedding
  // Results go into node arrays that the caller builds on nodes_and_edges()
  // and into lists that the caller owns; the searches neither clear nor size
  // them: reached must be false for the nodes still to visit, and lists are
  // appended to. Nodes are taken in node order, the edges around a node in
  // rotation order. Every search is iterative.

  // comp(v) := the number of v's connected component, counted from 1 in node
  // order; returns the number of components. O(n + m).
  int connected_components(node_array<int>& comp) const;
  // Exactly one component (an empty graph is not connected). O(n + m).
  bool is_connected() const;
  // Two nodes joined by an edge count as biconnected, a single node does not;
  // false for an empty graph. Depth-first low points (Hopcroft-Tarjan). O(n + m).
  bool is_biconnected() const;
  // The component of the first node has no cycle (loops and multiple edges
  // are cycles); true for an empty graph. O(n + m).
  bool is_acyclic() const;
  // Nodes without entering or without leaving edges. O(n).
  int number_of_extremal_nodes() const;
  // Every edge directed, no directed cycle, exactly one node without entering
  // edges (s) and one without leaving edges (t). O(n + m).
  bool is_st_digraph(node& s, node& t) const;
  // Degree below 4, extremal, or at most two switches between leaving and
  // entering edges around v (a pair with an undirected edge is no switch). O(deg v).
  bool is_candidate_node(node v) const;
  bool is_candidate() const;  // O(n + m)

  // Depth-first search from v: newly reached nodes get their father edge and
  // are appended to order; true when a non-tree edge (also a loop or a
  // multiple edge) was met. O(size of v's component).
  bool dfs(node v, node_array<bool>& reached, node_array<edge>& father, list<node>& order) const;
  // Breadth-first search from v, with dist counted in edges. O(size of v's component).
  bool bfs(node v, node_array<bool>& reached, node_array<edge>& father, node_array<int>& dist,
           list<node>& order) const;
  // Depth-first search from root that starts at the edge first (null: the
  // first edge of root's rotation) and gives every node u the two reachable
  // nodes of smallest depth-first number, low1[u] and low2[u], and the size
  // of its search subtree; root_split := root has not exactly one child.
  // Hopcroft-Tarjan low points. O(n + m).
  bool dfs_lowpoints(node root, edge first, node_array<bool>& reached, node_array<edge>& father,
                     list<node>& order, node_array<node>& low1, node_array<node>& low2, node_array<int>& size,
                     bool& root_split) const;
  // Splits the edges, in edge order, into those of a depth-first spanning tree
  // of v's component (v null: the first node) and the rest; both lists must
  // be empty (fatal otherwise). false for an empty graph. O(n + m).
  bool spanning_tree(list<edge>& spanned, list<edge>& unspanned, node v = NULL_NODE) const;
  // Appends every edge of v's component, breadth first, in the order of first
  // discovery; nodes already reached are not expanded (v always is). O(edges met).
  void bfs_edges(node v, node_array<bool>& reached, list<edge>& out) const;
  // flag 0: a when num[a] < num[b], else b; flag 1: a when num[a] > num[b], else b. O(1).
  node min_node_by_number(node a, node b, const node_array<int>& num, int flag) const;
  // A path with fewest edges from v to w, its nodes (v ... w) and edges put
  // in front of the lists; the number of its edges, INT_MAX when w is not
  // reached. O(n + m).
  int find_shortest_path(node v, node w, list<node>& nodes, list<edge>& edges) const;
  // level(v) := the number of edges of the longest directed path ending at v
  // (entering edges only); on a directed cycle the values are no path lengths
  // but the walk ends. O(n + m).
  void longest_path_levels(node_array<int>& level);
  // st-numbering for the edge e joining s and t: s gets 1, t the number of
  // nodes, every other node has a neighbour below and one above it. Fatal
  // when the graph is not biconnected. Even-Tarjan path finding. O(n + m).
  void st_number(edge e, node s, node_array<int>& st) const;
  // Directs every edge from its end with the lower st-number for s and t (an
  // s-t edge is added for the numbering and deleted again when there is none;
  // its id stays counted). O(n + m).
  void make_st_orientation(node s, node t);
  // Directs every edge: from its source (flag false) or, with flag true, from
  // its source or its target by one random_int draw per edge. O(m).
  void make_directed_random(bool flag);

  // Every node takes the rotation of the node with its id in G2, the edges
  // matched by id. Every node and every edge of this graph must have its
  // counterpart there, at the same nodes (fatal otherwise, before anything
  // changes). O(n + m + max id).
  void make_embedding_as(const undi_graph& G2);
  // Unless v is a candidate node, its rotation becomes: entering edges, then
  // leaving edges, then undirected edges, each group in the platform graph's
  // order at v. O(deg v).
  void make_embedding_cand(node v);
  void make_embedding_cand_all();  // O(n + m)
  // Splits every node with at least two entering and two leaving edges into a
  // node with the entering (and undirected) edges, which keeps the id, and a
  // node with the leaving edges, joined by a new edge directed from the first
  // (marker 38); returns the new edges. O(n + m).
  list<edge> expand_mixed_nodes();
  // Joins the first node of every component to the first node of the
  // component met before it (node order); returns the new edges (marker 37). O(n + m).
  list<edge> make_connected();
  // When the graph is planar, every rotation becomes that of one planar
  // embedding (the platform graph's order follows); otherwise nothing
  // changes. Ids, directions, markers and constraints are untouched.
  // Boyer-Myrvold. O(n + m).
  bool make_planar_embedding_simple();
  // The same, with multiple edges at distinct places of the rotations. O(n + m).
  bool make_planar_embedding();
  // A planar embedding in which every node is a candidate node: the entering
  // edges of every node in one run and its leaving edges in another; false
  // (nothing changed) when there is none of this kind. O(n + m).
  bool make_embedding_cand_planar();
  // Rebuilds the graph as a random planar biconnected graph of n nodes
  // (at least the triangle): an edge insertion with probability 1 - prob_iv
  // (both ends below max_degree, kept when the graph stays planar), else a
  // node put on a random edge; without keep_multiple, multiple edges are
  // thinned to one. Node and edge ids run from 0 without gaps. prob_iv must
  // lie strictly between 0 and 1 (fatal otherwise). Returns the number of
  // nodes. O(n^3 (n + m)) in the worst case of failed insertion tries.
  int generate_plan_biconnected(int n, double prob_iv, int max_degree, bool keep_multiple);

  // ---------------------------------------------------------------- planarization
  // (defined in _zx4_planarize.cpp; crossing_manager and the dual are in
  // _zx4_planarize.h)

  // Makes the connected graph planar: an edge that cannot be drawn without
  // crossings is routed through the faces along a shortest path of the dual,
  // and each crossing becomes a node with marker 3 and degree 4. Uncrossable
  // edges are never crossed; the nodes of one same-face label end up on one
  // face, those of an ordered same-face list on one face in list order. Node
  // ids stay; each edge's id stays on one piece of the chain that replaces it;
  // every created id exceeds every id held before. Option 0 grows a planar
  // subgraph by planarity tests, option 1 takes a spanning tree and refuses
  // uncrossable edges and same-face constraints. Returns the number of
  // crossing nodes, or INT_MAX with the graph unchanged. Handles taken before
  // are invalid afterwards. Incremental edge insertion over a greedy maximal
  // planar subgraph (Boyer-Myrvold tests); O(m (n + m)) for the tests plus
  // O(|region searched| + |faces split|) per inserted edge.
  int planarize(int option = 0);
  // The core on a prepared copy: U holds the uncrossable edges, C the gadget
  // cycle edges (steer the planar subgraph, never kept). On success the graph
  // is replaced by the planarized one; false leaves it unchanged. Cost as planarize.
  bool planarize_incremental(list<edge> U, list<edge> C, int option);
  // The chain in this graph of the edge with e's id (e an edge of g), walking
  // straight through nodes with marker 3; from the end on the target side to
  // the end on the source side; empty when no edge has that id. O(chain).
  list<edge> edge_chain_with_marker(edge e, const undi_graph& g) const;

  // ---------------------------------------------------------------- graph section format and diagnostics
  // The "<UNDISECTION>" text form: every node with its id and, in rotation
  // order, every edge at it with its id and direction mark ("->" start, "<-"
  // stop, "--" undirected). Markers and constraints are not written. Ids are
  // plain decimal digits, whatever the global or the stream's locale.
  // false when the file cannot be opened or the stream fails while writing.
  bool write(const std::string& file_name) const;
  // false (graph unchanged) when the file cannot be opened or is a folder.
  // O(section size).
  bool read(const std::string& file_name);
  // false when the stream fails. O(n + m).
  bool append_section_to_fstream(std::ostream& os) const;
  // Replaces the whole graph by the section at the stream's position; ids are
  // matched through hashed maps. Every failure, a read error of the stream
  // included, is a fatal error that leaves the graph as it was; the stream
  // raises no exception of its own. O(section size + backward walks to the
  // nearest already created edge in each node's list).
  void read_section_from_fstream(std::istream& is);
  // Mode 0 adjacency by node, 1 edge list, 4 rotations with directions and the
  // constraints; any other mode prints nothing. O(n + m).
  void print(int mode, std::ostream& os) const;
  void print(int mode = 0) const;  // on standard output
  // "(" id ")" and "-" id "-"; without a stream on standard output.
  std::ostream& print(node v, std::ostream& os) const;
  std::ostream& print(edge e, std::ostream& os) const;
  std::ostream& print(node v) const;
  std::ostream& print(edge e) const;
  // Checks that every edge in a node's rotation has that node as an end and
  // keeps its own item there, and that the platform graph's order at the node
  // is the rotation; then that every node, edge and constraint has an id from
  // 0 to its kind's max id and is found by it, and that the id maps find no
  // other id. true, or a report on standard output and a fatal error.
  // O(n + m + constraints).
  bool internal_consistency_check() const;

 protected:
  kit::graph& platform_graph() { return s_->nodes_and_edges; }
  struct_undi_node_info& node_rec(node v) { return s_->node_info[v]; }
  struct_undi_edge_info& edge_rec(edge e) { return s_->edge_info[e]; }
  const struct_undi_node_info& node_rec(node v) const { return s_->node_info[v]; }
  const struct_undi_edge_info& edge_rec(edge e) const { return s_->edge_info[e]; }

 private:
  // contract_split_edges past its look at the ids: the edges of these ids.
  list<node> contract_edges_with_ids(const list<int>& split_ids);
  // assign_id for an element just made, whose id check_new_*_id has let
  // pass before the element was made. O(1) expected.
  void take_checked_id(node v, int id);
  void take_checked_id(edge e, int id);
  template <class Dispatch>
  void dispatch_constraints(const list<constraint>& element_list, Dispatch&& react);
  void copy_from(const undi_graph& g, bool reuse = false);
  // The copy of g's nodes, edges and rotations into fresh structures. O(n + m).
  void build_copy_of(const undi_graph& g);
  // No cycle of directed edges (undirected edges are ignored); a directed
  // loop is a cycle. Kahn's topological sort on the graph itself. O(n + m).
  bool has_no_directed_cycle() const;
  // The one step behind every first/last/succ/pred member: in the entering,
  // leaving or rotation list of v. O(1).
  enum class edge_list { in, out, adj };
  enum class list_step { succ, pred, cyclic_succ, cyclic_pred };
  template <edge_list L, list_step S>
  edge step_in_list(edge e, node v) const;
  // The writers of the rotations, which keep the platform graph's order at
  // every node equal to the rotation. A new edge, with its ends, positions
  // and no markers in its record: appended at both ends, or beside the item
  // p1 of v1's rotation and beside p2 around v2 (null: appended). O(1).
  edge link_new_edge(node v1, node v2);
  edge link_new_edge(node v1, list_item p1, node v2, list_item p2, int dir);
  // Makes order the rotation of v (and the platform graph's order at v). O(deg v).
  void install_rotation(node v, const std::vector<edge>& order);
  // O(deg v).
  bool ring_agrees_with_rotation(node v) const;
  // A report on standard output and a fatal error when they differ. O(deg v).
  void check_ring_agrees_with_rotation(node v) const;
  void reset_structures_keeping_graph(bool refresh);
  // The structures (held by this graph alone) as fresh ones, emptied in
  // place: the constraints go as when the last holder lets them go. O(n + m).
  void empty_structures(bool refresh);

  struct record_hooks {
    // Constraints detach themselves from the records of their elements, so
    // they go while those records still exist.
    static void last_holder_leaves(undi_graph& g);
    static void owner_changed(undi_graph& new_owner);
  };
  layer_records<undi_graph, undi_graph_structures, record_hooks> s_{*this};
};

// Inline: a hand-over of structures without constraints costs next to nothing.
inline void undi_graph::record_hooks::last_holder_leaves(undi_graph& g) {
  // The last holder owns the structures, so the constraints name it already
  // unless one was handed around by hand; del_constraint insists on it.
  list<constraint>& held = g.s_->constraints;
  if (held.empty()) return;
  for (constraint c : held) c->set_owner(&g);
  while (!held.empty()) g.del_constraint(held.back());
}

inline void undi_graph::record_hooks::owner_changed(undi_graph& new_owner) {
  for (constraint c : new_owner.s_->constraints) c->set_owner(&new_owner);
}

// Replaces edge e of G by a path through new nodes with the given ids.
list<edge> replace_edge_of_undi_graph(undi_graph& G, edge e, list<int> node_ids, list<int> edge_ids);
