// dime_orth_plan_undi_graph: edits that keep headings and coordinates.
//
// The orthogonal edit of the same kind changes the embedding, the angles and
// the bends; afterwards the headings of the steps it made and the coordinates
// of what it created are written here. Everything needed from elements that
// the orthogonal edit deletes is read before it runs.

#include <utility>
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "_zx4_layout_algorithms.h"

edge dime_orth_plan_undi_graph::clockwise_reference_edge(node v, heading_type h, int& quarters) const {
  for (quarters = 1; quarters <= 3; ++quarters) {
    const edge e = find_edge_leaving_node_with_heading(v, heading_after_rotation(h, quarters));
    if (e != NULL_EDGE) return e;
  }
  quarters = 0;
  return NULL_EDGE;
}

// ---------------------------------------------------------------- new nodes

// An edit that lays the representation out anew (algorithm 21) takes ids for
// the bends made nodes and the faces cut into rectangles on the way: near the
// end of the ids the edit runs first on a copy, so that a refusal comes
// before this representation changes. At most, with `more` new edges and
// bends: the ids of make_faces_rectangular on the result, twice over.
plan_undi_graph::id_need dime_orth_plan_undi_graph::ids_for_dimensioning_anew(long long more) const {
  const long long bends = number_of_bends() + more;
  const long long steps = 2 * (number_of_edges() + more + bends);
  id_need need = ids_for_bends(bends);
  need += ids_for_cuts(steps);
  need += ids_for_fills(steps);
  need += need;
  need += {1, 2 + more, 2, 0};
  return need;
}

node dime_orth_plan_undi_graph::new_node(edge e, int new_id) {
  if (!positions_frozen_ && length_of_edge(e) < 2) {
    const int e_id = id(e);
    plan_undi_graph::try_aside_unless_ids_cover(
        *this, ids_for_dimensioning_anew(0),
        [e_id, new_id](dime_orth_plan_undi_graph& X) { X.split_edge(X.find_edge(e_id), new_id); });
  }
  return split_edge(e, new_id);
}

node dime_orth_plan_undi_graph::split_edge(edge e, int new_id) {
  const node s = source(e), t = target(e);
  const int length = length_of_edge(e);
  const heading_type hs = initial_heading_of_border_step(border_step_moving_along_edge(e, s));
  const heading_type ht = initial_heading_of_border_step(border_step_moving_along_edge(e, t));
  const point ps = position_of_node(s), pt = position_of_node(t);

  const node x = orth_plan_undi_graph::new_node(e, new_id);
  // The half at the source comes first around x.
  const edge e1 = first_adj_edge(x), e2 = last_adj_edge(x);
  const border_step e1_s = border_step_moving_along_edge(e1, s);
  const border_step e2_t = border_step_moving_along_edge(e2, t);
  set_heading_of_border_step(e1_s, hs);
  set_heading_of_border_step(border_step_moving_along_edge(e2, x), heading_after_border_step(e1_s));
  set_heading_of_border_step(e2_t, ht);
  set_heading_of_border_step(border_step_moving_along_edge(e1, x), heading_after_border_step(e2_t));

  if (positions_frozen_) return x;
  if (length < 2) {
    // No integer point lies strictly between the ends: everything moves.
    const int x_id = id(x);
    local_init(DIME_RECTANGULAR_FLOW);
    return find_node(x_id);
  }
  set_position_of_node(x, point(truncated_coordinate((ps.xcoord() + pt.xcoord()) / 2),
                                truncated_coordinate((ps.ycoord() + pt.ycoord()) / 2)));
  return x;
}

