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

// The translation of a constraint on an edge: its edge must be e, and the
// ends must belong to the old and the new edge.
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

// Puts x in the place of entry it of a cyclic order, without removing it:
// directly after the entry before it, or, for the first entry, at the end of
// the list.
list_item put_in_place_of(list<node>& L, list_item it, node x) {
  list_item pred = L.pred(it);
  return pred != nullptr ? L.insert(x, pred, kit::after) : L.append(x);
}

// The first two lines of every printed form. The kinds whose labels are
// wider pad the number's label with a tab.
const char* const kNumber = "\n constraint number : ";
const char* const kNumberWide = "\n constraint number \t      : ";

void print_head(std::ostream& os, const char* name, const char* number_label, int id) {
  os << "\n-" << name << " constraint" << std::flush;
  os << number_label << id << std::flush;
}

}  // namespace

// ============================================================ a constraint on one edge

struct_constraint_on_edge::struct_constraint_on_edge(undi_graph* owner, int constraint_type_code, edge e)
    : struct_constraint(owner, constraint_type_code) {
  set_edge(e);
}

struct_constraint_on_edge::~struct_constraint_on_edge() { reattach(e_, NULL_EDGE); }

bool struct_constraint_on_edge::update_after_del_edge(edge e) { return e == e_; }

bool struct_constraint_on_edge::update_after_del_node(node v) {
  say_node(*get_owner(), v);
  return false;
}

bool struct_constraint_on_edge::update_after_split_edge(edge e, edge e1, edge e2) {
  if (e != e_) return false;
  make_on(*get_owner(), e1, AUTO_ID);
  make_on(*get_owner(), e2, AUTO_ID);
  return true;
}

bool struct_constraint_on_edge::update_after_split_node(node v, node v1, node v2) {
  say_nodes(*get_owner(), v, v1, v2);
  return false;
}

bool struct_constraint_on_edge::update_after_merge_edges(edge e1, edge e2, edge e) {
  if (e1 != e_) return false;
  make_on(*get_owner(), e, AUTO_ID);
  get_owner()->del_constraints_type_on_edge(get_type(), e2);
  return true;
}

bool struct_constraint_on_edge::update_after_merge_nodes(node v1, node v2, node v) {
  say_nodes(*get_owner(), v, v1, v2);
  return false;
}

void struct_constraint_on_edge::update_after_edge_translation(edge e, node v, node w, edge e1, node v1,
                                                              node w1) {
  const texts& t = kind_texts();
  check_translation(*get_owner(), e_, e, v, w, e1, v1, w1, t.not_involved, t.invalid_ends);
  set_edge(e1);
}

void struct_constraint_on_edge::update_on_path_replacing_edge(edge e, list<edge> path, undi_graph* target) {
  if (e != e_) return;
  for (edge f : path) make_on(*target, f, AUTO_ID);
}

constraint struct_constraint_on_edge::copy_into(undi_graph* g) {
  edge ge = g->corresponding_edge(e_, *get_owner());
  if (ge == nullptr) return NULL_CONSTRAINT;
  return make_on(*g, ge, id_for_copy(g, this));
}

std::ostream& struct_constraint_on_edge::print(std::ostream& os) {
  print_head(os, kind_texts().name, kNumber, get_id());
  os << "\n on edge number    : " << get_owner()->id(e_) << std::flush;
  print_value(os);
  return os;
}

void struct_constraint_on_edge::print_value(std::ostream&) const {}

// ============================================================ a constraint on one node

struct_constraint_on_node::struct_constraint_on_node(undi_graph* owner, int constraint_type_code, node v)
    : struct_constraint(owner, constraint_type_code) {
  set_node(v);
}

struct_constraint_on_node::~struct_constraint_on_node() { reattach(v_, NULL_NODE); }

bool struct_constraint_on_node::update_after_del_edge(edge e) {
  say_edge(*get_owner(), e);
  return false;
}

bool struct_constraint_on_node::update_after_del_node(node v) { return v == v_; }

bool struct_constraint_on_node::update_after_split_edge(edge e, edge e1, edge e2) {
  say_edges(*get_owner(), e, e1, e2);
  return false;
}

bool struct_constraint_on_node::update_after_split_node(node v, node v1, node v2) {
  if (v != v_) return false;
  make_on(*get_owner(), v1, AUTO_ID);
  make_on(*get_owner(), v2, AUTO_ID);
  return true;
}

