// Dense indices of faces and border steps, and the maps and arrays keyed by
// them: what the indices are, how maps read, grow and survive edits, and the
// handle checks of debug builds.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "plan_undi_graph_checks.h"

using namespace plan_test;

namespace {

// The square (four steps) that holds both u and w.
face square_with(const plan_undi_graph& P, node u, node w) {
  const list<face> at_w = P.adj_faces(w);
  for (face f : P.adj_faces(u))
    if (at_w.contains(f) && P.degree(f, true) == 4) return f;
  return NULL_FACE;
}

// The faces that hold both u and w, in face-list order.
std::vector<face> common_faces(const plan_undi_graph& P, node u, node w) {
  std::vector<face> r;
  const list<face> at_w = P.adj_faces(w);
  for (face f : P.adj_faces(u))
    if (at_w.contains(f)) r.push_back(f);
  return r;
}

// The face list in strictly increasing index order, every index below the bound.
void expect_list_in_index_order(const plan_undi_graph& P) {
  int last = -1;
  for (face f : P.all_faces()) {
    EXPECT_GT(P.index(f), last);
    EXPECT_LT(P.index(f), P.face_index_bound());
    last = P.index(f);
  }
}

// ---------------------------------------------------------------- the indices

TEST(PlanIndices, StepsAreTwiceTheEdgeIndexPlusTheSide) {
  plan_undi_graph P(make_grid(3, 4));
  EXPECT_EQ(P.border_step_index_bound(), 2 * P.nodes_and_edges().edge_index_bound());
  // Every step of every walk once: a certificate that the 2m indices are distinct.
  border_step_array<int> met(P, 0);
  for (face f : P.all_faces())
    for (border_step s : P.border_steps(f)) ++met[s];
  for (edge e : P.edges()) {
    const node first = kit::graph::source(e);
    const node second = kit::graph::target(e);
    border_step s0 = P.border_step_moving_along_edge(e, first);
    border_step s1 = P.border_step_moving_along_edge(e, second);
    EXPECT_EQ(P.index(s0), 2 * kit::graph::index(e));
    EXPECT_EQ(P.index(s1), 2 * kit::graph::index(e) + 1);
    EXPECT_EQ(met[s0], 1);
    EXPECT_EQ(met[s1], 1);
  }

  // Turning an edge swaps its left and right records, not its steps: the
  // step leaving a node keeps its handle and its index.
  edge e = P.first_edge();
  const node a = P.source(e), b = P.target(e);
  border_step from_a = P.border_step_moving_along_edge(e, a);
  border_step from_b = P.border_step_moving_along_edge(e, b);
  P.set_source(e, b);
  expect_embedded(P);
  EXPECT_EQ(P.border_step_moving_along_edge(e, a), from_a);
  EXPECT_EQ(P.border_step_moving_along_edge(e, b), from_b);
  EXPECT_EQ(P.index(from_a), 2 * kit::graph::index(e));
  EXPECT_EQ(P.index(from_b), 2 * kit::graph::index(e) + 1);
}

TEST(PlanIndices, FacesCountFromZeroInListOrderWhateverTheirIds) {
  plan_undi_graph P(make_grid(3, 3));
  ASSERT_EQ(P.number_of_faces(), 5);
  EXPECT_EQ(P.face_index_bound(), 5);
  int i = 0;
  for (face f : P.all_faces()) EXPECT_EQ(P.index(f), i++);

  // Ids against the list order: 40, 30, 20, 10, 0. Faces around a node and
  // the copy's faces still come in face-list order, the copy's indices
  // counting from 0 in that order.
  std::vector<face> F(P.all_faces().begin(), P.all_faces().end());
  for (std::size_t k = 0; k < F.size(); ++k) P.assign_id(F[k], 100 + static_cast<int>(k));
  for (std::size_t k = 0; k < F.size(); ++k) P.assign_id(F[k], 40 - 10 * static_cast<int>(k));
  auto around = [](const plan_undi_graph& G, node v) {
    std::vector<int> r;
    for (face f : G.adj_faces(v)) r.push_back(G.id(f));
    return r;
  };
  // By definition: the faces of the list, in order, that hold the node.
  auto by_walk = [](const plan_undi_graph& G, node v) {
    std::vector<int> r;
    for (face f : G.all_faces())
      if (G.node_belongs_to_face(v, f)) r.push_back(G.id(f));
    return r;
  };
  const node centre = P.find_node(4);
  const std::vector<int> at_centre = by_walk(P, centre);
  ASSERT_EQ(at_centre.size(), 4u);
  EXPECT_TRUE(std::is_sorted(at_centre.rbegin(), at_centre.rend()));  // ids fall along the list
  for (node v : P.nodes()) EXPECT_EQ(around(P, v), by_walk(P, v)) << "node " << P.id(v);

  plan_undi_graph C(P);
  expect_embedded(C);
  EXPECT_EQ(face_ids(C), (std::vector<int>{40, 30, 20, 10, 0}));
  i = 0;
  for (face f : C.all_faces()) EXPECT_EQ(C.index(f), i++);
  for (node v : C.nodes()) EXPECT_EQ(around(C, v), by_walk(C, v)) << "node " << C.id(v);
}

// ---------------------------------------------------------------- maps and arrays

TEST(PlanMaps, DefaultsGrowthAndArrays) {
  plan_undi_graph P(make_grid(2, 3));  // faces: two squares and the outer one
  face_map<int> tag(P, -1);
  border_step_map<int> step_tag(P, -1);
  face_array<int> fixed(P, 7);
  border_step_array<int> fixed_steps(P, 8);
  for (face f : P.all_faces()) {
    tag[f] = P.id(f);
    EXPECT_EQ(fixed[f], 7);
    for (border_step s : P.border_steps(f)) {
      EXPECT_EQ(fixed_steps[s], 8);
      EXPECT_EQ(step_tag.get(s), -1);
      step_tag[s] = P.id(P.owner_edge(s));
    }
  }
  // A diagonal across a square: its two faces and the diagonal's steps are new.
  const node u = P.find_node(0), w = P.find_node(4);
  const face across = square_with(P, u, w);
  ASSERT_NE(across, NULL_FACE);
  const int bound = P.face_index_bound();
  const edge d = P.new_edge(u, w, across);
  expect_embedded(P);
  const face r = P.right_face_moving_along_edge(d, u), l = P.left_face_moving_along_edge(d, u);
  EXPECT_EQ(std::min(P.index(r), P.index(l)), bound);
  EXPECT_EQ(std::max(P.index(r), P.index(l)), bound + 1);
  EXPECT_EQ(tag[r], -1);
  EXPECT_EQ(tag.get(l), -1);
  tag[l] = 99;  // grows
  EXPECT_EQ(tag[l], 99);
  EXPECT_EQ(step_tag[P.border_step_moving_along_edge(d, u)], -1);
  EXPECT_EQ(step_tag[P.border_step_moving_along_edge(d, w)], -1);
  for (edge e : P.edges()) {
    if (e == d) continue;
    EXPECT_EQ(step_tag[P.border_step_moving_along_edge(e, P.source(e))], P.id(e));
    EXPECT_EQ(step_tag[P.border_step_moving_along_edge(e, P.target(e))], P.id(e));
  }
  EXPECT_DEATH(fixed[r], fatal("face_array : face not in the array's graph (or created after it)"));
  EXPECT_DEATH(fixed_steps[P.border_step_moving_along_edge(d, u)],
               fatal("border_step_array : border step not in the array's graph (or created after it)"));
  fixed.init(P, 3);
  EXPECT_EQ(fixed[r], 3);
  EXPECT_TRUE(tag.built_on(P));
}

TEST(PlanMaps, EditsKeepTheEntriesOfUntouchedFacesAndNeverReuseAnIndex) {
  plan_undi_graph P(make_grid(4, 4));
  face_map<int> tag(P, -1);
  std::set<int> used;
  for (face f : P.all_faces()) {
    tag[f] = 1000 + P.id(f);
    used.insert(P.index(f));
  }
  // Every face present must read its tag unless it was made by an edit.
  std::set<int> made;
  auto check = [&](const char* after) {
    expect_embedded(P);
    expect_list_in_index_order(P);
    for (face f : P.all_faces()) {
      if (made.count(P.index(f)) != 0)
        EXPECT_EQ(tag[f], -1) << after;
      else
        EXPECT_EQ(tag[f], 1000 + P.id(f)) << after << ": face " << P.id(f);
    }
  };
  auto note_new_faces = [&](int bound_before) {
    for (face f : P.all_faces())
      if (P.index(f) >= bound_before) {
        EXPECT_TRUE(used.insert(P.index(f)).second) << "index " << P.index(f) << " given twice";
        made.insert(P.index(f));
      }
  };

  // A diagonal across the square at nodes 5, 6, 10, 9.
  int bound = P.face_index_bound();
  const face sq = square_with(P, P.find_node(5), P.find_node(10));
  ASSERT_NE(sq, NULL_FACE);
  P.new_edge(P.find_node(5), P.find_node(10), sq);
  note_new_faces(bound);
  EXPECT_EQ(P.face_index_bound(), bound + 2);
  check("new_edge");

  // The edge 1-2 between a square and the outer face: the two merge into
  // the face on its source's right, which keeps its record and its tag.
  edge e12 = NULL_EDGE;
  for (edge e : P.edges())
    if (P.id(P.source(e)) == 1 && P.id(P.target(e)) == 2) e12 = e;
  ASSERT_NE(e12, NULL_EDGE);
  const face kept = P.right_face_moving_along_edge(e12, P.source(e12));
  const face gone = P.left_face_moving_along_edge(e12, P.source(e12));
  const int gone_index = P.index(gone);
  bound = P.face_index_bound();
  EXPECT_EQ(P.del_edge(e12), kept);
  EXPECT_EQ(P.face_index_bound(), bound);
  check("del_edge");

  // A node on the edge 13-14: both its faces stay, with their tags.
  edge e1314 = NULL_EDGE;
  for (edge e : P.edges())
    if (P.id(P.source(e)) == 13 && P.id(P.target(e)) == 14) e1314 = e;
  ASSERT_NE(e1314, NULL_EDGE);
  const face r = P.right_face_moving_along_edge(e1314, P.source(e1314));
  const face l = P.left_face_moving_along_edge(e1314, P.source(e1314));
  const int r_tag = tag[r], l_tag = tag[l];
  bound = P.face_index_bound();
  const node x = P.new_node(e1314);
  EXPECT_EQ(P.face_index_bound(), bound);
  EXPECT_EQ(tag[r], r_tag);
  EXPECT_EQ(tag[l], l_tag);
  check("new_node on an edge");

  // New faces after a deletion take fresh indices, never the deleted one's.
  bound = P.face_index_bound();
  const std::vector<face> at_x = common_faces(P, x, P.find_node(10));
  ASSERT_FALSE(at_x.empty());
  P.new_edge(x, P.find_node(10), at_x.front());
  note_new_faces(bound);
  check("second new_edge");
  for (face f : P.all_faces()) EXPECT_NE(P.index(f), gone_index);
}

TEST(PlanMaps, DualsBuildTheirFaceMapOnTheGraph) {
  plan_undi_graph P(make_grid(3, 3));
  plan_undi_graph other;
  face_map<node> fn(other, NULL_NODE);
  plan_undi_graph D;
  P.make_dual_for_visibility(D, fn);
  EXPECT_TRUE(fn.built_on(P));
  std::set<node> nodes;
  for (face f : P.all_faces()) {
    ASSERT_NE(fn[f], NULL_NODE);
    nodes.insert(fn[f]);
  }
  EXPECT_EQ(static_cast<int>(nodes.size()), P.number_of_faces());
}

// ---------------------------------------------------------------- handle checks

TEST(PlanMapsDeathTest, DebugBuildsRefuseFacesAndStepsOfOtherGraphsAndDeletedOnes) {
#ifdef NDEBUG
  GTEST_SKIP() << "handles are checked in debug builds only";
#else
  plan_undi_graph P(make_grid(3, 3));
  plan_undi_graph Q(make_grid(3, 3));
  face_map<int> fm(P, 0);
  face_array<int> fa(P, 0);
  border_step_map<int> sm(P, 0);
  border_step_array<int> sa(P, 0);
  const face foreign = Q.first_face();
  const border_step foreign_step = Q.first_border_step(foreign);
  EXPECT_DEATH(fm[foreign], fatal("face_map : face does not belong to the map's graph"));
  EXPECT_DEATH(fa[foreign], fatal("face_array : face does not belong to the array's graph"));
  EXPECT_DEATH(sm.get(foreign_step),
               fatal("border_step_map : border step does not belong to the map's graph"));
  EXPECT_DEATH(sa[foreign_step],
               fatal("border_step_array : border step does not belong to the array's graph"));

  // Deleting an edge between two faces deletes one face and both steps.
  const edge e = P.first_edge();
  const node s = P.source(e);
  const face gone = P.left_face_moving_along_edge(e, s);
  ASSERT_NE(gone, P.right_face_moving_along_edge(e, s));
  const border_step stale = P.border_step_moving_along_edge(e, s);
  fm[gone] = 1;
  sm[stale] = 1;
  P.del_edge(e);
  EXPECT_DEATH(fm[gone], fatal("face_map : face does not belong to the map's graph"));
  EXPECT_DEATH(fa[gone], fatal("face_array : face does not belong to the array's graph"));
  EXPECT_DEATH(sm[stale], fatal("border_step_map : border step does not belong to the map's graph"));
  EXPECT_DEATH(fm[NULL_FACE], fatal("face_map : face does not belong to the map's graph"));
  for (face f : P.all_faces()) EXPECT_EQ(fm[f], 0);
#endif
}

}  // namespace
