// Slicing of dimensioned representations (dime_rect_utils).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../test_support.h"
#include "_zx4_dire_graph.h"
#include "builders.h"
#include "laid_out.h"
#include "slicing_checks.h"

namespace {

using dime_test::sketch;
using slicing_test::dime_of;
using slicing_test::sliced_into_rectangles;
using lowlev = dime_rect_utils::_slice_lowlev;

// A 4 x 4 square 0 (0,0), 1 (4,0), 2 (4,4), 3 (0,4); node 4 (0,2) on its
// west side and the leaf 5 (2,2) joined to it.
sketch square_with_leaf() {
  return sketch{{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}, {2, 2}},
                {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {4, 5}}};
}

// The square with 4 (2,0) on its bottom, 6 (2,4) and 8 (3,4) on its top;
// leaves 5 (2,2) on 4, 7 (2,3) and 9 (3,1) hanging from 6 and 8.
sketch square_with_pendants() {
  return sketch{{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 0}, {2, 2}, {2, 4}, {2, 3}, {3, 4}, {3, 1}},
                {{0, 4}, {4, 1}, {1, 2}, {2, 8}, {8, 6}, {6, 3}, {3, 0}, {4, 5}, {6, 7}, {8, 9}}};
}

// The headings (slicing coordinates of slope 1) of the marker-2 edges at the
// node with this id, in the order the edges were made.
std::vector<heading_type> marked_edges_at(const dime_orth_plan_undi_graph& T, int id) {
  const node v = T.find_node(id);
  std::vector<std::pair<int, heading_type>> es;
  for (edge e : T.adj_edges(v))
    if (T.edge_has_marker(e, MARKER_DUMMY))
      es.push_back({T.id(e), T.position_of_node_with_respect_to_edge(e, v)});
  std::sort(es.begin(), es.end());
  std::vector<heading_type> r;
  for (auto& p : es) r.push_back(p.second);
  return r;
}

TEST(Slicing, EveryFaceInsideTheFrameBecomesARectangleInBothDirections) {
  for (const sketch& S : {square_with_leaf(), square_with_pendants(), dime_test::grid(3, 4)}) {
    const auto D = dime_of(S);
    for (int slope : {0, 1}) {
      face source = NULL_FACE, sink = NULL_FACE;
      int height = -1;
      const auto T = dime_rect_utils(*D)._slice(slope, source, sink, height);
      EXPECT_TRUE(sliced_into_rectangles(*D, *T, slope, source, sink, height)) << "slope " << slope;
      EXPECT_TRUE(dime_test::is_dimensioned(*T)) << "slope " << slope;
    }
  }
}

TEST(Slicing, LeavesAndCornersShootAwayFromTheirVerticalEdge) {
  const auto D = dime_of(square_with_leaf());
  face source = NULL_FACE, sink = NULL_FACE;
  int height = 0;
  const auto T = dime_rect_utils(*D)._slice(1, source, sink, height);
  // Corners: north and east (0), west and north (1) shoot down; west and
  // south (2) shoots up; 3 already meets the frame above it; 4 has degree 3.
  EXPECT_EQ(marked_edges_at(*T, 0), std::vector<heading_type>({SOUTH}));
  EXPECT_EQ(marked_edges_at(*T, 1), std::vector<heading_type>({SOUTH}));
  EXPECT_EQ(marked_edges_at(*T, 2), std::vector<heading_type>({NORTH}));
  EXPECT_EQ(marked_edges_at(*T, 3), std::vector<heading_type>({NORTH}));
  EXPECT_EQ(marked_edges_at(*T, 4), std::vector<heading_type>());
  // The leaf with its edge to the west shoots down first, then up; both
  // rays split the square's sides at x = 2.
  EXPECT_EQ(marked_edges_at(*T, 5), std::vector<heading_type>({SOUTH, NORTH}));
  for (edge e : T->adj_edges(T->find_node(5))) {
    if (!T->edge_has_marker(e, MARKER_DUMMY)) continue;
    const node w = T->opposite(T->find_node(5), e);
    EXPECT_TRUE(T->node_has_marker(w, MARKER_DUMMY));
    EXPECT_EQ(T->degree(w), 3);
    EXPECT_EQ(T->position_of_node(w).xcoord(), 2);
  }
  // Frame: one unit clear on the north, east and west, 1001 on the south.
  EXPECT_EQ(height, 1006);
  EXPECT_EQ(T->number_of_nodes(), 16);
  EXPECT_EQ(T->number_of_edges(), 22);
  EXPECT_EQ(T->number_of_faces(), 8);
}

TEST(Slicing, LeavesNorthAndSouthShootOnlyAwayFromTheirEdge) {
  const auto D = dime_of(square_with_pendants());
  face source = NULL_FACE, sink = NULL_FACE;
  int height = 0;
  const auto T = dime_rect_utils(*D)._slice(1, source, sink, height);
  // 5 (edge south) shoots up and meets 7's interval of length 0 at its own
  // x: the ray joins 7 itself, and 7 (edges both ways now) shoots nothing.
  EXPECT_EQ(marked_edges_at(*T, 5), std::vector<heading_type>({NORTH}));
  EXPECT_EQ(marked_edges_at(*T, 7), std::vector<heading_type>({SOUTH}));
  EXPECT_NE(T->find_edge_between(T->find_node(5), T->find_node(7)), NULL_EDGE);
  // 9 (edge north) shoots down at x = 3, past 5's interval of length 0 at
  // x = 2, and splits the bottom side.
  EXPECT_EQ(marked_edges_at(*T, 9), std::vector<heading_type>({SOUTH}));
  const node below =
      T->opposite(T->find_node(9), T->find_edge_leaving_node_with_heading(T->find_node(9), SOUTH));
  EXPECT_TRUE(T->node_has_marker(below, MARKER_DUMMY));
  EXPECT_EQ(T->position_of_node(below), point(3, 0));
}

