// draw_undi_graph: accessors of the records, anchors, bends from either end
// and default label positions.

#include <cmath>

#include "_zx4_draw_undi_graph.h"

namespace {

// Copies b in reverse order: push puts each point at the front of r, so the last point of b ends
// up first, and an empty list gives an empty list.
list<point> reversed(const list<point>& b) {
  list<point> r;
  for (const point& p : b) r.push(p);
  return r;
}

}  // namespace

// ---------------------------------------------------------------- nodes

point draw_undi_graph::center(node v) const { return rec(v).center; }
int draw_undi_graph::shape(node v) const { return rec(v).shape; }
double draw_undi_graph::width(node v) const { return rec(v).width; }
double draw_undi_graph::height(node v) const { return rec(v).height; }
double draw_undi_graph::depth(node v) const { return rec(v).depth; }
color draw_undi_graph::body_color(node v) const { return rec(v).body_color; }
color draw_undi_graph::border_color(node v) const { return rec(v).border_color; }
color draw_undi_graph::label_color(node v) const { return rec(v).label_color; }
std::string draw_undi_graph::label(node v) const { return rec(v).label; }
point draw_undi_graph::label_position(node v) const { return rec(v).label_position; }
// The area of the node's width-by-height box, whatever its shape, so an ellipse or triangle covers
// less than this.
double draw_undi_graph::area(node v) const { return rec(v).width * rec(v).height; }
struct_draw_node_info draw_undi_graph::node_info(node v) const { return rec(v); }

void draw_undi_graph::set_center(node v, point p) { rec(v).center = p; }
void draw_undi_graph::set_shape(node v, int s) { rec(v).shape = s; }
void draw_undi_graph::set_width(node v, double w) { rec(v).width = w; }
void draw_undi_graph::set_height(node v, double h) { rec(v).height = h; }
void draw_undi_graph::set_depth(node v, double d) { rec(v).depth = d; }
void draw_undi_graph::set_body_color(node v, color c) { rec(v).body_color = c; }
void draw_undi_graph::set_border_color(node v, color c) { rec(v).border_color = c; }
void draw_undi_graph::set_label_color(node v, color c) { rec(v).label_color = c; }
void draw_undi_graph::set_label(node v, const std::string& s) { rec(v).label = s; }
void draw_undi_graph::set_label_position(node v, point p) { rec(v).label_position = p; }

// ---------------------------------------------------------------- edges

list<point> draw_undi_graph::bends(edge e) const { return rec(e).bends; }
point draw_undi_graph::anchor_source(edge e) const { return rec(e).anchor_source; }
point draw_undi_graph::anchor_target(edge e) const { return rec(e).anchor_target; }
color draw_undi_graph::body_color(edge e) const { return rec(e).body_color; }
color draw_undi_graph::label_color(edge e) const { return rec(e).label_color; }
std::string draw_undi_graph::label(edge e) const { return rec(e).label; }
point draw_undi_graph::label_position(edge e) const { return rec(e).label_position; }
int draw_undi_graph::thickness(edge e) const { return rec(e).thickness; }
// The size of the stored bend list, each bend being one point between the two end centres.
int draw_undi_graph::number_of_bends(edge e) const { return rec(e).bends.size(); }
struct_draw_edge_info draw_undi_graph::edge_info(edge e) const { return rec(e); }

void draw_undi_graph::set_bends(edge e, const list<point>& b) { rec(e).bends = b; }
void draw_undi_graph::set_anchor_source(edge e, point p) { rec(e).anchor_source = p; }
void draw_undi_graph::set_anchor_target(edge e, point p) { rec(e).anchor_target = p; }
void draw_undi_graph::set_body_color(edge e, color c) { rec(e).body_color = c; }
void draw_undi_graph::set_label_color(edge e, color c) { rec(e).label_color = c; }
void draw_undi_graph::set_label(edge e, const std::string& s) { rec(e).label = s; }
void draw_undi_graph::set_label_position(edge e, point p) { rec(e).label_position = p; }
void draw_undi_graph::set_thickness(edge e, int t) { rec(e).thickness = t; }

// ---------------------------------------------------------------- ends of an edge

list<point> draw_undi_graph::bends(edge e, node v) const {
  // Bends are stored as walked from the source, so asking from the target reverses them; any node
  // that is not the target, even one off the edge, gets the stored order.
  return v == target(e) ? reversed(rec(e).bends) : rec(e).bends;
}

void draw_undi_graph::set_bends(edge e, node v, const list<point>& b) {
  // The inverse of bends(e, v): b is read as walked from v and stored from the source, so any node
  // other than the source has its list reversed here.
  rec(e).bends = v == source(e) ? b : reversed(b);
}

