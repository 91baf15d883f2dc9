// draw_undi_graph: the angular order of the edges around a node, insertion
// of edges by the drawing, and creation from whole records.

#include <vector>

#include "_zx4_draw_undi_graph.h"

// ---------------------------------------------------------------- angular order

edge draw_undi_graph::edge_after_direction(node v, point d, bool& ambiguous) const {
  ambiguous = false;
  const int deg = degree(v);
  if (deg == 0) return NULL_EDGE;
  if (deg == 1) return first_adj_edge(v);

  const point c = center(v);
  const segment wanted(c, d);
  double best = 2 * kit::pi + 1;
  edge result = NULL_EDGE;
  for (edge e : node_rec(v).adj_edges) {
    // The first point of e seen from v: its anchor, unless that is the
    // centre itself, else the first bend or the far centre.
    point q = anchor_point(e, v);
    if (q == c) {
      const list<point> B = bends(e, v);
      q = B.empty() ? center(opposite(v, e)) : B.front();
    }
    // Clockwise turns count negative, so the smallest value is the edge
    // nearest clockwise; an edge along the wanted direction scores 0.
    double alpha = kit::angle(segment(c, q), wanted);
    if (alpha > 0) alpha -= 2 * kit::pi;
    if (alpha < best) {
      best = alpha;
      result = e;
    }
  }
  if (best == 0) ambiguous = true;
  return result;
}

// ---------------------------------------------------------------- insertion by the drawing

edge draw_undi_graph::place_by_embedding(node u, node w, const struct_draw_edge_info& info, node start,
                                         bool force) {
  edge e;
  if (u == w) {
    // The positional insertion needs two distinct ends.
    e = new_edge(u, w, info);
  } else {
    const point cu = center(u), cw = center(w);
    const point au = cu + info.anchor_source, aw = cw + info.anchor_target;
    point du = au, dw = aw;
    if (au == cu) du = info.bends.empty() ? aw : info.bends.front();
    if (aw == cw) dw = info.bends.empty() ? au : info.bends.back();
    bool ambiguous_u = false, ambiguous_w = false;
    const edge eu = edge_after_direction(u, du, ambiguous_u);
    const edge ew = edge_after_direction(w, dw, ambiguous_w);
    if (!force && (ambiguous_u || ambiguous_w)) return NULL_EDGE;
    if (eu != NULL_EDGE && ew != NULL_EDGE) {
      e = new_edge(u, eu, w, ew, info, 0);
    } else if (eu != NULL_EDGE) {
      e = new_edge(u, eu, w, info, 0);
    } else if (ew != NULL_EDGE) {
      e = new_edge(w, ew, u, info, 0);
      set_source(e, u);  // the record is written from u's side
    } else {
      e = new_edge(u, w, info);
    }
  }
  if (start != NULL_NODE) make_directed(e, start);
  return e;
}

edge draw_undi_graph::new_edge_with_embedding(node u, node w, struct_draw_edge_info info, node start) {
  return place_by_embedding(u, w, info, start, false);
}

void draw_undi_graph::reembed_edges_at_node(node v) {
  struct taken_edge {
    node source;
    node target;
    struct_draw_edge_info info;
    int id;
    node start;
    list<int> markers;
  };
  std::vector<taken_edge> taken;
  taken.reserve(degree(v));
  while (degree(v) > 0) {
    const edge e = first_adj_edge(v);
    taken.push_back({source(e), target(e), rec(e), id(e), start(e), markers(e)});
    del_edge(e);
  }
  // Every edge comes back with its id and markers: where its direction
  // leaves it no single place, it goes after the first edge that leaves the
  // same way.
  for (const taken_edge& t : taken) {
    const edge e = place_by_embedding(t.source, t.target, t.info, t.start, true);
    assign_id(e, t.id);
    mark(e, t.markers);
  }
  update_max_node_id();
  update_max_edge_id();
}

// ---------------------------------------------------------------- creation from records

node draw_undi_graph::new_node(struct_draw_node_info info) {
  const node v = undi_graph::new_node(AUTO_ID);
  rec(v) = std::move(info);
  return v;
}

edge draw_undi_graph::new_edge(node u, node w, struct_draw_edge_info info) {
  const edge e = undi_graph::new_edge(u, w, AUTO_ID);
  rec(e) = std::move(info);
  return e;
}

edge draw_undi_graph::new_edge(node u, edge eu, node w, struct_draw_edge_info info, int dir) {
  const edge e = undi_graph::new_edge(u, eu, w, AUTO_ID, dir);
  rec(e) = std::move(info);
  return e;
}

edge draw_undi_graph::new_edge(node u, edge eu, node w, edge ew, struct_draw_edge_info info, int dir) {
  const edge e = undi_graph::new_edge(u, eu, w, ew, AUTO_ID, dir);
  rec(e) = std::move(info);
  return e;
}
