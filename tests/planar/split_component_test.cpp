#include "_zx4_split_component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "spqr_test_graphs.h"

namespace {

using namespace spqr_test;

std::vector<int> sorted_types(const list<split_component*>& R) {
  std::vector<int> t = types(R);
  std::sort(t.begin(), t.end());
  return t;
}

std::set<int> node_ids(const undi_graph& g) {
  std::set<int> s;
  for (node v : g.nodes()) s.insert(g.id(v));
  return s;
}

std::set<int> edge_ids(const undi_graph& g) {
  std::set<int> s;
  for (edge e : g.edges()) s.insert(g.id(e));
  return s;
}

// Two poles 0 and 1 joined by three paths through 2, 3 and 4.
const undi_graph theta3 = make_graph(5, {{0, 2}, {2, 1}, {0, 3}, {3, 1}, {0, 4}, {4, 1}});
// K4 on 0..3 without the edge 0-1, which is replaced by the path 0-4-5-1.
const undi_graph K4_path = make_graph(6, {{0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {0, 4}, {4, 5}, {5, 1}});
const undi_graph bond4 = make_graph(2, {{0, 1}, {0, 1}, {0, 1}, {0, 1}});

// The list of pairs at a node against a vector doing the same: appends,
// removals that move the last entry into the gap, copies and moves, across
// the change from the entries in place to the heap and back.
TEST(NodePairList, BehavesAsAVectorWithRemovalByTheLast) {
  std::vector<separation_pair> records(40);
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    node_pair_list L;
    std::vector<separation_pair*> model;
    const int steps = 1 + static_cast<int>(random() % 60);
    for (int k = 0; k < steps; ++k) {
      const unsigned op = random() % 10;
      if (op < 6 || model.empty()) {
        separation_pair* p = &records[random() % records.size()];
        L.push_back(p);
        model.push_back(p);
      } else if (op < 8) {
        const std::size_t i = random() % model.size();
        separation_pair** at = L.begin() + i;
        *at = L.back();
        L.pop_back();
        model[i] = model.back();
        model.pop_back();
      } else if (op == 8) {
        node_pair_list copy(L);
        node_pair_list assigned;
        assigned.push_back(&records[0]);
        assigned = copy;
        EXPECT_EQ(std::vector<separation_pair*>(copy.begin(), copy.end()), model);
        L = std::move(assigned);
      } else {
        node_pair_list moved(std::move(L));
        EXPECT_TRUE(L.empty());
        L = moved;
      }
      ASSERT_EQ(L.size(), model.size());
      ASSERT_EQ(std::vector<separation_pair*>(L.begin(), L.end()), model);
    }
    const node_pair_list& read = L;
    EXPECT_EQ(std::vector<separation_pair*>(read.begin(), read.end()), model);
  }
}

TEST(SeparationPairs, OfSmallGraphs) {
  {
    plan_undi_graph P(make_cycle(3));
    list<separation_pair*> L = find_separation_pairs(P);
    separation_pair_guard guard(L);
    EXPECT_TRUE(L.empty());
  }
  {
    // A square: both diagonals, each on both faces, lower face id first.
    plan_undi_graph P(make_cycle(4));
    list<separation_pair*> L = find_separation_pairs(P);
    separation_pair_guard guard(L);
    ASSERT_EQ(L.size(), 2);
    for (separation_pair* p : L) {
      std::set<int> pair{P.id(p->v1()), P.id(p->v2())};
      EXPECT_TRUE(pair == std::set<int>({0, 2}) || pair == std::set<int>({1, 3}));
      ASSERT_EQ(p->faces().size(), 2);
      EXPECT_LT(P.id(p->faces().front()), P.id(p->faces().back()));
    }
    EXPECT_NE(find_separation_pair(P, 2, 0, L), nullptr);
    EXPECT_EQ(find_separation_pair(P, 0, 1, L), nullptr);
  }
  {
    // Four parallel edges: one pair, found on all four faces, each once.
    plan_undi_graph P(bond4);
    list<separation_pair*> L = find_separation_pairs(P);
    separation_pair_guard guard(L);
    ASSERT_EQ(L.size(), 1);
    EXPECT_EQ(L.front()->faces().size(), 4);
    std::ostringstream os;
    print(P, L.front(), os);
    EXPECT_EQ(os.str(), "(0,1)  SHARED FACES: f0 f2 f1 f3 \n");
  }
  {
    plan_undi_graph P(K4);
    list<separation_pair*> L = find_separation_pairs(P);
    separation_pair_guard guard(L);
    EXPECT_TRUE(L.empty());
  }
}

TEST(SplitComponent, ClassifiesSmallGraphs) {
  struct type_case {
    const char* name;
    undi_graph g;
    int type;
  };
  const type_case cases[] = {
      {"one edge", make_graph(2, {{0, 1}}), TRICONNECTED},
      {"triangle", make_cycle(3), POLYGON},
      {"hexagon", make_cycle(6), POLYGON},
      {"four parallel edges", bond4, MAXIMAL_BOND},
      {"K4", K4, TRICONNECTED},
      {"chord", chord, NOT_COMPLETE},
  };
  for (const type_case& c : cases) {
    plan_undi_graph P(c.g);
    split_component sc(P);
    EXPECT_EQ(sc.get_type(), c.type) << c.name;
    EXPECT_EQ(sc.get_owner(), &P) << c.name;
    EXPECT_EQ(node_ids(sc), node_ids(P)) << c.name;
    for (edge e : sc.edges()) {
      EXPECT_EQ(sc.get_edge_kind(e), REAL);
      EXPECT_EQ(P.id(sc.get_twin_edge(e)), sc.id(e));
    }
  }
}

TEST(SplitComponent, DecompositionsOfKnownGraphs) {
  struct known_case {
    const char* name;
    undi_graph g;
    std::vector<int> types;  // sorted
  };
  const known_case cases[] = {
      {"one edge", make_graph(2, {{0, 1}}), {TRICONNECTED}},
      {"hexagon", make_cycle(6), {POLYGON}},
      {"K4", K4, {TRICONNECTED}},
      {"wheel", make_wheel(6), {TRICONNECTED}},
      {"four parallel edges", bond4, {MAXIMAL_BOND}},
      {"chord", chord, {POLYGON, POLYGON, MAXIMAL_BOND}},
      {"theta3", theta3, {POLYGON, POLYGON, POLYGON, MAXIMAL_BOND}},
      {"K4 with a path", K4_path, {POLYGON, TRICONNECTED}},
      {"grid 3x3", make_grid(3, 3), {POLYGON, POLYGON, POLYGON, POLYGON, TRICONNECTED}},
      {"K4 with a doubled edge",
       make_graph(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {0, 1}}),
       {MAXIMAL_BOND, TRICONNECTED}},
  };
  for (const known_case& c : cases) {
    SCOPED_TRACE(c.name);
    plan_undi_graph P(c.g);
    split_component sc(P);
    pieces R(sc.decompose_with_constraints());
    EXPECT_EQ(sc.number_of_nodes(), 0);  // emptied
    EXPECT_EQ(sorted_types(R.R), c.types);
    expect_split_certificate(P, R.R);
    expect_embedding_kept(P, R.R);
  }
}

