// upwa_plan_undi_graph: records, construction, candidates, angle and face
// queries, edits that keep the candidates, prints.

#include "_zx4_upwa_plan_undi_graph.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "_zx4_constraint_kinds.h"

// ---------------------------------------------------------------- life cycle

upwa_plan_undi_graph::upwa_plan_undi_graph() {
  // The base graph supplies two nodes and one edge between them. A second edge across the first
  // face gives the pair, and every edge is then directed away from a, so a is a source and b a
  // sink.
  const node a = first_node();
  const node b = last_node();
  plan_undi_graph::new_edge(a, b, first_face(), AUTO_ID);
  for (edge x : all_edges()) make_directed(x, a);
  // The records are renewed once the edges exist. The layout below writes candidates and bend
  // values into them.
  local_new();
  lay_out_fresh(first_face(), UPWA_FIXED_EMBEDDING, true);
}

upwa_plan_undi_graph::upwa_plan_undi_graph(const undi_graph& g, int algorithm, bool err) {
  // Reassigning the base makes the upward records stale, so they are renewed before the layout
  // runs.
  plan_undi_graph::operator=(g);
  local_new();
  lay_out_fresh(first_face(), algorithm, err);
}

upwa_plan_undi_graph::upwa_plan_undi_graph(const plan_undi_graph& p, int algorithm, bool err)
    : plan_undi_graph(p) {
  local_new();
  lay_out_fresh(first_face(), algorithm, err);
}

upwa_plan_undi_graph::upwa_plan_undi_graph(const plan_undi_graph& p, face f, int algorithm, bool err)
    : plan_undi_graph(p) {
  local_new();
  // f belongs to p. It is translated to this copy's face with the same id.
  lay_out_fresh(corresponding_face(f, p), algorithm, err);
}

upwa_plan_undi_graph::upwa_plan_undi_graph(const plan_undi_graph& p, const node_array<edge>& big)
    : plan_undi_graph(p) {
  local_new();
  if (!all_edges_are_directed())
    error_handler(1, "upwa_plan_undi_graph::upwa_plan_undi_graph(pug,..) : no directed graph");
  if (!is_candidate())
    error_handler(1, "upwa_plan_undi_graph::upwa_plan_undi_graph(pug,..) : no candidate embedding");
  // big is indexed by p's nodes and holds p's edges, so both are translated by id. Internal nodes
  // are skipped; their candidates come from order_all_cands in settle_after_big_angles.
  for (node v : p.nodes()) {
    const node w = find_node(p.id(v));
    if (!is_extremal(w)) continue;
    const edge e = corresponding_edge(big[v], p);
    // A source's big angle lies after its leaving candidate, so big[v] becomes that candidate. A
    // sink's lies before its entering candidate.
    if (is_source(w))
      rec(w).first_out_cand = e;
    else
      rec(w).first_in_cand = e;
  }
  settle_after_big_angles();
}

upwa_plan_undi_graph::upwa_plan_undi_graph(plan_undi_graph&& p, const node_array<edge>& big) {
  // The base's own records (two nodes, one edge) go; p's come in whole, with
  // the same elements, ids, rotations and faces a copy would have.
  plan_undi_graph::share_structures_of(p);
  // p keeps empty structures, so its destruction cannot touch the records this graph now owns.
  p.forget_structures();
  local_new();
  if (!all_edges_are_directed())
    error_handler(1, "upwa_plan_undi_graph::upwa_plan_undi_graph(pug,..) : no directed graph");
  if (!is_candidate())
    error_handler(1, "upwa_plan_undi_graph::upwa_plan_undi_graph(pug,..) : no candidate embedding");
  // The nodes are p's former nodes, so big is read directly without translation.
  for (node w : nodes()) {
    if (!is_extremal(w)) continue;
    if (is_source(w))
      rec(w).first_out_cand = big[w];
    else
      rec(w).first_in_cand = big[w];
  }
  settle_after_big_angles();
}

void upwa_plan_undi_graph::settle_after_big_angles() {
  // This fills in every candidate left null or unordered, so the face counts below read settled
  // runs.
  order_all_cands();
  for (face f : all_faces()) {
    // This matches the external face's capacity, switches / 2 + 2 - 1. For example, a face with 6
    // switches and 4 big angles is taken, while an internal face with 6 switches holds 2.
    if (big_angle_nodes_of_face(f).size() == number_of_switches(f) / 2 + 1) {
      r_->ext_face = f;
      break;
    }
  }
  // This runs after ext_face is chosen, because face_capacity depends on which face is external.
  if (!is_upward_consistent())
    error_handler(1, "upwa_plan_undi_graph::upwa_plan_undi_graph(pug,..) : no upward shape obtained");
}

