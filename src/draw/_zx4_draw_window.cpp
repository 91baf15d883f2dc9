// draw_undi_graph on a kit window: drawing nodes, edges and shadows, and the
// mouse editor.
//
// The editor draws in exclusive-or mode, so drawing an element a second time
// erases it; every change is therefore "draw (erase), change, draw again",
// and each erase must draw exactly the figures that the last draw drew.
//
// Gestures (buttons of the standard table, SHIFT and CTRL of the click):
//   CTRL + any button        ctrl_click
//   SHIFT + any button       switches between directed and undirected new edges
//   right                    deletes the node (with its edges) or the edge there
//   middle                   starts an edge at the node there
//   left on a bend           drags the bend
//   left on a node           a press of 200 ms or less starts an edge; a longer
//                            one drags the node (dropped on another node, it
//                            goes back)
//   left on an edge          puts an arrow head at the nearer end, or takes it off
//   left on empty space      a new node
// While an edge is made: left on empty space adds a bend, left or middle on
// another node ends the edge there, middle on empty space ends it at a new
// node, right (or the start node) cancels.

#include <iostream>
#include <string>

#include "_zx4_draw_undi_graph.h"

namespace {

// The editor's fixed edge drawing: straight, with the curve settings that
// matter only for splines.
constexpr bool edit_spline = false;
constexpr int edit_curve_points = 300;
constexpr double edit_step = 0.4;
// A press on a node no longer than this (ms) is a click, not a drag.
constexpr long click_time = 200;

// The ends of e in drawing order: a its start (its source when undirected), b
// the other one.
void edge_ends(const draw_undi_graph& D, edge e, node& a, node& b) {
  a = D.edge_is_directed(e) ? D.start(e) : D.source(e);
  b = D.opposite(a, e);
}

// Steps 5 and 6 of drawing an edge's line: a curve when asked and possible,
// else segments with bend discs; the last piece ends in an arrow head when
// directed.
void draw_line(const draw_undi_graph& D, kit::window& w, point first, const list<point>& B, point last,
               bool directed, bool spline, int n, double step, color c) {
  const double piece = D.scale() * step;
  if (spline && !B.empty() && piece > 0) {
    list<point> L = B;
    L.push_front(first);
    L.append(last);
    const list<point> S = draw_undi_graph::subdivide_polyline(L, piece);
    if (directed)
      w.draw_bezier_arrow(S, n, c);
    else
      w.draw_bezier(S, n, c);
    return;
  }
  point cur = first;
  for (const point& p : B) {
    w.draw_segment(cur, p, c);
    D.draw_bend_mark(w, p, c);
    cur = p;
  }
  if (directed)
    w.draw_arrow(cur, last, c);
  else
    w.draw_segment(cur, last, c);
}

// The figure of a node with centre c, size wd x h and shape s: filled, then
// with outline when asked.
void draw_figure(kit::window& w, int s, point c, double wd, double h, color body, color border,
                 bool outline) {
  const double x = c.xcoord(), y = c.ycoord();
  switch (s) {
    case SHAPE_ELLIPSE:
      w.draw_filled_ellipse(c, wd / 2, h / 2, body);
      if (outline) w.draw_ellipse(c, wd / 2, h / 2, border);
      break;
    case SHAPE_RECTANGLE: {
      list<point> P;
      P.append(point(x - wd / 2, y - h / 2));
      P.append(point(x - wd / 2, y + h / 2));
      P.append(point(x + wd / 2, y + h / 2));
      P.append(point(x + wd / 2, y - h / 2));
      w.draw_filled_polygon(P, body);
      if (outline) w.draw_rectangle(point(x - wd / 2, y - h / 2), point(x + wd / 2, y + h / 2), border);
      break;
    }
    case SHAPE_TRIANGLE: {
      const point a(x - wd / 2, y - h / 2), b(x + wd / 2, y - h / 2), apex(x, y + h / 2);
      w.draw_filled_triangle(a, b, apex, body);
      if (outline) w.draw_triangle(a, b, apex, border);
      break;
    }
    default:
      break;
  }
}

void show_direction_mode(kit::window& w, bool directed) {
  w.del_messages();
  w.message(directed ? "edge directed.." : "edge undirected..");
}

// Makes an edge from the node at p with the mouse (rubber band, bends,
// end node); nothing without a node at p.
void create_edge(draw_undi_graph& D, kit::window& w, point p, bool directed) {
  const node u = D.node_at_point(p);
  node target = NULL_NODE;
  w.del_messages();
  w.message("new edge");
  if (u != NULL_NODE) {
    const color c = D.edge_defaults().body_color;
    point cur = D.center(u);
    list<point> bends;
    bool done = false, cancelled = false;
    while (!done && !cancelled) {
      point q;
      const int button = w.read_mouse_seg(cur, q);
      if (button == kit::MOUSE_BUTTON_RIGHT) {
        cancelled = true;
      } else if (button == kit::MOUSE_BUTTON_MIDDLE || button == kit::MOUSE_BUTTON_LEFT) {
        const node x = D.node_at_point(q);
        if (x == u) {
          cancelled = true;
        } else if (x != NULL_NODE) {
          target = x;
          done = true;
        } else if (button == kit::MOUSE_BUTTON_MIDDLE) {
          target = D.new_node_at(q);
          D.draw_node(target, w);
          done = true;
        } else {
          bends.append(q);
          w.draw_segment(cur, q, c);
          D.draw_bend_mark(w, q, c);
          cur = q;
        }
      }
    }
    // The trail goes as it came: segment to the first bend, then each bend's
    // disc and the segments between them.
    if (!bends.empty()) {
      w.draw_segment(D.center(u), bends.front(), c);
      D.draw_edge_segments(w, bends, c);
    }
    if (done) {
      const edge e = D.new_edge_from_drawing(u, target, bends);
      if (e == NULL_EDGE) {
        w.acknowledge("Ambiguous embedding, edge rejected");
      } else {
        if (directed) D.make_directed(e, u);
        D.draw_edge(e, w, edit_spline, edit_curve_points, edit_step);
      }
    }
  }
  show_direction_mode(w, directed);
}

// Moves the bend of e at `bend` (the first one there) with the mouse until the button
// is released; then re-embeds at the end whose first segment changed.
void drag_bend(draw_undi_graph& D, kit::window& w, edge e, point bend, point p) {
  const point offset = bend - p;
  point at = bend;  // where the dragged bend is now
  int index = -1;   // its place in e's bend list
  {
    int i = 0;
    for (const point& b : D.bends(e)) {
      if (b == bend) {
        index = i;
        break;
      }
      ++i;
    }
  }
  point q;
  while (w.read_event(q) != kit::button_release_event) {
    const point to = q + offset;
    if (to == at) continue;
    D.draw_edge(e, w, edit_spline, edit_curve_points, edit_step);
    // The first bend at the old position takes the new one.
    list<point> B = D.bends(e);
    int i = 0;
    for (list_item it = B.first(); it != nullptr; it = B.succ(it), ++i) {
      if (B[it] == at) {
        B[it] = to;
        index = i;
        break;
      }
    }
    D.set_bends(e, B);
    at = to;
    D.refresh_label_position(e);
    D.draw_edge(e, w, edit_spline, edit_curve_points, edit_step);
  }
  // Only a bend next to an end changes the direction in which e leaves it.
  const int n = D.number_of_bends(e);
  if (index == 0)
    D.reembed_edges_at_node(D.source(e));
  else if (index == n - 1)
    D.reembed_edges_at_node(D.target(e));
}

// Moves v with the mouse until the button is released. A short press is a
// click and starts an edge from v instead; a node dropped on another node
// goes back to where it was.
void drag_node(draw_undi_graph& D, kit::window& w, node v, point p, unsigned long t0, bool directed) {
  const point c0 = D.center(v);
  const point offset = c0 - p;
  point q;
  while (w.read_event(q) != kit::button_release_event) {
    const point to = q + offset;
    if (to == D.center(v)) continue;
    D.redraw_node(v, w);
    D.set_center(v, to);
    D.refresh_label_positions(v);
    D.redraw_node(v, w);
  }
  D.reembed_edges_at_node(v);
  const long held = static_cast<long>(w.button_release_time()) - static_cast<long>(t0);
  const point c1 = D.center(v);
  D.set_center(v, c0);
  const node under = D.node_at_point(c1);
  D.set_center(v, c1);
  if (held <= click_time) {
    create_edge(D, w, c0, directed);
  } else if (under != NULL_NODE && under != v) {
    // Back to where it was, and its edges back into the order they had there.
    D.redraw_node(v, w);
    D.set_center(v, c0);
    D.refresh_label_positions(v);
    D.reembed_edges_at_node(v);
    D.redraw_node(v, w);
  }
}

// Puts the arrow head of e at the end nearer to p, or takes it off when it
// is already there.
void toggle_direction(draw_undi_graph& D, kit::window& w, edge e, point p) {
  D.draw_edge(e, w, edit_spline, edit_curve_points, edit_step);
  const node s = D.source(e), t = D.target(e);
  const double ds = p.distance(D.center(s)), dt = p.distance(D.center(t));
  if (ds > dt) {
    if (D.start(e) == s)
      D.make_undirected(e);
    else
      D.make_directed(e, s);
  } else if (ds < dt) {
    if (D.start(e) == t)
      D.make_undirected(e);
    else
      D.make_directed(e, t);
  }
  D.draw_edge(e, w, edit_spline, edit_curve_points, edit_step);
}

// Gives the window and the drawing back as the editor found them, also when
// a fatal error leaves the editor by an exception.
class editor_state_guard {
 public:
  editor_state_guard(draw_undi_graph& D, kit::window& w)
      : D_(D), w_(w), mode_(w.drawing_mode()), buttons_(w.button_table()), shadow_(D.shadow()) {}
  editor_state_guard(const editor_state_guard&) = delete;
  editor_state_guard& operator=(const editor_state_guard&) = delete;
  ~editor_state_guard() {
    if (shadow_) D_.shadow_on();
    w_.set_redraw(nullptr);
    w_.set_drawing_mode(mode_);
    w_.set_button_table(buttons_);
  }