bool struct_constraint_on_node::update_after_merge_edges(edge e1, edge e2, edge e) {
  say_edges(*get_owner(), e, e1, e2);
  return false;
}

bool struct_constraint_on_node::update_after_merge_nodes(node v1, node v2, node v) {
  if (v1 != v_) return false;
  make_on(*get_owner(), v, AUTO_ID);
  get_owner()->del_constraints_type_on_node(get_type(), v2);
  return true;
}

void struct_constraint_on_node::update_after_edge_translation(edge, node, node, edge, node, node) {}

void struct_constraint_on_node::update_on_path_replacing_edge(edge, list<edge>, undi_graph*) {}

constraint struct_constraint_on_node::copy_into(undi_graph* g) {
  node gv = g->corresponding_node(v_, *get_owner());
  if (gv == nullptr) return NULL_CONSTRAINT;
  return make_on(*g, gv, id_for_copy(g, this));
}

std::ostream& struct_constraint_on_node::print(std::ostream& os) {
  print_head(os, kind_name(), kNumber, get_id());
  os << "\n on node number    : " << get_owner()->id(v_) << std::flush;
  print_value(os);
  return os;
}

// ============================================================ a constraint at one end of an edge

struct_constraint_at_edge_end::~struct_constraint_at_edge_end() {
  reattach(e_, NULL_EDGE);
  reattach(v_, NULL_NODE);
}

bool struct_constraint_at_edge_end::update_after_del_edge(edge e) { return e == e_; }

bool struct_constraint_at_edge_end::update_after_del_node(node v) { return v == v_; }

bool struct_constraint_at_edge_end::update_after_split_edge(edge e, edge e1, edge e2) {
  if (e != e_) return false;
  // The half at the constraint's node carries it on.
  undi_graph& g = *get_owner();
  halves h = halves_of(g, e1, e2);
  if (h.m != nullptr && h.f1 == v_)
    make_at(g, v_, e1, AUTO_ID);
  else if (h.m != nullptr && h.f2 == v_)
    make_at(g, v_, e2, AUTO_ID);
  else
    error_handler(1, kind_texts().invalid_halves);
  return true;
}

bool struct_constraint_at_edge_end::update_after_split_node(node, node, node) { return false; }

bool struct_constraint_at_edge_end::update_after_merge_edges(edge e1, edge, edge e) {
  if (e1 != e_) return false;
  // When the constraint's node was the shared one, it has gone with the merge.
  undi_graph& g = *get_owner();
  if (g.node_belongs_to_edge(v_, e)) make_at(g, v_, e, AUTO_ID);
  return true;
}

bool struct_constraint_at_edge_end::update_after_merge_nodes(node, node, node) { return false; }

void struct_constraint_at_edge_end::update_after_edge_translation(edge e, node v, node w, edge e1, node v1,
                                                                  node w1) {
  const texts& t = kind_texts();
  check_translation(*get_owner(), e_, e, v, w, e1, v1, w1, t.not_involved, t.invalid_ends);
  set_edge(e1);
  if (v_ == v)
    set_node(v1);
  else if (v_ == w)
    set_node(w1);
  else
    error_handler(1, t.inconsistent);
}

void struct_constraint_at_edge_end::update_on_path_replacing_edge(edge e, list<edge> path,
                                                                  undi_graph* target) {
  if (e != e_) return;
  node end = nullptr;
  bool at_first = true;
  if (!find_path_end(*get_owner(), v_, path, *target, end, at_first)) return;
  make_at(*target, end, at_first ? path.front() : path.back(), AUTO_ID);
}

constraint struct_constraint_at_edge_end::copy_into(undi_graph* g) {
  node gv = g->corresponding_node(v_, *get_owner());
  edge ge = g->corresponding_edge(e_, *get_owner());
  if (gv == nullptr || ge == nullptr || !g->node_belongs_to_edge(gv, ge)) return NULL_CONSTRAINT;
  return make_at(*g, gv, ge, id_for_copy(g, this));
}

// ============================================================ UNCROSSABLE_EDGE

struct_constraint_uncrossable_edge::struct_constraint_uncrossable_edge(edge e, undi_graph* owner)
    : struct_constraint_on_edge(owner, UNCROSSABLE_EDGE, e) {}

