// dime_orth_plan_undi_graph: records, construction, copies, moves, the setters
// of headings and positions, the algorithm selector and the headings.

#include "_zx4_dime_orth_plan_undi_graph.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_constraint_kinds.h"
#include "_zx4_layout_algorithms.h"

// ---------------------------------------------------------------- records

bool dime_orth_plan_undi_graph::node_records_fit() const {
  // The node table lies inside the base records, so its address stands for
  // theirs, read without taking a share of them.
  return r_ && r_->nodes_address == &nodes_and_edges();
}

// Headings are valid only while bound to the present step index domain. A rebuild of the faces
// changes that domain and makes this false; readers then see NO_HEADING and writers bind again
// first.
bool dime_orth_plan_undi_graph::step_records_fit() const {
  return r_ && r_->faces_address == border_step_index_kind::domain_of(*this);
}

// Every node position goes back to (0,0) and every bend list is emptied, sized on the present node
// and edge table. Storing that table's address keeps node_records_fit true until the table is
// replaced.
void dime_orth_plan_undi_graph::bind_node_records() {
  r_->node_positions.init(nodes_and_edges(), point(0, 0));
  r_->bend_positions.init(nodes_and_edges(), list<point>());
  r_->nodes = undi_graph::get_internal_structures();
  r_->nodes_address = &nodes_and_edges();
}

// Every heading starts as NO_HEADING, on the present faces.
void dime_orth_plan_undi_graph::bind_step_records() {
  r_->headings.init(*this, NO_HEADING);
  r_->faces = plan_undi_graph::get_internal_structures();
  r_->faces_address = border_step_index_kind::domain_of(*this);
}

// The records are renewed before binding, since both binds write into r_. The initial heading is
// cleared here, but the frozen flag is left as it is.
void dime_orth_plan_undi_graph::local_new() {
  r_.renew();
  bind_node_records();
  bind_step_records();
  initial_heading_ = NO_HEADING;
}

// Only this graph's share of the records is let go; another graph sharing them keeps them.
void dime_orth_plan_undi_graph::local_del() { r_.release(); }

void dime_orth_plan_undi_graph::local_renew() {
  local_del();
  local_new();
}

// Hands out this graph's flags and its shared records so that share_structures_of can give another
// graph the very same records.
void dime_orth_plan_undi_graph::local_get(bool& frozen, heading_type& initial,
                                          std::shared_ptr<structures>& records) const {
  frozen = positions_frozen_;
  initial = initial_heading_;
  records = r_.get();
}

// Takes the records as they are, without binding them again; node_records_fit and step_records_fit
// then tell whether they suit this graph's tables.
void dime_orth_plan_undi_graph::local_set(bool frozen, heading_type initial,
                                          std::shared_ptr<structures> records) {
  positions_frozen_ = frozen;
  initial_heading_ = initial;
  r_.set(std::move(records));
}

// ---------------------------------------------------------------- life cycle

dime_orth_plan_undi_graph::dime_orth_plan_undi_graph() {
  // Records must exist before local_init, because local_init writes pins and headings through
  // them.
  local_new();
  local_init(DIME_RECTANGULAR_FLOW);
}

dime_orth_plan_undi_graph::dime_orth_plan_undi_graph(const undi_graph& ug, int algorithm) {
  // The count of split faces is not passed back by this form.
  int faces_split = 0;
  // The base graph is filled first, so the records bound by local_new are sized on the copied
  // tables.
  orth_plan_undi_graph::operator=(ug);
  local_new();
  local_init(algorithm, NO_HEADING, faces_split);
}

// faces_split is written only by the regular-face algorithms; with rectangular ones the caller's
// value stays.
dime_orth_plan_undi_graph::dime_orth_plan_undi_graph(const undi_graph& ug, int algorithm, int& faces_split) {
  orth_plan_undi_graph::operator=(ug);
  local_new();
  local_init(algorithm, NO_HEADING, faces_split);
}

dime_orth_plan_undi_graph::dime_orth_plan_undi_graph(const plan_undi_graph& pug, int algorithm) {
  int faces_split = 0;
  orth_plan_undi_graph::operator=(pug);
  local_new();
  local_init(algorithm, NO_HEADING, faces_split);
}

dime_orth_plan_undi_graph::dime_orth_plan_undi_graph(const plan_undi_graph& pug, int algorithm,
                                                     int& faces_split) {
  orth_plan_undi_graph::operator=(pug);
  local_new();
  local_init(algorithm, NO_HEADING, faces_split);
}