TEST(SplitComponent, DecompositionsOfRandomGraphs) {
  // Embedded graphs grown at random, some with parallel edges, checked
  // against the certificates.
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int n = 10 + static_cast<int>(seed % 5) * 12;
    plan_undi_graph P = random_biconnected(n, 25 + static_cast<int>(seed % 4) * 15, seed, seed % 3 == 0);
    ASSERT_TRUE(P.is_biconnected());
    split_component sc(P);
    pieces R(sc.decompose_with_constraints());
    expect_split_certificate(P, R.R);
    expect_embedding_kept(P, R.R);
  }
}

// The pairs a component holds, by node ids (smaller first) with the ids of
// their faces: what a search of the whole component finds, in any order.
std::set<std::pair<std::pair<int, int>, std::set<int>>> pair_set(const plan_undi_graph& g,
                                                                 const list<separation_pair*>& L) {
  std::set<std::pair<std::pair<int, int>, std::set<int>>> s;
  for (const separation_pair* p : L) {
    const int a = g.id(p->v1());
    const int b = g.id(p->v2());
    std::set<int> faces;
    for (face f : p->faces()) faces.insert(g.id(f));
    s.insert({{std::min(a, b), std::max(a, b)}, faces});
  }
  return s;
}

TEST(SplitComponent, PairsKeptThroughSplitsAreThoseOfAFreshSearch) {
  // Each split keeps, renames or tests again only the pairs near the cut;
  // after every split both sides must hold what a search of the whole side
  // finds. Parallel edges make pairs whose two faces an edge joining the
  // pair separates, and pairs found on more than two faces.
  for (unsigned seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int n = 8 + static_cast<int>(seed % 4) * 10;
    plan_undi_graph P = random_biconnected(n, 30 + static_cast<int>(seed % 3) * 20, seed, seed % 2 == 0);
    std::vector<std::unique_ptr<split_component>> owned;
    owned.emplace_back(new split_component(P));
    std::vector<split_component*> open{owned.back().get()};
    int id = 1000000;
    int splits = 0;
    while (!open.empty()) {
      split_component* c = open.back();
      open.pop_back();
      if (c->get_type() != NOT_COMPLETE) continue;
      split_component* raw = nullptr;
      ASSERT_TRUE(c->split_on_separation_pair(c->get_separation_pairs().front(), raw, id++));
      owned.emplace_back(raw);
      ASSERT_LT(++splits, 4 * P.number_of_edges());  // a run that would never end stops here
      for (split_component* side : {c, raw}) {
        list<separation_pair*> fresh = find_separation_pairs(*side);
        const auto expected = pair_set(*side, fresh);
        delete_separation_pairs(fresh);
        ASSERT_EQ(pair_set(*side, side->get_separation_pairs()), expected);
        open.push_back(side);
      }
    }
    EXPECT_GT(splits, 0);
  }
}

