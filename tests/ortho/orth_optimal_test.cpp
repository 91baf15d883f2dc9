// The bend-minimal orthogonal layout: exact optima of small graphs, the
// optimum of random embeddings against an independent solver of the same
// network, the constraints (bend limits, bend directions, fixed angles),
// crossing nodes of planarized graphs, the infeasible case and the progress
// lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "_zx4_constraint_kinds.h"
#include "_zx4_min_cost_flow.h"
#include "_zx4_orth_network.h"
#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "orth_checks.h"
#include "test_support.h"

namespace {

using orth_test::arriving;
using orth_test::bends;

using kgl_test::edge_list;

// ---------------------------------------------------------------- reading the records

// The angle code at v between the edge before e around v and e.
int angle_before(const orth_plan_undi_graph& O, node v, edge e) {
  return O.angle_of_border_step(arriving(O, O.cyclic_adj_pred(e, v), v));
}

// A valid orthogonal representation, recomputed from the records (angles at
// every node, mirrored bend lists, turns around every face), whose bends are
// those that O counts, and which O's own check accepts.
testing::AssertionResult valid_representation(const orth_plan_undi_graph& O) {
  testing::AssertionResult holds = kgl_test::orth_records_hold(O);
  if (!holds) return holds;
  if (kgl_test::bends_from_records(O) != O.number_of_bends())
    return testing::AssertionFailure()
           << kgl_test::bends_from_records(O) << " bends, the graph counts " << O.number_of_bends();
  if (!O.is_orthogonal()) return testing::AssertionFailure() << "is_orthogonal() refuses the representation";
  return testing::AssertionSuccess();
}

// Every step as a layout that finds nothing leaves it.
testing::AssertionResult records_reset(const orth_plan_undi_graph& O) {
  for (face f : O.all_faces())
    for (border_step s : O.border_steps(f)) {
      const struct_orth_border_step_info& r = O.border_step_info(s);
      if (r.angle != 1 || !r.bends.empty() || r.thickness != 1 || r.pin_number != -1)
        return testing::AssertionFailure() << "a step of face " << O.id(f) << " is not reset";
    }
  return testing::AssertionSuccess();
}

// The constraints hold in the records: no bends on an edge that may not bend;
// walked from the start of its bend direction, an edge turns only right; a
// fixed angle (the last constraint on its step) is what it says, and a fixed
// 0-degree angle is 0 degrees unless the edge before it may not bend that
// way (then 90 degrees).
testing::AssertionResult constraints_kept(const orth_plan_undi_graph& O) {
  std::map<edge, int> limit;
  std::map<edge, node> direction;
  std::map<std::pair<node, edge>, int> fixed;
  for (constraint c : O.all_constraints()) {
    if (O.type_of_constraint(c) == NUMBER_OF_BENDS_ON_EDGE) {
      const auto* k = static_cast<const struct_constraint_number_of_bends_on_edge*>(c);
      limit[k->get_edge()] = k->get_value();
    } else if (O.type_of_constraint(c) == BEND_DIRECTION_ON_EDGE) {
      const auto* k = static_cast<const struct_constraint_bend_direction_on_edge*>(c);
      direction[k->get_edge()] = k->get_start_node();
    } else if (O.type_of_constraint(c) == ANGLE_SWEEP) {
      const auto* k = static_cast<const struct_constraint_angle_sweep*>(c);
      fixed[{k->get_node(), k->get_edge()}] = k->get_angle();
    }
  }
  for (auto [e, b] : limit)
    if (b == NONE && O.number_of_bends(e) != 0)
      return testing::AssertionFailure() << "edge " << O.id(e) << " may not bend but does";
  for (auto [e, v] : direction)
    for (int b : bends(O, O.border_step_moving_along_edge(e, v)))
      if (b != 0) return testing::AssertionFailure() << "edge " << O.id(e) << " turns left from its start";
  for (auto [at, code] : fixed) {
    const auto [v, e] = at;
    const edge p = O.cyclic_adj_pred(e, v);
    const bool closes = (!limit.count(p) || limit[p] != NONE) && (!direction.count(p) || direction[p] == v);
    const int want = code == 0 && !closes ? 1 : code;
    if (angle_before(O, v, e) != want)
      return testing::AssertionFailure() << "angle at node " << O.id(v) << " before edge " << O.id(e)
                                         << " is " << angle_before(O, v, e) << ", fixed to " << code;
  }
  return testing::AssertionSuccess();
}

// ---------------------------------------------------------------- the independent solver

// The layout's network, built here from the embedding and the constraints
// alone: per graph node a supply of 4 - degree, per face a demand; per angle
// an arc from the node to its face (flow: quarter turns beyond 90 degrees;
// a fixed angle pins it; a node whose fixed angles take more quarters than
// its edges leave over gets none for its free angles), and an arc of cost 1 from the face beyond the edge
// before the angle back to the node, which takes one quarter from the angle
// by a first bend of that edge (forced for a fixed 0-degree angle, absent at
// an angle fixed to 90 degrees or more). Unlike the layout, every edge gets
// its own pair of face-to-face arcs (each direction its bends may take, cost
// 0 for a free edge), which leaves the optimum as it is.
using test_arc = kgl_test::flow_arc;
constexpr long long unbounded = kgl_test::flow_unbounded;

struct test_network {
  int nodes = 0;
  std::vector<long long> balance;
  std::vector<test_arc> arcs;
};

// With close_crossings false, as the layout builds it, the free angles at a
// crossing node (marker 3, at most four edges) get no zero arc while its
// fixed angles leave it quarters to spare: the crossing keeps one edge per
// side. With it true the crossing is treated as any other node, which gives
// a lower bound on the cost.
test_network network_of(const orth_plan_undi_graph& O, bool close_crossings = false) {
  std::map<edge, int> limit;
  std::map<edge, node> direction;
  std::map<border_step, int> fixed;
  for (constraint c : O.all_constraints()) {
    if (O.type_of_constraint(c) == NUMBER_OF_BENDS_ON_EDGE) {
      const auto* k = static_cast<const struct_constraint_number_of_bends_on_edge*>(c);
      limit[k->get_edge()] = k->get_value();
    } else if (O.type_of_constraint(c) == BEND_DIRECTION_ON_EDGE) {
      const auto* k = static_cast<const struct_constraint_bend_direction_on_edge*>(c);
      direction[k->get_edge()] = k->get_start_node();
    } else if (O.type_of_constraint(c) == ANGLE_SWEEP) {
      const auto* k = static_cast<const struct_constraint_angle_sweep*>(c);
      fixed[O.border_step_moving_along_edge(k->get_edge(), k->get_node())] = k->get_angle();
    }
  }
  auto bends_from = [&](edge e, node v) {
    const auto l = limit.find(e);
    const auto d = direction.find(e);
    return (l == limit.end() || l->second != NONE) && (d == direction.end() || d->second == v);
  };
  auto cost_of = [&](edge e) {
    const auto l = limit.find(e);
    return l != limit.end() && l->second == ANY ? 0 : 1;
  };

  test_network N;
  std::map<node, int> at_node;
  std::map<face, int> at_face;
  for (node v : O.all_nodes()) {
    at_node[v] = N.nodes++;
    N.balance.push_back(4 - O.degree(v));
  }
  for (face f : O.all_faces()) {
    at_face[f] = N.nodes++;
    const int k = O.border_steps(f).size();
    N.balance.push_back(f == O.external_face() ? -(k + 4) : 4 - k);
  }
  for (edge e : O.all_edges())
    for (node v : {O.source(e), O.target(e)})
      if (bends_from(e, v))
        N.arcs.push_back({at_face[O.right_face_moving_along_edge(e, v)],
                          at_face[O.left_face_moving_along_edge(e, v)], 0, unbounded, cost_of(e)});
  for (node v : O.all_nodes()) {
    const bool crossing = !close_crossings && O.node_has_marker(v, MARKER_CROSSING_NODE) && O.degree(v) <= 4;
    int slack = 4 - O.degree(v);
    for (edge e : O.adj_edges(v)) {
      const auto it = fixed.find(O.border_step_moving_along_edge(e, v));
      if (it != fixed.end()) slack -= it->second - 1;
    }
    for (edge e : O.adj_edges(v)) {
      const edge p = O.cyclic_adj_pred(e, v);
      const int f = at_face[O.right_face_moving_along_edge(e, v)];
      const auto it = fixed.find(O.border_step_moving_along_edge(e, v));
      const int code = it == fixed.end() ? -1 : it->second;
      if (code >= 1) N.arcs.push_back({at_node[v], f, code - 1, code - 1, 0});
      if (code == -1 && slack >= 0) N.arcs.push_back({at_node[v], f, 0, unbounded, 0});
      if (code == -1 && crossing && slack >= 0) continue;
      if (code <= 0 && bends_from(p, v))
        N.arcs.push_back(
            {at_face[O.right_face_moving_along_edge(p, v)], at_node[v], code == 0 ? 1 : 0, 1, 1});
    }
  }
  return N;
}

// The least cost of the network by the shared independent solver; none when
// the demands cannot all be met.
std::optional<long long> min_cost(const test_network& N) {
  const kgl_test::reference_flow r = kgl_test::reference_min_cost_flow(N.nodes, N.arcs, N.balance);
  if (r.status != kgl_test::flow_verdict::optimal) return std::nullopt;
  return r.cost;
}

// ---------------------------------------------------------------- layouts

// The optimal layout of g's embedding with its first face outside; INT_MAX
// tolerated.
orth_plan_undi_graph lay_out(const undi_graph& g) { return orth_plan_undi_graph(g, 2, false); }

plan_undi_graph embedded(int n, const edge_list& edges) {
  return plan_undi_graph(kgl_test::make_graph(n, edges));
}

edge_list cube_edges() {
  return {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
}

// Everything a finished layout must satisfy, and its cost against the
// independent optimum of its network.
void expect_optimal(const orth_plan_undi_graph& O, const std::string& what) {
  SCOPED_TRACE(what);
  const std::optional<long long> best = min_cost(network_of(O));
  if (!best) {
    EXPECT_EQ(O.cost_of_last_algorithm(), INT_MAX);
    EXPECT_TRUE(records_reset(O));
    return;
  }
  EXPECT_EQ(O.cost_of_last_algorithm(), *best);
  EXPECT_TRUE(valid_representation(O));
}

// ---------------------------------------------------------------- exact optima

struct exact_case {
  const char* name;
  int nodes;
  edge_list edges;
  int cost;
};

TEST(OrthOptimal, ExactOptimaOfSmallGraphsOnEveryExternalFace) {
  const exact_case cases[] = {
      {"single edge", 2, {{0, 1}}, 0},
      {"C4", 4, kgl_test::cycle_edges(4), 0},
      {"triangle", 3, kgl_test::cycle_edges(3), 1},
      {"two parallel edges", 2, {{0, 1}, {0, 1}}, 2},
      {"K1,4", 5, kgl_test::star_edges(4), 0},
      {"K1,5", 6, kgl_test::star_edges(5), 1},
      {"K4", 4, kgl_test::complete_edges(4), 4},
      {"cube", 8, cube_edges(), 4},
  };
  for (const exact_case& c : cases) {
    const plan_undi_graph P = embedded(c.nodes, c.edges);
    for (face f : P.all_faces()) {
      SCOPED_TRACE(std::string(c.name) + ", external face " + std::to_string(P.id(f)));
      const orth_plan_undi_graph O(P, f, 2, true);
      EXPECT_EQ(O.cost_of_last_algorithm(), c.cost);
      EXPECT_EQ(O.number_of_bends(), c.cost);
      EXPECT_TRUE(valid_representation(O));
    }
  }
}

TEST(OrthOptimal, DefaultObjectCostsTwoBendsOnItsInnerFace) {
  const orth_plan_undi_graph O;
  EXPECT_EQ(O.cost_of_last_algorithm(), 2);
  EXPECT_TRUE(valid_representation(O));
  // Both bends turn towards the face of two steps, which has two 90-degree corners.
  for (face f : O.all_faces()) {
    if (f == O.external_face()) continue;
    int right = 0;
    for (border_step s : O.border_steps(f)) {
      EXPECT_EQ(O.angle_of_border_step(s), 1);
      for (int b : bends(O, s)) right += b == 0;
    }
    EXPECT_EQ(right, 2);
  }
}

TEST(OrthOptimal, NodesOfDegreeOneAndFour) {
  const orth_plan_undi_graph O = lay_out(kgl_test::make_graph(5, kgl_test::star_edges(4)));
  EXPECT_TRUE(valid_representation(O));
  const node centre = O.find_node(0);
  for (edge e : O.adj_edges(centre)) {
    EXPECT_EQ(O.angle_of_border_step(arriving(O, e, centre)), 1);
    EXPECT_EQ(O.angle_of_border_step(arriving(O, e, O.opposite(centre, e))), 4);
  }
}

// Degree 5 needs one 0-degree angle, and that costs a bend on the edge before
// it, turning away right at the node.
TEST(OrthOptimal, ZeroDegreeAngleComesWithAFirstBendAwayFromIt) {
  const orth_plan_undi_graph O = lay_out(kgl_test::make_graph(6, kgl_test::star_edges(5)));
  ASSERT_EQ(O.cost_of_last_algorithm(), 1);
  const node centre = O.find_node(0);
  int zeros = 0;
  for (edge e : O.adj_edges(centre)) {
    if (angle_before(O, centre, e) != 0) continue;
    ++zeros;
    const edge p = O.cyclic_adj_pred(e, centre);
    EXPECT_EQ(bends(O, O.border_step_moving_along_edge(p, centre)), std::vector<int>{0});
  }
  EXPECT_EQ(zeros, 1);
}

// ---------------------------------------------------------------- random embeddings

std::vector<plan_undi_graph> random_embeddings() {
  std::vector<plan_undi_graph> G;
  std::mt19937 rng(20261214);
  for (int i = 0; i < 3; ++i) {
    const int rows = 3 + i, cols = 4;
    G.push_back(embedded(rows * cols, kgl_test::grid_with_diagonals_edges(rows, cols, rng)));
  }
  for (int n : {8, 14, 20, 26}) G.push_back(embedded(n, kgl_test::triangulation_edges(n, rng)));
  for (unsigned seed : {3u, 4u}) G.emplace_back(kgl_test::random_planar(4, 5, seed));
  G.push_back(kgl_test::random_biconnected(18, 30, 77, true));
  G.emplace_back(kgl_test::make_wheel(7));
  return G;
}

TEST(OrthOptimal, RandomEmbeddingsReachTheIndependentOptimum) {
  int graph = 0;
  for (const plan_undi_graph& P : random_embeddings()) {
    int k = 0;
    for (face f : P.all_faces()) {
      if (k++ % 3 != 0) continue;  // a third of the faces as external face
      const orth_plan_undi_graph O(P, f, 2, true);
      expect_optimal(O, "graph " + std::to_string(graph) + ", external face " + std::to_string(P.id(f)));
      // Without constraints every bend costs one.
      EXPECT_EQ(O.cost_of_last_algorithm(), O.number_of_bends());
    }
    ++graph;
  }
}

// Random bend limits, bend directions and fixed angles, some of them
// infeasible together: the cost is the independent optimum or INT_MAX with
// the records reset, and a layout keeps every constraint.
TEST(OrthOptimal, RandomConstraintsAreKeptAtTheOptimum) {
  std::mt19937 rng(4242);
  int graph = 0, feasible = 0, infeasible = 0;
  for (const plan_undi_graph& P : random_embeddings()) {
    for (int round = 0; round < 3; ++round, ++graph) {
      orth_plan_undi_graph O(P, 2, false);
      for (edge e : O.all_edges()) {
        const unsigned r = rng() % 12;
        if (r == 0) O.new_constraint_number_of_bends_on_edge(e, NONE);
        if (r == 1 || r == 2) O.new_constraint_number_of_bends_on_edge(e, ANY);
        if (r == 3) O.new_constraint_bend_direction_on_edge(e, O.source(e));
        if (r == 4) O.new_constraint_bend_direction_on_edge(e, O.target(e));
      }
      for (node v : O.all_nodes())
        for (edge e : O.adj_edges(v))
          if (rng() % 10 == 0) O.new_constraint_angle_sweep(v, e, static_cast<int>(rng() % 5));
      O.apply_layout_algorithm(false);
      expect_optimal(O, "constrained graph " + std::to_string(graph));
      if (O.cost_of_last_algorithm() == INT_MAX) {
        ++infeasible;
        continue;
      }
      ++feasible;
      EXPECT_TRUE(constraints_kept(O));
    }
  }
  // The mix is meant to hit both outcomes.
  EXPECT_GT(feasible, 0);
  EXPECT_GT(infeasible, 0);
}

// ---------------------------------------------------------------- crossing nodes

// The grid with both diagonals in every cell: the diagonals of a cell cross.
edge_list crossed_grid_edges(int rows, int cols) {
  edge_list l = kgl_test::planar_grid_edges(rows, cols);
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) {
      l.push_back({r * cols + c, (r + 1) * cols + c + 1});
      l.push_back({r * cols + c + 1, (r + 1) * cols + c});
    }
  return l;
}

struct crossed_case {
  std::string name;
  undi_graph graph;
  bool small;  // biconnected after planarization, degree at most 4: every layout algorithm takes it
};

std::vector<crossed_case> crossed_cases() {
  std::vector<crossed_case> c;
  c.push_back({"K5", kgl_test::make_graph(5, kgl_test::complete_edges(5)), true});
  c.push_back({"K3,3", kgl_test::make_graph(6, kgl_test::complete_bipartite_edges(3, 3)), true});
  c.push_back({"Petersen", kgl_test::make_graph(10, kgl_test::petersen_edges()), true});
  c.push_back({"K6", kgl_test::make_graph(6, kgl_test::complete_edges(6)), false});
  c.push_back({"crossed grid 4 x 4", kgl_test::make_graph(16, crossed_grid_edges(4, 4)), false});
  c.push_back({"crossed grid 3 x 5", kgl_test::make_graph(15, crossed_grid_edges(3, 5)), false});
  // Seeds whose graphs are not planar.
  for (unsigned seed : {1u, 5u, 7u, 8u})
    c.push_back({"sparse 25, seed " + std::to_string(seed), kgl_test::random_connected(25, 34, seed), false});
  for (unsigned seed : {1u, 2u, 3u, 4u})
    c.push_back({"denser 16, seed " + std::to_string(seed), kgl_test::random_connected(16, 30, seed), false});
  return c;
}

// Every crossing node has its four edges on four sides: four 90-degree angles.
testing::AssertionResult crossings_have_four_sides(const orth_plan_undi_graph& O) {
  for (node v : O.all_nodes()) {
    if (!O.node_has_marker(v, MARKER_CROSSING_NODE)) continue;
    if (O.degree(v) != 4)
      return testing::AssertionFailure() << "crossing " << O.id(v) << " of degree " << O.degree(v);
    for (edge e : O.adj_edges(v))
      if (angle_before(O, v, e) != 1)
        return testing::AssertionFailure() << "crossing " << O.id(v) << " has angle code "
                                           << angle_before(O, v, e) << " before edge " << O.id(e);
  }
  return testing::AssertionSuccess();
}

// A crossing node is a point where two edges pass through each other: the
// layout gives it no 0-degree angle (two edges out on one side would only
// touch), and is optimal among the layouts that keep its four sides: the
// independent optimum of that network, never below the optimum that lets
// crossings close angles like any node.
TEST(OrthOptimal, CrossingNodesKeepFourRightAnglesAtTheLeastCost) {
  int faces = 0, dearer = 0;
  for (const crossed_case& c : crossed_cases()) {
    const plan_undi_graph P(c.graph, 0, true);
    ASSERT_FALSE(P.nodes_with_marker(MARKER_CROSSING_NODE).empty()) << c.name;
    int k = 0;
    for (face f : P.all_faces()) {
      if (k++ % 4 != 0) continue;  // a quarter of the faces as external face
      const std::string what = c.name + ", external face " + std::to_string(P.id(f));
      SCOPED_TRACE(what);
      const orth_plan_undi_graph O(P, f, 2, true);
      EXPECT_TRUE(crossings_have_four_sides(O));
      expect_optimal(O, what);
      EXPECT_EQ(O.cost_of_last_algorithm(), O.number_of_bends());
      const std::optional<long long> closing = min_cost(network_of(O, true));
      ASSERT_TRUE(closing.has_value());
      EXPECT_GE(O.cost_of_last_algorithm(), *closing);
      dearer += O.cost_of_last_algorithm() > *closing;
      ++faces;
    }
  }
  EXPECT_GT(faces, 40);
  // Closing an angle at a crossing lets a quarter pass through it for one
  // bend; without that some embeddings need more bends.
  EXPECT_GT(dearer, 0);
}

// A fixed angle at a crossing node is kept as the constraint says, even at
// 0 degrees. The free angles there close only when the fixed one takes more
// than the node's four quarters leave over; otherwise they stay open.
TEST(OrthOptimal, FixedAnglesAtACrossingNodeAreKept) {
  const plan_undi_graph P(kgl_test::make_graph(5, kgl_test::complete_edges(5)), 0, true);
  const int crossing = P.id(P.nodes_with_marker(MARKER_CROSSING_NODE).front());
  struct fixed_case {
    int code;    // fixed at the angle before the crossing's first edge
    int closed;  // how many of the three free angles come out at 0 degrees
  };
  const fixed_case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}};
  for (const fixed_case& c : cases) {
    SCOPED_TRACE(c.code);
    orth_plan_undi_graph O(P, 2, false);
    const node v = O.find_node(crossing);
    const edge e = O.first_adj_edge(v);
    O.new_constraint_angle_sweep(v, e, c.code);
    O.apply_layout_algorithm(true);
    expect_optimal(O, "K5 with a fixed angle at a crossing");
    EXPECT_TRUE(constraints_kept(O));
    EXPECT_EQ(angle_before(O, v, e), c.code);
    int closed = 0;
    for (edge f : O.adj_edges(v)) closed += f != e && angle_before(O, v, f) == 0;
    EXPECT_EQ(closed, c.closed);
  }
}

