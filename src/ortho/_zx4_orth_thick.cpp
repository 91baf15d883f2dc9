// orth_plan_undi_graph: thick edges. The edges that leave one side of a node
// with 0-degree corners between them are gathered into one straight edge
// that forks into them further out; and new edges across a face with a shape
// given by the caller.

#include <algorithm>
#include <string>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "_zx4_orth_turns.h"

namespace {

// Left turns minus right turns: 4 for a face that closes as the external one.
int outside_surplus(const orth_plan_undi_graph& O, face f) { return orth_turns::of_face(O, f); }

bool face_is_live(face f) { return f != NULL_FACE && f->pos_in_f_list != nullptr; }

// s is one of the steps the graph has now (a handle into a step record that
// an edit emptied is not).
bool step_is_live(const plan_undi_graph& P, border_step s) {
  if (s == NULL_BORDER_STEP || P.owner_edge(s) == NULL_EDGE) return false;
  return P.border_step_moving_along_edge(P.owner_edge(s), P.start_node(s)) == s;
}

list<int> without_first(list<int> L) {
  if (!L.empty()) L.pop_front();
  return L;
}

list<int> without_last(list<int> L) {
  if (!L.empty()) L.pop_back();
  return L;
}

// What a fold needs of an edge at v that the fold deletes: its two steps'
// records, its id, markers and direction, and whether it holds the
// reference step. Read before the edge goes, so that no handle of it is
// used afterwards.
struct folded_edge {
  edge e;
  node far;  // the end other than v
  list<int> bends_from_v, bends_to_v;
  int angle_from_v, angle_to_v;  // at far, at v
  int pin_from_v, pin_to_v;
  int id;
  list<int> markers;
  node start;  // v, far or none
  bool ref_from_v, ref_to_v;

  folded_edge(const orth_plan_undi_graph& O, edge x, node v) : e(x), far(O.opposite(v, x)) {
    const border_step from_v = O.border_step_moving_along_edge(x, v);
    const border_step to_v = O.border_step_moving_along_edge(x, far);
    bends_from_v = O.bends_of_border_step(from_v);
    bends_to_v = O.bends_of_border_step(to_v);
    angle_from_v = O.angle_of_border_step(from_v);
    angle_to_v = O.angle_of_border_step(to_v);
    pin_from_v = O.pin_number_of_border_step(from_v);
    pin_to_v = O.pin_number_of_border_step(to_v);
    id = O.id(x);
    markers = O.markers(x);
    start = O.start(x);
    ref_from_v = O.reference_border_step() == from_v;
    ref_to_v = O.reference_border_step() == to_v;
  }
};

}  // namespace

// ---------------------------------------------------------------- a shaped edge across a face

edge orth_plan_undi_graph::split_face_with_shaped_edge(node v, edge ev, int a_v, node w, edge ew, int a_w,
                                                       const std::string& shape, int id) {
  return split_with_shaped_edge(v, ev, a_v, w, ew, a_w, shape, id, true);
}

edge orth_plan_undi_graph::split_closed_face_with_shaped_edge(node v, edge ev, int a_v, node w, edge ew,
                                                              int a_w, const std::string& shape, int id) {
  return split_with_shaped_edge(v, ev, a_v, w, ew, a_w, shape, id, false);
}