TEST(SplitComponent, DecompositionWithoutConstraintsMatchesThatOfACopy) {
  // Without constraints the component's own records become the first
  // piece; the pieces, their order, embeddings, kinds and twins must be
  // those of decomposing a copy, and the component is left empty.
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    plan_undi_graph P = random_biconnected(20 + static_cast<int>(seed) * 7, 40, seed, seed % 2 == 0);
    split_component sc(P);
    split_component copy(sc);
    pieces mine(sc.decompose_with_constraints());
    pieces theirs(copy.decompose(), &copy);
    EXPECT_EQ(sc.number_of_nodes(), 0);
    EXPECT_EQ(sc.number_of_edges(), 0);
    ASSERT_EQ(mine.R.size(), theirs.R.size());
    auto a = mine.R.begin();
    auto b = theirs.R.begin();
    for (; a != mine.R.end(); ++a, ++b) {
      const split_component& x = **a;
      const split_component& y = **b;
      std::ostringstream px, py;
      x.print(4, true, px);
      y.print(4, true, py);
      EXPECT_EQ(px.str(), py.str());
      EXPECT_EQ(x.get_owner(), &P);
      // Twins name the piece that holds them, in both decompositions.
      for (edge e : x.edges())
        if (x.get_edge_kind(e) == VIRTUAL) {
          const split_component* t = x.get_twin_owner(e);
          ASSERT_NE(t, nullptr);
          EXPECT_EQ(t->get_twin_owner(x.get_twin_edge(e)), &x);
          EXPECT_EQ(t->get_twin_edge(x.get_twin_edge(e)), e);
        }
    }
  }
}

TEST(SplitComponent, DecompositionLeavesSharedStructuresToTheirOtherHolder) {
  // A graph that holds the component's structures too keeps the whole
  // graph: the decomposition runs on a copy then.
  plan_undi_graph P(make_grid(4, 4));
  split_component sc(P);
  split_component other;
  other.share_structures_of(sc);
  pieces R(sc.decompose_with_constraints());
  EXPECT_EQ(sc.number_of_nodes(), 0);
  EXPECT_EQ(other.number_of_nodes(), P.number_of_nodes());
  EXPECT_EQ(other.number_of_edges(), P.number_of_edges());
  EXPECT_EQ(other.number_of_faces(), P.number_of_faces());
  expect_split_certificate(P, R.R);
}

TEST(SplitComponent, LongStripDecomposesIntoTrianglesStrungOnBonds) {
  // A deep chain of pieces, each split cutting the strip at an inner path
  // edge.
  const int k = 1500;
  plan_undi_graph P(make_strip(k));
  split_component sc(P);
  pieces R(sc.decompose_with_constraints());
  const std::vector<int> t = types(R.R);
  EXPECT_EQ(std::count(t.begin(), t.end(), POLYGON), k - 2);
  EXPECT_EQ(std::count(t.begin(), t.end(), MAXIMAL_BOND), k - 3);
  EXPECT_EQ(static_cast<int>(t.size()), 2 * k - 5);
  expect_split_certificate(P, R.R);
  expect_embedding_kept(P, R.R);
}

