#include "OspfDrawer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iostream>
#include <locale>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "_zx4_layout_algorithms.h"
#include "_zx4_plan_undi_graph.h"

namespace {

// Side index k: 0 north, 1 west, 2 south, 3 east (the frame's order); the
// side code of the record and the side's heading in the drawing.
constexpr int kSideCode[4] = {1, 4, 2, 3};
constexpr heading_type kSideHeading[4] = {NORTH, WEST, SOUTH, EAST};

constexpr int kAngle180 = 2;
constexpr int kAngle270 = 3;

[[noreturn]] void fail(const std::string& message) {
  error_handler(1, message.c_str());
  // A handler that returns leaves no state to go on with.
  throw std::logic_error(message);
}

// ---------------------------------------------------------------- side lists

// The ids of the side nodes by side index, each side in the caller's order.
struct side_lists {
  list<int> ids[4];

  // Every side node in the order the frame runs through them: north, west,
  // south, east, each side in its order. O(side nodes)
  list<int> in_frame_order() const {
    list<int> all;
    for (const list<int>& side : ids) {
      for (int id : side) all.append(id);
    }
    return all;
  }
  // The first side (in frame order) that names a node; -1 when none does.
  int first_side() const {
    for (int k = 0; k < 4; ++k) {
      if (!ids[k].empty()) return k;
    }
    return -1;
  }
  // The sides of the mirror image (left and right swapped): each side
  // reversed, west and east exchanged. Its frame order is the reverse of
  // this one's, read from another start. O(side nodes)
  side_lists mirrored() const {
    list<int> reversed[4];
    for (int k = 0; k < 4; ++k) {
      for (int id : ids[k]) reversed[k].push_front(id);
    }
    side_lists m;
    m.ids[0] = reversed[0];
    m.ids[1] = reversed[3];
    m.ids[2] = reversed[2];
    m.ids[3] = reversed[1];
    return m;
  }
};

// The node sizes along a side: its nodes lie one after the other between two
// corners of the frame, their boxes apart, at least one unit from each other
// and from the corners (every edge but a box side is at least one unit
// long). So the frame is at least as long as the nodes' widths (north and
// south) or heights (west and east) and one unit more than there are nodes,
// and the drawing at least as wide or high. Compaction takes no drawing
// beyond largest_packed_extent either way: a longer side cannot be drawn,
// and is refused before any work. A node counts once (insertNode refused
// negative sizes); an id that names no node is left to the checks on the
// embedding.
// O(side nodes) expected.
void check_sides_fit(const side_lists& sides, const undi_graph& g, const kit::h_map<int, int>& widths,
                     const kit::h_map<int, int>& heights) {
  static const char* const names[4] = {"north", "west", "south", "east"};
  kit::h_map<int, bool> counted(false);
  for (int k = 0; k < 4; ++k) {
    const kit::h_map<int, int>& along = k % 2 == 0 ? widths : heights;
    long long length = 1;
    for (int id : sides.ids[k]) {
      if (counted.get(id) || g.find_node(id) == NULL_NODE) continue;
      counted[id] = true;
      length += static_cast<long long>(along.get(id)) + 1;
    }
    if (length > largest_packed_extent)
      fail("OspfDrawer::computeDrawing : the node sizes do not fit the coordinate range: the " +
           std::string(names[k]) + " side needs " + std::to_string(length) + " units, " +
           std::to_string(largest_packed_extent) + " at most");
  }
}

side_lists read_side_lists(const SideConstraints* record) {
  side_lists sides;
  if (record != nullptr) {
    for (int k = 0; k < 4; ++k) sides.ids[k] = listFromChain(record->get(kSideCode[k]));
  }
  return sides;
}

// The nodes of P with the given ids, in their order. O(ids)
list<node> nodes_with_ids(const plan_undi_graph& P, const list<int>& ids) {
  list<node> nodes;
  for (int id : ids) {
    node v = P.find_node(id);
    if (v == NULL_NODE) fail("OspfDrawer::computeDrawing : a side id names no node");
    nodes.append(v);
  }
  return nodes;
}

// The place of every side node in the frame order, -1 for the other nodes.
// A node named twice could not stand twice on one frame cycle. O(n)
node_array<int> ranks_of(const plan_undi_graph& P, const list<node>& side_nodes) {
  node_array<int> rank(P.nodes_and_edges(), -1);
  int index = 0;
  for (node v : side_nodes) {
    if (rank[v] >= 0) fail("OspfDrawer::computeDrawing : a side node is named twice");
    rank[v] = index++;
  }
  return rank;
}

// ---------------------------------------------------------------- visits of a face walk

// A face's walk passes a cut node once for every block (and bridge) that the
// node joins on that face. Each such passage is a corner of the face: the
// corner at position i of the walk lies between step i - 1, which arrives at
// the node, and step i, which leaves it (positions taken cyclically). A frame
// edge placed at a corner goes in right after the arriving step's edge.

// 1 when the first visits of the walk round f to the side nodes (ranks
// 0..k-1) come in the order of the ranks, read cyclically; -1 when in the
// reverse order; 0 otherwise. O(|f| + k)
int first_visit_order(const plan_undi_graph& P, face f, const node_array<int>& rank, int k) {
  std::vector<int> seen;
  std::vector<bool> met(k, false);
  for (border_step s = P.first_border_step(f); s != nullptr; s = P.succ_border_step(s)) {
    int r = rank[P.start_node(s)];
    if (r < 0 || met[r]) continue;
    met[r] = true;
    seen.push_back(r);
  }
  if (static_cast<int>(seen.size()) != k) return 0;
  int zero = 0;
  while (seen[zero] != 0) ++zero;
  bool forward = true, backward = true;
  for (int i = 0; i < k; ++i) {
    forward = forward && seen[(zero + i) % k] == i;
    backward = backward && seen[(zero + k - i) % k] == i;
  }
  return forward ? 1 : backward ? -1 : 0;
}

// Corners of f at which a frame through the side nodes in rank order
// (reversed: in the reverse order) can join them: for each rank, the edge
// whose step of f arrives at the chosen corner of that node. The walk holds
// the nodes in order when some corners t_0 < t_1 < ... < t_{k-1} < t_0 + |f|
// of the walk run twice hold the ranks 0 .. k-1; empty when none do.
//
// Of the choices, the one found walking from f's first step: t_1 is the
// first corner of rank 1 after a corner of rank 0, t_0 the last corner of
// rank 0 before t_1, and every later t_i the first corner of rank i after
// t_{i-1}. The first such start whose last corner comes within one lap of
// t_0 is taken. Each start is tried in O(1): the end of the greedy run from
// every corner is worked out beforehand, walking the doubled walk
// backwards. O(|f| + k)
std::vector<edge> corners_in_order(const plan_undi_graph& P, face f, const node_array<int>& rank, int k,
                                   bool reversed) {
  std::vector<border_step> walk;
  for (border_step s = P.first_border_step(f); s != nullptr; s = P.succ_border_step(s)) walk.push_back(s);
  const int lap = static_cast<int>(walk.size());
  if (k <= 0 || lap == 0) return {};
  std::vector<int> rank_at(walk.size());
  for (int i = 0; i < lap; ++i) {
    const int r = rank[P.start_node(walk[i])];
    rank_at[i] = r < 0 || !reversed ? r : k - 1 - r;
  }
  auto arriving_edge = [&](int corner) { return P.owner_edge(walk[(corner + lap - 1) % lap]); };
  if (k == 1) {
    for (int i = 0; i < lap; ++i) {
      if (rank_at[i] == 0) return {arriving_edge(i)};
    }
    return {};
  }

  // run_end[p]: the last corner of the greedy run of ranks r, r + 1, ...,
  // k - 1 from the corner p of rank r; none when it runs off the doubled walk.
  constexpr int none = INT_MAX;
  std::vector<int> run_end(2 * walk.size(), none);
  std::vector<int> next_of_rank(k, none);
  for (int p = 2 * lap - 1; p >= 0; --p) {
    const int r = rank_at[p % lap];
    if (r < 0) continue;
    if (r == k - 1) {
      run_end[p] = p;
    } else if (next_of_rank[r + 1] != none) {
      run_end[p] = run_end[next_of_rank[r + 1]];
    }
    next_of_rank[r] = p;
  }

  // Starts at corners of rank 0 within the first lap, grouped by the first
  // corner of rank 1 after them: a group shares t_0 and t_1.
  int first = -1, second = -1;
  int last_zero = -1;
  bool group_open = false;
  for (int p = 0; p < 2 * lap && second < 0; ++p) {
    const int r = rank_at[p % lap];
    if (r == 0) {
      last_zero = p;
      group_open = group_open || p < lap;
    } else if (r == 1 && group_open) {
      group_open = false;
      if (run_end[p] != none && run_end[p] < last_zero + lap) {
        first = last_zero;
        second = p;
      }
    }
  }
  if (second < 0) return {};
  std::vector<edge> arrivals(k);
  arrivals[0] = arriving_edge(first % lap);
  arrivals[1] = arriving_edge(second % lap);
  int wanted = 2;
  for (int p = second + 1; wanted < k; ++p) {
    if (rank_at[p % lap] == wanted) arrivals[wanted++] = arriving_edge(p % lap);
  }
  return arrivals;
}

// ---------------------------------------------------------------- the face to frame

// A face that holds every side node, and the sense in which its walk meets
// them: 1 in the frame order, -1 in the reverse order.
struct side_face {
  face f = NULL_FACE;
  int order = 0;
};

// The faces of P at which every side node lies, in face order. Each side
// node counts a face once however often it lies on it. O(degrees of the side
// nodes + faces)
list<face> faces_holding_all(const plan_undi_graph& P, const list<node>& side_nodes) {
  face_map<int> count(P, 0);
  face_map<int> last_counted(P, -1);
  int index = 0;
  for (node v : side_nodes) {
    for (edge e : P.adj_edges(v)) {
      for (face f : {P.right_face_moving_along_edge(e, v), P.left_face_moving_along_edge(e, v)}) {
        if (last_counted[f] == index) continue;
        last_counted[f] = index;
        ++count[f];
      }
    }
    ++index;
  }
  list<face> holding;
  for (face f = P.first_face(); f != NULL_FACE; f = P.succ_face(f)) {
    if (count[f] == side_nodes.size()) holding.append(f);
  }
  return holding;
}

// The face to frame, among the faces at which every side node lies, in face
// order: the first whose walk meets the side nodes at their first visits in
// the frame order, else the first that meets them so in the reverse order.
// With any_visits, else the first that holds them in the frame order by some
// choice of visits (corners_in_order), else the first that does so in the
// reverse order. First visits come first so that every area whose side
// nodes a face meets once each, or at their first visits, keeps the frame
// it has always had; later visits serve where none does. A cycle has two
// faces that hold every node, met in opposite senses; a frame in the
// reverse sense is built on the mirror image. None when no face qualifies
// and any_visits is off; fatal when it is on. O(degrees of the side nodes +
// faces + sizes of the faces that hold every side node)
side_face face_to_frame(const plan_undi_graph& P, const list<node>& side_nodes, bool any_visits) {
  const int k = side_nodes.size();
  const node_array<int> rank = ranks_of(P, side_nodes);
  const list<face> holding = faces_holding_all(P, side_nodes);
  face reversed = NULL_FACE;
  for (face f : holding) {
    const int order = k < 3 ? 1 : first_visit_order(P, f, rank, k);
    if (order > 0) return {f, 1};
    if (order < 0 && reversed == NULL_FACE) reversed = f;
  }
  if (reversed != NULL_FACE || !any_visits) return {reversed, reversed != NULL_FACE ? -1 : 0};
  for (face f : holding) {
    if (!corners_in_order(P, f, rank, k, false).empty()) return {f, 1};
    if (reversed == NULL_FACE && !corners_in_order(P, f, rank, k, true).empty()) reversed = f;
  }
  if (reversed != NULL_FACE) return {reversed, -1};
  if (holding.empty()) fail("OspfDrawer::computeDrawing : no face holds every side node");
  fail("OspfDrawer::computeDrawing : no face meets the side nodes in their order");
}

// The planar graph of the area with a face that holds the side nodes in
// frame order, the sides as framed (the caller's or their mirror image), and
// where the frame joins each side node.
struct side_embedding {
  std::unique_ptr<plan_undi_graph> planar;
  side_lists sides;
  bool mirrored = false;
  face f = NULL_FACE;  // none without side nodes
  list<node> side_nodes;
  std::vector<edge> arrivals;  // per side node, the edge arriving at its corner of f
};

// The frame runs round the graph counter-clockwise through north, west,
// south and east, so the face must meet the side nodes in that order. A
// planar graph's own embedding often has a face that meets them so at their
// first visits; only otherwise is the graph planarized under a same-face
// constraint on the side nodes (on a copy, so that the input graph keeps
// only what the caller gave it). That costs far more (gadgets, and planarity
// tests edge by edge), and it puts the side nodes round one face in order,
// by some choice of visits where they are cut nodes: an order that no
// embedding of the graph allows is met by edges that cross. When the face
// meets the nodes the other way round, its mirror image would: the frame is
// built on the mirrored sides, which the face meets in order, and the
// finished drawing is mirrored back.
side_embedding embed_with_sides_on_one_face(const undi_graph& input, const side_lists& sides) {
  side_embedding result;
  result.sides = sides;
  const list<int> ids = sides.in_frame_order();
  result.planar = std::make_unique<plan_undi_graph>(input, 0, true);
  if (ids.empty()) return result;
  result.side_nodes = nodes_with_ids(*result.planar, ids);
  side_face found = face_to_frame(*result.planar, result.side_nodes, false);
  if (found.f == NULL_FACE && ids.size() >= 2) {
    undi_graph constrained(input);
    list<node> on_one_face;
    for (int id : ids) on_one_face.append(constrained.find_node(id));
    constrained.new_constraint_same_face_ordered_nodes(on_one_face, AUTO_ID);
    result.planar = std::make_unique<plan_undi_graph>(constrained, 0, true);
    result.side_nodes = nodes_with_ids(*result.planar, ids);
    found = face_to_frame(*result.planar, result.side_nodes, true);
  }
  const plan_undi_graph& P = *result.planar;
  if (found.f == NULL_FACE) fail("OspfDrawer::computeDrawing : no face holds every side node");
  result.f = found.f;
  result.mirrored = found.order < 0;
  if (result.mirrored) {
    result.sides = sides.mirrored();
    result.side_nodes = nodes_with_ids(P, result.sides.in_frame_order());
  }
  const int k = result.side_nodes.size();
  result.arrivals = corners_in_order(P, found.f, ranks_of(P, result.side_nodes), k, false);
  if (static_cast<int>(result.arrivals.size()) != k)
    fail("OspfDrawer::computeDrawing : no face meets the side nodes in their order");
  return result;
}

// ---------------------------------------------------------------- the frame

// Where the drawing's reference border step starts, the edge it walks and
// its heading; edge_id -1 while unset.
struct reference_step {
  int node_id = -1;
  int edge_id = -1;
  heading_type heading = NORTH;
};

// The frame round the area: its outside face and the reference step it sets.
struct area_frame {
  face outside = NULL_FACE;
  reference_step reference;
};

// The edge of the first step of f's walk that arrives at v. v's own edges
// tell when v meets f only once; only a node that meets f more often (or
// has a loop) needs the walk. O(deg v), else O(|f|)
edge first_edge_entering(const plan_undi_graph& P, node v, face f) {
  edge only = NULL_EDGE;
  int meetings = 0;
  for (edge e : P.adj_edges(v)) {
    const node far = P.opposite(v, e);
    if (far == v)
      meetings = 2;
    else if (P.owner_face(P.border_step_moving_along_edge(e, far)) == f && ++meetings == 1)
      only = e;
  }
  if (meetings == 1) return only;
  if (meetings > 1)
    for (border_step s : f->border_steps)
      if (P.stop_node(s) == v) return P.owner_edge(s);
  fail("OspfDrawer::computeDrawing : a side node is not on the external face");
}

// One side node v on side first_side of f: a frame of v and four new corner
// nodes, joined at v's first corner in f, 180 degrees at v and 270 degrees
// at each corner, with f's remainder inside. O(|f|)
area_frame frame_one_side_node(plan_undi_graph& P, node v, face f, int first_side) {
  area_frame frame;
  const edge beside = first_edge_entering(P, v, f);
  const node first_corner = P.new_node(v, beside, AUTO_ID, AUTO_ID);
  const edge first_edge = P.first_adj_edge(first_corner);
  P.new_constraint_angle_sweep(v, first_edge, kAngle180, AUTO_ID);
  frame.reference = {P.id(v), P.id(first_edge),
                     dime_orth_plan_undi_graph::heading_after_rotation(kSideHeading[first_side], 3)};
  node corner = first_corner;
  edge last_edge = first_edge;
  for (int i = 0; i < 3; ++i) {
    const node next = P.new_node(corner, last_edge, AUTO_ID, AUTO_ID);
    const edge to_next = P.first_adj_edge(next);
    P.new_constraint_angle_sweep(corner, to_next, kAngle270, AUTO_ID);
    corner = next;
    last_edge = to_next;
  }
  const edge closing = P.new_edge(corner, last_edge, v, beside, AUTO_ID);
  P.new_constraint_angle_sweep(corner, closing, kAngle270, AUTO_ID);
  frame.outside = P.right_face_moving_along_edge(first_edge, v);
  return frame;
}

// A cycle of new edges across the face of the chosen corners, from each side
// node to the next, in order, each joining its nodes at their corners
// (arrivals: the edge arriving at each corner); 180 degrees at every side
// node and no bends on the frame. Each edge splits the face that is left,
// so that the rest of the walk, with the corners still to join, lies on the
// right of the new edge; the last edge closes the cycle at the first node,
// right before the first edge. Returns the face outside the cycle, which is
// the cycle alone. O(k |f|): each new edge splits the face that is left.
face close_frame_cycle(plan_undi_graph& P, const list<node>& side_nodes, const std::vector<edge>& arrivals) {
  face outside = NULL_FACE;
  edge first = NULL_EDGE, previous = NULL_EDGE;
  int index = 0;
  for (list_item it = side_nodes.first(); it != nullptr; it = side_nodes.succ(it), ++index) {
    node u = side_nodes.contents(it);
    node w = side_nodes.contents(side_nodes.cyclic_succ(it));
    edge e;
    if (it == side_nodes.first()) {
      e = P.new_edge(u, arrivals[0], w, arrivals[1], AUTO_ID);
      first = e;
    } else if (it == side_nodes.last()) {
      e = P.new_edge(u, previous, w, P.cyclic_adj_pred(first, w), AUTO_ID);
    } else {
      e = P.new_edge(u, previous, w, arrivals[index + 1], AUTO_ID);
    }
    P.new_constraint_angle_sweep(u, e, kAngle180, AUTO_ID);
    P.new_constraint_number_of_bends_on_edge(e, NONE, AUTO_ID);
    outside = P.right_face_moving_along_edge(e, u);
    previous = e;
  }
  return outside;
}

// Four corner nodes on the frame cycle, each splitting the frame edge in
// front of the first node of a side, 270 degrees at each: north, east, south
// and west in turn from first_side (an empty side is the single frame edge
// between two corners), and the reference step from the first node of
// first_side, a quarter clockwise of that side's heading. O(frame)
area_frame put_corners(plan_undi_graph& P, const side_lists& sides, face outside) {
  const int first_side = sides.first_side();
  int side = first_side;
  node ahead = P.find_node(sides.ids[first_side].front());
  for (int i = 0; i < 4; ++i) {
    const node corner = P.new_node(first_edge_entering(P, ahead, outside), AUTO_ID);
    P.new_constraint_angle_sweep(corner, P.edges_between(ahead, corner).front(), kAngle270, AUTO_ID);
    side = (side + 3) % 4;
    ahead = sides.ids[side].empty() ? corner : P.find_node(sides.ids[side].front());
  }
  area_frame frame;
  frame.outside = outside;
  const int ref_node = sides.ids[first_side].front();
  frame.reference = {ref_node, P.id(first_edge_entering(P, P.find_node(ref_node), outside)),
                     dime_orth_plan_undi_graph::heading_after_rotation(kSideHeading[first_side], 1)};
  return frame;
}

// The frame round the side nodes of the embedding, if there are any.
area_frame build_frame(side_embedding& embedding) {
  plan_undi_graph& P = *embedding.planar;
  const int count = embedding.side_nodes.size();
  if (count == 0) return {};
  if (count == 1)
    return frame_one_side_node(P, embedding.side_nodes.front(), embedding.f, embedding.sides.first_side());
  face outside = close_frame_cycle(P, embedding.side_nodes, embedding.arrivals);
  return put_corners(P, embedding.sides, outside);
}

// The frame's edges in the outside face's order, each directed from a side
// node towards the next one in the caller's order (on a mirrored frame
// against the order it was built in), as the input edges are. O(frame)
list<int> direct_frame_edges(plan_undi_graph& P, face outside, bool mirrored) {
  list<int> ids;
  for (edge e = P.first_adj_edge(outside); e != NULL_EDGE; e = P.adj_succ(e, outside)) {
    ids.append(P.id(e));
    P.make_directed(e, mirrored ? P.target(e) : P.source(e));
  }
  return ids;
}

// ---------------------------------------------------------------- drawing

// Without a frame the reference step walks the first input edge from its
// source in the embedded graph: when planarization cut that edge, the piece
// that kept its id starts at a crossing, not at the input source.
reference_step first_edge_reference(const orth_plan_undi_graph& O, const undi_graph& input) {
  edge e = O.find_edge(input.id(input.first_edge()));
  if (e == NULL_EDGE) fail("OspfDrawer::computeDrawing : the first edge is not in the embedding");
  return {O.id(O.source(e)), O.id(e), NORTH};
}

void set_reference_step(orth_plan_undi_graph& O, const reference_step& reference) {
  node v = O.find_node(reference.node_id);
  edge e = O.find_edge(reference.edge_id);
  if (v == NULL_NODE || e == NULL_EDGE) fail("OspfDrawer::computeDrawing : invalid reference border step");
  O.set_reference_border_step(v, e);
}

// Mirrors D left to right about the middle of its centres, so that they keep
// their range. O(n + m + bends)
void mirror_left_to_right(draw_undi_graph& D) {
  double xmin = 0, xmax = 0;
  bool first = true;
  for (node v : D.all_nodes()) {
    double x = D.center(v).xcoord();
    xmin = first || x < xmin ? x : xmin;
    xmax = first || x > xmax ? x : xmax;
    first = false;
  }
  D.mirror_x(point((xmin + xmax) / 2, 0));
}

// The drawing of one run, built aside from the drawer.
struct area_drawing {
  std::unique_ptr<orth_plan_undi_graph> orth;
  std::unique_ptr<draw_undi_graph> draw;
  list<int> border;
  reference_step reference;
  // The run's id of every edge of orth, where the run went on compact ids;
  // empty otherwise.
  kit::h_map<int, int> edge_run_ids{-1};
};

// The framed drawing of input with the sides, node sizes aside: the
// embedding with the side nodes on one face, the frame, the fewest-bends
// orthogonal representation and the drawing at scale 1 (mirrored back when
// the frame was built on the mirror image). The elements the run makes
// (crossings, the frame, the drawing's own) take ids above input's largest.
area_drawing draw_area(const undi_graph& input, const side_lists& sides) {
  side_embedding embedding = embed_with_sides_on_one_face(input, sides);
  plan_undi_graph& P = *embedding.planar;
  const area_frame frame = build_frame(embedding);
  area_drawing drawing;
  if (frame.outside != NULL_FACE) drawing.border = direct_frame_edges(P, frame.outside, embedding.mirrored);

  // The fewest-bends orthogonal representation, with the frame outside.
  drawing.orth = frame.outside != NULL_FACE
                     ? std::make_unique<orth_plan_undi_graph>(P, frame.outside, ORTH_OPTIMAL, true)
                     : std::make_unique<orth_plan_undi_graph>(P, ORTH_OPTIMAL, true);
  drawing.reference =
      frame.reference.edge_id >= 0 ? frame.reference : first_edge_reference(*drawing.orth, input);
  set_reference_step(*drawing.orth, drawing.reference);

  drawing.draw =
      std::make_unique<draw_undi_graph>(*drawing.orth, drawing.reference.heading, DRAW_BY_SOURCE, true);
  drawing.draw->set_scale(1.0);
  if (embedding.mirrored) mirror_left_to_right(*drawing.draw);
  return drawing;
}

// ---------------------------------------------------------------- areas whose ids reach the top

// A run takes its own ids above the largest id of the area, one after
// another, and never reuses one, so an area whose ids come near INT_MAX
// leaves it no room. Below this bound a run has room for more elements than
// any area that fits in memory makes, and the area is drawn on its own ids.
constexpr int kIdsWithRoom = 1 << 30;

bool ids_leave_room(const undi_graph& input) {
  return input.get_max_node_id() < kIdsWithRoom && input.get_max_edge_id() < kIdsWithRoom;
}

// The ids of one kind of an area and the compact ids that stand for them
// in a run on a copy of it: 0, 1, 2, ... in the order of the area's ids, so
// that every comparison of ids goes the same way. The ids a run makes above
// the compact ones stand for those above the area's largest id (max):
// compact top + k for max + k, as a run on the area's ids counts them. Where
// max + k passes INT_MAX, they stand for the ids that no element of the area
// holds, the smallest first. The count starts at the largest id held, which
// is the area's max id: the drawer deletes nothing from its graph but a
// node refused half way, and then the ids above it are free all the same.
class id_translation {
 public:
  explicit id_translation(std::vector<int> ids) : sorted_(std::move(ids)) {
    std::sort(sorted_.begin(), sorted_.end());
    top_ = static_cast<int>(sorted_.size()) - 1;
    max_ = sorted_.empty() ? -1 : sorted_.back();
  }
  // The compact id of an area's id; -1 for an id that no element holds. O(log n)
  int compact(int id) const {
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), id);
    return it != sorted_.end() && *it == id ? static_cast<int>(it - sorted_.begin()) : -1;
  }
  // Whether compact id x stands for an id above the area's largest. O(1)
  bool above_max(int x) const {
    return x > top_ && static_cast<long long>(x) - top_ <= static_cast<long long>(INT_MAX) - max_;
  }
  // The area's id that a compact id stands for. O(log n)
  int caller(int x) const {
    if (x < 0) return x;
    if (x <= top_) return sorted_[x];
    const long long above = static_cast<long long>(x) - top_;
    if (above <= static_cast<long long>(INT_MAX) - max_) return max_ + static_cast<int>(above);
    return free_id(above - (static_cast<long long>(INT_MAX) - max_));
  }

 private:
  // The j-th (from 1) non-negative int that no element holds: below
  // sorted_[i] lie sorted_[i] - i free ones.
  int free_id(long long j) const {
    std::size_t lo = 0, hi = sorted_.size();
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (sorted_[mid] - static_cast<long long>(mid) >= j)
        hi = mid;
      else
        lo = mid + 1;
    }
    return static_cast<int>(j - 1 + static_cast<long long>(lo));
  }

  std::vector<int> sorted_;
  int max_;
  int top_;
};

