// Regular faces, saturation and st-digraphs of upward representations.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "_zx4_upward_augmentation.h"
#include "plan_graph_state.h"
#include "test_support.h"
#include "upwa_checks.h"

using namespace upwa_test;

namespace {

// A representation of a graph with two faces and no layout: the face
// `outer` (0: the first face, 1: the other) is external, and each listed
// node takes its big angle in the face given (true: outside).
upwa_plan_undi_graph two_faced(int n, const edge_list& edges, int outer,
                               const std::vector<std::pair<int, bool>>& big) {
  upwa_plan_undi_graph U(make_digraph(n, edges), 17, true);
  const face first = U.first_face();
  const face ext = outer == 0 ? first : other_face(U, first);
  U.set_ext_face(ext);
  for (auto [id, outside] : big) U.make_big_angle(U.find_node(id), outside ? ext : other_face(U, ext));
  return U;
}

const edge_list four_cycle = {{0, 1}, {2, 1}, {2, 3}, {0, 3}};
const edge_list hexagon = {{0, 1}, {2, 1}, {2, 3}, {4, 3}, {4, 5}, {0, 5}};

// Everything a finished st-digraph must show: one source s and one sink t
// (the new ones, marker 35), no cycle, a planar embedding, every face with
// one source switch and one sink switch, and the big angles consistent.
void expect_st(upwa_plan_undi_graph& U, node s, node t) {
  node s2 = NULL_NODE, t2 = NULL_NODE;
  ASSERT_TRUE(U.is_st_digraph(s2, t2));
  EXPECT_EQ(s2, s);
  EXPECT_EQ(t2, t);
  EXPECT_TRUE(U.node_has_marker(s, MARKER_ST_AUGMENTATION));
  EXPECT_TRUE(U.node_has_marker(t, MARKER_ST_AUGMENTATION));
  EXPECT_TRUE(kgl_test::is_directed_acyclic(U));
  for (face f : U.all_faces()) EXPECT_EQ(kgl_test::switches_in_face(U, f), 2) << "face " << U.id(f);
  expect_upward(U);
  EXPECT_TRUE(U.has_big_angle_in_face(s, U.get_ext_face()));
  EXPECT_TRUE(U.has_big_angle_in_face(t, U.get_ext_face()));
}

}  // namespace

TEST(UpwaStDigraph, DefaultObjectGetsTheThreeClosingEdges) {
  upwa_plan_undi_graph U;
  const node u = U.first_node(), w = U.last_node();
  node s = NULL_NODE, t = NULL_NODE;
  const list<edge> R = U.make_st_digraph(s, t);
  ASSERT_EQ(R.size(), 3);
  ASSERT_EQ(U.number_of_nodes(), 4);
  const std::vector<edge> r(R.begin(), R.end());
  // s' -> t', s' -> u, w -> t'.
  EXPECT_EQ(U.start(r[0]), s);
  EXPECT_EQ(U.stop(r[0]), t);
  EXPECT_EQ(U.start(r[1]), s);
  EXPECT_EQ(U.stop(r[1]), u);
  EXPECT_EQ(U.start(r[2]), w);
  EXPECT_EQ(U.stop(r[2]), t);
  EXPECT_EQ(U.out_degree(s), 2);
  EXPECT_EQ(U.in_degree(t), 2);
  EXPECT_EQ(U.markers(s), list<int>({MARKER_ST_AUGMENTATION}));
  EXPECT_EQ(U.markers(t), list<int>({MARKER_ST_AUGMENTATION}));
  expect_st(U, s, t);
}