TEST(RotationCopy, EarlierNeighboursAreTheNearestEarlierEdgesAroundEachEnd) {
  // Against a walk back around each end from the edge until an edge that
  // comes earlier in the order shows up; orders leave edges out and mix
  // them, and the graphs have high degrees, parallel edges and a loop.
  std::vector<undi_graph> graphs;
  graphs.push_back(make_wheel(40));
  graphs.push_back(make_strip(30));
  graphs.push_back(random_biconnected(60, 30, 5, true));
  undi_graph loops = make_graph(3, {{0, 1}, {0, 1}, {1, 2}, {2, 0}, {0, 2}, {1, 2}});
  loops.new_edge(loops.find_node(0), loops.find_node(0), 100);
  loops.new_edge(loops.find_node(0), loops.first_adj_edge(loops.find_node(0)), loops.find_node(1), 101,
                 kit::after);
  graphs.push_back(loops);
  seed_random(11);
  for (const undi_graph& g : graphs) {
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE("graph of " + std::to_string(g.number_of_edges()) + " edges, round " +
                   std::to_string(round));
      std::vector<edge> order;
      for (edge e : g.edges())
        if (round == 0 || random_int(0, 2) != 0) order.push_back(e);
      for (std::size_t i = order.size(); i > 1; --i)  // a shuffle by the toolkit's generator
        std::swap(order[i - 1], order[static_cast<std::size_t>(random_int(0, static_cast<int>(i) - 1))]);
      std::map<edge, int> pos;
      for (std::size_t i = 0; i < order.size(); ++i) pos[order[i]] = static_cast<int>(i);
      const earlier_rotation_neighbours got = find_earlier_rotation_neighbours(g, order, [&](edge e) {
        auto it = pos.find(e);
        return it == pos.end() ? -1 : it->second;
      });
      auto walk_back = [&](edge y, node x, int i) {
        for (edge z = g.cyclic_adj_pred(y, x); z != y; z = g.cyclic_adj_pred(z, x)) {
          auto it = pos.find(z);
          if (it != pos.end() && it->second < i) return it->second;
        }
        return -1;
      };
      ASSERT_EQ(got.size(), order.size());
      for (std::size_t i = 0; i < order.size(); ++i) {
        const edge y = order[i];
        EXPECT_EQ(got.at_source(i), walk_back(y, g.source(y), static_cast<int>(i))) << "edge " << g.id(y);
        EXPECT_EQ(got.at_target(i), walk_back(y, g.target(y), static_cast<int>(i))) << "edge " << g.id(y);
      }
    }
  }
}

TEST(SplitComponent, DecomposeKeepsTheComponentItRunsOn) {
  // decompose() on a component of the caller: the component is among the
  // pieces (cut down or grown in place), never deleted, and the other pieces
  // are new. Random graphs make the component absorb neighbouring polygons.
  for (unsigned seed = 30; seed < 42; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    plan_undi_graph P = random_biconnected(25, 60, seed);
    split_component sc(P);
    list<split_component*> L = sc.decompose();
    pieces R(L, &sc);
    EXPECT_TRUE(L.contains(&sc));
    expect_split_certificate(P, L);
    expect_embedding_kept(P, L);
  }
}

// Each piece in list order: type, node ids, and per edge its id, kind and
// the place in the list of the piece that holds its twin.
std::string describe(const list<split_component*>& L) {
  std::map<const split_component*, int> place;
  for (split_component* c : L) place.emplace(c, static_cast<int>(place.size()));
  std::ostringstream os;
  for (split_component* c : L) {
    os << "type " << c->get_type() << " nodes";
    for (node v : c->nodes()) os << " " << c->id(v);
    os << " edges";
    for (edge e : c->edges()) {
      os << " " << c->id(e) << (c->get_edge_kind(e) == VIRTUAL ? "v" : "r");
      if (c->get_edge_kind(e) == VIRTUAL) os << place.at(c->get_twin_owner(e));
    }
    os << "\n";
  }
  return os.str();
}

TEST(SplitComponent, DecomposeOfAKnownBiconnectedComponentIsTheCheckedOne) {
  // Skipping the test changes nothing else: the same pieces in the same
  // order with the same twins, also where polygons merge and the component
  // itself ends up among them.
  for (unsigned seed = 50; seed < 58; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    plan_undi_graph P = random_biconnected(20 + 5 * static_cast<int>(seed % 4), 50, seed, seed % 2 == 0);
    split_component checked(P);
    split_component trusted(P);
    list<split_component*> A = checked.decompose();
    pieces RA(A, &checked);
    list<split_component*> B = trusted.decompose_biconnected();
    pieces RB(B, &trusted);
    EXPECT_EQ(A.contains(&checked), B.contains(&trusted));
    EXPECT_EQ(describe(A), describe(B));
    expect_split_certificate(P, B);
  }
}

