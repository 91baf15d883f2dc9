#pragma once
// draw_undi_graph: a graph with a drawing.
//
// Every node carries a centre, a shape, a size, colours and a label; every
// edge carries its bends, the anchors where it meets its two end nodes,
// colours and a label; the graph carries the drawing parameters (scale, hit
// tolerances, shadow and label flags) and the defaults that new nodes and
// edges take. Conventions that every member follows:
//   - centres, label positions and bends are absolute points; the two anchors
//     of an edge are offsets from the centre of their end node;
//   - bends are kept in order from the source to the target; the members
//     taking an end node read and write them in order from that end;
//   - the polyline of an edge runs from its source's centre through its bends
//     to its target's centre; the drawn line runs from the anchor point at the
//     source through the bends to the anchor point at the target;
//   - the adjacency order around a node is the counter-clockwise order of the
//     drawing wherever the angular members placed the edges.
//
// The members are defined by topic:
//   _zx4_draw_undi_graph.cpp            records, construction, copies, assignments
//   _zx4_draw_undi_graph_attr.cpp       accessors, anchors, bends from either end, label positions
//   _zx4_draw_undi_graph_angular.cpp    angular order, insertion by the drawing, records as a whole
//   _zx4_draw_undi_graph_geometry.cpp   outlines, crossings, hit tests, metrics
//   _zx4_draw_undi_graph_transform.cpp  defaults, creation with records, transforms, scale
//   _zx4_draw_undi_graph_join.cpp       removing cross and two-degree nodes, planarization
//   _zx4_draw_refine.cpp                pulling leaves in after compaction, polyline subdivision
//   _zx4_draw_layouts.cpp               visibility and upward drawings, tree layouts,
//                                       the plain view of a dimensioned representation
//   _zx4_draw_from_dime.cpp             orthogonal drawings from dimensioned representations
//   _zx4_draw_from_orth.cpp             their constructors and assignments

#include <iosfwd>
#include <memory>
#include <string>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "_zx4_layout_algorithms.h"
#include "_zx4_plan_undi_graph.h"
#include "_zx4_records.h"
#include "_zx4_tree.h"
#include "_zx4_undi_graph.h"
#include "_zx4_upwa_plan_undi_graph.h"
#include "kit/geometry.h"
#include "kit/window.h"

using kit::circle;
using kit::line;
using kit::point;
using kit::polygon;
using kit::segment;

// A colour: an index into the window palette.
using color = int;

namespace palette {
inline constexpr color white = 0;
inline constexpr color black = 1;
inline constexpr color red = 2;
inline constexpr color green = 3;
inline constexpr color blue = 4;
inline constexpr color yellow = 5;
inline constexpr color violet = 6;
inline constexpr color orange = 7;
inline constexpr color cyan = 8;
inline constexpr color brown = 9;
inline constexpr color pink = 10;
inline constexpr color green2 = 11;
inline constexpr color blue2 = 12;
inline constexpr color grey1 = 13;
inline constexpr color grey2 = 14;
inline constexpr color grey3 = 15;
inline constexpr color ivory = 16;
}  // namespace palette

// Node shapes.
enum draw_node_shape { SHAPE_ELLIPSE = 0, SHAPE_RECTANGLE = 1, SHAPE_TRIANGLE = 2 };

// Directions of a move of the whole drawing (translate) and of segments.
enum draw_direction { DIR_MINUS_X = 0, DIR_PLUS_X = 1, DIR_PLUS_Y = 2, DIR_MINUS_Y = 3 };

struct struct_draw_parameters {
  double scale = 10.0;           // drawing units per grid unit
  double bend_radius = 0.5;      // a point this close to a bend hits it
  double edge_hit_factor = 1.0;  // a point closer than a quarter of it to an edge hits the edge
  color shadow_color = palette::grey1;
  bool shadow = false;
  bool fig_node_labels = true;
  bool fig_edge_labels = true;
  bool operator==(const struct_draw_parameters& o) const;
  bool operator!=(const struct_draw_parameters& o) const { return !(*this == o); }
};

// What a node takes from the defaults. The size is not among it: a node
// filled from the defaults is a square of half the current scale.
struct struct_draw_node_defaults {
  double width = 3.0;
  double height = 3.0;
  double depth = 0.5;
  color body_color = palette::yellow;
  color border_color = palette::black;
  color label_color = palette::black;
  int shape = SHAPE_RECTANGLE;
  bool operator==(const struct_draw_node_defaults& o) const;
  bool operator!=(const struct_draw_node_defaults& o) const { return !(*this == o); }
};