TEST(Slicing, ZeroLengthEastWestEdgesMakeOneShrinkWhoseEdgesSilenceItsRays) {
  auto D = dime_of(square_with_pendants());
  // x at 5's point, east of it: the shrink {5, x}; 5 turns (south and east)
  // and shoots up; x, a leaf heading west, finds the shrink's edges down and
  // up taken and shoots nothing.
  const node x = D->new_node(D->find_node(5), EAST, 0);
  const int xid = D->id(x);
  {
    lowlev W(*D, 1);
    edge west = NULL_EDGE, east = NULL_EDGE;
    W.build_bounding_box(west, east);
    W.build_shrinks();
    W.build_intervals();
    const lowlev::shrink S = W.shrink_of_node(W.trg().find_node(5));
    ASSERT_EQ(S, W.shrink_of_node(W.trg().find_node(xid)));
    ASSERT_EQ(S->nodes.size(), 2);
    EXPECT_EQ(W.trg().id(S->nodes.head()), 5);
    EXPECT_EQ(S->interval->left_end, 2);
    EXPECT_EQ(S->interval->right_end, 2);
    EXPECT_EQ(W.shrink_of_interval(S->interval), S);
    EXPECT_TRUE(W.check_consistency());
  }
  face source = NULL_FACE, sink = NULL_FACE;
  int height = 0;
  const auto T = dime_rect_utils(*D)._slice(1, source, sink, height);
  EXPECT_EQ(marked_edges_at(*T, 5), std::vector<heading_type>({NORTH}));
  EXPECT_EQ(marked_edges_at(*T, xid), std::vector<heading_type>());
  EXPECT_TRUE(sliced_into_rectangles(*D, *T, 1, source, sink, height));
}

TEST(Slicing, ACornerReadsItsOwnTwoStepsNotThoseOfItsShrinksFirstNode) {
  // The leaf 5 (2,2) hangs from 4 (2,4) on the top side; m, a leaf at 5's
  // point west of it, is the shrink's first node and has one edge only.
  // 5 turns (north, west) and the shrink shoots down, from m.
  auto D = dime_of(sketch{{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 4}, {2, 2}},
                          {{0, 1}, {1, 2}, {2, 4}, {4, 3}, {3, 0}, {4, 5}}});
  const node m = D->new_node(D->find_node(5), WEST, 0);
  const int mid = D->id(m);
  face source = NULL_FACE, sink = NULL_FACE;
  int height = 0;
  const auto T = dime_rect_utils(*D)._slice(1, source, sink, height);
  EXPECT_EQ(marked_edges_at(*T, mid), std::vector<heading_type>({SOUTH}));
  EXPECT_EQ(marked_edges_at(*T, 5), std::vector<heading_type>());
  EXPECT_TRUE(sliced_into_rectangles(*D, *T, 1, source, sink, height));
}

TEST(Slicing, DirectionZeroTurnsTheFrameAQuarterClockwise) {
  const auto D = dime_of(square_with_leaf());
  face source = NULL_FACE, sink = NULL_FACE;
  int height = 0;
  const auto T = dime_rect_utils(*D)._slice(0, source, sink, height);
  double min_x = 1e9, max_x = -1e9, min_y = 1e9, max_y = -1e9;
  for (node v : T->nodes()) {
    const point p = T->position_of_node(v);
    min_x = std::min(min_x, p.xcoord());
    max_x = std::max(max_x, p.xcoord());
    min_y = std::min(min_y, p.ycoord());
    max_y = std::max(max_y, p.ycoord());
  }
  auto lies_along = [&](face f, bool at_y, double c) {
    for (border_step s : T->border_steps(f)) {
      const point a = T->position_of_node(T->start_node(s));
      const point b = T->position_of_node(T->stop_node(s));
      if (a != b && (at_y ? a.ycoord() == c && b.ycoord() == c : a.xcoord() == c && b.xcoord() == c))
        return true;
    }
    return false;
  };
  EXPECT_TRUE(lies_along(source, true, min_y));  // the drawing's south side
  EXPECT_TRUE(lies_along(sink, true, max_y));    // its north side
  EXPECT_EQ(height, static_cast<int>(max_x - min_x));
  // The 1001 units of room lie east of the drawing (south when turned).
  EXPECT_EQ(max_x, 4 + 1001);
  EXPECT_EQ(min_x, -1);
}

TEST(Slicing, ASingleEdgeIsFramedAndSliced) {
  const auto D = dime_of(sketch{{{0, 0}, {1, 0}}, {{0, 1}}});
  for (int slope : {0, 1}) {
    face source = NULL_FACE, sink = NULL_FACE;
    int height = 0;
    const auto T = dime_rect_utils(*D)._slice(slope, source, sink, height);
    EXPECT_TRUE(sliced_into_rectangles(*D, *T, slope, source, sink, height)) << "slope " << slope;
  }
}