TEST(SplitComponent, VirtualIdsFollowTheSplits) {
  plan_undi_graph P(chord);
  split_component sc(P);
  pieces R(sc.decompose_with_constraints());
  std::multiset<int> virtual_ids;
  for (split_component* c : R.R)
    for (edge e : c->edges())
      if (c->get_edge_kind(e) == VIRTUAL) virtual_ids.insert(c->id(e));
  // Largest edge id 4: the two splits make the pairs 5 and 6.
  EXPECT_EQ(virtual_ids, std::multiset<int>({5, 5, 6, 6}));
}

TEST(SplitComponent, SplitOnAPair) {
  // theta3: the pair (0, 1) cuts off the path through 2 (the first neighbour
  // of 0 in its rotation).
  plan_undi_graph P(theta3);
  split_component sc(P);
  ASSERT_EQ(sc.get_type(), NOT_COMPLETE);
  list<separation_pair*> pairs = sc.get_separation_pairs();
  ASSERT_EQ(pairs.size(), 1);
  split_component* raw = nullptr;
  ASSERT_TRUE(sc.split_on_separation_pair(pairs.front(), raw, 77));
  std::unique_ptr<split_component> part(raw);
  EXPECT_EQ(node_ids(*part), std::set<int>({0, 1, 2}));
  EXPECT_EQ(edge_ids(*part), std::set<int>({0, 1, 77}));
  EXPECT_EQ(node_ids(sc), std::set<int>({0, 1, 3, 4}));
  EXPECT_EQ(edge_ids(sc), std::set<int>({2, 3, 4, 5, 77}));
  EXPECT_EQ(part->get_type(), POLYGON);
  EXPECT_EQ(sc.get_type(), NOT_COMPLETE);
  const edge v_sc = sc.find_edge(77);
  const edge v_part = part->find_edge(77);
  EXPECT_EQ(sc.get_twin_edge(v_sc), v_part);
  EXPECT_EQ(sc.get_twin_owner(v_sc), part.get());
  EXPECT_EQ(part->get_twin_edge(v_part), v_sc);
  EXPECT_EQ(part->get_twin_owner(v_part), &sc);
  // Poles in both sides, every other node in one.
  for (node v : P.nodes()) {
    const int id = P.id(v);
    const bool pole = id == 0 || id == 1;
    EXPECT_EQ(sc.is_present(v), pole || id == 3 || id == 4) << id;
    EXPECT_EQ(part->is_present(v), pole || id == 2) << id;
  }
  EXPECT_TRUE(sc.internal_consistency_check());
  EXPECT_TRUE(part->internal_consistency_check());
}

TEST(SplitComponent, EdgesJoiningThePolesStayWithTheSplitComponent) {
  // The chord 0-2 joins the poles of the only pair.
  plan_undi_graph P(chord);
  split_component sc(P);
  list<separation_pair*> pairs = sc.get_separation_pairs();
  ASSERT_EQ(pairs.size(), 1);
  split_component* raw = nullptr;
  ASSERT_TRUE(sc.split_on_separation_pair(pairs.front(), raw, 9));
  std::unique_ptr<split_component> part(raw);
  EXPECT_TRUE(sc.find_edge(4) != NULL_EDGE);
  EXPECT_TRUE(part->find_edge(4) == NULL_EDGE);
}

TEST(SplitComponent, BondsAreNotSplit) {
  plan_undi_graph P(bond4);
  split_component sc(P);
  ASSERT_EQ(sc.get_type(), MAXIMAL_BOND);
  list<separation_pair*> pairs = sc.get_separation_pairs();
  ASSERT_EQ(pairs.size(), 1);
  split_component* raw = nullptr;
  EXPECT_FALSE(sc.split_on_separation_pair(pairs.front(), raw, 9));
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(sc.number_of_edges(), 4);
  EXPECT_TRUE(sc.has_separation_pair(pairs.front()));
}