// The saturation edge joins the big switch x to the second small switch z
// after it; x's entering run and z's leaving run stay as they were, the two
// runs the edge joins are read again.
TEST(UpwaSaturation, FourCycleWithASaturationEdge) {
  struct row {
    int big_inside;  // the node whose big angle lies in the inner face
    int from, to;    // the saturation edge expected
  };
  for (const row& r : {row{1, 1, 3}, row{0, 2, 0}}) {
    std::vector<std::pair<int, bool>> big;
    for (int v = 0; v < 4; ++v) big.push_back({v, v != r.big_inside});
    upwa_plan_undi_graph U = two_faced(4, four_cycle, 0, big);
    expect_upward(U);
    face f = other_face(U, U.get_ext_face());
    const list<edge> R = U.saturate_face(f);
    ASSERT_EQ(R.size(), 1) << "big angle inside at " << r.big_inside;
    const edge e = R.front();
    const node a = U.find_node(r.from), b = U.find_node(r.to);
    EXPECT_EQ(U.start(e), a);
    EXPECT_EQ(U.stop(e), b);
    EXPECT_EQ(f, U.right_face_moving_along_edge(e, U.find_node(r.big_inside)));
    expect_upward(U);
    // The node of the big angle is internal now, with the new edge as the
    // only member of the run it joined.
    const node x = U.find_node(r.big_inside);
    EXPECT_TRUE(U.is_internal(x));
    if (x == a) {
      EXPECT_EQ(U.first_out_cand_edge(x), e);
      EXPECT_EQ(U.out_cand_edges(x).size(), 1);
      EXPECT_EQ(U.in_cand_edges(x).size(), 2);
      EXPECT_EQ(U.in_cand_edges(b).size(), 3);
    } else {
      EXPECT_EQ(U.first_in_cand_edge(x), e);
      EXPECT_EQ(U.in_cand_edges(x).size(), 1);
      EXPECT_EQ(U.out_cand_edges(x).size(), 2);
      EXPECT_EQ(U.out_cand_edges(a).size(), 3);
    }
  }
}

TEST(UpwaSaturation, FindSaturationTripleTable) {
  struct row {
    std::vector<bool> big;
    int from;      // index to start at, -1 for the first item
    int expected;  // index, -1 for none
  };
  const std::vector<row> rows = {
      {{}, -1, -1},
      {{true, false}, -1, -1},
      {{true, false, false}, -1, 0},
      {{false, true, false, false}, -1, 1},
      {{true, false, true, false, false}, -1, 2},
      // Cyclic: the two items after the last are the first two.
      {{false, false, true}, -1, 2},
      {{true, true, true}, -1, -1},
      {{true, false, false, true, false, false}, 1, 3},
      {{true, false, false, false}, 1, -1},
  };
  upwa_plan_undi_graph U;
  for (const row& r : rows) {
    list<upwa_plan_undi_graph::saturation_switch> L;
    std::vector<list_item> items;
    for (bool b : r.big) items.push_back(L.append({U.first_node(), b}));
    const list_item from = r.from < 0 ? nullptr : items[static_cast<std::size_t>(r.from)];
    const list_item x = U.find_saturation_triple(L, from);
    const list_item want = r.expected < 0 ? nullptr : items[static_cast<std::size_t>(r.expected)];
    EXPECT_EQ(x, want) << "row of " << r.big.size() << " items from " << r.from;
  }
}

// The saturation resumes its search for the next triple two items before
// the one just joined instead of at the first item. It must join exactly
// what a search from the first item every time joins: checked against that
// plain reading on every ring of up to 11 switches.
TEST(UpwaSaturation, ResumingTheSearchJoinsWhatSearchingFromTheStartJoins) {
  using joins = std::vector<std::pair<int, int>>;
  int rings = 0;
  for (int n = 0; n <= 11; ++n)
    for (unsigned bits = 0; bits < (1u << n); ++bits) {
      std::vector<std::pair<int, bool>> plain;  // item number, big
      upward_augmentation::switch_ring<int> ring;
      for (int i = 0; i < n; ++i) {
        const bool big = ((bits >> i) & 1u) != 0;
        plain.emplace_back(i, big);
        ring.push_back(i, big);
      }
      joins want;
      for (;;) {
        const std::size_t size = plain.size();
        std::size_t x = size;
        for (std::size_t i = 0; size >= 3 && i < size && x == size; ++i)
          if (plain[i].second && !plain[(i + 1) % size].second && !plain[(i + 2) % size].second) x = i;
        if (x == size) break;
        want.emplace_back(plain[x].first, plain[(x + 2) % size].first);
        const std::size_t y = (x + 1) % size;
        plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(std::max(x, y)));
        plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(std::min(x, y)));
      }
      joins got;
      EXPECT_TRUE(upward_augmentation::saturate(ring, [&](int v, int w) {
        got.emplace_back(v, w);
        return true;
      }));
      ASSERT_EQ(got, want) << n << " switches, big ones " << bits;
      EXPECT_EQ(ring.size(), n - 2 * static_cast<int>(got.size()));
      EXPECT_EQ(ring.find_saturation_triple(-1), -1);
      ++rings;
    }
  EXPECT_EQ(rings, (1 << 12) - 1);
}