edge orth_plan_undi_graph::split_with_shaped_edge(node v, edge ev, int a_v, node w, edge ew, int a_w,
                                                  const std::string& shape, int id, bool walk_both) {
  const border_step s_v = border_step_moving_along_edge(ev, opposite(v, ev));
  const border_step s_w = border_step_moving_along_edge(ew, opposite(w, ew));
  if (owner_face(s_v) != owner_face(s_w))
    error_handler(1, "orth_plan_undi_graph::split_face_with_shaped_edge : invalid border_step pair");
  const int c_v = angle_of_border_step(s_v);
  const int c_w = angle_of_border_step(s_w);
  // A given angle above its corner would leave a negative one on the other
  // side; a negative one is no angle at all.
  if (c_v == 1 || c_w == 1 || a_v > c_v || a_w > c_w || a_v < 0 || a_w < 0)
    error_handler(1, "orth_plan_undi_graph::split_internal_face : no angular space");
  // Refused before the edge exists, like every check above.
  int shape_turns = 0;  // left bends minus right bends, read from v
  for (char ch : shape) {
    if (ch != 'L' && ch != 'R') error_handler(1, "orth_plan_undi_graph::set_edge_shape : invalid shape");
    shape_turns += ch == 'L' ? 1 : -1;
  }
  check_new_edge_across_face(v, ev, w, ew, id);

  // Left turns minus right turns of each new face: the external face closes
  // with +4, every other face with -4. The face F_v of the new edge's step
  // leaving v walks it and then n_w ... s_v, F_w the other step and then
  // n_v ... s_w; so both are known before the edge is made, and a split
  // that leaves either open is refused with nothing changed. Without a walk
  // of both, the two share the old face's turns but for its corners at v and
  // w, each now cut in two, which counts one straight angle (-2) more at
  // either end; the new edge's bends count once each way. So a closed old
  // face leaves the two adding up to its own surplus minus 4, and only the
  // shorter part (F_v's when they are as long) is walked.
  const bool outside = owner_face(s_v) == external_face_;
  const border_step n_v = cyclic_succ_border_step(s_v), n_w = cyclic_succ_border_step(s_w);
  const int own_v = orth_turns::corner(a_v) + shape_turns + orth_turns::corner(c_w - a_w);
  const int own_w = orth_turns::corner(a_w) - shape_turns + orth_turns::corner(c_v - a_v);
  // One step's turns on the way to `last`, whose stop corner is the new one.
  auto turns_of = [this](border_step s, border_step last) {
    const struct_orth_border_step_info& r = border_step_info(s);
    return orth_turns::bends(r.bends) + (s == last ? 0 : orth_turns::corner(r.angle));
  };
  int surplus_v = 0, surplus_w = 0;
  if (walk_both) {
    surplus_v = own_v;
    for (border_step s = n_w;; s = cyclic_succ_border_step(s)) {
      surplus_v += turns_of(s, s_v);
      if (s == s_v) break;
    }
    surplus_w = own_w;
    for (border_step s = n_v;; s = cyclic_succ_border_step(s)) {
      surplus_w += turns_of(s, s_w);
      if (s == s_w) break;
    }
  } else {
    const int both = (outside ? 4 : -4) - 4;
    int part_v = own_v, part_w = own_w;
    bool walk_v = true;
    for (border_step a = n_v, b = n_w;; a = cyclic_succ_border_step(a), b = cyclic_succ_border_step(b)) {
      part_v += turns_of(b, s_v);
      if (b == s_v) break;
      part_w += turns_of(a, s_w);
      if (a == s_w) {
        walk_v = false;
        break;
      }
    }
    surplus_v = walk_v ? part_v : both - part_w;
    surplus_w = both - surplus_v;
  }
  const bool outside_v = outside && surplus_v == 4;
  const bool outside_w = outside && !outside_v;
  if (surplus_v != (outside_v ? 4 : -4))
    error_handler(1, "orth_plan_undi_graph::split_face_with_shaped_edge : malformed face fv");
  if (surplus_w != (outside_w ? 4 : -4))
    error_handler(1, "orth_plan_undi_graph::split_face_with_shaped_edge : malformed face fw");

  const edge e = plan_undi_graph::new_edge(v, ev, w, ew, id);
  const border_step b_v = border_step_moving_along_edge(e, v);
  const border_step b_w = border_step_moving_along_edge(e, w);
  for (border_step b : {b_v, b_w}) {
    set_thickness_of_border_step(b, 1);
    set_pin_number_of_border_step(b, -1);
  }
  set_edge_shape(e, v, shape, c_v - a_v, c_w - a_w);
  set_angle_of_border_step(s_v, a_v);
  set_angle_of_border_step(s_w, a_w);
  if (outside) external_face_ = owner_face(outside_v ? b_v : b_w);
  return e;
}

// ---------------------------------------------------------------- the edges of one side

