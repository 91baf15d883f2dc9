// dime_orth_plan_undi_graph: heading arithmetic, slopes, the edges and faces
// of a node by heading, straight chains, lengths and distances.

#include <algorithm>
#include <cmath>

#include "_zx4_dime_orth_plan_undi_graph.h"

namespace {

bool is_heading(heading_type h) { return h >= NORTH && h <= WEST; }

// The non-negative remainder, so that turns to the left never leave 0..3.
int mod4(int x) { return ((x % 4) + 4) % 4; }

}  // namespace

void coordinate_range_exceeded() { error_handler(1, coordinate_range_message); }

// ---------------------------------------------------------------- heading arithmetic

heading_type dime_orth_plan_undi_graph::heading_after_rotation(heading_type h, int k) {
  // Only k from 0 to 4 is accepted, and the result is h moved k steps on, modulo 4. k = 4 returns
  // h itself, and k = 2 gives the reverse heading, which heading_of_edge_arriving_at_node relies
  // on.
  if (!is_heading(h) || k < 0 || k > 4) return NO_HEADING;
  return mod4(h + k);
}

heading_type dime_orth_plan_undi_graph::heading_after_angle(heading_type h, int angle) {
  // The angle counts quarter turns, and the result is h + 2 - angle modulo 4. Angle 2 keeps h,
  // angle 4 reverses it, angle 1 gives h + 1 and angle 3 gives h - 1. For example, h = 0 with
  // angle 3 gives 3.
  if (!is_heading(h) || angle < 1 || angle > 4) return NO_HEADING;
  return mod4(h + 2 - angle);
}

// Angle 4 gives h + 2 - 4 = h - 2, which modulo 4 is the heading two steps round.
heading_type dime_orth_plan_undi_graph::opposite_heading(heading_type h) { return heading_after_angle(h, 4); }

// Bend 0 turns one step forward (h + 1) and bend 1 one step back (h + 3, that is h - 1). Any other
// bend value, like an invalid h, yields NO_HEADING.
heading_type dime_orth_plan_undi_graph::heading_after_bend(heading_type h, int bend) {
  if (!is_heading(h)) return NO_HEADING;
  if (bend == 0) return mod4(h + 1);
  if (bend == 1) return mod4(h + 3);
  return NO_HEADING;
}

// Once a bend is invalid, h becomes NO_HEADING, and every later heading_after_bend keeps it so. An
// empty list returns h unchanged when h is a valid heading.
heading_type dime_orth_plan_undi_graph::heading_after_bends(heading_type h, const list<int>& bends) {
  for (int b : bends) h = heading_after_bend(h, b);
  return is_heading(h) ? h : NO_HEADING;
}

// The heading after a step is its initial heading, carried through the bends of its edge and then
// turned by the step's angle at the stop node.
heading_type dime_orth_plan_undi_graph::heading_after_border_step(border_step s) const {
  const struct_orth_border_step_info& r = border_step_info(s);
  return heading_after_angle(heading_after_bends(initial_heading_of_border_step(s), r.bends), r.angle);
}

// The bends are chosen from the difference h2 - h1 modulo 4: 1 gives one bend 0, 2 gives two bend
// 0s, 3 gives a single bend 1, and 0 gives the empty list. For example, h1 = 0 and h2 = 3 gives
// [1]. Applying heading_after_bends to h1 with the result gives h2.
list<int> dime_orth_plan_undi_graph::bends_to_change_heading(heading_type h1, heading_type h2) {
  list<int> L;
  if (!is_heading(h1) || !is_heading(h2)) return L;
  switch (mod4(h2 - h1)) {
    case 1:
      L.append(0);
      break;
    case 2:
      L.append(0);
      L.append(0);
      break;
    case 3:
      L.append(1);
      break;
    default:
      break;
  }
  return L;
}

int dime_orth_plan_undi_graph::rotation_around_bend_required_to_change_heading(heading_type h1,
                                                                               heading_type h2) {
  if (!is_heading(h1) || !is_heading(h2))
    error_handler(
        1, "dime_orth_plan_undi_graph::rotation_around_bend_required_to_change_heading : invalid heading");
  // a = h1 + 2 - h2 is the angle that makes heading_after_angle(h1, a) return h2, with 0 read as a
  // full turn. For example, equal headings give 2, and reverse headings give 0, returned as 4.
  const int a = mod4(h1 - h2 + 2);
  return a == 0 ? 4 : a;
}

int dime_orth_plan_undi_graph::angle_required_to_change_heading(heading_type h1, heading_type h2) {
  if (!is_heading(h1) || !is_heading(h2))
    error_handler(1, "dime_orth_plan_undi_graph::angle_required_to_change_heading  : invalid heading");
  // This is counted the other way from the rotation above: the result is h2 - h1 modulo 4, with
  // equal headings giving 4. For example, h2 = h1 + 1 gives 1.
  const int a = mod4(h2 - h1);
  return a == 0 ? 4 : a;
}

