// dime_orth_plan_undi_graph: boxes of expanded nodes.
//
// Node expansion turns every node with a width or a height into a box: the
// drawing is first widened so that each box fits (make_room_*), then every
// such node is grown into its box from unit edges and its edges are moved to
// their attachment points on the box sides. The box's own node stays its
// south-west corner, so ids keep naming the same place.
//
// Geometry of the rotation: around every node the cyclic successor is the
// next edge anticlockwise, and the angle stored on the step of e arriving at
// v is the anticlockwise sweep from e to its successor, that is, the
// clockwise quarters from the successor's heading to e's heading:
// angle_required_to_change_heading(successor, e).

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"

namespace {

using offsets = dime_orth_plan_undi_graph::struct_expansion_offsets;

int clamp_to_side(int offset, int side) { return std::max(0, std::min(offset, side)); }

// After a new node c cut a side of a box on its way h, the piece behind c is
// a plain side: what the cut edge carried (its id, thickness, markers,
// direction and constraints) stays with the piece ahead, which is returned.
edge keep_cut_edge_ahead(dime_orth_plan_undi_graph& D, node c, heading_type h, int kept) {
  const edge ahead = D.find_edge_leaving_node_with_heading(c, h);
  const edge behind = D.first_adj_edge(c) == ahead ? D.last_adj_edge(c) : D.first_adj_edge(c);
  D.assign_id(ahead, kept);
  D.set_thickness_of_border_step(D.border_step_moving_along_edge(behind, c), 1);
  D.set_thickness_of_border_step(D.border_step_moving_along_edge(behind, D.opposite(c, behind)), 1);
  D.unmark_all(behind);
  D.make_undirected(behind);
  D.del_constraints_on_edge(behind);
  D.del_constraints_on_node(c);
  return ahead;
}

// The attachment offset of a side for a thick edge: the edge carries
// t_here + t_back - 1 members and leaves (t_here - 1) * r units for the ones
// on its right, r being the side's length plus one shared among the members
// and never more than 1. t_here and t_back are 0 without an edge.
int room_for_members(int side, int t_here, int t_back) {
  const int members = t_here + t_back - 1;
  double r = members != 0 ? (side + 1.0) / members : 1.0;
  if (r >= 1.0) r = 1.0;
  return truncated_coordinate((t_here - 1) * r);
}

// Sums of weights over the keys strictly below a value, by sorting the keys
// once: O(log k) per question after O(k log k).
class sums_below {
 public:
  void add(double key, int weight) { items_.push_back({key, weight}); }
  void finish() {
    std::sort(items_.begin(), items_.end());
    prefix_.assign(items_.size() + 1, 0);
    for (std::size_t i = 0; i < items_.size(); ++i) prefix_[i + 1] = prefix_[i] + items_[i].second;
  }
  long long below(double key) const {
    const auto it = std::lower_bound(items_.begin(), items_.end(), std::make_pair(key, -2147483647 - 1));
    return prefix_[static_cast<std::size_t>(it - items_.begin())];
  }
  long long above(double key) const {
    const auto it = std::upper_bound(items_.begin(), items_.end(), std::make_pair(key, 2147483647));
    return prefix_.back() - prefix_[static_cast<std::size_t>(it - items_.begin())];
  }
  bool empty() const { return items_.empty(); }

 private:
  std::vector<std::pair<double, int>> items_;
  std::vector<long long> prefix_;
};

}  // namespace

// ---------------------------------------------------------------- walking along straight edges

node dime_orth_plan_undi_graph::node_along_straight_edges(node v, heading_type h, int steps) const {
  node x = v;
  for (int i = 0; i < steps && x != NULL_NODE; ++i) x = adjacent_node_along_straight_edge(x, h);
  return x;
}

// ---------------------------------------------------------------- making room

int dime_orth_plan_undi_graph::pin_coming_back(node v, heading_type h) const {
  edge e = find_edge_leaving_node_with_heading(v, h);
  if (e == NULL_EDGE) return -1;
  node far = opposite(v, e);
  // A straight line of edges cannot come back to a node, but a graph that is
  // not a drawing could: the walk takes at most one step per edge.
  for (int guard = number_of_edges(); thickness_of_edge(e) >= 2 && guard > 0; --guard) {
    const edge next = find_edge_leaving_node_with_heading(far, h);
    if (next == NULL_EDGE) break;
    e = next;
    far = opposite(far, e);
  }
  return pin_number_of_border_step(border_step_moving_along_edge(e, far));
}

