// The whole road from a graph with node sizes to its drawing, as the area
// drawer takes it: planar embedding (crossing nodes where the graph is not
// planar), bend-minimal orthogonal layout, dimensioning, node expansion with
// compaction, and the drawing read from the expanded representation at scale
// 1 with the nodes' own sizes. Every drawing is checked against certificates
// that do not trust the pipeline: sizes, disjoint boxes, orthogonal lines
// attached to their end boxes and entering none, crossings exactly where the
// planarization put them, and every input edge back as one drawn edge.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "builders.h"
#include "certificates.h"
#include "draw_checks.h"

namespace {

struct drawn {
  std::unique_ptr<plan_undi_graph> P;
  std::unique_ptr<orth_plan_undi_graph> O;
  std::unique_ptr<draw_undi_graph> D;
};

// The calls of the area drawer without a frame: the reference step leaves
// the source of the first edge along it, heading north.
drawn draw_pipeline(const undi_graph& G, const std::vector<std::pair<int, int>>& sizes) {
  drawn r;
  r.P = std::make_unique<plan_undi_graph>(G, 0, true);
  r.O = std::make_unique<orth_plan_undi_graph>(*r.P, 2, true);
  const edge first = G.first_edge();
  r.O->set_reference_border_step(r.O->find_node(G.id(G.source(first))), r.O->find_edge(G.id(first)));
  r.D = std::make_unique<draw_undi_graph>(*r.O, NORTH, 0, true);
  r.D->set_scale(1.0);
  for (node v : r.D->nodes()) {
    const int i = r.D->id(v);
    const bool given = i >= 0 && i < static_cast<int>(sizes.size());
    r.D->set_width(v, given ? sizes[static_cast<std::size_t>(i)].first : 0.0);
    r.D->set_height(v, given ? sizes[static_cast<std::size_t>(i)].second : 0.0);
  }
  return r;
}

using id_pair = std::pair<int, int>;
id_pair ordered(int a, int b) { return a < b ? id_pair(a, b) : id_pair(b, a); }

// The pairs of input edges that cross at each crossing node of P, one entry
// per crossing: every edge piece belongs to the input edge with the smallest
// id along its straight path through crossing nodes.
std::map<id_pair, int> planarization_crossings(const plan_undi_graph& P) {
  auto is_cross = [&P](node v) { return P.node_has_marker(v, MARKER_CROSSING_NODE) && P.degree(v) == 4; };
  // Straight on through a crossing node: the edge opposite e around v.
  auto across = [&P](edge e, node v) { return P.cyclic_adj_succ(P.cyclic_adj_succ(e, v), v); };
  auto chain_id = [&](edge e) {
    int best = P.id(e);
    for (node end : {P.source(e), P.target(e)}) {
      edge f = e;
      node v = end;
      for (int guard = 0; is_cross(v) && guard <= P.number_of_edges(); ++guard) {
        f = across(f, v);
        best = std::min(best, P.id(f));
        v = P.opposite(v, f);
      }
    }
    return best;
  };
  std::map<id_pair, int> pairs;
  for (node v : P.nodes()) {
    if (!is_cross(v)) continue;
    const edge a = P.first_adj_edge(v);
    const edge b = P.cyclic_adj_succ(a, v);
    ++pairs[ordered(chain_id(a), chain_id(b))];
  }
  return pairs;
}

// The pairs of drawn edges whose lines cross properly (each through the
// other's inside, at right angles), one entry per crossing point, and the
// points themselves.
std::map<id_pair, int> drawing_crossings(const draw_undi_graph& D, std::vector<point>& points) {
  const double eps = 1e-6;
  struct piece {
    segment s;
    edge e;
  };
  std::vector<piece> S;
  for (edge e : D.edges()) {
    const std::vector<point> L = kgl_test::drawn_line(D, e);
    for (std::size_t i = 1; i < L.size(); ++i)
      if (L[i - 1].distance(L[i]) > eps) S.push_back({segment(L[i - 1], L[i]), e});
  }
  auto inside = [eps](const segment& s, const point& p) {
    return p.distance(s.source()) > eps && p.distance(s.target()) > eps;
  };
  std::map<id_pair, int> pairs;
  for (std::size_t i = 0; i < S.size(); ++i)
    for (std::size_t j = i + 1; j < S.size(); ++j) {
      if (S[i].e == S[j].e) continue;
      point p;
      if (!S[i].s.intersection(S[j].s, p)) continue;
      if (!inside(S[i].s, p) || !inside(S[j].s, p)) continue;
      ++pairs[ordered(D.id(S[i].e), D.id(S[j].e))];
      points.push_back(p);
    }
  return pairs;
}

// Whether the layout put two edges of a crossing node on one side (a corner
// of 0 degrees). The crossing's two edges would then leave the node together
// as a thick edge, and the drawing could only let them touch there.
bool crossing_with_shared_side(const orth_plan_undi_graph& O) {
  for (node v : O.nodes()) {
    if (!O.node_has_marker(v, MARKER_CROSSING_NODE)) continue;
    for (edge e : O.adj_edges(v))
      if (O.angle_of_border_step(O.border_step_moving_along_edge(e, O.opposite(v, e))) == 0) return true;
  }
  return false;
}

// Every certificate: nodes, edges, sizes, boxes, lines and crossings.
void expect_certified(const undi_graph& G, const drawn& r, const std::vector<std::pair<int, int>>& sizes) {
  const draw_undi_graph& D = *r.D;
  // The input's nodes and edges, each edge once between its own ends.
  EXPECT_EQ(D.number_of_nodes(), G.number_of_nodes());
  EXPECT_EQ(D.number_of_edges(), G.number_of_edges());
  for (edge e : G.edges()) {
    const edge f = D.find_edge(G.id(e));
    EXPECT_NE(f, NULL_EDGE) << "edge " << G.id(e);
    if (f == NULL_EDGE) continue;
    EXPECT_EQ(ordered(D.id(D.source(f)), D.id(D.target(f))), ordered(G.id(G.source(e)), G.id(G.target(e))))
        << "edge " << G.id(e);
  }
  for (node v : G.nodes()) {
    const node w = D.find_node(G.id(v));
    EXPECT_NE(w, NULL_NODE) << "node " << G.id(v);
    if (w == NULL_NODE) continue;
    EXPECT_EQ(D.width(w), sizes[static_cast<std::size_t>(G.id(v))].first);
    EXPECT_EQ(D.height(w), sizes[static_cast<std::size_t>(G.id(v))].second);
  }
  EXPECT_TRUE(kgl_test::boxes_hold(D));
  EXPECT_FALSE(crossing_with_shared_side(*r.O));
  EXPECT_TRUE(kgl_test::edges_are_orthogonal_and_attached(D));
  EXPECT_TRUE(kgl_test::no_segment_enters_a_box(D));
  std::vector<point> crossing_points;
  const std::map<id_pair, int> drawn_pairs = drawing_crossings(D, crossing_points);
  EXPECT_TRUE(kgl_test::lines_meet_only_at(D, crossing_points));
  EXPECT_EQ(drawn_pairs, planarization_crossings(*r.P));
}

struct family {
  const char* name;
  undi_graph (*make)(unsigned seed);
  bool planar;
};

const family families[] = {
    {"grid 4 x 5", [](unsigned) { return kgl_test::make_grid(4, 5); }, true},
    {"grid 7 x 3", [](unsigned) { return kgl_test::make_grid(7, 3); }, true},
    {"random planar 5 x 5", [](unsigned seed) { return kgl_test::random_planar(5, 5, seed); }, true},
    {"random planar 4 x 7", [](unsigned seed) { return kgl_test::random_planar(4, 7, seed); }, true},
    {"random planar of degree 4", [](unsigned seed) { return kgl_test::random_planar_degree4(5, 6, seed); },
     true},
    {"wheel 7", [](unsigned) { return kgl_test::make_wheel(7); }, true},
    {"sparse non-planar 25", [](unsigned seed) { return kgl_test::random_connected(25, 34, seed); }, false},
    {"denser non-planar 16", [](unsigned seed) { return kgl_test::random_connected(16, 30, seed); }, false},
    {"complete 5", [](unsigned) { return kgl_test::make_graph(5, kgl_test::complete_edges(5)); }, false},
};

TEST(PipelineCertificateTest, DrawingsOfSizedNodesHoldEveryCertificate) {
  int crossed = 0;
  for (const family& f : families)
    for (unsigned seed = 1; seed <= (f.planar ? 3u : 8u); ++seed) {
      SCOPED_TRACE(std::string(f.name) + ", seed " + std::to_string(seed));
      undi_graph G = f.make(seed);
      const std::vector<std::pair<int, int>> sizes = kgl_test::give_random_node_sizes(G, 4, seed * 7 + 1);
      const drawn r = draw_pipeline(G, sizes);
      expect_certified(G, r, sizes);
      if (!r.P->nodes_with_marker(MARKER_CROSSING_NODE).empty()) ++crossed;
    }
  // The non-planar families do reach the crossing checks.
  EXPECT_GE(crossed, 20);
}

TEST(PipelineCertificateTest, UnitNodesOnAGridMakeAPlainGridDrawing) {
  // Every node 1 x 1: the grid comes out without bends and without crossings.
  undi_graph G = kgl_test::make_grid(3, 4);
  std::vector<std::pair<int, int>> sizes = kgl_test::give_random_node_sizes(G, 1, 5);
  const drawn r = draw_pipeline(G, sizes);
  expect_certified(G, r, sizes);
  EXPECT_EQ(r.D->number_of_bends(), 0);
}

}  // namespace
