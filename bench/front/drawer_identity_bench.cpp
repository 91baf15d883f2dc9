// Not a timing: a check tool for work anywhere on the area drawer's road. It
// draws a table of areas through OspfDrawer, as the JNI exports drive it
// (ids from one counter, every edge directed from its first node): grids,
// random planar graphs with pendant trees, trees and hub trees, cycles,
// wheels, multi-edges, sparse non-planar graphs and complete (bipartite)
// graphs, with random node sizes (small, large, and with zeros), without
// side nodes, with one, and with several taken from the outer face in its
// order and mirrored. It writes one line per area with a hash of a full
// dump of what a caller can read back: every node's centre, every edge's
// polyline, the border edge ids and every side node's neighbours by side;
// an area the drawer refuses gives its message instead. Two builds that
// must agree are compared by diffing their outputs; the seconds per area go
// to standard error.
//
//   drawer_identity_bench [--dump] [--only NAME] [--ids-from N] > out.txt
//
// --dump writes the dumps themselves instead of their hashes; --only NAME
// runs the areas whose name starts with NAME. --ids-from N numbers the area
// from N instead of 0 and writes every id less N: with N = 1073741824 (2^30)
// the drawer works on compact ids and puts the area's back, and the output
// must be the same as without it.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "OspfDrawer.h"
#include "SideConstraints.h"
#include "_zx4_plan_undi_graph.h"
#include "builders.h"

namespace {

using kgl_test::edge_list;

bool full_dump = false;
std::string only;
int ids_from = 0;

// An id as written: less the first id of the area.
long long shown(int id) { return static_cast<long long>(id) - ids_from; }

struct fatal_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};
void raise(int, const char* message) { throw fatal_error(message); }

std::uint64_t fnv1a(const std::string& s) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// An area as a caller gives it: n nodes with sizes, the edges, the four side
// lists by side code (1 north, 2 south, 3 east, 4 west) as node indices.
struct area {
  int n = 0;
  edge_list edges;
  std::vector<std::pair<int, int>> sizes;
  std::vector<int> sides[4];  // north, south, east, west
};

enum class size_kind { small, large, with_zeros };

std::vector<std::pair<int, int>> random_sizes(int n, size_kind kind, std::mt19937& rng) {
  std::vector<std::pair<int, int>> s(static_cast<std::size_t>(n));
  for (auto& [w, h] : s) {
    switch (kind) {
      case size_kind::small:
        w = 1 + static_cast<int>(rng() % 3);
        h = 1 + static_cast<int>(rng() % 3);
        break;
      case size_kind::large:
        w = 16 * (1 + static_cast<int>(rng() % 3));
        h = 16 * (1 + static_cast<int>(rng() % 3));
        break;
      case size_kind::with_zeros:
        w = static_cast<int>(rng() % 4);
        h = static_cast<int>(rng() % 4);
        break;
    }
  }
  return s;
}

// The nodes of the walk round the first face of the graph's embedding, in
// walk order (as indices), for a planar connected input: first visits only,
// or every visit (a cut node is met once per block it joins on the face).
std::vector<int> outer_walk(int n, const edge_list& edges, bool every_visit) {
  undi_graph g = kgl_test::make_graph(n, edges);
  plan_undi_graph P(g, 0, true);
  std::vector<int> walk;
  std::vector<bool> seen(static_cast<std::size_t>(n), false);
  face f = P.first_face();
  for (border_step s = P.first_border_step(f); s != nullptr; s = P.succ_border_step(s)) {
    int id = P.id(P.start_node(s));
    if (id < n && (every_visit || !seen[static_cast<std::size_t>(id)])) {
      seen[static_cast<std::size_t>(id)] = true;
      walk.push_back(id);
    }
  }
  return walk;
}

// Up to count nodes of the walk, in walk order, dealt out to north, west,
// south and east (the order in which the frame runs), then each side in the
// caller's own order: north and west as met, south and east as met too (the
// frame takes every side in list order). Mirrored reverses the walk first.
void sides_from_walk(area& a, std::vector<int> walk, int count, bool mirrored, std::mt19937& rng) {
  if (mirrored) std::reverse(walk.begin(), walk.end());
  if (walk.empty()) return;
  const int start = static_cast<int>(rng() % walk.size());
  std::vector<int> picked;
  const int step = std::max(1, static_cast<int>(walk.size()) / std::max(1, count));
  for (int i = 0; i < count && i * step < static_cast<int>(walk.size()); ++i) {
    const int v = walk[static_cast<std::size_t>((start + i * step) % static_cast<int>(walk.size()))];
    if (std::find(picked.begin(), picked.end(), v) == picked.end()) picked.push_back(v);
  }
  // frame order north, west, south, east -> side codes 1, 4, 2, 3
  const int code_index[4] = {0, 3, 1, 2};
  for (std::size_t i = 0; i < picked.size(); ++i) {
    const std::size_t k = i * 4 / picked.size();
    a.sides[code_index[k]].push_back(picked[i]);
  }
}