// ---------------------------------------------------------------- slopes

slope_type dime_orth_plan_undi_graph::slope_along_heading(heading_type h) {
  // NO_HEADING maps to UNDEFINED_SLOPE without an error. Only values outside the four headings and
  // NO_HEADING reach error_handler.
  switch (h) {
    case NORTH:
    case SOUTH:
      return VERTICAL;
    case EAST:
    case WEST:
      return HORIZONTAL;
    case NO_HEADING:
      return UNDEFINED_SLOPE;
    default:
      error_handler(1, "dime_orth_plan_undi_graph::slope_along_heading : illegal slope");
      return UNDEFINED_SLOPE;
  }
}

slope_type dime_orth_plan_undi_graph::opposite_slope(slope_type s) {
  if (s == HORIZONTAL) return VERTICAL;
  if (s == VERTICAL) return HORIZONTAL;
  error_handler(1, "dime_orth_plan_undi_graph::opposite_slope : illegal slope");
  return UNDEFINED_SLOPE;
}

slope_type dime_orth_plan_undi_graph::slope_of_border_step(border_step s) const {
  return slope_along_heading(initial_heading_of_border_step(s));
}

slope_type dime_orth_plan_undi_graph::slope_of_edge(edge e) const {
  // An edge's slope is read from the step leaving its source, so on a bent edge it is the slope of
  // the first segment.
  return slope_of_border_step(border_step_moving_along_edge(e, source(e)));
}

// ---------------------------------------------------------------- nodes, edges and faces by heading

heading_type dime_orth_plan_undi_graph::position_of_node_with_respect_to_edge(edge e, node v) const {
  if (v != source(e) && v != target(e))
    error_handler(1,
                  "dime_orth_plan_undi_graph::position_of_node_with_respect_to_edge : invalid node or edge");
  // This is the heading in which e leaves v. v must be an end of e, or error_handler is called.
  return initial_heading_of_border_step(border_step_moving_along_edge(e, v));
}

heading_type dime_orth_plan_undi_graph::heading_of_edge_arriving_at_node(node v, edge e) const {
  // The heading of leaving v along e, reversed, is the heading in which e comes into v.
  return heading_after_rotation(position_of_node_with_respect_to_edge(e, v), 2);
}

edge dime_orth_plan_undi_graph::find_edge_leaving_node_with_heading(node v, heading_type h) const {
  // The rotation is read in place: a copy of it per call cost more than the
  // scan. The step leaving v along e is numbered from e and the end it leaves
  // (twice e's index, plus one from the target; a loop's step from its source
  // is the one that border_step_moving_along_edge finds first), so its
  // heading is read without a look at the step itself.
  if (!step_records_fit()) {
    // Without the step records in the layout described above, each adjacent edge's step is looked
    // up. On both paths, the first edge in v's adjacency order with heading h wins.
    for (edge e : node_rec(v).adj_edges)
      if (initial_heading_of_border_step(border_step_moving_along_edge(e, v)) == h) return e;
    return NULL_EDGE;
  }
  const border_step_map<heading_type>& H = r_->headings;
  for (edge e : node_rec(v).adj_edges) {
    const std::size_t step =
        2 * static_cast<std::size_t>(kit::graph::index(e)) + (kit::graph::source(e) == v ? 0 : 1);
    if (H.get_at(step) == h) return e;
  }
  return NULL_EDGE;
}

node dime_orth_plan_undi_graph::adjacent_node_along_straight_edge(node v, heading_type h) const {
  edge e = NULL_EDGE;
  return adjacent_node_along_straight_edge(v, h, e);
}

node dime_orth_plan_undi_graph::adjacent_node_along_straight_edge(node v, heading_type h, edge& e) const {
  e = find_edge_leaving_node_with_heading(v, h);
  // e is left set to the edge found even when it has bends and NULL_NODE is returned, so callers
  // get NULL_NODE both for "no edge" and for "a bent edge".
  if (e == NULL_EDGE || number_of_bends(e) > 0) return NULL_NODE;
  return opposite(v, e);
}

heading_type dime_orth_plan_undi_graph::relative_position(node v, node w) const {
  const point pv = position_of_node(v);
  const point pw = position_of_node(w);
  // This is the heading of v as seen from w. Only a shared x or a shared y gives a result, and two
  // equal positions give SOUTH, because neither coordinate is greater.
  if (pv.xcoord() == pw.xcoord()) return pv.ycoord() > pw.ycoord() ? NORTH : SOUTH;
  if (pv.ycoord() == pw.ycoord()) return pv.xcoord() > pw.xcoord() ? EAST : WEST;
  return NO_HEADING;
}