struct struct_draw_edge_defaults {
  point default_anchor;
  color body_color = palette::black;
  color label_color = palette::black;
  int thickness = 0;
  bool operator==(const struct_draw_edge_defaults& o) const;
  bool operator!=(const struct_draw_edge_defaults& o) const { return !(*this == o); }
};

// The drawing of one node. A record nobody filled yet reads as below: every
// field has a value.
struct struct_draw_node_info {
  point center;
  int shape = SHAPE_RECTANGLE;
  double width = 0.0;
  double height = 0.0;
  double depth = 0.0;  // offset of the shadow
  color body_color = palette::white;
  color border_color = palette::white;
  color label_color = palette::white;
  std::string label;
  point label_position;
  bool operator==(const struct_draw_node_info& o) const;
  bool operator!=(const struct_draw_node_info& o) const { return !(*this == o); }
};

// The drawing of one edge.
struct struct_draw_edge_info {
  list<point> bends;    // absolute, from the source to the target
  point anchor_source;  // relative to the source's centre
  point anchor_target;  // relative to the target's centre
  color body_color = palette::white;
  color label_color = palette::white;
  std::string label;
  point label_position;
  int thickness = 0;  // 0, 1 or 2; stored and cycled by the editor, read by no drawing
  bool operator==(const struct_draw_edge_info& o) const;
  bool operator!=(const struct_draw_edge_info& o) const { return !(*this == o); }
};

class draw_undi_graph;

// The drawing layer's records of a graph: both parameter records, both
// default records and the node and edge records, which grow with the graph
// (an element never written reads a fresh record).
struct draw_undi_graph_structures : record_holders<draw_undi_graph> {
  struct_draw_parameters parameters;
  struct_draw_parameters parameters_2;  // copied with the drawing; nothing else reads it
  struct_draw_node_defaults node_defaults;
  struct_draw_edge_defaults edge_defaults;
  node_map<struct_draw_node_info> node_info;
  edge_map<struct_draw_edge_info> edge_info;
};

class draw_undi_graph : public undi_graph {
 public:
  // ---------------------------------------------------------------- life cycle
  // An empty drawing with the initial parameters and defaults.
  draw_undi_graph();
  // The drawing of g: g embedded as a planar graph (planarized when it is not
  // planar) and drawn by the planar layouts, 10 when biconnected, else 17.
  explicit draw_undi_graph(const undi_graph& g, bool cross = true);
  // The drawing of p by the layout with number algorithm (0: by p's
  // biconnectivity), f the external face (null: p's first), lengths the
  // prices of a unit of vertical length in the compacting visibility layouts
  // (null: 1 each), with the upward option. Layouts: 7, 8, 11, 12 visibility
  // drawings with nodes as bars, 9, 10, 13, 14 with point nodes and polyline
  // edges (even numbers compact the vertical lengths; Tamassia-Tollis), 17,
  // 18 upward drawings; any other number leaves the records fresh.
  // Visibility drawings need a biconnected graph. O(n + m) plus the
  // minimum-cost flow of compaction.
  explicit draw_undi_graph(const plan_undi_graph& p, int algorithm = DRAW_BY_SOURCE, face f = NULL_FACE,
                           bool cross = true, edge_array<int>* lengths = nullptr, int upward_option = 0);
  // The drawing of the tree by layout 5 (leaves on consecutive columns,
  // fathers centred over their sons) or 6 (odd subtree widths, sons spread
  // symmetrically); 0 means 5, other numbers place nothing. Root on top. O(n)
  explicit draw_undi_graph(const tree& t, int algorithm = DRAW_BY_SOURCE, bool cross = true);
  // An exact copy: same ids, structure, markers, constraints, records,
  // parameters and defaults. O(n + m + bends).
  draw_undi_graph(const draw_undi_graph& d);
  // The copy, then with cross every crossing node (marker 3) removed.
  // O(n + m + bends) plus the removal.
  draw_undi_graph(const draw_undi_graph& d, bool cross);
  ~draw_undi_graph();

  // Each assignment first resets parameters and defaults to their initial
  // values. Assigning a graph to itself changes nothing. The drawing is made
  // aside and replaces this one once it is done, so a failed layout leaves
  // this drawing as it was.
  draw_undi_graph& operator=(const undi_graph& g);       // as the constructor, cross true
  draw_undi_graph& operator=(const plan_undi_graph& p);  // algorithm 0, first face, cross true
  draw_undi_graph& operator=(const tree& t);             // algorithm 0, cross true
  // The copy with every crossing node removed. O(n + m + bends) plus the removal.
  draw_undi_graph& operator=(const draw_undi_graph& d);

