// plan_undi_graph: edits that keep the faces consistent.
//
// Each edit runs the base graph's operation (with its constraint updates)
// and patches only the faces it touches, so that the ids, the list places and
// the walks of all other faces stay. Whatever an edit needs from the records
// of an edge that the base operation deletes is read before that operation:
// the handle of a deleted edge is not looked at again.

#include <string>
#include <vector>

#include "_zx4_plan_undi_graph.h"

namespace {

// What assign_id raises when no id is left, for edits that test their room
// for new ids before the first change.
constexpr const char* node_ids_used_up = "undi_graph::assign_id(node) : no free id left.";
constexpr const char* edge_ids_used_up = "undi_graph::assign_id(edge) : no free id left.";
constexpr const char* face_ids_used_up = "plan_undi_graph::assign_id(face) : no free id left.";

}  // namespace

void plan_undi_graph::move_border_step(border_step s, face g, const char* caller) {
  edge x = s->owner_edge;
  struct_plan_edge_info& I = info(x);
  list_item entry;
  if (I.right_face_border_step == s) {
    // The edge stands once in g's list when both its steps end up there.
    entry = I.left_face == g ? I.pos_in_left_face_edges : g->edges.append(x);
    I.right_face = g;
    I.pos_in_right_face_edges = entry;
  } else if (I.left_face_border_step == s) {
    entry = I.right_face == g ? I.pos_in_right_face_edges : g->edges.append(x);
    I.left_face = g;
    I.pos_in_left_face_edges = entry;
  } else {
    error_handler(1, std::string("plan_undi_graph::") + caller + " : malformed face");
  }
  s->owner_face->border_steps.erase(s->pos_in_border_steps);
  s->owner_face = g;
  s->pos_in_border_steps = g->border_steps.append(s);
}

// ---------------------------------------------------------------- records handed over

namespace {

// The step m, and its side of its edge's record, now belong to face f (the
// step's cell stays where it is).
void hand_step_to_face(struct_plan_edge_info& I, border_step m, face f) {
  (I.right_face_border_step == m ? I.right_face : I.left_face) = f;
  m->owner_face = f;
}

// Turns L round so that it starts at item it; no cell moves to another list.
template <class T>
void rotate_to_front(list<T>& L, list_item it) {
  if (it == L.first()) return;
  // Within one list the count of the moved items cancels out: 0 stands for it.
  L.move_range(L.first(), L.pred(it), 0, L);
}

}  // namespace

void plan_undi_graph::swap_face_identities(face a, face b) {
  if (a == b) return;
  list<face>& L = p_->f_list;
  std::swap(a->pos_in_f_list, b->pos_in_f_list);
  if (a->pos_in_f_list != nullptr) L.assign(a->pos_in_f_list, a);
  if (b->pos_in_f_list != nullptr) L.assign(b->pos_in_f_list, b);
  std::swap(a->index, b->index);
  std::swap(a->id, b->id);
  if (a->id != -1) p_->face_with_id.set(a->id, a);
  if (b->id != -1) p_->face_with_id.set(b->id, b);
}

// ---------------------------------------------------------------- new edges across a face

void plan_undi_graph::check_step_of_its_edge(border_step s, const char* caller) const {
  const struct_plan_edge_info& I = info(s->owner_edge);
  if (I.right_face_border_step != s && I.left_face_border_step != s)
    error_handler(1, std::string("plan_undi_graph::") + caller + " : malformed face");
}

void plan_undi_graph::split_off_steps(face F, list_item first, int k, face g) {
  // The k steps go over with their cells, in at most two stretches of F's
  // list (the run may wrap round its end).
  list<border_step>& walk = F->border_steps;
  list_item it = first, stretch = first;
  int n = 0;
  for (int i = 0; i < k; ++i) {
    walk[it]->owner_face = g;
    ++n;
    list_item next = walk.succ(it);
    if (i == k - 1 || next == nullptr) {
      walk.move_range(stretch, it, n, g->border_steps);
      n = 0;
      if (next == nullptr) next = walk.first();
      stretch = next;
    }
    it = next;
  }
  // g lists its edges in the order of their first steps. An edge whose
  // other step stays in F keeps its entry there and gets one of its own in g;
  // an edge with both steps in g takes its one entry along.
  edge_map<struct_plan_edge_info>& infos = p_->plan_edge_info;
  for (border_step s : g->border_steps) {
    struct_plan_edge_info& I = infos[s->owner_edge];
    const bool right = I.right_face_border_step == s;
    if (!right && I.left_face_border_step != s)
      error_handler(1, "plan_undi_graph::new_edge : malformed face");
    list_item& own = right ? I.pos_in_right_face_edges : I.pos_in_left_face_edges;
    const face other_face = right ? I.left_face : I.right_face;
    const border_step other = right ? I.left_face_border_step : I.right_face_border_step;
    if (other_face == g)
      own = right ? I.pos_in_left_face_edges : I.pos_in_right_face_edges;
    else if (other_face == F && other->owner_face == F)
      own = g->edges.append(s->owner_edge);
    else
      F->edges.move_to_back(own, g->edges);
    (right ? I.right_face : I.left_face) = g;
  }
}

