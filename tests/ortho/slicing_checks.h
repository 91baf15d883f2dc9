#pragma once
// Helpers of the slicing and packing suites: dimensioned representations
// that lie exactly on a sketch, and a geometric certificate of a sliced graph.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "_zx4_dime_rect_utils.h"
#include "dime_checks.h"

namespace slicing_test {

using dime_test::sketch;

// The sketch's graph with the sketch's positions and the headings its
// segments show; no dimensioning algorithm runs.
inline std::unique_ptr<dime_orth_plan_undi_graph> dime_of(const sketch& S) {
  const orth_plan_undi_graph O = dime_test::orth_of(S);
  // Any start will do: its shape and records are replaced at once.
  auto D = std::make_unique<dime_orth_plan_undi_graph>(dime_test::orth_of(dime_test::unit_square()), 21);
  D->orth_plan_undi_graph::copy_from(O);
  D->local_renew();
  for (face f : D->all_faces())
    for (border_step s : D->border_steps(f))
      D->set_heading_of_border_step(
          s, dime_test::heading_between(S.at[D->id(D->start_node(s))], S.at[D->id(D->stop_node(s))]));
  for (node v : D->nodes()) D->set_position_of_node(v, point(S.at[D->id(v)].first, S.at[D->id(v)].second));
  return D;
}

// A point in slicing coordinates: slope 0 turns the plane a quarter clockwise.
inline std::pair<double, double> turned(point p, int slope) {
  if (slope == 1) return {p.xcoord(), p.ycoord()};
  return {p.ycoord(), -p.xcoord()};
}

// The heading of a segment of positive length, from a to b.
inline heading_type direction(std::pair<double, double> a, std::pair<double, double> b) {
  if (a.first == b.first) return b.second > a.second ? NORTH : SOUTH;
  return b.first > a.first ? EAST : WEST;
}

// What slicing promises, read from positions and the face walks only:
// - the source graph's nodes keep their ids and positions, and everything
//   new carries marker 2 except the pieces of split edges;
// - every edge is axis-parallel and its stored headings agree with its
//   geometry; Euler's formula holds;
// - walking any face inside the frame, with the points of zero-length edges
//   taken as one, turns right four times and never left: a rectangle; the
//   face outside turns left four times;
// - source lies along the frame's west side, sink along its east side, and
//   height is the frame's extent between north and south (slicing coordinates).
inline testing::AssertionResult sliced_into_rectangles(const dime_orth_plan_undi_graph& G,
                                                       const dime_orth_plan_undi_graph& T, int slope,
                                                       face source, face sink, int height) {
  for (node v : G.nodes()) {
    const node t = T.find_node(G.id(v));
    if (t == NULL_NODE) return testing::AssertionFailure() << "node " << G.id(v) << " lost";
    if (T.position_of_node(t) != G.position_of_node(v))
      return testing::AssertionFailure() << "node " << G.id(v) << " moved";
  }
  for (node v : T.nodes())
    if (G.find_node(T.id(v)) == NULL_NODE && !T.node_has_marker(v, MARKER_DUMMY))
      return testing::AssertionFailure() << "new node " << T.id(v) << " without marker 2";
  for (edge e : T.edges()) {
    if (G.find_edge(T.id(e)) != NULL_EDGE || T.edge_has_marker(e, MARKER_DUMMY)) continue;
    // A piece of a split edge: one end is a new node that split it.
    const bool piece =
        (G.find_node(T.id(T.source(e))) == NULL_NODE) || (G.find_node(T.id(T.target(e))) == NULL_NODE);
    if (!piece) return testing::AssertionFailure() << "new edge " << T.id(e) << " without marker 2";
  }
  double min_x = 1e300, max_x = -1e300, min_y = 1e300, max_y = -1e300;
  for (node v : T.nodes()) {
    const auto p = turned(T.position_of_node(v), slope);
    min_x = std::min(min_x, p.first);
    max_x = std::max(max_x, p.first);
    min_y = std::min(min_y, p.second);
    max_y = std::max(max_y, p.second);
  }
  auto at = [&](node v) { return turned(T.position_of_node(v), slope); };
  auto stored = [&](border_step s) {
    const heading_type h = T.initial_heading_of_border_step(s);
    return slope == 1 ? h : (h + 1) % 4;
  };
  for (edge e : T.edges()) {
    const auto a = at(T.source(e));
    const auto b = at(T.target(e));
    if (a.first != b.first && a.second != b.second)
      return testing::AssertionFailure() << "edge " << T.id(e) << " not axis-parallel";
    if (a != b && stored(T.border_step_moving_along_edge(e, T.source(e))) != direction(a, b))
      return testing::AssertionFailure() << "edge " << T.id(e) << " heads against its geometry";
  }
  if (T.number_of_nodes() - T.number_of_edges() + T.number_of_faces() != 2)
    return testing::AssertionFailure() << "Euler's formula fails";
  const face ext = T.external_face();
  for (face f : T.all_faces()) {
    std::vector<heading_type> walk;
    for (border_step s : T.border_steps(f)) {
      const auto a = at(T.start_node(s));
      const auto b = at(T.stop_node(s));
      if (a != b) walk.push_back(direction(a, b));
    }
    int right = 0, left = 0, back = 0;
    for (std::size_t i = 0; i < walk.size(); ++i) {
      const int turn = ((walk[(i + 1) % walk.size()] - walk[i]) % 4 + 4) % 4;
      right += turn == 1;
      left += turn == 3;
      back += turn == 2;
    }
    const bool ok =
        f == ext ? (left == 4 && right == 0 && back == 0) : (right == 4 && left == 0 && back == 0);
    if (!ok)
      return testing::AssertionFailure()
             << "face " << T.id(f) << (f == ext ? " (outside)" : "") << " turns right " << right << ", left "
             << left << ", back " << back;
  }
  auto along = [&](face f, bool west) {
    for (border_step s : T.border_steps(f)) {
      const auto a = at(T.start_node(s));
      const auto b = at(T.stop_node(s));
      const double x = west ? min_x : max_x;
      if (a.first == x && b.first == x && a != b) return true;
    }
    return false;
  };
  if (source == NULL_FACE || source == ext || !along(source, true))
    return testing::AssertionFailure() << "source face not along the west side";
  if (sink == NULL_FACE || sink == ext || !along(sink, false))
    return testing::AssertionFailure() << "sink face not along the east side";
  if (height != static_cast<int>(max_y - min_y))
    return testing::AssertionFailure() << "height " << height << ", frame " << max_y - min_y;
  return testing::AssertionSuccess();
}

}  // namespace slicing_test