void dime_orth_plan_undi_graph::make_room(const node_array<int>& W, const node_array<int>& H,
                                          node_array<point>& new_pos,
                                          node_array<struct_expansion_offsets>& pie,
                                          expansion_form form) const {
  const kit::graph& G = nodes_and_edges();
  pie.init(G, offsets{});
  new_pos.init(G, point(0, 0));

  // Thickness of e's step leaving a and of its opposite step; 0 without e.
  auto thickness_from = [this](edge e, node a) {
    return e == NULL_EDGE ? 0 : thickness_of_border_step(border_step_moving_along_edge(e, a));
  };
  auto thickness_back = [this](edge e, node a) {
    return e == NULL_EDGE ? 0 : thickness_of_border_step(border_step_moving_along_edge(e, opposite(a, e)));
  };

  // The offsets of the two sides across one axis of v's box, size long: the
  // side toward `far` (north for a width, west for a height) keeps the room
  // for its edge's members toward the axis' end, the side toward `near`
  // (south, east) toward its start.
  auto offsets_of_axis = [&](node v, int size, heading_type far, heading_type near, int& at_far,
                             int& at_near) {
    const edge ef = find_edge_leaving_node_with_heading(v, far);
    const edge en = find_edge_leaving_node_with_heading(v, near);
    const int far_by_thickness = size - room_for_members(size, thickness_from(ef, v), thickness_back(ef, v));
    const int near_by_thickness = room_for_members(size, thickness_from(en, v), thickness_back(en, v));
    if (form == expansion_form::centred) {
      at_far = at_near = size / 2;
    } else if (form == expansion_form::pins) {
      const int pf = pin_coming_back(v, far), pn = pin_coming_back(v, near);
      at_far = ef == NULL_EDGE ? 0 : pf >= 0 ? pf : far_by_thickness;
      at_near = en == NULL_EDGE ? 0 : pn >= 0 ? size - pn : near_by_thickness;
    } else {
      at_far = far_by_thickness;
      at_near = near_by_thickness;
    }
    at_far = clamp_to_side(at_far, size);
    at_near = clamp_to_side(at_near, size);
  };
  for (node v : nodes()) {
    offsets& o = pie[v];
    if (W[v] > 0) offsets_of_axis(v, W[v], NORTH, SOUTH, o.north_edge, o.west_south);
    if (H[v] > 0) offsets_of_axis(v, H[v], WEST, EAST, o.west_edge, o.east_edge);
  }

  // Every node moves east by the widths of the expanded nodes strictly west
  // of it and north by the heights of those strictly south of it (source
  // positions compared); the shifts add up, so their order does not matter.
  sums_below widths, heights;
  for (node v : nodes()) {
    const point p = position_of_node(v);
    if (W[v] > 0) widths.add(p.xcoord(), W[v]);
    if (H[v] > 0) heights.add(p.ycoord(), H[v]);
  }
  widths.finish();
  heights.finish();
  node_array<double> x(G, 0), y(G, 0);
  for (node u : nodes()) {
    const point p = position_of_node(u);
    x[u] = p.xcoord() + static_cast<double>(widths.below(p.xcoord()));
    y[u] = p.ycoord() + static_cast<double>(heights.below(p.ycoord()));
  }

  // The nodes of an expanded node's straight chain line up with its
  // attachment points: on the vertical chain, those above it move east by
  // its north offset and those below by its south offset; on the horizontal
  // chain, those east of it move north by its east offset and those west by
  // its west offset. Each chain is collected once, whatever the number of
  // expanded nodes on it.
  for (int pass = 0; pass < 2; ++pass) {
    const bool vertical = pass == 0;
    const node_array<int>& size = vertical ? W : H;
    node_array<int> chain_of(G, -1);
    std::vector<list<node>> chains;
    for (node v : nodes()) {
      if (size[v] <= 0 || chain_of[v] >= 0) continue;
      chains.push_back(chain_including_node(v, vertical ? VERTICAL : HORIZONTAL));
      for (node u : chains.back()) chain_of[u] = static_cast<int>(chains.size()) - 1;
    }
    for (const list<node>& chain : chains) {
      // Offsets toward the larger coordinate (north, east) count for the
      // nodes beyond the expanded node, the others for the nodes before it.
      sums_below toward_larger, toward_smaller;
      for (node v : chain) {
        if (size[v] <= 0) continue;
        const point p = position_of_node(v);
        const double c = vertical ? p.ycoord() : p.xcoord();
        toward_larger.add(c, vertical ? pie[v].north_edge : pie[v].east_edge);
        toward_smaller.add(c, vertical ? pie[v].west_south : pie[v].west_edge);
      }
      toward_larger.finish();
      toward_smaller.finish();
      for (node u : chain) {
        const point p = position_of_node(u);
        const double c = vertical ? p.ycoord() : p.xcoord();
        const double shift = static_cast<double>(toward_larger.below(c) + toward_smaller.above(c));
        (vertical ? x[u] : y[u]) += shift;
      }
    }
  }
  for (node u : nodes()) new_pos[u] = point(x[u], y[u]);
}

