#pragma once
// dime_orth_plan_undi_graph: an orthogonal representation whose border steps
// also carry headings and whose nodes and bends carry coordinates.
//
// Coordinates are integers kept in doubles; x grows to the east and y to the
// north. A border step's heading is the heading of its first segment, leaving
// its start node; walking on, a right bend turns it clockwise, a left bend
// anticlockwise, and the corner at the stop node turns it by the angle inside
// the face. Once headings are assigned, the opposite of a step s heads the
// opposite way of the heading reached after s's bends.
//
// Every constructor and assignment ends with computed headings and positions:
// the headings start from the reference border step, the positions come from
// the dimensioning algorithm of the given number (19 to 22 on faces cut into
// rectangles, 23 to 30 on regular faces; 21 is the default).
//
// The members are defined by topic:
//   _zx4_dime_orth_plan_undi_graph.cpp  records, construction, copies, moves, setters, headings
//   _zx4_dime_queries.cpp               heading arithmetic, slopes, neighbours, chains, lengths
//   _zx4_dime_chains.cpp                positions from chains of rectangular faces (19 to 22)
//   _zx4_dime_regular.cpp               positions with regular faces (23 to 30), chain posets
//   _zx4_dime_edits.cpp                 edits with coordinates, dummy removal, bends to nodes
//   _zx4_dime_packing.cpp               one-dimensional packing (with _zx4_dime_rect_utils.h: slicing)
//   _zx4_dime_boxes.cpp                 boxes of expanded nodes
//   _zx4_dime_spread.cpp                thick edges spread along boxes
//   _zx4_dime_expand.cpp                node expansion and its compaction loop
//   _zx4_dime_diag.cpp                  prints

#include <climits>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "_zx4_records.h"

class dime_orth_plan_undi_graph;
class dire_graph;
class flow_dire_graph;
class upwa_plan_undi_graph;
class slice_network;
struct slice_memo;

// 0 north, 1 east, 2 south, 3 west, 4 none; a turn by k quarters clockwise
// is (h + k) mod 4.
using heading_type = int;
inline constexpr heading_type NORTH = 0;
inline constexpr heading_type EAST = 1;
inline constexpr heading_type SOUTH = 2;
inline constexpr heading_type WEST = 3;
inline constexpr heading_type NO_HEADING = 4;

// Coordinates, lengths and distances are ints, however they are stored (a
// position is a point of doubles). A drawing whose coordinates or lengths
// leave the int range cannot be worked on: every place that turns a stored
// coordinate into an int, or sums or subtracts such ints, goes through the
// checks below, so that such a drawing stops with one message instead of
// wrapping round.
inline constexpr const char* coordinate_range_message =
    "dime_orth_plan_undi_graph : the drawing does not fit the coordinate range";
// Fatal with coordinate_range_message.
[[noreturn]] void coordinate_range_exceeded();

// v as an int; fatal beyond the int range.
inline int coordinate_in_range(long long v) {
  if (v < INT_MIN || v > INT_MAX) coordinate_range_exceeded();
  return static_cast<int>(v);
}

// The widest (and the highest) drawing that one-dimensional packing takes:
// it frames the drawing with a margin along the packed direction (one unit
// above, a thousand and one below, see dime_slice_steps), and the frame's
// sides are int lengths. Node expansion packs in both directions, so a drawing
// with boxes must keep both extents within it.
inline constexpr int largest_packed_extent = INT_MAX - 1002;

// Coordinates and lengths are compared as integers, cut toward zero; fatal
// beyond the int range (and for not-a-number).
inline int truncated_coordinate(double x) {
  // The bounds are exact doubles: every x strictly between them cuts to an int.
  if (!(x > -2147483649.0 && x < 2147483648.0)) coordinate_range_exceeded();
  return static_cast<int>(x);
}

// How many units a and b lie apart, on truncated coordinates; fatal when
// that leaves the int range.
inline int units_apart(double a, double b) {
  return coordinate_in_range(
      std::llabs(static_cast<long long>(truncated_coordinate(a)) - truncated_coordinate(b)));
}

// How many units q lies beyond p on the way h (negative when behind it), on
// truncated coordinates; 0 without a heading. Fatal when that leaves the int
// range.
inline int units_along(heading_type h, point p, point q) {
  auto ahead = [](double from, double to) {
    return coordinate_in_range(static_cast<long long>(truncated_coordinate(to)) - truncated_coordinate(from));
  };
  switch (h) {
    case NORTH:
      return ahead(p.ycoord(), q.ycoord());
    case EAST:
      return ahead(p.xcoord(), q.xcoord());
    case SOUTH:
      return ahead(q.ycoord(), p.ycoord());
    case WEST:
      return ahead(q.xcoord(), p.xcoord());
    default:
      return 0;
  }
}

// p moved by dist units on the way h; without a heading, the origin.
inline point moved_along(heading_type h, const point& p, int dist) {
  switch (h) {
    case NORTH:
      return point(p.xcoord(), p.ycoord() + dist);
    case EAST:
      return point(p.xcoord() + dist, p.ycoord());
    case SOUTH:
      return point(p.xcoord(), p.ycoord() - dist);
    case WEST:
      return point(p.xcoord() - dist, p.ycoord());
    default:
      return point(0, 0);
  }
}

// 0 horizontal, 1 vertical, 2 undefined.
using slope_type = int;
inline constexpr slope_type HORIZONTAL = 0;
inline constexpr slope_type VERTICAL = 1;
inline constexpr slope_type UNDEFINED_SLOPE = 2;

// The records of the dimensioned layer. Graphs may hold the same set for a
// while (share_structures_of); it is freed with its last holder.
struct dime_orth_plan_undi_graph_structures : record_holders<dime_orth_plan_undi_graph> {
  dime_orth_plan_undi_graph_structures() = default;
  dime_orth_plan_undi_graph_structures(const dime_orth_plan_undi_graph_structures&) = delete;
  dime_orth_plan_undi_graph_structures& operator=(const dime_orth_plan_undi_graph_structures&) = delete;

  node_map<point> node_positions;          // default (0, 0)
  edge_map<list<point>> bend_positions;    // listed from the edge's source
  border_step_map<heading_type> headings;  // default NO_HEADING
  // The base records the maps are keyed by. An assignment or a rebuild of the
  // faces starts new records that the maps know nothing of; holding the old
  // ones weakly keeps their addresses from being handed to new ones, so
  // comparing addresses tells whether a map still fits the graph.
  std::weak_ptr<undi_graph_structures> nodes;
  const void* nodes_address = nullptr;
  std::weak_ptr<plan_undi_graph_structures> faces;
  const void* faces_address = nullptr;
};

class dime_orth_plan_undi_graph : public orth_plan_undi_graph {
 public:
  using structures = dime_orth_plan_undi_graph_structures;