std::vector<int> node_ids(const undi_graph& g) {
  std::vector<int> ids;
  ids.reserve(static_cast<std::size_t>(g.number_of_nodes()));
  for (node v : g.nodes()) ids.push_back(g.id(v));
  return ids;
}

std::vector<int> edge_ids(const undi_graph& g) {
  std::vector<int> ids;
  ids.reserve(static_cast<std::size_t>(g.number_of_edges()));
  for (edge e : g.edges()) ids.push_back(g.id(e));
  return ids;
}

// Gives every element of one kind of g its new id, new_id(old id); new ids
// are distinct. Every element first takes a passing id that no element holds
// before or after, so that no new id meets an old one still held. The
// largest id becomes the largest held. O(n) expected.
template <class H, class Range, class NewId>
void renumber(undi_graph& g, const Range& elements, const NewId& new_id) {
  std::vector<std::pair<H, int>> wanted;
  std::unordered_set<int> taken;
  for (H h : elements) {
    wanted.emplace_back(h, new_id(g.id(h)));
    taken.insert(g.id(h));
    taken.insert(wanted.back().second);
  }
  int passing = 0;
  for (auto& [h, id] : wanted) {
    while (taken.count(passing) != 0) ++passing;
    g.assign_id(h, passing++);
  }
  for (auto& [h, id] : wanted) g.assign_id(h, id);
}

