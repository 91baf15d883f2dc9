// upwa_plan_undi_graph: regular faces, saturation and st-digraphs.

#include <cstddef>
#include <vector>

#include "_zx4_upwa_plan_undi_graph.h"
#include "_zx4_upward_augmentation.h"

// ---------------------------------------------------------------- regular faces

bool upwa_plan_undi_graph::find_switch_pair(face f, border_step& first, border_step& second) {
  first = second = NULL_BORDER_STEP;
  std::vector<border_step> walk;
  std::vector<int> label;
  std::vector<int> C;  // places in the walk of the big switches, in walking order
  for (border_step s : f->border_steps) {
    const int l = switch_label(s);
    if (l == 3 || l == 4) C.push_back(static_cast<int>(walk.size()));
    walk.push_back(s);
    label.push_back(l);
  }
  if (C.size() < 2) return true;

  // gap[j]: the running sum from the big switch before entry j up to it.
  const int n = static_cast<int>(walk.size());
  const int c = static_cast<int>(C.size());
  auto weight = [&](int i) { return label[i] == 1 ? 1 : (label[i] == 3 || label[i] == 4 ? -1 : 0); };
  std::vector<int> gap(static_cast<std::size_t>(c), 0);
  int k = 0, entry = 0;
  for (int t = 0; t < n; ++t) {
    const int i = (C[0] + t) % n;
    k += weight(i);
    const int next = (i + 1) % n;
    if (label[next] == 3 || label[next] == 4) {
      entry = (entry + 1) % c;
      gap[static_cast<std::size_t>(entry)] = k;
      k = 0;
    }
  }
  std::vector<int> number(static_cast<std::size_t>(c), 0);
  int sum = 0;
  for (int j = 1; j < c; ++j) number[static_cast<std::size_t>(j)] = sum += gap[static_cast<std::size_t>(j)];
  const int total = sum + gap[0];
  number[0] = total;
  const bool external = f == r_->ext_face;
  if (total != (external ? -2 : 2))
    error_handler(1, "upwa_plan_undi_graph::regularize_face : balance internal error");

  // latest[b + n + 4]: the latest passed entry numbered b. Numbers stay
  // within [-n, n]; the probes b - 1 and b + 3 within the margin.
  std::vector<int> latest(static_cast<std::size_t>(2 * n + 9), -1);
  auto slot = [&](int b) -> int& { return latest[static_cast<std::size_t>(b + n + 4)]; };
  // Before the first passed entry, the first entry stands for the sum 0.
  auto partner = [&](int b) {
    const int p = slot(b);
    return p < 0 && b == 0 ? 0 : p;
  };
  bool found = false;
  for (int j = 1; j < c && !found; ++j) {
    const int b = number[static_cast<std::size_t>(j)];
    int p = partner(b - 1);
    if (p < 0 && external) p = partner(b + 3);
    if (p >= 0) {
      first = walk[static_cast<std::size_t>(C[static_cast<std::size_t>(j)])];
      second = walk[static_cast<std::size_t>(C[static_cast<std::size_t>(p)])];
      found = true;
    } else {
      slot(b) = j;
    }
  }
  const int closing = slot(total - 1);
  if (closing >= 0) {
    first = walk[static_cast<std::size_t>(C[0])];
    second = walk[static_cast<std::size_t>(C[static_cast<std::size_t>(closing)])];
    found = true;
  }
  return !found;
}

bool upwa_plan_undi_graph::is_outer_by_switches(face f) {
  int big = 0, small = 0;
  for (border_step s : f->border_steps) {
    const int l = switch_label(s);
    if (l == 1) ++small;
    if (l == 3 || l == 4) ++big;
  }
  return big - small == 2;
}