  // ---------------------------------------------------------------- life cycle
  // Each ends with local_init or copy_from: headings and positions exist. The
  // cost is that of the orthogonal layout plus the dimensioning algorithm.

  // The orthogonal default graph, dimensioned with algorithm 21.
  dime_orth_plan_undi_graph();
  // ug (pug) laid out with the bend-minimal orthogonal layout (fatal when it
  // has none), then dimensioned; faces_split receives the number of faces
  // that regularization split (algorithms 23 to 30 only).
  dime_orth_plan_undi_graph(const undi_graph& ug, int algorithm);
  dime_orth_plan_undi_graph(const undi_graph& ug, int algorithm, int& faces_split);
  dime_orth_plan_undi_graph(const plan_undi_graph& pug, int algorithm);
  dime_orth_plan_undi_graph(const plan_undi_graph& pug, int algorithm, int& faces_split);
  // build_from_orth: O's shape dimensioned, the reference step heading h
  // (NO_HEADING: east), every edge with the direction it has in O.
  dime_orth_plan_undi_graph(const orth_plan_undi_graph& O, int algorithm);
  dime_orth_plan_undi_graph(const orth_plan_undi_graph& O, int algorithm, heading_type h);
  dime_orth_plan_undi_graph(const orth_plan_undi_graph& O, int algorithm, heading_type h, int& faces_split);
  // copy_from. O(n + m) expected.
  dime_orth_plan_undi_graph(const dime_orth_plan_undi_graph& D);
  ~dime_orth_plan_undi_graph();
  // The orthogonal assignment (bend-minimal layout), then algorithm 21. The
  // assignments from another representation are computed aside and replace
  // this one only once they are done, so a fatal error that the handler turns
  // into an exception leaves this one as it was.
  dime_orth_plan_undi_graph& operator=(const undi_graph& ug);
  dime_orth_plan_undi_graph& operator=(const plan_undi_graph& pug);
  // O's shape (orthogonal copy_from), algorithm 21, then every edge turned to
  // the direction it has in O.
  dime_orth_plan_undi_graph& operator=(const orth_plan_undi_graph& O);
  // copy_from.
  dime_orth_plan_undi_graph& operator=(const dime_orth_plan_undi_graph& D);
  // The orthogonal clear, then fresh records. O(n + m).
  void clear();

  // Own records: fresh maps on the present graph (positions (0, 0), no bend
  // points, no headings) and initial heading NO_HEADING; released; renewed. O(1).
  void local_new();
  void local_del();
  void local_renew();
  // local_init(algorithm, NO_HEADING, a dropped count).
  void local_init(int algorithm);
  // Positions reset, positions unfrozen, the edge-attachment constraints
  // turned into pin numbers (the step arriving at the constraint's node gets
  // its value) and deleted, then init_headings_and_bend_positions.
  // O(n + m + constraints) plus the algorithm.
  void local_init(int algorithm, heading_type h, int& faces_split);
  // initial heading := h; 19 to 22: positions by chains of rectangular faces;
  // 23 to 30: positions with regular faces (faces_split := the faces split);
  // any other number is fatal before anything changes.
  void init_headings_and_bend_positions(int algorithm, heading_type h, int& faces_split);
  // Headings of every border step from the reference step (the first step of
  // the first face when it is none or not a step of the graph), which gets
  // the initial heading (NO_HEADING read as east, and stored as east). Faces
  // are taken breadth first through opposite steps; when a face cannot be
  // given a heading (a face reached only through steps without heading, as
  // behind a 0-degree corner) the operation is fatal. A graph without border
  // steps gets no headings. O(n + m + bends).
  void init_headings();
  // This graph becomes a copy of O's shape, dimensioned with the algorithm;
  // then every edge that still carries an id of O and has O's source id at
  // its target is turned round, so that it keeps O's direction. Pieces of an
  // edge with a new end are left as they are. O(n + m) plus the algorithm.
  void build_from_orth(const orth_plan_undi_graph& O, int algorithm, heading_type h, int& faces_split);
  // Same graph, records, headings (step by step: nothing derived), positions,
  // frozen flag and initial heading. O(n + m + bends) expected.
  void copy_from(const dime_orth_plan_undi_graph& D);
  // The graph copy_from(D) makes; the structures and records that this graph
  // alone holds (of every layer) are emptied and filled again, keeping their
  // room, instead of being replaced by new ones. For a graph that is made
  // again and again from similar graphs. Maps built on this graph before
  // must not be used on it afterwards. O(n + m + bends) expected.
  void assign_reusing_structures(const dime_orth_plan_undi_graph& D);
  // Room, taken at once, for the records of `nodes` more nodes and `edges`
  // more edges in every layer, positions and headings included, as
  // plan_undi_graph::reserve. O(room taken).
  void reserve(int nodes, int edges);
  // Node positions and bend points of D's elements, matched by id; bend points
  // are turned round on edges whose source differs from D's. Elements without
  // a counterpart are skipped. O(n + m + bends) expected.
  void copy_positions_from(const dime_orth_plan_undi_graph& D);

  // The own fields, in their order, for share_structures_of. O(1).
  void local_get(bool& frozen, heading_type& initial, std::shared_ptr<structures>& records) const;
  void local_set(bool frozen, heading_type initial, std::shared_ptr<structures> records);

  // The orthogonal steal_from (bend-minimal layout, fatal when infeasible),
  // then algorithm 21. Computed aside: when either fails, this graph stays as
  // it was, and so does the graph stolen from when the layout fails. Cost of
  // the embedding and the layout.
  void steal_from(undi_graph& ug);
  void steal_from(plan_undi_graph& pug);
  // D's shape moves here (D is left empty) and is dimensioned anew with
  // algorithm 21; D's headings and positions are not taken over. Computed
  // aside on D's structures: when it fails, this graph stays as it was, and D
  // keeps its structures as far as the failed dimensioning left them.
  void steal_from(dime_orth_plan_undi_graph& D);
  // Both graphs see the same structures and records, the dimensioned ones
  // included, until one of them forgets them. O(m).
  void share_structures_of(dime_orth_plan_undi_graph& D);
  // Fresh empty structures and records; the old ones stay with whoever shares them. O(1).
  void forget_structures();
  std::shared_ptr<structures> get_internal_dime_structures() const { return r_.get(); }

  // ---------------------------------------------------------------- own fields (O(1))
  bool positions_are_frozen() const { return positions_frozen_; }
  heading_type initial_heading() const { return initial_heading_; }

  // NO_HEADING for a step without one.
  heading_type initial_heading_of_border_step(border_step s) const;
  void set_heading_of_border_step(border_step s, heading_type h);
  // s gets h, and its opposite step the opposite of h turned by s's bends. O(bends)
  void set_heading_of_border_step_and_opposite(border_step s, heading_type h);