upwa_plan_undi_graph::upwa_plan_undi_graph(const upwa_plan_undi_graph& u) : plan_undi_graph() {
  // The records exist before copy_from, which renews them again after the base assignment.
  local_new();
  copy_from(u);
}

upwa_plan_undi_graph::~upwa_plan_undi_graph() { local_del(); }

upwa_plan_undi_graph& upwa_plan_undi_graph::operator=(const undi_graph& g) {
  // The new representation is built in a local object. If construction stops fatally by an
  // exception, *this is untouched.
  upwa_plan_undi_graph fresh(g, UPWA_FIXED_EMBEDDING, true);
  take_over(fresh);
  return *this;
}

upwa_plan_undi_graph& upwa_plan_undi_graph::operator=(const plan_undi_graph& p) {
  // p may be this graph seen as its base; then the present representation is kept instead of
  // recomputed.
  if (static_cast<const plan_undi_graph*>(this) == &p) return *this;
  upwa_plan_undi_graph fresh(p, UPWA_FIXED_EMBEDDING, true);
  take_over(fresh);
  return *this;
}

void upwa_plan_undi_graph::take_over(upwa_plan_undi_graph& fresh) {
  // Sharing comes before forgetting. forget_structures gives fresh new empty records, so its
  // destructor releases nothing this graph now holds.
  share_structures_of(fresh);
  fresh.forget_structures();
}

upwa_plan_undi_graph& upwa_plan_undi_graph::operator=(const upwa_plan_undi_graph& u) {
  if (&u != this) copy_from(u);
  return *this;
}

void upwa_plan_undi_graph::clear() {
  plan_undi_graph::clear();
  // The base clear leaves no nodes or edges for the old records to describe.
  local_renew();
}

void upwa_plan_undi_graph::local_new() {
  // The records start with null candidates and both flags clear, so every first read recomputes.
  // Every bend value is MINIMAL.
  r_.renew();
  r_->bend_value.init(nodes_and_edges(), MINIMAL);
  r_->node_info.init(nodes_and_edges());
}

// What a layout rewrites, put back when it fails. A failing layout changes
// nothing of the graph itself: both layouts add their bend nodes and change
// the embedding only once a representation was found.
class upwa_plan_undi_graph::kept_layout {
 public:
  // The snapshot copies both maps whole, so the layout may rewrite the live ones freely.
  explicit kept_layout(upwa_plan_undi_graph& U)
      : U_(U),
        ext_face_(U.r_->ext_face),
        algorithm_(U.r_->algorithm),
        bend_value_(U.r_->bend_value),
        node_info_(U.r_->node_info),
        cost_(U.r_->cost) {}
  // A copy would put the same snapshot back twice.
  kept_layout(const kept_layout&) = delete;
  kept_layout& operator=(const kept_layout&) = delete;
  // This runs when the scope is left before dismiss, for instance by an exception thrown out of
  // the layout.
  ~kept_layout() {
    if (dismissed_) return;
    U_.r_->ext_face = ext_face_;
    U_.r_->algorithm = algorithm_;
    // The snapshot is discarded afterwards, so its maps are moved rather than copied.
    U_.r_->bend_value = std::move(bend_value_);
    U_.r_->node_info = std::move(node_info_);
    U_.r_->cost = cost_;
  }
  void dismiss() { dismissed_ = true; }

 private:
  upwa_plan_undi_graph& U_;
  face ext_face_;
  int algorithm_;
  edge_map<int> bend_value_;
  node_map<struct_upwa_node_info> node_info_;
  int cost_;
  bool dismissed_ = false;
};

void upwa_plan_undi_graph::local_init(face f, int algorithm, bool err) {
  kept_layout kept(*this);
  lay_out_fresh(f, algorithm, err);
  // Reached only when lay_out_fresh returns normally, which keeps the new layout.
  kept.dismiss();
}

int upwa_plan_undi_graph::apply_layout_algorithm(bool err) {
  kept_layout kept(*this);
  const int cost = run_layout_algorithm(err);
  kept.dismiss();
  return cost;
}

