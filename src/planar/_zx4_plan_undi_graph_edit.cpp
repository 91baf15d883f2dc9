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

// ---------------------------------------------------------------- new edges across a face

edge plan_undi_graph::new_edge(node v, edge ev, node w, edge ew, int id) {
  border_step bv = border_step_moving_along_edge(ev, opposite(v, ev));
  border_step bw = border_step_moving_along_edge(ew, opposite(w, ew));
  face F = bv->owner_face;
  if (F == NULL_FACE) error_handler(1, "plan_undi_graph::new_edge : assertion fv != NULL_FACE failed");
  if (bw->owner_face != F)
    error_handler(1, "plan_undi_graph::new_edge(node,edge,node,edge) : planarity violation.");

  // The edge first: when the base refuses it, no face has changed yet.
  edge e = undi_graph::new_edge(v, ev, w, ew, id, kit::after);
  reset_edge_info(e);
  if (source(e) != v) error_handler(1, "plan_undi_graph::new_edge : malformed edge");

  // A: the part of F's walk from v to w, for f2; B: the part from w back to
  // v, for f1. Each new face lists its steps from the start of its part and
  // its edges in the order of their first steps there. Steps and edge entries
  // move over with their list cells, so F's lists end up empty.
  face f1 = new_face(AUTO_ID);
  face f2 = new_face(AUTO_ID);
  list<border_step>& walk = F->border_steps;
  // The run from `from` to last's item, cyclically, lies in at most two
  // stretches of the list, each moved over in one go once walked. Each
  // step's edge takes its entry in g's list along: an edge with both sides
  // in F stands there once, so the side that leaves first takes that entry,
  // and when the other side then goes to the sibling face it needs one of
  // its own.
  edge_map<struct_plan_edge_info>& infos = p_->plan_edge_info;
  list<edge>& F_edges = F->edges;
  auto take = [&](list_item from, border_step last, face g, face sibling) {
    list<edge>& g_edges = g->edges;
    list_item stretch = from;
    int n = 0;
    for (list_item it = from;;) {
      border_step s = walk[it];
      const edge x = s->owner_edge;
      struct_plan_edge_info& I = infos[x];
      const bool right = I.right_face_border_step == s;
      if (!right && I.left_face_border_step != s)
        error_handler(1, "plan_undi_graph::new_edge : malformed face");
      list_item& own = right ? I.pos_in_right_face_edges : I.pos_in_left_face_edges;
      const face other_side = right ? I.left_face : I.right_face;
      if (other_side == g)
        own = right ? I.pos_in_left_face_edges : I.pos_in_right_face_edges;
      else if (other_side == sibling)
        own = g_edges.append(x);
      else
        F_edges.move_to_back(own, g_edges);
      (right ? I.right_face : I.left_face) = g;
      s->owner_face = g;
      ++n;
      if (s == last) {
        walk.move_range(stretch, it, n, g->border_steps);
        return;
      }
      list_item next = walk.succ(it);
      if (next == nullptr) {
        walk.move_range(stretch, it, n, g->border_steps);
        n = 0;
        next = stretch = walk.first();
      }
      it = next;
    }
  };
  if (bv != bw) {
    const list_item after_w = walk.cyclic_succ(bw->pos_in_border_steps);
    const list_item after_v = walk.cyclic_succ(bv->pos_in_border_steps);
    take(after_w, bv, f1, f2);
    take(after_v, bw, f2, f1);
  } else {
    // A loop on one corner: both parts are the whole walk and f2 keeps it.
    std::vector<border_step> all;
    for (border_step s = bv;;) {
      s = cyclic_succ_border_step(s);
      all.push_back(s);
      if (s == bv) break;
    }
    for (border_step s : all) move_border_step(s, f1, "new_edge");
    for (border_step s : all) move_border_step(s, f2, "new_edge");
  }

  border_step sv = make_border_step(e, v, f1);
  sv->pos_in_border_steps = f1->border_steps.append(sv);
  set_side(e, v, f1, sv, f1->edges.append(e));

  border_step sw = make_border_step(e, w, f2);
  sw->pos_in_border_steps = f2->border_steps.append(sw);
  set_side(e, w, f2, sw, f2->edges.append(e));

  // Every step of F has moved (a loop on one corner leaves F's edge entries
  // for del_face to free).
  del_face(F);
  return e;
}

edge plan_undi_graph::new_edge(node v, node w, face f, int id) {
  list<border_step> p = border_step_path(v, w, f);
  edge ev = cyclic_pred_border_step(p.front())->owner_edge;
  edge ew = p.back()->owner_edge;
  return new_edge(v, ev, w, ew, id);
}

// ---------------------------------------------------------------- new nodes

node plan_undi_graph::new_node(edge e, int id) {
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

face plan_undi_graph::del_edge(edge e) {
  const node s = source(e), t = target(e);
  border_step bs = border_step_moving_along_edge(e, s);
  border_step bt = border_step_moving_along_edge(e, t);
  face Fs = bs->owner_face, Ft = bt->owner_face;

  if (Fs == Ft) {
    const list_item entry = info(e).pos_in_right_face_edges;
    Fs->border_steps.erase(bt->pos_in_border_steps);
    Fs->border_steps.erase(bs->pos_in_border_steps);
    Fs->edges.erase(entry);
    drop_border_step(bt);
    drop_border_step(bs);
  } else {
    // The rest of Ft's walk takes the place of bs in Fs's walk, its cells
    // moved over in two stretches: the steps after bt, then those before it.
    list<border_step>& walk = Fs->border_steps;
    list<border_step>& from = Ft->border_steps;
    const list_item at = walk.first() == bs->pos_in_border_steps ? nullptr : bs->pos_in_border_steps;
    auto relabel = [&](list_item first, list_item stop) {
      int n = 0;
      for (list_item it = first; it != stop; it = from.succ(it)) {
        border_step m = from[it];
        struct_plan_edge_info& I = info(m->owner_edge);
        if (I.right_face_border_step == m)
          I.right_face = Fs;
        else
          I.left_face = Fs;
        m->owner_face = Fs;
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

    // Fs lists every edge once, in the order of its first step, in the cells
    // that Fs and Ft held: the first step of an edge with both sides in Fs
    // takes one cell for both (the other side's entry is nil until its step
    // comes), and an edge's second cell, if any, goes.
    list<edge> old_entries;
    old_entries.swap(Fs->edges);
    old_entries.conc(Ft->edges);
    for (border_step m : walk) {
      struct_plan_edge_info& I = info(m->owner_edge);
      const bool right = I.right_face_border_step == m;
      list_item& mine = right ? I.pos_in_right_face_edges : I.pos_in_left_face_edges;
      list_item& other = right ? I.pos_in_left_face_edges : I.pos_in_right_face_edges;
      const face other_face = right ? I.left_face : I.right_face;
      if (mine == nullptr) {
        mine = other;
        continue;
      }
      old_entries.move_to_back(mine, Fs->edges);
      if (other_face == Fs) {
        if (other != mine) old_entries.erase(other);
        other = nullptr;
      }
    }
    // bt is the only step Ft still owns; the others are in Fs now.
    from.erase(bt->pos_in_border_steps);
    drop_border_step(bt);
    del_face(Ft);
  }

  reset_edge_info(e);
  undi_graph::del_edge(e);
  if (degree(s) == 0) undi_graph::del_node(s);
  if (degree(t) == 0) undi_graph::del_node(t);
  return Fs;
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
  if (&g == static_cast<const undi_graph*>(this)) {
    const undi_graph copy(g);
    clear();
    *this = copy;
  } else {
    clear();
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