  // Empties the graph; parameters and defaults take their initial values. O(n + m).
  void clear();

  // Records: fresh (initial parameters and defaults, empty maps), destroyed
  // (freed when no other graph holds them), renewed. O(1) apart from freeing.
  void local_new() { r_.renew(); }
  void local_del() { r_.release(); }
  void local_renew() { r_.renew(); }
  // Fills the records from d, whose graph this graph's equals by ids (a copy);
  // then, with cross, removes the crossing nodes. O(n + m + bends) plus the removal.
  void local_init(const draw_undi_graph& d, bool cross);
  // The drawing of this graph, whose base equals g, through the planar layouts.
  void local_init(const undi_graph& g, bool cross);
  // Layout entries of the planar graph and the tree, as their constructors.
  void local_init(const plan_undi_graph& p, int algorithm, face f, bool cross, edge_array<int>* lengths,
                  int upward_option);
  void local_init(const tree& t, int algorithm, bool cross);

  // Both graphs see the same records (nothing copied) until one of them calls
  // forget_structures. O(1).
  void share_structures_of(draw_undi_graph& d) {
    if (&d == this) return;
    undi_graph::share_structures_of(d);
    r_.share(d.r_);
  }
  // Fresh empty structures; the old ones stay with whoever shares them. O(1).
  void forget_structures() {
    undi_graph::forget_structures();
    r_.forget();
  }
  // This graph takes over fresh's structures, fresh is left empty. O(1)
  void take_over(draw_undi_graph& fresh);
  std::shared_ptr<draw_undi_graph_structures> get_internal_structures() const { return r_.get(); }
  void set_internal_structures(std::shared_ptr<draw_undi_graph_structures> s) { r_.set(std::move(s)); }

  // Deleting an element frees its drawing record too. O(1) per edge plus the
  // base graph's deletion.
  void del_edge(edge e);
  void del_node(node v);

  // ---------------------------------------------------------------- node attributes (O(1))
  point center(node v) const;
  int shape(node v) const;
  double width(node v) const;
  double height(node v) const;
  double depth(node v) const;
  color body_color(node v) const;
  color border_color(node v) const;
  color label_color(node v) const;
  std::string label(node v) const;
  point label_position(node v) const;
  double area(node v) const;  // width * height
  struct_draw_node_info node_info(node v) const;

  void set_center(node v, point p);
  void set_shape(node v, int s);
  void set_width(node v, double w);
  void set_height(node v, double h);
  void set_depth(node v, double d);
  void set_body_color(node v, color c);
  void set_border_color(node v, color c);
  void set_label_color(node v, color c);
  void set_label(node v, const std::string& s);
  void set_label_position(node v, point p);

  // ---------------------------------------------------------------- edge attributes (O(1) unless said)
  list<point> bends(edge e) const;  // from the source; O(bends)
  point anchor_source(edge e) const;
  point anchor_target(edge e) const;
  color body_color(edge e) const;
  color label_color(edge e) const;
  std::string label(edge e) const;
  point label_position(edge e) const;
  int thickness(edge e) const;
  int number_of_bends(edge e) const;
  struct_draw_edge_info edge_info(edge e) const;  // O(bends)

  void set_bends(edge e, const list<point>& b);  // from the source; O(bends)
  void set_anchor_source(edge e, point p);
  void set_anchor_target(edge e, point p);
  void set_body_color(edge e, color c);
  void set_label_color(edge e, color c);
  void set_label(edge e, const std::string& s);
  void set_label_position(edge e, point p);
  void set_thickness(edge e, int t);

  // ---------------------------------------------------------------- ends of an edge (O(1) unless said)
  // The bends in order from v: reversed when v is the target (so on a loop). O(bends)
  list<point> bends(edge e, node v) const;
  // b read from v: kept when v is the source, else reversed. O(bends)
  void set_bends(edge e, node v, const list<point>& b);
  // The relative anchor at v (at the source first, so on a loop); fatal when
  // v is no end of e.
  point anchor(edge e, node v) const;
  point anchor_source_point(edge e) const;  // centre + anchor, absolute
  point anchor_target_point(edge e) const;
  point anchor_point(edge e, node v) const;  // absolute, chosen as anchor(e, v)
  // Stores p - centre(v) as the anchor at v; fatal when v is no end of e.
  void set_anchor_point(edge e, node v, point p);