void upwa_plan_undi_graph::lay_out_fresh(face f, int algorithm, bool err) {
  // Every edge is checked first, so an undirected edge stops the call before any record changes.
  for (edge e : edges())
    if (!edge_is_directed(e)) error_handler(1, "upwa_plan_undi_graph::local_init : graph is not directed");
  r_->ext_face = f;
  r_->algorithm = algorithm;
  // Candidates come from the rotation with flags clear, so the layout reads recomputed runs.
  reset_candidates();
  run_layout_algorithm(err);
}

void upwa_plan_undi_graph::reset_candidates() {
  for (node v : nodes()) {
    struct_upwa_node_info& I = rec(v);
    // A node with no entering (leaving) edge gets NULL_EDGE here.
    I.first_in_cand = first_entering_in_rotation(v);
    I.first_out_cand = first_leaving_in_rotation(v);
    I.in_ordered = I.out_ordered = false;
  }
}

void upwa_plan_undi_graph::copy_from(const upwa_plan_undi_graph& u) {
  if (&u == this) return;
  // The base assignment keeps u's ids, which the lookups below rely on.
  plan_undi_graph::operator=(u);
  local_renew();
  for (node v : u.nodes()) {
    const struct_upwa_node_info& I = u.r_->node_info.get(v);
    struct_upwa_node_info& J = rec(find_node(u.id(v)));
    J.first_in_cand = corresponding_edge(I.first_in_cand, u);
    J.first_out_cand = corresponding_edge(I.first_out_cand, u);
    J.in_ordered = I.in_ordered;
    J.out_ordered = I.out_ordered;
  }
  const face x = u.r_->ext_face;
  // A face whose pos_in_f_list is null is not looked up by id; the copy then has no external face.
  r_->ext_face = x == NULL_FACE || x->pos_in_f_list == nullptr ? NULL_FACE : find_face(u.id(x));
  for (edge e : u.edges()) r_->bend_value[find_edge(u.id(e))] = u.r_->bend_value.get(e);
  r_->algorithm = u.r_->algorithm;
  r_->cost = u.r_->cost;
}

void upwa_plan_undi_graph::steal_from(plan_undi_graph& p, face f, int algorithm, bool err) {
  if (&p == static_cast<plan_undi_graph*>(this)) return;
  // f's id is read while p still owns its structures. -1 stands for none and selects the first
  // face.
  const int f_id = f == NULL_FACE ? -1 : p.id(f);
  // Computed aside on p's structures, which p keeps until it is done.
  upwa_plan_undi_graph fresh{aside_tag{}};
  // fresh shares p's structures, so p still holds them while the layout runs. p forgets them only
  // after lay_out_fresh returns.
  fresh.plan_undi_graph::share_structures_of(p);
  fresh.local_renew();
  fresh.lay_out_fresh(f_id < 0 ? fresh.first_face() : fresh.find_face(f_id), algorithm, err);
  p.forget_structures();
  take_over(fresh);
}

void upwa_plan_undi_graph::steal_from(plan_undi_graph& p, int algorithm, bool err) {
  steal_from(p, NULL_FACE, algorithm, err);
}

void upwa_plan_undi_graph::steal_from(undi_graph& g, int algorithm, bool err) {
  plan_undi_graph t;
  // g's structures go to the plan graph t first. t's first face is then the external face.
  t.steal_from(g, 0, true);
  steal_from(t, t.first_face(), algorithm, err);
}

void upwa_plan_undi_graph::share_structures_of(upwa_plan_undi_graph& u) {
  if (&u == this) return;
  plan_undi_graph::share_structures_of(u);
  r_.share(u.r_);
}

void upwa_plan_undi_graph::forget_structures() {
  plan_undi_graph::forget_structures();
  // The old upward records may still be shared, so this graph takes new empty ones.
  local_new();
}

// ---------------------------------------------------------------- settings

void upwa_plan_undi_graph::set_bend_constraints(const edge_array<int>& b) {
  // Only this graph's edges are read from b.
  for (edge e : edges()) r_->bend_value[e] = b[e];
}

