// orth_plan_undi_graph: kitty corners, regular faces and rectangular faces.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "orth_checks.h"
#include "orth_graph_state.h"
#include "test_support.h"

using namespace kgl_test;

namespace {

using orth_test::step;

// A cycle 0..n-1 whose internal face (walking 0, n-1, ..., 1) gets the given
// angle codes at the stop nodes of its steps, in that walking order; the
// external face gets the rest of each full turn. No bends.
orth_plan_undi_graph cycle_with_corners(const std::vector<int>& inner) {
  const int n = static_cast<int>(inner.size());
  orth_plan_undi_graph O(make_cycle(n), 2, true);
  for (int i = 0; i < n; ++i) {
    const int a = (n - i) % n, b = (n - i - 1) % n;  // the step a -> b of the internal walk
    O.set_bends_of_border_step(step(O, a, b), list<int>());
    O.set_bends_of_border_step(step(O, b, a), list<int>());
    O.set_angle_of_border_step(step(O, a, b), inner[static_cast<std::size_t>(i)]);
  }
  // The external walk 0 1 ... n-1: its step b-1 -> b ends at b.
  for (int b = 0; b < n; ++b)
    O.set_angle_of_border_step(step(O, (b + n - 1) % n, b),
                               4 - O.angle_of_border_step(step(O, (b + 1) % n, b)));
  return O;
}

// The staircase: corners 90 90 270 90 90 90 270 90 walking the internal
// face, the two 270-degree corners (nodes 6 and 2) facing each other.
orth_plan_undi_graph staircase() { return cycle_with_corners({1, 3, 1, 1, 1, 3, 1, 1}); }

// Kitty corners counted from the definition, pair by pair: a 270-degree
// corner is one reflex unit of -1, a 360-degree corner two; a 90-degree
// corner +1, a 0-degree corner +2. Two reflex units a, b are kitty corners
// when the units from a (included) to b (excluded) along the face add up to
// 2. O(|f| * reflex corners)
bool has_kitty_corners(const orth_plan_undi_graph& O, face f) {
  std::vector<int> unit;
  std::vector<bool> reflex;
  for (border_step s : O.border_steps(f)) {
    const int a = O.angle_of_border_step(s);
    if (a == 0 || a == 1) {
      unit.push_back(a == 0 ? 2 : 1);
      reflex.push_back(false);
    }
    for (int k = 0; k < (a == 3 ? 1 : a == 4 ? 2 : 0); ++k) {
      unit.push_back(-1);
      reflex.push_back(true);
    }
  }
  const std::size_t n = unit.size();
  for (std::size_t a = 0; a < n; ++a) {
    if (!reflex[a]) continue;
    int sum = 0;
    for (std::size_t d = 0; d + 1 < n; ++d) {
      sum += unit[(a + d) % n];
      const std::size_t b = (a + d + 1) % n;
      if (reflex[b] && sum == 2) return true;
    }
  }
  return false;
}

// Every face without kitty corners, and the representation valid.
void expect_regular(const orth_plan_undi_graph& O) {
  EXPECT_TRUE(O.internal_consistency_check());
  EXPECT_TRUE(O.is_orthogonal());
  EXPECT_TRUE(orth_records_hold(O));
  for (face f : O.all_faces()) EXPECT_FALSE(has_kitty_corners(O, f)) << "face " << O.id(f);
}

// Internal faces with 90- and 180-degree corners only, the external face
// with 180 and 270 only: every face a rectangle.
void expect_rectangular(const orth_plan_undi_graph& O) {
  EXPECT_TRUE(O.internal_consistency_check());
  EXPECT_TRUE(O.is_orthogonal());
  EXPECT_TRUE(orth_records_hold(O));
  EXPECT_EQ(O.number_of_bends(), 0);
  for (face f : O.all_faces())
    for (border_step s : O.border_steps(f)) {
      const int a = O.angle_of_border_step(s);
      if (f == O.external_face())
        EXPECT_TRUE(a == 2 || a == 3) << "external face, angle " << a;
      else
        EXPECT_TRUE(a == 1 || a == 2) << "face " << O.id(f) << ", angle " << a;
    }
}

int markers_45(const orth_plan_undi_graph& O, const list<int>& M) {
  (void)O;
  int k = 0;
  for (int m : M) k += m == 45 ? 1 : 0;
  return k;
}

face internal_face(const orth_plan_undi_graph& O) {
  for (face f : O.all_faces())
    if (f != O.external_face()) return f;
  return NULL_FACE;
}

}  // namespace

