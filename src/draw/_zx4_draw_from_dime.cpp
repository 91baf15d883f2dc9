// draw_undi_graph: orthogonal drawings read from dimensioned representations,
// with nodes as points or expanded into boxes.
//
// Positions are read in grid units and the whole drawing is scaled once at
// the end. Bend nodes (marker 1) and forks of thick edges (marker 39) are
// joined back into bends of single edges; before that, the edges that a
// thick edge carries are moved off it, each a fraction of a grid unit beside
// the bundle, so that they can be told apart in the drawing.

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <string>

#include "_zx4_draw_tolerances.h"
#include "_zx4_draw_undi_graph.h"

namespace {

// The edge records are filled from the defaults around the anchors the
// drawing set (with init); then the labels go where they belong on the
// final geometry.
void finish_edges(draw_undi_graph& G, bool init) {
  for (edge e : G.edges()) {
    if (init) {
      const point as = G.anchor_source(e), at = G.anchor_target(e);
      G.init_edge_from_defaults(e);
      G.set_anchor_source(e, as);
      G.set_anchor_target(e, at);
    }
    G.set_label_position(e, G.default_label_position(e));
    G.set_label_position(G.source(e), G.default_label_position(G.source(e)));
    G.set_label_position(G.target(e), G.default_label_position(G.target(e)));
  }
}

// Where the steps, markers, thicknesses and rotations of the thick edges are
// read (D), and, for a drawing of expanded nodes, the representation before
// expansion with its box sizes and the owners of D's nodes.
struct thick_source {
  const dime_orth_plan_undi_graph& D;
  const dime_orth_plan_undi_graph* X = nullptr;
  const node_array<int>* widths = nullptr;
  const node_array<int>* heights = nullptr;
  const node_map<node>* owner = nullptr;
  bool expanded() const { return X != nullptr; }
};

[[noreturn]] void thickness_inconsistency(const thick_source& c, border_step s, int t, const char* lead) {
  if (!c.expanded()) {
    const dime_orth_plan_undi_graph& D = c.D;
    std::cout << lead << D.id(D.owner_edge(s)) << " from node " << D.id(D.start_node(s)) << " to node "
              << D.id(D.stop_node(s)) << " has thickness " << t << std::flush;
  }
  error_handler(1, "draw_undi_graph::remove_bend_nodes : thickness inconsistency");
}

// The side step and the end offset of one thick step: (kx, ky) points to the
// right of the way s runs (y grows upwards), which is the side its members
// leave on; (ax, ay) points from the plain end towards the fork.
void side_and_end(point P, point Q, bool fwd, double kx_mag, double ky_mag, double end, double& kx,
                  double& ky, double& ax, double& ay) {
  kx = ky = ax = ay = 0;
  if (std::fabs(P.xcoord() - Q.xcoord()) < AXIS_TOLERANCE) {
    const bool up = P.ycoord() < Q.ycoord();
    ay = up ? end : -end;
    kx = (up == fwd) ? kx_mag : -kx_mag;
  } else if (std::fabs(P.ycoord() - Q.ycoord()) < AXIS_TOLERANCE) {
    const bool right = P.xcoord() < Q.xcoord();
    ax = right ? end : -end;
    ky = (right == fwd) ? -ky_mag : ky_mag;
  }
}

// Moves every edge carried by a thick edge off it: the member that leaves
// the bundle at a fork gets a new edge from the bundle's plain end, running
// beside the bundle up to the fork and then along the member's old path; it
// keeps the member's id, markers, direction and constraints.
void spread_thick_edges(draw_undi_graph& G, const thick_source& c) {
  const dime_orth_plan_undi_graph& D = c.D;
  list<border_step> thick;
  for (edge e : D.edges()) {
    for (int side = 0; side < 2; ++side) {
      const border_step s = D.border_step_moving_along_edge(e, side == 0 ? D.source(e) : D.target(e));
      if (s == nullptr || D.thickness_of_border_step(s) <= 1) continue;
      if (D.node_has_marker(D.start_node(s), MARKER_THICK_FORK) !=
          D.node_has_marker(D.stop_node(s), MARKER_THICK_FORK))
        thick.append(s);
    }
  }
  // A bundle that neither thins nor ends would lead the walk round forever.
  const long long max_passes = 2LL * D.number_of_edges() + 2;

  for (border_step s : thick) {
    int t = D.thickness_of_border_step(s);
    edge e = D.owner_edge(s);
    node F, O;
    if (D.node_has_marker(D.start_node(s), MARKER_THICK_FORK)) {
      F = D.start_node(s);
      O = D.stop_node(s);
    } else if (D.node_has_marker(D.stop_node(s), MARKER_THICK_FORK)) {
      F = D.stop_node(s);
      O = D.start_node(s);
    } else {
      error_handler(1, "draw_undi_graph::remove_bend_node : no edge consistency");
    }
    const edge f = G.find_edge(D.id(e));
    node vf = G.find_node(D.id(F));
    node O_box = O;
    double W = 0, H = 0;
    if (c.expanded()) {
      const node o = (*c.owner)[O];
      if (o != NULL_NODE) {
        O_box = o;
        W = (*c.widths)[o];
        H = (*c.heights)[o];
      }
    }
    const node vo = G.find_node(c.expanded() ? (O_box == O ? D.id(O) : c.X->id(O_box)) : D.id(O));
    if (f == NULL_EDGE || vf == NULL_NODE || vo == NULL_NODE)
      error_handler(1, "draw_undi_graph::remove_bend_node : no edge consistency");

    const point P = G.anchor_point(f, vo);
    point Q = G.anchor_point(f, vf);
    const bool fwd = D.start_node(s) == O;
    double kx, ky, ax, ay;
    if (c.expanded()) {
      const double kx_mag = W == 0 ? 1.0 / (4 * t) : 5.0 / (8 * t);
      const double ky_mag = H == 0 ? 1.0 / (4 * t) : 5.0 / (8 * t);
      side_and_end(P, Q, fwd, kx_mag, ky_mag, 1.0, kx, ky, ax, ay);
    } else {
      const double k = 1.0 / (4 * t);
      side_and_end(P, Q, fwd, k, k, 0.25, kx, ky, ax, ay);
    }
    const bool horizontal = ax != 0;
    const point Cv = G.center(vo);
    // The point of vo's box side that the bundle leaves (expanded drawing).
    const point Pbox(Cv.xcoord() + W / 2 * ax, Cv.ycoord() + H / 2 * ay);
    // A side of length 0 (a box 0 wide left north or south, 0 high left
    // east or west) has no room beside the bundle: the members leave from
    // its one point along the bundle, each a little further out than the
    // one before, and step over to their own line there.
    const bool point_side = c.expanded() && (horizontal ? H == 0 : ay != 0 && W == 0);
    const double step_out = 1.0 / (4 * t);
    int members_out = 0;

    long long passes = 0;
    while (t > 1) {
      if (++passes > max_passes) thickness_inconsistency(c, s, t, "\nBorder step of edge ");
      const point A(Q.xcoord() + (t - 1) * kx, Q.ycoord() + (t - 1) * ky);
      const int angle =
          fwd ? D.angle_of_border_step(s) : D.angle_of_border_step(D.cyclic_pred_border_step(s));
      if (angle == 1) {
        const edge e2 = fwd ? D.cyclic_adj_succ(e, F) : D.cyclic_adj_pred(e, F);
        const edge f2 = G.find_edge(D.id(e2));
        if (f2 == NULL_EDGE || !G.node_belongs_to_edge(vf, f2))
          error_handler(1, "draw_undi_graph::remove_bend_node : no edge consistency");
        const node w = G.opposite(vf, f2);
        list<point> bends;
        if (point_side) {
          // Out along the bundle, across to the member's line, on to A.
          const double out = ++members_out * step_out;
          const point J(Pbox.xcoord() + out * ax, Pbox.ycoord() + out * ay);
          bends.append(J);
          bends.append(horizontal ? point(J.xcoord(), A.ycoord()) : point(A.xcoord(), J.ycoord()));
        }
        bends.append(A);
        list<point> rest = G.bends(f2, vf);
        bends.conc(rest);
        const edge g = G.new_edge(vo, f, w, f2, bends, AUTO_ID, fwd ? 1 : 0);
        if (point_side) {
          G.set_anchor_point(g, vo, Pbox);
        } else if (c.expanded()) {
          const point Z = horizontal ? point(Pbox.xcoord(), A.ycoord()) : point(A.xcoord(), Pbox.ycoord());
          G.set_anchor_point(g, vo, Z);
        } else {
          G.set_anchor_source(g, point((t - 1) * kx + ax, (t - 1) * ky + ay));
        }
        G.set_anchor_target(g, G.anchor(f2, w));
        if (G.edge_is_directed(f2)) G.make_directed(g, G.start(f2) == vf ? vo : w);
        G.mark(g, G.markers(f2));
        G.update_constraints_after_edge_translation(f2, vf, w, g, vo, w);
        const int id2 = G.id(f2);
        G.del_edge(f2);
        G.assign_id(g, id2);

        e = fwd ? D.cyclic_adj_succ(e2, F) : D.cyclic_adj_pred(e2, F);
        s = D.border_step_moving_along_edge(e, fwd ? F : D.opposite(F, e));
        const int t2 = D.thickness_of_border_step(s);
        if (t2 >= t) thickness_inconsistency(c, s, t2, "\nBorder step of edge ");
        t = t2;
      } else if (angle == 2) {
        s = fwd ? D.cyclic_succ_border_step(s) : D.cyclic_pred_border_step(s);
        e = D.owner_edge(s);
        const int t2 = D.thickness_of_border_step(s);
        if (t2 != t) thickness_inconsistency(c, s, t2, "\n Border step of edge ");
      } else {
        error_handler(1, "draw_undi_graph::remove_bend_nodes : angle inconsistency");
      }
      if (t > 1) {
        F = D.opposite(F, e);
        vf = G.find_node(D.id(F));
        const edge fe = G.find_edge(D.id(e));
        if (vf == NULL_NODE || fe == NULL_EDGE)
          error_handler(1, "draw_undi_graph::remove_bend_node : no edge consistency");
        Q = G.anchor_point(fe, vf);
      }
    }
  }
}

void remove_bend_and_fork_nodes(draw_undi_graph& G) {
  for (node v : G.all_nodes())
    if (G.node_has_marker(v, MARKER_THICK_FORK) || G.node_has_marker(v, MARKER_BEND_NODE))
      G.remove_two_degree_node(v);
}

}  // namespace