node dime_orth_plan_undi_graph::new_node(edge e, node v, int dist, int new_id) {
  if (!node_belongs_to_edge(v, e))
    error_handler(1, "dime_orth_plan_undi_graph::new_node (v,e,dist) : invalid pair node,edge");
  if (number_of_bends(e) > 0)
    error_handler(1, "dime_orth_plan_undi_graph::new_node (v,e,dist) : edge has some bends");
  if (dist < 0) error_handler(1, "dime_orth_plan_undi_graph::new_node (v,e,dist) : negative distance");
  const node w = opposite(v, e);
  const heading_type h = initial_heading_of_border_step(border_step_moving_along_edge(e, v));
  const point pv = position_of_node(v), pw = position_of_node(w);
  const int room = units_along(h, pv, pw);
  if (dist > room)
    error_handler(1, "dime_orth_plan_undi_graph::new_node (v,e,dist) : no free space for adding node");

  const bool from_source = v == source(e);
  const node x = orth_plan_undi_graph::new_node(e, new_id);
  const edge ev = from_source ? first_adj_edge(x) : last_adj_edge(x);
  const edge ew = from_source ? last_adj_edge(x) : first_adj_edge(x);
  set_heading_of_border_step_and_opposite(border_step_moving_along_edge(ev, v), h);
  set_heading_of_border_step_and_opposite(border_step_moving_along_edge(ew, x), h);
  set_position_of_node(x, moved_along(h, pv, dist));
  return x;
}

node dime_orth_plan_undi_graph::new_node(node v, heading_type dir, int dist, int node_id, int edge_id) {
  if (dir < NORTH || dir > WEST)
    error_handler(1, "dime_orth_plan_undi_graph::new_node (v,dir,dist) : invalid direction dir");
  if (find_edge_leaving_node_with_heading(v, dir) != NULL_EDGE)
    error_handler(1, "dime_orth_plan_undi_graph::new_node (v,dir,dist) : dir is already used by an edge");
  if (dist < 0) error_handler(1, "dime_orth_plan_undi_graph::new_node (v,dir,dist) : negative distance");
  int quarters = 0;
  const edge e = clockwise_reference_edge(v, dir, quarters);
  if (e == NULL_EDGE)
    error_handler(1, "dime_orth_plan_undi_graph::new_node (v,dir,dist) : no edge of v has a heading");
  const heading_type he = initial_heading_of_border_step(border_step_moving_along_edge(e, v));
  // The orthogonal leaf goes after e around v, anticlockwise: its angle runs from dir round to e.
  const int alpha = angle_required_to_change_heading(dir, he);
  // Both ids are checked before the node exists: a refused edge id must not
  // leave the node behind.
  check_new_node_id(node_id);
  check_new_edge_id(edge_id);
  const node x = orth_plan_undi_graph::new_node(v, e, alpha, node_id, edge_id);
  set_heading_of_border_step_and_opposite(border_step_moving_along_edge(first_adj_edge(x), v), dir);
  set_position_of_node(x, moved_along(dir, position_of_node(v), dist));
  return x;
}

// ---------------------------------------------------------------- new edges

namespace {

// What new_straight_edge says when an end has no edge to turn from: the
// upper or lower end of a vertical edge, the western or eastern end of a
// horizontal one.
const char* straight_end_busy_message(bool vertical, bool upper_or_western) {
  if (vertical)
    return upper_or_western
               ? "dime_orth_plan_undi_graph::new_straight_node (v,w,id) : highest between v and w, the south "
                 "direction is busy (or disconnected!)"
               : "dime_orth_plan_undi_graph::new_straight_node (v,w,id) : lowest between v and w, the north "
                 "direction is busy (or disconnected!)";
  return upper_or_western
             ? "dime_orth_plan_undi_graph::new_straight_node (v,w,id) : westmost between v and w, the east "
               "direction is busy (or disconnected!)"
             : "dime_orth_plan_undi_graph::new_straight_node (v,w,id) : eastmost between v and w, the west "
               "direction is busy (or disconnected!)";
}

}  // namespace

