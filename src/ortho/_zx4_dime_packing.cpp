// dime_orth_plan_undi_graph: one-dimensional packing, the compaction of one
// coordinate by a minimum-cost flow across the faces of a sliced copy.

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "_zx4_dime_rect_utils.h"
#include "_zx4_dime_slice_network.h"
#include "_zx4_min_cost_flow.h"

namespace {

constexpr const char* k_not_linearized =
    "dime_orth_plan_undi_graph::one_dimensional_packing() graph not linearized.";

// A pinned edge inside the box whose south-west corner is v, along its
// south side (dir 0) or its west side (dir 1). Null when v has not the two
// sides of a box. The pin's two new nodes go to made[0] and made[1], each
// with the node whose position it was given.
edge pin_box(dime_orth_plan_undi_graph& R, node v, int dir, std::pair<node, node> (&made)[2]) {
  const edge side = R.find_edge_leaving_node_with_heading(v, dir == 0 ? NORTH : EAST);
  const edge other = R.find_edge_leaving_node_with_heading(v, dir == 0 ? EAST : NORTH);
  if (side == NULL_EDGE || other == NULL_EDGE) return NULL_EDGE;
  // The box's inner face is on the right of the steps walked clockwise
  // round it; the far corner on the side across from v is met where the
  // walk turns.
  const heading_type wanted = dir == 0 ? SOUTH : EAST;
  // Horizontal: back from the south side's step into v; vertical: on from
  // the west side's step out of v.
  border_step s = dir == 0 ? R.opposite_border_step(R.border_step_moving_along_edge(other, v))
                           : R.border_step_moving_along_edge(other, v);
  const border_step start = s;
  do {
    s = dir == 0 ? R.cyclic_pred_border_step(s) : R.cyclic_succ_border_step(s);
  } while (R.initial_heading_of_border_step(s) != wanted && s != start);
  if (R.initial_heading_of_border_step(s) != wanted) return NULL_EDGE;
  const node corner = dir == 0 ? R.stop_node(s) : R.start_node(s);
  const edge far_edge = R.owner_edge(s);
  const node a = R.new_node(side, v, 0, AUTO_ID);
  const node b = R.new_node(far_edge, corner, 0, AUTO_ID);
  made[0] = {a, v};
  made[1] = {b, corner};
  return R.new_straight_edge(a, b, AUTO_ID);
}

}  // namespace

bool dime_orth_plan_undi_graph::one_dimensional_packing(const kit::h_map<int, int>& min_length,
                                                        const kit::h_map<int, int>& max_length,
                                                        const kit::h_map<int, int>& cost, int dir,
                                                        int min_tieing) {
  if (number_of_bends() > 0) error_handler(1, k_not_linearized);
  // The slicing's own refusal, before any copy is made.
  if (dir != 0 && dir != 1) error_handler(1, "trg_position_of_node(node n) unexpected slope. ");
  if (number_of_edges() == 0) return true;

  auto work = std::make_unique<dime_orth_plan_undi_graph>(*this);
  return pack_by_sliced_copy(work, min_length, max_length, cost, dir, min_tieing);
}

bool dime_orth_plan_undi_graph::pack_by_sliced_copy(std::unique_ptr<dime_orth_plan_undi_graph>& work,
                                                    const kit::h_map<int, int>& min_length,
                                                    const kit::h_map<int, int>& max_length,
                                                    const kit::h_map<int, int>& cost, int dir, int min_tieing,
                                                    const std::vector<propagation_step>* walk,
                                                    slice_memo* memo) {
  // The copy is sliced in place (its markers go: the slicing reads marker 2
  // as its own).
  face source = NULL_FACE;
  face sink = NULL_FACE;
  int height = 0;
  work = dime_rect_utils::_slice_unmarked(std::move(work), dir, source, sink, height, memo);
  const dime_orth_plan_undi_graph* const T = work.get();

  dime_rect_utils::face_flow_arrays net;
  face_array<int> node_of_face;
  dime_rect_utils(*T).build_face_flow_arrays(1 - dir, min_length, max_length, cost, min_tieing, net,
                                             node_of_face);
  if (source == NULL_FACE || sink == NULL_FACE || node_of_face[source] < 0 || node_of_face[sink] < 0)
    return false;
  net.balance[node_of_face[source]] += height;
  net.balance[node_of_face[sink]] -= height;
  const mcf::solution sol = mcf::solve(net.nodes, net.arcs, net.balance);
  // No coordinates come from a flow that is not one: the drawing stays.
  if (sol.status != mcf::outcome::optimal) return false;

  // Every face of the sliced copy is a rectangle whose two sides along dir
  // get equal lengths from the balanced flow, so lengths add up to zero
  // round every cycle: walking this graph's own edges places its nodes as a
  // walk over the copy's would.
  edge_array<int> lengths(nodes_and_edges(), 0);
  for (std::size_t i = 0; i < net.arcs.size(); ++i) {
    const edge te = net.edge_of_arc[i];
    if (T->edge_has_marker(te, MARKER_DUMMY)) continue;
    const edge e = find_edge(T->id(te));
    if (e == NULL_EDGE || slope_of_edge(e) != dir) continue;
    lengths[e] = coordinate_in_range(sol.flow[i]);
  }
  if (walk != nullptr)
    propagate_along(*walk, lengths, dir);
  else
    one_dimensional_metric_propagation(first_node(), lengths, dir);
  return true;
}

