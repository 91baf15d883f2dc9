// orth_plan_undi_graph: edge shapes written into the step records, and new
// edges across a face with a shape that keeps both new faces orthogonal.

#include <algorithm>
#include <string>

#include "_zx4_orth_plan_undi_graph.h"
#include "_zx4_orth_turns.h"

namespace {

// The bend codes of a shape text, fatal (with message) on any letter other
// than L and R. Checked before anything is written, so a refused shape
// leaves the records as they were.
list<int> bends_of_shape(const std::string& shape, const char* message) {
  list<int> L;
  for (char c : shape) {
    if (c == 'L')
      L.append(1);
    else if (c == 'R')
      L.append(0);
    else
      error_handler(1, message);
  }
  return L;
}

// The corners and bends that close a face around a new edge. t is how many
// quarter turns towards the face the two new corners and the edge's bends
// must give together, a_v and a_w the room at the two ends (codes 2..4).
// x and y are the corners inside the face at v and at w; one of left and
// right is always 0. x + y + left - right == t, and x < a_v, y < a_w, so the
// corners left to the other face are at least 90 degrees.
struct corner_choice {
  int x = 1;
  int y = 1;
  int left = 0;
  int right = 0;
  int bends() const { return left + right; }
  std::string shape() const {
    return std::string(static_cast<std::size_t>(left), 'L') +
           std::string(static_cast<std::size_t>(right), 'R');
  }
};

corner_choice corner_rule(int t, int a_v, int a_w) {
  corner_choice c;
  if (t <= 2) {
    c.right = 2 - t;
  } else if (t == 3) {
    if (a_v >= 3)
      c.x = 2;
    else if (a_w >= 3)
      c.y = 2;
    else
      c.left = 1;
  } else if (t == 4) {
    // Balanced corners before one big one: 360 at v and 270 at w gives two
    // straight corners rather than 270 and 90.
    if (a_v == 4) {
      if (a_w >= 3) {
        c.x = 2;
        c.y = 2;
      } else {
        c.x = 3;
      }
    } else if (a_v == 3) {
      c.x = 2;
      if (a_w >= 3)
        c.y = 2;
      else
        c.left = 1;
    } else if (a_w == 4) {
      c.y = 3;
    } else if (a_w == 3) {
      c.y = 2;
      c.left = 1;
    } else {
      c.left = 2;
    }
  } else {
    c.x = std::min(a_v - 1, 3);
    c.y = std::min({a_w - 1, 3, t - c.x});
    c.left = t - c.x - c.y;
  }
  return c;
}

// Right turns minus left turns of a corner, as a walk of its face counts them.
int right_surplus(int angle) { return -orth_turns::corner(angle); }

// The walk s1 ... s2 of one face: right turns minus left turns of every
// step's bends and of the corners at the stops of all but s2 (what
// number_of_right_turns_along_path minus number_of_left_turns_along_path
// gives), and how many steps it has.
struct path_turns {
  int turns = 0;
  int steps = 0;
};

path_turns turns_along(const orth_plan_undi_graph& O, border_step s1, border_step s2) {
  path_turns p;
  for (border_step s = s1;; s = O.cyclic_succ_border_step(s)) {
    const struct_orth_border_step_info& r = O.border_step_info(s);
    p.turns -= orth_turns::bends(r.bends);
    ++p.steps;
    if (s == s2) break;
    p.turns += right_surplus(r.angle);
  }
  return p;
}

}  // namespace

// ---------------------------------------------------------------- edge shapes

void orth_plan_undi_graph::set_edge_shape(edge e, node v, const list<int>& bends_from_w,
                                          const list<int>& bends_from_v, int a_v, int a_w) {
  const border_step from_v = border_step_moving_along_edge(e, v);
  const border_step from_w = border_step_moving_along_edge(e, opposite(v, e));
  set_bends_of_border_step(from_v, bends_from_v);
  set_angle_of_border_step(from_v, a_w);
  set_bends_of_border_step(from_w, bends_from_w);
  set_angle_of_border_step(from_w, a_v);
}

void orth_plan_undi_graph::set_edge_shape(edge e, node v, const std::string& shape, int a_v, int a_w) {
  const list<int> B = bends_of_shape(shape, "orth_plan_undi_graph::set_edge_shape : invalid shape");
  set_edge_shape(e, v, opposite_bend_list(B), B, a_v, a_w);
}

void orth_plan_undi_graph::set_edge_shape(edge e, node v, int n, int b, int a_v, int a_w) {
  list<int> from_v, from_w;
  for (int i = 0; i < n; ++i) {
    from_v.append(b);
    from_w.append(b == 1 ? 0 : 1);
  }
  set_edge_shape(e, v, from_w, from_v, a_v, a_w);
}

