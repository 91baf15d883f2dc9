// orth_plan_undi_graph: records, construction, copies, moves and the setters
// of the own fields and records.

#include "_zx4_orth_plan_undi_graph.h"
#include "_zx4_layout_algorithms.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

// ---------------------------------------------------------------- records

const struct_orth_border_step_info& orth_plan_undi_graph::default_record() {
  static const struct_orth_border_step_info none;
  return none;
}

void orth_plan_undi_graph::bind_records_to_faces() {
  r_->step_info.init(*this, default_record());
  r_->faces = plan_undi_graph::get_internal_structures();
  r_->faces_address = border_step_index_kind::domain_of(*this);
}

void orth_plan_undi_graph::local_new() {
  layout_frozen_ = false;
  diagnostic_output_ = false;
  r_.renew();
  bind_records_to_faces();
  bend_constraint_.init(nodes_and_edges(), MINIMAL);
  reference_step_ = NULL_BORDER_STEP;
}

void orth_plan_undi_graph::local_del() { r_.release(); }

void orth_plan_undi_graph::local_renew() {
  const bool frozen = layout_frozen_;
  const bool diagnostic = diagnostic_output_;
  local_del();
  local_new();
  layout_frozen_ = frozen;
  diagnostic_output_ = diagnostic;
}

// What a layout rewrites: the step records, the bend constraints and the own
// fields (the frozen flag, which unfreezing clears, among them). Kept when
// the guard is made and put back when it is dropped without dismiss(), that
// is, when the layout failed. The optimal and quick layouts change nothing
// else; the slow layout rebuilds the faces only once it has found an
// embedding, after which nothing fails but a broken invariant.
class orth_plan_undi_graph::kept_layout {
 public:
  explicit kept_layout(orth_plan_undi_graph& O)
      : O_(O),
        step_info_(O.r_->step_info),
        faces_(O.r_->faces),
        faces_address_(O.r_->faces_address),
        external_face_(O.external_face_),
        layout_algorithm_(O.layout_algorithm_),
        bend_constraint_(O.bend_constraint_),
        reference_step_(O.reference_step_),
        cost_(O.cost_of_last_algorithm_),
        frozen_(O.layout_frozen_) {}
  kept_layout(const kept_layout&) = delete;
  kept_layout& operator=(const kept_layout&) = delete;
  ~kept_layout() {
    if (dismissed_) return;
    // Assignments of kept values only: nothing here can fail.
    O_.r_->step_info = std::move(step_info_);
    O_.r_->faces = std::move(faces_);
    O_.r_->faces_address = faces_address_;
    O_.external_face_ = external_face_;
    O_.layout_algorithm_ = layout_algorithm_;
    O_.bend_constraint_ = std::move(bend_constraint_);
    O_.reference_step_ = reference_step_;
    O_.cost_of_last_algorithm_ = cost_;
    O_.layout_frozen_ = frozen_;
  }
  void dismiss() { dismissed_ = true; }

 private:
  orth_plan_undi_graph& O_;
  border_step_map<struct_orth_border_step_info> step_info_;
  std::weak_ptr<plan_undi_graph_structures> faces_;
  const plan_undi_graph_structures* faces_address_;
  face external_face_;
  int layout_algorithm_;
  edge_map<int> bend_constraint_;
  border_step reference_step_;
  int cost_;
  bool frozen_;
  bool dismissed_ = false;
};

void orth_plan_undi_graph::local_init(face ext, int algorithm, bool err) {
  kept_layout kept(*this);
  lay_out_fresh(ext, algorithm, err);
  kept.dismiss();
}

void orth_plan_undi_graph::lay_out_fresh(face ext, int algorithm, bool err) {
  const face first = first_face();
  if (first != NULL_FACE) {
    external_face_ = ext != NULL_FACE ? ext : first;
    layout_algorithm_ = algorithm;
    run_layout_algorithm(err);
    // The slow layout rebuilds the faces, so the first face is read again.
    reference_step_ = first_border_step(first_face());
  } else {
    // A single node has no face to lay out or to start from.
    external_face_ = NULL_FACE;
    reference_step_ = NULL_BORDER_STEP;
  }
}