constraint struct_constraint_uncrossable_edge::make_on(undi_graph& g, edge f, int id) const {
  return g.new_constraint_uncrossable_edge(f, id);
}

const struct_constraint_on_edge::texts& struct_constraint_uncrossable_edge::kind_texts() const {
  // The text for ends that do not fit names the other edge kind; callers
  // match it as it is.
  static const texts t = {
      "UNCROSSABLE_EDGE",
      "struct_constraint_uncrossable_edge::update_after_edge_translation () : edge is not involved in "
      "constraint",
      "struct_constraint_number_of_bends_on_edge::update_after_edge_translation () : invalid nodes or edges"};
  return t;
}

// ============================================================ NUMBER_OF_BENDS_ON_EDGE

struct_constraint_number_of_bends_on_edge::struct_constraint_number_of_bends_on_edge(edge e, int b,
                                                                                     undi_graph* owner)
    : struct_constraint_on_edge(owner, NUMBER_OF_BENDS_ON_EDGE, e), value_(b) {}

constraint struct_constraint_number_of_bends_on_edge::make_on(undi_graph& g, edge f, int id) const {
  return g.new_constraint_number_of_bends_on_edge(f, value_, id);
}

const struct_constraint_on_edge::texts& struct_constraint_number_of_bends_on_edge::kind_texts() const {
  static const texts t = {
      "NUMBER_OF_BENDS_ON_EDGE",
      "struct_constraint_number_of_bends_on_edge::update_after_edge_translation () : edge is not "
      "involved in constraint",
      "struct_constraint_number_of_bends_on_edge::update_after_edge_translation () : invalid nodes "
      "or edges"};
  return t;
}

void struct_constraint_number_of_bends_on_edge::print_value(std::ostream& os) const {
  os << "\n constraint type   : ";
  if (value_ == NONE)
    os << "NONE";
  else if (value_ == ANY)
    os << "ANY";
  os << std::flush;
}

// ============================================================ BEND_DIRECTION_ON_EDGE

struct_constraint_bend_direction_on_edge::struct_constraint_bend_direction_on_edge(edge e, node start,
                                                                                   undi_graph* owner)
    : struct_constraint_at_edge_end(owner, BEND_DIRECTION_ON_EDGE) {
  // Should the second attachment fail, the base's destructor undoes the first.
  set_edge(e);
  set_start_node(start);
}

constraint struct_constraint_bend_direction_on_edge::make_at(undi_graph& g, node u, edge f, int id) const {
  return g.new_constraint_bend_direction_on_edge(f, u, id);
}

const struct_constraint_at_edge_end::texts& struct_constraint_bend_direction_on_edge::kind_texts() const {
  static const texts t = {
      "struct_constraint_bend_direction_on_edge::update_after_edge_translation () : edge is not "
      "involved in constraint",
      "struct_constraint_bend_direction_on_edge::update_after_edge_translation () : invalid nodes or "
      "edges",
      "struct_constraint_bend_direction_on_edge::update_after_edge_translation () : constraint does not "
      "consistent",
      "struct_constraint_bend_direction_on_edge::update_after_split_edge () : invalid edge e1 or e2"};
  return t;
}

bool struct_constraint_bend_direction_on_edge::update_after_split_edge(edge e, edge e1, edge e2) {
  if (e != get_edge()) return false;
  // Both halves are read in the direction in which the whole edge was read.
  undi_graph& g = *get_owner();
  halves h = halves_of(g, e1, e2);
  if (h.m != nullptr && h.f1 == get_start_node()) {
    g.new_constraint_bend_direction_on_edge(e1, h.f1, AUTO_ID);
    g.new_constraint_bend_direction_on_edge(e2, h.m, AUTO_ID);
  } else if (h.m != nullptr && h.f2 == get_start_node()) {
    g.new_constraint_bend_direction_on_edge(e2, h.f2, AUTO_ID);
    g.new_constraint_bend_direction_on_edge(e1, h.m, AUTO_ID);
  } else {
    error_handler(1, kind_texts().invalid_halves);
  }
  return true;
}

