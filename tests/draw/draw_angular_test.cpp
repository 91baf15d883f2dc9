// The angular embedding of a drawn graph: the edge after a direction,
// insertion of an edge by the angles at both ends, re-embedding a node, and
// creation from whole records. The counter-clockwise order is checked
// against an independent sort of the neighbours by atan2.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "draw_checks.h"

using namespace draw_test;

namespace {

// A hub at the origin with one neighbour per given angle (degrees), at
// distance 10, joined in the given order; edge ids are the angles.
struct star {
  draw_undi_graph D;
  node hub;
  explicit star(const std::vector<int>& degrees) {
    hub = add_node(D, 0, 0, 1000);
    for (int a : degrees) {
      const double r = a * kit::pi / 180;
      // Exact on the axes, so that an edge along a direction is exactly along it.
      auto exact = [](double x) { return std::fabs(x) < 1e-12 ? 0.0 : x; };
      node w = add_node(D, exact(10 * std::cos(r)), exact(10 * std::sin(r)), a);
      add_edge(D, hub, w, {}, a);
    }
  }
  edge at(int degrees) const { return D.find_edge(degrees); }
};

// The edge ids around v as the drawing orders them counter-clockwise, each
// edge by the direction of its far end's centre, read from the smallest id.
std::vector<int> ccw_by_atan2(const draw_undi_graph& D, node v) {
  std::vector<std::pair<double, int>> by_angle;
  const point c = D.center(v);
  for (edge e : D.adj_edges(v)) {
    const point w = D.center(D.opposite(v, e));
    by_angle.push_back({std::atan2(w.ycoord() - c.ycoord(), w.xcoord() - c.xcoord()), D.id(e)});
  }
  std::sort(by_angle.begin(), by_angle.end());
  std::vector<int> ids;
  for (auto& p : by_angle) ids.push_back(p.second);
  auto k = std::min_element(ids.begin(), ids.end());
  std::rotate(ids.begin(), k, ids.end());
  return ids;
}

// ---------------------------------------------------------------- edge_after_direction

TEST(DrawAngular, EdgeAfterDirectionIsTheNearestClockwise) {
  star S({180, 0, 270, 90});
  struct {
    point d;
    int expected;
  } cases[] = {
      {point(1, 1), 0},      {point(-1, 1), 90}, {point(-5, -1), 180}, {point(1, -3), 270},
      {point(5, -0.1), 270}, {point(5, 0.1), 0}, {point(0, 3), 0},  // along the 90 edge: never that edge
      {point(-7, 0), 90},                                           // along the 180 edge
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d);
    bool ambiguous = true;
    EXPECT_EQ(S.D.id(S.D.edge_after_direction(S.hub, c.d, ambiguous)), c.expected);
    EXPECT_FALSE(ambiguous);
  }
}

TEST(DrawAngular, EdgeAfterDirectionWithoutOrWithOneEdge) {
  draw_undi_graph D;
  node v = add_node(D, 0, 0), w = add_node(D, 5, 0);
  bool ambiguous = true;
  EXPECT_EQ(D.edge_after_direction(v, point(1, 1), ambiguous), NULL_EDGE);
  EXPECT_FALSE(ambiguous);
  edge e = add_edge(D, v, w);
  // One edge answers itself, even along its own direction.
  ambiguous = true;
  EXPECT_EQ(D.edge_after_direction(v, point(9, 0), ambiguous), e);
  EXPECT_FALSE(ambiguous);
}

TEST(DrawAngular, EveryEdgeAlongTheDirectionIsAmbiguous) {
  draw_undi_graph D;
  node v = add_node(D, 0, 0);
  edge first = add_edge(D, v, add_node(D, 10, 0));
  add_edge(D, v, add_node(D, 20, 0));
  bool ambiguous = false;
  EXPECT_EQ(D.edge_after_direction(v, point(3, 0), ambiguous), first);
  EXPECT_TRUE(ambiguous);
  // A direction of length 0 is ambiguous as well.
  ambiguous = false;
  D.edge_after_direction(v, point(0, 0), ambiguous);
  EXPECT_TRUE(ambiguous);
  // Any other direction is not.
  D.edge_after_direction(v, point(0, 3), ambiguous);
  EXPECT_FALSE(ambiguous);
}