void orth_plan_undi_graph::split_list_of_edges_on_side(const list<edge>& side, node v, list<edge>& left,
                                                       edge& middle, list<edge>& right) const {
  left.clear();
  right.clear();
  middle = NULL_EDGE;
  for (list_item it = side.first(); it != nullptr; it = side.succ(it)) {
    const edge e = side.contents(it);
    const list<int>& B = record(border_step_moving_along_edge(e, v)).bends;
    if (B.empty()) {
      // A second middle would leave the first one in no list at all.
      if (middle != NULL_EDGE)
        error_handler(1, "orth_plan_undi_graph:split_list_of_edges_on_side:invalid list");
      middle = e;
    } else if (B.front() == 0 && it != side.last()) {
      right.push_front(e);
    } else if (middle == NULL_EDGE) {
      middle = e;
    } else if (B.front() == 1) {
      left.append(e);
    } else {
      error_handler(1, "orth_plan_undi_graph:split_list_of_edges_on_side:invalid list");
    }
  }
}

// ---------------------------------------------------------------- compression

void orth_plan_undi_graph::compress_edges_on_node_sides(node v) {
  list<edge> sides[4];
  edges_on_sides_of_node(v, sides[0], sides[1], sides[2], sides[3]);
  // Every side is ordered, and the ids of everything the folds make are
  // counted, before the first fold: a side refused after another was folded
  // would leave half the node compressed. The folds of one side touch no
  // edge of another, so the orders stay as found.
  list<edge> lefts[4], rights[4];
  edge middles[4] = {NULL_EDGE, NULL_EDGE, NULL_EDGE, NULL_EDGE};
  long long new_nodes = 0, new_edges = 0, new_faces = 0;
  for (int i = 0; i < 4; ++i) {
    if (sides[i].size() <= 1) continue;
    split_list_of_edges_on_side(sides[i], v, lefts[i], middles[i], rights[i]);
    // A fork per right-first edge, each taking a left-first one along while
    // there is one, then a fork per left-first edge left: a fork splits the
    // middle (a node, two edges) and adds an edge per edge it takes, which
    // splits a face (two faces).
    const long long r = rights[i].size(), l = lefts[i].size();
    const long long forks_here = std::max(r, l), taken = std::min(r, l);
    new_nodes += forks_here;
    new_edges += 3 * forks_here + taken;
    new_faces += 2 * (forks_here + taken);
  }
  check_free_ids(new_nodes, new_edges, new_faces);
  list<node> forks;

  // The step of e leaving a.
  auto step = [this](edge e, node a) { return border_step_moving_along_edge(e, a); };
  // The new edge that stands for a folded edge m from the fork u: m's
  // markers, constraints and direction, then m goes and n takes its id.
  auto hand_over = [this](const folded_edge& m, node v0, edge n, node u) {
    mark(n, m.markers);
    update_constraints_after_edge_translation(m.e, v0, m.far, n, u, m.far);
    if (m.start == v0)
      make_directed(n, u);
    else if (m.start == m.far)
      make_directed(n, m.far);
    plan_undi_graph::del_edge(m.e);
    assign_id(n, m.id);
  };

  for (int i = 0; i < 4; ++i) {
    if (sides[i].size() <= 1) continue;
    list<edge>& left = lefts[i];
    list<edge>& right = rights[i];
    edge c = middles[i];
    int t_v = 1, t_w = 1;

    while (!right.empty() || !left.empty()) {
      const bool from_right = !right.empty();
      const folded_edge C(*this, c, v);
      const folded_edge M(*this, from_right ? right.pop_front() : left.pop_front(), v);
      const node w = C.far, x = M.far;

      // c becomes c_vu (v to u) and c_uw (u to w); their steps are new.
      const node u = plan_undi_graph::new_node(c, AUTO_ID);
      forks.append(u);
      edge c_vu = NULL_EDGE, c_uw = NULL_EDGE;
      for (edge a : adj_edges(u)) (opposite(u, a) == v ? c_vu : c_uw) = a;

      // A right-first edge lies before c around v and leaves u towards the
      // side of c_vu; a left-first one lies after c and leaves u after c_uw.
      const edge n = from_right ? plan_undi_graph::new_edge(u, c_vu, x, cyclic_adj_pred(M.e, x), AUTO_ID)
                                : plan_undi_graph::new_edge(u, c_uw, x, M.e, AUTO_ID);
      const border_step vu_v = step(c_vu, v), vu_u = step(c_vu, u);
      const border_step uw_u = step(c_uw, u), uw_w = step(c_uw, w);
      const border_step n_u = step(n, u), n_x = step(n, x);
      for (border_step s : {vu_v, vu_u, uw_u, uw_w, n_u, n_x}) reset_border_step_info(s);

      set_angle_of_border_step(vu_v, from_right ? 1 : 2);
      set_angle_of_border_step(vu_u, from_right ? C.angle_to_v : M.angle_to_v);
      set_angle_of_border_step(uw_u, C.angle_from_v);
      set_angle_of_border_step(uw_w, from_right ? 2 : 1);
      set_angle_of_border_step(n_u, M.angle_from_v);
      set_angle_of_border_step(n_x, 1);

      // The fold turns at u where m turned first.
      set_bends_of_border_step(uw_u, C.bends_from_v);
      set_bends_of_border_step(uw_w, C.bends_to_v);
      set_bends_of_border_step(n_u, without_first(M.bends_from_v));
      set_bends_of_border_step(n_x, without_last(M.bends_to_v));

      set_thickness_of_border_step(uw_u, t_v);
      set_thickness_of_border_step(uw_w, t_w);
      (from_right ? t_v : t_w) += 1;

      set_pin_number_of_border_step(uw_u, C.pin_from_v);
      set_pin_number_of_border_step(uw_w, C.pin_to_v);
      set_pin_number_of_border_step(vu_v, from_right ? M.pin_to_v : C.pin_from_v);
      set_pin_number_of_border_step(vu_u, from_right ? C.pin_to_v : M.pin_to_v);
      set_pin_number_of_border_step(n_u, M.pin_from_v);
      set_pin_number_of_border_step(n_x, M.pin_to_v);

      hand_over(M, v, n, u);
      assign_id(c_uw, C.id);
      if (C.ref_from_v || M.ref_from_v) reference_step_ = vu_v;
      if (C.ref_to_v) reference_step_ = uw_w;
      if (M.ref_to_v) reference_step_ = n_x;

      // With a right edge folded, the next left one forks at the same node,
      // on the other side of c_uw.
      if (from_right && !left.empty()) {
        const folded_edge L(*this, left.pop_front(), v);
        const node y = L.far;
        const edge n2 = plan_undi_graph::new_edge(u, c_uw, y, L.e, AUTO_ID);
        const border_step n2_u = step(n2, u), n2_y = step(n2, y);
        reset_border_step_info(n2_u);
        reset_border_step_info(n2_y);
        set_angle_of_border_step(vu_u, L.angle_to_v);
        set_angle_of_border_step(uw_w, 1);
        set_angle_of_border_step(n2_u, L.angle_from_v);
        set_angle_of_border_step(n2_y, 1);
        set_bends_of_border_step(n2_u, without_first(L.bends_from_v));
        set_bends_of_border_step(n2_y, without_last(L.bends_to_v));
        t_w += 1;
        set_pin_number_of_border_step(vu_u, L.pin_to_v);
        set_pin_number_of_border_step(n2_y, L.pin_to_v);
        set_pin_number_of_border_step(n2_u, L.pin_from_v);
        hand_over(L, v, n2, u);
        if (L.ref_from_v) reference_step_ = vu_v;
        if (L.ref_to_v) reference_step_ = n2_y;
      }
      c = c_vu;
    }
    set_thickness_of_border_step(step(c, v), t_v);
    set_thickness_of_border_step(step(c, opposite(v, c)), t_w);
  }

  for (node u : forks) mark(u, MARKER_THICK_FORK);

  // Only faces around the forks are new; when the external face is not
  // among the faces that survived unchanged, it is one of them.
  if (!forks.empty() && !(face_is_live(external_face_) && outside_surplus(*this, external_face_) == 4)) {
    std::vector<face> around;
    for (node u : forks)
      for (border_step s : adj_border_steps(u)) around.push_back(owner_face(s));
    std::sort(around.begin(), around.end(), [](face a, face b) { return a->index < b->index; });
    around.erase(std::unique(around.begin(), around.end()), around.end());
    face ext = NULL_FACE;
    for (face f : around)
      if (outside_surplus(*this, f) == 4) {
        ext = f;
        break;
      }
    if (ext == NULL_FACE) ext = find_external_face();
    if (ext != NULL_FACE) external_face_ = ext;
  }
  if (!step_is_live(*this, reference_step_))
    reference_step_ = number_of_faces() > 0 ? first_border_step(first_face()) : NULL_BORDER_STEP;
}
