// orth_plan_undi_graph: queries on the records, turn counts, corner searches
// and the sides of a node.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "orth_checks.h"
#include "test_support.h"

using namespace kgl_test;

namespace {

using orth_test::step;

// The square 0-1-2-3 (edge i from i to i+1 mod 4): its first face walks
// 0 1 2 3 and is the external face, the second walks 0 3 2 1. Records
// start from the default record.
orth_plan_undi_graph fresh_square() {
  orth_plan_undi_graph O(make_cycle(4), 2, false);
  O.local_renew();
  return O;
}

// The records of the square's faces: bends and angles per step, given by the
// steps' start nodes in the face's walk order.
void set_face(orth_plan_undi_graph& O, const std::vector<int>& walk,
              const std::vector<std::vector<int>>& bends, const std::vector<int>& angles) {
  for (std::size_t i = 0; i < walk.size(); ++i) {
    const border_step s = step(O, walk[i], walk[(i + 1) % walk.size()]);
    O.set_bends_of_border_step(s, as_list(bends[i]));
    O.set_angle_of_border_step(s, angles[i]);
  }
}

const std::vector<int> outer_walk = {0, 1, 2, 3};
const std::vector<int> inner_walk = {0, 3, 2, 1};
const std::vector<std::vector<int>> no_bends(4);

// A star: centre 0 and leaves 1..d, edge i-1 to leaf i, laid out by hand with
// the given angle codes at the centre after each edge (in the centre's
// rotation, which is edge order) and 360 degrees at every leaf.
orth_plan_undi_graph star(const std::vector<int>& centre_angles) {
  const int d = static_cast<int>(centre_angles.size());
  orth_plan_undi_graph O(make_graph(d + 1, star_edges(d)), 2, false);
  O.local_renew();
  for (int i = 0; i < d; ++i) {
    O.set_angle_of_border_step(step(O, i + 1, 0), centre_angles[static_cast<std::size_t>(i)]);
    O.set_angle_of_border_step(step(O, 0, i + 1), 4);
  }
  return O;
}

}  // namespace

// ---------------------------------------------------------------- records and bends

TEST(OrthQueries, ThicknessOfAnEdgeAndOfItsSides) {
  orth_plan_undi_graph O = fresh_square();
  const edge e = O.find_edge(0);  // from node 0 to node 1
  EXPECT_EQ(O.thickness_of_edge(e), 1);
  O.set_thickness_of_border_step(step(O, 0, 1), 3);
  O.set_thickness_of_border_step(step(O, 1, 0), 2);
  EXPECT_EQ(O.thickness_of_edge(e), 4);
  EXPECT_EQ(O.thickness_leaving_node(e, O.find_node(0)), 3);
  EXPECT_EQ(O.thickness_entering_node(e, O.find_node(0)), 2);
  EXPECT_EQ(O.thickness_leaving_node(e, O.find_node(1)), 2);
  EXPECT_EQ(O.thickness_entering_node(e, O.find_node(1)), 3);
}