  // ---------------------------------------------------------------- parameters and defaults (O(1))
  double scale() const;
  void set_scale_value(double s);  // the scale only; no point moves
  void set_bend_radius(double r);
  bool shadow() const;
  void shadow_on();
  void shadow_off();
  bool fig_node_labels() const;
  void fig_node_labels_on();
  void fig_node_labels_off();
  bool fig_edge_labels() const;
  void fig_edge_labels_on();
  void fig_edge_labels_off();
  struct_draw_parameters draw_parameters() const;
  struct_draw_parameters draw_parameters_2() const;
  struct_draw_node_defaults node_defaults() const;
  struct_draw_edge_defaults edge_defaults() const;

  // ---------------------------------------------------------------- default label positions
  // A node's label sits on its centre. O(1)
  point default_label_position(node v) const;
  // An edge's label sits 1.5 beside the middle of its middle segment, seen
  // from its start (source when undirected): to the right of a segment
  // closer to vertical, above any other. O(bends)
  point default_label_position(edge e) const;

  // ---------------------------------------------------------------- angular embedding
  // The edge at v after which an edge leaving v towards d belongs in the
  // counter-clockwise order: the one whose first segment is nearest clockwise
  // from the direction c(v) -> d. ambiguous when every edge leaves exactly in
  // that direction (or the direction has length 0) and v has two edges or
  // more; null without edges. O(deg v)
  edge edge_after_direction(node v, point d, bool& ambiguous) const;
  // A new edge from u to w with the record info, placed at both ends by the
  // angles of its first segments, directed from start unless start is null;
  // null (nothing made) when the place is ambiguous at either end. A loop is
  // appended at u. O(deg u + deg w + bends)
  edge new_edge_with_embedding(node u, node w, struct_draw_edge_info info, node start);
  // Every edge at v made again at the place the drawing gives it, with its
  // id, ends, record, direction and markers (constraints on those edges are
  // told that they were deleted). Where the place is ambiguous the edge goes right after the
  // first edge leaving in its direction; loops are appended.
  // O(deg v * (deg v + degrees of the neighbours) + bends)
  void reembed_edges_at_node(node v);
  // New elements carrying exactly the given record (nothing from the
  // defaults), with AUTO_ID. Positional forms as undi_graph::new_edge: beside
  // eu (and ew) by dir, 0 after, 1 before. O(1 + bends)
  node new_node(struct_draw_node_info info);
  edge new_edge(node u, node w, struct_draw_edge_info info);
  edge new_edge(node u, edge eu, node w, struct_draw_edge_info info, int dir);
  edge new_edge(node u, edge eu, node w, edge ew, struct_draw_edge_info info, int dir);

  // ---------------------------------------------------------------- geometry
  // Where e leaves the outline of its end v (by v's shape). O(bends at v)
  point intersection_edge_node(edge e, node v) const;
  // The crossing points of the polylines of e1 and e2, apart from their end
  // centres. O(bends(e1) * bends(e2))
  list<point> intersections(edge e1, edge e2) const;
  // Every crossing point of the drawing, points closer than 1e-4 merged.
  // O(m^2 * bends^2 + k^2) for k points
  list<point> crossings() const;
  bool node_contains_point(node v, point p) const;  // O(1)
  bool edge_contains_point(edge e, point p) const;  // within 0.01 of its polyline; O(bends)
  node node_at_point(point p) const;                // O(n)
  edge edge_at_point(point p) const;                // O(m + bends)
  // The first bend within the bend radius of p; its edge goes to e. O(m + bends)
  list_item bend_at_point(point p, edge& e) const;
  // The box around every node box and bend; all zeros for an empty drawing. O(n + bends)
  void bounding_box(double& xmin, double& xmax, double& ymin, double& ymax) const;
  double width() const;                            // of the bounding box; O(n + bends)
  double height() const;                           // O(n + bends)
  double area() const;                             // O(n + bends)
  point center() const;                            // O(n + bends)
  double length(edge e) const;                     // of its polyline; O(bends)
  int number_of_bends() const;                     // O(m)
  int number_of_bends(const list<edge>& L) const;  // O(|L|)
  int max_number_of_bends() const;                 // O(m)
  double mean_number_of_bends() const;             // O(m)
  double bends_standard_deviation() const;         // O(m)
  double total_edge_length() const;                // O(m + bends)
  double max_edge_length() const;                  // O(m + bends)
  double mean_edge_length() const;                 // O(m + bends)
  double edge_length_standard_deviation() const;   // O(m + bends)
  double max_node_size() const;                    // twice the largest width or height; O(n)
  double screen_ratio() const;                     // O(n + bends)
  // The topmost point of the drawing and the edge leaving it towards the
  // outside; none for an empty drawing or a top node without edges. O(n + m + bends)
  void external_start(node& a, edge& e) const;

