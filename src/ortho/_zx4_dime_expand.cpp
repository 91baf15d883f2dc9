// dime_orth_plan_undi_graph: node expansion (every node with a size becomes
// a box, then the drawing is packed while it gets shorter) and the marker
// queries that tell dummies from real elements.

#include <climits>
#include <utility>
#include <vector>

#include "_zx4_constraint_kinds.h"
#include "_zx4_dime_orth_plan_undi_graph.h"

namespace {

const char* const two_min_tieing =
    "dime_orth_plan_undi_graph::compute_dime_with_expanded_nodes() two MIN_TIEING constraints found";

}  // namespace

// ---------------------------------------------------------------- marker queries

bool dime_orth_plan_undi_graph::edge_is_dummy(edge e) const {
  if (e == NULL_EDGE) error_handler(1, "dime_orth_plan_undi_graph::edge_is_dummy(e) : null edge");
  return edge_has_marker(e, MARKER_DUMMY);
}

bool dime_orth_plan_undi_graph::edge_is_real(edge e) const {
  if (e == NULL_EDGE) error_handler(1, "dime_orth_plan_undi_graph::edge_is_real(e) : null edge");
  return !edge_has_marker(e, MARKER_DUMMY);
}

bool dime_orth_plan_undi_graph::node_is_dummy(node v) const {
  if (v == NULL_NODE) error_handler(1, "dime_orth_plan_undi_graph::node_is_dummy(n) : null node");
  for (int m : {MARKER_DUMMY, MARKER_CROSSING_NODE, MARKER_BEND_NODE, MARKER_THICK_FORK})
    if (node_has_marker(v, m)) return true;
  return false;
}

bool dime_orth_plan_undi_graph::node_is_real(node v) const {
  if (v == NULL_NODE) error_handler(1, "dime_orth_plan_undi_graph::node_is_real(n) : null node");
  for (int m : {MARKER_DUMMY, MARKER_CROSSING_NODE, MARKER_BEND_NODE, MARKER_THICK_FORK})
    if (node_has_marker(v, m)) return false;
  return true;
}

long long dime_orth_plan_undi_graph::total_edge_length() const {
  long long total = 0;
  for (edge e : edges()) total += length_of_edge(e);
  return total;
}

// ---------------------------------------------------------------- entry points

void dime_orth_plan_undi_graph::compute_dime_with_expanded_nodes(const node_array<int>& widths,
                                                                 const node_array<int>& heights,
                                                                 dime_orth_plan_undi_graph& result,
                                                                 node_map<node>& owner, bool centred) const {
  expand_nodes_and_pack(centred ? expansion_form::centred : expansion_form::full, widths, heights, result,
                        owner, expansion_observer());
}

void dime_orth_plan_undi_graph::compute_dime_with_expanded_nodes(const node_array<int>& widths,
                                                                 const node_array<int>& heights,
                                                                 dime_orth_plan_undi_graph& result,
                                                                 node_map<node>& owner, bool centred,
                                                                 const expansion_observer& observer) const {
  expand_nodes_and_pack(centred ? expansion_form::centred : expansion_form::full, widths, heights, result,
                        owner, observer);
}

void dime_orth_plan_undi_graph::compute_dime_with_expanded_nodes_and_pins(const node_array<int>& widths,
                                                                          const node_array<int>& heights,
                                                                          dime_orth_plan_undi_graph& result,
                                                                          node_map<node>& owner) const {
  expand_nodes_and_pack(expansion_form::pins, widths, heights, result, owner, expansion_observer());
}

void dime_orth_plan_undi_graph::compute_dime_with_expanded_nodes_and_pins(
    const node_array<int>& widths, const node_array<int>& heights, dime_orth_plan_undi_graph& result,
    node_map<node>& owner, const expansion_observer& observer) const {
  expand_nodes_and_pack(expansion_form::pins, widths, heights, result, owner, observer);
}

// ---------------------------------------------------------------- the steps

int dime_orth_plan_undi_graph::min_tieing_value_for_expansion() const {
  int value = 1;
  bool found = false;
  for (constraint c : all_constraints()) {
    if (type_of_constraint(c) != MIN_TIEING) continue;
    if (found) error_handler(1, two_min_tieing);
    found = true;
    value = static_cast<const struct_constraint_min_tieing*>(c)->get_value();
  }
  return value;
}

