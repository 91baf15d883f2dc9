// orth_plan_undi_graph: thick edges gathered on the sides of a node, the
// order of the edges of one side, and shaped edges across a face.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "orth_checks.h"
#include "test_support.h"

using namespace kgl_test;

namespace {

using orth_test::arriving;
using orth_test::turns;

// A thick_star drawn by hand: centre 0, leaf i + 1 on edge i (the centre's
// rotation is edge order). angles[i] is the corner at the centre after edge
// i, bends[i] the bends of edge i walked from the centre; every leaf has 360
// degrees. Any such records make a valid representation of a tree when the
// angles add up to 4.
struct thick_star {
  orth_plan_undi_graph O;
  node centre;
  std::vector<node> leaf;
  std::vector<edge> spoke;

  thick_star(const std::vector<int>& angles, const std::vector<std::vector<int>>& bends)
      : O(make_graph(static_cast<int>(angles.size()) + 1, star_edges(static_cast<int>(angles.size()))), 2,
          false) {
    O.local_renew();
    O.set_reference_border_step(O.first_border_step(O.first_face()));
    centre = O.find_node(0);
    for (std::size_t i = 0; i < angles.size(); ++i) {
      leaf.push_back(O.find_node(static_cast<int>(i) + 1));
      spoke.push_back(O.find_edge(static_cast<int>(i)));
      const border_step out = out_step(i), in = in_step(i);
      O.set_bends_of_border_step(out, as_list(bends[i]));
      O.set_bends_of_border_step(in, orth_plan_undi_graph::opposite_bend_list(as_list(bends[i])));
      O.set_angle_of_border_step(in, angles[i]);
      O.set_angle_of_border_step(out, 4);
    }
  }
  border_step out_step(std::size_t i) const { return O.border_step_moving_along_edge(spoke[i], centre); }
  border_step in_step(std::size_t i) const { return O.border_step_moving_along_edge(spoke[i], leaf[i]); }
};

// After the compression: the edge with the given id, its end other than the leaf.
node fork_of(const orth_plan_undi_graph& O, int edge_id, node leaf) {
  const edge e = O.find_edge(edge_id);
  return e == NULL_EDGE ? NULL_NODE : O.opposite(leaf, e);
}

// The corners at u, one per edge, in u's rotation.
std::vector<int> corners_at(const orth_plan_undi_graph& O, node u) {
  std::vector<int> r;
  for (edge e : O.adj_edges(u))
    r.push_back(O.angle_of_border_step(O.border_step_moving_along_edge(e, O.opposite(u, e))));
  return r;
}

bool is_live(const orth_plan_undi_graph& O, face f) {
  for (face g : O.all_faces())
    if (g == f) return true;
  return false;
}

// The checks every compression must pass.
testing::AssertionResult still_valid(const orth_plan_undi_graph& O) {
  if (!O.internal_consistency_check()) return testing::AssertionFailure() << "faces inconsistent";
  if (!is_live(O, O.external_face())) return testing::AssertionFailure() << "external face gone";
  bool ref_found = false;
  for (face f : O.all_faces())
    for (border_step s : O.border_steps(f)) ref_found = ref_found || s == O.reference_border_step();
  if (!ref_found) return testing::AssertionFailure() << "reference step gone";
  if (!O.is_orthogonal()) return testing::AssertionFailure() << "is_orthogonal fails";
  return orth_records_hold(O);
}

// Two nodes v (id 0) and w (id 1) joined by two edges: an inner face F walking
// s1 (v to w) and s2 (w to v), corners a_v and a_w inside F, s2 turning t
// quarters towards F; the external face holds the mirrors and the rest.
struct thick_lens {
  orth_plan_undi_graph O{make_graph(2, {{0, 1}, {0, 1}}), 2, false};
  node v, w;
  face F;
  border_step s1, s2;

