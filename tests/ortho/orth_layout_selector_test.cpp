// orth_plan_undi_graph: the life cycle around the bend-minimal layout: what
// the constructors, assignments, setters and moves lay out and what they keep.

#include <gtest/gtest.h>

#include <climits>
#include <iostream>
#include <random>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "test_support.h"

using namespace kgl_test;

namespace {

// A laid-out representation: orthogonal by the records alone, its bends
// counted from the records agreeing with its own count, and (every edge
// MINIMAL) its cost the number of its bends.
void expect_laid_out(const orth_plan_undi_graph& O, int cost) {
  // The cost read here is the one the last layout run recorded; the checks below then tie it to
  // the bends actually stored in the records.
  EXPECT_EQ(O.cost_of_last_algorithm(), cost);
  EXPECT_TRUE(O.is_orthogonal());
  EXPECT_TRUE(orth_records_hold(O));
  EXPECT_EQ(O.number_of_bends(), bends_from_records(O));
  EXPECT_EQ(O.number_of_bends(), cost);
  // The stored external face must equal the one recomputed from the records, so a layout that
  // moved the outside would fail here.
  EXPECT_EQ(O.find_external_face(), O.external_face());
}

}  // namespace

// Two parallel edges give two faces of two border steps each, which is why the expected cost is
// two bends.
TEST(OrthLayoutLifeCycle, TheDefaultObjectIsTwoParallelEdgesLaidOut) {
  const orth_plan_undi_graph O;
  EXPECT_EQ(O.number_of_nodes(), 2);
  EXPECT_EQ(O.number_of_edges(), 2);
  EXPECT_EQ(O.number_of_faces(), 2);
  // Every edge's endpoints are joined by exactly two edges, so both edges run between the same
  // pair of nodes.
  for (edge e : O.edges()) EXPECT_EQ(O.edges_between(O.source(e), O.target(e)).size(), 2);
  // The default selector is 2, the same value every other test passes explicitly.
  EXPECT_EQ(O.layout_algorithm(), 2);
  EXPECT_FALSE(O.layout_is_frozen());
  EXPECT_FALSE(O.diagnostic_output_is_enabled());
  EXPECT_EQ(O.external_face(), O.first_face());
  // The reference border step is the first step of the external face.
  EXPECT_EQ(O.reference_border_step(), O.first_border_step(O.first_face()));
  expect_laid_out(O, 2);
  expect_embedded(O);
}

TEST(OrthLayoutLifeCycle, EveryConstructorAndAssignmentLaysOut) {
  const undi_graph T = make_cycle(3);
  const plan_undi_graph P(T);
  // A triangle needs one bend whether it arrives as an undi_graph or a plan_undi_graph.
  expect_laid_out(orth_plan_undi_graph(T, 2, true), 1);
  expect_laid_out(orth_plan_undi_graph(P, 2, true), 1);
  for (face f : P.all_faces()) {
    const orth_plan_undi_graph O(P, f, 2, true);
    // Faces of O and P are compared by id, not by handle.
    EXPECT_EQ(O.id(O.external_face()), P.id(f));
    expect_laid_out(O, 1);
  }
  orth_plan_undi_graph O(make_cycle(4), 2, true);
  expect_laid_out(O, 0);
  // Selector 5 is set first so that the assignment below can be seen to reset it to 2 rather than
  // keep it.
  O.set_layout_algorithm(5);
  O = T;
  EXPECT_EQ(O.layout_algorithm(), 2);
  expect_laid_out(O, 1);
  // A 4-cycle needs no bends, so cost 0 shows this assignment ran a fresh layout instead of
  // keeping the triangle's.
  O = plan_undi_graph(make_cycle(4));
  expect_laid_out(O, 0);
}

TEST(OrthLayoutLifeCycle, ANewExternalFaceLaysOutAgain) {
  const plan_undi_graph P(make_wheel(4));
  orth_plan_undi_graph O(P, P.last_face(), 2, true);
  const int cost = O.cost_of_last_algorithm();
  expect_laid_out(O, cost);
  // NULL_FACE falls back to the first face and still lays the graph out again.
  O.set_external_face(NULL_FACE);
  EXPECT_EQ(O.external_face(), O.first_face());
  // The optimum can differ from face to face, so the cost is only checked against the records, not
  // against a fixed number.
  expect_laid_out(O, O.cost_of_last_algorithm());
  for (face f : O.all_faces()) {
    O.set_external_face(f);
    EXPECT_EQ(O.external_face(), f);
    expect_laid_out(O, O.cost_of_last_algorithm());
  }
}

TEST(OrthLayoutLifeCycle, ALayoutThatRunsNothingKeepsTheLastOne) {
  orth_plan_undi_graph O(make_cycle(3), 2, true);
  // Selector 0 runs no layout: the cost reads 0, yet the triangle's one bend from the earlier
  // layout stays in the records.
  O.set_layout_algorithm(0);
  EXPECT_EQ(O.layout_algorithm(), 0);
  EXPECT_EQ(O.cost_of_last_algorithm(), 0);
  EXPECT_TRUE(orth_records_hold(O));
  EXPECT_EQ(O.number_of_bends(), 1);
  // Switching back to selector 2 lays the graph out again.
  O.set_layout_algorithm(2);
  expect_laid_out(O, 1);
}