// Per crossing node (by id), the ids of its edges read around it from the
// smallest: the two pieces of one crossed edge lie two apart.
std::map<int, std::vector<int>> crossing_rotations(const plan_undi_graph& P) {
  std::map<int, std::vector<int>> r;
  for (node v : P.nodes_with_marker(MARKER_CROSSING_NODE)) {
    edge first = P.first_adj_edge(v);
    for (edge e : P.adj_edges(v))
      if (P.id(e) < P.id(first)) first = e;
    std::vector<int>& ids = r[P.id(v)];
    edge e = first;
    do {
      ids.push_back(P.id(e));
      e = P.cyclic_adj_succ(e, v);
    } while (e != first);
  }
  return r;
}

// The quick layout (one fixed shape per node) and the slow one (the optimal
// layout on the cheapest embedding) also keep every crossing's four sides,
// and the slow one's embedding still lets the crossed edges pass straight
// through (a mirror image reads the same pairs).
TEST(OrthOptimal, CrossingNodesKeepFourSidesInTheQuickAndSlowLayouts) {
  auto opposite_pairs = [](const std::map<int, std::vector<int>>& R) {
    std::map<int, std::set<std::pair<int, int>>> pairs;
    for (const auto& [v, ids] : R) {
      const std::size_t half = ids.size() / 2;
      for (std::size_t i = 0; i < half; ++i) pairs[v].insert(std::minmax(ids[i], ids[i + half]));
    }
    return pairs;
  };
  for (const crossed_case& c : crossed_cases()) {
    if (!c.small) continue;
    SCOPED_TRACE(c.name);
    const plan_undi_graph P(c.graph, 0, true);
    const orth_plan_undi_graph Q(P, 1, true);
    EXPECT_TRUE(crossings_have_four_sides(Q));
    const orth_plan_undi_graph S(P, 3, true);
    EXPECT_TRUE(crossings_have_four_sides(S));
    expect_optimal(S, c.name + ", slow layout");
    EXPECT_EQ(opposite_pairs(crossing_rotations(S)), opposite_pairs(crossing_rotations(P)));
  }
}