void dime_orth_plan_undi_graph::make_room_for_expanded_nodes(
    const node_array<int>& W, const node_array<int>& H, node_array<point>& new_pos,
    node_array<struct_expansion_offsets>& pie) const {
  make_room(W, H, new_pos, pie, expansion_form::full);
}

void dime_orth_plan_undi_graph::make_room_for_expanded_nodes_centred(
    const node_array<int>& W, const node_array<int>& H, node_array<point>& new_pos,
    node_array<struct_expansion_offsets>& pie) const {
  make_room(W, H, new_pos, pie, expansion_form::centred);
}

void dime_orth_plan_undi_graph::make_room_for_expanded_nodes_with_pins(
    const node_array<int>& W, const node_array<int>& H, node_array<point>& new_pos,
    node_array<struct_expansion_offsets>& pie) const {
  make_room(W, H, new_pos, pie, expansion_form::pins);
}

// ---------------------------------------------------------------- ids for the boxes

// The sides are at most 2 (W + H) units, each a node and two halves of an
// edge cut (or a leaf with its edge), and each cut copies the constraints of
// its edge at most twice; the closing chain splits a face, and each of the
// four edges moved onto a side is made again across a face.
dime_orth_plan_undi_graph::id_need dime_orth_plan_undi_graph::ids_for_box(long long W, long long H) const {
  const long long units = 2 * (std::max(W, 0LL) + std::max(H, 0LL));
  return {units + 4, 2 * units + 12, 10, id_count_product(2 * units, number_of_constraints())};
}

dime_orth_plan_undi_graph::id_need dime_orth_plan_undi_graph::ids_for_second_side(long long len) const {
  const long long nodes = std::max(len, 0LL) + 3;
  return {nodes, 3 * nodes, 2 * nodes, id_count_product(2 * nodes, number_of_constraints())};
}

// Every member peeled off a thick edge takes at most two nodes on edges
// (four halves) and an edge made again across a face; every fork welded
// away an edge and the constraints merged.
dime_orth_plan_undi_graph::id_need dime_orth_plan_undi_graph::ids_for_spreading() const {
  long long members = 0;
  for (edge e : edges()) members += thickness_of_edge(e);
  const long long C = number_of_constraints();
  return {2 * members, 5 * members + number_of_nodes(), 2 * members,
          id_count_product(4 * members + number_of_nodes(), C)};
}

// ---------------------------------------------------------------- boxes

void dime_orth_plan_undi_graph::expand_nodes_into_boxes(const dime_orth_plan_undi_graph& source,
                                                        const node_array<int>& W, const node_array<int>& H,
                                                        const node_array<point>& new_pos,
                                                        const node_array<struct_expansion_offsets>& pie,
                                                        node_map<node>& M) {
  id_need need;
  for (node v : source.nodes())
    if (W[v] > 0 || H[v] > 0) need += ids_for_box(W[v], H[v]);
  plan_undi_graph::try_aside_unless_ids_cover(*this, need, [&](dime_orth_plan_undi_graph& X) {
    node_map<node> M0(X.nodes_and_edges(), NULL_NODE);
    X.expand_boxes(source, W, H, new_pos, pie, M0);
  });
  expand_boxes(source, W, H, new_pos, pie, M);
}

void dime_orth_plan_undi_graph::expand_boxes(const dime_orth_plan_undi_graph& source,
                                             const node_array<int>& W, const node_array<int>& H,
                                             const node_array<point>& new_pos,
                                             const node_array<struct_expansion_offsets>& pie,
                                             node_map<node>& M) {
  list<node> box;
  for (node v : source.nodes()) {
    const node u = find_node(source.id(v));
    if (u == NULL_NODE) continue;
    const point p = new_pos[v];
    const offsets& o = pie[v];
    build_box(u, W[v], H[v], truncated_coordinate(p.xcoord()), truncated_coordinate(p.ycoord()), o.north_edge,
              o.west_south, o.east_edge, o.west_edge, box);
    for (node b : box) M[b] = v;
  }
}

