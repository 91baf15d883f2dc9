// Refused calls on the base graph leave it exactly as it was: under a
// throwing error handler, every refusal below is compared against the
// graph's readable state before the call, and a valid edit must work on the
// graph afterwards. Also the consistency check's view of the id maps.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_constraint_kinds.h"
#include "_zx4_undi_graph.h"
#include "graph_state.h"
#include "test_support.h"

namespace {

using kgl_test::as_list;
using kgl_test::fatal_message_of;

// ------------------------------------------------------------ small graphs

enum class refusal_shape { cycle4, k4, triangle, triangle_with_two_leaves };

// Nodes 0, 1, ... and the edges in order (ids 0, 1, ...), the rotations in
// the order of creation. Node 0 carries a width constraint (2, id 0), node 1
// a height constraint (3, id 1), edge 0 an uncrossable constraint (id 2).
std::unique_ptr<undi_graph> refusal_graph(refusal_shape shape) {
  std::vector<std::pair<int, int>> ends;
  int n = 4;
  switch (shape) {
    case refusal_shape::cycle4:
      ends = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
      break;
    case refusal_shape::k4:
      ends = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
      break;
    case refusal_shape::triangle:
      n = 3;
      ends = {{0, 1}, {1, 2}, {2, 0}};
      break;
    case refusal_shape::triangle_with_two_leaves:
      n = 5;
      ends = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {0, 4}};
      break;
  }
  auto g = std::make_unique<undi_graph>();
  for (int i = 0; i < n; ++i) g->new_node(i);
  for (std::size_t k = 0; k < ends.size(); ++k)
    g->new_edge(g->find_node(ends[k].first), g->find_node(ends[k].second), static_cast<int>(k));
  g->new_constraint_node_width(g->find_node(0), 2.0, 0);
  g->new_constraint_node_height(g->find_node(1), 3.0, 1);
  g->new_constraint_uncrossable_edge(g->find_edge(0), 2);
  return g;
}

node nd(const undi_graph& g, int id) { return g.find_node(id); }
edge ed(const undi_graph& g, int id) { return g.find_edge(id); }

// The path of G2 through nodes with the given ids, its edges taking
// edge_ids in order; returns the edges in path order.
list<edge> refusal_path(undi_graph& G2, const std::vector<int>& node_ids, const std::vector<int>& edge_ids) {
  list<edge> p;
  node prev = G2.new_node(node_ids[0]);
  for (std::size_t i = 1; i < node_ids.size(); ++i) {
    node x = G2.new_node(node_ids[i]);
    p.append(G2.new_edge(prev, x, edge_ids[i - 1]));
    prev = x;
  }
  return p;
}

// Edges 0-1 and 1-2 of a triangle doubled (ids 10 and 11), the max edge id
// raised to max_edge_id.
void refusal_double_two_edges(undi_graph& g, int max_edge_id) {
  g.new_edge(g.find_node(0), g.find_node(1), 10);
  g.new_edge(g.find_node(1), g.find_node(2), 11);
  g.rise_max_edge_id(max_edge_id);
}

// Node 0 of the triangle with two leaves entered by edges 0 and 3 and left
// by edges 2 and 4, which alternate around it (its rotation is 0 2 3 4);
// the max edge id raised to max_edge_id.
void refusal_mix_node_0(undi_graph& g, int max_edge_id) {
  node v = g.find_node(0);
  for (int k : {0, 3}) g.make_directed(g.find_edge(k), g.opposite(v, g.find_edge(k)));
  for (int k : {2, 4}) g.make_directed(g.find_edge(k), v);
  g.rise_max_edge_id(max_edge_id);
}

// ------------------------------------------------------------ the table

struct refusal_case {
  const char* name;
  refusal_shape shape;
  std::function<void(undi_graph&)> prepare;  // before the state is taken
  std::function<void(undi_graph&)> call;     // the refused call
  std::string message;
  std::function<void(undi_graph&)> then;  // a valid edit afterwards (may be empty)
};