// ---------------------------------------------------------------- drawing with point nodes

void draw_undi_graph::local_init(const dime_orth_plan_undi_graph& d) { local_init(d, false, false, true); }

void draw_undi_graph::local_init(const dime_orth_plan_undi_graph& d, bool refine, bool init, bool cross) {
  dime_orth_plan_undi_graph R(d);
  if (refine) {
    kit::h_map<int, int> min_length, max_length, cost;
    for (edge e : R.edges()) {
      min_length[R.id(e)] = 1;
      max_length[R.id(e)] = INT_MAX;
      cost[R.id(e)] = R.edge_has_marker(e, MARKER_DUMMY) ? 0 : 1;
    }
    // The pass that no longer shortens the drawing stays applied.
    long long T = R.total_edge_length();
    for (;;) {
      R.one_dimensional_packing(min_length, max_length, cost, 0, 1);
      R.one_dimensional_packing(min_length, max_length, cost, 1, 1);
      const long long T2 = R.total_edge_length();
      if (T2 >= T) break;
      T = T2;
    }
  }
  for (node v : nodes()) {
    const node r = R.find_node(id(v));
    if (r != NULL_NODE) set_center(v, R.position_of_node(r));
    if (init) init_node_from_defaults(v);
  }
  remove_bend_nodes(R);
  kit::set<point> crossings;
  if (cross) crossings = remove_cross_nodes();
  if (refine) refine_after_compaction(crossings);
  apply_scale();
  finish_edges(*this, init);
}