void dime_orth_plan_undi_graph::expand_node_into_box(node u, int W, int H, int x, int y, int north_edge,
                                                     int west_south, int east_edge, int west_edge,
                                                     list<node>& L) {
  const int u_id = id(u);
  plan_undi_graph::try_aside_unless_ids_cover(*this, ids_for_box(W, H), [&](dime_orth_plan_undi_graph& X) {
    list<node> L0;
    X.build_box(X.find_node(u_id), W, H, x, y, north_edge, west_south, east_edge, west_edge, L0);
  });
  build_box(u, W, H, x, y, north_edge, west_south, east_edge, west_edge, L);
}

void dime_orth_plan_undi_graph::build_box(node u, int W, int H, int x, int y, int north_edge, int west_south,
                                          int east_edge, int west_edge, list<node>& L) {
  L.clear();
  set_position_of_node(u, point(x, y));
  L.append(u);
  const bool wide = W > 0, high = H > 0;
  if (!wide && !high) return;

  node north_west = u, south_east = u;
  if (wide && !high) {
    new_unit_chain_from_node(u, W, EAST, L);
    south_east = L.back();
  } else if (!wide && high) {
    new_unit_chain_from_node(u, H, NORTH, L);
    north_west = L.back();
  } else {
    new_unit_chain_from_node(u, H, NORTH, L);
    north_west = L.back();
    new_unit_chain_from_node(u, W, EAST, L);
    south_east = L.back();
    new_unit_chain_from_node(north_west, W, EAST, L);
    const node north_east = L.back();
    attach_nodes_by_chain(south_east, north_east, L);
  }
  for (node b : L)
    if (!node_has_marker(b, MARKER_EXPANSION_AUX)) mark(b, MARKER_EXPANSION_AUX);

  // The remainders of the node's edges, each with the point of its side it
  // moves to; all are found before any is moved.
  struct move {
    node from;
    edge e;
    node to;
  };
  const move moves[4] = {
      {north_west, find_edge_leaving_node_with_heading(north_west, NORTH),
       node_along_straight_edges(north_west, EAST, north_edge)},
      {u, find_edge_leaving_node_with_heading(u, SOUTH), node_along_straight_edges(u, EAST, west_south)},
      {south_east, find_edge_leaving_node_with_heading(south_east, EAST),
       node_along_straight_edges(south_east, NORTH, east_edge)},
      {u, find_edge_leaving_node_with_heading(u, WEST), node_along_straight_edges(u, NORTH, west_edge)},
  };
  for (const move& m : moves) {
    if (m.e == NULL_EDGE) continue;
    if (m.to == NULL_NODE)
      error_handler(1, "dime_orth_plan_undi_graph::expand_node_into_box : offset beyond the side of the box");
    if (m.to != m.from) move_edge_end_to_node(m.from, m.e, m.to);
  }
}

void dime_orth_plan_undi_graph::new_unit_chain_from_node(node v, int n, heading_type h, list<node>& L) {
  edge q = find_edge_leaving_node_with_heading(v, h);
  // A leaf with its edge where none leaves v that way, then a node and two
  // halves per cut.
  const long long leaf = q == NULL_EDGE ? 1 : 0, cuts = n - leaf;
  if (n > 0) check_free_ids(leaf + cuts, leaf + 2 * cuts, 0);
  node r = NULL_NODE;
  if (q == NULL_EDGE) {
    r = new_node(v, h, n, AUTO_ID, AUTO_ID);
    q = first_adj_edge(r);
    --n;
  }
  node c = v;
  for (int i = 0; i < n; ++i) {
    const int kept = id(q);
    c = new_node(q, c, 1);
    L.append(c);
    q = keep_cut_edge_ahead(*this, c, h, kept);
  }
  if (r != NULL_NODE) L.append(r);
}

// ---------------------------------------------------------------- boxes by pieces
//
// The full form of node expansion builds every box side from unit edges and
// then welds away, in node order, the flat nodes of degree 2 among them. The
// functions below give the same graph without a node or an edge per unit. A
// side is cut where an edge will attach, where a member of a thick edge may
// be spread (within its thickness of its edge's point), at the corners, and
// one unit below each of these points. Every node of the pieces is a node
// the unit chain makes, made in the same order and with its edges in the
// same order round it. The unit nodes left out are all flat and welded away;
// in each run of flat nodes between two nodes that stay, the last one the
// welding meets, whose weld makes the edge that stays (its place in the edge
// order, its direction, where the face lists start), is one below the upper
// node that stays (or below the nodes the second side of a segment welded
// away before), and so a node of the pieces. Welding the pieces' flat nodes
// in node order therefore leaves the graph that unit sides leave, up to ids.