const std::string kDupNode = "undi_graph::assign_id(node) : duplicate id.";
const std::string kDupEdge = "undi_graph::assign_id(edge) : duplicate id.";
const std::string kDupConstraint = "undi_graph::assign_id(constraint) : duplicate id.";
const std::string kIllegalNode = "undi_graph::assign_id(node) : illegal id.";
const std::string kIllegalEdge = "undi_graph::assign_id(edge) : illegal id.";
const std::string kIllegalConstraint = "undi_graph::assign_id(constraint) : illegal id.";
const std::string kNoNodeId = "undi_graph::assign_id(node) : no free id left.";
const std::string kNoEdgeId = "undi_graph::assign_id(edge) : no free id left.";
const std::string kNoConstraintId = "undi_graph::assign_id(constraint) : no free id left.";

// The id is still held by the element that had it: a new one is refused.
void expect_node_id_held(undi_graph& g, int id) {
  EXPECT_EQ(fatal_message_of([&] { g.new_node(id); }), kDupNode);
}

std::vector<refusal_case> refusal_cases() {
  using S = refusal_shape;
  const auto none = [](undi_graph&) {};
  const auto node_ids_full = [](undi_graph& g) { g.rise_max_node_id(INT_MAX); };
  const auto edge_ids_full = [](undi_graph& g) { g.rise_max_edge_id(INT_MAX); };
  const auto constraint_ids_full = [](undi_graph& g) { g.rise_max_constraint_id(INT_MAX); };
  return {
      // A refused renumbering keeps the element under its id in the map.
      {"assign_node_duplicate", S::cycle4, none, [](undi_graph& g) { g.assign_id(nd(g, 1), 0); }, kDupNode,
       [](undi_graph& g) {
         expect_node_id_held(g, 1);
         g.assign_id(nd(g, 1), 7);
         EXPECT_EQ(g.id(g.new_node(1)), 1);
       }},
      {"assign_node_full", S::k4, node_ids_full, [](undi_graph& g) { g.assign_id(nd(g, 2), AUTO_ID); },
       kNoNodeId,
       [](undi_graph& g) {
         expect_node_id_held(g, 2);
         g.assign_id(nd(g, 2), 9);
         EXPECT_EQ(g.id(nd(g, 9)), 9);
       }},
      {"assign_node_illegal", S::triangle, none, [](undi_graph& g) { g.assign_id(nd(g, 0), -2); },
       kIllegalNode, [](undi_graph& g) { expect_node_id_held(g, 0); }},
      {"assign_edge_duplicate", S::k4, none, [](undi_graph& g) { g.assign_id(ed(g, 3), 5); }, kDupEdge,
       [](undi_graph& g) {
         EXPECT_EQ(fatal_message_of([&] { g.new_edge(nd(g, 0), nd(g, 1), 3); }), kDupEdge);
       }},
      {"assign_edge_full", S::cycle4, edge_ids_full, [](undi_graph& g) { g.assign_id(ed(g, 1), AUTO_ID); },
       kNoEdgeId,
       [](undi_graph& g) {
         EXPECT_EQ(fatal_message_of([&] { g.new_edge(nd(g, 0), nd(g, 2), 1); }), kDupEdge);
       }},
      {"assign_constraint_duplicate", S::triangle, none,
       [](undi_graph& g) { g.assign_id(g.find_constraint(1), 2); }, kDupConstraint,
       [](undi_graph& g) {
         EXPECT_EQ(fatal_message_of([&] { g.new_constraint_min_tieing(3, 1); }), kDupConstraint);
       }},
      {"assign_constraint_full", S::triangle, constraint_ids_full,
       [](undi_graph& g) { g.assign_id(g.find_constraint(0), AUTO_ID); }, kNoConstraintId,
       [](undi_graph& g) {
         EXPECT_EQ(fatal_message_of([&] { g.new_constraint_min_tieing(3, 0); }), kDupConstraint);
       }},

      // Creations check the id before they make anything.
      {"new_node_duplicate", S::cycle4, none, [](undi_graph& g) { g.new_node(3); }, kDupNode, nullptr},
      {"new_node_illegal", S::triangle, none, [](undi_graph& g) { g.new_node(-4); }, kIllegalNode, nullptr},
      {"new_node_full", S::triangle, node_ids_full, [](undi_graph& g) { g.new_node(AUTO_ID); }, kNoNodeId,
       [](undi_graph& g) { EXPECT_EQ(g.id(g.new_node(5)), 5); }},
      {"new_node_list_duplicate", S::cycle4, none,
       [](undi_graph& g) {
         g.new_node(as_list({nd(g, 0), nd(g, 2)}), 1);
       },
       kDupNode, nullptr},
      // The third edge to the list's nodes finds no id left.
      {"new_node_list_edges_run_out", S::k4, [](undi_graph& g) { g.rise_max_edge_id(INT_MAX - 2); },
       [](undi_graph& g) {
         g.new_node(as_list({nd(g, 0), nd(g, 1), nd(g, 2)}), AUTO_ID);
       },
       kNoEdgeId,
       [](undi_graph& g) {
         node v = g.new_node(as_list({nd(g, 0), nd(g, 1)}), AUTO_ID);
         EXPECT_EQ(g.id(v), 4);
         EXPECT_EQ(g.get_max_edge_id(), INT_MAX);
       }},
      {"new_edge_duplicate", S::triangle, none, [](undi_graph& g) { g.new_edge(nd(g, 0), nd(g, 1), 2); },
       kDupEdge, nullptr},
      {"new_edge_beside_one_duplicate", S::cycle4, none,
       [](undi_graph& g) { g.new_edge(nd(g, 0), ed(g, 0), nd(g, 2), 1, 0); }, kDupEdge, nullptr},
      {"new_edge_beside_two_illegal", S::cycle4, none,
       [](undi_graph& g) { g.new_edge(nd(g, 0), ed(g, 0), nd(g, 2), ed(g, 1), -3, 1); }, kIllegalEdge,
       nullptr},
      {"new_edge_full", S::k4, edge_ids_full, [](undi_graph& g) { g.new_edge(nd(g, 0), nd(g, 1), AUTO_ID); },
       kNoEdgeId, nullptr},

      // Constraints check their id before they join the graph and elements.
      {"uncrossable_duplicate", S::cycle4, none,
       [](undi_graph& g) { g.new_constraint_uncrossable_edge(ed(g, 1), 0); }, kDupConstraint, nullptr},
      {"bends_illegal", S::cycle4, none,
       [](undi_graph& g) { g.new_constraint_number_of_bends_on_edge(ed(g, 1), NONE, -2); },
       kIllegalConstraint, nullptr},
      {"bend_direction_duplicate", S::k4, none,
       [](undi_graph& g) { g.new_constraint_bend_direction_on_edge(ed(g, 4), nd(g, 1), 1); }, kDupConstraint,
       nullptr},
      {"same_face_node_full", S::triangle, constraint_ids_full,
       [](undi_graph& g) { g.new_constraint_same_face_node(nd(g, 2), 4, AUTO_ID); }, kNoConstraintId,
       nullptr},
      // The third of three finds no id left.
      {"same_face_nodes_run_out", S::cycle4, [](undi_graph& g) { g.rise_max_constraint_id(INT_MAX - 2); },
       [](undi_graph& g) {
         g.new_constraint_same_face_nodes(as_list({nd(g, 1), nd(g, 2), nd(g, 3)}), 4);
       },
       kNoConstraintId,
       [](undi_graph& g) {
         EXPECT_EQ(g.new_constraint_same_face_nodes(as_list({nd(g, 1), nd(g, 2)}), 4).size(), 2);
       }},
      {"same_face_ordered_duplicate", S::k4, none,
       [](undi_graph& g) {
         g.new_constraint_same_face_ordered_nodes(as_list({nd(g, 1), nd(g, 2)}), 2);
       },
       kDupConstraint, nullptr},
      {"angle_sweep_duplicate", S::cycle4, none,
       [](undi_graph& g) { g.new_constraint_angle_sweep(nd(g, 2), ed(g, 1), 1, 0); }, kDupConstraint,
       nullptr},
      {"attachment_illegal", S::cycle4, none,
       [](undi_graph& g) { g.new_constraint_edge_attachment_wrt_previous_corner(nd(g, 2), ed(g, 1), 1, -7); },
       kIllegalConstraint, nullptr},
      {"min_tieing_duplicate", S::triangle, none, [](undi_graph& g) { g.new_constraint_min_tieing(2, 1); },
       kDupConstraint, nullptr},
      {"width_on_bare_node_duplicate", S::triangle, none,
       [](undi_graph& g) { g.new_constraint_node_width(nd(g, 2), 9.0, 1); }, kDupConstraint, nullptr},

      // A node's width or height constraint keeps its value when the new
      // id is refused; its own id is accepted.
      {"width_update_duplicate", S::cycle4, none,
       [](undi_graph& g) { g.new_constraint_node_width(nd(g, 0), 9.0, 2); }, kDupConstraint,
       [](undi_graph& g) {
         constraint c = g.new_constraint_node_width(nd(g, 0), 9.0, 0);
         EXPECT_EQ(c, g.find_constraint(0));
         EXPECT_EQ(static_cast<struct_constraint_node_width*>(c)->get_value(), 9.0);
       }},
      {"width_update_illegal", S::k4, none,
       [](undi_graph& g) { g.new_constraint_node_width(nd(g, 0), 9.0, -5); }, kIllegalConstraint, nullptr},
      {"height_update_full", S::triangle, constraint_ids_full,
       [](undi_graph& g) { g.new_constraint_node_height(nd(g, 1), 9.0, AUTO_ID); }, kNoConstraintId,
       [](undi_graph& g) {
         constraint c = g.new_constraint_node_height(nd(g, 1), 9.0, 1);
         EXPECT_EQ(static_cast<struct_constraint_node_height*>(c)->get_value(), 9.0);
       }},

      // A path replacing an edge: every id is checked before the first new
      // element; e's own id is still e's while the path is made.
      {"replace_edge_node_in_use", S::cycle4, none,
       [](undi_graph& g) {
         replace_edge_of_undi_graph(g, ed(g, 0), as_list({0, 9, 2, 1}), as_list({20, 21, 22}));
       },
       kDupNode,
       [](undi_graph& g) {
         list<edge> p = replace_edge_of_undi_graph(g, ed(g, 0), as_list({0, 9, 8, 1}), as_list({20, 21, 22}));
         EXPECT_EQ(kgl_test::ids(g, p), (std::vector<int>{20, 21, 22}));
       }},
      {"replace_edge_own_id_on_last_edge", S::cycle4, none,
       [](undi_graph& g) {
         replace_edge_of_undi_graph(g, ed(g, 0), as_list({0, 9, 1}), as_list({20, 0}));
       },
       kDupEdge, nullptr},
      {"replace_edge_edge_in_use", S::k4, none,
       [](undi_graph& g) {
         replace_edge_of_undi_graph(g, ed(g, 5), as_list({2, 9, 3}), as_list({4, 21}));
       },
       kDupEdge, nullptr},
      {"replace_edge_node_twice", S::triangle, none,
       [](undi_graph& g) {
         replace_edge_of_undi_graph(g, ed(g, 1), as_list({1, 9, 9, 2}), as_list({20, 21, 22}));
       },
       kDupNode, nullptr},
      {"replace_edge_edge_twice", S::triangle, none,
       [](undi_graph& g) {
         replace_edge_of_undi_graph(g, ed(g, 1), as_list({1, 8, 9, 2}), as_list({20, 21, 20}));
       },
       kDupEdge, nullptr},
      // An automatic id counts: the edge id given after it is taken.
      {"replace_edge_auto_then_same", S::triangle, none,
       [](undi_graph& g) {
         replace_edge_of_undi_graph(g, ed(g, 1), as_list({1, -1, 3, 2}), as_list({20, 21}));
       },
       kDupNode, nullptr},
      {"replace_edge_ids_run_out", S::cycle4, [](undi_graph& g) { g.rise_max_edge_id(INT_MAX - 1); },
       [](undi_graph& g) {
         replace_edge_of_undi_graph(g, ed(g, 2), as_list({2, 8, 9, 3}), list<int>());
       },
       kNoEdgeId, nullptr},
      {"replace_edge_single_own_id", S::cycle4, none,
       [](undi_graph& g) {
         replace_edge_of_undi_graph(g, ed(g, 0), as_list({0, 1}), as_list({0}));
       },
       kDupEdge,
       [](undi_graph& g) {
         list<edge> p = replace_edge_of_undi_graph(g, ed(g, 0), as_list({0, 1}), as_list({4}));
         EXPECT_EQ(kgl_test::ids(g, p), (std::vector<int>{4}));
       }},
      {"path_of_graph_node_in_use", S::cycle4, none,
       [](undi_graph& g) {
         undi_graph G2;
         list<edge> p = refusal_path(G2, {0, 7, 2, 1}, {30, 31, 32});
         g.replace_edge_with_path_of_graph(ed(g, 0), p, G2);
       },
       kDupNode,
       [](undi_graph& g) {
         undi_graph G2;
         list<edge> p = refusal_path(G2, {0, 7, 8, 1}, {30, 31, 32});
         EXPECT_EQ(kgl_test::ids(g, g.replace_edge_with_path_of_graph(ed(g, 0), p, G2)),
                   (std::vector<int>{30, 31, 32}));
       }},
      {"path_of_graph_own_id_on_last_edge", S::k4, none,
       [](undi_graph& g) {
         undi_graph G2;
         list<edge> p = refusal_path(G2, {1, 7, 8, 3}, {30, 31, 4});
         g.replace_edge_with_path_of_graph(ed(g, 4), p, G2);
       },
       kDupEdge, nullptr},
      {"path_of_graph_single_own_id", S::triangle, none,
       [](undi_graph& g) {
         undi_graph G2;
         list<edge> p = refusal_path(G2, {2, 0}, {2});
         g.replace_edge_with_path_of_graph(ed(g, 2), p, G2);
       },
       kDupEdge, nullptr},

      // Compound edits that make several elements with fresh ids (a moved
      // edge takes one before it gets its old id back) check them all first.
      {"split_node_edge_ids_run_out", S::cycle4, [](undi_graph& g) { g.rise_max_edge_id(INT_MAX - 2); },
       [](undi_graph& g) { g.split_node(nd(g, 0), ed(g, 0), ed(g, 0)); }, kNoEdgeId,
       [](undi_graph&) {  // one id more is enough
         std::unique_ptr<undi_graph> h = refusal_graph(S::cycle4);
         h->rise_max_edge_id(INT_MAX - 3);
         EXPECT_EQ(h->id(h->split_node(nd(*h, 0), ed(*h, 0), ed(*h, 0))), INT_MAX);
       }},
      {"split_node_node_ids_run_out", S::k4, [](undi_graph& g) { g.rise_max_node_id(INT_MAX - 1); },
       [](undi_graph& g) { g.split_node(nd(g, 3), ed(g, 2), ed(g, 4)); }, kNoNodeId, nullptr},
      {"contract_edge_ids_run_out", S::k4, [](undi_graph& g) { g.rise_max_edge_id(INT_MAX - 3); },
       [](undi_graph& g) { g.contract_edge(ed(g, 0)); }, kNoEdgeId,
       [](undi_graph&) {  // one id more is enough
         std::unique_ptr<undi_graph> h = refusal_graph(S::k4);
         h->rise_max_edge_id(INT_MAX - 4);
         h->contract_edge(ed(*h, 0));
         EXPECT_EQ(h->number_of_edges(), 5);
         EXPECT_EQ(h->get_max_edge_id(), INT_MAX);
       }},
      {"make_connected_ids_run_out", S::triangle,
       [](undi_graph& g) {
         g.new_node(10);
         g.new_node(11);
         g.rise_max_edge_id(INT_MAX - 1);
       },
       [](undi_graph& g) { g.make_connected(); }, kNoEdgeId,
       [](undi_graph& g) {
         g.del_node(nd(g, 11));
         EXPECT_EQ(g.make_connected().size(), 1);
       }},
      {"split_multiple_edges_ids_run_out", S::triangle,
       [](undi_graph& g) { refusal_double_two_edges(g, INT_MAX - 3); },
       [](undi_graph& g) { g.split_multiple_edges(); }, kNoEdgeId,
       [](undi_graph&) {  // one id more is enough
         std::unique_ptr<undi_graph> h = refusal_graph(S::triangle);
         refusal_double_two_edges(*h, INT_MAX - 4);
         EXPECT_EQ(h->split_multiple_edges().size(), 2);
       }},
      {"expand_mixed_nodes_ids_run_out", S::triangle_with_two_leaves,
       [](undi_graph& g) { refusal_mix_node_0(g, INT_MAX - 4); },
       [](undi_graph& g) { g.expand_mixed_nodes(); }, kNoEdgeId,
       [](undi_graph&) {  // one id more is enough
         std::unique_ptr<undi_graph> h = refusal_graph(S::triangle_with_two_leaves);
         refusal_mix_node_0(*h, INT_MAX - 5);
         EXPECT_EQ(h->expand_mixed_nodes().size(), 1);
       }},

      // The helper edge of an st-orientation leaves no trace when the
      // numbering refuses the graph.
      {"st_orientation_not_biconnected", S::triangle_with_two_leaves, none,
       [](undi_graph& g) { g.make_st_orientation(nd(g, 3), nd(g, 1)); },
       "undi_graph::st_number : graph is not biconnected.",
       [](undi_graph& g) {
         const int max = g.get_max_edge_id();
         EXPECT_EQ(g.id(g.new_edge(nd(g, 3), nd(g, 4), AUTO_ID)), max + 1);
         g.make_st_orientation(nd(g, 3), nd(g, 1));
         EXPECT_TRUE(g.all_edges_are_directed());
         EXPECT_EQ(g.get_max_edge_id(), max + 2);
       }},
  };
}