  point position_of_node(node v) const;
  void set_position_of_node(node v, point p);
  // e's bend points met walking from v (an end of e; fatal otherwise). O(bends)
  list<point> position_of_bends_along_edge(edge e, node v) const;
  // L read as e's bend points from v: stored as given when v is e's source,
  // reversed for any other node. O(|L|)
  void set_position_of_bends_along_edge(edge e, node v, list<point> L);
  // When v is e's target it becomes the source (faces swapped) and the stored
  // bend points are turned round; nothing otherwise. O(bends)
  void set_source(edge e, node v);
  // The first step of f, in face order, with a heading; none. O(|f|)
  border_step first_border_step_with_heading(face f) const;
  // "north", "east", "south", "west"; "no heading" for any other value.
  static std::string heading_name(heading_type h);

  // ---------------------------------------------------------------- heading arithmetic (O(1) unless said)
  // (h + k) mod 4 for h 0..3 and k 0..4; NO_HEADING otherwise.
  static heading_type heading_after_rotation(heading_type h, int k);
  // After a corner of the angle inside the face: 90 turns right, 180 goes on,
  // 270 turns left, 360 turns back; a 0-degree corner gives NO_HEADING.
  static heading_type heading_after_angle(heading_type h, int angle);
  static heading_type opposite_heading(heading_type h);
  // Right (0) turns clockwise, left (1) anticlockwise.
  static heading_type heading_after_bend(heading_type h, int bend);
  static heading_type heading_after_bends(heading_type h, const list<int>& bends);  // O(|bends|)
  // The heading of the step after s in its face. O(bends)
  heading_type heading_after_border_step(border_step s) const;
  // The bends that turn h1 into h2 (a half turn is two right bends); empty
  // for equal headings or NO_HEADING.
  static list<int> bends_to_change_heading(heading_type h1, heading_type h2);
  // The corner a with heading_after_angle(h1, a) == h2 (4 for h1 == h2);
  // fatal for headings outside 0..3.
  static int rotation_around_bend_required_to_change_heading(heading_type h1, heading_type h2);
  // The clockwise angle a at a node with heading_after_rotation(h1, a) == h2
  // (4 for h1 == h2); fatal for headings outside 0..3.
  static int angle_required_to_change_heading(heading_type h1, heading_type h2);

  // ---------------------------------------------------------------- slopes (O(1))
  // North and south vertical, east and west horizontal, NO_HEADING undefined;
  // fatal otherwise.
  static slope_type slope_along_heading(heading_type h);
  // Fatal for the undefined slope and any other value.
  static slope_type opposite_slope(slope_type s);
  slope_type slope_of_border_step(border_step s) const;
  // The slope of e's first segment (its step leaving the source).
  slope_type slope_of_edge(edge e) const;

  // ---------------------------------------------------------------- nodes, edges and faces by heading
  // The heading of e's step leaving v; fatal when v is no end of e. O(1)
  heading_type position_of_node_with_respect_to_edge(edge e, node v) const;
  // The heading in which e arrives at v. O(1)
  heading_type heading_of_edge_arriving_at_node(node v, edge e) const;
  // The first edge around v whose step leaving v heads h; none. O(deg v)
  edge find_edge_leaving_node_with_heading(node v, heading_type h) const;
  // The other end of the edge leaving v with heading h when it has no bends;
  // none otherwise. The three-argument form also hands out that edge (bent or
  // not). O(deg v)
  node adjacent_node_along_straight_edge(node v, heading_type h) const;
  node adjacent_node_along_straight_edge(node v, heading_type h, edge& e) const;
  // Where v lies as seen from w, comparing positions exactly: same x gives
  // north or south (equal points: south), same y east or west, else NO_HEADING. O(1)
  heading_type relative_position(node v, node w) const;
  // The face that v looks into in heading h: none when an edge leaves v that
  // way, else the face beside the first edge found turning right, left or
  // back; fatal for a node without headed edges. O(deg v)
  face face_visible_from_node_looking_with_heading(node v, heading_type h) const;
  // The angle at v inside f; fatal when v is not on f. O(|f|)
  int angle_of_node_in_face(node v, face f) const;

  // ---------------------------------------------------------------- chains (O(length of the chain))
  // The maximal straight chain of the slope through v: west to east, or north
  // to south; it stops at an edge with bends. Fatal for the undefined slope.
  list<node> chain_including_node(node v, slope_type s) const;
  // The same, and the chain's edges in the same order.
  list<node> chain_including_node(node v, slope_type s, list<edge>& edges) const;

  // ---------------------------------------------------------------- lengths and distances
  // Every coordinate or segment length is truncated toward zero first; a
  // length or distance beyond the int range is fatal (coordinate_range_message).
  // The polyline's segment lengths, each truncated, summed. O(bends)
  int length_of_edge(edge e) const;
  // Along the border-step path of f from v to w (0 for v == w); the edge
  // forms start or stop at the end of the edge's step in f. O(|f| + bends)
  int length_of_path_along_face(node v, node w, face f) const;
  int length_of_path_along_face(node v, edge e, face f) const;
  int length_of_path_along_face(edge e, node v, face f) const;
  int length_of_path_along_face(edge e1, edge e2, face f) const;
  // The shorter of the two ways (arguments in order, then swapped);
  // first_way: the first is strictly shorter. O(|f| + bends)
  int shortest_length_of_path_along_face(node v, node w, face f, bool& first_way) const;
  int shortest_length_of_path_along_face(node v, edge e, face f, bool& first_way) const;
  int shortest_length_of_path_along_face(edge e1, edge e2, face f, bool& first_way) const;
  // The difference of the truncated coordinates along the slope; fatal for
  // another slope. O(1)
  int inline_distance(node v, node w, slope_type s) const;
  // How far v lies outside e's span along e's slope: -1 strictly inside. O(1)
  int inline_distance(node v, edge e) const;
  // The gap between the spans of two parallel edges; -1 when they overlap or
  // touch. Fatal when they are not parallel. O(1)
  int inline_distance(edge e1, edge e2) const;
  // The distance across the slope (O(1)).
  int cross_distance(node v, node w, slope_type s) const;
  int cross_distance(node v, edge e) const;
  int cross_distance(edge e1, edge e2) const;

  // ---------------------------------------------------------------- dimensioning by chains
  // Algorithms 19 to 22 on any laid-out graph: the edges sharing a node side
  // folded into thick edges, every bend a node (marker 1), every face cut
  // into rectangles (what the cuts add carries marker 2), headings, then one
  // pass per axis on the graph of the chains across it: 19 and 20 place
  // every chain at its longest-path distance from the first source, 21 and
  // 22 give the edges the lengths of a minimum-cost flow between the faces
  // that keeps each axis as short as its longest path (Tamassia's compaction
  // of rectangular faces); when no flow is found the longest-path
  // coordinates stay; which of several cheapest flows comes out is left to
  // the engine. A graph without border steps is left alone.
  // O(n + m) plus the cuts for 19 and 20, plus two mcf::solve runs for 21 and 22.
  void init_headings_and_positions(int algorithm);
  // The flow network of one slope's edges: S (the external face below or
  // west, balance + the number of path edges), T (above or east), one node
  // per internal face in face order, one arc per edge of the slope from the
  // face below (west) to the face above (east) with the edge's id, capacity
  // unbounded, lower 1, cost 1 (0 for edges marked 2); the arcs of path_edges
  // get upper capacity 1. Fatal for a step heading across its edge. O(n + m)
  void build_orthogonal_flow_network(flow_dire_graph& F, edge_map<edge>& arc_of, const list<edge>& path_edges,
                                     slope_type slope);

