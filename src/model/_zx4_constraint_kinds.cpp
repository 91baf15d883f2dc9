// The drawing constraint kinds and the graph's operations that create them.

#include "_zx4_constraint_kinds.h"

#include <iostream>

namespace {

const char* const kCannot = "cannot be involved in this constraint";

// The lines for events that do not concern a kind. The ids are written with
// nothing around them, as the readers of these lines have always seen them.
void say_node(const undi_graph& g, node v) { std::cout << "\nNode" << g.id(v) << kCannot << std::flush; }

void say_nodes(const undi_graph& g, node v, node v1, node v2) {
  std::cout << "\nNodes" << g.id(v) << ", " << g.id(v1) << ", " << g.id(v2) << kCannot << std::flush;
}

void say_edge(const undi_graph& g, edge e) { std::cout << "\nEdge" << g.id(e) << kCannot << std::flush; }

void say_edges(const undi_graph& g, edge e, edge e1, edge e2, const char* open = "\nEdges",
               const char* close = kCannot) {
  std::cout << open << g.id(e) << ", " << g.id(e1) << ", " << g.id(e2) << close << std::flush;
}

// A copy keeps the constraint's id when the target graph does not use it.
int id_for_copy(const undi_graph* g, const struct_constraint* c) {
  return g->find_constraint(c->get_id()) == NULL_CONSTRAINT ? c->get_id() : AUTO_ID;
}

bool ends_fit(const undi_graph& g, edge e, node v, node w) {
  return e != nullptr && g.node_belongs_to_edge(v, e) && g.node_belongs_to_edge(w, e);
}

// The translation of an edge constraint: its edge must be e, and the ends must
// belong to the old and the new edge.
void check_translation(const undi_graph& g, edge mine, edge e, node v, node w, edge e1, node v1, node w1,
                       const char* not_involved, const char* invalid) {
  if (e != mine) error_handler(1, not_involved);
  if (!ends_fit(g, e, v, w) || !ends_fit(g, e1, v1, w1)) error_handler(1, invalid);
}

// The end of a replacing path in target that stands for node x of the owner:
// the first of the two ends of the first edge and the two ends of the last
// edge whose id is x's. at_first tells which edge it was found at.
bool find_path_end(const undi_graph& owner, node x, const list<edge>& path, const undi_graph& target,
                   node& end, bool& at_first) {
  if (path.empty()) return false;
  int k = owner.id(x);
  edge f = path.front(), l = path.back();
  const node candidates[4] = {target.source(f), target.target(f), target.source(l), target.target(l)};
  for (int i = 0; i < 4; ++i) {
    if (target.id(candidates[i]) == k) {
      end = candidates[i];
      at_first = i < 2;
      return true;
    }
  }
  return false;
}

// The split of an edge seen from its halves: m the node they share, f1 and f2
// their far ends.
struct halves {
  node m, f1, f2;
};

halves halves_of(const undi_graph& g, edge e1, edge e2) {
  node m = g.node_between_edges(e1, e2);
  if (m == nullptr) return {nullptr, nullptr, nullptr};
  return {m, g.opposite(m, e1), g.opposite(m, e2)};
}

}  // namespace

// ============================================================ UNCROSSABLE_EDGE

struct_constraint_uncrossable_edge::struct_constraint_uncrossable_edge(edge e, undi_graph* owner)
    : struct_constraint(owner, UNCROSSABLE_EDGE) {
  set_edge(e);
}

struct_constraint_uncrossable_edge::~struct_constraint_uncrossable_edge() {
  if (e_ != nullptr) detach_from_edge(e_);
}

void struct_constraint_uncrossable_edge::set_edge(edge e) { reattach(e_, e); }

bool struct_constraint_uncrossable_edge::update_after_del_edge(edge e) { return e == e_; }

bool struct_constraint_uncrossable_edge::update_after_del_node(node v) {
  say_node(*get_owner(), v);
  return false;
}

bool struct_constraint_uncrossable_edge::update_after_split_edge(edge e, edge e1, edge e2) {
  if (e != e_) return false;
  get_owner()->new_constraint_uncrossable_edge(e1, AUTO_ID);
  get_owner()->new_constraint_uncrossable_edge(e2, AUTO_ID);
  return true;
}

bool struct_constraint_uncrossable_edge::update_after_split_node(node v, node v1, node v2) {
  say_nodes(*get_owner(), v, v1, v2);
  return false;
}

bool struct_constraint_uncrossable_edge::update_after_merge_edges(edge e1, edge e2, edge e) {
  if (e1 != e_) return false;
  get_owner()->new_constraint_uncrossable_edge(e, AUTO_ID);
  get_owner()->del_constraints_type_on_edge(get_type(), e2);
  return true;
}

bool struct_constraint_uncrossable_edge::update_after_merge_nodes(node v1, node v2, node v) {
  say_nodes(*get_owner(), v, v1, v2);
  return false;
}

void struct_constraint_uncrossable_edge::update_after_edge_translation(edge e, node v, node w, edge e1,
                                                                       node v1, node w1) {
  // The second text names the other edge kind; callers match it as it is.
  check_translation(
      *get_owner(), e_, e, v, w, e1, v1, w1,
      "struct_constraint_uncrossable_edge::update_after_edge_translation () : edge is not involved in "
      "constraint",
      "struct_constraint_number_of_bends_on_edge::update_after_edge_translation () : invalid nodes or edges");
  set_edge(e1);
}

