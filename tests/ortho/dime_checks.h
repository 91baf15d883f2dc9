#pragma once
// Helpers of the dimensioned representation's suites: orthogonal
// representations drawn from a sketch with coordinates, and geometric
// certificates of a dimensioned result.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"

namespace dime_test {

// A straight-line orthogonal sketch: node i at at[i], edges between given nodes.
struct sketch {
  std::vector<std::pair<int, int>> at;
  std::vector<std::pair<int, int>> edges;
};

// The heading from a to b of an axis-parallel segment.
inline heading_type heading_between(std::pair<int, int> a, std::pair<int, int> b) {
  if (a.first == b.first) return b.second > a.second ? NORTH : SOUTH;
  return b.first > a.first ? EAST : WEST;
}

inline double math_angle(std::pair<int, int> a, std::pair<int, int> b) {
  return std::atan2(static_cast<double>(b.second - a.second), static_cast<double>(b.first - a.first));
}

// The sketch as a graph whose rotations are anticlockwise around every node,
// so that every face has the region on its walker's right, as the embedded
// graph walks it. Node i has id i, edge j id j.
inline undi_graph graph_of(const sketch& S) {
  undi_graph G;
  std::vector<node> v;
  for (std::size_t i = 0; i < S.at.size(); ++i) v.push_back(G.new_node(static_cast<int>(i)));
  // The edge at a after which a new edge towards b keeps a's rotation sorted.
  auto place_after = [&](node a, node b) -> edge {
    const double want = math_angle(S.at[G.id(a)], S.at[G.id(b)]);
    edge best = NULL_EDGE;
    double best_gap = 10;
    for (edge e : G.adj_edges(a)) {
      const double ang = math_angle(S.at[G.id(a)], S.at[G.id(G.opposite(a, e))]);
      double gap = want - ang;
      while (gap <= 0) gap += 2 * M_PI;
      if (gap < best_gap) {
        best_gap = gap;
        best = e;
      }
    }
    return best;
  };
  for (std::size_t j = 0; j < S.edges.size(); ++j) {
    const node a = v[S.edges[j].first];
    const node b = v[S.edges[j].second];
    const edge ea = place_after(a, b);
    const edge eb = place_after(b, a);
    const int id = static_cast<int>(j);
    if (ea != NULL_EDGE && eb != NULL_EDGE)
      G.new_edge(a, ea, b, eb, id, 0);
    else if (ea != NULL_EDGE)
      G.new_edge(a, ea, b, id, 0);
    else if (eb != NULL_EDGE)
      G.new_edge(b, eb, a, id, 0);
    else
      G.new_edge(a, b, id);
  }
  return G;
}

// The orthogonal representation of the sketch: no bends, every angle read
// from the coordinates, the face that turns left as external face; no layout
// runs on it afterwards.
inline orth_plan_undi_graph orth_of(const sketch& S) {
  plan_undi_graph P(graph_of(S));
  orth_plan_undi_graph O(P, 2, false);
  auto at = [&](node u) { return S.at[O.id(u)]; };
  for (face f : O.all_faces())
    for (border_step s : O.border_steps(f)) {
      const border_step t = O.cyclic_succ_border_step(s);
      const heading_type in = heading_between(at(O.start_node(s)), at(O.stop_node(s)));
      const heading_type out = heading_between(at(O.start_node(t)), at(O.stop_node(t)));
      static const int angle_of_turn[4] = {2, 1, 4, 3};
      O.set_bends_of_border_step(s, list<int>());
      O.set_angle_of_border_step(s, angle_of_turn[((out - in) % 4 + 4) % 4]);
    }
  O.freeze_layout();
  O.set_external_face(O.find_external_face());
  return O;
}

// The heading that the sketch gives to O's reference step.
inline heading_type reference_heading(const sketch& S, const orth_plan_undi_graph& O) {
  const border_step r = O.reference_border_step();
  return heading_between(S.at[O.id(O.start_node(r))], S.at[O.id(O.stop_node(r))]);
}

// The unit square 0 (0,0), 1 (1,0), 2 (1,1), 3 (0,1).
inline sketch unit_square() {
  return sketch{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}};
}

// A grid of rows x cols nodes at unit distances; node r * cols + c at (c, r).
inline sketch grid(int rows, int cols) {
  sketch S;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) S.at.push_back({c, r});
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int i = r * cols + c;
      if (c + 1 < cols) S.edges.push_back({i, i + 1});
      if (r + 1 < rows) S.edges.push_back({i, i + cols});
    }
  return S;
}