// The largest id of a run's graph: the largest held, or, where the run
// handed out larger ids to elements it deleted since, what they stand for
// while that stays on the area's side of INT_MAX.
int largest_id_back(int largest_held, int run_max, const id_translation& ids) {
  return ids.above_max(run_max) ? std::max(largest_held, ids.caller(run_max)) : largest_held;
}

void nodes_back(undi_graph& g, const id_translation& ids) {
  const int run_max = g.get_max_node_id();
  renumber<node>(g, g.all_nodes(), [&](int x) { return ids.caller(x); });
  g.update_max_node_id();
  g.rise_max_node_id(largest_id_back(g.get_max_node_id(), run_max, ids));
}

void edges_back(undi_graph& g, const id_translation& ids) {
  const int run_max = g.get_max_edge_id();
  renumber<edge>(g, g.all_edges(), [&](int x) { return ids.caller(x); });
  g.update_max_edge_id();
  g.rise_max_edge_id(largest_id_back(g.get_max_edge_id(), run_max, ids));
}

// A drawn element's label that is the text of a compact id becomes the text
// of the id it stands for, as a run on the area's own ids writes it.
std::string translated_label(const std::string& label, const id_translation& ids) {
  if (label.empty() || label.size() > 10 || (label.size() > 1 && label[0] == '0')) return label;
  long long x = 0;
  for (char c : label) {
    if (c < '0' || c > '9') return label;
    x = 10 * x + (c - '0');
  }
  return x > INT_MAX ? label : std::to_string(ids.caller(static_cast<int>(x)));
}

