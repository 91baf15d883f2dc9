// The shared certificates must reject what they exist to catch: a rotation
// that is no planar embedding, an orthogonal representation whose turns do
// not close, a flow that a residual cycle makes cheaper. Each is shown a
// valid input beside its broken twin, so that a certificate that rejects
// everything fails too.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "builders.h"
#include "certificates.h"

namespace {

using namespace kgl_test;

// The failures the checks report while f runs, kept out of this test's own.
template <class F>
int failures_of(F f) {
  testing::TestPartResultArray results;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    f();
  }
  return results.size();
}

// ---------------------------------------------------------------- face walks

TEST(FaceWalkCertificate, CountsTheFacesOfKnownEmbeddings) {
  EXPECT_EQ(count_faces(make_grid(3, 4)), 6 + 1);
  undi_graph wheel = make_wheel(5);
  ASSERT_TRUE(wheel.make_planar_embedding());
  EXPECT_EQ(count_faces(wheel), 5 + 1);
  EXPECT_EQ(count_faces(make_graph(4, path_edges(4))), 1);
  // A loop stands once in its node's rotation and closes an empty face.
  undi_graph loop = make_graph(2, {{0, 1}, {1, 1}});
  EXPECT_EQ(count_faces(loop), 2);
  kit::graph K;
  build(K, 12, planar_grid_edges(3, 4));
  EXPECT_EQ(count_faces(K), 7);
}

TEST(FaceWalkCertificate, AcceptsPlanarRotationsOfSeveralComponents) {
  undi_graph G = make_grid(3, 3);
  build(G, 4, cycle_edges(4));
  G.new_node();
  EXPECT_EQ(failures_of([&] { expect_planar_embedding(G); }), 0);
  kit::graph K;
  build(K, 9, planar_grid_edges(3, 3));
  K.new_node();
  build(K, 6, star_edges(5));
  EXPECT_EQ(failures_of([&] { expect_planar_embedding(K); }), 0);
}

TEST(FaceWalkCertificate, RejectsANonPlanarRotation) {
  // The grid listed right before down gives no planar rotation, and neither
  // does any rotation of K5.
  for (const undi_graph& G : {make_graph(9, grid_edges(3, 3)), make_graph(5, complete_edges(5))}) {
    EXPECT_GT(failures_of([&] { expect_planar_embedding(G); }), 0);
  }
  kit::graph K;
  build(K, 9, grid_edges(3, 3));
  EXPECT_GT(failures_of([&] { expect_planar_embedding(K); }), 0);
}

TEST(FaceWalkCertificate, RejectsTheFacesOfANonPlanarRotation) {
  // Option 2 keeps the rotation it is given: the faces are walked correctly,
  // but they are too few for Euler's formula.
  plan_undi_graph P(make_graph(9, grid_edges(3, 3)), 2);
  EXPECT_GT(failures_of([&] { expect_embedded(P); }), 0);
  EXPECT_EQ(failures_of([&] { expect_embedded(P, false); }), 0);
  EXPECT_EQ(failures_of([] { expect_embedded(plan_undi_graph(make_grid(3, 3))); }), 0);
}

// ---------------------------------------------------------------- orthogonal representations

// A unit square 0-1-2-3 (edges 0..3 in that order) with its inner face and
// outer face.
std::vector<ortho_face> square() {
  ortho_face inner, outer;
  for (int i = 0; i < 4; ++i) inner.push_back({i, (i + 1) % 4, {}, 1});
  for (int i = 3; i >= 0; --i) outer.push_back({i, i, {}, 3});
  return {inner, outer};
}

TEST(OrthogonalCertificate, AcceptsRectanglesAndBentEdges) {
  EXPECT_TRUE(is_orthogonal(square(), 1));
  // A triangle 0-1-2 whose edge 2-0 bends once, towards the inner face.
  std::vector<ortho_face> triangle = {
      {{0, 1, {}, 1}, {1, 2, {}, 1}, {2, 0, {1}, 1}},
      {{2, 2, {-1}, 3}, {1, 1, {}, 3}, {0, 0, {}, 3}},
  };
  EXPECT_TRUE(is_orthogonal(triangle, 1));
  // A single edge: the outer face turns back twice at the ends.
  std::vector<ortho_face> edge = {{{0, 1, {1, -1}, 4}, {0, 0, {1, -1}, 4}}};
  EXPECT_TRUE(is_orthogonal(edge, 0));
}

TEST(OrthogonalCertificate, RejectsAFaceWithAWrongTurnSum) {
  std::vector<ortho_face> faces = square();
  // Node 3 at 180 degrees on both sides: its angles still make a full turn,
  // but the inner face turns by 3 quarter turns, the outer by -3.
  faces[0][2].angle = 2;
  faces[1][0].angle = 2;
  EXPECT_EQ(turn_sum(faces[0]), 3);
  EXPECT_FALSE(turn_sums_hold(faces, 1));
  EXPECT_FALSE(is_orthogonal(faces, 1));
  // The right sums with the outer face named wrongly.
  EXPECT_FALSE(turn_sums_hold(square(), 0));
}