// ---------------------------------------------------------------- kitty corners

TEST(OrthRegularize, StaircaseFixtureIsOrthogonal) {
  const orth_plan_undi_graph O = staircase();
  EXPECT_TRUE(O.is_orthogonal());
  EXPECT_TRUE(orth_records_hold(O));
  EXPECT_TRUE(has_kitty_corners(O, internal_face(O)));
}

TEST(OrthRegularize, KittyCornersOfTheStaircase) {
  orth_plan_undi_graph O = staircase();
  border_step a, b;
  EXPECT_FALSE(O.find_kitty_corners(internal_face(O), a, b));
  ASSERT_NE(a, NULL_BORDER_STEP);
  ASSERT_NE(b, NULL_BORDER_STEP);
  std::vector<int> corners = {O.id(O.stop_node(a)), O.id(O.stop_node(b))};
  std::sort(corners.begin(), corners.end());
  EXPECT_EQ(corners, (std::vector<int>{2, 6}));
}

TEST(OrthRegularize, FacesWithoutPairsAreRegular) {
  // A rectangle, an L (one 270-degree corner), and the external face of a
  // rectangle: no pair, nothing set.
  for (const std::vector<int>& inner : {std::vector<int>{1, 1, 1, 1}, std::vector<int>{1, 1, 3, 1, 1, 1}}) {
    orth_plan_undi_graph O = cycle_with_corners(inner);
    ASSERT_TRUE(O.is_orthogonal());
    for (face f : O.all_faces()) {
      border_step a = O.first_border_step(f), b = a;
      EXPECT_TRUE(O.find_kitty_corners(f, a, b));
      EXPECT_EQ(a, NULL_BORDER_STEP);
      EXPECT_EQ(b, NULL_BORDER_STEP);
    }
  }
}

TEST(OrthRegularize, PendantEdgeInARectangleIsRegular) {
  // A square with a leaf hanging into it from node 0: the leaf's 360-degree
  // corner counts twice and pairs with nothing.
  orth_plan_undi_graph S = cycle_with_corners({1, 1, 1, 2, 1});  // node 1 is straight
  ASSERT_TRUE(S.is_orthogonal());
  const face in = internal_face(S);
  const node v = S.find_node(1);
  const edge into = S.find_edge_between(S.find_node(2), v);
  S.new_node(v, into, 1);
  ASSERT_TRUE(S.is_orthogonal());
  border_step a, b;
  EXPECT_TRUE(S.find_kitty_corners(in, a, b));
  EXPECT_FALSE(has_kitty_corners(S, in));
}

TEST(OrthRegularize, UnbalancedFaceIsFatal) {
  orth_plan_undi_graph O = staircase();
  border_step a, b;
  const face f = internal_face(O);
  // Four 270-degree corners on a face that does not close.
  for (border_step s : O.border_steps(f)) O.set_angle_of_border_step(s, 3);
  EXPECT_DEATH(O.find_kitty_corners(f, a, b),
               fatal("orth_plan_undi_graph::regularize_face : balance internal error"));
}

// ---------------------------------------------------------------- regular faces

