// dime_orth_plan_undi_graph: edits that keep headings and coordinates, the
// removal of compaction dummies, bends turned into nodes, and the prints.

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "builders.h"
#include "dime_checks.h"
#include "test_support.h"

using namespace dime_test;
using D_ = dime_orth_plan_undi_graph;
using pt = std::pair<int, int>;

namespace {

// Exercises the editing operations of dime_orth_plan_undi_graph with GoogleTest. Each test builds
// a graph from a sketch with placed(), records node positions with all_positions, applies an edit,
// and then checks the exact coordinates along with the placed_consistently and is_dimensioned
// certificates. The helpers at the top read positions as integer pairs, build rectangles, paths
// and closed polygons as sketches, and freeze positions through local_get and local_set. Death
// tests hand each refused call to EXPECT_DEATH with the fatal() pattern of its exact message, so
// any change to a message text breaks them. The print tests capture standard output and a separate
// stream and compare both.
pt at(const D_& D, node v) {
  const point p = D.position_of_node(v);
  // The casts truncate toward zero, so a fractional coordinate such as 0.75 would read as 0. Every
  // position compared in these tests is a whole number.
  return {static_cast<int>(p.xcoord()), static_cast<int>(p.ycoord())};
}

// Lets the tests name nodes by the integer ids they were given. Throughout the suite these ids are
// compared against the sketch indices, as in at(D, a) == S.at[a].
pt at(const D_& D, int node_id) { return at(D, D.find_node(node_id)); }

std::vector<pt> points(const list<point>& L) {
  std::vector<pt> r;
  for (const point& p : L) r.push_back({static_cast<int>(p.xcoord()), static_cast<int>(p.ycoord())});
  return r;
}

heading_type heading_from(const D_& D, edge e, node v) {
  return D.position_of_node_with_respect_to_edge(e, v);
}

// Switches the graph to frozen positions without touching the other two values of its local state.
void freeze(D_& D) {
  bool frozen = false;
  heading_type initial = NO_HEADING;
  std::shared_ptr<D_::structures> records;
  // local_get must run first so that the initial heading and the shared records can be written
  // back unchanged by local_set.
  D.local_get(frozen, initial, records);
  D.local_set(true, initial, records);
}

// The rectangle (x0, y0) 0, (x1, y0) 1, (x1, y1) 2, (x0, y1) 3; edge j runs
// from node j to node j + 1.
sketch rectangle(int x0, int y0, int x1, int y1) {
  // Tests rely on this edge order: find_edge(0) is the bottom side, find_edge(1) the right side
  // running north, and find_edge(3) the left side running south.
  return sketch{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}};
}

// A path through the points, edge j from node j to node j + 1.
sketch path(std::vector<pt> P) {
  sketch S;
  S.at = std::move(P);
  // Writing i + 1 < size rather than i < size - 1 avoids unsigned wraparound, so an empty or
  // one-point list yields no edges.
  for (std::size_t i = 0; i + 1 < S.at.size(); ++i) S.edges.push_back({int(i), int(i + 1)});
  return S;
}

// A closed polygon through the points.
sketch closed_polygon(std::vector<pt> P) {
  sketch S = path(std::move(P));
  // The closing edge takes the next index. For example, six points give path edges 0 to 4 and then
  // edge 5 from node 5 back to node 0.
  S.edges.push_back({int(S.at.size()) - 1, 0});
  return S;
}

// The polygon A (0,0) 0, (0,2) 1, (3,2) 2, (3,4) 3, B (5,4) 4, C (5,0) 5 with
// 1, 2 and 3 welded into bends: the edge A-B has three bends.
D_ three_bends() {
  // Once nodes 1, 2 and 3 are welded, nodes 0, 4 and 5 remain, joined by three edges: 0-4 with
  // three bends, 4-5 and 5-0.
  return placed(closed_polygon({{0, 0}, {0, 2}, {3, 2}, {3, 4}, {5, 4}, {5, 0}}), {1, 2, 3});
}

std::map<int, pt> all_positions(const D_& D) {
  std::map<int, pt> m;
  // Keyed by id, so two maps compare equal only when the same ids sit at the same positions.
  for (node v : D.nodes()) m[D.id(v)] = at(D, v);
  return m;
}

}  // namespace

// ---------------------------------------------------------------- the helpers of this suite

TEST(DimeEditsFixture, PlacedSketchesAreConsistentAndTheCertificateSeesFaults) {
  D_ D = three_bends();
  EXPECT_TRUE(placed_consistently(D));
  EXPECT_EQ(D.number_of_edges(), 3);
  const edge e = edge_of(D, 0, 4);
  ASSERT_NE(e, NULL_EDGE);
  // The bend points are listed in walking order starting from node 0.
  EXPECT_EQ(points(D.position_of_bends_along_edge(e, D.find_node(0))),
            (std::vector<pt>{{0, 2}, {3, 2}, {3, 4}}));
  // A moved node, a wrong heading and a missing bend point are all seen.
  D_ moved = D;
  // Node 5 moves from (5,0) to (5,1), so the edge 5-0 from (0,0) is no longer axis-parallel and
  // the certificate must fail.
  moved.set_position_of_node(moved.find_node(5), point(5, 1));
  EXPECT_FALSE(placed_consistently(moved));
  D_ turned = D;
  const edge t = edge_of(turned, 4, 5);
  // The step from node 4 to node 5 actually runs south from (5,4) to (5,0), so calling it NORTH
  // contradicts the coordinates.
  turned.set_heading_of_border_step(turned.border_step_moving_along_edge(t, turned.find_node(4)), NORTH);
  EXPECT_FALSE(placed_consistently(turned));
  D_ lost = D;
  const edge l = edge_of(lost, 0, 4);
  // Dropping (3,4) leaves the last segment running from (3,2) to (5,4), which is diagonal.
  lost.set_position_of_bends_along_edge(l, lost.find_node(0), list<point>{point(0, 2), point(3, 2)});
  EXPECT_FALSE(placed_consistently(lost));
}

// ---------------------------------------------------------------- a node in the middle of an edge

