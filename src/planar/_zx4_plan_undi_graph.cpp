// plan_undi_graph: records, construction, copies, face ids and the building
// of the faces from the rotation.

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>

#include "_zx4_plan_undi_graph.h"

namespace {

// Whether f already lists e, one of whose sides lies in f, and where.
bool listed_in_face(const struct_plan_edge_info& I, face f, list_item& entry) {
  if (I.left_face == f) {
    entry = I.pos_in_left_face_edges;
    return true;
  }
  if (I.right_face == f) {
    entry = I.pos_in_right_face_edges;
    return true;
  }
  return false;
}

// The step leaving the edge's source walks its right side, the other its left.
void put_on_side(struct_plan_edge_info& I, bool from_source, face f, border_step s, list_item entry) {
  if (from_source) {
    I.right_face = f;
    I.right_face_border_step = s;
    I.pos_in_right_face_edges = entry;
  } else {
    I.left_face = f;
    I.left_face_border_step = s;
    I.pos_in_left_face_edges = entry;
  }
}

// Gives a graph back, when it goes, the face records the graph held when
// it came, unless keep_new() was called: a rebuild of the faces that is
// refused halfway leaves the old faces in place. O(1).
class face_records_restorer {
 public:
  explicit face_records_restorer(plan_undi_graph& g) : g_(g), old_(g.get_internal_structures()) {}
  face_records_restorer(const face_records_restorer&) = delete;
  face_records_restorer& operator=(const face_records_restorer&) = delete;
  ~face_records_restorer() {
    if (old_) g_.set_internal_structures(std::move(old_));
  }
  void keep_new() { old_.reset(); }

 private:
  plan_undi_graph& g_;
  std::shared_ptr<plan_undi_graph_structures> old_;
};

}  // namespace

// ---------------------------------------------------------------- records

// The list cells go back to the kit's pool face by face in list order, each
// face's item with its walk and edges: a rebuild, which takes cells again in
// the same pattern, then gets them back in memory order. Freeing the face
// list after all walks instead scatters a rebuild's cells a little more at
// every round.
plan_undi_graph_structures::~plan_undi_graph_structures() {
  while (!f_list.empty()) {
    face f = f_list.pop();
    f->border_steps.clear();
    f->edges.clear();
  }
}

void plan_undi_graph::record_hooks::owner_passed_back(plan_undi_graph& new_owner) {
  for (constraint c : new_owner.all_constraints()) c->set_owner(&new_owner);
}

// ---------------------------------------------------------------- life cycle

plan_undi_graph::plan_undi_graph() {
  local_new();
  node a = new_node(AUTO_ID);
  node b = new_node(AUTO_ID);
  new_edge(a, b, AUTO_ID);
  local_init(0, true);
}

plan_undi_graph::plan_undi_graph(const undi_graph& g, int option, bool err) : undi_graph(g) {
  local_new();
  local_init(option, err);
}

plan_undi_graph::plan_undi_graph(const plan_undi_graph& p) : undi_graph() {
  local_new();
  *this = p;
}

plan_undi_graph::~plan_undi_graph() { local_del(); }

void plan_undi_graph::empty_face_records() {
  plan_undi_graph_structures& S = *p_;
  // Cells back to the pool in the order the destructor gives them back.
  while (!S.f_list.empty()) {
    face f = S.f_list.pop();
    f->border_steps.clear();
    f->edges.clear();
  }
  S.free_step_records.clear();
  S.step_records.clear();
  S.face_records.clear();
  S.face_with_id.clear();
  S.plan_edge_info.clear();
  S.max_face_id = -1;
  S.planarization_result = 0;
}

void plan_undi_graph::copy_reusing_structures(const plan_undi_graph& p) {
  if (&p == this) return;
  undi_graph::copy_reusing_structures(p);
  if (p_.sole_holder())
    empty_face_records();
  else
    local_renew();
  copy_faces_of(p);
}