void PrintTo(const refusal_case& c, std::ostream* os) { *os << c.name; }

class UndiGraphRefusal : public testing::TestWithParam<refusal_case> {};

TEST_P(UndiGraphRefusal, LeavesTheGraphAsItWas) {
  const refusal_case& rc = GetParam();
  std::unique_ptr<undi_graph> g = refusal_graph(rc.shape);
  rc.prepare(*g);
  const std::string before = kgl_test::base_graph_state(*g);
  // A copy has the largest ids present as its max ids.
  const std::string copied_before = kgl_test::base_graph_state(undi_graph(*g));
  {
    kgl_test::throwing_handler guard;
    EXPECT_EQ(fatal_message_of([&] { rc.call(*g); }), rc.message);
    EXPECT_EQ(kgl_test::base_graph_state(*g), before);
    EXPECT_EQ(fatal_message_of([&] { g->internal_consistency_check(); }), "no fatal error");
    EXPECT_EQ(kgl_test::base_graph_state(undi_graph(*g)), copied_before);
    if (rc.then) rc.then(*g);
  }
  // Fresh ids still come right after the highest, where any are left.
  if (g->get_max_node_id() < INT_MAX) {
    const int next = g->get_max_node_id() + 1;
    EXPECT_EQ(g->id(g->new_node(AUTO_ID)), next);
  }
  if (g->get_max_edge_id() < INT_MAX) {
    const int next = g->get_max_edge_id() + 1;
    EXPECT_EQ(g->id(g->new_edge(g->first_node(), g->last_node(), AUTO_ID)), next);
  }
  EXPECT_TRUE(g->internal_consistency_check());
}

