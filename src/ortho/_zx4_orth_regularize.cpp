// orth_plan_undi_graph: regular and rectangular faces.
//
// The representation has no bends when these run (every corner is a node),
// so a face's shape is the sequence of its corners. Corner lists are kept as
// arrays of entries linked both ways, and stacks hold entry numbers: an entry
// taken out of its list is only marked, so nothing ever points at a freed
// item, and a step that an edit deletes is replaced in its entry at once.

#include <vector>

#include "_zx4_layout_algorithms.h"
#include "_zx4_orth_plan_undi_graph.h"

namespace {

// Turn value of a corner for the kitty-corner count: a 360-degree corner
// counts -1 before its second entry and -1 after it.
int kitty_turn(int angle) {
  switch (angle) {
    case 0:
      return 2;
    case 1:
      return 1;
    case 3:
    case 4:
      return -1;
    default:
      return 0;
  }
}

// A cyclic list of border steps with stable entry numbers.
class corner_list {
 public:
  struct entry {
    border_step s;
    int prev, next;
    bool alive;
  };

  int push_back(border_step s) {
    const int i = static_cast<int>(E_.size());
    if (head_ < 0) {
      E_.push_back({s, i, i, true});
      head_ = i;
    } else {
      const int last = E_[static_cast<std::size_t>(head_)].prev;
      E_.push_back({s, last, head_, true});
      at(last).next = i;
      at(head_).prev = i;
    }
    ++size_;
    return i;
  }
  int insert_after(int i, border_step s) {
    const int k = static_cast<int>(E_.size());
    const int n = at(i).next;
    E_.push_back({s, i, n, true});
    at(i).next = k;
    at(n).prev = k;
    ++size_;
    return k;
  }
  int insert_before(int i, border_step s) {
    const int k = insert_after(at(i).prev, s);
    if (head_ == i) head_ = k;
    return k;
  }
  void remove(int i) {
    entry& x = at(i);
    if (!x.alive) return;
    x.alive = false;
    --size_;
    if (size_ == 0) {
      head_ = -1;
      return;
    }
    at(x.prev).next = x.next;
    at(x.next).prev = x.prev;
    if (head_ == i) head_ = x.next;
  }
  border_step& step(int i) { return at(i).s; }
  bool alive(int i) const { return i >= 0 && E_[static_cast<std::size_t>(i)].alive; }
  int next(int i) const { return E_[static_cast<std::size_t>(i)].next; }
  int prev(int i) const { return E_[static_cast<std::size_t>(i)].prev; }
  int head() const { return head_; }
  int size() const { return size_; }
  // The entry holding s, -1 when none. O(size)
  int find(border_step s) const {
    if (head_ < 0) return -1;
    int i = head_;
    do {
      if (E_[static_cast<std::size_t>(i)].s == s) return i;
      i = next(i);
    } while (i != head_);
    return -1;
  }
  // From i on, up to the end of the list (not round it), the first entry whose
  // step passes pred; -1 when none.
  template <class Pred>
  int first_from(int i, Pred pred) const {
    if (i < 0 || !alive(i)) return -1;
    for (;;) {
      if (pred(E_[static_cast<std::size_t>(i)].s)) return i;
      i = next(i);
      if (i == head_) return -1;
    }
  }

 private:
  entry& at(int i) { return E_[static_cast<std::size_t>(i)]; }
  std::vector<entry> E_;
  int head_ = -1;
  int size_ = 0;
};

// Fatal with message when a step of f has bends. These operations read a
// face's shape from its corners alone: a bend would be a corner they do not
// see, so a cut could end on a bent edge (whose split they cannot make) or
// leave a piece that does not close, and a refusal met partway would leave
// the earlier cuts behind. An edge's bends stand on both of its steps, so
// f's steps tell for every edge of f. O(|f|)
void refuse_bends_on(const orth_plan_undi_graph& O, face f, const char* message) {
  for (border_step s : f->border_steps)
    if (O.number_of_bends(s) != 0) error_handler(1, message);
}

}  // namespace