edge plan_undi_graph::new_edge(node v, edge ev, node w, edge ew, int id) {
  border_step bv = border_step_moving_along_edge(ev, opposite(v, ev));
  border_step bw = border_step_moving_along_edge(ew, opposite(w, ew));
  face F = bv->owner_face;
  if (F == NULL_FACE) error_handler(1, "plan_undi_graph::new_edge : assertion fv != NULL_FACE failed");
  if (bw->owner_face != F)
    error_handler(1, "plan_undi_graph::new_edge(node,edge,node,edge) : planarity violation.");
  list<border_step>& walk = F->border_steps;
  const list_item after_v = walk.cyclic_succ(bv->pos_in_border_steps);
  const list_item after_w = walk.cyclic_succ(bw->pos_in_border_steps);
  // The steps at the corners that the new edge cuts, whichever part they
  // fall in, and room for the ids of the two new faces: tested before the
  // first change, so that a refusal leaves the faces as they were.
  for (border_step s : {bv, bw, walk[after_v], walk[after_w]}) check_step_of_its_edge(s, "new_edge");
  check_id_room(p_->max_face_id, 2, face_ids_used_up);

  // The edge first: when the base refuses it (its ends, its places or its
  // id), nothing has changed yet.
  edge e = undi_graph::new_edge(v, ev, w, ew, id, kit::after);
  reset_edge_info(e);
  if (source(e) != v) error_handler(1, "plan_undi_graph::new_edge : malformed edge");

  // A: the part of F's walk from v to w, for f2; B: the part from w back to
  // v, for f1. Each new face's walk starts where its part starts.
  face f1 = new_face(AUTO_ID);
  face f2 = new_face(AUTO_ID);
  if (bv == bw) {
    // A loop on one corner: both parts are the whole walk and f2 keeps it.
    std::vector<border_step> all;
    for (border_step s = bv;;) {
      s = cyclic_succ_border_step(s);
      all.push_back(s);
      if (s == bv) break;
    }
    for (border_step s : all) move_border_step(s, f1, "new_edge");
    for (border_step s : all) move_border_step(s, f2, "new_edge");
    add_steps_of_new_edge(e, v, f1, w, f2);
    del_face(F);  // frees F's edge entries
    return e;
  }

  // Only the shorter part is walked, both parts in step until one ends (B
  // when they are as long): it moves into a new record, while F's record
  // keeps the longer part in place and becomes the other new face.
  int k = 1;
  bool b_shorter = true;
  for (list_item a = after_v, b = after_w;; ++k) {
    if (walk[b] == bv) break;
    if (walk[a] == bw) {
      b_shorter = false;
      break;
    }
    a = walk.cyclic_succ(a);
    b = walk.cyclic_succ(b);
  }
  face shorter = b_shorter ? f1 : f2, longer = b_shorter ? f2 : f1;
  const list_item longer_first = b_shorter ? after_v : after_w;
  split_off_steps(F, b_shorter ? after_w : after_v, k, shorter);
  // The longer part, left in F's cells, starts its walk where it starts and
  // its edge list at the edge of that step; the order of the list is F's.
  rotate_to_front(walk, longer_first);
  {
    const border_step s = walk[longer_first];
    const struct_plan_edge_info& I = info(s->owner_edge);
    rotate_to_front(F->edges,
                    I.right_face_border_step == s ? I.pos_in_right_face_edges : I.pos_in_left_face_edges);
  }
  // F's record takes over the identity made for the longer part; the record
  // made for it, now holding F's old identity and nothing else, goes.
  swap_face_identities(F, longer);
  del_face(longer);
  if (b_shorter)
    add_steps_of_new_edge(e, v, shorter, w, F);
  else
    add_steps_of_new_edge(e, v, F, w, shorter);
  return e;
}

