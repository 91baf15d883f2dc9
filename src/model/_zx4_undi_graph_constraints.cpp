// The constraint store of undi_graph and the notifications that structural
// edits raise.

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "_zx4_undi_graph.h"

namespace {

// The constraint types met in a merge: a bit for each of the library's own
// kinds, so that a merge allocates nothing; other values in a short list.
class type_set {
 public:
  // Types 0 to 63 each set one bit, e.g. type 5 sets bit value 32. Any other value, negative ones
  // included, is appended to others_ even if already there, which holds() tolerates since it only
  // tests presence.
  void insert(int t) {
    if (t >= 0 && t < 64)
      bits_ |= 1ULL << t;
    else
      others_.push_back(t);
  }
  bool holds(int t) const {
    // Shifting right by t brings the type's bit to the lowest place, and masking with 1 isolates
    // it.
    if (t >= 0 && t < 64) return ((bits_ >> t) & 1U) != 0;
    return std::find(others_.begin(), others_.end(), t) != others_.end();
  }

 private:
  unsigned long long bits_ = 0;
  std::vector<int> others_;
};

}  // namespace

constraint undi_graph::first_constraint() const {
  const list<constraint>& L = s_->constraints;
  // An empty graph-wide list gives nullptr, so a walk via succ_constraint ends at once.
  return L.empty() ? nullptr : L.front();
}

constraint undi_graph::succ_constraint(constraint c) const {
  // The position stored in c is looked up in this graph's list, so c must be owned by this graph.
  // The last constraint yields nullptr.
  list_item it = s_->constraints.succ(c->get_pos_in_owner_list());
  return it == nullptr ? nullptr : s_->constraints[it];
}

int undi_graph::constraints_made_by_split(edge e) const {
  int made = 0;
  // Each constraint attached to e reports how many constraints the split would create. The counts
  // are summed, giving 0 when e has none.
  for (constraint c : s_->edge_info[e].extras.constraints()) made += c->made_by_edge_split(e);
  return made;
}

int undi_graph::constraints_made_by_split(node v) const {
  int made = 0;
  for (constraint c : s_->node_info[v].extras.constraints()) made += c->made_by_node_split(v);
  return made;
}

// A merge tells the first element's constraints first: one that takes the
// place of the second element's constraints of its type deletes them before
// they answer.
int undi_graph::constraints_made_by_merge(edge e1, edge e2) const {
  const list<constraint>& at1 = s_->edge_info[e1].extras.constraints();
  const list<constraint>& at2 = s_->edge_info[e2].extras.constraints();
  // Returning early skips the node_between_edges lookup when neither edge carries a constraint.
  if (at1.empty() && at2.empty()) return 0;
  const node shared = node_between_edges(e1, e2);
  type_set replaced;
  int made = 0;
  for (constraint c : at1) {
    made += c->made_by_edge_merge(e1, shared);
    // Only constraints that declare replacement mark their type, e.g. if e1 has a replacing type-3
    // constraint answering 1, and e2 has two type-3 constraints and a type-7 one answering 2, then
    // made is 1 + 2 = 3.
    if (c->replaces_its_type_at_edge_merge(e1)) replaced.insert(c->get_type());
  }
  for (constraint c : at2)
    if (!replaced.holds(c->get_type())) made += c->made_by_edge_merge(e2, shared);
  return made;
}

int undi_graph::constraints_made_by_merge(node v1, node v2) const {
  const list<constraint>& at1 = s_->node_info[v1].extras.constraints();
  const list<constraint>& at2 = s_->node_info[v2].extras.constraints();
  if (at1.empty() && at2.empty()) return 0;
  type_set replaced;
  int made = 0;
  for (constraint c : at1) {
    const int k = c->made_by_node_merge(v1);
    made += k;
    // Unlike the edge merge, any nonzero answer from v1's constraint marks its type as replacing
    // v2's constraints of that type.
    if (k != 0) replaced.insert(c->get_type());
  }
  for (constraint c : at2)
    if (!replaced.holds(c->get_type())) made += c->made_by_node_merge(v2);
  return made;
}

// A null constraint gives nullptr; otherwise the constraint's own copy_into builds the copy owned
// by this graph.
constraint undi_graph::copy_constraint(constraint c) { return c == nullptr ? nullptr : c->copy_into(this); }

