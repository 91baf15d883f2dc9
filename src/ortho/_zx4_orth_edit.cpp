// orth_plan_undi_graph: topology edits that keep the representation valid
// without a new layout.
//
// The embedded graph's operation does the topological work; the steps it
// deletes take their records with them, so everything an edit needs from
// them (angles, bends, thickness, pin, whether one is the reference step) is
// copied out before that operation runs, and the reference step is set again
// from the new steps. No handle of a deleted step or edge is looked at again.

#include <algorithm>
#include <climits>
#include <iostream>
#include <queue>
#include <utility>
#include <vector>

#include "_zx4_layout_algorithms.h"
#include "_zx4_orth_plan_undi_graph.h"

namespace {

using step_record = struct_orth_border_step_info;

// The turn of a corner walking around its face: +1 per quarter turn towards
// the face.
int corner_turn(int angle) { return 2 - angle; }

// L split around its k-th element (1-based): the elements before it, the
// element itself and those after it. O(|L|)
void split_bends(const list<int>& L, int k, list<int>& before, int& taken, list<int>& after) {
  int i = 0;
  for (int b : L) {
    ++i;
    if (i < k)
      before.append(b);
    else if (i == k)
      taken = b;
    else
      after.append(b);
  }
}

}  // namespace

// ---------------------------------------------------------------- lists of new elements

orth_plan_undi_graph::new_elements::new_elements(const orth_plan_undi_graph& O, list<node>& n, list<edge>& e)
    : N(n), E(e), at(O.nodes_and_edges(), nullptr) {
  for (list_item it : E.items()) at[E[it]] = it;
}

void orth_plan_undi_graph::new_elements::drop(edge e) {
  const list_item it = at.get(e);
  if (it == nullptr) return;
  E.erase(it);
  at[e] = nullptr;
}

void orth_plan_undi_graph::new_elements::mark_all(orth_plan_undi_graph& O, int marker) {
  for (node v : N)
    if (!O.node_has_marker(v, marker)) O.mark(v, marker);
  for (edge e : E)
    if (!O.edge_has_marker(e, marker)) O.mark(e, marker);
}

// ---------------------------------------------------------------- checks before an edit

// Every edit below refuses before its first change: the embedded graph's
// operations it calls are asked nothing they would refuse half-way, so that
// a handler that throws finds the representation as it was.

void orth_plan_undi_graph::check_new_edge_across_face(node v, edge ev, node w, edge ew, int id) const {
  pos_of_edge_in_adj_edges_of_node(ev, v);
  pos_of_edge_in_adj_edges_of_node(ew, w);
  if (v == w) error_handler(1, "undi_graph::new_edge (v1,e1,v2) : v1 = v2 is not ready yet");
  check_new_edge_id(id);
  check_free_ids(0, 0, 2);
}

void orth_plan_undi_graph::check_free_ids(long long nodes, long long edges, long long faces) const {
  if (nodes > INT_MAX - static_cast<long long>(get_max_node_id()))
    error_handler(1, "undi_graph::assign_id(node) : no free id left.");
  if (edges > INT_MAX - static_cast<long long>(get_max_edge_id()))
    error_handler(1, "undi_graph::assign_id(edge) : no free id left.");
  if (faces > INT_MAX - static_cast<long long>(get_max_face_id()))
    error_handler(1, "plan_undi_graph::assign_id(face) : no free id left.");
}

void orth_plan_undi_graph::try_aside_unless_ids_cover(
    const id_need& need, const std::function<void(orth_plan_undi_graph&, new_elements&)>& edit) const {
  plan_undi_graph::try_aside_unless_ids_cover(*this, need, [&edit](orth_plan_undi_graph& trial) {
    list<node> N;
    list<edge> E;
    new_elements L(trial, N, E);
    edit(trial, L);
  });
}

// A split edge leaves a copy of each of its constraints on each half (at
// most), and its halves carry no more than the edge did: every split makes
// at most two constraints for each constraint there is.
orth_plan_undi_graph::id_need orth_plan_undi_graph::ids_for_cuts(long long steps) const {
  const long long cuts = 2 * steps;
  return {cuts, 3 * cuts, 2 * cuts, id_count_product(2 * cuts, number_of_constraints())};
}