TEST(DrawAngular, TheFirstPointIsTheAnchorElseTheFirstBend) {
  draw_undi_graph D;
  node v = add_node(D, 0, 0);
  edge a = add_edge(D, v, add_node(D, 10, 0));
  edge b = add_edge(D, v, add_node(D, -10, 0));
  bool ambiguous;
  // a leaves towards 0 degrees: the nearest clockwise from 45 degrees.
  EXPECT_EQ(D.edge_after_direction(v, point(1, 1), ambiguous), a);
  // Its anchor at v points up (90 degrees): now b (180) is nearer clockwise.
  D.set_anchor_source(a, point(0, 1));
  EXPECT_EQ(D.edge_after_direction(v, point(1, 1), ambiguous), b);
  // An anchor on the centre gives way to the first bend from v: a leaves
  // downwards (270), the nearest clockwise from 300 degrees.
  D.set_anchor_source(a, point(0, 0));
  D.set_bends(a, v, [] {
    list<point> l;
    l.append(point(0, -5));
    l.append(point(10, -5));
    return l;
  }());
  EXPECT_EQ(D.edge_after_direction(v, point(1, -2), ambiguous), a);
  EXPECT_EQ(D.edge_after_direction(v, point(-1, -1), ambiguous), b);
  // From the target's side the bends are read backwards.
  edge c = add_edge(D, add_node(D, 5, 20), v);
  D.set_bends(c, v, [] {
    list<point> l;
    l.append(point(-3, 3));  // first bend from v: 135 degrees
    l.append(point(5, 3));
    return l;
  }());
  EXPECT_EQ(D.edge_after_direction(v, point(-2, 1), ambiguous), c);
  EXPECT_EQ(D.edge_after_direction(v, point(-0.2, 1), ambiguous), a);
}

// ---------------------------------------------------------------- new_edge_with_embedding

struct_draw_edge_info info_labelled(const std::string& s) {
  struct_draw_edge_info i;
  i.label = s;
  i.body_color = palette::blue;
  i.thickness = 1;
  return i;
}

TEST(DrawAngular, AnEdgeBetweenNodesWithoutEdgesIsAPlainEdge) {
  draw_undi_graph D;
  node u = add_node(D, 0, 0), w = add_node(D, 4, 4);
  struct_draw_edge_info i = info_labelled("plain");
  i.bends.append(point(0, 4));
  edge e = D.new_edge_with_embedding(u, w, i, NULL_NODE);
  ASSERT_NE(e, NULL_EDGE);
  EXPECT_EQ(D.source(e), u);
  EXPECT_EQ(D.target(e), w);
  EXPECT_FALSE(D.edge_is_directed(e));
  EXPECT_TRUE(D.edge_info(e) == i);
}

TEST(DrawAngular, AnEdgeTowardsNinetyDegreesLandsAfterTheZeroDegreeEdge) {
  star S({0, 180});
  node w = add_node(S.D, 0, 10, 90);
  edge e = S.D.new_edge_with_embedding(S.hub, w, info_labelled("up"), NULL_NODE);
  ASSERT_NE(e, NULL_EDGE);
  S.D.assign_id(e, 90);
  EXPECT_EQ(rotation_ids(S.D, S.hub), (std::vector<int>{0, 90, 180}));
  EXPECT_EQ(S.D.source(e), S.hub);
  EXPECT_EQ(S.D.label(e), "up");
}

TEST(DrawAngular, WhenOnlyTheTargetHasEdgesTheSourceStaysTheFirstNode) {
  star S({0, 180});
  node u = add_node(S.D, 0, 10);
  struct_draw_edge_info i = info_labelled("down");
  i.anchor_source = point(0, -1);  // at u
  i.anchor_target = point(0, 1);   // at the hub
  edge e = S.D.new_edge_with_embedding(u, S.hub, i, u);
  ASSERT_NE(e, NULL_EDGE);
  EXPECT_EQ(S.D.source(e), u);
  EXPECT_EQ(S.D.target(e), S.hub);
  EXPECT_EQ(S.D.start(e), u);
  EXPECT_EQ(S.D.anchor_source_point(e), point(0, 9));
  EXPECT_EQ(S.D.anchor_target_point(e), point(0, 1));
  S.D.assign_id(e, 90);
  EXPECT_EQ(rotation_ids(S.D, S.hub), (std::vector<int>{0, 90, 180}));
}

TEST(DrawAngular, BothEndsPlaceTheEdgeByTheirAngles) {
  // Two hubs side by side, each with edges up and down; the new edge between
  // them leaves the left hub at 0 degrees and the right one at 180 degrees.
  draw_undi_graph D;
  node l = add_node(D, 0, 0), r = add_node(D, 10, 0);
  add_edge(D, l, add_node(D, 0, 5), {}, 1);
  add_edge(D, l, add_node(D, 0, -5), {}, 2);
  add_edge(D, r, add_node(D, 10, 5), {}, 3);
  add_edge(D, r, add_node(D, 10, -5), {}, 4);
  edge e = D.new_edge_with_embedding(l, r, info_labelled("across"), r);
  ASSERT_NE(e, NULL_EDGE);
  D.assign_id(e, 9);
  EXPECT_EQ(cyclic_rotation_ids(D, l), (std::vector<int>{1, 2, 9}));  // up, down, right: ccw from up
  EXPECT_EQ(cyclic_rotation_ids(D, r), (std::vector<int>{3, 9, 4}));  // up, left, down
  EXPECT_EQ(ccw_by_atan2(D, l), cyclic_rotation_ids(D, l));
  EXPECT_EQ(ccw_by_atan2(D, r), cyclic_rotation_ids(D, r));
  EXPECT_EQ(D.start(e), r);
}