void upwa_plan_undi_graph::update_constraint_internal_structures() {
  // Read into a table of its own, so that a collision leaves the stored
  // bend values as they were.
  edge_map<int> read(nodes_and_edges(), MINIMAL);
  for (constraint c : all_constraints()) {
    if (type_of_constraint(c) != NUMBER_OF_BENDS_ON_EDGE) continue;
    const auto* k = static_cast<const struct_constraint_number_of_bends_on_edge*>(c);
    // read starts at MINIMAL everywhere. A second constraint on an edge that already holds a
    // different value is a collision. For example, values x and then y ≠ x on e make the call
    // fatal while bend_value is still untouched.
    int& b = read[k->get_edge()];
    if (b != MINIMAL && b != k->get_value())
      error_handler(
          1, "upwa_plan_undi_graph::update_constraint_internal_structures : constraint collision on edge");
    b = k->get_value();
  }
  // After the clear, only edges with a constraint get a value; every other edge keeps the map's
  // default.
  r_->bend_value.clear();
  for (edge e : edges())
    if (read.get(e) != MINIMAL) r_->bend_value[e] = read.get(e);
}

// ---------------------------------------------------------------- candidates

edge upwa_plan_undi_graph::first_entering_in_rotation(node v) const {
  for (edge e : undi_graph::adj_edges(v))
    if (edge_is_directed(e) && stop(e) == v) return e;
  return NULL_EDGE;
}

edge upwa_plan_undi_graph::first_leaving_in_rotation(node v) const {
  for (edge e : undi_graph::adj_edges(v))
    if (start(e) == v) return e;
  return NULL_EDGE;
}

namespace {
const char* const kNotCandidate = "upwa_plan_undi_graph::order_in_cand : node is not candidate";
}  // namespace

void upwa_plan_undi_graph::order_in_cand(node v) {
  struct_upwa_node_info& I = rec(v);
  if (I.in_ordered) return;
  // The same message serves both order_in_cand and order_out_cand.
  if (!is_candidate_node(v)) error_handler(1, kNotCandidate);
  if (is_internal(v)) {
    // Any leaving edge will do as a start: the runs do not interleave.
    edge e = first_leaving_in_rotation(v);
    do e = cyclic_adj_succ(e, v);
    while (!(edge_is_directed(e) && stop(e) == v));
    I.first_in_cand = e;
  } else if (is_target(v) && I.first_in_cand == NULL_EDGE) {
    I.first_in_cand = first_entering_in_rotation(v);
  }
  I.in_ordered = true;
}

void upwa_plan_undi_graph::order_out_cand(node v) {
  struct_upwa_node_info& I = rec(v);
  if (I.out_ordered) return;
  if (!is_candidate_node(v)) error_handler(1, kNotCandidate);
  if (is_internal(v)) {
    // For rotation out1, out2, in1, in2, the walk goes backwards from in1 and stops at out2. The
    // leaving run is therefore read out2, out1.
    edge e = first_entering_in_rotation(v);
    do e = cyclic_adj_pred(e, v);
    while (start(e) != v);
    I.first_out_cand = e;
  } else if (is_source(v) && I.first_out_cand == NULL_EDGE) {
    I.first_out_cand = first_leaving_in_rotation(v);
  }
  I.out_ordered = true;
}

void upwa_plan_undi_graph::order_cand(node v) {
  order_in_cand(v);
  order_out_cand(v);
}

void upwa_plan_undi_graph::order_all_cands() {
  for (node v : nodes()) order_cand(v);
}

edge upwa_plan_undi_graph::first_in_cand_edge(node v) {
  order_in_cand(v);
  return rec(v).first_in_cand;
}

edge upwa_plan_undi_graph::first_out_cand_edge(node v) {
  order_out_cand(v);
  return rec(v).first_out_cand;
}

edge upwa_plan_undi_graph::cand_edge_succ(edge e, node v) {
  order_in_cand(v);
  // Leaving runs are walked with cyclic_adj_pred, skipping entering edges. For example, from out1
  // the walk passes in2 and in1 and reaches out2, the first candidate, so the run ends. An
  // extremal node's single run wraps round the same way to its candidate.
  if (start(e) == v) {
    edge r = e;
    do r = cyclic_adj_pred(r, v);
    while (start(r) != v);
    // Comparing with the first candidate is what ends the run.
    return r == first_out_cand_edge(v) ? NULL_EDGE : r;
  }
  if (stop(e) == v) {
    edge r = e;
    do r = cyclic_adj_succ(r, v);
    while (stop(r) != v);
    return r == first_in_cand_edge(v) ? NULL_EDGE : r;
  }
  // Reached when v is not an end of e.
  return NULL_EDGE;
}