void orth_plan_undi_graph::lay_out_again(face ext, int algorithm) {
  // A frozen layout runs nothing, so there is nothing to keep.
  std::optional<kept_layout> kept;
  if (!layout_frozen_) kept.emplace(*this);
  external_face_ = ext;
  layout_algorithm_ = algorithm;
  run_layout_algorithm(true);
  if (kept) kept->dismiss();
}

int orth_plan_undi_graph::apply_layout_algorithm(bool err) {
  // A frozen layout runs nothing, so there is nothing to keep.
  if (layout_frozen_) return run_layout_algorithm(err);
  kept_layout kept(*this);
  const int cost = run_layout_algorithm(err);
  kept.dismiss();
  return cost;
}

void orth_plan_undi_graph::unfreeze_layout() {
  kept_layout kept(*this);
  layout_frozen_ = false;
  run_layout_algorithm(true);
  kept.dismiss();
}

// ---------------------------------------------------------------- life cycle

orth_plan_undi_graph::orth_plan_undi_graph() {
  plan_undi_graph::new_edge(first_node(), last_node(), first_face(), AUTO_ID);
  local_new();
  lay_out_fresh(first_face(), ORTH_OPTIMAL, true);
}

// The base's default graph is replaced at once by the assignment, which
// refuses a graph that is not connected.
orth_plan_undi_graph::orth_plan_undi_graph(const undi_graph& ug, int algorithm, bool err) {
  plan_undi_graph::operator=(ug);
  local_new();
  lay_out_fresh(first_face(), algorithm, err);
}

orth_plan_undi_graph::orth_plan_undi_graph(const plan_undi_graph& pug, int algorithm, bool err)
    : plan_undi_graph(pug) {
  local_new();
  lay_out_fresh(first_face(), algorithm, err);
}

orth_plan_undi_graph::orth_plan_undi_graph(const plan_undi_graph& pug, face ext, int algorithm, bool err)
    : plan_undi_graph(pug) {
  local_new();
  lay_out_fresh(corresponding_face(ext, pug), algorithm, err);
}

orth_plan_undi_graph::orth_plan_undi_graph(const orth_plan_undi_graph& O) : plan_undi_graph() {
  local_new();
  copy_from(O);
}

orth_plan_undi_graph::~orth_plan_undi_graph() { local_del(); }

template <class G>
void orth_plan_undi_graph::assign_aside(const G& g) {
  orth_plan_undi_graph fresh{aside_tag{}};
  fresh.layout_frozen_ = layout_frozen_;
  fresh.diagnostic_output_ = diagnostic_output_;
  fresh.assign_and_lay_out(g);
  share_structures_of(fresh);
  fresh.forget_structures();
}

orth_plan_undi_graph& orth_plan_undi_graph::operator=(const undi_graph& ug) {
  if (&ug != static_cast<const undi_graph*>(this)) assign_aside(ug);
  return *this;
}

orth_plan_undi_graph& orth_plan_undi_graph::operator=(const plan_undi_graph& pug) {
  if (&pug != static_cast<const plan_undi_graph*>(this)) assign_aside(pug);
  return *this;
}

void orth_plan_undi_graph::assign_and_lay_out(const undi_graph& g) {
  plan_undi_graph::operator=(g);
  local_renew();
  lay_out_fresh(first_face(), ORTH_OPTIMAL, true);
}

void orth_plan_undi_graph::assign_and_lay_out(const plan_undi_graph& g) {
  plan_undi_graph::operator=(g);
  local_renew();
  lay_out_fresh(first_face(), ORTH_OPTIMAL, true);
}

orth_plan_undi_graph& orth_plan_undi_graph::operator=(const orth_plan_undi_graph& O) {
  copy_from(O);
  return *this;
}

