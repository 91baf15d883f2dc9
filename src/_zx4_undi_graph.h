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
#include <vector>

#include "_zx4_basic.h"
#include "_zx4_constraint.h"

struct struct_undi_node_info {
  int id = -1;
  list<edge> in_edges;   // directed edges whose stop is the node
  list<edge> out_edges;  // directed edges whose start is the node
  list<edge> adj_edges;  // every edge at the node in cyclic order (a loop once)
  bool in_edges_valid = false;
  bool out_edges_valid = false;
  list<int> markers;
  list<constraint> constraints;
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
  list<int> markers;
  list<constraint> constraints;
};

// The structures a graph holds. share_structures_of lets two graphs hold the
// same set for a while; the set is freed when its last holder lets it go.
struct undi_graph_structures {
  kit::graph nodes_and_edges;
  node_map<struct_undi_node_info> node_info;
  edge_map<struct_undi_edge_info> edge_info;
  list<constraint> constraints;
  kit::h_map<int, node> node_with_id{nullptr};
  kit::h_map<int, edge> edge_with_id{nullptr};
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

  // Internal structures, for the derived graph classes.
  void local_new();
  void local_del();
  void local_renew();
  void local_init() {}
  std::shared_ptr<undi_graph_structures> get_internal_structures() const { return s_; }
  void set_internal_structures(std::shared_ptr<undi_graph_structures> s) { s_ = std::move(s); }
  void share_structures_of(undi_graph& g);
  void forget_structures();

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
  int generate_node_id();
  int generate_edge_id();
  int generate_constraint_id();
  void update_max_node_id();
  void update_max_edge_id();
  void update_max_constraint_id();
  void rise_max_node_id(int n);
  void rise_max_edge_id(int n);
  void rise_max_constraint_id(int n);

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
  list<int> markers(node v) const { return s_->node_info[v].markers; }
  list<int> markers(edge e) const { return s_->edge_info[e].markers; }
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
  list<constraint> constraints_on_edge(edge e) const { return s_->edge_info[e].constraints; }
  list<constraint> constraints_on_node(node v) const { return s_->node_info[v].constraints; }
  list<constraint>& constraint_list_of_edge(edge e) { return s_->edge_info[e].constraints; }
  list<constraint>& constraint_list_of_node(node v) { return s_->node_info[v].constraints; }
  // The graph's own list, for the constraints' registration.
  list<constraint>& constraint_list() { return s_->constraints; }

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

  // ---------------------------------------------------------------- structural editing

  // ---------------------------------------------------------------- algorithms and planar embedding

  // ---------------------------------------------------------------- graph section format and diagnostics
  // The "<UNDISECTION>" text form: every node with its id and, in rotation
  // order, every edge at it with its id and direction mark ("->" start, "<-"
  // stop, "--" undirected). Markers and constraints are not written.
  // false when the file cannot be opened or the stream fails while writing.
  bool write(const std::string& file_name) const;
  // false (graph unchanged) when the file cannot be opened. O(section size).
  bool read(const std::string& file_name);
  // false when the stream fails. O(n + m).
  bool append_section_to_fstream(std::ostream& os) const;
  // Replaces the whole graph by the section at the stream's position; ids are
  // matched through hashed maps. O(section size + backward walks to the
  // nearest already created edge in each node's list).
  void read_section_from_fstream(std::istream& is);
  // Mode 0 adjacency by node, 1 edge list, 4 rotations with directions and the
  // constraints; any other mode prints nothing. O(n + m).
  void print(int mode, std::ostream& os) const;
  void print(int mode = 0) const;  // on standard output
  // "(" id ")" and "-" id "-".
  std::ostream& print(node v, std::ostream& os) const;
  std::ostream& print(edge e, std::ostream& os) const;
  // Checks that every edge in a node's rotation has that node as an end and
  // keeps its own item there; true, or a report on standard output and a
  // fatal error. O(n + m).
  bool internal_consistency_check() const;

 protected:
  kit::graph& platform_graph() { return s_->nodes_and_edges; }
  struct_undi_node_info& node_rec(node v) { return s_->node_info[v]; }
  struct_undi_edge_info& edge_rec(edge e) { return s_->edge_info[e]; }
  const struct_undi_node_info& node_rec(node v) const { return s_->node_info[v]; }
  const struct_undi_edge_info& edge_rec(edge e) const { return s_->edge_info[e]; }

 private:
  template <class Dispatch>
  void dispatch_constraints(const list<constraint>& element_list, Dispatch&& react);
  void copy_from(const undi_graph& g);
  // Makes order the rotation of v (and the platform graph's order at v).
  void install_rotation(node v, const std::vector<edge>& order);
  void reset_structures_keeping_graph(bool refresh);
  void delete_held_constraints();

  std::shared_ptr<undi_graph_structures> s_;
};
