#include "_zx4_split_component.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// ---------------------------------------------------------------- life cycle

split_component::split_component() {
  local_new();
  type_ = classify();
}

split_component::split_component(const plan_undi_graph& g) : plan_undi_graph(g) {
  local_new();
  local_init(g);
}

split_component::split_component(const split_component& sc) : plan_undi_graph() {
  local_new();
  *this = sc;
}

split_component::~split_component() { local_del(); }

split_component& split_component::operator=(const plan_undi_graph& pug) {
  if (&pug == static_cast<plan_undi_graph*>(this)) return *this;
  if (!pug.is_biconnected())
    error_handler(1, "split_component::operator=(plan_undi_graph pug) : pug is not biconnected");
  plan_undi_graph::operator=(pug);
  local_renew();
  local_init(pug);
  return *this;
}

split_component& split_component::operator=(const split_component& sc) {
  if (&sc == this) return *this;
  plan_undi_graph::operator=(sc);
  local_renew();
  owner_ = sc.owner_;
  type_ = sc.type_;
  // The flags are those of the owner's nodes; the map is copied whole.
  sc_->present = sc.sc_->present;
  list<separation_pair*> pairs = pairs_by_id(sc, sc.sc_->separation_pairs);
  set_separation_pairs(pairs);
  for (node v : nodes()) sc_->twin_node[v] = sc.get_twin_node(sc.find_node(id(v)));
  for (edge e : edges()) sc_->split_edge_info[e] = sc.sc_->split_edge_info[sc.find_edge(id(e))];
  return *this;
}

void split_component::clear() {
  plan_undi_graph::clear();
  local_renew();
}

void split_component::share_structures_of(split_component& sc) {
  if (&sc == this) return;
  plan_undi_graph::share_structures_of(sc);
  plan_undi_graph* o;
  int t;
  std::shared_ptr<split_component_structures> s;
  sc.get_internal_structures(o, t, s);
  set_internal_structures(o, t, std::move(s));
}

void split_component::forget_structures() {
  plan_undi_graph::forget_structures();
  local_new();
}

void split_component::get_internal_structures(plan_undi_graph*& owner, int& type,
                                              std::shared_ptr<split_component_structures>& s) const {
  owner = owner_;
  type = type_;
  s = sc_;
}

void split_component::set_internal_structures(plan_undi_graph* owner, int type,
                                              std::shared_ptr<split_component_structures> s) {
  owner_ = owner;
  type_ = type;
  sc_ = std::move(s);
}

void split_component::local_new() { sc_ = std::make_shared<split_component_structures>(); }

void split_component::local_del() { sc_.reset(); }

void split_component::local_renew() {
  local_del();
  local_new();
}

void split_component::local_init(const plan_undi_graph& g) {
  owner_ = const_cast<plan_undi_graph*>(&g);
  sc_->present.init(g.nodes_and_edges(), false);
  // This component is a copy of g with the same ids, faces and walks, so its
  // pairs are g's, on its own nodes and faces.
  list<separation_pair*> pairs = find_separation_pairs(*this);
  set_separation_pairs(pairs);
  type_ = classify();
  for (node v : g.nodes()) {
    sc_->present[v] = true;
    const node c = find_node(g.id(v));
    if (c != NULL_NODE) sc_->twin_node[c] = v;
  }
  for (edge e : g.edges()) {
    const edge c = find_edge(g.id(e));
    if (c != NULL_EDGE) sc_->split_edge_info[c] = {REAL, e, nullptr};
  }
}

list<separation_pair*> split_component::pairs_by_id(const plan_undi_graph& from,
                                                    const list<separation_pair*>& L) const {
  list<separation_pair*> result;
  separation_pair_guard guard(result);
  for (const separation_pair* p : L) {
    auto* q = new separation_pair(find_node(from.id(p->v1())), find_node(from.id(p->v2())));
    result.append(q);
    for (face f : p->faces()) q->append_shared_face(find_face(from.id(f)));
  }
  guard.release();
  return result;
}

// ---------------------------------------------------------------- fields

void split_component::set_separation_pairs(const list<separation_pair*>& L) {
  // L may hold records of the current list: those are kept, not deleted.
  list<separation_pair*> incoming = L;
  std::unordered_set<const separation_pair*> kept(incoming.begin(), incoming.end());
  list<separation_pair*>& mine = sc_->separation_pairs;
  for (separation_pair* p : mine)
    if (kept.count(p) == 0) delete p;
  mine.clear();
  mine.conc(incoming);
}