void dime_orth_plan_undi_graph::expand_nodes_and_pack(expansion_form form, const node_array<int>& widths,
                                                      const node_array<int>& heights,
                                                      dime_orth_plan_undi_graph& X, node_map<node>& owner,
                                                      const expansion_observer& observer) const {
  const bool full = form == expansion_form::full;
  const bool pins = form == expansion_form::pins;
  if (number_of_bends() > 0)
    error_handler(
        1, pins ? "dime_orth_plan_undi_graph::compute_dime_with_expanded_nodes_and_pins : graph must "
                  "have no bends"
                : "dime_orth_plan_undi_graph::compute_dime_with_expanded_nodes : graph must have no bends");

  // Room for the boxes and the attachment offsets, on this (unchanged) graph.
  node_array<point> new_position(nodes_and_edges(), point());
  node_array<struct_expansion_offsets> offsets(nodes_and_edges(), struct_expansion_offsets());
  if (pins) make_room_for_expanded_nodes_with_pins(widths, heights, new_position, offsets);

  X.copy_from(*this);
  // The copy may have renewed X's nodes; the map starts afresh on them.
  owner.init(X.nodes_and_edges(), NULL_NODE);

  if (full)
    make_room_for_expanded_nodes(widths, heights, new_position, offsets);
  else if (!pins)
    make_room_for_expanded_nodes_centred(widths, heights, new_position, offsets);
  for (node u : X.nodes()) X.set_position_of_node(u, new_position[find_node(X.id(u))]);

  // The full form welds the flat nodes of the box sides away below: its
  // sides are made of the pieces that the welding would leave.
  if (full)
    X.expand_nodes_into_boxes_by_pieces(*this, widths, heights, new_position, offsets, owner);
  else
    X.expand_nodes_into_boxes(*this, widths, heights, new_position, offsets, owner);

  if (full)
    X.uncompress_edges(*this, widths, heights, offsets, owner);
  else if (pins)
    X.uncompress_edges_with_pins(*this, widths, heights, offsets, owner);

  // Segment-shaped boxes get their second side; its joins are box edges.
  // Building a side welds away nodes of the segment (another node takes
  // over the id), so the walk goes by the ids the nodes had before it.
  edge_map<bool> box_edge(X.nodes_and_edges(), false);
  {
    std::vector<int> ids;
    ids.reserve(static_cast<std::size_t>(X.number_of_nodes()));
    for (node u : X.nodes()) ids.push_back(X.id(u));
    list<edge> joins;
    for (int i : ids) {
      const node u = X.find_node(i);
      if (u == NULL_NODE) continue;
      const node v = owner[u];
      if (v == NULL_NODE || i != id(v)) continue;
      const int w = widths[v];
      const int h = heights[v];
      if (!((w > 0 && h == 0) || (w == 0 && h > 0))) continue;
      joins.clear();
      const list<node> made =
          X.add_opposite_side_to_degenerate_box(u, w > 0 ? EAST : NORTH, w > 0 ? w : h, joins);
      for (node x : made) owner[x] = v;
      for (edge e : joins) box_edge[e] = true;
    }
  }

  // Box sides become single edges between corners and attachment points.
  if (full) {
    const list<node> snapshot = X.all_nodes();
    for (node u : snapshot) {
      const node v = owner[u];
      if (v == NULL_NODE || X.id(u) == id(v)) continue;
      if (X.degree(u) == 2 && X.node_is_flat(u)) X.weld_edges_at_node(u);
    }
  }

  // No edge but the box's own sides meets a corner.
  list<node> corners;
  if (!pins) {
    corners = X.corners_of_expanded_nodes(*this, owner, widths, heights);
    for (node c : corners) {
      list<edge> leaving;
      for (edge e : X.adj_edges(c))
        if (owner[X.opposite(c, e)] != owner[c]) leaving.append(e);
      for (edge e : leaving) X.move_edge_off_box_corner(e, c, owner, box_edge);
    }
  }

  const int min_tieing = X.min_tieing_value_for_expansion();

  kit::h_map<int, int> min_length(0), max_length(0), cost(0);
  min_length.reserve(static_cast<std::size_t>(X.number_of_edges()));
  max_length.reserve(static_cast<std::size_t>(X.number_of_edges()));
  cost.reserve(static_cast<std::size_t>(X.number_of_edges()));
  for (edge e : X.edges()) {
    const int i = X.id(e);
    cost[i] = 1;
    if (pins) {
      min_length[i] = min_tieing;
      max_length[i] = INT_MAX;
      const node a = X.source(e);
      const node b = X.target(e);
      const border_step sa = X.border_step_moving_along_edge(e, a);
      const border_step sb = X.border_step_moving_along_edge(e, b);
      if (X.node_has_marker(a, MARKER_BEND_NODE) && X.node_has_marker(b, MARKER_BEND_NODE) &&
          X.angle_of_border_step(sa) == X.angle_of_border_step(sb)) {
        min_length[i] = 0;
      } else if (box_edge[e]) {
        min_length[i] = 0;
        max_length[i] = 0;
      }
    } else if (box_edge[e]) {
      min_length[i] = 0;
      max_length[i] = 0;
    } else {
      min_length[i] = min_tieing;
      max_length[i] = INT_MAX;
    }
  }
  // The pieces left at a corner start at length 0 and may stay there.
  if (full)
    for (node c : corners) {
      min_length[X.id(X.first_adj_edge(c))] = 0;
      min_length[X.id(X.last_adj_edge(c))] = 0;
    }

  kit::h_map<int, int> width_by_id(0), height_by_id(0);
  for (node v : nodes()) {
    const int w = widths[v] > 0 ? widths[v] : 0;
    const int h = heights[v] > 0 ? heights[v] : 0;
    if (w == 0 && h == 0) continue;
    width_by_id[id(v)] = w;
    height_by_id[id(v)] = h;
  }

  X.pack_expanded_while_shorter(min_length, max_length, cost, width_by_id, height_by_id, min_tieing,
                                observer);
}

int dime_orth_plan_undi_graph::pack_expanded_while_shorter(
    const kit::h_map<int, int>& min_length, const kit::h_map<int, int>& max_length,
    const kit::h_map<int, int>& cost, const kit::h_map<int, int>& widths_by_id,
    const kit::h_map<int, int>& heights_by_id, int min_tieing, const expansion_observer& observer) {
  long long total = total_edge_length();
  if (observer) observer(0, total);
  // Each pass is optimal for the lengths along its direction and keeps the
  // other coordinate, so the total cannot rise; when it stops falling the
  // drawing has settled (or the flow found nothing better) and the loop ends.
  // Passes move positions only: each direction's pins are made once.
  pinned_boxes vertical, horizontal;
  for (int pass = 1;; ++pass) {
    pack_expanded_node_pass(vertical, min_length, max_length, cost, VERTICAL, heights_by_id, min_tieing);
    pack_expanded_node_pass(horizontal, min_length, max_length, cost, HORIZONTAL, widths_by_id, min_tieing);
    const long long shorter = total_edge_length();
    if (observer) observer(pass, shorter);
    if (shorter >= total) return pass;
    total = shorter;
  }
}
