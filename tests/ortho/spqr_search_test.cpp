#include "_zx4_SPQR_tree.h"

#include <gtest/gtest.h>

#include <climits>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "_zx4_random.h"
#include "_zx4_upwa_plan_undi_graph.h"
#include "certificates.h"
#include "planar/spqr_test_graphs.h"

namespace {

using namespace spqr_test;
using kgl_test::capture_stdout;

// k parallel edges between two nodes.
undi_graph bond(int k) {
  std::vector<std::pair<int, int>> e(static_cast<std::size_t>(k), {0, 1});
  return make_graph(2, e);
}

// The orthogonal cost of P with every face as external face: the least.
int least_over_faces(const plan_undi_graph& P) {
  int best = INT_MAX;
  for (face f : P.all_faces()) {
    orth_plan_undi_graph O(P, f, 2, false);
    best = std::min(best, O.cost_of_last_algorithm());
  }
  return best;
}

// Every combination of statuses of the P and R nodes of T under its present
// rooting, each rebuilt into an embedded graph (independently of the search's
// own bookkeeping: the statuses are counted here in an odometer).
template <class Visit>
void for_every_embedding(SPQR_tree& T, Visit visit) {
  std::vector<node> open;
  for (node v : T.nodes())
    if (T.get_type_of_node(v) == P_NODE || T.get_type_of_node(v) == R_NODE) open.push_back(v);
  node_array<int> st(T.nodes_and_edges(), 0);
  for (;;) {
    plan_undi_graph P;
    face ext = NULL_FACE;
    ASSERT_TRUE(embedding_of_statuses(T, st, P, ext));
    visit(P, ext, st);
    std::size_t i = 0;
    while (i < open.size() && st[open[i]] == T.get_highest_status(open[i])) st[open[i++]] = 0;
    if (i == open.size()) return;
    ++st[open[i]];
  }
}

long long number_of_embeddings(SPQR_tree& T) {
  long long n = 1;
  for (node v : T.nodes())
    if (T.get_type_of_node(v) == P_NODE || T.get_type_of_node(v) == R_NODE) n *= T.get_highest_status(v) + 1;
  return n;
}

// ---------------------------------------------------------------- records

TEST(SpqrSearchRecords, DefaultParametersAreTheStoredRecord) {
  const SPQR_search_parameters d = SPQR_default_search_parameters;
  const SPQR_search_parameters fresh;
  for (const SPQR_search_parameters& p : {d, fresh}) {
    EXPECT_EQ(p.reference_edge_id, -1);
    EXPECT_TRUE(p.all_reference_edges);
    EXPECT_FALSE(p.verbose);
    EXPECT_TRUE(p.refine_R_bounds);
    EXPECT_TRUE(p.reserved_flag);
    EXPECT_EQ(p.random_first_completion, 0);
    EXPECT_EQ(p.random_completion, 0);
    EXPECT_EQ(p.upper_bound_tries, 25);
    EXPECT_EQ(p.extraction_limit, 0);
    EXPECT_EQ(p.upper_bound_frequency, 0);
  }
  const SPQR_search_statistics s;
  EXPECT_EQ(s.search_tree_nodes, 0);
  EXPECT_EQ(s.pruned_nodes, 0);
  EXPECT_EQ(s.extracted_assignments, 0);
  EXPECT_EQ(s.cut_assignments, 0);
  EXPECT_EQ(s.subtree_sizes.size(), 0u);
  const struct_pertinent_paths pp;
  EXPECT_TRUE(pp.switch_path_0.empty() && pp.switch_path_1.empty() && pp.shortest_path.empty());
  EXPECT_EQ(pp.switches_0, 0);
  EXPECT_EQ(pp.switches_1, 0);
  EXPECT_EQ(pp.selected_path, 0);
  EXPECT_EQ(SPQR_saturating_sum(3, 4), 7);
  EXPECT_EQ(SPQR_saturating_sum(INT_MAX, 0), INT_MAX);
  EXPECT_EQ(SPQR_saturating_sum(INT_MAX - 1, 5), INT_MAX);
}

// ---------------------------------------------------------------- status order, counts, completion

TEST(SpqrSearchOrder, StatusOrderHoldsThePAndRNodesBreadthFirst) {
  // A wheel's hub and rim make one R node; theta(4) an S node over a P node.
  struct row {
    undi_graph g;
    std::vector<int> types;
  };
  const std::vector<row> rows = {{make_wheel(4), {R_NODE}}, {theta(4), {P_NODE}}, {make_cycle(5), {}}};
  for (const row& r : rows) {
    plan_undi_graph P(r.g);
    SPQR_tree T(P);
    kit::array<node> order;
    T.order_status_nodes(order, 0);
    ASSERT_EQ(order.size(), static_cast<int>(r.types.size()));
    for (int i = 0; i < order.size(); ++i) EXPECT_EQ(T.get_type_of_node(order[i]), r.types[i]);
    T.order_status_nodes(order, 7);
    EXPECT_EQ(order.size(), 0);
  }
  // Breadth first: a node comes after its father and levels never fall.
  plan_undi_graph P = random_biconnected(14, 40, 11, true);
  SPQR_tree T(P);
  kit::array<node> bfs, pre;
  T.order_status_nodes(bfs, 0);
  T.order_status_nodes(pre, 1);
  EXPECT_EQ(bfs.size(), T.number_of_nodes_of_type(P_NODE) + T.number_of_nodes_of_type(R_NODE));
  EXPECT_EQ(pre.size(), bfs.size());
  for (int i = 1; i < bfs.size(); ++i) EXPECT_LE(T.level(bfs[i - 1]), T.level(bfs[i]));
}

TEST(SpqrSearchOrder, CountSearchTreeNodes) {
  // theta(k): one P node with k - 1 items.
  struct row {
    int paths;
    long long t0;
  };
  for (const row& r : std::vector<row>{{3, 3}, {4, 7}, {5, 25}}) {
    plan_undi_graph P(theta(r.paths));
    SPQR_tree T(P);
    kit::array<node> order;
    T.order_status_nodes(order, 0);
    kit::h_map<int, long long> sizes;
    T.count_search_tree_nodes(order, sizes);
    EXPECT_EQ(sizes.get(0), r.t0) << r.paths;
    EXPECT_FALSE(sizes.defined(1));
  }
  // Two R nodes and a P node between: K4 with edge 0-1 doubled by a K4
  // hung on nodes 0 and 1 (statuses 2, 2 and 2 around the P node).
  undi_graph G =
      make_graph(6, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {0, 4}, {0, 5}, {1, 4}, {1, 5}, {4, 5}});
  plan_undi_graph P(G);
  SPQR_tree T(P);
  kit::array<node> order;
  T.order_status_nodes(order, 0);
  std::vector<long long> s;
  for (int i = 0; i < order.size(); ++i) s.push_back(T.get_highest_status(order[i]) + 1);
  kit::h_map<int, long long> sizes;
  T.count_search_tree_nodes(order, sizes);
  // T(0) = s_last + 1, T(i) = T(i-1) * s_{K-1-i} + 1: the whole tree of
  // assignments, the empty one included.
  long long all = 1, level = 1;
  for (long long x : s) {
    level *= x;
    all += level;
  }
  EXPECT_EQ(sizes.get(order.size() - 1), all);
  // Nothing written for an empty order.
  kit::array<node> none;
  kit::h_map<int, long long> untouched;
  T.count_search_tree_nodes(none, untouched);
  EXPECT_EQ(untouched.size(), 0u);
}

