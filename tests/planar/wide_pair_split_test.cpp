// The decomposition of graphs with pairs of poles on many faces, against
// the decomposition written out with the public single steps: splits by
// split_on_separation_pair, which tests every pair after every split, and
// merges by merge_with_twin.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "spqr_test_graphs.h"

namespace {

using namespace spqr_test;

// Each piece in list order: its type; per node its id and rotation; per
// edge its id, ends, kind and the twin's place; per face its id and walk;
// per pair its nodes and faces.
std::string dump_wide_pieces(const std::vector<split_component*>& L) {
  std::map<const split_component*, int> place;
  for (split_component* c : L) place.emplace(c, static_cast<int>(place.size()));
  std::ostringstream os;
  for (split_component* c : L) {
    os << "piece type " << c->get_type() << "\n";
    for (node v : c->nodes()) {
      os << " n" << c->id(v) << ":";
      for (edge e : c->adj_edges(v)) os << " " << c->id(e);
      os << "\n";
    }
    for (edge e : c->edges()) {
      os << " e" << c->id(e) << " " << c->id(c->source(e)) << "-" << c->id(c->target(e));
      if (c->get_edge_kind(e) == VIRTUAL) os << " twin in " << place.at(c->get_twin_owner(e));
      os << "\n";
    }
    for (face f : c->all_faces()) {
      os << " f" << c->id(f) << ":";
      for (border_step s : f->border_steps)
        os << " " << c->id(c->start_node(s)) << "/" << c->id(c->owner_edge(s));
      os << "\n";
    }
    for (separation_pair* p : c->get_separation_pairs()) {
      os << " pair " << c->id(p->v1()) << "," << c->id(p->v2()) << ":";
      for (face f : p->faces()) os << " " << c->id(f);
      os << "\n";
    }
  }
  return os.str();
}

// The decomposition in single steps: the top of a stack split on its first
// pair with the next free id, the part examined next; bonds and
// triconnected pieces in the order they leave the stack. Then each polygon,
// first in line, absorbs the polygons its virtual edges lead to (the first
// component, which the decomposition keeps, takes the path of the other
// instead) and follows them.
std::vector<split_component*> decompose_step_by_step(const plan_undi_graph& P,
                                                     std::vector<std::unique_ptr<split_component>>& owned) {
  owned.push_back(std::make_unique<split_component>(P));
  split_component* const first = owned.back().get();
  std::vector<split_component*> stack{first};
  int id = first->generate_edge_id();
  std::vector<split_component*> R;
  std::vector<split_component*> polygons;
  while (!stack.empty()) {
    split_component* c = stack.back();
    stack.pop_back();
    if (c->get_type() == NOT_COMPLETE) {
      split_component* n = nullptr;
      EXPECT_TRUE(c->split_on_separation_pair(c->get_separation_pairs().front(), n, id++));
      if (n == nullptr) return R;
      owned.emplace_back(n);
      stack.push_back(c);
      stack.push_back(n);
    } else if (c->get_type() == POLYGON) {
      polygons.push_back(c);
    } else {
      R.push_back(c);
    }
  }
  // The polygons own their twins' deletion when they absorb them.
  auto hand_over = [&](split_component* c) {
    for (auto& p : owned)
      if (p.get() == c) p.release();
  };
  while (!polygons.empty()) {
    split_component* c = polygons.front();
    for (bool merged = true; merged;) {
      merged = false;
      for (edge e : c->edges()) {
        if (c->get_edge_kind(e) != VIRTUAL) continue;
        split_component* d = c->get_twin_owner(e);
        auto at = std::find(polygons.begin(), polygons.end(), d);
        if (at == polygons.end()) continue;
        polygons.erase(at);
        polygons.erase(std::find(polygons.begin(), polygons.end(), c));
        if (d == first) {
          const edge t = c->get_twin_edge(e);
          hand_over(c);
          EXPECT_TRUE(d->merge_with_twin(c, t));
          c = d;
        } else {
          hand_over(d);
          EXPECT_TRUE(c->merge_with_twin(d, e));
        }
        polygons.insert(polygons.begin(), c);
        merged = true;
        break;
      }
    }
    polygons.erase(polygons.begin());
    R.push_back(c);
  }
  return R;
}

// Poles 0 and 1 joined by the pieces kinds[i] in turn: 'e' an edge, 'p' a
// path through a new node, 'k' a K4 less the edge 0-1 on two new nodes,
// 't' a new node with one edge to 0 and three to 1.
undi_graph between_two_poles(const std::string& kinds) {
  kgl_test::edge_list e;
  int next = 2;
  for (char k : kinds) {
    const int x = next++;
    if (k == 'e') {
      e.push_back({0, 1});
      --next;
    } else if (k == 'p') {
      e.insert(e.end(), {{0, x}, {x, 1}});
    } else if (k == 't') {
      e.insert(e.end(), {{0, x}, {x, 1}, {x, 1}, {x, 1}});
    } else {
      const int y = next++;
      e.insert(e.end(), {{0, x}, {0, y}, {x, y}, {x, 1}, {y, 1}});
    }
  }
  return make_graph(next, e);
}

// The same graph with its node ids and edge order shuffled, which changes
// the embedding the planarity test gives and the order of faces.
undi_graph shuffled_wide(const undi_graph& g, unsigned seed) {
  std::mt19937 rng(seed);
  kgl_test::edge_list E;
  for (edge e : g.edges()) E.push_back({g.id(g.source(e)), g.id(g.target(e))});
  std::vector<int> relabel(static_cast<std::size_t>(g.number_of_nodes()));
  for (std::size_t k = 0; k < relabel.size(); ++k) relabel[k] = static_cast<int>(k);
  std::shuffle(relabel.begin(), relabel.end(), rng);
  for (auto& [a, b] : E) {
    a = relabel[static_cast<std::size_t>(a)];
    b = relabel[static_cast<std::size_t>(b)];
  }
  std::shuffle(E.begin(), E.end(), rng);
  return make_graph(g.number_of_nodes(), E);
}

void expect_decomposed_as_step_by_step(const plan_undi_graph& P) {
  std::vector<std::unique_ptr<split_component>> owned;
  const std::vector<split_component*> want = decompose_step_by_step(P, owned);
  split_component sc(P);
  pieces R(sc.decompose_with_constraints());
  EXPECT_EQ(dump_wide_pieces(std::vector<split_component*>(R.R.begin(), R.R.end())), dump_wide_pieces(want));
  expect_split_certificate(P, R.R);
}

TEST(WidePairSplits, DecompositionIsThatOfSingleSteps) {
  // Between two poles with many faces the decomposition keeps the pair's
  // faces from split to split instead of testing it anew; the pieces, their
  // order, embeddings, face ids and pair lists must be those of testing
  // after every split. With face ids that do not rise along the face list
  // the faces are not kept, which must not show either.
  std::string mixed;
  for (int i = 0; i < 16; ++i) mixed += "epkt"[i % 4];
  const std::vector<std::pair<const char*, undi_graph>> cases = {
      {"K(2,30)", make_graph(32, kgl_test::complete_bipartite_edges(2, 30))},
      {"30 edges and a path", between_two_poles(std::string(30, 'e') + "p")},
      {"paths and edges", between_two_poles(std::string(20, 'p') + std::string(20, 'e'))},
      {"K4 pieces", between_two_poles(std::string(20, 'k'))},
      {"mixed", between_two_poles(mixed + mixed)},
  };
  for (const auto& [name, g] : cases) {
    for (unsigned variant = 0; variant < 8; ++variant) {
      SCOPED_TRACE(std::string(name) + " variant " + std::to_string(variant));
      plan_undi_graph P(variant == 0 ? g : shuffled_wide(g, variant));
      if (variant == 7) {
        std::vector<face> F(P.all_faces().begin(), P.all_faces().end());
        std::reverse(F.begin(), F.end());
        for (std::size_t k = 0; k < F.size(); ++k) P.assign_id(F[k], 1000 + static_cast<int>(k));
        for (std::size_t k = 0; k < F.size(); ++k) P.assign_id(F[k], static_cast<int>(k));
      }
      expect_decomposed_as_step_by_step(P);
    }
  }
}

TEST(WidePairSplits, RandomGraphsWithWideBundlesDecomposeAsSingleSteps) {
  // Random embedded graphs with parallel edges, some edges of which become
  // bundles of many edges and paths: poles of many faces among pieces of
  // every kind, adjacent polygons that merge among them.
  for (unsigned seed = 101; seed <= 230; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    plan_undi_graph P = random_biconnected(8 + static_cast<int>(seed % 5) * 6,
                                           30 + static_cast<int>(seed % 3) * 20, seed, true);
    std::vector<edge> E;
    for (edge e : P.edges()) E.push_back(e);
    std::mt19937 rng(seed);
    for (int b = 0; b < 3; ++b) {
      const edge e = E[rng() % E.size()];
      const node s = P.source(e), t = P.target(e);
      const int wide = 14 + static_cast<int>(rng() % 10);
      for (int k = 0; k < wide; ++k) {
        const face f = P.right_face_moving_along_edge(e, s);
        const edge n = P.new_edge(s, t, f, AUTO_ID);
        if (rng() % 3 == 0) P.new_node(n, AUTO_ID);
      }
    }
    ASSERT_TRUE(P.is_biconnected());
    expect_decomposed_as_step_by_step(P);
  }
}

}  // namespace
