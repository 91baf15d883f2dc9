// orth_plan_undi_graph: the orthogonal representation derived from an upward
// one, without a layout.

#include <initializer_list>
#include <utility>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "_zx4_upwa_plan_undi_graph.h"

namespace {

// Bends put at v's end of e: codes, read walking away from v, go in front of
// the step leaving v; the step arriving at v gets their mirror at its end.
void add_bends_at_node(orth_plan_undi_graph& O, edge e, node v, std::initializer_list<int> codes) {
  const border_step leaving = O.border_step_moving_along_edge(e, v);
  const border_step arriving = O.border_step_moving_along_edge(e, O.opposite(v, e));
  list<int> out = O.bends_of_border_step(leaving);
  list<int> in = O.bends_of_border_step(arriving);
  std::vector<int> c(codes);
  for (auto it = c.rbegin(); it != c.rend(); ++it) out.push(*it);
  for (auto it = c.rbegin(); it != c.rend(); ++it) in.append(*it == 0 ? 1 : 0);
  O.set_bends_of_border_step(leaving, std::move(out));
  O.set_bends_of_border_step(arriving, std::move(in));
}

// The angle at v after e (between e and its cyclic successor), which the step
// of e arriving at v holds.
void set_angle_after(orth_plan_undi_graph& O, edge e, node v, int angle) {
  O.set_angle_of_border_step(O.border_step_moving_along_edge(e, O.opposite(v, e)), angle);
}

// Replaces the two edges of the bend node v by one edge whose bends are those
// of both pieces with v's corner between them, as a bend. The angles at the
// far ends, thicknesses and pin numbers stay.
void weld_bend_node(orth_plan_undi_graph& O, node v) {
  if (O.degree(v) != 2) error_handler(1, "plan_undi_graph::weld_edges_at_node(node) : node has not degree 2");
  const edge e1 = O.first_adj_edge(v), e2 = O.last_adj_edge(v);
  const node u1 = O.opposite(v, e1), u2 = O.opposite(v, e2);
  // A, B walk from u2 to u1; C, D from u1 to u2.
  const struct_orth_border_step_info A = O.border_step_info(O.border_step_moving_along_edge(e2, u2));
  const struct_orth_border_step_info B = O.border_step_info(O.border_step_moving_along_edge(e1, v));
  const struct_orth_border_step_info C = O.border_step_info(O.border_step_moving_along_edge(e1, u1));
  const struct_orth_border_step_info D = O.border_step_info(O.border_step_moving_along_edge(e2, v));
  list<int> from_u1 = C.bends, from_u2 = A.bends;
  switch (C.angle) {
    case 1:
      from_u1.append(0);
      from_u2.append(1);
      break;
    case 2:
      break;
    case 3:
      from_u1.append(1);
      from_u2.append(0);
      break;
    default:
      // A full turn at v on one side (0 degrees on C's side is 360 on D's).
      error_handler(1, "orth_plan_undi_graph::weld_edges_at_node : invalid _360 angle at node with degree 2");
  }
  for (int b : D.bends) from_u1.append(b);
  for (int b : B.bends) from_u2.append(b);

  const edge e = O.plan_undi_graph::weld_edges_at_node(v);
  const border_step s1 = O.border_step_moving_along_edge(e, u1);
  const border_step s2 = O.border_step_moving_along_edge(e, u2);
  O.set_bends_of_border_step(s1, std::move(from_u1));
  O.set_angle_of_border_step(s1, D.angle);
  O.set_thickness_of_border_step(s1, C.thickness);
  O.set_pin_number_of_border_step(s1, C.pin_number);
  O.set_bends_of_border_step(s2, std::move(from_u2));
  O.set_angle_of_border_step(s2, B.angle);
  O.set_thickness_of_border_step(s2, A.thickness);
  O.set_pin_number_of_border_step(s2, A.pin_number);
}

// Adjacent opposite bends strictly inside the list cancel (the first and the
// last bend stay), matched like brackets.
list<int> cancel_inner_bends(const list<int>& B) {
  std::vector<int> b;
  for (int x : B) b.push_back(x);
  const std::size_t n = b.size();
  std::vector<bool> gone(n, false);
  std::vector<std::size_t> stack;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (!stack.empty() && b[stack.back()] != b[i]) {
      gone[stack.back()] = gone[i] = true;
      stack.pop_back();
    } else {
      stack.push_back(i);
    }
  }
  list<int> R;
  for (std::size_t i = 0; i < n; ++i)
    if (!gone[i]) R.append(b[i]);
  return R;
}

}  // namespace

orth_plan_undi_graph::orth_plan_undi_graph(const upwa_plan_undi_graph& U, int mode) : plan_undi_graph(U) {
  local_new();
  init_from_upward_representation(U, mode);
}

orth_plan_undi_graph& orth_plan_undi_graph::operator=(const upwa_plan_undi_graph& U) {
  if (static_cast<const plan_undi_graph*>(&U) == static_cast<const plan_undi_graph*>(this)) return *this;
  // Made aside, as the other assignments: a refusal leaves this graph as it was.
  orth_plan_undi_graph fresh{aside_tag{}};
  fresh.layout_frozen_ = layout_frozen_;
  fresh.diagnostic_output_ = diagnostic_output_;
  fresh.plan_undi_graph::operator=(U);
  fresh.local_renew();
  fresh.init_from_upward_representation(U, 4);
  share_structures_of(fresh);
  fresh.forget_structures();
  return *this;
}