edge upwa_plan_undi_graph::cand_edge_pred(edge e, node v) {
  if (start(e) == v) {
    // Walking opposite to cand_edge_succ, so the first candidate has no predecessor.
    if (e == first_out_cand_edge(v)) return NULL_EDGE;
    edge r = e;
    do r = cyclic_adj_succ(r, v);
    while (start(r) != v);
    return r;
  }
  if (stop(e) == v) {
    if (e == first_in_cand_edge(v)) return NULL_EDGE;
    edge r = e;
    do r = cyclic_adj_pred(r, v);
    while (stop(r) != v);
    return r;
  }
  return NULL_EDGE;
}

list<edge> upwa_plan_undi_graph::in_cand_edges(node v) {
  list<edge> L;
  // The loop ends when cand_edge_succ wraps back to the first candidate. A null first candidate
  // gives an empty list.
  for (edge e = first_in_cand_edge(v); e != NULL_EDGE; e = cand_edge_succ(e, v)) L.append(e);
  return L;
}

list<edge> upwa_plan_undi_graph::out_cand_edges(node v) {
  list<edge> L;
  for (edge e = first_out_cand_edge(v); e != NULL_EDGE; e = cand_edge_succ(e, v)) L.append(e);
  return L;
}

// ---------------------------------------------------------------- angles and faces

bool upwa_plan_undi_graph::is_big_angle(node v, edge e) {
  if (!is_extremal(v)) return false;
  // A node of degree 1 has a single angle, which is big.
  if (degree(v) == 1) return true;
  if (is_source(v)) return e == first_out_cand_edge(v);
  // The angle after e is big when the next edge in the rotation is the sink's entering candidate,
  // because a sink's big angle lies before that candidate.
  return cyclic_adj_succ(e, v) == first_in_cand_edge(v);
}

bool upwa_plan_undi_graph::has_big_angle_in_face(node v, face f) {
  if (!is_extremal(v)) return false;
  // A degree 1 node's single angle counts for any face it lies on.
  if (degree(v) == 1) return node_belongs_to_face(v, f);
  if (is_source(v)) {
    const edge e = first_out_cand_edge(v);
    // This matches make_big_angle, which sets a source's candidate to an edge with f on its left.
    return e != NULL_EDGE && left_face_moving_along_edge(e, v) == f;
  }
  const edge e = first_in_cand_edge(v);
  return e != NULL_EDGE && right_face_moving_along_edge(e, v) == f;
}

int upwa_plan_undi_graph::switch_label(border_step s) {
  const node v = stop_node(s);
  const edge e = owner_edge(s);
  // Non-switches are tested first, so labels 1, 3 and 4 apply only to switches.
  if (is_not_switch(v, e)) return 2;
  if (!is_big_angle(v, e)) return 1;
  return degree(v) < 2 ? 4 : 3;
}

list<node> upwa_plan_undi_graph::switches_of_face(face f) const {
  list<node> L;
  for (border_step s : f->border_steps)
    if (is_switch(stop_node(s), owner_edge(s))) L.append(stop_node(s));
  return L;
}

int upwa_plan_undi_graph::number_of_switches(face f) const {
  int n = 0;
  for (border_step s : f->border_steps)
    if (is_switch(stop_node(s), owner_edge(s))) ++n;
  return n;
}

int upwa_plan_undi_graph::face_capacity(face f) const {
  // For example, a face with 4 switches must hold 4 / 2 - 1 = 1 big angle, or 3 if it is the
  // external face.
  return number_of_switches(f) / 2 + (f == r_->ext_face ? 2 : 0) - 1;
}

list<node> upwa_plan_undi_graph::big_angle_nodes_of_face(face f) {
  list<node> L;
  for (border_step s : f->border_steps) {
    const node v = stop_node(s);
    // This may recompute candidates through first_*_cand_edge, which is why the method is not
    // const.
    if (is_source(v)) {
      if (first_out_cand_edge(v) == owner_edge(s)) L.append(v);
    } else if (is_target(v)) {
      // A sink counts at the step that arrives over the edge just before its entering candidate.
      if (first_in_cand_edge(v) == owner_edge(cyclic_succ_border_step(s))) L.append(v);
    }
  }
  return L;
}

bool upwa_plan_undi_graph::is_upward_consistent() {
  for (face f : all_faces())
    if (big_angle_nodes_of_face(f).size() != face_capacity(f)) return false;
  return true;
}

