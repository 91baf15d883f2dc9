// The face network of a slicing found in arrays (slice_network), held
// against the network of the sliced copy that dime_rect_utils makes, and
// the ranking of the framed chains that feeds it.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "_zx4_dime_rect_utils.h"
#include "_zx4_dime_slice_network.h"
#include "builders.h"
#include "laid_out.h"
#include "slicing_checks.h"
#include "test_support.h"

namespace {

using dime = dime_orth_plan_undi_graph;
using values = kit::h_map<int, int>;

struct packing_maps {
  values min_length{0}, max_length{0}, cost{0};
};

// Values that tell the edges apart: minima 0 and 1, some edges bounded,
// costs 1 to 4.
packing_maps mixed_values(const dime& D) {
  packing_maps v;
  for (edge e : D.edges()) {
    const int id = D.id(e);
    v.min_length[id] = id % 3 == 0 ? 0 : 1;
    v.max_length[id] = id % 5 == 0 ? v.min_length[id] + 40 : INT_MAX;
    v.cost[id] = 1 + id % 4;
  }
  return v;
}

std::unique_ptr<dime> unmarked(const dime& D) {
  auto C = std::make_unique<dime>(D);
  for (node v : C->nodes()) C->unmark_all(v);
  for (edge e : C->edges()) C->unmark_all(e);
  return C;
}

// A network with its arcs named by the ids of their edges (-1 for a slice
// edge), the frame's faces as network nodes, and the frame's height.
struct named_network {
  dime_rect_utils::face_flow_arrays net;
  std::vector<int> arc_ids;
  int source = -1, sink = -1, height = -1;
};

named_network by_sliced_copy(const dime& D, int slope, const packing_maps& v, int slice_min,
                             slice_memo* memo) {
  named_network r;
  face source = NULL_FACE, sink = NULL_FACE;
  const auto T = dime_rect_utils::_slice_unmarked(unmarked(D), slope, source, sink, r.height, memo);
  face_array<int> node_of_face;
  dime_rect_utils(*T).build_face_flow_arrays(1 - slope, v.min_length, v.max_length, v.cost, slice_min, r.net,
                                             node_of_face);
  r.source = node_of_face[source];
  r.sink = node_of_face[sink];
  for (edge e : r.net.edge_of_arc) r.arc_ids.push_back(T->edge_has_marker(e, MARKER_DUMMY) ? -1 : T->id(e));
  r.net.edge_of_arc.clear();
  return r;
}

std::vector<point> positions_of(const dime& D) {
  std::vector<point> p;
  for (node u : D.nodes()) p.push_back(D.position_of_node(u));
  return p;
}

std::vector<int> edge_ids(const dime& D) {
  std::vector<int> ids;
  for (edge e : D.edges()) ids.push_back(D.id(e));
  return ids;
}

slice_network::outcome by_arrays(const dime& D, int slope, const packing_maps& v, int slice_min,
                                 const slice_memo& memo, named_network& r) {
  const auto G = unmarked(D);
  slice_network N(*G, slope, v.min_length, v.max_length, v.cost, slice_min);
  std::vector<int> places;
  const slice_network::outcome o = N.build(positions_of(*G), memo, r.net, places, r.source, r.sink, r.height);
  const std::vector<int> ids = edge_ids(*G);
  for (int p : places) r.arc_ids.push_back(p < 0 ? -1 : ids[static_cast<std::size_t>(p)]);
  return o;
}

testing::AssertionResult same_network(const named_network& a, const named_network& b) {
  if (a.net.nodes != b.net.nodes)
    return testing::AssertionFailure() << "nodes " << a.net.nodes << " against " << b.net.nodes;
  if (a.net.arcs.size() != b.net.arcs.size())
    return testing::AssertionFailure() << "arcs " << a.net.arcs.size() << " against " << b.net.arcs.size();
  for (std::size_t i = 0; i < a.net.arcs.size(); ++i) {
    const mcf::arc& x = a.net.arcs[i];
    const mcf::arc& y = b.net.arcs[i];
    if (x.tail != y.tail || x.head != y.head || x.lower != y.lower || x.upper != y.upper ||
        x.cost != y.cost || a.arc_ids[i] != b.arc_ids[i])
      return testing::AssertionFailure()
             << "arc " << i << ": " << x.tail << "->" << x.head << " edge " << a.arc_ids[i] << " against "
             << y.tail << "->" << y.head << " edge " << b.arc_ids[i];
  }
  if (a.net.balance != b.net.balance) return testing::AssertionFailure() << "balances";
  if (a.source != b.source || a.sink != b.sink || a.height != b.height)
    return testing::AssertionFailure() << "frame " << a.source << "," << a.sink << "," << a.height
                                       << " against " << b.source << "," << b.sink << "," << b.height;
  return testing::AssertionSuccess();
}

// Drawings of many shapes, each in several states: laid out as the drawing
// pipeline lays out, expanded into boxes of sizes 0 to 3 (points, segments
// and boxes, with the zero-length edges at their corners) in the three
// forms, then stretched and packed again so that other nodes become the
// extremes. Made once for the suite.
std::vector<std::unique_ptr<dime>> make_drawings() {
  std::vector<std::unique_ptr<dime>> r;
  r.push_back(slicing_test::dime_of(dime_test::grid(3, 4)));
  std::vector<std::unique_ptr<dime>> sources;
  for (const undi_graph& g : {kgl_test::random_planar(5, 5, 3), kgl_test::random_planar_degree4(6, 6, 8),
                              kgl_test::make_grid(4, 5)}) {
    // Bends made nodes are marked as such: they get no size.
    list<node> bends;
    sources.push_back(kgl_test::laid_out_dime(g, &bends));
    for (node u : bends) sources.back()->mark(u, MARKER_BEND_NODE);
  }
  unsigned seed = 1;
  for (const auto& D : sources) {
    r.push_back(std::make_unique<dime>(*D));
    for (int form = 0; form < 3; ++form) {
      node_array<int> W(D->nodes_and_edges(), 0), H(D->nodes_and_edges(), 0);
      std::mt19937 rng(seed++);
      for (node u : D->nodes()) {
        if (!D->node_is_real(u)) continue;
        W[u] = static_cast<int>(rng() % 4);
        H[u] = static_cast<int>(rng() % 4);
      }
      auto X = std::make_unique<dime>();
      node_map<node> owner(X->nodes_and_edges(), NULL_NODE);
      try {
        // (Some sizes overrun a box in the form with pins: those are left out.)
        const kgl_test::throwing_handler raise;
        if (form == 2)
          D->compute_dime_with_expanded_nodes_and_pins(W, H, *X, owner);
        else
          D->compute_dime_with_expanded_nodes(W, H, *X, owner, form == 1);
      } catch (const kgl_test::fatal_error&) {
        continue;
      }
      // Stretched three times along x and twice along y: the same shape.
      auto S = std::make_unique<dime>(*X);
      for (node u : S->nodes()) {
        const point p = S->position_of_node(u);
        S->set_position_of_node(u, point(3 * p.xcoord(), 2 * p.ycoord()));
      }
      // Packed along y only, with every edge free from length 1.
      auto P = std::make_unique<dime>(*S);
      values one, free(INT_MAX), unit;
      for (edge e : P->edges()) {
        one[P->id(e)] = 1;
        unit[P->id(e)] = 1;
      }
      P->one_dimensional_packing(one, free, unit, 1, 1);
      r.push_back(std::move(X));
      r.push_back(std::move(S));
      r.push_back(std::move(P));
    }
  }
  return r;
}

const std::vector<std::unique_ptr<dime>>& drawings() {
  static const std::vector<std::unique_ptr<dime>> kept = make_drawings();
  return kept;
}

TEST(SliceNetwork, IsTheNetworkOfTheSlicedCopy) {
  ASSERT_GE(drawings().size(), 25u);  // a few expansions with pins may overrun their boxes
  for (const auto& D : drawings())
    for (int slope : {0, 1}) {
      const packing_maps v = mixed_values(*D);
      slice_memo memo;
      const named_network sliced = by_sliced_copy(*D, slope, v, 1, &memo);
      named_network arrays;
      ASSERT_EQ(by_arrays(*D, slope, v, 1, memo, arrays), slice_network::outcome::network)
          << "slope " << slope << ", " << D->number_of_nodes() << " nodes";
      EXPECT_TRUE(same_network(arrays, sliced))
          << "slope " << slope << ", " << D->number_of_nodes() << " nodes";
    }
}

// The same network packs the same drawing: flow, lengths by edge place and
// the walk from the first node give one_dimensional_packing's positions.
TEST(SliceNetwork, PacksAsTheSlicedCopyPacks) {
  for (const auto& D : drawings())
    for (int dir : {0, 1}) {
      const packing_maps v = mixed_values(*D);
      dime by_copy(*D);
      by_copy.one_dimensional_packing(v.min_length, v.max_length, v.cost, dir, 1);

      slice_memo memo;
      auto G = unmarked(*D);
      dime_rect_utils::rank_chains_of_framed(G, dir, memo);
      slice_network N(*G, dir, v.min_length, v.max_length, v.cost, 1);
      dime_rect_utils::face_flow_arrays net;
      std::vector<int> places;
      int source = -1, sink = -1, height = 0;
      ASSERT_EQ(N.build(positions_of(*D), memo, net, places, source, sink, height),
                slice_network::outcome::network);
      net.balance[static_cast<std::size_t>(source)] += height;
      net.balance[static_cast<std::size_t>(sink)] -= height;
      const mcf::solution sol = mcf::solve(net.nodes, net.arcs, net.balance);
      dime by_arrays(*D);
      if (sol.status == mcf::outcome::optimal) {
        std::vector<edge> of_place;
        for (edge e : by_arrays.edges()) of_place.push_back(e);
        edge_array<int> lengths(by_arrays.nodes_and_edges(), 0);
        for (std::size_t i = 0; i < places.size(); ++i) {
          if (places[i] < 0) continue;
          const edge e = of_place[static_cast<std::size_t>(places[i])];
          if (by_arrays.slope_of_edge(e) == dir)
            lengths[e] = static_cast<int>(std::min<long long>(sol.flow[i], INT_MAX));
        }
        by_arrays.one_dimensional_metric_propagation(by_arrays.first_node(), lengths, dir);
      }
      EXPECT_EQ(positions_of(by_arrays), positions_of(by_copy)) << "dir " << dir;
    }
}

// Ranking the framed chains leaves what the slicing leaves in its memo, and
// takes nothing from the graph that a slicing of it reads, also when the
// same graph ranks again with other positions (the frame then hangs
// elsewhere).
TEST(SliceNetwork, RankingTheFramedChainsLeavesTheGraphAsItSlices) {
  int moved = 0;
  for (const auto& D : drawings())
    for (int slope : {0, 1}) {
      // The drawing, then the drawing packed along the slope.
      std::vector<std::unique_ptr<dime>> states;
      states.push_back(std::make_unique<dime>(*D));
      states.push_back(std::make_unique<dime>(*D));
      values one, free(INT_MAX), unit;
      for (edge e : D->edges()) {
        one[D->id(e)] = 1;
        unit[D->id(e)] = 1;
      }
      states.back()->one_dimensional_packing(one, free, unit, slope, 1);
      auto G = unmarked(*D);
      int last_north = -1;
      for (const auto& S : states) {
        slice_memo by_slicing;
        const named_network pristine = by_sliced_copy(*S, slope, mixed_values(*S), 1, &by_slicing);
        std::size_t i = 0;
        const std::vector<point> at = positions_of(*S);
        for (node u : G->nodes()) G->set_position_of_node(u, at[i++]);
        slice_memo by_ranking;
        dime_rect_utils::rank_chains_of_framed(G, slope, by_ranking);
        EXPECT_EQ(by_ranking.north_place, by_slicing.north_place);
        EXPECT_EQ(by_ranking.slope, by_slicing.slope);
        EXPECT_EQ(by_ranking.nodes, by_slicing.nodes);
        EXPECT_EQ(by_ranking.edges, by_slicing.edges);
        EXPECT_EQ(by_ranking.rank_by_place, by_slicing.rank_by_place);
        ASSERT_EQ(G->number_of_nodes(), S->number_of_nodes());
        ASSERT_EQ(G->number_of_edges(), S->number_of_edges());
        EXPECT_EQ(positions_of(*G), at);
        EXPECT_EQ(edge_ids(*G), edge_ids(*S));
        EXPECT_TRUE(same_network(by_sliced_copy(*G, slope, mixed_values(*S), 1, nullptr), pristine));
        if (last_north >= 0 && last_north != by_ranking.north_place) ++moved;
        last_north = by_ranking.north_place;
      }
    }
  EXPECT_GT(moved, 0);  // some frames did move
}

// Without the ranks of the frame the positions make, nothing is built.
TEST(SliceNetwork, WantsTheRanksOfItsOwnFrame) {
  const auto D = kgl_test::laid_out_dime(kgl_test::random_planar(5, 5, 3));
  const packing_maps v = mixed_values(*D);
  slice_memo vertical;
  by_sliced_copy(*D, 1, v, 1, &vertical);
  named_network r;
  EXPECT_EQ(by_arrays(*D, 1, v, 1, slice_memo(), r), slice_network::outcome::ranks_wanted);
  EXPECT_EQ(by_arrays(*D, 0, v, 1, vertical, r), slice_network::outcome::ranks_wanted);
  slice_memo elsewhere = vertical;
  elsewhere.north_place = (vertical.north_place + 1) % D->number_of_nodes();
  EXPECT_EQ(by_arrays(*D, 1, v, 1, elsewhere, r), slice_network::outcome::ranks_wanted);
  EXPECT_TRUE(r.net.arcs.empty());
  EXPECT_EQ(by_arrays(*D, 1, v, 1, vertical, r), slice_network::outcome::network);
}

// Shapes the arrays do not follow are left to the graph.
TEST(SliceNetwork, LeavesToTheGraphWhatItDoesNotFollow) {
  const packing_maps none;
  slice_memo memo;
  // No edge: nothing to slice.
  const auto lone = slicing_test::dime_of(dime_test::sketch{{{3, 4}}, {}});
  EXPECT_FALSE(slice_network(*lone, 1, none.min_length, none.max_length, none.cost, 1).usable());
  named_network r;
  EXPECT_EQ(by_arrays(*lone, 1, none, 1, memo, r), slice_network::outcome::left_to_graph);
  // Two edges leaving one node the same way.
  auto D = slicing_test::dime_of(dime_test::grid(3, 3));
  const node corner = D->find_node(0);
  const edge north = D->find_edge_leaving_node_with_heading(corner, NORTH);
  ASSERT_NE(north, NULL_EDGE);
  D->set_heading_of_border_step(D->border_step_moving_along_edge(north, corner), EAST);
  EXPECT_FALSE(slice_network(*D, 1, none.min_length, none.max_length, none.cost, 1).usable());
  // A slope other than 0 or 1.
  const auto G = slicing_test::dime_of(dime_test::grid(2, 2));
  EXPECT_FALSE(slice_network(*G, 2, none.min_length, none.max_length, none.cost, 1).usable());
  EXPECT_TRUE(slice_network(*G, 0, none.min_length, none.max_length, none.cost, 1).usable());
}

// Bounds that the flow graph refuses are left to the sliced copy, which
// reports them.
TEST(SliceNetwork, LeavesRefusedBoundsToTheSlicedCopy) {
  const auto D = slicing_test::dime_of(dime_test::grid(3, 3));
  packing_maps v = mixed_values(*D);
  slice_memo memo;
  by_sliced_copy(*D, 1, v, 1, &memo);
  for (edge e : D->edges())
    if (D->slope_of_edge(e) == VERTICAL) {
      v.min_length[D->id(e)] = 5;
      v.max_length[D->id(e)] = 4;
      break;
    }
  named_network r;
  EXPECT_EQ(by_arrays(*D, 1, v, 1, memo, r), slice_network::outcome::left_to_graph);
  EXPECT_EQ(by_arrays(*D, 1, mixed_values(*D), -1, memo, r), slice_network::outcome::left_to_graph);
}

}  // namespace