bool dime_orth_plan_undi_graph::one_dimensional_packing_for_expanded_node(
    const kit::h_map<int, int>& min_length, const kit::h_map<int, int>& max_length,
    const kit::h_map<int, int>& cost, int dir, const kit::h_map<int, int>& sizes, int min_tieing) {
  if (dir != 0 && dir != 1)
    error_handler(
        1, "dime_orth_plan_undi_graph::one_dimensional_packing_for_expanded_node(...) wrong direction");
  if (number_of_bends() > 0) error_handler(1, k_not_linearized);

  if (number_of_edges() == 0) return true;

  // The boxes are pinned to their sizes in a copy, which the packing slices.
  pinned_boxes P = pin_boxes(min_length, max_length, cost, dir, sizes, false);
  return pack_by_sliced_copy(P.graph, P.min_length, P.max_length, P.cost, dir, min_tieing);
}

dime_orth_plan_undi_graph::pinned_boxes dime_orth_plan_undi_graph::pin_boxes(
    const kit::h_map<int, int>& min_length, const kit::h_map<int, int>& max_length,
    const kit::h_map<int, int>& cost, int dir, const kit::h_map<int, int>& sizes, bool for_reuse) const {
  pinned_boxes P;
  P.graph = std::make_unique<dime_orth_plan_undi_graph>(*this);
  dime_orth_plan_undi_graph& R = *P.graph;
  P.min_length = min_length;
  P.max_length = max_length;
  P.cost = cost;
  // Which node of this graph each node of R takes its position from: a
  // copied node from its original, a pin's node from the node it was put at.
  node_map<node> from(R.nodes_and_edges(), NULL_NODE);
  if (for_reuse)
    for (node v : R.nodes()) from[v] = find_node(R.id(v));
  list<node> corners;
  for (node v : R.nodes())
    if (sizes[R.id(v)] != 0) corners.append(v);
  for (node v : corners) {
    const int s = sizes[R.id(v)];
    std::pair<node, node> made[2];
    const edge pin = pin_box(R, v, dir, made);
    if (pin == NULL_EDGE) continue;
    const int id = R.id(pin);
    P.min_length[id] = s;
    P.max_length[id] = s;
    P.cost[id] = 0;
    if (for_reuse)
      for (const auto& m : made) from[m.first] = from[m.second];
  }
  if (for_reuse) {
    P.position_from.reserve(static_cast<std::size_t>(R.number_of_nodes()));
    for (node v : R.nodes()) P.position_from.push_back(from[v]);
  }
  return P;
}

bool dime_orth_plan_undi_graph::pack_expanded_node_pass(pinned_boxes& P,
                                                        const kit::h_map<int, int>& min_length,
                                                        const kit::h_map<int, int>& max_length,
                                                        const kit::h_map<int, int>& cost, int dir,
                                                        const kit::h_map<int, int>& sizes, int min_tieing) {
  if (dir != 0 && dir != 1)
    error_handler(
        1, "dime_orth_plan_undi_graph::one_dimensional_packing_for_expanded_node(...) wrong direction");
  if (number_of_edges() == 0) return true;
  if (!P.graph) {
    // Passes move positions only: a graph without bends keeps none.
    if (number_of_bends() > 0) error_handler(1, k_not_linearized);
    P = pin_boxes(min_length, max_length, cost, dir, sizes, true);
    // The slicing drops every marker of the copy it slices: the pinned
    // graph, whose shape the network follows and which is copied for a pass
    // left to a sliced copy, need not carry them.
    for (node v : P.graph->nodes()) P.graph->unmark_all(v);
    for (edge e : P.graph->edges()) P.graph->unmark_all(e);
    P.walk = propagation_walk(dir);
    P.memo = std::make_shared<slice_memo>();
    P.network =
        std::make_shared<slice_network>(*P.graph, dir, P.min_length, P.max_length, P.cost, min_tieing);
    P.length_of_place.reserve(static_cast<std::size_t>(P.graph->number_of_edges()));
    for (edge e : P.graph->edges()) {
      const edge x = find_edge(P.graph->id(e));
      P.length_of_place.push_back(x != NULL_EDGE && slope_of_edge(x) == dir ? x : NULL_EDGE);
    }
  }
  bool packed = false;
  if (pack_by_network(P, dir, packed)) return packed;
  // Left to a sliced copy. A copy of the pinned graph with this graph's
  // positions is what pinning a fresh copy would give. It is made in the
  // graph the last such pass sliced: the slicing grew that graph's tables to
  // about the size this one's need.
  if (P.work) {
    P.work->assign_reusing_structures(*P.graph);
  } else {
    P.work = std::make_unique<dime_orth_plan_undi_graph>(*P.graph);
    // The slicing adds a node and about two edges per ray, and shoots far
    // fewer rays than there are nodes (about one for every four nodes in
    // the drawings of the pipeline). Room for one per two nodes, so that the
    // tables do not move as it grows; later passes find the room of the last.
    const int n = P.work->number_of_nodes();
    P.work->reserve(n / 2, n);
  }
  dime_orth_plan_undi_graph& work = *P.work;
  std::size_t i = 0;
  for (node v : work.nodes()) work.set_position_of_node(v, position_of_node(P.position_from[i++]));
  return pack_by_sliced_copy(P.work, P.min_length, P.max_length, P.cost, dir, min_tieing, &P.walk,
                             P.memo.get());
}