face upwa_plan_undi_graph::find_external_face(face made1, face made2) {
  // In an upward consistent representation only the external face has more
  // big switches than small ones, and a split of it leaves that face among
  // the two it made: those are tried first, the whole face list only when
  // neither qualifies.
  const bool first = is_outer_by_switches(made1);
  if (first != is_outer_by_switches(made2)) return first ? made1 : made2;
  for (face f : all_faces())
    if (is_outer_by_switches(f)) return f;
  error_handler(1, "upwa_plan_undi_graph::regularize_face : external face not found");
}

upwa_plan_undi_graph::id_need upwa_plan_undi_graph::ids_for_st_digraph(long long m) {
  id_need need = ids_for_joins(2 * m);
  // Saturation leaves at most 3m edges, so the external face at most 6m steps.
  const long long outside = 6 * m;
  need += {2, outside + 4, 2 * outside, 0};
  return need;
}

bool upwa_plan_undi_graph::regularize_face(face f, list<edge>& new_edges) {
  const int face_id = id(f);
  try_aside_unless_ids_cover(*this, ids_for_joins(degree(f, true)), [face_id](upwa_plan_undi_graph& U) {
    list<edge> E;
    U.join_switch_pairs(U.find_face(face_id), E);
  });
  return join_switch_pairs(f, new_edges);
}

bool upwa_plan_undi_graph::join_switch_pairs(face f, list<edge>& new_edges) {
  std::vector<face> stack{f};
  bool changed = false;
  std::vector<edge> added;
  while (!stack.empty()) {
    const face g = stack.back();
    stack.pop_back();
    border_step s1, s2;
    if (find_switch_pair(g, s1, s2)) continue;
    changed = true;
    const bool external = g == r_->ext_face;
    const node c1 = stop_node(s1), c2 = stop_node(s2);
    const edge e1 = owner_edge(s1), e2 = owner_edge(s2);
    node a, b;
    edge ea, eb;
    if (stop(e1) == c1 && start(e2) == c2) {
      a = c1, ea = e1, b = c2, eb = e2;
    } else if (start(e1) == c1 && stop(e2) == c2) {
      a = c2, ea = e2, b = c1, eb = e1;
    } else {
      error_handler(1, "upwa_plan_undi_graph::regularize_face : not valid pair of source and sink switches");
    }
    order_runs_kept_by(a, b);
    const edge e = new_edge(a, ea, b, eb, AUTO_ID);
    mark_runs_kept_by(a, b);
    new_edges.append(e);
    added.push_back(e);
    const face fb = right_face_moving_along_edge(e, b), fa = right_face_moving_along_edge(e, a);
    stack.push_back(fb);
    stack.push_back(fa);
    if (external) r_->ext_face = find_external_face(fb, fa);
  }
  // Each edge carries the marker once, whatever list it is gathered in.
  for (edge e : new_edges)
    if (!edge_has_marker(e, MARKER_REGULARIZATION)) mark(e, MARKER_REGULARIZATION);
  return changed;
}

int upwa_plan_undi_graph::regularize_all_faces(list<edge>& new_edges) {
  // A join leaves each of the two faces it makes as far from its capacity as
  // their face was, so the joins make the representation upward exactly
  // when it is upward already: one that is not is refused before any join,
  // with the message the faces would give (the first whose switches do not
  // add up, else the whole).
  if (!is_upward_consistent()) {
    for (face f : all_faces()) {
      border_step a, b;
      find_switch_pair(f, a, b);
    }
    error_handler(1, "upwa_plan_undi_graph::regularize_all_faces: no upward obtained");
  }
  try_aside_unless_ids_cover(*this, ids_for_joins(2LL * number_of_edges()), [](upwa_plan_undi_graph& U) {
    list<edge> E;
    U.join_switch_pairs_in_every_face(E);
  });
  return join_switch_pairs_in_every_face(new_edges);
}

int upwa_plan_undi_graph::join_switch_pairs_in_every_face(list<edge>& new_edges) {
  const list<face> faces = all_faces();
  int count = 0;
  for (face f : faces) {
    // A list of its own per face, so that marking stays linear overall.
    list<edge> made;
    if (join_switch_pairs(f, made)) ++count;
    for (edge e : made) new_edges.append(e);
  }
  return count;
}