bool split_component::has_separation_pair(const separation_pair* sp) const {
  if (sp == nullptr) return false;
  for (const separation_pair* p : sc_->separation_pairs)
    if (p == sp) return true;
  return false;
}

edge split_component::find_edge_with_twin(edge t) const {
  for (edge e : edges())
    if (sc_->split_edge_info[e].twin_edge == t) return e;
  return NULL_EDGE;
}

int split_component::classify() const {
  const int n = number_of_nodes();
  const int f = number_of_faces();
  if (n > 2 && f == 2) return POLYGON;
  if (n == 2 && f > 1) return MAXIMAL_BOND;
  if (sc_->separation_pairs.empty()) return TRICONNECTED;
  return NOT_COMPLETE;
}

// ---------------------------------------------------------------- splitting

split_component* split_component::build_side(const split_side_view& side, node u, node v, int id,
                                             edge& virtual_edge) const {
  std::unique_ptr<split_component> owner(new split_component());
  split_component& P = *owner;
  P.clear();
  P.owner_ = owner_;
  P.sc_->present.init(owner_ != nullptr ? owner_->nodes_and_edges() : nodes_and_edges(), false);
  std::unordered_map<node, node> copy_n;
  std::vector<node> N(side.inner->begin(), side.inner->end());
  N.push_back(u);
  N.push_back(v);
  std::sort(N.begin(), N.end(), [](node a, node b) { return kit::graph::index(a) < kit::graph::index(b); });
  for (node x : N) {
    const node c = P.undi_graph::new_node(id_of(x));
    copy_n[x] = c;
    P.mark(c, markers(x));
    const node t = get_twin_node(x);
    P.sc_->twin_node[c] = t;
    if (t != NULL_NODE) P.set_present(t, true);
  }
  // Every edge goes right after the nearest edge before it around each end
  // that the side has already, so every rotation keeps its cyclic order.
  std::unordered_map<edge, edge> copy_e;
  auto placed_before = [&](edge y, node x) -> edge {
    for (edge z = cyclic_adj_pred(y, x); z != y; z = cyclic_adj_pred(z, x)) {
      auto it = copy_e.find(z);
      if (it != copy_e.end()) return it->second;
    }
    return NULL_EDGE;
  };
  for (edge y : *side.edges) {
    const node ca = copy_n[source(y)];
    const node cb = copy_n[target(y)];
    const edge za = placed_before(y, source(y));
    const edge zb = placed_before(y, target(y));
    const int yid = id_of(y);
    edge c;
    if (za == NULL_EDGE && zb == NULL_EDGE) {
      c = P.undi_graph::new_edge(ca, cb, yid);
    } else if (zb == NULL_EDGE) {
      c = P.undi_graph::new_edge(ca, za, cb, yid, kit::after);
    } else if (za == NULL_EDGE) {
      c = P.undi_graph::new_edge(cb, zb, ca, yid, kit::after);
      P.undi_graph::set_source(c, ca);
    } else {
      c = P.undi_graph::new_edge(ca, za, cb, zb, yid, kit::after);
    }
    copy_e[y] = c;
    if (edge_is_directed(y)) P.make_directed(c, copy_n[start(y)]);
    P.mark(c, markers(y));
    P.sc_->split_edge_info[c] = sc_->split_edge_info[y];
  }
  virtual_edge = P.undi_graph::new_edge(copy_n[u], copy_e[side.block_end_u], copy_n[v],
                                        copy_e[side.block_end_v], id, kit::after);
  if (!P.build_faces())
    error_handler(1, "split_component::split_on_separation_pair (sp): a side of the split is not embedded");
  for (constraint k : all_constraints()) P.copy_constraint(k);
  return owner.release();
}