  // ---------------------------------------------------------------- positions with regular faces
  // Algorithms 23 to 30 on any laid-out graph: the edges sharing a node side
  // folded into thick edges, every bend a node (marker 1), every face made
  // regular (23, 24, 27, 28 cut into rectangles, 25, 26, 29, 30 kitty corners
  // joined; what is added carries markers 45 and 2), headings, then one axis
  // per poset of chains: odd numbers place a chain at its longest-path
  // distance from the poset's source, even numbers at the level of its
  // segment in a compacted visibility representation of the poset (Tamassia
  // and Tollis). 27 to 30 act as 23 to 26. Edge directions stay. Returns the
  // number of faces regularization split. A graph without border steps gets
  // no headings and is left at the origin.
  // O(n + m log deg) plus the regularization and the st-augmentation, plus
  // for even numbers two minimum-cost flows (the visibility compaction's
  // successive shortest paths: a search per unit of flow).
  int init_headings_and_positions_with_regularity(int algorithm);
  // The posets of the straight chains: vertical_poset has one node per
  // maximal horizontal chain and the vertical edges between them directed
  // north, horizontal_poset one node per maximal vertical chain and the
  // horizontal edges directed east; each node carries the id of its chain's
  // first node (west or north end). A poset with edges is an st-digraph (new
  // source and sink marker 35, augmentation edges marker 45). to_vertical and
  // to_horizontal map every node to its chain's poset node. Needs a heading
  // on every border step and straight chain edges; edge directions stay.
  // O(n + m) plus the st-augmentation.
  void build_embedded_posets(plan_undi_graph& vertical_poset, plan_undi_graph& horizontal_poset,
                             node_array<node>& to_vertical, node_array<node>& to_horizontal);
  // The one poset of build_embedded_posets whose nodes are the chains of
  // chain_slope (HORIZONTAL: vertical_poset), read as a directed graph: the
  // same nodes, edges, ids, markers and directions as dire_graph(P) of that
  // poset P; chain_head[v] is the first node (west or north end) of v's
  // chain, whose id the chain's poset node carries. This graph is not
  // changed, its edge directions included.
  // O(n + m log deg) plus the st-augmentation.
  void build_chain_poset(slope_type chain_slope, dire_graph& poset, node_array<node>& chain_head) const;
  // The ids of the chain nodes of that poset (its st-augmentation's source
  // and sink left out) in the order dire_graph::topological_sort from the
  // poset's source lists them, as read on the copy build_chain_poset makes;
  // in node order when the poset has no edges or is not an st-digraph.
  // chain_head as build_chain_poset. Replays the poset's making on arrays
  // (chain_poset_order_by_replay) and builds the poset only when that
  // declines. O(n + m) plus O(|f|) per edge the saturation adds in face f,
  // as the poset's own saturation.
  void chain_poset_order(slope_type chain_slope, std::vector<int>& ids, node_array<node>& chain_head) const;
  // The same ids without building the poset: its faces are walked on the
  // contracted rotations, and its saturation and st-augmentation replayed
  // edge by edge where the poset's edits put them (Bertolazzi, Di Battista,
  // Liotta and Mannino saturation). False, ids unspecified, when the poset
  // has no edge or would not come out an upward st-digraph (the poset then
  // decides, or reports the error). O(n + m) plus O(|f|) per edge added in f.
  bool chain_poset_order_by_replay(slope_type chain_slope, std::vector<int>& ids) const;
  // (end of positions with regular faces)

  // ---------------------------------------------------------------- edits with coordinates
  // (defined in _zx4_dime_edits.cpp)
  // Each runs the orthogonal edit of the same kind and then sets the headings
  // of the steps it made and the coordinates of what it created; only the
  // two edits that may re-run algorithm 21 move anything else. These hide
  // the orthogonal overloads, which stay reachable by their qualified names.
  // Distances and room are integers: coordinates are truncated toward zero.
  // An edit that would find no id left partway (algorithm 21 included) is
  // refused before anything changes; near the end of the ids the edits that
  // lay the representation out anew run first on a copy (O(n + m) more).

  // Splits the bendless edge e by a node x: at the truncated midpoint of its
  // ends, or, when e is shorter than 2 and positions are not frozen, with
  // every position recomputed by algorithm 21; the node that carries x's id
  // afterwards is returned (algorithm 21 may rebuild the graph). O(1), plus
  // algorithm 21 when it runs.
  node new_node(edge e, int id = AUTO_ID);
  // A node on the bendless edge e at distance dist from its end v (0 <= dist
  // <= the length of e); no other position changes. O(1)
  node new_node(edge e, node v, int dist, int id = AUTO_ID);
  // A leaf at distance dist (>= 0) from v in heading dir, joined to v by a
  // straight edge; v needs an edge with a heading and no edge heading dir. O(deg v)
  node new_node(node v, heading_type dir, int dist, int node_id = AUTO_ID, int edge_id = AUTO_ID);
  // A straight edge between two nodes with equal x or equal y; each end must
  // have a free side towards the other and an edge to turn from. No position
  // changes. O(deg v + deg w + |face split|)
  edge new_straight_edge(node v, node w, int id = AUTO_ID);
  // The orthogonal new_edge, its steps headed from their predecessors in
  // their faces. A straight edge moves nothing; a bent one gets (0, 0) bend
  // points and, unless positions are frozen, every position is recomputed by
  // algorithm 21 and the edge that carries the new edge's id afterwards is
  // returned. O(|face| + bends), plus algorithm 21 when it runs.
  edge new_edge(node v, edge ev, node w, edge ew, int id = AUTO_ID);
  // The same beside the first edges of f whose steps in f stop at v and at
  // w; none when f does not reach both. O(|f| + bends), plus algorithm 21.
  edge new_edge(node v, node w, face f, int id = AUTO_ID);
  // The orthogonal del_edge; headings and positions of the rest stay.
  // O(|merged face|)
  face del_edge(edge e);
  // Joins v and w (equal x or equal y, distinct) by a chain of unit edges;
  // the new nodes, from v on, are appended to chain; returns the last edge.
  // O(n + deg v + deg w + |face| + bends of the face) for n units apart.
  edge attach_nodes_by_chain(node v, node w, list<node>& chain);
  // The two edges of the degree-2 node v become one edge whose bend points
  // are theirs with v's position between them (unless v's corner is
  // straight); the end headings are kept. O(bends of both edges)
  edge weld_edges_at_node(node v);
  // The k-th bend of e counted from v becomes a node x at the bend's
  // position; x goes to new_nodes, its two edges to new_edges (as the
  // orthogonal edit places them; e leaves new_edges). Returns x.
  // O(bends of e + |new_edges|)
  node replace_bend_with_node(edge e, node v, int k, list<node>& new_nodes, list<edge>& new_edges);
  // Every bend of every edge (a copy of the edge list, in edge order), of e,
  // or of every edge of f (in the face's edge order) becomes a node, from the
  // edge's source on; new nodes and edges are appended to the lists (a split
  // edge leaves them). O(|new_edges| + m + the sum of the squared bend
  // numbers of the edges), the last term O(bends) for edges of few bends.
  void replace_bends_with_nodes(list<node>& new_nodes, list<edge>& new_edges);
  void replace_bends_with_nodes(edge e, list<node>& new_nodes, list<edge>& new_edges);
  void replace_bends_with_nodes(face f, list<node>& new_nodes, list<edge>& new_edges);
  // Deletes the nodes and edges of compaction (marker 2) and welds the nodes
  // left with dummy marks and the bend nodes (marker 1) back into bends.
  // Such a node that would not be left with two edges is fatal (the weld's
  // message) before anything is deleted. O(n + m + bends) plus the deletions.
  void remove_dummy_nodes_and_edges();
  // (end of edits with coordinates)