// build_from_orth also turns edges back to O's directions after dimensioning.
dime_orth_plan_undi_graph::dime_orth_plan_undi_graph(const orth_plan_undi_graph& O, int algorithm) {
  int faces_split = 0;
  build_from_orth(O, algorithm, NO_HEADING, faces_split);
}

dime_orth_plan_undi_graph::dime_orth_plan_undi_graph(const orth_plan_undi_graph& O, int algorithm,
                                                     heading_type h) {
  int faces_split = 0;
  build_from_orth(O, algorithm, h, faces_split);
}

dime_orth_plan_undi_graph::dime_orth_plan_undi_graph(const orth_plan_undi_graph& O, int algorithm,
                                                     heading_type h, int& faces_split) {
  build_from_orth(O, algorithm, h, faces_split);
}

// copy_from needs r_ to exist, for its sole-holder test, so local_new comes first.
dime_orth_plan_undi_graph::dime_orth_plan_undi_graph(const dime_orth_plan_undi_graph& D)
    : orth_plan_undi_graph() {
  local_new();
  copy_from(D);
}

// Releases this graph's share of the records.
dime_orth_plan_undi_graph::~dime_orth_plan_undi_graph() { local_del(); }

// The new layout is built in a separate graph; this one is touched only by take_over at the end,
// so a failure before then leaves it as it was.
dime_orth_plan_undi_graph& dime_orth_plan_undi_graph::operator=(const undi_graph& ug) {
  // Compared through the base pointer, because ug is seen as an undi_graph.
  if (&ug == static_cast<const undi_graph*>(this)) return *this;
  dime_orth_plan_undi_graph fresh{aside_tag{}};
  // The flags go over first so that the layout done in fresh honours them.
  give_flags_to(fresh);
  fresh.assign_and_lay_out(ug);
  fresh.local_new();
  fresh.local_init(DIME_RECTANGULAR_FLOW);
  take_over(fresh);
  return *this;
}

dime_orth_plan_undi_graph& dime_orth_plan_undi_graph::operator=(const plan_undi_graph& pug) {
  if (&pug == static_cast<const plan_undi_graph*>(this)) return *this;
  dime_orth_plan_undi_graph fresh{aside_tag{}};
  give_flags_to(fresh);
  fresh.assign_and_lay_out(pug);
  fresh.local_new();
  fresh.local_init(DIME_RECTANGULAR_FLOW);
  take_over(fresh);
  return *this;
}

// build_from_orth does the copy, the dimensioning and the turning back of directions in fresh.
dime_orth_plan_undi_graph& dime_orth_plan_undi_graph::operator=(const orth_plan_undi_graph& O) {
  if (&O == static_cast<const orth_plan_undi_graph*>(this)) return *this;
  dime_orth_plan_undi_graph fresh{aside_tag{}};
  int faces_split = 0;
  fresh.build_from_orth(O, DIME_RECTANGULAR_FLOW, NO_HEADING, faces_split);
  take_over(fresh);
  return *this;
}

// This graph shares fresh's structures, then fresh drops them, so when fresh is destroyed they
// live on only here.
void dime_orth_plan_undi_graph::take_over(dime_orth_plan_undi_graph& fresh) {
  share_structures_of(fresh);
  fresh.forget_structures();
}

// Only the frozen layout flag and the diagnostic output flag are carried over.
void dime_orth_plan_undi_graph::give_flags_to(dime_orth_plan_undi_graph& fresh) const {
  if (layout_is_frozen()) fresh.freeze_layout();
  if (diagnostic_output_is_enabled()) fresh.enable_diagnostic_output();
}

// Self-assignment is caught inside copy_from.
dime_orth_plan_undi_graph& dime_orth_plan_undi_graph::operator=(const dime_orth_plan_undi_graph& D) {
  copy_from(D);
  return *this;
}

// The base is cleared first; the renewed records are then bound on the emptied tables.
void dime_orth_plan_undi_graph::clear() {
  orth_plan_undi_graph::clear();
  local_renew();
}

// ---------------------------------------------------------------- computing

void dime_orth_plan_undi_graph::local_init(int algorithm) {
  // Any count of split faces is dropped.
  int faces_split = 0;
  local_init(algorithm, NO_HEADING, faces_split);
}

