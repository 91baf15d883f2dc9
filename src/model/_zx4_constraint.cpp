#include "_zx4_constraint.h"

#include "_zx4_undi_graph.h"

struct_constraint::struct_constraint(undi_graph* owner_graph, int constraint_type_code)
    : type(constraint_type_code), owner(owner_graph) {
  pos_in_owner_list = owner->constraint_list().append(this);
}

struct_constraint::~struct_constraint() { detach_from_owner(); }

void struct_constraint::attach_to_node(node v) { owner->constraint_list_of_node(v).append(this); }

void struct_constraint::attach_to_edge(edge e) { owner->constraint_list_of_edge(e).append(this); }

void struct_constraint::detach_from_node(node v) { owner->constraint_list_of_node(v).remove_first(this); }

void struct_constraint::detach_from_edge(edge e) { owner->constraint_list_of_edge(e).remove_first(this); }

void struct_constraint::reattach(node& held, node v) {
  if (v == held) return;
  if (v != nullptr) attach_to_node(v);
  if (held != nullptr) detach_from_node(held);
  held = v;
}

void struct_constraint::reattach(edge& held, edge e) {
  if (e == held) return;
  if (e != nullptr) attach_to_edge(e);
  if (held != nullptr) detach_from_edge(held);
  held = e;
}

void struct_constraint::detach_from_owner() {
  if (pos_in_owner_list == nullptr) return;
  owner->constraint_list().erase(pos_in_owner_list);
  pos_in_owner_list = nullptr;
}