void orth_plan_undi_graph::set_edge_shape(edge e, node v, int n, int b) {
  const int a_v = angle_of_border_step(border_step_moving_along_edge(e, opposite(v, e)));
  const int a_w = angle_of_border_step(border_step_moving_along_edge(e, v));
  set_edge_shape(e, v, n, b, a_v, a_w);
}

void orth_plan_undi_graph::set_edge_shape_near_node(edge e, node v, const std::string& shape, int a_v) {
  const list<int> B = bends_of_shape(shape, "orth_plan_undi_graph::set_edge_shape_near_node : invalid shape");
  const border_step from_v = border_step_moving_along_edge(e, v);
  const border_step to_v = border_step_moving_along_edge(e, opposite(v, e));
  list<int> arriving = bends_of_border_step(to_v);
  list<int> leaving = bends_of_border_step(from_v);
  // Walking away from v the new bends come first, last letter first.
  for (int b : B) {
    arriving.append(b);
    leaving.push_front(b == 1 ? 0 : 1);
  }
  set_bends_of_border_step(to_v, std::move(arriving));
  set_bends_of_border_step(from_v, std::move(leaving));
  set_angle_of_border_step(to_v, a_v);
}

void orth_plan_undi_graph::set_start_angle_270(border_step s) {
  set_angle_of_border_step(cyclic_pred_border_step(s), 3);
}

void orth_plan_undi_graph::set_start_angle_90(border_step s) {
  set_angle_of_border_step(cyclic_pred_border_step(s), 1);
}

void orth_plan_undi_graph::set_start_angle_180(border_step s) {
  set_angle_of_border_step(cyclic_pred_border_step(s), 2);
}

void orth_plan_undi_graph::set_start_angle_0_or_360(border_step s) {
  const border_step p = cyclic_pred_border_step(s);
  // Coming back along the same edge means the start node is a leaf: the
  // whole turn lies in this face.
  set_angle_of_border_step(p, owner_edge(p) == owner_edge(s) ? 4 : 0);
}

// ---------------------------------------------------------------- face splits

edge orth_plan_undi_graph::split_internal_face(node v, edge ev, node w, edge ew, int id) {
  const border_step s_v = border_step_moving_along_edge(ev, opposite(v, ev));
  const border_step s_w = border_step_moving_along_edge(ew, opposite(w, ew));
  if (owner_face(s_v) != owner_face(s_w))
    error_handler(1, "orth_plan_undi_graph::split_internal_face : invalid border_step pair");
  const border_step n_w = cyclic_succ_border_step(s_w);
  const int a_v = angle_of_border_step(s_v);
  const int a_w = angle_of_border_step(s_w);
  // A 0-degree corner has no room either: the rule would leave a negative
  // angle on the other side.
  if (a_v <= 1 || a_w <= 1) error_handler(1, "orth_plan_undi_graph::split_internal_face : no angular space");
  check_new_edge_across_face(v, ev, w, ew, id);

  // b_v closes the walk n_w ... s_v (B) into a face of its own; b_w closes
  // n_v ... s_w (A).
  const path_turns B = turns_along(*this, n_w, s_v);
  const path_turns A = turns_along(*this, cyclic_succ_border_step(s_v), s_w);
  const corner_choice c = corner_rule(B.turns, a_v, a_w);
  // Both new faces are known before the edge is made: the corner rule
  // closes the face of b_v, the face of b_w keeps what the old face lacked.
  // The old face's record goes on as the face of the longer part (of b_w's
  // when they are as long), and with it the mark of the external face.
  const int bends = c.right - c.left;
  const int turns_v = B.turns + right_surplus(c.x) + bends + right_surplus(c.y);
  const int turns_w = A.turns + right_surplus(a_w - c.y) - bends + right_surplus(a_v - c.x);
  const bool outside = owner_face(s_v) == external_face_;
  const bool outside_w = outside && B.steps <= A.steps;
  const bool outside_v = outside && !outside_w;
  if (turns_v != (outside_v ? -4 : 4) || turns_w != (outside_w ? -4 : 4))
    error_handler(1, "orth_plan_undi_graph::split_internal_face : malformed face");

  const edge e = plan_undi_graph::new_edge(v, ev, w, ew, id);
  const border_step b_v = border_step_moving_along_edge(e, v);
  const border_step b_w = border_step_moving_along_edge(e, w);
  for (border_step b : {b_v, b_w}) {
    set_thickness_of_border_step(b, 1);
    set_pin_number_of_border_step(b, -1);
  }
  set_edge_shape(e, v, c.shape(), a_v - c.x, c.y);
  set_angle_of_border_step(s_v, c.x);
  set_angle_of_border_step(s_w, a_w - c.y);
  return e;
}