  // ---------------------------------------------------------------- defaults, creation, transforms, scale
  void init_node_from_defaults(node v);  // O(1)
  void init_edge_from_defaults(edge e);  // O(bends)
  void init_from_defaults();             // O(n + m + bends)
  // Moves every absolute point by d towards a draw_direction. O(n + m + bends)
  void translate(double d, int direction);
  // Turns every absolute point about q by alpha (counter-clockwise); anchors stay. O(n + m + bends)
  void rotate(double alpha, point q);
  void mirror_x(point p);  // about the vertical line through p; O(n + m + bends)
  void mirror_y(point p);  // about the horizontal line through p; O(n + m + bends)
  // From the current scale to s (0: max_node_size()); a scale of 0 is never
  // stored. O(n + m + bends)
  void set_scale(double s);
  void apply_scale();   // grid units to drawing units; O(n + m + bends)
  void remove_scale();  // drawing units to grid units; O(n + m + bends)
  void set_draw_parameters(struct_draw_parameters p);
  void set_draw_parameters_2(struct_draw_parameters p);
  void set_node_defaults(struct_draw_node_defaults d);
  void set_edge_defaults(struct_draw_edge_defaults d);
  void set_node_info(node v, struct_draw_node_info i);
  void set_edge_info(edge e, struct_draw_edge_info i);
  void set_node_info_by_value(node v, struct_draw_node_info i);  // keeps centre and label position
  void set_edge_info_by_value(edge e, struct_draw_edge_info i);  // keeps bends and label position
  void refresh_label_positions(node v);                          // v's and its edges'; O(deg v + bends)
  void refresh_label_position(edge e);                           // O(bends)
  // Centres, bends and anchors from d by ids; ids d lacks are skipped. O(n + m + bends)
  void copy_geometry(const draw_undi_graph& d);
  void show_markers();  // dummies recoloured by marker; O(n + m)
  // New elements filled from the defaults (the new node at p, the new edge
  // with bends read from its first node). O(1 + bends)
  node new_node(point p, int id = AUTO_ID);
  edge new_edge(node v, node w, list<point> bends = list<point>(), int id = AUTO_ID);
  edge new_edge(node v1, edge e1, node v2, list<point> bends, int id, int dir);
  edge new_edge(node v1, edge e1, node v2, edge e2, list<point> bends, int id, int dir);
  // Inserts p as a bend of e, pos bends away from v. O(bends)
  void new_bend(edge e, node v, int pos, point p);

  // ---------------------------------------------------------------- joins and crossings
  // Joins the two edges at v (degree 2) into one edge with bends and deletes
  // v; the new edge has the smaller id. Nodes carrying a marker of L pass no
  // direction on. O(bends + |L| * markers + constraints)
  edge remove_two_degree_node(node v, const list<int>* L = nullptr);
  // Joins the opposite edges at the crossing node v (marker 3, degree 4). O(bends + constraints)
  void remove_cross_node(node v);
  // Every node of L is checked first, a node listed twice refused with the
  // rest: a refused one leaves all of them. O(|L| + bends) expected
  void remove_cross_nodes(list<node> L);
  // Removes every crossing node; the points where they stood. O(n + bends)
  kit::set<point> remove_cross_nodes();
  // Splits e1 and e2 at p and joins the four halves at a new crossing node.
  // O(bends + deg of the ends)
  node new_cross_node(edge e1, edge e2, point p);
  // A crossing node at every crossing point of the drawing; the new nodes.
  // O(crossings() + k * (m + bends)) for k points
  list<node> planarize();

  // ---------------------------------------------------------------- window drawing and editor
  // (_zx4_draw_window.cpp) Figures go to a kit window in the elements'
  // colours; in exclusive-or mode drawing an element again erases it. A
  // spline edge is a Bezier curve of n points through its polyline cut into
  // pieces of scale * step (straight segments when it has no bends or the
  // step is 0 or less).