TEST(Slicing, AGraphWithoutEdgesIsCopiedUnslicedAndPacksToItself) {
  const auto D = dime_of(sketch{{{3, 4}}, {}});
  face source = NULL_FACE, sink = NULL_FACE;
  int height = -1;
  const auto T = dime_rect_utils(*D)._slice(1, source, sink, height);
  EXPECT_EQ(T->number_of_nodes(), 1);
  EXPECT_EQ(T->number_of_edges(), 0);
  EXPECT_EQ(source, NULL_FACE);
  EXPECT_EQ(sink, NULL_FACE);
  EXPECT_EQ(height, 0);
  const kit::h_map<int, int> none;
  EXPECT_TRUE(D->one_dimensional_packing(none, none, none, 0, 1));
  EXPECT_EQ(D->position_of_node(D->first_node()), point(3, 4));
}

// ---------------------------------------------------------------- slicing in place and the chain poset

// The pipeline's kind of source: bend-minimal layout, algorithm 30, dummies
// removed, bends made nodes (marker 1 on them: markers the slicing must not
// see).
std::unique_ptr<dime_orth_plan_undi_graph> laid_out(const undi_graph& g) {
  list<node> N;
  auto D = kgl_test::laid_out_dime(g, &N);
  for (node v : N) D->mark(v, MARKER_BEND_NODE);
  return D;
}

std::vector<std::unique_ptr<dime_orth_plan_undi_graph>> slicing_sources() {
  std::vector<std::unique_ptr<dime_orth_plan_undi_graph>> r;
  for (const sketch& S : {square_with_leaf(), square_with_pendants(), dime_test::grid(3, 4)})
    r.push_back(dime_of(S));
  r.push_back(laid_out(kgl_test::random_planar(5, 5, 3)));
  r.push_back(laid_out(kgl_test::random_planar_degree4(6, 6, 8)));
  return r;
}

// Everything a later step reads of a sliced graph, in the graph's orders:
// nodes with positions and markers, rotations, edges with ends and markers,
// faces with their walks and headings.
std::string dump_of(const dime_orth_plan_undi_graph& T) {
  std::ostringstream os;
  for (node v : T.nodes()) {
    os << "n" << T.id(v) << " " << T.position_of_node(v).xcoord() << "," << T.position_of_node(v).ycoord()
       << " m";
    for (int k : T.markers(v)) os << k << ",";
    os << " r";
    for (edge e : T.adj_edges(v)) os << T.id(e) << ",";
    os << "\n";
  }
  for (edge e : T.edges()) {
    os << "e" << T.id(e) << " " << T.id(T.source(e)) << "-" << T.id(T.target(e)) << " m";
    for (int k : T.markers(e)) os << k << ",";
    os << "\n";
  }
  for (face f : T.all_faces()) {
    os << "f" << T.id(f) << ":";
    for (border_step s : T.border_steps(f))
      os << " " << T.id(T.start_node(s)) << "/" << T.id(T.owner_edge(s)) << "/"
         << T.initial_heading_of_border_step(s);
    os << "\n";
  }
  return os.str();
}

TEST(SlicingInPlace, SlicesTheGraphItselfAsTheCopyOfItWithoutMarkersWouldBe) {
  for (const auto& D : slicing_sources())
    for (int slope : {0, 1}) {
      dime_orth_plan_undi_graph C(*D);
      for (node v : C.nodes()) C.unmark_all(v);
      for (edge e : C.edges()) C.unmark_all(e);
      face source = NULL_FACE, sink = NULL_FACE;
      int height = -1;
      const auto T = dime_rect_utils(C)._slice(slope, source, sink, height);

      face in_source = NULL_FACE, in_sink = NULL_FACE;
      int in_height = -1;
      const auto I = dime_rect_utils::_slice_unmarked(std::make_unique<dime_orth_plan_undi_graph>(*D), slope,
                                                      in_source, in_sink, in_height);
      EXPECT_EQ(dump_of(*I), dump_of(*T)) << "slope " << slope;
      ASSERT_NE(in_source, NULL_FACE);
      ASSERT_NE(in_sink, NULL_FACE);
      EXPECT_EQ(I->id(in_source), T->id(source));
      EXPECT_EQ(I->id(in_sink), T->id(sink));
      EXPECT_EQ(in_height, height);
      EXPECT_TRUE(sliced_into_rectangles(C, *I, slope, in_source, in_sink, in_height)) << "slope " << slope;
    }
}

// The memo of a packing loop: a slicing that takes what an earlier slicing
// of the same shape left slices as one without, also when the positions
// differ, and one left by the other slope is not taken.
TEST(SlicingInPlace, AMemoOfTheSameShapeChangesNothing) {
  for (const auto& D : slicing_sources()) {
    // The same shape with other positions: every coordinate doubled.
    dime_orth_plan_undi_graph wide(*D);
    for (node v : wide.nodes()) {
      const point p = wide.position_of_node(v);
      wide.set_position_of_node(v, point(2 * p.xcoord(), 2 * p.ycoord()));
    }
    slice_memo memo;
    for (int slope : {1, 0}) {
      face source = NULL_FACE, sink = NULL_FACE;
      int height = -1;
      const auto first = dime_rect_utils::_slice_unmarked(std::make_unique<dime_orth_plan_undi_graph>(*D),
                                                          slope, source, sink, height, &memo);
      const auto alone = dime_rect_utils::_slice_unmarked(std::make_unique<dime_orth_plan_undi_graph>(*D),
                                                          slope, source, sink, height);
      EXPECT_EQ(dump_of(*first), dump_of(*alone)) << "slope " << slope;
      EXPECT_EQ(memo.slope, slope);
      EXPECT_GE(memo.north_place, 0);
      const auto with = dime_rect_utils::_slice_unmarked(std::make_unique<dime_orth_plan_undi_graph>(wide),
                                                         slope, source, sink, height, &memo);
      face plain_source = NULL_FACE, plain_sink = NULL_FACE;
      int plain_height = -1;
      const auto plain = dime_rect_utils::_slice_unmarked(std::make_unique<dime_orth_plan_undi_graph>(wide),
                                                          slope, plain_source, plain_sink, plain_height);
      EXPECT_EQ(dump_of(*with), dump_of(*plain)) << "slope " << slope;
      EXPECT_EQ(with->id(source), plain->id(plain_source));
      EXPECT_EQ(with->id(sink), plain->id(plain_sink));
      EXPECT_EQ(height, plain_height);
    }
  }
}