int orth_plan_undi_graph::bends_of_new_edge(node v, edge ev, node w, edge ew) const {
  if (ev == NULL_EDGE || ew == NULL_EDGE || !node_belongs_to_edge(v, ev) || !node_belongs_to_edge(w, ew))
    return 0;
  const border_step s_v = border_step_moving_along_edge(ev, opposite(v, ev));
  const border_step s_w = border_step_moving_along_edge(ew, opposite(w, ew));
  if (owner_face(s_v) != owner_face(s_w)) return 0;
  const int a_v = angle_of_border_step(s_v);
  const int a_w = angle_of_border_step(s_w);
  if (a_v <= 1 || a_w <= 1) return 0;
  const path_turns B = turns_along(*this, cyclic_succ_border_step(s_w), s_v);
  if (owner_face(s_v) != external_face_) return corner_rule(B.turns, a_v, a_w).bends();
  const path_turns A = turns_along(*this, cyclic_succ_border_step(s_v), s_w);
  const corner_choice W = corner_rule(8 + A.turns, a_v, a_w);
  const corner_choice V = corner_rule(8 + B.turns, a_v, a_w);
  return W.bends() < V.bends() ? W.bends() : V.bends();
}

edge orth_plan_undi_graph::split_external_face(node v, edge ev, node w, edge ew, int id) {
  const border_step s_v = border_step_moving_along_edge(ev, opposite(v, ev));
  const border_step s_w = border_step_moving_along_edge(ew, opposite(w, ew));
  if (owner_face(s_v) != owner_face(s_w))
    error_handler(1, "orth_plan_undi_graph::split_external_face : invalid border_step pair");
  if (owner_face(s_v) != external_face_)
    error_handler(1, "orth_plan_undi_graph::split_external_face : face is not the external one");
  const border_step n_v = cyclic_succ_border_step(s_v);
  const border_step n_w = cyclic_succ_border_step(s_w);
  const int a_v = angle_of_border_step(s_v);
  const int a_w = angle_of_border_step(s_w);
  if (a_v <= 1 || a_w <= 1) error_handler(1, "orth_plan_undi_graph::split_external_face : no angular space");
  check_new_edge_across_face(v, ev, w, ew, id);

  // Either new face may stay outside, where it must turn by -4 instead of
  // +4: 8 more quarter turns for the corners and bends to supply.
  const path_turns A = turns_along(*this, n_v, s_w);
  const path_turns B = turns_along(*this, n_w, s_v);
  const corner_choice W = corner_rule(8 + A.turns, a_v, a_w);
  const corner_choice V = corner_rule(8 + B.turns, a_v, a_w);
  const bool outside_w = W.bends() < V.bends();
  // The turns of both new faces, known before the edge is made: the side
  // kept outside closes by the corner rule, the other with what the old
  // face lacked.
  int turns_v = 0, turns_w = 0;
  if (outside_w) {
    const int bends = W.right - W.left;  // read from w
    turns_w = A.turns + right_surplus(W.y) + bends + right_surplus(W.x);
    turns_v = B.turns + right_surplus(a_v - W.x) - bends + right_surplus(a_w - W.y);
  } else {
    const int bends = V.right - V.left;  // read from v
    turns_v = B.turns + right_surplus(V.x) + bends + right_surplus(V.y);
    turns_w = A.turns + right_surplus(a_w - V.y) - bends + right_surplus(a_v - V.x);
  }
  if (turns_v != (outside_w ? 4 : -4) || turns_w != (outside_w ? -4 : 4))
    error_handler(1, "orth_plan_undi_graph::split_external_face : malformed face");

  const edge e = plan_undi_graph::new_edge(v, ev, w, ew, id);
  const border_step b_v = border_step_moving_along_edge(e, v);
  const border_step b_w = border_step_moving_along_edge(e, w);
  for (border_step b : {b_v, b_w}) {
    set_thickness_of_border_step(b, 1);
    set_pin_number_of_border_step(b, -1);
  }
  if (outside_w) {
    external_face_ = owner_face(b_w);
    set_edge_shape(e, w, W.shape(), a_w - W.y, W.x);
    set_angle_of_border_step(s_v, a_v - W.x);
    set_angle_of_border_step(s_w, W.y);
  } else {
    external_face_ = owner_face(b_v);
    set_edge_shape(e, v, V.shape(), a_v - V.x, V.y);
    set_angle_of_border_step(s_v, V.x);
    set_angle_of_border_step(s_w, a_w - V.y);
  }
  return e;
}