TEST(SpqrSearchOrder, CompleteAssignmentRules) {
  undi_graph G =
      make_graph(6, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {0, 4}, {0, 5}, {1, 4}, {1, 5}, {4, 5}});
  plan_undi_graph P(G);
  SPQR_tree T(P);
  kit::array<node> order;
  T.order_status_nodes(order, 0);
  ASSERT_GE(order.size(), 2);
  node_array<int> defaults(T.nodes_and_edges(), 0);
  SPQR_search_parameters params;
  std::vector<int> high;
  for (int i = 0; i < order.size(); ++i) high.push_back(T.get_highest_status(order[i]));
  auto as_vector = [](const list<int>& l) { return std::vector<int>(l.begin(), l.end()); };
  // Empty: the default statuses.
  for (int i = 0; i < order.size(); ++i) defaults[order[i]] = i % 2;
  std::vector<int> expect;
  for (int i = 0; i < order.size(); ++i) expect.push_back(i % 2);
  EXPECT_EQ(as_vector(T.complete_assignment(order, list<int>(), defaults, params)), expect);
  // Last status 0: every open node its highest; otherwise 0 everywhere.
  list<int> a;
  a.append(0);
  expect = {0};
  for (int i = 1; i < order.size(); ++i) expect.push_back(high[static_cast<std::size_t>(i)]);
  EXPECT_EQ(as_vector(T.complete_assignment(order, a, defaults, params)), expect);
  list<int> b;
  b.append(1);
  expect.assign(static_cast<std::size_t>(order.size()), 0);
  expect[0] = 1;
  EXPECT_EQ(as_vector(T.complete_assignment(order, b, defaults, params)), expect);
  // Random completions stay within every node's statuses.
  params.random_completion = 1;
  params.random_first_completion = 1;
  seed_random(5);
  for (int k = 0; k < 20; ++k) {
    const list<int> c = T.complete_assignment(order, k % 2 ? a : list<int>(), defaults, params);
    ASSERT_EQ(c.size(), order.size());
    int i = 0;
    for (int s : c) {
      EXPECT_GE(s, 0);
      EXPECT_LE(s, high[static_cast<std::size_t>(i++)]);
    }
  }
  // assignment_to_statuses: -1 for every node not fixed.
  node_array<int> st;
  T.assignment_to_statuses(order, b, st);
  for (node v : T.nodes()) EXPECT_EQ(st[v], v == order[0] ? 1 : -1);
}