edge dime_orth_plan_undi_graph::new_straight_edge(node v, node w, int new_id) {
  const point pv = position_of_node(v), pw = position_of_node(w);
  const int xv = truncated_coordinate(pv.xcoord()), yv = truncated_coordinate(pv.ycoord());
  const int xw = truncated_coordinate(pw.xcoord()), yw = truncated_coordinate(pw.ycoord());
  // U: the upper (western) end, D: the lower (eastern) one.
  node U = NULL_NODE, D = NULL_NODE;
  heading_type from_U = NO_HEADING, from_D = NO_HEADING;
  const bool vertical = xv == xw;
  if (vertical) {
    if (yv == yw) error_handler(1, "dime_orth_plan_undi_graph::new_straight_edge (v,w) : nodes overlap");
    U = yv > yw ? v : w;
    from_U = SOUTH;
    from_D = NORTH;
  } else if (yv == yw) {
    U = xv < xw ? v : w;
    from_U = EAST;
    from_D = WEST;
  } else {
    error_handler(
        1,
        "dime_orth_plan_undi_graph::new_straight_edge (v,w,id) : v and w should have either the same x "
        "coordinte or y coordinate");
  }
  D = U == v ? w : v;
  int a_U = 0, a_D = 0;
  const edge e_U = clockwise_reference_edge(U, from_U, a_U);
  if (e_U == NULL_EDGE) error_handler(1, straight_end_busy_message(vertical, true));
  const edge e_D = clockwise_reference_edge(D, from_D, a_D);
  if (e_D == NULL_EDGE) error_handler(1, straight_end_busy_message(vertical, false));
  const edge e = vertical ? split_closed_face_with_shaped_edge(U, e_U, a_U, D, e_D, a_D, "", new_id)
                          : split_closed_face_with_shaped_edge(D, e_D, a_D, U, e_U, a_U, "", new_id);
  set_heading_of_border_step_and_opposite(border_step_moving_along_edge(e, U), from_U);
  return e;
}

edge dime_orth_plan_undi_graph::new_edge(node v, edge ev, node w, edge ew, int new_id) {
  // Only a bent edge lays the representation out anew.
  const int bends = positions_frozen_ ? 0 : bends_of_new_edge(v, ev, w, ew);
  if (bends > 0) {
    const int v_id = id(v), ev_id = id(ev), w_id = id(w), ew_id = id(ew);
    plan_undi_graph::try_aside_unless_ids_cover(
        *this, ids_for_dimensioning_anew(bends), [=](dime_orth_plan_undi_graph& X) {
          X.join_nodes(X.find_node(v_id), X.find_edge(ev_id), X.find_node(w_id), X.find_edge(ew_id), new_id);
        });
  }
  return join_nodes(v, ev, w, ew, new_id);
}

edge dime_orth_plan_undi_graph::join_nodes(node v, edge ev, node w, edge ew, int new_id) {
  const edge e = orth_plan_undi_graph::new_edge(v, ev, w, ew, new_id);
  const border_step sv = border_step_moving_along_edge(e, v);
  const border_step sw = border_step_moving_along_edge(e, w);
  const heading_type hv = heading_after_border_step(cyclic_pred_border_step(sv));
  const heading_type hw = heading_after_border_step(cyclic_pred_border_step(sw));
  set_heading_of_border_step(sv, hv);
  set_heading_of_border_step(sw, hw);
  const int bends = number_of_bends(sv);
  if (bends == 0) return e;
  list<point> points;
  for (int i = 0; i < bends; ++i) points.append(point(0, 0));
  bends_for_write(e) = std::move(points);
  if (positions_frozen_) return e;
  const int e_id = id(e);
  local_init(DIME_RECTANGULAR_FLOW);
  return find_edge(e_id);
}

edge dime_orth_plan_undi_graph::new_edge(node v, node w, face f, int new_id) {
  const list<edge> into_v = face_edges_entering_node(v, f);
  const list<edge> into_w = face_edges_entering_node(w, f);
  if (into_v.empty() || into_w.empty()) return NULL_EDGE;
  return new_edge(v, into_v.front(), w, into_w.front(), new_id);
}

