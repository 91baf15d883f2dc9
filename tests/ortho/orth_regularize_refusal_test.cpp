// orth_plan_undi_graph: regularization and rectangularization take a face
// without bends, and either do the whole work or refuse before the first
// change. A refusal must leave everything a caller can read as it was; an
// accepted call must leave a valid orthogonal representation.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "orth_checks.h"
#include "orth_graph_state.h"
#include "test_support.h"

using namespace kgl_test;

namespace orth_regularize_refusal {

using orth_test::step;

// The calls under test, on face f (the external fill ignores it).
enum call_kind { regularize, internal_cut, external_fill };

struct call {
  call_kind kind;
  int algorithm;  // regularize only
};

std::string call_name(const call& c) {
  switch (c.kind) {
    case regularize:
      return "regularize_face " + std::to_string(c.algorithm);
    case internal_cut:
      return "make_internal_face_rectangular";
    case external_fill:
      return "make_external_face_rectangular";
  }
  return "";
}

void run(orth_plan_undi_graph& O, face f, const call& c, list<node>& N, list<edge>& E) {
  switch (c.kind) {
    case regularize:
      O.regularize_face(f, N, E, c.algorithm);
      break;
    case internal_cut:
      O.make_internal_face_rectangular(f, N, E);
      break;
    case external_fill:
      O.make_external_face_rectangular(N, E);
      break;
  }
}

// A valid representation after the call, recomputed from its records.
testing::AssertionResult still_valid(const orth_plan_undi_graph& O) {
  if (!O.internal_consistency_check()) return testing::AssertionFailure() << "consistency check fails";
  if (!O.is_orthogonal()) return testing::AssertionFailure() << "not orthogonal";
  return orth_records_hold(O);
}

// No 90-degree corner left on the external face (what the notch filling is for).
testing::AssertionResult no_notch_outside(const orth_plan_undi_graph& O) {
  for (border_step s : O.border_steps(O.external_face()))
    if (O.angle_of_border_step(s) == 1)
      return testing::AssertionFailure() << "a 90-degree corner outside at node " << O.id(O.stop_node(s));
  return testing::AssertionSuccess();
}

// make_external_face_rectangular alone on O, against `reference` run on a
// copy that starts from the same ids: the call goes through, no notch is
// left outside, and both give the same representation and new elements.
void expect_external_rectangular_as(
    orth_plan_undi_graph& O,
    const std::function<void(orth_plan_undi_graph&, list<node>&, list<edge>&)>& reference) {
  orth_plan_undi_graph R(O);
  O = orth_plan_undi_graph(R);
  list<node> N, NR;
  list<edge> E, ER;
  ASSERT_EQ(fatal_message_of([&] { O.make_external_face_rectangular(N, E); }), "no fatal error");
  EXPECT_TRUE(still_valid(O));
  EXPECT_TRUE(no_notch_outside(O));
  reference(R, NR, ER);
  EXPECT_EQ(orth_graph_state(O), orth_graph_state(R));
  EXPECT_EQ(ids(O, N), ids(R, NR));
  EXPECT_EQ(ids(O, E), ids(R, ER));
}

bool face_has_bends(const orth_plan_undi_graph& O, face f) {
  for (border_step s : O.border_steps(f))
    if (O.number_of_bends(s) != 0) return true;
  return false;
}

// ---------------------------------------------------------------- fixtures

// A path 0 - 1 - ... - n-1 (n >= 2): shape[i] is the shape of edge i - i+1
// walked from i, corner[i] (1 .. 3) the corner at node i+1 on the side
// walked from i; both ends are leaves (360 degrees). Any such record closes:
// the one face walks every side twice with opposite turns.
orth_plan_undi_graph shaped_path(const std::vector<std::string>& shape, const std::vector<int>& corner) {
  const int n = static_cast<int>(shape.size()) + 1;
  orth_plan_undi_graph O(make_graph(n, path_edges(n)), 2, true);
  for (int i = 0; i + 1 < n; ++i) {
    const node v = O.find_node(i);
    const edge e = O.find_edge_between(v, O.find_node(i + 1));
    const int a_w = i + 2 < n ? corner[static_cast<std::size_t>(i)] : 4;
    O.set_edge_shape(e, v, shape[static_cast<std::size_t>(i)],
                     i == 0 ? 4 : 4 - corner[static_cast<std::size_t>(i - 1)], a_w);
  }
  return O;
}

// The reproducer of the notch filling alone: one edge shaped "LLR" from
// node 0, 360 degrees at both ends, the bends made nodes (5 nodes, 4 edges).
orth_plan_undi_graph llr_edge() {
  orth_plan_undi_graph O = shaped_path({"LLR"}, {});
  list<node> N;
  list<edge> E;
  O.replace_bends_with_nodes(N, E);
  return O;
}

// A cycle 0 .. n-1 whose internal walk (0, n-1, ..., 1) has, for its i-th
// step, the shape shape[i] and the corner corner[i] (1 .. 3) at its stop
// node; the shape of the last step is lengthened by right or left bends
// until the face turns by 4. The external face takes the rest.
orth_plan_undi_graph shaped_cycle(std::vector<std::string> shape, const std::vector<int>& corner) {
  const int n = static_cast<int>(corner.size());
  int turns = 0;
  for (int i = 0; i < n; ++i) {
    turns += 2 - corner[static_cast<std::size_t>(i)];
    for (char b : shape[static_cast<std::size_t>(i)]) turns += b == 'R' ? 1 : -1;
  }
  for (; turns < 4; ++turns) shape.back() += 'R';
  for (; turns > 4; --turns) shape.back() += 'L';
  orth_plan_undi_graph O(make_cycle(n), 2, true);
  for (int i = 0; i < n; ++i) {
    const int a = (n - i) % n, b = (n - i - 1) % n;  // the step a -> b of the internal walk
    const node va = O.find_node(a);
    const edge e = O.find_edge_between(va, O.find_node(b));
    // The step a -> b walks the internal face, its stop corner inside it.
    O.set_edge_shape(e, va, shape[static_cast<std::size_t>(i)], 0, 0);
    O.set_angle_of_border_step(step(O, a, b), corner[static_cast<std::size_t>(i)]);
  }
  for (int b = 0; b < n; ++b)
    O.set_angle_of_border_step(step(O, (b + n - 1) % n, b),
                               4 - O.angle_of_border_step(step(O, (b + 1) % n, b)));
  return O;
}

std::string random_shape(std::mt19937& rng, int longest) {
  std::string s;
  const int k = static_cast<int>(rng() % static_cast<unsigned>(longest + 1));
  for (int i = 0; i < k; ++i) s += rng() % 2 == 0 ? 'L' : 'R';
  return s;
}

// A valid orthogonal representation of one of five kinds, as laid out or
// shaped (with bends): grids of degree at most 4, grids with pendant trees
// (360-degree corners), the toolkit's biconnected graphs (0-degree
// corners), shaped paths (spirals of one face) and shaped cycles
// (staircases and spirals with kitty corners on both sides).
orth_plan_undi_graph random_representation(unsigned seed, std::string& what) {
  std::mt19937 rng(seed);
  const int kind = static_cast<int>(seed % 5);
  switch (kind) {
    case 0:
      what = "random_planar_degree4(3, 4)";
      return orth_plan_undi_graph(random_planar_degree4(3, 4, seed), 2, true);
    case 1:
      what = "random_planar(3, 3)";
      return orth_plan_undi_graph(random_planar(3, 3, seed), 2, true);
    case 2: {
      what = "generate_plan_biconnected(9)";
      seed_random(seed);
      undi_graph g;
      g.generate_plan_biconnected(9, 0.5, 4, false);
      return orth_plan_undi_graph(g, 2, true);
    }
    case 3: {
      const int edges = 1 + static_cast<int>(rng() % 3);
      std::vector<std::string> shape;
      std::vector<int> corner;
      for (int i = 0; i < edges; ++i) shape.push_back(random_shape(rng, 4));
      for (int i = 0; i + 1 < edges; ++i) corner.push_back(1 + static_cast<int>(rng() % 3));
      what = "shaped path";
      for (const std::string& s : shape) what += " \"" + s + "\"";
      return shaped_path(shape, corner);
    }
    default: {
      const int n = 3 + static_cast<int>(rng() % 4);
      std::vector<std::string> shape;
      std::vector<int> corner;
      for (int i = 0; i < n; ++i) {
        shape.push_back(random_shape(rng, 2));
        corner.push_back(1 + static_cast<int>(rng() % 3));
      }
      what = "shaped cycle of " + std::to_string(n);
      return shaped_cycle(shape, corner);
    }
  }
}

unsigned env_or(const char* name, unsigned fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

const char* const face_has_bends_message[] = {
    "orth_plan_undi_graph::regularize_face : the face has bends",
    "orth_plan_undi_graph::make_internal_face_rectangular : the face has bends",
    "orth_plan_undi_graph::make_external_face_rectangular : the external face has bends",
};

// The tests stay in the namespace too: the suites of a folder may be
// compiled as one unit, where a using-directive would reach the next file.

// ---------------------------------------------------------------- faces with bends

TEST(OrthRegularizeRefusal, FaceWithBendsIsRefusedUnchanged) {
  // Laid out without turning the bends into nodes: a triangle (one bend,
  // seen from both faces), a staircase whose corners are bends, and a
  // generated graph with kitty corners and bends on every face.
  struct row {
    const char* name;
    int fixture;  // 0 triangle, 1 bent staircase, 2 generated
    bool external;
    call c;
  };
  const row rows[] = {
      {"triangle inside, 23", 0, false, {regularize, 23}},
      {"triangle outside, 23", 0, true, {regularize, 23}},
      {"triangle inside, 30", 0, false, {regularize, 30}},
      {"staircase inside, 30", 1, false, {regularize, 30}},
      {"staircase outside, 25", 1, true, {regularize, 25}},
      {"staircase inside, 27", 1, false, {regularize, 27}},
      {"generated inside, 23", 2, false, {regularize, 23}},
      {"generated outside, 24", 2, true, {regularize, 24}},
      {"generated inside, 29", 2, false, {regularize, 29}},
      {"triangle inside, internal cut", 0, false, {internal_cut, 0}},
      {"staircase outside, internal cut", 1, true, {internal_cut, 0}},
      {"generated inside, internal cut", 2, false, {internal_cut, 0}},
      {"generated outside, internal cut", 2, true, {internal_cut, 0}},
      {"triangle, external fill", 0, true, {external_fill, 0}},
      {"staircase, external fill", 1, true, {external_fill, 0}},
      {"generated, external fill", 2, true, {external_fill, 0}},
  };
  throwing_handler thrower;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    orth_plan_undi_graph O = [&r] {
      if (r.fixture == 0) return orth_plan_undi_graph(make_cycle(3), 2, true);
      if (r.fixture == 1) return shaped_cycle({"R", "RLR", "R", "LRR"}, {2, 1, 2, 2});
      seed_random(1021);
      undi_graph g;
      g.generate_plan_biconnected(14, 0.5, 4, false);
      return orth_plan_undi_graph(g, 2, true);
    }();
    ASSERT_TRUE(still_valid(O));
    face f = O.external_face();
    if (!r.external)
      for (face h : O.all_faces())
        if (h != O.external_face() && face_has_bends(O, h)) f = h;
    ASSERT_TRUE(face_has_bends(O, f));
    list<node> N;
    list<edge> E;
    N.append(O.first_node());
    E.append(O.first_edge());
    const std::string before = orth_graph_state(O);
    EXPECT_EQ(fatal_message_of([&] { run(O, f, r.c, N, E); }), face_has_bends_message[r.c.kind]);
    EXPECT_EQ(orth_graph_state(O), before);
    EXPECT_EQ(ids(O, N), std::vector<int>{O.id(O.first_node())});
    EXPECT_EQ(ids(O, E), std::vector<int>{O.id(O.first_edge())});
    // The same call once the bends of that face are nodes.
    const int face_id = O.id(f);
    list<node> N0;
    list<edge> E0;
    O.replace_bends_with_nodes(f, N0, E0);
    f = O.find_face(face_id);
    ASSERT_NE(f, NULL_FACE);
    ASSERT_FALSE(face_has_bends(O, f));
    // N and E may name an edge that the replacement deleted: the call takes
    // the lists the replacement filled.
    EXPECT_EQ(fatal_message_of([&] { run(O, f, r.c, N0, E0); }), "no fatal error");
    EXPECT_TRUE(still_valid(O));
  }
}

// ---------------------------------------------------------------- the notch filling alone

TEST(OrthRegularizeRefusal, NotchFillingAloneOnASpiralEdge) {
  // The external face of the LLR edge has two 90-degree corners side by
  // side: the filling alone took the first with no room at its neighbour,
  // and was refused with its first cut left behind. It now cuts the face as
  // make_faces_rectangular does, with the same result.
  throwing_handler thrower;
  orth_plan_undi_graph O = llr_edge();
  ASSERT_EQ(O.number_of_nodes(), 5);
  ASSERT_EQ(O.number_of_edges(), 4);
  ASSERT_TRUE(still_valid(O));
  expect_external_rectangular_as(
      O, [](orth_plan_undi_graph& R, list<node>& N, list<edge>& E) { R.make_faces_rectangular(N, E); });
  EXPECT_EQ(O.number_of_bends(), 0);
}

// ---------------------------------------------------------------- seeded random representations

TEST(OrthRegularizeRefusal, RandomRepresentationsAreDoneWholeOrRefusedUnchanged) {
  // Every face of random valid representations, each call on its own copy:
  // regularize_face with every algorithm, the internal cut, and the notch
  // filling alone; first with the bends as laid out (a face with bends is
  // refused), then with the bends made nodes (every call goes through).
  // KGL_REGULARIZE_SEED and KGL_REGULARIZE_COUNT raise the run by hand.
  const unsigned first = env_or("KGL_REGULARIZE_SEED", 1);
  const unsigned count = env_or("KGL_REGULARIZE_COUNT", 60);
  std::vector<call> calls;
  for (int a = 23; a <= 30; ++a) calls.push_back({regularize, a});
  calls.push_back({internal_cut, 0});
  calls.push_back({external_fill, 0});
  throwing_handler thrower;
  int accepted = 0, refused_for_bends = 0, filled_after_cut = 0;
  for (unsigned seed = first; seed < first + count; ++seed) {
    std::string what;
    orth_plan_undi_graph O0 = random_representation(seed, what);
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + what);
    ASSERT_TRUE(still_valid(O0));
    for (int bendless = 0; bendless < 2; ++bendless) {
      if (bendless == 1) {
        list<node> N;
        list<edge> E;
        O0.replace_bends_with_nodes(N, E);
      }
      for (face f0 : O0.all_faces())
        for (const call& c : calls) {
          if (c.kind == external_fill && f0 != O0.external_face()) continue;
          SCOPED_TRACE("face " + std::to_string(O0.id(f0)) + (bendless ? ", bends made nodes, " : ", ") +
                       call_name(c));
          orth_plan_undi_graph O(O0);
          const face f = O.find_face(O0.id(f0));
          const bool bends = face_has_bends(O, f);
          if (c.kind == external_fill && !bends) {
            // The ground the filling used to stand on alone.
            std::vector<int> corners;
            for (border_step s : O.non_straight_border_steps(O.external_face()))
              corners.push_back(O.angle_of_border_step(O.cyclic_pred_border_step(s)));
            const std::size_t n = corners.size();
            for (std::size_t i = 0; i < n; ++i)
              if (corners[i] == 1 && (corners[(i + 1) % n] <= 1 || corners[(i + n - 1) % n] <= 1)) {
                ++filled_after_cut;
                break;
              }
          }
          // A cut algorithm on the external face that needs splitting ends
          // with the notch filling.
          bool fills = c.kind == external_fill;
          if (!bends && c.kind == regularize && f == O.external_face() &&
              (c.algorithm == 23 || c.algorithm == 24 || c.algorithm == 27 || c.algorithm == 28)) {
            border_step a, b;
            fills = !O.find_kitty_corners(f, a, b);
          }
          list<node> N;
          list<edge> E;
          const std::string before = orth_graph_state(O);
          const std::string message = fatal_message_of([&] { run(O, f, c, N, E); });
          if (bends) {
            ++refused_for_bends;
            EXPECT_EQ(message, face_has_bends_message[c.kind]);
          } else {
            EXPECT_EQ(message, "no fatal error");
          }
          if (message != "no fatal error") {
            EXPECT_EQ(orth_graph_state(O), before);
            EXPECT_TRUE(N.empty());
            EXPECT_TRUE(E.empty());
            continue;
          }
          ++accepted;
          EXPECT_TRUE(still_valid(O));
          EXPECT_EQ(O.number_of_bends(), O0.number_of_bends());
          if (fills) {
            EXPECT_TRUE(no_notch_outside(O));
          }
        }
    }
  }
  EXPECT_GT(accepted, 1000);
  EXPECT_GT(refused_for_bends, 100);
  EXPECT_GT(filled_after_cut, 5);
}

