/*
 * Keeps a constraint's place in its owner's lists. Construction appends it to the graph's
 * constraint list and remembers the position, which detach_from_owner erases. Attachments go to
 * the per-node and per-edge lists the owner holds, and reattach moves an attachment from one
 * element to another of the same kind.
 */
#include "_zx4_constraint.h"

#include "_zx4_undi_graph.h"

namespace {

list<constraint>& list_of(undi_graph& g, node v) { return g.constraint_list_of_node(v); }
list<constraint>& list_of(undi_graph& g, edge e) { return g.constraint_list_of_edge(e); }

// The move behind reattach, for nodes and edges alike.
template <class X>
void move_entry(undi_graph& g, constraint c, X& held, X x) {
  // For the same element nothing moves, so the entry keeps its place in the list.
  if (x == held) return;
  if (x != nullptr) list_of(g, x).append(c);
  if (held != nullptr) list_of(g, held).remove_first(c);
  held = x;
}

}  // namespace

struct_constraint::struct_constraint(undi_graph* owner_graph, int constraint_type_code)
    : type(constraint_type_code), owner(owner_graph) {
  pos_in_owner_list = owner->constraint_list().append(this);
}

struct_constraint::~struct_constraint() { detach_from_owner(); }

void struct_constraint::attach_to_node(node v) { list_of(*owner, v).append(this); }

void struct_constraint::attach_to_edge(edge e) { list_of(*owner, e).append(this); }

void struct_constraint::detach_from_node(node v) { list_of(*owner, v).remove_first(this); }

void struct_constraint::detach_from_edge(edge e) { list_of(*owner, e).remove_first(this); }

void struct_constraint::reattach(node& held, node v) { move_entry(*owner, this, held, v); }

void struct_constraint::reattach(edge& held, edge e) { move_entry(*owner, this, held, e); }

void struct_constraint::detach_from_owner() {
  // A nil position means the constraint has already left the list, so a later call, such as the
  // one from the destructor, does nothing.
  if (pos_in_owner_list == nullptr) return;
  owner->constraint_list().erase(pos_in_owner_list);
  pos_in_owner_list = nullptr;
}