TEST(SplitComponent, AdjacentPolygonsMergeIntoTheInputPath) {
  // K4 with the path 0-4-5-1: cut the path off at (0, 5), then cut (0, 1);
  // the two polygons on the path are neighbours and merge back.
  plan_undi_graph P(K4_path);
  split_component sc(P);
  separation_pair* p05 = find_separation_pair(sc, 0, 5, sc.get_separation_pairs());
  ASSERT_NE(p05, nullptr);
  split_component* raw = nullptr;
  ASSERT_TRUE(sc.split_on_separation_pair(p05, raw, 20));
  std::unique_ptr<split_component> first(raw);
  separation_pair* p01 = find_separation_pair(sc, 0, 1, sc.get_separation_pairs());
  separation_pair* p01b = find_separation_pair(*first, 0, 1, first->get_separation_pairs());
  split_component* holder = p01 != nullptr ? &sc : first.get();
  separation_pair* pair = p01 != nullptr ? p01 : p01b;
  ASSERT_NE(pair, nullptr);
  raw = nullptr;
  ASSERT_TRUE(holder->split_on_separation_pair(pair, raw, 21));
  std::unique_ptr<split_component> second(raw);

  // Gather the three pieces and find the two polygons that are neighbours.
  std::vector<split_component*> all{&sc, first.get(), second.get()};
  split_component* a = nullptr;
  edge across = NULL_EDGE;
  for (split_component* c : all)
    for (edge e : c->edges())
      if (c->get_type() == POLYGON && c->get_edge_kind(e) == VIRTUAL &&
          c->get_twin_owner(e)->get_type() == POLYGON) {
        a = c;
        across = e;
      }
  ASSERT_NE(a, nullptr);
  split_component* b = a->get_twin_owner(across);
  if (b == &sc) {
    // The component on the stack absorbs the other one.
    across = a->get_twin_edge(across);
    std::swap(a, b);
  }
  // Refused: wrong twin, or a piece that is not a polygon.
  split_component* other = nullptr;
  for (split_component* c : all)
    if (c != a && c != b) other = c;
  split_component* wrong = other;
  EXPECT_FALSE(a->merge_with_twin(wrong, across));
  EXPECT_EQ(wrong, other);

  // The merge deletes the twin: release it from whoever owns it.
  for (auto* owner : {&first, &second})
    if (owner->get() == b) owner->release();
  ASSERT_NE(b, &sc);
  split_component* twin = b;
  ASSERT_TRUE(a->merge_with_twin(twin, across));
  EXPECT_EQ(twin, nullptr);
  EXPECT_EQ(a->get_type(), POLYGON);
  EXPECT_TRUE(a->internal_consistency_check());
  EXPECT_EQ(node_ids(*a), std::set<int>({0, 1, 4, 5}));
  // The path's real edges with their ids, and the virtual edge toward K4.
  std::set<int> reals;
  int virtuals = 0;
  for (edge e : a->edges()) {
    if (a->get_edge_kind(e) == REAL)
      reals.insert(a->id(e));
    else
      ++virtuals;
  }
  EXPECT_EQ(reals, std::set<int>({5, 6, 7}));
  EXPECT_EQ(virtuals, 1);
  for (node v : P.nodes()) EXPECT_EQ(a->is_present(v), node_ids(*a).count(P.id(v)) == 1);
}

TEST(SplitComponent, CopiesKeepIdsRecordsAndPairs) {
  plan_undi_graph P(theta3);
  split_component sc(P);
  split_component copy(sc);
  EXPECT_EQ(copy.get_owner(), &P);
  EXPECT_EQ(copy.get_type(), sc.get_type());
  EXPECT_EQ(node_ids(copy), node_ids(sc));
  EXPECT_EQ(edge_ids(copy), edge_ids(sc));
  ASSERT_EQ(copy.get_separation_pairs().size(), sc.get_separation_pairs().size());
  separation_pair* p = copy.get_separation_pairs().front();
  separation_pair* q = sc.get_separation_pairs().front();
  EXPECT_NE(p, q);
  EXPECT_EQ(copy.id(p->v1()), sc.id(q->v1()));
  EXPECT_EQ(copy.find_node(copy.id(p->v1())), p->v1());
  EXPECT_EQ(p->faces().size(), q->faces().size());
  for (node v : copy.nodes()) EXPECT_EQ(copy.get_twin_node(v), P.find_node(copy.id(v)));
  for (node v : P.nodes()) EXPECT_TRUE(copy.is_present(v));
  // The records are the copy's own: splitting the copy leaves the source alone.
  split_component* raw = nullptr;
  ASSERT_TRUE(copy.split_on_separation_pair(p, raw, 50));
  std::unique_ptr<split_component> part(raw);
  EXPECT_EQ(sc.number_of_edges(), 6);
  EXPECT_TRUE(sc.has_separation_pair(q));
}