std::string draw_and_dump(const area& a) {
  std::ostringstream os;
  kit::error_handler_func previous = kit::set_error_handler(&raise);
  try {
    OspfDrawer d;
    int next = ids_from;
    std::vector<int> node_id(static_cast<std::size_t>(a.n));
    for (int i = 0; i < a.n; ++i) {
      node_id[static_cast<std::size_t>(i)] = next;
      d.insertNode(next++, a.sizes[static_cast<std::size_t>(i)].first,
                   a.sizes[static_cast<std::size_t>(i)].second);
    }
    std::vector<int> edge_ids;
    for (auto [u, v] : a.edges) {
      edge_ids.push_back(next);
      d.insertEdge(next++, node_id[static_cast<std::size_t>(u)], node_id[static_cast<std::size_t>(v)]);
    }
    bool any_side = false;
    IdChainBuilder chains[4];
    for (int k = 0; k < 4; ++k) {
      for (int v : a.sides[k]) {
        chains[k].append(node_id[static_cast<std::size_t>(v)]);
        any_side = true;
      }
    }
    if (any_side) {
      d.setSideConstraints(std::make_unique<SideConstraints>(chains[0].release(), chains[1].release(),
                                                             chains[2].release(), chains[3].release()));
    }
    d.computeDrawing();
    const draw_undi_graph& D = *d.drawing();
    os.precision(17);
    for (node v : D.all_nodes()) {
      auto [x, y] = d.getNodeCoordinate(D.id(v));
      os << "n " << shown(D.id(v)) << " " << x << " " << y << " " << D.width(v) << " " << D.height(v) << "\n";
    }
    for (edge e : D.all_edges()) {
      os << "e " << shown(D.id(e));
      CoordChain c = d.getEdgeCoordinate(D.id(e));
      for (const CoordNode* p = c.get(); p != nullptr; p = p->next) os << " (" << p->x << "," << p->y << ")";
      os << "\n";
    }
    os << "border";
    for (int id : d.getBorderEdgesId()) os << " " << shown(id);
    os << "\n";
    std::streambuf* out = std::cout.rdbuf();
    std::ostringstream trace;
    std::cout.rdbuf(trace.rdbuf());
    try {
      for (int k = 0; k < 4; ++k) {
        for (int v : a.sides[k]) {
          std::unique_ptr<SideConstraints> s =
              d.getSideAdiacentNodeToArea(node_id[static_cast<std::size_t>(v)]);
          os << "sides " << shown(node_id[static_cast<std::size_t>(v)]);
          for (int code = 1; code <= 4; ++code) {
            os << " |";
            for (const IdChainNode* q = s->get(code); q != nullptr; q = q->next) os << " " << shown(q->value);
          }
          os << "\n";
        }
      }
    } catch (...) {
      std::cout.rdbuf(out);
      throw;
    }
    std::cout.rdbuf(out);
  } catch (const fatal_error& e) {
    kit::set_error_handler(previous);
    return std::string("error: ") + e.what();
  }
  kit::set_error_handler(previous);
  return os.str();
}

// ---------------------------------------------------------------- families

edge_list random_tree_edges(int n, std::mt19937& rng) {
  edge_list E;
  for (int i = 1; i < n; ++i) E.push_back({static_cast<int>(rng() % static_cast<unsigned>(i)), i});
  return E;
}

// Hubs joined in a path, each with a bunch of stubs.
edge_list hub_tree_edges(int hubs, int stubs, int& n) {
  edge_list E;
  n = hubs;
  for (int h = 1; h < hubs; ++h) E.push_back({h - 1, h});
  for (int h = 0; h < hubs; ++h) {
    for (int s = 0; s < stubs; ++s) E.push_back({h, n++});
  }
  return E;
}

edge_list with_parallels(edge_list E, std::mt19937& rng) {
  const std::size_t m = E.size();
  for (std::size_t i = 0; i < m; ++i) {
    if (rng() % 4 == 0) E.push_back(E[i]);
  }
  return E;
}

edge_list graph_edges(const undi_graph& g) {
  edge_list E;
  for (edge e : g.all_edges()) E.push_back({g.id(g.source(e)), g.id(g.target(e))});
  return E;
}

struct family {
  std::string name;
  bool planar;
  std::function<edge_list(std::mt19937&, int&)> make;
};