TEST(DimeNewNode, TheMidpointIsTruncatedTowardZero) {
  struct row {
    int x0, y0, x1, y1;
    pt bottom, left;  // the new node on edge 0 (bottom) and edge 3 (left)
  };
  // Worked case (0,0,3,5): the bottom side runs from x 0 to 3, so the midpoint 1.5 becomes 1. For
  // (-3,-5,0,0) the bottom midpoint -1.5 becomes -1, not -2, which shows truncation toward zero
  // rather than flooring. The left side from y 0 to -5 gives -2.5, which becomes -2.
  const row rows[] = {{0, 0, 4, 6, {2, 0}, {0, 3}},
                      {0, 0, 3, 5, {1, 0}, {0, 2}},
                      {-3, -5, 0, 0, {-1, -5}, {-3, -2}},
                      {-7, 2, -2, 9, {-4, 2}, {-7, 5}}};
  for (const row& r : rows) {
    D_ D = placed(rectangle(r.x0, r.y0, r.x1, r.y1));
    const std::map<int, pt> before = all_positions(D);
    // The one-argument split takes an explicit id, and the test checks that the new node carries
    // exactly that id.
    const node x = D.new_node(D.find_edge(0), 40);
    const node y = D.new_node(D.find_edge(3), 41);
    EXPECT_EQ(D.id(x), 40);
    EXPECT_EQ(at(D, x), r.bottom) << r.x0 << " " << r.y0;
    EXPECT_EQ(at(D, y), r.left) << r.x0 << " " << r.y0;
    // No node that existed before the splits may move.
    for (const auto& [i, p] : before) EXPECT_EQ(at(D, i), p);
    // The four sides plus one extra edge for each of the two splits gives six.
    EXPECT_EQ(D.number_of_edges(), 6);
    EXPECT_TRUE(placed_consistently(D));
    EXPECT_TRUE(is_dimensioned(D));
  }
}

TEST(DimeNewNode, AnEdgeShorterThanTwoIsDimensionedAnew) {
  D_ D = placed(unit_square());
  const node x = D.new_node(D.find_edge(0), 9);
  ASSERT_NE(x, NULL_NODE);
  EXPECT_EQ(D.id(x), 9);
  EXPECT_TRUE(is_dimensioned(D));
  // The split side is two units long now and x lies between its ends.
  const pt a = at(D, 0), b = at(D, 1), m = at(D, x);
  EXPECT_EQ(a.second, m.second);
  EXPECT_EQ(b.second, m.second);
  EXPECT_EQ(std::abs(a.first - b.first), 2);
  EXPECT_EQ(m.first, (a.first + b.first) / 2);
}

TEST(DimeNewNode, FrozenPositionsStayAndTheNewNodeIsNotPlaced) {
  // A side of 1 has no integer midpoint while a side of 6 does. In both cases frozen positions
  // must keep every old node in place.
  for (int side : {1, 6}) {
    D_ D = placed(rectangle(1, 1, 1 + side, 1 + side));
    freeze(D);
    const std::map<int, pt> before = all_positions(D);
    const node x = D.new_node(D.find_edge(1), AUTO_ID);
    for (const auto& [i, p] : before) EXPECT_EQ(at(D, i), p);
    // With frozen positions the new node gets no computed point and stays at the origin.
    EXPECT_EQ(at(D, x), pt(0, 0));
    EXPECT_TRUE(D.positions_are_frozen());
    // The headings of the halves are written all the same.
    for (edge e : D.adj_edges(x)) {
      // Edge 1 is the right side, running north, so both halves must be vertical with opposite
      // headings at their two ends.
      EXPECT_EQ(heading_from(D, e, x), D.opposite_heading(heading_from(D, e, D.opposite(x, e))));
      EXPECT_EQ(D.slope_of_edge(e), VERTICAL);
    }
  }
}

TEST(DimeNewNodeDeath, ABentEdgeIsRefusedByTheOrthogonalSplit) {
  D_ D = three_bends();
  // The refusal comes from the orthogonal base class, so the expected text carries that class's
  // prefix.
  EXPECT_DEATH(D.new_node(edge_of(D, 0, 4), AUTO_ID),
               fatal("orth_plan_undi_graph::new_node(node,edge) : the edge has some bends."));
}

// ---------------------------------------------------------------- a node at a distance on an edge

TEST(DimeNewNodeAtDistance, EveryEdgeFromEitherEndUpToItsLength) {
  const sketch S = rectangle(0, 0, 4, 4);
  for (int j = 0; j < 4; ++j)
    for (int from_end = 0; from_end < 2; ++from_end)
      for (int dist : {1, 3, 4}) {
        D_ D = placed(S);
        const int a = from_end == 0 ? S.edges[j].first : S.edges[j].second;
        const int b = from_end == 0 ? S.edges[j].second : S.edges[j].first;
        const pt pa = S.at[a], pb = S.at[b];
        // Each of dx and dy is the sign of the difference, -1, 0 or 1. For example, edge 1 taken
        // from node 2 goes from (4,4) to (4,0), so dy is -1, and distance 3 places x at (4,1).
        const int dx = (pb.first > pa.first) - (pb.first < pa.first);
        const int dy = (pb.second > pa.second) - (pb.second < pa.second);
        const node x = D.new_node(D.find_edge(j), D.find_node(a), dist, 20);
        EXPECT_EQ(D.id(x), 20);
        EXPECT_EQ(at(D, x), pt(pa.first + dist * dx, pa.second + dist * dy)) << j << " " << a << " " << dist;
        EXPECT_EQ(at(D, a), pa);
        EXPECT_EQ(at(D, b), pb);
        // A distance equal to the edge length puts x on the far end's point. Only the positions
        // are checked then, and the certificates are skipped.
        if (dist == 4) {
          EXPECT_EQ(at(D, x), pb);  // the other end's point: accepted
          continue;
        }
        EXPECT_TRUE(placed_consistently(D)) << j << " " << a << " " << dist;
        EXPECT_TRUE(is_dimensioned(D));
      }
}

TEST(DimeNewNodeAtDistanceDeath, RoomEndsBendsAndNegativeDistances) {
  const char* const prefix = "dime_orth_plan_undi_graph::new_node (v,e,dist) : ";
  struct row {
    std::function<void()> call;
    std::string message;
  };
  // Row cases: edge 1 of the 4 by 3 rectangle is 3 long, so a distance of 4 is refused. Edge 0 is
  // 4 long, so 5 is refused. Node 2 is not an end of edge 0. The three-bend edge is refused. A
  // negative distance is refused.
  const std::vector<row> rows = {
      {[] {
         D_ D = placed(rectangle(0, 0, 4, 3));
         D.new_node(D.find_edge(1), D.find_node(1), 4);
       },
       "no free space for adding node"},
      {[] {
         D_ D = placed(rectangle(0, 0, 4, 3));
         D.new_node(D.find_edge(0), D.find_node(1), 5);
       },
       "no free space for adding node"},
      {[] {
         D_ D = placed(rectangle(0, 0, 4, 3));
         D.new_node(D.find_edge(0), D.find_node(2), 1);
       },
       "invalid pair node,edge"},
      {[] {
         D_ D = three_bends();
         D.new_node(edge_of(D, 0, 4), D.find_node(0), 1);
       },
       "edge has some bends"},
      {[] {
         D_ D = placed(rectangle(0, 0, 4, 3));
         D.new_node(D.find_edge(0), D.find_node(0), -1);
       },
       "negative distance"},
  };
  // Each row's lambda builds its own graph, so the graph lives inside the death subprocess and no
  // row affects another.
  for (const row& r : rows) EXPECT_DEATH(r.call(), fatal(prefix + r.message)) << r.message;
}