// ---------------------------------------------------------------- kitty corners

bool orth_plan_undi_graph::find_kitty_corners(face f, border_step& first, border_step& second) {
  first = second = NULL_BORDER_STEP;
  std::vector<border_step> walk;
  std::vector<int> angle;
  std::vector<int> first_entry;  // per place in the walk: its first entry in C, -1 none
  std::vector<int> C;            // per entry: its place in the walk
  for (border_step s : f->border_steps) {
    const int a = angle_of_border_step(s);
    const int i = static_cast<int>(walk.size());
    walk.push_back(s);
    angle.push_back(a);
    first_entry.push_back(a == 3 || a == 4 ? static_cast<int>(C.size()) : -1);
    if (a == 3 || a == 4) C.push_back(i);
    if (a == 4) C.push_back(i);
  }
  const int c = static_cast<int>(C.size());
  if (c < 2) return true;

  const int n = static_cast<int>(walk.size());
  std::vector<int> gap(static_cast<std::size_t>(c), 0);
  int k = 0;
  for (int t = 0; t < n; ++t) {
    const int i = (C[0] + t) % n;
    k += kitty_turn(angle[static_cast<std::size_t>(i)]);
    if (angle[static_cast<std::size_t>(i)] == 4)
      gap[static_cast<std::size_t>(first_entry[static_cast<std::size_t>(i)] + 1)] = k;
    const int next = (i + 1) % n;
    const int an = angle[static_cast<std::size_t>(next)];
    if (an == 3 || an == 4) {
      gap[static_cast<std::size_t>(first_entry[static_cast<std::size_t>(next)])] = k;
      k = 0;
    }
  }
  std::vector<int> number(static_cast<std::size_t>(c), 0);
  int total = 0;
  for (int j = 1; j < c; ++j) number[static_cast<std::size_t>(j)] = total += gap[static_cast<std::size_t>(j)];
  total += gap[0];
  number[0] = total;
  const bool external = f == external_face_;
  if (total != (external ? -4 : 4))
    error_handler(1, "orth_plan_undi_graph::regularize_face : balance internal error");

  // latest[b + offset]: the latest entry passed with number b. Numbers stay
  // within [-2n, 2n]; the probes b - 2 and b + 6 within the margin.
  const int offset = 2 * n + 8;
  std::vector<int> latest(static_cast<std::size_t>(2 * offset + 1), -1);
  auto slot = [&](int b) -> int& { return latest[static_cast<std::size_t>(b + offset)]; };
  auto partner = [&](int b) { return b == 0 ? 0 : slot(b); };
  int found_j = -1, found_i = -1;
  for (int j = 1; j < c; ++j) {
    const int b = number[static_cast<std::size_t>(j)];
    int i = partner(b - 2);
    if (i < 0 && external) i = partner(b + 6);
    if (i >= 0) {
      found_j = j;
      found_i = i;
      break;
    }
    slot(b) = j;
  }
  const int wrap = slot(total - 2);
  if (wrap >= 0) {
    found_j = 0;
    found_i = wrap;
  }
  if (found_j < 0) return true;
  first = walk[static_cast<std::size_t>(C[static_cast<std::size_t>(found_j)])];
  second = walk[static_cast<std::size_t>(C[static_cast<std::size_t>(found_i)])];
  return false;
}

// ---------------------------------------------------------------- regular faces

bool orth_plan_undi_graph::regularize_face(face f, list<node>& new_nodes, list<edge>& new_edges,
                                           int algorithm) {
  refuse_bends_on(*this, f, "orth_plan_undi_graph::regularize_face : the face has bends");
  const int face_id = id(f);
  try_aside_unless_ids_cover(ids_for_regularizing(degree(f, true), algorithm, f == external_face_),
                             [face_id, algorithm](orth_plan_undi_graph& O, new_elements& L) {
                               O.regularize_face(O.find_face(face_id), L, algorithm);
                             });
  new_elements L(*this, new_nodes, new_edges);
  const bool changed = regularize_face(f, L, algorithm);
  L.mark_all(*this, MARKER_REGULARIZATION);
  return changed;
}

