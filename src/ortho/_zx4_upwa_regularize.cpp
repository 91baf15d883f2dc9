// upwa_plan_undi_graph: regular faces, saturation and st-digraphs.

#include <cstddef>
#include <vector>

#include "_zx4_upwa_plan_undi_graph.h"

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

bool upwa_plan_undi_graph::regularize_face(face f, list<edge>& new_edges) {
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
  const list<face> faces = all_faces();
  int count = 0;
  for (face f : faces) {
    // A list of its own per face, so that marking stays linear overall.
    list<edge> made;
    if (regularize_face(f, made)) ++count;
    for (edge e : made) new_edges.append(e);
  }
  if (!is_upward_consistent())
    error_handler(1, "upwa_plan_undi_graph::regularize_all_faces: no upward obtained");
  return count;
}

// ---------------------------------------------------------------- saturation

list_item upwa_plan_undi_graph::find_saturation_triple(const list<saturation_switch>& L,
                                                       list_item from) const {
  if (L.size() < 3) return nullptr;
  for (list_item x = from == nullptr ? L.first() : from; x != nullptr; x = L.succ(x)) {
    if (!L[x].big) continue;
    const list_item y = L.cyclic_succ(x);
    const list_item z = L.cyclic_succ(y);
    if (!L[y].big && !L[z].big) return x;
  }
  return nullptr;
}

list<edge> upwa_plan_undi_graph::saturate_face(face& f) {
  const bool external = f == r_->ext_face;
  list<saturation_switch> L;
  for (border_step s : f->border_steps) {
    const node v = stop_node(s);
    if (is_switch(v, owner_edge(s))) L.append({v, is_big_angle(v, owner_edge(s))});
  }
  list<edge> result;
  // Every item before `from` starts no triple: removing x and y changes the
  // triples of the two items before x only, so the search resumes there.
  list_item from = nullptr;
  for (list_item x; (x = find_saturation_triple(L, from)) != nullptr;) {
    const list_item y = L.cyclic_succ(x);
    const list_item z = L.cyclic_succ(y);
    const node xv = L[x].v, zv = L[z].v;
    const bool from_source = is_source(xv);
    const node a = from_source ? zv : xv;
    const node b = from_source ? xv : zv;
    order_runs_kept_by(a, b);
    const edge e = new_edge(xv, zv, f, AUTO_ID);
    if (from_source) direct_edge_from(e, zv);
    f = right_face_moving_along_edge(e, xv);
    const list_item before = L.pred(x);
    from = before == nullptr ? nullptr : (L.pred(before) != nullptr ? L.pred(before) : before);
    if (from == y) from = nullptr;
    L.erase(x);
    L.erase(y);
    result.append(e);
    mark_runs_kept_by(a, b);
  }
  if (external) r_->ext_face = f;
  return result;
}

list<edge> upwa_plan_undi_graph::saturate_all_faces() {
  const list<face> faces = all_faces();
  const face ext = r_->ext_face;
  list<edge> result;
  for (face f : faces) {
    if (f == ext) continue;
    face g = f;
    for (edge e : saturate_face(g)) result.append(e);
  }
  if (ext != NULL_FACE) {
    face g = ext;
    for (edge e : saturate_face(g)) result.append(e);
  }
  return result;
}

// ---------------------------------------------------------------- st-digraphs

list<edge> upwa_plan_undi_graph::make_st_digraph(node& source, node& sink) {
  list<edge> R = saturate_all_faces();
  face f = r_->ext_face;
  if (f == NULL_FACE) error_handler(1, "upwa_plan_undi_graph::make_st_digraph : no external face");

  // A step is wanted when its stop node has its big angle right after it.
  auto big_after = [&](border_step s) {
    const node v = stop_node(s);
    return is_extremal(v) && is_big_angle(v, owner_edge(s));
  };
  // Each walk goes round the external face once at most.
  const int steps = degree(f, true);
  border_step s = first_border_step(f);
  int walked = 0;
  while (!big_after(s)) {
    if (++walked == steps)
      error_handler(1, "upwa_plan_undi_graph::make_st_digraph : no big angle on the external face");
    s = cyclic_succ_border_step(s);
  }
  const bool wants_target = is_source(stop_node(s));
  walked = 0;
  do {
    if (++walked > steps)
      error_handler(1, wants_target
                           ? "upwa_plan_undi_graph::make_st_digraph : no big sink on the external face"
                           : "upwa_plan_undi_graph::make_st_digraph : no big source on the external face");
    s = cyclic_succ_border_step(s);
  } while (!(big_after(s) && (wants_target ? is_target(stop_node(s)) : is_source(stop_node(s)))));

  std::vector<node> S, T;
  border_step t = s;
  do {
    if (big_after(t)) (is_source(stop_node(t)) ? S : T).push_back(stop_node(t));
    t = cyclic_succ_border_step(t);
  } while (t != s);

  const node x = S.front(), y = T.back();
  const edge e = new_edge(y, x, f, AUTO_ID);
  f = right_face_moving_along_edge(e, y);

  const node s1 = new_node(e, AUTO_ID);
  mark(s1, MARKER_ST_AUGMENTATION);
  edge to_y = NULL_EDGE, to_x = NULL_EDGE;
  for (edge h : undi_graph::adj_edges(s1)) (opposite(s1, h) == y ? to_y : to_x) = h;
  const node t1 = new_node(to_y, AUTO_ID);
  mark(t1, MARKER_ST_AUGMENTATION);
  edge middle = NULL_EDGE, from_y = NULL_EDGE;
  for (edge h : undi_graph::adj_edges(t1)) (opposite(t1, h) == s1 ? middle : from_y) = h;
  reverse(middle);
  R.append(middle);
  R.append(to_x);
  R.append(from_y);

  for (std::size_t i = 1; i < S.size(); ++i) {
    const edge h = new_edge(s1, S[i], f, AUTO_ID);
    f = right_face_moving_along_edge(h, s1);
    R.append(h);
  }
  for (std::size_t i = T.size() - 1; i-- > 0;) {
    const edge h = new_edge(T[i], t1, f, AUTO_ID);
    f = left_face_moving_along_edge(h, t1);
    R.append(h);
  }
  // The face left over lies outside: it takes the big angles of the new
  // source and sink, which keeps the representation upward consistent.
  r_->ext_face = f;
  make_big_angle(s1, f);
  make_big_angle(t1, f);
  source = s1;
  sink = t1;
  return R;
}

list<edge> upwa_plan_undi_graph::regularize_and_make_st_digraph(node& source, node& sink) {
  list<edge> R;
  regularize_all_faces(R);
  for (edge e : make_st_digraph(source, sink)) R.append(e);
  return R;
}