// ---------------------------------------------------------------- a new leaf in a heading

TEST(DimeNewLeaf, TheNodeAtFiveFiveGoesWest) {
  D_ D = placed(path({{5, 5}, {5, 7}}));
  const node v = D.find_node(0);
  // The arguments are the node, the heading, the distance, the new node's id and the new edge's
  // id, as the two lookups below confirm.
  const node x = D.new_node(v, WEST, 2, 8, 9);
  EXPECT_EQ(D.id(x), 8);
  EXPECT_EQ(at(D, x), pt(3, 5));
  const edge e = D.find_edge(9);
  ASSERT_NE(e, NULL_EDGE);
  EXPECT_EQ(heading_from(D, e, v), WEST);
  EXPECT_EQ(heading_from(D, e, x), EAST);
  EXPECT_TRUE(placed_consistently(D));
  EXPECT_TRUE(is_dimensioned(D));
}

TEST(DimeNewLeaf, EveryFreeHeadingOfLeavesTeesAndCorners) {
  struct row {
    sketch S;
    int v;
    heading_type dir;
    pt want;
  };
  const sketch leaf = path({{5, 5}, {5, 7}});
  const sketch tee{{{0, 0}, {0, 2}, {2, 0}, {0, -2}}, {{0, 1}, {0, 2}, {0, 3}}};
  // Each wanted point is three units from v in the given direction. The tee's node 0 uses north,
  // east and south, leaving only west. Rectangle corner 0 uses east and north. Corner 2 at (4,4)
  // uses south and west.
  const std::vector<row> rows = {{leaf, 0, EAST, {8, 5}},
                                 {leaf, 0, SOUTH, {5, 2}},
                                 {leaf, 0, WEST, {2, 5}},
                                 {leaf, 1, NORTH, {5, 10}},
                                 {leaf, 1, WEST, {2, 7}},
                                 {tee, 0, WEST, {-3, 0}},
                                 {tee, 2, NORTH, {2, 3}},
                                 {rectangle(0, 0, 4, 4), 0, SOUTH, {0, -3}},
                                 {rectangle(0, 0, 4, 4), 2, EAST, {7, 4}}};
  for (const row& r : rows) {
    D_ D = placed(r.S);
    const node v = D.find_node(r.v);
    const node x = D.new_node(v, r.dir, 3);
    EXPECT_EQ(at(D, x), r.want) << r.v << " " << r.dir;
    // The new leaf has exactly one edge, so first_adj_edge finds it, and its heading from v must
    // equal the requested direction.
    EXPECT_EQ(heading_from(D, D.first_adj_edge(x), v), r.dir);
    EXPECT_TRUE(placed_consistently(D)) << r.v << " " << r.dir;
    EXPECT_TRUE(is_dimensioned(D)) << r.v << " " << r.dir;
  }
}

TEST(DimeNewLeafDeath, DirectionsThatAreNoneOrTakenAndNodesWithoutHeadings) {
  const char* const prefix = "dime_orth_plan_undi_graph::new_node (v,dir,dist) : ";
  struct row {
    heading_type dir;
    int dist;
    bool unheaded;
    std::string message;
  };
  // The values 5 and -1 lie outside the headings and NO_HEADING is refused as well. NORTH is taken
  // by the edge to node 1.
  const row rows[] = {
      {5, 1, false, "invalid direction dir"},          {-1, 1, false, "invalid direction dir"},
      {NO_HEADING, 1, false, "invalid direction dir"}, {NORTH, 1, false, "dir is already used by an edge"},
      {EAST, -2, false, "negative distance"},          {EAST, 1, true, "no edge of v has a heading"}};
  for (const row& r : rows) {
    D_ D = placed(path({{5, 5}, {5, 7}}));
    const node v = D.find_node(0);
    if (r.unheaded)
      D.set_heading_of_border_step(D.border_step_moving_along_edge(D.first_adj_edge(v), v), NO_HEADING);
    EXPECT_DEATH(D.new_node(v, r.dir, r.dist), fatal(prefix + r.message)) << r.message;
  }
}

// ---------------------------------------------------------------- straight edges

TEST(DimeStraightEdge, VerticalAndHorizontalEdgesInEitherOrder) {
  struct row {
    sketch S;
    int a, b;   // joined in both orders
    int first;  // the upper or western end
    heading_type from_first;
  };
  // In row 1 nodes 3 (2,7) and 0 (2,3) share x, and the upper node 3 heads south. In row 2 nodes 0
  // (3,2) and 3 (7,2) share y, and the western node 0 heads east.
  const row rows[] = {
      {path({{2, 3}, {6, 3}, {6, 7}, {2, 7}}), 3, 0, 3, SOUTH},
      {path({{3, 2}, {3, 6}, {7, 6}, {7, 2}}), 0, 3, 0, EAST},
      // A node with edges on three sides still has room.
      {sketch{{{0, 0}, {0, 4}, {4, 4}, {4, 0}, {-2, 0}, {0, -2}}, {{0, 1}, {1, 2}, {2, 3}, {0, 4}, {0, 5}}},
       0, 3, 0, EAST}};
  for (const row& r : rows)
    for (bool swapped : {false, true}) {
      D_ D = placed(r.S);
      const std::map<int, pt> before = all_positions(D);
      const int faces = D.number_of_faces();
      // Both argument orders must give the same headings, because the expected heading is fixed
      // relative to the upper or western end.
      const int v = swapped ? r.b : r.a, w = swapped ? r.a : r.b;
      const edge e = D.new_straight_edge(D.find_node(v), D.find_node(w), 30);
      EXPECT_EQ(D.id(e), 30);
      EXPECT_EQ(D.number_of_bends(e), 0);
      const node first = D.find_node(r.first);
      EXPECT_EQ(heading_from(D, e, first), r.from_first);
      EXPECT_EQ(heading_from(D, e, D.opposite(first, e)), D.opposite_heading(r.from_first));
      // The new edge closes a cycle, so it adds exactly one face.
      EXPECT_EQ(D.number_of_faces(), faces + 1);
      EXPECT_EQ(all_positions(D), before);
      EXPECT_TRUE(placed_consistently(D));
      EXPECT_TRUE(is_dimensioned(D));
    }
}