// Every step has a heading, the next step of a face heads where the step
// leads, opposite steps of a straight edge head opposite ways, every edge is
// straight and axis-parallel in the heading of its steps, positions are
// integers and distinct, and no two edges cross or overlap but at a shared end.
inline testing::AssertionResult is_dimensioned(const dime_orth_plan_undi_graph& D) {
  for (face f : D.all_faces())
    for (border_step s : D.border_steps(f)) {
      const heading_type h = D.initial_heading_of_border_step(s);
      if (h < 0 || h > 3) return testing::AssertionFailure() << "a step without heading";
      if (D.heading_after_border_step(s) != D.initial_heading_of_border_step(D.cyclic_succ_border_step(s)))
        return testing::AssertionFailure() << "a face walk that does not close on its headings";
    }
  std::set<std::pair<double, double>> seen;
  for (node v : D.nodes()) {
    const point p = D.position_of_node(v);
    if (p.xcoord() != std::floor(p.xcoord()) || p.ycoord() != std::floor(p.ycoord()))
      return testing::AssertionFailure() << "node " << D.id(v) << " off the integers";
    if (!seen.insert({p.xcoord(), p.ycoord()}).second)
      return testing::AssertionFailure() << "two nodes at " << p;
  }
  struct seg {
    double x1, y1, x2, y2;
    node a, b;
  };
  std::vector<seg> segs;
  for (edge e : D.edges()) {
    if (D.number_of_bends(e) != 0) return testing::AssertionFailure() << "a bent edge";
    const node a = D.source(e);
    const node b = D.target(e);
    const point pa = D.position_of_node(a);
    const point pb = D.position_of_node(b);
    const heading_type h = D.position_of_node_with_respect_to_edge(e, a);
    const heading_type back = D.position_of_node_with_respect_to_edge(e, b);
    if (back != (h + 2) % 4)
      return testing::AssertionFailure() << "edge " << D.id(e) << ": steps not opposite";
    const double dx = pb.xcoord() - pa.xcoord();
    const double dy = pb.ycoord() - pa.ycoord();
    const bool ok = (h == NORTH && dx == 0 && dy >= 1) || (h == SOUTH && dx == 0 && dy <= -1) ||
                    (h == EAST && dy == 0 && dx >= 1) || (h == WEST && dy == 0 && dx <= -1);
    if (!ok)
      return testing::AssertionFailure()
             << "edge " << D.id(e) << " from " << pa << " to " << pb << " heading " << D.heading_name(h);
    segs.push_back({std::min(pa.xcoord(), pb.xcoord()), std::min(pa.ycoord(), pb.ycoord()),
                    std::max(pa.xcoord(), pb.xcoord()), std::max(pa.ycoord(), pb.ycoord()), a, b});
  }
  for (std::size_t i = 0; i < segs.size(); ++i)
    for (std::size_t j = i + 1; j < segs.size(); ++j) {
      const seg& s = segs[i];
      const seg& t = segs[j];
      const double ix1 = std::max(s.x1, t.x1), ix2 = std::min(s.x2, t.x2);
      const double iy1 = std::max(s.y1, t.y1), iy2 = std::min(s.y2, t.y2);
      if (ix1 > ix2 || iy1 > iy2) continue;  // the boxes do not meet
      // They meet in one point that is an end both share, or not at all.
      const bool one_point = ix1 == ix2 && iy1 == iy2;
      auto is_end = [&](const seg& g, node u) { return u == g.a || u == g.b; };
      bool shared = false;
      for (node u : {s.a, s.b})
        if (is_end(t, u)) {
          const point p = D.position_of_node(u);
          shared = shared || (p.xcoord() == ix1 && p.ycoord() == iy1);
        }
      if (!(one_point && shared)) return testing::AssertionFailure() << "two edges cross or overlap";
    }
  return testing::AssertionSuccess();
}

// The positions by node id.
inline std::map<int, std::pair<int, int>> positions(const dime_orth_plan_undi_graph& D) {
  std::map<int, std::pair<int, int>> m;
  for (node v : D.nodes()) {
    const point p = D.position_of_node(v);
    m[D.id(v)] = {static_cast<int>(p.xcoord()), static_cast<int>(p.ycoord())};
  }
  return m;
}

// ---------------------------------------------------------------- positions with regular faces

// Every edge of O is still there by its id and runs O's way: it is directed
// exactly when O's is, and neither its target nor its stop carries the id of
// O's source or start (nor its source or start that of O's target or stop).
// A piece with a new end (a fork or bend node) may hold the id.
inline testing::AssertionResult keeps_directions(const dime_orth_plan_undi_graph& D,
                                                 const orth_plan_undi_graph& O) {
  for (edge q : O.edges()) {
    const edge r = D.find_edge(O.id(q));
    if (r == NULL_EDGE) return testing::AssertionFailure() << "edge " << O.id(q) << " is gone";
    if (D.id(D.target(r)) == O.id(O.source(q)) || D.id(D.source(r)) == O.id(O.target(q)))
      return testing::AssertionFailure() << "edge " << O.id(q) << " turned round";
    if ((D.start(r) == NULL_NODE) != (O.start(q) == NULL_NODE))
      return testing::AssertionFailure() << "edge " << O.id(q) << " changed its directedness";
    if (O.start(q) != NULL_NODE &&
        (D.id(D.stop(r)) == O.id(O.start(q)) || D.id(D.start(r)) == O.id(O.stop(q))))
      return testing::AssertionFailure() << "edge " << O.id(q) << " directed the other way";
  }
  return testing::AssertionSuccess();
}