int upwa_plan_undi_graph::number_of_bends() const { return nodes_with_marker(MARKER_UPWARD_BEND).size(); }

int upwa_plan_undi_graph::max_number_of_bends_on_edge() const {
  // Chains of bend nodes, each walked once from any of its nodes both ways.
  node_array<bool> seen(nodes_and_edges(), false);
  int best = 0;
  for (node v : nodes()) {
    if (seen[v] || !node_has_marker(v, MARKER_UPWARD_BEND)) continue;
    int length = 0;
    // A depth-first walk over marked nodes joined by edges. seen keeps each chain from being
    // counted twice. The result is 0 when no node is marked.
    std::vector<node> todo{v};
    seen[v] = true;
    while (!todo.empty()) {
      const node x = todo.back();
      todo.pop_back();
      ++length;
      for (edge e : undi_graph::adj_edges(x)) {
        const node y = opposite(x, e);
        if (!seen[y] && node_has_marker(y, MARKER_UPWARD_BEND)) {
          seen[y] = true;
          todo.push_back(y);
        }
      }
    }
    best = std::max(best, length);
  }
  return best;
}

bool upwa_plan_undi_graph::all_face_edges_leave(node v, face f) const {
  for (edge e : adj_edges(f, v))
    if (start(e) != v) return false;
  return true;
}

bool upwa_plan_undi_graph::all_face_edges_enter(node v, face f) const {
  for (edge e : adj_edges(f, v))
    if (stop(e) != v) return false;
  return true;
}

bool upwa_plan_undi_graph::is_switch_in_face(node v, face f) const {
  // Only consecutive pairs in the list's order are compared, not the last with the first. Fewer
  // than two edges count as a switch.
  const list<edge> L = adj_edges(f, v);
  edge before = NULL_EDGE;
  for (edge e : L) {
    if (before != NULL_EDGE) {
      const bool b_leaves = start(before) == v, e_leaves = start(e) == v;
      const bool b_enters = stop(before) == v, e_enters = stop(e) == v;
      if ((b_leaves && e_enters) || (b_enters && e_leaves)) return false;
    }
    before = e;
  }
  return true;
}

// ---------------------------------------------------------------- edits

node upwa_plan_undi_graph::new_node(edge e, int id) {
  const node p = start(e);
  const node q = stop(e);
  // These are read before the split, because e no longer joins p and q afterwards.
  const bool p_cand = p != NULL_NODE && rec(p).first_out_cand == e;
  const bool q_cand = q != NULL_NODE && rec(q).first_in_cand == e;
  const node x = plan_undi_graph::new_node(e, id);
  struct_upwa_node_info& X = rec(x);
  X.first_in_cand = first_entering_in_rotation(x);
  X.first_out_cand = first_leaving_in_rotation(x);
  // The new node has its two pieces as candidates, so both flags can be set at once.
  X.in_ordered = X.out_ordered = true;
  // The piece that reaches p replaces e as p's leaving candidate, and the piece that reaches q
  // replaces it as q's entering candidate.
  for (edge h : undi_graph::adj_edges(x)) {
    const node y = opposite(x, h);
    if (p_cand && y == p) rec(p).first_out_cand = h;
    if (q_cand && y == q) rec(q).first_in_cand = h;
  }
  return x;
}

edge upwa_plan_undi_graph::new_edge(node v, edge ev, node w, edge ew, int id) {
  // f is found before the edge splits it.
  const face f = border_step_moving_along_edge(ev, opposite(v, ev))->owner_face;
  const edge e = plan_undi_graph::new_edge(v, ev, w, ew, id);
  make_directed(e, v);
  // v gains a leaving edge and w an entering one, so those runs are recomputed on the next read.
  rec(w).in_ordered = false;
  rec(v).out_ordered = false;
  // The right face from v becomes external for now, until the caller chooses.
  if (f == r_->ext_face) r_->ext_face = right_face_moving_along_edge(e, v);
  return e;
}

edge upwa_plan_undi_graph::new_edge(node v, node w, face f, int id) {
  const edge e = plan_undi_graph::new_edge(v, w, f, id);
  make_directed(e, v);
  rec(w).in_ordered = false;
  rec(v).out_ordered = false;
  if (f == r_->ext_face) r_->ext_face = right_face_moving_along_edge(e, v);
  return e;
}

