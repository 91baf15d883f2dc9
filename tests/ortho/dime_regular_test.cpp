// dime_orth_plan_undi_graph: positions with regular faces (algorithms 23 to
// 30), the posets of the straight chains, and the normalization that lets
// algorithms 19 to 22 run on any laid-out graph.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_dire_graph.h"
#include "_zx4_upwa_plan_undi_graph.h"
#include "_zx4_visibility.h"
#include "builders.h"
#include "certificates.h"
#include "dime_checks.h"
#include "test_support.h"

using namespace dime_test;

namespace {

struct laid_out {
  std::string name;
  orth_plan_undi_graph O;
};

// Bend-minimal layouts of grids, random planar graphs (bridges, pendant
// trees), graphs of degree above 4 (thick edges) and triangulations.
std::vector<laid_out> laid_out_graphs() {
  std::vector<laid_out> G;
  std::mt19937 rng(20261215);
  G.push_back({"grid 4x5", orth_plan_undi_graph(kgl_test::make_grid(4, 5), 2, true)});
  G.push_back({"cycle 3", orth_plan_undi_graph(kgl_test::make_cycle(3), 2, true)});
  G.push_back({"path 4", orth_plan_undi_graph(kgl_test::make_graph(4, kgl_test::path_edges(4)), 2, true)});
  G.push_back({"star 7", orth_plan_undi_graph(kgl_test::make_graph(8, kgl_test::star_edges(7)), 2, true)});
  G.push_back({"wheel 6", orth_plan_undi_graph(kgl_test::make_wheel(6), 2, true)});
  for (unsigned seed : {1u, 2u, 3u})
    G.push_back({"random planar " + std::to_string(seed),
                 orth_plan_undi_graph(kgl_test::random_planar(5, 6, seed), 2, true)});
  for (unsigned seed : {4u, 5u})
    G.push_back({"random degree 4 " + std::to_string(seed),
                 orth_plan_undi_graph(kgl_test::random_planar_degree4(6, 6, seed), 2, true)});
  for (int rows : {3, 4})
    G.push_back({"grid with diagonals " + std::to_string(rows),
                 orth_plan_undi_graph(plan_undi_graph(kgl_test::make_graph(
                                          rows * 5, kgl_test::grid_with_diagonals_edges(rows, 5, rng))),
                                      2, true)});
  for (int n : {9, 16})
    G.push_back(
        {"triangulation " + std::to_string(n),
         orth_plan_undi_graph(plan_undi_graph(kgl_test::make_graph(n, kgl_test::triangulation_edges(n, rng))),
                              2, true)});
  return G;
}

// The extent of the drawing on each axis and the total length of the edges
// that are not dummies on each axis.
struct measures {
  int width = 0, height = 0, horizontal = 0, vertical = 0;
};

measures measure(const dime_orth_plan_undi_graph& D) {
  measures m;
  for (node v : D.nodes()) {
    m.width = std::max(m.width, static_cast<int>(D.position_of_node(v).xcoord()));
    m.height = std::max(m.height, static_cast<int>(D.position_of_node(v).ycoord()));
  }
  for (edge e : D.edges()) {
    if (D.edge_has_marker(e, MARKER_DUMMY)) continue;
    const point a = D.position_of_node(D.source(e));
    const point b = D.position_of_node(D.target(e));
    m.horizontal += static_cast<int>(std::abs(a.xcoord() - b.xcoord()));
    m.vertical += static_cast<int>(std::abs(a.ycoord() - b.ycoord()));
  }
  return m;
}

}  // namespace

// ---------------------------------------------------------------- certificates on laid-out graphs

TEST(DimeRegular, EveryAlgorithmDimensionsEveryLaidOutGraph) {
  for (const laid_out& L : laid_out_graphs()) {
    for (int algorithm = 19; algorithm <= 30; ++algorithm) {
      int faces_split = -1;
      dime_orth_plan_undi_graph D(L.O, algorithm, NO_HEADING, faces_split);
      EXPECT_TRUE(is_dimensioned(D)) << L.name << " algorithm " << algorithm;
      EXPECT_TRUE(keeps_directions(D, L.O)) << L.name << " algorithm " << algorithm;
      EXPECT_TRUE(marks_what_it_added(D, L.O, algorithm)) << L.name << " algorithm " << algorithm;
    }
  }
}