plan_undi_graph& plan_undi_graph::operator=(const undi_graph& g) {
  if (!g.is_connected()) error_handler(1, "plan_undi_graph::operator=(undi_graph) : not connected");
  if (&g == static_cast<const undi_graph*>(this)) {
    // The faces are built anew on the graph itself; a refused embedding
    // gives the old ones back.
    face_records_restorer old_faces(*this);
    local_renew();
    embed_connected(0, true);
    old_faces.keep_new();
    return *this;
  }
  // Embedded aside and taken over once the faces are built: a planarization
  // that fails leaves this graph as it was.
  plan_undi_graph fresh(g, 0, true);
  plan_undi_graph::share_structures_of(fresh);
  fresh.plan_undi_graph::forget_structures();
  return *this;
}

plan_undi_graph& plan_undi_graph::operator=(const plan_undi_graph& p) {
  if (&p == this) return *this;
  undi_graph::operator=(p);
  local_renew();
  copy_faces_of(p);
  return *this;
}

void plan_undi_graph::copy_faces_of(const plan_undi_graph& p) {
  // The base copy lists the edges in p's order: the two lists are walked
  // side by side. Whether p's step leaves p's source(e) is read from its
  // index (side 0: it leaves p's platform source) and whether set_source has
  // turned e in p, taken here in edge order, so that the walks below need
  // not look at p's edge records.
  struct copied_edge {
    edge c;
    bool turned;
  };
  std::vector<copied_edge> copy_of(static_cast<std::size_t>(p.nodes_and_edges().edge_index_bound()));
  edge c = first_edge();
  for (edge e : p.edges()) {
    copy_of[static_cast<std::size_t>(kit::graph::index(e))] = {c, p.source(e) != kit::graph::source(e)};
    c = succ_edge(c);
  }
  // Every record takes its room once: one edge record per edge, one face id
  // per face.
  p_->plan_edge_info.reserve(static_cast<std::size_t>(nodes_and_edges().edge_index_bound()));
  p_->face_with_id.reserve(static_cast<std::size_t>(p.number_of_faces()));
  p_->face_records.reserve(static_cast<std::size_t>(p.number_of_faces()));
  p_->step_records.reserve(2 * static_cast<std::size_t>(p.number_of_edges()));
  // Each step as append_border_step makes it, written straight: the records
  // are fresh (no emptied step record to serve again), and the copy's
  // platform ends are its ends, so the step leaving the source is side 0.
  plan_undi_graph_structures& S = *p_;
  for (face pf : p.all_faces()) {
    face f = new_face(p.id(pf));
    for (border_step s : pf->border_steps) {
      const copied_edge& ce = copy_of[static_cast<std::size_t>(s->index >> 1)];
      const edge e = ce.c;
      // A loop is never turned, and both its steps are side 0.
      const bool from_source = ((s->index & 1) == 0) != ce.turned;
      const node v = from_source ? kit::graph::source(e) : kit::graph::target(e);
      struct_plan_edge_info& I = S.plan_edge_info[e];
      list_item entry;
      if (!listed_in_face(I, f, entry)) entry = f->edges.append(e);
      border_step b = &S.step_records.emplace_back();
      b->owner_edge = e;
      b->owner_face = f;
      b->start_node = v;
      b->index = 2 * kit::graph::index(e) + (from_source ? 0 : 1);
      b->pos_in_border_steps = f->border_steps.append(b);
      put_on_side(I, from_source, f, b, entry);
    }
  }
}

void plan_undi_graph::clear() {
  undi_graph::clear();
  local_renew();
}

void plan_undi_graph::reserve(int nodes, int edges) {
  undi_graph::reserve(nodes, edges);
  const std::size_t m =
      static_cast<std::size_t>(number_of_edges()) + static_cast<std::size_t>(std::max(edges, 0));
  const std::size_t n =
      static_cast<std::size_t>(number_of_nodes()) + static_cast<std::size_t>(std::max(nodes, 0));
  p_->plan_edge_info.reserve(static_cast<std::size_t>(nodes_and_edges().edge_index_bound()) +
                             static_cast<std::size_t>(std::max(edges, 0)));
  // A connected planar graph has m - n + 2 faces and 2 m steps.
  const std::size_t faces = m + 2 > n ? m + 2 - n : 0;
  p_->step_records.reserve(2 * m);
  p_->face_records.reserve(faces);
  p_->face_with_id.reserve(faces);
}