orth_plan_undi_graph::id_need orth_plan_undi_graph::ids_for_fills(long long steps) const {
  // Each fill is an edge with one bend, which becomes a node and splits it.
  const long long fills = steps + 2 * (2 * steps);
  return {fills, 3 * fills, 2 * fills, 0};
}

orth_plan_undi_graph::id_need orth_plan_undi_graph::ids_for_bends(long long bends) const {
  return {bends, 2 * bends, 0, id_count_product(2 * bends, number_of_constraints())};
}

orth_plan_undi_graph::id_need orth_plan_undi_graph::ids_for_regularizing(long long steps, int algorithm,
                                                                         bool external) const {
  switch (algorithm) {
    case DIME_KITTY_LONGEST_PATH:
    case DIME_KITTY_VISIBILITY:
    case DIME_KITTY_LONGEST_PATH_SECOND:
    case DIME_KITTY_VISIBILITY_REFINED:
      return ids_for_joins(steps);
    case DIME_CUT_LONGEST_PATH:
    case DIME_CUT_VISIBILITY:
    case DIME_CUT_LONGEST_PATH_REFINED:
    case DIME_CUT_VISIBILITY_SECOND: {
      id_need need = ids_for_cuts(steps);
      if (external) need += ids_for_fills(steps);
      return need;
    }
    default:
      return {};
  }
}

// ---------------------------------------------------------------- new nodes

node orth_plan_undi_graph::new_node(edge e, int id) {
  const node s = source(e), t = target(e);
  const border_step s1 = border_step_moving_along_edge(e, s);
  const border_step s2 = border_step_moving_along_edge(e, t);
  const step_record r1 = border_step_info(s1), r2 = border_step_info(s2);
  if (!r1.bends.empty() || !r2.bends.empty())
    error_handler(1, "orth_plan_undi_graph::new_node(node,edge) : the edge has some bends.");
  // The two halves of e take new ids.
  check_new_node_id(id);
  check_free_ids(0, 2, 0);
  const bool ref1 = reference_step_ == s1, ref2 = reference_step_ == s2;

  const node x = plan_undi_graph::new_node(e, id);
  // The half at the source comes first around the new node.
  const edge ea = first_adj_edge(x), eb = last_adj_edge(x);
  const border_step a_s = border_step_moving_along_edge(ea, s), a_x = border_step_moving_along_edge(ea, x);
  const border_step b_x = border_step_moving_along_edge(eb, x), b_t = border_step_moving_along_edge(eb, t);
  auto put = [this](border_step b, int angle, const step_record& from) {
    set_bends_of_border_step(b, list<int>());
    set_angle_of_border_step(b, angle);
    set_thickness_of_border_step(b, from.thickness);
    set_pin_number_of_border_step(b, from.pin_number);
  };
  put(a_s, 2, r1);
  put(a_x, r2.angle, r2);
  put(b_x, r1.angle, r1);
  put(b_t, 2, r2);
  if (ref1) reference_step_ = a_s;
  if (ref2) reference_step_ = b_t;
  return x;
}

node orth_plan_undi_graph::new_node(edge e, node v, int seg_num, int id) {
  static const char* const invalid =
      "orth_plan_undi_graph::new_node (edge e,node v,int seg_num,int id=AUTO_ID) : invalid seg_num.";
  const node w = opposite(v, e);
  const border_step sv = border_step_moving_along_edge(e, v);
  const border_step sw = border_step_moving_along_edge(e, w);
  const step_record rv = border_step_info(sv), rw = border_step_info(sw);
  const int n = rv.bends.size();
  if (seg_num < 1 || n < seg_num - 1) error_handler(1, invalid);
  if (seg_num == 1 && !edge_is_middle_of_side(e, v)) error_handler(1, invalid);
  if (seg_num == n + 1 && !edge_is_middle_of_side(e, w)) error_handler(1, invalid);
  check_new_node_id(id);
  check_free_ids(0, 2, 0);
  const bool ref_v = reference_step_ == sv, ref_w = reference_step_ == sw;

  list<int> first, second;
  int i = 0;
  for (int b : rv.bends) (++i < seg_num ? first : second).append(b);
  const bool from_source = v == source(e);

  const node x = plan_undi_graph::new_node(e, id);
  const edge ea = from_source ? first_adj_edge(x) : last_adj_edge(x);
  const edge eb = from_source ? last_adj_edge(x) : first_adj_edge(x);
  auto put = [this](border_step b, list<int> bends, int angle, const step_record& from) {
    set_bends_of_border_step(b, std::move(bends));
    set_angle_of_border_step(b, angle);
    set_thickness_of_border_step(b, from.thickness);
    set_pin_number_of_border_step(b, from.pin_number);
  };
  const border_step a_v = border_step_moving_along_edge(ea, v);
  const border_step b_w = border_step_moving_along_edge(eb, w);
  put(a_v, first, 2, rv);
  put(border_step_moving_along_edge(ea, x), opposite_bend_list(first), rw.angle, rw);
  put(border_step_moving_along_edge(eb, x), second, rv.angle, rv);
  put(b_w, opposite_bend_list(second), 2, rw);
  if (ref_v) reference_step_ = a_v;
  if (ref_w) reference_step_ = b_w;
  return x;
}

