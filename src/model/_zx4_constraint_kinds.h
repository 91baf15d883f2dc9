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
//
// Most kinds share their reactions through three bases: one for the kinds
// bound to a single edge, one for those bound to a single node, and one for
// those that sit at one end of an edge. A kind adds its value, its texts and
// the way it re-creates itself on other elements (through the graph's
// creation operation of its kind, so that each kind's creation rules hold).

#include <ostream>

#include "_zx4_basic.h"
#include "_zx4_constraint.h"
#include "_zx4_undi_graph.h"

// ============================================================ shared bases

// A constraint bound to one edge. It goes with its edge, lives on in both
// halves of a split and in the merged edge (where it deletes the other
// edge's constraints of its type, so the first edge's one wins), moves with
// an edge translation and re-creates itself on every edge of a replacing
// path. Node events do not concern it.
struct struct_constraint_on_edge : struct_constraint {
  edge get_edge() const { return e_; }
  void set_edge(edge e) { reattach(e_, e); }

  bool update_after_del_edge(edge e) override;
  bool update_after_del_node(node v) override;
  bool update_after_split_edge(edge e, edge e1, edge e2) override;
  int made_by_edge_split(edge e) const override { return e == e_ ? 2 : 0; }
  int made_by_edge_merge(edge e, node) const override { return e == e_ ? 1 : 0; }
  bool replaces_its_type_at_edge_merge(edge e) const override { return e == e_; }
  bool update_after_split_node(node v, node v1, node v2) override;
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;
  bool update_after_merge_nodes(node v1, node v2, node v) override;
  void update_after_edge_translation(edge e, node v, node w, edge e1, node v1, node w1) override;
  void update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) override;
  ~struct_constraint_on_edge() override;
  constraint copy_into(undi_graph* g) override;
  std::ostream& print(std::ostream& os) override;

 protected:
  // The kind's name in its printed form and its fatal texts for a
  // translation of another edge and for ends that do not fit.
  struct texts {
    const char* name;
    const char* not_involved;
    const char* invalid_ends;
  };

  struct_constraint_on_edge(undi_graph* owner, int constraint_type_code, edge e);

 private:
  // The same kind with the same value on edge f of g, under the given id.
  virtual constraint make_on(undi_graph& g, edge f, int id) const = 0;
  virtual const texts& kind_texts() const = 0;
  // The lines the printed form adds after the edge.
  virtual void print_value(std::ostream& os) const;

  edge e_ = nullptr;
};

// A constraint bound to one node. It goes with its node and lives on in both
// parts of a split and in the merged node (where it deletes the other node's
// constraints of its type, so the first node's one wins). Edge events do not
// concern it; a kind may answer an edge merge or split in its own way.
struct struct_constraint_on_node : struct_constraint {
  node get_node() const { return v_; }
  void set_node(node v) { reattach(v_, v); }

  bool update_after_del_edge(edge e) override;
  bool update_after_del_node(node v) override;
  bool update_after_split_edge(edge e, edge e1, edge e2) override;
  bool update_after_split_node(node v, node v1, node v2) override;
  int made_by_node_split(node v) const override { return v == v_ ? 2 : 0; }
  int made_by_node_merge(node v) const override { return v == v_ ? 1 : 0; }
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;
  bool update_after_merge_nodes(node v1, node v2, node v) override;
  void update_after_edge_translation(edge e, node v, node w, edge e1, node v1, node w1) override;
  void update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) override;
  ~struct_constraint_on_node() override;
  constraint copy_into(undi_graph* g) override;
  std::ostream& print(std::ostream& os) override;

 protected:
  struct_constraint_on_node(undi_graph* owner, int constraint_type_code, node v);

 private:
  // The same kind with the same value on node u of g, under the given id.
  virtual constraint make_on(undi_graph& g, node u, int id) const = 0;
  // The kind's name in its printed form.
  virtual const char* kind_name() const = 0;
  // The line the printed form adds after the node.
  virtual void print_value(std::ostream& os) const = 0;

  node v_ = nullptr;
};

// A constraint at one end of its edge. It goes with its edge or its node,
// moves with an edge translation (the node to the new end that stands for
// it), and lives on in the part of a split or merged edge, or of a replacing
// path, that still ends at its node. Node splits and merges leave it alone.
// The kind attaches to its node and its edge in its own order; the edge is
// detached first.
struct struct_constraint_at_edge_end : struct_constraint {
  edge get_edge() const { return e_; }
  void set_edge(edge e) { reattach(e_, e); }

  bool update_after_del_edge(edge e) override;
  bool update_after_del_node(node v) override;
  bool update_after_split_edge(edge e, edge e1, edge e2) override;
  int made_by_edge_split(edge e) const override { return e == e_ ? 1 : 0; }
  int made_by_edge_merge(edge e, node shared) const override { return e == e_ && v_ != shared ? 1 : 0; }
  bool update_after_split_node(node v, node v1, node v2) override;
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;
  bool update_after_merge_nodes(node v1, node v2, node v) override;
  void update_after_edge_translation(edge e, node v, node w, edge e1, node v1, node w1) override;
  void update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) override;
  ~struct_constraint_at_edge_end() override;
  constraint copy_into(undi_graph* g) override;

 protected:
  // The kind's fatal texts: a translation of another edge, ends that do not
  // fit, its node among neither of the translated ends, and halves of a
  // split that do not meet at a new node.
  struct texts {
    const char* not_involved;
    const char* invalid_ends;
    const char* inconsistent;
    const char* invalid_halves;
  };

  struct_constraint_at_edge_end(undi_graph* owner, int constraint_type_code)
      : struct_constraint(owner, constraint_type_code) {}
  node get_node() const { return v_; }
  void set_node(node v) { reattach(v_, v); }

 private:
  // The same kind with the same value on node u and edge f of g, under the
  // given id.
  virtual constraint make_at(undi_graph& g, node u, edge f, int id) const = 0;
  virtual const texts& kind_texts() const = 0;

  node v_ = nullptr;
  edge e_ = nullptr;
};