// ---------------------------------------------------------------- the search on small cases

TEST(SpqrSearch, FourCycleCostsNothingAndReturnsAtOnce) {
  plan_undi_graph P(make_cycle(4));
  SPQR_tree T(P);
  plan_undi_graph result;
  face ext = NULL_FACE;
  SPQR_search_statistics stats;
  EXPECT_EQ(T.find_optimal_embedding(result, ext, SPQR_default_search_parameters, 3, &stats), 0);
  // The first total upper bound reached 0: no local search ran.
  EXPECT_EQ(stats.extracted_assignments, 0);
  EXPECT_EQ(result.number_of_edges(), 4);
  ASSERT_NE(ext, NULL_FACE);
  orth_plan_undi_graph O(result, ext, 2, false);
  EXPECT_EQ(O.cost_of_last_algorithm(), 0);
  // The temporary constraints are gone.
  for (node v : T.nodes())
    if (T.get_skeleton_of_node(v) != nullptr) {
      EXPECT_TRUE(T.get_skeleton_of_node(v)->all_constraints().empty());
    }
}

TEST(SpqrSearch, TriangleCostsOneBend) {
  plan_undi_graph P(make_cycle(3));
  SPQR_tree T(P);
  plan_undi_graph result;
  face ext = NULL_FACE;
  SPQR_search_statistics stats;
  EXPECT_EQ(T.find_optimal_embedding(result, ext, SPQR_default_search_parameters, 3, &stats), 1);
  // K = 0: the empty assignment is complete, one upper bound per edge.
  EXPECT_EQ(stats.extracted_assignments, 3);
  EXPECT_EQ(stats.search_tree_nodes, 0);
  ASSERT_NE(ext, NULL_FACE);
  orth_plan_undi_graph O(result, ext, 2, false);
  EXPECT_EQ(O.cost_of_last_algorithm(), 1);
}

TEST(SpqrSearch, BondsOfThreeToFiveEdges) {
  // k parallel edges: the least cost over every order and every face.
  for (int k = 3; k <= 5; ++k) {
    plan_undi_graph P(bond(k));
    SPQR_tree T(P);
    int expect = INT_MAX;
    for_every_embedding(T, [&](const plan_undi_graph& E, face, const node_array<int>&) {
      expect = std::min(expect, least_over_faces(E));
    });
    plan_undi_graph result;
    face ext = NULL_FACE;
    const int cost = T.find_optimal_embedding(result, ext, SPQR_default_search_parameters, 3, nullptr);
    EXPECT_EQ(cost, expect) << k;
    // Degree 5 is drawn too, with angles of 0 degrees.
    ASSERT_NE(cost, INT_MAX);
    ASSERT_NE(ext, NULL_FACE);
    orth_plan_undi_graph O(result, ext, 2, false);
    EXPECT_EQ(O.cost_of_last_algorithm(), cost);
  }
}