TEST(ChainPoset, IsTheEmbeddedPosetOfItsChainsAndLeavesTheDirectionsAlone) {
  for (const auto& D : slicing_sources()) {
    // Some edges directed either way, some not: none of it may change.
    int k = 0;
    for (edge e : D->edges()) {
      if (k % 3 == 1) D->make_directed(e, D->source(e));
      if (k % 3 == 2) D->make_directed(e, D->target(e));
      ++k;
    }
    std::vector<int> starts;
    for (edge e : D->edges()) starts.push_back(D->start(e) == NULL_NODE ? -1 : D->id(D->start(e)));

    dime_orth_plan_undi_graph E(*D);
    plan_undi_graph vertical, horizontal;
    node_array<node> to_vertical, to_horizontal;
    E.build_embedded_posets(vertical, horizontal, to_vertical, to_horizontal);
    for (slope_type chains : {HORIZONTAL, VERTICAL}) {
      dire_graph r;
      node_array<node> head;
      D->build_chain_poset(chains, r, head);
      std::vector<int> after;
      for (edge e : D->edges()) after.push_back(D->start(e) == NULL_NODE ? -1 : D->id(D->start(e)));
      EXPECT_EQ(after, starts);

      const plan_undi_graph& P = chains == HORIZONTAL ? vertical : horizontal;
      const node_array<node>& to_poset = chains == HORIZONTAL ? to_vertical : to_horizontal;
      dire_graph expected(P);
      std::ostringstream got, want;
      for (dire_graph* g : {&r, &expected}) {
        std::ostringstream& os = g == &r ? got : want;
        for (node v : g->nodes()) {
          os << "n" << g->id(v) << " m";
          for (int m : g->markers(v)) os << m << ",";
          os << " out";
          // In the order the topological sort follows.
          for (edge e = g->first_out_edge(v); e != NULL_EDGE; e = g->out_succ(e, v)) os << g->id(e) << ",";
          os << "\n";
        }
        for (edge e : g->edges()) {
          os << "e" << g->id(e) << " " << g->id(g->source(e)) << ">" << g->id(g->target(e)) << " m";
          for (int m : g->markers(e)) os << m << ",";
          os << "\n";
        }
      }
      EXPECT_EQ(got.str(), want.str());
      // Every node's head is the first node of its straight chain and
      // carries the id of the chain's poset node.
      for (node v : D->nodes()) {
        const node ev = E.find_node(D->id(v));
        EXPECT_EQ(head[v], D->chain_including_node(v, chains).front());
        EXPECT_EQ(D->id(head[v]), P.id(to_poset[ev]));
      }
    }
  }
}

// The order the chain ranks come from, read on the poset itself, is the
// order the directed copy's topological sort gives, and a topological order
// of the copy's arcs; on the graphs as they are and on them framed as the
// slicing frames them.
TEST(ChainPoset, OrderIsTheTopologicalSortOfTheDirectedCopy) {
  std::vector<std::unique_ptr<dime_orth_plan_undi_graph>> graphs = slicing_sources();
  for (unsigned seed = 11; seed < 15; ++seed) {
    graphs.push_back(laid_out(kgl_test::random_planar(6, 7, seed)));
    graphs.push_back(laid_out(kgl_test::random_planar_degree4(7, 6, seed)));
  }
  int checked = 0;
  for (const auto& G : graphs)
    for (int framed : {0, 1})
      for (slope_type chains : {HORIZONTAL, VERTICAL}) {
        lowlev W(*G, 1);
        if (framed) {
          edge west = NULL_EDGE, east = NULL_EDGE;
          W.build_bounding_box(west, east);
        }
        const dime_orth_plan_undi_graph& D = W.trg();
        dire_graph r;
        node_array<node> head;
        D.build_chain_poset(chains, r, head);
        std::vector<int> want;
        node s = NULL_NODE, t = NULL_NODE;
        ASSERT_TRUE(r.number_of_edges() > 0 && r.is_st_digraph(s, t));
        node_array<bool> reached(r.nodes_and_edges(), false);
        list<node> order;
        r.topological_sort(s, reached, order);
        std::map<int, int> place;
        for (node u : order) {
          place[r.id(u)] = static_cast<int>(place.size());
          if (!r.node_has_marker(u, MARKER_ST_AUGMENTATION)) want.push_back(r.id(u));
        }
        ASSERT_EQ(place.size(), static_cast<std::size_t>(r.number_of_nodes()));
        for (edge e : r.edges()) EXPECT_LT(place[r.id(r.start(e))], place[r.id(r.stop(e))]);

        std::vector<int> got;
        node_array<node> got_head;
        D.chain_poset_order(chains, got, got_head);
        EXPECT_EQ(got, want) << "framed " << framed << " chains " << chains;
        for (node v : D.nodes()) EXPECT_EQ(got_head[v], head[v]);
        ++checked;
      }
  EXPECT_EQ(checked, 52);
}