TEST(DimeRegular, CompactionKeepsTheLongestPathExtentAndShortensTheEdges) {
  // The longest-path levels are one feasible choice of the compaction: it
  // keeps their extent and cannot make the edges that are not dummies longer
  // in total (each axis on its own).
  for (const laid_out& L : laid_out_graphs()) {
    for (int longest : {19, 23, 25}) {
      const int compacted = longest == 19 ? 21 : longest + 1;
      const measures a = measure(dime_orth_plan_undi_graph(L.O, longest));
      const measures b = measure(dime_orth_plan_undi_graph(L.O, compacted));
      EXPECT_EQ(b.width, a.width) << L.name << " " << compacted;
      EXPECT_EQ(b.height, a.height) << L.name << " " << compacted;
      EXPECT_LE(b.horizontal, a.horizontal) << L.name << " " << compacted;
      EXPECT_LE(b.vertical, a.vertical) << L.name << " " << compacted;
    }
  }
}

// Algorithms 21 and 22 read one axis's edge lengths off a minimum-cost flow
// between the rectangles: every edge of the other slope carries its length
// out of the face below (west of) it into the face above (east of) it, the
// external face split into a source below (west) and a sink above (east).
// The lengths must meet every rectangle's balance, be at least 1, and leave
// no residual cycle of negative cost (every edge costs 1: the layouts carry
// no dummies). Which of several cheapest flows comes out is left open.
TEST(DimeRegular, CompactionByFlowIsOfLeastTotalLength) {
  for (const laid_out& L : laid_out_graphs()) {
    for (edge e : L.O.edges()) ASSERT_FALSE(L.O.edge_has_marker(e, MARKER_DUMMY)) << L.name;
    for (int algorithm : {21, 22}) {
      const dime_orth_plan_undi_graph D(L.O, algorithm);
      const measures m = measure(D);
      for (bool horizontal : {true, false}) {
        const std::string where =
            L.name + " algorithm " + std::to_string(algorithm) + (horizontal ? " horizontal" : " vertical");
        std::map<face, int> at;
        for (face f : D.all_faces())
          if (f != D.external_face()) at.emplace(f, static_cast<int>(at.size()) + 2);
        std::vector<kgl_test::flow_arc> arcs;
        std::vector<long long> flow;
        for (edge e : D.edges()) {
          const point a = D.position_of_node(D.source(e));
          const point b = D.position_of_node(D.target(e));
          if (horizontal ? a.ycoord() != b.ycoord() : a.xcoord() != b.xcoord()) continue;
          // The step from the source has its face on its right: below when
          // it runs east, west when it runs north.
          const border_step s = D.border_step_moving_along_edge(e, D.source(e));
          const bool right_is_low = horizontal ? b.xcoord() > a.xcoord() : b.ycoord() < a.ycoord();
          const face low = D.owner_face(right_is_low ? s : D.opposite_border_step(s));
          const face high = D.owner_face(right_is_low ? D.opposite_border_step(s) : s);
          arcs.push_back({low == D.external_face() ? 0 : at.at(low),
                          high == D.external_face() ? 1 : at.at(high), 1, kgl_test::flow_unbounded, 1});
          flow.push_back(static_cast<long long>(
              std::abs(horizontal ? b.xcoord() - a.xcoord() : b.ycoord() - a.ycoord())));
        }
        std::vector<long long> balance(at.size() + 2, 0);
        balance[0] = horizontal ? m.width : m.height;
        balance[1] = -balance[0];
        EXPECT_TRUE(kgl_test::flow_is_feasible(arcs, balance, flow)) << where;
        const auto potential = kgl_test::residual_potentials(static_cast<int>(balance.size()), arcs, flow);
        ASSERT_TRUE(potential.has_value()) << where << ": a residual cycle of negative cost";
        EXPECT_TRUE(kgl_test::flow_is_optimal(arcs, balance, flow, *potential)) << where;
      }
    }
  }
}

