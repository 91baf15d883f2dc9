// orth_plan_undi_graph: the bend-minimal layout of the fixed embedding, by
// one minimum-cost flow on the network of _zx4_orth_network.h.

#include <climits>
#include <cstddef>
#include <iostream>
#include <vector>

#include "_zx4_constraint_kinds.h"
#include "_zx4_min_cost_flow.h"
#include "_zx4_orth_network.h"
#include "_zx4_orth_plan_undi_graph.h"

namespace orth_network {

requests read_constraints(const orth_plan_undi_graph& G) {
  requests R;
  R.direction.init(G.nodes_and_edges(), NULL_NODE);
  R.fixed_angle.init(G, free_angle);
  for (constraint c : G.all_constraints()) {
    const int type = G.type_of_constraint(c);
    if (type == BEND_DIRECTION_ON_EDGE) {
      const auto* k = static_cast<const struct_constraint_bend_direction_on_edge*>(c);
      node& d = R.direction[k->get_edge()];
      if (d != NULL_NODE && d != k->get_start_node())
        error_handler(
            1, "orth_plan_undi_graph::optimal_orth_for_fixed_embedding : constraint collision on edge");
      d = k->get_start_node();
    } else if (type == ANGLE_SWEEP) {
      const auto* k = static_cast<const struct_constraint_angle_sweep*>(c);
      const int a = k->get_angle();
      // A code out of range is kept as such, so that a later constraint on
      // the same step may still replace it; only the one that stays is refused.
      R.fixed_angle[G.border_step_moving_along_edge(k->get_edge(), k->get_node())] =
          a >= 0 && a <= 4 ? 90 * a : invalid_angle;
    }
  }
  return R;
}

namespace {

// Whether the bends of e may be read from v's side, that is, whether e may
// turn right when walked from v.
bool may_bend_from(const orth_plan_undi_graph& G, const requests& R, edge e, node v) {
  const node d = R.direction[e];
  return G.bend_constraint_of_edge(e) != NONE && (d == NULL_NODE || d == v);
}

}  // namespace

network build(const orth_plan_undi_graph& G, const requests& R) {
  network N;
  node_array<int> node_at(G.nodes_and_edges(), 0);
  face_array<int> face_at(G, 0);
  N.graph_nodes = G.number_of_nodes();
  N.nodes = N.graph_nodes + G.number_of_faces();
  N.balance.reserve(static_cast<std::size_t>(N.nodes));
  for (node v : G.nodes()) {
    node_at[v] = static_cast<int>(N.balance.size());
    N.balance.push_back(4 - G.degree(v));
  }
  const face ext = G.external_face();
  for (face f : G.all_faces()) {
    face_at[f] = static_cast<int>(N.balance.size());
    const int k = G.degree(f, true);
    N.balance.push_back(f == ext ? -(k + 4) : 4 - k);
  }

  // The ordered pairs of adjacent faces, numbered face by face: all pairs
  // with the same first face are met while that face is walked, so one mark
  // per second face finds a pair again without any search.
  N.pair_of_step.init(G, -1);
  int pairs = 0;
  {
    face_array<int> marked_by(G, -1);
    face_array<int> pair_with(G, -1);
    for (face f : G.all_faces())
      for (border_step s : f->border_steps) {
        const face g = G.owner_face(G.opposite_border_step(s));
        if (marked_by[g] != face_at[f]) {
          marked_by[g] = face_at[f];
          pair_with[g] = pairs++;
        }
        N.pair_of_step[s] = pair_with[g];
      }
  }
  N.bend_arc_of_pair.assign(static_cast<std::size_t>(pairs), -1);

  // At most one bend arc per pair, one angle arc and one zero arc per step.
  const std::size_t arcs_bound =
      static_cast<std::size_t>(pairs) + 4 * static_cast<std::size_t>(G.number_of_edges());
  N.arcs.reserve(arcs_bound);
  N.kind.reserve(arcs_bound);
  N.step.reserve(arcs_bound);
  auto add = [&N](int tail, int head, long long lower, long long upper, long long cost, arc_kind kind,
                  border_step s) {
    N.arcs.push_back({tail, head, lower, upper, cost});
    N.kind.push_back(kind);
    N.step.push_back(s);
  };

  // The edges around a node with their steps leaving it, in rotation order
  // (the platform graph's ring, which keeps that order).
  std::vector<std::pair<edge, border_step>> around;
  for (node v : G.nodes()) {
    const int at_v = node_at[v];
    around.clear();
    for (edge e : G.nodes_and_edges().adj(v)) around.emplace_back(e, G.border_step_moving_along_edge(e, v));
    if (around.empty()) continue;
    // Fixed angles take their share of v's quarter turns first; what is left
    // (negative when they take more than the edges leave over) decides
    // whether the free angles may open beyond 90 degrees.
    int slack = 4 - static_cast<int>(around.size());
    for (const auto& a : around) {
      const int d = R.fixed_angle[a.second];
      if (d >= 0) slack -= d / 90 - 1;
    }
    // A crossing node stands for two edges passing straight through each
    // other: a closed angle there would send two of its edges out on one
    // side, where the drawing can only let them touch. So its free angles get
    // no zero arc, unless fixed angles take more quarters than its edges leave
    // over and only closing free ones can give them back.
    const bool keep_open = slack >= 0 && around.size() <= 4 && G.node_has_marker(v, MARKER_CROSSING_NODE);

    // The angle at v between p (the edge before e around v) and e lies in
    // the face of e's step leaving v, and is held by p's step arriving at v.
    edge p = around.back().first;
    border_step p_leaving = around.back().second;
    for (const auto& [e, w] : around) {
      const face f = G.owner_face(w);

      if (may_bend_from(G, R, e, v)) {
        int& x = N.bend_arc_of_pair[static_cast<std::size_t>(N.pair_of_step[w])];
        const bool free_bends = G.bend_constraint_of_edge(e) == ANY;
        if (x < 0) {
          x = static_cast<int>(N.arcs.size());
          add(face_at[f], face_at[G.owner_face(G.opposite_border_step(w))], 0, mcf::unbounded,
              free_bends ? 0 : 1, arc_kind::bend, w);
        } else if (free_bends) {
          N.arcs[static_cast<std::size_t>(x)].cost = 0;
        }
      }

      const border_step p_arriving = G.opposite_border_step(p_leaving);
      const int d = R.fixed_angle[w];
      long long zero_lower = -1;  // -1: no zero arc
      if (d == free_angle) {
        if (slack >= 0) add(at_v, face_at[f], 0, mcf::unbounded, 0, arc_kind::angle, p_arriving);
        if (!keep_open) zero_lower = 0;
      } else if (d == 0) {
        zero_lower = 1;
      } else if (d == 90 || d == 180 || d == 270 || d == 360) {
        // Exactly this angle: no zero arc may take a quarter from it.
        add(at_v, face_at[f], d / 90 - 1, d / 90 - 1, 0, arc_kind::angle, p_arriving);
      } else {
        error_handler(1, "orth_plan_undi_graph::optimal_orth_for_fixed_embedding : invalid angle constraint");
      }
      if (zero_lower >= 0 && may_bend_from(G, R, p, v))
        add(face_at[G.owner_face(p_leaving)], at_v, zero_lower, 1, 1, arc_kind::zero, p_leaving);

      p = e;
      p_leaving = w;
    }
  }
  return N;
}

shape read_flow(const orth_plan_undi_graph& G, const requests& R, const network& N,
                const std::vector<long long>& flow) {
  shape S;
  S.angle.init(G, 1);
  S.right_turns.init(G, 0);

  // Angles: q + 1 - z quarter turns for the angle arc's flow q and the zero
  // arc's flow z at the same angle, so that every flow of least cost reads
  // back as a full turn around every node.
  std::vector<border_step> bend_arc_steps;
  for (std::size_t i = 0; i < N.arcs.size(); ++i) {
    const int q = static_cast<int>(flow[i]);
    if (q == 0) continue;
    const border_step s = N.step[i];
    switch (N.kind[i]) {
      case arc_kind::angle:
        S.angle[s] += q;
        break;
      case arc_kind::zero:
        S.angle[G.opposite_border_step(s)] -= q;
        S.right_turns[s] += q;
        break;
      case arc_kind::bend:
        if (N.arcs[i].tail != N.arcs[i].head) bend_arc_steps.push_back(s);
        break;
    }
  }

  // The flow of a bend arc lands on one edge between its two faces that may
  // turn right walked in its tail face: the first such edge, in the tail
  // face's order, that bends freely when the arc is free, and the first one
  // whose bends cost otherwise (an arc costs only when all its edges do, and
  // is free only through a free one; failing both, the last such edge). The
  // flow back from the other face goes to that face's own choice, so no edge
  // takes bends in a direction its constraint forbids.
  std::vector<border_step> chosen(N.bend_arc_of_pair.size(), NULL_BORDER_STEP);
  std::vector<char> settled(N.bend_arc_of_pair.size(), 0);
  face_array<char> walked(G, 0);
  for (border_step tail_step : bend_arc_steps) {
    const face f = G.owner_face(tail_step);
    if (walked[f]) continue;
    walked[f] = 1;
    for (edge e : f->edges) {
      border_step s = G.border_step_moving_along_edge(e, G.source(e));
      if (G.owner_face(s) != f) s = G.opposite_border_step(s);
      if (G.owner_face(G.opposite_border_step(s)) == f) continue;
      const std::size_t pair = static_cast<std::size_t>(N.pair_of_step[s]);
      const int x = N.bend_arc_of_pair[pair];
      if (x < 0 || settled[pair] || flow[static_cast<std::size_t>(x)] == 0) continue;
      if (!may_bend_from(G, R, e, G.start_node(s))) continue;
      chosen[pair] = s;
      const int wanted = N.arcs[static_cast<std::size_t>(x)].cost == 0 ? ANY : MINIMAL;
      if (G.bend_constraint_of_edge(e) == wanted) settled[pair] = 1;
    }
  }
  for (border_step tail_step : bend_arc_steps) {
    const std::size_t pair = static_cast<std::size_t>(N.pair_of_step[tail_step]);
    const border_step s = chosen[pair];
    if (s != NULL_BORDER_STEP)
      S.right_turns[s] += static_cast<int>(flow[static_cast<std::size_t>(N.bend_arc_of_pair[pair])]);
  }
  return S;
}

}  // namespace orth_network