// ---------------------------------------------------------------- the notch test

// The corners at the starts of the external face's corner steps (those
// whose start corner is not 180 degrees), in face order.
std::vector<int> external_corners(const orth_plan_undi_graph& O) {
  std::vector<int> start;
  for (border_step s : O.border_steps(O.external_face())) {
    const int a = O.angle_of_border_step(s);
    if (a != 2) start.push_back(a);
  }
  return start;
}

bool reflex_corner(int a) { return a == 3 || a == 4; }

// What the filling alone needs: every 90-degree corner between two reflex
// ones (or fewer than three corners).
bool notches_between_reflex(const std::vector<int>& c) {
  const std::size_t n = c.size();
  if (n < 3) return true;
  for (std::size_t i = 0; i < n; ++i)
    if (c[i] == 1 && !(reflex_corner(c[(i + n - 1) % n]) && reflex_corner(c[(i + 1) % n]))) return false;
  return true;
}

// Every 90-degree corner has a reflex corner after it (looking one corner
// ahead only).
bool notches_before_reflex(const std::vector<int>& c) {
  const std::size_t n = c.size();
  if (n < 3) return true;
  for (std::size_t i = 0; i < n; ++i)
    if (c[i] == 1 && !reflex_corner(c[(i + 1) % n])) return false;
  return true;
}