// The drawing of an area whose ids leave a run no room: the run goes on a
// copy whose ids are compact (see id_translation), and every id of its
// result is turned back into the area's, or, for the run's own elements,
// into the ids a run on the area's ids would have given them, or free ids
// of the area where those would pass INT_MAX. O(n + m) besides the run.
area_drawing draw_area_on_compact_ids(const undi_graph& input, const side_lists& sides) {
  const id_translation nodes(node_ids(input));
  const id_translation edges(edge_ids(input));
  undi_graph compact(input);
  renumber<node>(compact, compact.all_nodes(), [&](int id) { return nodes.compact(id); });
  renumber<edge>(compact, compact.all_edges(), [&](int id) { return edges.compact(id); });
  compact.update_max_node_id();
  compact.update_max_edge_id();
  side_lists compact_sides;
  for (int k = 0; k < 4; ++k)
    for (int id : sides.ids[k]) compact_sides.ids[k].append(nodes.compact(id));

  area_drawing drawing = draw_area(compact, compact_sides);

  std::vector<std::pair<edge, int>> run_edge_ids;
  for (edge e : drawing.orth->edges()) run_edge_ids.emplace_back(e, drawing.orth->id(e));
  for (undi_graph* g :
       {static_cast<undi_graph*>(drawing.orth.get()), static_cast<undi_graph*>(drawing.draw.get())}) {
    nodes_back(*g, nodes);
    edges_back(*g, edges);
  }
  orth_plan_undi_graph& O = *drawing.orth;
  drawing.edge_run_ids.reserve(run_edge_ids.size());
  for (auto [e, run_id] : run_edge_ids) drawing.edge_run_ids[O.id(e)] = run_id;
  draw_undi_graph& D = *drawing.draw;
  for (node v : D.nodes()) D.set_label(v, translated_label(D.label(v), nodes));
  for (edge e : D.edges()) D.set_label(e, translated_label(D.label(e), edges));
  list<int> border;
  for (int id : drawing.border) border.append(edges.caller(id));
  drawing.border = border;
  drawing.reference.node_id = nodes.caller(drawing.reference.node_id);
  drawing.reference.edge_id = edges.caller(drawing.reference.edge_id);
  return drawing;
}