  // ---------------------------------------------------------------- one-dimensional packing
  // (defined in _zx4_dime_packing.cpp; the slicing is dime_rect_utils, _zx4_dime_rect_utils.h)
  // Per-edge values are read by edge id: min_length (default 0), max_length
  // (INT_MAX: none) and cost per unit of length (default 0); an edge without
  // entries is thus held at length 0.
  //
  // Recomputes the lengths of the edges of one slope (dir 0: horizontal
  // edges and x; 1: vertical edges and y) as a minimum-cost flow between the
  // faces of a sliced copy (every ray of the slicing at least min_tieing
  // long, free of cost), then the coordinate along dir of every node from
  // them; the other coordinate stays (Tamassia's compaction by flow across
  // the faces of a rectangular dissection). Returns false, leaving every
  // position as it was, when the flow has no solution. Fatal with bends
  // ("graph not linearized") and for a dir other than 0 or 1 (before
  // anything is built). The graph must be connected.
  // O(S log S) for the slicing (S nodes of the sliced copy) plus one
  // minimum-cost flow over its faces.
  bool one_dimensional_packing(const kit::h_map<int, int>& min_length, const kit::h_map<int, int>& max_length,
                               const kit::h_map<int, int>& cost, int dir, int min_tieing);
  // The same for a graph of boxes: sizes maps the id of a box's south-west
  // corner to its width (dir 0) or height (dir 1), which a pinned dummy edge
  // inside the box keeps, whatever the costs. Fatal for a dir other than 0
  // or 1 before anything is built. One more copy of the graph than
  // one_dimensional_packing.
  bool one_dimensional_packing_for_expanded_node(const kit::h_map<int, int>& min_length,
                                                 const kit::h_map<int, int>& max_length,
                                                 const kit::h_map<int, int>& cost, int dir,
                                                 const kit::h_map<int, int>& sizes, int min_tieing);
  // Places every node reached from start along dir from the lengths of the
  // edges of slope dir (lengths is an array on this graph's edges), walking a
  // depth-first tree: a node on an edge of slope dir lies len away from its
  // father in the edge's heading, a node across the other slope takes its
  // father's coordinate along dir; start and the nodes not reached keep their
  // positions. Fatal for a dir other than 0 or 1. Iterative. O(n + m)
  void one_dimensional_metric_propagation(node start, const edge_array<int>& lengths, int dir);
  // (end of one-dimensional packing)

  // ------------------------------------------------ boxes of expanded nodes, thick edges
  // (defined in _zx4_dime_boxes.cpp and _zx4_dime_spread.cpp)
  // The steps below that make elements bound the ids they take; near the
  // end of the ids they run first on a copy (O(n + m) more), so that one
  // that would find no id left partway is refused before anything changes.
  // A node with width > 0 or height > 0 (an expanded node, the supernode of
  // its box) becomes a box whose south-west corner is the node itself and
  // whose sides are chains of unit edges; every node of a box carries marker
  // 46. The source representation is only read; the result is a copy of it
  // (same ids) edited in place. Widths and heights are arrays on the source's
  // nodes; the node map, on the result, sends every node of a box to its
  // supernode and every node copied from the source to its source node.

  // Where the edges leaving a supernode north, south, east and west attach to
  // its box: north and south counted from the box's west end, east and west
  // from its south end. All 0 for a node without size.
  struct struct_expansion_offsets {
    int north_edge = 0;
    int west_south = 0;  // the offset of the south side
    int east_edge = 0;
    int west_edge = 0;
  };

  // On the source. new_pos and pie are built anew on this graph's nodes.
  // Every node east of a node of width W moves east by W and every node north
  // of a node of height H moves north by H (source positions compared, shifts
  // added up); the nodes of the vertical chain through the node move east by
  // its north offset (above it) or its south offset (below it), those of its
  // horizontal chain north by its east or west offset. The thickness form
  // leaves room on the side beyond each offset for the members of a thick
  // edge; an offset never leaves its side. Each straight chain is walked once
  // and the shifts are summed over sorted coordinates: O(n log n + m).
  void make_room_for_expanded_nodes(const node_array<int>& W, const node_array<int>& H,
                                    node_array<point>& new_pos,
                                    node_array<struct_expansion_offsets>& pie) const;
  // The same with every edge at the middle of its side (offsets W / 2 and H / 2).
  void make_room_for_expanded_nodes_centred(const node_array<int>& W, const node_array<int>& H,
                                            node_array<point>& new_pos,
                                            node_array<struct_expansion_offsets>& pie) const;
  // The same with the offsets read from the pin numbers of the steps that come
  // back to the node (past the thick part of an edge); without a pin, the
  // offset of the thickness form. O(n log n + m + the thick parts walked)
  void make_room_for_expanded_nodes_with_pins(const node_array<int>& W, const node_array<int>& H,
                                              node_array<point>& new_pos,
                                              node_array<struct_expansion_offsets>& pie) const;

