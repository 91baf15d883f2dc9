#pragma once
// The ten kinds of drawing constraint.
//
// Each kind holds the elements and the value it constrains and stands in the
// constraint lists of those elements. It follows its owner graph through
// deletions, splits, merges and edge translations, copies itself into another
// graph by element ids, and prints itself. Kinds are created only through the
// owner's new_constraint_* operations (their constructors are private) and end
// only through undi_graph::del_constraint.
//
// Setters that name elements keep the attachment in step: they detach the
// constraint from the element they replace and attach it to the new one.
//
// Events that do not concern a kind (for example a node deletion told to a
// constraint on an edge) leave it alone and print a line ending "cannot be
// involved in this constraint" on standard output. The owner only tells the
// constraints attached to the changed element, so those lines appear only
// when a reaction is called directly.

#include <ostream>

#include "_zx4_basic.h"
#include "_zx4_constraint.h"
#include "_zx4_undi_graph.h"

// An edge that planarization must not cross.
struct struct_constraint_uncrossable_edge : struct_constraint {
  edge get_edge() const { return e_; }
  void set_edge(edge e);

  bool update_after_del_edge(edge e) override;
  bool update_after_del_node(node v) override;
  bool update_after_split_edge(edge e, edge e1, edge e2) override;
  bool update_after_split_node(node v, node v1, node v2) override;
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;
  bool update_after_merge_nodes(node v1, node v2, node v) override;
  void update_after_edge_translation(edge e, node v, node w, edge e1, node v1, node w1) override;
  void update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) override;
  ~struct_constraint_uncrossable_edge() override;
  constraint copy_into(undi_graph* g) override;
  std::ostream& print(std::ostream& os) override;

 private:
  friend class undi_graph;
  struct_constraint_uncrossable_edge(edge e, undi_graph* owner);
  edge e_ = nullptr;
};

// The bends allowed on an edge: 0 NONE, 1 ANY (2, MINIMAL, is the default of
// the representations and is refused at creation).
struct struct_constraint_number_of_bends_on_edge : struct_constraint {
  edge get_edge() const { return e_; }
  int get_value() const { return value_; }
  void set_edge(edge e);
  void set_value(int b) { value_ = b; }

  bool update_after_del_edge(edge e) override;
  bool update_after_del_node(node v) override;
  bool update_after_split_edge(edge e, edge e1, edge e2) override;
  bool update_after_split_node(node v, node v1, node v2) override;
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;
  bool update_after_merge_nodes(node v1, node v2, node v) override;
  void update_after_edge_translation(edge e, node v, node w, edge e1, node v1, node w1) override;
  void update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) override;
  ~struct_constraint_number_of_bends_on_edge() override;
  constraint copy_into(undi_graph* g) override;
  std::ostream& print(std::ostream& os) override;

 private:
  friend class undi_graph;
  struct_constraint_number_of_bends_on_edge(edge e, int b, undi_graph* owner);
  edge e_ = nullptr;
  int value_;
};

// The direction in which an edge's bends are read: from its start node, one of
// its ends.
struct struct_constraint_bend_direction_on_edge : struct_constraint {
  edge get_edge() const { return e_; }
  node get_start_node() const { return start_; }
  void set_edge(edge e);
  void set_start_node(node v);

  bool update_after_del_edge(edge e) override;
  bool update_after_del_node(node v) override;
  bool update_after_split_edge(edge e, edge e1, edge e2) override;
  bool update_after_split_node(node v, node v1, node v2) override;
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;
  bool update_after_merge_nodes(node v1, node v2, node v) override;
  void update_after_edge_translation(edge e, node v, node w, edge e1, node v1, node w1) override;
  void update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) override;
  ~struct_constraint_bend_direction_on_edge() override;
  constraint copy_into(undi_graph* g) override;
  std::ostream& print(std::ostream& os) override;

 private:
  friend class undi_graph;
  struct_constraint_bend_direction_on_edge(edge e, node start, undi_graph* owner);
  edge e_ = nullptr;
  node start_ = nullptr;
};

// Nodes with the same face label must share a face.
struct struct_constraint_same_face_nodes : struct_constraint {
  node get_node() const { return v_; }
  int get_face_label() const { return label_; }
  void set_node(node v);
  void set_face_label(int label) { label_ = label; }

  bool update_after_del_edge(edge e) override;
  bool update_after_del_node(node v) override;
  bool update_after_split_edge(edge e, edge e1, edge e2) override;
  bool update_after_split_node(node v, node v1, node v2) override;
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;
  bool update_after_merge_nodes(node v1, node v2, node v) override;
  void update_after_edge_translation(edge e, node v, node w, edge e1, node v1, node w1) override;
  void update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) override;
  ~struct_constraint_same_face_nodes() override;
  constraint copy_into(undi_graph* g) override;
  std::ostream& print(std::ostream& os) override;

 private:
  friend class undi_graph;
  struct_constraint_same_face_nodes(node v, int label, undi_graph* owner);
  node v_ = nullptr;
  int label_;
};

// The nodes of the list must lie on one face, in the list's cyclic order. The
// constraint survives splits and merges of its nodes by editing its list.
struct struct_constraint_same_face_ordered_nodes : struct_constraint {
  list<node> get_nodes() const { return nodes_; }
  void set_nodes(const list<node>& L);