TEST(UpwaRegularization, HexagonPairsASinkWithASource) {
  // Inside: the big angles of 1 (a sink) and 4 (a source).
  std::vector<std::pair<int, bool>> big;
  for (int v = 0; v < 6; ++v) big.push_back({v, v != 1 && v != 4});
  upwa_plan_undi_graph U = two_faced(6, hexagon, 0, big);
  expect_upward(U);
  const face in = other_face(U, U.get_ext_face());
  border_step s1 = NULL_BORDER_STEP, s2 = NULL_BORDER_STEP;
  ASSERT_FALSE(U.find_switch_pair(in, s1, s2));
  const std::set<int> pair = {U.id(U.stop_node(s1)), U.id(U.stop_node(s2))};
  EXPECT_EQ(pair, (std::set<int>{1, 4}));
  EXPECT_TRUE(U.find_switch_pair(U.get_ext_face(), s1, s2));
  EXPECT_EQ(s1, NULL_BORDER_STEP);

  list<edge> made;
  EXPECT_TRUE(U.regularize_face(in, made));
  ASSERT_EQ(made.size(), 1);
  const edge e = made.front();
  EXPECT_EQ(U.id(U.start(e)), 1);
  EXPECT_EQ(U.id(U.stop(e)), 4);
  EXPECT_EQ(U.markers(e), list<int>({MARKER_REGULARIZATION}));
  for (face f : U.all_faces()) EXPECT_TRUE(U.find_switch_pair(f, s1, s2)) << "face " << U.id(f);
  expect_upward(U);
  list<edge> again;
  EXPECT_EQ(U.regularize_all_faces(again), 0);
  EXPECT_TRUE(again.empty());
}

TEST(UpwaRegularization, TwoBigSinksInOneFaceAreRegular) {
  std::vector<std::pair<int, bool>> big;
  for (int v = 0; v < 6; ++v) big.push_back({v, v != 1 && v != 3});
  upwa_plan_undi_graph U = two_faced(6, hexagon, 0, big);
  expect_upward(U);
  border_step s1, s2;
  EXPECT_TRUE(U.find_switch_pair(other_face(U, U.get_ext_face()), s1, s2));
  list<edge> made;
  EXPECT_EQ(U.regularize_all_faces(made), 0);
}

TEST(UpwaRegularization, AllFacesOfTheHexagonThenTheStDigraph) {
  std::vector<std::pair<int, bool>> big;
  for (int v = 0; v < 6; ++v) big.push_back({v, v != 1 && v != 4});
  upwa_plan_undi_graph U = two_faced(6, hexagon, 0, big);
  node s, t;
  const list<edge> R = U.regularize_and_make_st_digraph(s, t);
  ASSERT_GE(R.size(), 1);
  EXPECT_EQ(U.id(U.start(R.front())), 1);
  EXPECT_TRUE(U.edge_has_marker(R.front(), MARKER_REGULARIZATION));
  expect_st(U, s, t);
}

