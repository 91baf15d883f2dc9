// One-dimensional packing of dimensioned representations.

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "../builders.h"
#include "../test_support.h"
#include "_zx4_flow_dire_graph.h"
#include "laid_out.h"
#include "slicing_checks.h"

namespace {

using dime_test::sketch;
using slicing_test::dime_of;
using values = kit::h_map<int, int>;

// 0 (0,0), 1 (6,0), 2 (6,2), 3 (0,2): edges 0 (bottom), 1 (east), 2 (top), 3 (west).
sketch rectangle_sketch() {
  // The rectangle is 6 wide and 2 high, so edges 0 and 2 start at length 6 and edges 1 and 3 at
  // length 2; each edge id is the index of its pair in the edge list.
  return sketch{{{0, 0}, {6, 0}, {6, 2}, {0, 2}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}};
}

// The square with a leaf of square_with_leaf in the slicing suite, and a
// tail 6 (7,0) east of node 1.
sketch square_with_leaf_and_tail() {
  // Node 4 at (0,2) splits the west side into edges 3 and 4, the leaf is edge 5 from (0,2) to
  // (2,2), and the tail is edge 6, 3 long from (4,0) to (7,0).
  return sketch{{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}, {2, 2}, {7, 0}},
                {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {4, 5}, {1, 6}}};
}

// Three maps keyed by edge id, passed as they are to one_dimensional_packing as minimum, maximum
// and cost per unit.
struct packing_values {
  values min_length;
  // shrinking sets no maximum, so every edge's upper bound is what this map, built from INT_MAX,
  // gives for an id never set.
  values max_length{INT_MAX};
  values cost;
};

// Every edge at least 1 long, unbounded, cost 1 per unit.
packing_values shrinking(const dime_orth_plan_undi_graph& D) {
  packing_values v;
  // Edges of both slopes get values, so one set of maps serves packing along x and along y.
  for (edge e : D.edges()) {
    v.min_length[D.id(e)] = 1;
    v.cost[D.id(e)] = 1;
  }
  return v;
}

// Keyed by id in an ordered map, so two snapshots of one graph compare equal exactly when every
// node kept its point.
std::map<int, point> positions_by_id(const dime_orth_plan_undi_graph& D) {
  std::map<int, point> m;
  for (node v : D.nodes()) m[D.id(v)] = D.position_of_node(v);
  return m;
}

// The stored length of the edge with that id.
int len(const dime_orth_plan_undi_graph& D, int edge_id) { return D.length_of_edge(D.find_edge(edge_id)); }

// What every packing keeps: the other coordinate of every node and the
// first node's position; the result is a drawing (headings, straight
// axis-parallel edges, distinct points, no crossing or overlap); every edge
// of the packed slope within its bounds; the weighted length no longer.
testing::AssertionResult packed_well(const dime_orth_plan_undi_graph& D, const std::map<int, point>& before,
                                     const packing_values& v, int dir, long long cost_before) {
  // The first node is the anchor the packed positions are measured from, so it must not move at
  // all.
  const node first = D.first_node();
  if (D.position_of_node(first) != before.at(D.id(first)))
    return testing::AssertionFailure() << "the first node moved";
  for (node u : D.nodes()) {
    const point p = D.position_of_node(u);
    const point q = before.at(D.id(u));
    // Packing along dir 0 changes only x, so y must stay; for example, the rectangle's node 2 may
    // go from (6,2) to (1,2) but never leave y = 2.
    if ((dir == 0 ? p.ycoord() != q.ycoord() : p.xcoord() != q.xcoord()))
      return testing::AssertionFailure() << "node " << D.id(u) << " moved across the packing";
  }
  // The geometric checks run on the whole drawing before the bounds are read.
  testing::AssertionResult drawn = dime_test::is_dimensioned(D);
  if (!drawn) return drawn;
  long long cost_after = 0;
  for (edge e : D.edges()) {
    // Edges of the other slope are skipped: with the other coordinate of every node kept, their
    // lengths cannot change.
    if (D.slope_of_edge(e) != dir) continue;
    const int l = D.length_of_edge(e);
    const int id = D.id(e);
    if (l < v.min_length[id] || l > v.max_length[id])
      return testing::AssertionFailure() << "edge " << id << " of length " << l << " out of its bounds";
    // Summed in long long so that a length near INT_MAX times a cost cannot overflow.
    cost_after += static_cast<long long>(l) * v.cost[id];
  }
  // Equal cost passes: a drawing that is already packed may have nothing left to gain.
  if (cost_after > cost_before)
    return testing::AssertionFailure() << "cost rose " << cost_before << " -> " << cost_after;
  return testing::AssertionSuccess();
}

