// orth_plan_undi_graph: the layout selector, the bend constraints taken from
// the drawing constraints, and the orthogonality check.

#include <climits>

#include "_zx4_constraint_kinds.h"
#include "_zx4_layout_algorithms.h"
#include "_zx4_orth_plan_undi_graph.h"

int orth_plan_undi_graph::run_layout_algorithm(bool err) {
  int cost = 0;
  if (!layout_frozen_) {
    update_constraint_internal_structures();
    switch (layout_algorithm_) {
      case ORTH_QUICK:
        quick_orth();
        break;
      case ORTH_OPTIMAL:
        cost = optimal_orth_for_fixed_embedding();
        break;
      case ORTH_SLOW:
        cost = slow_orth();
        break;
      case ORTH_FROM_UPWARD:
        // Records derived from an upward representation: there is nothing
        // to recompute them from, so they stay as they are.
        break;
      default:
        break;
    }
    if (err) {
      if (cost == INT_MAX)
        error_handler(1, "orth_plan_undi_graph::apply_layout_algorithm : no flow feasibility");
      if (!is_orthogonal())
        error_handler(1, "orth_plan_undi_graph::apply_layout_algorithm : not orthogonal obtained");
    } else if (cost != INT_MAX && !is_orthogonal()) {
      error_handler(1, "orth_plan_undi_graph::apply_layout_algorithm : not correct orthogonal obtained");
    }
  }
  cost_of_last_algorithm_ = cost;
  return cost;
}

void orth_plan_undi_graph::update_constraint_internal_structures() {
  // Read into a table of its own, so that a collision leaves the stored
  // constraints as they were.
  edge_map<int> read(nodes_and_edges(), MINIMAL);
  for (constraint c : all_constraints()) {
    if (type_of_constraint(c) != NUMBER_OF_BENDS_ON_EDGE) continue;
    const auto* k = static_cast<const struct_constraint_number_of_bends_on_edge*>(c);
    const edge e = k->get_edge();
    const int b = k->get_value();
    const int now = read.get(e);
    if (now != MINIMAL && now != b)
      error_handler(
          1, "orth_plan_undi_graph::update_constraint_internal_structures : constraint collision on edge");
    read[e] = b;
  }
  for (edge e : edges()) bend_constraint_[e] = read.get(e);
}

bool orth_plan_undi_graph::is_orthogonal() const {
  for (node v : nodes()) {
    if (degree(v) == 0) return false;
    int sum = 0;
    for (edge e : nodes_and_edges().adj(v)) {
      const int a = angle_of_border_step(border_step_moving_along_edge(e, opposite(v, e)));
      sum += a >= 1 && a <= 4 ? 90 * a : 0;
    }
    if (sum != 360) return false;
  }
  for (face f : all_faces())
    if (!face_is_orthogonal(f)) return false;
  return true;
}

face orth_plan_undi_graph::find_external_face() const {
  for (face f : all_faces())
    if (number_of_left_turns_in_face(f) - number_of_right_turns_in_face(f) == 4) return f;
  return NULL_FACE;
}