void dime_orth_plan_undi_graph::local_init(int algorithm, heading_type h, int& faces_split) {
  // The range is checked here; init_headings_and_bend_positions checks again which family the
  // number belongs to.
  if (algorithm < DIME_FIRST || algorithm > DIME_LAST)
    error_handler(1,
                  "dime_orth_plan_undi_graph::init_headings_and_bend_positions : invalid algorithm selected");
  // The new positions are not frozen yet.
  positions_frozen_ = false;
  // Node positions restart at (0,0) on the present tables before anything is computed.
  bind_node_records();
  // The constraints' pins go to the steps before the maps see any deletion;
  // the list is walked before any constraint is deleted.
  for (constraint c : all_constraints()) {
    // Only constraints that fix where an edge attaches relative to the previous corner are turned
    // into pins.
    if (type_of_constraint(c) != EDGE_ATTACHMENT_WRT_PREVIOUS_CORNER) continue;
    const auto* a = static_cast<const struct_constraint_edge_attachment_wrt_previous_corner*>(c);
    const edge e = a->get_edge();
    const node v = a->get_node();
    // The pin goes on the step of e that starts at the end other than the constraint's node.
    set_pin_number_of_border_step(border_step_moving_along_edge(e, opposite(v, e)), a->get_value());
  }
  // Once they are turned into pins, these constraints are gone, so a later local_init finds none
  // to pin again.
  del_constraints_type(EDGE_ATTACHMENT_WRT_PREVIOUS_CORNER);
  // The headings are set here, and the positions are computed by the chosen algorithm.
  init_headings_and_bend_positions(algorithm, h, faces_split);
}

void dime_orth_plan_undi_graph::init_headings_and_bend_positions(int algorithm, heading_type h,
                                                                 int& faces_split) {
  // The number is looked at before anything is stored: a refused one leaves
  // the initial heading as it was.
  if (!dime_on_rectangular_faces(algorithm) && !dime_on_regular_faces(algorithm))
    error_handler(1,
                  "dime_orth_plan_undi_graph::init_headings_and_bend_positions : invalid algorithm selected");
  // Stored before the work, because init_headings reads it, and EAST replaces NO_HEADING there.
  initial_heading_ = h;
  // Rectangular-face algorithms leave faces_split as it was.
  if (dime_on_rectangular_faces(algorithm))
    init_headings_and_positions(algorithm);
  else
    faces_split = init_headings_and_positions_with_regularity(algorithm);
}

void dime_orth_plan_undi_graph::init_headings() {
  const face first = first_face();
  // A graph with no faces, or whose first face has no steps.
  if (first == NULL_FACE || first_border_step(first) == NULL_BORDER_STEP) {
    // Nothing to head: a graph without edges.
    if (initial_heading_ == NO_HEADING) initial_heading_ = EAST;
    return;
  }
  // A rebuild of the faces leaves the reference step naming a record that is
  // gone: it is looked for among the present steps, never read.
  border_step ref = reference_border_step();
  // Each step of each face is compared with the reference by value only, so a stale reference is
  // never read.
  bool present = false;
  for (face f : all_faces())
    for (border_step s : f->border_steps) present = present || s == ref;
  if (!present) {
    ref = first_border_step(first);
    set_reference_border_step(ref);
  }
  // Rebinding clears every heading, so the walk starts from the reference step alone and never
  // mixes in headings left over from an earlier run.
  bind_step_records();
  if (initial_heading_ == NO_HEADING) initial_heading_ = EAST;
  // The opposite step gets the heading reached after this step's bends, reversed.
  set_heading_of_border_step_and_opposite(ref, initial_heading_);

  // Breadth first over the faces through opposite steps. A face taken before
  // any of its steps has a heading goes back to the end of the queue; once
  // every face left in the queue has been taken so without a heading set in
  // between, no heading can reach them.
  face_array<char> queued(*this, 0);
  std::vector<face> queue;
  queue.push_back(owner_face(ref));
  queued[owner_face(ref)] = 1;
  int reached = 1;
  std::size_t head = 0;
  std::size_t idle = 0;  // faces taken in a row without a heading
  while (head < queue.size()) {
    const face f = queue[head++];
    const border_step s = first_border_step_with_heading(f);
    if (s == NULL_BORDER_STEP) {
      queue.push_back(f);
      // The walk gives up once every face still waiting has been taken in a row without a heading.
      // For example, with queue [A,B] and neither headed: A is re-queued, idle 1 < 2; B is
      // re-queued, idle 2 >= 4-2, and the loop breaks.
      if (++idle >= queue.size() - head) break;
      continue;
    }
    idle = 0;
    border_step prev = s;
    // Going round the face from the headed step, each step's heading is derived from the step
    // before it, and its opposite step gets one too.
    for (border_step t = cyclic_succ_border_step(s); t != s; t = cyclic_succ_border_step(t)) {
      set_heading_of_border_step_and_opposite(t, heading_after_border_step(prev));
      prev = t;
    }
    // Neighbouring faces are queued across each step only once; queued keeps a face from entering
    // the queue twice.
    for (border_step t : f->border_steps) {
      const face g = owner_face(opposite_border_step(t));
      if (!queued[g]) {
        queued[g] = 1;
        ++reached;
        queue.push_back(g);
      }
    }
  }
  // idle > 0 means the loop broke with faces still unheaded; reached short of the face count means
  // some face was never queued at all.
  if (idle > 0 || reached < number_of_faces())
    error_handler(1,
                  "dime_orth_plan_undi_graph::init_headings : a face gets no heading (graph not connected or "
                  "a 0-degree corner)");
}