TEST(DimeStraightEdgeDeath, OverlapsMisalignmentsAndBusySides) {
  struct row {
    sketch S;
    int v, w;
    std::string message;
  };
  const std::string busy = "dime_orth_plan_undi_graph::new_straight_node (v,w,id) : ";
  // Each path makes the facing side of the relevant end busy. For example, in the first path node
  // 0 at (0,4) is the higher end, and its south side already holds the edge to (0,3). The last
  // row's ends share neither coordinate. The patterns must match the emitted texts character for
  // character.
  const std::vector<row> rows = {
      {path({{0, 4}, {0, 3}, {2, 3}, {2, 0}, {0, 0}}), 0, 4,
       busy + "highest between v and w, the south direction is busy (or disconnected!)"},
      {path({{0, 0}, {0, 1}, {2, 1}, {2, 4}, {0, 4}}), 0, 4,
       busy + "lowest between v and w, the north direction is busy (or disconnected!)"},
      {path({{0, 0}, {1, 0}, {1, 2}, {4, 2}, {4, 0}}), 0, 4,
       busy + "westmost between v and w, the east direction is busy (or disconnected!)"},
      {path({{0, 0}, {0, 2}, {3, 2}, {3, 0}, {4, 0}}), 0, 4,
       busy + "eastmost between v and w, the west direction is busy (or disconnected!)"},
      {path({{0, 0}, {0, 2}, {3, 2}, {3, 5}}), 0, 3,
       "dime_orth_plan_undi_graph::new_straight_edge (v,w,id) : v and w should have either the same x "
       "coordinte "
       "or y coordinate"}};
  for (const row& r : rows) {
    D_ D = placed(r.S);
    EXPECT_DEATH(D.new_straight_edge(D.find_node(r.v), D.find_node(r.w)), fatal(r.message)) << r.message;
  }
  D_ D = placed(path({{0, 0}, {0, 2}, {3, 2}, {3, 0}}));
  // Node 3 now shares no coordinate with node 0 either, yet the overlap message is expected. The
  // overlap check therefore runs before the alignment check.
  D.set_position_of_node(D.find_node(3), point(0.5, 0.75));
  EXPECT_DEATH(D.new_straight_edge(D.find_node(0), D.find_node(3)),
               fatal("dime_orth_plan_undi_graph::new_straight_edge (v,w) : nodes overlap"));
}

// ---------------------------------------------------------------- chains of unit edges

TEST(DimeChain, AlignedNodesJoinedByUnitEdges) {
  struct row {
    sketch S;
    int v, w;
    std::vector<pt> chain;
  };
  const sketch up = path({{0, 0}, {2, 0}, {2, 4}, {0, 4}});
  const sketch across = path({{0, 0}, {0, 2}, {3, 2}, {3, 0}});
  // Node 0 (0,0) and node 3 (0,4) are four apart, so three nodes are added in order from v to w.
  // In the last row the ends are one unit apart, so no node is added and a single edge joins them.
  const row rows[] = {{up, 0, 3, {{0, 1}, {0, 2}, {0, 3}}},
                      {up, 3, 0, {{0, 3}, {0, 2}, {0, 1}}},
                      {across, 0, 3, {{1, 0}, {2, 0}}},
                      {across, 3, 0, {{2, 0}, {1, 0}}},
                      {path({{0, 0}, {0, 2}, {1, 2}, {1, 0}}), 0, 3, {}}};
  for (const row& r : rows) {
    D_ D = placed(r.S);
    const int edges = D.number_of_edges();
    list<node> chain;
    // The node placed here first shows that the call appends to the caller's list rather than
    // replacing its contents.
    chain.append(D.find_node(1));  // kept: the new nodes are appended
    const edge last = D.attach_nodes_by_chain(D.find_node(r.v), D.find_node(r.w), chain);
    ASSERT_EQ(chain.size(), int(r.chain.size()) + 1);
    EXPECT_EQ(chain.front(), D.find_node(1));
    chain.pop();
    std::vector<pt> got;
    for (node u : chain) got.push_back(at(D, u));
    EXPECT_EQ(got, r.chain);
    // A chain of n new nodes adds n + 1 edges.
    EXPECT_EQ(D.number_of_edges(), edges + int(r.chain.size()) + 1);
    EXPECT_TRUE(D.node_belongs_to_edge(D.find_node(r.w), last));
    // The returned edge is the one that reaches w, starting from the last new node, or from v
    // itself when no node was added.
    EXPECT_EQ(D.opposite(D.find_node(r.w), last), chain.empty() ? D.find_node(r.v) : chain.back());
    // Every edge of the chain is one unit long and straight.
    node u = D.find_node(r.v);
    for (node c : chain) {
      // Each chain node is found by the heading that leads to it from its predecessor. Every link
      // is therefore checked for both direction and length.
      const edge e = D.find_edge_leaving_node_with_heading(u, heading_between(at(D, u), at(D, c)));
      ASSERT_NE(e, NULL_EDGE);
      EXPECT_EQ(D.opposite(u, e), c);
      EXPECT_EQ(D.length_of_edge(e), 1);
      u = c;
    }
    EXPECT_EQ(D.length_of_edge(last), 1);
    EXPECT_TRUE(placed_consistently(D));
    EXPECT_TRUE(is_dimensioned(D));
  }
}

TEST(DimeChainDeath, OverlappingAndUnalignedNodes) {
  D_ D = placed(path({{0, 0}, {0, 2}, {3, 2}, {3, 5}}));
  list<node> chain;
  EXPECT_DEATH(D.attach_nodes_by_chain(D.find_node(0), D.find_node(3), chain),
               fatal("dime_orth_plan_undi_graph::attach_nodes_by_chain: nodes not aligned"));
  // Moving node 3 close to the origin makes the second call report overlap instead of
  // misalignment.
  D.set_position_of_node(D.find_node(3), point(0.2, 0.9));
  EXPECT_DEATH(D.attach_nodes_by_chain(D.find_node(0), D.find_node(3), chain),
               fatal("dime_orth_plan_undi_graph::attach_nodes_by_chain: nodes overlap"));
}

// ---------------------------------------------------------------- welds

namespace {

// (0,0) 0, (0,2) 1 bend, (2,2) 2 straight, (4,2) 3 bend, (4,4) 4, (-2,4) 5,
// (-2,0) 6: node 2 sits between two bent edges, node 4 at a corner.
D_ weld_polygon() {
  // Welding nodes 1 and 3 leaves edges 0-2 with bend (0,2), 2-4 with bend (4,2), and then 4-5, 5-6
  // and 6-0.
  return placed(closed_polygon({{0, 0}, {0, 2}, {2, 2}, {4, 2}, {4, 4}, {-2, 4}, {-2, 0}}), {1, 3});
}

}  // namespace

TEST(DimeWeld, AStraightCornerAddsNoBendPointAndARightAngleAddsOne) {
  struct row {
    int v, a, b;  // welded node and the ends of the welded edge
    std::vector<pt> from_a;
  };
  // Welding node 2 at (2,2) joins its collinear neighbours' segments, so only the two existing
  // bends remain. Welding node 4 turns its corner (4,4) into a new bend after (4,2).
  const row rows[] = {{2, 0, 4, {{0, 2}, {4, 2}}}, {4, 2, 5, {{4, 2}, {4, 4}}}};
  for (const row& r : rows) {
    D_ D = weld_polygon();
    const int edges = D.number_of_edges();
    const edge e = D.weld_edges_at_node(D.find_node(r.v));
    // The welded node is deleted, so its id no longer resolves.
    EXPECT_EQ(D.find_node(r.v), NULL_NODE);
    EXPECT_EQ(D.number_of_edges(), edges - 1);
    const node a = D.find_node(r.a);
    ASSERT_TRUE(D.node_belongs_to_edge(a, e));
    EXPECT_EQ(D.opposite(a, e), D.find_node(r.b));
    EXPECT_EQ(points(D.position_of_bends_along_edge(e, a)), r.from_a) << r.v;
    EXPECT_TRUE(placed_consistently(D)) << r.v;
  }
}