// ---------------------------------------------------------------- readers' helpers

// The id of the node at the far end of e from v, walking straight on
// through crossing nodes (a crossing node has four edges; the way on is the
// edge opposite the one it was entered by). kept_edge_id gets the id of the
// piece walked that came first in the run's order of ids (run_order), the
// id that the drawn edge keeps.
template <class RunOrder>
int far_end_through_crossings(const orth_plan_undi_graph& O, node v, edge e, const RunOrder& run_order,
                              int& kept_edge_id) {
  kept_edge_id = O.id(e);
  node w = O.opposite(v, e);
  // A crossing is entered at most once from each of its four sides, which bounds the walk.
  for (int steps = 0; O.node_has_marker(w, MARKER_CROSSING_NODE) && O.degree(w) == 4; ++steps) {
    if (steps > 4 * O.number_of_nodes()) fail("OspfDrawer::getSideAdiacentNodeToArea : crossing cycle");
    e = O.cyclic_adj_succ(O.cyclic_adj_succ(e, w), w);
    if (run_order(O.id(e)) < run_order(kept_edge_id)) kept_edge_id = O.id(e);
    w = O.opposite(w, e);
  }
  return O.id(w);
}

// Side of a segment from a to b, tried in this order, so that the diagonals
// and a point go to the earlier one: 0 north (+y), 3 east, 1 west, 2 south,
// in the side index of the frame (0 north, 1 west, 2 south, 3 east).
int side_of_segment(point a, point b) {
  double dx = b.xcoord() - a.xcoord();
  double dy = b.ycoord() - a.ycoord();
  if (dy >= std::fabs(dx)) return 0;
  if (dx >= std::fabs(dy)) return 3;
  if (dx <= -std::fabs(dy)) return 1;
  return 2;
}

}  // namespace