face dime_orth_plan_undi_graph::del_edge(edge e) { return orth_plan_undi_graph::del_edge(e); }

// The chain's last node u gets its straight edge to w only after the chain
// is made; every refusal that edge can meet at w is raised here first, with
// the message the edge would raise, so that a refusal leaves no chain behind.
// u itself never refuses: it is a leaf whose free side faces w. The leaf at v
// goes into the face of v's corner that h looks into; the edge at w turns
// from the corner that the opposite heading looks into; both must be one face,
// and w's corner must leave room. When v itself refuses its leaf, new_node
// says so first.
void dime_orth_plan_undi_graph::refuse_chain_end_before_chain(node v, node w, heading_type h) const {
  if (find_edge_leaving_node_with_heading(v, h) != NULL_EDGE) return;
  int a_v = 0, a_w = 0;
  const edge e_v = clockwise_reference_edge(v, h, a_v);
  if (e_v == NULL_EDGE) return;
  const edge e_w = clockwise_reference_edge(w, opposite_heading(h), a_w);
  // w is the upper end of a chain heading north, the western end of one heading west.
  if (e_w == NULL_EDGE)
    error_handler(1, straight_end_busy_message(h == NORTH || h == SOUTH, h == NORTH || h == WEST));
  const border_step s_v = border_step_moving_along_edge(e_v, opposite(v, e_v));
  const border_step s_w = border_step_moving_along_edge(e_w, opposite(w, e_w));
  if (owner_face(s_v) != owner_face(s_w))
    error_handler(1, "orth_plan_undi_graph::split_face_with_shaped_edge : invalid border_step pair");
  const int c_w = angle_of_border_step(s_w);
  if (c_w == 1 || a_w > c_w) error_handler(1, "orth_plan_undi_graph::split_internal_face : no angular space");
}

edge dime_orth_plan_undi_graph::attach_nodes_by_chain(node v, node w, list<node>& chain) {
  const point pv = position_of_node(v), pw = position_of_node(w);
  const int xv = truncated_coordinate(pv.xcoord()), yv = truncated_coordinate(pv.ycoord());
  const int xw = truncated_coordinate(pw.xcoord()), yw = truncated_coordinate(pw.ycoord());
  if (xv == xw && yv == yw)
    error_handler(1, "dime_orth_plan_undi_graph::attach_nodes_by_chain: nodes overlap");
  heading_type h = NO_HEADING;
  int n = 0;
  if (xv == xw) {
    h = yw > yv ? NORTH : SOUTH;
    n = units_apart(pw.ycoord(), pv.ycoord());
  } else if (yv == yw) {
    h = xw > xv ? EAST : WEST;
    n = units_apart(pw.xcoord(), pv.xcoord());
  } else {
    error_handler(1, "dime_orth_plan_undi_graph::attach_nodes_by_chain: nodes not aligned");
  }
  if (n > 1) {
    refuse_chain_end_before_chain(v, w, h);
    // n - 1 leaves, each with its edge, then the edge to w across a face.
    check_free_ids(n - 1, n, 2);
  }
  node u = v;
  for (int i = 1; i < n; ++i) {
    u = new_node(u, h, 1, AUTO_ID, AUTO_ID);
    chain.append(u);
  }
  return new_straight_edge(u, w, AUTO_ID);
}

// ---------------------------------------------------------------- welds and bends