void struct_constraint_uncrossable_edge::update_on_path_replacing_edge(edge e, list<edge> path,
                                                                       undi_graph* target) {
  if (e != e_) return;
  for (edge f : path) target->new_constraint_uncrossable_edge(f, AUTO_ID);
}

constraint struct_constraint_uncrossable_edge::copy_into(undi_graph* g) {
  edge ge = g->corresponding_edge(e_, *get_owner());
  if (ge == nullptr) return NULL_CONSTRAINT;
  return g->new_constraint_uncrossable_edge(ge, id_for_copy(g, this));
}

std::ostream& struct_constraint_uncrossable_edge::print(std::ostream& os) {
  os << "\n-UNCROSSABLE_EDGE constraint" << std::flush;
  os << "\n constraint number : " << get_id() << std::flush;
  os << "\n on edge number    : " << get_owner()->id(e_) << std::flush;
  return os;
}

// ============================================================ NUMBER_OF_BENDS_ON_EDGE

struct_constraint_number_of_bends_on_edge::struct_constraint_number_of_bends_on_edge(edge e, int b,
                                                                                     undi_graph* owner)
    : struct_constraint(owner, NUMBER_OF_BENDS_ON_EDGE), value_(b) {
  set_edge(e);
}

struct_constraint_number_of_bends_on_edge::~struct_constraint_number_of_bends_on_edge() {
  if (e_ != nullptr) detach_from_edge(e_);
}

void struct_constraint_number_of_bends_on_edge::set_edge(edge e) { reattach(e_, e); }

bool struct_constraint_number_of_bends_on_edge::update_after_del_edge(edge e) { return e == e_; }

bool struct_constraint_number_of_bends_on_edge::update_after_del_node(node v) {
  say_node(*get_owner(), v);
  return false;
}

bool struct_constraint_number_of_bends_on_edge::update_after_split_edge(edge e, edge e1, edge e2) {
  if (e != e_) return false;
  get_owner()->new_constraint_number_of_bends_on_edge(e1, value_, AUTO_ID);
  get_owner()->new_constraint_number_of_bends_on_edge(e2, value_, AUTO_ID);
  return true;
}

bool struct_constraint_number_of_bends_on_edge::update_after_split_node(node v, node v1, node v2) {
  say_nodes(*get_owner(), v, v1, v2);
  return false;
}

bool struct_constraint_number_of_bends_on_edge::update_after_merge_edges(edge e1, edge e2, edge e) {
  if (e1 != e_) return false;
  get_owner()->new_constraint_number_of_bends_on_edge(e, value_, AUTO_ID);
  get_owner()->del_constraints_type_on_edge(get_type(), e2);
  return true;
}

bool struct_constraint_number_of_bends_on_edge::update_after_merge_nodes(node v1, node v2, node v) {
  say_nodes(*get_owner(), v, v1, v2);
  return false;
}

void struct_constraint_number_of_bends_on_edge::update_after_edge_translation(edge e, node v, node w, edge e1,
                                                                              node v1, node w1) {
  check_translation(
      *get_owner(), e_, e, v, w, e1, v1, w1,
      "struct_constraint_number_of_bends_on_edge::update_after_edge_translation () : edge is not "
      "involved in constraint",
      "struct_constraint_number_of_bends_on_edge::update_after_edge_translation () : invalid nodes "
      "or edges");
  set_edge(e1);
}

void struct_constraint_number_of_bends_on_edge::update_on_path_replacing_edge(edge e, list<edge> path,
                                                                              undi_graph* target) {
  if (e != e_) return;
  for (edge f : path) target->new_constraint_number_of_bends_on_edge(f, value_, AUTO_ID);
}

constraint struct_constraint_number_of_bends_on_edge::copy_into(undi_graph* g) {
  edge ge = g->corresponding_edge(e_, *get_owner());
  if (ge == nullptr) return NULL_CONSTRAINT;
  return g->new_constraint_number_of_bends_on_edge(ge, value_, id_for_copy(g, this));
}

std::ostream& struct_constraint_number_of_bends_on_edge::print(std::ostream& os) {
  os << "\n-NUMBER_OF_BENDS_ON_EDGE constraint" << std::flush;
  os << "\n constraint number : " << get_id() << std::flush;
  os << "\n on edge number    : " << get_owner()->id(e_) << std::flush;
  os << "\n constraint type   : ";
  if (value_ == 0)
    os << "NONE";
  else if (value_ == 1)
    os << "ANY";
  os << std::flush;
  return os;
}

// ============================================================ BEND_DIRECTION_ON_EDGE

struct_constraint_bend_direction_on_edge::struct_constraint_bend_direction_on_edge(edge e, node start,
                                                                                   undi_graph* owner)
    : struct_constraint(owner, BEND_DIRECTION_ON_EDGE) {
  set_edge(e);
  try {
    set_start_node(start);
  } catch (...) {
    set_edge(nullptr);
    throw;
  }
}

struct_constraint_bend_direction_on_edge::~struct_constraint_bend_direction_on_edge() {
  if (e_ != nullptr) detach_from_edge(e_);
  if (start_ != nullptr) detach_from_node(start_);
}