// The order chain_poset_order gives for D, checked against the poset that
// build_chain_poset makes: its directed copy's topological sort, or its
// node order when it has no edge to sort by.
void expect_order_of_built_poset(const dime_orth_plan_undi_graph& D, slope_type chains,
                                 const std::string& what) {
  dire_graph r;
  node_array<node> head;
  D.build_chain_poset(chains, r, head);
  std::vector<int> want;
  std::vector<node> listed;
  node s = NULL_NODE, t = NULL_NODE;
  if (r.number_of_edges() > 0) {
    ASSERT_TRUE(r.is_st_digraph(s, t)) << what;
    node_array<bool> reached(r.nodes_and_edges(), false);
    list<node> order;
    r.topological_sort(s, reached, order);
    for (node u : order) listed.push_back(u);
  } else {
    for (node u : r.nodes()) listed.push_back(u);
  }
  for (node u : listed)
    if (!r.node_has_marker(u, MARKER_ST_AUGMENTATION)) want.push_back(r.id(u));
  std::vector<int> got;
  node_array<node> got_head;
  D.chain_poset_order(chains, got, got_head);
  EXPECT_EQ(got, want) << what;
  for (node v : D.nodes()) EXPECT_EQ(got_head[v], head[v]) << what;
  // The replay alone: it declines only a poset without edges.
  std::vector<int> replayed;
  EXPECT_EQ(D.chain_poset_order_by_replay(chains, replayed), r.number_of_edges() > 0) << what;
  if (r.number_of_edges() > 0) {
    EXPECT_EQ(replayed, want) << what;
  }
}

// Shapes whose posets stress the replay of the poset's edits: one chain
// (no poset edge), parallel poset edges, trees whose one face passes a
// node several times, a comb of leaves on both sides, and larger random
// layouts; each as it is and framed, for both slopes.
TEST(ChainPoset, OrderIsTheBuiltPosetsOnAwkwardShapes) {
  const std::vector<std::pair<std::string, sketch>> shapes = {
      {"straight path", sketch{{{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 2}}}},
      {"rectangle", sketch{{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}}},
      {"H tree",
       sketch{{{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2}}, {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {1, 4}}}},
      {"plus", sketch{{{1, 1}, {0, 1}, {2, 1}, {1, 0}, {1, 2}}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}}},
      {"comb", sketch{{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 0}, {3, 2}, {3, 0}},
                      {{0, 1}, {1, 2}, {2, 3}, {1, 4}, {2, 5}, {3, 6}, {3, 7}}}},
      {"square with pendants", square_with_pendants()},
      {"doubled bottom",
       sketch{{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {1, 2}}}},
  };
  std::vector<std::pair<std::string, std::unique_ptr<dime_orth_plan_undi_graph>>> graphs;
  for (const auto& [name, S] : shapes) graphs.emplace_back(name, dime_of(S));
  for (auto& G : slicing_sources())
    graphs.emplace_back("source " + std::to_string(graphs.size()), std::move(G));
  for (unsigned seed = 11; seed < 15; ++seed) {
    graphs.emplace_back("small random " + std::to_string(seed),
                        laid_out(kgl_test::random_planar(6, 7, seed)));
    graphs.emplace_back("small degree 4 " + std::to_string(seed),
                        laid_out(kgl_test::random_planar_degree4(7, 6, seed)));
  }
  for (unsigned seed = 21; seed < 24; ++seed) {
    graphs.emplace_back("random " + std::to_string(seed), laid_out(kgl_test::random_planar(14, 17, seed)));
    graphs.emplace_back("degree 4 " + std::to_string(seed),
                        laid_out(kgl_test::random_planar_degree4(15, 14, seed)));
  }
  for (const auto& [name, G] : graphs)
    for (int framed : {0, 1})
      for (slope_type chains : {HORIZONTAL, VERTICAL}) {
        const std::string what = name + (framed ? " framed" : "") + " chains " + std::to_string(chains);
        expect_order_of_built_poset(*G, chains, what);
        if (!framed) continue;
        lowlev W(*G, 1);
        edge west = NULL_EDGE, east = NULL_EDGE;
        W.build_bounding_box(west, east);
        expect_order_of_built_poset(W.trg(), chains, what);
      }
}

// Layouts whose edges keep their bends: a bent edge ends a straight chain,
// may join two nodes of one chain (and go with its contraction), and may
// leave a poset that is not upward. The order follows the built poset, and
// where building the poset is fatal, so is the order, with its message.
TEST(ChainPoset, OrderWithBentEdgesFollowsTheBuiltPosetOrItsError) {
  int ordered = 0;
  int refused = 0;
  for (unsigned seed = 1; seed < 25; ++seed) {
    const orth_plan_undi_graph O(plan_undi_graph(kgl_test::random_planar(10, 14, seed)), 2, true);
    dime_orth_plan_undi_graph D(O, 30);
    D.remove_dummy_nodes_and_edges();
    for (slope_type chains : {HORIZONTAL, VERTICAL}) {
      const std::string what = "seed " + std::to_string(seed) + " chains " + std::to_string(chains);
      std::string built_error;
      {
        const kgl_test::throwing_handler h;
        try {
          dire_graph r;
          node_array<node> head;
          D.build_chain_poset(chains, r, head);
        } catch (const kgl_test::fatal_error& e) {
          built_error = e.what();
        }
      }
      if (built_error.empty()) {
        expect_order_of_built_poset(D, chains, what);
        ++ordered;
        continue;
      }
      ++refused;
      const kgl_test::throwing_handler h;
      std::vector<int> ids;
      node_array<node> head;
      try {
        D.chain_poset_order(chains, ids, head);
        ADD_FAILURE() << what << ": no error, the poset's was " << built_error;
      } catch (const kgl_test::fatal_error& e) {
        EXPECT_EQ(std::string(e.what()), built_error) << what;
      }
    }
  }
  // Both kinds occur among these layouts.
  EXPECT_GT(ordered, 0);
  EXPECT_GT(refused, 0);
}