void plan_undi_graph::steal_from(undi_graph& g, int option, bool err) {
  if (&g == static_cast<undi_graph*>(this)) return;
  // Tested before anything moves, so that g keeps its graph.
  if (!g.is_connected()) error_handler(1, "plan_undi_graph::local_init : graph is not connected");
  // Embedded aside and taken over once the faces are built: a refused
  // planarization leaves this graph as it was (and g empty).
  plan_undi_graph fresh(empty_graph_tag{});
  fresh.undi_graph::share_structures_of(g);
  g.forget_structures();
  fresh.embed_connected(option, err);
  plan_undi_graph::share_structures_of(fresh);
  fresh.plan_undi_graph::forget_structures();
}

// ---------------------------------------------------------------- building the faces

bool plan_undi_graph::has_same_face_constraint() const {
  for (constraint c : all_constraints()) {
    int t = type_of_constraint(c);
    if (t == SAME_FACE_NODES || t == SAME_FACE_ORDERED_NODES) return true;
  }
  return false;
}

// ---- planarization hook ------------------------------------------------
// Graphs that cannot keep their rotation (not planar, or carrying a same-face
// constraint) are planarized here, and only here.
int plan_undi_graph::planarize_for_faces(int option) { return planarize(option); }

void plan_undi_graph::local_init(int option, bool err) {
  if (!is_connected()) error_handler(1, "plan_undi_graph::local_init : graph is not connected");
  embed_connected(option, err);
}

void plan_undi_graph::embed_connected(int option, bool err) {
  const bool same_face = has_same_face_constraint();
  // Records without faces, which a walk of the rotation that fails to close
  // leaves holding some.
  const bool no_faces_before = number_of_faces() == 0;
  int result = 0;
  if (same_face || !build_faces()) {
    if (option == 0) {
      if (same_face || !make_planar_embedding()) result = planarize_for_faces(0);
    } else if (option == 1) {
      result = planarize_for_faces(1);
    }
    // A failed planarization leaves the base graph as it was; refused here,
    // before the faces are made anew, it leaves the faces and the crossing
    // count as they were too.
    if (err && result == INT_MAX) {
      if (no_faces_before && !same_face) local_renew();
      error_handler(1, "plan_undi_graph::local_init : embedding not found");
    }
    local_renew();
    build_faces();
  }
  p_->planarization_result = result;
}

bool plan_undi_graph::build_faces() {
  const long long limit = 2LL * number_of_edges();
  long long added = 0;
  const int expected_faces = number_of_edges() - number_of_nodes() + 2;
  if (expected_faces > 0) {
    p_->face_with_id.reserve(static_cast<std::size_t>(expected_faces));
    p_->face_records.reserve(static_cast<std::size_t>(expected_faces));
  }
  p_->step_records.reserve(static_cast<std::size_t>(limit));
  p_->plan_edge_info.reserve(static_cast<std::size_t>(nodes_and_edges().edge_index_bound()));
  for (node v0 : nodes()) {
    for (edge e0 = undi_graph::first_adj_edge(v0); e0 != NULL_EDGE; e0 = undi_graph::adj_succ(e0, v0)) {
      if (right_face_moving_along_edge(e0, v0) != NULL_FACE) continue;
      face f = new_face(AUTO_ID);
      edge e = e0;
      node v = v0;
      do {
        if (added >= limit) return false;
        set_face_of_border_step(e, v, f);
        ++added;
        node w = opposite(v, e);
        e = undi_graph::cyclic_adj_succ(e, w);
        v = w;
      } while (right_face_moving_along_edge(e, v) == NULL_FACE);
      if (e != e0) return false;
    }
  }
  return number_of_faces() == number_of_edges() - number_of_nodes() + 2;
}

// ---------------------------------------------------------------- faces and counts

face plan_undi_graph::first_face() const {
  list_item it = p_->f_list.first();
  return it == nullptr ? NULL_FACE : p_->f_list[it];
}

face plan_undi_graph::last_face() const {
  list_item it = p_->f_list.last();
  return it == nullptr ? NULL_FACE : p_->f_list[it];
}

face plan_undi_graph::succ_face(face f) const {
  list_item it = p_->f_list.succ(f->pos_in_f_list);
  return it == nullptr ? NULL_FACE : p_->f_list[it];
}