// ---------------------------------------------------------------- saturation

list_item upwa_plan_undi_graph::find_saturation_triple(const list<saturation_switch>& L,
                                                       list_item from) const {
  upward_augmentation::switch_ring<list_item> ring;
  int start = -1;
  for (list_item x = L.first(); x != nullptr; x = L.succ(x)) {
    if (x == from) start = ring.size();
    ring.push_back(x, L[x].big);
  }
  const int x = ring.find_saturation_triple(start);
  return x < 0 ? nullptr : ring.node(x);
}

list<edge> upwa_plan_undi_graph::saturate_face(face& f) {
  const int face_id = id(f);
  try_aside_unless_ids_cover(*this, ids_for_joins(degree(f, true)), [face_id](upwa_plan_undi_graph& U) {
    face g = U.find_face(face_id);
    upward_augmentation::switch_ring<node> L;
    U.saturate_face(g, L);
  });
  upward_augmentation::switch_ring<node> L;
  return saturate_face(f, L);
}

list<edge> upwa_plan_undi_graph::saturate_face(face& f, upward_augmentation::switch_ring<node>& L) {
  const bool external = f == r_->ext_face;
  L.clear();
  for (border_step s : f->border_steps) {
    const node v = stop_node(s);
    if (is_switch(v, owner_edge(s))) L.push_back(v, is_big_angle(v, owner_edge(s)));
  }
  list<edge> result;
  upward_augmentation::saturate(L, [&](node xv, node zv) {
    const bool from_source = is_source(xv);
    const node a = from_source ? zv : xv;
    const node b = from_source ? xv : zv;
    order_runs_kept_by(a, b);
    const edge e = new_edge(xv, zv, f, AUTO_ID);
    if (from_source) direct_edge_from(e, zv);
    f = right_face_moving_along_edge(e, xv);
    result.append(e);
    mark_runs_kept_by(a, b);
    return true;
  });
  if (external) r_->ext_face = f;
  return result;
}

list<edge> upwa_plan_undi_graph::saturate_all_faces() {
  try_aside_unless_ids_cover(*this, ids_for_joins(2LL * number_of_edges()),
                             [](upwa_plan_undi_graph& U) { U.saturate_every_face(); });
  return saturate_every_face();
}

list<edge> upwa_plan_undi_graph::saturate_every_face() {
  const list<face> faces = all_faces();
  const face ext = r_->ext_face;
  list<edge> result;
  upward_augmentation::switch_ring<node> L;
  for (face f : faces) {
    if (f == ext) continue;
    face g = f;
    for (edge e : saturate_face(g, L)) result.append(e);
  }
  if (ext != NULL_FACE) {
    face g = ext;
    for (edge e : saturate_face(g, L)) result.append(e);
  }
  return result;
}

// ---------------------------------------------------------------- st-digraphs

namespace {

// The external face of an upward representation as close_external_face
// walks and edits it; the edges it adds go to R, the first one as the three
// pieces its split leaves.
class upward_external_face {
 public:
  using step = border_step;
  using node = ::node;

  upward_external_face(upwa_plan_undi_graph& U, face f, list<edge>& R) : U_(U), f_(f), R_(R) {}
  face walked() const { return f_; }

  step first() const { return U_.first_border_step(f_); }
  step next(step s) const { return U_.cyclic_succ_border_step(s); }
  int length() const { return U_.degree(f_, true); }
  bool big_after(step s) const {
    const node v = U_.stop_node(s);
    return U_.is_extremal(v) && U_.is_big_angle(v, U_.owner_edge(s));
  }
  bool source_at(step s) const { return U_.is_source(U_.stop_node(s)); }
  bool sink_at(step s) const { return U_.is_target(U_.stop_node(s)); }
  node stop(step s) const { return U_.stop_node(s); }