node orth_plan_undi_graph::new_node(node v, edge e, int alpha, int node_id, int edge_id) {
  // e must be at v before its corner there means anything.
  pos_of_edge_in_adj_edges_of_node(e, v);
  const border_step r = border_step_moving_along_edge(e, opposite(v, e));
  const int room = angle_to_int(angle_of_border_step(r));
  const int wanted = angle_to_int(alpha);
  if (wanted == 0) error_handler(1, "orth_plan_undi_graph::new_node (node,edge,alpha) : invalid angle.");
  if (room - wanted < 90)
    error_handler(1, "orth_plan_undi_graph::new_node (node,edge,alpha) : no angular space.");
  check_new_node_id(node_id);
  check_new_edge_id(edge_id);

  const node x = plan_undi_graph::new_node(v, e, node_id, edge_id);
  const edge p = first_adj_edge(x);
  const border_step to_x = border_step_moving_along_edge(p, v);
  const border_step to_v = border_step_moving_along_edge(p, x);
  reset_border_step_info(to_x);
  reset_border_step_info(to_v);
  set_angle_of_border_step(to_v, int_to_angle(room - wanted));
  set_angle_of_border_step(to_x, 4);
  set_angle_of_border_step(r, alpha);
  return x;
}

// ---------------------------------------------------------------- new edges

edge orth_plan_undi_graph::new_edge(node v, node w, face f, int id) {
  const list<edge> into_v = face_edges_entering_node(v, f);
  const list<edge> into_w = face_edges_entering_node(w, f);
  if (into_v.empty() || into_w.empty())
    error_handler(1, "orth_plan_undi_graph::new_edge(node,edge,node,edge) : planarity violation.");
  return new_edge(v, into_v.front(), w, into_w.front(), id);
}

edge orth_plan_undi_graph::new_edge(node v, edge ev, node w, edge ew, int id) {
  static const char* const violation =
      "orth_plan_undi_graph::new_edge(node,edge,node,edge) : planarity violation.";
  if (ev == NULL_EDGE || ew == NULL_EDGE || !node_belongs_to_edge(v, ev) || !node_belongs_to_edge(w, ew))
    error_handler(1, violation);
  const face f = owner_face(border_step_moving_along_edge(ev, opposite(v, ev)));
  if (f != owner_face(border_step_moving_along_edge(ew, opposite(w, ew)))) error_handler(1, violation);
  return f == external_face_ ? split_external_face(v, ev, w, ew, id) : split_internal_face(v, ev, w, ew, id);
}

// ---------------------------------------------------------------- deletions

face orth_plan_undi_graph::del_edge(edge e) {
  const node s = source(e), t = target(e);
  // An edge with one face on both sides is a bridge: unless an end goes with
  // it, two pieces would be left sharing that face.
  const border_step r = border_step_moving_along_edge(e, s);
  const border_step q = border_step_moving_along_edge(e, t);
  if (owner_face(r) == owner_face(q) && degree(s) > 1 && degree(t) > 1)
    error_handler(1, "orth_plan_undi_graph::del_edge : the graph would be disconnected");
  return del_edge_unchecked(e);
}