face plan_undi_graph::pred_face(face f) const {
  list_item it = p_->f_list.pred(f->pos_in_f_list);
  return it == nullptr ? NULL_FACE : p_->f_list[it];
}

int plan_undi_graph::degree(face f, bool count_border_steps) const {
  return count_border_steps ? f->border_steps.size() : f->edges.size();
}

int plan_undi_graph::number_of_crossings() const {
  if (p_->planarization_result == INT_MAX) return INT_MAX;
  int n = 0;
  for (node v : nodes())
    if (node_has_marker(v, MARKER_CROSSING_NODE)) ++n;
  return n;
}

face plan_undi_graph::corresponding_face(face f, const plan_undi_graph& p) const {
  return f == NULL_FACE ? NULL_FACE : find_face(p.id(f));
}

border_step plan_undi_graph::corresponding_border_step(border_step s, const plan_undi_graph& p) const {
  if (s == NULL_BORDER_STEP) return NULL_BORDER_STEP;
  edge e = find_edge(p.id(s->owner_edge));
  node v = find_node(p.id(s->start_node));
  if (e == NULL_EDGE || v == NULL_NODE) return NULL_BORDER_STEP;
  return border_step_moving_along_edge(e, v);
}

// ---------------------------------------------------------------- face ids

void plan_undi_graph::check_face_id(int id, face f) const {
  if (id < -1) error_handler(1, "plan_undi_graph::assign_id(face) : illegal id.");
  if (id == AUTO_ID) {
    if (p_->max_face_id == INT_MAX) error_handler(1, "plan_undi_graph::assign_id(face) : no free id left.");
  } else if (id <= p_->max_face_id) {
    face holder = find_face(id);
    if (holder != NULL_FACE && holder != f) error_handler(1, "undi_graph::assign_id(face) : duplicate id.");
  }
}

void plan_undi_graph::check_new_face_id(int id) const { check_face_id(id, NULL_FACE); }

void plan_undi_graph::check_id_room(int max_id, long long needed, const char* refusal) {
  if (needed > 0 && static_cast<long long>(max_id) > static_cast<long long>(INT_MAX) - needed)
    error_handler(1, refusal);
}

void plan_undi_graph::assign_id(face f, int id) {
  // Every test comes before the first change, so that a refused id leaves the
  // face as it was.
  check_face_id(id, f);
  if (f->id != -1 && find_face(f->id) == f) p_->face_with_id.undefine(f->id);
  if (id == AUTO_ID)
    id = generate_face_id();
  else if (id > p_->max_face_id)
    p_->max_face_id = id;
  p_->face_with_id.set(id, f);
  f->id = id;
}

int plan_undi_graph::generate_face_id() { return ++p_->max_face_id; }

void plan_undi_graph::rise_max_ids_to(const plan_undi_graph& g) {
  undi_graph::rise_max_ids_to(g);
  if (g.p_->max_face_id < p_->max_face_id)
    error_handler(1, "plan_undi_graph::rise_max_ids_to : max face id too low");
  p_->max_face_id = g.p_->max_face_id;
}

// Sums stay at or below 2^40, beyond every id room, so that no bound
// overflows however many parts it adds.
plan_undi_graph::id_need& plan_undi_graph::id_need::operator+=(const id_need& more) {
  static constexpr long long beyond = 1LL << 40;
  auto add = [](long long a, long long b) {
    return std::min(std::min(a, beyond) + std::min(b, beyond), beyond);
  };
  nodes = add(nodes, more.nodes);
  edges = add(edges, more.edges);
  faces = add(faces, more.faces);
  constraints = add(constraints, more.constraints);
  return *this;
}

bool plan_undi_graph::ids_left_cover(const id_need& need) const {
  auto room = [](int max_id) { return static_cast<long long>(INT_MAX) - max_id; };
  return need.nodes <= room(get_max_node_id()) && need.edges <= room(get_max_edge_id()) &&
         need.faces <= room(p_->max_face_id) && need.constraints <= room(get_max_constraint_id());
}

void plan_undi_graph::recompute_max_face_id() {
  int m = -1;
  for (face f : p_->f_list) m = std::max(m, f->id);
  p_->max_face_id = m;
}