TEST(DimeRegular, TheSecondFourActAsTheFirstFour) {
  for (const laid_out& L : laid_out_graphs())
    for (int algorithm = 23; algorithm <= 26; ++algorithm) {
      int split_a = -1, split_b = -2;
      const dime_orth_plan_undi_graph A(L.O, algorithm, NO_HEADING, split_a);
      const dime_orth_plan_undi_graph B(L.O, algorithm + 4, NO_HEADING, split_b);
      EXPECT_EQ(positions(B), positions(A)) << L.name << " " << algorithm;
      EXPECT_EQ(split_b, split_a);
      ASSERT_EQ(B.number_of_edges(), A.number_of_edges());
      for (node v : A.nodes()) EXPECT_EQ(B.markers(B.find_node(A.id(v))), A.markers(v));
      for (edge e : A.edges()) EXPECT_EQ(B.markers(B.find_edge(A.id(e))), A.markers(e));
    }
}

TEST(DimeRegular, RegularizationSplitsFacesOnlyWhereKittyCornersAre) {
  // A grid is all rectangles.
  const orth_plan_undi_graph grid = orth_of(dime_test::grid(3, 4));
  for (int algorithm : {23, 26, 30}) {
    int faces_split = -1;
    dime_orth_plan_undi_graph D(grid, algorithm, NO_HEADING, faces_split);
    EXPECT_EQ(faces_split, 0);
    EXPECT_TRUE(D.nodes_with_marker(MARKER_DUMMY).empty());
  }
  // A staircase octagon: its reflex corners at (2, 1) and (1, 2) face each
  // other across the inside.
  sketch S;
  S.at = {{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}, {0, 2}};
  S.edges = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 0}};
  const orth_plan_undi_graph O = orth_of(S);
  for (int algorithm : {23, 30}) {
    int faces_split = -1;
    dime_orth_plan_undi_graph D(O, algorithm, reference_heading(S, O), faces_split);
    EXPECT_EQ(faces_split, 1) << algorithm;
    EXPECT_TRUE(is_dimensioned(D)) << algorithm;
    EXPECT_TRUE(marks_what_it_added(D, O, algorithm)) << algorithm;
    EXPECT_FALSE(D.edges_with_marker(MARKER_DUMMY).empty());
  }
}

TEST(DimeRegular, ASingleHorizontalChainLiesOnTheXAxis) {
  sketch S;
  S.at = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  S.edges = {{0, 1}, {1, 2}, {2, 3}};
  const orth_plan_undi_graph O = orth_of(S);
  for (int algorithm = 19; algorithm <= 30; ++algorithm) {
    dime_orth_plan_undi_graph D(O, algorithm, reference_heading(S, O));
    EXPECT_TRUE(is_dimensioned(D)) << algorithm;
    EXPECT_EQ(positions(D),
              (std::map<int, std::pair<int, int>>{{0, {0, 0}}, {1, {1, 0}}, {2, {2, 0}}, {3, {3, 0}}}))
        << algorithm;
  }
  // The face of a straight path has two corners, both reflex: nothing to cut.
  orth_plan_undi_graph R(O);
  list<node> N;
  list<edge> E;
  R.make_faces_rectangular(N, E);
  EXPECT_TRUE(N.empty() && E.empty());

  dime_orth_plan_undi_graph D(O, 30, reference_heading(S, O));
  plan_undi_graph vertical, horizontal;
  node_array<node> to_vertical, to_horizontal;
  D.build_embedded_posets(vertical, horizontal, to_vertical, to_horizontal);
  EXPECT_EQ(vertical.number_of_nodes(), 1);
  EXPECT_EQ(vertical.number_of_edges(), 0);
  for (node v : D.nodes()) EXPECT_EQ(vertical.id(to_vertical[v]), 0);
  // Four vertical chains of one node each, joined west to east, between a
  // new source and sink.
  EXPECT_EQ(horizontal.number_of_nodes(), 6);
  EXPECT_EQ(horizontal.nodes_with_marker(MARKER_ST_AUGMENTATION).size(), 2);
  for (node v : D.nodes()) EXPECT_EQ(horizontal.id(to_horizontal[v]), D.id(v));
}

// ---------------------------------------------------------------- the posets of the chains