// ---------------------------------------------------------------- constraints one by one

undi_graph triangle() { return kgl_test::make_cycle(3); }

TEST(OrthOptimal, TriangleThatMayNotBendHasNoLayout) {
  undi_graph g = triangle();
  for (edge e : g.all_edges()) g.new_constraint_number_of_bends_on_edge(e, NONE);
  const orth_plan_undi_graph O(g, 2, false);
  EXPECT_EQ(O.cost_of_last_algorithm(), INT_MAX);
  EXPECT_TRUE(records_reset(O));
  EXPECT_DEATH(orth_plan_undi_graph(g, 2, true),
               fatal("orth_plan_undi_graph::apply_layout_algorithm : no flow feasibility"));
}

TEST(OrthOptimal, FreeEdgeTakesTheBendsOfItsFaces) {
  // One free edge among the triangle's three: the bend is free and lands there.
  undi_graph g = triangle();
  g.new_constraint_number_of_bends_on_edge(g.find_edge(1), ANY);
  const orth_plan_undi_graph O = lay_out(g);
  EXPECT_EQ(O.cost_of_last_algorithm(), 0);
  EXPECT_TRUE(valid_representation(O));
  EXPECT_EQ(O.number_of_bends(O.find_edge(1)), 1);
  EXPECT_EQ(O.number_of_bends(), 1);

  // Two parallel edges, one free: both bends on it, none counted.
  undi_graph h = kgl_test::make_graph(2, {{0, 1}, {0, 1}});
  h.new_constraint_number_of_bends_on_edge(h.find_edge(1), ANY);
  const orth_plan_undi_graph Q = lay_out(h);
  EXPECT_EQ(Q.cost_of_last_algorithm(), 0);
  EXPECT_EQ(Q.number_of_bends(Q.find_edge(1)), 2);
  EXPECT_EQ(Q.number_of_bends(Q.find_edge(0)), 0);
  EXPECT_TRUE(valid_representation(Q));
}