TEST(OrthQueries, BendCountsAndStatistics) {
  orth_plan_undi_graph O = fresh_square();
  // Bends on the steps leaving each edge's source: 0, 1, 2 and 5 bends; the
  // opposite steps hold other counts, which the edge counts never read.
  const std::vector<std::vector<int>> source_side = {{}, {1}, {0, 1}, {0, 0, 1, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    const edge e = O.find_edge(i);
    O.set_bends_of_border_step(O.border_step_moving_along_edge(e, O.source(e)), as_list(source_side[i]));
    O.set_bends_of_border_step(O.border_step_moving_along_edge(e, O.target(e)), as_list({1, 1, 1}));
  }
  const border_step s3 = O.border_step_moving_along_edge(O.find_edge(3), O.source(O.find_edge(3)));
  EXPECT_EQ(O.number_of_bends(s3), 5);
  EXPECT_EQ(O.number_of_left_bends(s3), 2);
  EXPECT_EQ(O.number_of_right_bends(s3), 3);
  EXPECT_EQ(O.number_of_bends(O.find_edge(2)), 2);
  list<edge> some;
  some.append(O.find_edge(1));
  some.append(O.find_edge(3));
  some.append(O.find_edge(3));
  EXPECT_EQ(O.number_of_bends(some), 11);
  EXPECT_EQ(O.number_of_bends(list<edge>()), 0);
  EXPECT_EQ(O.number_of_bends(), 8);
  EXPECT_EQ(O.max_number_of_bends_on_edge(), 5);
  EXPECT_DOUBLE_EQ(O.mean_number_of_bends_on_edge(), 2.0);
  EXPECT_DOUBLE_EQ(O.bends_standard_deviation(), std::sqrt((4.0 + 1.0 + 0.0 + 9.0) / 4.0));
}

TEST(OrthQueries, StatisticsOfAGraphWithoutEdges) {
  undi_graph U;
  U.new_node();
  orth_plan_undi_graph O(U, 2, false);
  EXPECT_EQ(O.number_of_bends(), 0);
  EXPECT_EQ(O.max_number_of_bends_on_edge(), 0);
  EXPECT_EQ(O.mean_number_of_bends_on_edge(), 0.0);
  EXPECT_EQ(O.bends_standard_deviation(), 0.0);
}

// ---------------------------------------------------------------- turns

TEST(OrthQueries, ASquareFaceIsOrthogonalInsideAndNotOutside) {
  orth_plan_undi_graph O = fresh_square();
  set_face(O, outer_walk, no_bends, {3, 3, 3, 3});
  set_face(O, inner_walk, no_bends, {1, 1, 1, 1});
  const face outer = O.first_face();
  const face inner = O.succ_face(outer);
  ASSERT_EQ(O.external_face(), outer);
  EXPECT_EQ(O.number_of_right_turns_in_face(inner), 4);
  EXPECT_EQ(O.number_of_left_turns_in_face(inner), 0);
  EXPECT_EQ(O.number_of_right_turns_in_face(outer), 0);
  EXPECT_EQ(O.number_of_left_turns_in_face(outer), 4);
  EXPECT_TRUE(O.face_is_orthogonal(inner));
  EXPECT_TRUE(O.face_is_orthogonal(outer));
  EXPECT_TRUE(O.is_orthogonal());
  EXPECT_TRUE(orth_records_hold(O));
  EXPECT_EQ(O.find_external_face(), outer);

  O.freeze_layout();
  O.set_external_face(inner);
  EXPECT_FALSE(O.face_is_orthogonal(inner));
  EXPECT_FALSE(O.face_is_orthogonal(outer));
  EXPECT_FALSE(O.is_orthogonal());
  EXPECT_FALSE(orth_records_hold(O));
  EXPECT_EQ(O.find_external_face(), outer);  // by the turns, not by the field
}

// Every kind of turn: right bends and 90 degrees count 1 right, 0 degrees 2;
// left bends and 270 degrees 1 left, 360 degrees 2; 180 degrees nothing.
TEST(OrthQueries, TurnCountsOfEveryCornerAndBend) {
  struct row {
    std::vector<std::vector<int>> bends;
    std::vector<int> angles;
    int right, left;
  };
  const std::vector<row> rows = {
      {no_bends, {2, 2, 2, 2}, 0, 0},
      {no_bends, {0, 1, 3, 4}, 3, 3},
      {{{0, 0}, {1}, {}, {0, 1, 1}}, {2, 2, 2, 2}, 3, 3},
      {{{0}, {}, {1, 1, 1}, {}}, {0, 0, 4, 7}, 5, 5},
      {{{0, 0, 0}, {}, {}, {}}, {1, 1, 1, 3}, 6, 1},
  };
  for (const row& r : rows) {
    orth_plan_undi_graph O = fresh_square();
    set_face(O, inner_walk, r.bends, r.angles);
    const face inner = O.succ_face(O.first_face());
    EXPECT_EQ(O.number_of_right_turns_in_face(inner), r.right);
    EXPECT_EQ(O.number_of_left_turns_in_face(inner), r.left);
    EXPECT_EQ(O.face_is_orthogonal(inner), r.right - r.left == 4);
  }
}

// Along a path every step's bends count, and the corners between its steps,
// but not the corner after its last step.
TEST(OrthQueries, TurnsAlongAPath) {
  orth_plan_undi_graph O = fresh_square();
  set_face(O, inner_walk, {{0}, {1, 1}, {0, 0, 0}, {1}}, {1, 3, 0, 4});
  const border_step a = step(O, 0, 3), b = step(O, 3, 2), c = step(O, 2, 1), d = step(O, 1, 0);
  EXPECT_EQ(O.number_of_right_turns_along_path(a, a), 1);
  EXPECT_EQ(O.number_of_left_turns_along_path(a, a), 0);
  EXPECT_EQ(O.number_of_right_turns_along_path(a, b), 2);  // bend, 90, no bend of b
  EXPECT_EQ(O.number_of_left_turns_along_path(a, b), 2);
  EXPECT_EQ(O.number_of_right_turns_along_path(a, d), 1 + 1 + 3 + 2);
  EXPECT_EQ(O.number_of_left_turns_along_path(a, d), 2 + 1 + 1);
  EXPECT_EQ(O.number_of_right_turns_along_path(c, b), 3 + 1 + 2 + 1);  // around the corner
  EXPECT_EQ(O.number_of_left_turns_along_path(c, b), 1 + 2 + 2);
}

TEST(OrthQueriesDeathTest, TurnsAlongAPathThroughTwoFaces) {
  orth_plan_undi_graph O = fresh_square();
  EXPECT_DEATH(O.number_of_left_turns_along_path(step(O, 0, 1), step(O, 0, 3)),
               fatal("plan_undi_graph::border_step_sequence : border_steps do not belong to the same face"));
}

// ---------------------------------------------------------------- corners at the start of a step

TEST(OrthQueries, StartCornersAndTheirSearches) {
  orth_plan_undi_graph O = fresh_square();
  // Stop corners 180, 270, 0, 90 on the inner walk 0 3 2 1: the corner at
  // the start of a step is the one stored on the step before it.
  set_face(O, inner_walk, no_bends, {2, 3, 0, 1});
  const border_step a = step(O, 0, 3), b = step(O, 3, 2), c = step(O, 2, 1), d = step(O, 1, 0);
  EXPECT_TRUE(O.start_angle_is_90(a));
  EXPECT_TRUE(O.start_angle_is_180(b));
  EXPECT_TRUE(O.start_angle_is_270(c));
  EXPECT_TRUE(O.start_angle_is_0_or_360(d));
  EXPECT_FALSE(O.start_angle_is_90(b) || O.start_angle_is_270(b) || O.start_angle_is_0_or_360(b));
  O.set_angle_of_border_step(c, 4);
  EXPECT_TRUE(O.start_angle_is_0_or_360(d));

  const face inner = O.succ_face(O.first_face());
  const list<border_step> walk = O.border_steps(inner);  // a b c d
  EXPECT_EQ(walk[O.next_step_with_start_angle_90(walk, nullptr)], a);
  EXPECT_EQ(O.next_step_with_start_angle_90(walk, walk.succ(walk.first())), nullptr);
  EXPECT_EQ(walk[O.next_step_with_start_angle_270(walk, nullptr)], c);
  EXPECT_EQ(walk[O.next_step_with_start_angle_270_0_or_360(walk, nullptr)], c);
  EXPECT_EQ(walk[O.next_step_with_start_angle_270_0_or_360(walk, walk.last())], d);
  EXPECT_EQ(O.next_step_with_start_angle_90(list<border_step>(), nullptr), nullptr);
  EXPECT_EQ(O.next_step_with_start_angle_270(list<border_step>(), nullptr), nullptr);

  const list<border_step> sides = O.non_straight_border_steps(inner);
  EXPECT_EQ(std::vector<border_step>(sides.begin(), sides.end()), (std::vector<border_step>{a, c, d}));
}

// ---------------------------------------------------------------- sides of a node

TEST(OrthQueries, EdgesOnSidesOfNode) {
  struct row {
    std::vector<int> angles;  // after each edge at the centre
    std::vector<std::vector<int>> sides;
  };
  const std::vector<row> rows = {
      {{4}, {{0}, {}, {}, {}}},
      {{1, 3}, {{1}, {}, {}, {0}}},
      {{2, 2}, {{1}, {}, {0}, {}}},
      {{1, 1, 1, 1}, {{1}, {2}, {3}, {0}}},
      {{1, 2, 1}, {{1}, {}, {2}, {0}}},
      {{1, 1, 2}, {{1}, {2}, {}, {0}}},
      {{2, 1, 1}, {{1}, {2}, {0}, {}}},
      {{0, 2, 1, 1}, {{2}, {3}, {0, 1}, {}}},
      {{0, 0, 4}, {{0, 1, 2}, {}, {}, {}}},
      {{3, 0, 1}, {{1, 2}, {0}, {}, {}}},
  };
  for (const row& r : rows) {
    orth_plan_undi_graph O = star(r.angles);
    list<edge> L[4];
    L[2].append(O.first_edge());  // emptied first
    O.edges_on_sides_of_node(O.find_node(0), L[0], L[1], L[2], L[3]);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(ids(O, L[i]), r.sides[static_cast<std::size_t>(i)]) << "side " << i + 1;
  }
}

TEST(OrthQueries, EdgesOnSidesOfANodeWithoutEdges) {
  undi_graph U;
  U.new_node();
  orth_plan_undi_graph O(U, 2, false);
  list<edge> L[4];
  O.edges_on_sides_of_node(O.first_node(), L[0], L[1], L[2], L[3]);
  for (const list<edge>& l : L) EXPECT_TRUE(l.empty());
}

TEST(OrthQueriesDeathTest, EdgesOnSidesOfANodeWhoseCornersAreNotAFullTurn) {
  const std::string message =
      fatal("orth_plan_undi_graph::edges_on_sides_of_node : the angles at the node are not 360 degrees");
  for (const std::vector<int>& angles :
       std::vector<std::vector<int>>{{2, 2, 2}, {1, 1}, {0, 0}, {3}, {5, -1}, {1, 1, 1, 1, 0, 1}}) {
    orth_plan_undi_graph O = star(angles);
    list<edge> L[4];
    EXPECT_DEATH(O.edges_on_sides_of_node(O.find_node(0), L[0], L[1], L[2], L[3]), message);
  }
  // A step never written reads 180 degrees: three of them are too many.
  orth_plan_undi_graph O(make_graph(4, star_edges(3)), 2, false);
  O.local_renew();
  list<edge> L[4];
  EXPECT_DEATH(O.edges_on_sides_of_node(O.find_node(0), L[0], L[1], L[2], L[3]), message);
}

TEST(OrthQueries, NodeIsFlat) {
  orth_plan_undi_graph O = fresh_square();
  const node v = O.find_node(1);
  EXPECT_TRUE(O.node_is_flat(v));  // never written: 180 degrees on both sides
  O.set_angle_of_border_step(
      O.border_step_moving_along_edge(O.first_adj_edge(v), O.opposite(v, O.first_adj_edge(v))), 1);
  O.set_angle_of_border_step(
      O.border_step_moving_along_edge(O.last_adj_edge(v), O.opposite(v, O.last_adj_edge(v))), 3);
  EXPECT_FALSE(O.node_is_flat(v));
  orth_plan_undi_graph S = star({2, 2});
  EXPECT_TRUE(S.node_is_flat(S.find_node(0)));
  EXPECT_FALSE(S.node_is_flat(S.find_node(1)));  // degree 1
  orth_plan_undi_graph T = star({2, 1, 1});
  EXPECT_FALSE(T.node_is_flat(T.find_node(0)));  // degree 3
}

// ---------------------------------------------------------------- orthogonality

TEST(OrthQueries, IsOrthogonalChecksTheAnglesAroundEveryNode) {
  orth_plan_undi_graph O = fresh_square();
  set_face(O, outer_walk, no_bends, {3, 3, 3, 3});
  set_face(O, inner_walk, no_bends, {1, 1, 1, 1});
  ASSERT_TRUE(O.is_orthogonal());
  // Node 1 gets 90 + 180 degrees; the outer face still turns by -4 with a bend.
  set_face(O, outer_walk, {{}, {}, {}, {}}, {2, 3, 3, 3});
  O.set_bends_of_border_step(step(O, 1, 2), as_list({1}));
  O.set_bends_of_border_step(step(O, 2, 1), as_list({0}));
  EXPECT_TRUE(O.face_is_orthogonal(O.first_face()));
  EXPECT_FALSE(O.is_orthogonal());
  EXPECT_FALSE(orth_records_hold(O));
}