void plan_undi_graph::add_steps_of_new_edge(edge e, node v, face right, node w, face left) {
  border_step sv = make_border_step(e, v, right);
  sv->pos_in_border_steps = right->border_steps.append(sv);
  set_side(e, v, right, sv, right->edges.append(e));

  border_step sw = make_border_step(e, w, left);
  sw->pos_in_border_steps = left->border_steps.append(sw);
  set_side(e, w, left, sw, left->edges.append(e));
}

edge plan_undi_graph::new_edge(node v, node w, face f, int id) {
  list<border_step> p = border_step_path(v, w, f);
  edge ev = cyclic_pred_border_step(p.front())->owner_edge;
  edge ew = p.back()->owner_edge;
  return new_edge(v, ev, w, ew, id);
}

// ---------------------------------------------------------------- new nodes

node plan_undi_graph::new_node(edge e, int id) {
  // The node's id and room for the two halves' ids and for the constraints
  // that e's pass on to them, before the first change.
  check_new_node_id(id);
  check_id_room(get_max_edge_id(), 2, edge_ids_used_up);
  check_auto_ids(0, 0, constraints_made_by_split(e));
  const node s = source(e), t = target(e);
  border_step bs = border_step_moving_along_edge(e, s);
  border_step bt = border_step_moving_along_edge(e, t);
  face Fs = bs->owner_face, Ft = bt->owner_face;
  edge x = cyclic_pred_border_step(bs)->owner_edge;
  const list<int> M = markers(e);
  const node st = start(e);

  node u = undi_graph::new_node(id);
  edge e1 = undi_graph::new_edge(s, x, u, AUTO_ID, kit::after);
  edge e2 = undi_graph::new_edge(u, e1, t, e, AUTO_ID, kit::after);
  reset_edge_info(e1);
  reset_edge_info(e2);
  mark(e1, M);
  mark(e2, M);
  if (st == s) {
    make_directed(e1, s);
    make_directed(e2, u);
  } else if (st == t) {
    make_directed(e2, t);
    make_directed(e1, u);
  }

  set_right_face_moving_along_edge(e1, s, e, s, kit::after);
  set_right_face_moving_along_edge(e2, u, e1, s, kit::after);
  set_right_face_moving_along_edge(e1, u, e, t, kit::before);
  set_right_face_moving_along_edge(e2, t, e1, u, kit::before);

  const struct_plan_edge_info old = info(e);
  reset_edge_info(e);
  update_constraints_after_split_edge(e, e1, e2);
  undi_graph::del_edge(e);

  Fs->edges.erase(old.pos_in_right_face_edges);
  if (Ft != Fs) Ft->edges.erase(old.pos_in_left_face_edges);
  Fs->border_steps.erase(bs->pos_in_border_steps);
  Ft->border_steps.erase(bt->pos_in_border_steps);
  drop_border_step(bs);
  drop_border_step(bt);
  return u;
}

node plan_undi_graph::new_node(node v, edge e, int node_id, int edge_id) {
  // What the base would refuse once the node is made (e not at v, either
  // id) is refused before it is made.
  pos_of_edge_in_adj_edges_of_node(e, v);
  check_new_node_id(node_id);
  check_new_edge_id(edge_id);
  const node a = opposite(v, e);
  border_step b = border_step_moving_along_edge(e, a);
  edge s = cyclic_succ_border_step(b)->owner_edge;
  node u = undi_graph::new_node(node_id);
  edge p = undi_graph::new_edge(v, e, u, edge_id, kit::after);
  reset_edge_info(p);
  set_right_face_moving_along_edge(p, v, e, a, kit::after);
  set_right_face_moving_along_edge(p, u, s, v, kit::before);
  return u;
}

node plan_undi_graph::new_node_in_face(face f) {
  border_step p = first_border_step(f);
  if (p == NULL_BORDER_STEP) error_handler(1, "plan_undi_graph::new_node_in_face : face has no border step");
  // One node, an edge per step of f, and two face ids for every edge across
  // the face: room for all their ids before the first change.
  const long long k = degree(f, true);
  check_id_room(get_max_node_id(), 1, node_ids_used_up);
  check_id_room(get_max_edge_id(), k, edge_ids_used_up);
  check_id_room(p_->max_face_id, 2 * (k - 1), face_ids_used_up);
  const node r = stop_node(p);
  const edge g = p->owner_edge;
  node u = new_node(r, g, AUTO_ID, AUTO_ID);
  const edge s = undi_graph::first_adj_edge(u);
  border_step q = cyclic_succ_border_step(border_step_moving_along_edge(s, u));
  for (;;) {
    const node w = stop_node(q);
    const edge x = q->owner_edge;
    if (x == g && w == r) break;
    edge e = new_edge(u, s, w, x, AUTO_ID);
    q = cyclic_succ_border_step(border_step_moving_along_edge(e, u));
  }
  return u;
}

