#include "_zx4_min_cost_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "certificates.h"
#include "flow_networks.h"

namespace {

using mcf::arc;
using mcf::outcome;
const long long inf = mcf::unbounded;

struct problem {
  int nodes;
  std::vector<long long> balance;
  std::vector<arc> arcs;
};

// The certificate of an optimal solution, checked from the input alone:
// bounds kept, balances met, the cost as stated, and no residual arc of
// negative reduced cost under the potentials. Empty when all holds, else the
// first fault.
std::string certificate_fault(const problem& p, const mcf::solution& s) {
  const std::size_t m = p.arcs.size();
  if (s.flow.size() != m) return "flow size";
  if (s.potential.size() != static_cast<std::size_t>(p.nodes)) return "potential size";
  std::vector<long long> net(static_cast<std::size_t>(p.nodes), 0);
  long long cost = 0;
  for (std::size_t a = 0; a < m; ++a) {
    const arc& x = p.arcs[a];
    const long long f = s.flow[a];
    if (f < x.lower || (x.upper != inf && f > x.upper)) return "bounds of arc " + std::to_string(a);
    net[static_cast<std::size_t>(x.tail)] += f;
    net[static_cast<std::size_t>(x.head)] -= f;
    cost += x.cost * f;
    const long long reduced = x.cost + s.potential[static_cast<std::size_t>(x.tail)] -
                              s.potential[static_cast<std::size_t>(x.head)];
    if ((x.upper == inf || f < x.upper) && reduced < 0)
      return "forward reduced cost of arc " + std::to_string(a);
    if (f > x.lower && reduced > 0) return "backward reduced cost of arc " + std::to_string(a);
  }
  for (int v = 0; v < p.nodes; ++v)
    if (net[static_cast<std::size_t>(v)] != p.balance[static_cast<std::size_t>(v)])
      return "balance of node " + std::to_string(v);
  if (cost != s.cost) return "stated cost " + std::to_string(s.cost) + ", flows cost " + std::to_string(cost);
  return "";
}

// The shared independent solver (negative cycles cancelled, then shortest
// paths by Bellman-Ford) on p, its verdict in the solver's terms.
struct mcf_reference {
  outcome status;
  long long cost;
};

mcf_reference reference_solution(const problem& p) {
  std::vector<kgl_test::flow_arc> plain;
  for (const arc& a : p.arcs) plain.push_back({a.tail, a.head, a.lower, a.upper, a.cost});
  const kgl_test::reference_flow r = kgl_test::reference_min_cost_flow(p.nodes, plain, p.balance);
  switch (r.status) {
    case kgl_test::flow_verdict::optimal:
      return {outcome::optimal, r.cost};
    case kgl_test::flow_verdict::infeasible:
      return {outcome::infeasible, 0};
    case kgl_test::flow_verdict::unbounded:
      break;
  }
  return {outcome::unbounded, 0};
}

// ---------------------------------------------------------------- cases

struct flow_case {
  const char* name;
  problem p;
  outcome status;
  long long cost;
  std::vector<long long> flows;  // checked when given (the optimum is unique there)
};

TEST(MinCostFlow, SmallCases) {
  const std::vector<flow_case> rows = {
      {"empty network", {0, {}, {}}, outcome::optimal, 0, {}},
      {"isolated nodes", {3, {0, 0, 0}, {}}, outcome::optimal, 0, {}},
      {"isolated node with supply", {2, {2, -2}, {}}, outcome::infeasible, 0, {}},
      {"supplies exceed demands", {2, {3, -2}, {{0, 1, 0, inf, 1}}}, outcome::infeasible, 0, {}},
      {"demands exceed supplies", {2, {2, -3}, {{0, 1, 0, inf, 1}}}, outcome::infeasible, 0, {}},
      {"capacity too small", {2, {3, -3}, {{0, 1, 0, 2, 1}}}, outcome::infeasible, 0, {}},
      {"arc the wrong way", {2, {1, -1}, {{1, 0, 0, inf, 1}}}, outcome::infeasible, 0, {}},
      {"one arc", {2, {3, -3}, {{0, 1, 0, 5, 2}}}, outcome::optimal, 6, {3}},
      {"parallel arcs, cheaper first",
       {2, {4, -4}, {{0, 1, 0, 5, 3}, {0, 1, 0, 2, 1}, {0, 1, 0, inf, 7}}},
       outcome::optimal,
       8,
       {2, 2, 0}},
      {"lower bound without a way back", {2, {0, 0}, {{0, 1, 2, 5, 1}}}, outcome::infeasible, 0, {}},
      {"lower bound around a cycle",
       {2, {0, 0}, {{0, 1, 2, 5, 1}, {1, 0, 0, inf, 1}}},
       outcome::optimal,
       4,
       {2, 2}},
      {"fixed arc",
       {3, {0, 0, 0}, {{0, 1, 3, 3, 2}, {1, 2, 0, 9, 1}, {2, 0, 0, 9, 0}}},
       outcome::optimal,
       9,
       {3, 3, 3}},
      {"negative lower bound runs backwards", {2, {-3, 3}, {{0, 1, -4, 2, 5}}}, outcome::optimal, -15, {-3}},
      {"zero-cost cycle beside the route",
       {4, {2, 0, 0, -2}, {{0, 1, 0, inf, 1}, {1, 2, 0, inf, 0}, {2, 1, 0, inf, 0}, {2, 3, 0, inf, 1}}},
       outcome::optimal,
       4,
       {}},
      {"negative cycle of finite capacity",
       {2, {0, 0}, {{0, 1, 0, 3, -2}, {1, 0, 0, 5, 1}}},
       outcome::optimal,
       -3,
       {3, 3}},
      {"negative cycle of unbounded capacity",
       {2, {0, 0}, {{0, 1, 0, inf, -2}, {1, 0, 0, inf, 1}}},
       outcome::unbounded,
       0,
       {}},
      {"unbounded negative arc on a route", {2, {3, -3}, {{0, 1, 0, inf, -2}}}, outcome::optimal, -6, {3}},
      {"unbounded negative arc on a zero-cost cycle",
       {2, {1, -1}, {{0, 1, 0, inf, -1}, {1, 0, 0, inf, 1}}},
       outcome::optimal,
       -1,
       {}},
      {"unbounded negative arc on a cycle closed by a finite arc",
       {3, {0, 0, 0}, {{0, 1, 0, inf, -3}, {1, 2, 0, 4, 1}, {2, 0, 0, inf, 0}}},
       outcome::optimal,
       -8,
       {4, 4, 4}},
      {"two unbounded negative arcs closing a negative cycle together",
       {3, {0, 0, 0}, {{0, 1, 0, inf, -1}, {1, 2, 0, inf, -1}, {2, 0, 0, inf, 1}}},
       outcome::unbounded,
       0,
       {}},
      {"infeasible before unbounded",
       {4, {1, 0, 0, -1}, {{1, 2, 0, inf, -1}, {2, 1, 0, inf, 0}, {3, 0, 0, inf, 0}}},
       outcome::infeasible,
       0,
       {}},
      {"loops",
       {1, {0}, {{0, 0, 1, 4, 2}, {0, 0, 0, 3, -1}, {0, 0, -2, inf, 0}}},
       outcome::optimal,
       -1,
       {1, 3, -2}},
      {"loop of unbounded capacity and negative cost",
       {1, {0}, {{0, 0, 0, inf, -1}}},
       outcome::unbounded,
       0,
       {}},
      {"huge amounts",
       {2, {1LL << 59, -(1LL << 59)}, {{0, 1, 0, inf, 3}}},
       outcome::optimal,
       3LL << 59,
       {1LL << 59}},
  };
  for (const flow_case& row : rows) {
    SCOPED_TRACE(row.name);
    mcf::solution s = mcf::solve(row.p.nodes, row.p.arcs, row.p.balance);
    ASSERT_EQ(s.status, row.status);
    const mcf_reference want = reference_solution(row.p);
    EXPECT_EQ(want.status, row.status);
    if (row.status == outcome::optimal) {
      EXPECT_EQ(want.cost, row.cost);
    }
    if (row.status != outcome::optimal) continue;
    EXPECT_EQ(certificate_fault(row.p, s), "");
    EXPECT_EQ(s.cost, row.cost);
    if (!row.flows.empty()) {
      EXPECT_EQ(s.flow, row.flows);
    }
  }
}

TEST(MinCostFlow, RefusesWhatItCannotTake) {
  const std::vector<problem> bad = {
      {-1, {}, {}},
      {2, {0}, {}},                                   // a balance missing
      {2, {0, 0}, {{0, 2, 0, 1, 0}}},                 // head out of range
      {2, {0, 0}, {{-1, 1, 0, 1, 0}}},                // tail out of range
      {2, {0, 0}, {{0, 1, 3, 2, 0}}},                 // lower above upper
      {2, {0, 0}, {{0, 1, 0, 1, LLONG_MIN}}},         // cost beyond every bound
      {2, {0, 0}, {{0, 1, 0, 1, (1LL << 59) + 1}}},   // |cost| * nodes above 2^60
      {2, {0, 0}, {{0, 1, LLONG_MIN, 1, 0}}},         // lower beyond the bounds
      {2, {0, 0}, {{0, 1, 0, (1LL << 60) + 1, 0}}},   // upper beyond the bounds
      {2, {LLONG_MAX, LLONG_MIN}, {}},                // balances beyond the bounds
      {3, {1LL << 60, 1LL << 60, -(1LL << 60)}, {}},  // their sum above 2^61
  };
  for (std::size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    EXPECT_EQ(mcf::solve(bad[i].nodes, bad[i].arcs, bad[i].balance).status, outcome::invalid);
  }
  // At the bounds themselves it works.
  problem edge{2, {0, 0}, {{0, 1, 0, 1, 1LL << 59}, {1, 0, 0, 1, -(1LL << 59)}}};
  mcf::solution s = mcf::solve(edge.nodes, edge.arcs, edge.balance);
  ASSERT_EQ(s.status, outcome::optimal);
  EXPECT_EQ(certificate_fault(edge, s), "");
}

// ---------------------------------------------------------------- random networks

problem random_problem(std::mt19937& rng, int max_nodes, int max_arcs, bool negative) {
  auto pick = [&](int k) { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
  problem p;
  p.nodes = 1 + pick(max_nodes);
  const int m = pick(max_arcs + 1);
  for (int i = 0; i < m; ++i) {
    arc a;
    a.tail = pick(p.nodes);
    a.head = pick(p.nodes);
    if (pick(5) == 0) a.tail = a.head;
    a.lower = pick(4) == 0 ? pick(3) - (negative ? 1 : 0) : 0;
    a.upper = pick(6) == 0 ? inf : a.lower + pick(6);
    a.cost = negative && pick(4) == 0 ? -pick(6) : pick(8);
    // Few negative unbounded arcs, so that not every network is unbounded.
    if (a.cost < 0 && a.upper == inf && pick(3) != 0) a.upper = a.lower + 3;
    p.arcs.push_back(a);
  }
  // Half the networks get a ring of unbounded arcs, which makes most of
  // them feasible.
  if (pick(2) == 0)
    for (int v = 0; v < p.nodes; ++v)
      p.arcs.push_back({v, (v + 1) % p.nodes, 0, inf, static_cast<long long>(pick(4))});
  p.balance.assign(static_cast<std::size_t>(p.nodes), 0);
  for (int k = 0; k < p.nodes; ++k) {
    const int amount = pick(5);
    p.balance[static_cast<std::size_t>(pick(p.nodes))] += amount;
    p.balance[static_cast<std::size_t>(pick(p.nodes))] -= amount;
  }
  if (pick(25) == 0) p.balance[0] += 1;
  return p;
}

TEST(MinCostFlow, AgreesWithCycleCancellingOnRandomNetworks) {
  std::mt19937 rng(1337);
  int count[4] = {0, 0, 0, 0};
  int bounded_despite_negative_unbounded_arcs = 0;
  for (int round = 0; round < 3000; ++round) {
    const bool negative = round % 2 == 1;
    problem p = random_problem(rng, round < 1500 ? 5 : 10, round < 1500 ? 8 : 25, negative);
    SCOPED_TRACE("round " + std::to_string(round));
    mcf::solution s = mcf::solve(p.nodes, p.arcs, p.balance);
    mcf_reference want = reference_solution(p);
    ASSERT_EQ(s.status, want.status);
    ++count[static_cast<int>(s.status)];
    if (s.status != outcome::optimal) continue;
    ASSERT_EQ(certificate_fault(p, s), "");
    EXPECT_EQ(s.cost, want.cost);
    for (const arc& a : p.arcs)
      if (a.upper == inf && a.cost < 0 && a.tail != a.head) {
        ++bounded_despite_negative_unbounded_arcs;
        break;
      }
    // The same network gives the same answer.
    mcf::solution again = mcf::solve(p.nodes, p.arcs, p.balance);
    EXPECT_EQ(again.flow, s.flow);
    EXPECT_EQ(again.potential, s.potential);
  }
  EXPECT_GT(count[static_cast<int>(outcome::optimal)], 1000);
  EXPECT_GT(count[static_cast<int>(outcome::infeasible)], 300);
  EXPECT_GT(count[static_cast<int>(outcome::unbounded)], 30);
  EXPECT_GT(bounded_despite_negative_unbounded_arcs, 20);
}

// A bend-minimisation-like network on a grid with a node joined both ways to
// every other at a high cost, so that it is always feasible: certified by
// the reduced costs, and as cheap as the path-by-path method makes it.
TEST(MinCostFlow, LargerNetworksAgreeWithThePathByPathMethod) {
  std::mt19937 rng(99);
  for (int round = 0; round < 4; ++round) {
    const int side = round < 3 ? 12 : 40;
    problem p;
    p.nodes = side * side;
    auto id = [side](int i, int j) { return i * side + j; };
    for (int i = 0; i < side; ++i)
      for (int j = 0; j < side; ++j) {
        if (j + 1 < side) {
          p.arcs.push_back({id(i, j), id(i, j + 1), 0, inf, static_cast<long long>(rng() % 3)});
          p.arcs.push_back({id(i, j + 1), id(i, j), static_cast<long long>(rng() % 2), 4,
                            static_cast<long long>(rng() % 3)});
        }
        if (i + 1 < side) {
          p.arcs.push_back({id(i, j), id(i + 1, j), 0, 1 + static_cast<long long>(rng() % 3),
                            static_cast<long long>(rng() % 3)});
          p.arcs.push_back({id(i + 1, j), id(i, j), 0, inf, static_cast<long long>(rng() % 3)});
        }
      }
    for (int v = 1; v < p.nodes; ++v) {
      p.arcs.push_back({0, v, 0, inf, 1000});
      p.arcs.push_back({v, 0, 0, inf, 1000});
    }
    p.balance.assign(static_cast<std::size_t>(p.nodes), 0);
    for (int k = 0; k < p.nodes; ++k) {
      const long long amount = rng() % 5;
      p.balance[rng() % static_cast<unsigned>(p.nodes)] += amount;
      p.balance[rng() % static_cast<unsigned>(p.nodes)] -= amount;
    }
    SCOPED_TRACE("round " + std::to_string(round));
    mcf::solution s = mcf::solve(p.nodes, p.arcs, p.balance);
    ASSERT_EQ(s.status, outcome::optimal);
    EXPECT_EQ(certificate_fault(p, s), "");
    mcf::path_by_path_solution q = mcf::solve_path_by_path(p.nodes, p.arcs, p.balance, {});
    ASSERT_EQ(q.stop, mcf::path_by_path_stop::none);
    long long cost = 0;
    for (std::size_t a = 0; a < p.arcs.size(); ++a) cost += p.arcs[a].cost * q.flow[a];
    EXPECT_EQ(s.cost, cost);
  }
}

// The networks of the packing (see flow_networks.h), with the drawing's
// height sent from the face at the bottom to the face at the top: many
// searches end at distance 0 and the same excess is served again and again.
TEST(MinCostFlow, PackingLikeNetworksAreCertified) {
  std::mt19937 rng(2024);
  auto pick = [&](int k) { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
  for (int round = 0; round < 12; ++round) {
    const int rows = 4 + pick(round < 8 ? 8 : 30);
    const int cols = 4 + pick(round < 8 ? 8 : 30);
    const kgl_test::layered_faces N = kgl_test::packing_like_network(rows, cols, rng);
    problem p;
    p.nodes = N.nodes;
    p.arcs = N.arcs;
    p.balance.assign(static_cast<std::size_t>(p.nodes), 0);
    const long long height = N.lower_sum + pick(20);
    p.balance[static_cast<std::size_t>(N.bottom)] = height;
    p.balance[static_cast<std::size_t>(N.top)] = -height;
    SCOPED_TRACE("round " + std::to_string(round));
    const mcf::solution s = mcf::solve(p.nodes, p.arcs, p.balance);
    ASSERT_EQ(s.status, outcome::optimal);
    EXPECT_EQ(certificate_fault(p, s), "");
    const mcf::solution again = mcf::solve(p.nodes, p.arcs, p.balance);
    EXPECT_EQ(again.flow, s.flow);
    EXPECT_EQ(again.potential, s.potential);
  }
}

// ---------------------------------------------------------------- path by path

TEST(MinCostFlowPathByPath, TakesTheFirstShortestPathBetweenFirstSupplyAndFirstDemand) {
  // Two routes of cost 2 from 0 to 3; the search reaches nodes 1 and 2 at
  // the same distance and takes node 1 first (the lower index), although
  // its arc comes second, so the route over node 1 carries the unit.
  const std::vector<arc> arcs = {{0, 2, 0, 5, 1}, {0, 1, 0, 5, 1}, {2, 3, 0, 5, 1}, {1, 3, 0, 5, 1}};
  mcf::path_by_path_solution q = mcf::solve_path_by_path(4, arcs, {1, 0, 0, -1}, {});
  ASSERT_EQ(q.stop, mcf::path_by_path_stop::none);
  EXPECT_EQ(q.flow, (std::vector<long long>{0, 1, 0, 1}));
  // A lower bound on a free arc from 2 to 3 moves one unit of demand onto
  // node 2, the first node with demand: the first unit goes there, and the
  // second then takes the free arc on to node 3.
  std::vector<arc> more = arcs;
  more.push_back({2, 3, 1, 5, 0});
  q = mcf::solve_path_by_path(4, more, {2, 0, 0, -2}, {});
  ASSERT_EQ(q.stop, mcf::path_by_path_stop::none);
  EXPECT_EQ(q.flow, (std::vector<long long>{2, 0, 0, 0, 2}));
}

TEST(MinCostFlowPathByPath, ReportsOverflowsAndStops) {
  const long long big = INT_MAX - 1;
  std::vector<mcf::overflow_report> heard;
  auto listen = [&heard](const mcf::overflow_report& x) { heard.push_back(x); };
  // 0 -> 1 -> 2 costs twice big: beyond int, so node 2 is never reached.
  mcf::path_by_path_solution q =
      mcf::solve_path_by_path(3, {{0, 1, 0, inf, big}, {1, 2, 0, inf, big}}, {1, 0, -1}, listen);
  EXPECT_EQ(q.stop, mcf::path_by_path_stop::unreachable);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].node, 1);
  EXPECT_EQ(heard[0].distance, big);
  EXPECT_EQ(heard[0].residual_arc, 1);
  EXPECT_EQ(heard[0].length, big);
  EXPECT_EQ(heard[0].sum, -4);
  ASSERT_EQ(q.flow.size(), 2u);

  EXPECT_EQ(mcf::solve_path_by_path(2, {{0, 1, 0, inf, 1}}, {1, 0}, {}).stop,
            mcf::path_by_path_stop::unbalanced);
  EXPECT_EQ(mcf::solve_path_by_path(2, {{0, 1, 0, inf, -1}}, {0, 0}, {}).stop,
            mcf::path_by_path_stop::invalid);
  EXPECT_EQ(mcf::solve_path_by_path(2, {{0, 1, 0, 1LL << 40, 1}}, {0, 0}, {}).stop,
            mcf::path_by_path_stop::invalid);
  EXPECT_EQ(mcf::solve_path_by_path(2, {{0, 1, 0, 1, 1}}, {0}, {}).stop, mcf::path_by_path_stop::invalid);
  mcf::path_by_path_solution empty = mcf::solve_path_by_path(0, {}, {}, {});
  EXPECT_EQ(empty.stop, mcf::path_by_path_stop::none);
  EXPECT_TRUE(empty.flow.empty());
}

}  // namespace