void dime_orth_plan_undi_graph::build_from_orth(const orth_plan_undi_graph& O, int algorithm, heading_type h,
                                                int& faces_split) {
  // The base copy is taken without O's records; local_new then binds fresh ones on it.
  orth_plan_undi_graph::copy_from(O);
  local_new();
  local_init(algorithm, h, faces_split);
  // This runs last, because dimensioning may have turned or split edges.
  restore_directions_of(O);
}

void dime_orth_plan_undi_graph::restore_directions_of(const orth_plan_undi_graph& O) {
  // Dimensioning may have split an edge into pieces with new ends (bend and
  // fork nodes) or removed ids; only a piece that still runs between O's
  // ends the wrong way round is turned.
  for (edge q : O.edges()) {
    const edge r = find_edge(O.id(q));
    if (r == NULL_EDGE) continue;
    // For example, if q runs a to b and the edge with q's id now runs b to a, the target matches a
    // and the source does not, so it is turned. A piece running a to a new bend node x is left
    // alone.
    if (id(target(r)) == O.id(O.source(q)) && id(source(r)) != O.id(O.source(q))) set_source(r, target(r));
  }
}

// ---------------------------------------------------------------- copies and moves

void dime_orth_plan_undi_graph::copy_from(const dime_orth_plan_undi_graph& D) { copy_from(D, false); }

void dime_orth_plan_undi_graph::assign_reusing_structures(const dime_orth_plan_undi_graph& D) {
  // The records are emptied in place when this graph holds them alone, instead of being renewed.
  copy_from(D, true);
}

void dime_orth_plan_undi_graph::copy_from(const dime_orth_plan_undi_graph& D, bool reuse) {
  // Without this guard a self-copy would clear the records it is about to read.
  if (&D == this) return;
  orth_plan_undi_graph::copy_from(D, reuse);
  // Records shared with another graph are never emptied in place; renewing gives this graph its
  // own records instead.
  if (reuse && r_.sole_holder()) {
    // local_renew with the records emptied in place (the flags are copied
    // below).
    bind_node_records();
    bind_step_records();
  } else {
    local_renew();
  }
  positions_frozen_ = D.positions_frozen_;
  initial_heading_ = D.initial_heading_;
  // The copy lists nodes, edges, faces and each face's steps in D's order
  // (the base copies build it so), so the two graphs are walked side by side
  // and every record pairs with the one in the same place. The records are
  // bound once and written straight.
  if (!node_records_fit()) bind_node_records();
  if (!step_records_fit()) bind_step_records();
  structures& R = *r_;
  // If D's node records are stale, every node here gets (0,0) and no bends are copied.
  const bool positions = D.node_records_fit();
  R.node_positions.reserve(static_cast<std::size_t>(nodes_and_edges().node_index_bound()));
  // Pairing relies on the copy keeping D's node order; the node at the same place gets D's
  // position.
  node w = first_node();
  for (node v : D.nodes()) {
    R.node_positions[w] = positions ? D.r_->node_positions.get(v) : point(0, 0);
    w = succ_node(w);
  }
  if (positions) {
    edge r = first_edge();
    for (edge q : D.edges()) {
      const list<point>& B = D.r_->bend_positions.get(q);
      // Empty lists are skipped because binding already emptied every bend list.
      if (!B.empty()) R.bend_positions[r] = B;
      r = succ_edge(r);
    }
  }
  const bool headings = D.step_records_fit();
  R.headings.reserve(static_cast<std::size_t>(border_step_index_bound()));
  const list<face>& mine = all_faces();
  list_item at = mine.first();
  for (face f : D.all_faces()) {
    const list<border_step>& walk = mine[at]->border_steps;
    list_item t = walk.first();
    for (border_step s : f->border_steps) {
      // Steps pair by place within faces in the same order; stale headings in D come over as
      // NO_HEADING.
      R.headings[walk[t]] = headings ? D.r_->headings.get(s) : NO_HEADING;
      t = walk.succ(t);
    }
    at = mine.succ(at);
  }
}