  thick_lens(int t, int a_v, int a_w) {
    O.local_renew();
    O.set_reference_border_step(O.first_border_step(O.first_face()));
    v = O.find_node(0);
    w = O.find_node(1);
    for (face f : O.all_faces())
      if (f != O.external_face()) F = f;
    s1 = arriving(O, F, w);
    s2 = arriving(O, F, v);
    set(s2, turns(t), a_v, 4 - a_w);
    set(s1, turns(a_v + a_w - t), a_w, 4 - a_v);
  }
  void set(border_step s, const list<int>& bends, int angle, int mirror_angle) {
    O.set_bends_of_border_step(s, bends);
    O.set_angle_of_border_step(s, angle);
    const border_step o = O.opposite_border_step(s);
    O.set_bends_of_border_step(o, orth_plan_undi_graph::opposite_bend_list(bends));
    O.set_angle_of_border_step(o, mirror_angle);
  }
  edge e1() const { return O.owner_edge(s1); }
  edge e2() const { return O.owner_edge(s2); }
};

const std::vector<int> R = {0}, L = {1}, S = {};

}  // namespace

// ---------------------------------------------------------------- the edges of one side

TEST(OrthThick, SideListsAroundTheMiddle) {
  struct row {
    std::vector<std::vector<int>> bends;  // per spoke, from the centre, in rotation order
    std::vector<int> left, right;         // spoke numbers
    int middle;
  };
  const row rows[] = {
      {{R, S, L}, {2}, {0}, 1},   {{R, R, S, L, L}, {3, 4}, {1, 0}, 2},
      {{S, L, L}, {1, 2}, {}, 0}, {{L, L}, {1}, {}, 0},  // no straight edge: the first left-first one
      {{R, R, R}, {}, {1, 0}, 2},                        // only right-first ones: the last
      {{R, L, L}, {2}, {0}, 1},   {{{0, 1}, {1, 0}}, {}, {0}, 1},
  };
  for (const row& r : rows) {
    std::vector<int> angles(r.bends.size(), 0);
    angles.back() = 4;
    thick_star X(angles, r.bends);
    list<edge> side;
    for (edge e : X.spoke) side.append(e);
    list<edge> left, right;
    edge middle = X.spoke[0];
    X.O.split_list_of_edges_on_side(side, X.centre, left, middle, right);
    std::vector<int> lv, rv;
    for (edge e : left) lv.push_back(X.O.id(e));
    for (edge e : right) rv.push_back(X.O.id(e));
    EXPECT_EQ(lv, r.left);
    EXPECT_EQ(rv, r.right);
    EXPECT_EQ(X.O.id(middle), r.middle);
  }
}

TEST(OrthThick, SplitEdgesStartFromTheDefaultRecord) {
  orth_plan_undi_graph O(make_cycle(4), 2, true);
  const edge e = O.find_edge(0);
  for (node a : {O.source(e), O.target(e)}) {
    const border_step s = O.border_step_moving_along_edge(e, a);
    O.set_bends_of_border_step(s, as_list({1, 0}));
    O.set_thickness_of_border_step(s, 3);
    O.set_pin_number_of_border_step(s, 5);
  }
  const node u = O.plan_undi_graph::new_node(e);
  for (edge h : O.adj_edges(u))
    for (node a : {O.source(h), O.target(h)}) {
      const struct_orth_border_step_info& r = O.border_step_info(O.border_step_moving_along_edge(h, a));
      EXPECT_TRUE(r.bends.empty());
      EXPECT_EQ(r.angle, 2);
      EXPECT_EQ(r.thickness, 1);
      EXPECT_EQ(r.pin_number, -1);
    }
}

// ---------------------------------------------------------------- compression

