// dime_orth_plan_undi_graph: spreading thick edges along the sides of boxes.
//
// A thick edge leaves a box as one line and forks (nodes marked 39) into the
// edges it carries; the thickness of each of its steps counts the members
// that fork off on that step's right, plus one. Once the boxes exist, every
// member that forks off toward the side direction d (the step's heading
// turned a quarter clockwise) is peeled off the thick line: it gets its own
// attachment point on the box side, runs parallel to the line and joins its
// former route at a new bend node (marker 1). The forks left with two edges
// are welded away at the end.

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"

namespace {

const char* side_name(heading_type h) {
  static const char* const names[4] = {"north", "east", "south", "west"};
  return h >= 0 && h <= 3 ? names[h] : "none";
}

// A thick step at a box, taken by ids: the spreading splits and deletes
// edges, and a step is looked up again when its turn comes.
struct queued_step {
  int edge_id;
  int start_id;
};

// The walk along one thick line from its box outward.
struct thick_walk {
  border_step s = NULL_BORDER_STEP;  // the step of the line being looked at
  node fork = NULL_NODE;             // its end away from the box (marker 39)
  node p = NULL_NODE;                // its end toward the box
  node b = NULL_NODE;                // the line's point on the box side
  node v = NULL_NODE;                // the supernode of the box (a source node)
  bool leaving = false;              // the steps point away from the box
  heading_type h = NO_HEADING;       // the heading of the first step
  heading_type ho = NO_HEADING;      // its opposite
  heading_type d = NO_HEADING;       // along the box side, where members go
  heading_type sd = NO_HEADING;      // the side of the box the line meets
  int angle = 0;                     // the angle of s at the fork
  std::vector<border_step> passed;   // the steps passed, which lose a unit per peel
};

// uncompress_edges and uncompress_edges_with_pins on one result graph.
class thick_edge_spreader {
 public:
  thick_edge_spreader(dime_orth_plan_undi_graph& X, const dime_orth_plan_undi_graph& S,
                      const node_array<int>& W, const node_array<int>& H,
                      const node_array<dime_orth_plan_undi_graph::struct_expansion_offsets>& pie,
                      node_map<node>& M, bool with_pins)
      : X_(X),
        S_(S),
        W_(W),
        H_(H),
        pie_(pie),
        M_(M),
        with_pins_(with_pins),
        name_(with_pins ? "dime_orth_plan_undi_graph::uncompress_edges_with_pins : "
                        : "dime_orth_plan_undi_graph::uncompress_edges : ") {}

  void run() {
    for (const queued_step& q : thick_steps_at_boxes()) spread(q);
    weld_forks();
  }

 private:
  bool expanded(node x) const {
    const node v = M_.get(x);
    return v != NULL_NODE && (W_[v] > 0 || H_[v] > 0);
  }

  // Both steps of every edge at a box whose thickness is above 1, the edges
  // in edge order, each edge's step from its source first.
  std::vector<queued_step> thick_steps_at_boxes() const {
    std::vector<queued_step> Q;
    for (edge e : X_.edges()) {
      if (!expanded(X_.source(e)) && !expanded(X_.target(e))) continue;
      for (node a : {X_.source(e), X_.target(e)})
        if (X_.thickness_of_border_step(X_.border_step_moving_along_edge(e, a)) > 1)
          Q.push_back({X_.id(e), X_.id(a)});
    }
    return Q;
  }

  // Finds q's step again, its fork, its box and the headings of the walk;
  // false when the step is gone or an earlier walk has passed it already.
  bool start_walk(const queued_step& q, thick_walk& w) const {
    const edge e0 = X_.find_edge(q.edge_id);
    const node a0 = X_.find_node(q.start_id);
    if (e0 == NULL_EDGE || a0 == NULL_NODE || !X_.node_belongs_to_edge(a0, e0)) return false;
    w.s = X_.border_step_moving_along_edge(e0, a0);
    if (X_.thickness_of_border_step(w.s) < 2) return false;

    if (X_.node_has_marker(X_.start_node(w.s), MARKER_THICK_FORK)) {
      w.fork = X_.start_node(w.s);
      w.b = X_.stop_node(w.s);
    } else if (X_.node_has_marker(X_.stop_node(w.s), MARKER_THICK_FORK)) {
      w.fork = X_.stop_node(w.s);
      w.b = X_.start_node(w.s);
    } else {
      error_handler(1, name_ + "structure inconsistency");
    }
    w.v = M_.get(w.b);
    if (w.v == NULL_NODE) error_handler(1, name_ + "structure inconsistency");
    w.p = w.b;
    w.leaving = X_.start_node(w.s) == w.b;
    w.h = X_.initial_heading_of_border_step(w.s);
    w.ho = dime_orth_plan_undi_graph::opposite_heading(w.h);
    w.d = dime_orth_plan_undi_graph::heading_after_rotation(w.h, 1);
    w.sd = w.leaving ? w.h : w.ho;
    w.angle = angle_at_fork(w);
    w.passed.clear();
    return true;
  }