namespace {

// One poset as the steps read literally build it: a copy of the graph with
// every edge directed north or east, the edges of every chain contracted one
// after the other, the contracted node renamed after the chain's first node,
// embedded as it is, big angles from the chains' high and low edges, made an
// st-digraph.
void poset_by_contracting_edges(const dime_orth_plan_undi_graph& D, slope_type chain_slope,
                                plan_undi_graph& poset) {
  undi_graph C(D);
  C.del_all_constraints();
  for (edge e : D.edges()) {
    const edge c = C.find_edge(D.id(e));
    const heading_type h = D.position_of_node_with_respect_to_edge(e, D.source(e));
    C.make_directed(c, h == NORTH || h == EAST ? C.source(c) : C.target(c));
  }
  struct chain {
    int key;
    list<edge> edges;
    edge low, high;
  };
  std::vector<chain> chains;
  std::map<int, std::size_t> chain_of;  // by node id
  const heading_type low = chain_slope == HORIZONTAL ? SOUTH : WEST;
  const heading_type high = chain_slope == HORIZONTAL ? NORTH : EAST;
  for (node v : D.nodes()) {
    if (chain_of.count(D.id(v))) continue;
    chain c{0, {}, NULL_EDGE, NULL_EDGE};
    const list<node> nodes = D.chain_including_node(v, chain_slope, c.edges);
    c.key = D.id(nodes.front());
    for (node u : nodes) {
      chain_of[D.id(u)] = chains.size();
      if (c.low == NULL_EDGE) c.low = D.find_edge_leaving_node_with_heading(u, low);
      if (c.high == NULL_EDGE) c.high = D.find_edge_leaving_node_with_heading(u, high);
    }
    chains.push_back(c);
  }
  for (const chain& c : chains) {
    node x = NULL_NODE;
    for (edge e : c.edges) x = C.contract_edge(C.find_edge(D.id(e)));
    if (x != NULL_NODE && C.id(x) != c.key) C.assign_id(x, c.key);
  }
  plan_undi_graph P(C, 0, true);
  node_array<edge> big(P.nodes_and_edges(), NULL_EDGE);
  for (node w : P.nodes()) {
    const chain& c = chains[chain_of.at(P.id(w))];
    if (P.in_degree(w) == 0) {
      if (c.high != NULL_EDGE) big[w] = P.find_edge(D.id(c.high));
    } else if (P.out_degree(w) == 0) {
      if (c.low != NULL_EDGE) big[w] = P.find_edge(D.id(c.low));
    }
  }
  upwa_plan_undi_graph U(P, big);
  if (U.number_of_edges() > 0) {
    node s = NULL_NODE, t = NULL_NODE;
    for (edge e : U.make_st_digraph(s, t)) U.mark(e, MARKER_REGULARIZATION);
  }
  poset = U;
}

// Node order, ids and markers; edge order, ids, ends, directions and
// markers; every rotation; every face with its steps, all exactly.
std::string structure(const plan_undi_graph& P) {
  std::ostringstream os;
  for (node v : P.nodes()) {
    os << "n" << P.id(v) << "[";
    for (int m : P.markers(v)) os << m << ",";
    os << "]:";
    for (edge e : P.adj_edges(v)) os << P.id(e) << ",";
    os << "\n";
  }
  for (edge e : P.edges()) {
    os << "e" << P.id(e) << " " << P.id(P.source(e)) << "-" << P.id(P.target(e)) << " from "
       << (P.start(e) == NULL_NODE ? -1 : P.id(P.start(e))) << "[";
    for (int m : P.markers(e)) os << m << ",";
    os << "]\n";
  }
  for (face f : P.all_faces()) {
    os << "f" << P.id(f) << ":";
    for (border_step s : P.border_steps(f))
      os << P.id(P.owner_edge(s)) << "/" << P.id(P.start_node(s)) << ",";
    os << "\n";
  }
  return os.str();
}

}  // namespace

TEST(DimePosets, OnePassContractionBuildsWhatContractingEdgeByEdgeBuilds) {
  for (const laid_out& L : laid_out_graphs()) {
    for (int algorithm : {23, 30}) {
      dime_orth_plan_undi_graph D(L.O, algorithm);
      plan_undi_graph vertical, horizontal;
      node_array<node> to_vertical, to_horizontal;
      D.build_embedded_posets(vertical, horizontal, to_vertical, to_horizontal);
      plan_undi_graph expected_vertical, expected_horizontal;
      poset_by_contracting_edges(D, HORIZONTAL, expected_vertical);
      poset_by_contracting_edges(D, VERTICAL, expected_horizontal);
      EXPECT_EQ(structure(vertical), structure(expected_vertical)) << L.name << " " << algorithm;
      EXPECT_EQ(structure(horizontal), structure(expected_horizontal)) << L.name << " " << algorithm;
    }
  }
}

