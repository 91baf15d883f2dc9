#pragma once
// Helpers of the embedded-graph suites: graph builders, readable walks, and
// an independent check of the faces against the rotation.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_plan_undi_graph.h"
#include "test_support.h"

namespace plan_test {

using ::fatal;

// n nodes with ids 0..n-1 and the edges in order (ids 0, 1, ...), each
// appended at both ends, so a node's rotation is the order its edges are listed.
inline undi_graph make_graph(int n, const std::vector<std::pair<int, int>>& edges) {
  undi_graph g;
  std::vector<node> v;
  for (int i = 0; i < n; ++i) v.push_back(g.new_node(AUTO_ID));
  for (auto [a, b] : edges) g.new_edge(v[a], v[b], AUTO_ID);
  return g;
}

// rows x cols grid whose rotations are planar: around every node its edges
// come up, left, down, right. Node (i, j) has id i * cols + j.
inline undi_graph make_grid(int rows, int cols) {
  undi_graph g;
  std::vector<node> v;
  for (int i = 0; i < rows * cols; ++i) v.push_back(g.new_node(AUTO_ID));
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      if (i + 1 < rows) g.new_edge(v[i * cols + j], v[(i + 1) * cols + j], AUTO_ID);
      if (j + 1 < cols) g.new_edge(v[i * cols + j], v[i * cols + j + 1], AUTO_ID);
    }
  return g;
}

// A walk as "a>b>c" of the start node ids of its steps.
inline std::string walk(const plan_undi_graph& P, face f) {
  std::string s;
  for (border_step b : P.border_steps(f)) {
    if (!s.empty()) s += ">";
    s += std::to_string(P.id(P.start_node(b)));
  }
  return s;
}

inline std::vector<int> face_ids(const plan_undi_graph& P) {
  std::vector<int> r;
  for (face f : P.all_faces()) r.push_back(P.id(f));
  return r;
}

inline std::vector<int> edge_ids(const plan_undi_graph& P, const list<edge>& L) {
  std::vector<int> r;
  for (edge e : L) r.push_back(P.id(e));
  return r;
}

inline std::vector<int> node_ids(const plan_undi_graph& P, const list<node>& L) {
  std::vector<int> r;
  for (node v : L) r.push_back(P.id(v));
  return r;
}

// The step (edge id, start node id) and its successor in the walk, for every
// step of every face: determines all walks.
inline std::map<std::pair<int, int>, std::pair<int, int>> successor_table(const plan_undi_graph& P) {
  std::map<std::pair<int, int>, std::pair<int, int>> t;
  for (face f : P.all_faces())
    for (border_step b : P.border_steps(f)) {
      border_step c = P.cyclic_succ_border_step(b);
      t[{P.id(P.owner_edge(b)), P.id(P.start_node(b))}] = {P.id(P.owner_edge(c)), P.id(P.start_node(c))};
    }
  return t;
}

// Everything a built or edited graph must satisfy, checked from the rotation
// and the walks without trusting the edge records: every face walk follows
// the walking rule and is closed; every edge has exactly two steps, one from
// each end, the one from the source lying in its right face; every face lists
// each edge of its walk once and nothing else; ids map back to their faces;
// Euler's formula holds for a connected graph with edges; the face list runs
// in increasing face index and every step has index 2 * edge index + side.
inline void expect_embedded(const plan_undi_graph& P, bool euler = true) {
  ASSERT_TRUE(P.internal_consistency_check());
  std::map<edge, int> steps_of;
  std::set<int> ids;
  int last_index = -1;
  for (face f : P.all_faces()) {
    EXPECT_GT(P.index(f), last_index) << "face list out of index order at face " << P.id(f);
    EXPECT_LT(P.index(f), P.face_index_bound());
    last_index = P.index(f);
    EXPECT_EQ(f->get_owner(), &P);
    EXPECT_EQ(P.find_face(P.id(f)), f);
    EXPECT_LE(P.id(f), P.get_max_face_id());
    EXPECT_TRUE(ids.insert(P.id(f)).second) << "face id twice: " << P.id(f);
    std::set<edge> walked, listed;
    for (border_step b : P.border_steps(f)) {
      edge e = P.owner_edge(b);
      node v = P.start_node(b);
      node w = P.stop_node(b);
      ASSERT_TRUE(P.node_belongs_to_edge(v, e));
      EXPECT_EQ(P.owner_face(b), f);
      EXPECT_EQ(P.border_step_moving_along_edge(e, v), b);
      EXPECT_EQ(P.index(b), 2 * kit::graph::index(e) + (kit::graph::source(e) == v ? 0 : 1));
      EXPECT_EQ(P.right_face_moving_along_edge(e, v), f);
      border_step c = P.cyclic_succ_border_step(b);
      EXPECT_EQ(P.start_node(c), w) << "walk not closed in face " << P.id(f);
      EXPECT_EQ(P.owner_edge(c), P.cyclic_adj_succ(e, w)) << "walking rule broken in face " << P.id(f);
      ++steps_of[e];
      walked.insert(e);
    }
    for (edge e : P.adj_edges(f, NULL_NODE)) {
      EXPECT_TRUE(listed.insert(e).second) << "edge listed twice";
    }
    EXPECT_EQ(walked, listed) << "edge list of face " << P.id(f);
  }
  int m = 0;
  for (edge e : P.edges()) {
    ++m;
    EXPECT_EQ(steps_of[e], 2) << "edge " << P.id(e);
    border_step r = P.border_step_moving_along_edge(e, P.source(e));
    border_step l = P.border_step_moving_along_edge(e, P.target(e));
    EXPECT_NE(r, l);
    EXPECT_EQ(P.start_node(r), P.source(e));
  }
  if (euler && m > 0) {
    EXPECT_EQ(P.number_of_faces(), P.number_of_edges() - P.number_of_nodes() + 2);
  }
}

}  // namespace plan_test