TEST(OrthRegularizeRefusal, WhereTheNotchesLieBetweenReflexCornersTheFillingRunsAlone) {
  // Filled alone, each notch (90-degree corner) of the external face gets
  // one edge across it with one bend, which becomes a node: one node, two
  // edges and one face more per notch, and no other change. Cutting the
  // face first (what the call does where the notches do not lie so) gives
  // other results on external faces with 0-degree corners: the generated
  // graphs of degree up to 6 have many, each face taken as external face in
  // turn (laid out, the bends made nodes).
  throwing_handler thrower;
  int filled = 0, with_zero = 0, cut_differs = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    seed_random(seed);
    undi_graph g;
    g.generate_plan_biconnected(8 + static_cast<int>(seed % 5), 0.5, 6, false);
    const plan_undi_graph P(g);
    int place = 0;
    for (face outside : P.all_faces()) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", face " + std::to_string(place++) + " outside");
      orth_plan_undi_graph O0(P, outside, 2, true);
      list<node> N0;
      list<edge> E0;
      O0.replace_bends_with_nodes(N0, E0);
      const std::vector<int> corners = external_corners(O0);
      if (corners.size() < 3 || !notches_between_reflex(corners)) continue;
      const int notches = static_cast<int>(std::count(corners.begin(), corners.end(), 1));
      const bool zero = std::count(corners.begin(), corners.end(), 0) > 0;
      orth_plan_undi_graph O(O0);
      list<node> N;
      list<edge> E;
      ASSERT_EQ(fatal_message_of([&] { O.make_external_face_rectangular(N, E); }), "no fatal error");
      EXPECT_TRUE(still_valid(O));
      EXPECT_TRUE(no_notch_outside(O));
      EXPECT_EQ(O.number_of_nodes(), O0.number_of_nodes() + notches);
      EXPECT_EQ(O.number_of_edges(), O0.number_of_edges() + 2 * notches);
      EXPECT_EQ(O.number_of_faces(), O0.number_of_faces() + notches);
      EXPECT_EQ(N.size(), notches);
      EXPECT_EQ(E.size(), 2 * notches);
      ++filled;
      if (!zero) continue;
      ++with_zero;
      // The other road, the face cut first, on a copy of the same start.
      orth_plan_undi_graph C(O0), F(O0);
      list<node> NC, NF;
      list<edge> EC, EF;
      C.make_internal_face_rectangular(C.external_face(), NC, EC);
      C.make_external_face_rectangular(NC, EC);
      F.make_external_face_rectangular(NF, EF);
      if (orth_graph_state(C) != orth_graph_state(F)) ++cut_differs;
    }
  }
  EXPECT_GT(filled, 100);
  EXPECT_GT(with_zero, 5);
  EXPECT_EQ(cut_differs, with_zero);
}

