// Temporary definitions of the creation and geometry members that the joins
// use, until their own files arrive.

#include <string>
#include <vector>

#include "_zx4_draw_undi_graph.h"

// Fills new node and edge records from the drawing's defaults, creates nodes and edges with their
// centre or bends in place before that fill, and gives the geometry the joins search with. An
// edge's geometry is a polyline from its source's centre through its bends to its target's centre.
// intersections, crossings and edge_contains_point all walk that polyline.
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
  // The size follows the scale, not the defaults: with scale 2 a fresh node is 1 by 1.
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

edge draw_undi_graph::new_edge(node v, node w, list<point> b, int id) {
  const edge e = undi_graph::new_edge(v, w, id);
  // The bends go in before the record is filled, so the default label position is taken on the
  // final polyline.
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

namespace {

// There is one segment more than there are bends; with no bends it is a single segment from centre
// to centre.
std::vector<segment> polyline(const draw_undi_graph& D, edge e) {
  std::vector<segment> s;
  point prev = D.center(D.source(e));
  for (const point& b : D.bends(e)) {
    s.emplace_back(prev, b);
    prev = b;
  }
  s.emplace_back(prev, D.center(D.target(e)));
  return s;
}

}  // namespace

list<point> draw_undi_graph::intersections(edge e1, edge e2) const {
  const point ends[4] = {center(source(e1)), center(target(e1)), center(source(e2)), center(target(e2))};
  list<point> R;
  for (const segment& s : polyline(*this, e1))
    for (const segment& t : polyline(*this, e2)) {
      point p;
      if (!s.intersection(t, p)) continue;
      bool at_end = false;
      // A point exactly on an end node's centre is dropped, so two edges that share a node do not
      // report it as a crossing.
      for (const point& c : ends) at_end = at_end || c == p;
      if (!at_end) R.append(p);
    }
  return R;
}

list<point> draw_undi_graph::crossings() const {
  list<point> all;
  for (edge e1 : edges())
    for (edge e2 = succ_edge(e1); e2 != NULL_EDGE; e2 = succ_edge(e2)) {
      list<point> I = intersections(e1, e2);
      all.conc(I);
    }
  list<point> R;
  for (const point& p : all) {
    bool near = false;
    // The first point of a cluster is kept; a later one within 1e-4 of any kept point is dropped,
    // so a crossing found on two neighbouring segments appears once.
    for (const point& q : R) near = near || q.distance(p) < 1e-4;
    if (!near) R.append(p);
  }
  return R;
}

bool draw_undi_graph::edge_contains_point(edge e, point p) const {
  for (const segment& s : polyline(*this, e))
    if (s.distance(p) < 0.01) return true;
  return false;
}