INSTANTIATE_TEST_SUITE_P(Table, UndiGraphRefusal, testing::ValuesIn(refusal_cases()),
                         [](const testing::TestParamInfo<refusal_case>& info) { return info.param.name; });

// ------------------------------------------------------------ the ids an edit will give

// Each row tells node ids (n), edge ids (e) or constraint ids (c) in order
// to a check on a triangle (node and edge ids 0-2, constraints 0-2); the
// message of the first refused one, or none.
struct told_id {
  char kind;
  int id;
};

TEST(UndiGraphNewIdCheck, CountsTheIdsToldBefore) {
  struct row {
    std::vector<told_id> told;
    std::string message;
  };
  const std::vector<row> rows = {
      {{{'n', 3}, {'n', 4}, {'e', 3}, {'c', 3}}, "no fatal error"},
      {{{'n', 3}, {'n', 3}}, kDupNode},
      {{{'n', -1}, {'n', 3}}, kDupNode},                   // AUTO_ID took 3
      {{{'n', 7}, {'n', -1}, {'n', 8}}, kDupNode},         // and after a jump, 8
      {{{'n', 7}, {'n', 5}, {'n', 6}}, "no fatal error"},  // the ids skipped stay free
      {{{'e', 3}, {'n', 3}, {'c', 3}}, "no fatal error"},  // each kind counts alone
      {{{'e', 2}}, kDupEdge},
      {{{'c', 0}}, kDupConstraint},
      {{{'e', 3}, {'e', -2}}, kIllegalEdge},
      {{{'c', INT_MAX}, {'c', -1}}, kNoConstraintId},
      {{{'n', 3},
        {'n', 4},
        {'n', 5},
        {'n', 6},
        {'n', 7},
        {'n', 8},
        {'n', 9},
        {'n', 10},
        {'n', 11},
        {'n', 12},
        {'n', 13},
        {'n', 14},
        {'n', 15},
        {'n', 16},
        {'n', 17},
        {'n', 18},
        {'n', 19},
        {'n', 20},
        {'n', 4}},
       kDupNode},  // beyond the first few as well
  };
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::unique_ptr<undi_graph> g = refusal_graph(refusal_shape::triangle);
    const std::string before = kgl_test::base_graph_state(*g);
    kgl_test::throwing_handler guard;
    EXPECT_EQ(fatal_message_of([&] {
                undi_graph::new_id_check check(*g);
                for (const told_id& t : rows[r].told) {
                  if (t.kind == 'n') check.node_id(t.id);
                  if (t.kind == 'e') check.edge_id(t.id);
                  if (t.kind == 'c') check.constraint_id(t.id);
                }
              }),
              rows[r].message)
        << "row " << r;
    EXPECT_EQ(kgl_test::base_graph_state(*g), before) << "row " << r;
  }
}

