// draw_undi_graph: records from the defaults, creation with records, moving
// the whole drawing, the scale, and copying geometry from another drawing.

#include <algorithm>
#include <iostream>
#include <string>

#include "_zx4_draw_undi_graph.h"

namespace {

// Applies f to every absolute point of the drawing (centres, node label
// positions, bends from the source, edge label positions) and g to both
// anchors of every edge: nodes first, then edges.
template <class F, class G>
void map_points(draw_undi_graph& D, F f, G g) {
  for (node v : D.nodes()) {
    D.set_center(v, f(D.center(v)));
    D.set_label_position(v, f(D.label_position(v)));
  }
  for (edge e : D.edges()) {
    list<point> B = D.bends(e);
    for (list_item it = B.first(); it; it = B.succ(it)) B.assign(it, f(B[it]));
    D.set_bends(e, B);
    D.set_anchor_source(e, g(D.anchor_source(e)));
    D.set_anchor_target(e, g(D.anchor_target(e)));
    D.set_label_position(e, f(D.label_position(e)));
  }
}

point unchanged(const point& p) { return p; }

}  // namespace

void draw_undi_graph::init_node_from_defaults(node v) {
  struct_draw_node_info& r = rec(v);
  const struct_draw_node_defaults& d = r_->node_defaults;
  r.label = std::to_string(id(v));
  r.body_color = d.body_color;
  r.border_color = d.border_color;
  r.label_color = d.label_color;
  r.depth = d.depth;
  r.shape = d.shape;
  r.label_position = default_label_position(v);
  // The size follows the scale, not the defaults: a fresh node is a square
  // of half a grid unit.
  r.width = scale() / 2;
  r.height = scale() / 2;
}

void draw_undi_graph::init_edge_from_defaults(edge e) {
  struct_draw_edge_info& r = rec(e);
  const struct_draw_edge_defaults& d = r_->edge_defaults;
  r.label = std::to_string(id(e));
  r.anchor_source = d.default_anchor;
  r.anchor_target = d.default_anchor;
  r.thickness = d.thickness;
  r.body_color = d.body_color;
  r.label_color = d.label_color;
  r.label_position = default_label_position(e);
}

void draw_undi_graph::init_from_defaults() {
  for (node v : nodes()) init_node_from_defaults(v);
  for (edge e : edges()) init_edge_from_defaults(e);
}

void draw_undi_graph::translate(double d, int direction) {
  point by;
  switch (direction) {
    case DIR_MINUS_X:
      by = point(-d, 0);
      break;
    case DIR_PLUS_X:
      by = point(d, 0);
      break;
    case DIR_PLUS_Y:
      by = point(0, d);
      break;
    case DIR_MINUS_Y:
      by = point(0, -d);
      break;
    default:
      return;
  }
  map_points(
      *this, [by](const point& p) { return p + by; }, unchanged);
}

void draw_undi_graph::rotate(double alpha, point q) {
  // Anchors are left as they are, also where the turn moves the side of the
  // node they belong on.
  map_points(
      *this, [alpha, q](const point& p) { return p.rotate(q, alpha); }, unchanged);
}

void draw_undi_graph::mirror_x(point p) {
  const double x2 = 2 * p.xcoord();
  map_points(
      *this, [x2](const point& a) { return point(x2 - a.xcoord(), a.ycoord()); },
      [](const point& a) { return point(-a.xcoord(), a.ycoord()); });
}

void draw_undi_graph::mirror_y(point p) {
  const double y2 = 2 * p.ycoord();
  map_points(
      *this, [y2](const point& a) { return point(a.xcoord(), y2 - a.ycoord()); },
      [](const point& a) { return point(a.xcoord(), -a.ycoord()); });
}

void draw_undi_graph::set_scale(double s) {
  if (s == 0.0) s = max_node_size();
  // A scale of 0 would fold the drawing into one point for good.
  if (s == 0.0) return;
  remove_scale();
  set_scale_value(s);
  apply_scale();
}

void draw_undi_graph::apply_scale() {
  const double s = scale();
  map_points(
      *this, [s](const point& p) { return point(p.xcoord() * s + s, p.ycoord() * s + s); },
      [s](const point& a) { return a * s; });
}

void draw_undi_graph::remove_scale() {
  const double s = scale();
  // Nothing can be undone of a scale of 0 (set only through the raw setters).
  if (s == 0.0) return;
  map_points(
      *this, [s](const point& p) { return point((p.xcoord() - s) / s, (p.ycoord() - s) / s); },
      [s](const point& a) { return point(a.xcoord() / s, a.ycoord() / s); });
}

void draw_undi_graph::set_draw_parameters(struct_draw_parameters p) { r_->parameters = p; }
void draw_undi_graph::set_draw_parameters_2(struct_draw_parameters p) { r_->parameters_2 = p; }
void draw_undi_graph::set_node_defaults(struct_draw_node_defaults d) { r_->node_defaults = d; }
void draw_undi_graph::set_edge_defaults(struct_draw_edge_defaults d) { r_->edge_defaults = d; }
void draw_undi_graph::set_node_info(node v, struct_draw_node_info i) { rec(v) = std::move(i); }
void draw_undi_graph::set_edge_info(edge e, struct_draw_edge_info i) { rec(e) = std::move(i); }