void struct_constraint_bend_direction_on_edge::set_edge(edge e) { reattach(e_, e); }

void struct_constraint_bend_direction_on_edge::set_start_node(node v) { reattach(start_, v); }

bool struct_constraint_bend_direction_on_edge::update_after_del_edge(edge e) { return e == e_; }

bool struct_constraint_bend_direction_on_edge::update_after_del_node(node v) { return v == start_; }

bool struct_constraint_bend_direction_on_edge::update_after_split_edge(edge e, edge e1, edge e2) {
  if (e != e_) return false;
  // Both halves are read in the direction in which the whole edge was read.
  undi_graph& g = *get_owner();
  halves h = halves_of(g, e1, e2);
  if (h.m != nullptr && h.f1 == start_) {
    g.new_constraint_bend_direction_on_edge(e1, h.f1, AUTO_ID);
    g.new_constraint_bend_direction_on_edge(e2, h.m, AUTO_ID);
  } else if (h.m != nullptr && h.f2 == start_) {
    g.new_constraint_bend_direction_on_edge(e2, h.f2, AUTO_ID);
    g.new_constraint_bend_direction_on_edge(e1, h.m, AUTO_ID);
  } else {
    error_handler(
        1, "struct_constraint_bend_direction_on_edge::update_after_split_edge () : invalid edge e1 or e2");
  }
  return true;
}

bool struct_constraint_bend_direction_on_edge::update_after_split_node(node, node, node) { return false; }

bool struct_constraint_bend_direction_on_edge::update_after_merge_edges(edge e1, edge e2, edge e) {
  if (e1 != e_) return false;
  // Reading e1 away from the shared node continues, on e, from e2's far end.
  undi_graph& g = *get_owner();
  halves h = halves_of(g, e1, e2);
  if (h.m != nullptr && h.f1 == start_)
    g.new_constraint_bend_direction_on_edge(e, h.f1, AUTO_ID);
  else if (h.m != nullptr && h.m == start_)
    g.new_constraint_bend_direction_on_edge(e, h.f2, AUTO_ID);
  else
    error_handler(
        1, "struct_constraint_bend_direction_on_edge::update_after_merge_edges () : invalid edge e1 or e2");
  g.del_constraints_type_on_edge(get_type(), e2);
  return true;
}

bool struct_constraint_bend_direction_on_edge::update_after_merge_nodes(node, node, node) { return false; }

void struct_constraint_bend_direction_on_edge::update_after_edge_translation(edge e, node v, node w, edge e1,
                                                                             node v1, node w1) {
  check_translation(
      *get_owner(), e_, e, v, w, e1, v1, w1,
      "struct_constraint_bend_direction_on_edge::update_after_edge_translation () : edge is not "
      "involved in constraint",
      "struct_constraint_bend_direction_on_edge::update_after_edge_translation () : invalid nodes or "
      "edges");
  set_edge(e1);
  if (start_ == v)
    set_start_node(v1);
  else if (start_ == w)
    set_start_node(w1);
  else
    error_handler(
        1,
        "struct_constraint_bend_direction_on_edge::update_after_edge_translation () : constraint does not "
        "consistent");
}

void struct_constraint_bend_direction_on_edge::update_on_path_replacing_edge(edge e, list<edge> path,
                                                                             undi_graph* target) {
  if (e != e_) return;
  node cur = nullptr;
  bool at_first = true;
  if (!find_path_end(*get_owner(), start_, path, *target, cur, at_first)) return;
  if (!at_first) path.reverse();
  // Every piece is read in the direction in which the replaced edge was read.
  for (edge f : path) {
    target->new_constraint_bend_direction_on_edge(f, cur, AUTO_ID);
    cur = target->opposite(cur, f);
  }
}

constraint struct_constraint_bend_direction_on_edge::copy_into(undi_graph* g) {
  edge ge = g->corresponding_edge(e_, *get_owner());
  node gv = g->corresponding_node(start_, *get_owner());
  if (ge == nullptr || gv == nullptr || !g->node_belongs_to_edge(gv, ge)) return NULL_CONSTRAINT;
  return g->new_constraint_bend_direction_on_edge(ge, gv, id_for_copy(g, this));
}

std::ostream& struct_constraint_bend_direction_on_edge::print(std::ostream& os) {
  os << "\n-BEND_DIRECTION_ON_EDGE constraint" << std::flush;
  os << "\n constraint number : " << get_id() << std::flush;
  os << "\n on edge number    : " << get_owner()->id(e_) << std::flush;
  os << "\n with start node   : " << get_owner()->id(start_) << std::flush;
  return os;
}

// ============================================================ SAME_FACE_NODES

struct_constraint_same_face_nodes::struct_constraint_same_face_nodes(node v, int label, undi_graph* owner)
    : struct_constraint(owner, SAME_FACE_NODES), label_(label) {
  set_node(v);
}

struct_constraint_same_face_nodes::~struct_constraint_same_face_nodes() {
  if (v_ != nullptr) detach_from_node(v_);
}

void struct_constraint_same_face_nodes::set_node(node v) { reattach(v_, v); }

bool struct_constraint_same_face_nodes::update_after_del_edge(edge e) {
  say_edge(*get_owner(), e);
  return false;
}