TEST(DimeWeldDeath, ANodeOfAnotherDegree) {
  D_ D = placed(grid(2, 3));
  // The weld is refused for node 1 of this grid, which does not have degree 2.
  EXPECT_DEATH(D.weld_edges_at_node(D.find_node(1)),
               fatal("dime_orth_plan_undi_graph::weld_edges_at_node : degree of node is not 2"));
}

// ---------------------------------------------------------------- bends turned into nodes

TEST(DimeReplaceBends, AnEdgeWithThreeBendsBecomesFourStraightEdges) {
  D_ D = three_bends();
  const edge e = edge_of(D, 0, 4);
  // The reference list is taken from the source end, the same end that the bend nodes in N are
  // later compared against.
  const std::vector<pt> from_source = points(D.position_of_bends_along_edge(e, D.source(e)));
  // The caller's lists keep what they held; the edge split leaves E.
  const edge other = edge_of(D, 4, 5);
  list<node> N;
  list<edge> E;
  E.append(other);
  E.append(e);
  // Afterwards E holds other followed by the four straight pieces, and e itself is gone. N holds
  // the three bend nodes ordered from the source.
  D.replace_bends_with_nodes(e, N, E);
  std::vector<pt> got;
  for (node x : N) got.push_back(at(D, x));
  EXPECT_EQ(got, from_source);
  ASSERT_EQ(E.size(), 5);
  EXPECT_EQ(E.front(), other);
  E.pop();
  for (edge g : E) {
    EXPECT_EQ(D.find_edge(D.id(g)), g);
    EXPECT_EQ(D.number_of_bends(g), 0);
  }
  // The three edges lose the bent one and gain four straight ones, giving six.
  EXPECT_EQ(D.number_of_edges(), 6);
  EXPECT_EQ(D.number_of_bends(), 0);
  EXPECT_TRUE(placed_consistently(D));
  EXPECT_TRUE(is_dimensioned(D));
}

TEST(DimeReplaceBends, TheKthBendFromEitherEnd) {
  const std::vector<pt> from_A = {{0, 2}, {3, 2}, {3, 4}};
  for (int end : {0, 4})
    for (int k = 1; k <= 3; ++k) {
      D_ D = three_bends();
      const node v = D.find_node(end);
      const edge e = edge_of(D, 0, 4);
      list<node> N;
      list<edge> E;
      // The preloaded node shows that the call appends, and the new node must come last.
      N.append(D.find_node(5));
      const node x = D.replace_bend_with_node(e, v, k, N, E);
      EXPECT_EQ(x, N.back());
      // From node 4 the bends are counted in reverse. For example, k = 1 gives (3,4), the last
      // bend seen from node 0.
      const pt want = end == 0 ? from_A[k - 1] : from_A[3 - k];
      EXPECT_EQ(at(D, x), want) << end << " " << k;
      // k - 1 bend points stay on the piece at v, the rest on the other.
      edge ev = NULL_EDGE, ew = NULL_EDGE;
      // This sorts the two edges at x into the piece that reaches v and the piece that reaches the
      // far end.
      for (edge g : D.adj_edges(x)) (D.opposite(x, g) == v ? ev : ew) = g;
      ASSERT_NE(ev, NULL_EDGE);
      ASSERT_NE(ew, NULL_EDGE);
      // For example, with k = 2 from node 0, the piece 0-x keeps bend (0,2), x lies at (3,2), and
      // the piece x-4 keeps (3,4).
      EXPECT_EQ(D.position_of_bends_along_edge(ev, v).size(), k - 1);
      EXPECT_EQ(D.position_of_bends_along_edge(ew, x).size(), 3 - k);
      EXPECT_TRUE(placed_consistently(D)) << end << " " << k;
    }
}

TEST(DimeReplaceBends, EveryEdgeOfTheGraphOrOfAFace) {
  // Two bent edges between A and B: three bends on one, one on the other.
  const sketch S = closed_polygon({{0, 0}, {0, 2}, {3, 2}, {3, 4}, {5, 4}, {5, 0}});
  for (bool by_face : {false, true}) {
    // Welding nodes 1, 2, 3 and 5 leaves two edges between nodes 0 and 4: one with three bends,
    // and one with the single bend (5,0). The outer face touches both, so both variants must
    // replace all four bends.
    D_ D = placed(S, {1, 2, 3, 5});
    ASSERT_EQ(D.number_of_edges(), 2);
    list<node> N;
    list<edge> E;
    if (by_face)
      D.replace_bends_with_nodes(D.external_face(), N, E);
    else
      D.replace_bends_with_nodes(N, E);
    EXPECT_EQ(N.size(), 4);
    // Four bends on two edges become six straight edges.
    EXPECT_EQ(E.size(), 6);
    EXPECT_EQ(D.number_of_edges(), 6);
    EXPECT_EQ(D.number_of_bends(), 0);
    EXPECT_EQ(all_positions(D).size(), 6u);
    EXPECT_TRUE(placed_consistently(D));
    EXPECT_TRUE(is_dimensioned(D));
  }
}

TEST(DimeReplaceBends, AFaceTouchesOnlyItsOwnEdges) {
  // Left of B (5,4) - C (5,0) the edge A-B with three bends, right of it the
  // edge 6 (8,0) - B with one bend at (8,4).
  sketch S;
  S.at = {{0, 0}, {0, 2}, {3, 2}, {3, 4}, {5, 4}, {5, 0}, {8, 0}, {8, 4}};
  S.edges = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {5, 6}, {6, 7}, {7, 4}};
  // Welding node 7 leaves edge 6-4 with its single bend (8,4). The left face is bounded by 0-4,
  // 4-5 and 5-0.
  D_ D = placed(S, {1, 2, 3, 7});
  ASSERT_TRUE(placed_consistently(D));
  face left = NULL_FACE;
  for (face f : D.all_faces())
    if (f != D.external_face() && D.node_belongs_to_face(D.find_node(0), f)) left = f;
  ASSERT_NE(left, NULL_FACE);
  list<node> N;
  list<edge> E;
  // Only the three bends of the left face's edges are replaced. The edge on the right keeps its
  // own bend.
  D.replace_bends_with_nodes(left, N, E);
  EXPECT_EQ(N.size(), 3);
  EXPECT_EQ(D.number_of_bends(), 1);
  const edge right = edge_of(D, 6, 4);
  ASSERT_NE(right, NULL_EDGE);
  EXPECT_EQ(points(D.position_of_bends_along_edge(right, D.find_node(6))), (std::vector<pt>{{8, 4}}));
  EXPECT_TRUE(placed_consistently(D));
}