  // The angle of the walk's step at its fork: the step's own angle when the
  // walk leaves the box, the angle of the step before it otherwise.
  int angle_at_fork(const thick_walk& w) const {
    return w.leaving ? X_.angle_of_border_step(w.s)
                     : X_.angle_of_border_step(X_.cyclic_pred_border_step(w.s));
  }

  int offset_of_side(node v, heading_type side) const {
    const auto& o = pie_[v];
    switch (side) {
      case NORTH:
        return o.north_edge;
      case EAST:
        return o.east_edge;
      case SOUTH:
        return o.west_south;
      default:
        return o.west_edge;
    }
  }

  // The room along the box side beyond the line's point, toward d.
  int room_toward_side(const thick_walk& w) const {
    const auto& o = pie_[w.v];
    switch (w.d) {
      case NORTH:
        return H_[w.v] - (w.leaving ? o.west_edge : o.east_edge);
      case EAST:
        return W_[w.v] - (w.leaving ? o.north_edge : o.west_south);
      case SOUTH:
        return w.leaving ? o.east_edge : o.west_edge;
      default:
        return w.leaving ? o.west_south : o.north_edge;
    }
  }

  // The node shift units from the line's point toward d along the side;
  // running off the side is fatal (the form with pins says where first). A
  // side made of pieces longer than a unit is cut where the walk ends inside
  // one; the new point belongs to the box.
  node along_side(const thick_walk& w, int shift, int pin) {
    node x = w.b;
    long long walked = 0;  // a piece may reach past a shift near INT_MAX
    while (walked < shift) {
      edge e = NULL_EDGE;
      const node y = X_.adjacent_node_along_straight_edge(x, w.d, e);
      if (y == NULL_NODE) {
        if (with_pins_) report_passing_the_bounds(w, shift, pin, walked + 1);
        error_handler(1, name_ + "passing the bounds of the node");
      }
      const bool side = M_.get(x) == w.v && M_.get(y) == w.v;
      const int units = side ? std::max(1, X_.length_of_edge(e)) : 1;
      if (walked + units > shift) {
        const node n = X_.new_node(e, x, static_cast<int>(shift - walked));
        X_.mark(n, MARKER_EXPANSION_AUX);
        M_[n] = w.v;
        return n;
      }
      walked += units;
      x = y;
    }
    return x;
  }

  void report_passing_the_bounds(const thick_walk& w, int shift, int pin, int iteration) const {
    std::cout << "\nERROR: YOU'RE PASSING THE NODE'S BOUNDS!\n";
    std::cout << "             node = " << X_.id(w.b) << " (supernode V = " << S_.id(w.v) << ")\n";
    std::cout << "     size (w x h) = " << W_[w.v] << " x " << H_[w.v] << "\n";
    static const char* const labels[4] = {
        "pie[V].north_edge = ", "pie[V].east_edge  = ", "pie[V].west_south = ", "pie[V].west_edge  = "};
    std::cout << labels[w.sd] << offset_of_side(w.v, w.sd) << "\n";
    std::cout << "         dir_away = " << side_name(w.sd) << "\n";
    std::cout << "            shift = " << shift << "\n";
    std::cout << "    my pin_number = " << pin << "\n";
    std::cout << "    expansion dir = " << side_name(w.d) << "\n";
    std::cout << "        iteration = " << iteration << "\n";
    std::cout.flush();
  }

  // Splits the member f at distance c from the fork by a bend node n (the
  // piece beyond keeps f's id); returns n and hands out the piece between.
  node bend_node_on(const thick_walk& w, edge f, int c, edge& near) {
    const int fid = X_.id(f);
    const node n = X_.new_node(f, w.fork, c);
    const edge x = X_.first_adj_edge(n), y = X_.last_adj_edge(n);
    near = X_.opposite(n, x) == w.fork ? x : y;
    X_.assign_id(near == x ? y : x, fid);
    X_.mark(n, MARKER_BEND_NODE);
    M_[n] = NULL_NODE;
    return n;
  }

