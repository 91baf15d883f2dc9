// Separation pairs of embedded graphs, the random biconnected generator, and
// the embedded graph's prints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_random.h"
#include "_zx4_separation_pairs.h"
#include "plan_undi_graph_checks.h"

using namespace plan_test;

namespace {

// Owns the records of a list for the length of a test.
struct pair_list {
  list<separation_pair*> L;
  ~pair_list() { delete_separation_pairs(L); }
};

using kgl_test::generate_biconnected;

std::pair<int, int> key(int a, int b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }

using kgl_test::connected_without;

bool biconnected_brute_force(const plan_undi_graph& P) {
  if (!connected_without(P, {})) return false;
  for (node v : P.nodes())
    if (!connected_without(P, {v})) return false;
  return true;
}

std::vector<int> face_ids_of(const plan_undi_graph& P, const separation_pair* p) {
  std::vector<int> r;
  for (face f : p->shared_faces()) r.push_back(P.id(f));
  return r;
}

// ---------------------------------------------------------------- separation pairs

TEST(SeparationPairs, TriangleHasNone) {
  plan_undi_graph P(make_graph(3, {{0, 1}, {1, 2}, {2, 0}}));
  pair_list R{find_separation_pairs(P)};
  EXPECT_TRUE(R.L.empty());
}

TEST(SeparationPairs, SquareHasItsTwoDiagonals) {
  plan_undi_graph P(make_graph(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
  ASSERT_EQ(P.number_of_faces(), 2);
  pair_list R{find_separation_pairs(P)};
  ASSERT_EQ(R.L.size(), 2);
  std::set<std::pair<int, int>> found;
  for (separation_pair* p : R.L) {
    found.insert(key(P.id(p->v1()), P.id(p->v2())));
    EXPECT_EQ(face_ids_of(P, p), (std::vector<int>{0, 1}));
  }
  EXPECT_EQ(found, (std::set<std::pair<int, int>>{{0, 2}, {1, 3}}));
  // The first pair is the one whose first node comes first on face 0's walk.
  list<node> walk0 = P.adj_nodes(P.find_face(0));
  EXPECT_EQ(R.L.head()->v1(), walk0.head());
}

TEST(SeparationPairs, PairOnSeveralFacePairsIsListedOnceWithEveryFace) {
  // 0 and 1 joined by the three paths 0-2-1, 0-3-1, 0-4-1: three faces, each
  // holding both.
  plan_undi_graph P(make_graph(5, {{0, 2}, {2, 1}, {0, 3}, {3, 1}, {0, 4}, {4, 1}}));
  ASSERT_EQ(P.number_of_faces(), 3);
  pair_list R{find_separation_pairs(P)};
  ASSERT_EQ(R.L.size(), 1);
  separation_pair* p = R.L.head();
  EXPECT_EQ(key(P.id(p->v1()), P.id(p->v2())), std::make_pair(0, 1));
  std::vector<int> in_list_order;
  for (face f : P.all_faces()) in_list_order.push_back(P.id(f));
  EXPECT_EQ(face_ids_of(P, p), in_list_order);

  EXPECT_EQ(find_separation_pair(P, 1, 0, R.L), p);
  EXPECT_EQ(find_separation_pair(P, 0, 1, R.L), p);
  EXPECT_EQ(find_separation_pair(P, 0, 2, R.L), nullptr);
}

TEST(SeparationPairs, ParallelEdgesJoinOnlyTheirOwnTwoFaces) {
  // 0 and 1 joined by two parallel edges and the path 0-2-1: the faces on
  // either side of one parallel edge are joined, the other pair of faces
  // through 0 and 1 is not.
  plan_undi_graph P(make_graph(3, {{0, 1}, {0, 1}, {0, 2}, {2, 1}}));
  ASSERT_TRUE(P.internal_consistency_check());
  ASSERT_EQ(P.number_of_faces(), 3);
  pair_list R{find_separation_pairs(P)};
  ASSERT_EQ(R.L.size(), 1);
  separation_pair* p = R.L.head();
  EXPECT_EQ(key(P.id(p->v1()), P.id(p->v2())), std::make_pair(0, 1));
  // Its two faces are the ones on either side of the path 0-2-1.
  std::vector<int> faces = face_ids_of(P, p);
  ASSERT_EQ(faces.size(), 2u);
  std::set<int> between;
  for (edge e : P.edges_between_faces(P.find_face(faces[0]), P.find_face(faces[1]))) between.insert(P.id(e));
  EXPECT_EQ(between, (std::set<int>{2, 3}));
}

TEST(SeparationPairs, SimpleBiconnectedGraphsAgreeWithBruteForce) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) {
    plan_undi_graph P;
    generate_biconnected(P, seed, 6 + static_cast<int>(seed), 0.3 + 0.05 * (seed % 5), 5, false);
    SCOPED_TRACE("seed " + std::to_string(seed));
    pair_list R{find_separation_pairs(P)};
    std::set<std::pair<int, int>> found;
    for (separation_pair* p : R.L) {
      EXPECT_TRUE(found.insert(key(P.id(p->v1()), P.id(p->v2()))).second) << "pair listed twice";
      std::vector<int> faces = face_ids_of(P, p);
      EXPECT_GE(faces.size(), 2u);
      EXPECT_EQ(std::set<int>(faces.begin(), faces.end()).size(), faces.size()) << "face listed twice";
      for (int f : faces) {
        EXPECT_TRUE(P.node_belongs_to_face(p->v1(), P.find_face(f)));
        EXPECT_TRUE(P.node_belongs_to_face(p->v2(), P.find_face(f)));
      }
    }
    std::set<std::pair<int, int>> expected;
    for (node u : P.nodes())
      for (node w : P.nodes())
        if (P.id(u) < P.id(w) && !connected_without(P, {u, w})) expected.insert({P.id(u), P.id(w)});
    EXPECT_EQ(found, expected);
  }
}

// The pairs as the face-pair loop defines them, written out literally: faces
// in list order, node pairs from nodes_shared_by_faces.
std::vector<std::pair<std::pair<int, int>, std::vector<int>>> literal_pairs(const plan_undi_graph& P) {
  std::vector<std::pair<std::pair<int, int>, std::vector<int>>> recs;
  auto find = [&](node u, node w) -> std::vector<int>* {
    for (auto& r : recs)
      if (key(r.first.first, r.first.second) == key(P.id(u), P.id(w))) return &r.second;
    return nullptr;
  };
  auto add = [](std::vector<int>& F, int id) {
    if (std::find(F.begin(), F.end(), id) == F.end()) F.push_back(id);
  };
  for (face A : P.all_faces())
    for (face B : P.all_faces()) {
      if (!(P.id(A) < P.id(B))) continue;
      const list<node> L = P.nodes_shared_by_faces(A, B);
      const std::vector<node> S(L.begin(), L.end());
      for (std::size_t i = 0; i < S.size(); ++i)
        for (std::size_t j = i + 1; j < S.size(); ++j) {
          const node u = S[i], w = S[j];
          if (u == w) continue;
          bool joined = false;
          for (edge e : P.adj_edges(u))
            if (P.opposite(u, e) == w && P.edge_belongs_to_face(e, A) && P.edge_belongs_to_face(e, B))
              joined = true;
          if (joined) continue;
          if (std::vector<int>* F = find(u, w)) {
            add(*F, P.id(A));
            add(*F, P.id(B));
          } else {
            recs.push_back({{P.id(u), P.id(w)}, {P.id(A), P.id(B)}});
          }
        }
    }
  return recs;
}

// The same for one node pair: faces f1 at a and f2 at b in list order.
std::vector<int> literal_test(const plan_undi_graph& P, node a, node b) {
  std::vector<int> F;
  auto add = [&](int id) {
    if (std::find(F.begin(), F.end(), id) == F.end()) F.push_back(id);
  };
  for (face f1 : P.all_faces()) {
    if (!P.node_belongs_to_face(a, f1)) continue;
    for (face f2 : P.all_faces()) {
      if (!P.node_belongs_to_face(b, f2) || !(P.id(f1) > P.id(f2))) continue;
      if (!P.node_belongs_to_face(b, f1) || !P.node_belongs_to_face(a, f2)) continue;
      bool joined = false;
      for (edge e : P.edges_between(a, b)) {
        const face r = P.right_face_moving_along_edge(e, a), l = P.left_face_moving_along_edge(e, a);
        if ((r == f1 && l == f2) || (r == f2 && l == f1)) joined = true;
      }
      if (joined) continue;
      add(P.id(f1));
      add(P.id(f2));
    }
  }
  return F;
}

// Gives the faces of P the ids 0 .. |faces| - 1 in an order shuffled by
// seed, through ids out of the way so that no two faces share one meanwhile.
void shuffle_face_ids(plan_undi_graph& P, unsigned seed) {
  std::vector<face> F(P.all_faces().begin(), P.all_faces().end());
  std::vector<int> ids;
  for (std::size_t k = 0; k < F.size(); ++k) ids.push_back(static_cast<int>(k));
  std::mt19937 rng(seed);
  std::shuffle(ids.begin(), ids.end(), rng);
  for (std::size_t k = 0; k < F.size(); ++k) P.assign_id(F[k], 1000 + static_cast<int>(k));
  for (std::size_t k = 0; k < F.size(); ++k) P.assign_id(F[k], ids[k]);
}

// The pairs the search finds, by their nodes' and faces' ids, in its order:
// the form of literal_pairs.
std::vector<std::pair<std::pair<int, int>, std::vector<int>>> searched_pairs(plan_undi_graph& P) {
  pair_list R{find_separation_pairs(P)};
  std::vector<std::pair<std::pair<int, int>, std::vector<int>>> got;
  for (separation_pair* p : R.L) got.push_back({{P.id(p->v1()), P.id(p->v2())}, face_ids_of(P, p)});
  return got;
}

TEST(SeparationPairs, FaceListOrderNotIdOrderDecides) {
  // Face ids shuffled against the face list: the loops still run in list
  // order and compare ids only where the definition says so.
  for (unsigned seed : {3u, 5u, 8u, 13u}) {
    plan_undi_graph P;
    generate_biconnected(P, seed, 12, 0.4, 6, true);
    SCOPED_TRACE("seed " + std::to_string(seed));
    shuffle_face_ids(P, seed);

    EXPECT_EQ(searched_pairs(P), literal_pairs(P));

    for (node a : P.nodes())
      for (node b : P.nodes()) {
        if (a == b) continue;
        list<face> faces;
        const bool counted = separation_pair_test(P, a, b, faces);
        std::vector<int> got_faces;
        for (face f : faces) got_faces.push_back(P.id(f));
        const std::vector<int> want = literal_test(P, a, b);
        EXPECT_EQ(got_faces, want) << P.id(a) << " " << P.id(b);
        EXPECT_EQ(counted, !want.empty());
      }
  }
}

TEST(SeparationPairs, LoopsAgreeWithTheLiteralDefinition) {
  // A loop lies once in its node's rotation and makes a face of its own
  // there: loops at random nodes, the rotations kept as they are.
  for (unsigned seed : {2u, 6u, 11u, 17u}) {
    plan_undi_graph G;
    generate_biconnected(G, seed, 10, 0.4, 5, seed % 2 == 0);
    undi_graph U(G);
    std::mt19937 rng(seed);
    std::vector<node> at;
    for (node v : U.nodes()) at.push_back(v);
    for (int k = 0; k < 6; ++k) {
      const node v = at[rng() % at.size()];
      U.new_edge(v, v);
    }
    plan_undi_graph P(U, 2);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_EQ(P.number_of_edges(), G.number_of_edges() + 6);

    EXPECT_EQ(searched_pairs(P), literal_pairs(P));
  }
}

TEST(SeparationPairs, NodesOnManyFacesAgreeWithTheLiteralDefinition) {
  // Nodes on many small faces (hubs, the poles of wide bundles and of many
  // paths), whose pairs the search finds from the node, among pairs that
  // it finds from face pairs (the nodes of a long path beside the poles),
  // with face ids in list order and shuffled, parallel edges at a hub, a
  // hub that the outer walk visits twice, and loops at a hub.
  auto theta_beside_path = [](int paths, int long_path) {
    // Poles 0 and 1; paths 0-x-1; one path of long_path edges.
    kgl_test::edge_list e;
    int next = 2;
    for (int i = 0; i < paths; ++i, ++next) {
      e.push_back({0, next});
      e.push_back({next, 1});
    }
    int at = 0;
    for (int i = 0; i + 1 < long_path; ++i, ++next) {
      e.push_back({at, next});
      at = next;
    }
    e.push_back({at, 1});
    return make_graph(next, e);
  };
  auto two_wheels_on_one_hub = [](int rim) {
    kgl_test::edge_list e;
    for (int w = 0; w < 2; ++w) {
      const int base = 1 + w * rim;
      for (int i = 0; i < rim; ++i) {
        e.push_back({0, base + i});
        e.push_back({base + i, base + (i + 1) % rim});
      }
    }
    return make_graph(1 + 2 * rim, e);
  };
  auto with_doubled_spokes = [](int rim) {
    kgl_test::edge_list e = kgl_test::wheel_edges(rim);
    for (int i = 1; i <= rim; i += 3) e.push_back({0, i});
    return make_graph(rim + 1, e);
  };
  struct fixture {
    const char* name;
    undi_graph g;
  };
  const std::vector<fixture> cases = {
      {"wheel", kgl_test::make_wheel(14)},
      {"K(2,12)", make_graph(14, kgl_test::complete_bipartite_edges(2, 12))},
      {"K(2,25)", make_graph(27, kgl_test::complete_bipartite_edges(2, 25))},
      {"bundle", make_graph(2, kgl_test::edge_list(20, {0, 1}))},
      {"bundle and a path", make_graph(3,
                                       [] {
                                         kgl_test::edge_list e(15, {0, 1});
                                         e.push_back({0, 2});
                                         e.push_back({2, 1});
                                         return e;
                                       }())},
      {"many paths beside a long one", theta_beside_path(12, 9)},
      {"two wheels on one hub", two_wheels_on_one_hub(9)},
      {"wheel with doubled spokes", with_doubled_spokes(15)},
  };
  for (const fixture& c : cases) {
    for (int shuffle = 0; shuffle < 3; ++shuffle) {
      plan_undi_graph P(c.g);
      SCOPED_TRACE(std::string(c.name) + " shuffle " + std::to_string(shuffle));
      if (shuffle > 0) {
        shuffle_face_ids(P, static_cast<unsigned>(shuffle));
      }
      EXPECT_EQ(searched_pairs(P), literal_pairs(P));
    }
  }
  // Loops at the hub of a wheel, each a face of its own beside the hub.
  undi_graph U = kgl_test::make_wheel(12);
  const node hub = U.first_node();
  for (int k = 0; k < 3; ++k) U.new_edge(hub, hub);
  plan_undi_graph P(U, 2);
  EXPECT_EQ(searched_pairs(P), literal_pairs(P));
}

// The members are the free functions under the names the graph answers to.
TEST(SeparationPairs, MembersAnswerAsTheFreeFunctions) {
  for (unsigned seed : {4u, 9u}) {
    plan_undi_graph P;
    generate_biconnected(P, seed, 12, 0.5, 6, seed == 9);
    SCOPED_TRACE("seed " + std::to_string(seed));
    pair_list A{P.find_separation_pairs()};
    pair_list B{find_separation_pairs(P)};
    ASSERT_EQ(A.L.size(), B.L.size());
    ASSERT_GT(A.L.size(), 0);
    list_item b = B.L.first();
    for (separation_pair* p : A.L) {
      const separation_pair* q = B.L[b];
      EXPECT_EQ(p->v1(), q->v1());
      EXPECT_EQ(p->v2(), q->v2());
      EXPECT_EQ(face_ids_of(P, p), face_ids_of(P, q));
      b = B.L.succ(b);
    }
    // Every pair of ids, found or not, in both orders.
    for (node u : P.nodes())
      for (node w : P.nodes())
        EXPECT_EQ(P.find_separation_pair(P.id(u), P.id(w), A.L),
                  find_separation_pair(P, P.id(u), P.id(w), A.L))
            << P.id(u) << " " << P.id(w);
  }
}

TEST(SeparationPairs, RecordAccessors) {
  plan_undi_graph P(make_graph(4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
  separation_pair p;
  EXPECT_EQ(p.v1(), NULL_NODE);
  EXPECT_TRUE(p.shared_faces().empty());
  p.set_v1(P.find_node(0));
  p.set_v2(P.find_node(2));
  list<face> L;
  L.append(P.find_face(1));
  L.append(P.find_face(0));
  p.set_shared_faces(L);
  L.append(P.find_face(1));  // the pair holds its own list
  EXPECT_EQ(face_ids_of(P, &p), (std::vector<int>{1, 0}));
  list<face> one;
  one.append(P.find_face(0));
  p.set_shared_faces(one);
  EXPECT_EQ(face_ids_of(P, &p), (std::vector<int>{0}));
  std::ostringstream os;
  P.print(&p, os);
  EXPECT_EQ(os.str(), "(0,2)  SHARED FACES: f0 \n");
}

// ---------------------------------------------------------------- generator

TEST(GenerateBiconnected, GraphsAreBiconnectedPlanarAndSimple) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    for (double prob : {0.2, 0.5, 0.8}) {
      plan_undi_graph P;
      generate_biconnected(P, seed, 10, prob, 5, false);
      SCOPED_TRACE("seed " + std::to_string(seed) + " prob " + std::to_string(prob));
      expect_embedded(P);  // every walk closed, Euler's formula on the faces
      EXPECT_EQ(P.number_of_nodes(), 10);
      EXPECT_EQ(P.number_of_faces(), P.number_of_edges() - P.number_of_nodes() + 2);
      EXPECT_TRUE(biconnected_brute_force(P));
      std::set<std::pair<int, int>> ends;
      for (edge e : P.edges()) {
        EXPECT_NE(P.source(e), P.target(e));
        EXPECT_TRUE(ends.insert(key(P.id(P.source(e)), P.id(P.target(e)))).second) << "parallel edge";
        EXPECT_FALSE(P.edge_is_directed(e));
      }
    }
  }
}

TEST(GenerateBiconnected, KeepingMultipleEdgesKeepsIdsDenseAndCountsRight) {
  for (unsigned seed : {11u, 12u, 13u}) {
    plan_undi_graph P;
    const std::string out = generate_biconnected(P, seed, 12, 0.3, 8, true);
    SCOPED_TRACE("seed " + std::to_string(seed));
    expect_embedded(P);
    EXPECT_TRUE(biconnected_brute_force(P));
    const int n = P.number_of_nodes(), m = P.number_of_edges();
    ASSERT_EQ(n, 12);
    std::set<int> node_ids, edge_ids;
    for (node v : P.nodes()) node_ids.insert(P.id(v));
    for (edge e : P.edges()) edge_ids.insert(P.id(e));
    EXPECT_EQ(*node_ids.rbegin(), n - 1);
    EXPECT_EQ(*edge_ids.rbegin(), m - 1);
    EXPECT_EQ(static_cast<int>(edge_ids.size()), m);
    EXPECT_EQ(P.get_max_edge_id(), m - 1);
    // Every node insertion adds one edge, every edge insertion one.
    std::ostringstream expected;
    expected << "\nGENERATING GRAPH WITH 12 NODES\n"
             << "\nOPERATIONS insert node = " << 9.0 << "\nOPERATIONS insert edge = " << double(m - n)
             << "\ndensity = " << double(m) / double(n);
    EXPECT_EQ(out, expected.str());
  }
}

TEST(GenerateBiconnected, SameSeedSameGraph) {
  plan_undi_graph P, Q;
  generate_biconnected(P, 99, 15, 0.4, 6, false);
  generate_biconnected(Q, 99, 15, 0.4, 6, false);
  std::ostringstream a, b;
  P.print(4, a);
  Q.print(4, b);
  EXPECT_EQ(a.str(), b.str());
  EXPECT_EQ(successor_table(P), successor_table(Q));
}

TEST(GenerateBiconnected, DegreeBoundTwoGivesACycle) {
  plan_undi_graph P;
  const std::string out = generate_biconnected(P, 5, 8, 0.5, 2, true);
  ASSERT_EQ(P.number_of_nodes(), 8);
  ASSERT_EQ(P.number_of_edges(), 8);
  for (node v : P.nodes()) EXPECT_EQ(P.degree(v), 2);
  EXPECT_EQ(P.number_of_faces(), 2);
  EXPECT_NE(out.find("\nOPERATIONS insert edge = 0\n"), std::string::npos);
}

TEST(GenerateBiconnected, ThreeNodesOrFewerIsTheTriangle) {
  for (int n : {-1, 0, 3}) {
    plan_undi_graph P(make_grid(3, 3));
    const std::string out = generate_biconnected(P, 1, n, 0.5, 4, false);
    expect_embedded(P);
    EXPECT_EQ(P.number_of_nodes(), 3);
    EXPECT_EQ(P.number_of_edges(), 3);
    EXPECT_EQ(P.number_of_faces(), 2);
    EXPECT_EQ(out, "\nGENERATING GRAPH WITH " + std::to_string(n) +
                       " NODES\n\nOPERATIONS insert node = 0\nOPERATIONS insert edge = 0\ndensity = 1");
  }
}

TEST(GenerateBiconnectedDeathTest, ProbabilityMustBeStrictlyBetweenZeroAndOne) {
  for (double prob : {0.0, 1.0, -0.5, 1.5}) {
    plan_undi_graph P;
    EXPECT_DEATH(P.generate_biconnected(10, prob, 4, false),
                 fatal("plan_undi_graph::generate_biconnected : invalid value for prob_iv"));
  }
}

// ---------------------------------------------------------------- prints

TEST(PlanPrint, ModesForwardOrPrintFaces) {
  plan_undi_graph P(make_graph(3, {{0, 1}, {1, 2}, {2, 0}}));
  P.make_directed(P.find_edge(0), P.find_node(0));
  for (int mode : {0, 1}) {
    std::ostringstream a, b;
    P.print(mode, a);
    P.undi_graph::print(mode, b);
    EXPECT_EQ(a.str(), b.str()) << "mode " << mode;
  }
  for (int mode : {3, 5, -1}) {
    std::ostringstream a;
    P.print(mode, a);
    EXPECT_EQ(a.str(), "") << "mode " << mode;
  }
  std::ostringstream faces;
  P.print(2, faces);
  std::ostringstream each;
  for (face f : P.all_faces()) {
    P.print(f, each);
    each << "\n";
  }
  EXPECT_EQ(faces.str(), each.str());
  std::ostringstream four, base;
  P.print(4, four);
  P.undi_graph::print(4, base);
  EXPECT_EQ(four.str(), base.str() + faces.str());
}

TEST(PlanPrint, FaceMarksDirectedEdgesByWhereTheStepStarts) {
  // Triangle 0-1-2 with edge 0 directed 0 -> 1 and edge 1 directed 2 -> 1.
  plan_undi_graph P(make_graph(3, {{0, 1}, {1, 2}, {2, 0}}));
  P.make_directed(P.find_edge(0), P.find_node(0));
  P.make_directed(P.find_edge(1), P.find_node(2));
  ASSERT_EQ(walk(P, P.find_face(0)), "0>1>2");
  std::ostringstream f0, f1;
  P.print(P.find_face(0), f0);
  P.print(P.find_face(1), f1);
  EXPECT_EQ(f0.str(), "<0> : (0)-0->(1)<-1-(2)-2-");
  EXPECT_EQ(f1.str(), "<1> : (0)-2-(2)-1->(1)<-0-");
}

}  // namespace