// What dimensioning added to O carries the markers that tell it apart: one
// node with marker 1 per bend left after the sides of the nodes are folded,
// every item of the face cuts (19 to 22) or of the regularization (23 to 30)
// marker 2, the latter also 45 (a dummy node may split an edge of the
// graph); nothing else is new but the fork nodes and pieces of the folds, and
// the nodes of O keep their markers.
inline testing::AssertionResult marks_what_it_added(const dime_orth_plan_undi_graph& D,
                                                    const orth_plan_undi_graph& O, int algorithm) {
  orth_plan_undi_graph folded(O);
  for (node v : folded.all_nodes()) folded.compress_edges_on_node_sides(v);
  const int bends = folded.number_of_bends();
  const bool regular = algorithm >= 23;
  int bend_nodes = 0, dummy_nodes = 0, dummy_edges = 0, split_edges = 0;
  for (node v : D.nodes()) {
    const node w = folded.find_node(D.id(v));
    const bool bend = D.node_has_marker(v, MARKER_BEND_NODE);
    const bool dummy = D.node_has_marker(v, MARKER_DUMMY);
    const bool regularized = D.node_has_marker(v, MARKER_REGULARIZATION);
    if (w != NULL_NODE) {
      if (D.markers(v) != folded.markers(w))
        return testing::AssertionFailure() << "node " << D.id(v) << " changed its markers";
      continue;
    }
    if (bend == dummy) return testing::AssertionFailure() << "node " << D.id(v) << ": neither bend nor dummy";
    if (dummy && regularized != regular)
      return testing::AssertionFailure() << "node " << D.id(v) << ": marker 45 wrong";
    bend_nodes += bend;
    dummy_nodes += dummy;
    // A dummy node on an edge of the graph splits it in two.
    if (dummy) {
      int kept = 0;
      for (edge e : D.adj_edges(v)) kept += !D.edge_has_marker(e, MARKER_DUMMY);
      if (kept != 0 && kept != 2)
        return testing::AssertionFailure()
               << "dummy node " << D.id(v) << " with " << kept << " edges of the graph";
      split_edges += kept / 2;
    }
  }
  for (edge e : D.edges()) {
    const bool dummy = D.edge_has_marker(e, MARKER_DUMMY);
    const bool regularized = D.edge_has_marker(e, MARKER_REGULARIZATION);
    if (dummy) ++dummy_edges;
    if (regularized != (dummy && regular))
      return testing::AssertionFailure() << "edge " << D.id(e) << ": markers 2 and 45 disagree";
  }
  if (bend_nodes != bends)
    return testing::AssertionFailure() << bend_nodes << " bend nodes for " << bends << " bends";
  if (D.number_of_nodes() != folded.number_of_nodes() + bends + dummy_nodes)
    return testing::AssertionFailure() << "nodes that are neither the folded graph's, bends nor dummies";
  if (D.number_of_edges() != folded.number_of_edges() + bends + dummy_edges + split_edges)
    return testing::AssertionFailure()
           << "edges that are neither the folded graph's, bend pieces nor dummies";
  return testing::AssertionSuccess();
}

}  // namespace dime_test

// ---------------------------------------------------------------- node expansion
#include <algorithm>

