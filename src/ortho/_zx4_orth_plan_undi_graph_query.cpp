// orth_plan_undi_graph: read-only queries on the records: thickness, bend
// statistics, turn counts, corner searches and the sides of a node.

#include <algorithm>
#include <cmath>

#include "_zx4_orth_plan_undi_graph.h"

// ---------------------------------------------------------------- thickness and bends

int orth_plan_undi_graph::thickness_of_edge(edge e) const {
  // Each direction of the edge keeps its own thickness, and the two are added less one, so 1 and 1
  // give 1, and 2 and 3 give 4.
  return thickness_leaving_node(e, source(e)) + thickness_leaving_node(e, target(e)) - 1;
}

int orth_plan_undi_graph::thickness_leaving_node(edge e, node v) const {
  // The step that starts at v and runs along e holds the thickness for leaving v.
  return record(border_step_moving_along_edge(e, v)).thickness;
}

int orth_plan_undi_graph::thickness_entering_node(edge e, node v) const {
  // Entering v is read from the step that starts at the other end of e and stops at v.
  return record(border_step_moving_along_edge(e, opposite(v, e))).thickness;
}

int orth_plan_undi_graph::number_of_bends(edge e) const {
  // Only the step leaving the source is read, so each edge counts its bends once.
  return number_of_bends(border_step_moving_along_edge(e, source(e)));
}

int orth_plan_undi_graph::number_of_bends(const list<edge>& L) const {
  int n = 0;
  for (edge e : L) n += number_of_bends(e);
  return n;
}

// A sum that edits take before they start, so the records are bound once:
// records that do not fit the faces are the default one, without bends.
int orth_plan_undi_graph::number_of_bends() const {
  if (!records_fit_faces()) return 0;
  int n = 0;
  for (edge e : edges()) n += r_->step_info.get(border_step_moving_along_edge(e, source(e))).bends.size();
  return n;
}

int orth_plan_undi_graph::number_of_left_bends(border_step s) const {
  const list<int>& B = record(s).bends;
  // Code 1 is a left bend and code 0 a right bend, as in the face print.
  return static_cast<int>(std::count(B.begin(), B.end(), 1));
}

int orth_plan_undi_graph::number_of_right_bends(border_step s) const {
  const list<int>& B = record(s).bends;
  return static_cast<int>(std::count(B.begin(), B.end(), 0));
}

int orth_plan_undi_graph::max_number_of_bends_on_edge() const {
  int m = 0;
  for (edge e : edges()) m = std::max(m, number_of_bends(e));
  return m;
}

double orth_plan_undi_graph::mean_number_of_bends_on_edge() const {
  const int m = number_of_edges();
  // An edgeless graph gives 0 instead of dividing by zero, and 6 bends over 4 edges give 1.5.
  if (m == 0) return 0;
  return static_cast<double>(number_of_bends()) / m;
}

double orth_plan_undi_graph::bends_standard_deviation() const {
  const int m = number_of_edges();
  if (m == 0) return 0;
  const double mean = mean_number_of_bends_on_edge();
  double sum = 0;
  for (edge e : edges()) {
    const double d = number_of_bends(e) - mean;
    sum += d * d;
  }
  // Divides by the edge count, not one less: edges with 0 and 2 bends have mean 1, squared
  // deviations summing to 2, and a result of sqrt(2/2) = 1.
  return std::sqrt(sum / m);
}

// ---------------------------------------------------------------- turns

namespace {

// The turns that one step contributes: its bends of the given code, and the
// corner at its stop when asked (1 for 90 or 270 degrees, 2 for 0 or 360).
int left_turns_of_corner(int angle) { return angle == 3 ? 1 : angle == 4 ? 2 : 0; }
int right_turns_of_corner(int angle) { return angle == 1 ? 1 : angle == 0 ? 2 : 0; }

int bends_with_code(const list<int>& B, int code) {
  int n = 0;
  for (int b : B) n += b == code ? 1 : 0;
  return n;
}

}  // namespace

int orth_plan_undi_graph::number_of_left_turns_in_face(face f) const {
  int n = 0;
  for (border_step s : f->border_steps) {
    const struct_orth_border_step_info& r = record(s);
    // Each step adds its left bends and the corner at its stop, so after all steps every corner of
    // the face has been counted once; a step with bends {1,1} ending in a code-3 corner adds 3.
    n += bends_with_code(r.bends, 1) + left_turns_of_corner(r.angle);
  }
  return n;
}

int orth_plan_undi_graph::number_of_right_turns_in_face(face f) const {
  int n = 0;
  for (border_step s : f->border_steps) {
    const struct_orth_border_step_info& r = record(s);
    n += bends_with_code(r.bends, 0) + right_turns_of_corner(r.angle);
  }
  return n;
}

int orth_plan_undi_graph::number_of_left_turns_along_path(border_step s1, border_step s2) const {
  int n = 0;
  for (border_step s : border_step_sequence(s1, s2)) {
    const struct_orth_border_step_info& r = record(s);
    n += bends_with_code(r.bends, 1);
    // The corner after s2 lies past the path and is left out, and the corner before s1 is stored
    // on the step before s1, so only corners between steps of the path count.
    if (s != s2) n += left_turns_of_corner(r.angle);
  }
  return n;
}