int orth_plan_undi_graph::optimal_orth_for_fixed_embedding() {
  const bool talk = diagnostic_output_;
  if (talk)
    std::cout << "\n\nApplying the optimal-orthogonal layout algorithm ..."
              << "\n. Creating the flow-network ... " << std::flush;

  // The network reads no record, and refuses what the constraints ask
  // before any record is touched.
  const orth_network::requests R = orth_network::read_constraints(*this);
  const orth_network::network N = orth_network::build(*this, R);
  // Angles that the network leaves without an arc come out as 90 degrees.
  for (face f : all_faces())
    for (border_step s : f->border_steps) reset_border_step_info(s);

  if (talk)
    std::cout << "done"
              << "\n. Calculating the minumum-cost flow ... " << std::flush;
  const mcf::solution F = mcf::solve(N.nodes, N.arcs, N.balance);
  if (F.status != mcf::outcome::optimal) return INT_MAX;
  const int cost = static_cast<int>(F.cost);
  if (talk)
    std::cout << "done"
              << "\n. Translating to orthogonal representation ... " << std::flush;

  const orth_network::shape S = orth_network::read_flow(*this, R, N, F.flow);
  for (edge e : edges()) {
    const border_step s = border_step_moving_along_edge(e, source(e));
    const border_step t = opposite_border_step(s);
    record_for_write(s).angle = S.angle[s];
    record_for_write(t).angle = S.angle[t];
    const int right = S.right_turns[s];
    const int left = S.right_turns[t];
    if (right == 0 && left == 0) continue;
    list<int>& B = record_for_write(s).bends;
    for (int k = 0; k < right; ++k) B.append(0);
    for (int k = 0; k < left; ++k) B.append(1);
    list<int>& C = record_for_write(t).bends;
    for (int k = 0; k < left; ++k) C.append(0);
    for (int k = 0; k < right; ++k) C.append(1);
  }

  if (talk)
    std::cout << "done"
              << "\n. Algorithm completed\n"
              << std::flush;
  return cost;
}