bool dime_orth_plan_undi_graph::pack_by_network(pinned_boxes& P, int dir, bool& packed) {
  if (!P.network->usable()) return false;
  std::vector<point> positions;
  positions.reserve(P.position_from.size());
  for (node v : P.position_from) positions.push_back(position_of_node(v));
  dime_rect_utils::face_flow_arrays net;
  std::vector<int> place_of_arc;
  int source = -1, sink = -1, height = 0;
  slice_network::outcome built =
      P.network->build(positions, *P.memo, net, place_of_arc, source, sink, height);
  if (built == slice_network::outcome::ranks_wanted) {
    // The pinned graph, whose shape the network follows, ranks the chains:
    // framing it and taking the frame away leaves nothing that a slicing
    // of a copy of it would read.
    std::size_t i = 0;
    for (node v : P.graph->nodes()) P.graph->set_position_of_node(v, positions[i++]);
    dime_rect_utils::rank_chains_of_framed(P.graph, dir, *P.memo);
    built = P.network->build(positions, *P.memo, net, place_of_arc, source, sink, height);
  }
  switch (built) {
    case slice_network::outcome::ranks_wanted:
    case slice_network::outcome::left_to_graph:
      return false;
    case slice_network::outcome::no_flow:
      packed = false;
      return true;
    case slice_network::outcome::network:
      break;
  }
  net.balance[static_cast<std::size_t>(source)] += height;
  net.balance[static_cast<std::size_t>(sink)] -= height;
  const mcf::solution sol = mcf::solve(net.nodes, net.arcs, net.balance);
  packed = sol.status == mcf::outcome::optimal;
  if (!packed) return true;
  edge_array<int> lengths(nodes_and_edges(), 0);
  for (std::size_t i = 0; i < net.arcs.size(); ++i) {
    if (place_of_arc[i] < 0) continue;
    const edge e = P.length_of_place[static_cast<std::size_t>(place_of_arc[i])];
    if (e != NULL_EDGE) lengths[e] = coordinate_in_range(sol.flow[i]);
  }
  propagate_along(P.walk, lengths, dir);
  return true;
}

void dime_orth_plan_undi_graph::one_dimensional_metric_propagation(node start, const edge_array<int>& lengths,
                                                                   int dir) {
  if (dir != 0 && dir != 1)
    error_handler(1,
                  "dime_orth_plan_undi_graph::one_dimensional_metric_propagation(..., dir): dir is neither "
                  "horizontal nor vertical");
  if (start == NULL_NODE) return;
  propagate_along(walk_from(start, dir), lengths, dir);
}

std::vector<dime_orth_plan_undi_graph::propagation_step> dime_orth_plan_undi_graph::propagation_walk(
    int dir) const {
  const node start = first_node();
  if (start == NULL_NODE) return {};
  return walk_from(start, dir);
}

std::vector<dime_orth_plan_undi_graph::propagation_step> dime_orth_plan_undi_graph::walk_from(node start,
                                                                                              int dir) const {
  node_array<bool> reached(nodes_and_edges(), false);
  node_array<edge> father(nodes_and_edges(), NULL_EDGE);
  list<node> order;
  dfs(start, reached, father, order);
  std::vector<propagation_step> walk;
  walk.reserve(order.size());
  bool first = true;
  for (node v : order) {
    if (first) {  // the start keeps its place
      first = false;
      continue;
    }
    const edge e = father[v];
    const node w = opposite(v, e);
    int sign = 0;
    if (slope_of_edge(e) == dir) {
      const heading_type h = initial_heading_of_border_step(border_step_moving_along_edge(e, w));
      sign = h == (dir == 0 ? EAST : NORTH) ? 1 : -1;
    }
    walk.push_back({v, w, e, sign});
  }
  return walk;
}

void dime_orth_plan_undi_graph::propagate_along(const std::vector<propagation_step>& walk,
                                                const edge_array<int>& lengths, int dir) {
  for (const propagation_step& s : walk) {
    const point pw = position_of_node(s.w);
    const point pv = position_of_node(s.v);
    const double len = lengths[s.e];
    point q;
    if (s.sign != 0) {
      if (dir == 0)
        q = point(s.sign > 0 ? pw.xcoord() + len : pw.xcoord() - len, pw.ycoord());
      else
        q = point(pw.xcoord(), s.sign > 0 ? pw.ycoord() + len : pw.ycoord() - len);
    } else {
      q = dir == 0 ? point(pw.xcoord(), pv.ycoord()) : point(pv.xcoord(), pw.ycoord());
    }
    set_position_of_node(s.v, q);
  }
}