// The same sum that packed_well takes after packing, taken beforehand as the baseline it must not
// exceed.
long long weighted_length(const dime_orth_plan_undi_graph& D, const packing_values& v, int dir) {
  long long c = 0;
  for (edge e : D.edges())
    if (D.slope_of_edge(e) == dir) c += static_cast<long long>(D.length_of_edge(e)) * v.cost[D.id(e)];
  return c;
}

TEST(Packing, PinnedEdgesKeepTheirLengthFreeOnesShrinkAsFarAsTheFacesAllow) {
  const auto D = dime_of(rectangle_sketch());
  packing_values v = shrinking(*D);
  // Edge 0 is pinned to exactly 3, while every other edge may shrink to 1.
  v.min_length[0] = 3;
  v.max_length[0] = 3;
  const auto before = positions_by_id(*D);
  // Before packing the horizontal cost is 6 + 6 = 12; after it is 3 + 3 = 6.
  const long long c = weighted_length(*D, v, 0);
  ASSERT_TRUE(D->one_dimensional_packing(v.min_length, v.max_length, v.cost, 0, 1));
  EXPECT_EQ(len(*D, 0), 3);
  EXPECT_EQ(len(*D, 2), 3);  // the top follows: the face stays a rectangle
  EXPECT_TRUE(packed_well(*D, before, v, 0, c));

  // A fresh rectangle without pins: both horizontal sides can reach their minimum of 1.
  const auto E = dime_of(rectangle_sketch());
  const packing_values w = shrinking(*E);
  const auto before_e = positions_by_id(*E);
  ASSERT_TRUE(E->one_dimensional_packing(w.min_length, w.max_length, w.cost, 0, 1));
  EXPECT_EQ(len(*E, 0), 1);
  EXPECT_EQ(len(*E, 2), 1);
  // The baseline comes from a new rectangle because E is already packed; it is 12, against 2 after
  // packing.
  EXPECT_TRUE(packed_well(*E, before_e, w, 0, weighted_length(*dime_of(rectangle_sketch()), w, 0)));
  // Packing vertically after horizontally leaves the width alone and shrinks the height from 2 to
  // 1.
  ASSERT_TRUE(E->one_dimensional_packing(w.min_length, w.max_length, w.cost, 1, 1));
  EXPECT_EQ(len(*E, 1), 1);
  EXPECT_EQ(len(*E, 3), 1);
}

TEST(Packing, EdgesWithoutValuesAreSqueezedToNothing) {
  const auto D = dime_of(rectangle_sketch());
  // With empty maps no edge has a minimum, so the horizontal sides collapse: node 1 lands on node
  // 0's point (0,0) and node 2 on (0,2), each keeping its y.
  ASSERT_TRUE(D->one_dimensional_packing(values(), values(), values(), 0, 1));
  EXPECT_EQ(len(*D, 0), 0);
  EXPECT_EQ(D->position_of_node(D->find_node(1)), point(0, 0));
  EXPECT_EQ(D->position_of_node(D->find_node(2)), point(0, 2));
}