TEST(OrthThick, ThreeEdgesOnOneSideForkOnce) {
  thick_star X({0, 0, 4}, {R, S, L});
  X.O.make_directed(X.spoke[0], X.centre);
  X.O.make_directed(X.spoke[2], X.leaf[2]);
  X.O.make_directed(X.spoke[1], X.leaf[1]);
  X.O.mark(X.spoke[0], 7);
  X.O.mark(X.spoke[2], 8);
  X.O.new_constraint_uncrossable_edge(X.spoke[0]);
  // Pins: out step of spoke i 10 + i, in step 20 + i.
  for (std::size_t i = 0; i < 3; ++i) {
    X.O.set_pin_number_of_border_step(X.out_step(i), 10 + static_cast<int>(i));
    X.O.set_pin_number_of_border_step(X.in_step(i), 20 + static_cast<int>(i));
  }
  ASSERT_TRUE(orth_records_hold(X.O));

  X.O.compress_edges_on_node_sides(X.centre);
  orth_plan_undi_graph& O = X.O;
  ASSERT_TRUE(still_valid(O));
  ASSERT_EQ(O.nodes_with_marker(39).size(), 1);
  const node u = O.nodes_with_marker(39).front();
  EXPECT_EQ(O.degree(u), 4);
  EXPECT_EQ(O.degree(X.centre), 1);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(fork_of(O, static_cast<int>(i), X.leaf[i]), u) << i;
  EXPECT_EQ(corners_at(O, u), std::vector<int>({1, 1, 1, 1}));
  EXPECT_EQ(O.number_of_bends(), 0);

  const edge thick = O.first_adj_edge(X.centre);
  EXPECT_GT(O.id(thick), 2);
  EXPECT_EQ(O.thickness_leaving_node(thick, X.centre), 2);
  EXPECT_EQ(O.thickness_entering_node(thick, X.centre), 2);
  EXPECT_EQ(O.thickness_of_edge(thick), 3);
  for (int id = 0; id < 3; ++id) EXPECT_EQ(O.thickness_of_edge(O.find_edge(id)), 1);

  // Directions, markers and constraints went with the folded edges.
  EXPECT_EQ(O.start(O.find_edge(0)), u);
  EXPECT_EQ(O.start(O.find_edge(2)), X.leaf[2]);
  EXPECT_EQ(O.start(O.find_edge(1)), X.leaf[1]);
  EXPECT_TRUE(O.edge_has_marker(O.find_edge(0), 7));
  EXPECT_TRUE(O.edge_has_marker(O.find_edge(2), 8));
  EXPECT_EQ(O.constraints_on_edge(O.find_edge(0)).size(), 1);

  const auto pin = [&](edge e, node from) {
    return O.pin_number_of_border_step(O.border_step_moving_along_edge(e, from));
  };
  EXPECT_EQ(pin(thick, X.centre), 20);  // the right edge's pin at the centre
  EXPECT_EQ(pin(thick, u), 22);
  EXPECT_EQ(pin(O.find_edge(1), u), 11);
  EXPECT_EQ(pin(O.find_edge(1), X.leaf[1]), 21);
  EXPECT_EQ(pin(O.find_edge(0), u), 10);
  EXPECT_EQ(pin(O.find_edge(0), X.leaf[0]), 20);
  EXPECT_EQ(pin(O.find_edge(2), u), 12);
  EXPECT_EQ(pin(O.find_edge(2), X.leaf[2]), 22);
}

TEST(OrthThick, ReferenceStepFollowsTheFold) {
  // Which step of which spoke holds the reference before (out: leaving the
  // centre), and where it is after: the thick edge from the centre, or the
  // spoke's edge from its leaf.
  struct row {
    std::size_t spoke;
    bool out;
    bool to_thick;
  };
  const row rows[] = {{0, true, true},   {0, false, false}, {1, true, true},
                      {1, false, false}, {2, true, true},   {2, false, false}};
  for (const row& r : rows) {
    thick_star X({0, 0, 4}, {R, S, L});
    X.O.set_reference_border_step(r.out ? X.out_step(r.spoke) : X.in_step(r.spoke));
    X.O.compress_edges_on_node_sides(X.centre);
    const orth_plan_undi_graph& O = X.O;
    ASSERT_TRUE(still_valid(O));
    const border_step expected =
        r.to_thick ? O.border_step_moving_along_edge(O.first_adj_edge(X.centre), X.centre)
                   : O.border_step_moving_along_edge(O.find_edge(static_cast<int>(r.spoke)), X.leaf[r.spoke]);
    EXPECT_EQ(O.reference_border_step(), expected) << r.spoke << " " << r.out;
  }
}