bool struct_constraint_bend_direction_on_edge::update_after_merge_edges(edge e1, edge e2, edge e) {
  if (e1 != get_edge()) return false;
  // Reading e1 away from the shared node continues, on e, from e2's far end.
  undi_graph& g = *get_owner();
  halves h = halves_of(g, e1, e2);
  if (h.m != nullptr && h.f1 == get_start_node())
    g.new_constraint_bend_direction_on_edge(e, h.f1, AUTO_ID);
  else if (h.m != nullptr && h.m == get_start_node())
    g.new_constraint_bend_direction_on_edge(e, h.f2, AUTO_ID);
  else
    error_handler(
        1, "struct_constraint_bend_direction_on_edge::update_after_merge_edges () : invalid edge e1 or e2");
  g.del_constraints_type_on_edge(get_type(), e2);
  return true;
}

void struct_constraint_bend_direction_on_edge::update_on_path_replacing_edge(edge e, list<edge> path,
                                                                             undi_graph* target) {
  if (e != get_edge()) return;
  node cur = nullptr;
  bool at_first = true;
  if (!find_path_end(*get_owner(), get_start_node(), path, *target, cur, at_first)) return;
  if (!at_first) path.reverse();
  // Every piece is read in the direction in which the replaced edge was read.
  for (edge f : path) {
    target->new_constraint_bend_direction_on_edge(f, cur, AUTO_ID);
    cur = target->opposite(cur, f);
  }
}

std::ostream& struct_constraint_bend_direction_on_edge::print(std::ostream& os) {
  print_head(os, "BEND_DIRECTION_ON_EDGE", kNumber, get_id());
  os << "\n on edge number    : " << get_owner()->id(get_edge()) << std::flush;
  os << "\n with start node   : " << get_owner()->id(get_start_node()) << std::flush;
  return os;
}

// ============================================================ SAME_FACE_NODES

struct_constraint_same_face_nodes::struct_constraint_same_face_nodes(node v, int label, undi_graph* owner)
    : struct_constraint_on_node(owner, SAME_FACE_NODES, v), label_(label) {}

constraint struct_constraint_same_face_nodes::make_on(undi_graph& g, node u, int id) const {
  return g.new_constraint_same_face_node(u, label_, id);
}

const char* struct_constraint_same_face_nodes::kind_name() const { return "SAME_FACE_NODES"; }

void struct_constraint_same_face_nodes::print_value(std::ostream& os) const {
  os << "\n with face label   : " << label_ << std::flush;
}

bool struct_constraint_same_face_nodes::update_after_split_edge(edge e, edge e1, edge e2) {
  // Its line has a blank before the closing words, unlike the other kinds'.
  say_edges(*get_owner(), e, e1, e2, "\nEdges", " cannot be involved in this constraint");
  return false;
}

// The node shared by the merged edges goes with the merge, and so does the
// constraint on it.
bool struct_constraint_same_face_nodes::update_after_merge_edges(edge e1, edge e2, edge) {
  return get_owner()->node_between_edges(e1, e2) == get_node();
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
  // v2 then v1 take v's place in the cyclic order.
  attach_to_node(v1);
  attach_to_node(v2);
  nodes_.insert(v1, put_in_place_of(nodes_, it, v2), kit::after);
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
  put_in_place_of(nodes_, first, v);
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
  print_head(os, "SAME_FACE_ORDERED_NODES", kNumber, get_id());
  os << "\n on nodes number   : ";
  for (node v : nodes_) os << get_owner()->id(v) << " ";
  os << std::flush;
  return os;
}

// ============================================================ NODE_WIDTH and NODE_HEIGHT

struct_constraint_node_size::struct_constraint_node_size(undi_graph* owner, int constraint_type_code, node v,
                                                         double x)
    : struct_constraint_on_node(owner, constraint_type_code, v), value_(x) {}

void struct_constraint_node_size::print_value(std::ostream& os) const {
  os << "\n value             : " << value_ << std::flush;
}

struct_constraint_node_width::struct_constraint_node_width(node v, double w, undi_graph* owner)
    : struct_constraint_node_size(owner, NODE_WIDTH, v, w) {}

constraint struct_constraint_node_width::make_on(undi_graph& g, node u, int id) const {
  return g.new_constraint_node_width(u, get_value(), id);
}

const char* struct_constraint_node_width::kind_name() const { return "NODE_WIDTH"; }

struct_constraint_node_height::struct_constraint_node_height(node v, double h, undi_graph* owner)
    : struct_constraint_node_size(owner, NODE_HEIGHT, v, h) {}

constraint struct_constraint_node_height::make_on(undi_graph& g, node u, int id) const {
  return g.new_constraint_node_height(u, get_value(), id);
}

