// The slow layouts: the orthogonal one (algorithm 3) and the upward one
// (algorithm 16) choose the embedding by the search over the SPQR tree before
// laying it out, so they never cost more than the layout of the given
// embedding on any external face.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "test_support.h"
#include "upwa_checks.h"

using namespace kgl_test;

namespace {

// Algorithm 3 with its progress lines captured: the cost and the text.
struct slow_run {
  int cost;
  std::string text;
};

slow_run run_slow_with_diagnostics(orth_plan_undi_graph& O) {
  O.enable_diagnostic_output();
  testing::internal::CaptureStdout();
  O.set_layout_algorithm(3);
  const std::string text = testing::internal::GetCapturedStdout();
  return {O.cost_of_last_algorithm(), text};
}

// The cost of the fewest-bends layout on O's own embedding and external
// face, computed on a copy with the records built anew.
int optimal_cost_on_the_same_embedding(const orth_plan_undi_graph& O) {
  const plan_undi_graph P(static_cast<const plan_undi_graph&>(O));
  orth_plan_undi_graph fixed(P, P.corresponding_face(O.external_face(), O), 2, false);
  return fixed.cost_of_last_algorithm();
}

const std::string slow_lines =
    "\n\nApplying the slow-orthogonal layout algorithm ..."
    "\n. Creating the SPQR tree ... done"
    "\n. Calculating the best embedding ... done"
    "\n. Calculating the optimal orthogonal shape of the best embedding ... done"
    "\n. Algorithm completed\n";

}  // namespace

// The certificate of the slow layout: on small random biconnected graphs its
// cost is at most the fewest-bends cost of the given embedding on every
// external face, the representation it leaves is orthogonal (by the class's
// own check and by the independent face walk), its bends are its cost, and
// the fewest-bends layout of the adopted embedding and external face costs
// the same.
TEST(OrthSlowLayout, NeverWorseThanTheGivenEmbeddingOnAnyExternalFace) {
  int strictly_better = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const int n = 4 + static_cast<int>(seed % 7);
    const plan_undi_graph P = random_biconnected(n, 35, seed, seed % 4 == 0);
    orth_plan_undi_graph slow(P, P.first_face(), 3, false);
    const int cost = slow.cost_of_last_algorithm();
    ASSERT_NE(cost, INT_MAX) << "seed " << seed;
    EXPECT_TRUE(slow.is_orthogonal()) << "seed " << seed;
    EXPECT_TRUE(orth_records_hold(slow)) << "seed " << seed;
    EXPECT_EQ(slow.number_of_bends(), cost) << "seed " << seed;
    EXPECT_EQ(optimal_cost_on_the_same_embedding(slow), cost) << "seed " << seed;
    EXPECT_EQ(slow.number_of_nodes(), P.number_of_nodes());
    EXPECT_EQ(slow.number_of_edges(), P.number_of_edges());
    expect_embedded(slow);

    int best_fixed = INT_MAX;
    for (face f : P.all_faces()) {
      orth_plan_undi_graph fixed(P, f, 2, false);
      const int c = fixed.cost_of_last_algorithm();
      ASSERT_NE(c, INT_MAX);
      EXPECT_TRUE(fixed.is_orthogonal());
      EXPECT_TRUE(orth_records_hold(fixed));
      EXPECT_LE(cost, c) << "seed " << seed << ", face " << P.id(f);
      best_fixed = std::min(best_fixed, c);
    }
    if (cost < best_fixed) ++strictly_better;
  }
  // Some of these graphs have a cheaper embedding than their own.
  EXPECT_GT(strictly_better, 0);
}