// ---------------------------------------------------------------- deletions

face plan_undi_graph::del_edge(edge e) { return delete_edge(e, true); }

face plan_undi_graph::del_edge_unpinned(edge e) { return delete_edge(e, false); }

face plan_undi_graph::delete_edge(edge e, bool pinned) {
  const node s = source(e), t = target(e);
  border_step bs = border_step_moving_along_edge(e, s);
  border_step bt = border_step_moving_along_edge(e, t);
  face Fs = bs->owner_face, Ft = bt->owner_face;

  face kept = Fs;
  if (Fs == Ft) {
    const list_item entry = info(e).pos_in_right_face_edges;
    Fs->border_steps.erase(bt->pos_in_border_steps);
    Fs->border_steps.erase(bs->pos_in_border_steps);
    Fs->edges.erase(entry);
    drop_border_step(bt);
    drop_border_step(bs);
  } else if (pinned || Fs->border_steps.size() >= Ft->border_steps.size()) {
    merge_into_source_face(e, bs, bt);
  } else {
    kept = merge_into_target_record(e, bs, bt);
  }

  reset_edge_info(e);
  undi_graph::del_edge(e);
  if (degree(s) == 0) undi_graph::del_node(s);
  if (degree(t) == 0) undi_graph::del_node(t);
  return kept;
}

// The merged face of del_edge: its walk is Fs's with bs replaced by the rest
// of Ft's walk (from the step after bt round to the step before it), or, when
// bs was Fs's first step, Fs's other steps followed by that rest. Its edge
// list is Fs's with e's entry replaced by Ft's block, which lists Ft's other
// edges in Ft's order, turned to start at the edge of the step after bt (at
// the end when bs was Fs's first step); an edge that was listed in both faces
// keeps its entry from Fs.

// Ft's block of edges: Ft's list turned, without e and without the edges
// that Fs lists too (those take Fs's entry for both sides). The steps to
// look at are those of the smaller face, in either face.
void plan_undi_graph::prepare_merged_edge_block(edge e, border_step bt, face Fs, face Ft, face scanned) {
  const list_item after_bt = Ft->border_steps.cyclic_succ(bt->pos_in_border_steps);
  {
    const border_step s = Ft->border_steps[after_bt];
    rotate_to_front(Ft->edges, pos_in_edges(s->owner_edge, Ft));
  }
  Ft->edges.erase(info(e).pos_in_left_face_edges);
  const face other = scanned == Fs ? Ft : Fs;
  for (border_step m : scanned->border_steps) {
    if (m->owner_edge == e) continue;
    struct_plan_edge_info& I = info(m->owner_edge);
    const bool right = I.right_face_border_step == m;
    const border_step o = right ? I.left_face_border_step : I.right_face_border_step;
    if (o->owner_face != other) continue;
    // Listed in both faces: Fs's entry serves both sides.
    list_item& in_ft = (right == (scanned == Ft)) ? I.pos_in_right_face_edges : I.pos_in_left_face_edges;
    const list_item in_fs = (right == (scanned == Ft)) ? I.pos_in_left_face_edges : I.pos_in_right_face_edges;
    Ft->edges.erase(in_ft);
    in_ft = in_fs;
  }
}