namespace {

// The node of a side at an offset: its start at 0 (or below), its end at
// its length, an inner point from those made; none past the end.
struct side_points {
  node from = NULL_NODE;
  node to = NULL_NODE;
  int len = 0;
  std::vector<int> at;
  std::vector<node> points;

  node at_offset(int k) const {
    if (k <= 0) return from;
    if (k == len) return to;
    const auto it = std::lower_bound(at.begin(), at.end(), k);
    return it != at.end() && *it == k ? points[static_cast<std::size_t>(it - at.begin())] : NULL_NODE;
  }
};

// What an edge of the node asks of the side it moves to: a point at its
// offset, and one at every offset within its thickness less one of it, where
// the spreading of its members may attach them.
struct side_claim {
  bool exists;
  int offset;
  int thickness;
};

// The offsets strictly inside a side len long where it is cut: those the
// claims ask for and its end, each with the offset one below; ascending and
// each once.
std::vector<int> cuts_of_side(int len, std::initializer_list<side_claim> claims) {
  std::vector<int> at;
  auto want = [&at, len](int k) {
    if (k >= 1 && k < len) at.push_back(k);
    if (k - 1 >= 1 && k - 1 < len) at.push_back(k - 1);
  };
  want(len);
  for (const side_claim& c : claims) {
    if (!c.exists) continue;
    // In 64 bits: an offset at the end of a side of INT_MAX units is no end to the loop.
    const long long reach = std::max(c.thickness - 1, 0);
    const long long last = std::min<long long>(c.offset + reach, len);
    for (long long k = std::max<long long>(c.offset - reach, 1); k <= last; ++k) want(static_cast<int>(k));
  }
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  return at;
}

}  // namespace

void dime_orth_plan_undi_graph::expand_nodes_into_boxes_by_pieces(
    const dime_orth_plan_undi_graph& source, const node_array<int>& W, const node_array<int>& H,
    const node_array<point>& new_pos, const node_array<struct_expansion_offsets>& pie, node_map<node>& M) {
  list<node> box;
  for (node v : source.nodes()) {
    const node u = find_node(source.id(v));
    if (u == NULL_NODE) continue;
    const point p = new_pos[v];
    expand_node_into_box_by_pieces(u, W[v], H[v], truncated_coordinate(p.xcoord()),
                                   truncated_coordinate(p.ycoord()), pie[v], box);
    for (node b : box) M[b] = v;
  }
}

node dime_orth_plan_undi_graph::side_of_pieces(node v, heading_type h, int len, const std::vector<int>& at,
                                               list<node>& L, std::vector<node>& points) {
  edge q = find_edge_leaving_node_with_heading(v, h);
  node end = NULL_NODE;
  if (q == NULL_EDGE) {
    end = new_node(v, h, len, AUTO_ID, AUTO_ID);
    q = first_adj_edge(end);
  }
  // Cut at every offset, and at the end when the side is cut from an edge
  // that goes on beyond it.
  std::vector<int> cuts = at;
  if (end == NULL_NODE) cuts.push_back(len);
  node c = v;
  int done = 0;
  for (int k : cuts) {
    const int kept = id(q);
    c = new_node(q, c, k - done);
    done = k;
    L.append(c);
    if (k < len) points.push_back(c);
    q = keep_cut_edge_ahead(*this, c, h, kept);
  }
  if (end == NULL_NODE) return c;
  L.append(end);
  return end;
}