namespace dime_test {

// A certificate of node expansion, from the geometry alone. X is the result
// of expanding the source D with widths W and heights H (arrays on D), owner
// the node map on X. It holds when every step has a heading and every face
// walk closes on them; every edge is straight, axis-parallel in the heading
// of its steps, at integer ends; every node of size (W > 0 or H > 0) is a box
// [x, x + W] x [y, y + H] whose south-west corner carries its id, whose nodes
// all lie on its border and whose own edges cover each side exactly (with
// unit_sides: in unit pieces, but for the second side of a segment); boxes
// do not meet; an edge that leaves a box leaves it at a point of the side
// its heading points out of and meets no box elsewhere; edges outside boxes
// are at least min_length long and meet other such edges only at ends.
inline testing::AssertionResult is_expanded(const dime_orth_plan_undi_graph& D, const node_array<int>& W,
                                            const node_array<int>& H, const dime_orth_plan_undi_graph& X,
                                            const node_map<node>& owner, bool unit_sides = false,
                                            int min_length = 1) {
  using testing::AssertionFailure;
  for (face f : X.all_faces())
    for (border_step s : X.border_steps(f)) {
      const heading_type h = X.initial_heading_of_border_step(s);
      if (h < 0 || h > 3) return AssertionFailure() << "a step without heading";
      if (X.heading_after_border_step(s) != X.initial_heading_of_border_step(X.cyclic_succ_border_step(s)))
        return AssertionFailure() << "a face walk that does not close on its headings";
    }
  for (node v : X.nodes()) {
    const point p = X.position_of_node(v);
    if (p.xcoord() != std::floor(p.xcoord()) || p.ycoord() != std::floor(p.ycoord()))
      return AssertionFailure() << "node " << X.id(v) << " off the integers";
  }
  struct box {
    node super;
    double x1, y1, x2, y2;
  };
  std::map<node, box> boxes;
  for (node v : D.nodes()) {
    const int w = W[v] > 0 ? W[v] : 0;
    const int h = H[v] > 0 ? H[v] : 0;
    if (w == 0 && h == 0) continue;
    const node u = X.find_node(D.id(v));
    if (u == NULL_NODE || owner[u] != v) return AssertionFailure() << "supernode " << D.id(v) << " lost";
    const point p = X.position_of_node(u);
    boxes[v] = box{v, p.xcoord(), p.ycoord(), p.xcoord() + w, p.ycoord() + h};
  }
  auto in_box = [&](node u) -> const box* {
    const node v = owner[u];
    auto it = boxes.find(v);
    return it == boxes.end() ? nullptr : &it->second;
  };
  for (node u : X.nodes()) {
    const node v = owner[u];
    if (v != NULL_NODE && boxes.count(v) == 0 && D.id(v) != X.id(u))
      return AssertionFailure() << "node " << X.id(u) << " maps to a node without size of another id";
    const box* b = in_box(u);
    if (b == nullptr) continue;
    const point p = X.position_of_node(u);
    const bool on_x = p.xcoord() == b->x1 || p.xcoord() == b->x2;
    const bool on_y = p.ycoord() == b->y1 || p.ycoord() == b->y2;
    const bool inside =
        p.xcoord() >= b->x1 && p.xcoord() <= b->x2 && p.ycoord() >= b->y1 && p.ycoord() <= b->y2;
    if (!inside || !(on_x || on_y))
      return AssertionFailure() << "node " << X.id(u) << " of box " << D.id(v) << " at " << p
                                << " off its border";
  }
  // Per box and side, the pieces its own edges cover.
  std::map<node, std::vector<std::vector<std::pair<double, double>>>> cover;
  for (auto& kv : boxes) cover[kv.first].assign(4, {});
  struct seg {
    double x1, y1, x2, y2;
    edge e;
  };
  std::vector<seg> free_edges;
  for (edge e : X.edges()) {
    if (X.number_of_bends(e) != 0) return AssertionFailure() << "a bent edge";
    const node a = X.source(e);
    const node b = X.target(e);
    const point pa = X.position_of_node(a);
    const point pb = X.position_of_node(b);
    const heading_type h = X.position_of_node_with_respect_to_edge(e, a);
    if (X.position_of_node_with_respect_to_edge(e, b) != (h + 2) % 4)
      return AssertionFailure() << "edge " << X.id(e) << ": steps not opposite";
    const double dx = pb.xcoord() - pa.xcoord();
    const double dy = pb.ycoord() - pa.ycoord();
    const bool ok = (h == NORTH && dx == 0 && dy >= 0) || (h == SOUTH && dx == 0 && dy <= 0) ||
                    (h == EAST && dy == 0 && dx >= 0) || (h == WEST && dy == 0 && dx <= 0);
    if (!ok)
      return AssertionFailure() << "edge " << X.id(e) << " from " << pa << " to " << pb << " heading "
                                << X.heading_name(h);
    const double len = std::fabs(dx) + std::fabs(dy);
    const box* ba = in_box(a);
    const box* bb = in_box(b);
    if (ba != nullptr && ba == bb) {
      // An edge of the box: on one side, or a join of length 0.
      if (len == 0) continue;
      const box& B = *ba;
      int side = -1;
      if (dy == 0 && pa.ycoord() == B.y1) side = SOUTH;
      if (dy == 0 && pa.ycoord() == B.y2 && side < 0) side = NORTH;
      if (dx == 0 && pa.xcoord() == B.x1) side = WEST;
      if (dx == 0 && pa.xcoord() == B.x2 && side < 0) side = EAST;
      if (side < 0)
        return AssertionFailure() << "edge " << X.id(e) << " of box " << X.id(a) << " off its sides";
      if (unit_sides && len != 1 && B.x1 != B.x2 && B.y1 != B.y2)
        return AssertionFailure() << "edge " << X.id(e) << " of box " << X.id(a) << " of length " << len;
      const bool horizontal = dy == 0;
      const double lo = horizontal ? std::min(pa.xcoord(), pb.xcoord()) : std::min(pa.ycoord(), pb.ycoord());
      const double hi = horizontal ? std::max(pa.xcoord(), pb.xcoord()) : std::max(pa.ycoord(), pb.ycoord());
      cover[B.super][static_cast<std::size_t>(side)].push_back({lo, hi});
      // A degenerate box has both sides on one line: the edge covers both.
      if (horizontal && B.y1 == B.y2) cover[B.super][side == SOUTH ? NORTH : SOUTH].push_back({lo, hi});
      if (!horizontal && B.x1 == B.x2) cover[B.super][side == WEST ? EAST : WEST].push_back({lo, hi});
      continue;
    }
    if (len < min_length)
      return AssertionFailure() << "edge " << X.id(e) << " of length " << len << " below " << min_length;
    // An end in a box lies on the side the edge leaves from.
    for (node u : {a, b}) {
      const box* B = in_box(u);
      if (B == nullptr) continue;
      const point p = X.position_of_node(u);
      const heading_type out = X.position_of_node_with_respect_to_edge(e, u);
      const bool on_side = (out == NORTH && p.ycoord() == B->y2) || (out == SOUTH && p.ycoord() == B->y1) ||
                           (out == EAST && p.xcoord() == B->x2) || (out == WEST && p.xcoord() == B->x1);
      if (!on_side)
        return AssertionFailure() << "edge " << X.id(e) << " leaves box " << D.id(B->super) << " at " << p
                                  << " heading " << X.heading_name(out);
    }
    free_edges.push_back({std::min(pa.xcoord(), pb.xcoord()), std::min(pa.ycoord(), pb.ycoord()),
                          std::max(pa.xcoord(), pb.xcoord()), std::max(pa.ycoord(), pb.ycoord()), e});
  }
  for (auto& kv : boxes) {
    const box& B = kv.second;
    const double length[4] = {B.x2 - B.x1, B.y2 - B.y1, B.x2 - B.x1, B.y2 - B.y1};
    const double start[4] = {B.x1, B.y1, B.x1, B.y1};
    for (int side = 0; side < 4; ++side) {
      auto pieces = cover[kv.first][static_cast<std::size_t>(side)];
      std::sort(pieces.begin(), pieces.end());
      double reach = start[side];
      for (auto& pc : pieces) {
        if (pc.first > reach) break;
        reach = std::max(reach, pc.second);
      }
      if (reach != start[side] + length[side])
        return AssertionFailure() << "side " << X.heading_name(side) << " of box " << D.id(kv.first)
                                  << " not covered by its edges";
    }
  }
  // Boxes apart, closed rectangles included.
  std::vector<box> all;
  for (auto& kv : boxes) all.push_back(kv.second);
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      const box& s = all[i];
      const box& t = all[j];
      if (s.x1 <= t.x2 && t.x1 <= s.x2 && s.y1 <= t.y2 && t.y1 <= s.y2)
        return AssertionFailure() << "boxes " << D.id(s.super) << " and " << D.id(t.super) << " meet";
    }
  // Free edges meet a box only at their own end in it.
  for (const seg& g : free_edges)
    for (const box& B : all) {
      const double ix1 = std::max(g.x1, B.x1), ix2 = std::min(g.x2, B.x2);
      const double iy1 = std::max(g.y1, B.y1), iy2 = std::min(g.y2, B.y2);
      if (ix1 > ix2 || iy1 > iy2) continue;
      bool at_own_end = false;
      for (node u : {X.source(g.e), X.target(g.e)}) {
        const point p = X.position_of_node(u);
        at_own_end = at_own_end || (owner[u] == B.super && ix1 == ix2 && iy1 == iy2 && p.xcoord() == ix1 &&
                                    p.ycoord() == iy1);
      }
      if (!at_own_end) return AssertionFailure() << "edge " << X.id(g.e) << " passes box " << D.id(B.super);
    }
  // Free edges meet each other only at a point that ends both.
  std::vector<std::size_t> order(free_edges.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t i, std::size_t j) { return free_edges[i].x1 < free_edges[j].x1; });
  for (std::size_t oi = 0; oi < order.size(); ++oi)
    for (std::size_t oj = oi + 1; oj < order.size(); ++oj) {
      const seg& s = free_edges[order[oi]];
      const seg& t = free_edges[order[oj]];
      if (t.x1 > s.x2) break;
      const double ix1 = std::max(s.x1, t.x1), ix2 = std::min(s.x2, t.x2);
      const double iy1 = std::max(s.y1, t.y1), iy2 = std::min(s.y2, t.y2);
      if (ix1 > ix2 || iy1 > iy2) continue;
      auto ends_at = [&](const seg& g) {
        return (g.x1 == ix1 && g.y1 == iy1) || (g.x2 == ix1 && g.y2 == iy1);
      };
      if (!(ix1 == ix2 && iy1 == iy2 && ends_at(s) && ends_at(t)))
        return AssertionFailure() << "edges " << X.id(s.e) << " and " << X.id(t.e) << " cross or overlap";
    }
  return testing::AssertionSuccess();
}

}  // namespace dime_test