TEST(OrthRegularizeRefusal, TheNotchTestLooksAtBothNeighbours) {
  // Random representations (the bends made nodes) whose external face has a
  // notch with a reflex corner after it but none before it: the filling
  // alone is refused there partway ("no angular space"), so the call cuts
  // the face first, as make_faces_rectangular would.
  throwing_handler thrower;
  for (unsigned seed : {18035u, 78576u, 83505u}) {
    std::string what;
    orth_plan_undi_graph O = random_representation(seed, what);
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + what);
    list<node> N0;
    list<edge> E0;
    O.replace_bends_with_nodes(N0, E0);
    const std::vector<int> corners = external_corners(O);
    ASSERT_TRUE(notches_before_reflex(corners));
    ASSERT_FALSE(notches_between_reflex(corners));
    expect_external_rectangular_as(O, [](orth_plan_undi_graph& C, list<node>& N, list<edge>& E) {
      C.make_internal_face_rectangular(C.external_face(), N, E);
      C.make_external_face_rectangular(N, E);
    });
  }
}

// ---------------------------------------------------------------- ids near the top

// The kinds of ids the calls take, with the refusal of each when none is left.
enum id_kind { node_ids, edge_ids, face_ids, constraint_ids };
const char* const id_kind_name[] = {"node", "edge", "face", "constraint"};
const char* const no_id_left[] = {
    "undi_graph::assign_id(node) : no free id left.",
    "undi_graph::assign_id(edge) : no free id left.",
    "plan_undi_graph::assign_id(face) : no free id left.",
    "undi_graph::assign_id(constraint) : no free id left.",
};