TEST(OrthOptimal, EdgesWithoutBendsPushThemOntoTheOthers) {
  undi_graph g = kgl_test::make_graph(2, {{0, 1}, {0, 1}, {0, 1}});
  g.new_constraint_number_of_bends_on_edge(g.find_edge(0), NONE);
  g.new_constraint_number_of_bends_on_edge(g.find_edge(2), ANY);
  const orth_plan_undi_graph O = lay_out(g);
  expect_optimal(O, "three parallel edges, NONE, MINIMAL, ANY");
  EXPECT_EQ(O.number_of_bends(O.find_edge(0)), 0);
}

// A direction lets an edge bend only right, walked from its start; the flow
// back from the other face must find another edge.
TEST(OrthOptimal, BendDirectionsAreKept) {
  for (int start = 0; start < 2; ++start) {
    undi_graph g = kgl_test::make_graph(2, {{0, 1}, {0, 1}});
    for (edge e : g.all_edges()) g.new_constraint_bend_direction_on_edge(e, g.find_node(start));
    const orth_plan_undi_graph O = lay_out(g);
    SCOPED_TRACE(start);
    expect_optimal(O, "both edges bend right from node " + std::to_string(start));
    for (edge e : O.all_edges())
      for (int b : bends(O, O.border_step_moving_along_edge(e, O.find_node(start)))) EXPECT_EQ(b, 0);
  }
  // Triangle: every edge may turn right only into the face on its right,
  // the same face for all three.
  undi_graph g = triangle();
  for (edge e : g.all_edges()) g.new_constraint_bend_direction_on_edge(e, g.source(e));
  const orth_plan_undi_graph O = lay_out(g);
  expect_optimal(O, "triangle, every edge bent from its source");
}