void plan_undi_graph::merge_into_source_face(edge e, border_step bs, border_step bt) {
  face Fs = bs->owner_face, Ft = bt->owner_face;
  list<border_step>& walk = Fs->border_steps;
  list<border_step>& from = Ft->border_steps;
  const bool bs_first = walk.first() == bs->pos_in_border_steps;
  prepare_merged_edge_block(e, bt, Fs, Ft, Ft);

  // The rest of Ft's walk takes the place of bs in Fs's walk, its cells
  // moved over in two stretches: the steps after bt, then those before it.
  const list_item at = bs_first ? nullptr : bs->pos_in_border_steps;
  auto relabel = [&](list_item first, list_item stop) {
    int n = 0;
    for (list_item it = first; it != stop; it = from.succ(it)) {
      border_step m = from[it];
      hand_step_to_face(info(m->owner_edge), m, Fs);
      ++n;
    }
    return n;
  };
  const list_item after_bt = from.succ(bt->pos_in_border_steps);
  const list_item first_bt = from.first();
  if (after_bt != nullptr) {
    const list_item last = from.last();
    const int n = relabel(after_bt, nullptr);
    from.move_range(after_bt, last, n, walk, at);
  }
  if (first_bt != bt->pos_in_border_steps) {
    const list_item last = bt->pos_in_border_steps->prev;
    const int n = relabel(first_bt, bt->pos_in_border_steps);
    from.move_range(first_bt, last, n, walk, at);
  }
  walk.erase(bs->pos_in_border_steps);
  drop_border_step(bs);

  const list_item e_entry = info(e).pos_in_right_face_edges;
  if (bs_first)
    Fs->edges.conc(Ft->edges);
  else if (!Ft->edges.empty())
    Ft->edges.move_range(Ft->edges.first(), Ft->edges.last(), Ft->edges.size(), Fs->edges, e_entry);
  Fs->edges.erase(e_entry);

  // bt is the only step Ft still owns.
  from.erase(bt->pos_in_border_steps);
  drop_border_step(bt);
  del_face(Ft);
}

face plan_undi_graph::merge_into_target_record(edge e, border_step bs, border_step bt) {
  // The same merged face, built in Ft's record: Fs's steps, fewer, move.
  face Fs = bs->owner_face, Ft = bt->owner_face;
  list<border_step>& walk = Ft->border_steps;
  list<border_step>& from = Fs->border_steps;
  const bool bs_first = from.first() == bs->pos_in_border_steps;
  prepare_merged_edge_block(e, bt, Fs, Ft, Fs);

  // Ft's walk turned to start after bt, without bt: the rest of Ft.
  rotate_to_front(walk, walk.cyclic_succ(bt->pos_in_border_steps));
  walk.erase(bt->pos_in_border_steps);
  drop_border_step(bt);

  // Fs's steps before bs go in front of the rest, those after bs behind it
  // (in front of it too when bs comes first).
  int before = 0, after = 0;
  bool past_bs = false;
  for (border_step m : from) {
    if (m == bs) {
      past_bs = true;
      continue;
    }
    hand_step_to_face(info(m->owner_edge), m, Ft);
    ++(past_bs ? after : before);
  }
  const list_item bs_item = bs->pos_in_border_steps;
  if (after > 0) {
    const list_item pos = bs_first ? walk.first() : nullptr;
    from.move_range(bs_item->next, from.last(), after, walk, pos);
  }
  if (before > 0) from.move_range(from.first(), bs_item->prev, before, walk, walk.first());
  from.erase(bs_item);
  drop_border_step(bs);

  // Edges likewise: Fs's entries before e's in front of Ft's block, those
  // after it behind (or all in front when bs came first).
  list<edge>& edges = Ft->edges;
  list<edge>& fs_edges = Fs->edges;
  const list_item e_entry = info(e).pos_in_right_face_edges;
  int edges_before = 0;
  for (list_item it = fs_edges.first(); it != e_entry; it = fs_edges.succ(it)) ++edges_before;
  const int edges_after = fs_edges.size() - edges_before - 1;
  if (edges_after > 0) {
    const list_item pos = bs_first ? edges.first() : nullptr;
    fs_edges.move_range(e_entry->next, fs_edges.last(), edges_after, edges, pos);
  }
  if (edges_before > 0)
    fs_edges.move_range(fs_edges.first(), e_entry->prev, edges_before, edges, edges.first());
  fs_edges.erase(e_entry);

  // Ft's record becomes the merged face with Fs's identity; Fs's record,
  // empty now and holding Ft's identity, goes.
  swap_face_identities(Fs, Ft);
  del_face(Fs);
  return Ft;
}

face plan_undi_graph::del_node(node v) {
  face f = NULL_FACE;
  const list<edge> around = undi_graph::adj_edges(v);
  for (edge e : around) f = del_edge(e);
  return f;
}

// ---------------------------------------------------------------- welding and turning