  // Clears w; shadows first when the shadow flag is on (edges, then nodes),
  // then every node, then every edge. O(n + m + bends), splines O(n per edge + length / step)
  void draw(kit::window& w, bool spline = false, int n = 300, double step = 0.4) const;
  void draw_node(node v, kit::window& w) const;  // shape and label; O(1)
  // The line from where e leaves its start's outline (source's when
  // undirected) through its bends, an arrow head when directed, bend discs
  // and the label. O(bends), splines O(n + length / step)
  void draw_edge(edge e, kit::window& w, bool spline = false, int n = 300, double step = 0.4) const;
  // Every edge at v (straight), then v. O(deg v + bends)
  void redraw_node(node v, kit::window& w) const;
  // Shadows: the figure moved down and left by the depth, in the shadow colour. O(1), O(bends)
  void draw_node_shadow(node v, kit::window& w) const;
  void draw_edge_shadow(edge e, kit::window& w, bool spline = false, int n = 300, double step = 0.4) const;
  void draw_bend_mark(kit::window& w, point p, color c) const;  // a disc of the bend radius
  // Discs at the points of L joined by segments. O(|L|)
  void draw_edge_segments(kit::window& w, const list<point>& L, color c) const;
  // The mouse editor on w until stop is found set before a wait for a click
  // (see the file for the gestures). The window's mode, buttons and redraw
  // handler and the shadow flag come back as they were. Per gesture
  // O(n + m + bends) plus the re-embedding of the moved node's edges.
  void edit(kit::window& w, bool& stop, bool draw_first = true);
  // CTRL with a button at p: left cycles the shape of the node there
  // (ellipse, triangle, rectangle) or the thickness of the edge there (0, 1,
  // 2); middle and right print what they hit. O(n + m + bends)
  void ctrl_click(kit::window& w, int button, point p);
  // Prints what a SHIFT click at p hits; no action. O(n + m + bends)
  void shift_click(int button, point p) const;
  // An edge from u to w with the bends (from u) placed by the angles of the
  // drawing and filled from the defaults; null when its place is ambiguous.
  // O(deg u + deg w + bends)
  edge new_edge_from_drawing(node u, node w, const list<point>& bends);
  // A node at p filled from the defaults. O(1)
  node new_node_at(point p);

 private:
  // planarize past its look at the ids: a crossing node at each point of P
  // that two edges still pass.
  list<node> new_cross_nodes_at(const list<point>& P);
  struct_draw_node_info& rec(node v) { return r_->node_info[v]; }
  struct_draw_edge_info& rec(edge e) { return r_->edge_info[e]; }
  const struct_draw_node_info& rec(node v) const { return r_->node_info.get(v); }
  const struct_draw_edge_info& rec(edge e) const { return r_->edge_info.get(e); }
  // Places an edge as new_edge_with_embedding does; with force an ambiguous
  // end takes the edge right after the first edge leaving in that direction.
  edge place_by_embedding(node u, node w, const struct_draw_edge_info& info, node start, bool force);

  layer_records<draw_undi_graph, draw_undi_graph_structures> r_{*this};

 public:
  // ---------------------------------------------------------------- refinement after compaction, subdivision
  // (_zx4_draw_refine.cpp) Directions are draw_direction codes; a vector
  // counts as vertical when its dy rounds to a nonzero integer, and a zero
  // vector points towards +x. The point sets hold where crossing nodes stood.