void orth_plan_undi_graph::clear() {
  plan_undi_graph::clear();
  local_renew();
  external_face_ = NULL_FACE;
}

void orth_plan_undi_graph::copy_from(const orth_plan_undi_graph& O) { copy_from(O, false); }

void orth_plan_undi_graph::copy_from(const orth_plan_undi_graph& O, bool reuse) {
  if (&O == this) return;
  if (reuse && r_.sole_holder()) {
    plan_undi_graph::copy_reusing_structures(O);
    // local_renew with the records emptied in place.
    bind_records_to_faces();
    bend_constraint_.init(nodes_and_edges(), MINIMAL);
    reference_step_ = NULL_BORDER_STEP;
  } else {
    if (reuse)
      plan_undi_graph::copy_reusing_structures(O);
    else
      plan_undi_graph::operator=(O);
    local_renew();
  }
  external_face_ = corresponding_face(O.external_face_, O);
  // The base copy lists the faces, every walk and the edges in O's order, so
  // the records go across side by side. A loop's two steps leave the same
  // node, and the look-up by ids finds the same step for both: there the
  // look-up stays.
  if (!records_fit_faces()) bind_records_to_faces();
  r_->step_info.reserve(static_cast<std::size_t>(border_step_index_bound()));
  const list<face>& mine = all_faces();
  list_item at = mine.first();
  for (face f : O.all_faces()) {
    const list<border_step>& walk = mine[at]->border_steps;
    list_item t = walk.first();
    for (border_step s : f->border_steps) {
      const edge e = s->owner_edge;
      const border_step c =
          kit::graph::source(e) == kit::graph::target(e) ? corresponding_border_step(s, O) : walk[t];
      r_->step_info[c] = O.record(s);
      t = walk.succ(t);
    }
    at = mine.succ(at);
  }
  bend_constraint_.reserve(static_cast<std::size_t>(nodes_and_edges().edge_index_bound()));
  edge c = first_edge();
  for (edge e : O.edges()) {
    bend_constraint_[c] = O.bend_constraint_of_edge(e);
    c = succ_edge(c);
  }
  freeze_layout();
  set_layout_algorithm(O.layout_algorithm_);
  layout_frozen_ = O.layout_frozen_;
  diagnostic_output_ = O.diagnostic_output_;
  reference_step_ = corresponding_border_step(O.reference_step_, O);
  cost_of_last_algorithm_ = O.cost_of_last_algorithm_;
}

void orth_plan_undi_graph::reserve(int nodes, int edges) {
  plan_undi_graph::reserve(nodes, edges);
  const std::size_t bound = static_cast<std::size_t>(nodes_and_edges().edge_index_bound()) +
                            static_cast<std::size_t>(std::max(edges, 0));
  if (!records_fit_faces()) bind_records_to_faces();
  r_->step_info.reserve(2 * bound);
  bend_constraint_.reserve(bound);
}

// ---------------------------------------------------------------- whole-structure moves

void orth_plan_undi_graph::steal_from(plan_undi_graph& P, face ext, int algorithm, bool err) {
  if (&P == static_cast<plan_undi_graph*>(this)) return;
  // Laid out aside on P's structures, which P keeps until the layout is done.
  orth_plan_undi_graph fresh{aside_tag{}};
  fresh.plan_undi_graph::share_structures_of(P);
  fresh.layout_frozen_ = layout_frozen_;
  fresh.diagnostic_output_ = diagnostic_output_;
  fresh.local_renew();
  // The faces are P's own now.
  fresh.lay_out_fresh(ext != NULL_FACE ? fresh.corresponding_face(ext, P) : fresh.first_face(), algorithm,
                      err);
  P.plan_undi_graph::forget_structures();
  share_structures_of(fresh);
  fresh.forget_structures();
}

void orth_plan_undi_graph::steal_from(plan_undi_graph& P, int algorithm, bool err) {
  steal_from(P, P.first_face(), algorithm, err);
}