TEST(OrthOptimal, DirectionsThatCollideAreFatal) {
  undi_graph g = triangle();
  const edge e = g.find_edge(0);
  g.new_constraint_bend_direction_on_edge(e, g.source(e));
  g.new_constraint_bend_direction_on_edge(e, g.source(e));  // the same end twice is no collision
  EXPECT_EQ(lay_out(g).cost_of_last_algorithm(), 1);
  g.new_constraint_bend_direction_on_edge(e, g.target(e));
  EXPECT_DEATH(
      lay_out(g),
      fatal("orth_plan_undi_graph::optimal_orth_for_fixed_embedding : constraint collision on edge"));
}

// The star K1,3 around its centre with each angle fixed in turn.
TEST(OrthOptimal, FixedAnglesAreKept) {
  struct fixed_case {
    int code;
    int cost;  // -1: infeasible
  };
  // Degree 3 leaves one quarter over: 90 and 180 fit; 270 takes one quarter
  // more, which closes one of the other angles to 0 degrees at the cost of a
  // bend, and 360 closes both.
  const fixed_case cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 2}};
  for (const fixed_case& c : cases) {
    undi_graph g = kgl_test::make_graph(4, kgl_test::star_edges(3));
    const node centre = g.find_node(0);
    const edge e = g.first_adj_edge(centre);
    g.new_constraint_angle_sweep(centre, e, c.code);
    const orth_plan_undi_graph O = lay_out(g);
    SCOPED_TRACE(c.code);
    expect_optimal(O, "fixed angle code " + std::to_string(c.code));
    EXPECT_EQ(O.cost_of_last_algorithm(), c.cost);
    EXPECT_EQ(angle_before(O, O.find_node(0), O.find_edge(g.id(e))), c.code);
    // Fixed angles leaving no slack: the free ones are 90 degrees or closed.
    if (c.code >= 3)
      for (edge f : O.adj_edges(O.find_node(0)))
        if (f != O.find_edge(g.id(e))) {
          EXPECT_LE(angle_before(O, O.find_node(0), f), 1);
        }
  }
}