void draw_undi_graph::set_node_info_by_value(node v, struct_draw_node_info i) {
  struct_draw_node_info& r = rec(v);
  i.center = r.center;
  i.label_position = r.label_position;
  r = std::move(i);
}

void draw_undi_graph::set_edge_info_by_value(edge e, struct_draw_edge_info i) {
  struct_draw_edge_info& r = rec(e);
  i.bends = std::move(r.bends);
  i.label_position = r.label_position;
  r = std::move(i);
}

void draw_undi_graph::refresh_label_positions(node v) {
  rec(v).label_position = default_label_position(v);
  for (edge e : adj_edges(v)) refresh_label_position(e);
}

void draw_undi_graph::refresh_label_position(edge e) { rec(e).label_position = default_label_position(e); }

void draw_undi_graph::copy_geometry(const draw_undi_graph& d) {
  for (edge e : edges()) {
    const node v = source(e);
    const node w = target(e);
    const node v2 = d.corresponding_node(v, *this);
    const node w2 = d.corresponding_node(w, *this);
    // Only what d has a counterpart for is taken.
    for (node x : {v, w}) {
      const node x2 = x == v ? v2 : w2;
      if (x2 == NULL_NODE) continue;
      set_center(x, d.center(x2));
      set_label_position(x, default_label_position(x));
    }
    const edge e2 = d.corresponding_edge(e, *this);
    if (e2 == NULL_EDGE || v2 == NULL_NODE || w2 == NULL_NODE) continue;
    const bool along = d.source(e2) == v2 && d.target(e2) == w2;
    if (!along && !(d.source(e2) == w2 && d.target(e2) == v2)) continue;
    // Read from the matching end, so that a loop keeps its order too.
    if (along)
      set_bends(e, d.bends(e2));
    else
      set_bends(e, v, d.bends(e2, v2));
    if (along) {
      set_anchor_source(e, d.anchor_source(e2));
      set_anchor_target(e, d.anchor_target(e2));
    } else {
      set_anchor_source(e, d.anchor_target(e2));
      set_anchor_target(e, d.anchor_source(e2));
    }
    set_label_position(e, default_label_position(e));
  }
}

void draw_undi_graph::show_markers() {
  const list<edge> dummy_edges = edges_with_marker(MARKER_DUMMY);
  const list<node> dummy_nodes = nodes_with_marker(MARKER_DUMMY);
  const list<node> bend_nodes = nodes_with_marker(MARKER_BEND_NODE);
  for (edge e : dummy_edges) {
    init_edge_from_defaults(e);
    set_body_color(e, palette::red);
  }
  for (node v : dummy_nodes) {
    init_node_from_defaults(v);
    set_shape(v, SHAPE_TRIANGLE);
  }
  for (node v : bend_nodes) {
    init_node_from_defaults(v);
    set_shape(v, SHAPE_RECTANGLE);
  }
}

void draw_undi_graph::clear() {
  undi_graph::clear();
  local_renew();
}

node draw_undi_graph::new_node(point p, int id) {
  const node v = undi_graph::new_node(id);
  rec(v).center = p;
  init_node_from_defaults(v);
  return v;
}

// The bends go in before the record is filled, so that the default label
// position is taken on the final polyline.
edge draw_undi_graph::new_edge(node v, node w, list<point> b, int id) {
  const edge e = undi_graph::new_edge(v, w, id);
  set_bends(e, v, b);
  init_edge_from_defaults(e);
  return e;
}

edge draw_undi_graph::new_edge(node v1, edge e1, node v2, list<point> b, int id, int dir) {
  const edge e = undi_graph::new_edge(v1, e1, v2, id, dir);
  set_bends(e, v1, b);
  init_edge_from_defaults(e);
  return e;
}

edge draw_undi_graph::new_edge(node v1, edge e1, node v2, edge e2, list<point> b, int id, int dir) {
  const edge e = undi_graph::new_edge(v1, e1, v2, e2, id, dir);
  set_bends(e, v1, b);
  init_edge_from_defaults(e);
  return e;
}

void draw_undi_graph::new_bend(edge e, node v, int pos, point p) {
  list<point>& B = rec(e).bends;
  const int n = B.size();
  if (n == 0) {
    B.append(p);
  } else {
    pos = std::clamp(pos, 0, n);
    if (v == target(e))
      pos = n - pos;
    else if (v != source(e))
      error_handler(1, "draw_undi_graph::new_bend : illegal node or edge");
    if (pos == 0) {
      B.push(p);
    } else {
      list_item it = B.first();
      for (int i = 1; i < pos; ++i) it = B.succ(it);
      B.insert_after(p, it);
    }
  }
  bool first = true;
  for (const point& q : B) {
    if (!first) std::cout << ' ';
    std::cout << q;
    first = false;
  }
}