TEST(DimePosets, TheRowsAndColumnsOfAGridAreThePosetNodes) {
  const sketch S = dime_test::grid(3, 4);  // node r * 4 + c at (c, r)
  const orth_plan_undi_graph O = orth_of(S);
  dime_orth_plan_undi_graph D(O, 30, reference_heading(S, O));
  std::map<int, std::pair<int, int>> drawn;
  for (std::size_t i = 0; i < S.at.size(); ++i) drawn[static_cast<int>(i)] = S.at[i];
  ASSERT_EQ(positions(D), drawn);
  plan_undi_graph vertical, horizontal;
  node_array<node> to_vertical, to_horizontal;
  D.build_embedded_posets(vertical, horizontal, to_vertical, to_horizontal);
  // Rows carry the id of their west end, columns that of their north end.
  for (node v : D.nodes()) {
    EXPECT_EQ(vertical.id(to_vertical[v]), D.id(v) / 4 * 4);
    EXPECT_EQ(horizontal.id(to_horizontal[v]), 8 + D.id(v) % 4);
  }
  for (const plan_undi_graph* P : {&vertical, &horizontal}) {
    const int chains = P == &vertical ? 3 : 4;
    const int between = P == &vertical ? 8 : 9;  // the grid's vertical or horizontal edges
    EXPECT_EQ(P->number_of_nodes(), chains + 2);
    list<node> st = P->nodes_with_marker(MARKER_ST_AUGMENTATION);
    ASSERT_EQ(st.size(), 2);
    EXPECT_EQ(P->number_of_edges() - static_cast<int>(P->edges_with_marker(MARKER_REGULARIZATION).size()),
              between);
    // Directed north or east: an st-digraph from one marker-35 node to the other.
    dire_graph r(*P);
    EXPECT_TRUE(r.is_acyclic());
    EXPECT_EQ(P->id(st.front()), r.id(r.find_source()));
    EXPECT_EQ(P->id(st.back()), r.id(r.find_sink()));
    for (edge e : P->edges()) EXPECT_NE(P->start(e), NULL_NODE);
  }
}

TEST(DimePosets, EdgeDirectionsComeBackAsTheyWere) {
  dime_orth_plan_undi_graph D(orth_plan_undi_graph(kgl_test::random_planar(4, 5, 9), 2, true), 30);
  int i = 0;
  for (edge e : D.edges()) {
    if (i % 3 == 1) D.make_directed(e, D.source(e));
    if (i % 3 == 2) D.make_directed(e, D.target(e));
    ++i;
  }
  std::map<int, int> before;
  for (edge e : D.edges()) before[D.id(e)] = D.start(e) == NULL_NODE ? -1 : D.id(D.start(e));
  plan_undi_graph vertical, horizontal;
  node_array<node> to_vertical, to_horizontal;
  D.build_embedded_posets(vertical, horizontal, to_vertical, to_horizontal);
  for (edge e : D.edges()) EXPECT_EQ(D.start(e) == NULL_NODE ? -1 : D.id(D.start(e)), before[D.id(e)]);
}

TEST(DimePosetsDeath, AnEdgeWithoutHeadingStops) {
  dime_orth_plan_undi_graph D(orth_of(dime_test::grid(2, 3)), 30);
  const edge e = D.first_edge();
  D.set_heading_of_border_step(D.border_step_moving_along_edge(e, D.source(e)), NO_HEADING);
  plan_undi_graph vertical, horizontal;
  node_array<node> to_vertical, to_horizontal;
  EXPECT_DEATH(D.build_embedded_posets(vertical, horizontal, to_vertical, to_horizontal),
               fatal("dime_orth_plan_undi_graph::build_embedded_posets : internal heading error"));
}

// ---------------------------------------------------------------- coordinates from the posets