void dime_orth_plan_undi_graph::reserve(int nodes, int edges) {
  orth_plan_undi_graph::reserve(nodes, edges);
  // Room is the present index bound plus the requested extra, with negative requests counted as 0.
  // For example, an edge bound of 10 and 5 extra edges give 15 bend slots and 30 heading slots.
  const std::size_t node_bound = static_cast<std::size_t>(nodes_and_edges().node_index_bound()) +
                                 static_cast<std::size_t>(std::max(nodes, 0));
  const std::size_t edge_bound = static_cast<std::size_t>(nodes_and_edges().edge_index_bound()) +
                                 static_cast<std::size_t>(std::max(edges, 0));
  if (!node_records_fit()) bind_node_records();
  if (!step_records_fit()) bind_step_records();
  r_->node_positions.reserve(node_bound);
  r_->bend_positions.reserve(edge_bound);
  // Doubled because each edge gives two border steps.
  r_->headings.reserve(2 * edge_bound);
}

// Nodes and edges pair by id, and those not found here are skipped.
void dime_orth_plan_undi_graph::copy_positions_from(const dime_orth_plan_undi_graph& D) {
  for (node v : D.nodes()) {
    const node w = find_node(D.id(v));
    if (w != NULL_NODE) set_position_of_node(w, D.position_of_node(v));
  }
  for (edge q : D.edges()) {
    const edge r = find_edge(D.id(q));
    if (r == NULL_EDGE) continue;
    const node from = find_node(D.id(D.source(q)));
    if (from == NULL_NODE) continue;
    // D's bends are read from D's source end and written from the matching node here, so they stay
    // in the right order even if the edge runs the other way in this graph.
    set_position_of_bends_along_edge(r, from, D.stored_bends(q));
  }
}

template <class Source>
void dime_orth_plan_undi_graph::steal_laid_out_aside(Source& g) {
  if (&g == static_cast<Source*>(this)) return;
  // Through the orthogonal steal, which leaves g as it was when the layout
  // fails; should the dimensioning fail after it, g has given its structures
  // away, and this graph is still what it was.
  dime_orth_plan_undi_graph fresh{aside_tag{}};
  give_flags_to(fresh);
  // The last argument tells the orthogonal steal to work aside, as the comment above describes.
  fresh.orth_plan_undi_graph::steal_from(g, ORTH_OPTIMAL, true);
  fresh.local_new();
  // Dimensioning always uses the rectangular-flow algorithm here.
  fresh.local_init(DIME_RECTANGULAR_FLOW);
  take_over(fresh);
}

void dime_orth_plan_undi_graph::steal_from(undi_graph& ug) { steal_laid_out_aside(ug); }

void dime_orth_plan_undi_graph::steal_from(plan_undi_graph& pug) { steal_laid_out_aside(pug); }

void dime_orth_plan_undi_graph::steal_from(dime_orth_plan_undi_graph& D) {
  if (&D == this) return;
  dime_orth_plan_undi_graph fresh{aside_tag{}};
  // fresh takes D's base graph, gets new records and is dimensioned again, so D's positions and
  // headings are not carried over.
  fresh.orth_plan_undi_graph::share_structures_of(D);
  fresh.local_new();
  fresh.local_init(DIME_RECTANGULAR_FLOW);
  // Only D's base structures are dropped; D's own records are left to it.
  D.orth_plan_undi_graph::forget_structures();
  take_over(fresh);
}