const char* struct_constraint_node_height::kind_name() const { return "NODE_HEIGHT"; }

bool struct_constraint_node_height::update_after_merge_edges(edge e1, edge e2, edge e) {
  // "Eodes" is the text its readers have always matched.
  say_edges(*get_owner(), e, e1, e2, "\nEodes");
  return false;
}

// ============================================================ ANGLE_SWEEP

struct_constraint_angle_sweep::struct_constraint_angle_sweep(node v, edge e, int alpha, undi_graph* owner)
    : struct_constraint_at_edge_end(owner, ANGLE_SWEEP), angle_(alpha) {
  // Should the second attachment fail, the base's destructor undoes the first.
  set_node(v);
  set_edge(e);
}

constraint struct_constraint_angle_sweep::make_at(undi_graph& g, node u, edge f, int id) const {
  return g.new_constraint_angle_sweep(u, f, angle_, id);
}

const struct_constraint_at_edge_end::texts& struct_constraint_angle_sweep::kind_texts() const {
  static const texts t = {
      "struct_constraint_angle_sweep::update_after_edge_translation () : edge is not involved in constraint",
      "struct_constraint_angle_sweep::update_after_edge_translation () : invalid nodes or edges",
      "struct_constraint_angle_sweep::update_after_edge_translation () : the constraint is not consistent",
      "struct_constraint_angle_sweep::update_after_split_edge () : invalid edge e1 or e2"};
  return t;
}

std::ostream& struct_constraint_angle_sweep::print(std::ostream& os) {
  static const char* const degrees[] = {"0", "90", "180", "270", "360"};
  print_head(os, "ANGLE SWEEP", kNumberWide, get_id());
  os << "\n angle sweep                 : " << (angle_ >= 0 && angle_ <= 4 ? degrees[angle_] : "UNDEFINED")
     << std::flush;
  os << "\n to the right of edge number : " << get_owner()->id(get_edge()) << std::flush;
  os << "\n starting from node          : " << get_owner()->id(get_node()) << std::flush;
  return os;
}

// ============================================================ EDGE_ATTACHMENT_WRT_PREVIOUS_CORNER

struct_constraint_edge_attachment_wrt_previous_corner::struct_constraint_edge_attachment_wrt_previous_corner(
    node v, edge e, int value, undi_graph* owner)
    : struct_constraint_at_edge_end(owner, EDGE_ATTACHMENT_WRT_PREVIOUS_CORNER), value_(value) {
  // Should the second attachment fail, the base's destructor undoes the first.
  set_node(v);
  set_edge(e);
}

constraint struct_constraint_edge_attachment_wrt_previous_corner::make_at(undi_graph& g, node u, edge f,
                                                                          int id) const {
  return g.new_constraint_edge_attachment_wrt_previous_corner(u, f, value_, id);
}

const struct_constraint_at_edge_end::texts&
struct_constraint_edge_attachment_wrt_previous_corner::kind_texts() const {
  static const texts t = {
      "struct_constraint_edge_attachment_wrt_previous_corner::update_after_edge_translation () : "
      "edge is not involved in constraint",
      "struct_constraint_edge_attachment_wrt_previous_corner::update_after_edge_translation () : "
      "invalid nodes or edges",
      "struct_constraint_edge_attachment_wrt_previous_corner::update_after_edge_translation () : the "
      "constraint is not consistent",
      "struct_constraint_edge_attachment_wrt_previous_corner::update_after_split_edge () : invalid edge "
      "e1 or e2"};
  return t;
}

std::ostream& struct_constraint_edge_attachment_wrt_previous_corner::print(std::ostream& os) {
  print_head(os, "EDGE ATTACHMENT WRT PREVIOUS CORNER", kNumberWide, get_id());
  os << "\n distance of edge attachment : " << value_ << std::flush;
  os << "\n reference edge              : " << get_owner()->id(get_edge()) << std::flush;
  os << "\n reference node              : " << get_owner()->id(get_node()) << std::flush;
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
  print_head(os, "MIN TIEING", kNumberWide, get_id());
  os << "\n minimum tieing value        : " << value_ << std::flush;
  return os;
}

// ============================================================ creation on the graph

// Every creation constructs the kind (which joins the graph's list and its
// elements' lists) and then gives it its id. The id is checked before the
// constraint is made, so that a refused id leaves the graph as it was.

