#pragma once
// Helpers of the embedded-graph suites: readable walks and ids, with the
// shared graph builders and the check of the faces against the rotation.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "test_support.h"

namespace plan_test {

using ::fatal;
using kgl_test::expect_embedded;
using kgl_test::make_graph;
using kgl_test::make_grid;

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

}  // namespace plan_test