  // The direction of e's first segment leaving v (anchor point to the first
  // bend, or to the other anchor point); a bend list whose first point seen
  // from v is off both of v's axes is read the other way. O(bends)
  int direction_of_first_segment_of_edge(edge e, node v) const;
  // The direction of the segment after e's first bend seen from v; fatal
  // for an edge without bends. O(bends)
  int direction_of_second_segment_of_edge(edge e, node v) const;
  // The run of v's edges whose first segment leaves in direction code: the
  // cyclic run through v's first edge when that one leaves so, else the
  // first run met. O(deg v + bends)
  list<edge> edges_with_direction(node v, int code) const;
  // The first node whose centre lies within 0.01 of p, or none. O(n)
  node node_with_center_at(point p) const;
  // The edge with an axis-parallel polyline segment nearest to p, when
  // nearer than 0.25; the earlier edge on ties. O(m + bends)
  edge point_on_edges(point p) const;
  // Whether leaf w of edge e may stand at p: no node there, and walking k
  // grid points back from p against code meets no edge before e (nor e on a
  // crossing point). out := i + 1 unless an edge blocks. O(n + k (m + bends))
  bool free_position(point p, node w, edge e, int code, const kit::set<point>& S, int k, int i,
                     int& out) const;
  // Moves the leaf u of f to the shortest free L from c (first leg towards
  // d, second towards n, first leg at least min_first). O(len^2 (n + len (m + bends)))
  // for len the rounded length of f
  bool shorten_edge_at_leaf(edge f, node u, point c, int d, int n, const kit::set<point>& S, int& min_first);
  // Puts u m + 1 steps from c towards d, further on past crossing points;
  // whether u moved by 0.25 or more. O(log |S| per step)
  bool move_off_cross_points(node u, point c, int d, int m, const kit::set<point>& S);
  // Pulls leaves on one-bend edges towards their neighbour where edges leave
  // it side by side; in grid units. Returns the relative decrease of the
  // total edge length. O(passes * leaves * shorten_edge_at_leaf)
  double refine_after_compaction(const kit::set<point>& S);
  // a, the points i * step from a for i = 1 ... floor(|ab| / step) - 2, b;
  // only a and b for a step of 0 or less; the count of pieces is capped at
  // 2^20, so that a tiny step cannot exhaust memory. O(min(|ab| / step, 2^20))
  static list<point> subdivide_segment(point a, point b, double step);
  // Every segment subdivided, the shared points once; empty below two
  // points. O(|P| + length / step)
  static list<point> subdivide_polyline(const list<point>& P, double step);

  // ---------------------------------------------------------------- drawings of upward representations
  // (_zx4_draw_layouts.cpp) The visibility drawing (7 to 14, 0 meaning 10;
  // 11 to 14 regularize the faces first) of u made an st-digraph, without
  // the source, the sink and the edges the augmentation added; every other
  // number is fatal. O(n + m) plus the augmentation and the visibility drawing.
  explicit draw_undi_graph(const upwa_plan_undi_graph& u, int algorithm = DRAW_BY_SOURCE, bool cross = true);
  // Algorithm 0, cross true; made aside: a failure leaves this drawing as it was.
  draw_undi_graph& operator=(const upwa_plan_undi_graph& u);
  void local_init(const upwa_plan_undi_graph& u, int algorithm, bool cross);
  // ---------------------------------------------------------------- orthogonal drawings
  // (_zx4_draw_from_dime.cpp, _zx4_draw_from_orth.cpp) Drawings of orthogonal and dimensioned
  // representations. Positions come in grid units and are scaled once at the
  // end. Every node that is not removed keeps its id; bend nodes (marker 1),
  // forks of thick edges (marker 39) and, with cross, crossing nodes
  // (marker 3) disappear, and an edge that ran through them comes back as one
  // edge with the smallest id of its pieces.

  // o dimensioned by algorithm (0 means 30; 19 to 30) with the reference
  // step heading h (NO_HEADING: east), dummies of compaction removed and
  // bends made nodes. Without node size constraints: drawn from it (refined
  // for 20, 22, 27 and 30). With NODE_WIDTH or NODE_HEIGHT constraints:
  // every sized node expanded to a box of its (truncated) size, the boxes
  // compacted, and every box drawn as one rectangle (the pins form of the
  // expansion when o carries an edge-attachment constraint). Cost of the
  // dimensioning, the expansion and O(n + m + bends) for the drawing.
  explicit draw_undi_graph(const orth_plan_undi_graph& o, int algorithm = DRAW_BY_SOURCE, bool cross = true);
  draw_undi_graph(const orth_plan_undi_graph& o, heading_type h, int algorithm, bool cross);
  // A copy of x without dummies of compaction and with bends made nodes,
  // drawn with or without refinement. O(n + m + bends) plus the refinement.
  draw_undi_graph(const dime_orth_plan_undi_graph& x, bool refine, bool cross);
  // x with every node of positive width or height (ids of x) expanded into a
  // box and compacted, each box drawn as one rectangle; centred selects the
  // expansion without spreading thick edges and welding. Forks of thick edges
  // (marker 39) take no size. Cost of the expansion.
  draw_undi_graph(const node_array<int>& widths, const node_array<int>& heights,
                  const dime_orth_plan_undi_graph& x, bool centred);
  // The plain view of x (of x without its dummies when mode is 1): its own
  // positions and bends, auxiliary nodes coloured by marker. O(n + m + bends)
  draw_undi_graph(int mode, const dime_orth_plan_undi_graph& x);
  // o dimensioned with algorithm 21, drawn with refinement, cross true.
  // Both assignments make the drawing aside, as the others: a failure leaves
  // this drawing as it was.
  draw_undi_graph& operator=(const orth_plan_undi_graph& o);
  // A copy of x drawn as the constructor with refine and cross true.
  draw_undi_graph& operator=(const dime_orth_plan_undi_graph& x);