TEST(Packing, LeavesTailsAndRaysPackInBothDirections) {
  const auto D = dime_of(square_with_leaf_and_tail());
  const packing_values v = shrinking(*D);
  // Later passes start from a drawing already packed in both directions and must still keep every
  // promise checked by packed_well.
  for (int round = 0; round < 2; ++round)
    for (int dir : {1, 0}) {
      const auto before = positions_by_id(*D);
      const long long c = weighted_length(*D, v, dir);
      ASSERT_TRUE(D->one_dimensional_packing(v.min_length, v.max_length, v.cost, dir, 1));
      EXPECT_TRUE(packed_well(*D, before, v, dir, c)) << "round " << round << " dir " << dir;
    }
  // Every edge at its minimum but the square's sides, which must leave room
  // for the leaf: 2 wide and 2 high.
  EXPECT_EQ(len(*D, 6), 1);
  EXPECT_EQ(len(*D, 5), 1);
  // The leaf is 1 long and node 5 may not touch the east side, so the bottom needs 1 + 1 = 2.
  EXPECT_EQ(len(*D, 0), 2);
  // The west side is edges 3 and 4, each at least 1, so it is 2 high, and the east side must match
  // it.
  EXPECT_EQ(len(*D, 1), 2);
}

TEST(Packing, AFlowThatCannotExistLeavesEveryPosition) {
  // Ties that do not fit: the two sides of one rectangle at 2 and at 3.
  const auto D = dime_of(rectangle_sketch());
  packing_values v = shrinking(*D);
  // Edges 1 and 3 are the two sides of one rectangular face, so pinning them to 2 and 3 leaves no
  // solution.
  v.min_length[1] = v.max_length[1] = 2;
  v.min_length[3] = v.max_length[3] = 3;
  const auto before = positions_by_id(*D);
  EXPECT_FALSE(D->one_dimensional_packing(v.min_length, v.max_length, v.cost, 1, 1));
  // After a failure the drawing must be exactly as it was.
  EXPECT_EQ(positions_by_id(*D), before);
  // Slice edges longer than the frame is high.
  const packing_values w = shrinking(*D);
  EXPECT_FALSE(D->one_dimensional_packing(w.min_length, w.max_length, w.cost, 1, 5000));
  EXPECT_EQ(positions_by_id(*D), before);
  // And for boxes: a box of height 5 in a frame of 1004 fits, one of 5000 does not.
  values sizes;
  // A size is given for id 0 only; every other value matches the call above.
  sizes[0] = 5000;
  EXPECT_FALSE(D->one_dimensional_packing_for_expanded_node(w.min_length, w.max_length, w.cost, 1, sizes, 1));
  EXPECT_EQ(positions_by_id(*D), before);
}

TEST(Packing, BoxesKeepTheirSizeWhateverTheCosts) {
  // The box 0 (0,0) 1 (4,0) 2 (4,3) 3 (0,3) and a tail 4 (8,0) from its
  // south-east corner; the box's sides cost 10 a unit.
  const sketch S{{{0, 0}, {4, 0}, {4, 3}, {0, 3}, {8, 0}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 4}}};
  for (int dir : {0, 1}) {
    const auto D = dime_of(S);
    packing_values v = shrinking(*D);
    for (int id = 0; id < 4; ++id) {
      // Minimum 0 at cost 10 a unit would make collapsing the box the cheapest choice, so only the
      // sizes keep it whole.
      v.min_length[id] = 0;
      v.cost[id] = 10;
    }
    values sizes;
    // The box's size along the packed direction: width 4 for dir 0, height 3 for dir 1, as drawn.
    sizes[0] = dir == 0 ? 4 : 3;
    const auto before = positions_by_id(*D);
    const long long c = weighted_length(*D, v, dir);
    ASSERT_TRUE(
        D->one_dimensional_packing_for_expanded_node(v.min_length, v.max_length, v.cost, dir, sizes, 1));
    EXPECT_EQ(D->number_of_nodes(), 5);  // the pins lived in a copy
    EXPECT_EQ(len(*D, dir == 0 ? 0 : 1), dir == 0 ? 4 : 3);
    EXPECT_EQ(len(*D, dir == 0 ? 2 : 3), dir == 0 ? 4 : 3);
    if (dir == 0) {
      // The tail is horizontal, so only dir 0 shrinks it, from 4 to its minimum of 1.
      EXPECT_EQ(len(*D, 4), 1);
    }
    EXPECT_TRUE(packed_well(*D, before, v, dir, c));
  }
}