bool split_component::split_on_separation_pair(separation_pair* sp, split_component*& part, int id) {
  if (!has_separation_pair(sp))
    error_handler(1,
                  "split_component::split_on_separation_pair (sp): sp is not a separation pair in this split "
                  "component");
  if (type_ == MAXIMAL_BOND) return false;

  const node u = sp->v1();
  const node v = sp->v2();
  edge first = NULL_EDGE;
  for (edge e = first_adj_edge(u); e != NULL_EDGE && first == NULL_EDGE; e = adj_succ(e, u))
    if (opposite(u, e) != v) first = e;
  if (first == NULL_EDGE) return false;

  // E, the split class of the first neighbour: everything it reaches without
  // passing u or v, with its edges to u and v. R is the rest.
  const kit::graph& G = nodes_and_edges();
  node_array<bool> in_N(G, false);  // E's side: E's nodes, the poles included
  edge_array<bool> in_E(G, false);
  std::vector<edge> E;
  std::vector<node> E_inner;
  {
    in_N[u] = in_N[v] = true;
    const node w = opposite(u, first);
    in_N[w] = true;
    E_inner.push_back(w);
    for (std::size_t k = 0; k < E_inner.size(); ++k) {
      const node x = E_inner[k];
      for (edge e : G.adj(x)) {  // the kit's ring: the same edges, without the rotation's bookkeeping
        if (in_E[e]) continue;
        in_E[e] = true;
        E.push_back(e);
        const node y = opposite(x, e);
        if (!in_N[y]) {
          in_N[y] = true;
          E_inner.push_back(y);
        }
      }
    }
  }

  // E's edges form one block around u and one around v.
  edge bs_u = NULL_EDGE, be_u = NULL_EDGE, bs_v = NULL_EDGE, be_v = NULL_EDGE;
  auto find_block = [&](node x, edge& b_start, edge& b_end) {
    for (edge a = first_adj_edge(x); a != NULL_EDGE; a = adj_succ(a, x)) {
      const edge b = cyclic_adj_succ(a, x);
      if (in_E[a] && !in_E[b]) b_end = a;
      if (!in_E[a] && in_E[b]) b_start = b;
    }
  };
  find_block(u, bs_u, be_u);
  find_block(v, bs_v, be_v);
  if (bs_u == NULL_EDGE || bs_v == NULL_EDGE) return false;  // no second class at u or v

  // The virtual edge takes the place of the side it stands for, or the pieces
  // would not keep the embedding: it crosses one of the two faces beside E's
  // block around u (the pair's first shared face when it is one of them),
  // right after the edges at which that face reaches u and v. At u, f_after
  // lies in the angle after the block and f_before in the angle before it.
  const face f_after = right_face_moving_along_edge(cyclic_adj_succ(be_u, u), u);
  const face f_before = right_face_moving_along_edge(bs_u, u);
  const face sp_face = sp->faces().empty() ? NULL_FACE : sp->faces().front();
  const bool use_before = sp_face != NULL_FACE && sp_face == f_before;
  const edge ev = use_before ? cyclic_adj_pred(bs_u, u) : be_u;
  const edge ew = use_before ? be_v : cyclic_adj_pred(bs_v, v);

  // The smaller side is built anew, the larger one is cut down in place
  // (its faces patched where the other side was), so that a split costs the
  // smaller side plus a walk over the component. When E is the larger side,
  // it is cut down here and the structures of the two objects are swapped
  // at the end: this component always keeps R and the part always gets E.
  const bool keep_E_here = static_cast<int>(E.size()) > number_of_edges() - static_cast<int>(E.size());
  // The side that leaves this object's structures, in this component's edge
  // and node orders (the kit's indices follow them).
  std::vector<edge> R;
  std::vector<node> R_inner;
  if (keep_E_here) {
    for (edge e : edges())
      if (!in_E[e]) R.push_back(e);
    for (node x : nodes())
      if (!in_N[x]) R_inner.push_back(x);
  } else {
    std::sort(E.begin(), E.end(), [](edge a, edge b) { return kit::graph::index(a) < kit::graph::index(b); });
    std::sort(E_inner.begin(), E_inner.end(),
              [](node a, node b) { return kit::graph::index(a) < kit::graph::index(b); });
  }
  const std::vector<edge>& removed = keep_E_here ? R : E;
  const std::vector<node>& removed_inner = keep_E_here ? R_inner : E_inner;
  split_side_view fresh;
  fresh.edges = &removed;
  fresh.inner = &removed_inner;
  fresh.block_end_u = keep_E_here ? cyclic_adj_pred(bs_u, u) : be_u;
  fresh.block_end_v = keep_E_here ? cyclic_adj_pred(bs_v, v) : be_v;
  auto removed_edge = [&](edge e) { return keep_E_here ? !in_E[e] : in_E[e]; };

  // Each of the two faces beside E walks one side from pole to pole and the
  // other side back; the part of the kept side, with the new virtual edge,
  // makes the two faces here that change.
  std::vector<std::pair<edge, node>> portion_after;
  std::vector<std::pair<edge, node>> portion_before;
  auto portion = [&](face f, border_step s, std::vector<std::pair<edge, node>>& out) {
    for (int k = degree(f, true); k > 0 && !removed_edge(owner_edge(s)); --k, s = cyclic_succ_border_step(s))
      out.push_back({owner_edge(s), start_node(s)});
  };
  if (keep_E_here) {
    portion(f_after, border_step_moving_along_edge(bs_v, v), portion_after);    // v to u through E
    portion(f_before, border_step_moving_along_edge(bs_u, u), portion_before);  // u to v through E
  } else {
    portion(f_after, border_step_moving_along_edge(cyclic_adj_succ(be_u, u), u), portion_after);    // u to v
    portion(f_before, border_step_moving_along_edge(cyclic_adj_succ(be_v, v), v), portion_before);  // v to u
  }
  std::vector<face> inner_faces;
  {
    std::unordered_set<face> seen{f_after, f_before};
    for (edge e : removed)
      for (face f : {right_face_moving_along_edge(e, source(e)), left_face_moving_along_edge(e, source(e))})
        if (seen.insert(f).second) inner_faces.push_back(f);
  }

  // The pairs held before: each goes to E's side when both its nodes lie
  // there, and to R's when neither lies inside E. On the side cut down in
  // place a record is kept as it is unless one of its nodes lies on a face
  // that changes (the others keep their faces, so the test would find the
  // same); on the side built anew every such pair is tested.
  node_array<bool> changed(G, false);
  changed[u] = changed[v] = true;
  for (auto& step : portion_after) changed[step.second] = true;
  for (auto& step : portion_before) changed[step.second] = true;
  auto inside_E = [&](node x) { return in_N[x] && x != u && x != v; };
  enum { NONE, KEEP, TEST };
  struct old_pair {
    separation_pair* rec;
    int a, b;
    int to_E, to_R;
  };
  std::vector<old_pair> old_pairs;
  for (separation_pair* p : sc_->separation_pairs) {
    const node a = p->v1();
    const node b = p->v2();
    const bool on_E = in_N[a] && in_N[b];
    const bool on_R = !inside_E(a) && !inside_E(b);
    const int kept_side = changed[a] || changed[b] ? TEST : KEEP;
    old_pair op{p, id_of(a), id_of(b), NONE, NONE};
    if (on_E) op.to_E = keep_E_here ? kept_side : TEST;
    if (on_R) op.to_R = keep_E_here ? TEST : kept_side;
    old_pairs.push_back(op);
  }

  // The side built anew.
  edge fresh_virtual = NULL_EDGE;
  std::unique_ptr<split_component> other(build_side(fresh, u, v, id, fresh_virtual));

  // The side cut down here: the virtual edge in the other side's place, the
  // two faces beside it made anew, the other side's faces, edges and inner
  // nodes gone.
  const edge here_virtual = undi_graph::new_edge(u, ev, v, ew, id, kit::after);
  reset_edge_info(here_virtual);
  const face fa = new_face(AUTO_ID);
  const face fb = new_face(AUTO_ID);
  if (keep_E_here) {
    for (auto& step : portion_after) set_face_of_border_step(step.first, step.second, fa);
    set_face_of_border_step(here_virtual, u, fa);
    for (auto& step : portion_before) set_face_of_border_step(step.first, step.second, fb);
    set_face_of_border_step(here_virtual, v, fb);
  } else {
    for (auto& step : portion_after) set_face_of_border_step(step.first, step.second, fa);
    set_face_of_border_step(here_virtual, v, fa);
    set_face_of_border_step(here_virtual, u, fb);
    for (auto& step : portion_before) set_face_of_border_step(step.first, step.second, fb);
  }
  del_face(f_after);
  del_face(f_before);
  for (face f : inner_faces) del_face(f);
  for (edge e : removed) undi_graph::del_edge(e);
  for (node x : removed_inner) {
    const node t = get_twin_node(x);
    if (t != NULL_NODE) set_present(t, false);
    undi_graph::del_node(x);
  }

  // This object keeps R: when E was kept here, the objects trade structures.
  split_component* Ps;  // the part, holding E
  if (keep_E_here) {
    split_component hold;
    hold.share_structures_of(*this);
    forget_structures();
    share_structures_of(*other);
    other->forget_structures();
    other->share_structures_of(hold);
    hold.forget_structures();
  }
  Ps = other.get();
  const edge e_virtual = keep_E_here ? here_virtual : fresh_virtual;  // now in the part
  const edge r_virtual = keep_E_here ? fresh_virtual : here_virtual;  // now here
  Ps->sc_->split_edge_info[e_virtual] = {VIRTUAL, r_virtual, this};
  sc_->split_edge_info[r_virtual] = {VIRTUAL, e_virtual, Ps};
  // The twins of the virtual edges that changed object follow them: those of
  // the side built anew, and those of E when it was kept here.
  auto relink = [](split_component& K) {
    for (edge e : K.edges()) {
      const struct_split_component_edge_info& I = K.sc_->split_edge_info[e];
      if (I.kind == VIRTUAL && I.twin_owner != nullptr) {
        struct_split_component_edge_info& T = I.twin_owner->sc_->split_edge_info[I.twin_edge];
        T.twin_edge = e;
        T.twin_owner = &K;
      }
    }
  };
  relink(*Ps);
  if (keep_E_here) relink(*this);

  // New pair lists, in the order of the old one.
  auto test_in = [](split_component& K, node a, node b) -> separation_pair* {
    if (a == NULL_NODE || b == NULL_NODE) return nullptr;
    list<face> F;
    if (!separation_pair_test(K, a, b, F)) return nullptr;
    auto* rec = new separation_pair(a, b);
    rec->set_shared_faces(F);
    return rec;
  };
  std::vector<std::unique_ptr<separation_pair>> tested_E(old_pairs.size());
  std::vector<std::unique_ptr<separation_pair>> tested_R(old_pairs.size());
  for (std::size_t i = 0; i < old_pairs.size(); ++i) {
    const old_pair& op = old_pairs[i];
    if (op.to_E == TEST) tested_E[i].reset(test_in(*Ps, Ps->find_node(op.a), Ps->find_node(op.b)));
    if (op.to_R == TEST) tested_R[i].reset(test_in(*this, find_node(op.a), find_node(op.b)));
  }
  list<separation_pair*> pairs_E;
  list<separation_pair*> pairs_R;
  for (std::size_t i = 0; i < old_pairs.size(); ++i) {
    const old_pair& op = old_pairs[i];
    if (op.to_E == KEEP) pairs_E.append(op.rec);
    if (tested_E[i]) pairs_E.append(tested_E[i].release());
    if (op.to_R == KEEP) pairs_R.append(op.rec);
    if (tested_R[i]) pairs_R.append(tested_R[i].release());
  }
  for (const old_pair& op : old_pairs)
    if (op.to_E != KEEP && op.to_R != KEEP) delete op.rec;
  // Both lists were emptied of the old records above; the kept ones are
  // handed back, not deleted.
  Ps->sc_->separation_pairs.clear();
  Ps->sc_->separation_pairs.conc(pairs_E);
  sc_->separation_pairs.clear();
  sc_->separation_pairs.conc(pairs_R);
  Ps->type_ = Ps->classify();
  type_ = classify();
  part = other.release();
  return true;
}