// ---------------------------------------------------------------- intervals

TEST(SlicingIntervals, RaysMeetWhatTheIntervalSetWouldAnswer) {
  for (const sketch& S : {square_with_leaf(), square_with_pendants(), dime_test::grid(4, 3)})
    for (int slope : {0, 1}) {
      const auto D = dime_of(S);
      lowlev W(*D, slope);
      edge west = NULL_EDGE, east = NULL_EDGE;
      W.build_bounding_box(west, east);
      W.build_shrinks();
      W.build_intervals();
      EXPECT_TRUE(W.check_consistency());
      for (lowlev::shrink sh : W.shrinks())
        for (bool up : {true, false}) {
          const double x = W.trg_position_of_node(sh->nodes.head()).xcoord();
          EXPECT_EQ(W.first_interval_hit_from_shrink(sh, up),
                    W.intervals().first_interval_hit(x, sh->interval->level, up));
        }
    }
}

// Without the interval set the slicing keeps its own pieces of the
// stretches: the rays meet the same intervals, split them at the same
// places and leave the same graph.
TEST(SlicingIntervals, WithoutTheIntervalSetRaysMeetAndSplitAlike) {
  int splits = 0;
  for (const auto& D : slicing_sources())
    for (int slope : {0, 1}) {
      lowlev A(*D, slope);
      lowlev B(*D, slope);
      B.keep_no_interval_set();
      for (lowlev* W : {&A, &B}) {
        edge west = NULL_EDGE, east = NULL_EDGE;
        W->build_bounding_box(west, east);
        W->build_shrinks();
        W->build_intervals();
      }
      EXPECT_TRUE(B.intervals().empty());
      auto interval_text = [](const WYN_interval* I) {
        std::ostringstream os;
        os << I;
        return os.str();
      };
      std::vector<lowlev::shrink> a_shrinks(A.shrinks().begin(), A.shrinks().end());
      std::vector<lowlev::shrink> b_shrinks(B.shrinks().begin(), B.shrinks().end());
      ASSERT_EQ(a_shrinks.size(), b_shrinks.size());
      for (std::size_t i = 0; i < a_shrinks.size(); ++i) {
        EXPECT_EQ(interval_text(a_shrinks[i]->interval), interval_text(b_shrinks[i]->interval));
        for (bool up : {true, false})
          EXPECT_EQ(interval_text(A.first_interval_hit_from_shrink(a_shrinks[i], up)),
                    interval_text(B.first_interval_hit_from_shrink(b_shrinks[i], up)))
              << "slope " << slope << " shrink " << i << (up ? " up" : " down");
      }
      // The rays from the ends of vertical edges, in shrink order (splits
      // add shrinks behind these).
      for (std::size_t i = 0; i < a_shrinks.size(); ++i)
        for (int k = 0; k < 2; ++k) {
          lowlev& W = k == 0 ? A : B;
          const lowlev::shrink S = k == 0 ? a_shrinks[i] : b_shrinks[i];
          const node n = S->nodes.head();
          if (W.trg().degree(n) != 1) continue;
          const edge e = W.trg().first_adj_edge(n);
          const heading_type h =
              W.trg_initial_heading_of_border_step(W.trg().border_step_moving_along_edge(e, n));
          if (h == NORTH) W.shoot_south_from_shrink(S);
          if (h == SOUTH) W.shoot_north_from_shrink(S);
        }
      EXPECT_EQ(A.shrinks().size(), B.shrinks().size()) << "slope " << slope;
      EXPECT_EQ(dump_of(B.trg()), dump_of(A.trg())) << "slope " << slope;
      splits += static_cast<int>(A.shrinks().size() - a_shrinks.size());
    }
  EXPECT_GT(splits, 0);
}

// Node 4 moved from (2, 0) to (5, 0): the bottom chain's first interval
// [0, 5] takes in the point interval of node 1 at (4, 0), added before
// node 4's inverted [5, 4]. Without the interval set the first of the two
// faults is reported all the same.
TEST(SlicingIntervals, WithoutTheIntervalSetTheFirstFaultIsReported) {
  const auto D = dime_of(square_with_pendants());
  D->set_position_of_node(D->find_node(4), point(5, 0));
  for (bool lean : {false, true}) {
    auto build = [&] {
      lowlev W(*D, 1);
      if (lean) W.keep_no_interval_set();
      edge west = NULL_EDGE, east = NULL_EDGE;
      W.build_bounding_box(west, east);
      W.build_shrinks();
      W.build_intervals();
    };
    EXPECT_DEATH(build(), fatal("WYN_interval_set::new_interval overlapping segments")) << lean;
  }
}

TEST(SlicingIntervals, LevelsFollowHeightThenChainRank) {
  const auto D = dime_of(square_with_pendants());
  lowlev W(*D, 1);
  edge west = NULL_EDGE, east = NULL_EDGE;
  W.build_bounding_box(west, east);
  W.build_shrinks();
  W.build_intervals();
  node_array<int> rank(W.trg().nodes_and_edges(), 0);
  W.compute_chain_ranks(rank);
  std::vector<std::pair<std::pair<int, int>, double>> keyed;
  for (lowlev::shrink sh : W.shrinks()) {
    const node v = sh->nodes.head();
    keyed.push_back({{static_cast<int>(W.trg_position_of_node(v).ycoord()), rank[v]}, sh->interval->level});
  }
  for (auto& a : keyed)
    for (auto& b : keyed) EXPECT_EQ(a.first < b.first, a.second < b.second);
}