face orth_plan_undi_graph::del_edge_unchecked(edge e) {
  const border_step r = border_step_moving_along_edge(e, source(e));
  const border_step s = border_step_moving_along_edge(e, target(e));
  const border_step p = cyclic_pred_border_step(r);
  const border_step q = cyclic_pred_border_step(s);
  const int ap = angle_of_border_step(p), ar = angle_of_border_step(r);
  const int aq = angle_of_border_step(q), as = angle_of_border_step(s);
  const bool external_side = owner_face(p) == external_face_ || owner_face(q) == external_face_;
  if (reference_step_ == r || reference_step_ == s) repair_reference_border_step();
  set_angle_of_border_step(p, ap + as);
  set_angle_of_border_step(q, ar + aq);
  // Nothing here keeps a handle of e's faces across the merge (the external
  // face is set again from its result), so it may cost the smaller face.
  const face left = plan_undi_graph::del_edge_unpinned(e);
  if (external_side) external_face_ = left;
  if (reference_step_ != NULL_BORDER_STEP && number_of_edges() == 0) reference_step_ = NULL_BORDER_STEP;
  return left;
}

bool orth_plan_undi_graph::stays_connected_without(node v) const {
  // Without a loop, v cuts the graph exactly when some face meets it twice;
  // when no face does, nothing needs searching.
  std::vector<int> around;
  for (edge e : nodes_and_edges().adj(v))
    around.push_back(index(owner_face(border_step_moving_along_edge(e, opposite(v, e)))));
  std::sort(around.begin(), around.end());
  if (std::adjacent_find(around.begin(), around.end()) == around.end()) return true;

  // The nodes that would be left: all but v and the neighbours joined to v only.
  node_array<char> gone(nodes_and_edges(), 0);
  gone[v] = 1;
  int left = number_of_nodes() - 1;
  for (edge e : nodes_and_edges().adj(v)) {
    const node u = opposite(v, e);
    if (gone[u]) continue;
    bool only_v = true;
    for (edge g : nodes_and_edges().adj(u)) only_v = only_v && opposite(u, g) == v;
    if (only_v) {
      gone[u] = 1;
      --left;
    }
  }
  if (left <= 1) return true;
  node start = NULL_NODE;
  for (node u : nodes())
    if (!gone[u]) {
      start = u;
      break;
    }
  node_array<char> seen(nodes_and_edges(), 0);
  std::queue<node> Q;
  Q.push(start);
  seen[start] = 1;
  int reached = 1;
  while (!Q.empty()) {
    const node u = Q.front();
    Q.pop();
    for (edge g : nodes_and_edges().adj(u)) {
      const node y = opposite(u, g);
      if (gone[y] || seen[y]) continue;
      seen[y] = 1;
      ++reached;
      Q.push(y);
    }
  }
  return reached == left;
}

face orth_plan_undi_graph::del_node(node v) {
  if (degree(v) == 0) return NULL_FACE;
  if (!stays_connected_without(v))
    error_handler(1, "orth_plan_undi_graph::del_node : the graph would be disconnected");
  // The edges to neighbours that only v holds go first (those neighbours go
  // with them): taken in between, the others could leave v and such a
  // neighbour as a second piece for a while, sharing a face with the rest.
  const list<edge> around = undi_graph::adj_edges(v);
  std::vector<edge> order;
  for (int pass = 0; pass < 2; ++pass)
    for (edge e : around) {
      const node u = opposite(v, e);
      bool only_v = u != v;
      for (edge g : nodes_and_edges().adj(u)) only_v = only_v && opposite(u, g) == v;
      if (only_v == (pass == 0)) order.push_back(e);
    }
  face f = NULL_FACE;
  for (edge e : order) f = del_edge_unchecked(e);
  return f;
}

// ---------------------------------------------------------------- welding