  bool update_after_del_edge(edge e) override;
  bool update_after_del_node(node v) override;
  bool update_after_split_edge(edge e, edge e1, edge e2) override;
  bool update_after_split_node(node v, node v1, node v2) override;
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;
  bool update_after_merge_nodes(node v1, node v2, node v) override;
  void update_after_edge_translation(edge e, node v, node w, edge e1, node v1, node w1) override;
  void update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) override;
  ~struct_constraint_same_face_ordered_nodes() override;
  constraint copy_into(undi_graph* g) override;
  std::ostream& print(std::ostream& os) override;

 private:
  friend class undi_graph;
  struct_constraint_same_face_ordered_nodes(const list<node>& L, undi_graph* owner);
  void detach_from_all_nodes();
  list<node> nodes_;
};

// The width of a node's box.
struct struct_constraint_node_width : struct_constraint {
  node get_node() const { return v_; }
  double get_value() const { return value_; }
  void set_node(node v);
  void set_value(double w) { value_ = w; }

  bool update_after_del_edge(edge e) override;
  bool update_after_del_node(node v) override;
  bool update_after_split_edge(edge e, edge e1, edge e2) override;
  bool update_after_split_node(node v, node v1, node v2) override;
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;
  bool update_after_merge_nodes(node v1, node v2, node v) override;
  void update_after_edge_translation(edge e, node v, node w, edge e1, node v1, node w1) override;
  void update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) override;
  ~struct_constraint_node_width() override;
  constraint copy_into(undi_graph* g) override;
  std::ostream& print(std::ostream& os) override;

 private:
  friend class undi_graph;
  struct_constraint_node_width(node v, double w, undi_graph* owner);
  node v_ = nullptr;
  double value_;
};

// The height of a node's box.
struct struct_constraint_node_height : struct_constraint {
  node get_node() const { return v_; }
  double get_value() const { return value_; }
  void set_node(node v);
  void set_value(double h) { value_ = h; }

  bool update_after_del_edge(edge e) override;
  bool update_after_del_node(node v) override;
  bool update_after_split_edge(edge e, edge e1, edge e2) override;
  bool update_after_split_node(node v, node v1, node v2) override;
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;
  bool update_after_merge_nodes(node v1, node v2, node v) override;
  void update_after_edge_translation(edge e, node v, node w, edge e1, node v1, node w1) override;
  void update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) override;
  ~struct_constraint_node_height() override;
  constraint copy_into(undi_graph* g) override;
  std::ostream& print(std::ostream& os) override;

 private:
  friend class undi_graph;
  struct_constraint_node_height(node v, double h, undi_graph* owner);
  node v_ = nullptr;
  double value_;
};

// The angle at a node (an angle_type code) that starts at one of its edges and
// lies to the right of it.
struct struct_constraint_angle_sweep : struct_constraint {
  edge get_edge() const { return e_; }
  node get_node() const { return v_; }
  int get_angle() const { return angle_; }
  void set_node(node v);
  void set_edge(edge e);
  void set_angle(int alpha) { angle_ = alpha; }

  bool update_after_del_edge(edge e) override;
  bool update_after_del_node(node v) override;
  bool update_after_split_edge(edge e, edge e1, edge e2) override;
  bool update_after_split_node(node v, node v1, node v2) override;
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;
  bool update_after_merge_nodes(node v1, node v2, node v) override;
  void update_after_edge_translation(edge e, node v, node w, edge e1, node v1, node w1) override;
  void update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) override;
  ~struct_constraint_angle_sweep() override;
  constraint copy_into(undi_graph* g) override;
  std::ostream& print(std::ostream& os) override;

 private:
  friend class undi_graph;
  struct_constraint_angle_sweep(node v, edge e, int alpha, undi_graph* owner);
  node v_ = nullptr;
  edge e_ = nullptr;
  int angle_;
};

// The distance of an edge's attachment on a side of a node's box from the
// previous corner of the box.
struct struct_constraint_edge_attachment_wrt_previous_corner : struct_constraint {
  edge get_edge() const { return e_; }
  node get_node() const { return v_; }
  int get_value() const { return value_; }
  void set_node(node v);
  void set_edge(edge e);
  void set_value(int value) { value_ = value; }

  bool update_after_del_edge(edge e) override;
  bool update_after_del_node(node v) override;
  bool update_after_split_edge(edge e, edge e1, edge e2) override;
  bool update_after_split_node(node v, node v1, node v2) override;
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;
  bool update_after_merge_nodes(node v1, node v2, node v) override;
  void update_after_edge_translation(edge e, node v, node w, edge e1, node v1, node w1) override;
  void update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) override;
  ~struct_constraint_edge_attachment_wrt_previous_corner() override;
  constraint copy_into(undi_graph* g) override;
  std::ostream& print(std::ostream& os) override;

 private:
  friend class undi_graph;
  struct_constraint_edge_attachment_wrt_previous_corner(node v, edge e, int value, undi_graph* owner);
  node v_ = nullptr;
  edge e_ = nullptr;
  int value_;
};

// A graph-wide minimum tieing value for compaction; refers to no element and
// survives every structural change.
struct struct_constraint_min_tieing : struct_constraint {
  int get_value() const { return value_; }

  bool update_after_del_edge(edge e) override;
  bool update_after_del_node(node v) override;
  bool update_after_split_edge(edge e, edge e1, edge e2) override;
  bool update_after_split_node(node v, node v1, node v2) override;
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;
  bool update_after_merge_nodes(node v1, node v2, node v) override;
  void update_after_edge_translation(edge e, node v, node w, edge e1, node v1, node w1) override;
  void update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) override;
  ~struct_constraint_min_tieing() override;
  constraint copy_into(undi_graph* g) override;
  std::ostream& print(std::ostream& os) override;

 private:
  friend class undi_graph;
  struct_constraint_min_tieing(int value, undi_graph* owner);
  int value_;
};