  // The drawing of d, whose graph this graph's equals by ids. With refine, a
  // copy of d is first compacted by one-dimensional packing in both
  // directions while the total edge length falls, and leaves are pulled in
  // afterwards; with init, node and edge records are filled from the
  // defaults first; with cross, crossing nodes are removed. d is not changed.
  // O(n + m + bends) plus the packing passes and the refinement.
  void local_init(const dime_orth_plan_undi_graph& d, bool refine, bool init, bool cross);
  // local_init(d, false, false, true).
  void local_init(const dime_orth_plan_undi_graph& d);
  // The drawing of the expanded y, whose graph this graph's equals by ids:
  // every box (nodes of y with the same owner, a node of x) contracted into
  // one rectangle with the id of its owner, centred on the box of
  // widths[owner] x heights[owner] grid units whose south-west corner is the
  // owner's position; edges anchored on the box sides. x and y are not
  // changed. O((n + m) * deg + bends) for the contractions.
  void local_init(const dime_orth_plan_undi_graph& x, const dime_orth_plan_undi_graph& y,
                  const node_map<node>& owner, const node_array<int>& widths, const node_array<int>& heights,
                  bool cross);
  // The plain view of d: centres and bends from d, markers shown by colour
  // and shape (1 green ellipses, 2 green rectangles, 39 cyan ellipses,
  // 3 red triangles, 46 blue rectangles with yellow labels, later ones
  // winning); with mode 0 the dummy edges (marker 2) are green. O(n + m + bends)
  void local_init(int mode, const dime_orth_plan_undi_graph& d);
  // Spreads the edges of every thick edge of d at its fork apart (moved
  // edges keep their ids), then joins the edges at every bend node
  // (marker 1) and fork node (marker 39). Fatal when the thickness of a
  // bundle does not fall at its turns or stays along straight runs, or when
  // a fork angle is neither 90 nor 180 degrees. O(n + m + bends + sum of thickness * deg)
  void remove_bend_nodes(const dime_orth_plan_undi_graph& d);
  // The same on the drawing of an expanded y, the moved edges anchored on the
  // side of the box that faces the fork.
  void remove_bend_nodes(const dime_orth_plan_undi_graph& x, const dime_orth_plan_undi_graph& y,
                         const node_array<int>& widths, const node_array<int>& heights,
                         const node_map<node>& owner);

  // ---------------------------------------------------------------- drawing file and exports
  // Defined in _zx4_draw_file.cpp and _zx4_draw_export.cpp, which hold the
  // free functions these forward to. Every writer builds its whole text
  // before it writes any of it, so a fatal error writes nothing.
  //
  // The "<DRAWSECTION>" text of every node and edge record (no parameters,
  // no defaults); false when the stream fails. O(n + m + bends)
  bool append_section_to_fstream(std::ostream& os) const;
  // Fresh parameters and defaults, then the records read from the section at
  // the stream's position; a malformed section is a fatal error that leaves
  // the drawing as it was. O(section size)
  void read_section_from_fstream(std::istream& is);
  // The graph section, then the drawing section; false when the file cannot
  // be written. O(n + m + bends)
  bool write(const std::string& file_name) const;
  // Both sections, read into a fresh drawing that replaces this one only
  // when all of the file was read; false (drawing untouched) when the file
  // cannot be opened or is a folder. O(file size)
  bool read(const std::string& file_name);
  // Node boxes and edge polylines as text, every node taken as a rectangle;
  // false when the file cannot be written. O(n + m + bends)
  bool export_to_plain_file(const std::string& file_name) const;
  // A FIG 3.2 picture: polylines, or splines through the polylines cut into
  // pieces of scale * step; coordinates times 100 * factor. false when the
  // stream fails. O(n + m + bends), splines O(their length / step)
  bool export_to_fig(bool spline, float step, float factor, std::ostream& os) const;
  bool export_to_fig(std::ostream& os) const;  // polylines, step 0.4, factor 1
  bool export_to_fig(const std::string& file_name, bool spline = false, float step = 0.4f,
                     float factor = 1.0f) const;
  // An XML document with its own document type, every node taken as a
  // rectangle. O(n + m + bends)
  bool export_to_xml(std::ostream& os) const;
  bool export_to_xml(const std::string& file_name) const;
};