  // On the result: every source node's counterpart (same id) is put at its
  // new position (truncated) and, when it has a size, built into its box with
  // its edges moved to their offsets; the box's nodes map to the source node,
  // and so does a node without size. O(n + m + the boxes' perimeters + edges moved).
  void expand_nodes_into_boxes(const dime_orth_plan_undi_graph& source, const node_array<int>& W,
                               const node_array<int>& H, const node_array<point>& new_pos,
                               const node_array<struct_expansion_offsets>& pie, node_map<node>& M);
  // u at (x, y) becomes the south-west corner of a W x H box (a segment when
  // one of them is 0) whose nodes, u first, are listed in L; the edges that
  // left u north, south, east and west then leave the box sides at the
  // offsets. Without size L holds u alone. O(W + H + the faces of the moved edges)
  void expand_node_into_box(node u, int W, int H, int x, int y, int north_edge, int west_south, int east_edge,
                            int west_edge, list<node>& L);
  // n unit edges from v in heading h, their far nodes appended to L: the edge
  // that already leaves v that way is cut into unit pieces (the far piece
  // keeps its id, markers, direction and constraints; the unit pieces are
  // plain), or, without one, a new edge of length n is made and cut. O(n)
  void new_unit_chain_from_node(node v, int n, heading_type h, list<node>& L);
  // Replaces e, whose end v is to move to w, by an edge from e's other end to
  // w in e's heading, with e's id, markers, direction, bends, thicknesses,
  // pins and constraints; the corners at v and w are set anew. Fatal when no
  // edge leaves w at all. O(deg w + the faces changed)
  edge move_edge_end_to_node(node v, edge e, node w);
  // A segment-shaped box from u (direction EAST: width only, the new side to
  // its north; NORTH: height only, the new side to its east) gets a second
  // side at distance 0, and with it an inner face; the edges that met the
  // segment on that side now meet the new side. The zero-length joins at both
  // ends go to E; the new side's nodes are returned. O(len + the edges moved)
  list<node> add_opposite_side_to_degenerate_box(node u, heading_type direction, int len, list<edge>& E);
  // The four corners of every box (the 90-degree corners of the box's inner
  // face), supernodes in the source's node order. O(n + the boxes' perimeters)
  list<node> corners_of_expanded_nodes(const dime_orth_plan_undi_graph& source, const node_map<node>& M,
                                       const node_array<int>& W, const node_array<int>& H) const;
  // The edge e leaving the box corner v outward moves to a new node at
  // distance 0 on a side of the box from v; the piece between v and that node
  // (returned) keeps the side's id and box-edge flag. O(deg v + the faces changed)
  edge move_edge_off_box_corner(edge e, node v, node_map<node>& M, edge_map<bool>& box_edge);

  // On the result of node expansion: every member of a thick edge that meets
  // a box gets its own attachment point, one unit apart along the box side in
  // the room beyond the attachment (uncompress_edges) or at the position of
  // its pin (uncompress_edges_with_pins); the forks left with two edges are
  // welded away. New nodes carry marker 1 and map to no node. O(m + the
  // members peeled times the lengths walked)
  void uncompress_edges(const dime_orth_plan_undi_graph& source, const node_array<int>& W,
                        const node_array<int>& H, const node_array<struct_expansion_offsets>& pie,
                        node_map<node>& M);
  void uncompress_edges_with_pins(const dime_orth_plan_undi_graph& source, const node_array<int>& W,
                                  const node_array<int>& H, const node_array<struct_expansion_offsets>& pie,
                                  node_map<node>& M);
  // (end of boxes of expanded nodes)

  // ---------------------------------------------------------------- node expansion
  // Told the total edge length of the drawing being packed: with 0 before
  // the first pass, then with k after pass k (a vertical and a horizontal packing).
  using expansion_observer = std::function<void(int pass, long long total)>;
  // result becomes a copy of this graph (which must have no bends) in which
  // every node with widths[v] > 0 or heights[v] > 0 is a box of that size
  // with its south-west corner at the node's own id; room is made for the
  // boxes, the edges attach at the offsets found (centred: at the middle of
  // each side, and no spreading of thick edges, no welding of box sides and
  // no moving off corners), thick edges are spread along the box sides,
  // segment-shaped boxes get a second side at distance 0, and the drawing is
  // packed vertically, then horizontally, while the total edge length falls;
  // the last pass stays. owner (on result's graph) maps every node that comes
  // from this graph to its node, every box node to its supernode, nodes of
  // spread thick edges to none. Fatal with bends or two MIN_TIEING
  // constraints. O(n * expanded nodes) to make room, plus per pass two
  // slicings and two minimum-cost flows (one-dimensional packing).
  void compute_dime_with_expanded_nodes(const node_array<int>& widths, const node_array<int>& heights,
                                        dime_orth_plan_undi_graph& result, node_map<node>& owner,
                                        bool centred = false) const;
  void compute_dime_with_expanded_nodes(const node_array<int>& widths, const node_array<int>& heights,
                                        dime_orth_plan_undi_graph& result, node_map<node>& owner,
                                        bool centred, const expansion_observer& observer) const;
  // The same with the attachment offsets from pin numbers: no welding, no
  // moving off corners, and bend-node edges whose two steps turn alike may
  // shrink to length 0. Same cost.
  void compute_dime_with_expanded_nodes_and_pins(const node_array<int>& widths,
                                                 const node_array<int>& heights,
                                                 dime_orth_plan_undi_graph& result,
                                                 node_map<node>& owner) const;
  void compute_dime_with_expanded_nodes_and_pins(const node_array<int>& widths,
                                                 const node_array<int>& heights,
                                                 dime_orth_plan_undi_graph& result, node_map<node>& owner,
                                                 const expansion_observer& observer) const;
  // Marker 2 on e (dummy), or not (real); fatal for a null edge. O(markers)
  bool edge_is_dummy(edge e) const;
  bool edge_is_real(edge e) const;
  // Marker 2, 3, 1 or 39 on v (dummy), or none of them (real); fatal for a
  // null node. O(markers)
  bool node_is_dummy(node v) const;
  bool node_is_real(node v) const;
  // length_of_edge summed over every edge, in 64 bits: the lengths of a
  // drawing within the int range may add up beyond it. O(m + bends)
  long long total_edge_length() const;
  // (end of node expansion)

  // ---------------------------------------------------------------- prints
  using orth_plan_undi_graph::print;
  // Modes 0 and 1: the orthogonal print; 2: every face on its line with
  // headings; 3: every edge with its ends' positions and bend points; 4: all
  // of them; any other mode nothing. Ends with a flush. O(n + m + bends)
  void print(int mode, std::ostream& os) const;
  // "<id> ext : " or "<id> int : ", then per step its start node, the corner
  // there, its heading and its bends. O(|f| + bends)
  void print(face f, std::ostream& os) const;