edge plan_undi_graph::weld_edges_at_node(node v) {
  if (degree(v) != 2) error_handler(1, "plan_undi_graph::weld_edges_at_node(node) : node has not degree 2");
  const edge e1 = undi_graph::first_adj_edge(v), e2 = undi_graph::last_adj_edge(v);
  const node a = opposite(v, e1), b = opposite(v, e2);
  border_step s1 = border_step_moving_along_edge(e2, b);
  border_step s2 = border_step_moving_along_edge(e1, v);
  border_step s3 = border_step_moving_along_edge(e1, a);
  border_step s4 = border_step_moving_along_edge(e2, v);
  face F1 = s1->owner_face, F2 = s3->owner_face;
  // Taken before the base deletes e1 and e2: p1 or p3 may be a step of them.
  border_step p1 = cyclic_pred_border_step(s1);
  border_step p3 = cyclic_pred_border_step(s3);
  const list_item p1_entry = pos_in_edges(p1->owner_edge, F1);
  const list_item p3_entry = pos_in_edges(p3->owner_edge, F2);
  const struct_plan_edge_info I1 = info(e1), I2 = info(e2);

  edge e = undi_graph::weld_edges_at_node(v);
  reset_edge_info(e);

  border_step sb = make_border_step(e, b, F1);
  sb->pos_in_border_steps = F1->border_steps.insert(sb, p1->pos_in_border_steps, kit::after);
  const list_item b_entry = F1->edges.insert(e, p1_entry, kit::after);
  set_side(e, b, F1, sb, b_entry);

  border_step sa = make_border_step(e, a, F2);
  sa->pos_in_border_steps = F2->border_steps.insert(sa, p3->pos_in_border_steps, kit::after);
  const list_item a_entry = F2 == F1 ? b_entry : F2->edges.insert(e, p3_entry, kit::after);
  set_side(e, a, F2, sa, a_entry);

  for (const struct_plan_edge_info* I : {&I1, &I2}) {
    I->left_face->edges.erase(I->pos_in_left_face_edges);
    if (I->right_face != I->left_face) I->right_face->edges.erase(I->pos_in_right_face_edges);
  }
  for (border_step s : {s1, s2, s3, s4}) {
    s->owner_face->border_steps.erase(s->pos_in_border_steps);
    drop_border_step(s);
  }
  return e;
}

void plan_undi_graph::set_source(edge e, node v) {
  if (v == source(e)) return;
  if (v == NULL_NODE || v != target(e))
    error_handler(1, "plan_undi_graph::set_source : invalid node or edge");
  undi_graph::set_source(e, v);
  struct_plan_edge_info& I = info(e);
  std::swap(I.left_face, I.right_face);
  std::swap(I.left_face_border_step, I.right_face_border_step);
  std::swap(I.pos_in_left_face_edges, I.pos_in_right_face_edges);
}

face plan_undi_graph::plan_with_fixed_ext_face_of_undi_graph(const undi_graph& g, edge start_edge,
                                                             node start_node) {
  if (!g.node_belongs_to_edge(start_node, start_edge))
    error_handler(1, "plan_with_fixed_ext_face_of_undi_graph : start_node is not a node of start_edge");
  const int edge_id = g.id(start_edge), node_id = g.id(start_node);
  // The assignment embeds aside and refuses before this graph changes (g
  // not connected, no embedding), so nothing is cleared first.
  if (&g == static_cast<const undi_graph*>(this)) {
    const undi_graph copy(g);
    *this = copy;
  } else {
    *this = g;
  }
  return right_face_moving_along_edge(find_edge(edge_id), find_node(node_id));
}

// ---------------------------------------------------------------- wholesale changes of the rotation

bool plan_undi_graph::make_embedding_as(const undi_graph& g) {
  undi_graph::make_embedding_as(g);
  local_renew();
  return build_faces();
}

edge plan_undi_graph::split_node(node v, edge e1, edge e2) {
  edge e = undi_graph::split_node(v, e1, e2);
  local_renew();
  build_faces();
  return e;
}

node plan_undi_graph::contract_edge(edge e) {
  node x = undi_graph::contract_edge(e);
  local_renew();
  build_faces();
  return x;
}

list<node> plan_undi_graph::split_multiple_edges() {
  list<node> L = undi_graph::split_multiple_edges();
  if (!L.empty()) {
    local_renew();
    build_faces();
  }
  return L;
}

list<node> plan_undi_graph::contract_split_edges() {
  list<node> L = undi_graph::contract_split_edges();
  local_renew();
  build_faces();
  return L;
}