TEST(OrthRegularize, StaircaseByAlgorithm30) {
  orth_plan_undi_graph O = staircase();
  const int m = O.number_of_edges();
  list<node> N;
  list<edge> E;
  EXPECT_TRUE(O.regularize_face(internal_face(O), N, E, 30));
  EXPECT_EQ(O.number_of_edges(), m + 1);
  EXPECT_EQ(N.size(), 0);
  ASSERT_EQ(E.size(), 1);
  const edge e = E.front();
  EXPECT_EQ(markers_45(O, O.markers(e)), 1);
  EXPECT_EQ(O.number_of_bends(), 0);
  std::vector<int> ends = {O.id(O.source(e)), O.id(O.target(e))};
  std::sort(ends.begin(), ends.end());
  EXPECT_EQ(ends, (std::vector<int>{2, 6}));
  // Both old corners straight, the new edge at 90 degrees on each side.
  EXPECT_EQ(O.angle_of_border_step(O.border_step_moving_along_edge(e, O.source(e))), 1);
  EXPECT_EQ(O.angle_of_border_step(O.border_step_moving_along_edge(e, O.target(e))), 1);
  EXPECT_EQ(O.number_of_faces(), 3);
  expect_regular(O);
  // Marking again does not stack the marker.
  EXPECT_FALSE(O.regularize_face(O.external_face(), N, E, 30));
  EXPECT_EQ(markers_45(O, O.markers(e)), 1);
}

TEST(OrthRegularize, InvalidAlgorithmOnlyWhenAFaceNeedsSplitting) {
  for (int algorithm : {22, 31}) {
    orth_plan_undi_graph O = staircase();
    list<node> N;
    list<edge> E;
    EXPECT_DEATH(O.regularize_face(internal_face(O), N, E, algorithm),
                 fatal("orth_plan_undi_graph::regularize_face : invalid algorithm"));
    orth_plan_undi_graph R(make_grid(3, 3), 2, true);
    EXPECT_EQ(R.regularize_all_faces(N, E, algorithm), 0);
  }
}

TEST(OrthRegularize, RegularGraphNeedsNoSplit) {
  orth_plan_undi_graph O(make_grid(4, 5), 2, true);
  const int m = O.number_of_edges();
  list<node> N;
  list<edge> E;
  EXPECT_EQ(O.regularize_all_faces(N, E, 30), 0);
  EXPECT_EQ(O.number_of_edges(), m + N.size());
  expect_regular(O);
}

TEST(OrthRegularize, AllFacesRegularOnLaidOutGraphs) {
  // Grids, graphs of degree up to 4 and graphs with 0-degree corners.
  int splits = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    orth_plan_undi_graph O(seed <= 2   ? make_grid(5 + static_cast<int>(seed), 6)
                           : seed <= 7 ? random_planar_degree4(7, 8, seed)
                                       : random_planar(7, 8, seed),
                           2, true);
    const int bends = O.number_of_bends();
    const int m = O.number_of_edges();
    list<node> N;
    list<edge> E;
    const int split = O.regularize_all_faces(N, E, 30);
    splits += split;
    // One new edge per joined pair besides the pieces of the bent edges.
    EXPECT_EQ(split == 0, O.number_of_edges() == m + bends);
    EXPECT_EQ(N.size(), bends);  // joining corners adds edges only
    expect_regular(O);
    for (node v : N) EXPECT_EQ(markers_45(O, O.markers(v)), 1);
    for (edge e : E) EXPECT_EQ(markers_45(O, O.markers(e)), 1);
  }
  EXPECT_GT(splits, 10);
}

TEST(OrthRegularize, AllFacesRegularOnRandomBiconnectedGraphs) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    plan_undi_graph P = random_biconnected(40, 30, seed);
    orth_plan_undi_graph O(P, 2, true);
    list<node> N;
    list<edge> E;
    O.regularize_all_faces(N, E, 30);
    expect_regular(O);
  }
}

// ---------------------------------------------------------------- rectangular faces

TEST(OrthRegularize, StaircaseCutIntoRectangles) {
  orth_plan_undi_graph O = staircase();
  list<node> N;
  list<edge> E;
  O.make_faces_rectangular(N, E);
  expect_rectangular(O);
}

TEST(OrthRegularize, RectangularFacesOnLaidOutGraphs) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    orth_plan_undi_graph O(
        seed <= 2 ? make_grid(4, 3 + static_cast<int>(seed)) : random_planar_degree4(5, 6, seed), 2, true);
    list<node> N;
    list<edge> E;
    const int m = O.number_of_edges();
    O.make_faces_rectangular(N, E);
    expect_rectangular(O);
    if (seed > 2) {
      EXPECT_GT(O.number_of_edges(), m);
    }
  }
}