TEST(DimeReplaceBendsDeath, ABendBeyondTheLastAndANodeOffTheEdge) {
  D_ D = three_bends();
  const edge e = edge_of(D, 0, 4);
  list<node> N;
  list<edge> E;
  // The edge has three bends, so k = 4 is out of range.
  EXPECT_DEATH(D.replace_bend_with_node(e, D.find_node(0), 4, N, E),
               fatal("dime_orth_plan_undi_graph::replace_bend_with_node : invalid bend position"));
  // Node 5 is not an end of e. The failure is reported by the lookup that the replacement uses,
  // under that lookup's name.
  EXPECT_DEATH(D.replace_bend_with_node(e, D.find_node(5), 1, N, E),
               fatal("dime_orth_plan_undi_graph::position_of_bends_along_edge : invalid node or edge"));
  // k = 0 reaches the base class check, which carries its own message.
  EXPECT_DEATH(D.replace_bend_with_node(e, D.find_node(0), 0, N, E),
               fatal("orth_plan_undi_graph::replace_bend_with_node(edge,node,int) : invalid seg_num."));
}

// ---------------------------------------------------------------- dummies of compaction

namespace {

// The square 0 (0,0), 2 (4,0), 3 (4,4), 5 (0,4) with dummy nodes 1 (2,0) and 4
// (2,4) on its bottom and top sides, joined through the dummy node 6 (2,2)
// by dummy edges; nodes 7 (6,0) and 8 (6,2) hang off node 2 by dummy edges.
D_ with_dummies() {
  sketch S;
  S.at = {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {2, 4}, {0, 4}, {2, 2}, {6, 0}, {6, 2}};
  S.edges = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {1, 6}, {6, 4}, {2, 7}, {7, 8}};
  D_ D = placed(S);
  // Marker 2 tags the nodes and edges that the removal treats as dummies. These are the four edges
  // 1-6, 6-4, 2-7 and 7-8.
  for (int v : {1, 4, 6, 7, 8}) D.mark(D.find_node(v), 2);
  for (int e : {6, 7, 8, 9}) D.mark(D.find_edge(e), 2);
  return D;
}

}  // namespace

TEST(DimeRemoveDummies, DummiesGoAndTheNodesOnRealEdgesAreWelded) {
  D_ D = with_dummies();
  D.remove_dummy_nodes_and_edges();
  // Nodes 7 and 8 and the dummy edges disappear. Nodes 1 and 4 then have degree 2 on real edges
  // and are welded away, which leaves the square.
  EXPECT_EQ(D.number_of_nodes(), 4);
  EXPECT_EQ(D.number_of_edges(), 4);
  EXPECT_EQ(D.number_of_faces(), 2);
  for (int v : {0, 2, 3, 5}) ASSERT_NE(D.find_node(v), NULL_NODE);
  EXPECT_EQ(at(D, 2), pt(4, 0));
  EXPECT_EQ(at(D, 5), pt(0, 4));
  // Nodes 1 and 4 sat on straight sides, so welding them leaves no bend point.
  EXPECT_EQ(D.number_of_bends(), 0);
  for (edge e : D.edges()) EXPECT_TRUE(D.position_of_bends_along_edge(e, D.source(e)).empty());
  EXPECT_TRUE(placed_consistently(D));
  EXPECT_TRUE(is_dimensioned(D));
}

TEST(DimeRemoveDummies, BendNodesBecomeBendPoints) {
  D_ D = with_dummies();
  // Marker 1 makes node 3 a bend node, so it is welded into the bend point (4,4) of the edge from
  // node 2 to node 5.
  D.mark(D.find_node(3), 1);
  D.remove_dummy_nodes_and_edges();
  EXPECT_EQ(D.number_of_nodes(), 3);
  EXPECT_EQ(D.number_of_edges(), 3);
  const edge e = edge_of(D, 2, 5);
  ASSERT_NE(e, NULL_EDGE);
  EXPECT_EQ(points(D.position_of_bends_along_edge(e, D.find_node(2))), (std::vector<pt>{{4, 4}}));
  EXPECT_TRUE(placed_consistently(D));
}

TEST(DimeRemoveDummies, AGraphWithoutMarkersStaysAsItIs) {
  D_ D = weld_polygon();
  const std::map<int, pt> before = all_positions(D);
  const int edges = D.number_of_edges();
  D.remove_dummy_nodes_and_edges();
  EXPECT_EQ(all_positions(D), before);
  EXPECT_EQ(D.number_of_edges(), edges);
}

TEST(DimeRemoveDummiesDeath, AKeptDummyOfAnotherDegreeStopsTheWeld) {
  // Node 4 of the grid lies on real edges only, four of them.
  D_ D = placed(grid(3, 3));
  // This marked node still has four real edges after removal, so the weld performed during removal
  // fails.
  D.mark(D.find_node(4), 2);
  EXPECT_DEATH(D.remove_dummy_nodes_and_edges(),
               fatal("dime_orth_plan_undi_graph::weld_edges_at_node : degree of node is not 2"));
}

TEST(DimeRemoveDummies, AfterDimensioningOnlyTheGraphItselfIsLeft) {
  const undi_graph graphs[] = {kgl_test::make_graph(3, kgl_test::path_edges(3)),
                               kgl_test::make_graph(4, kgl_test::complete_edges(4)), kgl_test::make_wheel(4),
                               kgl_test::random_planar_degree4(3, 4, 7)};
  for (int algorithm : {21, 30})
    for (const undi_graph& G : graphs) {
      // The second argument selects the dimensioning algorithm. Both 21 and 30 must leave only the
      // graph and its forks after dummy removal.
      D_ D(G, algorithm);
      D.remove_dummy_nodes_and_edges();
      // What stays besides the graph are the forks of thick edges, each with
      // the piece of edge it splits off.
      int forks = 0;
      for (node v : D.nodes())
        if (G.find_node(D.id(v)) == NULL_NODE) {
          EXPECT_TRUE(D.node_has_marker(v, 39)) << D.id(v);
          ++forks;
        }
      EXPECT_EQ(D.number_of_nodes(), G.number_of_nodes() + forks);
      EXPECT_EQ(D.number_of_edges(), G.number_of_edges() + forks);
      for (node v : G.nodes()) EXPECT_NE(D.find_node(G.id(v)), NULL_NODE);
      for (edge e : G.edges()) EXPECT_NE(D.find_edge(G.id(e)), NULL_EDGE);
      EXPECT_TRUE(D.nodes_with_marker(1).empty());
      EXPECT_TRUE(D.nodes_with_marker(2).empty());
      EXPECT_TRUE(D.edges_with_marker(2).empty());
      EXPECT_TRUE(placed_consistently(D));
      // Turned into nodes again, every bend point is a node of a straight drawing.
      list<node> N;
      list<edge> E;
      // Bend points are turned into nodes first, because is_dimensioned is checked on a drawing
      // made only of straight edges.
      D.replace_bends_with_nodes(N, E);
      EXPECT_TRUE(is_dimensioned(D));
    }
}