void undi_graph::del_constraint(constraint c) {
  if (c == nullptr) error_handler(1, "undi_graph::del_constraint : nil constraint");
  if (c->get_owner() != this) error_handler(1, "undi_graph::del_constraint : constraint of another graph");
  // The id entry is cleared only while it still maps to c, so another constraint registered under
  // the same id keeps its entry.
  if (s_->constraint_with_id.get(c->get_id()) == c) s_->constraint_with_id.undefine(c->get_id());
  // The kind detaches from its elements, the base leaves the owner's list.
  std::unique_ptr<struct_constraint> owned(c);
}

void undi_graph::del_constraints_type(int type) {
  // Deletion removes c from the graph-wide list, so the loop walks a copy to keep its iterator
  // valid. The same holds for every del_ method below.
  list<constraint> copy = s_->constraints;
  for (constraint c : copy)
    if (c->get_type() == type) del_constraint(c);
}

void undi_graph::del_all_constraints() {
  list<constraint> copy = s_->constraints;
  for (constraint c : copy) del_constraint(c);
}

void undi_graph::del_constraints_on_edge(edge e) {
  list<constraint> copy = s_->edge_info[e].extras.constraints();
  for (constraint c : copy) del_constraint(c);
}

void undi_graph::del_constraints_on_node(node v) {
  list<constraint> copy = s_->node_info[v].extras.constraints();
  for (constraint c : copy) del_constraint(c);
}

void undi_graph::del_constraints_type_on_edge(int type, edge e) {
  list<constraint> copy = s_->edge_info[e].extras.constraints();
  // Constraints of other types stay attached to e.
  for (constraint c : copy)
    if (c->get_type() == type) del_constraint(c);
}

void undi_graph::del_constraints_type_on_node(int type, node v) {
  list<constraint> copy = s_->node_info[v].extras.constraints();
  for (constraint c : copy)
    if (c->get_type() == type) del_constraint(c);
}

// Walks a copy of an element's list. A reaction may delete other constraints
// of that copy (a merge deletes the second element's constraints of its type,
// and a constraint can be attached to both elements); a constraint no longer
// in the element's own list is skipped rather than touched after its end.
template <class Dispatch>
void undi_graph::dispatch_constraints(const list<constraint>& element_list, Dispatch&& react) {
  list<constraint> copy = element_list;
  for (constraint c : copy) {
    if (!element_list.contains(c)) continue;
    // A true answer means the constraint cannot survive the edit, so it is deleted here.
    if (react(c)) del_constraint(c);
  }
}

void undi_graph::update_constraints_after_del_edge(edge e) {
  // This runs while e's list is still readable; each remaining constraint of e is told about the
  // deletion.
  dispatch_constraints(s_->edge_info[e].extras.constraints(),
                       [&](constraint c) { return c->update_after_del_edge(e); });
}

void undi_graph::update_constraints_after_del_node(node v) {
  dispatch_constraints(s_->node_info[v].extras.constraints(),
                       [&](constraint c) { return c->update_after_del_node(v); });
}

void undi_graph::update_constraints_after_split_edge(edge e, edge e1, edge e2) {
  dispatch_constraints(s_->edge_info[e].extras.constraints(),
                       [&](constraint c) { return c->update_after_split_edge(e, e1, e2); });
}

void undi_graph::update_constraints_after_split_node(node v, node v1, node v2) {
  dispatch_constraints(s_->node_info[v].extras.constraints(),
                       [&](constraint c) { return c->update_after_split_node(v, v1, v2); });
}

void undi_graph::update_constraints_after_merge_edges(edge e1, edge e2, edge e) {
  dispatch_constraints(s_->edge_info[e1].extras.constraints(),
                       [&](constraint c) { return c->update_after_merge_edges(e1, e2, e); });
  // The roles are swapped so each constraint receives its own element first. A constraint attached
  // to both edges that is still in e2's list after the first pass answers a second time.
  dispatch_constraints(s_->edge_info[e2].extras.constraints(),
                       [&](constraint c) { return c->update_after_merge_edges(e2, e1, e); });
}