// Ten thousand chains and more: a ladder of n rungs (each rung a chain of
// its own, rails at x = 2 and 3) standing on a bottom rail from x = 0 to 6,
// between two teeth whose tops (1, 1) and (5, 1) are chains too. A level of
// y + rank / 10,000 would lift any chain ordered after 10,000 others into
// the rows above it.
sketch ladder_between_teeth(int n) {
  sketch S;
  for (int x : {0, 1, 2, 3, 5, 6}) S.at.push_back({x, 0});  // ids 0..5
  for (int i = 0; i < 5; ++i) S.edges.push_back({i, i + 1});
  S.at.push_back({1, 1});  // 6, 7: the teeth
  S.at.push_back({5, 1});
  S.edges.push_back({1, 6});
  S.edges.push_back({4, 7});
  int west = 2, east = 3;
  for (int y = 1; y <= n; ++y) {
    const int w = static_cast<int>(S.at.size());
    S.at.push_back({2, y});
    S.at.push_back({3, y});
    S.edges.push_back({west, w});
    S.edges.push_back({east, w + 1});
    S.edges.push_back({w, w + 1});
    west = w;
    east = w + 1;
  }
  return S;
}

// The sweep that finds the rays' stretches against the interval set's own
// answers, on laid-out graphs and on thousands of levels (more than one
// word of words of level bits).
TEST(SlicingIntervals, RaysMeetWhatTheIntervalSetAnswersOnManyLevels) {
  std::vector<std::unique_ptr<dime_orth_plan_undi_graph>> sources = slicing_sources();
  sources.push_back(dime_of(ladder_between_teeth(4200)));
  for (const auto& D : sources)
    for (int slope : {0, 1}) {
      lowlev W(*D, slope);
      edge west = NULL_EDGE, east = NULL_EDGE;
      W.build_bounding_box(west, east);
      W.build_shrinks();
      W.build_intervals();
      int misses = 0;
      for (lowlev::shrink sh : W.shrinks())
        for (bool up : {true, false}) {
          const double x = W.trg_position_of_node(sh->nodes.head()).xcoord();
          if (W.first_interval_hit_from_shrink(sh, up) !=
              W.intervals().first_interval_hit(x, sh->interval->level, up))
            ++misses;
        }
      EXPECT_EQ(misses, 0) << "slope " << slope << ", " << W.shrinks().size() << " shrinks";
    }
}

TEST(SlicingIntervals, MoreThanTenThousandChainsKeepTheirRows) {
  const int n = 10050;
  const auto D = dime_of(ladder_between_teeth(n));
  {
    lowlev W(*D, 1);
    edge west = NULL_EDGE, east = NULL_EDGE;
    W.build_bounding_box(west, east);
    W.build_shrinks();
    W.build_intervals();
    node_array<int> rank(W.trg().nodes_and_edges(), 0);
    W.compute_chain_ranks(rank);
    // Rows by height; the naive level of some chain would leave its row.
    std::map<int, std::pair<double, double>> naive_row;  // y -> lowest, highest naive level
    std::map<int, std::pair<double, double>> row;        // y -> lowest, highest level
    int max_rank = 0;
    for (lowlev::shrink sh : W.shrinks()) {
      const node v = sh->nodes.head();
      const int y = static_cast<int>(W.trg_position_of_node(v).ycoord());
      const double naive = y + rank[v] * 0.0001;
      max_rank = std::max(max_rank, rank[v]);
      auto widen = [](std::map<int, std::pair<double, double>>& m, int k, double l) {
        auto it = m.find(k);
        if (it == m.end())
          m[k] = {l, l};
        else
          it->second = {std::min(it->second.first, l), std::max(it->second.second, l)};
      };
      widen(naive_row, y, naive);
      widen(row, y, sh->interval->level);
    }
    EXPECT_GT(max_rank, 10000);
    bool naive_mixes_rows = false;
    for (auto it = naive_row.begin(); std::next(it) != naive_row.end(); ++it)
      naive_mixes_rows = naive_mixes_rows || it->second.second >= std::next(it)->second.first;
    EXPECT_TRUE(naive_mixes_rows);
    for (auto it = row.begin(); std::next(it) != row.end(); ++it)
      EXPECT_LT(it->second.second, std::next(it)->second.first) << "row " << it->first;
  }
  face source = NULL_FACE, sink = NULL_FACE;
  int height = 0;
  const auto T = dime_rect_utils(*D)._slice(1, source, sink, height);
  EXPECT_TRUE(sliced_into_rectangles(*D, *T, 1, source, sink, height));
}

TEST(SlicingIntervals, PrintShrinksListsNodesAndIntervals) {
  const auto D = dime_of(dime_test::unit_square());
  lowlev W(*D, 1);
  W.build_shrinks();
  W.build_intervals();
  std::ostringstream os;
  W.print_shrinks(os);
  EXPECT_EQ(os.str().substr(0, 9), "Shrinks:\n");
  EXPECT_NE(os.str().find("0  -- 0 1 "), std::string::npos) << os.str();
}

// ---------------------------------------------------------------- fatal errors

