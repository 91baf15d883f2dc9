// orth_plan_undi_graph: edge shapes and new edges across a face.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "orth_checks.h"
#include "test_support.h"

using namespace kgl_test;

namespace {

using orth_test::arriving;
using orth_test::other_face;
using orth_test::turns;

std::vector<int> codes(const std::string& shape) {
  std::vector<int> r;
  for (char c : shape) r.push_back(c == 'L' ? 1 : 0);
  return r;
}

// Two nodes v (id 0) and w (id 1) joined by two edges: an inner face F and
// the external face. F walks s1 (v to w, arriving at w) and s2 (w to v,
// arriving at v); the corner of F at v is a_v and at w a_w; s2 turns t
// quarters towards F, s1 whatever closes F. The external face holds the
// mirrors and the rest of each node's turn. A split of F from v after e2 to
// w after e1 closes the walk n_w ... s_v = s2: its path turns t.
struct lens {
  orth_plan_undi_graph O{make_graph(2, {{0, 1}, {0, 1}}), 2, false};
  node v, w;
  face F;
  border_step s1, s2;

  lens(int t, int a_v, int a_w) {
    O.local_renew();
    v = O.find_node(0);
    w = O.find_node(1);
    F = other_face(O, O.external_face());
    s1 = arriving(O, F, w);
    s2 = arriving(O, F, v);
    set(s2, turns(t), a_v, 4 - a_w);
    set(s1, turns(a_v + a_w - t), a_w, 4 - a_v);
  }
  // s and its mirror; the mirror arrives at the other node, so it holds the
  // rest of that node's turn.
  void set(border_step s, const list<int>& bends, int angle, int mirror_angle) {
    O.set_bends_of_border_step(s, bends);
    O.set_angle_of_border_step(s, angle);
    const border_step o = O.opposite_border_step(s);
    O.set_bends_of_border_step(o, orth_plan_undi_graph::opposite_bend_list(bends));
    O.set_angle_of_border_step(o, mirror_angle);
  }
  edge e1() const { return O.owner_edge(s1); }
  edge e2() const { return O.owner_edge(s2); }
};

struct corner_row {
  int t, a_v, a_w;
  int x, y;  // corners inside the closed face at v and w
  const char* shape;
};

// Rows of the corner rule written out: all nine pairs for t = 3, 4, 5, and
// samples below and above.
const corner_row corner_rows[] = {
    {-1, 3, 2, 1, 1, "RRR"},  {0, 2, 2, 1, 1, "RR"}, {0, 4, 4, 1, 1, "RR"},  {1, 3, 3, 1, 1, "R"},
    {2, 4, 4, 1, 1, ""},      {2, 2, 2, 1, 1, ""},   {3, 3, 2, 2, 1, ""},    {3, 4, 4, 2, 1, ""},
    {3, 3, 3, 2, 1, ""},      {3, 4, 2, 2, 1, ""},   {3, 2, 3, 1, 2, ""},    {3, 2, 4, 1, 2, ""},
    {3, 2, 2, 1, 1, "L"},     {4, 4, 4, 2, 2, ""},   {4, 4, 3, 2, 2, ""},    {4, 4, 2, 3, 1, ""},
    {4, 3, 4, 2, 2, ""},      {4, 3, 3, 2, 2, ""},   {4, 3, 2, 2, 1, "L"},   {4, 2, 4, 1, 3, ""},
    {4, 2, 3, 1, 2, "L"},     {4, 2, 2, 1, 1, "LL"}, {5, 4, 4, 3, 2, ""},    {5, 4, 3, 3, 2, ""},
    {5, 4, 2, 3, 1, "L"},     {5, 3, 4, 2, 3, ""},   {5, 3, 3, 2, 2, "L"},   {5, 3, 2, 2, 1, "LL"},
    {5, 2, 4, 1, 3, "L"},     {5, 2, 3, 1, 2, "LL"}, {5, 2, 2, 1, 1, "LLL"}, {7, 4, 4, 3, 3, "L"},
    {7, 2, 2, 1, 1, "LLLLL"}, {6, 4, 3, 3, 2, "L"},
};

// Splits a face of a laid-out O between two random corners with room and
// checks the whole representation from its records. Returns false when the
// chosen face offers no two such corners.
bool random_split(orth_plan_undi_graph& O, std::mt19937& rng) {
  const list<face>& faces = O.all_faces();
  const int k = static_cast<int>(rng() % static_cast<unsigned>(faces.size()));
  face f = NULL_FACE;
  int i = 0;
  for (face g : faces)
    if (i++ == k) f = g;
  std::vector<border_step> room;
  for (border_step s : O.border_steps(f))
    if (O.angle_of_border_step(s) >= 2) room.push_back(s);
  if (room.size() < 2) return false;
  const border_step s_v = room[rng() % room.size()];
  const border_step s_w = room[rng() % room.size()];
  const node v = O.stop_node(s_v), w = O.stop_node(s_w);
  if (v == w) return false;
  const bool outside = f == O.external_face();
  const edge e = outside ? O.split_external_face(v, O.owner_edge(s_v), w, O.owner_edge(s_w))
                         : O.split_internal_face(v, O.owner_edge(s_v), w, O.owner_edge(s_w));
  EXPECT_EQ(O.source(e), v);
  EXPECT_EQ(O.target(e), w);
  EXPECT_FALSE(O.edge_is_directed(e));
  // Placed after ev around v and after ew around w.
  EXPECT_EQ(O.cyclic_adj_succ(O.owner_edge(s_v), v), e);
  EXPECT_EQ(O.cyclic_adj_succ(O.owner_edge(s_w), w), e);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- edge shapes

TEST(OrthShape, ShapeStringFromEitherEnd) {
  struct row {
    const char* shape;
    std::vector<int> from_v, from_w;
  };
  const row rows[] = {{"LLR", {1, 1, 0}, {1, 0, 0}}, {"LR", {1, 0}, {1, 0}}, {"", {}, {}}, {"R", {0}, {1}}};
  for (const row& r : rows) {
    lens L(2, 2, 2);
    const edge e = L.e1();
    L.O.set_edge_shape(e, L.v, r.shape, 3, 1);
    const border_step from_v = L.O.border_step_moving_along_edge(e, L.v);
    const border_step from_w = L.O.border_step_moving_along_edge(e, L.w);
    EXPECT_EQ(as_vector(L.O.bends_of_border_step(from_v)), r.from_v) << r.shape;
    EXPECT_EQ(as_vector(L.O.bends_of_border_step(from_w)), r.from_w) << r.shape;
    // Each angle sits on the step arriving at its node.
    EXPECT_EQ(L.O.angle_of_border_step(from_v), 1) << r.shape;
    EXPECT_EQ(L.O.angle_of_border_step(from_w), 3) << r.shape;
    // Named from the other end, the same text gives the mirrored edge.
    L.O.set_edge_shape(e, L.w, r.shape, 3, 1);
    EXPECT_EQ(as_vector(L.O.bends_of_border_step(from_w)), r.from_v) << r.shape;
    EXPECT_EQ(as_vector(L.O.bends_of_border_step(from_v)), r.from_w) << r.shape;
    EXPECT_EQ(L.O.angle_of_border_step(from_w), 1) << r.shape;
  }
}

TEST(OrthShape, CountedBendsAndKeptAngles) {
  lens L(2, 3, 2);
  const edge e = L.e2();
  const border_step from_v = L.O.border_step_moving_along_edge(e, L.v);
  const border_step from_w = L.O.border_step_moving_along_edge(e, L.w);
  const int at_v = L.O.angle_of_border_step(from_w), at_w = L.O.angle_of_border_step(from_v);

  L.O.set_edge_shape(e, L.v, 3, 1);  // angles kept
  EXPECT_EQ(as_vector(L.O.bends_of_border_step(from_v)), std::vector<int>({1, 1, 1}));
  EXPECT_EQ(as_vector(L.O.bends_of_border_step(from_w)), std::vector<int>({0, 0, 0}));
  EXPECT_EQ(L.O.angle_of_border_step(from_w), at_v);
  EXPECT_EQ(L.O.angle_of_border_step(from_v), at_w);

  L.O.set_edge_shape(e, L.v, 2, 0, 4, 0);
  EXPECT_EQ(as_vector(L.O.bends_of_border_step(from_v)), std::vector<int>({0, 0}));
  EXPECT_EQ(as_vector(L.O.bends_of_border_step(from_w)), std::vector<int>({1, 1}));
  EXPECT_EQ(L.O.angle_of_border_step(from_w), 4);
  EXPECT_EQ(L.O.angle_of_border_step(from_v), 0);

  // The core form writes the lists as given, mirrored or not.
  L.O.set_edge_shape(e, L.v, as_list({1}), as_list({0, 1}), 2, 3);
  EXPECT_EQ(as_vector(L.O.bends_of_border_step(from_v)), std::vector<int>({0, 1}));
  EXPECT_EQ(as_vector(L.O.bends_of_border_step(from_w)), std::vector<int>({1}));
  EXPECT_EQ(L.O.angle_of_border_step(from_w), 2);
  EXPECT_EQ(L.O.angle_of_border_step(from_v), 3);
}

TEST(OrthShape, BendsAddedNearOneEnd) {
  struct row {
    const char* shape;
    std::vector<int> to_v, from_v;
  };
  // The step towards v holds 0 (the step from v 1) before the call.
  const row rows[] = {{"L", {0, 1}, {0, 1}}, {"LR", {0, 1, 0}, {1, 0, 1}}, {"", {0}, {1}}};
  for (const row& r : rows) {
    lens L(2, 2, 2);
    const edge e = L.e1();
    const border_step from_v = L.O.border_step_moving_along_edge(e, L.v);
    const border_step to_v = L.O.border_step_moving_along_edge(e, L.w);
    L.O.set_edge_shape(e, L.v, "L", 3, 1);  // to_v: 0, from_v: 1
    L.O.set_edge_shape_near_node(e, L.v, r.shape, 2);
    EXPECT_EQ(as_vector(L.O.bends_of_border_step(to_v)), r.to_v) << r.shape;
    EXPECT_EQ(as_vector(L.O.bends_of_border_step(from_v)), r.from_v) << r.shape;
    EXPECT_EQ(L.O.angle_of_border_step(to_v), 2) << r.shape;
    EXPECT_EQ(L.O.angle_of_border_step(from_v), 1) << r.shape;  // the angle at w stays
  }
}

TEST(OrthShape, StartAngleSetters) {
  // A path 0 - 1 - 2: node 0 is a leaf, node 1 is not.
  orth_plan_undi_graph O(make_graph(3, path_edges(3)), 2, true);
  const node n0 = O.find_node(0), n1 = O.find_node(1);
  const border_step from_leaf = O.border_step_moving_along_edge(O.first_adj_edge(n0), n0);
  const border_step from_middle =
      O.border_step_moving_along_edge(O.find_edge_between(n1, O.find_node(2)), n1);
  O.set_start_angle_90(from_middle);
  EXPECT_EQ(O.angle_of_border_step(O.cyclic_pred_border_step(from_middle)), 1);
  O.set_start_angle_270(from_middle);
  EXPECT_EQ(O.angle_of_border_step(O.cyclic_pred_border_step(from_middle)), 3);
  O.set_start_angle_180(from_middle);
  EXPECT_EQ(O.angle_of_border_step(O.cyclic_pred_border_step(from_middle)), 2);
  O.set_start_angle_0_or_360(from_middle);
  EXPECT_EQ(O.angle_of_border_step(O.cyclic_pred_border_step(from_middle)), 0);
  O.set_start_angle_0_or_360(from_leaf);
  EXPECT_EQ(O.angle_of_border_step(O.cyclic_pred_border_step(from_leaf)), 4);
}

// ---------------------------------------------------------------- the corner rule

TEST(OrthShape, CornerRuleTableClosesTheFace) {
  for (const corner_row& r : corner_rows) {
    SCOPED_TRACE(testing::Message() << "t " << r.t << " a_v " << r.a_v << " a_w " << r.a_w);
    lens L(r.t, r.a_v, r.a_w);
    ASSERT_TRUE(orth_records_hold(L.O));
    const edge e = L.O.split_internal_face(L.v, L.e2(), L.w, L.e1(), 50);
    EXPECT_EQ(L.O.id(e), 50);
    const border_step b_v = L.O.border_step_moving_along_edge(e, L.v);
    const border_step b_w = L.O.border_step_moving_along_edge(e, L.w);
    // The face of b_v is b_v and s2 = s_v.
    EXPECT_EQ(L.O.owner_face(b_v), L.O.owner_face(L.s2));
    EXPECT_EQ(L.O.angle_of_border_step(L.s2), r.x);
    EXPECT_EQ(L.O.angle_of_border_step(b_v), r.y);
    EXPECT_EQ(as_vector(L.O.bends_of_border_step(b_v)), codes(r.shape));
    EXPECT_EQ(L.O.angle_of_border_step(b_w), r.a_v - r.x);
    EXPECT_EQ(L.O.angle_of_border_step(L.s1), r.a_w - r.y);
    EXPECT_EQ(L.O.thickness_of_border_step(b_v), 1);
    EXPECT_EQ(L.O.pin_number_of_border_step(b_w), -1);
    EXPECT_TRUE(orth_records_hold(L.O));
    EXPECT_TRUE(L.O.internal_consistency_check());
  }
}

TEST(OrthShape, CornerRuleSweepKeepsEveryFaceClosed) {
  for (int t = -3; t <= 9; ++t)
    for (int a_v = 2; a_v <= 4; ++a_v)
      for (int a_w = 2; a_w <= 4; ++a_w) {
        SCOPED_TRACE(testing::Message() << "t " << t << " a_v " << a_v << " a_w " << a_w);
        lens L(t, a_v, a_w);
        const edge e = L.O.split_internal_face(L.v, L.e2(), L.w, L.e1());
        const border_step b_v = L.O.border_step_moving_along_edge(e, L.v);
        const list<int> B = L.O.bends_of_border_step(b_v);
        // Bends of one kind only; every new corner at least 90 degrees.
        EXPECT_TRUE(L.O.number_of_left_bends(b_v) == 0 || L.O.number_of_right_bends(b_v) == 0);
        EXPECT_GE(L.O.angle_of_border_step(L.s2), 1);
        EXPECT_GE(L.O.angle_of_border_step(b_v), 1);
        EXPECT_GE(L.O.angle_of_border_step(L.O.opposite_border_step(b_v)), 1);
        EXPECT_GE(L.O.angle_of_border_step(L.s1), 1);
        EXPECT_TRUE(orth_records_hold(L.O));
      }
}

// ---------------------------------------------------------------- splits of laid-out graphs

TEST(OrthShape, SquareSplitThroughTheExternalFace) {
  orth_plan_undi_graph O(make_cycle(4), 2, true);
  ASSERT_EQ(O.number_of_bends(), 0);
  const face ext = O.external_face();
  const node v = O.find_node(0), w = O.find_node(2);
  const edge ev = O.owner_edge(arriving(O, ext, v)), ew = O.owner_edge(arriving(O, ext, w));
  const edge e = O.split_external_face(v, ev, w, ew);
  // Both sides need three bends around a 270-degree corner: the tie keeps
  // the side of the step leaving v outside.
  const border_step b_v = O.border_step_moving_along_edge(e, v);
  EXPECT_EQ(O.external_face(), O.owner_face(b_v));
  EXPECT_EQ(as_vector(O.bends_of_border_step(b_v)), std::vector<int>({1, 1, 1}));
  EXPECT_EQ(O.number_of_bends(e), 3);
  EXPECT_EQ(O.angle_of_border_step(O.cyclic_pred_border_step(b_v)), 2);
  EXPECT_EQ(O.angle_of_border_step(b_v), 2);
  EXPECT_TRUE(orth_records_hold(O));
  EXPECT_TRUE(O.internal_consistency_check());
  EXPECT_TRUE(O.is_orthogonal());
}

TEST(OrthShape, ExternalSplitKeepsTheCheaperSideOutside) {
  // Between neighbours of the square: closing over the long way round takes
  // two bends outside, over the short edge four; the long way stays outside.
  for (int order = 0; order < 2; ++order) {
    orth_plan_undi_graph O(make_cycle(4), 2, true);
    const face ext = O.external_face();
    const node v = O.find_node(order == 0 ? 0 : 1), w = O.find_node(order == 0 ? 1 : 0);
    const edge e =
        O.split_external_face(v, O.owner_edge(arriving(O, ext, v)), w, O.owner_edge(arriving(O, ext, w)));
    EXPECT_EQ(O.number_of_bends(e), 2);
    EXPECT_EQ(O.degree(O.external_face(), true), 4);
    EXPECT_TRUE(orth_records_hold(O));
    EXPECT_TRUE(O.is_orthogonal());
  }
}

TEST(OrthShape, RandomSplitsOfLaidOutGraphsStayOrthogonal) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    orth_plan_undi_graph O(random_planar(4, 5, seed), 2, true);
    std::mt19937 rng(seed);
    int done = 0;
    for (int attempt = 0; attempt < 200 && done < 25; ++attempt) {
      const int m = O.number_of_edges();
      if (!random_split(O, rng)) continue;
      ++done;
      ASSERT_EQ(O.number_of_edges(), m + 1);
      ASSERT_TRUE(orth_records_hold(O));
      ASSERT_TRUE(O.internal_consistency_check());
      ASSERT_TRUE(O.is_orthogonal());
    }
    EXPECT_GE(done, 10);
  }
}