TEST(OrthRegularize, Algorithm23RectangularizesFaceByFace) {
  for (unsigned seed = 3; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    orth_plan_undi_graph O(random_planar_degree4(5, 6, seed), 2, true);
    list<node> N;
    list<edge> E;
    O.regularize_all_faces(N, E, 23);
    expect_regular(O);
    for (edge e : E) EXPECT_EQ(markers_45(O, O.markers(e)), 1);
  }
}

// ---------------------------------------------------------------- the search against the definition

namespace {

// The turns from the corner of `from` (included) to the corner of `to`
// (excluded) along their face, in the units of has_kitty_corners: some
// choice of the units of a 360-degree corner at either end gives target.
bool turns_between_can_be(const orth_plan_undi_graph& O, border_step from, border_step to, int target) {
  int sum = 0;
  for (border_step s = from; s != to; s = O.cyclic_succ_border_step(s)) {
    const int a = O.angle_of_border_step(s);
    sum += a == 0 ? 2 : a == 1 ? 1 : a == 3 ? -1 : a == 4 ? -2 : 0;
  }
  const bool from_360 = O.angle_of_border_step(from) == 4, to_360 = O.angle_of_border_step(to) == 4;
  for (int skip = 0; skip <= (from_360 ? 1 : 0); ++skip)
    for (int extra = 0; extra <= (to_360 ? 1 : 0); ++extra)
      if (sum + skip - extra == target) return true;
  return false;
}

}  // namespace

TEST(OrthRegularize, KittySearchAgreesWithTheDefinition) {
  int pairs = 0, external_pairs = 0;
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    orth_plan_undi_graph O(seed % 3 == 0 ? random_planar(6, 6, seed) : random_planar_degree4(6, 7, seed), 2,
                           true);
    list<node> N;
    list<edge> E;
    O.replace_bends_with_nodes(N, E);
    for (face f : O.all_faces()) {
      border_step a, b;
      const bool regular = O.find_kitty_corners(f, a, b);
      ASSERT_EQ(regular, !has_kitty_corners(O, f)) << "face " << O.id(f);
      if (regular) continue;
      ++pairs;
      const bool external = f == O.external_face();
      external_pairs += external ? 1 : 0;
      EXPECT_TRUE(turns_between_can_be(O, b, a, 2) || turns_between_can_be(O, a, b, 2) ||
                  (external && turns_between_can_be(O, b, a, -6)));
    }
  }
  EXPECT_GT(pairs, 20);
  EXPECT_GT(external_pairs, 0);
}

// ---------------------------------------------------------------- faces with 0-degree corners