bool struct_constraint_same_face_nodes::update_after_del_node(node v) { return v == v_; }

bool struct_constraint_same_face_nodes::update_after_split_edge(edge e, edge e1, edge e2) {
  say_edges(*get_owner(), e, e1, e2, "\nEdges", " cannot be involved in this constraint");
  return false;
}

bool struct_constraint_same_face_nodes::update_after_split_node(node v, node v1, node v2) {
  if (v != v_) return false;
  get_owner()->new_constraint_same_face_node(v1, label_, AUTO_ID);
  get_owner()->new_constraint_same_face_node(v2, label_, AUTO_ID);
  return true;
}

bool struct_constraint_same_face_nodes::update_after_merge_edges(edge e1, edge e2, edge) {
  return get_owner()->node_between_edges(e1, e2) == v_;
}

bool struct_constraint_same_face_nodes::update_after_merge_nodes(node v1, node v2, node v) {
  if (v1 != v_) return false;
  get_owner()->new_constraint_same_face_node(v, label_, AUTO_ID);
  get_owner()->del_constraints_type_on_node(get_type(), v2);
  return true;
}

void struct_constraint_same_face_nodes::update_after_edge_translation(edge, node, node, edge, node, node) {}

void struct_constraint_same_face_nodes::update_on_path_replacing_edge(edge, list<edge>, undi_graph*) {}

constraint struct_constraint_same_face_nodes::copy_into(undi_graph* g) {
  node gv = g->corresponding_node(v_, *get_owner());
  if (gv == nullptr) return NULL_CONSTRAINT;
  return g->new_constraint_same_face_node(gv, label_, id_for_copy(g, this));
}

std::ostream& struct_constraint_same_face_nodes::print(std::ostream& os) {
  os << "\n-SAME_FACE_NODES constraint" << std::flush;
  os << "\n constraint number : " << get_id() << std::flush;
  os << "\n on node number    : " << get_owner()->id(v_) << std::flush;
  os << "\n with face label   : " << label_ << std::flush;
  return os;
}

// ============================================================ SAME_FACE_ORDERED_NODES

struct_constraint_same_face_ordered_nodes::struct_constraint_same_face_ordered_nodes(const list<node>& L,
                                                                                     undi_graph* owner)
    : struct_constraint(owner, SAME_FACE_ORDERED_NODES) {
  set_nodes(L);
}

struct_constraint_same_face_ordered_nodes::~struct_constraint_same_face_ordered_nodes() {
  detach_from_all_nodes();
}

void struct_constraint_same_face_ordered_nodes::detach_from_all_nodes() {
  for (node v : nodes_) detach_from_node(v);
}

void struct_constraint_same_face_ordered_nodes::set_nodes(const list<node>& L) {
  list<node> fresh = L;
  // Attach to the new nodes before leaving the old ones; if an attachment
  // fails, the ones already made are undone and the constraint is unchanged.
  list_item done = nullptr;
  try {
    for (list_item it : fresh.items()) {
      attach_to_node(fresh[it]);
      done = it;
    }
  } catch (...) {
    for (list_item it = fresh.first(); done != nullptr && it != nullptr; it = fresh.succ(it)) {
      detach_from_node(fresh[it]);
      if (it == done) break;
    }
    throw;
  }
  detach_from_all_nodes();
  nodes_.swap(fresh);
}

bool struct_constraint_same_face_ordered_nodes::update_after_del_edge(edge e) {
  say_edge(*get_owner(), e);
  return false;
}

bool struct_constraint_same_face_ordered_nodes::update_after_del_node(node v) { return nodes_.contains(v); }

bool struct_constraint_same_face_ordered_nodes::update_after_split_edge(edge, edge, edge) { return false; }

bool struct_constraint_same_face_ordered_nodes::update_after_split_node(node v, node v1, node v2) {
  list_item it = nodes_.search(v);
  if (it == nullptr) return false;
  // v2 then v1 take v's place in the cyclic order; a first entry's place is
  // the end of the list.
  attach_to_node(v1);
  attach_to_node(v2);
  list_item pred = nodes_.pred(it);
  if (pred != nullptr) {
    list_item a = nodes_.insert(v2, pred, kit::after);
    nodes_.insert(v1, a, kit::after);
  } else {
    nodes_.append(v2);
    nodes_.append(v1);
  }
  nodes_.erase(it);
  detach_from_node(v);
  return false;
}

bool struct_constraint_same_face_ordered_nodes::update_after_merge_edges(edge e1, edge e2, edge) {
  node m = get_owner()->node_between_edges(e1, e2);
  return m != nullptr && nodes_.contains(m);
}

bool struct_constraint_same_face_ordered_nodes::update_after_merge_nodes(node v1, node v2, node v) {
  list_item i1 = nodes_.search(v1);
  if (i1 == nullptr) return false;
  list_item i2 = v2 == v1 ? nullptr : nodes_.search(v2);
  // v takes the place of whichever of the two comes first in the list.
  list_item first = i1;
  if (i2 != nullptr) {
    for (list_item it = nodes_.first(); it != nullptr; it = nodes_.succ(it)) {
      if (it == i1 || it == i2) {
        first = it;
        break;
      }
    }
  }
  attach_to_node(v);
  list_item pred = nodes_.pred(first);
  if (pred != nullptr)
    nodes_.insert(v, pred, kit::after);
  else
    nodes_.append(v);
  nodes_.erase(i1);
  if (i2 != nullptr) nodes_.erase(i2);
  detach_from_node(v1);
  if (i2 != nullptr) detach_from_node(v2);
  return false;
}