face dime_orth_plan_undi_graph::face_visible_from_node_looking_with_heading(node v, heading_type h) const {
  // A gap is needed: when an edge leaves in h, the view is blocked and NULL_FACE is returned.
  if (find_edge_leaving_node_with_heading(v, h) != NULL_EDGE) return NULL_FACE;
  // The edge next to the gap: on the right the face lies before it (walked
  // towards v), on the left and behind after it (walked from v).
  if (const edge e = find_edge_leaving_node_with_heading(v, heading_after_rotation(h, 1)); e != NULL_EDGE)
    return right_face_moving_along_edge(e, opposite(v, e));
  if (const edge e = find_edge_leaving_node_with_heading(v, heading_after_rotation(h, 3)); e != NULL_EDGE)
    return right_face_moving_along_edge(e, v);
  if (const edge e = find_edge_leaving_node_with_heading(v, heading_after_rotation(h, 2)); e != NULL_EDGE)
    return right_face_moving_along_edge(e, v);
  error_handler(1,
                "dime_orth_plan_undi_graph::face_visible_from_node_looking_with_heading(v,h): v is isolated");
  return NULL_FACE;
}

int dime_orth_plan_undi_graph::angle_of_node_in_face(node v, face f) const {
  const list<edge> L = face_edges_entering_node(v, f);
  if (L.empty())
    error_handler(1, "dime_orth_plan_undi_graph::angle_of_node_in_face : node is not on the face");
  const edge e = L.front();
  // On an edge with f on both sides, the step leaving the other end is the
  // one of f that stops at v as well.
  return angle_of_border_step(border_step_moving_along_edge(e, opposite(v, e)));
}

// ---------------------------------------------------------------- chains

list<node> dime_orth_plan_undi_graph::chain_including_node(node v, slope_type s) const {
  // The edge list is thrown away; only the nodes are returned.
  list<edge> edges;
  return chain_including_node(v, s, edges);
}

list<node> dime_orth_plan_undi_graph::chain_including_node(node v, slope_type s, list<edge>& edges) const {
  heading_type back = NO_HEADING;
  heading_type on = NO_HEADING;
  if (s == HORIZONTAL) {
    back = WEST;
    on = EAST;
  } else if (s == VERTICAL) {
    back = NORTH;
    on = SOUTH;
  } else {
    error_handler(1, "dime_orth_plan_undi_graph::chain_including_node : undefined chain slope");
  }
  list<node> chain;
  // The chain runs from the back end to the on end, west to east or north to south. Nodes found
  // going back are pushed to the front, so edges[i] joins chain[i] and chain[i+1].
  edges.clear();
  chain.append(v);
  // Headings that contradict each other could lead a walk round a cycle; a
  // chain never holds more nodes than the graph.
  const int limit = number_of_nodes();
  edge e = NULL_EDGE;
  for (node u = adjacent_node_along_straight_edge(v, back, e); u != NULL_NODE;
       u = adjacent_node_along_straight_edge(u, back, e)) {
    // The count check comes before each insert, so a cycle is reported once the chain holds as
    // many nodes as the graph.
    if (chain.size() >= limit)
      error_handler(1, "dime_orth_plan_undi_graph::chain_including_node : straight chain closes on itself");
    chain.push(u);
    edges.push(e);
  }
  for (node u = adjacent_node_along_straight_edge(v, on, e); u != NULL_NODE;
       u = adjacent_node_along_straight_edge(u, on, e)) {
    if (chain.size() >= limit)
      error_handler(1, "dime_orth_plan_undi_graph::chain_including_node : straight chain closes on itself");
    chain.append(u);
    edges.append(e);
  }
  return chain;
}

// ---------------------------------------------------------------- lengths and distances

int dime_orth_plan_undi_graph::length_of_edge(edge e) const {
  // Each segment, from the source through the stored bends to the target, is truncated on its own
  // and summed in long long. Only the total is range-checked.
  long long length = 0;
  point from = position_of_node(source(e));
  for (const point& p : stored_bends(e)) {
    length += truncated_coordinate(from.distance(p));
    from = p;
  }
  return coordinate_in_range(length + truncated_coordinate(from.distance(position_of_node(target(e)))));
}

int dime_orth_plan_undi_graph::path_length(node v, node w, face f) const {
  if (v == w) return 0;
  long long length = 0;
  // The whole length of each step's owner edge is added, so an edge walked twice along a face
  // counts twice. v == w returns 0 without a walk.
  for (border_step s : border_step_path(v, w, f)) length += length_of_edge(owner_edge(s));
  return coordinate_in_range(length);
}