bool orth_plan_undi_graph::regularize_face(face f, new_elements& L, int algorithm) {
  std::vector<face> stack{f};
  bool changed = false;
  while (!stack.empty()) {
    const face g = stack.back();
    stack.pop_back();
    border_step s1, s2;
    if (find_kitty_corners(g, s1, s2)) continue;
    changed = true;
    const bool was_external = g == external_face_;
    switch (algorithm) {
      case DIME_CUT_LONGEST_PATH:
      case DIME_CUT_VISIBILITY:
      case DIME_CUT_LONGEST_PATH_REFINED:
      case DIME_CUT_VISIBILITY_SECOND:
        make_internal_face_rectangular(g, L);
        if (was_external) make_external_face_rectangular(L);
        continue;
      case DIME_KITTY_LONGEST_PATH:
      case DIME_KITTY_VISIBILITY:
      case DIME_KITTY_LONGEST_PATH_SECOND:
      case DIME_KITTY_VISIBILITY_REFINED:
        break;
      default:
        error_handler(1, "orth_plan_undi_graph::regularize_face : invalid algorithm");
    }

    // Join the kitty corners by a straight edge; the corners are shared out
    // so that both pieces close.
    const node c1 = stop_node(s1), c2 = stop_node(s2);
    const edge e = plan_undi_graph::new_edge(c1, owner_edge(s1), c2, owner_edge(s2), AUTO_ID);
    L.append(e);
    reset_edge_info(e);
    const border_step b1 = border_step_moving_along_edge(e, c1);
    const border_step b2 = border_step_moving_along_edge(e, c2);
    const int a1 = angle_of_border_step(s1), a2 = angle_of_border_step(s2);
    static const char* const spirality = "orth_plan_undi_graph::regularize_face : spirality error";
    if (a1 != 4 && a2 != 4) {
      set_angle_of_border_step(s1, 2);
      set_angle_of_border_step(s2, 2);
    } else if (a1 != 4 || a2 != 4) {
      const border_step t = a1 == 4 ? s1 : s2;
      const border_step o = a1 == 4 ? s2 : s1;
      const border_step bt = border_step_moving_along_edge(e, stop_node(t));
      const border_step bo = border_step_moving_along_edge(e, stop_node(o));
      const border_step c = cyclic_succ_border_step(bo);
      const int sigma = number_of_right_turns_along_path(c, o) - number_of_left_turns_along_path(c, o);
      if (sigma == 3 || sigma == -5) {
        set_angle_of_border_step(t, 2);
        set_angle_of_border_step(o, 1);
        set_angle_of_border_step(bt, 2);
        set_angle_of_border_step(bo, 2);
      } else if (sigma == 4 || sigma == -4) {
        set_angle_of_border_step(t, 2);
        set_angle_of_border_step(o, 2);
        set_angle_of_border_step(bt, 1);
        set_angle_of_border_step(bo, 2);
      } else {
        error_handler(1, spirality);
      }
    } else {
      const border_step c = cyclic_succ_border_step(b2);
      const int sigma = number_of_right_turns_along_path(c, s2) - number_of_left_turns_along_path(c, s2);
      int x1, x2, y1, y2;  // s1, s2, b1, b2
      if (sigma == 3 || sigma == -5) {
        x1 = 2, x2 = 1, y1 = 3, y2 = 2;
      } else if (sigma == 4 || sigma == -4) {
        x1 = 2, x2 = 2, y1 = 2, y2 = 2;
      } else if (sigma == 5 || sigma == -3) {
        x1 = 2, x2 = 3, y1 = 1, y2 = 2;
      } else {
        error_handler(1, spirality);
        x1 = x2 = y1 = y2 = 2;
      }
      set_angle_of_border_step(s1, x1);
      set_angle_of_border_step(s2, x2);
      set_angle_of_border_step(b1, y1);
      set_angle_of_border_step(b2, y2);
    }
    const face f1 = owner_face(b1), f2 = owner_face(b2);
    stack.push_back(f1);
    stack.push_back(f2);
    if (was_external) {
      // Every other face is internal and closes with 4 right turns more, so
      // the new external face is one of the two pieces (the earlier first, as
      // the face list has them).
      auto outside = [this](face h) {
        return number_of_left_turns_in_face(h) - number_of_right_turns_in_face(h) == 4;
      };
      const face first_piece = index(f1) < index(f2) ? f1 : f2;
      const face second_piece = first_piece == f1 ? f2 : f1;
      if (outside(first_piece))
        external_face_ = first_piece;
      else if (outside(second_piece))
        external_face_ = second_piece;
      else
        error_handler(1, "orth_plan_undi_graph::regularize_face : external face not found");
    }
  }
  return changed;
}