void struct_constraint_same_face_ordered_nodes::update_after_edge_translation(edge, node, node, edge, node,
                                                                              node) {}

void struct_constraint_same_face_ordered_nodes::update_on_path_replacing_edge(edge, list<edge>, undi_graph*) {
}

constraint struct_constraint_same_face_ordered_nodes::copy_into(undi_graph* g) {
  list<node> L;
  for (node v : nodes_) {
    node gv = g->corresponding_node(v, *get_owner());
    if (gv != nullptr) L.append(gv);
  }
  if (L.empty()) return NULL_CONSTRAINT;
  return g->new_constraint_same_face_ordered_nodes(L, id_for_copy(g, this));
}

std::ostream& struct_constraint_same_face_ordered_nodes::print(std::ostream& os) {
  os << "\n-SAME_FACE_ORDERED_NODES constraint" << std::flush;
  os << "\n constraint number : " << get_id() << std::flush;
  os << "\n on nodes number   : ";
  for (node v : nodes_) os << get_owner()->id(v) << " ";
  os << std::flush;
  return os;
}

// ============================================================ NODE_WIDTH

struct_constraint_node_width::struct_constraint_node_width(node v, double w, undi_graph* owner)
    : struct_constraint(owner, NODE_WIDTH), value_(w) {
  set_node(v);
}

struct_constraint_node_width::~struct_constraint_node_width() {
  if (v_ != nullptr) detach_from_node(v_);
}

void struct_constraint_node_width::set_node(node v) { reattach(v_, v); }

bool struct_constraint_node_width::update_after_del_edge(edge e) {
  say_edge(*get_owner(), e);
  return false;
}

bool struct_constraint_node_width::update_after_del_node(node v) { return v == v_; }

bool struct_constraint_node_width::update_after_split_edge(edge e, edge e1, edge e2) {
  say_edges(*get_owner(), e, e1, e2);
  return false;
}

bool struct_constraint_node_width::update_after_split_node(node v, node v1, node v2) {
  if (v != v_) return false;
  get_owner()->new_constraint_node_width(v1, value_, AUTO_ID);
  get_owner()->new_constraint_node_width(v2, value_, AUTO_ID);
  return true;
}

bool struct_constraint_node_width::update_after_merge_edges(edge e1, edge e2, edge e) {
  say_edges(*get_owner(), e, e1, e2);
  return false;
}

bool struct_constraint_node_width::update_after_merge_nodes(node v1, node v2, node v) {
  if (v1 != v_) return false;
  get_owner()->new_constraint_node_width(v, value_, AUTO_ID);
  get_owner()->del_constraints_type_on_node(get_type(), v2);
  return true;
}

void struct_constraint_node_width::update_after_edge_translation(edge, node, node, edge, node, node) {}

void struct_constraint_node_width::update_on_path_replacing_edge(edge, list<edge>, undi_graph*) {}

constraint struct_constraint_node_width::copy_into(undi_graph* g) {
  node gv = g->corresponding_node(v_, *get_owner());
  if (gv == nullptr) return NULL_CONSTRAINT;
  return g->new_constraint_node_width(gv, value_, id_for_copy(g, this));
}

std::ostream& struct_constraint_node_width::print(std::ostream& os) {
  os << "\n-NODE_WIDTH constraint" << std::flush;
  os << "\n constraint number : " << get_id() << std::flush;
  os << "\n on node number    : " << get_owner()->id(v_) << std::flush;
  os << "\n value             : " << value_ << std::flush;
  return os;
}

// ============================================================ NODE_HEIGHT

struct_constraint_node_height::struct_constraint_node_height(node v, double h, undi_graph* owner)
    : struct_constraint(owner, NODE_HEIGHT), value_(h) {
  set_node(v);
}

struct_constraint_node_height::~struct_constraint_node_height() {
  if (v_ != nullptr) detach_from_node(v_);
}

void struct_constraint_node_height::set_node(node v) { reattach(v_, v); }

bool struct_constraint_node_height::update_after_del_edge(edge e) {
  say_edge(*get_owner(), e);
  return false;
}

bool struct_constraint_node_height::update_after_del_node(node v) { return v == v_; }

bool struct_constraint_node_height::update_after_split_edge(edge e, edge e1, edge e2) {
  say_edges(*get_owner(), e, e1, e2);
  return false;
}

bool struct_constraint_node_height::update_after_split_node(node v, node v1, node v2) {
  if (v != v_) return false;
  get_owner()->new_constraint_node_height(v1, value_, AUTO_ID);
  get_owner()->new_constraint_node_height(v2, value_, AUTO_ID);
  return true;
}

bool struct_constraint_node_height::update_after_merge_edges(edge e1, edge e2, edge e) {
  // "Eodes" is the text its readers have always matched.
  say_edges(*get_owner(), e, e1, e2, "\nEodes");
  return false;
}

bool struct_constraint_node_height::update_after_merge_nodes(node v1, node v2, node v) {
  if (v1 != v_) return false;
  get_owner()->new_constraint_node_height(v, value_, AUTO_ID);
  get_owner()->del_constraints_type_on_node(get_type(), v2);
  return true;
}