edge dime_orth_plan_undi_graph::weld_edges_at_node(node v) {
  if (degree(v) != 2)
    error_handler(1, "dime_orth_plan_undi_graph::weld_edges_at_node : degree of node is not 2");
  const edge e1 = first_adj_edge(v), e2 = last_adj_edge(v);
  const node a = opposite(v, e1), b = opposite(v, e2);
  const point p = position_of_node(v);
  list<point> points = position_of_bends_along_edge(e1, a);
  const list<point> after = position_of_bends_along_edge(e2, v);
  const border_step from_a = border_step_moving_along_edge(e1, a);
  const heading_type ha = initial_heading_of_border_step(from_a);
  const heading_type hb = initial_heading_of_border_step(border_step_moving_along_edge(e2, b));
  const int corner = angle_of_border_step(from_a);

  const edge e = orth_plan_undi_graph::weld_edges_at_node(v);
  // A straight corner makes no bend, so v's point would be no bend point.
  if (corner != 2) points.append(p);
  for (const point& q : after) points.append(q);
  set_position_of_bends_along_edge(e, a, std::move(points));
  set_heading_of_border_step(border_step_moving_along_edge(e, a), ha);
  set_heading_of_border_step(border_step_moving_along_edge(e, b), hb);
  return e;
}

node dime_orth_plan_undi_graph::replace_bend_with_node(edge e, node v, int k, list<node>& new_nodes,
                                                       list<edge>& new_edges) {
  edge_map<list_item> at(nodes_and_edges(), nullptr);
  for (list_item it : new_edges.items()) at[new_edges[it]] = it;
  return replace_bend(e, v, k, new_nodes, new_edges, at);
}

node dime_orth_plan_undi_graph::replace_bend(edge e, node v, int k, list<node>& new_nodes,
                                             list<edge>& new_edges, edge_map<list_item>& at) {
  const list<point> P = position_of_bends_along_edge(e, v);  // fatal when v is no end of e
  const node w = opposite(v, e);
  const heading_type hv = initial_heading_of_border_step(border_step_moving_along_edge(e, v));
  const heading_type hw = initial_heading_of_border_step(border_step_moving_along_edge(e, w));
  if (P.size() < k)
    error_handler(1, "dime_orth_plan_undi_graph::replace_bend_with_node : invalid bend position");
  list<point> before, after;
  point p;
  int i = 0;
  for (const point& q : P) {
    ++i;
    if (i < k)
      before.append(q);
    else if (i == k)
      p = q;
    else
      after.append(q);
  }

  // The orthogonal edit gets lists of its own, so that it never searches the
  // caller's; its results go to the caller's lists in its order.
  const list_item old_place = at.get(e);
  list<node> N;
  list<edge> E;
  const node x = orth_plan_undi_graph::replace_bend_with_node(e, v, k, N, E);
  if (old_place != nullptr) new_edges.erase(old_place);
  new_nodes.append(x);
  for (edge g : E) at[g] = new_edges.append(g);

  const edge first = first_adj_edge(x), last = last_adj_edge(x);
  edge ev = NULL_EDGE, ew = NULL_EDGE;
  if (opposite(x, first) == v) {
    ev = first;
    ew = last;
  } else if (opposite(x, last) == v) {
    ev = last;
    ew = first;
  } else {
    error_handler(1, "dime_orth_plan_undi_graph::replace_bend_with_node : invalid edge");
  }
  set_position_of_node(x, p);
  set_heading_of_border_step_and_opposite(border_step_moving_along_edge(ev, v), hv);
  set_heading_of_border_step_and_opposite(border_step_moving_along_edge(ew, w), hw);
  set_position_of_bends_along_edge(ev, v, std::move(before));
  set_position_of_bends_along_edge(ew, x, std::move(after));
  return x;
}

void dime_orth_plan_undi_graph::replace_bends_of_edge(edge e, list<node>& new_nodes, list<edge>& new_edges,
                                                      edge_map<list_item>& at) {
  node v = source(e);
  while (number_of_bends(border_step_moving_along_edge(e, v)) > 0) {
    const node w = opposite(v, e);
    const node x = replace_bend(e, v, 1, new_nodes, new_edges, at);
    e = opposite(x, last_adj_edge(x)) == w ? last_adj_edge(x) : first_adj_edge(x);
    v = x;
  }
}