namespace {

// The kinds at an edge's end refuse a node that is no end of the edge.
void refuse_unless_end(const undi_graph& g, node v, edge e, const char* message) {
  if (v == nullptr || !g.node_belongs_to_edge(v, e)) error_handler(1, message);
}

// make constructs the kind, once id has passed the check.
template <class Make>
constraint with_id(undi_graph& g, int id, Make make) {
  g.check_new_constraint_id(id);
  constraint c = make();
  g.assign_id(c, id);
  return c;
}

// A node has at most one width and one height constraint: a second creation
// updates the first one's value and renumbers it with the requested id,
// which it may keep. make builds the node's first one of the type when it
// has none.
template <class Make>
constraint size_of_node(undi_graph& g, node v, int type, double value, int id, Make make) {
  for (constraint c : g.constraints_on_node(v)) {
    if (c->get_type() == type) {
      if (id == AUTO_ID || id != c->get_id()) g.check_new_constraint_id(id);
      static_cast<struct_constraint_node_size*>(c)->set_value(value);
      g.assign_id(c, id);
      return c;
    }
  }
  return with_id(g, id, make);
}

}  // namespace

constraint undi_graph::new_constraint_uncrossable_edge(edge e, int id) {
  return with_id(*this, id, [&] { return new struct_constraint_uncrossable_edge(e, this); });
}

constraint undi_graph::new_constraint_number_of_bends_on_edge(edge e, int b, int id) {
  if (b == MINIMAL)
    error_handler(
        1, "undi_graph::new_constraint_number_of_bends_on_edge(e,b,id) : MINIMAL is not a valid value");
  return with_id(*this, id, [&] { return new struct_constraint_number_of_bends_on_edge(e, b, this); });
}

constraint undi_graph::new_constraint_bend_direction_on_edge(edge e, node v, int id) {
  refuse_unless_end(*this, v, e,
                    "undi_graph::new_constraint_bend_direction_on_edge(e,v,id) : invalid pair edge, node");
  return with_id(*this, id, [&] { return new struct_constraint_bend_direction_on_edge(e, v, this); });
}

constraint undi_graph::new_constraint_same_face_node(node v, int label, int id) {
  return with_id(*this, id, [&] { return new struct_constraint_same_face_nodes(v, label, this); });
}

list<constraint> undi_graph::new_constraint_same_face_nodes(list<node> L, int label) {
  // Every fresh id is checked before the first constraint is made; they are
  // counted only near their end.
  if (get_max_constraint_id() > 0x7fffffff - L.size()) {
    new_id_check ids(*this);
    for (int i = L.size(); i > 0; --i) ids.constraint_id(AUTO_ID);
  }
  list<constraint> made;
  for (node v : L) made.append(new_constraint_same_face_node(v, label, AUTO_ID));
  return made;
}

constraint undi_graph::new_constraint_same_face_ordered_nodes(list<node> L, int id) {
  return with_id(*this, id, [&] { return new struct_constraint_same_face_ordered_nodes(L, this); });
}

constraint undi_graph::new_constraint_node_width(node v, double width, int id) {
  return size_of_node(*this, v, NODE_WIDTH, width, id,
                      [&] { return new struct_constraint_node_width(v, width, this); });
}

constraint undi_graph::new_constraint_node_height(node v, double height, int id) {
  return size_of_node(*this, v, NODE_HEIGHT, height, id,
                      [&] { return new struct_constraint_node_height(v, height, this); });
}

constraint undi_graph::new_constraint_angle_sweep(node v, edge e, int alpha, int id) {
  refuse_unless_end(*this, v, e,
                    "undi_graph::new_constraint_angle_sweep(v,e,alpha,id) : invalid pair node,edge");
  return with_id(*this, id, [&] { return new struct_constraint_angle_sweep(v, e, alpha, this); });
}

constraint undi_graph::new_constraint_edge_attachment_wrt_previous_corner(node v, edge e, int value, int id) {
  refuse_unless_end(*this, v, e,
                    "undi_graph::new_constraint_edge_attachment_wrt_previous_corner(v,e,value,id) : invalid "
                    "pair node,edge");
  return with_id(*this, id, [&] {
    return new struct_constraint_edge_attachment_wrt_previous_corner(v, e, value, this);
  });
}

constraint undi_graph::new_constraint_min_tieing(int value, int id) {
  return with_id(*this, id, [&] { return new struct_constraint_min_tieing(value, this); });
}