// ---------------------------------------------------------------- merging

bool split_component::merge_with_twin(split_component*& twin, edge e) {
  if (twin == nullptr || type_ != POLYGON || twin->type_ != POLYGON) return false;
  if (get_edge_kind(e) != VIRTUAL || get_twin_owner(e) != twin) return false;

  split_component& T = *twin;
  const node s = source(e);
  const edge e2 = get_twin_edge(e);
  const node s2 = T.get_twin_node(T.source(e2)) == get_twin_node(s) ? T.source(e2) : T.target(e2);
  const node t2 = T.opposite(s2, e2);

  // Walk the twin's cycle from t2 back to s2; every node met splits what is
  // left of e, and the half away from s becomes the copy of the edge just
  // walked.
  edge r = e;
  node x = t2;
  edge c = T.cyclic_adj_succ(e2, t2);
  while (c != e2) {
    x = T.opposite(x, c);
    edge copy;
    if (x != s2) {
      const node xs = plan_undi_graph::new_node(r, T.id(x));
      mark(xs, T.markers(x));
      const node tx = T.get_twin_node(x);
      sc_->twin_node[xs] = tx;
      if (tx != NULL_NODE) set_present(tx, true);
      const edge h1 = first_adj_edge(xs);
      const edge h2 = adj_succ(h1, xs);
      copy = opposite(xs, h1) != s ? h1 : h2;
      r = copy == h1 ? h2 : h1;
      if (!T.edge_is_directed(c))
        make_undirected(copy);
      else if (T.start(c) == x)
        make_directed(copy, xs);
      else
        make_directed(copy, opposite(xs, copy));
    } else {
      copy = r;
      if (!T.edge_is_directed(c))
        make_undirected(copy);
      else if (T.start(c) == s2)
        make_directed(copy, s);
      else
        make_directed(copy, opposite(s, copy));
    }
    // Fresh ids of the halves may collide with the copied id; the rest of e
    // then moves past both of them.
    if (copy != r && id(r) == T.id(c)) assign_id(r, id(r) + 2);
    assign_id(copy, T.id(c));
    mark(copy, T.markers(c));
    const struct_split_component_edge_info I = T.sc_->split_edge_info[c];
    sc_->split_edge_info[copy] = I;
    if (I.kind == VIRTUAL && I.twin_owner != nullptr) {
      struct_split_component_edge_info& W = I.twin_owner->sc_->split_edge_info[I.twin_edge];
      W.twin_edge = copy;
      W.twin_owner = this;
    }
    c = T.cyclic_adj_succ(c, x);
  }

  list<separation_pair*> pairs = find_separation_pairs(*this);
  set_separation_pairs(pairs);
  delete twin;
  twin = nullptr;
  return true;
}