TEST(UpwaRegularizationDeathTest, Refusals) {
  // Both big angles inside: the inner face's big switches outweigh its small ones.
  EXPECT_DEATH(
      {
        upwa_plan_undi_graph U;
        const face in = other_face(U, U.get_ext_face());
        U.make_big_angle(U.first_node(), in);
        U.make_big_angle(U.last_node(), in);
        list<edge> L;
        U.regularize_face(in, L);
      },
      fatal("upwa_plan_undi_graph::regularize_face : balance internal error"));
  // One big angle moved inside: every face is regular, the whole is not upward.
  EXPECT_DEATH(
      {
        upwa_plan_undi_graph U;
        U.make_big_angle(U.first_node(), other_face(U, U.get_ext_face()));
        list<edge> L;
        U.regularize_all_faces(L);
      },
      fatal("upwa_plan_undi_graph::regularize_all_faces: no upward obtained"));
}

TEST(UpwaStDigraphDeathTest, TheWalksOfTheExternalFaceStopAfterOneRound) {
  EXPECT_DEATH(
      {
        upwa_plan_undi_graph U;
        const face in = other_face(U, U.get_ext_face());
        U.make_big_angle(U.first_node(), in);
        U.make_big_angle(U.last_node(), in);
        node s = NULL_NODE;
        node t = NULL_NODE;
        U.make_st_digraph(s, t);
      },
      fatal("upwa_plan_undi_graph::make_st_digraph : no big angle on the external face"));
  EXPECT_DEATH(
      {
        upwa_plan_undi_graph U;
        U.make_big_angle(U.last_node(), other_face(U, U.get_ext_face()));
        node s = NULL_NODE;
        node t = NULL_NODE;
        U.make_st_digraph(s, t);
      },
      fatal("upwa_plan_undi_graph::make_st_digraph : no big sink on the external face"));
  EXPECT_DEATH(
      {
        upwa_plan_undi_graph U;
        U.make_big_angle(U.first_node(), other_face(U, U.get_ext_face()));
        node s = NULL_NODE;
        node t = NULL_NODE;
        U.make_st_digraph(s, t);
      },
      fatal("upwa_plan_undi_graph::make_st_digraph : no big source on the external face"));
  EXPECT_DEATH(
      {
        upwa_plan_undi_graph U;
        U.set_ext_face(NULL_FACE);
        node s = NULL_NODE;
        node t = NULL_NODE;
        U.make_st_digraph(s, t);
      },
      fatal("upwa_plan_undi_graph::make_st_digraph : no external face"));
}