// ---------------------------------------------------------------- sketches placed as drawn, with bends
namespace dime_test {

// The sketch as a dimensioned representation without a dimensioning run:
// every node at its point, every step headed as drawn. Then each node of
// `bends` (degree 2, in the order given) is welded away by the orthogonal
// weld and its point becomes a bend point of the welded edge (none at a
// straight corner). Node i keeps id i.
inline dime_orth_plan_undi_graph placed(const sketch& S, const std::vector<int>& bends = {}) {
  using pt = std::pair<int, int>;
  undi_graph one;
  one.new_node();
  dime_orth_plan_undi_graph D(one, 19);
  D.orth_plan_undi_graph::copy_from(orth_of(S));
  D.local_renew();
  // Every edge's polyline by edge id, from the end `from` to the end `to`.
  struct poly {
    int from, to;
    std::vector<pt> points;
  };
  std::map<int, poly> line;
  for (edge e : D.edges()) line[D.id(e)] = poly{D.id(D.source(e)), D.id(D.target(e)), {}};
  auto from_end = [&](edge e, int end) {
    poly p = line[D.id(e)];
    if (p.from != end) {
      std::swap(p.from, p.to);
      p.points.assign(p.points.rbegin(), p.points.rend());
    }
    return p;
  };
  for (int b : bends) {
    const node v = D.find_node(b);
    const edge e1 = D.first_adj_edge(v), e2 = D.last_adj_edge(v);
    const int a = D.id(D.opposite(v, e1)), c = D.id(D.opposite(v, e2));
    poly p1 = from_end(e1, a);
    const poly p2 = from_end(e2, b);
    const pt before = p1.points.empty() ? S.at[a] : p1.points.back();
    const pt after = p2.points.empty() ? S.at[c] : p2.points.front();
    if (heading_between(before, S.at[b]) != heading_between(S.at[b], after)) p1.points.push_back(S.at[b]);
    p1.points.insert(p1.points.end(), p2.points.begin(), p2.points.end());
    const edge e = D.orth_plan_undi_graph::weld_edges_at_node(v);
    line[D.id(e)] = poly{a, c, p1.points};
  }
  for (node v : D.nodes()) D.set_position_of_node(v, point(S.at[D.id(v)].first, S.at[D.id(v)].second));
  for (edge e : D.edges()) {
    const node s = D.source(e), t = D.target(e);
    const poly p = from_end(e, D.id(s));
    list<point> L;
    for (const pt& q : p.points) L.append(point(q.first, q.second));
    D.set_position_of_bends_along_edge(e, s, L);
    const pt first = p.points.empty() ? S.at[D.id(t)] : p.points.front();
    const pt last = p.points.empty() ? S.at[D.id(s)] : p.points.back();
    D.set_heading_of_border_step(D.border_step_moving_along_edge(e, s),
                                 heading_between(S.at[D.id(s)], first));
    D.set_heading_of_border_step(D.border_step_moving_along_edge(e, t), heading_between(S.at[D.id(t)], last));
  }
  return D;
}

// Headings agree with the coordinates: every step has a heading and the
// next step of its face heads where the step leads; every edge has as many
// bend points as bends, and walking it from either end each segment is
// axis-parallel, of positive length and in the heading reached by the
// step's heading and the bends passed so far.
inline testing::AssertionResult placed_consistently(const dime_orth_plan_undi_graph& D) {
  for (face f : D.all_faces())
    for (border_step s : D.border_steps(f)) {
      const heading_type h = D.initial_heading_of_border_step(s);
      if (h < 0 || h > 3)
        return testing::AssertionFailure() << "edge " << D.id(D.owner_edge(s)) << ": a step without heading";
      if (D.heading_after_border_step(s) != D.initial_heading_of_border_step(D.cyclic_succ_border_step(s)))
        return testing::AssertionFailure()
               << "edge " << D.id(D.owner_edge(s)) << ": a face walk that does not close on its headings";
    }
  for (edge e : D.edges())
    for (node v : {D.source(e), D.target(e)}) {
      const border_step s = D.border_step_moving_along_edge(e, v);
      const list<int> B = D.bends_of_border_step(s);
      const list<point> P = D.position_of_bends_along_edge(e, v);
      if (B.size() != P.size())
        return testing::AssertionFailure()
               << "edge " << D.id(e) << ": " << B.size() << " bends, " << P.size() << " bend points";
      std::vector<point> pts{D.position_of_node(v)};
      pts.insert(pts.end(), P.begin(), P.end());
      pts.push_back(D.position_of_node(D.opposite(v, e)));
      std::vector<int> turns(B.begin(), B.end());
      heading_type h = D.initial_heading_of_border_step(s);
      for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const double dx = pts[i + 1].xcoord() - pts[i].xcoord();
        const double dy = pts[i + 1].ycoord() - pts[i].ycoord();
        const bool ok = (h == NORTH && dx == 0 && dy > 0) || (h == SOUTH && dx == 0 && dy < 0) ||
                        (h == EAST && dy == 0 && dx > 0) || (h == WEST && dy == 0 && dx < 0);
        if (!ok)
          return testing::AssertionFailure()
                 << "edge " << D.id(e) << " from node " << D.id(v) << ": segment " << pts[i] << " to "
                 << pts[i + 1] << " does not head " << D.heading_name(h);
        if (i < turns.size()) h = D.heading_after_bend(h, turns[i]);
      }
    }
  return testing::AssertionSuccess();
}

}  // namespace dime_test