TEST(OrthOptimal, FixedZeroAngle) {
  // At a node of degree 2 the angle closes with a bend on the edge before it.
  undi_graph g = kgl_test::make_cycle(4);
  const node v = g.find_node(1);
  const edge e = g.first_adj_edge(v);
  g.new_constraint_angle_sweep(v, e, 0);
  const orth_plan_undi_graph O = lay_out(g);
  expect_optimal(O, "C4 with a 0-degree angle");
  const node w = O.find_node(1);
  EXPECT_EQ(angle_before(O, w, O.find_edge(g.id(e))), 0);
  EXPECT_TRUE(valid_representation(O));

  // When the edge before it may not bend, no arc closes the angle: it stays
  // at 90 degrees and the node's quarters go to its other angle.
  undi_graph h = kgl_test::make_cycle(4);
  const node x = h.find_node(1);
  const edge ex = h.first_adj_edge(x);
  h.new_constraint_angle_sweep(x, ex, 0);
  h.new_constraint_number_of_bends_on_edge(h.cyclic_adj_pred(ex, x), NONE);
  const orth_plan_undi_graph Q = lay_out(h);
  expect_optimal(Q, "C4 with a 0-degree angle behind an edge without bends");
  EXPECT_EQ(angle_before(Q, Q.find_node(1), Q.find_edge(h.id(ex))), 1);
}