edge orth_plan_undi_graph::weld_edges_at_node(node v) {
  if (degree(v) != 2) error_handler(1, "plan_undi_graph::weld_edges_at_node(node) : node has not degree 2");
  const edge e1 = first_adj_edge(v), e2 = last_adj_edge(v);
  const node u1 = opposite(v, e1), u2 = opposite(v, e2);
  const border_step A = border_step_moving_along_edge(e2, u2), B = border_step_moving_along_edge(e1, v);
  const border_step C = border_step_moving_along_edge(e1, u1), D = border_step_moving_along_edge(e2, v);
  const step_record a = border_step_info(A), b = border_step_info(B);
  const step_record c = border_step_info(C), d = border_step_info(D);
  if (a.thickness != b.thickness || c.thickness != d.thickness)
    error_handler(1, "orth_plan_undi_graph::weld_edges_at_node : invalid thickness");
  if (a.pin_number != b.pin_number || c.pin_number != d.pin_number) {
    std::cout << "\nwelding operation of node" << id(v) << "failed: inconsistent pin numbers ("
              << a.pin_number << " != " << b.pin_number << " || " << c.pin_number << " != " << d.pin_number
              << ")" << std::endl;
    error_handler(1, "orth_plan_undi_graph::weld_edges_at_node : invalid pin_number");
  }
  // A 0-degree corner on one side is 360 degrees on the other: either way
  // the two edges do not meet as one line with at most one bend.
  if (c.angle == 4 || c.angle == 0)
    error_handler(1, "orth_plan_undi_graph::weld_edges_at_node : invalid _360 angle at node with degree 2");
  const bool ref_u2 = reference_step_ == A || reference_step_ == B;
  const bool ref_u1 = reference_step_ == C || reference_step_ == D;

  list<int> from_u1 = c.bends, from_u2 = a.bends;
  if (c.angle == 1) {
    from_u1.append(0);
    from_u2.append(1);
  } else if (c.angle == 3) {
    from_u1.append(1);
    from_u2.append(0);
  }
  for (int x : d.bends) from_u1.append(x);
  for (int x : b.bends) from_u2.append(x);

  const edge e = plan_undi_graph::weld_edges_at_node(v);
  const border_step s1 = border_step_moving_along_edge(e, u1);
  const border_step s2 = border_step_moving_along_edge(e, u2);
  set_bends_of_border_step(s1, std::move(from_u1));
  set_angle_of_border_step(s1, d.angle);
  set_thickness_of_border_step(s1, c.thickness);
  set_pin_number_of_border_step(s1, c.pin_number);
  set_bends_of_border_step(s2, std::move(from_u2));
  set_angle_of_border_step(s2, b.angle);
  set_thickness_of_border_step(s2, a.thickness);
  set_pin_number_of_border_step(s2, a.pin_number);
  if (ref_u2) reference_step_ = s2;
  if (ref_u1) reference_step_ = s1;
  return e;
}

// ---------------------------------------------------------------- bends replaced by nodes

node orth_plan_undi_graph::replace_bend(edge e, node v, int k, new_elements& L, edge& ea, edge& eb) {
  const node w = opposite(v, e);
  const border_step sv = border_step_moving_along_edge(e, v);
  const border_step sw = border_step_moving_along_edge(e, w);
  const step_record rv = border_step_info(sv), rw = border_step_info(sw);
  const int n = rv.bends.size();
  if (k < 1 || k > n)
    error_handler(1, "orth_plan_undi_graph::replace_bend_with_node(edge,node,int) : invalid seg_num.");
  check_free_ids(1, 2, 0);
  const bool ref_v = reference_step_ == sv, ref_w = reference_step_ == sw;
  list<int> v_before, v_after, w_before, w_after;
  int b = 0, b_w = 0;
  split_bends(rv.bends, k, v_before, b, v_after);
  split_bends(rw.bends, n - k + 1, w_before, b_w, w_after);
  const bool from_source = v == source(e);
  const int old_id = id(e);
  L.drop(e);

  const node x = plan_undi_graph::new_node(e, AUTO_ID);
  ea = from_source ? first_adj_edge(x) : last_adj_edge(x);
  eb = from_source ? last_adj_edge(x) : first_adj_edge(x);
  assign_id(id(ea) > id(eb) ? ea : eb, old_id);

  auto put = [this](border_step s, list<int> bends, int angle, const step_record& from) {
    set_bends_of_border_step(s, std::move(bends));
    set_angle_of_border_step(s, angle);
    set_thickness_of_border_step(s, from.thickness);
    set_pin_number_of_border_step(s, from.pin_number);
  };
  const border_step a_v = border_step_moving_along_edge(ea, v);
  const border_step b_from_w = border_step_moving_along_edge(eb, w);
  put(a_v, std::move(v_before), b == 0 ? 1 : 3, rv);
  put(border_step_moving_along_edge(eb, x), std::move(v_after), rv.angle, rv);
  put(b_from_w, std::move(w_before), b == 0 ? 3 : 1, rw);
  put(border_step_moving_along_edge(ea, x), std::move(w_after), rw.angle, rw);
  if (ref_v) reference_step_ = a_v;
  if (ref_w) reference_step_ = b_from_w;
  L.N.append(x);
  L.append(ea);
  L.append(eb);
  return x;
}