  // The walk's step carries one member fewer from the box up to here.
  void lose_a_member(thick_walk& w) {
    w.passed.push_back(w.s);
    for (border_step x : w.passed) X_.set_thickness_of_border_step(x, X_.thickness_of_border_step(x) - 1);
  }

  // The member turning toward d at the fork gets the point k units along
  // the side when the line has fewer members left than room: it leaves the
  // box there and meets its old route at a bend node. False when there is
  // no room left.
  bool peel_by_room(thick_walk& w, int& k) {
    const edge f = X_.find_edge_leaving_node_with_heading(w.fork, w.d);
    if (k <= 0) return false;
    if (f == NULL_EDGE) error_handler(1, name_ + "angle inconsistency");
    const int c = std::min(k, X_.thickness_of_border_step(w.s) - 1);
    const node target = along_side(w, c, 0);
    edge near;
    const node n = bend_node_on(w, f, c, near);
    X_.new_straight_edge(target, n);
    X_.del_edge(near);
    lose_a_member(w);
    --k;
    return true;
  }

  // The member turning toward d at the fork gets the point of the side its
  // pin names; it joins the members already spread there. False when the
  // pin puts it at the line's own point.
  bool peel_by_pin(thick_walk& w) {
    const edge f = X_.find_edge_leaving_node_with_heading(w.fork, w.d);
    if (f == NULL_EDGE) error_handler(1, name_ + "angle inconsistency");
    const int pin = X_.pin_number_of_border_step(X_.border_step_moving_along_edge(f, X_.opposite(w.fork, f)));
    const long long W = W_[w.v], H = H_[w.v];
    const long long from_pin = w.sd == NORTH ? pin : w.sd == EAST ? H - pin : w.sd == SOUTH ? W - pin : pin;
    std::cout << "shift before difference = " << from_pin << "\n";
    const int shift = coordinate_in_range(std::abs(from_pin - offset_of_side(w.v, w.sd)));
    if (shift < 1) return false;
    const node target = along_side(w, shift, pin);
    edge near;
    const node n = bend_node_on(w, f, shift, near);
    const edge beyond = X_.first_adj_edge(n) == near ? X_.last_adj_edge(n) : X_.first_adj_edge(n);
    std::vector<border_step> outward;
    const node x = end_of_spread_members(w, target, outward);
    const edge joined = X_.new_straight_edge(x, n);
    X_.del_edge(near);
    for (border_step z : outward) X_.set_thickness_of_border_step(z, X_.thickness_of_border_step(z) + 1);
    lose_a_member(w);
    X_.set_pin_number_of_border_step(
        X_.border_step_moving_along_edge(joined, x),
        X_.pin_number_of_border_step(X_.border_step_moving_along_edge(beyond, n)));
    X_.set_pin_number_of_border_step(
        X_.border_step_moving_along_edge(joined, n),
        X_.pin_number_of_border_step(X_.border_step_moving_along_edge(beyond, X_.opposite(n, beyond))));
    hand_pin_to_line(w);
    return true;
  }

  // Members already spread to the side's point `from` run outward from it:
  // the new member joins their line at its end, which becomes a fork. The
  // line's steps, taken in the walk's heading, go to `outward`.
  node end_of_spread_members(const thick_walk& w, node from, std::vector<border_step>& outward) const {
    node x = from;
    for (int left = X_.number_of_edges(); left > 0; --left) {
      const edge out = X_.find_edge_leaving_node_with_heading(x, w.sd);
      if (out == NULL_EDGE) break;
      const node y = X_.opposite(x, out);
      outward.push_back(w.sd == w.h ? X_.border_step_moving_along_edge(out, x)
                                    : X_.border_step_moving_along_edge(out, y));
      x = y;
    }
    if (X_.node_has_marker(x, MARKER_BEND_NODE)) {
      X_.unmark(x, MARKER_BEND_NODE);
      X_.mark(x, MARKER_THICK_FORK);
    }
    return x;
  }