int max_id(const orth_plan_undi_graph& O, id_kind k) {
  switch (k) {
    case node_ids:
      return O.get_max_node_id();
    case edge_ids:
      return O.get_max_edge_id();
    case face_ids:
      return O.get_max_face_id();
    case constraint_ids:
      return O.get_max_constraint_id();
  }
  return 0;
}

// An element of kind k takes the id top, which lies above every id in use:
// the largest id of that kind is top, as where a caller numbers by it.
void put_largest_id_at(orth_plan_undi_graph& O, id_kind k, int top) {
  switch (k) {
    case node_ids:
      O.assign_id(O.first_node(), top);
      break;
    case edge_ids:
      O.assign_id(O.first_edge(), top);
      break;
    case face_ids:
      O.assign_id(O.first_face(), top);
      break;
    case constraint_ids:
      O.assign_id(O.first_constraint(), top);
      break;
  }
}

// A call of the sweep, on one face or on all of them.
struct sweep_call {
  std::string name;
  std::function<void(orth_plan_undi_graph&, list<node>&, list<edge>&)> run;
};

std::vector<sweep_call> sweep_calls(const orth_plan_undi_graph& O) {
  std::vector<sweep_call> calls;
  const bool bendless = O.number_of_bends() == 0;
  if (bendless) {
    // Faces by their place in the face list: the sweep renumbers them.
    int k = 0;
    for (face f : O.all_faces()) {
      const std::string on =
          " on face " + std::to_string(O.id(f)) + (f == O.external_face() ? " (external)" : "");
      for (int a = 23; a <= 30; ++a)
        calls.push_back({"regularize_face " + std::to_string(a) + on,
                         [k, a](orth_plan_undi_graph& G, list<node>& N, list<edge>& E) {
                           G.regularize_face(G.all_faces().to_vector()[k], N, E, a);
                         }});
      calls.push_back(
          {"make_internal_face_rectangular" + on, [k](orth_plan_undi_graph& G, list<node>& N, list<edge>& E) {
             G.make_internal_face_rectangular(G.all_faces().to_vector()[k], N, E);
           }});
      ++k;
    }
    calls.push_back(
        {"make_external_face_rectangular", [](orth_plan_undi_graph& G, list<node>& N, list<edge>& E) {
           G.make_external_face_rectangular(N, E);
         }});
  }
  calls.push_back({"make_faces_rectangular", [](orth_plan_undi_graph& G, list<node>& N, list<edge>& E) {
                     G.make_faces_rectangular(N, E);
                   }});
  for (int a : {23, 27, 29, 30})
    calls.push_back(
        {"regularize_all_faces " + std::to_string(a),
         [a](orth_plan_undi_graph& G, list<node>& N, list<edge>& E) { G.regularize_all_faces(N, E, a); }});
  return calls;
}