TEST(SpqrSearch, StatisticsOfFourParallelEdges) {
  // The root's edge and a P node of three items (6 statuses): K = 1, and the
  // subtree at 0 is 7 assignments.
  plan_undi_graph P(bond(4));
  SPQR_tree T(P);
  ASSERT_EQ(T.number_of_nodes_of_type(P_NODE), 1);
  SPQR_search_parameters params;
  params.all_reference_edges = false;
  SPQR_search_statistics stats;
  plan_undi_graph result;
  face ext;
  const int cost = T.find_optimal_embedding(result, ext, params, 3, &stats);
  ASSERT_NE(cost, INT_MAX);
  EXPECT_EQ(stats.subtree_sizes.get(0), 7);
  EXPECT_EQ(stats.search_tree_nodes, 7);
  // Every local search adds 7: with all edges, 4 local searches at most.
  SPQR_search_statistics all;
  seed_random(3);
  SPQR_search_parameters none;
  none.upper_bound_tries = 0;  // no first bound: every edge gets its local search
  EXPECT_EQ(T.find_optimal_embedding(result, ext, none, 3, &all), cost);
  EXPECT_EQ(all.search_tree_nodes, 4 * 7);
  EXPECT_GE(all.extracted_assignments, 4);
  EXPECT_LE(all.pruned_nodes + all.extracted_assignments, all.search_tree_nodes);
}

TEST(SpqrSearch, OneReferenceEdgeTakesTheLeastOfSeveralCompletions) {
  plan_undi_graph P = random_biconnected(9, 30, 4, true);
  SPQR_tree T(P);
  SPQR_search_parameters params;
  params.all_reference_edges = false;
  params.reference_edge_id = P.id(P.last_edge());
  plan_undi_graph result;
  face ext;
  SPQR_search_statistics stats;
  const int cost = T.find_optimal_embedding(result, ext, params, 3, &stats);
  ASSERT_NE(cost, INT_MAX);
  // One local search with the chosen edge on the external face.
  const edge r = result.find_edge(params.reference_edge_id);
  ASSERT_NE(r, NULL_EDGE);
  bool on_ext = false;
  for (edge e : ext->edges) on_ext |= e == r;
  EXPECT_TRUE(on_ext);
  orth_plan_undi_graph O(result, ext, 2, false);
  EXPECT_EQ(O.cost_of_last_algorithm(), cost);
  // The tree is left rooted at the start edge's Q node.
  EXPECT_EQ(T.root(), T.find_Q_node_of_edge_id(params.reference_edge_id));
}

TEST(SpqrSearch, ExtractionLimitStopsEarlyWithAFeasibleEmbedding) {
  plan_undi_graph P = random_biconnected(12, 30, 8, true);
  SPQR_tree T(P);
  SPQR_search_parameters params;
  params.extraction_limit = 3;
  params.upper_bound_tries = 0;
  SPQR_search_statistics stats;
  plan_undi_graph result;
  face ext;
  const int cost = T.find_optimal_embedding(result, ext, params, 3, &stats);
  EXPECT_LE(stats.extracted_assignments, 3);
  ASSERT_NE(cost, INT_MAX);
  orth_plan_undi_graph O(result, ext, 2, false);
  EXPECT_EQ(O.cost_of_last_algorithm(), cost);
}

