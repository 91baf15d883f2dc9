// Node expansion of dimensioned representations: boxes of the given sizes,
// edges on the sides they head out of, the packing loop, and the marker
// queries. Results are checked by the geometric certificate is_expanded.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "builders.h"
#include "dime_checks.h"
#include "test_support.h"

namespace {

using dime_test::is_expanded;

enum class form { full, centred, pins };

struct expanded {
  dime_orth_plan_undi_graph X;
  node_map<node> owner;
  std::vector<int> totals;  // before the first pass, then after each pass
};

void expand(const dime_orth_plan_undi_graph& D, const node_array<int>& W, const node_array<int>& H, form f,
            expanded& r) {
  r.owner.init(r.X.nodes_and_edges(), NULL_NODE);
  r.totals.clear();
  auto record = [&r](int pass, int total) {
    EXPECT_EQ(pass, static_cast<int>(r.totals.size()));
    r.totals.push_back(total);
  };
  if (f == form::pins)
    D.compute_dime_with_expanded_nodes_and_pins(W, H, r.X, r.owner, record);
  else
    D.compute_dime_with_expanded_nodes(W, H, r.X, r.owner, f == form::centred, record);
}

// The loop's record: at least one pass, every pass but the last strictly
// shorter than the one before, the last not shorter, and the drawing left is
// the last pass's.
testing::AssertionResult packed_while_shorter(const expanded& r) {
  const std::vector<int>& t = r.totals;
  if (t.size() < 2) return testing::AssertionFailure() << "no pass ran";
  for (std::size_t i = 1; i + 1 < t.size(); ++i)
    if (t[i] >= t[i - 1])
      return testing::AssertionFailure() << "pass " << i << " did not shorten but the loop went on";
  for (std::size_t i = 1; i < t.size(); ++i)
    if (t[i] > t[i - 1]) return testing::AssertionFailure() << "pass " << i << " made the drawing longer";
  if (t.back() < t[t.size() - 2])
    return testing::AssertionFailure() << "the loop stopped while still shortening";
  if (r.X.total_edge_length() != t.back())
    return testing::AssertionFailure() << "the result is not the last pass";
  return testing::AssertionSuccess();
}

// A grid sketch dimensioned on its rectangular faces.
dime_orth_plan_undi_graph grid_dime(int rows, int cols) {
  const dime_test::sketch S = dime_test::grid(rows, cols);
  const orth_plan_undi_graph O = dime_test::orth_of(S);
  return dime_orth_plan_undi_graph(O, 21, dime_test::reference_heading(S, O));
}

// The drawing pipeline's source: bend-minimal layout, regular faces with
// kitty corners joined (algorithm 30), the dummies of compaction removed and
// every bend made a node.
dime_orth_plan_undi_graph laid_out_dime(const undi_graph& g) {
  const orth_plan_undi_graph O(plan_undi_graph(g), 2, true);
  dime_orth_plan_undi_graph D(O, 30);
  D.remove_dummy_nodes_and_edges();
  list<node> N;
  list<edge> E;
  D.replace_bends_with_nodes(N, E);
  return D;
}

// Random sizes from 0 to max_size (either may be 0) on the real nodes; the
// nodes that stand for bends, crossings and forks stay points.
void random_sizes(const dime_orth_plan_undi_graph& D, unsigned seed, int min_size, int max_size,
                  node_array<int>& W, node_array<int>& H) {
  std::mt19937 rng(seed);
  W.init(D.nodes_and_edges(), 0);
  H.init(D.nodes_and_edges(), 0);
  std::uniform_int_distribution<int> size(min_size, max_size);
  for (node v : D.nodes()) {
    if (!D.node_is_real(v)) continue;
    W[v] = size(rng);
    H[v] = size(rng);
  }
}

bool has_thick_step(const dime_orth_plan_undi_graph& D) {
  for (face f : D.all_faces())
    for (border_step s : D.border_steps(f))
      if (D.thickness_of_border_step(s) > 1) return true;
  return false;
}

// ---------------------------------------------------------------- certificates

struct grid_case {
  int rows, cols;
  unsigned seed;
  int min_size, max_size;
};

class ExpandGrid : public testing::TestWithParam<grid_case> {};

TEST_P(ExpandGrid, FullFormGivesBoxesOfTheirSizesAndShortensTheDrawing) {
  const grid_case c = GetParam();
  const dime_orth_plan_undi_graph D = grid_dime(c.rows, c.cols);
  node_array<int> W, H;
  random_sizes(D, c.seed, c.min_size, c.max_size, W, H);
  expanded r;
  expand(D, W, H, form::full, r);
  EXPECT_TRUE(is_expanded(D, W, H, r.X, r.owner));
  EXPECT_TRUE(packed_while_shorter(r));
}

TEST_P(ExpandGrid, CentredFormKeepsUnitSides) {
  const grid_case c = GetParam();
  const dime_orth_plan_undi_graph D = grid_dime(c.rows, c.cols);
  node_array<int> W, H;
  // Sizes of 2 and more keep every edge off the corners.
  random_sizes(D, c.seed, 2, c.max_size + 2, W, H);
  expanded r;
  expand(D, W, H, form::centred, r);
  EXPECT_TRUE(is_expanded(D, W, H, r.X, r.owner, true));
  EXPECT_TRUE(packed_while_shorter(r));
}

INSTANTIATE_TEST_SUITE_P(Grids, ExpandGrid,
                         testing::Values(grid_case{1, 2, 1, 1, 3}, grid_case{2, 2, 2, 0, 3},
                                         grid_case{3, 3, 3, 0, 4}, grid_case{4, 5, 4, 1, 3},
                                         grid_case{6, 6, 5, 0, 2}, grid_case{5, 7, 6, 0, 5}));

struct planar_case {
  int rows, cols;
  unsigned seed;
};

class ExpandPlanar : public testing::TestWithParam<planar_case> {};

TEST_P(ExpandPlanar, LaidOutGraphsWithThickEdges) {
  const planar_case c = GetParam();
  const dime_orth_plan_undi_graph D = laid_out_dime(kgl_test::random_planar(c.rows, c.cols, c.seed));
  ASSERT_EQ(D.number_of_bends(), 0);
  node_array<int> W, H;
  random_sizes(D, c.seed + 17, 0, 4, W, H);
  expanded r;
  expand(D, W, H, form::full, r);
  EXPECT_TRUE(is_expanded(D, W, H, r.X, r.owner));
  EXPECT_TRUE(packed_while_shorter(r));
  EXPECT_TRUE(dime_test::attachments_are_distinct(r.X, r.owner));
}

INSTANTIATE_TEST_SUITE_P(Planar, ExpandPlanar,
                         testing::Values(planar_case{3, 3, 11}, planar_case{4, 4, 12}, planar_case{5, 4, 13},
                                         planar_case{5, 6, 14}, planar_case{6, 6, 15},
                                         planar_case{7, 7, 16}));

TEST(ExpandPlanar, TheFamilyCarriesThickEdges) {
  // A guard on the suite above: without thick edges it would not test their spreading.
  int with_thick = 0;
  for (unsigned seed = 11; seed <= 16; ++seed)
    with_thick += has_thick_step(laid_out_dime(kgl_test::random_planar(5, 5, seed))) ? 1 : 0;
  EXPECT_GT(with_thick, 0);
}

TEST(ExpandPlanar, StarHubWithThickEdgesBecomesABox) {
  // Eight edges at one node: two or more leave each side, folded into thick edges.
  const dime_orth_plan_undi_graph D = laid_out_dime(kgl_test::make_graph(9, kgl_test::star_edges(8)));
  ASSERT_TRUE(has_thick_step(D));
  for (int size : {1, 2, 5}) {
    node_array<int> W(D.nodes_and_edges(), 0), H(D.nodes_and_edges(), 0);
    W[D.find_node(0)] = size;
    H[D.find_node(0)] = size + 1;
    expanded r;
    expand(D, W, H, form::full, r);
    EXPECT_TRUE(is_expanded(D, W, H, r.X, r.owner)) << "size " << size;
    EXPECT_TRUE(packed_while_shorter(r)) << "size " << size;
    EXPECT_TRUE(dime_test::attachments_are_distinct(r.X, r.owner)) << "size " << size;
    // With room enough every one of the eight edges leaves the box on its own.
    int leaving = 0;
    for (edge e : r.X.edges())
      if ((r.owner[r.X.source(e)] == D.find_node(0)) != (r.owner[r.X.target(e)] == D.find_node(0))) ++leaving;
    if (size == 5) {
      EXPECT_EQ(leaving, 8);
    }
  }
}

TEST(ExpandPlanar, TheCertificateRefusesABrokenDrawing) {
  // The certificate must see the faults it is there for: a box node moved
  // off its box, a box one unit too wide, and an edge moved across another.
  const dime_orth_plan_undi_graph D = laid_out_dime(kgl_test::random_planar(4, 4, 12));
  node_array<int> W, H;
  random_sizes(D, 29, 1, 3, W, H);
  expanded r;
  expand(D, W, H, form::full, r);
  ASSERT_TRUE(is_expanded(D, W, H, r.X, r.owner));
  node side = NULL_NODE;
  for (node u : r.X.nodes())
    if (r.owner[u] != NULL_NODE && r.X.id(u) != D.id(r.owner[u])) side = u;
  ASSERT_NE(side, NULL_NODE);
  const point p = r.X.position_of_node(side);
  r.X.set_position_of_node(side, point(p.xcoord() + 0.5, p.ycoord() + 0.5));
  EXPECT_FALSE(is_expanded(D, W, H, r.X, r.owner));
  r.X.set_position_of_node(side, p);
  node v = NULL_NODE;
  for (node u : D.nodes())
    if (W[u] > 0) v = u;
  ASSERT_NE(v, NULL_NODE);
  node_array<int> wider = W;
  wider[v] = W[v] + 1;
  EXPECT_FALSE(is_expanded(D, wider, H, r.X, r.owner));
  // Every free node shifted far east makes its edges cut through the drawing.
  for (node u : r.X.nodes())
    if (r.owner[u] == NULL_NODE || (W[r.owner[u]] <= 0 && H[r.owner[u]] <= 0)) {
      const point q = r.X.position_of_node(u);
      r.X.set_position_of_node(u, point(q.xcoord() + 1000, q.ycoord()));
      EXPECT_FALSE(is_expanded(D, W, H, r.X, r.owner));
      break;
    }
}

TEST(ExpandPins, EdgesAttachAtTheirPins) {
  // The middle node of a 3 x 3 grid as a 4 x 4 box; every edge arriving at it
  // carries pin 1: north and west at 1 from the west and south ends, south
  // and east at 4 - 1 = 3.
  dime_orth_plan_undi_graph D = grid_dime(3, 3);
  const node m = D.find_node(4);
  for (edge e : D.adj_edges(m))
    D.set_pin_number_of_border_step(D.border_step_moving_along_edge(e, D.opposite(m, e)), 1);
  node_array<int> W(D.nodes_and_edges(), 0), H(D.nodes_and_edges(), 0);
  W[m] = 4;
  H[m] = 4;
  expanded r;
  expand(D, W, H, form::pins, r);
  ASSERT_TRUE(is_expanded(D, W, H, r.X, r.owner));
  EXPECT_TRUE(packed_while_shorter(r));
  const node sw = r.X.find_node(4);
  const point c = r.X.position_of_node(sw);
  // Each neighbour of the box (ids 1, 3, 5, 7) is joined to the box at its pin.
  std::map<int, point> attach;
  for (edge e : r.X.edges()) {
    const node a = r.X.source(e), b = r.X.target(e);
    if ((r.owner[a] == m) == (r.owner[b] == m)) continue;
    const node in = r.owner[a] == m ? a : b;
    attach[r.X.id(r.X.opposite(in, e))] = r.X.position_of_node(in);
  }
  ASSERT_EQ(attach.size(), 4u);
  EXPECT_EQ(attach[7], point(c.xcoord() + 1, c.ycoord() + 4));  // north
  EXPECT_EQ(attach[1], point(c.xcoord() + 3, c.ycoord()));      // south
  EXPECT_EQ(attach[5], point(c.xcoord() + 4, c.ycoord() + 3));  // east
  EXPECT_EQ(attach[3], point(c.xcoord(), c.ycoord() + 1));      // west
}

// ---------------------------------------------------------------- edge cases

TEST(ExpandCases, WithoutSizesTheResultIsTheSourceAfterOnePass) {
  const dime_orth_plan_undi_graph D = grid_dime(3, 4);
  node_array<int> W(D.nodes_and_edges(), 0), H(D.nodes_and_edges(), 0);
  for (form f : {form::full, form::centred, form::pins}) {
    expanded r;
    expand(D, W, H, f, r);
    // A unit grid is as short as it gets: one pass, nothing moves.
    ASSERT_EQ(r.totals.size(), 2u);
    EXPECT_EQ(r.totals[0], D.total_edge_length());
    EXPECT_EQ(r.totals[1], r.totals[0]);
    EXPECT_EQ(dime_test::positions(r.X), dime_test::positions(D));
    EXPECT_EQ(r.X.number_of_nodes(), D.number_of_nodes());
    EXPECT_EQ(r.X.number_of_edges(), D.number_of_edges());
    EXPECT_TRUE(r.X.nodes_with_marker(MARKER_EXPANSION_AUX).empty());
    for (node u : r.X.nodes()) EXPECT_EQ(r.owner[u], D.find_node(r.X.id(u)));
  }
}

TEST(ExpandCases, WideSourcePacksInSeveralPasses) {
  // A laid-out graph with boxes leaves room that the packing takes back over
  // more than one pass somewhere in this family.
  int most = 0;
  for (unsigned seed = 21; seed <= 26; ++seed) {
    const dime_orth_plan_undi_graph D = laid_out_dime(kgl_test::random_planar(5, 5, seed));
    node_array<int> W, H;
    random_sizes(D, seed, 0, 4, W, H);
    expanded r;
    expand(D, W, H, form::full, r);
    EXPECT_TRUE(packed_while_shorter(r));
    EXPECT_LT(r.totals.back(), r.totals.front());
    most = std::max(most, static_cast<int>(r.totals.size()) - 1);
  }
  EXPECT_GE(most, 2);
}

TEST(ExpandCases, OneMinTieingSetsTheMinimumLengthOfOrdinaryEdges) {
  dime_orth_plan_undi_graph D = grid_dime(3, 3);
  D.new_constraint_min_tieing(3);
  node_array<int> W, H;
  random_sizes(D, 5, 1, 3, W, H);
  for (form f : {form::full, form::centred}) {
    expanded r;
    expand(D, W, H, f, r);
    EXPECT_TRUE(is_expanded(D, W, H, r.X, r.owner, false, 3));
  }
}

TEST(ExpandCasesDeathTest, TwoMinTieingConstraintsAreFatal) {
  dime_orth_plan_undi_graph D = grid_dime(2, 2);
  D.new_constraint_min_tieing(2);
  D.new_constraint_min_tieing(3);
  node_array<int> W(D.nodes_and_edges(), 1), H(D.nodes_and_edges(), 1);
  const std::string msg =
      "dime_orth_plan_undi_graph::compute_dime_with_expanded_nodes() two MIN_TIEING constraints found";
  for (form f : {form::full, form::centred, form::pins}) {
    expanded r;
    EXPECT_DEATH(expand(D, W, H, f, r), fatal(msg));
  }
}

TEST(ExpandCasesDeathTest, ASourceWithBendsIsFatal) {
  // A triangle needs bends; welding its bend nodes back gives them to it.
  dime_orth_plan_undi_graph D(orth_plan_undi_graph(plan_undi_graph(kgl_test::make_cycle(3)), 2, true), 30);
  D.remove_dummy_nodes_and_edges();
  ASSERT_GT(D.number_of_bends(), 0);
  node_array<int> W(D.nodes_and_edges(), 1), H(D.nodes_and_edges(), 1);
  expanded r;
  EXPECT_DEATH(
      expand(D, W, H, form::full, r),
      fatal("dime_orth_plan_undi_graph::compute_dime_with_expanded_nodes : graph must have no bends"));
  EXPECT_DEATH(
      expand(D, W, H, form::centred, r),
      fatal("dime_orth_plan_undi_graph::compute_dime_with_expanded_nodes : graph must have no bends"));
  EXPECT_DEATH(
      expand(D, W, H, form::pins, r),
      fatal(
          "dime_orth_plan_undi_graph::compute_dime_with_expanded_nodes_and_pins : graph must have no bends"));
}

TEST(ExpandCases, ResultIsReplacedOnEveryCall) {
  const dime_orth_plan_undi_graph big = grid_dime(4, 4);
  const dime_orth_plan_undi_graph small = grid_dime(2, 2);
  node_array<int> W, H;
  random_sizes(big, 3, 1, 2, W, H);
  expanded r;
  expand(big, W, H, form::full, r);
  node_array<int> W2(small.nodes_and_edges(), 0), H2(small.nodes_and_edges(), 0);
  expand(small, W2, H2, form::full, r);
  EXPECT_EQ(dime_test::positions(r.X), dime_test::positions(small));
  for (node u : r.X.nodes()) EXPECT_EQ(r.owner[u], small.find_node(r.X.id(u)));
}

// ---------------------------------------------------------------- marker queries

TEST(ExpandMarkers, DummyAndRealByMarker) {
  dime_orth_plan_undi_graph D = grid_dime(2, 3);
  struct row {
    int marker;
    bool node_dummy, edge_dummy;
  };
  const row rows[] = {{MARKER_DUMMY, true, true},
                      {MARKER_CROSSING_NODE, true, false},
                      {MARKER_BEND_NODE, true, false},
                      {MARKER_THICK_FORK, true, false},
                      {MARKER_REGULARIZATION, false, false},
                      {MARKER_EXPANSION_AUX, false, false}};
  node v = D.first_node();
  edge e = D.first_edge();
  for (const row& r : rows) {
    ASSERT_NE(v, NULL_NODE);
    ASSERT_NE(e, NULL_EDGE);
    EXPECT_TRUE(D.node_is_real(v));
    EXPECT_TRUE(D.edge_is_real(e));
    D.mark(v, r.marker);
    D.mark(e, r.marker);
    EXPECT_EQ(D.node_is_dummy(v), r.node_dummy) << r.marker;
    EXPECT_EQ(D.node_is_real(v), !r.node_dummy) << r.marker;
    EXPECT_EQ(D.edge_is_dummy(e), r.edge_dummy) << r.marker;
    EXPECT_EQ(D.edge_is_real(e), !r.edge_dummy) << r.marker;
    v = D.succ_node(v);
    e = D.succ_edge(e);
  }
}

TEST(ExpandMarkersDeathTest, NullArgumentsAreFatal) {
  const dime_orth_plan_undi_graph D = grid_dime(1, 2);
  EXPECT_DEATH(D.edge_is_dummy(NULL_EDGE), fatal("dime_orth_plan_undi_graph::edge_is_dummy(e) : null edge"));
  EXPECT_DEATH(D.edge_is_real(NULL_EDGE), fatal("dime_orth_plan_undi_graph::edge_is_real(e) : null edge"));
  EXPECT_DEATH(D.node_is_dummy(NULL_NODE), fatal("dime_orth_plan_undi_graph::node_is_dummy(n) : null node"));
  EXPECT_DEATH(D.node_is_real(NULL_NODE), fatal("dime_orth_plan_undi_graph::node_is_real(n) : null node"));
}

}  // namespace