// ---------------------------------------------------------------- boxes of expanded nodes
// (appended block: helpers of the suites of boxes and of thick edges spread)

#include <algorithm>

namespace dime_test {

// The edge between the nodes of ids a and b; none.
inline edge edge_of(const dime_orth_plan_undi_graph& D, int a, int b) {
  const node v = D.find_node(a);
  if (v == NULL_NODE) return NULL_EDGE;
  for (edge e : D.adj_edges(v))
    if (D.id(D.opposite(v, e)) == b) return e;
  return NULL_EDGE;
}

inline std::pair<int, int> xy_of(const dime_orth_plan_undi_graph& D, node v) {
  const point p = D.position_of_node(v);
  return {static_cast<int>(p.xcoord()), static_cast<int>(p.ycoord())};
}

// Every edge runs from its source to its target in the heading of its step
// leaving the source, straight and axis-parallel; zero-length edges allowed.
inline testing::AssertionResult edges_follow_headings(const dime_orth_plan_undi_graph& D) {
  for (edge e : D.edges()) {
    if (D.number_of_bends(e) != 0) return testing::AssertionFailure() << "edge " << D.id(e) << " is bent";
    const auto a = xy_of(D, D.source(e));
    const auto b = xy_of(D, D.target(e));
    const heading_type h = D.position_of_node_with_respect_to_edge(e, D.source(e));
    if (D.position_of_node_with_respect_to_edge(e, D.target(e)) != (h + 2) % 4)
      return testing::AssertionFailure() << "edge " << D.id(e) << ": steps not opposite";
    const int dx = b.first - a.first, dy = b.second - a.second;
    const bool ok = (h == NORTH && dx == 0 && dy >= 0) || (h == SOUTH && dx == 0 && dy <= 0) ||
                    (h == EAST && dy == 0 && dx >= 0) || (h == WEST && dy == 0 && dx <= 0);
    if (!ok)
      return testing::AssertionFailure()
             << "edge " << D.id(e) << " from (" << a.first << "," << a.second << ") to (" << b.first << ","
             << b.second << ") heading " << D.heading_name(h);
  }
  return testing::AssertionSuccess();
}

// Node expansion's boxes, checked from positions and the node map only:
// every supernode (width or height above 0) has its box at its own node's
// position, W x H (a segment when one is 0); the nodes mapping to it are
// exactly the integer points of the box's boundary, once each, all marked 46,
// and the edges between them are the unit edges along the boundary; boxes do
// not meet; every other edge leaves a box from the side its heading names
// and meets no box anywhere else.
inline testing::AssertionResult boxes_hold(const dime_orth_plan_undi_graph& X,
                                           const dime_orth_plan_undi_graph& S, const node_array<int>& W,
                                           const node_array<int>& H, const node_map<node>& M) {
  struct box {
    int x, y, w, h;
    node v;
  };
  std::vector<box> boxes;
  std::map<node, std::size_t> box_of;
  for (node v : S.nodes()) {
    if (W[v] <= 0 && H[v] <= 0) continue;
    const node u = X.find_node(S.id(v));
    if (u == NULL_NODE) return testing::AssertionFailure() << "supernode " << S.id(v) << " is gone";
    const auto p = xy_of(X, u);
    const box b{p.first, p.second, std::max(W[v], 0), std::max(H[v], 0), v};
    box_of[v] = boxes.size();
    boxes.push_back(b);
    std::set<std::pair<int, int>> points;
    int count = 0;
    for (node n : X.nodes()) {
      if (M.get(n) != v) continue;
      ++count;
      if (!X.node_has_marker(n, 46)) return testing::AssertionFailure() << "a box node without marker 46";
      const auto q = xy_of(X, n);
      const bool on_x = (q.first == b.x || q.first == b.x + b.w) && q.second >= b.y && q.second <= b.y + b.h;
      const bool on_y = (q.second == b.y || q.second == b.y + b.h) && q.first >= b.x && q.first <= b.x + b.w;
      if (!on_x && !on_y)
        return testing::AssertionFailure()
               << "box " << S.id(v) << ": node at (" << q.first << "," << q.second << ") off its boundary";
      points.insert(q);
    }
    const int perimeter = b.w > 0 && b.h > 0 ? 2 * (b.w + b.h) : b.w + b.h + 1;
    if (count != perimeter || static_cast<int>(points.size()) != perimeter)
      return testing::AssertionFailure() << "box " << S.id(v) << ": " << count << " nodes on "
                                         << points.size() << " points, not " << perimeter;
    int sides = 0;
    for (edge e : X.edges()) {
      if (M.get(X.source(e)) != v || M.get(X.target(e)) != v) continue;
      const auto a = xy_of(X, X.source(e)), c = xy_of(X, X.target(e));
      if (std::abs(a.first - c.first) + std::abs(a.second - c.second) != 1)
        return testing::AssertionFailure() << "box " << S.id(v) << ": a side edge not of unit length";
      ++sides;
    }
    const int side_edges = b.w > 0 && b.h > 0 ? 2 * (b.w + b.h) : b.w + b.h;
    if (sides != side_edges)
      return testing::AssertionFailure()
             << "box " << S.id(v) << ": " << sides << " side edges, not " << side_edges;
  }
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const box &a = boxes[i], &b = boxes[j];
      if (a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h)
        return testing::AssertionFailure() << "boxes " << S.id(a.v) << " and " << S.id(b.v) << " meet";
    }
  for (edge e : X.edges()) {
    const node s = X.source(e), t = X.target(e);
    const node vs = M.get(s), vt = M.get(t);
    if (vs != NULL_NODE && vs == vt && box_of.count(vs)) continue;  // a side of a box
    const auto a = xy_of(X, s), c = xy_of(X, t);
    for (node end : {s, t}) {
      const node v = M.get(end);
      if (v == NULL_NODE || !box_of.count(v)) continue;
      const box& b = boxes[box_of[v]];
      const auto p = xy_of(X, end);
      const heading_type h = X.position_of_node_with_respect_to_edge(e, end);
      const bool on_side = (h == NORTH && p.second == b.y + b.h) || (h == SOUTH && p.second == b.y) ||
                           (h == EAST && p.first == b.x + b.w) || (h == WEST && p.first == b.x);
      if (!on_side)
        return testing::AssertionFailure() << "edge " << X.id(e) << " leaves box " << S.id(v) << " heading "
                                           << X.heading_name(h) << " from another side";
    }
    const int x1 = std::min(a.first, c.first), x2 = std::max(a.first, c.first);
    const int y1 = std::min(a.second, c.second), y2 = std::max(a.second, c.second);
    for (const box& b : boxes) {
      const int ix1 = std::max(x1, b.x), ix2 = std::min(x2, b.x + b.w);
      const int iy1 = std::max(y1, b.y), iy2 = std::min(y2, b.y + b.h);
      if (ix1 > ix2 || iy1 > iy2) continue;
      // Only an end of the edge attached to this box may touch it.
      bool attached_end = false;
      for (node end : {s, t})
        attached_end = attached_end || (M.get(end) == b.v && xy_of(X, end) == std::make_pair(ix1, iy1));
      if (!(ix1 == ix2 && iy1 == iy2 && attached_end))
        return testing::AssertionFailure() << "edge " << X.id(e) << " passes through box " << S.id(b.v);
    }
  }
  return testing::AssertionSuccess();
}

