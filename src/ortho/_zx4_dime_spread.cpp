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
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"

namespace {

const char* side_name(heading_type h) {
  static const char* const names[4] = {"north", "east", "south", "west"};
  return h >= 0 && h <= 3 ? names[h] : "none";
}

}  // namespace

void dime_orth_plan_undi_graph::uncompress_edges(const dime_orth_plan_undi_graph& S, const node_array<int>& W,
                                                 const node_array<int>& H,
                                                 const node_array<struct_expansion_offsets>& pie,
                                                 node_map<node>& M) {
  spread_thick_edges(S, W, H, pie, M, false);
}

void dime_orth_plan_undi_graph::uncompress_edges_with_pins(const dime_orth_plan_undi_graph& S,
                                                           const node_array<int>& W, const node_array<int>& H,
                                                           const node_array<struct_expansion_offsets>& pie,
                                                           node_map<node>& M) {
  spread_thick_edges(S, W, H, pie, M, true);
}

void dime_orth_plan_undi_graph::spread_thick_edges(const dime_orth_plan_undi_graph& S,
                                                   const node_array<int>& W, const node_array<int>& H,
                                                   const node_array<struct_expansion_offsets>& pie,
                                                   node_map<node>& M, bool with_pins) {
  const std::string name = with_pins ? "dime_orth_plan_undi_graph::uncompress_edges_with_pins : "
                                     : "dime_orth_plan_undi_graph::uncompress_edges : ";
  auto expanded = [&](node x) {
    const node v = M.get(x);
    return v != NULL_NODE && (W[v] > 0 || H[v] > 0);
  };

  // The thick steps at boxes, taken by ids: the work below splits and deletes
  // edges, and a step is looked up again when its turn comes.
  struct queued {
    int edge_id;
    int start_id;
  };
  std::vector<queued> Q;
  for (edge e : edges()) {
    if (!expanded(source(e)) && !expanded(target(e))) continue;
    for (node a : {source(e), target(e)})
      if (thickness_of_border_step(border_step_moving_along_edge(e, a)) > 1) Q.push_back({id(e), id(a)});
  }

  for (const queued& q : Q) {
    const edge e0 = find_edge(q.edge_id);
    const node a0 = find_node(q.start_id);
    if (e0 == NULL_EDGE || a0 == NULL_NODE || !node_belongs_to_edge(a0, e0)) continue;
    border_step s = border_step_moving_along_edge(e0, a0);
    // An earlier walk may have passed this step already.
    if (thickness_of_border_step(s) < 2) continue;

    node fork, b;
    if (node_has_marker(start_node(s), 39)) {
      fork = start_node(s);
      b = stop_node(s);
    } else if (node_has_marker(stop_node(s), 39)) {
      fork = stop_node(s);
      b = start_node(s);
    } else {
      error_handler(1, name + "structure inconsistency");
    }
    const node v = M.get(b);
    if (v == NULL_NODE) error_handler(1, name + "structure inconsistency");
    const bool leaving = start_node(s) == b;
    const heading_type h = initial_heading_of_border_step(s);
    const heading_type ho = opposite_heading(h);
    const heading_type d = heading_after_rotation(h, 1);
    const heading_type sd = leaving ? h : ho;  // the side of the box the edge meets
    const struct_expansion_offsets& o = pie[v];
    auto offset_of_side = [&o](heading_type side) {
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
    };

    // The room along the side beyond the attachment, toward d.
    int k = 0;
    switch (d) {
      case NORTH:
        k = H[v] - (leaving ? o.west_edge : o.east_edge);
        break;
      case EAST:
        k = W[v] - (leaving ? o.north_edge : o.west_south);
        break;
      case SOUTH:
        k = leaving ? o.east_edge : o.west_edge;
        break;
      default:
        k = leaving ? o.west_south : o.north_edge;
        break;
    }

    // The node shift units from b toward d along the side; running off the
    // side is fatal.
    auto along_side = [&](int shift, int pin) {
      node x = b;
      for (int i = 1; i <= shift; ++i) {
        x = adjacent_node_along_straight_edge(x, d);
        if (x != NULL_NODE) continue;
        if (with_pins) {
          std::cout << "\nERROR: YOU'RE PASSING THE NODE'S BOUNDS!\n";
          std::cout << "             node = " << id(b) << " (supernode V = " << S.id(v) << ")\n";
          std::cout << "     size (w x h) = " << W[v] << " x " << H[v] << "\n";
          static const char* const labels[4] = {
              "pie[V].north_edge = ", "pie[V].east_edge  = ", "pie[V].west_south = ", "pie[V].west_edge  = "};
          std::cout << labels[sd] << offset_of_side(sd) << "\n";
          std::cout << "         dir_away = " << side_name(sd) << "\n";
          std::cout << "            shift = " << shift << "\n";
          std::cout << "    my pin_number = " << pin << "\n";
          std::cout << "    expansion dir = " << side_name(d) << "\n";
          std::cout << "        iteration = " << i << "\n";
          std::cout.flush();
        }
        error_handler(1, name + "passing the bounds of the node");
      }
      return x;
    };

    // Splits the member f at distance c from the fork by a bend node n (the
    // piece beyond keeps f's id); returns n and hands out the piece between.
    auto bend_node_on = [&](edge f, int c, edge& near) {
      const int fid = id(f);
      const node n = new_node(f, fork, c);
      const edge x = first_adj_edge(n), y = last_adj_edge(n);
      near = opposite(n, x) == fork ? x : y;
      assign_id(near == x ? y : x, fid);
      mark(n, 1);
      M[n] = NULL_NODE;
      return n;
    };

    std::vector<border_step> P;  // the steps passed, which lose a unit per peel
    auto peel = [&]() {
      P.push_back(s);
      for (border_step x : P) set_thickness_of_border_step(x, thickness_of_border_step(x) - 1);
    };

    node p = b;
    int a = leaving ? angle_of_border_step(s) : angle_of_border_step(cyclic_pred_border_step(s));
    for (int guard = number_of_edges() + 1; guard > 0; --guard) {
      if (thickness_of_border_step(s) < 2) break;
      if (a == 1) {
        const edge f = find_edge_leaving_node_with_heading(fork, d);
        if (!with_pins) {
          if (k <= 0) break;
          if (f == NULL_EDGE) error_handler(1, name + "angle inconsistency");
          const int c = std::min(k, thickness_of_border_step(s) - 1);
          const node w = along_side(c, 0);
          edge near;
          const node n = bend_node_on(f, c, near);
          new_straight_edge(w, n);
          del_edge(near);
          peel();
          --k;
        } else {
          if (f == NULL_EDGE) error_handler(1, name + "angle inconsistency");
          const int pin = pin_number_of_border_step(border_step_moving_along_edge(f, opposite(fork, f)));
          int shift = sd == NORTH ? pin : sd == EAST ? H[v] - pin : sd == SOUTH ? W[v] - pin : pin;
          std::cout << "shift before difference = " << shift << "\n";
          shift = std::abs(shift - offset_of_side(sd));
          if (shift < 1) break;
          const node w = along_side(shift, pin);
          edge near;
          const node n = bend_node_on(f, shift, near);
          const edge beyond = first_adj_edge(n) == near ? last_adj_edge(n) : first_adj_edge(n);
          // Members already spread to w run outward from it: the new one
          // joins their line at its end, which becomes a fork.
          std::vector<border_step> O;
          node x = w;
          for (int g2 = number_of_edges(); g2 > 0; --g2) {
            const edge out = find_edge_leaving_node_with_heading(x, sd);
            if (out == NULL_EDGE) break;
            const node y = opposite(x, out);
            O.push_back(sd == h ? border_step_moving_along_edge(out, x)
                                : border_step_moving_along_edge(out, y));
            x = y;
          }
          if (node_has_marker(x, 1)) {
            unmark(x, 1);
            mark(x, 39);
          }
          const edge joined = new_straight_edge(x, n);
          del_edge(near);
          for (border_step z : O) set_thickness_of_border_step(z, thickness_of_border_step(z) + 1);
          peel();
          set_pin_number_of_border_step(border_step_moving_along_edge(joined, x),
                                        pin_number_of_border_step(border_step_moving_along_edge(beyond, n)));
          set_pin_number_of_border_step(
              border_step_moving_along_edge(joined, n),
              pin_number_of_border_step(border_step_moving_along_edge(beyond, opposite(n, beyond))));
          // The steps of the thick line between the fork and the box take the
          // pin of the line beyond the fork, so that the fork can be welded.
          const bool on_the_left = heading_after_rotation(d, 1) == sd;
          border_step g;
          if (on_the_left) {
            std::cout << "\n(edge expansion was performed on the left)";
            g = cyclic_pred_border_step(s);
          } else {
            std::cout << "\n(edge expansion was performed on the right)";
            g = cyclic_succ_border_step(s);
          }
          const int pin_of_g = pin_number_of_border_step(g);
          border_step z = s;
          node y = fork;
          for (int left = degree(owner_face(s), true); y != b; --left) {
            if (left <= 0) error_handler(1, name + "the face walk does not reach the box");
            set_pin_number_of_border_step(z, pin_of_g);
            if (on_the_left) {
              z = cyclic_succ_border_step(z);
              y = start_node(z);
            } else {
              z = cyclic_pred_border_step(z);
              y = stop_node(z);
            }
          }
        }
      } else {
        P.push_back(s);
      }
      if (thickness_of_border_step(s) < 2) break;
      // One edge further out along the thick line.
      const edge g = find_edge_leaving_node_with_heading(fork, leaving ? h : ho);
      if (g == NULL_EDGE) break;
      p = fork;
      fork = opposite(fork, g);
      if (leaving) {
        s = border_step_moving_along_edge(g, p);
        a = angle_of_border_step(s);
      } else {
        s = border_step_moving_along_edge(g, fork);
        a = angle_of_border_step(cyclic_pred_border_step(s));
      }
    }
  }

  for (node x : nodes_with_marker(39))
    if (degree(x) == 2) weld_edges_at_node(x);
}
