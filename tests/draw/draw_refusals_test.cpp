// A refused assignment or edit of a drawing leaves it as it was: records,
// parameters, defaults and the graph.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "_zx4_upwa_plan_undi_graph.h"
#include "builders.h"
#include "draw_checks.h"
#include "test_support.h"

using draw_test::draw_graph_state;

namespace {

// A triangle with a bent edge, a label and a scale of its own.
draw_undi_graph refusal_triangle() {
  draw_undi_graph D;
  D.set_scale_value(7.0);
  const node a = D.new_node(point(0, 0)), b = D.new_node(point(10, 0)), c = D.new_node(point(10, 10));
  D.new_edge(a, b);
  D.new_edge(b, c, kgl_test::as_list({point(12, 5)}));
  D.new_edge(c, a);
  D.set_label(a, "a");
  return D;
}

// Two crossing edges, 0 (0,5) to 2 (10,5) and 1 (5,0) to 3 (5,10), planarized
// with the crossing node 4 at (5,5), and a node 5 at (20,20) of one edge to 0.
draw_undi_graph refusal_crossing() {
  draw_undi_graph D;
  const node a = D.new_node(point(0, 5)), b = D.new_node(point(5, 0));
  const node c = D.new_node(point(10, 5)), d = D.new_node(point(5, 10));
  D.new_edge(a, c);
  D.new_edge(b, d);
  D.planarize();
  D.new_edge(D.new_node(point(20, 20)), a);
  return D;
}

// One edge 0 (0,5) to 1 (20,5) crossed by 2 (5,0) to 3 (5,10) and by 4 (15,0)
// to 5 (15,10), planarized with the crossing nodes 6 at (5,5) and 7 at (15,5).
draw_undi_graph refusal_two_crossings() {
  draw_undi_graph D;
  const node a = D.new_node(point(0, 5)), b = D.new_node(point(20, 5));
  const node c = D.new_node(point(5, 0)), d = D.new_node(point(5, 10));
  const node e = D.new_node(point(15, 0)), f = D.new_node(point(15, 10));
  D.new_edge(a, b);
  D.new_edge(c, d);
  D.new_edge(e, f);
  D.planarize();
  return D;
}

// The dimensioned 2 x 3 grid stretched along x until its width exceeds an
// int: each coordinate fits, but compaction cannot measure the drawing.
dime_orth_plan_undi_graph too_wide_to_compact() {
  dime_orth_plan_undi_graph D(kgl_test::make_grid(2, 3), 21);
  double lo = 0, hi = 0;
  for (node v : D.nodes()) {
    lo = std::min(lo, D.position_of_node(v).xcoord());
    hi = std::max(hi, D.position_of_node(v).xcoord());
  }
  const double factor = std::floor(2.2e9 / (hi - lo));
  auto stretched = [&](const point& p) { return point((p.xcoord() - lo) * factor - 1.1e9, p.ycoord()); };
  for (node v : D.nodes()) D.set_position_of_node(v, stretched(D.position_of_node(v)));
  for (edge e : D.edges()) {
    list<point> B;
    for (const point& p : D.position_of_bends_along_edge(e, D.source(e))) B.append(stretched(p));
    D.set_position_of_bends_along_edge(e, D.source(e), B);
  }
  return D;
}

}  // namespace

TEST(DrawRefusals, ARefusedCallLeavesTheDrawingAsItWas) {
  kgl_test::throwing_handler guard;
  const dime_orth_plan_undi_graph wide = too_wide_to_compact();
  // A directed cycle left without an upward layout (an algorithm of no number).
  undi_graph cycle = kgl_test::make_cycle(4);
  for (edge e : cycle.all_edges()) cycle.make_directed(e, cycle.source(e));
  const upwa_plan_undi_graph unlaid(cycle, 99, false);
  struct refusal {
    const char* what;
    std::function<draw_undi_graph()> make;
    std::function<void(draw_undi_graph&)> call;
    std::string message;
  };
  const refusal cases[] = {
      {"assigning a dimensioned representation that cannot be compacted", refusal_triangle,
       [&](draw_undi_graph& D) { D = wide; }, coordinate_range_message},
      {"assigning an upward representation without a layout", refusal_triangle,
       [&](draw_undi_graph& D) { D = unlaid; },
       "upwa_plan_undi_graph::make_st_digraph : no big angle on the external face"},
      {"a node whose id is taken", refusal_triangle, [](draw_undi_graph& D) { D.new_node(point(5, 5), 1); },
       "undi_graph::assign_id(node) : duplicate id."},
      {"an edge whose id is below -1", refusal_triangle,
       [](draw_undi_graph& D) { D.new_edge(D.find_node(0), D.find_node(1), list<point>(), -4); },
       "undi_graph::assign_id(edge) : illegal id."},
      {"a bend put on an edge from a node off it", refusal_triangle,
       [](draw_undi_graph& D) { D.new_bend(D.find_edge(1), D.find_node(0), 0, point(3, 3)); },
       "draw_undi_graph::new_bend : illegal node or edge"},
      {"removing crossing nodes, one of them none", refusal_crossing,
       [](draw_undi_graph& D) {
         D.remove_cross_nodes(kgl_test::as_list({D.find_node(4), D.find_node(0)}));
       },
       "draw_undi_graph::remove_cross_node : invalid cross-node"},
      {"removing a crossing node listed twice", refusal_crossing,
       [](draw_undi_graph& D) {
         D.remove_cross_nodes(kgl_test::as_list({D.find_node(4), D.find_node(4)}));
       },
       "draw_undi_graph::remove_cross_nodes : node listed twice"},
      {"removing crossing nodes, the first listed again after the second", refusal_two_crossings,
       [](draw_undi_graph& D) {
         D.remove_cross_nodes(kgl_test::as_list({D.find_node(6), D.find_node(7), D.find_node(6)}));
       },
       "draw_undi_graph::remove_cross_nodes : node listed twice"},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.what);
    draw_undi_graph D = c.make();
    const std::string before = draw_graph_state(D);
    const int max_node = D.get_max_node_id(), max_edge = D.get_max_edge_id();
    EXPECT_EQ(kgl_test::fatal_message_of([&] { c.call(D); }), c.message);
    EXPECT_EQ(draw_graph_state(D), before);
    EXPECT_TRUE(D.internal_consistency_check());
    // A valid edit afterwards takes the next ids.
    const node v = D.new_node(point(30, 30));
    EXPECT_EQ(D.id(v), max_node + 1);
    EXPECT_EQ(D.id(D.new_edge(v, D.find_node(0))), max_edge + 1);
  }
}
