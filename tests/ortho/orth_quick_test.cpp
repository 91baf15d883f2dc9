// The quick orthogonal layout (algorithm 1): shapes from a visibility
// representation, its three transformations, and what it refuses.

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "test_support.h"

using namespace kgl_test;

namespace {

// Laid out by the quick layout: cost 0, orthogonal by its own check and by
// the records alone, the external face the one that turns outwards.
void expect_quick(const orth_plan_undi_graph& O) {
  EXPECT_EQ(O.layout_algorithm(), 1);
  EXPECT_EQ(O.cost_of_last_algorithm(), 0);
  EXPECT_TRUE(O.is_orthogonal());
  EXPECT_TRUE(orth_records_hold(O));
  EXPECT_EQ(O.number_of_bends(), bends_from_records(O));
}

// Every edge's start node (none for undirected), by edge id.
std::vector<int> starts(const undi_graph& G) {
  std::vector<int> r;
  for (edge e : G.edges()) r.push_back(G.start(e) == NULL_NODE ? -1 : G.id(G.start(e)));
  return r;
}

// Every step's record in face order.
struct step_record {
  std::vector<int> bends;
  int angle;
  bool operator==(const step_record& o) const { return bends == o.bends && angle == o.angle; }
};
std::vector<step_record> records(const orth_plan_undi_graph& O) {
  std::vector<step_record> r;
  for (face f : O.all_faces())
    for (border_step s : O.border_steps(f)) {
      step_record x{{}, O.angle_of_border_step(s)};
      for (int b : O.bends_of_border_step(s)) x.bends.push_back(b);
      r.push_back(x);
    }
  return r;
}

std::vector<int> bends_from(const orth_plan_undi_graph& O, edge e, node v) {
  std::vector<int> r;
  for (int b : O.bends_of_border_step(O.border_step_moving_along_edge(e, v))) r.push_back(b);
  return r;
}

// A rectangle laid out with the fewest bends: four corners of 90 degrees
// inside, no bends.
orth_plan_undi_graph rectangle() { return orth_plan_undi_graph(make_cycle(4), 2, true); }

}  // namespace

TEST(OrthQuick, RandomBiconnectedGraphsOfDegreeFourAreOrthogonalOnEveryFace) {
  int graphs = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    plan_undi_graph P;
    generate_biconnected(P, seed, 10 + 5 * static_cast<int>(seed), 0.4, 4, seed % 3 == 0);
    ASSERT_LE(P.max_degree(), 4);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const std::vector<int> directions = starts(P);
    for (face f : P.all_faces()) {
      const orth_plan_undi_graph O(P, f, 1, true);
      EXPECT_EQ(O.id(O.external_face()), P.id(f));
      expect_quick(O);
      EXPECT_EQ(starts(O), directions);
    }
    ++graphs;
  }
  EXPECT_EQ(graphs, 12);
}

TEST(OrthQuick, GridsCyclesAndParallelEdges) {
  std::vector<undi_graph> inputs;
  inputs.push_back(make_grid(5, 7));
  inputs.push_back(make_grid(2, 2));
  inputs.push_back(make_cycle(3));
  inputs.push_back(make_cycle(9));
  inputs.push_back(make_graph(2, {{0, 1}, {0, 1}}));
  inputs.push_back(make_graph(2, {{0, 1}, {1, 0}, {0, 1}, {0, 1}}));
  inputs.push_back(make_graph(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {0, 2}}));
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "input " << i);
    const plan_undi_graph P(inputs[i]);
    for (face f : P.all_faces()) expect_quick(orth_plan_undi_graph(P, f, 1, true));
  }
}

TEST(OrthQuick, DirectedInputsKeepTheirDirections) {
  undi_graph g = make_grid(3, 4);
  bool flip = false;
  for (edge e : g.edges()) {
    if (g.id(e) % 3 == 0) continue;  // some stay undirected
    g.make_directed(e, flip ? g.target(e) : g.source(e));
    flip = !flip;
  }
  const std::vector<int> before = starts(g);
  const orth_plan_undi_graph O(g, 1, true);
  expect_quick(O);
  EXPECT_EQ(starts(O), before);
}

TEST(OrthQuick, OneEdgeIsStraightWithFullTurnsAtBothEnds) {
  testing::internal::CaptureStdout();
  orth_plan_undi_graph O(make_graph(2, {{0, 1}}), 1, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  expect_quick(O);
  const edge e = O.first_edge();
  for (node v : {O.source(e), O.target(e)}) {
    const border_step s = O.border_step_moving_along_edge(e, v);
    EXPECT_EQ(O.number_of_bends(s), 0);
    EXPECT_EQ(O.angle_of_border_step(s), 4);
  }
  O.enable_diagnostic_output();
  testing::internal::CaptureStdout();
  O.quick_orth();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n\nApplying the quick-orthogonal layout algorithm ..."
            "\n. Applying shortcut for one-edge graph ... "
            "\n. Algorithm completed\n");
}