// An algorithm regularize_face cuts or joins with.
bool orth_plan_undi_graph::is_regularization_algorithm(int algorithm) {
  switch (algorithm) {
    case DIME_CUT_LONGEST_PATH:
    case DIME_CUT_VISIBILITY:
    case DIME_CUT_LONGEST_PATH_REFINED:
    case DIME_CUT_VISIBILITY_SECOND:
    case DIME_KITTY_LONGEST_PATH:
    case DIME_KITTY_VISIBILITY:
    case DIME_KITTY_LONGEST_PATH_SECOND:
    case DIME_KITTY_VISIBILITY_REFINED:
      return true;
    default:
      return false;
  }
}

void orth_plan_undi_graph::refuse_unknown_algorithm_aside(int algorithm) const {
  if (is_regularization_algorithm(algorithm)) return;
  // Whether a face needs splitting shows only once the bends are nodes, so
  // the faces are examined on a copy, in the order regularize_all_faces
  // takes them: the first one with kitty corners is refused from here, and
  // a graph whose faces are all regular goes on unchanged.
  orth_plan_undi_graph trial(*this);
  list<node> N;
  list<edge> E;
  trial.replace_bends_with_nodes(N, E);
  for (face f : trial.all_faces()) {
    border_step a, b;
    if (!trial.find_kitty_corners(f, a, b))
      error_handler(1, "orth_plan_undi_graph::regularize_face : invalid algorithm");
  }
}

// ---------------------------------------------------------------- rectangular faces

void orth_plan_undi_graph::make_internal_face_rectangular(face f, list<node>& new_nodes,
                                                          list<edge>& new_edges) {
  refuse_bends_on(*this, f, "orth_plan_undi_graph::make_internal_face_rectangular : the face has bends");
  const int face_id = id(f);
  try_aside_unless_ids_cover(ids_for_cuts(degree(f, true)),
                             [face_id](orth_plan_undi_graph& O, new_elements& L) {
                               O.make_internal_face_rectangular(O.find_face(face_id), L);
                             });
  new_elements L(*this, new_nodes, new_edges);
  make_internal_face_rectangular(f, L);
}

void orth_plan_undi_graph::make_external_face_rectangular(list<node>& new_nodes, list<edge>& new_edges) {
  refuse_bends_on(*this, external_face_,
                  "orth_plan_undi_graph::make_external_face_rectangular : the external face has bends");
  const long long steps = degree(external_face_, true);
  id_need need = ids_for_cuts(steps);
  need += ids_for_fills(steps);
  try_aside_unless_ids_cover(
      need, [](orth_plan_undi_graph& O, new_elements& L) { O.cut_and_fill_external_face(L); });
  new_elements L(*this, new_nodes, new_edges);
  cut_and_fill_external_face(L);
}

void orth_plan_undi_graph::cut_and_fill_external_face(new_elements& L) {
  // The notch filling needs every notch between two reflex corners. The
  // internal cut on the external face leaves it so, and the callers inside
  // the library run that cut first; alone, where the notches lie so
  // already, the filling goes on as it always did.
  if (!notches_between_reflex_corners()) make_internal_face_rectangular(external_face_, L);
  make_external_face_rectangular(L);
}