int dime_orth_plan_undi_graph::length_of_path_along_face(node v, node w, face f) const {
  return path_length(v, w, f);
}

int dime_orth_plan_undi_graph::length_of_path_along_face(node v, edge e, face f) const {
  return path_length(v, start_in_face(e, f), f);
}

int dime_orth_plan_undi_graph::length_of_path_along_face(edge e, node v, face f) const {
  return path_length(stop_in_face(e, f), v, f);
}

int dime_orth_plan_undi_graph::length_of_path_along_face(edge e1, edge e2, face f) const {
  return path_length(stop_in_face(e1, f), start_in_face(e2, f), f);
}

int dime_orth_plan_undi_graph::shortest_length_of_path_along_face(node v, node w, face f,
                                                                  bool& first_way) const {
  const int a = length_of_path_along_face(v, w, f);
  const int b = length_of_path_along_face(w, v, f);
  // On a tie first_way is false, so the second way is reported.
  first_way = a < b;
  return std::min(a, b);
}

int dime_orth_plan_undi_graph::shortest_length_of_path_along_face(node v, edge e, face f,
                                                                  bool& first_way) const {
  const int a = length_of_path_along_face(v, e, f);
  const int b = length_of_path_along_face(e, v, f);
  first_way = a < b;
  return std::min(a, b);
}

int dime_orth_plan_undi_graph::shortest_length_of_path_along_face(edge e1, edge e2, face f,
                                                                  bool& first_way) const {
  const int a = length_of_path_along_face(e1, e2, f);
  const int b = length_of_path_along_face(e2, e1, f);
  first_way = a < b;
  return std::min(a, b);
}

int dime_orth_plan_undi_graph::inline_distance(node v, node w, slope_type s) const {
  const point pv = position_of_node(v);
  const point pw = position_of_node(w);
  // This is the distance between the two nodes along one axis only: x for HORIZONTAL and y for
  // VERTICAL.
  if (s == HORIZONTAL) return units_apart(pv.xcoord(), pw.xcoord());
  if (s == VERTICAL) return units_apart(pv.ycoord(), pw.ycoord());
  error_handler(1, "dime_orth_plan_undi_graph::inline_distance(node,node) : invalid slope");
  return 0;
}

int dime_orth_plan_undi_graph::inline_distance(node v, edge e) const {
  const slope_type s = slope_of_edge(e);
  if (s != HORIZONTAL && s != VERTICAL)
    error_handler(1, "dime_orth_plan_undi_graph::inline_distance : invalid edge slope");
  // Coordinates are truncated before comparing, so the distance is in whole units.
  auto along = [&](node u) -> long long {
    const point p = position_of_node(u);
    return truncated_coordinate(s == HORIZONTAL ? p.xcoord() : p.ycoord());
  };
  const long long c = along(v);
  const long long lo = std::min(along(source(e)), along(target(e)));
  const long long hi = std::max(along(source(e)), along(target(e)));
  if (c <= lo) return coordinate_in_range(lo - c);
  if (c >= hi) return coordinate_in_range(c - hi);
  // A node strictly inside e's span gives -1, and a node at an end gives 0. For example, with e
  // spanning x 2..7, a node at x = 9 gives 2, at x = 5 gives -1 and at x = 2 gives 0.
  return -1;
}

int dime_orth_plan_undi_graph::inline_distance(edge e1, edge e2) const {
  if (slope_of_edge(e1) != slope_of_edge(e2))
    error_handler(1, "dime_orth_plan_undi_graph::inline_distance : edges are not parallel");
  const int a = std::min(inline_distance(source(e1), e2), inline_distance(target(e1), e2));
  const int b = std::min(inline_distance(source(e2), e1), inline_distance(target(e2), e1));
  // Touching spans (a 0 from either side) give -1. An end lying inside the other span gives -1
  // already, which std::min passes on.
  if (a == 0 || b == 0) return -1;
  return std::min(a, b);
}

int dime_orth_plan_undi_graph::cross_distance(node v, node w, slope_type s) const {
  // The cross distance measures along the other axis: for horizontal s, it is the difference in y.
  return inline_distance(v, w, opposite_slope(s));
}

int dime_orth_plan_undi_graph::cross_distance(node v, edge e) const {
  // The node is compared with e's source only, across e's slope.
  return cross_distance(v, source(e), slope_of_edge(e));
}

int dime_orth_plan_undi_graph::cross_distance(edge e1, edge e2) const {
  if (slope_of_edge(e1) != slope_of_edge(e2))
    error_handler(1, "dime_orth_plan_undi_graph::inline_distance : edges are not parallel");
  // Only e1's source is measured against e2.
  return cross_distance(source(e1), e2);
}