// ---------------------------------------------------------------- new edges

TEST(DimeNewEdge, AStraightEdgeMovesNothing) {
  D_ D = placed(path({{2, 3}, {6, 3}, {6, 7}, {2, 7}}));
  const std::map<int, pt> before = all_positions(D);
  const node v = D.find_node(3), w = D.find_node(0);
  // The edge arguments give a neighbouring edge of v and of w. Nodes 3 (2,7) and 0 (2,3) share x,
  // so the edge is straight and vertical.
  const edge e = D.new_edge(v, D.first_adj_edge(v), w, D.first_adj_edge(w), 12);
  EXPECT_EQ(D.id(e), 12);
  ASSERT_EQ(D.number_of_bends(e), 0);
  EXPECT_EQ(heading_from(D, e, v), SOUTH);
  EXPECT_EQ(heading_from(D, e, w), NORTH);
  EXPECT_EQ(all_positions(D), before);
  EXPECT_TRUE(placed_consistently(D));
  EXPECT_TRUE(is_dimensioned(D));
}

TEST(DimeNewEdge, ByFaceOrNoneWhenTheFaceMissesAnEnd) {
  D_ D = placed(grid(2, 3));
  face left = NULL_FACE;
  for (face f : D.all_faces())
    if (f != D.external_face() && !D.node_belongs_to_face(D.find_node(2), f)) left = f;
  ASSERT_NE(left, NULL_FACE);
  const int edges = D.number_of_edges();
  // The face does not hold both ends, so the call returns NULL_EDGE and adds nothing.
  EXPECT_EQ(D.new_edge(D.find_node(0), D.find_node(2), left), NULL_EDGE);
  EXPECT_EQ(D.number_of_edges(), edges);
}

TEST(DimeNewEdge, ABentEdgeWithFrozenPositionsGetsOriginBendPoints) {
  D_ D = placed(rectangle(0, 0, 4, 4));
  freeze(D);
  const std::map<int, pt> before = all_positions(D);
  // Opposite corners in the outer face cannot be joined straight, so the edge needs bends.
  const edge e = D.new_edge(D.find_node(0), D.find_node(2), D.external_face(), 7);
  ASSERT_NE(e, NULL_EDGE);
  EXPECT_EQ(D.id(e), 7);
  const int bends = D.number_of_bends(e);
  EXPECT_GT(bends, 0);
  // With frozen positions, every bend point of the new edge is left at the origin while the old
  // nodes stay where they were.
  EXPECT_EQ(points(D.position_of_bends_along_edge(e, D.source(e))), std::vector<pt>(bends, pt(0, 0)));
  EXPECT_EQ(all_positions(D), before);
  // Both new steps are headed from the corner before them.
  for (node v : {D.find_node(0), D.find_node(2)}) {
    const border_step s = D.border_step_moving_along_edge(e, v);
    // Each new step starts in the heading that the preceding step of its face ends with, and that
    // heading is never NO_HEADING.
    EXPECT_EQ(D.initial_heading_of_border_step(s), D.heading_after_border_step(D.cyclic_pred_border_step(s)));
    EXPECT_NE(D.initial_heading_of_border_step(s), NO_HEADING);
  }
}

TEST(DimeNewEdge, ABentEdgeDimensionsEverythingAnew) {
  D_ D = placed(rectangle(0, 0, 4, 4));
  const edge e = D.new_edge(D.find_node(0), D.find_node(2), D.external_face(), 7);
  ASSERT_NE(e, NULL_EDGE);
  EXPECT_EQ(D.id(e), 7);
  EXPECT_FALSE(D.positions_are_frozen());
  // Dimensioning anew leaves dummies behind. Once they are removed, the four corners and five
  // edges must remain.
  D.remove_dummy_nodes_and_edges();
  EXPECT_TRUE(placed_consistently(D));
  EXPECT_EQ(D.number_of_nodes(), 4);
  EXPECT_EQ(D.number_of_edges(), 5);
}

// ---------------------------------------------------------------- deletion

TEST(DimeDelEdge, TheRestKeepsHeadingsAndPositions) {
  D_ D = placed(grid(3, 3));
  const std::map<int, pt> before = all_positions(D);
  // Deleting edges 4-5 and 1-4 must leave every position and heading of the rest unchanged.
  D.del_edge(edge_of(D, 4, 5));
  D.del_edge(edge_of(D, 1, 4));
  EXPECT_EQ(all_positions(D), before);
  EXPECT_TRUE(placed_consistently(D));
  EXPECT_TRUE(is_dimensioned(D));
}

// ---------------------------------------------------------------- a certificate over chains of edits

