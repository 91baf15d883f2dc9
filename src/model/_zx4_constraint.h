#pragma once
// The polymorphic base of the drawing constraints.
//
// A constraint belongs to one undi_graph (its owner), stands once in the
// owner's list of constraints and is attached to the nodes and edges it
// refers to. The owner tells it of every structural change of those elements;
// it answers true when it must be deleted. Constraints are created only by the
// owner's new_constraint_* operations and destroyed only by del_constraint.

#include <ostream>

#include "_zx4_basic.h"

class undi_graph;
struct struct_constraint;
using constraint = struct_constraint*;
inline constexpr constraint NULL_CONSTRAINT = nullptr;

struct struct_constraint {
  struct_constraint(const struct_constraint&) = delete;
  struct_constraint& operator=(const struct_constraint&) = delete;

  int get_id() const { return id; }
  int get_type() const { return type; }
  undi_graph* get_owner() const { return owner; }
  list_item get_pos_in_owner_list() const { return pos_in_owner_list; }
  void set_id(int i) { id = i; }
  void set_type(int t) { type = t; }
  void set_owner(undi_graph* g) { owner = g; }
  void set_pos_in_owner_list(list_item it) { pos_in_owner_list = it; }

  virtual bool update_after_del_edge(edge e) = 0;
  virtual bool update_after_del_node(node v) = 0;
  virtual bool update_after_split_edge(edge e, edge e1, edge e2) = 0;
  virtual bool update_after_split_node(node v, node v1, node v2) = 0;
  virtual bool update_after_merge_edges(edge e1, edge e2, edge e) = 0;
  virtual bool update_after_merge_nodes(node v1, node v2, node v) = 0;
  virtual void update_after_edge_translation(edge e, node v, node w, edge e1, node v1, node w1) = 0;
  virtual void update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) = 0;
  // How many constraints the answer to a split of e (of v) makes, told
  // before the split, so that the edit can check their ids first.
  virtual int made_by_edge_split(edge) const { return 0; }
  virtual int made_by_node_split(node) const { return 0; }
  // The same for a merge of e with another edge at their shared node (of v
  // with another node); and whether the answer takes the place of the other
  // element's constraints of its type (which then make none).
  virtual int made_by_edge_merge(edge, node) const { return 0; }
  virtual bool replaces_its_type_at_edge_merge(edge) const { return false; }
  virtual int made_by_node_merge(node) const { return 0; }
  // Detaches the kind from its elements; the base part then leaves the owner's list.
  virtual ~struct_constraint();
  virtual constraint copy_into(undi_graph* g) = 0;
  virtual std::ostream& print(std::ostream& os) = 0;

 protected:
  // Appends the constraint to the owner's list; the kind then attaches itself.
  struct_constraint(undi_graph* owner_graph, int constraint_type_code);

  // Attachment to the lists of the owner's elements.
  void attach_to_node(node v);
  void attach_to_edge(edge e);
  void detach_from_node(node v);
  void detach_from_edge(edge e);
  void detach_from_owner();
  // Moves the attachment along with a field that names an element: the
  // constraint joins the list of the new element and leaves that of the one
  // the field held (either may be nil). Joining comes first, so a failed
  // attachment leaves the field and both lists as they were.
  void reattach(node& held, node v);
  void reattach(edge& held, edge e);

 private:
  int id = -1;
  int type;
  undi_graph* owner;
  list_item pos_in_owner_list = nullptr;
};