TEST(OrthThick, FoldsOfEveryKindKeepTheRepresentation) {
  struct row {
    std::vector<std::vector<int>> bends;
    int forks;
    int thick_out, thick_in;  // of the edge left at the centre
    int bends_after;
  };
  const row rows[] = {
      {{R, S, L}, 1, 2, 2, 0},
      {{R, R, S, L, L}, 2, 3, 3, 0},
      {{S, L}, 1, 1, 2, 0},
      {{S, L, L}, 2, 1, 3, 0},
      {{R, S}, 1, 2, 1, 0},
      {{R, R, S}, 2, 3, 1, 0},
      {{L, L}, 1, 1, 2, 1},
      {{R, R}, 1, 2, 1, 1},
      {{R, R, R, S, L}, 3, 4, 2, 0},
      {{{0, 0}, S, {1, 1}}, 1, 2, 2, 2},
      {{R, {1, 0}, L, L}, 2, 2, 3, 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "side of " << r.bends.size());
    std::vector<int> angles(r.bends.size(), 0);
    angles.back() = 4;
    thick_star X(angles, r.bends);
    ASSERT_TRUE(orth_records_hold(X.O));
    X.O.compress_edges_on_node_sides(X.centre);
    const orth_plan_undi_graph& O = X.O;
    ASSERT_TRUE(still_valid(O));
    EXPECT_EQ(static_cast<int>(O.nodes_with_marker(39).size()), r.forks);
    EXPECT_EQ(O.degree(X.centre), 1);
    const edge thick = O.first_adj_edge(X.centre);
    EXPECT_EQ(O.thickness_leaving_node(thick, X.centre), r.thick_out);
    EXPECT_EQ(O.thickness_entering_node(thick, X.centre), r.thick_in);
    EXPECT_EQ(O.thickness_of_edge(thick), static_cast<int>(r.bends.size()));
    EXPECT_EQ(O.number_of_bends(), r.bends_after);
    // Every spoke still reaches its leaf under its own id.
    for (std::size_t i = 0; i < r.bends.size(); ++i)
      EXPECT_NE(fork_of(O, static_cast<int>(i), X.leaf[i]), NULL_NODE);
  }
}

TEST(OrthThick, StarOfFiveLaidOutForksOnce) {
  orth_plan_undi_graph O(make_graph(6, star_edges(5)), 2, true);
  ASSERT_EQ(O.number_of_bends(), 1);
  const node v = O.find_node(0);
  O.compress_edges_on_node_sides(v);
  ASSERT_TRUE(still_valid(O));
  const list<node> forks = O.nodes_with_marker(39);
  ASSERT_EQ(forks.size(), 1);
  EXPECT_EQ(O.degree(forks.front()), 3);
  EXPECT_EQ(O.number_of_bends(), 0);
  EXPECT_EQ(O.degree(v), 4);
  EXPECT_EQ(O.thickness_of_edge(O.find_edge_between(v, forks.front())), 2);
  for (int id = 0; id < 5; ++id) EXPECT_NE(O.find_edge(id), NULL_EDGE);
}