int orth_plan_undi_graph::number_of_right_turns_along_path(border_step s1, border_step s2) const {
  int n = 0;
  for (border_step s : border_step_sequence(s1, s2)) {
    const struct_orth_border_step_info& r = record(s);
    n += bends_with_code(r.bends, 0);
    if (s != s2) n += right_turns_of_corner(r.angle);
  }
  return n;
}

bool orth_plan_undi_graph::face_is_orthogonal(face f) const {
  const int surplus = number_of_right_turns_in_face(f) - number_of_left_turns_in_face(f);
  // An inner rectangle has four code-1 corners, giving 4 right turns and 0 left, a surplus of 4;
  // the outer face of the same rectangle sees four code-3 corners, a surplus of -4.
  return f == external_face_ ? surplus == -4 : surplus == 4;
}

// ---------------------------------------------------------------- corners at the start of a step

bool orth_plan_undi_graph::start_angle_is_90(border_step s) const {
  // The corner where s starts is stored as the stop angle of the step before it in the face.
  return record(cyclic_pred_border_step(s)).angle == 1;
}

bool orth_plan_undi_graph::start_angle_is_180(border_step s) const {
  return record(cyclic_pred_border_step(s)).angle == 2;
}

bool orth_plan_undi_graph::start_angle_is_270(border_step s) const {
  return record(cyclic_pred_border_step(s)).angle == 3;
}

bool orth_plan_undi_graph::start_angle_is_0_or_360(border_step s) const {
  const int a = record(cyclic_pred_border_step(s)).angle;
  return a == 0 || a == 4;
}

template <class Pred>
list_item orth_plan_undi_graph::next_step_with_start_angle(const list<border_step>& L, list_item it,
                                                           Pred pred) const {
  // A null it starts at the first item; the search includes it itself and returns null when no
  // later step matches.
  for (list_item i = it != nullptr ? it : L.first(); i != nullptr; i = L.succ(i))
    if (pred(L[i])) return i;
  return nullptr;
}

list_item orth_plan_undi_graph::next_step_with_start_angle_270(const list<border_step>& L,
                                                               list_item it) const {
  return next_step_with_start_angle(L, it, [this](border_step s) { return start_angle_is_270(s); });
}

list_item orth_plan_undi_graph::next_step_with_start_angle_90(const list<border_step>& L,
                                                              list_item it) const {
  return next_step_with_start_angle(L, it, [this](border_step s) { return start_angle_is_90(s); });
}

list_item orth_plan_undi_graph::next_step_with_start_angle_270_0_or_360(const list<border_step>& L,
                                                                        list_item it) const {
  return next_step_with_start_angle(
      L, it, [this](border_step s) { return start_angle_is_270(s) || start_angle_is_0_or_360(s); });
}

list<border_step> orth_plan_undi_graph::non_straight_border_steps(face f) const {
  list<border_step> R;
  for (border_step s : f->border_steps)
    if (!start_angle_is_180(s)) R.append(s);
  return R;
}

// ---------------------------------------------------------------- sides of a node

int orth_plan_undi_graph::angle_after_edge_at_node(edge e, node v) const {
  // The step running along e toward v stops at v, and its stop angle is the corner at v that
  // follows e.
  return record(border_step_moving_along_edge(e, opposite(v, e))).angle;
}

void orth_plan_undi_graph::edges_on_sides_of_node(node v, list<edge>& L1, list<edge>& L2, list<edge>& L3,
                                                  list<edge>& L4) const {
  L1.clear();
  L2.clear();
  L3.clear();
  L4.clear();
  const edge first = first_adj_edge(v);
  // A node without edges leaves all four lists empty.
  if (first == NULL_EDGE) return;
  // The walk below ends after one full turn of the corners; corners that do
  // not make one would send it round forever.
  int sum = 0;
  bool codes_valid = true;
  edge e0 = NULL_EDGE;
  for (edge e : nodes_and_edges().adj(v)) {
    const int a = angle_after_edge_at_node(e, v);
    if (a < 0 || a > 4) codes_valid = false;
    sum += a;
    // e0 is the first edge followed by a nonzero corner; when the codes sum to 4, such an edge
    // exists.
    if (e0 == NULL_EDGE && a != 0) e0 = e;
  }
  if (!codes_valid || sum != 4)
    error_handler(
        1, "orth_plan_undi_graph::edges_on_sides_of_node : the angles at the node are not 360 degrees");
  list<edge>* side[4] = {&L1, &L2, &L3, &L4};
  int counter = 1;
  edge e = e0;
  while (counter <= 4) {
    int a;
    do {
      e = cyclic_adj_succ(e, v);
      side[counter - 1]->append(e);
      a = angle_after_edge_at_node(e, v);
    } while (a == 0);
    // counter names the side being filled, from 1 to 4. Edges followed by a code-0 corner share a
    // side with the next edge, and a corner of code a moves a sides on. With two edges and corners
    // 2 and 2, the edge after e0 goes to L1, e0 goes to L3, and L2 and L4 stay empty.
    counter += a;
  }
}

bool orth_plan_undi_graph::node_is_flat(node v) const {
  if (degree(v) != 2) return false;
  // Only the corner after the first edge is checked to be code 2.
  return angle_after_edge_at_node(first_adj_edge(v), v) == 2;
}