// Every pair of steps of every face whose corners leave room: the bends
// new_edge gives (on a copy) are those bends_of_new_edge foretells, inside
// and outside; 0 where new_edge refuses.
TEST(OrthShape, BendsOfANewEdgeAreForetold) {
  kgl_test::throwing_handler thrower;
  int bent = 0, straight = 0;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const orth_plan_undi_graph O(random_planar(3, 4, seed), 2, true);
    for (face f : O.all_faces()) {
      const std::vector<border_step> S = O.border_steps(f).to_vector();
      for (std::size_t i = 0; i < S.size(); ++i)
        for (std::size_t j = i + 1; j < S.size(); ++j) {
          const node v = O.stop_node(S[i]), w = O.stop_node(S[j]);
          const edge ev = O.owner_edge(S[i]), ew = O.owner_edge(S[j]);
          const int foretold = O.bends_of_new_edge(v, ev, w, ew);
          orth_plan_undi_graph C(O);
          edge e = NULL_EDGE;
          const std::string message = kgl_test::fatal_message_of([&] {
            e = C.new_edge(C.find_node(O.id(v)), C.find_edge(O.id(ev)), C.find_node(O.id(w)),
                           C.find_edge(O.id(ew)));
          });
          if (message != "no fatal error") {
            EXPECT_EQ(foretold, 0) << message;
            continue;
          }
          EXPECT_EQ(C.number_of_bends(e), foretold);
          ++(foretold > 0 ? bent : straight);
        }
    }
  }
  EXPECT_GT(bent, 20);
  EXPECT_GT(straight, 20);
}