// ============================================================ the kinds

// An edge that planarization must not cross.
struct struct_constraint_uncrossable_edge : struct_constraint_on_edge {
 private:
  friend class undi_graph;
  struct_constraint_uncrossable_edge(edge e, undi_graph* owner);
  constraint make_on(undi_graph& g, edge f, int id) const override;
  const texts& kind_texts() const override;
};

// The bends allowed on an edge. MINIMAL is every edge's default in the
// orthogonal and upward representations; a NUMBER_OF_BENDS_ON_EDGE
// constraint sets NONE or ANY (MINIMAL is refused at its creation).
enum bend_constraint_type {
  NONE = 0,    // no bend
  ANY = 1,     // bends free of cost
  MINIMAL = 2  // bends allowed, each at a cost (1 orthogonal, 2 upward)
};

// The bends allowed on an edge: NONE or ANY.
struct struct_constraint_number_of_bends_on_edge : struct_constraint_on_edge {
  int get_value() const { return value_; }
  void set_value(int b) { value_ = b; }

 private:
  friend class undi_graph;
  struct_constraint_number_of_bends_on_edge(edge e, int b, undi_graph* owner);
  constraint make_on(undi_graph& g, edge f, int id) const override;
  const texts& kind_texts() const override;
  void print_value(std::ostream& os) const override;
  int value_;
};

// The direction in which an edge's bends are read: from its start node, one of
// its ends. Unlike the other kinds at an edge's end it speaks of the whole
// edge: every part of a split edge or of a replacing path keeps the direction.
struct struct_constraint_bend_direction_on_edge : struct_constraint_at_edge_end {
  node get_start_node() const { return get_node(); }
  void set_start_node(node v) { set_node(v); }

  bool update_after_split_edge(edge e, edge e1, edge e2) override;
  int made_by_edge_split(edge e) const override { return e == get_edge() ? 2 : 0; }
  int made_by_edge_merge(edge e, node) const override { return e == get_edge() ? 1 : 0; }
  bool replaces_its_type_at_edge_merge(edge e) const override { return e == get_edge(); }
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;
  void update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) override;
  std::ostream& print(std::ostream& os) override;

 private:
  friend class undi_graph;
  struct_constraint_bend_direction_on_edge(edge e, node start, undi_graph* owner);
  constraint make_at(undi_graph& g, node u, edge f, int id) const override;
  const texts& kind_texts() const override;
};

// Nodes with the same face label must share a face.
struct struct_constraint_same_face_nodes : struct_constraint_on_node {
  int get_face_label() const { return label_; }
  void set_face_label(int label) { label_ = label; }

  bool update_after_split_edge(edge e, edge e1, edge e2) override;
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;

 private:
  friend class undi_graph;
  struct_constraint_same_face_nodes(node v, int label, undi_graph* owner);
  constraint make_on(undi_graph& g, node u, int id) const override;
  const char* kind_name() const override;
  void print_value(std::ostream& os) const override;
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

// A side of a node's box: its width or its height. A node holds at most one
// constraint of each of the two kinds.
struct struct_constraint_node_size : struct_constraint_on_node {
  double get_value() const { return value_; }
  void set_value(double x) { value_ = x; }

 protected:
  struct_constraint_node_size(undi_graph* owner, int constraint_type_code, node v, double x);

 private:
  void print_value(std::ostream& os) const override;
  double value_;
};

// The width of a node's box.
struct struct_constraint_node_width : struct_constraint_node_size {
 private:
  friend class undi_graph;
  struct_constraint_node_width(node v, double w, undi_graph* owner);
  constraint make_on(undi_graph& g, node u, int id) const override;
  const char* kind_name() const override;
};

// The height of a node's box.
struct struct_constraint_node_height : struct_constraint_node_size {
  bool update_after_merge_edges(edge e1, edge e2, edge e) override;

 private:
  friend class undi_graph;
  struct_constraint_node_height(node v, double h, undi_graph* owner);
  constraint make_on(undi_graph& g, node u, int id) const override;
  const char* kind_name() const override;
};

// The angle at a node (an angle_type code) that starts at one of its edges and
// lies to the right of it.
struct struct_constraint_angle_sweep : struct_constraint_at_edge_end {
  using struct_constraint_at_edge_end::get_node;
  using struct_constraint_at_edge_end::set_node;
  int get_angle() const { return angle_; }
  void set_angle(int alpha) { angle_ = alpha; }

  std::ostream& print(std::ostream& os) override;

 private:
  friend class undi_graph;
  struct_constraint_angle_sweep(node v, edge e, int alpha, undi_graph* owner);
  constraint make_at(undi_graph& g, node u, edge f, int id) const override;
  const texts& kind_texts() const override;
  int angle_;
};

// The distance of an edge's attachment on a side of a node's box from the
// previous corner of the box.
struct struct_constraint_edge_attachment_wrt_previous_corner : struct_constraint_at_edge_end {
  using struct_constraint_at_edge_end::get_node;
  using struct_constraint_at_edge_end::set_node;
  int get_value() const { return value_; }
  void set_value(int value) { value_ = value; }

  std::ostream& print(std::ostream& os) override;

 private:
  friend class undi_graph;
  struct_constraint_edge_attachment_wrt_previous_corner(node v, edge e, int value, undi_graph* owner);
  constraint make_at(undi_graph& g, node u, edge f, int id) const override;
  const texts& kind_texts() const override;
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