node orth_plan_undi_graph::replace_bend_with_node(edge e, node v, int k, list<node>& N, list<edge>& E) {
  new_elements L(*this, N, E);
  edge ea, eb;
  return replace_bend(e, v, k, L, ea, eb);
}

void orth_plan_undi_graph::replace_bends_of_edge(edge e, new_elements& L) {
  node end = source(e);
  while (number_of_bends(border_step_moving_along_edge(e, end)) > 0) {
    edge ea, eb;
    end = replace_bend(e, end, 1, L, ea, eb);
    e = eb;
  }
}

// Every bend becomes a node and two edges with new ids (one of them then
// takes the old edge's id back): the ids for all of them are asked for first,
// so that no replacement is made when the last ones would be refused.

void orth_plan_undi_graph::replace_bends_with_nodes(edge e, list<node>& N, list<edge>& E) {
  const int e_id = id(e);
  try_aside_unless_ids_cover(
      ids_for_bends_of(list<edge>{e}),
      [e_id](orth_plan_undi_graph& O, new_elements& L) { O.replace_bends_of_edge(O.find_edge(e_id), L); });
  new_elements L(*this, N, E);
  replace_bends_of_edge(e, L);
}

void orth_plan_undi_graph::replace_bends_with_nodes(face f, list<node>& N, list<edge>& E) {
  const list<edge> around = f->edges;  // the walk changes as the edges split
  const int f_id = id(f);
  try_aside_unless_ids_cover(ids_for_bends_of(around), [f_id](orth_plan_undi_graph& O, new_elements& L) {
    const list<edge> same = O.find_face(f_id)->edges;
    for (edge g : same) O.replace_bends_of_edge(g, L);
  });
  new_elements L(*this, N, E);
  for (edge g : around) replace_bends_of_edge(g, L);
}

void orth_plan_undi_graph::replace_bends_with_nodes(list<node>& N, list<edge>& E) {
  // Only the edges with bends change, one after the other in edge order.
  const list<edge> bent = edges_with_bends().edges;
  try_aside_unless_ids_cover(ids_for_bends_of(bent), [](orth_plan_undi_graph& O, new_elements& L) {
    for (edge g : O.edges_with_bends().edges) O.replace_bends_of_edge(g, L);
  });
  new_elements L(*this, N, E);
  for (edge g : bent) replace_bends_of_edge(g, L);
}

// Every bend of an edge splits the part of it that is left, which carries
// the edge's constraints (those at its first end stay behind, so this is a
// bound): the constraints that a split of the edge passes on, per bend.
orth_plan_undi_graph::id_need orth_plan_undi_graph::ids_for_bends_of(const list<edge>& L) const {
  long long bends = 0, constraints = 0;
  for (edge e : L) {
    const long long b = number_of_bends(e);
    bends += b;
    if (b > 0) constraints += id_count_product(b, constraints_made_by_split(e));
  }
  return {bends, 2 * bends, 0, constraints};
}

// ---------------------------------------------------------------- drivers

// Once the bends are nodes, the faces have 2 (m + bends) steps in all.

orth_plan_undi_graph::bent_edges orth_plan_undi_graph::edges_with_bends() const {
  bent_edges B;
  if (!records_fit_faces()) return B;  // the default record has no bends
  for (edge e : edges()) {
    const int b = r_->step_info.get(border_step_moving_along_edge(e, source(e))).bends.size();
    if (b == 0) continue;
    B.edges.append(e);
    B.bends += b;
  }
  return B;
}

// Both drivers turn the bends into nodes edge by edge first: only the edges
// with bends change, one after the other in edge order.

void orth_plan_undi_graph::make_faces_rectangular(list<node>& N, list<edge>& E) {
  const bent_edges B = edges_with_bends();
  const long long steps = 2 * (number_of_edges() + B.bends);
  id_need need = ids_for_bends(B.bends);
  need += ids_for_cuts(steps);
  need += ids_for_fills(steps);
  try_aside_unless_ids_cover(need, [](orth_plan_undi_graph& O, new_elements& L) {
    O.rectangularize_every_face(L, O.edges_with_bends().edges);
  });
  new_elements L(*this, N, E);
  rectangularize_every_face(L, B.edges);
}