void struct_constraint_node_height::update_after_edge_translation(edge, node, node, edge, node, node) {}

void struct_constraint_node_height::update_on_path_replacing_edge(edge, list<edge>, undi_graph*) {}

constraint struct_constraint_node_height::copy_into(undi_graph* g) {
  node gv = g->corresponding_node(v_, *get_owner());
  if (gv == nullptr) return NULL_CONSTRAINT;
  return g->new_constraint_node_height(gv, value_, id_for_copy(g, this));
}

std::ostream& struct_constraint_node_height::print(std::ostream& os) {
  os << "\n-NODE_HEIGHT constraint" << std::flush;
  os << "\n constraint number : " << get_id() << std::flush;
  os << "\n on node number    : " << get_owner()->id(v_) << std::flush;
  os << "\n value             : " << value_ << std::flush;
  return os;
}

// ============================================================ ANGLE_SWEEP

struct_constraint_angle_sweep::struct_constraint_angle_sweep(node v, edge e, int alpha, undi_graph* owner)
    : struct_constraint(owner, ANGLE_SWEEP), angle_(alpha) {
  set_node(v);
  try {
    set_edge(e);
  } catch (...) {
    set_node(nullptr);
    throw;
  }
}

struct_constraint_angle_sweep::~struct_constraint_angle_sweep() {
  if (e_ != nullptr) detach_from_edge(e_);
  if (v_ != nullptr) detach_from_node(v_);
}

void struct_constraint_angle_sweep::set_node(node v) { reattach(v_, v); }

void struct_constraint_angle_sweep::set_edge(edge e) { reattach(e_, e); }

bool struct_constraint_angle_sweep::update_after_del_edge(edge e) { return e == e_; }

bool struct_constraint_angle_sweep::update_after_del_node(node v) { return v == v_; }

bool struct_constraint_angle_sweep::update_after_split_edge(edge e, edge e1, edge e2) {
  if (e != e_) return false;
  // The half at the constraint's node carries it on.
  undi_graph& g = *get_owner();
  halves h = halves_of(g, e1, e2);
  if (h.m != nullptr && h.f1 == v_)
    g.new_constraint_angle_sweep(v_, e1, angle_, AUTO_ID);
  else if (h.m != nullptr && h.f2 == v_)
    g.new_constraint_angle_sweep(v_, e2, angle_, AUTO_ID);
  else
    error_handler(1, "struct_constraint_angle_sweep::update_after_split_edge () : invalid edge e1 or e2");
  return true;
}

bool struct_constraint_angle_sweep::update_after_split_node(node, node, node) { return false; }

bool struct_constraint_angle_sweep::update_after_merge_edges(edge e1, edge, edge e) {
  if (e1 != e_) return false;
  // When the constraint's node was the shared one, it has gone with the merge.
  undi_graph& g = *get_owner();
  if (g.node_belongs_to_edge(v_, e)) g.new_constraint_angle_sweep(v_, e, angle_, AUTO_ID);
  return true;
}

bool struct_constraint_angle_sweep::update_after_merge_nodes(node, node, node) { return false; }

void struct_constraint_angle_sweep::update_after_edge_translation(edge e, node v, node w, edge e1, node v1,
                                                                  node w1) {
  check_translation(
      *get_owner(), e_, e, v, w, e1, v1, w1,
      "struct_constraint_angle_sweep::update_after_edge_translation () : edge is not involved in constraint",
      "struct_constraint_angle_sweep::update_after_edge_translation () : invalid nodes or edges");
  set_edge(e1);
  if (v_ == v)
    set_node(v1);
  else if (v_ == w)
    set_node(w1);
  else
    error_handler(
        1,
        "struct_constraint_angle_sweep::update_after_edge_translation () : the constraint is not consistent");
}

void struct_constraint_angle_sweep::update_on_path_replacing_edge(edge e, list<edge> path,
                                                                  undi_graph* target) {
  if (e != e_) return;
  node end = nullptr;
  bool at_first = true;
  if (!find_path_end(*get_owner(), v_, path, *target, end, at_first)) return;
  target->new_constraint_angle_sweep(end, at_first ? path.front() : path.back(), angle_, AUTO_ID);
}

constraint struct_constraint_angle_sweep::copy_into(undi_graph* g) {
  node gv = g->corresponding_node(v_, *get_owner());
  edge ge = g->corresponding_edge(e_, *get_owner());
  if (gv == nullptr || ge == nullptr || !g->node_belongs_to_edge(gv, ge)) return NULL_CONSTRAINT;
  return g->new_constraint_angle_sweep(gv, ge, angle_, id_for_copy(g, this));
}

std::ostream& struct_constraint_angle_sweep::print(std::ostream& os) {
  static const char* const degrees[] = {"0", "90", "180", "270", "360"};
  os << "\n-ANGLE SWEEP constraint" << std::flush;
  os << "\n constraint number \t      : " << get_id() << std::flush;
  os << "\n angle sweep                 : " << (angle_ >= 0 && angle_ <= 4 ? degrees[angle_] : "UNDEFINED")
     << std::flush;
  os << "\n to the right of edge number : " << get_owner()->id(e_) << std::flush;
  os << "\n starting from node          : " << get_owner()->id(v_) << std::flush;
  return os;
}