TEST(Packing, MetricPropagationPlacesFromTheFirstNode) {
  const auto D = dime_of(rectangle_sketch());
  // Every edge starts at 0, so an edge missing from the propagation would put its two nodes on one
  // point.
  edge_array<int> lengths(D->nodes_and_edges(), 0);
  lengths[D->find_edge(0)] = 5;
  lengths[D->find_edge(2)] = 5;
  // From node 0 at (0,0) along x: node 1 goes 5 east to (5,0), and every y stays.
  D->one_dimensional_metric_propagation(D->find_node(0), lengths, 0);
  EXPECT_EQ(D->position_of_node(D->find_node(0)), point(0, 0));
  EXPECT_EQ(D->position_of_node(D->find_node(1)), point(5, 0));
  EXPECT_EQ(D->position_of_node(D->find_node(2)), point(5, 2));
  EXPECT_EQ(D->position_of_node(D->find_node(3)), point(0, 2));
  lengths[D->find_edge(1)] = 7;
  lengths[D->find_edge(3)] = 7;
  // From node 2 at (5,2) along y: the vertical edges are 7 long, so nodes 1 and 0 drop to y = 2 -
  // 7 = -5.
  D->one_dimensional_metric_propagation(D->find_node(2), lengths, 1);
  EXPECT_EQ(D->position_of_node(D->find_node(2)), point(5, 2));
  EXPECT_EQ(D->position_of_node(D->find_node(1)), point(5, -5));
  EXPECT_EQ(D->position_of_node(D->find_node(0)), point(0, -5));
}

TEST(Packing, TheFlowGraphNetworkAndTheArraysAgree) {
  const auto D = dime_of(square_with_leaf_and_tail());
  const packing_values v = shrinking(*D);
  for (int dir : {0, 1}) {
    face source = NULL_FACE, sink = NULL_FACE;
    int h = 0;
    // A sliced copy of D, together with its source and sink faces and the frame's height h.
    const auto T = dime_rect_utils(*D)._slice(dir, source, sink, h);
    values mn = v.min_length, mx = v.max_length, c = v.cost;
    // Slice edges get minimum 1, no upper bound and cost 0, the same as slice_min 1 gives them in
    // the arrays built below.
    for (edge e : T->edges())
      if (T->edge_has_marker(e, MARKER_DUMMY)) {
        mn[T->id(e)] = 1;
        mx[T->id(e)] = INT_MAX;
        c[T->id(e)] = 0;
      }
    flow_dire_graph F;
    // Both builders take the slope opposite to the packing direction.
    dime_rect_utils(*T).build_face_flow_network(1 - dir, mn, mx, c, F);
    // One network node for each face except the external one.
    EXPECT_EQ(F.number_of_nodes(), T->number_of_faces() - 1);
    for (node u : F.nodes()) EXPECT_NE(T->find_face(F.id(u)), T->external_face());
    // The source face sends h units and the sink takes them; the arrays get the same balances
    // below.
    F.set_balance(F.find_node(T->id(source)), h);
    F.set_balance(F.find_node(T->id(sink)), -h);
    ASSERT_TRUE(F.min_cost_flow());

    dime_rect_utils::face_flow_arrays A;
    face_array<int> node_of_face;
    dime_rect_utils(*T).build_face_flow_arrays(1 - dir, v.min_length, v.max_length, v.cost, 1, A,
                                               node_of_face);
    // The arrays and the flow graph must have one arc for each of the same edges.
    ASSERT_EQ(static_cast<int>(A.arcs.size()), F.number_of_edges());
    A.balance[node_of_face[source]] += h;
    A.balance[node_of_face[sink]] -= h;
    const mcf::solution s = mcf::solve(A.nodes, A.arcs, A.balance);
    ASSERT_EQ(s.status, mcf::outcome::optimal);
    EXPECT_EQ(s.cost, F.total_cost());
    // Each arc crosses its edge from the face south (west) of it to the one north (east).
    for (std::size_t i = 0; i < A.arcs.size(); ++i) {
      const edge e = A.edge_of_arc[i];
      const edge arc = F.find_edge(T->id(e));
      ASSERT_NE(arc, NULL_EDGE);
      const heading_type h_src =
          T->initial_heading_of_border_step(T->border_step_moving_along_edge(e, T->source(e)));
      // The source step heading EAST for dir 0, or SOUTH for dir 1, makes its own face the one the
      // arc leaves.
      const bool forward = h_src == (dir == 0 ? EAST : SOUTH);
      const border_step s_src = T->border_step_moving_along_edge(e, T->source(e));
      const face from = T->owner_face(forward ? s_src : T->opposite_border_step(s_src));
      EXPECT_EQ(F.id(F.source(arc)), T->id(from));
    }
  }
}