namespace {

TEST(ExpandCases, SmallAndSegmentBoxesInBothForms) {
  // Every node of a 3 x 3 grid the same small size, segments included. Unit
  // sizes put edges on the corners in the centred form, whose pieces there
  // cannot stay at length 0: its packing finds no flow and the drawing is
  // left as expanded, which must still be a drawing.
  const dime_orth_plan_undi_graph D = grid_dime(3, 3);
  for (int w : {0, 1, 2})
    for (int h : {0, 1, 2}) {
      if (w == 0 && h == 0) continue;
      node_array<int> W(D.nodes_and_edges(), w), H(D.nodes_and_edges(), h);
      for (form f : {form::full, form::centred}) {
        expanded r;
        expand(D, W, H, f, r);
        EXPECT_TRUE(is_expanded(D, W, H, r.X, r.owner, f == form::centred))
            << w << " x " << h << (f == form::full ? " full" : " centred");
        EXPECT_TRUE(packed_while_shorter(r)) << w << " x " << h << (f == form::full ? " full" : " centred");
      }
    }
}

// ---------------------------------------------------------------- sides made of pieces

// The full form up to its first packing pass, made with the unit operations
// the way node expansion is described: boxes of unit chains, thick edges
// spread, second sides of segments, every flat node of degree 2 of a box
// welded away in node order, and the edges at corners moved off.
void expand_by_units(const dime_orth_plan_undi_graph& D, const node_array<int>& W, const node_array<int>& H,
                     dime_orth_plan_undi_graph& X, node_map<node>& M) {
  node_array<point> at;
  node_array<dime_orth_plan_undi_graph::struct_expansion_offsets> pie;
  D.make_room_for_expanded_nodes(W, H, at, pie);
  X = D;
  M.init(X.nodes_and_edges(), NULL_NODE);
  for (node u : X.nodes()) X.set_position_of_node(u, at[D.find_node(X.id(u))]);
  X.expand_nodes_into_boxes(D, W, H, at, pie, M);
  X.uncompress_edges(D, W, H, pie, M);
  std::vector<int> ids;
  for (node u : X.nodes()) ids.push_back(X.id(u));
  for (int i : ids) {
    const node u = X.find_node(i);
    if (u == NULL_NODE || M[u] == NULL_NODE || D.id(M[u]) != i) continue;
    const int w = W[M[u]], h = H[M[u]];
    if ((w > 0) == (h > 0)) continue;
    list<edge> joins;
    const node v = M[u];
    for (node x : X.add_opposite_side_to_degenerate_box(u, w > 0 ? EAST : NORTH, w > 0 ? w : h, joins))
      M[x] = v;
  }
  for (node u : X.all_nodes()) {
    const node v = M[u];
    if (v != NULL_NODE && X.id(u) != D.id(v) && X.degree(u) == 2 && X.node_is_flat(u))
      X.weld_edges_at_node(u);
  }
  edge_map<bool> box_edge(X.nodes_and_edges(), false);
  for (node c : X.corners_of_expanded_nodes(D, M, W, H)) {
    list<edge> leaving;
    for (edge e : X.adj_edges(c))
      if (M[X.opposite(c, e)] != M[c]) leaving.append(e);
    for (edge e : leaving) X.move_edge_off_box_corner(e, c, M, box_edge);
  }
}

// Everything of X but its own ids, in X's orders: nodes with position,
// markers, owner and the positions round them from the first edge on; edges
// with the positions of their ends, markers, direction, thicknesses and
// headings; faces with the start and heading of each step from the first.
std::string shape(const dime_orth_plan_undi_graph& X, const node_map<node>& M,
                  const dime_orth_plan_undi_graph& D) {
  std::ostringstream os;
  for (node v : X.nodes()) {
    os << "n" << X.position_of_node(v) << " o" << (M[v] == NULL_NODE ? -1 : D.id(M[v])) << " m";
    for (int k : X.markers(v)) os << k << ",";
    os << " :";
    for (edge e = X.first_adj_edge(v); e != NULL_EDGE; e = X.adj_succ(e, v))
      os << " " << X.position_of_node(X.opposite(v, e));
    os << "\n";
  }
  for (edge e : X.edges()) {
    const node a = X.source(e), b = X.target(e);
    const border_step sa = X.border_step_moving_along_edge(e, a), sb = X.border_step_moving_along_edge(e, b);
    os << "e" << X.position_of_node(a) << X.position_of_node(b) << " d" << X.edge_is_directed(e) << " t"
       << X.thickness_of_border_step(sa) << "," << X.thickness_of_border_step(sb) << " h"
       << X.initial_heading_of_border_step(sa) << " m";
    for (int k : X.markers(e)) os << k << ",";
    os << "\n";
  }
  for (face f : X.all_faces()) {
    os << "f";
    for (border_step s : X.border_steps(f))
      os << " " << X.position_of_node(X.start_node(s)) << X.initial_heading_of_border_step(s);
    os << "\n";
  }
  return os.str();
}

struct pieces_case {
  const char* name;
  dime_orth_plan_undi_graph (*make)();
  unsigned seed;
  int min_size, max_size, scale;
};

class ExpandByPieces : public testing::TestWithParam<pieces_case> {};

TEST_P(ExpandByPieces, TheFullFormIsWhatUnitSidesLeaveOnceWelded) {
  // The box sides are built from the pieces that welding leaves; before the
  // packing, the result must be the graph the unit chains give, element by
  // element in the same orders, up to ids.
  const pieces_case c = GetParam();
  const dime_orth_plan_undi_graph D = c.make();
  node_array<int> W, H;
  random_sizes(D, c.seed, c.min_size, c.max_size, W, H);
  for (node v : D.nodes()) {
    W[v] *= c.scale;
    H[v] *= c.scale;
  }
  dime_orth_plan_undi_graph U;
  node_map<node> MU;
  expand_by_units(D, W, H, U, MU);
  const std::string by_units = shape(U, MU, D);

  expanded r;
  std::string by_pieces;
  r.owner.init(r.X.nodes_and_edges(), NULL_NODE);
  D.compute_dime_with_expanded_nodes(W, H, r.X, r.owner, false, [&](int pass, int) {
    if (pass == 0) by_pieces = shape(r.X, r.owner, D);
  });
  EXPECT_EQ(by_pieces, by_units);
  EXPECT_TRUE(is_expanded(D, W, H, r.X, r.owner));
}

INSTANTIATE_TEST_SUITE_P(
    Families, ExpandByPieces,
    testing::Values(
        pieces_case{"grid", [] { return grid_dime(4, 5); }, 3, 0, 3, 1},
        pieces_case{"grid_x7", [] { return grid_dime(4, 5); }, 3, 0, 3, 7},
        pieces_case{"planar", [] { return laid_out_dime(kgl_test::random_planar(6, 6, 15)); }, 5, 0, 4, 1},
        pieces_case{"planar_x5", [] { return laid_out_dime(kgl_test::random_planar(6, 6, 15)); }, 5, 0, 4, 5},
        pieces_case{"segments", [] { return laid_out_dime(kgl_test::random_planar(5, 5, 12)); }, 8, 0, 1, 3},
        pieces_case{"star", [] { return laid_out_dime(kgl_test::make_graph(13, kgl_test::star_edges(12))); },
                    2, 1, 6, 1},
        pieces_case{"degree4", [] { return laid_out_dime(kgl_test::random_planar_degree4(6, 6, 4)); }, 6, 0,
                    3, 2}),
    [](const testing::TestParamInfo<pieces_case>& i) { return std::string(i.param.name); });

TEST(ExpandByPieces, SizesInThousandsMakeNoNodePerUnit) {
  // Sizes as callers give them in pixels: the result's graph never holds a
  // node per unit of a side, not even for a while (the node indices handed
  // out count every node made), and the drawing is still sound.
  const dime_orth_plan_undi_graph D = laid_out_dime(kgl_test::random_planar(4, 4, 12));
  node_array<int> W, H;
  random_sizes(D, 31, 0, 3, W, H);
  for (node v : D.nodes()) {
    W[v] *= 40000;
    H[v] *= 40000;
  }
  expanded r;
  int made_before_packing = 0;
  r.owner.init(r.X.nodes_and_edges(), NULL_NODE);
  D.compute_dime_with_expanded_nodes(W, H, r.X, r.owner, false, [&](int pass, int) {
    if (pass == 0) made_before_packing = r.X.nodes_and_edges().node_index_bound();
  });
  EXPECT_LT(made_before_packing, 20 * (D.number_of_nodes() + D.number_of_edges()));
  EXPECT_TRUE(is_expanded(D, W, H, r.X, r.owner));
}

}  // namespace