TEST(OrthThick, EveryNodeOfLaidOutGraphsCompressed) {
  // Nodes of degree above four share sides; after all of them are
  // compressed every side holds one edge.
  const undi_graph graphs[] = {make_graph(8, star_edges(7)), make_wheel(6),
                               make_graph(9, complete_bipartite_edges(2, 7))};
  for (const undi_graph& g : graphs) {
    orth_plan_undi_graph O(g, 2, true);
    const list<node> original = O.all_nodes();
    for (node v : original) {
      O.compress_edges_on_node_sides(v);
      ASSERT_TRUE(still_valid(O));
    }
    for (node v : O.all_nodes()) {
      list<edge> s[4];
      O.edges_on_sides_of_node(v, s[0], s[1], s[2], s[3]);
      for (const list<edge>& side : s) EXPECT_LE(side.size(), 1);
    }
    for (edge e : g.all_edges()) EXPECT_NE(O.find_edge(g.id(e)), NULL_EDGE);
  }
}

TEST(OrthThick, EveryNodeOfRandomTriangulationsCompressed) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    orth_plan_undi_graph O(make_graph(30, triangulation_edges(30, rng)), 2, true);
    const int bends = O.number_of_bends();
    const list<node> original = O.all_nodes();
    for (node v : original) O.compress_edges_on_node_sides(v);
    ASSERT_TRUE(still_valid(O));
    // Every edge folded at a fork (each fork: the thick edge in and out,
    // plus one or two folded edges) loses the bend it turned there.
    int folded = 0;
    for (node u : O.nodes_with_marker(39)) folded += O.degree(u) - 2;
    EXPECT_GT(folded, 0);
    EXPECT_EQ(O.number_of_bends(), bends - folded);
  }
}

TEST(OrthThick, NodeWithOneEdgePerSideIsLeftAlone) {
  orth_plan_undi_graph O(make_grid(3, 3), 2, true);
  const int bends = O.number_of_bends(), m = O.number_of_edges();
  const face ext = O.external_face();
  const border_step ref = O.reference_border_step();
  for (node v : O.all_nodes()) O.compress_edges_on_node_sides(v);
  EXPECT_EQ(O.number_of_bends(), bends);
  EXPECT_EQ(O.number_of_edges(), m);
  EXPECT_EQ(O.external_face(), ext);
  EXPECT_EQ(O.reference_border_step(), ref);
  EXPECT_TRUE(O.nodes_with_marker(39).empty());
}

// ---------------------------------------------------------------- shaped edges

TEST(OrthThick, ShapedEdgeAcrossAnInnerFace) {
  thick_lens X(4, 3, 3);
  const edge e = X.O.split_face_with_shaped_edge(X.v, X.e2(), 2, X.w, X.e1(), 1, "", 30);
  EXPECT_EQ(X.O.id(e), 30);
  EXPECT_EQ(X.O.source(e), X.v);
  const border_step b_v = X.O.border_step_moving_along_edge(e, X.v);
  const border_step b_w = X.O.border_step_moving_along_edge(e, X.w);
  EXPECT_EQ(X.O.angle_of_border_step(X.s2), 2);  // a_v inside the face of b_v
  EXPECT_EQ(X.O.angle_of_border_step(b_v), 2);   // c_w - a_w
  EXPECT_EQ(X.O.angle_of_border_step(X.s1), 1);  // a_w
  EXPECT_EQ(X.O.angle_of_border_step(b_w), 1);   // c_v - a_v
  EXPECT_EQ(X.O.thickness_of_border_step(b_v), 1);
  EXPECT_EQ(X.O.pin_number_of_border_step(b_w), -1);
  EXPECT_TRUE(orth_records_hold(X.O));
  EXPECT_TRUE(X.O.internal_consistency_check());
}