void dime_orth_plan_undi_graph::expand_node_into_box_by_pieces(node u, int W, int H, int x, int y,
                                                               const struct_expansion_offsets& o,
                                                               list<node>& L) {
  L.clear();
  set_position_of_node(u, point(x, y));
  L.append(u);
  const bool wide = W > 0, high = H > 0;
  if (!wide && !high) return;

  // What each edge of u asks of its side: its point, and room to spread the
  // members of a thick edge.
  auto claim = [this, u](heading_type h, int offset) {
    const edge e = find_edge_leaving_node_with_heading(u, h);
    if (e == NULL_EDGE) return side_claim{false, offset, 0};
    const int out = thickness_of_border_step(border_step_moving_along_edge(e, u));
    const int back = thickness_of_border_step(border_step_moving_along_edge(e, opposite(u, e)));
    return side_claim{true, offset, std::max(out, back)};
  };
  const side_claim cn = claim(NORTH, o.north_edge), cs = claim(SOUTH, o.west_south);
  const side_claim ce = claim(EAST, o.east_edge), cw = claim(WEST, o.west_edge);

  // The sides in the order the unit chains are made: west (north from u),
  // south (east from u), north, east. A segment is its one side and takes
  // the points of both of its edges' sides.
  side_points west, south, north, east;
  node north_west = u, south_east = u;
  if (high) {
    west.from = u;
    west.len = H;
    west.at = wide ? cuts_of_side(H, {cw}) : cuts_of_side(H, {cw, ce});
    west.to = north_west = side_of_pieces(u, NORTH, H, west.at, L, west.points);
  }
  if (wide) {
    south.from = u;
    south.len = W;
    south.at = high ? cuts_of_side(W, {cs}) : cuts_of_side(W, {cs, cn});
    south.to = south_east = side_of_pieces(u, EAST, W, south.at, L, south.points);
  }
  if (wide && high) {
    north.from = north_west;
    north.len = W;
    north.at = cuts_of_side(W, {cn});
    north.to = side_of_pieces(north_west, EAST, W, north.at, L, north.points);
    // The east side runs from the south-east corner up to the north-east
    // one, its nodes made from below as attach_nodes_by_chain makes them.
    east.from = south_east;
    east.to = north.to;
    east.len = H;
    east.at = cuts_of_side(H, {ce});
    node c = south_east;
    int done = 0;
    for (int k : east.at) {
      c = new_node(c, NORTH, k - done, AUTO_ID, AUTO_ID);
      done = k;
      L.append(c);
      east.points.push_back(c);
    }
    new_straight_edge(c, east.to);
  }
  for (node b : L)
    if (!node_has_marker(b, MARKER_EXPANSION_AUX)) mark(b, MARKER_EXPANSION_AUX);

  // The remainders of the node's edges, each with the side it moves along
  // (a segment is the side of both of its edges) and its offset there; all
  // are found before any is moved.
  const side_points& north_side = wide && high ? north : south;
  const side_points& east_side = wide && high ? east : west;
  struct move {
    node from;
    edge e;
    const side_points* side;
    int offset;
  };
  const move moves[4] = {
      {north_west, find_edge_leaving_node_with_heading(north_west, NORTH), &north_side, o.north_edge},
      {u, find_edge_leaving_node_with_heading(u, SOUTH), &south, o.west_south},
      {south_east, find_edge_leaving_node_with_heading(south_east, EAST), &east_side, o.east_edge},
      {u, find_edge_leaving_node_with_heading(u, WEST), &west, o.west_edge},
  };
  for (const move& m : moves) {
    if (m.e == NULL_EDGE) continue;
    // A side a segment lacks has its start alone, at offset 0.
    const node to = m.side->from != NULL_NODE ? m.side->at_offset(m.offset)
                    : m.offset <= 0           ? m.from
                                              : NULL_NODE;
    if (to == NULL_NODE)
      error_handler(1, "dime_orth_plan_undi_graph::expand_node_into_box : offset beyond the side of the box");
    if (to != m.from) move_edge_end_to_node(m.from, m.e, to);
  }
}