namespace {

// The toolkit's biconnected generator laid out by the optimal flow, its bends
// made nodes: with these sizes many faces get a 0-degree corner (two edges
// leaving one side of a node).
orth_plan_undi_graph laid_out_generated(unsigned seed) {
  seed_random(seed);
  undi_graph g;
  g.generate_plan_biconnected(14, 0.5, 4, false);
  orth_plan_undi_graph O(g, 2, true);
  list<node> N;
  list<edge> E;
  O.replace_bends_with_nodes(N, E);
  return O;
}

bool has_zero_degree_corner(const orth_plan_undi_graph& O, face f) {
  for (border_step s : O.border_steps(f))
    if (O.angle_of_border_step(s) == 0) return true;
  return false;
}

// A rectangle, counting a 0-degree corner as two 90-degree corners with the
// node's side between them: no corner of 270 or 360 degrees, and the convex
// corners turn by 4 quarter turns (so without a 0-degree corner: four of 90
// degrees, all others 180). The external face instead: no corner below 180.
testing::AssertionResult is_rectangle_piece(const orth_plan_undi_graph& O, face f) {
  const bool external = f == O.external_face();
  int quarter_turns = 0;
  for (border_step s : O.border_steps(f)) {
    const int a = O.angle_of_border_step(s);
    if (external ? a <= 1 : a >= 3)
      return testing::AssertionFailure() << (external ? "external " : "") << "face " << O.id(f) << ": corner "
                                         << a * 90 << " at node " << O.id(O.stop_node(s));
    if (!external) quarter_turns += 2 - a;
  }
  if (!external && quarter_turns != 4)
    return testing::AssertionFailure() << "face " << O.id(f) << " turns by " << quarter_turns;
  return testing::AssertionSuccess();
}

// The ids of O's faces.
std::vector<int> face_ids_of(const orth_plan_undi_graph& O) {
  std::vector<int> ids;
  for (face f : O.all_faces()) ids.push_back(O.id(f));
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Every face of O that is not one of the untouched ones (their ids) is a rectangle.
void expect_pieces_rectangular(const orth_plan_undi_graph& O, const std::vector<int>& untouched) {
  for (face f : O.all_faces())
    if (!std::binary_search(untouched.begin(), untouched.end(), O.id(f))) {
      EXPECT_TRUE(is_rectangle_piece(O, f));
    }
}

}  // namespace

TEST(OrthRegularize, ZeroDegreeCornersAreCutIntoRectangles) {
  // Faces where a 0-degree corner was taken for a reflex one: the cuts from
  // it found no room ("no angular space", earlier cuts left behind), or the
  // corner blocked the stack and the face was left with reflex corners.
  enum entry { face_23, internal_cut, all_faces_23, all_rectangular };
  struct row {
    unsigned seed;
    int face_id;  // -1: the external face
    entry call;
  };
  const row rows[] = {
      {1021, 4, face_23},    {1024, 3, face_23},         {1041, 1, face_23},        {743, 3, face_23},
      {524, 4, face_23},     {1021, 4, internal_cut},    {712, -1, internal_cut},   {1021, 0, all_faces_23},
      {22, 0, all_faces_23}, {1021, 0, all_rectangular}, {712, 0, all_rectangular}, {23, 0, all_rectangular},
  };
  throwing_handler thrower;
  for (const row& r : rows) {
    SCOPED_TRACE("seed " + std::to_string(r.seed) + ", face " + std::to_string(r.face_id) + ", call " +
                 std::to_string(r.call));
    orth_plan_undi_graph O = laid_out_generated(r.seed);
    const face f = r.face_id < 0 ? O.external_face() : O.find_face(r.face_id);
    ASSERT_NE(f, NULL_FACE);
    if (r.call == face_23 || r.call == internal_cut) {
      // The fixture still holds what it was chosen for.
      ASSERT_TRUE(has_zero_degree_corner(O, f));
      ASSERT_TRUE(has_kitty_corners(O, f) || r.call == internal_cut);
    }
    std::vector<int> untouched = face_ids_of(O);
    untouched.erase(std::find(untouched.begin(), untouched.end(), O.id(f)));
    const int m = O.number_of_edges();
    list<node> N;
    list<edge> E;
    switch (r.call) {
      case face_23:
        EXPECT_TRUE(O.regularize_face(f, N, E, 23));
        expect_pieces_rectangular(O, untouched);
        break;
      case internal_cut:
        // Cut on the external face, the pieces cut off are rectangles and
        // what is left outside is for the notch filling.
        O.make_internal_face_rectangular(f, N, E);
        for (face h : O.all_faces())
          if (h != O.external_face() && !std::binary_search(untouched.begin(), untouched.end(), O.id(h))) {
            EXPECT_TRUE(is_rectangle_piece(O, h));
          }
        break;
      case all_faces_23:
        O.regularize_all_faces(N, E, 23);
        for (face h : O.all_faces()) EXPECT_FALSE(has_kitty_corners(O, h)) << "face " << O.id(h);
        break;
      case all_rectangular:
        O.make_faces_rectangular(N, E);
        for (face h : O.all_faces()) EXPECT_TRUE(is_rectangle_piece(O, h));
        break;
    }
    EXPECT_GT(O.number_of_edges(), m);
    EXPECT_EQ(O.number_of_bends(), 0);
    EXPECT_TRUE(O.internal_consistency_check());
    EXPECT_TRUE(O.is_orthogonal());
    EXPECT_TRUE(orth_records_hold(O));
  }
}

TEST(OrthRegularize, EveryFaceOfGeneratedGraphsCutIntoRectangles) {
  // Every face of a run of generated graphs, each on its own copy, cut by
  // algorithm 23 (when it has kitty corners) and by the internal cut (when
  // it is internal): the pieces are rectangles, the representation stays valid.
  int zero_and_reflex = 0;
  throwing_handler thrower;
  for (unsigned seed = 1000; seed <= 1045; ++seed) {
    const orth_plan_undi_graph O0 = laid_out_generated(seed);
    for (face f0 : O0.all_faces())
      for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", face " + std::to_string(O0.id(f0)) + ", call " +
                     std::to_string(call));
        orth_plan_undi_graph O(O0);
        const face f = O.find_face(O0.id(f0));
        if (call == 0 ? !has_kitty_corners(O, f) : f == O.external_face()) continue;
        if (call == 1 && has_zero_degree_corner(O, f) && O.number_of_left_turns_in_face(f) > 0)
          ++zero_and_reflex;
        std::vector<int> untouched = face_ids_of(O);
        untouched.erase(std::find(untouched.begin(), untouched.end(), O.id(f)));
        list<node> N;
        list<edge> E;
        if (call == 0)
          EXPECT_TRUE(O.regularize_face(f, N, E, 23));
        else
          O.make_internal_face_rectangular(f, N, E);
        expect_pieces_rectangular(O, untouched);
        EXPECT_TRUE(orth_records_hold(O));
      }
  }
  EXPECT_GT(zero_and_reflex, 20);
}