// ---------------------------------------------------------------- decomposition

list<split_component*> split_component::decompose() {
  if (!is_biconnected()) error_handler(1, "split_component::decompose : component is not biconnected");

  // Components made by splits are owned here until they are handed out.
  std::unordered_map<split_component*, std::unique_ptr<split_component>> pool;
  auto take = [&](split_component* c) {
    std::unique_ptr<split_component> p;
    auto it = pool.find(c);
    if (it != pool.end()) {
      p = std::move(it->second);
      pool.erase(it);
    }
    return p;
  };

  list<split_component*> polygons;
  std::unordered_map<split_component*, list_item> polygon_item;
  list<split_component*> R;
  int id = generate_edge_id();
  std::vector<split_component*> stack{this};
  while (!stack.empty()) {
    split_component* c = stack.back();
    stack.pop_back();
    switch (c->type_) {
      case NOT_COMPLETE: {
        split_component* n = nullptr;
        if (!c->split_on_separation_pair(c->sc_->separation_pairs.front(), n, id))
          error_handler(1, "split_component::decompose : a separation pair could not be split");
        pool[n].reset(n);
        stack.push_back(c);
        stack.push_back(n);
        ++id;
        break;
      }
      case POLYGON:
        polygon_item[c] = polygons.append(c);
        break;
      default:
        R.append(c);
        break;
    }
  }

  while (!polygons.empty()) {
    split_component* c = polygons.front();
    // Every virtual edge before the cursor has been looked at since the last
    // merge, and its twin is no polygon.
    edge e = c->first_edge();
    while (true) {
      while (e != NULL_EDGE && c->get_edge_kind(e) != VIRTUAL) e = c->succ_edge(e);
      if (e == NULL_EDGE) break;
      split_component* d = c->get_twin_owner(e);
      if (d == nullptr || d->type_ != POLYGON || polygon_item.count(d) == 0) {
        e = c->succ_edge(e);
        continue;
      }
      polygons.erase(polygon_item[c]);
      polygons.erase(polygon_item[d]);
      polygon_item.erase(c);
      polygon_item.erase(d);
      if (d == this) {
        // This component is never deleted: it takes the other's path instead.
        const edge te = c->get_twin_edge(e);
        std::unique_ptr<split_component> c_owner = take(c);
        split_component* absorbed = c;
        d->merge_with_twin(absorbed, te);
        if (absorbed == nullptr) c_owner.release();
        c = d;
      } else {
        std::unique_ptr<split_component> d_owner = take(d);
        split_component* absorbed = d;
        c->merge_with_twin(absorbed, e);
        if (absorbed == nullptr) d_owner.release();
      }
      polygon_item[c] = polygons.push(c);
      e = c->first_edge();
    }
    polygons.pop();
    polygon_item.erase(c);
    R.append(c);
  }

  for (split_component* c : R) {
    auto it = pool.find(c);
    if (it != pool.end()) it->second.release();
  }
  return R;
}