 private:
  // A graph without nodes and without records, for a representation computed
  // aside: share_structures_of or destruction must follow. O(1)
  explicit dime_orth_plan_undi_graph(aside_tag t) : orth_plan_undi_graph(t) {}
  // This graph takes over fresh's structures, fresh is left empty. O(m)
  void take_over(dime_orth_plan_undi_graph& fresh);
  // fresh, made with aside_tag, takes this graph's orthogonal flags (frozen
  // layout, diagnostic output). O(1)
  void give_flags_to(dime_orth_plan_undi_graph& fresh) const;
  // Both steal_from of a graph without orthogonal shape (undi_graph or
  // plan_undi_graph): laid out and dimensioned aside, then taken over.
  template <class Source>
  void steal_laid_out_aside(Source& g);
  // (private: positions with regular faces)
  // Whether some face has a border step: a graph without one has nothing to
  // head or to place. O(1)
  bool has_border_steps() const;
  // The first two normalizations of both dimensioning families: the edges
  // sharing a node side folded into thick edges, then every bend turned into
  // a node (appended to bend_nodes). Cost of the folds and of the bends.
  void fold_sides_and_replace_bends(list<node>& bend_nodes);
  // One poset of build_embedded_posets: chains of chain_slope contracted in
  // one pass to the graph that contracting their edges one by one gives
  // (same node and edge order, ids, markers, directions and rotations),
  // embedded, given its big angles and made an st-digraph. O(n + m log deg)
  // plus the st-augmentation.
  void build_poset(slope_type chain_slope, plan_undi_graph& poset, node_array<node>& to_poset);
  // The upward poset of build_poset before it is copied out, with the first
  // node of every node's chain. Each edge is directed
  // from its start, or north and east when by_headings (its start unread).
  std::unique_ptr<upwa_plan_undi_graph> contract_chains(slope_type chain_slope, bool by_headings,
                                                        node_array<node>& chain_head) const;
  // The chains of one slope and the rotations of the graph they contract to,
  // as contract_chains builds that graph from them (_zx4_dime_regular.cpp).
  struct chain_contraction;
  // The first half of contract_chains. O(n + m).
  void contract_chain_rotations(slope_type chain_slope, bool by_headings, chain_contraction& C) const;
  // The second half: the upward poset of C. O(m log deg) plus the st-augmentation.
  std::unique_ptr<upwa_plan_undi_graph> poset_of_contraction(const chain_contraction& C,
                                                             node_array<node>& chain_head) const;
  // The ids chain_poset_order lists, computed on arrays from C without the
  // poset: faces as rotation walks, the saturation and st-augmentation
  // replayed edge by edge as the poset makes them (the same steps, from
  // _zx4_upward_augmentation.h, run on the arrays). False, with nothing
  // decided, when the poset would not come out as an upward st-digraph; the
  // caller then builds it. O(n + m) plus O(|f|) per edge added in face f.
  bool chain_order_of_contraction(const chain_contraction& C, std::vector<int>& ids) const;
  // One axis of algorithms 23 to 30 from its poset: longest-path levels (odd)
  // or the rows of a compacted visibility representation (even), minus one.
  void poset_axis(int algorithm, plan_undi_graph& poset, const node_array<node>& to_poset,
                  node_array<int>& coordinate);

  // (private: edits with coordinates)
  // The first edge leaving v met turning clockwise from h a quarter at a
  // time (h + 1, h + 2, h + 3), with quarters := that number of quarter
  // turns; none (quarters 0) when no edge of v heads there. O(deg v)
  edge clockwise_reference_edge(node v, heading_type h, int& quarters) const;
  // Fatal, as the straight edge that attach_nodes_by_chain makes last would
  // be, when that edge cannot join the chain heading h from v to w. O(deg v + deg w)
  void refuse_chain_end_before_chain(node v, node w, heading_type h) const;
  // replace_bend_with_node with the place of every edge of new_edges in at
  // (nil: not there), so that a split edge leaves the list in O(1).
  node replace_bend(edge e, node v, int k, list<node>& new_nodes, list<edge>& new_edges,
                    edge_map<list_item>& at);
  // Every bend of e, from its source on. O(bends of e squared)
  void replace_bends_of_edge(edge e, list<node>& new_nodes, list<edge>& new_edges, edge_map<list_item>& at);

  // (private: one-dimensional packing)
  // The packing of this graph's coordinate along dir from the flow across
  // the faces of work sliced: work is a copy of this graph, perhaps with
  // more (pinned) edges, and is consumed. The flow's lengths go to the edges
  // of this graph with the same ids; false (nothing moved) when the flow
  // has no optimum. The sliced graph is handed back in work, for the caller
  // to make its next copy in. O(slicing + flow + n + m)
  // With walk (see propagation_step), the lengths are laid out along it
  // instead of along a fresh depth-first tree.
  struct propagation_step;
  bool pack_by_sliced_copy(std::unique_ptr<dime_orth_plan_undi_graph>& work,
                           const kit::h_map<int, int>& min_length, const kit::h_map<int, int>& max_length,
                           const kit::h_map<int, int>& cost, int dir, int min_tieing,
                           const std::vector<propagation_step>* walk = nullptr, slice_memo* memo = nullptr);
  // One step of one_dimensional_metric_propagation's walk from the first
  // node, for one dir: v is placed from its father w across the tree edge e,
  // len(e) on (sign 1) or back (sign -1) along dir, or at w's coordinate
  // along dir (sign 0). The walk depends on the shape alone, so the passes
  // of the packing loop find it once. O(1) each
  struct propagation_step {
    node v;
    node w;
    edge e;
    int sign;
  };
  // The walk of one_dimensional_metric_propagation(first_node(), ., dir), in
  // its order. O(n + m)
  std::vector<propagation_step> propagation_walk(int dir) const;
  std::vector<propagation_step> walk_from(node start, int dir) const;
  // one_dimensional_metric_propagation along a walk found by propagation_walk. O(walk)
  void propagate_along(const std::vector<propagation_step>& walk, const edge_array<int>& lengths, int dir);
  // A copy of this graph with its boxes pinned for packing along dir, and
  // the maps extended by the pins. The pins depend on the boxes and the shape
  // only, so passes that move nothing but positions can pack from copies of
  // one such graph: position_from (filled when asked for) names, per node of
  // the copy in order, the node of this graph whose position it takes.
  struct pinned_boxes {
    std::unique_ptr<dime_orth_plan_undi_graph> graph;
    // The graph the last pass sliced, whose memory the next pass's copy reuses.
    std::unique_ptr<dime_orth_plan_undi_graph> work;
    kit::h_map<int, int> min_length, max_length, cost;
    std::vector<node> position_from;
    // The walk that places this graph's nodes after each pass's flow.
    std::vector<propagation_step> walk;
    // What one slicing of the pinned shape leaves for the next.
    std::shared_ptr<slice_memo> memo;
    // The network of each pass's slicing, found without a sliced copy, and
    // per edge of graph (in edge order) the edge of this graph that takes
    // its length (none when it has no such edge of the packing slope).
    std::shared_ptr<slice_network> network;
    std::vector<edge> length_of_place;
  };
  // O(n + m + boxes * box perimeter)
  pinned_boxes pin_boxes(const kit::h_map<int, int>& min_length, const kit::h_map<int, int>& max_length,
                         const kit::h_map<int, int>& cost, int dir, const kit::h_map<int, int>& sizes,
                         bool for_reuse) const;
  // one_dimensional_packing_for_expanded_node for a pass of the packing loop:
  // P is made at the first call and reused while this graph keeps its shape.
  bool pack_expanded_node_pass(pinned_boxes& P, const kit::h_map<int, int>& min_length,
                               const kit::h_map<int, int>& max_length, const kit::h_map<int, int>& cost,
                               int dir, const kit::h_map<int, int>& sizes, int min_tieing);
  // A pass of pack_expanded_node_pass by P's network: true when it was
  // done there, with packed what pack_by_sliced_copy would answer; false
  // when the pass is left to a sliced copy. O(network + flow + walk)
  bool pack_by_network(pinned_boxes& P, int dir, bool& packed);