OspfDrawer::OspfDrawer() = default;

OspfDrawer::~OspfDrawer() = default;

void OspfDrawer::setSideConstraints(std::unique_ptr<SideConstraints> sides) {
  sideConstraints = std::move(sides);
}

void OspfDrawer::insertNode(int id, int width, int height) {
  // The caller names the node by this id afterwards (in edges, sides and
  // readers) and its sizes are kept under it, so the id must be the caller's
  // own: the graph would read -1 as "choose one", which the caller could not
  // know. Everything is checked before the node exists, so a refusal leaves
  // the drawer and the id as they were.
  if (id < 0) fail("OspfDrawer::insertNode : negative node id " + std::to_string(id));
  if (inputGraph.find_node(id) != NULL_NODE)
    fail("OspfDrawer::insertNode : node id " + std::to_string(id) + " is in use");
  // A box of negative size has no sides to lay edges on.
  if (width < 0 || height < 0)
    fail("OspfDrawer::insertNode : negative node size " + std::to_string(width) + " x " +
         std::to_string(height));
  node v = inputGraph.new_node(id);
  // A failure half way leaves no node behind, so the id can be given again.
  try {
    inputGraph.new_constraint_node_width(v, static_cast<double>(width), AUTO_ID);
    inputGraph.new_constraint_node_height(v, static_cast<double>(height), AUTO_ID);
    nodeWidths[id] = width;
    nodeHeights[id] = height;
  } catch (...) {
    inputGraph.del_node(v);
    throw;
  }
}