// ---------------------------------------------------------------- face and step primitives

face plan_undi_graph::new_face(int id) {
  kit::stable_store<struct_face>& R = p_->face_records;
  const int i = static_cast<int>(R.size());
  if (i == INT_MAX) error_handler(1, "plan_undi_graph::new_face : no free face index left.");
  check_new_face_id(id);
  face f = &R.emplace_back(p_.get().get(), i);
  f->pos_in_f_list = p_->f_list.append(f);
  assign_id(f, id);
  return f;
}

void plan_undi_graph::del_face(face f) {
  if (f->id != -1 && find_face(f->id) == f) p_->face_with_id.undefine(f->id);
  p_->f_list.erase(f->pos_in_f_list);
  f->pos_in_f_list = nullptr;
  // The steps that an edit has already moved into another face stay there.
  for (border_step s : f->border_steps)
    if (s->owner_face == f) drop_border_step(s);
  f->border_steps.clear();
  f->edges.clear();
}

border_step plan_undi_graph::make_border_step(edge e, node v, face f) {
  plan_undi_graph_structures& S = *p_;
  border_step s;
  if (S.free_step_records.empty()) {
    s = &S.step_records.emplace_back();
  } else {
    s = S.free_step_records.back();
    S.free_step_records.pop_back();
  }
  s->owner_edge = e;
  s->owner_face = f;
  s->start_node = v;
  s->pos_in_border_steps = nullptr;
  s->index = 2 * kit::graph::index(e) + (kit::graph::source(e) == v ? 0 : 1);
  return s;
}

void plan_undi_graph::drop_border_step(border_step s) {
  if (s->owner_edge == NULL_EDGE) return;  // already free
  p_->free_step_records.push_back(s);      // first: when it fails, nothing has changed
  s->owner_edge = NULL_EDGE;
  s->owner_face = NULL_FACE;
  s->start_node = NULL_NODE;
  s->pos_in_border_steps = nullptr;
}

void plan_undi_graph::set_side(edge e, node v, face f, border_step s, list_item entry) {
  put_on_side(info(e), v == source(e), f, s, entry);
}

void plan_undi_graph::set_face_of_border_step(edge e, node v, face f) {
  // A step whose node is no end of its edge would stand in the walk with no
  // edge record pointing at it. The platform graph's ends are the edge's
  // ends (set_source only tells which of them is the source).
  if (v != kit::graph::source(e) && v != kit::graph::target(e))
    error_handler(1, "plan_undi_graph::set_face_of_border_step : invalid (edge,node) pair");
  append_border_step(e, v, f);
}

void plan_undi_graph::append_border_step(edge e, node v, face f) {
  // The edge's record is looked up once: nothing below moves the records.
  struct_plan_edge_info& I = p_->plan_edge_info[e];
  list_item entry;
  if (!listed_in_face(I, f, entry)) entry = f->edges.append(e);
  border_step s = make_border_step(e, v, f);
  s->pos_in_border_steps = f->border_steps.append(s);
  put_on_side(I, v == source(e), f, s, entry);
}

void plan_undi_graph::set_right_face_moving_along_edge(edge e, node v, edge e_ref, node v_ref, int dir) {
  if (v != kit::graph::source(e) && v != kit::graph::target(e))
    error_handler(1, "plan_undi_graph::set_right_face_moving_along_edge : invalid (edge,node) pair");
  if (v_ref != kit::graph::source(e_ref) && v_ref != kit::graph::target(e_ref))
    error_handler(1,
                  "plan_undi_graph::set_right_face_moving_along_edge : invalid reference (edge,node) pair");
  border_step r = border_step_moving_along_edge(e_ref, v_ref);
  face f = r->owner_face;
  const list_item at = r->pos_in_border_steps;
  struct_plan_edge_info& I = p_->plan_edge_info[e];
  list_item entry;
  if (!listed_in_face(I, f, entry)) entry = f->edges.insert(e, pos_in_edges(e_ref, f), dir);
  border_step s = make_border_step(e, v, f);
  s->pos_in_border_steps = f->border_steps.insert(s, at, dir);
  put_on_side(I, v == source(e), f, s, entry);
}