TEST(SpqrSearch, VerboseTracesAndUpwardSearch) {
  // Upward (algorithm 16) on a directed graph: the result is an embedding
  // whose upward cost is the one returned.
  plan_undi_graph P = kgl_test::random_st_planar(8, 6, true);
  SPQR_tree T(P, NULL_EDGE, true);
  SPQR_search_parameters params;
  params.verbose = true;
  params.upper_bound_tries = 3;
  plan_undi_graph result;
  face ext;
  int cost;
  std::string text;
  {
    capture_stdout out;
    cost = T.find_optimal_embedding(result, ext, params, 16, nullptr);
    text = out.text.str();
  }
  ASSERT_NE(cost, INT_MAX);
  upwa_plan_undi_graph U(result, ext, 15, false);
  EXPECT_EQ(U.get_cost(), cost);
  for (const char* s :
       {"\nWAIT FOR PREPROCESSING GLOBAL LOWER BOUNDS... ", "\nPREPROCESSING GLOBAL LOWER BOUNDS OK! ",
        "\nWAIT FOR PREPROCESSING UPPER BOUND..", "\nPREPROCESSING UPPER BOUND OK!"})
    EXPECT_NE(text.find(s), std::string::npos) << s;
  if (cost != 0) {
    EXPECT_NE(text.find("\n\nSTART TOTAL COMPUTATION\n"), std::string::npos);
    EXPECT_NE(text.find("\n  START LOCAL COMPUTATION FOR EDGE "), std::string::npos);
    EXPECT_NE(text.find("\n\n  EXTRACTED ASSIGNMENT : "), std::string::npos);
    EXPECT_NE(text.find("\n\nEND TOTAL COMPUTATION"), std::string::npos);
  }
  // Quiet by default.
  capture_stdout out;
  T.find_optimal_embedding(result, ext, SPQR_default_search_parameters, 16, nullptr);
  EXPECT_EQ(out.text.str(), "");
}

// The verbose trace as (assignment length, upper bound) per extraction.
std::vector<std::pair<int, long long>> extractions_of(const std::string& text) {
  std::vector<std::pair<int, long long>> r;
  const std::string head = "\n\n  EXTRACTED ASSIGNMENT : ", ub = "\n  Upper Bound = ";
  for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
    const std::size_t b = text.find(ub, at);
    std::istringstream statuses(text.substr(at + head.size(), b - at - head.size()));
    int len = 0, x;
    while (statuses >> x) ++len;
    r.push_back({len, std::stoll(text.substr(b + ub.size()))});
  }
  return r;
}

TEST(SpqrSearch, UpperBoundFrequency) {
  // Every third partial extraction gets an upper bound, complete ones always.
  for (unsigned seed = 1; seed < 60; ++seed) {
    plan_undi_graph P = random_biconnected(12, 30, seed, true);
    SPQR_tree T(P);
    kit::array<node> order;
    T.order_status_nodes(order, 0);
    if (order.size() < 3 || number_of_embeddings(T) > 256) continue;
    SPQR_search_parameters params;
    params.all_reference_edges = false;
    params.upper_bound_frequency = 2;
    params.verbose = true;
    capture_stdout out;
    plan_undi_graph result;
    face ext;
    T.find_optimal_embedding(result, ext, params, 3, nullptr);
    const std::string text = out.text.str();
    if (text.find("FREQUENCE") != std::string::npos) continue;
    int partial = 0, checked = 0;
    for (const auto& [len, bound] : extractions_of(text)) {
      if (len == order.size()) {
        EXPECT_NE(bound, INT_MAX);
        continue;
      }
      ++partial;
      EXPECT_EQ(bound != INT_MAX, partial % 3 == 0) << "partial extraction " << partial;
      ++checked;
    }
    if (checked >= 4) return;
  }
  ADD_FAILURE() << "no graph with enough partial extractions";
}

TEST(SpqrSearch, FrequencyGrowsAfterFiftyBoundsWithoutGain) {
  // One P node of 5 items: 121 extractions, each with an upper bound.
  plan_undi_graph P(theta(6));
  SPQR_tree T(P);
  SPQR_search_parameters params;
  params.all_reference_edges = false;
  params.verbose = true;
  SPQR_search_statistics stats;
  capture_stdout out;
  plan_undi_graph result;
  face ext;
  T.find_optimal_embedding(result, ext, params, 3, &stats);
  EXPECT_EQ(stats.extracted_assignments, 121);
  EXPECT_EQ(stats.search_tree_nodes, 121);
  EXPECT_NE(out.text.str().find("\n  INCREASING UPPER BOUND FREQUENCE TO 20"), std::string::npos);
}