void OspfDrawer::insertEdge(int id, int fromId, int toId) {
  // As for nodes: the caller reads the edge back by this id. Checked before
  // the edge exists.
  if (id < 0) fail("OspfDrawer::insertEdge : negative edge id " + std::to_string(id));
  if (inputGraph.find_edge(id) != NULL_EDGE)
    fail("OspfDrawer::insertEdge : edge id " + std::to_string(id) + " is in use");
  node v = inputGraph.find_node(fromId);
  node w = inputGraph.find_node(toId);
  if (v == NULL_NODE || w == NULL_NODE) fail("OspfDrawer::insertEdge : invalid node id");
  // The planar embedding takes no loop: one would leave the drawer unable
  // to draw again.
  if (v == w) fail("OspfDrawer::insertEdge : a loop at node " + std::to_string(fromId));
  edge e = inputGraph.new_edge(v, w, id);
  inputGraph.make_directed(e, v);
}

void OspfDrawer::computeDrawing() {
  if (inputGraph.number_of_nodes() == 0) fail("OspfDrawer::computeDrawing : empty graph");
  const side_lists sides = read_side_lists(sideConstraints.get());
  // A node without edges has no face to frame and no step to refer to.
  if (inputGraph.number_of_edges() == 0) fail("OspfDrawer::computeDrawing : a graph without edges");
  check_sides_fit(sides, inputGraph, nodeWidths, nodeHeights);

  area_drawing drawing =
      ids_leave_room(inputGraph) ? draw_area(inputGraph, sides) : draw_area_on_compact_ids(inputGraph, sides);
  draw_undi_graph& D = *drawing.draw;
  for (node v : D.all_nodes()) {
    int id = D.id(v);
    D.set_width(v, static_cast<double>(nodeWidths.get(id)));
    D.set_height(v, static_cast<double>(nodeHeights.get(id)));
  }

  // Everything is built: commit (nothing below throws).
  orthGraph = std::move(drawing.orth);
  drawGraph = std::move(drawing.draw);
  borderEdgeIds = std::move(drawing.border);
  edgeRunIds = std::move(drawing.edge_run_ids);
  refNodeId = drawing.reference.node_id;
  refEdgeId = drawing.reference.edge_id;
  refHeading = drawing.reference.heading;
}

// ---------------------------------------------------------------- readers

const draw_undi_graph& OspfDrawer::drawn() const {
  if (drawGraph == nullptr || orthGraph == nullptr) fail("OspfDrawer : no drawing, compute it first");
  return *drawGraph;
}

bool OspfDrawer::drawingHasNode(int id) const {
  return drawGraph != nullptr && drawGraph->find_node(id) != NULL_NODE;
}

bool OspfDrawer::drawingHasEdge(int id) const {
  return drawGraph != nullptr && drawGraph->find_edge(id) != NULL_EDGE;
}

std::pair<double, double> OspfDrawer::getNodeCoordinate(int id) const {
  const draw_undi_graph& D = drawn();
  node v = D.find_node(id);
  if (v == NULL_NODE) fail("OspfDrawer : no node with id " + std::to_string(id) + " in the drawing");
  point p = D.center(v);
  return {p.xcoord(), p.ycoord()};
}

CoordChain OspfDrawer::getEdgeCoordinate(int id) const {
  const draw_undi_graph& D = drawn();
  edge e = D.find_edge(id);
  if (e == NULL_EDGE) fail("OspfDrawer : no edge with id " + std::to_string(id) + " in the drawing");
  node s = D.start(e);
  node t = D.opposite(s, e);
  CoordChainBuilder chain;
  point a = D.anchor_point(e, s);
  chain.append(a.xcoord(), a.ycoord());
  for (point b : D.bends(e, s)) chain.append(b.xcoord(), b.ycoord());
  point z = D.anchor_point(e, t);
  chain.append(z.xcoord(), z.ycoord());
  return chain.release();
}