TEST(OrthThick, ShapedEdgeAcrossTheExternalFacePicksTheOutsideSide) {
  // Outside the thick_lens both corners are 180 degrees and each side turns two
  // left; with 90 degrees on each side of the new edge, four left bends from
  // v keep the side of the step leaving v outside, four right the other.
  for (const char* shape : {"LLLL", "RRRR"}) {
    thick_lens X(2, 2, 2);
    const face ext = X.O.external_face();
    const edge ev = X.O.owner_edge(arriving(X.O, ext, X.v)), ew = X.O.owner_edge(arriving(X.O, ext, X.w));
    const edge e = X.O.split_face_with_shaped_edge(X.v, ev, 1, X.w, ew, 1, shape);
    const border_step b_v = X.O.border_step_moving_along_edge(e, X.v);
    const border_step b_w = X.O.border_step_moving_along_edge(e, X.w);
    EXPECT_EQ(X.O.external_face(), X.O.owner_face(std::string(shape) == "LLLL" ? b_v : b_w)) << shape;
    EXPECT_TRUE(orth_records_hold(X.O)) << shape;
  }
}

// A ring 0-1-...-(n-1)-0 with every corner 180 degrees on both sides; edge
// 0 turns four right into the inner face and four left outside.
struct ring {
  orth_plan_undi_graph O;
  face inner = NULL_FACE;

  explicit ring(int n) : O(make_cycle(n), 2, false) {
    O.local_renew();
    O.set_reference_border_step(O.first_border_step(O.first_face()));
    for (face f : O.all_faces())
      if (f != O.external_face()) inner = f;
    for (border_step s : O.border_steps(inner)) {
      const border_step o = O.opposite_border_step(s);
      const list<int> B = O.id(O.owner_edge(s)) == 0 ? turns(4) : turns(0);
      O.set_bends_of_border_step(s, B);
      O.set_bends_of_border_step(o, orth_plan_undi_graph::opposite_bend_list(B));
      O.set_angle_of_border_step(s, 2);
      O.set_angle_of_border_step(o, 2);
    }
  }
};

// What a split leaves: every step's bends and angle, face by face, and the
// external face's walk; or the message of the error it stopped with.
std::string split_result(int n, int i, int j, int a_i, int a_j, const std::string& shape, bool closed) {
  ring X(n);
  const node v = X.O.find_node(i), w = X.O.find_node(j);
  const edge ev = X.O.owner_edge(arriving(X.O, X.inner, v)), ew = X.O.owner_edge(arriving(X.O, X.inner, w));
  std::string r;
  try {
    throwing_handler guard;
    if (closed)
      X.O.split_closed_face_with_shaped_edge(v, ev, a_i, w, ew, a_j, shape, 100);
    else
      X.O.split_face_with_shaped_edge(v, ev, a_i, w, ew, a_j, shape, 100);
  } catch (const fatal_error& e) {
    return e.what();
  }
  for (face f : X.O.all_faces()) {
    r += f == X.O.external_face() ? "ext:" : "face:";
    for (border_step s : X.O.border_steps(f)) {
      r +=
          " " + std::to_string(X.O.id(X.O.start_node(s))) + "/" + std::to_string(X.O.angle_of_border_step(s));
      for (int b : X.O.bends_of_border_step(s)) r += b == 1 ? "L" : "R";
    }
    r += "\n";
  }
  if (!X.O.is_orthogonal() || !orth_records_hold(X.O)) r += "not orthogonal";
  return r;
}

TEST(OrthThick, ClosedFaceSplitAgreesWithTheFullWalk) {
  // Every chord of a ring of six, both ways round, so that either new face
  // is the smaller one; the shapes that close it and those that do not, and
  // corners cut either way.
  int closed_ok = 0;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      if (i == j) continue;
      for (int a = 0; a <= 2; ++a)
        for (const char* shape : {"", "L", "LL", "RR", "RRR", "LR"}) {
          const std::string full = split_result(6, i, j, a, 2 - a, shape, false);
          const std::string closed = split_result(6, i, j, a, 2 - a, shape, true);
          EXPECT_EQ(closed, full) << i << " " << j << " " << a << " " << shape;
          if (full.find("face") != std::string::npos) {
            EXPECT_EQ(full.find("not orthogonal"), std::string::npos) << i << " " << j << " " << shape;
            ++closed_ok;
          }
        }
    }
  EXPECT_GT(closed_ok, 30);
}