TEST(OrthLayoutLifeCycle, UnfreezingLaysOut) {
  orth_plan_undi_graph O(make_cycle(3), 2, true);
  O.freeze_layout();
  O.local_renew();  // the records start over; frozen, nothing lays them out
  // The reset records are no longer orthogonal, which shows the freeze kept the layout from
  // running.
  EXPECT_FALSE(O.is_orthogonal());
  // Unfreezing alone runs the layout and brings the cost back to 1.
  O.unfreeze_layout();
  EXPECT_FALSE(O.layout_is_frozen());
  expect_laid_out(O, 1);
}

TEST(OrthLayoutLifeCycle, CopiesKeepTheCostOfTheSource) {
  orth_plan_undi_graph O(make_cycle(3), 2, true);
  const orth_plan_undi_graph C(O);
  EXPECT_FALSE(C.layout_is_frozen());
  expect_laid_out(C, 1);
  O.freeze_layout();
  // The frozen flag is copied, and the copy still carries the laid-out records.
  const orth_plan_undi_graph F(O);
  EXPECT_TRUE(F.layout_is_frozen());
  expect_laid_out(F, 1);
  orth_plan_undi_graph A;
  // Assignment onto a default object also carries the frozen flag over.
  A = F;
  EXPECT_TRUE(A.layout_is_frozen());
  expect_laid_out(A, 1);
}

TEST(OrthLayoutLifeCycle, MovesKeepTheLayout) {
  plan_undi_graph P(make_cycle(3));
  orth_plan_undi_graph O;
  // steal_from leaves P with no nodes and lays out what it took.
  O.steal_from(P, 2, true);
  EXPECT_EQ(P.number_of_nodes(), 0);
  expect_laid_out(O, 1);
  orth_plan_undi_graph A;
  A.share_structures_of(O);
  // A shares O's structures, and O forgetting them must leave A's layout intact.
  O.forget_structures();
  expect_laid_out(A, 1);
  undi_graph U = make_cycle(4);
  // Stealing from a plain undi_graph replaces the shared triangle with a 4-cycle of cost 0.
  A.steal_from(U, 2, true);
  expect_laid_out(A, 0);
}

TEST(OrthLayoutLifeCycle, SidesOfLaidOutNodes) {
  // Stars K1,d for d from 1 to 4 need no bends, because a centre of degree at most 4 has room for
  // one edge per side.
  for (int d = 1; d <= 4; ++d) {
    const orth_plan_undi_graph O(make_graph(d + 1, star_edges(d)), 2, true);
    expect_laid_out(O, 0);
    list<edge> L[4];
    O.edges_on_sides_of_node(O.find_node(0), L[0], L[1], L[2], L[3]);
    int filled = 0;
    std::vector<int> all;
    for (const list<edge>& l : L) {
      // No side holds more than one edge, and exactly d sides are filled in all.
      EXPECT_LE(l.size(), 1);
      filled += l.size();
      for (int i : ids(O, l)) all.push_back(i);
    }
    EXPECT_EQ(filled, d);
    EXPECT_EQ(L[0].size(), 1);
    if (d == 4) {
      // For K1,4 the edges read side by side are ids 1, 2, 3, 0.
      EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 0}));
    }
    for (int leaf = 1; leaf <= d; ++leaf) {
      O.edges_on_sides_of_node(O.find_node(leaf), L[0], L[1], L[2], L[3]);
      // Each leaf's only edge, id leaf - 1, lies on side 0.
      EXPECT_EQ(ids(O, L[0]), std::vector<int>{leaf - 1});
      EXPECT_TRUE(L[1].empty() && L[2].empty() && L[3].empty());
    }
  }
}

TEST(OrthLayoutLifeCycle, WithoutTheDiagnosticFlagNothingIsPrinted) {
  // Stdout is captured across construction; with diagnostics off by default nothing may be
  // printed.
  testing::internal::CaptureStdout();
  const orth_plan_undi_graph O(make_wheel(5), 2, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  expect_laid_out(O, O.cost_of_last_algorithm());
}

TEST(OrthLayoutLifeCycle, RandomPlanarGraphsAreLaidOutOrthogonally) {
  // Fixed seed: even rounds use random_planar, odd rounds a triangulation on 12 nodes.
  std::mt19937 rng(13);
  for (int round = 0; round < 20; ++round) {
    const undi_graph U =
        round % 2 == 0 ? random_planar(4, 5, 100 + round) : make_graph(12, triangulation_edges(12, rng));
    const plan_undi_graph P(U);
    for (face f : P.all_faces()) {
      const orth_plan_undi_graph O(P, f, 2, true);
      expect_laid_out(O, O.cost_of_last_algorithm());
      // The copy must report the source's cost without running a different layout.
      const orth_plan_undi_graph C(O);
      expect_laid_out(C, O.cost_of_last_algorithm());
    }
  }
}