void orth_plan_undi_graph::init_from_upward_representation(const upwa_plan_undi_graph& U, int mode) {
  // The candidates are read through operations that may order them first.
  upwa_plan_undi_graph D(U);

  // Every bend node is welded away below, each weld making an edge and
  // passing constraints on: their ids before the first change.
  long long welds = 0, passed_on = 0;
  for (node v : nodes()) {
    const node u = D.find_node(id(v));
    const bool bend = node_has_marker(v, MARKER_BEND_NODE) ||
                      (mode == 4 && u != NULL_NODE && D.node_has_marker(u, MARKER_UPWARD_BEND));
    if (!bend) continue;
    ++welds;
    if (degree(v) == 2) passed_on += constraints_made_by_merge(first_adj_edge(v), last_adj_edge(v));
  }
  check_auto_ids(0, welds, passed_on);

  for (face f : all_faces())
    for (border_step s : f->border_steps) reset_border_step_info(s);
  external_face_ = corresponding_face(D.get_ext_face(), D);

  auto here = [&](edge e) { return e == NULL_EDGE ? NULL_EDGE : find_edge(D.id(e)); };

  if (mode == 4) {
    for (node v : all_nodes()) {
      const node u = D.find_node(id(v));
      if (D.node_has_marker(u, MARKER_UPWARD_BEND)) {
        // A bend of the upward representation: a straight pass through v
        // whose two pieces turn towards the side the edges left.
        if (D.is_source(u)) {
          const edge e = here(D.first_out_cand_edge(u));
          const edge e2 = cyclic_adj_pred(e, v);
          add_bends_at_node(*this, e, v, {0});
          add_bends_at_node(*this, e2, v, {1});
          set_angle_after(*this, e, v, 2);
          set_angle_after(*this, e2, v, 2);
        } else {
          const edge e = here(D.first_in_cand_edge(u));
          const edge e2 = cyclic_adj_succ(e, v);
          add_bends_at_node(*this, e, v, {1});
          add_bends_at_node(*this, e2, v, {0});
          set_angle_after(*this, e, v, 2);
          set_angle_after(*this, e2, v, 2);
        }
        unmark(v, MARKER_UPWARD_BEND);
        mark(v, MARKER_BEND_NODE);
      } else if (D.node_has_marker(u, MARKER_CROSSING_NODE)) {
        const edge o = here(D.first_out_cand_edge(u));
        const edge o2 = cyclic_adj_pred(o, v);
        const edge i = here(D.first_in_cand_edge(u));
        const edge i2 = cyclic_adj_succ(i, v);
        add_bends_at_node(*this, o2, v, {1});
        add_bends_at_node(*this, i, v, {1});
        for (edge e : {o, o2, i, i2}) set_angle_after(*this, e, v, 1);
      } else {
        const int n_in = D.in_degree(u), n_out = D.out_degree(u);
        const int h_in = n_in / 2 + 1, h_out = n_out / 2 + 1;
        // Entering edges from the first candidate on, around v: the first
        // half jogs one way, the second the other, the middle one not.
        edge e = here(D.first_in_cand_edge(u));
        for (int k = 1; k <= n_in; ++k, e = cyclic_adj_succ(e, v)) {
          if (k < h_in) add_bends_at_node(*this, e, v, {0, 1});
          if (k > h_in) add_bends_at_node(*this, e, v, {1, 0});
          set_angle_after(*this, e, v, k < n_in ? 0 : n_out > 0 ? 2 : 4);
        }
        e = here(D.first_out_cand_edge(u));
        for (int k = 1; k <= n_out; ++k, e = cyclic_adj_pred(e, v)) {
          if (k < h_out) add_bends_at_node(*this, e, v, {1, 0});
          if (k > h_out) add_bends_at_node(*this, e, v, {0, 1});
          set_angle_after(*this, e, v, k > 1 ? 0 : n_in > 0 ? 2 : 4);
        }
      }
    }
  }

  // The middle piece of a bend pair was turned against the edge; it goes
  // back before the pair is welded into one edge.
  for (edge e : all_edges())
    if (node_has_marker(source(e), MARKER_BEND_NODE) && node_has_marker(target(e), MARKER_BEND_NODE))
      reverse(e);
  for (node v : nodes_with_marker(MARKER_BEND_NODE)) weld_bend_node(*this, v);

  for (edge e : edges()) {
    const border_step s = border_step_moving_along_edge(e, source(e));
    if (number_of_bends(s) <= 2) continue;
    list<int> B = cancel_inner_bends(bends_of_border_step(s));
    set_bends_of_border_step(border_step_moving_along_edge(e, target(e)), opposite_bend_list(B));
    set_bends_of_border_step(s, std::move(B));
  }

  layout_algorithm_ = mode;
  cost_of_last_algorithm_ = 0;
  const face first = first_face();
  reference_step_ = first == NULL_FACE ? NULL_BORDER_STEP : first_border_step(first);
}