TEST(OrthogonalCertificate, RejectsAnglesAndBendsThatDoNotFit) {
  std::vector<ortho_face> angles = square();
  angles[1][3].angle = 4;  // the angles at node 0 add up to 5 quarter turns
  const testing::AssertionResult r = is_orthogonal(angles, 1);
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("node 0"), std::string::npos) << r.message();
  // A zigzag on edge 0 seen from the inner face as 90 then 270 degrees is
  // seen from the outer face, walked the other way, as 90 then 270 again;
  // the same sequence negated does not fit, though every turn sum holds.
  std::vector<ortho_face> bends = square();
  bends[0][0].bends = {1, -1};
  bends[1][3].bends = {-1, 1};
  EXPECT_TRUE(turn_sums_hold(bends, 1));
  EXPECT_FALSE(is_orthogonal(bends, 1));
  bends[1][3].bends = {1, -1};
  EXPECT_TRUE(is_orthogonal(bends, 1));
}

// ---------------------------------------------------------------- minimum-cost flows

// Two units from 0 to 3 over 0-1-3 (cost 1 + 1, capacity 1) and 0-2-3
// (cost 2 + 2, unbounded); arcs 0-1, 1-3, 0-2, 2-3.
const std::vector<flow_arc> diamond = {
    {0, 1, 0, 1, 1}, {1, 3, 0, 1, 1}, {0, 2, 0, flow_unbounded, 2}, {2, 3, 0, flow_unbounded, 2}};
const std::vector<long long> supply = {2, 0, 0, -2};

TEST(FlowCertificate, AcceptsAMinimumCostFlowWithItsPotentials) {
  const std::vector<long long> flow = {1, 1, 1, 1};
  // The cheapest routes from node 0 cost 0, 1, 2 and 4.
  EXPECT_TRUE(flow_is_optimal(diamond, supply, flow, {0, 1, 2, 4}));
  const auto p = residual_potentials(4, diamond, flow);
  ASSERT_TRUE(p.has_value());
  EXPECT_TRUE(flow_is_optimal(diamond, supply, flow, *p));
}

TEST(FlowCertificate, RejectsAFlowWithANegativeReducedCostResidualArc) {
  // Both units on the expensive route: the cheap route has room left, and
  // no potentials hide the negative cycle 0-1-3-2-0 in the residual network.
  const std::vector<long long> flow = {0, 0, 2, 2};
  EXPECT_TRUE(flow_is_feasible(diamond, supply, flow));
  EXPECT_FALSE(flow_is_optimal(diamond, supply, flow, {0, 2, 2, 4}));
  EXPECT_FALSE(flow_is_optimal(diamond, supply, flow, {0, 1, 2, 4}));
  EXPECT_FALSE(residual_potentials(4, diamond, flow).has_value());
}

TEST(FlowCertificate, RejectsBrokenBoundsAndBalances) {
  EXPECT_FALSE(flow_is_feasible(diamond, supply, {2, 2, 0, 0}));  // above the capacity of 0-1
  EXPECT_FALSE(flow_is_feasible(diamond, supply, {1, 1, 1, 0}));  // node 2 keeps a unit
  std::vector<flow_arc> lower = diamond;
  lower[2].lower = 2;
  EXPECT_FALSE(flow_is_feasible(lower, supply, {1, 1, 1, 1}));  // below the lower bound of 0-2
  EXPECT_FALSE(flow_is_optimal(lower, supply, {1, 1, 1, 1}, {0, 1, 2, 4}));
}

// ---------------------------------------------------------------- connectivity

TEST(ConnectivityCertificate, NodesTakenAwayCutAPathButNotACycle) {
  const std::set<int> nodes = {0, 1, 2, 3};
  const std::vector<std::pair<int, int>> path = {{0, 1}, {1, 2}, {2, 3}};
  EXPECT_TRUE(connected_without(nodes, path, {}));
  EXPECT_TRUE(connected_without(nodes, path, {0}));
  EXPECT_FALSE(connected_without(nodes, path, {1}));
  EXPECT_TRUE(connected_without(nodes, path, {1, 0}));
  EXPECT_TRUE(connected_without(nodes, path, {0, 1, 2, 3}));
  std::vector<std::pair<int, int>> cycle = path;
  cycle.push_back({3, 0});
  EXPECT_TRUE(connected_without(nodes, cycle, {2}));
  EXPECT_FALSE(connected_without(nodes, cycle, {0, 2}));
  // An isolated node, and loops and parallel edges that join nothing new.
  EXPECT_FALSE(connected_without<int>({0, 1, 2}, {{0, 1}, {0, 1}, {2, 2}}, {}));
  EXPECT_TRUE(connected_without<int>({0, 1, 2}, {{0, 1}, {0, 1}, {2, 2}}, {2}));
}

TEST(ConnectivityCertificate, OnAGraphWithoutSomeOfItsNodes) {
  const undi_graph star = make_graph(4, star_edges(3));
  EXPECT_TRUE(connected_without(star));
  EXPECT_FALSE(connected_without(star, {star.find_node(0)}));
  EXPECT_TRUE(connected_without(star, {star.find_node(1)}));
  EXPECT_TRUE(connected_without(undi_graph()));
  EXPECT_FALSE(connected_without(make_graph(2, {})));
  const undi_graph cycle = make_cycle(5);
  EXPECT_TRUE(connected_without(cycle, {cycle.first_node()}));
}

}  // namespace