// ---------------------------------------------------------------- refusals

TEST(OrthShapeDeath, InvalidShapes) {
  lens L(2, 2, 2);
  EXPECT_DEATH(L.O.set_edge_shape(L.e1(), L.v, "LxR", 2, 2),
               fatal("orth_plan_undi_graph::set_edge_shape : invalid shape"));
  EXPECT_DEATH(L.O.set_edge_shape_near_node(L.e1(), L.v, "l", 2),
               fatal("orth_plan_undi_graph::set_edge_shape_near_node : invalid shape"));
}

TEST(OrthShapeDeath, InternalSplitRefusals) {
  {
    orth_plan_undi_graph O(make_cycle(4), 2, true);
    const face in = other_face(O, O.external_face());
    const node v = O.find_node(0), w = O.find_node(2);
    const edge ev_in = O.owner_edge(arriving(O, in, v));
    const edge ew_out = O.owner_edge(arriving(O, O.external_face(), w));
    EXPECT_DEATH(O.split_internal_face(v, ev_in, w, ew_out),
                 fatal("orth_plan_undi_graph::split_internal_face : invalid border_step pair"));
    // Every corner of the inner square is 90 degrees.
    EXPECT_DEATH(O.split_internal_face(v, ev_in, w, O.owner_edge(arriving(O, in, w))),
                 fatal("orth_plan_undi_graph::split_internal_face : no angular space"));
  }
  for (int a_v : {0, 1}) {
    lens L(2, 2, 2);
    L.O.set_angle_of_border_step(L.s2, a_v);
    EXPECT_DEATH(L.O.split_internal_face(L.v, L.e2(), L.w, L.e1()),
                 fatal("orth_plan_undi_graph::split_internal_face : no angular space"));
    lens M(2, 2, 2);
    M.O.set_angle_of_border_step(M.s1, a_v);
    EXPECT_DEATH(M.O.split_internal_face(M.v, M.e2(), M.w, M.e1()),
                 fatal("orth_plan_undi_graph::split_internal_face : no angular space"));
  }
  {
    // A face that did not close before cannot close after.
    lens L(2, 2, 2);
    L.O.set_bends_of_border_step(L.s1, as_list({0}));
    EXPECT_DEATH(L.O.split_internal_face(L.v, L.e2(), L.w, L.e1()),
                 fatal("orth_plan_undi_graph::split_internal_face : malformed face"));
  }
}