void dime_orth_plan_undi_graph::share_structures_of(dime_orth_plan_undi_graph& D) {
  if (&D == this) return;
  orth_plan_undi_graph::share_structures_of(D);
  bool frozen = false;
  heading_type initial = NO_HEADING;
  std::shared_ptr<structures> records;
  D.local_get(frozen, initial, records);
  // After this, both graphs hold one record set, so a write through either one shows in the other.
  local_set(frozen, initial, std::move(records));
}

void dime_orth_plan_undi_graph::forget_structures() {
  orth_plan_undi_graph::forget_structures();
  // New empty records are bound, so this graph no longer shares the old ones.
  local_new();
}

// ---------------------------------------------------------------- headings and positions

heading_type dime_orth_plan_undi_graph::initial_heading_of_border_step(border_step s) const {
  // Stale records read as no heading instead of indexing a gone step.
  if (!step_records_fit()) return NO_HEADING;
  return r_->headings.get(s);
}

void dime_orth_plan_undi_graph::set_heading_of_border_step(border_step s, heading_type h) {
  // Writing to stale records first rebinds them, which clears every other heading.
  if (!step_records_fit()) bind_step_records();
  r_->headings[s] = h;
}

void dime_orth_plan_undi_graph::set_heading_of_border_step_and_opposite(border_step s, heading_type h) {
  set_heading_of_border_step(s, h);
  // Example: a step headed EAST with one bend ends heading a new way; its opposite starts from the
  // reverse of that end heading.
  const heading_type h2 = heading_after_bends(h, border_step_info(s).bends);
  set_heading_of_border_step(opposite_border_step(s), opposite_heading(h2));
}

point dime_orth_plan_undi_graph::position_of_node(node v) const {
  // Stale records read as the origin.
  if (!node_records_fit()) return point(0, 0);
  return r_->node_positions.get(v);
}

void dime_orth_plan_undi_graph::set_position_of_node(node v, point p) {
  if (!node_records_fit()) bind_node_records();
  r_->node_positions[v] = p;
}

const list<point>& dime_orth_plan_undi_graph::stored_bends(edge e) const {
  // A static empty list gives the stale case a reference that stays valid.
  static const list<point> none;
  if (!node_records_fit()) return none;
  return r_->bend_positions.get(e);
}

list<point>& dime_orth_plan_undi_graph::bends_for_write(edge e) {
  // Binding stale records here clears every stored position and bend list.
  if (!node_records_fit()) bind_node_records();
  return r_->bend_positions[e];
}

namespace {

list<point> reversed(const list<point>& L) {
  // Pushing each point in turn builds the list in the opposite order.
  list<point> R;
  for (const point& p : L) R.push(p);
  return R;
}

}  // namespace

list<point> dime_orth_plan_undi_graph::position_of_bends_along_edge(edge e, node v) const {
  // Bends are stored from source to target, so asking from the target reverses them; a node that
  // is not an end of e is an error.
  if (v == source(e)) return stored_bends(e);
  if (v == target(e)) return reversed(stored_bends(e));
  error_handler(1, "dime_orth_plan_undi_graph::position_of_bends_along_edge : invalid node or edge");
  return list<point>();
}

void dime_orth_plan_undi_graph::set_position_of_bends_along_edge(edge e, node v, list<point> L) {
  // Stored bends always run from the source, so a list given from the target is reversed before it
  // is stored.
  if (v == source(e))
    bends_for_write(e) = std::move(L);
  else
    bends_for_write(e) = reversed(L);
}

void dime_orth_plan_undi_graph::set_source(edge e, node v) {
  // Only swapping in the current target does anything; any other node leaves the edge as it is.
  if (v != target(e)) return;
  plan_undi_graph::set_source(e, v);
  // The stored bends are reversed so that they still run from the new source.
  if (!stored_bends(e).empty()) {
    list<point>& B = bends_for_write(e);
    B = reversed(B);
  }
}

border_step dime_orth_plan_undi_graph::first_border_step_with_heading(face f) const {
  // Returns the first step, in the face's own order, that has a heading; the walk in init_headings
  // starts from it.
  for (border_step s : f->border_steps)
    if (initial_heading_of_border_step(s) != NO_HEADING) return s;
  return NULL_BORDER_STEP;
}

std::string dime_orth_plan_undi_graph::heading_name(heading_type h) {
  switch (h) {
    case NORTH:
      return "north";
    case EAST:
      return "east";
    case SOUTH:
      return "south";
    case WEST:
      return "west";
    // Any value other than the four headings, NO_HEADING included, gets this name.
    default:
      return "no heading";
  }
}
