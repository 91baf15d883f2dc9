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
#include <climits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "OspfDrawer.h"
#include "SideConstraints.h"
#include "_zx4_draw_undi_graph.h"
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

// ---------------------------------------------------------------- any ids

// A caller may number nodes and edges by any ids from 0 to INT_MAX (router
// ids, hashes). The drawing takes ids of its own for the frame and its
// steps: above the area's largest ids where there is room, free ids of the
// area where there is not. Either way an area is drawn as it is with ids of
// the same order: the same centres, lines, frame and side neighbours. Where
// the run has room, its own elements get the same ids, counted from the
// area's largest ids.

// The area with node i named node_ids[i] and the edge at index j named
// edge_ids[j], sides and ends following.
area_input renamed(const area_input& a, const std::vector<int>& node_ids, const std::vector<int>& edge_ids) {
  area_input b = a;
  std::map<int, int> to;
  for (std::size_t i = 0; i < a.nodes.size(); ++i) to[a.nodes[i].id] = node_ids[i];
  for (std::size_t i = 0; i < a.nodes.size(); ++i) b.nodes[i].id = node_ids[i];
  for (std::size_t j = 0; j < a.edges.size(); ++j)
    b.edges[j] = {edge_ids[j], to[a.edges[j].from], to[a.edges[j].to]};
  for (int k = 0; k < 4; ++k)
    for (int& v : b.sides[k]) v = to[v];
  return b;
}

// 0, 1, 2, ... in the order of ids.
std::vector<int> ranks(const std::vector<int>& ids) {
  std::vector<int> sorted = ids, r;
  std::sort(sorted.begin(), sorted.end());
  for (int id : ids)
    r.push_back(static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), id) - sorted.begin()));
  return r;
}

// What the caller reads of a side node's neighbours, by side code.
std::vector<std::vector<int>> neighbours(const OspfDrawer& d, int id) {
  testing::internal::CaptureStdout();
  std::unique_ptr<SideConstraints> sides = d.getSideAdiacentNodeToArea(id);
  testing::internal::GetCapturedStdout();
  std::vector<std::vector<int>> by_side;
  for (int code = 1; code <= 4; ++code) {
    by_side.emplace_back();
    for (int v : listFromChain(sides->get(code))) by_side.back().push_back(v);
  }
  return by_side;
}

// Draws the area twice, with the ids given and with their ranks, and checks
// the drawing with the ids given and that both are the same drawing. With
// room, the run's own ids (frame corners and edges) must also be the same,
// counted from the largest ids.
void same_drawing_whatever_the_ids(const area_input& base, const std::vector<int>& node_ids,
                                   const std::vector<int>& edge_ids, bool room) {
  const area_input a = renamed(base, node_ids, edge_ids);
  const area_input r = renamed(base, ranks(node_ids), ranks(edge_ids));
  SCOPED_TRACE(kgl_test::describe(a));
  OspfDrawer da, dr;
  try {
    kgl_test::throwing_handler guard;
    kgl_test::give_and_draw(dr, r);
    kgl_test::give_and_draw(da, a);
  } catch (const kgl_test::fatal_error& e) {
    ADD_FAILURE() << "refused: " << e.what();
    return;
  }
  const area_output out_a = kgl_test::read_back(da), out_r = kgl_test::read_back(dr);
  int crossings = 0;
  EXPECT_TRUE(kgl_test::area_drawing_holds(a, out_a, crossings));

  // The ids of the one drawing for those of the other: input elements by
  // their index, the frame's corners by their place, the frame's edges by
  // their ends and lines.
  std::map<int, int> node_of, edge_of;
  for (std::size_t i = 0; i < base.nodes.size(); ++i) node_of[r.nodes[i].id] = a.nodes[i].id;
  for (std::size_t j = 0; j < base.edges.size(); ++j) edge_of[r.edges[j].id] = a.edges[j].id;
  const int node_shift =
      *std::max_element(node_ids.begin(), node_ids.end()) - static_cast<int>(node_ids.size()) + 1;
  const int edge_shift =
      *std::max_element(edge_ids.begin(), edge_ids.end()) - static_cast<int>(edge_ids.size()) + 1;
  ASSERT_EQ(out_a.nodes.size(), out_r.nodes.size());
  ASSERT_EQ(out_a.edges.size(), out_r.edges.size());
  for (const auto& [id, v] : out_r.nodes) {
    if (node_of.count(id) != 0) continue;
    for (const auto& [id_a, w] : out_a.nodes)
      if (w.centre == v.centre) node_of[id] = id_a;
    ASSERT_EQ(node_of.count(id), 1u) << "no corner at the place of corner " << id;
    if (room) {
      EXPECT_EQ(node_of[id], id + node_shift) << "corner " << id;
    }
  }
  for (const auto& [id, e] : out_r.edges) {
    if (edge_of.count(id) != 0) continue;
    for (const auto& [id_a, f] : out_a.edges)
      if (f.from == node_of[e.from] && f.to == node_of[e.to] && f.line == e.line) edge_of[id] = id_a;
    ASSERT_EQ(edge_of.count(id), 1u) << "no frame edge for " << id;
    if (room) {
      EXPECT_EQ(edge_of[id], id + edge_shift) << "frame edge " << id;
    }
  }
  for (const auto& [id, v] : out_r.nodes) {
    const area_output::node_out& w = out_a.nodes.at(node_of[id]);
    EXPECT_TRUE(w.centre == v.centre && w.width == v.width && w.height == v.height) << "node " << id;
  }
  for (const auto& [id, e] : out_r.edges) {
    const area_output::edge_out& f = out_a.edges.at(edge_of[id]);
    EXPECT_TRUE(f.from == node_of[e.from] && f.to == node_of[e.to] && f.line == e.line) << "edge " << id;
  }
  std::vector<int> border;
  for (int id : out_r.border) border.push_back(edge_of[id]);
  EXPECT_EQ(out_a.border, border);
  // Ids that are the ranks moved by one number: the labels that a drawing
  // writes (the text of an element's id when it was made) move with them.
  const std::vector<int> node_ranks = ranks(node_ids), edge_ranks = ranks(edge_ids);
  bool moved = room;
  for (std::size_t i = 0; i < node_ids.size(); ++i)
    moved = moved && node_ids[i] - node_ranks[i] == node_shift;
  for (std::size_t j = 0; j < edge_ids.size(); ++j)
    moved = moved && edge_ids[j] - edge_ranks[j] == edge_shift;
  if (moved) {
    const draw_undi_graph &Da = *da.drawing(), &Dr = *dr.drawing();
    auto shifted = [](const std::string& label, int shift) {
      return std::to_string(std::stoi(label) + shift);
    };
    for (node v : Dr.all_nodes())
      EXPECT_EQ(Da.label(Da.find_node(node_of[Dr.id(v)])), shifted(Dr.label(v), node_shift))
          << "node " << Dr.id(v);
    for (edge e : Dr.all_edges())
      EXPECT_EQ(Da.label(Da.find_edge(edge_of[Dr.id(e)])), shifted(Dr.label(e), edge_shift))
          << "edge " << Dr.id(e);
  }
  for (const auto& [id, v] : out_r.nodes) {
    std::vector<std::vector<int>> expected = neighbours(dr, id);
    for (auto& side : expected)
      for (int& w : side) w = node_of[w];
    EXPECT_EQ(neighbours(da, node_of[id]), expected) << "the neighbours of node " << id;
  }
}

