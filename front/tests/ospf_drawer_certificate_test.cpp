// The area drawer checked from the definition of its result, over random
// areas as a caller gives them: every input node drawn with its size and
// the boxes apart, every edge an axis-parallel line from its first node's
// box to its second's that touches no box on its way, lines that meet only
// where they cross or at a common end, and the frame one cycle through the
// side nodes in the caller's order with a corner between sides, each side
// node on its own side of the area. Side nodes come from a face of the
// area's embedding, passages through cut nodes included, in the face's
// order and mirrored, or in any order. No such area may be refused, and a
// planar one needs no crossing unless its side order is one that no
// embedding allows.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "OspfDrawer.h"
#include "_zx4_plan_undi_graph.h"
#include "area_drawing.h"
#include "builders.h"
#include "certificates.h"
#include "test_support.h"

namespace {

using kgl_test::area_input;
using kgl_test::area_output;
using kgl_test::edge_list;

// ---------------------------------------------------------------- graphs

edge_list random_tree(int n, std::mt19937& rng) {
  edge_list E;
  for (int i = 1; i < n; ++i) E.push_back({static_cast<int>(rng() % static_cast<unsigned>(i)), i});
  return E;
}

// Hubs joined as a random tree, each with its own bunch of stubs: every hub
// is a cut node that a face passes once per stub.
edge_list random_hub_tree(std::mt19937& rng, int& n) {
  const int hubs = 2 + static_cast<int>(rng() % 4);
  edge_list E = random_tree(hubs, rng);
  n = hubs;
  for (int h = 0; h < hubs; ++h) {
    const int stubs = 1 + static_cast<int>(rng() % 6);
    for (int s = 0; s < stubs; ++s) E.push_back({h, n++});
  }
  return E;
}

// Every edge once more with probability 1/3.
edge_list with_parallels(edge_list E, std::mt19937& rng) {
  const std::size_t m = E.size();
  for (std::size_t i = 0; i < m; ++i)
    if (rng() % 3 == 0) E.push_back(E[i]);
  return E;
}

// A grid with both diagonals in a few of its cells (in one at least), or a
// random tree with a third more random edges.
edge_list sparse_non_planar(std::mt19937& rng, int& n) {
  if (rng() % 2 == 0) {
    const int side = 3 + static_cast<int>(rng() % 3);
    n = side * side;
    edge_list E = kgl_test::sparse_crossed_grid_edges(side, rng);
    const int r = static_cast<int>(rng() % (side - 1)), c = static_cast<int>(rng() % (side - 1));
    E.push_back({r * side + c, (r + 1) * side + c + 1});
    E.push_back({r * side + c + 1, (r + 1) * side + c});
    return E;
  }
  n = 8 + static_cast<int>(rng() % 16);
  edge_list E = random_tree(n, rng);
  for (int i = 0; i < n / 3; ++i) {
    const int u = static_cast<int>(rng() % n), v = static_cast<int>(rng() % n);
    if (u != v) E.push_back({u, v});
  }
  return E;
}

edge_list graph_edges(const undi_graph& g) {
  edge_list E;
  for (edge e : g.all_edges()) E.push_back({g.id(g.source(e)), g.id(g.target(e))});
  return E;
}

bool is_planar(int n, const edge_list& E) {
  undi_graph g = kgl_test::make_graph(n, E);
  return g.make_planar_embedding();
}

// ---------------------------------------------------------------- sizes and sides

enum class sizes { small, mixed, with_zeros };

std::vector<std::pair<int, int>> random_sizes(int n, sizes kind, std::mt19937& rng) {
  std::vector<std::pair<int, int>> s(static_cast<std::size_t>(n));
  for (auto& [w, h] : s) {
    if (kind == sizes::with_zeros) {
      w = static_cast<int>(rng() % 3);
      h = static_cast<int>(rng() % 3);
    } else if (kind == sizes::mixed && rng() % 6 == 0) {
      w = 5 + static_cast<int>(rng() % 36);
      h = 5 + static_cast<int>(rng() % 36);
    } else {
      w = 1 + static_cast<int>(rng() % 4);
      h = 1 + static_cast<int>(rng() % 4);
    }
  }
  return s;
}

enum class side_choice { none, one, face_order, mirrored, any_order };

// The nodes met by the walk round a random face of the area's embedding, at
// every passage (a cut node once per passage), input nodes only.
std::vector<int> face_walk(int n, const edge_list& E, std::mt19937& rng) {
  undi_graph g = kgl_test::make_graph(n, E);
  plan_undi_graph P(g, 0, true);
  std::vector<face> faces(P.all_faces().begin(), P.all_faces().end());
  face f = faces[rng() % faces.size()];
  std::vector<int> walk;
  for (border_step s : P.border_steps(f)) {
    const int id = P.id(P.start_node(s));
    if (id < n) walk.push_back(id);
  }
  return walk;
}

// Up to count side nodes: in face order, a random stretch of passages of a
// face walk from a random start, each node at its first passage in the
// stretch; mirrored, the same walk backwards; in any order, random distinct
// nodes. Dealt out to north, west, south and east in that order, in runs of
// random lengths (some sides empty).
void choose_sides(area_input& a, int n, const edge_list& E, side_choice choice, std::mt19937& rng) {
  if (choice == side_choice::none) return;
  std::vector<int> picked;
  if (choice == side_choice::one) {
    picked.push_back(static_cast<int>(rng() % n));
  } else if (choice == side_choice::any_order) {
    std::vector<int> all(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) all[static_cast<std::size_t>(i)] = i;
    std::shuffle(all.begin(), all.end(), rng);
    const int count = 2 + static_cast<int>(rng() % std::min(n - 1, 8));
    picked.assign(all.begin(), all.begin() + count);
  } else {
    std::vector<int> walk = face_walk(n, E, rng);
    if (choice == side_choice::mirrored) std::reverse(walk.begin(), walk.end());
    const int lap = static_cast<int>(walk.size());
    const int start = static_cast<int>(rng() % lap);
    const int count = 2 + static_cast<int>(rng() % 9);
    for (int i = 0; i < lap && static_cast<int>(picked.size()) < count; ++i) {
      if (rng() % 3 == 0) continue;
      const int v = walk[static_cast<std::size_t>((start + i) % lap)];
      if (std::find(picked.begin(), picked.end(), v) == picked.end()) picked.push_back(v);
    }
    if (picked.empty()) picked.push_back(walk[static_cast<std::size_t>(start)]);
  }
  int cut[3];
  for (int& c : cut) c = static_cast<int>(rng() % (picked.size() + 1));
  std::sort(cut, cut + 3);
  const int bounds[5] = {0, cut[0], cut[1], cut[2], static_cast<int>(picked.size())};
  for (int k = 0; k < 4; ++k) a.sides[k].assign(picked.begin() + bounds[k], picked.begin() + bounds[k + 1]);
}

// ---------------------------------------------------------------- the check

struct family {
  const char* name;
  edge_list (*make)(std::mt19937& rng, int& n);
};

// Draws `areas` random areas of the family and checks each drawing.
void certify_family(const family& f, int areas, unsigned seed, sizes kind) {
  std::mt19937 rng(seed);
  const side_choice choices[] = {side_choice::none, side_choice::one, side_choice::face_order,
                                 side_choice::mirrored, side_choice::any_order};
  int crossed = 0;
  for (int i = 0; i < areas; ++i) {
    int n = 0;
    const edge_list E = f.make(rng, n);
    const side_choice choice = choices[i % 5];
    area_input a = kgl_test::area_of(random_sizes(n, kind, rng), E);
    choose_sides(a, n, E, choice, rng);
    const bool planar = is_planar(n, E);
    SCOPED_TRACE(std::string(f.name) + " area " + std::to_string(i) + ": " + kgl_test::describe(a));
    OspfDrawer d;
    try {
      kgl_test::throwing_handler guard;
      kgl_test::give_and_draw(d, a);
    } catch (const kgl_test::fatal_error& e) {
      ADD_FAILURE() << "refused: " << e.what();
      continue;
    }
    const area_output out = kgl_test::read_back(d);
    int crossings = 0;
    EXPECT_TRUE(kgl_test::area_drawing_holds(a, out, crossings));
    // A planar area needs no crossing unless its side order asks for one.
    if (planar && choice != side_choice::any_order) {
      EXPECT_EQ(crossings, 0) << "a planar area drawn with crossings";
    }
    crossed += crossings > 0;
  }
  testing::Test::RecordProperty("areas_with_crossings", crossed);
}

edge_list tree(std::mt19937& rng, int& n) {
  n = 2 + static_cast<int>(rng() % 29);
  return random_tree(n, rng);
}

edge_list multi_graph(std::mt19937& rng, int& n) {
  if (rng() % 2 == 0) {
    n = 3 + static_cast<int>(rng() % 14);
    return with_parallels(random_tree(n, rng), rng);
  }
  const int rows = 2 + static_cast<int>(rng() % 3), cols = 2 + static_cast<int>(rng() % 3);
  n = rows * cols;
  return with_parallels(kgl_test::planar_grid_edges(rows, cols), rng);
}

edge_list planar_with_faces(std::mt19937& rng, int& n) {
  if (rng() % 2 == 0) {
    const int rows = 2 + static_cast<int>(rng() % 4), cols = 2 + static_cast<int>(rng() % 4);
    n = rows * cols;
    return kgl_test::planar_grid_edges(rows, cols);
  }
  const int side = 3 + static_cast<int>(rng() % 3);
  undi_graph g = kgl_test::random_planar(side, side, static_cast<unsigned>(rng()));
  n = g.number_of_nodes();
  return graph_edges(g);
}

// One suite per family, so that they can run side by side.
TEST(TreeAreas, Certified) { certify_family({"tree", tree}, 60, 11, sizes::mixed); }
TEST(HubTreeAreas, Certified) { certify_family({"hub tree", random_hub_tree}, 60, 12, sizes::mixed); }
TEST(MultiEdgeAreas, Certified) { certify_family({"multi-edges", multi_graph}, 60, 13, sizes::mixed); }
TEST(SparseNonPlanarAreas, Certified) {
  certify_family({"sparse non-planar", sparse_non_planar}, 60, 14, sizes::mixed);
}
TEST(PlanarAreas, Certified) { certify_family({"planar", planar_with_faces}, 60, 15, sizes::small); }

// Nodes of width or height 0 (a point or a segment): every edge end on the
// node's point or segment, and edges meeting there only at a common end.
TEST(ZeroSizeAreas, Certified) {
  certify_family({"tree", tree}, 40, 21, sizes::with_zeros);
  certify_family({"hub tree", random_hub_tree}, 40, 22, sizes::with_zeros);
  certify_family({"sparse non-planar", sparse_non_planar}, 40, 24, sizes::with_zeros);
}

}  // namespace
