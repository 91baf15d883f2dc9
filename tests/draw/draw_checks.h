#pragma once
// Helpers shared by the suites of the drawn graph.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "_zx4_draw_undi_graph.h"
#include "test_support.h"

namespace draw_test {

inline node add_node(draw_undi_graph& D, double x, double y, int id = AUTO_ID) {
  return D.new_node(point(x, y), id);
}

inline edge add_edge(draw_undi_graph& D, node v, node w, std::vector<point> bends = {}, int id = AUTO_ID) {
  list<point> b;
  for (const point& p : bends) b.append(p);
  return D.new_edge(v, w, b, id);
}

inline std::vector<point> to_vector(const list<point>& L) { return std::vector<point>(L.begin(), L.end()); }

inline void expect_near(const point& p, const point& q, double tol) {
  EXPECT_NEAR(p.xcoord(), q.xcoord(), tol) << p << " vs " << q;
  EXPECT_NEAR(p.ycoord(), q.ycoord(), tol) << p << " vs " << q;
}

// The ids of the edges around v, in adjacency order.
using kgl_test::rotation_ids;

// The rotation read cyclically from its smallest id, so that two rotations
// compare as cyclic orders.
inline std::vector<int> cyclic_rotation_ids(const draw_undi_graph& D, node v) {
  std::vector<int> r = rotation_ids(D, v);
  if (r.empty()) return r;
  std::size_t k = 0;
  for (std::size_t i = 1; i < r.size(); ++i)
    if (r[i] < r[k]) k = i;
  std::vector<int> c(r.begin() + k, r.end());
  c.insert(c.end(), r.begin(), r.begin() + k);
  return c;
}

// Everything a drawing holds, compared element by element through the ids:
// structure, directions, markers, rotations, records, parameters, defaults.
inline void expect_same_drawing(const draw_undi_graph& A, const draw_undi_graph& B) {
  ASSERT_EQ(A.number_of_nodes(), B.number_of_nodes());
  ASSERT_EQ(A.number_of_edges(), B.number_of_edges());
  EXPECT_TRUE(A.draw_parameters() == B.draw_parameters());
  EXPECT_TRUE(A.draw_parameters_2() == B.draw_parameters_2());
  EXPECT_TRUE(A.node_defaults() == B.node_defaults());
  EXPECT_TRUE(A.edge_defaults() == B.edge_defaults());
  for (node v : A.nodes()) {
    node w = B.find_node(A.id(v));
    ASSERT_NE(w, NULL_NODE) << "node " << A.id(v);
    EXPECT_TRUE(A.node_info(v) == B.node_info(w)) << "node " << A.id(v);
    EXPECT_EQ(A.markers(v), B.markers(w));
    EXPECT_EQ(rotation_ids(A, v), rotation_ids(B, w)) << "node " << A.id(v);
  }
  for (edge e : A.edges()) {
    edge f = B.find_edge(A.id(e));
    ASSERT_NE(f, NULL_EDGE) << "edge " << A.id(e);
    EXPECT_EQ(A.id(A.source(e)), B.id(B.source(f)));
    EXPECT_EQ(A.id(A.target(e)), B.id(B.target(f)));
    EXPECT_EQ(A.edge_is_directed(e), B.edge_is_directed(f));
    if (A.edge_is_directed(e)) {
      EXPECT_EQ(A.id(A.start(e)), B.id(B.start(f)));
    }
    EXPECT_EQ(A.markers(e), B.markers(f));
    EXPECT_TRUE(A.edge_info(e) == B.edge_info(f)) << "edge " << A.id(e);
  }
}

inline bool near(const point& p, const point& q, double eps = 1e-9) { return p.distance(q) <= eps; }

}  // namespace draw_test

// ---------------------------------------------------------------- readable state
// (appended block: what a refused call must leave as it was)

#include <sstream>

#include "graph_state.h"

namespace draw_test {

// What a caller can read of a drawing, as text: the base graph's state, the
// drawing section (every node and edge record), both parameter records and
// both default records. O(n + m + bends)
inline std::string draw_graph_state(const draw_undi_graph& D) {
  std::ostringstream os;
  os << kgl_test::base_graph_state(D);
  D.append_section_to_fstream(os);
  for (const struct_draw_parameters& p : {D.draw_parameters(), D.draw_parameters_2()})
    os << "\nparameters " << p.scale << " " << p.bend_radius << " " << p.edge_hit_factor << " "
       << p.shadow_color << " " << p.shadow << " " << p.fig_node_labels << " " << p.fig_edge_labels;
  const struct_draw_node_defaults& n = D.node_defaults();
  os << "\nnode defaults " << n.width << " " << n.height << " " << n.depth << " " << n.body_color << " "
     << n.border_color << " " << n.label_color << " " << n.shape;
  const struct_draw_edge_defaults& e = D.edge_defaults();
  os << "\nedge defaults " << e.default_anchor << " " << e.body_color << " " << e.label_color << " "
     << e.thickness << "\n";
  return os.str();
}

}  // namespace draw_test