list<split_component*> split_component::decompose_with_constraints() {
  std::unique_ptr<split_component> c0(new split_component(*this));
  c0->del_all_constraints();
  list<split_component*> R = c0->decompose();
  // The copy is always among the pieces (decompose never deletes the
  // component it runs on); from here on the caller owns every piece.
  std::vector<std::unique_ptr<split_component>> owned;
  for (split_component* c : R)
    if (c != c0.get()) owned.emplace_back(c);
  owned.emplace_back(c0.release());
  for (split_component* c : R)
    for (constraint k : all_constraints())
      if (k->get_type() != SAME_FACE_NODES && k->get_type() != SAME_FACE_ORDERED_NODES) c->copy_constraint(k);
  clear();
  for (auto& p : owned) p.release();
  return R;
}

// ---------------------------------------------------------------- prints

void split_component::print(int mode, bool details, std::ostream& os) const {
  print_plan_graph(*this, mode, os);
  if (!details) return;
  static const char* const names[] = {"POLYGON", "MAXIMAL_BOND", "TRICONNECTED", "NOT_COMPLETE"};
  os << "\nSPLIT COMPONENT INFORMATION\n";
  os << "\nTYPE = " << (type_ >= 0 && type_ <= 3 ? names[type_] : "");
  os << "\nPRESENT ORIGINAL NODES = ";
  if (owner_ != nullptr)
    for (node v : owner_->nodes())
      if (sc_->present[v]) os << owner_->id(v) << " ";
  os << std::flush;
  for (node v : nodes()) {
    const node t = get_twin_node(v);
    os << "\nNODE " << id(v) << "  TWIN NODES = ";
    if (t != NULL_NODE && owner_ != nullptr) os << owner_->id(t);
    os << std::flush;
  }
  for (edge e : edges())
    os << "\nEDGE " << id(e) << " TYPE = " << (get_edge_kind(e) == VIRTUAL ? "VIRTUAL" : "REAL");
  os << std::flush;
  os << "\n SEPARATION PAIRS:\n";
  for (const separation_pair* p : sc_->separation_pairs) {
    ::print(*this, p, os);
    os << "\n";
  }
  os << std::flush;
}