TEST(OrthSlowLayout, TheTriangleAndTheFourCycle) {
  const struct {
    int n;
    int cost;
  } cases[] = {{3, 1}, {4, 0}, {5, 0}};
  for (const auto& c : cases) {
    orth_plan_undi_graph O(make_cycle(c.n), 3, true);
    EXPECT_EQ(O.cost_of_last_algorithm(), c.cost) << c.n << " nodes";
    EXPECT_EQ(O.number_of_bends(), c.cost);
    EXPECT_EQ(O.number_of_faces(), 2);
    EXPECT_TRUE(orth_records_hold(O));
    EXPECT_EQ(O.reference_border_step(), O.first_border_step(O.first_face()));
  }
}

// The progress lines come byte for byte, without the fewest-bends layout's
// own lines in between, and the diagnostic flag is on again afterwards.
TEST(OrthSlowLayout, ProgressLinesWithoutThoseOfTheOptimalLayout) {
  for (unsigned seed : {3u, 5u}) {
    orth_plan_undi_graph O(random_biconnected(7, 35, seed), 2, true);
    const slow_run r = run_slow_with_diagnostics(O);
    EXPECT_EQ(r.text, slow_lines);
    EXPECT_EQ(r.text.find("optimal-orthogonal"), std::string::npos);
    EXPECT_TRUE(O.diagnostic_output_is_enabled());
    EXPECT_NE(r.cost, INT_MAX);
  }
  // The four-cycle is finished by the search's first upper bound.
  orth_plan_undi_graph C(make_cycle(4), 2, true);
  EXPECT_EQ(run_slow_with_diagnostics(C).text, slow_lines);
}

// Edges that may not bend make every embedding of a triangle infeasible: the
// search reports it, the layout stops after the search and the graph keeps
// its embedding.
TEST(OrthSlowLayout, NoFeasibleEmbeddingLeavesTheGraphAsItWas) {
  undi_graph T = make_cycle(3);
  for (edge e : T.all_edges()) T.new_constraint_number_of_bends_on_edge(e, NONE);
  orth_plan_undi_graph O(T, 2, false);
  ASSERT_EQ(O.cost_of_last_algorithm(), INT_MAX);
  const face first = O.first_face();
  const border_step ref = O.reference_border_step();
  O.enable_diagnostic_output();
  testing::internal::CaptureStdout();
  const int cost = O.slow_orth();
  const std::string text = testing::internal::GetCapturedStdout();
  EXPECT_EQ(cost, INT_MAX);
  EXPECT_EQ(text,
            "\n\nApplying the slow-orthogonal layout algorithm ..."
            "\n. Creating the SPQR tree ... done"
            "\n. Calculating the best embedding ... ");
  EXPECT_EQ(O.first_face(), first);
  EXPECT_EQ(O.reference_border_step(), ref);
}

// The slow layout of a graph whose tree has a P node of more than twelve
// items stops in the search, which names the cause.
TEST(OrthSlowLayoutDeathTest, PNodeTooWideForTheSearch) {
  const undi_graph K = make_graph(16, complete_bipartite_edges(2, 14));
  EXPECT_DEATH(orth_plan_undi_graph(K, 3, false),
               fatal("SPQR_tree::find_optimal_embedding : a P_NODE with more than 12 items to order has more "
                     "statuses than an int can number"));
}

// Algorithm 16 chooses among all embeddings of an st-planar digraph whose
// source and sink need not share the given external face; algorithm 15 lays
// out the given embedding only.
TEST(UpwaSlowLayout, NeverWorseThanTheGivenEmbeddingOnAnyExternalFace) {
  int strictly_better = 0;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const plan_undi_graph P = random_st_planar(6 + static_cast<int>(seed), seed, false);
    upwa_plan_undi_graph slow(P, 16, true);
    upwa_test::expect_upward(slow);
    for (face f : P.all_faces()) {
      const upwa_plan_undi_graph fixed(P, f, 15, false);
      EXPECT_LE(slow.get_cost(), fixed.get_cost()) << "seed " << seed << ", face " << P.id(f);
      if (slow.get_cost() < fixed.get_cost()) ++strictly_better;
    }
  }
  EXPECT_GT(strictly_better, 0);
}