void orth_plan_undi_graph::steal_from(undi_graph& U, int algorithm, bool err) {
  if (&U == static_cast<undi_graph*>(this)) return;
  plan_undi_graph embedded;
  embedded.steal_from(U, 0, true);
  steal_from(embedded, embedded.first_face(), algorithm, err);
}

void orth_plan_undi_graph::share_structures_of(orth_plan_undi_graph& O) {
  if (&O == this) return;
  plan_undi_graph::share_structures_of(O);
  external_face_ = O.external_face_;
  layout_algorithm_ = O.layout_algorithm_;
  bend_constraint_ = O.bend_constraint_;
  r_.share(O.r_);  // lets go of this graph's own records
  layout_frozen_ = O.layout_frozen_;
  diagnostic_output_ = O.diagnostic_output_;
  reference_step_ = O.reference_step_;
  cost_of_last_algorithm_ = O.cost_of_last_algorithm_;
}

void orth_plan_undi_graph::forget_structures() {
  plan_undi_graph::forget_structures();
  local_new();
  external_face_ = NULL_FACE;
}

// ---------------------------------------------------------------- own fields

void orth_plan_undi_graph::set_external_face(face f) {
  if (f == external_face_) return;
  lay_out_again(f != NULL_FACE ? f : first_face(), layout_algorithm_);
}

void orth_plan_undi_graph::set_layout_algorithm(int algorithm) {
  if (algorithm == layout_algorithm_) return;
  lay_out_again(external_face_, algorithm);
}

border_step orth_plan_undi_graph::set_reference_border_step(node v, edge e) {
  reference_step_ = border_step_moving_along_edge(e, v);
  return reference_step_;
}

void orth_plan_undi_graph::set_bend_constraints(const edge_array<int>& values) {
  for (edge e : edges()) bend_constraint_[e] = values[e];
}

void orth_plan_undi_graph::reset_bend_constraints() {
  for (edge e : edges()) bend_constraint_[e] = MINIMAL;
}

// ---------------------------------------------------------------- records of the steps

void orth_plan_undi_graph::set_bends_of_border_step(border_step s, list<int> bends) {
  record_for_write(s).bends = std::move(bends);
}

void orth_plan_undi_graph::set_angle_of_border_step(border_step s, int angle) {
  record_for_write(s).angle = angle;
}

void orth_plan_undi_graph::set_thickness_of_border_step(border_step s, int thickness) {
  record_for_write(s).thickness = thickness;
}

void orth_plan_undi_graph::set_pin_number_of_border_step(border_step s, int pin) {
  record_for_write(s).pin_number = pin;
}

void orth_plan_undi_graph::reset_border_step_info(border_step s) {
  struct_orth_border_step_info& r = record_for_write(s);
  r.bends.clear();
  r.angle = 1;
  r.thickness = 1;
  r.pin_number = -1;
}

void orth_plan_undi_graph::reset_edge_info(edge e) {
  reset_border_step_info(border_step_moving_along_edge(e, source(e)));
  reset_border_step_info(border_step_moving_along_edge(e, target(e)));
}

list<int> orth_plan_undi_graph::opposite_bend_list(const list<int>& L) {
  list<int> R;
  for (int b : L) R.push(b == 0 ? 1 : 0);
  return R;
}

// ---------------------------------------------------------------- angle codes

int orth_plan_undi_graph::angle_to_int(int code) {
  switch (code) {
    case 1:
      return 90;
    case 2:
      return 180;
    case 3:
      return 270;
    case 4:
      return 360;
    default:
      return 0;
  }
}

int orth_plan_undi_graph::int_to_angle(int degrees) {
  switch (degrees) {
    case 0:
      return 0;
    case 90:
      return 1;
    case 180:
      return 2;
    case 270:
      return 3;
    case 360:
      return 4;
    default:
      error_handler(1, "orth_plan_undi_graph::int_to_angle : invalid int specification");
      return 0;
  }
}