face upwa_plan_undi_graph::del_edge(edge e) {
  const node p = start(e), q = stop(e);
  // q is read only when p is not NULL_NODE.
  if (p != NULL_NODE) {
    struct_upwa_node_info& P = rec(p);
    if (P.first_out_cand == e) {
      // A cleared candidate of a source or sink is refilled by order_*_cand from the rotation.
      P.first_out_cand = NULL_EDGE;
      P.out_ordered = false;
    }
    struct_upwa_node_info& Q = rec(q);
    if (Q.first_in_cand == e) {
      Q.first_in_cand = NULL_EDGE;
      Q.in_ordered = false;
    }
  }
  const face ext = r_->ext_face;
  // This is tested before the deletion, while e still exists.
  const bool on_ext = ext != NULL_FACE && edge_belongs_to_face(e, ext);
  const face f = plan_undi_graph::del_edge(e);
  if (on_ext) r_->ext_face = f;
  return f;
}

void upwa_plan_undi_graph::reverse(edge e) {
  // The ends are read before reversal. Afterwards p is the stop and q the start.
  const node p = start(e), q = stop(e);
  undi_graph::reverse(e);
  struct_upwa_node_info& P = rec(p);
  struct_upwa_node_info& Q = rec(q);
  // e now enters p, so p takes its first leaving edge in the rotation instead, or none.
  if (P.first_out_cand == e) P.first_out_cand = first_leaving_in_rotation(p);
  if (Q.first_in_cand == e) Q.first_in_cand = first_entering_in_rotation(q);
  // Both runs at both ends change, so all four flags are cleared.
  P.in_ordered = P.out_ordered = Q.in_ordered = Q.out_ordered = false;
}

void upwa_plan_undi_graph::direct_edge_from(edge e, node v) {
  // Nothing happens when v is already the start or is not an end of e.
  if (v == stop(e)) reverse(e);
}

void upwa_plan_undi_graph::make_big_angle(node v, face f) {
  if (is_internal(v)) error_handler(1, "upwa_plan_undi_graph::make_big_angle : node is not extremal");
  if (f == NULL_FACE || !node_belongs_to_face(v, f))
    error_handler(1, "upwa_plan_undi_graph::make_big_angle : node is not on the face");
  if (degree(v) == 1) return;
  edge left = NULL_EDGE, right = NULL_EDGE;
  // left ends as the last edge seen with f on its left from v, and right as the last with f on its
  // right.
  for (edge e : undi_graph::adj_edges(v)) {
    if (left_face_moving_along_edge(e, v) == f) left = e;
    if (right_face_moving_along_edge(e, v) == f) right = e;
    if (left != NULL_EDGE && right != NULL_EDGE) break;
  }
  // The candidate is written without touching the flags.
  if (is_source(v))
    rec(v).first_out_cand = left;
  else
    rec(v).first_in_cand = right;
}

void upwa_plan_undi_graph::order_runs_kept_by(node a, node b) {
  // Must run before the edge from a to b is made.
  order_in_cand(a);
  order_out_cand(b);
}

void upwa_plan_undi_graph::mark_runs_kept_by(node a, node b) {
  // Sets the flags without computing anything, so order_runs_kept_by must have run on the same
  // pair first.
  rec(a).in_ordered = true;
  rec(b).out_ordered = true;
}

// ---------------------------------------------------------------- prints

void upwa_plan_undi_graph::print(int mode, bool cands, std::ostream& os) {
  os << "\n---- PRINT PLAN UNDI GRAPH TOPOLOGY ----\n" << std::flush;
  plan_undi_graph::print(mode, os);
  // Without cands, only the topology is printed.
  if (!cands) return;
  os << "\n---- PRINT CANDIDATE EDGE LISTS ----\n" << std::flush;
  for (node v : nodes()) print_cand_lists(v, true, os);
}

void upwa_plan_undi_graph::print_cand_lists(node v, bool flag, std::ostream& os) {
  if (!flag) {
    plan_undi_graph::print(v, os);
    return;
  }
  os << "\nin  (" << id(v) << "): " << std::flush;
  // in_cand_edges may recompute candidates, which is why printing is not const.
  for (edge e : in_cand_edges(v)) os << "<-" << id(e) << "- (" << id(opposite(v, e)) << ")  " << std::flush;
  os << "\nout (" << id(v) << "): " << std::flush;
  for (edge e : out_cand_edges(v)) os << "-" << id(e) << "-> (" << id(opposite(v, e)) << ")  " << std::flush;
}