 private:
  draw_undi_graph& D_;
  kit::window& w_;
  int mode_;
  kit::window_button_table buttons_;
  bool shadow_;
};

}  // namespace

// ---------------------------------------------------------------- drawing

void draw_undi_graph::draw_bend_mark(kit::window& w, point p, color c) const {
  w.draw_disc(p, draw_parameters().bend_radius, c);
}

void draw_undi_graph::draw_edge_segments(kit::window& w, const list<point>& L, color c) const {
  if (L.empty()) return;
  point prev = L.front();
  draw_bend_mark(w, prev, c);
  for (list_item it = L.succ(L.first()); it != nullptr; it = L.succ(it)) {
    w.draw_segment(prev, L[it], c);
    draw_bend_mark(w, L[it], c);
    prev = L[it];
  }
}

void draw_undi_graph::draw_node(node v, kit::window& w) const {
  draw_figure(w, shape(v), center(v), width(v), height(v), body_color(v), border_color(v), true);
  if (fig_node_labels()) w.draw_ctext(label_position(v), label(v), label_color(v));
}

void draw_undi_graph::draw_edge(edge e, kit::window& w, bool spline, int n, double step) const {
  node a, b;
  edge_ends(*this, e, a, b);
  list<point> B = bends(e, a);
  const point pa = anchor_point(e, a), pb = anchor_point(e, b);
  if (!node_contains_point(a, pa)) B.push_front(pa);
  if (!node_contains_point(b, pb)) B.append(pb);
  const point ia = intersection_edge_node(e, a), ib = intersection_edge_node(e, b);
  draw_line(*this, w, ia, B, ib, edge_is_directed(e), spline, n, step, body_color(e));
  if (fig_edge_labels()) w.draw_ctext(label_position(e), label(e), label_color(e));
}