// No node of a box meets two edges leaving the box: the edges attached to a
// box lie on distinct points of its sides.
inline testing::AssertionResult attachments_are_distinct(const dime_orth_plan_undi_graph& X,
                                                         const node_map<node>& M) {
  for (node n : X.nodes()) {
    const node v = M.get(n);
    if (v == NULL_NODE || !X.node_has_marker(n, 46)) continue;
    int out = 0;
    for (edge e : X.adj_edges(n))
      if (M.get(X.opposite(n, e)) != v) ++out;
    if (out > 1) return testing::AssertionFailure() << "box node " << X.id(n) << " meets " << out << " edges";
  }
  return testing::AssertionSuccess();
}

}  // namespace dime_test

namespace dime_test {

// Widths and heights of D's nodes by id (0 for the others).
struct sizes {
  node_array<int> W, H;
  sizes(const dime_orth_plan_undi_graph& D, const std::map<int, std::pair<int, int>>& by_id)
      : W(D.nodes_and_edges(), 0), H(D.nodes_and_edges(), 0) {
    for (const auto& [id, wh] : by_id) {
      W[D.find_node(id)] = wh.first;
      H[D.find_node(id)] = wh.second;
    }
  }
};

// The thickness of the step of the edge between ids a and b leaving a, and of
// its other step.
inline void thicken(dime_orth_plan_undi_graph& D, int a, int b, int t_here, int t_back) {
  const edge e = edge_of(D, a, b);
  D.set_thickness_of_border_step(D.border_step_moving_along_edge(e, D.find_node(a)), t_here);
  D.set_thickness_of_border_step(D.border_step_moving_along_edge(e, D.find_node(b)), t_back);
}

// Node expansion up to the boxes: a copy of the source at the new positions,
// every supernode grown into its box, with the room made by thickness
// (plain), centred, or by pins.
struct expansion {
  enum form { plain = 0, centred = 1, with_pins = 2 };
  dime_orth_plan_undi_graph X;
  node_map<node> M;
  node_array<point> at;
  node_array<dime_orth_plan_undi_graph::struct_expansion_offsets> pie;
  expansion(const dime_orth_plan_undi_graph& S, const sizes& z, int room = plain) : X(S) {
    M.init(X.nodes_and_edges(), NULL_NODE);
    if (room == plain) S.make_room_for_expanded_nodes(z.W, z.H, at, pie);
    if (room == centred) S.make_room_for_expanded_nodes_centred(z.W, z.H, at, pie);
    if (room == with_pins) S.make_room_for_expanded_nodes_with_pins(z.W, z.H, at, pie);
    for (node v : S.nodes()) X.set_position_of_node(X.find_node(S.id(v)), at[v]);
    X.expand_nodes_into_boxes(S, z.W, z.H, at, pie, M);
  }
};

}  // namespace dime_test