std::vector<family> families() {
  std::vector<family> F;
  for (int s : {2, 3, 5, 8, 12})
    F.push_back({"grid" + std::to_string(s), true, [s](std::mt19937&, int& n) {
                   n = s * s;
                   return kgl_test::planar_grid_edges(s, s);
                 }});
  for (int s : {4, 7, 10})
    F.push_back({"random_planar" + std::to_string(s), true, [s](std::mt19937& rng, int& n) {
                   undi_graph g = kgl_test::random_planar(s, s, static_cast<unsigned>(rng()));
                   n = g.number_of_nodes();
                   return graph_edges(g);
                 }});
  for (int t : {2, 5, 20, 80})
    F.push_back({"tree" + std::to_string(t), true, [t](std::mt19937& rng, int& n) {
                   n = t;
                   return random_tree_edges(t, rng);
                 }});
  F.push_back({"hub_tree", true, [](std::mt19937&, int& n) { return hub_tree_edges(4, 6, n); }});
  F.push_back({"star", true, [](std::mt19937&, int& n) {
                 n = 9;
                 return kgl_test::star_edges(8);
               }});
  for (int c : {3, 6, 40})
    F.push_back({"cycle" + std::to_string(c), true, [c](std::mt19937&, int& n) {
                   n = c;
                   return kgl_test::cycle_edges(c);
                 }});
  F.push_back({"wheel", true, [](std::mt19937&, int& n) {
                 n = 9;
                 return kgl_test::wheel_edges(8);
               }});
  F.push_back({"multi_grid", true, [](std::mt19937& rng, int& n) {
                 n = 16;
                 return with_parallels(kgl_test::planar_grid_edges(4, 4), rng);
               }});
  F.push_back({"multi_tree", true, [](std::mt19937& rng, int& n) {
                 n = 12;
                 return with_parallels(random_tree_edges(12, rng), rng);
               }});
  F.push_back({"sparse_non_planar", false, [](std::mt19937& rng, int& n) {
                 n = 64;
                 return kgl_test::sparse_crossed_grid_edges(8, rng);
               }});
  F.push_back({"K5", false, [](std::mt19937&, int& n) {
                 n = 5;
                 return kgl_test::complete_edges(5);
               }});
  F.push_back({"K6", false, [](std::mt19937&, int& n) {
                 n = 6;
                 return kgl_test::complete_edges(6);
               }});
  F.push_back({"K33", false, [](std::mt19937&, int& n) {
                 n = 6;
                 return kgl_test::complete_bipartite_edges(3, 3);
               }});
  F.push_back({"random_connected", false, [](std::mt19937& rng, int& n) {
                 n = 30;
                 undi_graph g = kgl_test::random_connected(30, 40, static_cast<unsigned>(rng()));
                 return graph_edges(g);
               }});
  return F;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dump") == 0) {
      full_dump = true;
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else if (std::strcmp(argv[i], "--ids-from") == 0 && i + 1 < argc) {
      ids_from = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--dump] [--only NAME] [--ids-from N]\n", argv[0]);
      return 2;
    }
  }
  const std::pair<const char*, size_kind> kinds[] = {
      {"small", size_kind::small}, {"large", size_kind::large}, {"zeros", size_kind::with_zeros}};
  // side setups: none, one node, a few in order, many in order, a few mirrored
  struct setup {
    const char* name;
    int count;
    bool mirrored;
    bool every_visit;
  };
  const setup setups[] = {{"nosides", 0, false, false},    {"one", 1, false, false},
                          {"four", 4, false, false},       {"many", 9, false, false},
                          {"mirror", 5, true, false},      {"visits", 6, false, true},
                          {"visits_mirror", 6, true, true}};
  std::string out;
  for (const family& f : families()) {
    for (unsigned seed = 1; seed <= 2; ++seed) {
      for (const auto& [kind_name, kind] : kinds) {
        for (const setup& s : setups) {
          const std::string name = f.name + "/" + std::to_string(seed) + "/" + kind_name + "/" + s.name;
          if (!only.empty() && name.compare(0, only.size(), only) != 0) continue;
          std::mt19937 rng(seed * 7919u + static_cast<unsigned>(fnv1a(f.name) % 1000));
          area a;
          a.edges = f.make(rng, a.n);
          a.sizes = random_sizes(a.n, kind, rng);
          if (s.count > 0 && f.planar)
            sides_from_walk(a, outer_walk(a.n, a.edges, s.every_visit), s.count, s.mirrored, rng);
          if (s.count > 0 && !f.planar) {
            // Non-planar areas take their side nodes as given, in index order.
            std::vector<int> walk;
            for (int i = 0; i < a.n; ++i) walk.push_back(i);
            sides_from_walk(a, walk, std::min(s.count, 3), s.mirrored, rng);
          }
          const auto t0 = std::chrono::steady_clock::now();
          const std::string dump = draw_and_dump(a);
          const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
          std::fprintf(stderr, "%-40s %.3f s\n", name.c_str(), sec);
          if (full_dump) {
            std::cout << "== " << name << "\n" << dump << (dump.empty() || dump.back() == '\n' ? "" : "\n");
          } else if (dump.compare(0, 7, "error: ") == 0) {
            std::cout << name << " " << dump << "\n";
          } else {
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(dump)));
            std::cout << name << " " << hex << "\n";
          }
        }
      }
    }
  }
  return 0;
}