// ------------------------------------------------------------ the consistency check and the id maps

// The check on a graph whose id maps were damaged by hand, through the
// structures a derived class reaches.
TEST(UndiGraphConsistency, SeesADamagedIdMap) {
  struct row {
    const char* what;
    std::function<void(undi_graph&, undi_graph_structures&)> damage;
    std::string message;
  };
  const std::string head = "undi_graph::internal_consistency_check : ";
  const std::vector<row> rows = {
      {"node dropped from its map", [](undi_graph&, undi_graph_structures& s) { s.node_with_id.undefine(2); },
       head + "node not found by its id"},
      {"two nodes with id 0",
       [](undi_graph& g, undi_graph_structures& s) { s.node_info[g.find_node(1)].id = 0; },
       head + "two nodes share an id"},
      {"node id above the max", [](undi_graph&, undi_graph_structures& s) { s.max_node_id = 2; },
       head + "node id out of range"},
      {"stray node id",
       [](undi_graph& g, undi_graph_structures& s) { s.node_with_id.set(40, g.first_node()); },
       head + "node id map holds an id of no node"},
      {"edge dropped from its map", [](undi_graph&, undi_graph_structures& s) { s.edge_with_id.undefine(5); },
       head + "edge not found by its id"},
      {"two edges with id 3",
       [](undi_graph& g, undi_graph_structures& s) { s.edge_info[g.find_edge(4)].id = 3; },
       head + "two edges share an id"},
      {"edge id below 0",
       [](undi_graph& g, undi_graph_structures& s) { s.edge_info[g.find_edge(0)].id = -1; },
       head + "edge id out of range"},
      {"stray edge id",
       [](undi_graph& g, undi_graph_structures& s) { s.edge_with_id.set(6, g.first_edge()); },
       head + "edge id map holds an id of no edge"},
      {"constraint dropped from its map",
       [](undi_graph&, undi_graph_structures& s) { s.constraint_with_id.undefine(1); },
       head + "constraint not found by its id"},
      {"two constraints with id 0",
       [](undi_graph& g, undi_graph_structures&) { g.find_constraint(2)->set_id(0); },
       head + "two constraints share an id"},
      {"constraint id above the max", [](undi_graph&, undi_graph_structures& s) { s.max_constraint_id = 1; },
       head + "constraint id out of range"},
  };
  for (const row& r : rows) {
    std::unique_ptr<undi_graph> g = refusal_graph(refusal_shape::k4);
    ASSERT_TRUE(g->internal_consistency_check()) << r.what;
    r.damage(*g, *g->get_internal_structures());
    kgl_test::throwing_handler guard;
    kgl_test::capture_stdout out;
    EXPECT_EQ(fatal_message_of([&] { g->internal_consistency_check(); }), r.message) << r.what;
    EXPECT_NE(out.text.str().find("INTERNAL ERROR"), std::string::npos) << r.what;
  }
}

}  // namespace