// ---------------------------------------------------------------- skeleton

skeleton::skeleton(const split_component& sc, edge e) : split_component(sc) { local_init(sc, e); }

skeleton::skeleton(const skeleton& s) : split_component(s) { local_init(s, s.reference_edge_); }

skeleton& skeleton::operator=(const skeleton& s) {
  if (&s == this) return *this;
  split_component::operator=(s);
  local_init(s, s.reference_edge_);
  return *this;
}

void skeleton::local_init(const split_component& sc, edge e) {
  reference_edge_ = e == NULL_EDGE ? NULL_EDGE : find_edge(sc.id(e));
}

node skeleton::first_pole() const {
  if (reference_edge_ == NULL_EDGE) return NULL_NODE;
  const node a = source(reference_edge_);
  const node b = target(reference_edge_);
  return id(a) < id(b) ? a : b;
}

node skeleton::second_pole() const {
  if (reference_edge_ == NULL_EDGE) return NULL_NODE;
  const node a = source(reference_edge_);
  const node b = target(reference_edge_);
  return id(a) < id(b) ? b : a;
}

void skeleton::steal_from(split_component& sc, edge e) {
  if (&sc == static_cast<split_component*>(this)) return;
  clear();
  share_structures_of(sc);
  sc.forget_structures();
  local_del();
  local_new();
  reference_edge_ = e;
  for (edge x : edges()) {
    if (get_edge_kind(x) != VIRTUAL) continue;
    split_component* d = get_twin_owner(x);
    if (d != nullptr) d->set_twin_owner(get_twin_edge(x), this);
  }
}

void skeleton::print(int mode, bool details, std::ostream& os) const {
  split_component::print(mode, details, os);
  os << "\n REFERENCE EDGE = (";
  if (reference_edge_ != NULL_EDGE)
    os << id(first_pole()) << ")-" << id(reference_edge_) << "-(" << id(second_pole()) << ")";
  else
    os << ")--()";
  os << std::flush;
}