  bool join(node v, node w) {
    const edge e = U_.new_edge(v, w, f_, AUTO_ID);
    f_ = U_.right_face_moving_along_edge(e, v);
    if (joined_ == NULL_EDGE) {
      joined_ = e;
      joined_from_ = v;
    } else {
      R_.append(e);
    }
    return true;
  }
  // The edge from the last sink y to the first source x: a new node s next
  // to x, a new node t between s and y, and the piece between them turned
  // to leave s.
  bool open(node& s, node& t) {
    s = U_.new_node(joined_, AUTO_ID);
    U_.mark(s, MARKER_ST_AUGMENTATION);
    const node y = joined_from_;
    edge to_y = NULL_EDGE, to_x = NULL_EDGE;
    for (edge h : U_.undi_graph::adj_edges(s)) (U_.opposite(s, h) == y ? to_y : to_x) = h;
    t = U_.new_node(to_y, AUTO_ID);
    U_.mark(t, MARKER_ST_AUGMENTATION);
    edge middle = NULL_EDGE, from_y = NULL_EDGE;
    for (edge h : U_.undi_graph::adj_edges(t)) (U_.opposite(t, h) == s ? middle : from_y) = h;
    U_.reverse(middle);
    R_.append(middle);
    R_.append(to_x);
    R_.append(from_y);
    return true;
  }

 private:
  upwa_plan_undi_graph& U_;
  face f_;
  list<edge>& R_;
  edge joined_ = NULL_EDGE;  // the first edge joined, and its start
  node joined_from_ = NULL_NODE;
};

}  // namespace

list<edge> upwa_plan_undi_graph::make_st_digraph(node& source, node& sink) {
  try_aside_unless_ids_cover(*this, ids_for_st_digraph(number_of_edges()), [](upwa_plan_undi_graph& U) {
    node s = NULL_NODE, t = NULL_NODE;
    U.saturate_and_close(s, t);
  });
  return saturate_and_close(source, sink);
}

list<edge> upwa_plan_undi_graph::saturate_and_close(node& source, node& sink) {
  list<edge> R = saturate_every_face();
  const face ext = r_->ext_face;
  if (ext == NULL_FACE) error_handler(1, "upwa_plan_undi_graph::make_st_digraph : no external face");
  upward_external_face F(*this, ext, R);
  node s1 = NULL_NODE, t1 = NULL_NODE;
  switch (upward_augmentation::close_external_face(F, s1, t1)) {
    case upward_augmentation::st_closing::no_big_angle:
      error_handler(1, "upwa_plan_undi_graph::make_st_digraph : no big angle on the external face");
    case upward_augmentation::st_closing::no_big_sink:
      error_handler(1, "upwa_plan_undi_graph::make_st_digraph : no big sink on the external face");
    case upward_augmentation::st_closing::no_big_source:
      error_handler(1, "upwa_plan_undi_graph::make_st_digraph : no big source on the external face");
    case upward_augmentation::st_closing::closed:
    case upward_augmentation::st_closing::refused:  // the graph's edits refuse by the error handler
      break;
  }
  // The face left over lies outside: it takes the big angles of the new
  // source and sink, which keeps the representation upward consistent.
  r_->ext_face = F.walked();
  make_big_angle(s1, F.walked());
  make_big_angle(t1, F.walked());
  source = s1;
  sink = t1;
  return R;
}

list<edge> upwa_plan_undi_graph::regularize_and_make_st_digraph(node& source, node& sink) {
  // The joins leave at most 3m edges for the st-digraph.
  const long long m = number_of_edges();
  id_need need = ids_for_joins(2 * m);
  need += ids_for_st_digraph(3 * m);
  try_aside_unless_ids_cover(*this, need, [](upwa_plan_undi_graph& U) {
    list<edge> E;
    U.regularize_all_faces(E);
    node s = NULL_NODE, t = NULL_NODE;
    U.saturate_and_close(s, t);
  });
  list<edge> R;
  regularize_all_faces(R);
  for (edge e : saturate_and_close(source, sink)) R.append(e);
  return R;
}