  // The steps of the thick line between the fork and the box take the pin of
  // the line beyond the fork, so that the fork can be welded.
  void hand_pin_to_line(const thick_walk& w) {
    const bool on_the_left = dime_orth_plan_undi_graph::heading_after_rotation(w.d, 1) == w.sd;
    border_step g;
    if (on_the_left) {
      std::cout << "\n(edge expansion was performed on the left)";
      g = X_.cyclic_pred_border_step(w.s);
    } else {
      std::cout << "\n(edge expansion was performed on the right)";
      g = X_.cyclic_succ_border_step(w.s);
    }
    const int pin_of_g = X_.pin_number_of_border_step(g);
    border_step z = w.s;
    node y = w.fork;
    for (int left = X_.degree(X_.owner_face(w.s), true); y != w.b; --left) {
      if (left <= 0) error_handler(1, name_ + "the face walk does not reach the box");
      X_.set_pin_number_of_border_step(z, pin_of_g);
      if (on_the_left) {
        z = X_.cyclic_succ_border_step(z);
        y = X_.start_node(z);
      } else {
        z = X_.cyclic_pred_border_step(z);
        y = X_.stop_node(z);
      }
    }
  }

  // One edge further out along the thick line; false when none goes on.
  bool step_outward(thick_walk& w) const {
    const edge g = X_.find_edge_leaving_node_with_heading(w.fork, w.leaving ? w.h : w.ho);
    if (g == NULL_EDGE) return false;
    w.p = w.fork;
    w.fork = X_.opposite(w.fork, g);
    w.s = w.leaving ? X_.border_step_moving_along_edge(g, w.p) : X_.border_step_moving_along_edge(g, w.fork);
    w.angle = angle_at_fork(w);
    return true;
  }

  // Walks q's thick line outward from its box, peeling off at every right
  // angle the member that turns toward the side direction, until the line is
  // thin or the room (or the pins) say stop.
  void spread(const queued_step& q) {
    thick_walk w;
    if (!start_walk(q, w)) return;
    int k = room_toward_side(w);
    for (int guard = X_.number_of_edges() + 1; guard > 0; --guard) {
      if (X_.thickness_of_border_step(w.s) < 2) break;
      if (w.angle == 1) {
        if (!(with_pins_ ? peel_by_pin(w) : peel_by_room(w, k))) break;
      } else {
        w.passed.push_back(w.s);
      }
      if (X_.thickness_of_border_step(w.s) < 2) break;
      if (!step_outward(w)) break;
    }
  }

  void weld_forks() {
    for (node x : X_.nodes_with_marker(MARKER_THICK_FORK))
      if (X_.degree(x) == 2) X_.weld_edges_at_node(x);
  }

  dime_orth_plan_undi_graph& X_;
  const dime_orth_plan_undi_graph& S_;
  const node_array<int>& W_;
  const node_array<int>& H_;
  const node_array<dime_orth_plan_undi_graph::struct_expansion_offsets>& pie_;
  node_map<node>& M_;
  const bool with_pins_;
  const std::string name_;
};

}  // namespace

void dime_orth_plan_undi_graph::uncompress_edges(const dime_orth_plan_undi_graph& S, const node_array<int>& W,
                                                 const node_array<int>& H,
                                                 const node_array<struct_expansion_offsets>& pie,
                                                 node_map<node>& M) {
  plan_undi_graph::try_aside_unless_ids_cover(*this, ids_for_spreading(), [&](dime_orth_plan_undi_graph& X) {
    node_map<node> M0(X.nodes_and_edges(), NULL_NODE);
    for (node v : nodes()) M0[X.find_node(id(v))] = M.get(v);
    X.spread_thick_edges(S, W, H, pie, M0, false);
  });
  spread_thick_edges(S, W, H, pie, M, false);
}

void dime_orth_plan_undi_graph::uncompress_edges_with_pins(const dime_orth_plan_undi_graph& S,
                                                           const node_array<int>& W, const node_array<int>& H,
                                                           const node_array<struct_expansion_offsets>& pie,
                                                           node_map<node>& M) {
  plan_undi_graph::try_aside_unless_ids_cover(*this, ids_for_spreading(), [&](dime_orth_plan_undi_graph& X) {
    node_map<node> M0(X.nodes_and_edges(), NULL_NODE);
    for (node v : nodes()) M0[X.find_node(id(v))] = M.get(v);
    X.spread_thick_edges(S, W, H, pie, M0, true);
  });
  spread_thick_edges(S, W, H, pie, M, true);
}

void dime_orth_plan_undi_graph::spread_thick_edges(const dime_orth_plan_undi_graph& S,
                                                   const node_array<int>& W, const node_array<int>& H,
                                                   const node_array<struct_expansion_offsets>& pie,
                                                   node_map<node>& M, bool with_pins) {
  thick_edge_spreader(*this, S, W, H, pie, M, with_pins).run();
}
