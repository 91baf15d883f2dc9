// draw_undi_graph: records, construction, copies and assignments.

#include "_zx4_draw_undi_graph.h"

// ---------------------------------------------------------------- record comparisons

bool struct_draw_parameters::operator==(const struct_draw_parameters& o) const {
  return scale == o.scale && bend_radius == o.bend_radius && edge_hit_factor == o.edge_hit_factor &&
         shadow_color == o.shadow_color && shadow == o.shadow && fig_node_labels == o.fig_node_labels &&
         fig_edge_labels == o.fig_edge_labels;
}

bool struct_draw_node_defaults::operator==(const struct_draw_node_defaults& o) const {
  return width == o.width && height == o.height && depth == o.depth && body_color == o.body_color &&
         border_color == o.border_color && label_color == o.label_color && shape == o.shape;
}

bool struct_draw_edge_defaults::operator==(const struct_draw_edge_defaults& o) const {
  return default_anchor == o.default_anchor && body_color == o.body_color && label_color == o.label_color &&
         thickness == o.thickness;
}

bool struct_draw_node_info::operator==(const struct_draw_node_info& o) const {
  return center == o.center && shape == o.shape && width == o.width && height == o.height &&
         depth == o.depth && body_color == o.body_color && border_color == o.border_color &&
         label_color == o.label_color && label == o.label && label_position == o.label_position;
}

bool struct_draw_edge_info::operator==(const struct_draw_edge_info& o) const {
  return bends == o.bends && anchor_source == o.anchor_source && anchor_target == o.anchor_target &&
         body_color == o.body_color && label_color == o.label_color && label == o.label &&
         label_position == o.label_position && thickness == o.thickness;
}

// ---------------------------------------------------------------- construction

draw_undi_graph::draw_undi_graph() { local_new(); }

draw_undi_graph::draw_undi_graph(const undi_graph& g, bool cross) : undi_graph(g) {
  local_new();
  local_init(g, cross);
}

draw_undi_graph::draw_undi_graph(const plan_undi_graph& p, int algorithm, face f, bool cross,
                                 edge_array<int>* lengths, int upward_option)
    : undi_graph(p) {
  local_new();
  local_init(p, algorithm, f, cross, lengths, upward_option);
}

draw_undi_graph::draw_undi_graph(const tree& t, int algorithm, bool cross) : undi_graph(t) {
  local_new();
  local_init(t, algorithm, cross);
}

draw_undi_graph::draw_undi_graph(const draw_undi_graph& d) : undi_graph(d) {
  local_new();
  local_init(d, false);
}

draw_undi_graph::draw_undi_graph(const draw_undi_graph& d, bool cross) : undi_graph(d) {
  local_new();
  local_init(d, cross);
}

draw_undi_graph::~draw_undi_graph() { local_del(); }

// ---------------------------------------------------------------- assignments

// Each drawing is made aside by the matching constructor and replaces this
// one only once it is done: a layout that fails (a fatal error that the
// handler turns into an exception) leaves this drawing as it was.

draw_undi_graph& draw_undi_graph::operator=(const undi_graph& g) {
  if (&g == static_cast<const undi_graph*>(this)) return *this;
  draw_undi_graph fresh(g, true);
  take_over(fresh);
  return *this;
}

draw_undi_graph& draw_undi_graph::operator=(const plan_undi_graph& p) {
  if (&p == static_cast<const undi_graph*>(this)) return *this;
  draw_undi_graph fresh(p, DRAW_BY_SOURCE, NULL_FACE, true, nullptr, 0);
  take_over(fresh);
  return *this;
}

draw_undi_graph& draw_undi_graph::operator=(const tree& t) {
  if (&t == static_cast<const undi_graph*>(this)) return *this;
  draw_undi_graph fresh(t, DRAW_BY_SOURCE, true);
  take_over(fresh);
  return *this;
}

draw_undi_graph& draw_undi_graph::operator=(const draw_undi_graph& d) {
  if (&d == this) return *this;
  draw_undi_graph fresh(d, true);
  take_over(fresh);
  return *this;
}

void draw_undi_graph::take_over(draw_undi_graph& fresh) {
  share_structures_of(fresh);
  fresh.forget_structures();
}

// ---------------------------------------------------------------- filling the records

void draw_undi_graph::local_init(const draw_undi_graph& d, bool cross) {
  r_->parameters = d.r_->parameters;
  r_->parameters_2 = d.r_->parameters_2;
  r_->node_defaults = d.r_->node_defaults;
  r_->edge_defaults = d.r_->edge_defaults;
  // The base graph is a copy of d's: every element has its twin by id, with
  // the same ends, so the records copy whole (bends stay in source order).
  for (node v : d.nodes()) rec(find_node(d.id(v))) = d.rec(v);
  for (edge e : d.edges()) rec(find_edge(d.id(e))) = d.rec(e);
  if (cross) remove_cross_nodes();
}

void draw_undi_graph::local_init(const undi_graph& g, bool cross) {
  plan_undi_graph p(g, 0, true);
  // The layouts draw this graph as p: a planarized graph is drawn with its
  // crossing nodes, which cross then joins away.
  if (p.number_of_nodes() != number_of_nodes()) {
    undi_graph::operator=(p);
    local_renew();
  }
  local_init(p, p.is_biconnected() ? DRAW_POLYLINES_COMPACTED : DRAW_UPWARD, NULL_FACE, cross, nullptr, 0);
}

// The layouts of embedded graphs and trees are in _zx4_draw_layouts.cpp.

// ---------------------------------------------------------------- deletion

void draw_undi_graph::del_edge(edge e) {
  // Indices are never handed out again, so the record would only hold on to
  // its bends.
  rec(e) = struct_draw_edge_info();
  undi_graph::del_edge(e);
}

void draw_undi_graph::del_node(node v) {
  for (edge e : adj_edges(v)) rec(e) = struct_draw_edge_info();
  rec(v) = struct_draw_node_info();
  undi_graph::del_node(v);
}