TEST(OrthShapeDeath, ExternalSplitRefusals) {
  {
    orth_plan_undi_graph O(make_cycle(4), 2, true);
    const face in = other_face(O, O.external_face());
    const node v = O.find_node(0), w = O.find_node(2);
    const edge ev_out = O.owner_edge(arriving(O, O.external_face(), v));
    EXPECT_DEATH(O.split_external_face(v, ev_out, w, O.owner_edge(arriving(O, in, w))),
                 fatal("orth_plan_undi_graph::split_external_face : invalid border_step pair"));
    EXPECT_DEATH(
        O.split_external_face(v, O.owner_edge(arriving(O, in, v)), w, O.owner_edge(arriving(O, in, w))),
        fatal("orth_plan_undi_graph::split_external_face : face is not the external one"));
  }
  // Outside the lens the corners are 4 - a: 90 degrees for a = 3, 0 for a = 4.
  for (int a : {3, 4}) {
    lens L(2, a, 2);
    const face ext = L.O.external_face();
    const edge ev = L.O.owner_edge(arriving(L.O, ext, L.v)), ew = L.O.owner_edge(arriving(L.O, ext, L.w));
    EXPECT_DEATH(L.O.split_external_face(L.v, ev, L.w, ew),
                 fatal("orth_plan_undi_graph::split_external_face : no angular space"));
    lens M(2, 2, a);
    EXPECT_DEATH(M.O.split_external_face(M.v, M.O.owner_edge(arriving(M.O, M.O.external_face(), M.v)), M.w,
                                         M.O.owner_edge(arriving(M.O, M.O.external_face(), M.w))),
                 fatal("orth_plan_undi_graph::split_external_face : no angular space"));
  }
  {
    lens L(2, 2, 2);
    const face ext = L.O.external_face();
    L.O.set_bends_of_border_step(arriving(L.O, ext, L.v), as_list({1}));
    const edge ev = L.O.owner_edge(arriving(L.O, ext, L.v)), ew = L.O.owner_edge(arriving(L.O, ext, L.w));
    EXPECT_DEATH(L.O.split_external_face(L.v, ev, L.w, ew),
                 fatal("orth_plan_undi_graph::split_external_face : malformed face"));
  }
}