// ============================================================ EDGE_ATTACHMENT_WRT_PREVIOUS_CORNER

struct_constraint_edge_attachment_wrt_previous_corner::struct_constraint_edge_attachment_wrt_previous_corner(
    node v, edge e, int value, undi_graph* owner)
    : struct_constraint(owner, EDGE_ATTACHMENT_WRT_PREVIOUS_CORNER), value_(value) {
  set_node(v);
  try {
    set_edge(e);
  } catch (...) {
    set_node(nullptr);
    throw;
  }
}

struct_constraint_edge_attachment_wrt_previous_corner::
    ~struct_constraint_edge_attachment_wrt_previous_corner() {
  if (e_ != nullptr) detach_from_edge(e_);
  if (v_ != nullptr) detach_from_node(v_);
}

void struct_constraint_edge_attachment_wrt_previous_corner::set_node(node v) { reattach(v_, v); }

void struct_constraint_edge_attachment_wrt_previous_corner::set_edge(edge e) { reattach(e_, e); }

bool struct_constraint_edge_attachment_wrt_previous_corner::update_after_del_edge(edge e) { return e == e_; }

bool struct_constraint_edge_attachment_wrt_previous_corner::update_after_del_node(node v) { return v == v_; }

bool struct_constraint_edge_attachment_wrt_previous_corner::update_after_split_edge(edge e, edge e1,
                                                                                    edge e2) {
  if (e != e_) return false;
  undi_graph& g = *get_owner();
  halves h = halves_of(g, e1, e2);
  if (h.m != nullptr && h.f1 == v_)
    g.new_constraint_edge_attachment_wrt_previous_corner(v_, e1, value_, AUTO_ID);
  else if (h.m != nullptr && h.f2 == v_)
    g.new_constraint_edge_attachment_wrt_previous_corner(v_, e2, value_, AUTO_ID);
  else
    error_handler(
        1,
        "struct_constraint_edge_attachment_wrt_previous_corner::update_after_split_edge () : invalid edge "
        "e1 or e2");
  return true;
}

bool struct_constraint_edge_attachment_wrt_previous_corner::update_after_split_node(node, node, node) {
  return false;
}

bool struct_constraint_edge_attachment_wrt_previous_corner::update_after_merge_edges(edge e1, edge, edge e) {
  if (e1 != e_) return false;
  undi_graph& g = *get_owner();
  if (g.node_belongs_to_edge(v_, e))
    g.new_constraint_edge_attachment_wrt_previous_corner(v_, e, value_, AUTO_ID);
  return true;
}

bool struct_constraint_edge_attachment_wrt_previous_corner::update_after_merge_nodes(node, node, node) {
  return false;
}

void struct_constraint_edge_attachment_wrt_previous_corner::update_after_edge_translation(edge e, node v,
                                                                                          node w, edge e1,
                                                                                          node v1, node w1) {
  check_translation(
      *get_owner(), e_, e, v, w, e1, v1, w1,
      "struct_constraint_edge_attachment_wrt_previous_corner::update_after_edge_translation () : "
      "edge is not involved in constraint",
      "struct_constraint_edge_attachment_wrt_previous_corner::update_after_edge_translation () : "
      "invalid nodes or edges");
  set_edge(e1);
  if (v_ == v)
    set_node(v1);
  else if (v_ == w)
    set_node(w1);
  else
    error_handler(
        1,
        "struct_constraint_edge_attachment_wrt_previous_corner::update_after_edge_translation () : the "
        "constraint is not consistent");
}

void struct_constraint_edge_attachment_wrt_previous_corner::update_on_path_replacing_edge(
    edge e, list<edge> path, undi_graph* target) {
  if (e != e_) return;
  node end = nullptr;
  bool at_first = true;
  if (!find_path_end(*get_owner(), v_, path, *target, end, at_first)) return;
  target->new_constraint_edge_attachment_wrt_previous_corner(end, at_first ? path.front() : path.back(),
                                                             value_, AUTO_ID);
}

constraint struct_constraint_edge_attachment_wrt_previous_corner::copy_into(undi_graph* g) {
  node gv = g->corresponding_node(v_, *get_owner());
  edge ge = g->corresponding_edge(e_, *get_owner());
  if (gv == nullptr || ge == nullptr || !g->node_belongs_to_edge(gv, ge)) return NULL_CONSTRAINT;
  return g->new_constraint_edge_attachment_wrt_previous_corner(gv, ge, value_, id_for_copy(g, this));
}

std::ostream& struct_constraint_edge_attachment_wrt_previous_corner::print(std::ostream& os) {
  os << "\n-EDGE ATTACHMENT WRT PREVIOUS CORNER constraint" << std::flush;
  os << "\n constraint number \t      : " << get_id() << std::flush;
  os << "\n distance of edge attachment : " << value_ << std::flush;
  os << "\n reference edge              : " << get_owner()->id(e_) << std::flush;
  os << "\n reference node              : " << get_owner()->id(v_) << std::flush;
  return os;
}

// ============================================================ MIN_TIEING

struct_constraint_min_tieing::struct_constraint_min_tieing(int value, undi_graph* owner)
    : struct_constraint(owner, MIN_TIEING), value_(value) {}