void draw_undi_graph::redraw_node(node v, kit::window& w) const {
  for (edge e : adj_edges(v)) draw_edge(e, w, edit_spline, edit_curve_points, edit_step);
  draw_node(v, w);
}

void draw_undi_graph::draw_node_shadow(node v, kit::window& w) const {
  const double d = depth(v);
  draw_figure(w, shape(v), center(v).translate(-d, -d), width(v), height(v), draw_parameters().shadow_color,
              draw_parameters().shadow_color, false);
}

void draw_undi_graph::draw_edge_shadow(edge e, kit::window& w, bool spline, int n, double step) const {
  node a, b;
  edge_ends(*this, e, a, b);
  const list<point> B = bends(e, a);
  const double da = depth(a), db = depth(b);
  // The depth falls evenly from a's to b's along the bends.
  const double delta = (da - db) / (B.size() + 1);
  list<point> S;
  int i = 1;
  for (const point& p : B) {
    const double d = da - i * delta;
    S.append(p.translate(-d, -d));
    ++i;
  }
  draw_line(*this, w, anchor_point(e, a).translate(-da, -da), S, anchor_point(e, b).translate(-db, -db),
            edge_is_directed(e), spline, n, step, draw_parameters().shadow_color);
}

void draw_undi_graph::draw(kit::window& w, bool spline, int n, double step) const {
  w.clear();
  if (shadow()) {
    for (edge e : edges()) draw_edge_shadow(e, w, spline, n, step);
    for (node v : nodes()) draw_node_shadow(v, w);
  }
  for (node v : nodes()) draw_node(v, w);
  for (edge e : edges()) draw_edge(e, w, spline, n, step);
}

// ---------------------------------------------------------------- creation

edge draw_undi_graph::new_edge_from_drawing(node u, node w, const list<point>& bends) {
  struct_draw_edge_info info;
  info.bends = bends;
  info.anchor_source = point(0, 0);
  info.anchor_target = point(0, 0);
  const edge e = new_edge_with_embedding(u, w, info, NULL_NODE);
  if (e != NULL_EDGE) init_edge_from_defaults(e);
  return e;
}