TEST(SpqrSearch, PrintNodeStatus) {
  plan_undi_graph P(theta(3));
  SPQR_tree T(P);
  kit::array<node> order;
  T.order_status_nodes(order, 0);
  ASSERT_EQ(order.size(), 1);
  std::ostringstream os;
  T.print_node_status(order[0], os);
  const list<edge> s0 = T.get_status_P_node_rotation(0, order[0]);
  const skeleton& K = *T.get_skeleton_of_node(order[0]);
  std::string expect = "\nPRINTING NODE STATUS\n0 STATUS : ";
  for (edge e : s0) expect += std::to_string(K.id(e)) + " ";
  expect += "\n1 STATUS : ";
  for (edge e : T.get_status_P_node_rotation(1, order[0])) expect += std::to_string(K.id(e)) + " ";
  EXPECT_EQ(os.str(), expect);
  plan_undi_graph W(make_wheel(4));
  SPQR_tree R(W);
  std::ostringstream rs;
  R.print_node_status(R.first_son(R.root()), rs);
  EXPECT_EQ(rs.str(),
            "\nPRINTING NODE STATUS\n0 STATUS : ORDER IN ADJACENT LISTS\n1 STATUS : REVERSE ORDER IN "
            "ADJACENT LISTS");
  std::ostringstream ts;
  SPQR_tree::print_node_type(R_NODE, ts);
  SPQR_tree::print_node_type(9, ts);
  SPQR_tree::print_node_type(S_NODE, ts);
  EXPECT_EQ(ts.str(), "RS");
}

// ---------------------------------------------------------------- fatal messages

TEST(SpqrSearchDeathTest, InvalidAlgorithms) {
  plan_undi_graph P(theta(3));
  SPQR_tree T(P);
  plan_undi_graph result;
  face ext;
  EXPECT_DEATH(T.find_optimal_embedding(result, ext, SPQR_default_search_parameters, 5, nullptr),
               fatal("GRID::compute_first_total_upper_bound(..,alg) : invalid algorithm alg"));
  SPQR_search_parameters params;
  params.upper_bound_tries = 0;
  EXPECT_DEATH(T.find_optimal_embedding(result, ext, params, 5, nullptr),
               fatal("SPQR_tree::compute_upper_bound(..,alg) : invalid algorithm alg"));
}

TEST(SpqrSearchDeathTest, UnknownReferenceEdge) {
  plan_undi_graph P(theta(3));
  SPQR_tree T(P);
  plan_undi_graph result;
  face ext;
  SPQR_search_parameters params;
  params.reference_edge_id = 999;
  EXPECT_DEATH(T.find_optimal_embedding(result, ext, params, 3, nullptr),
               fatal("SPQR_tree::find_optimal_embedding : no edge with the reference edge id"));
}

// A P node of thirteen items builds, but the search cannot number its
// children: it says so before it changes anything.
TEST(SpqrSearchDeathTest, PNodesTooWideToNumber) {
  for (int paths : {14, 40}) {
    plan_undi_graph P(theta(paths));
    SPQR_tree T(P);
    plan_undi_graph result;
    face ext;
    EXPECT_DEATH(
        T.find_optimal_embedding(result, ext, SPQR_default_search_parameters, 3, nullptr),
        fatal("SPQR_tree::find_optimal_embedding : a P_NODE with more than 12 items to order has more "
              "statuses than an int can number"));
  }
}

// A handler that throws leaves the tree without the temporary constraints.
TEST(SpqrSearch, ThrowingHandlerLeavesNoTemporaryConstraints) {
  struct thrown {};
  const kit::error_handler_func old = kit::set_error_handler([](int, const char*) { throw thrown{}; });
  plan_undi_graph P(theta(4));
  SPQR_tree T(P);
  plan_undi_graph result;
  face ext;
  SPQR_search_parameters params;
  params.upper_bound_tries = 0;
  EXPECT_THROW(T.find_optimal_embedding(result, ext, params, 7, nullptr), thrown);
  kit::set_error_handler(old);
  for (node v : T.nodes()) {
    if (T.get_skeleton_of_node(v) != nullptr) {
      EXPECT_TRUE(T.get_skeleton_of_node(v)->all_constraints().empty());
    }
  }
  // The tree still searches.
  EXPECT_NE(T.find_optimal_embedding(result, ext, SPQR_default_search_parameters, 3, nullptr), INT_MAX);
}