// ---------------------------------------------------------------- readable state
// (appended block: what a refused edit must leave as it was)

#include <sstream>

#include "orth_graph_state.h"

namespace dime_test {

// What a caller can read of a dimensioned representation, as text: the
// orthogonal state, the frozen flag and initial heading, every node's
// position, every edge's bend points from its source and every step's
// heading, face by face. O(n + m + bends)
inline std::string dime_graph_state(const dime_orth_plan_undi_graph& D) {
  std::ostringstream os;
  os << kgl_test::orth_graph_state(D);
  os << "positions" << (D.positions_are_frozen() ? " frozen" : "") << ", initial heading "
     << D.initial_heading() << ":";
  for (node v : D.nodes()) os << " " << D.id(v) << "@" << D.position_of_node(v);
  os << "\nbend points:";
  for (edge e : D.edges()) {
    os << " " << D.id(e) << "[";
    for (const point& p : D.position_of_bends_along_edge(e, D.source(e))) os << p;
    os << "]";
  }
  os << "\nheadings:\n";
  for (face f : D.all_faces()) {
    os << "  " << D.id(f) << ":";
    for (border_step s : D.border_steps(f)) os << " " << D.initial_heading_of_border_step(s);
    os << "\n";
  }
  return os.str();
}

}  // namespace dime_test
