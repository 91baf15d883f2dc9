// The one-walk biconnectivity test that guards the split decomposition and
// the SPQR tree, against a certificate by definition: a graph of at least
// three nodes is biconnected when it is connected and stays connected
// without any one of its nodes.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_SPQR_tree.h"
#include "_zx4_split_component.h"
#include "builders.h"
#include "certificates.h"
#include "test_support.h"

namespace {

using kgl_test::edge_list;
using kgl_test::make_graph;

using kgl_test::connected_without;

bool biconnected_by_definition(const undi_graph& g) {
  if (!connected_without(g)) return false;
  for (node v : g.nodes())
    if (!connected_without(g, {v})) return false;
  return true;
}

struct named_graph {
  std::string name;
  int n;
  edge_list edges;
  bool biconnected;
};

TEST(BiconnectivityWalk, TableOfGraphsAgreesWithDefinitionAndGraph) {
  const std::vector<named_graph> cases = {
      {"triangle", 3, kgl_test::cycle_edges(3), true},
      {"path of three", 3, kgl_test::path_edges(3), false},
      {"cycle of eight", 8, kgl_test::cycle_edges(8), true},
      {"star", 5, kgl_test::star_edges(4), false},
      {"wheel", 7, kgl_test::wheel_edges(6), true},
      {"K4", 4, kgl_test::complete_edges(4), true},
      {"petersen", 10, kgl_test::petersen_edges(), true},
      {"grid 3x4", 12, kgl_test::grid_edges(3, 4), true},
      // Two triangles sharing node 2: a cut node inside the walk.
      {"bowtie", 5, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 2}}, false},
      // The same with the shared node first in node order, so the walk
      // starts at the cut node and it has two subtrees.
      {"bowtie from the cut node", 5, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}}, false},
      // Two squares joined by a bridge 3-4.
      {"bridge", 8, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 4}}, false},
      // A pendant node hung on a triangle, and a doubled pendant edge,
      // which parallel edges do not make biconnected.
      {"pendant", 4, {{0, 1}, {1, 2}, {2, 0}, {2, 3}}, false},
      {"doubled pendant", 4, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 2}}, false},
      // Parallel edges inside a cycle change nothing.
      {"cycle with a double edge", 4, {{0, 1}, {1, 0}, {1, 2}, {2, 3}, {3, 0}}, true},
      // Two components, each biconnected.
      {"two triangles apart", 6, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}}, false},
      {"isolated node", 4, {{0, 1}, {1, 2}, {2, 0}}, false},
      // A theta graph: three paths between 0 and 1.
      {"theta", 5, {{0, 2}, {2, 1}, {0, 3}, {3, 1}, {0, 4}, {4, 1}}, true},
  };
  for (const named_graph& c : cases) {
    SCOPED_TRACE(c.name);
    const undi_graph g = make_graph(c.n, c.edges);
    EXPECT_EQ(biconnected_by_definition(g), c.biconnected);
    EXPECT_EQ(is_biconnected_by_one_walk(g), c.biconnected);
    EXPECT_EQ(g.is_biconnected(), c.biconnected);
  }
}

TEST(BiconnectivityWalk, SmallGraphsAndLoopsAnswerAsTheGraph) {
  // Below three nodes and with loops the graph's own test decides.
  const std::vector<std::pair<int, edge_list>> cases = {
      {0, {}},
      {1, {}},
      {2, {}},
      {2, {{0, 1}}},
      {2, {{0, 1}, {1, 0}}},
      {3, {{0, 1}, {1, 2}, {2, 0}, {1, 1}}},
      {4, {{0, 1}, {1, 2}, {2, 3}, {3, 3}}},
  };
  for (const auto& [n, edges] : cases) {
    const undi_graph g = make_graph(n, edges);
    EXPECT_EQ(is_biconnected_by_one_walk(g), g.is_biconnected())
        << n << " nodes, " << edges.size() << " edges";
  }
}

TEST(BiconnectivityWalk, RandomGraphsAgreeWithDefinition) {
  // Sparse random graphs sit near the threshold, so both answers come up
  // often; node order is shuffled against the edges by the builder's seed.
  std::mt19937 rng(11);
  int yes = 0;
  int no = 0;
  for (int round = 0; round < 300; ++round) {
    const int n = 3 + static_cast<int>(rng() % 9);
    const int m = n + static_cast<int>(rng() % (n + 1));
    const undi_graph g = make_graph(n, kgl_test::random_edges(n, m, rng));
    const bool expected = biconnected_by_definition(g);
    ASSERT_EQ(is_biconnected_by_one_walk(g), expected) << "round " << round;
    (expected ? yes : no) += 1;
  }
  EXPECT_GT(yes, 20);
  EXPECT_GT(no, 20);
}

TEST(BiconnectivityWalk, LargeBiconnectedGraphWithoutDeepRecursion) {
  // A long cycle: the walk goes 50000 deep, which an iterative walk takes.
  const int n = 50000;
  undi_graph g = kgl_test::make_cycle(n);
  EXPECT_TRUE(is_biconnected_by_one_walk(g));
  g.del_edge(g.first_edge());
  EXPECT_FALSE(is_biconnected_by_one_walk(g));
}

TEST(BiconnectivityWalkDeathTest, DecompositionAndTreeRefuseAGraphWithACutNode) {
  // The cut node is met inside the walk, not at its start.
  const plan_undi_graph bowtie(make_graph(5, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 2}}));
  EXPECT_DEATH(
      {
        split_component c(bowtie);
        c.decompose();
      },
      fatal("split_component::decompose : component is not biconnected"));
  EXPECT_DEATH(
      {
        split_component c;
        c = bowtie;
      },
      fatal("split_component::operator=(plan_undi_graph pug) : pug is not biconnected"));
  EXPECT_DEATH(
      {
        plan_undi_graph G(bowtie);
        SPQR_tree T(G);
      },
      fatal("SPQR_tree::SPQR_tree (plan_undi_graph) : graph is not biconnected"));
}

}  // namespace