TEST(SplitComponent, SharedRecordsOutliveTheFirstHolder) {
  plan_undi_graph P(theta3);
  split_component reader;
  std::weak_ptr<split_component_structures> seen;
  int type = -1;
  {
    split_component sc(P);
    type = sc.get_type();
    reader.share_structures_of(sc);
    plan_undi_graph* o = nullptr;
    int t = -1;
    std::shared_ptr<split_component_structures> s;
    sc.get_internal_structures(o, t, s);
    seen = s;
  }
  // The pairs, which the records own, were not deleted with sc.
  EXPECT_FALSE(seen.expired());
  EXPECT_EQ(reader.get_owner(), &P);
  EXPECT_EQ(reader.get_type(), type);
  const list<separation_pair*> L = reader.get_separation_pairs();
  ASSERT_FALSE(L.empty());
  for (separation_pair* p : L) {
    EXPECT_EQ(reader.find_node(reader.id(p->v1())), p->v1());
    for (face f : p->faces()) EXPECT_EQ(f->get_owner(), &reader);
  }
  for (node v : P.nodes()) EXPECT_TRUE(reader.is_present(v));

  // The last holder lets go: the records go, owner and type stay.
  reader.forget_structures();
  EXPECT_TRUE(seen.expired());
  EXPECT_EQ(reader.number_of_nodes(), 0);
  EXPECT_TRUE(reader.get_separation_pairs().empty());
  EXPECT_EQ(reader.get_owner(), &P);
  EXPECT_EQ(reader.get_type(), type);
}

TEST(SplitComponent, SetSeparationPairsKeepsRecordsHandedBack) {
  plan_undi_graph P(make_cycle(5));
  split_component sc(P);
  list<separation_pair*> L = sc.get_separation_pairs();
  ASSERT_GE(L.size(), 2);
  separation_pair* kept = L.front();
  separation_pair* fresh = new separation_pair(sc.first_node(), sc.last_node());
  list<separation_pair*> next;
  next.append(kept);
  next.append(fresh);
  sc.set_separation_pairs(next);  // the other records go, kept stays valid
  EXPECT_EQ(sc.get_separation_pairs().size(), 2);
  EXPECT_TRUE(sc.has_separation_pair(kept));
  EXPECT_TRUE(sc.has_separation_pair(fresh));
  EXPECT_EQ(kept->v1(), L.front()->v1());
}

TEST(SplitComponent, ConstraintsFollowThePiecesThatHoldTheirElements) {
  plan_undi_graph P(chord);
  P.new_constraint_node_width(P.find_node(1), 3.0);
  P.new_constraint_uncrossable_edge(P.find_edge(4));
  split_component sc(P);
  sc.new_constraint_same_face_node(sc.find_node(3), 1);
  pieces R(sc.decompose_with_constraints());
  EXPECT_EQ(sc.number_of_constraints(), 0);
  int widths = 0, uncrossable = 0;
  for (split_component* c : R.R) {
    for (constraint k : c->all_constraints()) {
      EXPECT_NE(k->get_type(), SAME_FACE_NODES);
      if (k->get_type() == NODE_WIDTH) {
        ++widths;
        EXPECT_NE(c->find_node(1), NULL_NODE);
      }
      if (k->get_type() == UNCROSSABLE_EDGE) {
        ++uncrossable;
        EXPECT_NE(c->find_edge(4), NULL_EDGE);
      }
    }
  }
  EXPECT_EQ(widths, 1);       // node 1 lies in one triangle only
  EXPECT_EQ(uncrossable, 1);  // the chord lies in the bond only
}

TEST(SplitComponent, PrintsDetails) {
  plan_undi_graph P(chord);
  split_component sc(P);
  pieces R(sc.decompose_with_constraints());
  for (split_component* c : R.R) {
    std::ostringstream os;
    c->print(2, true, os);
    const std::string s = os.str();
    EXPECT_NE(s.find("\nSPLIT COMPONENT INFORMATION\n"), std::string::npos);
    if (c->get_type() == MAXIMAL_BOND) {
      EXPECT_NE(s.find("\nTYPE = MAXIMAL_BOND"), std::string::npos);
      EXPECT_NE(s.find("\nPRESENT ORIGINAL NODES = 0 2 "), std::string::npos);
      EXPECT_NE(s.find("\nEDGE 4 TYPE = REAL"), std::string::npos);
      EXPECT_NE(s.find("\nEDGE 5 TYPE = VIRTUAL"), std::string::npos);
      EXPECT_NE(s.find("\nNODE 0  TWIN NODES = 0"), std::string::npos);
    }
    std::ostringstream plain;
    c->print(2, false, plain);
    EXPECT_EQ(plain.str().find("SPLIT COMPONENT"), std::string::npos);
  }
  skeleton sk(*R.R.front(), R.R.front()->first_edge());
  std::ostringstream os;
  sk.print(3, true, os);
  EXPECT_NE(os.str().find("\n REFERENCE EDGE = ("), std::string::npos);
}