list<int> OspfDrawer::getBorderEdgesId() const {
  drawn();
  return borderEdgeIds;
}

std::unique_ptr<SideConstraints> OspfDrawer::getSideAdiacentNodeToArea(int id) const {
  const draw_undi_graph& D = drawn();
  const orth_plan_undi_graph& O = *orthGraph;
  std::cout << " getSideAdiacentNodeToArea(" << id << ")" << std::endl;
  node o = O.find_node(id);
  node d = D.find_node(id);
  if (o == NULL_NODE || d == NULL_NODE)
    fail("OspfDrawer : no node with id " + std::to_string(id) + " in the drawing");

  // A run on the area's own ids compares them as they are; one on compact
  // ids compared those.
  auto run_order = [this](int edge_id) { return edgeRunIds.size() == 0 ? edge_id : edgeRunIds.get(edge_id); };
  list<edge> Ls[4];
  O.edges_on_sides_of_node(o, Ls[0], Ls[1], Ls[2], Ls[3]);
  list<int> N[4];
  // For each group, the drawn edge that decides its side: the first edge of
  // the group that the drawing has (the id a crossed edge keeps is the
  // smallest of its pieces').
  edge decider[4] = {NULL_EDGE, NULL_EDGE, NULL_EDGE, NULL_EDGE};
  int far[4] = {-1, -1, -1, -1};
  for (int i = 0; i < 4; ++i) {
    for (edge e : Ls[i]) {
      int drawnId = 0;
      int w = far_end_through_crossings(O, o, e, run_order, drawnId);
      N[i].append(w);
      if (decider[i] == NULL_EDGE) {
        edge f = D.find_edge(drawnId);
        if (f != NULL_EDGE && (D.source(f) == d || D.target(f) == d)) {
          decider[i] = f;
          far[i] = w;
        }
      }
    }
  }

  // The side each group leaves in the drawing. The groups go round the node
  // in one sense, so one group's side fixes the others'; a group whose own
  // edge says otherwise follows its edge.
  int j = 0;
  while (j < 4 && Ls[j].empty()) ++j;
  std::cout << "   j=" << j << std::endl;
  int sideOf[4] = {-1, -1, -1, -1};
  // The groups go counter-clockwise round the node, so with the side of the
  // first decided group, sideOf[i] = (i - rotation) mod 4; rotation is also
  // the index of the group that faces north.
  int rotation = -1;
  for (int i = 0; i < 4; ++i) {
    edge f = decider[i];
    if (f == NULL_EDGE) continue;
    list<point> bends = D.bends(f, d);
    point start = D.anchor_point(f, d);
    point p = bends.empty() ? D.anchor_point(f, D.opposite(d, f)) : bends.front();
    if (p == start) {
      // A segment of length 0: the direction is that of the next point.
      for (point b : bends) {
        if (b != start) {
          p = b;
          break;
        }
      }
      if (p == start) p = D.center(D.opposite(d, f));
    }
    if (rotation < 0) {
      if (bends.empty()) {
        std::cout << "    no bends" << std::endl;
        std::cout << "    opposite=" << far[i] << std::endl;
      } else {
        std::cout << "    there are bends" << std::endl;
      }
      std::cout << "   p=" << p << std::endl;
      std::cout << "   center=" << start << std::endl;
      std::cout << "dx=" << p.xcoord() - start.xcoord() << " dy=" << p.ycoord() - start.ycoord() << std::endl;
    }
    sideOf[i] = side_of_segment(start, p);
    if (rotation < 0) rotation = (i - sideOf[i] + 4) % 4;
  }
  if (rotation < 0) rotation = j < 4 ? j : 0;
  for (int i = 0; i < 4; ++i) {
    if (sideOf[i] < 0) sideOf[i] = (i - rotation + 4) % 4;
  }
  std::cout << "    north_list=" << rotation << std::endl;

  list<int> bySide[4];
  for (int i = 0; i < 4; ++i) bySide[sideOf[i]].conc(N[i]);
  return std::make_unique<SideConstraints>(chainFromList(bySide[0]), chainFromList(bySide[2]),
                                           chainFromList(bySide[3]), chainFromList(bySide[1]));
}

// ---------------------------------------------------------------- files

bool OspfDrawer::saveDrawing(const std::string& name) const {
  if (drawGraph == nullptr) error_handler(1, "No drawing to save, compute it first.");
  if (name.empty()) error_handler(1, "No filename.");
  return drawGraph->write(name);
}

bool OspfDrawer::saveGraphAndParameters(const std::string& graphName, const std::string& paramName) const {
  if (graphName.empty()) error_handler(1, "No graph filename.");
  if (paramName.empty()) error_handler(1, "No parameters filename.");
  bool graph_written = inputGraph.write(graphName);

  std::ofstream out(paramName, std::ios::out | std::ios::trunc);
  if (!out.is_open()) return false;
  // Ids in plain digits, whatever the global locale would group them into.
  out.imbue(std::locale::classic());
  if (!sideConstraints) {
    out << "no side constraints\n";
  } else {
    static const struct {
      const char* label;
      int side;
    } lines[] = {{"north: ", 1}, {"west:  ", 4}, {"south: ", 2}, {"east:  ", 3}};
    for (const auto& line : lines) {
      out << line.label;
      const char* separator = "";
      for (const IdChainNode* c = sideConstraints->get(line.side); c != nullptr; c = c->next) {
        out << separator << c->value;
        separator = " ";
      }
      out << '\n';
    }
  }
  out.close();
  return graph_written && !out.fail();
}