TEST(OrthQuick, AGraphWithoutEdgesIsLeftAtOnce) {
  undi_graph U;
  U.new_node();
  orth_plan_undi_graph O(U, 0, true);
  O.enable_diagnostic_output();
  testing::internal::CaptureStdout();
  O.quick_orth();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(O.number_of_nodes(), 1);
}

TEST(OrthQuick, DiagnosticOutputNamesEveryStage) {
  orth_plan_undi_graph O(make_cycle(4), 1, true);
  O.enable_diagnostic_output();
  testing::internal::CaptureStdout();
  EXPECT_EQ(O.apply_layout_algorithm(true), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string head =
      "\n\nApplying the quick-orthogonal layout algorithm ..."
      "done\n. Creating visibility representation ... "
      "done\n. Translating to orthogonal representation ... "
      "done\n. Stretching bends ... ";
  ASSERT_GE(out.size(), head.size());
  EXPECT_EQ(out.substr(0, head.size()), head);
  const std::string tail = "\n. Algorithm completed\n";
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  // Between them only the transformations' own lines.
  const std::string middle = out.substr(head.size(), out.size() - head.size() - tail.size());
  for (std::size_t at = 0; at < middle.size();) {
    EXPECT_EQ(middle.compare(at, 18, "\n.. Transformation"), 0) << middle;
    const std::size_t next = middle.find('\n', at + 1);
    at = next == std::string::npos ? middle.size() : next;
  }
  expect_quick(O);
  O.disable_diagnostic_output();
  testing::internal::CaptureStdout();
  O.quick_orth();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(OrthQuick, SelectingTheAlgorithmLaysOutAgain) {
  const plan_undi_graph P(make_grid(3, 3));
  orth_plan_undi_graph O(P, 2, true);
  O.set_layout_algorithm(1);
  expect_quick(O);
  for (face f : O.all_faces()) {
    O.set_external_face(f);
    expect_quick(O);
  }
  O.set_layout_algorithm(2);
  EXPECT_TRUE(O.is_orthogonal());
  EXPECT_EQ(O.cost_of_last_algorithm(), O.number_of_bends());
}

// The quick layout never does better than the fewest bends: a lower bound
// from the optimal layout on the same face, on small graphs.
TEST(OrthQuick, NeverFewerBendsThanTheOptimalLayout) {
  for (unsigned seed = 20; seed < 30; ++seed) {
    plan_undi_graph P;
    generate_biconnected(P, seed, 12, 0.5, 4, false);
    for (face f : P.all_faces()) {
      const orth_plan_undi_graph Q(P, f, 1, true);
      const orth_plan_undi_graph B(P, f, 2, true);
      EXPECT_GE(Q.number_of_bends(), B.cost_of_last_algorithm()) << "seed " << seed;
    }
  }
}

TEST(OrthQuickDeathTest, Refusals) {
  EXPECT_DEATH(orth_plan_undi_graph(make_wheel(5), 1, true),
               fatal("orth_plan_undi_graph::quick_orth : node with more than four edges"));
  EXPECT_DEATH(orth_plan_undi_graph(make_graph(3, path_edges(3)), 1, true),
               fatal("orth_plan_undi_graph::quick_orth : graph is not biconnected"));
  EXPECT_DEATH(
      orth_plan_undi_graph(make_graph(5, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}}), 1, false),
      fatal("orth_plan_undi_graph::quick_orth : graph is not biconnected"));
}

// Refused before anything changes: records and directions are those of the
// layout before.
TEST(OrthQuick, ARefusalChangesNothing) {
  undi_graph g = make_wheel(5);
  for (edge e : g.edges())
    if (g.id(e) % 2 == 0) g.make_directed(e, g.target(e));
  orth_plan_undi_graph O(g, 2, true);
  const std::vector<step_record> before = records(O);
  const std::vector<int> directions = starts(O);
  {
    throwing_handler h;
    EXPECT_THROW(O.set_layout_algorithm(1), fatal_error);
  }
  EXPECT_TRUE(records(O) == before);
  EXPECT_EQ(starts(O), directions);
}

// ---------------------------------------------------------------- transformations