TEST(OrthRegularize, RefusedRegularizationLeavesTheGraphAsItWas) {
  // Refusals with bends still on the edges: the bends become nodes only
  // when the call goes ahead.
  struct row {
    const char* name;
    int algorithm;
    bool all_faces;
    bool unbalanced;
    const char* message;
  };
  const row rows[] = {
      {"all faces, unknown algorithm", 99, true, false,
       "orth_plan_undi_graph::regularize_face : invalid algorithm"},
      {"all faces, algorithm 22", 22, true, false,
       "orth_plan_undi_graph::regularize_face : invalid algorithm"},
      {"one face, unknown algorithm", 99, false, false,
       "orth_plan_undi_graph::regularize_face : invalid algorithm"},
      {"one face, corners that do not add up", 25, false, true,
       "orth_plan_undi_graph::regularize_face : balance internal error"},
  };
  throwing_handler thrower;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    seed_random(1021);
    undi_graph g;
    g.generate_plan_biconnected(14, 0.5, 4, false);
    orth_plan_undi_graph O(g, 2, true);
    ASSERT_GT(O.number_of_bends(), 0);
    face f = O.first_face();
    if (!r.all_faces) {
      list<node> N0;
      list<edge> E0;
      O.replace_bends_with_nodes(N0, E0);
      f = O.find_face(4);
      ASSERT_TRUE(has_kitty_corners(O, f));
    }
    // A 90-degree corner read as 270: two more reflex corners than the face closes with.
    border_step changed = NULL_BORDER_STEP;
    for (border_step s : O.border_steps(f))
      if (O.angle_of_border_step(s) == 1) changed = s;
    if (r.unbalanced) {
      ASSERT_NE(changed, NULL_BORDER_STEP);
      O.set_angle_of_border_step(changed, 3);
    }
    list<node> N;
    list<edge> E;
    N.append(O.first_node());
    E.append(O.first_edge());
    const std::string before = orth_graph_state(O);
    EXPECT_EQ(fatal_message_of([&] {
                if (r.all_faces)
                  O.regularize_all_faces(N, E, r.algorithm);
                else
                  O.regularize_face(f, N, E, r.algorithm);
              }),
              r.message);
    EXPECT_EQ(orth_graph_state(O), before);
    EXPECT_EQ(ids(O, N), std::vector<int>{O.id(O.first_node())});
    EXPECT_EQ(ids(O, E), std::vector<int>{O.id(O.first_edge())});
    EXPECT_TRUE(O.internal_consistency_check());
    // A valid regularization afterwards.
    if (r.unbalanced) O.set_angle_of_border_step(changed, 1);
    EXPECT_GT(O.regularize_all_faces(N, E, 30), 0);
    expect_regular(O);
  }
}