TEST(DimeEditChains, HeadingsAndPositionsStayConsistentThroughEdits) {
  for (const pt& size : {pt{2, 2}, pt{3, 3}, pt{2, 4}, pt{4, 3}}) {
    const sketch S = grid(size.first, size.second);
    const orth_plan_undi_graph O = orth_of(S);
    // The graph is built from its orthogonal form with algorithm 19 and a reference heading
    // derived from the sketch.
    D_ D(O, 19, reference_heading(S, O));
    ASSERT_TRUE(is_dimensioned(D));
    // Spread the drawing: four units per edge.
    for (node v : D.nodes()) D.set_position_of_node(v, point(4 * at(D, v).first, 4 * at(D, v).second));
    ASSERT_TRUE(placed_consistently(D));

    // Every edge split one unit from its source, its longer piece in the middle.
    std::vector<int> split;
    // The edge list is copied first so that edges created by the splits are not split again.
    const list<edge> original = D.all_edges();
    for (edge e : original) {
      const node s = D.source(e), t = D.target(e);
      // Splitting one unit from the source leaves a piece of length 3 toward the target, and that
      // piece is found next.
      const node x = D.new_node(e, s, 1);
      split.push_back(D.id(x));
      edge rest = NULL_EDGE;
      for (edge g : D.adj_edges(x))
        if (D.opposite(x, g) == t) rest = g;
      ASSERT_NE(rest, NULL_EDGE);
      // The length-3 piece is split at its truncated midpoint, so each original edge ends up as
      // three pieces.
      split.push_back(D.id(D.new_node(rest)));
    }
    ASSERT_TRUE(placed_consistently(D));
    ASSERT_TRUE(is_dimensioned(D));

    // Two leaves below the bottom corners, joined by a chain of unit edges.
    int x_max = 0;
    for (node v : D.nodes()) x_max = std::max(x_max, at(D, v).first);
    node low_left = NULL_NODE, low_right = NULL_NODE;
    for (node v : D.nodes()) {
      if (at(D, v) == pt(0, 0)) low_left = v;
      if (at(D, v) == pt(x_max, 0)) low_right = v;
    }
    ASSERT_NE(low_left, NULL_NODE);
    ASSERT_NE(low_right, NULL_NODE);
    // Both leaves hang two units below the bottom corners, at y = -2, and are x_max apart.
    const node a = D.new_node(low_left, SOUTH, 2);
    const node b = D.new_node(low_right, SOUTH, 2);
    list<node> chain;
    D.attach_nodes_by_chain(a, b, chain);
    // A gap of x_max needs x_max - 1 intermediate unit nodes.
    EXPECT_EQ(chain.size(), x_max - 1);
    ASSERT_TRUE(placed_consistently(D));
    ASSERT_TRUE(is_dimensioned(D));

    // A straight edge across the strip below the grid from the chain up to
    // the grid node at x = 4, then one chain edge gone.
    if (x_max > 4) {
      const std::vector<node> links(chain.begin(), chain.end());
      node above = NULL_NODE;
      for (node v : D.nodes())
        if (at(D, v) == pt(4, 0)) above = v;
      ASSERT_NE(above, NULL_NODE);
      const edge e = D.new_straight_edge(links[3], above);
      EXPECT_EQ(heading_from(D, e, above), SOUTH);
      ASSERT_TRUE(placed_consistently(D));
      ASSERT_TRUE(is_dimensioned(D));
    }
    // The first chain node is at (1,-2). Its edge heading east, toward (2,-2), is deleted.
    D.del_edge(D.find_edge_leaving_node_with_heading(chain.front(), EAST));
    ASSERT_TRUE(placed_consistently(D));

    // The split nodes welded back: straight corners, no bend points.
    for (int i : split) D.weld_edges_at_node(D.find_node(i));
    EXPECT_EQ(D.number_of_bends(), 0);
    EXPECT_TRUE(placed_consistently(D));
    EXPECT_TRUE(is_dimensioned(D));
  }
}

// ---------------------------------------------------------------- prints

namespace {

// Counts the flushes that reach it and keeps what is written.
class counting_buffer : public std::stringbuf {
 public:
  int syncs = 0;

 protected:
  // std::ostream::flush reaches this override through pubsync, so syncs counts the flushes made by
  // print.
  int sync() override {
    ++syncs;
    // Delegating keeps the stringbuf's own sync result and behaviour.
    return std::stringbuf::sync();
  }
};

}  // namespace

TEST(DimePrint, OtherModesPrintNothingButFlush) {
  const D_ D = placed(unit_square());
  // Modes outside those covered by the other print tests must write nothing to either output, yet
  // still flush the stream at least once.
  for (int mode : {5, -1, 17}) {
    counting_buffer buffer;
    std::ostream os(&buffer);
    testing::internal::CaptureStdout();
    D.print(mode, os);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(buffer.str(), "");
    EXPECT_GE(buffer.syncs, 1);
  }
}

TEST(DimePrint, ModeFourIsTheOrthogonalModesThenTwoAndThree) {
  const D_ D = placed(path({{0, 0}, {0, 2}, {3, 2}}), {1});
  // Standard output and the stream, each as printed.
  auto printed = [](const std::function<void(std::ostream&)>& what) {
    std::ostringstream os;
    testing::internal::CaptureStdout();
    what(os);
    return std::make_pair(testing::internal::GetCapturedStdout(), os.str());
  };
  const auto all = printed([&](std::ostream& os) { D.print(4, os); });
  std::pair<std::string, std::string> parts;
  // The qualified calls bypass this class's override to print the base class's modes 0 and 1. Mode
  // 4 must equal those two followed by modes 2 and 3, on both outputs.
  for (const auto& p : {printed([&](std::ostream& os) { D.orth_plan_undi_graph::print(0, os); }),
                        printed([&](std::ostream& os) { D.orth_plan_undi_graph::print(1, os); }),
                        printed([&](std::ostream& os) { D.print(2, os); }),
                        printed([&](std::ostream& os) { D.print(3, os); })}) {
    parts.first += p.first;
    parts.second += p.second;
  }
  EXPECT_EQ(all, parts);
  EXPECT_NE(all.second.find(" (0,2) - "), std::string::npos);
  EXPECT_EQ(all.second.find("constraint"), std::string::npos);
}

TEST(DimePrint, EdgesWithTheirEndsAndBendPoints) {
  // One edge from (0,0) through the bend (0,2) to (3,2).
  const D_ D = placed(path({{0, 0}, {0, 2}, {3, 2}}), {1});
  const edge e = D.first_edge();
  // The edge's direction is not fixed by the sketch, so the expected stream text is chosen by
  // which end is the source.
  const bool from_0 = D.id(D.source(e)) == 0;
  std::ostringstream os;
  testing::internal::CaptureStdout();
  D.print(3, os);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "-0-");
  EXPECT_EQ(os.str(),
            from_0 ? "\n\n : (0) (0,0) -  (0,2) - (3,2) (2)" : "\n\n : (2) (3,2) -  (0,2) - (0,0) (0)");
}

TEST(DimePrint, FaceLinesCarryCornersHeadingsAndBends) {
  const D_ D = placed(unit_square());
  std::ostringstream os;
  testing::internal::CaptureStdout();
  D.print(2, os);
  const std::string nodes = testing::internal::GetCapturedStdout();
  // Every face step prints a three-character marker. The unit square has two faces of four steps
  // each, which gives 24 characters.
  EXPECT_EQ(nodes.size(), 8 * 3u);  // "(i)" for each step of both faces
  const std::string text = os.str();
  // The stream must hold exactly two lines: an int face with four R steps and an ext face with
  // four L steps, each step showing one of the four headings.
  const std::string line = "\n<[0-9]+> (int : (R\\([NESW]\\) --- ){4}|ext : (L\\([NESW]\\) --- ){4})";
  EXPECT_TRUE(std::regex_match(text, std::regex(line + line))) << text;
  for (const char* h : {"(N)", "(E)", "(S)", "(W)"}) {
    const std::size_t first = text.find(h);
    ASSERT_NE(first, std::string::npos);
    // Each heading letter must occur at least twice, once for each face.
    EXPECT_NE(text.find(h, first + 1), std::string::npos) << h;  // once in each face
  }
  // A bent edge shows its bends and the heading of its first segment.
  const D_ B = placed(closed_polygon({{0, 0}, {0, 2}, {3, 2}, {3, 0}}), {1});
  std::ostringstream ob;
  testing::internal::CaptureStdout();
  B.print(2, ob);
  testing::internal::GetCapturedStdout();
  const std::string bent = ob.str();
  // Which of the two texts appears depends on the direction in which the bent edge is walked.
  EXPECT_TRUE(bent.find("(N) -R-") != std::string::npos || bent.find("(E) -L-") != std::string::npos) << bent;
}