// T1 cancels opposite bends of one edge, keeps the angles and counts the
// edges it changed; edges bent one way only are left alone.
TEST(OrthQuickTransformations, T1CancelsOppositeBends) {
  struct row {
    std::vector<int> from_source, expected;
  };
  const std::vector<row> rows = {{{1, 0, 1}, {1}},       {{0, 1}, {}},     {{0, 0, 1}, {0}},
                                 {{1, 0, 0, 1, 0}, {0}}, {{1, 1}, {1, 1}}, {{}, {}}};
  for (const row& r : rows) {
    orth_plan_undi_graph O = rectangle();
    const edge e = O.first_edge();
    const node s = O.source(e);
    const border_step bs = O.border_step_moving_along_edge(e, s);
    const border_step bt = O.border_step_moving_along_edge(e, O.target(e));
    O.set_edge_shape(e, s, orth_plan_undi_graph::opposite_bend_list(as_list(r.from_source)),
                     as_list(r.from_source), 3, 2);
    const bool mixed = r.expected != r.from_source;
    EXPECT_EQ(O.transformation_T1(), mixed ? 1 : 0);
    EXPECT_EQ(bends_from(O, e, s), r.expected);
    std::vector<int> mirror;
    for (int b : orth_plan_undi_graph::opposite_bend_list(as_list(r.expected))) mirror.push_back(b);
    EXPECT_EQ(bends_from(O, e, O.target(e)), mirror);
    EXPECT_EQ(O.angle_of_border_step(bt), 3);
    EXPECT_EQ(O.angle_of_border_step(bs), 2);
  }
}

// T2: bends of one kind that every edge at a node starts with turn the node
// instead: the common part goes, the rest stays; equal bends on all edges
// of a node keep the representation orthogonal and T2 takes them all.
TEST(OrthQuickTransformations, T2TakesBendsCommonToAllEdgesOfANode) {
  for (int code : {0, 1}) {
    for (bool equal : {true, false}) {
      orth_plan_undi_graph O = rectangle();
      const std::vector<step_record> square = records(O);
      const node v = O.first_node();
      // Walking from v, the first edge starts with 2 bends of the code and
      // the second with 2 (equal) or 3.
      int k = 2;
      for (edge e : O.adj_edges(v)) {
        const border_step in = O.border_step_moving_along_edge(e, O.opposite(v, e));
        for (int i = 0; i < k; ++i)
          O.set_edge_shape_near_node(e, v, code == 1 ? "R" : "L", O.angle_of_border_step(in));
        if (!equal) ++k;
      }
      EXPECT_EQ(O.is_orthogonal(), equal);
      O.enable_diagnostic_output();
      testing::internal::CaptureStdout();
      EXPECT_EQ(O.transformation_T2(), 2);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), code == 1
                                                            ? "\n.. Transformation T2-left  applied 2 times"
                                                            : "\n.. Transformation T2-right applied 2 times");
      const edge first = O.first_adj_edge(v);
      EXPECT_EQ(bends_from(O, first, v), std::vector<int>{});
      if (equal) {
        EXPECT_TRUE(records(O) == square);
      } else {
        EXPECT_EQ(bends_from(O, O.adj_succ(first, v), v), std::vector<int>{code});
      }
      EXPECT_EQ(O.transformation_T2(), 0);
    }
  }
}

// T3: a corner of 180 degrees next to an edge that turns right away from it
// takes the bend back into the corner.
TEST(OrthQuickTransformations, T3TradesAWideCornerAgainstBends) {
  for (bool right : {true, false}) {
    orth_plan_undi_graph O = rectangle();
    const std::vector<step_record> square = records(O);
    const node v = O.first_node();
    // r and p around v with the 90-degree corner between them.
    edge r = O.first_adj_edge(v);
    if (O.angle_of_border_step(O.border_step_moving_along_edge(r, O.opposite(v, r))) != 1)
      r = O.cyclic_adj_succ(r, v);
    const edge p = O.cyclic_adj_succ(r, v);
    const border_step r_in = O.border_step_moving_along_edge(r, O.opposite(v, r));
    const border_step p_in = O.border_step_moving_along_edge(p, O.opposite(v, p));
    ASSERT_EQ(O.angle_of_border_step(r_in), 1);
    ASSERT_EQ(O.angle_of_border_step(p_in), 3);
    if (right) {
      // Corner 180, the edge p turns right away from it: the same turns.
      O.set_angle_of_border_step(r_in, 2);
      O.set_edge_shape(p, v, 1, 0, 2, O.angle_of_border_step(O.border_step_moving_along_edge(p, v)));
    } else {
      // The corner after p grows and p turns left back into it: r keeps 90,
      // p's far corner stays.
      O.set_edge_shape(p, v, 1, 1, 4, O.angle_of_border_step(O.border_step_moving_along_edge(p, v)));
      O.set_angle_of_border_step(r_in, 0);
    }
    ASSERT_TRUE(O.is_orthogonal());
    EXPECT_EQ(O.transformation_T3(), 1);
    EXPECT_TRUE(O.is_orthogonal());
    EXPECT_TRUE(orth_records_hold(O));
    EXPECT_TRUE(records(O) == square);
  }
}