TEST(DrawAngular, AnAmbiguousPlaceMakesNoEdge) {
  draw_undi_graph D;
  node u = add_node(D, 0, 0);
  add_edge(D, u, add_node(D, 10, 0));
  add_edge(D, u, add_node(D, 20, 0));
  node w = add_node(D, 30, 0);
  const int edges = D.number_of_edges(), max_id = D.get_max_edge_id();
  EXPECT_EQ(D.new_edge_with_embedding(u, w, info_labelled("x"), NULL_NODE), NULL_EDGE);
  EXPECT_EQ(D.number_of_edges(), edges);
  EXPECT_EQ(D.get_max_edge_id(), max_id);
  // At the other end alone the same.
  EXPECT_EQ(D.new_edge_with_embedding(w, u, info_labelled("x"), NULL_NODE), NULL_EDGE);
  EXPECT_EQ(D.number_of_edges(), edges);
}

TEST(DrawAngular, ALoopIsAppended) {
  star S({0, 90, 180});
  struct_draw_edge_info i = info_labelled("loop");
  i.bends.append(point(3, 3));
  i.bends.append(point(-3, 3));
  edge e = S.D.new_edge_with_embedding(S.hub, S.hub, i, NULL_NODE);
  ASSERT_NE(e, NULL_EDGE);
  EXPECT_EQ(S.D.source(e), S.hub);
  EXPECT_EQ(S.D.target(e), S.hub);
  EXPECT_EQ(S.D.last_adj_edge(S.hub), e);
  EXPECT_TRUE(S.D.edge_info(e) == i);
}

TEST(DrawAngular, InsertionsInAnyOrderGiveTheCounterClockwiseOrder) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    draw_undi_graph D;
    node hub = add_node(D, 0, 0);
    std::vector<int> degrees;
    for (int a = 0; a < 360; a += 15) degrees.push_back(a);
    std::shuffle(degrees.begin(), degrees.end(), rng);
    degrees.resize(3 + round % 10);
    for (int a : degrees) {
      const double r = a * kit::pi / 180;
      node w = add_node(D, 7 * std::cos(r), 7 * std::sin(r));
      edge e = D.new_edge_with_embedding(w, hub, info_labelled("s"), NULL_NODE);
      ASSERT_NE(e, NULL_EDGE);
    }
    EXPECT_EQ(ccw_by_atan2(D, hub), cyclic_rotation_ids(D, hub)) << "round " << round;
  }
}

// ---------------------------------------------------------------- reembed_edges_at_node

TEST(DrawAngular, ReembedKeepsEveryEdgeAndOrdersThemCounterClockwise) {
  star S({200, 10, 300, 95, 160, 45, 260});
  draw_undi_graph& D = S.D;
  // Directions, markers and records to come back with.
  D.make_directed(S.at(10), D.opposite(S.hub, S.at(10)));
  D.make_directed(S.at(160), S.hub);
  D.set_label(S.at(95), "ninety-five");
  D.set_bends(S.at(300), S.hub, [] {
    list<point> l;
    l.append(point(2, -4));
    return l;
  }());
  D.set_anchor_source(S.at(45), point(0.5, 0.5));
  D.mark(S.at(260), 2);
  draw_undi_graph before(D);

  D.reembed_edges_at_node(S.hub);
  // The order of the graph itself is now the drawing's; everything else is
  // as before.
  EXPECT_EQ(ccw_by_atan2(D, S.hub), cyclic_rotation_ids(D, S.hub));
  EXPECT_EQ(cyclic_rotation_ids(D, S.hub), (std::vector<int>{10, 45, 95, 160, 200, 260, 300}));
  ASSERT_EQ(D.number_of_edges(), before.number_of_edges());
  for (edge e : before.edges()) {
    edge f = D.find_edge(before.id(e));
    ASSERT_NE(f, NULL_EDGE);
    EXPECT_EQ(D.id(D.source(f)), before.id(before.source(e)));
    EXPECT_EQ(D.id(D.target(f)), before.id(before.target(e)));
    EXPECT_EQ(D.edge_is_directed(f), before.edge_is_directed(e));
    if (before.edge_is_directed(e)) {
      EXPECT_EQ(D.id(D.start(f)), before.id(before.start(e)));
    }
    EXPECT_TRUE(D.edge_info(f) == before.edge_info(e));
    EXPECT_EQ(D.markers(f), before.markers(e));
  }
  // The largest id stays the largest id in use.
  EXPECT_EQ(D.get_max_edge_id(), 300);
}