edge dime_orth_plan_undi_graph::move_edge_end_to_node(node v, edge e, node w) {
  static const char* const no_turn =
      "dime_orth_plan_undi_graph::move_edge_end_to_node : no edge to turn from at the new end";
  const node u = opposite(v, e);
  const border_step s = border_step_moving_along_edge(e, v);
  const border_step s_back = border_step_moving_along_edge(e, u);
  const heading_type h = initial_heading_of_border_step(s);
  if (h < NORTH || h > WEST) error_handler(1, no_turn);

  // The edge of w nearest clockwise from h: the new edge goes right after it.
  edge f = NULL_EDGE;
  heading_type k = h;
  for (int turn = 1; turn <= 4 && f == NULL_EDGE; ++turn) {
    k = heading_after_rotation(h, turn);
    f = find_edge_leaving_node_with_heading(w, k);
  }
  if (f == NULL_EDGE) error_handler(1, no_turn);
  const border_step sf_back = opposite_border_step(border_step_moving_along_edge(f, w));
  const edge g = cyclic_adj_succ(f, w);
  const heading_type hg = position_of_node_with_respect_to_edge(g, w);
  const face fc = right_face_moving_along_edge(g, w);
  const bool was_external = fc == external_face();
  const edge ep = owner_face(s_back) == fc ? cyclic_adj_pred(e, u) : e;

  const struct_orth_border_step_info rs = border_step_info(s), rs_back = border_step_info(s_back);
  const list<point> bends_from_v = position_of_bends_along_edge(e, v);
  const list<int> marks = markers(e);
  const bool directed = edge_is_directed(e);
  const bool directed_from_u = directed && start(e) == u;
  const bool source_was_v = source(e) == v;
  const border_step reference = reference_border_step();
  const int eid = id(e);

  // The new edge keeps e's orientation: the end that replaces v is its
  // source when v was.
  const edge n = source_was_v ? plan_undi_graph::new_edge(w, f, u, ep, AUTO_ID)
                              : plan_undi_graph::new_edge(u, ep, w, f, AUTO_ID);
  if (was_external)
    keep_external_face(ep == e ? right_face_moving_along_edge(n, w) : left_face_moving_along_edge(n, w));
  update_constraints_after_edge_translation(e, u, v, n, u, w);
  mark(n, marks);
  if (directed) make_directed(n, directed_from_u ? u : w);

  const border_step sn = border_step_moving_along_edge(n, w);
  const border_step sn_back = border_step_moving_along_edge(n, u);
  set_angle_of_border_step(sf_back, angle_required_to_change_heading(h, k));
  set_angle_of_border_step(sn_back, angle_required_to_change_heading(hg, h));
  set_angle_of_border_step(sn, rs.angle);
  set_bends_of_border_step(sn, rs.bends);
  set_bends_of_border_step(sn_back, rs_back.bends);
  set_position_of_bends_along_edge(n, w, bends_from_v);
  set_thickness_of_border_step(sn, rs.thickness);
  set_thickness_of_border_step(sn_back, rs_back.thickness);
  set_pin_number_of_border_step(sn, rs.pin_number);
  set_pin_number_of_border_step(sn_back, rs_back.pin_number);
  set_heading_of_border_step_and_opposite(sn, h);

  // The corner that e leaves at v once it is gone.
  const edge ep2 = cyclic_adj_pred(e, v), es2 = cyclic_adj_succ(e, v);
  const bool v_keeps_edges = ep2 != e;
  border_step sp = NULL_BORDER_STEP;
  int a = 0;
  if (v_keeps_edges) {
    sp = border_step_moving_along_edge(ep2, opposite(v, ep2));
    const border_step ss = border_step_moving_along_edge(es2, v);
    a = angle_required_to_change_heading(initial_heading_of_border_step(ss),
                                         initial_heading_of_border_step(opposite_border_step(sp)));
  }
  if (reference == s) set_reference_border_step(sn);
  if (reference == s_back) set_reference_border_step(sn_back);
  // The external face on either side of e becomes the merged face.
  const bool external_on_e = owner_face(s) == external_face() || owner_face(s_back) == external_face();

  // No handle of e's faces is kept across the merge: it costs the smaller face.
  const face merged = plan_undi_graph::del_edge_unpinned(e);
  assign_id(n, eid);
  if (external_on_e) keep_external_face(merged);
  if (v_keeps_edges) set_angle_of_border_step(sp, a);
  return n;
}

// ---------------------------------------------------------------- degenerate boxes

list<node> dime_orth_plan_undi_graph::add_opposite_side_to_degenerate_box(node u, heading_type direction,
                                                                          int len, list<edge>& E) {
  if (direction != EAST && direction != NORTH)
    error_handler(1, "dime_orth_plan_undi_graph::add_opposite_side_to_degenerate_box : invalid direction");
  const int u_id = id(u);
  plan_undi_graph::try_aside_unless_ids_cover(*this, ids_for_second_side(len),
                                              [&](dime_orth_plan_undi_graph& X) {
                                                list<edge> E0;
                                                X.build_second_side(X.find_node(u_id), direction, len, E0);
                                              });
  return build_second_side(u, direction, len, E);
}