// Whether every corner step of the external face whose start corner is 90
// degrees (a notch) lies between two corner steps starting at 270 or 360
// degrees, or the face has fewer than three corner steps (the filling does
// not start then). The filling of a notch takes a quarter turn from each of
// its neighbours and leaves 270-degree corners next to the notches around,
// so this holds for as long as it runs; where it does not hold the filling
// reaches a 0- or 90-degree neighbour of a notch, which has no room for the
// edge around it. O(|external face|)
bool orth_plan_undi_graph::notches_between_reflex_corners() const {
  std::vector<int> start;  // the start corners of the corner steps, in face order
  for (border_step s : external_face_->border_steps) {
    const int a = angle_of_border_step(s);  // the start corner of the step after s
    if (a != 2) start.push_back(a);
  }
  const std::size_t n = start.size();
  if (n < 3) return true;
  auto reflex = [](int a) { return a == 3 || a == 4; };
  for (std::size_t i = 0; i < n; ++i)
    if (start[i] == 1 && !(reflex(start[(i + n - 1) % n]) && reflex(start[(i + 1) % n]))) return false;
  return true;
}

void orth_plan_undi_graph::make_internal_face_rectangular(face f, new_elements& L) {
  const bool external = f == external_face_;
  corner_list C;
  for (border_step s : non_straight_border_steps(f)) C.push_back(s);
  const int K = number_of_left_turns_in_face(f);
  // Reflex corners are those of 270 and 360 degrees. A 0-degree corner (two
  // edges leaving one side of a node) turns twice towards the face: it is two
  // convex corners with the node's side between them, a side of no length
  // that no cut can end on. Taken for a reflex corner it could never be cut
  // from (it has no room) and would stay on the stack for good.
  auto start_angle = [this](border_step s) { return angle_of_border_step(cyclic_pred_border_step(s)); };
  auto reflex = [&start_angle](border_step s) {
    const int a = start_angle(s);
    return a == 3 || a == 4;
  };
  std::vector<int> S;
  int x = C.first_from(C.head(), reflex);
  while (x >= 0 && static_cast<int>(S.size()) <= K) {
    S.push_back(x);
    while (!S.empty() && static_cast<int>(S.size()) <= K) {
      // Fewer than three corners (the two ends of a straight path) leave
      // nothing to cut: every corner is reflex and the stack would only
      // grow past its bound, so the face is done.
      if (C.size() < 3) return;
      const int i1 = S.back();
      if (!C.alive(i1)) {
        S.pop_back();
        continue;
      }
      const int i2 = C.next(i1), i3 = C.next(i2);
      const border_step s1 = C.step(i1), s2 = C.step(i2), s3 = C.step(i3);
      const border_step p = cyclic_pred_border_step(s1);
      const node u1 = start_node(s1);
      if (reflex(s2)) {
        S.push_back(i2);
        continue;
      }
      // The two quarter turns after the reflex corner are both at s2's start
      // when that corner is 0 degrees; the cut then meets the side s2.
      const bool twice_at_s2 = start_angle(s2) == 0;
      if (!twice_at_s2 && reflex(s3)) {
        S.push_back(i3);
        continue;
      }
      S.pop_back();

      if (!twice_at_s2 && start_angle(s3) == 0) {
        // The second quarter turn is the first half of s3's 0-degree corner:
        // the cut meets the node's side between s2 and s3, and leaves
        // 0 degrees on either hand there. q ends the side that s2 begins.
        const border_step q = cyclic_pred_border_step(s3);
        const node z = start_node(s3);
        const int a_u = angle_of_border_step(p);
        const edge e = plan_undi_graph::new_edge(u1, owner_edge(p), z, owner_edge(q), AUTO_ID);
        L.append(e);
        reset_edge_info(e);
        const border_step bu = border_step_moving_along_edge(e, u1);
        const border_step bz = border_step_moving_along_edge(e, z);
        set_angle_of_border_step(p, a_u - 1);
        set_angle_of_border_step(bz, 1);
        set_angle_of_border_step(bu, 0);
        set_angle_of_border_step(q, 0);
        if (start_angle_is_270(bu)) S.push_back(C.insert_before(i1, bu));
        C.remove(i1);
        C.remove(i2);
        f = owner_face(bu);
        if (external) external_face_ = f;
        continue;
      }

      // The cut meets the side st (s3, or s2 after a 0-degree corner).
      const int it = twice_at_s2 ? i2 : i3;
      border_step st = C.step(it);
      border_step n = cyclic_succ_border_step(st);
      node z = stop_node(st);
      int j = -1;
      int corner = angle_of_border_step(st);
      if (corner == 1 || corner == 0) {
        // A convex corner at z has no room for the cut: a new node on st.
        const edge old = owner_edge(st);
        const node a = start_node(st);
        const bool a_is_source = a == source(old);
        const int old_id = id(old);
        const int other_entry = C.find(opposite_border_step(st));
        const list_item in_E = L.at.get(old);
        L.at[old] = nullptr;
        const node w = new_node(old, AUTO_ID);
        const edge half_a = a_is_source ? first_adj_edge(w) : last_adj_edge(w);
        const edge half_z = a_is_source ? last_adj_edge(w) : first_adj_edge(w);
        assign_id(half_a, old_id);
        L.N.append(w);
        if (in_E != nullptr) {
          L.at[half_a] = L.E.insert(half_a, in_E, kit::after);
          L.at[half_z] = L.E.insert(half_z, L.at[half_a], kit::after);
          L.E.erase(in_E);
        }
        if (other_entry >= 0) C.step(other_entry) = border_step_moving_along_edge(half_z, z);
        st = border_step_moving_along_edge(half_a, a);
        C.step(it) = st;
        z = w;
        n = border_step_moving_along_edge(half_z, w);
        corner = 2;
      }
      if (corner == 2) {
        j = C.insert_after(it, n);
      } else if (corner == 3) {
        j = C.next(it);
        C.remove(j);
      } else if (corner == 4) {
        j = C.next(it);
      }

      const edge e = new_edge(u1, owner_edge(p), z, owner_edge(st), AUTO_ID);
      L.append(e);
      const border_step bu = border_step_moving_along_edge(e, u1);
      if (start_angle_is_270(bu)) S.push_back(C.insert_before(i1, bu));
      if (C.alive(j) && start_angle_is_270(n)) S.push_back(j);
      C.remove(i1);
      C.remove(i2);
      if (!twice_at_s2) C.remove(i3);
      f = owner_face(bu);
      if (external) external_face_ = f;
    }
    x = C.first_from(C.head(), reflex);
  }
}

void orth_plan_undi_graph::make_external_face_rectangular(new_elements& L) {
  corner_list C;
  for (border_step s : non_straight_border_steps(external_face_)) C.push_back(s);
  auto notch = [this](border_step s) { return start_angle_is_90(s); };
  int x = C.first_from(C.head(), notch);
  while (x >= 0 && C.size() >= 3) {
    const int p = C.prev(x), q = C.next(x);
    const border_step sp = C.step(p), sq = C.step(q);
    const node up = start_node(sp), uq = start_node(sq);
    const edge e =
        new_edge(up, cyclic_adj_pred(owner_edge(sp), up), uq, cyclic_adj_pred(owner_edge(sq), uq), AUTO_ID);
    L.append(e);
    replace_bends_of_edge(e, L);
    const border_step r = cyclic_pred_border_step(sq);
    const border_step r_prev = cyclic_pred_border_step(r);
    const int kr = C.insert_before(q, r);
    if (!start_angle_is_180(r_prev)) C.insert_before(kr, r_prev);
    if (start_angle_is_180(sq)) C.remove(q);
    C.remove(p);
    C.remove(x);
    x = C.first_from(kr, notch);
  }
}