TEST(DrawAngular, ReembedNeverDropsAnEdgeOfAmbiguousPlace) {
  draw_undi_graph D;
  node v = add_node(D, 0, 0, 0);
  add_edge(D, v, add_node(D, 0, 10, 1), {}, 11);
  add_edge(D, v, add_node(D, 10, 0, 2), {}, 12);  // two edges along +x
  add_edge(D, v, add_node(D, 20, 0, 3), {}, 13);
  add_edge(D, v, add_node(D, 0, -10, 4), {}, 14);
  edge loop = add_edge(D, v, v, {point(-3, 3), point(-3, -3)}, 15);
  D.set_label(loop, "loop");
  D.reembed_edges_at_node(v);
  ASSERT_EQ(D.number_of_edges(), 5);
  for (int id = 11; id <= 15; ++id) EXPECT_NE(D.find_edge(id), NULL_EDGE) << id;
  edge l = D.find_edge(15);
  EXPECT_EQ(D.source(l), v);
  EXPECT_EQ(D.target(l), v);
  EXPECT_EQ(D.label(l), "loop");
  // The two edges along +x sit next to each other between the downward and
  // the upward edge; the loop comes last.
  std::vector<int> r = rotation_ids(D, v);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r.back(), 15);
  r.pop_back();
  std::rotate(r.begin(), std::find(r.begin(), r.end(), 14), r.end());
  EXPECT_EQ(r[0], 14);
  EXPECT_EQ(r[3], 11);
  EXPECT_TRUE((r[1] == 12 && r[2] == 13) || (r[1] == 13 && r[2] == 12));
  EXPECT_EQ(D.get_max_edge_id(), 15);
}

TEST(DrawAngular, ReembedBringsBackEdgesThatAllLeaveOneWay) {
  // The third edge finds both others along its direction at v: the place is
  // ambiguous, and the edge still comes back.
  draw_undi_graph D;
  node v = add_node(D, 0, 0, 0);
  for (int k = 1; k <= 3; ++k) add_edge(D, v, add_node(D, 10 * k, 0, k), {}, 20 + k);
  bool ambiguous = false;
  D.edge_after_direction(v, point(1, 0), ambiguous);
  ASSERT_TRUE(ambiguous);
  D.reembed_edges_at_node(v);
  ASSERT_EQ(D.degree(v), 3);
  for (int k = 1; k <= 3; ++k) {
    edge e = D.find_edge(20 + k);
    ASSERT_NE(e, NULL_EDGE);
    EXPECT_EQ(D.source(e), v);
    EXPECT_EQ(D.id(D.target(e)), k);
  }
}

TEST(DrawAngular, ReembedOfANodeWithoutEdgesChangesNothing) {
  draw_undi_graph D;
  node v = add_node(D, 0, 0, 3);
  D.reembed_edges_at_node(v);
  EXPECT_EQ(D.degree(v), 0);
  EXPECT_EQ(D.number_of_edges(), 0);
}

// ---------------------------------------------------------------- creation from records

TEST(DrawAngular, RecordTakingCreationCopiesTheWholeRecord) {
  draw_undi_graph D;
  struct_draw_node_info n;
  n.center = point(3, 4);
  n.shape = SHAPE_ELLIPSE;
  n.width = 11;
  n.height = 12;
  n.depth = 0.1;
  n.body_color = palette::green2;
  n.border_color = palette::blue2;
  n.label_color = palette::grey2;
  n.label = "mine";
  n.label_position = point(9, 9);
  node v = D.new_node(n);
  node w = D.new_node(n);
  EXPECT_TRUE(D.node_info(v) == n);
  EXPECT_EQ(D.id(w), D.id(v) + 1);

  struct_draw_edge_info i = info_labelled("edge record");
  i.bends.append(point(1, 1));
  i.anchor_source = point(0.25, 0);
  i.anchor_target = point(-0.25, 0);
  i.label_position = point(-7, 7);
  edge e = D.new_edge(v, w, i);
  EXPECT_TRUE(D.edge_info(e) == i);
  EXPECT_EQ(D.source(e), v);

  node x = D.new_node(n);
  edge f = D.new_edge(v, e, x, i, 1);  // before e around v
  EXPECT_EQ(rotation_ids(D, v), (std::vector<int>{D.id(f), D.id(e)}));
  EXPECT_TRUE(D.edge_info(f) == i);
  edge g = D.new_edge(w, e, x, f, i, 0);  // after e around w, after f around x
  EXPECT_EQ(rotation_ids(D, w), (std::vector<int>{D.id(e), D.id(g)}));
  EXPECT_EQ(rotation_ids(D, x), (std::vector<int>{D.id(f), D.id(g)}));
  EXPECT_TRUE(D.edge_info(g) == i);
}

}  // namespace