// Laid out and dimensioned as on the drawing pipeline: the bend-minimal
// layout, algorithm 30, dummies removed and bends made nodes.
std::unique_ptr<dime_orth_plan_undi_graph> laid_out(int rows, unsigned seed) {
  return kgl_test::laid_out_dime(kgl_test::random_planar_degree4(rows, rows, seed));
}

TEST(Packing, RandomLaidOutGraphsPackIntoDrawingsThatNeverGrow) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    const auto D = laid_out(7, seed);
    // Bends have been turned into nodes; packing refuses a graph with bends, as the fatal tests
    // show.
    ASSERT_EQ(D->number_of_bends(), 0);
    ASSERT_TRUE(dime_test::is_dimensioned(*D));
    const packing_values v = shrinking(*D);
    for (int round = 0; round < 3; ++round)
      for (int dir : {1, 0}) {
        const auto before = positions_by_id(*D);
        const long long c = weighted_length(*D, v, dir);
        ASSERT_TRUE(D->one_dimensional_packing(v.min_length, v.max_length, v.cost, dir, 1));
        EXPECT_TRUE(packed_well(*D, before, v, dir, c))
            << "seed " << seed << " round " << round << " dir " << dir;
      }
  }
}

// ---------------------------------------------------------------- fatal errors

TEST(PackingDeath, DirectionsOtherThanZeroAndOneAndBends) {
  const auto D = dime_of(rectangle_sketch());
  EXPECT_DEATH(
      D->one_dimensional_packing_for_expanded_node(values(), values(), values(), 2, values(), 1),
      fatal("dime_orth_plan_undi_graph::one_dimensional_packing_for_expanded_node(...) wrong direction"));
  edge_array<int> lengths(D->nodes_and_edges(), 0);
  EXPECT_DEATH(
      D->one_dimensional_metric_propagation(D->first_node(), lengths, 2),
      fatal("dime_orth_plan_undi_graph::one_dimensional_metric_propagation(..., dir): dir is neither "
            "horizontal nor vertical"));
  // Direction 2 is rejected only deep inside, by the message of trg_position_of_node.
  EXPECT_DEATH(D->one_dimensional_packing(values(), values(), values(), 2, 1),
               fatal("trg_position_of_node(node n) unexpected slope. "));
  const auto B = dime_of(rectangle_sketch());
  list<int> one_bend;
  one_bend.append(0);
  // A single bend on one border step is enough to make both packings refuse the graph as not
  // linearized.
  B->set_bends_of_border_step(B->first_border_step(B->all_faces().head()), one_bend);
  EXPECT_DEATH(B->one_dimensional_packing(values(), values(), values(), 0, 1),
               fatal("dime_orth_plan_undi_graph::one_dimensional_packing() graph not linearized."));
  EXPECT_DEATH(B->one_dimensional_packing_for_expanded_node(values(), values(), values(), 0, values(), 1),
               fatal("dime_orth_plan_undi_graph::one_dimensional_packing() graph not linearized."));
}

TEST(PackingDeath, BoundsThatContradictEachOther) {
  const auto D = dime_of(rectangle_sketch());
  packing_values v = shrinking(*D);
  // A minimum of 4 above a maximum of 3 is first caught where the flow graph sets the arc's
  // capacities.
  v.min_length[0] = 4;
  v.max_length[0] = 3;
  EXPECT_DEATH(
      D->one_dimensional_packing(v.min_length, v.max_length, v.cost, 0, 1),
      fatal("flow_dire_graph::set_edge_info(edge,int,int,int,int) : upper/lower cap. not consistent"));
}

}  // namespace