void undi_graph::update_constraints_after_merge_nodes(node v1, node v2, node v) {
  dispatch_constraints(s_->node_info[v1].extras.constraints(),
                       [&](constraint c) { return c->update_after_merge_nodes(v1, v2, v); });
  dispatch_constraints(s_->node_info[v2].extras.constraints(),
                       [&](constraint c) { return c->update_after_merge_nodes(v2, v1, v); });
}

void undi_graph::update_constraints_after_edge_translation(edge e, node v, node w, edge e1, node v1,
                                                           node w1) {
  // Translation never deletes a constraint: the reaction always returns false.
  dispatch_constraints(s_->edge_info[e].extras.constraints(), [&](constraint c) {
    c->update_after_edge_translation(e, v, w, e1, v1, w1);
    return false;
  });
}

void undi_graph::update_constraints_on_path_replacing_edge(edge e, undi_graph& ug, list<edge> p) {
  // x and y are the nodes of this graph whose ids match the ends of e in ug.
  node x = find_node(ug.id(ug.source(e)));
  node y = find_node(ug.id(ug.target(e)));
  if (p.empty())
    error_handler(1, "undi_graph::update_constraints_on_path_replacing_edge(e,ug,p): void path!");
  node a, b;
  if (p.size() == 1) {
    a = source(p.front());
    b = target(p.front());
  } else {
    // For a longer path, each end node is the node of the end edge that is not shared with its
    // neighbour. For example, with f = (a,m), f2 = (m,n) and l = (n,b), shared_first is m and a =
    // opposite(m,f) = a.
    edge f = p.front(), f2 = p[p.succ(p.first())];
    edge l = p.back(), l2 = p[p.pred(p.last())];
    node shared_first = node_between_edges(f, f2);
    node shared_last = node_between_edges(l, l2);
    // A nullptr shared node means the first or last two edges are not adjacent, which leaves a end
    // nullptr and fails the check below.
    a = shared_first == nullptr ? nullptr : opposite(shared_first, f);
    b = shared_last == nullptr ? nullptr : opposite(shared_last, l);
  }
  // Either orientation is accepted: the path may run from x to y or from y to x.
  bool ends_match = a != nullptr && b != nullptr && ((a == x && b == y) || (a == y && b == x));
  if (!ends_match)
    error_handler(1,
                  "undi_graph::update_constraints_on_path_replacing_edge(e,ug,p): invalid edge e or path p!");
  list<constraint> copy = ug.s_->edge_info[e].extras.constraints();
  // The constraints come from ug's edge e, and each is given this graph as the one holding the
  // path p.
  for (constraint c : copy) c->update_on_path_replacing_edge(e, p, this);
}

void undi_graph::copy_constraints_of_path(list<edge>& p, undi_graph& ug) {
  list<node> path_nodes;
  std::unordered_set<node> met;
  // End nodes are kept once, in the order first met along p, so a node shared by consecutive edges
  // appears once.
  for (edge e : p) {
    for (node v : {ug.source(e), ug.target(e)})
      if (met.insert(v).second) path_nodes.append(v);
  }
  std::unordered_set<constraint> handled;
  // Edge constraints are copied before node constraints. The handled set copies a constraint
  // attached to several path elements only once, e.g. one on both an edge and its end node is
  // copied during the edge pass.
  for (edge e : p) {
    list<constraint> copy = ug.s_->edge_info[e].extras.constraints();
    for (constraint c : copy)
      if (handled.insert(c).second) copy_constraint(c);
  }
  for (node v : path_nodes) {
    list<constraint> copy = ug.s_->node_info[v].extras.constraints();
    for (constraint c : copy)
      if (handled.insert(c).second) copy_constraint(c);
  }
}

std::ostream& undi_graph::print(constraint c, std::ostream& os) const { return c->print(os); }

void undi_graph::print_constraints_on_node(node v, std::ostream& os) {
  for (constraint c : s_->node_info[v].extras.constraints()) c->print(os);
}

void undi_graph::print_constraints_on_edge(edge e, std::ostream& os) {
  for (constraint c : s_->edge_info[e].extras.constraints()) c->print(os);
}

void undi_graph::print_constraints(std::ostream& os) const {
  // Constraints are printed in the order of the graph-wide list, with no separator added here.
  for (constraint c : s_->constraints) c->print(os);
}