TEST(Skeleton, PolesAndStealing) {
  plan_undi_graph P(chord);
  split_component sc(P);
  pieces R(sc.decompose_with_constraints());
  split_component* bond = nullptr;
  for (split_component* c : R.R)
    if (c->get_type() == MAXIMAL_BOND) bond = c;
  ASSERT_NE(bond, nullptr);
  const edge chord_edge = bond->find_edge(4);
  skeleton copy(*bond, chord_edge);
  EXPECT_EQ(copy.id(copy.reference_edge()), 4);
  EXPECT_EQ(copy.id(copy.first_pole()), 0);
  EXPECT_EQ(copy.id(copy.second_pole()), 2);

  skeleton s;
  s.steal_from(*bond, chord_edge);
  EXPECT_EQ(bond->number_of_nodes(), 0);
  EXPECT_EQ(s.number_of_edges(), 3);
  EXPECT_EQ(s.reference_edge(), chord_edge);
  EXPECT_EQ(s.get_type(), MAXIMAL_BOND);
  // The polygons' twins now name the skeleton.
  for (edge e : s.edges()) {
    if (s.get_edge_kind(e) == VIRTUAL) {
      EXPECT_EQ(s.get_twin_owner(e)->get_twin_owner(s.get_twin_edge(e)), &s);
    }
  }
}

// A skeleton sharing a piece's records keeps the whole piece once the piece
// is destroyed: its graph, faces, type, owner, edge kinds and twin links,
// the twins naming the skeleton, as the piece's own print showed them.
TEST(Skeleton, SharingOutlivesThePiece) {
  plan_undi_graph P(chord);
  split_component sc(P);
  pieces R(sc.decompose_with_constraints());
  std::vector<std::unique_ptr<skeleton>> kept;
  for (std::unique_ptr<split_component>& owned : R.owned) {
    split_component* piece = owned.get();
    std::ostringstream before;
    piece->print(4, true, before);
    const int type = piece->get_type();
    const plan_undi_graph* owner = piece->get_owner();
    const int ref_id = piece->id(piece->first_edge());
    std::map<int, int> kinds;
    for (edge e : piece->edges()) kinds[piece->id(e)] = piece->get_edge_kind(e);
    std::unique_ptr<skeleton> s = skeleton::sharing(*piece, piece->first_edge());
    owned.reset();
    EXPECT_EQ(s->id(s->reference_edge()), ref_id);
    EXPECT_EQ(s->get_type(), type);
    EXPECT_EQ(s->get_owner(), owner);
    std::ostringstream after;
    s->split_component::print(4, true, after);
    EXPECT_EQ(after.str(), before.str());
    std::map<int, int> kinds_after;
    for (edge e : s->edges()) {
      kinds_after[s->id(e)] = s->get_edge_kind(e);
      if (s->get_edge_kind(e) == VIRTUAL && s->get_twin_owner(e) != nullptr) {
        EXPECT_EQ(s->get_twin_owner(e)->get_twin_owner(s->get_twin_edge(e)), s.get());
      }
    }
    EXPECT_EQ(kinds_after, kinds);
    // The pieces still to come name the skeleton.
    kept.push_back(std::move(s));
  }
  EXPECT_EQ(kept.size(), R.owned.size());
}

TEST(SplitComponentDeathTest, RefusedInputs) {
  plan_undi_graph path(make_graph(3, {{0, 1}, {1, 2}}));
  EXPECT_DEATH(
      {
        split_component sc;
        sc = path;
      },
      fatal("split_component::operator=(plan_undi_graph pug) : pug is not biconnected"));
  EXPECT_DEATH(
      {
        split_component sc(path);
        sc.decompose();
      },
      fatal("split_component::decompose : component is not biconnected"));
  EXPECT_DEATH(
      {
        split_component sc(path);
        sc.decompose_with_constraints();
      },
      fatal("split_component::decompose : component is not biconnected"));
  EXPECT_DEATH(
      {
        plan_undi_graph P(theta3);
        split_component sc(P);
        separation_pair foreign(sc.first_node(), sc.last_node());
        split_component* part = nullptr;
        sc.split_on_separation_pair(&foreign, part, 99);
      },
      fatal("split_component::split_on_separation_pair (sp): sp is not a separation pair in this split "
            "component"));
}

}  // namespace