  // (private: boxes of expanded nodes)
  // The node reached from v by steps unit moves in heading h, each along the
  // bendless edge leaving that way; none when a move finds no such edge. O(steps * deg)
  node node_along_straight_edges(node v, heading_type h, int steps) const;
  // The three forms of node expansion: offsets by thickness with spreading
  // and welding, centred, by pins.
  enum class expansion_form { full, centred, pins };
  // The making of room: offsets by thickness (full), in the middle of each
  // side (centred) or by pins.
  void make_room(const node_array<int>& W, const node_array<int>& H, node_array<point>& new_pos,
                 node_array<struct_expansion_offsets>& pie, expansion_form form) const;
  // The pin of the step that comes back to v from past the thick part of its
  // edge leaving in heading h; -1 without edge or pin. O(length of the thick part)
  int pin_coming_back(node v, heading_type h) const;
  // expand_nodes_into_boxes as the full form of node expansion needs it: each
  // side of a box is made of pieces, cut only where an edge will attach,
  // where a member of a thick edge may be spread (within its thickness of its
  // edge's point), at the corners, and one unit below each of these points;
  // no node or edge per unit. Welding the flat nodes of degree 2 in node
  // order then leaves the graph that unit sides would leave, element by
  // element in the same orders (up to ids): in every run of flat nodes, the
  // last one the unit sides would weld is a node of the pieces. O(n + m +
  // the faces of the moved edges), whatever the sizes.
  void expand_nodes_into_boxes_by_pieces(const dime_orth_plan_undi_graph& source, const node_array<int>& W,
                                         const node_array<int>& H, const node_array<point>& new_pos,
                                         const node_array<struct_expansion_offsets>& pie, node_map<node>& M);
  void expand_node_into_box_by_pieces(node u, int W, int H, int x, int y, const struct_expansion_offsets& o,
                                      list<node>& L);
  // A side len long from v in heading h, cut at the offsets `at` (ascending,
  // strictly between 0 and len) as new_unit_chain_from_node cuts it at every
  // unit; the nodes made are appended to L (in the order made), the node at
  // each offset to `points`. Returns the far end. O(|at| + deg v)
  node side_of_pieces(node v, heading_type h, int len, const std::vector<int>& at, list<node>& L,
                      std::vector<node>& points);
  // At most the ids that building a W x H box (its sides as unit chains and
  // the edges moved onto them), a second side len long on a degenerate box,
  // and spreading the members of the thick edges (with the welds of the
  // forks) take. O(1), the last O(m)
  // new_node(e, id) and new_edge(v, ev, w, ew, id) past their look at the
  // ids, and at most the ids that laying the representation out anew takes
  // with `more` new edges and bends.
  node split_edge(edge e, int new_id);
  edge join_nodes(node v, edge ev, node w, edge ew, int new_id);
  id_need ids_for_dimensioning_anew(long long more) const;
  // The replacements of the three replace_bends_with_nodes, on a copy first
  // near the end of the ids.
  void replace_bends_of_edges(const list<edge>& L, list<node>& new_nodes, list<edge>& new_edges);
  id_need ids_for_box(long long W, long long H) const;
  id_need ids_for_second_side(long long len) const;
  id_need ids_for_spreading() const;
  // expand_nodes_into_boxes, expand_node_into_box and
  // add_opposite_side_to_degenerate_box past their look at the ids.
  void expand_boxes(const dime_orth_plan_undi_graph& source, const node_array<int>& W,
                    const node_array<int>& H, const node_array<point>& new_pos,
                    const node_array<struct_expansion_offsets>& pie, node_map<node>& M);
  void build_box(node u, int W, int H, int x, int y, int north_edge, int west_south, int east_edge,
                 int west_edge, list<node>& L);
  list<node> build_second_side(node u, heading_type direction, int len, list<edge>& E);
  // Both forms of uncompress_edges.
  void spread_thick_edges(const dime_orth_plan_undi_graph& source, const node_array<int>& W,
                          const node_array<int>& H, const node_array<struct_expansion_offsets>& pie,
                          node_map<node>& M, bool with_pins);

  // (private: node expansion)
  // The three entry points: form decides the room, the spreading, the
  // welding, the corners and the packing values.
  void expand_nodes_and_pack(expansion_form form, const node_array<int>& widths,
                             const node_array<int>& heights, dime_orth_plan_undi_graph& result,
                             node_map<node>& owner, const expansion_observer& observer) const;
  // The value of the only MIN_TIEING constraint, 1 without one; fatal for
  // two. O(constraints)
  int min_tieing_value_for_expansion() const;
  // Vertical then horizontal packing of the boxes, repeated while the total
  // edge length falls; the last pass stays. Returns the number of passes.
  int pack_expanded_while_shorter(const kit::h_map<int, int>& min_length,
                                  const kit::h_map<int, int>& max_length, const kit::h_map<int, int>& cost,
                                  const kit::h_map<int, int>& widths_by_id,
                                  const kit::h_map<int, int>& heights_by_id, int min_tieing,
                                  const expansion_observer& observer);

  void copy_from(const dime_orth_plan_undi_graph& D, bool reuse);
  bool node_records_fit() const;
  bool step_records_fit() const;
  void bind_node_records();
  void bind_step_records();
  list<point>& bends_for_write(edge e);
  const list<point>& stored_bends(edge e) const;
  // Turns every edge of O that kept its id and whose target carries O's
  // source id back to O's direction.
  void restore_directions_of(const orth_plan_undi_graph& O);
  // One axis of algorithms 19 to 22; coordinate[v] for every node.
  void chain_axis(int algorithm, slope_type chain_slope, node_array<int>& coordinate);
  int path_length(node v, node w, face f) const;

  bool positions_frozen_ = false;
  heading_type initial_heading_ = NO_HEADING;
  layer_records<dime_orth_plan_undi_graph, structures> r_{*this};
};