TEST(OrthThick, NegativeGivenAnglesAreRefused) {
  // 180 degrees cut into -1 and 3 would close the faces' turn counts, yet no
  // corner has a negative angle.
  for (bool closed : {false, true}) {
    EXPECT_EQ(split_result(6, 0, 3, -1, 2, "LL", closed),
              "orth_plan_undi_graph::split_internal_face : no angular space");
    EXPECT_EQ(split_result(6, 0, 3, 2, -1, "RR", closed),
              "orth_plan_undi_graph::split_internal_face : no angular space");
  }
}

// ---------------------------------------------------------------- refusals

TEST(OrthThickDeath, InvalidSideLists) {
  const std::string message = fatal("orth_plan_undi_graph:split_list_of_edges_on_side:invalid list");
  // A last right-first edge after the middle; a second straight edge; a
  // straight edge after a left-first middle.
  for (const std::vector<std::vector<int>>& bends :
       {std::vector<std::vector<int>>{S, R}, {S, S}, {L, S}, {R, S, L, S}}) {
    std::vector<int> angles(bends.size(), 0);
    angles.back() = 4;
    thick_star X(angles, bends);
    list<edge> side, left, right;
    for (edge e : X.spoke) side.append(e);
    edge middle = NULL_EDGE;
    EXPECT_DEATH(X.O.split_list_of_edges_on_side(side, X.centre, left, middle, right), message);
    EXPECT_DEATH(X.O.compress_edges_on_node_sides(X.centre), message);
  }
}

TEST(OrthThickDeath, ShapedEdgeRefusals) {
  const std::string no_room = fatal("orth_plan_undi_graph::split_internal_face : no angular space");
  {
    orth_plan_undi_graph O(make_cycle(4), 2, true);
    face in = NULL_FACE;
    for (face f : O.all_faces())
      if (f != O.external_face()) in = f;
    const node v = O.find_node(0), w = O.find_node(2);
    EXPECT_DEATH(O.split_face_with_shaped_edge(v, O.owner_edge(arriving(O, in, v)), 1, w,
                                               O.owner_edge(arriving(O, O.external_face(), w)), 1, ""),
                 fatal("orth_plan_undi_graph::split_face_with_shaped_edge : invalid border_step pair"));
    EXPECT_DEATH(O.split_face_with_shaped_edge(v, O.owner_edge(arriving(O, in, v)), 1, w,
                                               O.owner_edge(arriving(O, in, w)), 1, ""),
                 no_room);
  }
  {
    thick_lens X(4, 3, 3);
    // Given angles above the corners.
    EXPECT_DEATH(X.O.split_face_with_shaped_edge(X.v, X.e2(), 4, X.w, X.e1(), 1, ""), no_room);
    EXPECT_DEATH(X.O.split_face_with_shaped_edge(X.v, X.e2(), 1, X.w, X.e1(), 4, ""), no_room);
    EXPECT_DEATH(X.O.split_face_with_shaped_edge(X.v, X.e2(), 2, X.w, X.e1(), 1, "Lx"),
                 fatal("orth_plan_undi_graph::set_edge_shape : invalid shape"));
    // The face of the step leaving v does not close with this shape ...
    EXPECT_DEATH(X.O.split_face_with_shaped_edge(X.v, X.e2(), 2, X.w, X.e1(), 1, "L"),
                 fatal("orth_plan_undi_graph::split_face_with_shaped_edge : malformed face fv"));
  }
  {
    // ... and here only the other face fails, its old part being broken.
    thick_lens X(4, 3, 3);
    X.O.set_bends_of_border_step(X.s1, as_list({0, 0, 0}));
    EXPECT_DEATH(X.O.split_face_with_shaped_edge(X.v, X.e2(), 2, X.w, X.e1(), 1, ""),
                 fatal("orth_plan_undi_graph::split_face_with_shaped_edge : malformed face fw"));
  }
}