TEST(OrthOptimal, AnglesBeyond360AreInfeasible) {
  undi_graph g = kgl_test::make_cycle(4);
  const node v = g.find_node(0);
  for (edge e : g.adj_edges(v)) g.new_constraint_angle_sweep(v, e, 3);
  const orth_plan_undi_graph O = lay_out(g);
  EXPECT_EQ(O.cost_of_last_algorithm(), INT_MAX);
  EXPECT_TRUE(records_reset(O));
}

TEST(OrthOptimal, AngleCodeOutOfRangeIsFatalUnlessReplaced) {
  undi_graph g = triangle();
  const node v = g.find_node(0);
  const edge e = g.first_adj_edge(v);
  g.new_constraint_angle_sweep(v, e, 7);
  EXPECT_DEATH(lay_out(g),
               fatal("orth_plan_undi_graph::optimal_orth_for_fixed_embedding : invalid angle constraint"));
  g.new_constraint_angle_sweep(v, e, 2);  // a later constraint on the step holds
  const orth_plan_undi_graph O = lay_out(g);
  expect_optimal(O, "triangle with a straight angle");
  EXPECT_EQ(angle_before(O, O.find_node(0), O.find_edge(g.id(e))), 2);
}

// Cost ties: every flow of least cost reads back as a valid representation,
// whichever embedding order and external face pick it.
TEST(OrthOptimal, TiesReadBackValidUnderEveryOrder) {
  std::mt19937 rng(99);
  const std::pair<int, edge_list> graphs[] = {
      {3, kgl_test::cycle_edges(3)}, {2, {{0, 1}, {0, 1}}},        {2, {{0, 1}, {0, 1}, {0, 1}, {0, 1}}},
      {6, kgl_test::star_edges(5)},  {9, kgl_test::star_edges(8)}, {5, kgl_test::wheel_edges(4)}};
  for (const auto& [n, edges] : graphs)
    for (int round = 0; round < 4; ++round) {
      const plan_undi_graph P = embedded(n, kgl_test::shuffled(edges, rng));
      for (face f : P.all_faces()) {
        const orth_plan_undi_graph O(P, f, 2, true);
        expect_optimal(O, std::to_string(n) + " nodes, round " + std::to_string(round));
      }
    }
}

// ---------------------------------------------------------------- every flow of least cost

// Writes what a flow makes of O's records through O's setters.
void write_shape(orth_plan_undi_graph& O, const orth_network::shape& S) {
  for (edge e : O.all_edges()) {
    const border_step s = O.border_step_moving_along_edge(e, O.source(e));
    const border_step t = O.border_step_moving_along_edge(e, O.target(e));
    O.set_angle_of_border_step(s, S.angle[s]);
    O.set_angle_of_border_step(t, S.angle[t]);
    list<int> a, b;
    for (int k = 0; k < S.right_turns[s]; ++k) a.append(0), b.append(1);
    for (int k = 0; k < S.right_turns[t]; ++k) a.append(1), b.push(0);
    O.set_bends_of_border_step(s, a);
    O.set_bends_of_border_step(t, b);
  }
}