TEST(OrthRegularizeRefusal, IdsNearTheTopAreEnoughOrRefusedUnchanged) {
  // Every face of random representations (the bends made nodes) with every
  // regularization, and the drivers over all faces (bends and all), each
  // first on a copy with room, which tells how many ids of each kind the
  // call takes (d). Then, for each kind on its own, the largest id of that
  // kind is put at INT_MAX - d (the call goes through, taking the last id),
  // at INT_MAX - d + 1 and at INT_MAX - 1 (refused, with the message of the
  // id it lacks, and nothing changed). Half of the representations carry a
  // constraint on every edge, which the splits of edges copy.
  // KGL_REGULARIZE_SEED and KGL_REGULARIZE_COUNT raise the run by hand.
  const unsigned first = env_or("KGL_REGULARIZE_SEED", 1);
  const unsigned count = env_or("KGL_REGULARIZE_COUNT", 10);
  throwing_handler thrower;
  int exact = 0, refused = 0;
  for (unsigned seed = first; seed < first + count; ++seed) {
    std::string what;
    orth_plan_undi_graph O0 = random_representation(seed, what);
    if (seed % 2 == 0)
      for (edge e : O0.all_edges()) O0.new_constraint_uncrossable_edge(e, AUTO_ID);
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + what);
    for (int bendless = 0; bendless < 2; ++bendless) {
      if (bendless == 1) {
        list<node> N;
        list<edge> E;
        O0.replace_bends_with_nodes(N, E);
      }
      for (const sweep_call& c : sweep_calls(O0)) {
        SCOPED_TRACE(c.name);
        orth_plan_undi_graph room(O0);
        int before[4], taken[4];
        for (int k = 0; k < 4; ++k) before[k] = max_id(room, static_cast<id_kind>(k));
        list<node> RN;
        list<edge> RE;
        ASSERT_EQ(fatal_message_of([&] { c.run(room, RN, RE); }), "no fatal error");
        for (int k = 0; k < 4; ++k) taken[k] = max_id(room, static_cast<id_kind>(k)) - before[k];
        for (int k = 0; k < 4; ++k) {
          const id_kind kind = static_cast<id_kind>(k);
          if (kind == constraint_ids && O0.number_of_constraints() == 0) continue;
          // left: the ids left above the largest.
          for (const int left : {taken[k], taken[k] - 1, 1}) {
            if (left < 0) continue;
            const int top = INT_MAX - left;
            SCOPED_TRACE(std::string(id_kind_name[k]) + " ids up to INT_MAX - " + std::to_string(left) +
                         ", the call takes " + std::to_string(taken[k]));
            orth_plan_undi_graph O(O0);
            put_largest_id_at(O, kind, top);
            list<node> N;
            list<edge> E;
            const std::string state = orth_graph_state(O);
            const std::string message = fatal_message_of([&] { c.run(O, N, E); });
            if (taken[k] <= left) {
              ++exact;
              ASSERT_EQ(message, "no fatal error");
              EXPECT_TRUE(still_valid(O));
              EXPECT_EQ(max_id(O, kind), top + taken[k]);
              EXPECT_EQ(O.number_of_nodes(), room.number_of_nodes());
              EXPECT_EQ(O.number_of_edges(), room.number_of_edges());
              EXPECT_EQ(O.number_of_faces(), room.number_of_faces());
              EXPECT_EQ(N.size(), RN.size());
              EXPECT_EQ(E.size(), RE.size());
            } else {
              ++refused;
              EXPECT_EQ(message, no_id_left[k]);
              EXPECT_EQ(orth_graph_state(O), state);
              EXPECT_TRUE(N.empty());
              EXPECT_TRUE(E.empty());
            }
          }
        }
      }
    }
  }
  EXPECT_GT(exact, 100);
  EXPECT_GT(refused, 100);
}

}  // namespace orth_regularize_refusal