namespace {

// Longest distances in edges from the poset's source, by a topological walk
// of its own (Kahn's).
std::map<int, int> levels(const plan_undi_graph& P) {
  std::map<int, int> entering;
  for (node v : P.nodes()) entering[P.id(v)] = 0;
  for (edge e : P.edges()) ++entering[P.id(P.stop(e))];
  std::vector<node> ready;
  for (node v : P.nodes())
    if (entering[P.id(v)] == 0) ready.push_back(v);
  std::map<int, int> level;
  for (node v : ready) level[P.id(v)] = 0;
  while (!ready.empty()) {
    const node v = ready.back();
    ready.pop_back();
    for (edge e : P.adj_edges(v)) {
      if (P.start(e) != v) continue;
      const node w = P.stop(e);
      level[P.id(w)] = std::max(level[P.id(w)], level[P.id(v)] + 1);
      if (--entering[P.id(w)] == 0) ready.push_back(w);
    }
  }
  return level;
}

// The posets of D as dimensioning built them (regularization marked its
// items 45 before the posets were made, so their weights are the same).
struct posets {
  plan_undi_graph vertical, horizontal;
  node_array<node> to_vertical, to_horizontal;
  explicit posets(dime_orth_plan_undi_graph& D) {
    D.build_embedded_posets(vertical, horizontal, to_vertical, to_horizontal);
  }
};

// The rows of a compacted visibility representation of P with its source
// and sink joined, every edge weighing 1 or, with free_augmentation, the
// marker-45 edges 0; by poset node id.
std::map<int, int> visibility_rows(plan_undi_graph P, bool free_augmentation) {
  node S = NULL_NODE, T = NULL_NODE;
  for (node v : P.nodes()) {
    if (P.in_degree(v) == 0) S = v;
    if (P.out_degree(v) == 0) T = v;
  }
  face f = NULL_FACE;
  for (face g : P.all_faces())
    if (f == NULL_FACE && P.node_belongs_to_face(S, g) && P.node_belongs_to_face(T, g)) f = g;
  const edge st = P.new_edge(S, T, f);
  P.make_directed(st, S);
  edge_array<int> weight(P.nodes_and_edges(), 1);
  for (edge e : P.edges())
    if (free_augmentation && P.edge_has_marker(e, MARKER_REGULARIZATION)) weight[e] = 0;
  node_array<visibility_segment> ns(P.nodes_and_edges());
  edge_array<visibility_segment> es(P.nodes_and_edges());
  P.compute_visibility_representation(ns, es, st, true, &weight);
  std::map<int, int> rows;
  for (node v : P.nodes()) rows[P.id(v)] = ns[v].fixed;
  return rows;
}

}  // namespace

TEST(DimeRegular, LongestPathsPutTheChainsNextToTheSourceAtZero) {
  for (const laid_out& L : laid_out_graphs())
    for (int algorithm : {23, 25}) {
      dime_orth_plan_undi_graph D(L.O, algorithm);
      posets P(D);
      const std::map<int, int> y_level = levels(P.vertical);
      const std::map<int, int> x_level = levels(P.horizontal);
      for (node v : D.nodes()) {
        // The source is no chain: nothing maps to it.
        ASSERT_FALSE(P.vertical.node_has_marker(P.to_vertical[v], MARKER_ST_AUGMENTATION));
        ASSERT_FALSE(P.horizontal.node_has_marker(P.to_horizontal[v], MARKER_ST_AUGMENTATION));
        const int ly = y_level.at(P.vertical.id(P.to_vertical[v]));
        const int lx = x_level.at(P.horizontal.id(P.to_horizontal[v]));
        EXPECT_EQ(D.position_of_node(v), point(std::max(lx - 1, 0), std::max(ly - 1, 0))) << L.name;
      }
    }
}