void draw_undi_graph::remove_bend_nodes(const dime_orth_plan_undi_graph& d) {
  spread_thick_edges(*this, thick_source{d});
  remove_bend_and_fork_nodes(*this);
}

// ---------------------------------------------------------------- drawing with boxes

void draw_undi_graph::local_init(const dime_orth_plan_undi_graph& x, const dime_orth_plan_undi_graph& y,
                                 const node_map<node>& owner, const node_array<int>& widths,
                                 const node_array<int>& heights, bool cross) {
  const double s = scale();
  // Every box shrinks to one node that keeps the smallest id of the box, the
  // id of the node the box stands for.
  for (edge e : y.edges()) {
    const node o = owner[y.source(e)];
    if (o == NULL_NODE || owner[y.target(e)] != o) continue;
    const edge f = find_edge(y.id(e));
    if (f == NULL_EDGE) continue;
    const int k = std::min(id(source(f)), id(target(f)));
    const node n = contract_edge(f);
    assign_id(n, k);
  }
  for (node v : nodes()) {
    const node u = y.find_node(id(v));
    if (u == NULL_NODE) continue;
    const node xv = x.find_node(id(v));
    mark(v, y.markers(u));
    init_node_from_defaults(v);
    set_shape(v, SHAPE_RECTANGLE);
    const double w = xv != NULL_NODE ? widths[xv] : 0.0;
    const double h = xv != NULL_NODE ? heights[xv] : 0.0;
    const point p = y.position_of_node(u);
    set_center(v, point(p.xcoord() + w / 2, p.ycoord() + h / 2));
    set_width(v, (w + 0.5) * s);
    set_height(v, (h + 0.5) * s);
  }
  for (edge e : y.edges()) {
    const edge f = find_edge(y.id(e));
    if (f == NULL_EDGE) continue;
    for (int side = 0; side < 2; ++side) {
      const node end = side == 0 ? y.source(e) : y.target(e);
      const node o = owner[end];
      if (o == NULL_NODE) continue;
      const node n = find_node(x.id(o));
      if (n == NULL_NODE) continue;
      set_anchor_point(f, n, y.position_of_node(end));
    }
  }
  remove_bend_nodes(x, y, widths, heights, owner);
  if (cross) remove_cross_nodes();
  apply_scale();
  finish_edges(*this, true);
}

void draw_undi_graph::remove_bend_nodes(const dime_orth_plan_undi_graph& x,
                                        const dime_orth_plan_undi_graph& y, const node_array<int>& widths,
                                        const node_array<int>& heights, const node_map<node>& owner) {
  thick_source c{y};
  c.X = &x;
  c.widths = &widths;
  c.heights = &heights;
  c.owner = &owner;
  spread_thick_edges(*this, c);
  remove_bend_and_fork_nodes(*this);
}