// Flows of least cost that the engine does not pick by itself: the costs
// scaled by K and nudged by 0 to 2 per arc, by kind (zero arcs preferred to
// bend arcs or the other way round) or at random; with K above twice the
// largest total of nudges a flow can collect, every optimum of the nudged
// network is one of the network. Each must read back as a valid
// representation that keeps the constraints.
TEST(OrthOptimal, EveryLeastCostFlowReadsBackValid) {
  std::vector<orth_plan_undi_graph> layouts;
  for (const auto& [n, edges] : std::vector<std::pair<int, edge_list>>{{3, kgl_test::cycle_edges(3)},
                                                                       {2, {{0, 1}, {0, 1}}},
                                                                       {6, kgl_test::star_edges(5)},
                                                                       {9, kgl_test::star_edges(8)},
                                                                       {8, cube_edges()},
                                                                       {7, kgl_test::wheel_edges(6)}})
    layouts.emplace_back(kgl_test::make_graph(n, edges), 2, true);
  std::mt19937 rng(5);
  for (const plan_undi_graph& P : random_embeddings()) {
    layouts.emplace_back(P, 2, false);
    orth_plan_undi_graph& O = layouts.back();
    for (node v : O.all_nodes())
      for (edge e : O.adj_edges(v))
        if (rng() % 20 == 0) O.new_constraint_angle_sweep(v, e, static_cast<int>(rng() % 5));
    for (edge e : O.all_edges())
      if (rng() % 8 == 0) O.new_constraint_bend_direction_on_edge(e, O.source(e));
    O.apply_layout_algorithm(false);
  }

  int checked = 0;
  for (std::size_t g = 0; g < layouts.size(); ++g) {
    orth_plan_undi_graph& O = layouts[g];
    if (O.cost_of_last_algorithm() == INT_MAX) continue;
    const orth_network::requests R = orth_network::read_constraints(O);
    const orth_network::network N = orth_network::build(O, R);
    long long supply = 0;
    for (long long b : N.balance) supply += b > 0 ? b : 0;
    for (const mcf::arc& a : N.arcs) supply += a.lower;
    const long long K = 2 * 2 * static_cast<long long>(N.arcs.size()) * (supply + 1) + 1;
    for (int trial = 0; trial < 6; ++trial) {
      SCOPED_TRACE("layout " + std::to_string(g) + ", trial " + std::to_string(trial));
      std::vector<mcf::arc> nudged = N.arcs;
      for (std::size_t i = 0; i < nudged.size(); ++i) {
        const bool zero = N.kind[i] == orth_network::arc_kind::zero;
        const long long nudge = trial == 0 ? (zero ? 0 : 2) : trial == 1 ? (zero ? 2 : 0) : rng() % 3;
        nudged[i].cost = K * nudged[i].cost + nudge;
      }
      const mcf::solution F = mcf::solve(N.nodes, nudged, N.balance);
      ASSERT_EQ(F.status, mcf::outcome::optimal);
      long long cost = 0;
      for (std::size_t i = 0; i < N.arcs.size(); ++i) cost += N.arcs[i].cost * F.flow[i];
      ASSERT_EQ(cost, O.cost_of_last_algorithm());
      write_shape(O, orth_network::read_flow(O, R, N, F.flow));
      EXPECT_TRUE(valid_representation(O));
      EXPECT_TRUE(constraints_kept(O));
      ++checked;
    }
  }
  EXPECT_GT(checked, 60);
}

// ---------------------------------------------------------------- progress lines

std::string layout_output(orth_plan_undi_graph& O) {
  std::ostringstream text;
  std::streambuf* old = std::cout.rdbuf(text.rdbuf());
  O.apply_layout_algorithm(false);
  std::cout.rdbuf(old);
  return text.str();
}

TEST(OrthOptimal, ProgressLinesOnlyWhenAskedFor) {
  orth_plan_undi_graph O;
  EXPECT_EQ(layout_output(O), "");
  O.enable_diagnostic_output();
  EXPECT_EQ(layout_output(O),
            "\n\nApplying the optimal-orthogonal layout algorithm ..."
            "\n. Creating the flow-network ... done"
            "\n. Calculating the minumum-cost flow ... done"
            "\n. Translating to orthogonal representation ... done"
            "\n. Algorithm completed\n");
  // No flow: the lines end with the flow's.
  for (edge e : O.all_edges()) O.new_constraint_number_of_bends_on_edge(e, NONE);
  EXPECT_EQ(layout_output(O),
            "\n\nApplying the optimal-orthogonal layout algorithm ..."
            "\n. Creating the flow-network ... done"
            "\n. Calculating the minumum-cost flow ... ");
  EXPECT_EQ(O.cost_of_last_algorithm(), INT_MAX);
  O.disable_diagnostic_output();
  EXPECT_EQ(layout_output(O), "");
}

}  // namespace