struct_constraint_min_tieing::~struct_constraint_min_tieing() = default;

bool struct_constraint_min_tieing::update_after_del_edge(edge) { return false; }
bool struct_constraint_min_tieing::update_after_del_node(node) { return false; }
bool struct_constraint_min_tieing::update_after_split_edge(edge, edge, edge) { return false; }
bool struct_constraint_min_tieing::update_after_split_node(node, node, node) { return false; }
bool struct_constraint_min_tieing::update_after_merge_edges(edge, edge, edge) { return false; }
bool struct_constraint_min_tieing::update_after_merge_nodes(node, node, node) { return false; }
void struct_constraint_min_tieing::update_after_edge_translation(edge, node, node, edge, node, node) {}
void struct_constraint_min_tieing::update_on_path_replacing_edge(edge, list<edge>, undi_graph*) {}

constraint struct_constraint_min_tieing::copy_into(undi_graph* g) {
  return g->new_constraint_min_tieing(value_, id_for_copy(g, this));
}

std::ostream& struct_constraint_min_tieing::print(std::ostream& os) {
  os << "\n-MIN TIEING constraint" << std::flush;
  os << "\n constraint number \t      : " << get_id() << std::flush;
  os << "\n minimum tieing value        : " << value_ << std::flush;
  return os;
}

// ============================================================ creation on the graph

// Every creation constructs the kind (which joins the graph's list and its
// elements' lists) and then gives it its id; a refused id is reported with
// the constraint already in place, owned by the graph.

constraint undi_graph::new_constraint_uncrossable_edge(edge e, int id) {
  constraint c = new struct_constraint_uncrossable_edge(e, this);
  assign_id(c, id);
  return c;
}

constraint undi_graph::new_constraint_number_of_bends_on_edge(edge e, int b, int id) {
  if (b == 2)
    error_handler(
        1, "undi_graph::new_constraint_number_of_bends_on_edge(e,b,id) : MINIMAL is not a valid value");
  constraint c = new struct_constraint_number_of_bends_on_edge(e, b, this);
  assign_id(c, id);
  return c;
}

constraint undi_graph::new_constraint_bend_direction_on_edge(edge e, node v, int id) {
  if (v == nullptr || !node_belongs_to_edge(v, e))
    error_handler(1, "undi_graph::new_constraint_bend_direction_on_edge(e,v,id) : invalid pair edge, node");
  constraint c = new struct_constraint_bend_direction_on_edge(e, v, this);
  assign_id(c, id);
  return c;
}

constraint undi_graph::new_constraint_same_face_node(node v, int label, int id) {
  constraint c = new struct_constraint_same_face_nodes(v, label, this);
  assign_id(c, id);
  return c;
}

list<constraint> undi_graph::new_constraint_same_face_nodes(list<node> L, int label) {
  list<constraint> made;
  for (node v : L) made.append(new_constraint_same_face_node(v, label, AUTO_ID));
  return made;
}

constraint undi_graph::new_constraint_same_face_ordered_nodes(list<node> L, int id) {
  constraint c = new struct_constraint_same_face_ordered_nodes(L, this);
  assign_id(c, id);
  return c;
}

// A node has at most one width and one height constraint: a second creation
// updates the first one's value and renumbers it with the requested id.
constraint undi_graph::new_constraint_node_width(node v, double width, int id) {
  list<constraint> around = constraints_on_node(v);
  for (constraint c : around) {
    if (c->get_type() == NODE_WIDTH) {
      static_cast<struct_constraint_node_width*>(c)->set_value(width);
      assign_id(c, id);
      return c;
    }
  }
  constraint c = new struct_constraint_node_width(v, width, this);
  assign_id(c, id);
  return c;
}

constraint undi_graph::new_constraint_node_height(node v, double height, int id) {
  list<constraint> around = constraints_on_node(v);
  for (constraint c : around) {
    if (c->get_type() == NODE_HEIGHT) {
      static_cast<struct_constraint_node_height*>(c)->set_value(height);
      assign_id(c, id);
      return c;
    }
  }
  constraint c = new struct_constraint_node_height(v, height, this);
  assign_id(c, id);
  return c;
}

constraint undi_graph::new_constraint_angle_sweep(node v, edge e, int alpha, int id) {
  if (v == nullptr || !node_belongs_to_edge(v, e))
    error_handler(1, "undi_graph::new_constraint_angle_sweep(v,e,alpha,id) : invalid pair node,edge");
  constraint c = new struct_constraint_angle_sweep(v, e, alpha, this);
  assign_id(c, id);
  return c;
}

constraint undi_graph::new_constraint_edge_attachment_wrt_previous_corner(node v, edge e, int value, int id) {
  if (v == nullptr || !node_belongs_to_edge(v, e))
    error_handler(1,
                  "undi_graph::new_constraint_edge_attachment_wrt_previous_corner(v,e,value,id) : invalid "
                  "pair node,edge");
  constraint c = new struct_constraint_edge_attachment_wrt_previous_corner(v, e, value, this);
  assign_id(c, id);
  return c;
}

constraint undi_graph::new_constraint_min_tieing(int value, int id) {
  constraint c = new struct_constraint_min_tieing(value, this);
  assign_id(c, id);
  return c;
}