// Every bend becomes a node and two edges with new ids, and every split
// passes the edge's constraints on: the ids for all of them are there
// before the first bend is replaced (near the end of the ids the
// replacements run first on a copy).

void dime_orth_plan_undi_graph::replace_bends_with_nodes(edge e, list<node>& new_nodes,
                                                         list<edge>& new_edges) {
  replace_bends_of_edges(list<edge>{e}, new_nodes, new_edges);
}

void dime_orth_plan_undi_graph::replace_bends_with_nodes(face f, list<node>& new_nodes,
                                                         list<edge>& new_edges) {
  const list<edge> around = f->edges;  // the face's list changes as its edges split
  replace_bends_of_edges(around, new_nodes, new_edges);
}

void dime_orth_plan_undi_graph::replace_bends_with_nodes(list<node>& new_nodes, list<edge>& new_edges) {
  replace_bends_of_edges(all_edges(), new_nodes, new_edges);
}

void dime_orth_plan_undi_graph::replace_bends_of_edges(const list<edge>& L, list<node>& new_nodes,
                                                       list<edge>& new_edges) {
  plan_undi_graph::try_aside_unless_ids_cover(*this, ids_for_bends_of(L), [&](dime_orth_plan_undi_graph& X) {
    list<edge> same;
    for (edge e : L) same.append(X.find_edge(id(e)));
    list<node> N;
    list<edge> E;
    edge_map<list_item> at(X.nodes_and_edges(), nullptr);
    for (edge e : same) X.replace_bends_of_edge(e, N, E, at);
  });
  edge_map<list_item> at(nodes_and_edges(), nullptr);
  for (list_item it : new_edges.items()) at[new_edges[it]] = it;
  for (edge e : L) replace_bends_of_edge(e, new_nodes, new_edges, at);
}

void dime_orth_plan_undi_graph::remove_dummy_nodes_and_edges() {
  // Every node that a weld below takes must be left with two edges once the
  // dummies are gone; one that is not would stop the welds halfway, after
  // the deletions, so it is refused first. Deleted are the dummy nodes with
  // dummy edges only, and the nodes whose edges are all deleted.
  for (node v : nodes()) {
    const bool dummy = node_has_marker(v, MARKER_DUMMY);
    if (!dummy && !node_has_marker(v, MARKER_BEND_NODE)) continue;
    int kept = 0;
    for (edge g : adj_edges(v))
      if (!edge_has_marker(g, MARKER_DUMMY)) ++kept;
    if (kept == 0 && (dummy || degree(v) > 0)) continue;
    if (kept != 2)
      error_handler(1, "dime_orth_plan_undi_graph::weld_edges_at_node : degree of node is not 2");
  }
  // Nodes are kept by id: deleting an edge also deletes an end it leaves
  // without edges, so a handle taken before may be gone.
  std::vector<int> dummies;
  for (node v : nodes())
    if (node_has_marker(v, MARKER_DUMMY)) dummies.push_back(id(v));
  std::vector<int> to_weld;
  for (int i : dummies) {
    const node v = find_node(i);
    if (v == NULL_NODE) continue;
    bool all_dummy = true;
    for (edge g : adj_edges(v)) all_dummy = all_dummy && edge_has_marker(g, MARKER_DUMMY);
    if (all_dummy)
      orth_plan_undi_graph::del_node(v);
    else
      to_weld.push_back(i);
  }
  const list<edge> all = all_edges();
  for (edge g : all)
    if (edge_has_marker(g, MARKER_DUMMY)) orth_plan_undi_graph::del_edge(g);

  std::vector<int> bend_nodes;
  for (node v : nodes())
    if (node_has_marker(v, MARKER_BEND_NODE)) bend_nodes.push_back(id(v));
  for (const std::vector<int>* L : {&to_weld, &bend_nodes})
    for (int i : *L) {
      const node v = find_node(i);
      if (v != NULL_NODE) weld_edges_at_node(v);
    }
}