void orth_plan_undi_graph::rectangularize_every_face(new_elements& L, const list<edge>& bent) {
  const list<face> faces = all_faces();
  for (edge e : bent) replace_bends_of_edge(e, L);
  for (face f : faces) make_internal_face_rectangular(f, L);
  make_external_face_rectangular(L);
}

int orth_plan_undi_graph::regularize_all_faces(list<node>& N, list<edge>& E, int algorithm) {
  refuse_unknown_algorithm_aside(algorithm);
  const bent_edges B = edges_with_bends();
  id_need need = ids_for_bends(B.bends);
  need += ids_for_regularizing(2 * (number_of_edges() + B.bends), algorithm, true);
  try_aside_unless_ids_cover(need, [algorithm](orth_plan_undi_graph& O, new_elements& L) {
    O.regularize_every_face(L, algorithm, O.edges_with_bends().edges);
  });
  new_elements L(*this, N, E);
  const int split = regularize_every_face(L, algorithm, B.edges);
  L.mark_all(*this, MARKER_REGULARIZATION);
  return split;
}

int orth_plan_undi_graph::regularize_every_face(new_elements& L, int algorithm, const list<edge>& bent) {
  const list<face> faces = all_faces();
  for (edge e : bent) replace_bends_of_edge(e, L);
  int split = 0;
  for (face f : faces)
    if (regularize_face(f, L, algorithm)) ++split;
  return split;
}

// ---------------------------------------------------------------- sides and the reference step

bool orth_plan_undi_graph::edge_is_middle_of_side(edge e, node v) {
  list<edge> side[4];
  edges_on_sides_of_node(v, side[0], side[1], side[2], side[3]);
  for (const list<edge>& S : side) {
    list<edge> left, right;
    edge middle = NULL_EDGE;
    split_list_of_edges_on_side(S, v, left, middle, right);
    if (middle == e) return true;
  }
  return false;
}

void orth_plan_undi_graph::repair_reference_border_step() {
  const border_step r0 = reference_step_;
  reference_step_ = NULL_BORDER_STEP;
  border_step candidate = NULL_BORDER_STEP;
  if (r0 != NULL_BORDER_STEP) {
    int total = 0;
    for (border_step s = r0;;) {
      total += corner_turn(angle_of_border_step(s));
      s = cyclic_succ_border_step(s);
      if (s == r0) break;
      if (total == 1 || total == -1) continue;
      if (total == 0)
        candidate = s;
      else if (total == 2 || total == -2)
        candidate = opposite_border_step(s);
      break;
    }
    if (candidate != NULL_BORDER_STEP && owner_edge(candidate) == owner_edge(r0))
      candidate = NULL_BORDER_STEP;
  }
  if (candidate == NULL_BORDER_STEP) {
    const edge skip = r0 != NULL_BORDER_STEP ? owner_edge(r0) : NULL_EDGE;
    for (edge e : edges())
      if (e != skip) {
        candidate = border_step_moving_along_edge(e, source(e));
        break;
      }
  }
  reference_step_ = candidate;
}

// ---------------------------------------------------------------- wholesale changes of the rotation

void orth_plan_undi_graph::restart_after_rebuild() {
  local_renew();
  external_face_ = first_face();
  reference_step_ = external_face_ != NULL_FACE ? first_border_step(external_face_) : NULL_BORDER_STEP;
}

bool orth_plan_undi_graph::make_embedding_as(const undi_graph& g) {
  const bool planar = plan_undi_graph::make_embedding_as(g);
  restart_after_rebuild();
  return planar;
}

edge orth_plan_undi_graph::split_node(node v, edge e1, edge e2) {
  const edge e = plan_undi_graph::split_node(v, e1, e2);
  restart_after_rebuild();
  return e;
}

node orth_plan_undi_graph::contract_edge(edge e) {
  const node x = plan_undi_graph::contract_edge(e);
  restart_after_rebuild();
  return x;
}

list<node> orth_plan_undi_graph::split_multiple_edges() {
  list<node> L = plan_undi_graph::split_multiple_edges();
  if (!L.empty()) restart_after_rebuild();
  return L;
}

list<node> orth_plan_undi_graph::contract_split_edges() {
  list<node> L = plan_undi_graph::contract_split_edges();
  restart_after_rebuild();
  return L;
}