TEST(SlicingDeath, SlopesOtherThanZeroAndOne) {
  const auto D = dime_of(square_with_leaf());
  face source = NULL_FACE, sink = NULL_FACE;
  int height = 0;
  EXPECT_DEATH(dime_rect_utils(*D)._slice(2, source, sink, height),
               fatal("trg_position_of_node(node n) unexpected slope. "));
  lowlev W(*D, 2);
  const node v = W.trg().first_node();
  EXPECT_DEATH(W.trg_position_of_node(v), fatal("trg_position_of_node(node n) unexpected slope. "));
  EXPECT_DEATH(W.trg_initial_heading_of_border_step(
                   W.trg().border_step_moving_along_edge(W.trg().first_adj_edge(v), v)),
               fatal("trg_initial_heading_of_border_step(border_step s) unexpected slope. "));
  EXPECT_DEATH(W.trg_find_edge_leaving_node_with_heading(v, NORTH),
               fatal("trg_find_edge_leaving_node_with_heading() unexpected slope. "));
  EXPECT_DEATH(W.trg_face_visible_from_node_looking_with_heading(v, NORTH),
               fatal("trg_find_edge_leaving_node_with_heading() unexpected slope. "));
  EXPECT_DEATH(W.trg_new_node(v, NORTH, 1),
               fatal("trg_new_node( node n, heading_type d, int x) unexpected slope. "));
}

TEST(SlicingDeath, ARayWithoutFrameHitsNothing) {
  const auto D = dime_of(square_with_leaf());
  lowlev W(*D, 1);
  W.build_shrinks();
  W.build_intervals();
  const lowlev::shrink top = W.shrink_of_node(W.trg().find_node(3));
  EXPECT_DEATH(
      W.ray_shooting_up(top, true),
      fatal("dime_rect_utils::_slice_lowlev::ray_shooting_up no interval hitted, internal error, maybe the "
            "box is open?"));
}

TEST(SlicingDeath, SplitsOutsideTheInterval) {
  const auto D = dime_of(square_with_leaf());
  lowlev W(*D, 1);
  W.build_shrinks();
  W.build_intervals();
  WYN_interval* bottom = W.shrink_of_node(W.trg().find_node(0))->interval;  // [0, 4]
  const std::string m = "dime_rect_utils::_slice_lowlev::split_edge_interval split position out of range";
  EXPECT_DEATH(W.split_edge_interval(bottom, 0), fatal(m));
  EXPECT_DEATH(W.split_edge_interval(bottom, 4), fatal(m));
  const node n = W.split_edge_interval(bottom, 3);
  EXPECT_EQ(W.trg().position_of_node(n), point(3, 0));
  EXPECT_TRUE(W.trg().node_has_marker(n, MARKER_DUMMY));
  EXPECT_TRUE(W.check_consistency());
  EXPECT_EQ(W.shrink_of_node(W.trg().find_node(0))->interval->right_end, 3);
  EXPECT_EQ(W.shrink_of_node(n)->interval->left_end, 3);
  EXPECT_EQ(W.shrink_of_node(n)->interval->right_end, 4);
}

TEST(SlicingDeath, ChecksNameTheFirstFault) {
  auto D = dime_of(square_with_pendants());
  // A second node at 5's point, north of it at distance 0: a shrink of its own.
  const int up = D->id(D->new_node(D->find_node(5), NORTH, 0));
  lowlev W(*D, 1);
  edge west = NULL_EDGE, east = NULL_EDGE;
  W.build_bounding_box(west, east);
  W.build_shrinks();
  W.build_intervals();
  ASSERT_TRUE(W.check_consistency());
  const std::string c = "dime_rect_utils::_slice_lowlev::check_consistency() ";
  const lowlev::shrink bottom = W.shrink_of_node(W.trg().find_node(0));  // [0, 2] on the bottom side
  const lowlev::shrink middle = W.shrink_of_node(W.trg().find_node(4));  // [2, 4]
  const lowlev::shrink five = W.shrink_of_node(W.trg().find_node(5));
  WYN_interval stray;
  EXPECT_DEATH(
      {
        bottom->interval = nullptr;
        W.check_consistency();
      },
      fatal(c + "shrink is mapped to no interval."));
  EXPECT_DEATH(
      {
        bottom->interval = &stray;
        W.check_consistency();
      },
      fatal(c + "interval is mapped to no shrink."));
  EXPECT_DEATH(
      {
        std::swap(bottom->interval, middle->interval);
        W.check_consistency();
      },
      fatal(c + "intrvls2shrink[ shrink2intrvls[n] ]!=n"));
  EXPECT_DEATH(
      {
        bottom->interval->left_end = 1;
        W.check_consistency();
      },
      fatal(c + "wrong left end coordinate"));
  EXPECT_DEATH(
      {
        bottom->interval->right_end = 3;
        W.check_consistency();
      },
      fatal(c + "wrong right end coordinate"));
  EXPECT_DEATH(
      {
        W.trg().set_position_of_node(W.trg().find_node(4), point(2, 1));
        W.check_consistency();
      },
      fatal(c + "edge is not horizontal if detected so"));
  EXPECT_DEATH(
      {
        five->nodes.append(W.trg().find_node(0));
        W.check_partition();
      },
      fatal(c + "shrinked cluster contains not all overlapped nodes."));
  EXPECT_DEATH(
      {
        five->nodes.append(W.trg().find_node(up));
        W.check_partition();
      },
      fatal(c + "wrong node2shrink mapping."));
  EXPECT_DEATH(
      {
        five->nodes.append(W.trg().find_node(5));
        W.check_partition();
      },
      fatal(c + "node is not a partition"));
}

}  // namespace