list<node> dime_orth_plan_undi_graph::build_second_side(node u, heading_type direction, int len,
                                                        list<edge>& E) {
  const heading_type outward = direction == EAST ? NORTH : EAST;
  auto along = [&](node x) -> long long {
    const point p = position_of_node(x);
    return truncated_coordinate(direction == EAST ? p.xcoord() : p.ycoord());
  };
  // The edge at x whose other end is y (the first around x).
  auto edge_to = [&](node x, node y) {
    for (edge e : nodes_and_edges().adj(x))
      if (opposite(x, e) == y) return e;
    return NULL_EDGE;
  };

  // The segment is walked before anything changes; the nodes on it that meet
  // an edge on the outward side are kept with that edge.
  std::vector<std::pair<node, edge>> passed;
  node far_end = u;
  for (node x = adjacent_node_along_straight_edge(u, direction); x != NULL_NODE;
       x = adjacent_node_along_straight_edge(x, direction)) {
    far_end = x;
    if (along(x) - along(u) >= len) break;
    const edge out = find_edge_leaving_node_with_heading(x, outward);
    if (out != NULL_EDGE) passed.push_back({x, out});
  }

  list<node> R;
  // A node at distance 0 outward from an end of the segment, on the edge that
  // leaves the end that way (which keeps its id beyond it) or new; the join
  // between them goes to E.
  auto lift = [&](node d) {
    const edge m = find_edge_leaving_node_with_heading(d, outward);
    node x;
    if (m != NULL_EDGE) {
      const int kept = id(m);
      x = new_node(m, d, 0);
      const edge join = edge_to(x, d);
      assign_id(first_adj_edge(x) == join ? last_adj_edge(x) : first_adj_edge(x), kept);
    } else {
      x = new_node(d, outward, 0, AUTO_ID, AUTO_ID);
    }
    R.append(x);
    mark(x, markers(d));
    E.append(edge_to(x, d));
    return x;
  };

  node previous = lift(u);
  for (const auto& [d, out] : passed) {
    const int kept = id(out);
    const node x = new_node(out, d, 0);
    R.append(x);
    mark(x, markers(d));
    new_straight_edge(previous, x);
    const edge piece = edge_to(x, d);
    del_edge(piece);
    assign_id(find_edge_leaving_node_with_heading(x, outward), kept);
    if (degree(d) == 2) {
      const int did = id(d);
      weld_edges_at_node(d);
      assign_id(x, did);
    }
    previous = x;
  }
  const node last = lift(far_end);
  new_straight_edge(previous, last);
  return R;
}

// ---------------------------------------------------------------- corners

list<node> dime_orth_plan_undi_graph::corners_of_expanded_nodes(const dime_orth_plan_undi_graph& source,
                                                                const node_map<node>&,
                                                                const node_array<int>& W,
                                                                const node_array<int>& H) const {
  list<node> C;
  for (node v : source.nodes()) {
    if (W[v] < 1 && H[v] < 1) continue;
    const node p = find_node(source.id(v));
    if (p == NULL_NODE) continue;
    const edge up = find_edge_leaving_node_with_heading(p, NORTH);
    if (up == NULL_EDGE) continue;
    // The box's inner face lies on the right of its west side walked north.
    const border_step first = border_step_moving_along_edge(up, p);
    border_step s = first;
    do {
      if (angle_of_border_step(s) == 1) C.append(stop_node(s));
      s = cyclic_succ_border_step(s);
    } while (s != first);
  }
  return C;
}

edge dime_orth_plan_undi_graph::move_edge_off_box_corner(edge e, node v, node_map<node>& M,
                                                         edge_map<bool>& box_edge) {
  const heading_type h = position_of_node_with_respect_to_edge(e, v);
  auto same_box = [&](heading_type t) {
    const node x = adjacent_node_along_straight_edge(v, t);
    return x != NULL_NODE && M[x] == M[v];
  };
  heading_type d;
  if (h == EAST || h == WEST)
    d = same_box(NORTH) ? NORTH : SOUTH;
  else
    d = same_box(EAST) ? EAST : WEST;
  const edge f = find_edge_leaving_node_with_heading(v, d);
  if (f == NULL_EDGE)
    error_handler(1,
                  "dime_orth_plan_undi_graph::move_edge_off_box_corner : no side of the box at the corner");
  // A node on f (two halves), then e made again across a face.
  check_free_ids(1, 3, 2);
  check_auto_ids(0, 0, 2LL * constraints_on_edge(f).size());
  const int fid = id(f);
  const bool flagged = box_edge[f];
  const node w = new_node(f, v, 0);
  M[w] = M[v];
  mark(w, MARKER_EXPANSION_AUX);
  const edge a = first_adj_edge(w), b = last_adj_edge(w);
  const edge near = opposite(w, a) == v ? a : b;
  const edge far = near == a ? b : a;
  assign_id(near, fid);
  if (flagged) {
    box_edge[near] = true;
    box_edge[far] = true;
  }
  move_edge_end_to_node(v, e, w);
  return near;
}