void plan_undi_graph::reset_edge_info(edge e) {
  struct_plan_edge_info& I = info(e);
  I.left_face = I.right_face = NULL_FACE;
  I.left_face_border_step = I.right_face_border_step = NULL_BORDER_STEP;
}

node plan_undi_graph::new_node(int id) { return undi_graph::new_node(id); }

edge plan_undi_graph::new_edge(node a, edge x, node b, int id) {
  edge e = undi_graph::new_edge(a, x, b, id, kit::after);
  reset_edge_info(e);
  return e;
}

edge plan_undi_graph::new_edge(node a, node b, int id) {
  edge e = undi_graph::new_edge(a, b, id);
  reset_edge_info(e);
  return e;
}

// ---------------------------------------------------------------- diagnostics

bool plan_undi_graph::internal_consistency_check() const {
  undi_graph::internal_consistency_check();
  auto fail = [](const char* what) {
    error_handler(1, std::string("plan_undi_graph::internal_consistency_check() ") + what);
  };
  const kit::graph& G = nodes_and_edges();
  // Which face's edge list an edge was last seen in, and the faces met for
  // each edge through its steps.
  edge_map<face> listed_in(G, NULL_FACE);
  edge_map<face> met1(G, NULL_FACE), met2(G, NULL_FACE);
  edge_map<int> met_count(G, 0);
  for (list_item it : p_->f_list.items()) {
    face f = p_->f_list[it];
    // Every face is found by its id, which lies within the ids handed out:
    // two faces never share an id, as only one of them could be found by it.
    if (f->id < 0 || f->id > p_->max_face_id) fail("face: id out of range");
    const face by_id = find_face(f->id);
    if (by_id == NULL_FACE) fail("face_with_id: face not found by its id");
    if (by_id != f) fail("face_with_id: id held by another face");
    if (f->get_owner() != this) fail("face: wrong 'owner'");
    if (f->pos_in_f_list != it) fail("face: wrong 'pos_in_f_list'");
    for (edge e : f->edges) listed_in[e] = f;
    for (list_item si : f->border_steps.items()) {
      border_step b = f->border_steps[si];
      if (listed_in[b->owner_edge] != f)
        fail("border step: wrong 'owner_edge' does not belong to the 'owner_face'");
      if (b->owner_face != f) fail("border step: wrong 'owner_face'");
      if (b->pos_in_border_steps != si) fail("border step: wrong 'pos_in_border_steps'");
      int& k = met_count[b->owner_edge];
      (k == 0 ? met1 : met2)[b->owner_edge] = f;
      ++k;
    }
  }
  for (edge e : edges()) {
    const struct_plan_edge_info& I = info(e);
    auto met = [&](face f) {
      return f != NULL_FACE && ((met_count[e] >= 1 && met1[e] == f) || (met_count[e] >= 2 && met2[e] == f));
    };
    if (!met(I.left_face)) fail("edge: wrong 'left_face' (1)");
    if (!met(I.right_face)) fail("edge: wrong 'right_face' (1)");
    if (I.left_face_border_step == NULL_BORDER_STEP || I.left_face_border_step->owner_edge != e)
      fail("edge: wrong 'left_face_border_step'");
    if (I.right_face_border_step == NULL_BORDER_STEP || I.right_face_border_step->owner_edge != e)
      fail("edge: wrong 'right_face_border_step'");
    if (I.pos_in_left_face_edges == nullptr || I.left_face->edges[I.pos_in_left_face_edges] != e)
      fail("edge: wrong pos_in_left_face_edges");
    if (I.pos_in_right_face_edges == nullptr || I.right_face->edges[I.pos_in_right_face_edges] != e)
      fail("edge: wrong pos_in_right_face_edges");
    if (I.left_face_border_step->owner_face != I.left_face) fail("edge: wrong 'left_face' (2)");
    if (I.right_face_border_step->owner_face != I.right_face) fail("edge: wrong 'right_face' (2)");
    if (I.left_face_border_step->start_node != target(e)) fail("border_step: start_node != target(e)");
    if (I.right_face_border_step->start_node != source(e)) fail("border_step: start_node != source(e)");
    if (met_count[e] != 2) fail("edge: edge must belong to two and only two faces");
  }
  return true;
}
