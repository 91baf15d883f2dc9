// draw_undi_graph: the constructors and assignments from orthogonal and
// dimensioned representations, which dimension, expand and then draw with
// the members of _zx4_draw_from_dime.cpp.

#include "_zx4_constraint_kinds.h"
#include "_zx4_draw_undi_graph.h"
#include "_zx4_layout_algorithms.h"

namespace {

// Removes the dummies of compaction, welds the bend nodes back into bends and
// then turns every bend into a node of its own (marker 1): the form of a
// dimensioned representation that the drawings read.
void bends_to_marked_nodes(dime_orth_plan_undi_graph& X) {
  X.remove_dummy_nodes_and_edges();
  list<node> new_nodes;
  list<edge> new_edges;
  X.replace_bends_with_nodes(new_nodes, new_edges);
  for (node v : new_nodes) X.mark(v, MARKER_BEND_NODE);
}

}  // namespace

// ---------------------------------------------------------------- construction

draw_undi_graph::draw_undi_graph(const orth_plan_undi_graph& o, int algorithm, bool cross)
    : draw_undi_graph(o, NO_HEADING, algorithm, cross) {}

draw_undi_graph::draw_undi_graph(const orth_plan_undi_graph& o, heading_type h, int algorithm, bool cross) {
  local_new();
  if (algorithm == DRAW_BY_SOURCE) algorithm = DIME_KITTY_VISIBILITY_REFINED;
  dime_orth_plan_undi_graph X(o, algorithm, h);
  bends_to_marked_nodes(X);

  bool sized = false, pinned = false;
  for (constraint k : o.all_constraints()) {
    sized = sized || k->get_type() == NODE_WIDTH || k->get_type() == NODE_HEIGHT;
    pinned = pinned || k->get_type() == EDGE_ATTACHMENT_WRT_PREVIOUS_CORNER;
  }
  if (!sized) {
    undi_graph::operator=(X);
    local_renew();
    const bool refine = dime_refines_drawing(algorithm);
    local_init(X, refine, true, cross);
    return;
  }

  node_array<int> widths(X.nodes_and_edges(), 0), heights(X.nodes_and_edges(), 0);
  for (constraint k : o.all_constraints()) {
    if (k->get_type() != NODE_WIDTH && k->get_type() != NODE_HEIGHT) continue;
    const auto* size = static_cast<const struct_constraint_node_size*>(k);
    const node n = X.corresponding_node(size->get_node(), o);
    if (n == NULL_NODE) continue;
    // A size is a length of the drawing: fatal beyond the int range.
    (k->get_type() == NODE_WIDTH ? widths : heights)[n] = truncated_coordinate(size->get_value());
  }
  dime_orth_plan_undi_graph Y;
  node_map<node> owner;
  owner.init(Y.nodes_and_edges(), NULL_NODE);
  if (pinned)
    X.compute_dime_with_expanded_nodes_and_pins(widths, heights, Y, owner);
  else
    X.compute_dime_with_expanded_nodes(widths, heights, Y, owner);
  undi_graph::operator=(Y);
  local_renew();
  local_init(X, Y, owner, widths, heights, true);
}

draw_undi_graph::draw_undi_graph(const dime_orth_plan_undi_graph& x, bool refine, bool cross) {
  local_new();
  dime_orth_plan_undi_graph R(x);
  bends_to_marked_nodes(R);
  undi_graph::operator=(R);
  local_renew();
  local_init(R, refine, true, cross);
}

draw_undi_graph::draw_undi_graph(const node_array<int>& widths, const node_array<int>& heights,
                                 const dime_orth_plan_undi_graph& x, bool centred) {
  local_new();
  dime_orth_plan_undi_graph R(x);
  bends_to_marked_nodes(R);
  node_array<int> W(R.nodes_and_edges(), 0), H(R.nodes_and_edges(), 0);
  for (node v : R.nodes()) {
    const node u = x.find_node(R.id(v));
    // The fork of a thick edge is where the edge's members part; it goes
    // back into bends of those members and cannot become a box, so a size
    // given to it is left out (expanding it would break the spreading of
    // the thick edge).
    if (u == NULL_NODE || R.node_has_marker(v, MARKER_THICK_FORK)) continue;
    W[v] = widths[u];
    H[v] = heights[u];
  }
  dime_orth_plan_undi_graph Y;
  node_map<node> owner;
  owner.init(Y.nodes_and_edges(), NULL_NODE);
  R.compute_dime_with_expanded_nodes(W, H, Y, owner, centred);
  undi_graph::operator=(Y);
  local_renew();
  local_init(R, Y, owner, W, H, true);
}

draw_undi_graph::draw_undi_graph(int mode, const dime_orth_plan_undi_graph& x) {
  local_new();
  dime_orth_plan_undi_graph R(x);
  if (mode == 1) R.remove_dummy_nodes_and_edges();
  undi_graph::operator=(R);
  local_renew();
  local_init(mode, R);
}

// As the other assignments, the drawing is made aside and replaces this one
// only once it is done: a compaction that fails leaves this drawing as it was.

draw_undi_graph& draw_undi_graph::operator=(const orth_plan_undi_graph& o) {
  dime_orth_plan_undi_graph X(o, DIME_RECTANGULAR_FLOW);
  bends_to_marked_nodes(X);
  draw_undi_graph fresh;
  fresh.undi_graph::operator=(X);
  fresh.local_renew();
  fresh.local_init(X, true, true, true);
  take_over(fresh);
  return *this;
}

draw_undi_graph& draw_undi_graph::operator=(const dime_orth_plan_undi_graph& x) {
  dime_orth_plan_undi_graph X(x);
  bends_to_marked_nodes(X);
  draw_undi_graph fresh;
  fresh.undi_graph::operator=(X);
  fresh.local_renew();
  fresh.local_init(X, true, true, true);
  take_over(fresh);
  return *this;
}