TEST(DimeRegular, TheAugmentationOfThePosetsStretchesAtNoCost) {
  // Weighing marker-45 edges 0 gives the coordinates; weighing them 1 as
  // well changes them somewhere, never to a shorter total of the edges that
  // are not dummies.
  int differ = 0;
  for (const laid_out& L : laid_out_graphs()) {
    dime_orth_plan_undi_graph D(L.O, 30);
    posets P(D);
    if (P.vertical.number_of_nodes() < 2 || P.horizontal.number_of_nodes() < 2) continue;
    const std::map<int, int> free_y = visibility_rows(P.vertical, true);
    const std::map<int, int> free_x = visibility_rows(P.horizontal, true);
    const std::map<int, int> paid_y = visibility_rows(P.vertical, false);
    const std::map<int, int> paid_x = visibility_rows(P.horizontal, false);
    dime_orth_plan_undi_graph paid(D);
    for (node v : D.nodes()) {
      const int fx = free_x.at(P.horizontal.id(P.to_horizontal[v]));
      const int fy = free_y.at(P.vertical.id(P.to_vertical[v]));
      EXPECT_EQ(D.position_of_node(v), point(fx - 1, fy - 1)) << L.name;
      paid.set_position_of_node(paid.find_node(D.id(v)),
                                point(paid_x.at(P.horizontal.id(P.to_horizontal[v])) - 1,
                                      paid_y.at(P.vertical.id(P.to_vertical[v])) - 1));
    }
    const measures m = measure(D);
    const measures p = measure(paid);
    EXPECT_LE(m.horizontal, p.horizontal) << L.name;
    EXPECT_LE(m.vertical, p.vertical) << L.name;
    differ += positions(paid) != positions(D);
  }
  EXPECT_GT(differ, 0);
}

TEST(DimeRegular, BuildFromOrthKeepsEveryDirectionThroughThickEdgesAndBends) {
  // Nodes of degree up to 8: sides with several edges fold into thick edges
  // whose forks take the folded edges' ids; bends become nodes.
  std::mt19937 rng(7);
  orth_plan_undi_graph O(
      plan_undi_graph(kgl_test::make_graph(20, kgl_test::grid_with_diagonals_edges(4, 5, rng))), 2, true);
  int i = 0;
  for (edge e : O.edges()) {
    if (i % 2 == 1) O.set_source(e, O.target(e));
    if (i % 3 == 1) O.make_directed(e, O.source(e));
    if (i % 3 == 2) O.make_directed(e, O.target(e));
    ++i;
  }
  ASSERT_GT(O.number_of_bends(), 0);
  // The folds alone turn some folded edge round (its fork piece starts at
  // the fork): the directions have to be put back.
  orth_plan_undi_graph folded(O);
  for (node v : folded.all_nodes()) folded.compress_edges_on_node_sides(v);
  int turned = 0;
  for (edge q : O.edges()) {
    const edge r = folded.find_edge(O.id(q));
    turned += folded.id(folded.target(r)) == O.id(O.source(q));
  }
  ASSERT_GT(turned, 0);
  for (int algorithm : {19, 21, 23, 30}) {
    dime_orth_plan_undi_graph D(O, algorithm);
    EXPECT_TRUE(is_dimensioned(D)) << algorithm;
    EXPECT_TRUE(keeps_directions(D, O)) << algorithm;
    int whole = 0;
    for (edge q : O.edges()) {
      const edge r = D.find_edge(O.id(q));
      if (D.find_node(O.id(O.source(q))) == D.source(r) || D.find_node(O.id(O.target(q))) == D.target(r))
        ++whole;
    }
    EXPECT_GT(whole, 0);
  }
}

TEST(DimeRegular, DefaultConstructionAssignmentsAndLocalInitDimensionAnyGraph) {
  dime_orth_plan_undi_graph D;
  EXPECT_GT(D.number_of_edges(), 0);
  EXPECT_TRUE(is_dimensioned(D));
  D = kgl_test::make_wheel(6);  // a hub of degree 6: a thick side
  EXPECT_TRUE(is_dimensioned(D));
  EXPECT_FALSE(D.nodes_with_marker(MARKER_THICK_FORK).empty());
  D = plan_undi_graph(kgl_test::make_cycle(5));
  EXPECT_TRUE(is_dimensioned(D));
  const orth_plan_undi_graph star(kgl_test::make_graph(8, kgl_test::star_edges(7)), 2, true);
  D = star;
  EXPECT_TRUE(is_dimensioned(D));
  EXPECT_TRUE(keeps_directions(D, star));
  // Again on what the last run left (its dummies included).
  for (int algorithm : {21, 30}) {
    D.local_init(algorithm);
    EXPECT_TRUE(is_dimensioned(D)) << algorithm;
  }
}