// ---------------------------------------------------------------- certificate

// On random biconnected planar graphs small enough to enumerate, the search's
// cost is the least bend count of layout algorithm 2 over every embedding
// (every status combination, every face external), and the embedding it
// returns costs what it says.
TEST(SpqrSearchCertificate, CostIsTheLeastOverEveryEmbedding) {
  int graphs = 0;
  long long embeddings = 0;
  for (unsigned seed = 1; seed < 400 && graphs < 16; ++seed) {
    const int n = 5 + static_cast<int>(seed % 8);
    plan_undi_graph P = random_biconnected(n, 35, seed, seed % 3 == 0);
    SPQR_tree T(P);
    const long long count = number_of_embeddings(T);
    // Every combination times every face: a few hundred embeddings at most.
    if (count > 32 || count < 4) continue;
    ++graphs;
    embeddings += count;
    int expect = INT_MAX;
    for_every_embedding(T, [&](const plan_undi_graph& E, face, const node_array<int>&) {
      expect = std::min(expect, least_over_faces(E));
    });
    seed_random(seed);
    plan_undi_graph result;
    face ext = NULL_FACE;
    const int cost = T.find_optimal_embedding(result, ext, SPQR_default_search_parameters, 3, nullptr);
    EXPECT_EQ(cost, expect) << "seed " << seed;
    if (cost == INT_MAX) continue;
    ASSERT_NE(ext, NULL_FACE);
    kgl_test::expect_embedded(result);
    EXPECT_EQ(result.number_of_edges(), P.number_of_edges());
    for (edge e : P.edges()) EXPECT_NE(result.find_edge(P.id(e)), NULL_EDGE);
    orth_plan_undi_graph O(result, ext, 2, false);
    EXPECT_EQ(O.cost_of_last_algorithm(), cost) << "seed " << seed;
    EXPECT_TRUE(O.is_orthogonal());
    // Never worse than the input's own embedding on any face.
    EXPECT_LE(cost, least_over_faces(P));
    // The parameters change the work, never the optimum.
    SPQR_search_parameters variant;
    variant.refine_R_bounds = seed % 2 == 0;
    variant.upper_bound_frequency = 2;
    variant.random_completion = 1;
    variant.upper_bound_tries = static_cast<int>(seed % 3);
    EXPECT_EQ(T.find_optimal_embedding(result, ext, variant, 3, nullptr), expect) << "seed " << seed;
  }
  EXPECT_GE(graphs, 12);
  EXPECT_GE(embeddings, 150);
}

// The same for the upward cost (algorithm 16) of directed st-planar graphs,
// with and without direction blocks.
TEST(SpqrSearchCertificate, UpwardCostIsTheLeastOverEveryEmbedding) {
  int graphs = 0;
  for (unsigned seed = 1; seed < 300 && graphs < 10; ++seed) {
    plan_undi_graph P = kgl_test::random_st_planar(5 + static_cast<int>(seed % 7), seed, seed % 2 == 0);
    SPQR_tree T(P, NULL_EDGE, seed % 3 == 0);
    const long long count = number_of_embeddings(T);
    if (count > 32 || count < 2) continue;
    ++graphs;
    int expect = INT_MAX;
    for_every_embedding(T, [&](const plan_undi_graph& E, face, const node_array<int>&) {
      for (face f : E.all_faces()) {
        upwa_plan_undi_graph U(E, f, 15, false);
        expect = std::min(expect, U.get_cost());
      }
    });
    seed_random(seed);
    plan_undi_graph result;
    face ext = NULL_FACE;
    const int cost = T.find_optimal_embedding(result, ext, SPQR_default_search_parameters, 16, nullptr);
    EXPECT_EQ(cost, expect) << "seed " << seed;
    if (cost == INT_MAX) continue;
    upwa_plan_undi_graph U(result, ext, 15, false);
    EXPECT_EQ(U.get_cost(), cost) << "seed " << seed;
  }
  EXPECT_GE(graphs, 8);
}

}  // namespace
