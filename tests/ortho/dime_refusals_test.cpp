// A refused edit of a dimensioned representation leaves it as it was: no
// stray node or edge, no id consumed, no position or heading written.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dime_checks.h"
#include "test_support.h"

using namespace dime_test;

namespace {

// A ring 0 (0,0), 1 (2,0), 2 (4,0), 3 (4,4), 4 (0,4) with leaves: 5 at (2,2)
// inside, above 1; 6 at (7,0) outside, east of 2, and 7 at (7,2) above it;
// 8 at (4,5) above 3, and 9 at (2,5) west of it.
dime_orth_plan_undi_graph ring_with_leaves() {
  const sketch S{{{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}}};
  dime_orth_plan_undi_graph D = placed(S);
  D.new_node(D.find_node(1), NORTH, 2);
  const node x = D.new_node(D.find_node(2), EAST, 3);
  D.new_node(x, NORTH, 2);
  const node z = D.new_node(D.find_node(3), NORTH, 1);
  D.new_node(z, WEST, 2);
  return D;
}

// The 2 x 3 grid with leaves 6 at (0,-3) below 0 and 7 at (2,-3) below 2, and
// 8 at (1,-3) west of 7, which takes 7's side towards 6.
dime_orth_plan_undi_graph grid_with_blocked_leaf() {
  dime_orth_plan_undi_graph D = placed(grid(2, 3));
  D.new_node(D.find_node(0), SOUTH, 3);
  const node y = D.new_node(D.find_node(2), SOUTH, 3);
  D.new_node(y, WEST, 1);
  return D;
}

// The 2 x 3 grid with edge 0 a dummy and node 4, of three edges that stay,
// carrying the marker given.
dime_orth_plan_undi_graph grid_with_marks(int node_marker) {
  dime_orth_plan_undi_graph D = placed(grid(2, 3));
  D.mark(D.find_edge(0), MARKER_DUMMY);
  D.mark(D.find_node(4), node_marker);
  return D;
}

void chain(dime_orth_plan_undi_graph& D, int v, int w) {
  list<node> made;
  D.attach_nodes_by_chain(D.find_node(v), D.find_node(w), made);
}

}  // namespace

TEST(DimeRefusals, ARefusedEditLeavesTheRepresentationAsItWas) {
  kgl_test::throwing_handler guard;
  const std::string no_room = "orth_plan_undi_graph::split_internal_face : no angular space";
  const std::string other_face =
      "orth_plan_undi_graph::split_face_with_shaped_edge : invalid border_step pair";
  struct refusal {
    const char* what;
    std::function<dime_orth_plan_undi_graph()> make;
    std::function<void(dime_orth_plan_undi_graph&)> call;
    std::string message;
  };
  const auto grid23 = [] { return placed(grid(2, 3)); };
  const refusal cases[] = {
      {"a leaf whose edge id is taken", grid23,
       [](dime_orth_plan_undi_graph& D) { D.new_node(D.find_node(0), SOUTH, 1, AUTO_ID, 0); },
       "undi_graph::assign_id(edge) : duplicate id."},
      {"a leaf whose edge id is below -1", grid23,
       [](dime_orth_plan_undi_graph& D) { D.new_node(D.find_node(0), SOUTH, 1, AUTO_ID, -7); },
       "undi_graph::assign_id(edge) : illegal id."},
      {"a leaf whose node id is taken", grid23,
       [](dime_orth_plan_undi_graph& D) { D.new_node(D.find_node(0), SOUTH, 1, 3, AUTO_ID); },
       "undi_graph::assign_id(node) : duplicate id."},
      {"a chain to a node whose side is taken", grid_with_blocked_leaf,
       [](dime_orth_plan_undi_graph& D) { chain(D, 6, 7); }, no_room},
      {"a chain from outside a ring into it", ring_with_leaves,
       [](dime_orth_plan_undi_graph& D) { chain(D, 7, 5); }, other_face},
      {"a chain from inside a ring out of it", ring_with_leaves,
       [](dime_orth_plan_undi_graph& D) { chain(D, 5, 7); }, other_face},
      {"a chain down across the ring", ring_with_leaves, [](dime_orth_plan_undi_graph& D) { chain(D, 9, 5); },
       other_face},
      {"a chain up across the ring", ring_with_leaves, [](dime_orth_plan_undi_graph& D) { chain(D, 5, 9); },
       other_face},
      {"a bend node left with three edges", [] { return grid_with_marks(MARKER_BEND_NODE); },
       [](dime_orth_plan_undi_graph& D) { D.remove_dummy_nodes_and_edges(); },
       "dime_orth_plan_undi_graph::weld_edges_at_node : degree of node is not 2"},
      {"a dummy node left with three edges", [] { return grid_with_marks(MARKER_DUMMY); },
       [](dime_orth_plan_undi_graph& D) { D.remove_dummy_nodes_and_edges(); },
       "dime_orth_plan_undi_graph::weld_edges_at_node : degree of node is not 2"},
      {"an unknown dimensioning number", grid23,
       [](dime_orth_plan_undi_graph& D) {
         int split = 0;
         D.init_headings_and_bend_positions(18, NORTH, split);
       },
       "dime_orth_plan_undi_graph::init_headings_and_bend_positions : invalid algorithm selected"},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.what);
    dime_orth_plan_undi_graph D = c.make();
    const std::string before = dime_graph_state(D);
    const int max_node = D.get_max_node_id(), max_edge = D.get_max_edge_id();
    EXPECT_EQ(kgl_test::fatal_message_of([&] { c.call(D); }), c.message);
    EXPECT_EQ(dime_graph_state(D), before);
    EXPECT_TRUE(D.internal_consistency_check());
    // A valid edit afterwards takes the next ids and keeps the drawing whole.
    const node v = D.find_node(0);
    heading_type open_way = NORTH;
    while (D.find_edge_leaving_node_with_heading(v, open_way) != NULL_EDGE) ++open_way;
    const node x = D.new_node(v, open_way, 1);
    EXPECT_EQ(D.id(x), max_node + 1);
    EXPECT_EQ(D.id(D.first_adj_edge(x)), max_edge + 1);
    EXPECT_TRUE(placed_consistently(D));
  }
}

// The checks made before a chain exists refuse no chain that fits: the two
// leaves below the grid are joined through (1,-3), in the external face.
TEST(DimeRefusals, AChainThatFitsIsStillMade) {
  dime_orth_plan_undi_graph D = placed(grid(2, 3));
  const node x = D.new_node(D.find_node(0), SOUTH, 3);
  const node y = D.new_node(D.find_node(2), SOUTH, 3);
  list<node> made;
  const edge last = D.attach_nodes_by_chain(x, y, made);
  EXPECT_EQ(kgl_test::ids(D, made), (std::vector<int>{8}));
  EXPECT_EQ(D.position_of_node(made.front()), point(1, -3));
  EXPECT_TRUE(D.node_belongs_to_edge(y, last));
  EXPECT_TRUE(placed_consistently(D));
}