// Anchors are offsets from the node's centre, not absolute points; a node that is neither end
// reaches the error handler instead of a return.
point draw_undi_graph::anchor(edge e, node v) const {
  if (v == source(e)) return rec(e).anchor_source;
  if (v == target(e)) return rec(e).anchor_target;
  error_handler(1, "draw_undi_graph::anchor : invalid pair edge,node");
}

// An absolute point: a source centred at (10, 5) with anchor_source (2, 0) gives (12, 5).
point draw_undi_graph::anchor_source_point(edge e) const { return center(source(e)) + rec(e).anchor_source; }

point draw_undi_graph::anchor_target_point(edge e) const { return center(target(e)) + rec(e).anchor_target; }

point draw_undi_graph::anchor_point(edge e, node v) const { return center(v) + anchor(e, v); }

// The offset p minus the centre is what is stored, so the anchor point follows the node when
// set_center later moves it.
void draw_undi_graph::set_anchor_point(edge e, node v, point p) {
  if (v == source(e))
    rec(e).anchor_source = p - center(v);
  else if (v == target(e))
    rec(e).anchor_target = p - center(v);
  else
    error_handler(1, "draw_undi_graph::set_anchor_point : invalid edge,node pair");
}

// ---------------------------------------------------------------- parameters and defaults

double draw_undi_graph::scale() const { return r_->parameters.scale; }
void draw_undi_graph::set_scale_value(double s) { r_->parameters.scale = s; }
void draw_undi_graph::set_bend_radius(double r) { r_->parameters.bend_radius = r; }
bool draw_undi_graph::shadow() const { return r_->parameters.shadow; }
void draw_undi_graph::shadow_on() { r_->parameters.shadow = true; }
void draw_undi_graph::shadow_off() { r_->parameters.shadow = false; }
bool draw_undi_graph::fig_node_labels() const { return r_->parameters.fig_node_labels; }
void draw_undi_graph::fig_node_labels_on() { r_->parameters.fig_node_labels = true; }
void draw_undi_graph::fig_node_labels_off() { r_->parameters.fig_node_labels = false; }
bool draw_undi_graph::fig_edge_labels() const { return r_->parameters.fig_edge_labels; }
void draw_undi_graph::fig_edge_labels_on() { r_->parameters.fig_edge_labels = true; }
void draw_undi_graph::fig_edge_labels_off() { r_->parameters.fig_edge_labels = false; }
struct_draw_parameters draw_undi_graph::draw_parameters() const { return r_->parameters; }
struct_draw_parameters draw_undi_graph::draw_parameters_2() const { return r_->parameters_2; }
struct_draw_node_defaults draw_undi_graph::node_defaults() const { return r_->node_defaults; }
struct_draw_edge_defaults draw_undi_graph::edge_defaults() const { return r_->edge_defaults; }

// ---------------------------------------------------------------- default label positions

point draw_undi_graph::default_label_position(node v) const { return rec(v).center; }

// a is where the walk starts, the start of a directed edge or else its source, and b is the other
// end.
point draw_undi_graph::default_label_position(edge e) const {
  const node a = edge_is_directed(e) ? start(e) : source(e);
  const node b = a == source(e) ? target(e) : source(e);
  // The middle segment of the drawn line, walked from a.
  const list<point> B = bends(e, a);
  const int n = B.size();
  point p, q;
  // With n bends the middle segment joins bends n/2 - 1 and n/2, counted from 0: four bends give
  // the second and third, three give the first and second.
  if (n >= 2) {
    int i = 0;
    for (const point& x : B) {
      if (i == n / 2 - 1) p = x;
      if (i == n / 2) {
        q = x;
        break;
      }
      ++i;
    }
  } else {
    // With fewer than two bends the segment runs from a's anchor point to the only bend, or to b's
    // anchor point when there is none.
    p = anchor_point(e, a);
    q = n == 1 ? B.front() : anchor_point(e, b);
  }
  const point m = kit::midpoint(p, q);
  // The absolute angle of the segment, from 0 to pi, so a horizontal segment gives 0 or pi
  // whichever way it runs.
  const double alpha = std::fabs(std::atan2(q.ycoord() - p.ycoord(), q.xcoord() - p.xcoord()));
  // Steep segments, between 45 and 135 degrees, get the label 1.5 to the right of the midpoint and
  // others 1.5 above it: (0, 0) to (0, 4) gives (1.5, 2), and (0, 0) to (4, 0) gives (2, 1.5).
  if (alpha > kit::pi / 4 && alpha < 3 * kit::pi / 4) return point(m.xcoord() + 1.5, m.ycoord());
  return point(m.xcoord(), m.ycoord() + 1.5);
}