// Certificates on random inputs: single-source single-sink digraphs (with
// the source and sink outside or anywhere), upward planar digraphs with many
// sources and sinks, and thinned ones down to trees (cut nodes, faces that
// meet a node several times).
TEST(UpwaStDigraph, RandomInputsBecomeStDigraphs) {
  int checked = 0;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    for (int kind = 0; kind < 4; ++kind) {
      for (bool regularize : {false, true}) {
        const int n = 20 + static_cast<int>(seed) * 7;
        const plan_undi_graph P = kind == 0   ? kgl_test::random_st_planar(n, seed, true)
                                  : kind == 1 ? kgl_test::random_st_planar(n, seed, false)
                                  : kind == 2
                                      ? kgl_test::random_upward_planar(n, seed)
                                      : kgl_test::random_thinned_st_planar(n, seed, seed % 2 ? 60 : 100);
        upwa_plan_undi_graph U(P);
        expect_upward(U);
        const int nodes_before = U.number_of_nodes();
        const int edges_before = U.number_of_edges();
        node s = NULL_NODE, t = NULL_NODE;
        const list<edge> R = regularize ? U.regularize_and_make_st_digraph(s, t) : U.make_st_digraph(s, t);
        SCOPED_TRACE(testing::Message()
                     << "seed " << seed << " kind " << kind << " regularize " << regularize);
        EXPECT_EQ(U.number_of_nodes(), nodes_before + 2);
        EXPECT_EQ(U.number_of_edges(), edges_before + R.size());
        expect_st(U, s, t);
        // Saturation and regularization edges first, then only edges at s or t.
        bool closing = false;
        for (edge e : R) {
          const bool at_st = U.node_belongs_to_edge(s, e) || U.node_belongs_to_edge(t, e);
          if (at_st) closing = true;
          EXPECT_EQ(at_st, closing) << "edge " << U.id(e);
        }
        int at_s_or_t = 0;
        for (edge e : U.edges())
          if (U.node_belongs_to_edge(s, e) || U.node_belongs_to_edge(t, e)) ++at_s_or_t;
        int listed = 0;
        for (edge e : R)
          if (U.node_belongs_to_edge(s, e) || U.node_belongs_to_edge(t, e)) ++listed;
        EXPECT_EQ(listed, at_s_or_t);
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 48);
}

// ---------------------------------------------------------------- refusals

namespace {

// An upward representation of a generated graph whose big angles were then
// moved at random (moves refused by make_big_angle are skipped): often no
// longer upward.
upwa_plan_undi_graph upward_with_moved_angles(unsigned seed) {
  const plan_undi_graph P =
      seed % 2 == 1 ? kgl_test::random_upward_planar(12, seed) : kgl_test::random_st_planar(12, seed, false);
  upwa_plan_undi_graph U(P);
  std::mt19937 rng(seed);
  const unsigned moves = rng() % 3;
  for (unsigned k = 0; k < moves; ++k) {
    std::vector<std::pair<node, face>> corners;
    for (face f : U.all_faces())
      for (border_step s : U.border_steps(f)) corners.push_back({U.stop_node(s), f});
    const auto [v, f] = corners[rng() % corners.size()];
    kgl_test::throwing_handler thrower;
    try {
      U.make_big_angle(v, f);
    } catch (const kgl_test::fatal_error&) {
    }
  }
  return U;
}

// The embedded graph's state, the external face and each face's big angles.
std::string upward_state_of(upwa_plan_undi_graph& U) {
  std::string s = kgl_test::plan_graph_state(U);
  s += "external " + std::to_string(U.id(U.get_ext_face())) + "\n";
  for (face f : U.all_faces()) {
    s += std::to_string(U.id(f)) + ":";
    for (node v : U.big_angle_nodes_of_face(f)) s += " " + std::to_string(U.id(v));
    s += "\n";
  }
  return s;
}

}  // namespace

TEST(UpwaRegularization, RefusalsLeaveTheRepresentationAsItWas) {
  // Representations no longer upward, where faces before the one that
  // shows it were joined already.
  const std::pair<unsigned, const char*> rows[] = {
      {10, "upwa_plan_undi_graph::regularize_all_faces: no upward obtained"},
      {67, "upwa_plan_undi_graph::regularize_all_faces: no upward obtained"},
      {207, "upwa_plan_undi_graph::regularize_face : balance internal error"},
      {256, "upwa_plan_undi_graph::regularize_face : balance internal error"},
  };
  kgl_test::throwing_handler thrower;
  for (const auto& [seed, message] : rows) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    upwa_plan_undi_graph U = upward_with_moved_angles(seed);
    ASSERT_FALSE(U.is_upward_consistent());
    list<edge> L;
    L.append(U.first_edge());
    const std::string before = upward_state_of(U);
    EXPECT_EQ(kgl_test::fatal_message_of([&] { U.regularize_all_faces(L); }), message);
    EXPECT_EQ(upward_state_of(U), before);
    EXPECT_EQ(L.size(), 1);
    EXPECT_EQ(L.front(), U.first_edge());
    EXPECT_TRUE(U.internal_consistency_check());
    // Made upward again from scratch, it regularizes.
    upwa_plan_undi_graph V(static_cast<const plan_undi_graph&>(U));
    ASSERT_TRUE(V.is_upward_consistent());
    list<edge> R;
    V.regularize_all_faces(R);
    EXPECT_TRUE(V.is_upward_consistent());
  }
}