node draw_undi_graph::new_node_at(point p) {
  struct_draw_node_info info;
  info.center = p;
  const node v = new_node(info);
  init_node_from_defaults(v);
  return v;
}

// ---------------------------------------------------------------- clicks with modifiers

void draw_undi_graph::ctrl_click(kit::window& w, int button, point p) {
  const node v = node_at_point(p);
  const edge e = v == NULL_NODE ? edge_at_point(p) : NULL_EDGE;
  if (v == NULL_NODE && e == NULL_EDGE) return;
  if (button == kit::MOUSE_BUTTON_LEFT) {
    if (v != NULL_NODE) {
      redraw_node(v, w);
      const int s = shape(v);
      if (s == SHAPE_ELLIPSE)
        set_shape(v, SHAPE_TRIANGLE);
      else if (s == SHAPE_RECTANGLE)
        set_shape(v, SHAPE_ELLIPSE);
      else if (s == SHAPE_TRIANGLE)
        set_shape(v, SHAPE_RECTANGLE);
      redraw_node(v, w);
    } else {
      draw_edge(e, w, edit_spline, edit_curve_points, edit_step);
      const int t = thickness(e);
      if (t >= 0 && t <= 2) set_thickness(e, (t + 1) % 3);
      draw_edge(e, w, edit_spline, edit_curve_points, edit_step);
    }
  } else if (button == kit::MOUSE_BUTTON_MIDDLE || button == kit::MOUSE_BUTTON_RIGHT) {
    const std::string which = button == kit::MOUSE_BUTTON_MIDDLE ? "MIDDLE" : "RIGHT";
    if (v != NULL_NODE)
      std::cout << "\nCTRL-" << which << " on node " << label(v);
    else
      std::cout << "\nCTRL-" << which << " on edge " << label(e);
    std::cout << " (no action currently assigned)";
  }
}

void draw_undi_graph::shift_click(int button, point p) const {
  const char* which = button == kit::MOUSE_BUTTON_LEFT     ? "LEFT"
                      : button == kit::MOUSE_BUTTON_MIDDLE ? "MIDDLE"
                      : button == kit::MOUSE_BUTTON_RIGHT  ? "RIGHT"
                                                           : nullptr;
  if (which == nullptr) return;
  const node v = node_at_point(p);
  const edge e = v == NULL_NODE ? edge_at_point(p) : NULL_EDGE;
  if (v != NULL_NODE)
    std::cout << "\nSHIFT-" << which << " on node " << label(v) << " (no action currently assigned)";
  else if (e != NULL_EDGE)
    std::cout << "\nSHIFT-" << which << " on edge " << label(e) << " (no action currently assigned)";
}

// ---------------------------------------------------------------- the editor

void draw_undi_graph::edit(kit::window& w, bool& stop, bool draw_first) {
  const editor_state_guard guard(*this, w);
  w.std_buttons();
  w.set_drawing_mode(kit::xor_mode);
  w.set_show_coordinates(true);
  update_max_node_id();
  update_max_edge_id();
  shadow_off();
  if (draw_first) draw(w, edit_spline, edit_curve_points, edit_step);
  bool directed = false;
  w.message("edge undirected");

  while (!stop) {
    kit::window* where = nullptr;
    point p;
    const int button = w.read_mouse_any(where, p);
    if (where != &w || button == kit::NO_BUTTON) continue;
    const unsigned long t0 = w.button_press_time();
    if (w.ctrl_key_down()) {
      ctrl_click(w, button, p);
    } else if (w.shift_key_down()) {
      directed = !directed;
      show_direction_mode(w, directed);
    } else if (button == kit::MOUSE_BUTTON_RIGHT) {
      if (const node v = node_at_point(p); v != NULL_NODE) {
        redraw_node(v, w);
        del_node(v);
        update_max_node_id();
        update_max_edge_id();
      } else if (const edge e = edge_at_point(p); e != NULL_EDGE) {
        draw_edge(e, w, edit_spline, edit_curve_points, edit_step);
        del_edge(e);
        update_max_edge_id();
      }
    } else if (button == kit::MOUSE_BUTTON_MIDDLE) {
      create_edge(*this, w, p, directed);
    } else if (button == kit::MOUSE_BUTTON_LEFT) {
      edge be = NULL_EDGE;
      if (const list_item bend = bend_at_point(p, be); bend != nullptr) {
        drag_bend(*this, w, be, rec(be).bends[bend], p);
      } else if (const node v = node_at_point(p); v != NULL_NODE) {
        drag_node(*this, w, v, p, t0, directed);
      } else if (const edge e = edge_at_point(p); e != NULL_EDGE) {
        toggle_direction(*this, w, e, p);
      } else {
        draw_node(new_node_at(p), w);
      }
    }
  }
}