// Ids of count elements: ascending from first with the given step, or
// descending to it.
std::vector<int> ids_from(long long first, long long step, int count) {
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(static_cast<int>(first + step * i));
  return ids;
}

std::vector<int> ids_up_to(long long last, int count) { return ids_from(last - count + 1, 1, count); }

// count distinct ids in [low, high], in a random order.
std::vector<int> random_ids(long long low, long long high, int count, std::mt19937& rng) {
  std::vector<int> ids;
  std::uniform_int_distribution<long long> pick(low, high);
  while (static_cast<int>(ids.size()) < count) {
    const int id = static_cast<int>(pick(rng));
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

area_input cycle_area(int n, std::vector<int> north = {}, std::vector<int> south = {}) {
  edge_list E;
  for (int i = 0; i < n; ++i) E.push_back({i, (i + 1) % n});
  return kgl_test::area_of(std::vector<std::pair<int, int>>(static_cast<std::size_t>(n), {2, 1}), E,
                           std::move(north), {}, std::move(south));
}

area_input complete_area(int n) {
  edge_list E;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) E.push_back({i, j});
  return kgl_test::area_of(std::vector<std::pair<int, int>>(static_cast<std::size_t>(n), {1, 1}), E, {0}, {},
                           {n / 2});
}

area_input grid_area(int rows, int cols) {
  const int n = rows * cols;
  std::vector<int> north, west;
  for (int c = cols - 1; c >= 0; --c) north.push_back(c);
  for (int r = 1; r < rows; ++r) west.push_back(r * cols);
  return kgl_test::area_of(std::vector<std::pair<int, int>>(static_cast<std::size_t>(n), {3, 2}),
                           kgl_test::planar_grid_edges(rows, cols), north, west);
}

TEST(AreaIds, AreasWhoseIdsReachTheTopDrawAsWithSmallIds) {
  const int top = INT_MAX;
  const area_input c4 = cycle_area(4, {0, 1}, {2});
  const area_input k6 = complete_area(6);
  const area_input grid = grid_area(5, 6);  // 30 nodes, 49 edges
  struct row {
    const char* name;
    const area_input& area;
    std::vector<int> node_ids, edge_ids;
    bool room;
  } rows[] = {
      {"4-cycle, node ids INT_MAX - 1 down to INT_MAX - 4", c4, ids_from(top - 1LL, -1, 4), ids_from(0, 1, 4),
       false},
      {"4-cycle, edge ids INT_MAX - 1 down to INT_MAX - 4", c4, ids_from(0, 1, 4), ids_from(top - 1LL, -1, 4),
       false},
      {"4-cycle, both up to INT_MAX", c4, ids_up_to(top, 4), ids_up_to(top, 4), false},
      {"4-cycle, node ids 0 and INT_MAX", c4, {0, top, 1, top - 2}, ids_from(5, 1, 4), false},
      {"K6, node ids up to INT_MAX", k6, ids_up_to(top, 6), ids_from(0, 1, 15), false},
      {"K6, edge ids up to INT_MAX", k6, ids_from(0, 1, 6), ids_up_to(top, 15), false},
      {"30 nodes, ids 100 below INT_MAX", grid, ids_up_to(top - 100LL, 30), ids_up_to(top - 100LL, 49),
       false},
      {"30 nodes, ids 1,000 below INT_MAX", grid, ids_up_to(top - 1000LL, 30), ids_up_to(top - 1000LL, 49),
       true},
      {"30 nodes, ids spread below 2^30", grid, ids_from(1000, 35000000, 30), ids_from(7, 21000000, 49),
       true},
      {"30 nodes, ids from 2^30", grid, ids_from(1LL << 30, 3, 30), ids_from(1LL << 30, 1, 49), true},
      {"30 nodes, ids 2^30 more than their ranks", grid, ids_from(1LL << 30, 1, 30),
       ids_from((1LL << 30) + 9, 1, 49), true},
      {"K6, ids just leaving room", k6, ids_up_to(top - 40LL, 6), ids_up_to(top - 40LL, 15), true},
      {"30 nodes, ids spread up to INT_MAX", grid, ids_from(top - 29LL * 70000000, 70000000, 30),
       ids_from(top - 48LL * 40000000, 40000000, 49), false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    same_drawing_whatever_the_ids(r.area, r.node_ids, r.edge_ids, r.room);
  }
}

// Past INT_MAX the run's own elements take the smallest ids that the area
// leaves free, in the order in which the run made them.
TEST(AreaIds, PastTheTopTheFrameTakesTheSmallestFreeIds) {
  const int top = INT_MAX;
  const area_input a =
      renamed(cycle_area(4, {0, 1}, {2}), ids_from(top - 1LL, -1, 4), {top - 3, top - 2, 1, top});
  OspfDrawer d;
  kgl_test::throwing_handler guard;
  kgl_test::give_and_draw(d, a);
  const area_output out = kgl_test::read_back(d);
  std::vector<int> corners;
  for (const auto& [id, v] : out.nodes)
    if (id < top - 4) corners.push_back(id);
  corners.push_back(top);
  EXPECT_EQ(corners, (std::vector<int>{0, 1, 2, top}));
  EXPECT_EQ(out.nodes.count(top), 1u);
  // Seven frame edges: three side nodes and four corners in a cycle, none
  // with an id of the area's edges, and each one once.
  std::vector<int> border = out.border;
  std::sort(border.begin(), border.end());
  ASSERT_EQ(border.size(), 7u);
  EXPECT_TRUE(std::adjacent_find(border.begin(), border.end()) == border.end());
  for (int id : border) EXPECT_TRUE(id != 1 && id < top - 3) << id;
  EXPECT_EQ(border.front(), 0);
}

// Random areas of every family with random ids: in the lower half of the
// range, in the upper half (where the drawing counts its own ids apart),
// anywhere up to INT_MAX, or packed just below it (no room above them).
TEST(AreaIds, RandomAreasWithRandomIds) {
  const family families[] = {{"tree", tree},
                             {"hub tree", random_hub_tree},
                             {"multi-edges", multi_graph},
                             {"sparse non-planar", sparse_non_planar},
                             {"planar", planar_with_faces}};
  const side_choice choices[] = {side_choice::none, side_choice::one, side_choice::face_order,
                                 side_choice::mirrored, side_choice::any_order};
  std::mt19937 rng(61);
  for (int i = 0; i < 60; ++i) {
    const family& f = families[i % 5];
    int n = 0;
    const edge_list E = f.make(rng, n);
    area_input a = kgl_test::area_of(random_sizes(n, sizes::mixed, rng), E);
    choose_sides(a, n, E, choices[(i / 5) % 5], rng);
    const int m = static_cast<int>(E.size());
    const int range = i % 4;
    const long long low = range == 1 ? 1LL << 30 : 0, high = range == 0 ? 1LL << 29 : INT_MAX;
    SCOPED_TRACE(std::string(f.name) + " area " + std::to_string(i));
    if (range == 3)
      same_drawing_whatever_the_ids(a, random_ids(INT_MAX - 2LL * n, INT_MAX, n, rng),
                                    random_ids(INT_MAX - 2LL * m, INT_MAX, m, rng), false);
    else
      same_drawing_whatever_the_ids(a, random_ids(low, high, n, rng), random_ids(low, high, m, rng),
                                    range == 0);
  }
}

}  // namespace
