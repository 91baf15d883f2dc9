// Minimum-cost flow on bend-minimization networks: the engine (mcf::solve)
// against LEMON's NetworkSimplex and CapacityScaling on the same networks,
// with the time ratio engine / faster LEMON solver per size. At the smaller
// sizes also flow_dire_graph::min_cost_flow (one full search per path) and
// Boost.Graph's successive_shortest_path_nonnegative_weights. LEMON is
// optional: without it (KGL_WITH_LEMON undefined) the table compares with the
// flow graph instead.
//
// The networks follow Tamassia's construction. The graph is a planar grid
// thinned to a random connected subgraph, with diagonals added in cells whose
// corners have room for them, so that every node has degree at most 4 and the
// faces are triangles, quadrilaterals and larger. The network has one node per
// graph node with supply 4, one node per face with demand 2 deg(f) - 4 (the
// outer face 2 deg(f) + 4; deg counts border steps), an arc from every node to
// the face of each of its angles with capacity [1, 4] and cost 0, and two arcs
// of cost 1 and unbounded capacity between the two faces of every edge.
// Euler's formula makes supplies and demands balance. Boost gets the same
// network with the lower capacities moved into the balances and a super source
// and sink. Both solvers find a shortest path per augmentation over the whole
// network, so the time grows about quadratically: the largest size runs for
// the better part of an hour per solver (select sizes with
// --benchmark_filter, e.g. --benchmark_filter=1e[34]).

#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/successive_shortest_path_nonnegative_weights.hpp>
// After the solver, which brings in the named parameters it needs.
#include <boost/graph/find_flow_cost.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#if defined(KGL_WITH_LEMON)
#include <lemon/capacity_scaling.h>
#include <lemon/network_simplex.h>
#include <lemon/smart_graph.h>
#endif

#include "_zx4_flow_dire_graph.h"
#include "_zx4_min_cost_flow.h"
#include "builders.h"

namespace {

struct bend_network {
  int nodes = 0;  // graph nodes first, then faces
  std::vector<int> balance;
  struct arc {
    int from, to, upper, lower, cost;  // upper INT_MAX: unbounded
  };
  std::vector<arc> arcs;
};

bend_network grid_network(int rows, int cols, unsigned seed) {
  std::mt19937 rng(seed);
  const int n = rows * cols;
  auto id = [&](int i, int j) { return i * cols + j; };
  std::vector<std::pair<int, int>> edges;
  std::vector<int> degree(static_cast<std::size_t>(n), 0);

  // A random spanning tree of the grid (Kruskal on shuffled edges), then
  // every other grid edge with probability 0.6.
  std::vector<std::pair<int, int>> grid_edges = kgl_test::grid_edges(rows, cols);
  std::shuffle(grid_edges.begin(), grid_edges.end(), rng);
  std::vector<int> parent(static_cast<std::size_t>(n));
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](int x) {
    while (parent[static_cast<std::size_t>(x)] != x)
      x = parent[static_cast<std::size_t>(x)] =
          parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
    return x;
  };
  std::vector<std::pair<int, int>> rest;
  for (auto [a, b] : grid_edges) {
    int ra = root(a), rb = root(b);
    if (ra != rb) {
      parent[static_cast<std::size_t>(ra)] = rb;
      edges.emplace_back(a, b);
    } else {
      rest.emplace_back(a, b);
    }
  }
  for (auto [a, b] : rest)
    if (rng() % 10 < 6) edges.emplace_back(a, b);
  for (auto [a, b] : edges) {
    ++degree[static_cast<std::size_t>(a)];
    ++degree[static_cast<std::size_t>(b)];
  }
  // One diagonal per cell at most, so the drawing stays planar.
  for (int i = 0; i + 1 < rows; ++i)
    for (int j = 0; j + 1 < cols; ++j) {
      int a = id(i, j), b = id(i + 1, j + 1);
      if (rng() % 2) a = id(i, j + 1), b = id(i + 1, j);
      if (degree[static_cast<std::size_t>(a)] < 4 && degree[static_cast<std::size_t>(b)] < 4 && rng() % 2) {
        edges.emplace_back(a, b);
        ++degree[static_cast<std::size_t>(a)];
        ++degree[static_cast<std::size_t>(b)];
      }
    }

  // Rotation of every node: its edges counterclockwise around its position.
  const int m = static_cast<int>(edges.size());
  std::vector<std::vector<int>> rot(static_cast<std::size_t>(n));
  for (int e = 0; e < m; ++e) {
    rot[static_cast<std::size_t>(edges[static_cast<std::size_t>(e)].first)].push_back(e);
    rot[static_cast<std::size_t>(edges[static_cast<std::size_t>(e)].second)].push_back(e);
  }
  auto other = [&](int e, int v) {
    auto [a, b] = edges[static_cast<std::size_t>(e)];
    return a == v ? b : a;
  };
  auto angle = [&](int v, int w) { return std::atan2(-(w / cols - v / cols), w % cols - v % cols); };
  for (int v = 0; v < n; ++v)
    std::sort(rot[static_cast<std::size_t>(v)].begin(), rot[static_cast<std::size_t>(v)].end(),
              [&](int e, int f) { return angle(v, other(e, v)) < angle(v, other(f, v)); });
  auto succ = [&](int e, int v) {
    const auto& r = rot[static_cast<std::size_t>(v)];
    std::size_t k = static_cast<std::size_t>(std::find(r.begin(), r.end(), e) - r.begin());
    return r[(k + 1) % r.size()];
  };

  // Faces by the walking rule: the step along e from v to w is followed by
  // the step leaving w along the successor of e around w. A step arriving at
  // w stands for the angle at w that the face holds.
  std::vector<int> face_of_step(static_cast<std::size_t>(2 * m),
                                -1);       // 2e: from first end, 2e+1: from second
  std::vector<std::vector<int>> arrivals;  // per face, the node of each angle
  std::vector<double> area;
  for (int e0 = 0; e0 < m; ++e0)
    for (int side = 0; side < 2; ++side) {
      if (face_of_step[static_cast<std::size_t>(2 * e0 + side)] >= 0) continue;
      int f = static_cast<int>(arrivals.size());
      arrivals.emplace_back();
      double a2 = 0;
      int e = e0, v = side == 0 ? edges[static_cast<std::size_t>(e0)].first
                                : edges[static_cast<std::size_t>(e0)].second;
      while (face_of_step[static_cast<std::size_t>(
                 2 * e + (v == edges[static_cast<std::size_t>(e)].first ? 0 : 1))] < 0) {
        face_of_step[static_cast<std::size_t>(2 * e +
                                              (v == edges[static_cast<std::size_t>(e)].first ? 0 : 1))] = f;
        int w = other(e, v);
        a2 += static_cast<double>(v % cols) * -(w / cols) - static_cast<double>(w % cols) * -(v / cols);
        arrivals.back().push_back(w);
        e = succ(e, w);
        v = w;
      }
      area.push_back(a2);
    }
  const int faces = static_cast<int>(arrivals.size());
  int outer = 0;
  for (int f = 1; f < faces; ++f)
    if (std::fabs(area[static_cast<std::size_t>(f)]) > std::fabs(area[static_cast<std::size_t>(outer)]))
      outer = f;

  bend_network N;
  N.nodes = n + faces;
  N.balance.assign(static_cast<std::size_t>(N.nodes), 0);
  for (int v = 0; v < n; ++v) N.balance[static_cast<std::size_t>(v)] = 4;
  for (int f = 0; f < faces; ++f) {
    int deg = static_cast<int>(arrivals[static_cast<std::size_t>(f)].size());
    N.balance[static_cast<std::size_t>(n + f)] = -(f == outer ? 2 * deg + 4 : 2 * deg - 4);
    for (int v : arrivals[static_cast<std::size_t>(f)]) N.arcs.push_back({v, n + f, 4, 1, 0});
  }
  for (int e = 0; e < m; ++e) {
    int f = face_of_step[static_cast<std::size_t>(2 * e)],
        g = face_of_step[static_cast<std::size_t>(2 * e + 1)];
    if (f == g) continue;
    N.arcs.push_back({n + f, n + g, INT_MAX, 0, 1});
    N.arcs.push_back({n + g, n + f, INT_MAX, 0, 1});
  }
  long long sum = 0;
  for (int b : N.balance) sum += b;
  if (sum != 0) std::abort();
  return N;
}

// ---------------------------------------------------------------- the engine

struct engine {
  int n;
  std::vector<mcf::arc> arcs;
  std::vector<long long> balance;
  explicit engine(const bend_network& N) : n(N.nodes), balance(N.balance.begin(), N.balance.end()) {
    for (const auto& a : N.arcs)
      arcs.push_back({a.from, a.to, a.lower, a.upper == INT_MAX ? mcf::unbounded : a.upper, a.cost});
  }
  long long solve() {
    mcf::solution s = mcf::solve(n, arcs, balance);
    if (s.status != mcf::outcome::optimal) std::abort();
    return s.cost;
  }
};

// ---------------------------------------------------------------- flow_dire_graph

struct flow_graph {
  flow_dire_graph g;
  std::vector<edge> arcs;
  explicit flow_graph(const bend_network& N) {
    std::vector<node> v;
    for (int i = 0; i < N.nodes; ++i) {
      v.push_back(g.new_node());
      g.set_balance(v.back(), N.balance[static_cast<std::size_t>(i)]);
    }
    for (const auto& a : N.arcs) {
      arcs.push_back(g.new_edge(v[static_cast<std::size_t>(a.from)], v[static_cast<std::size_t>(a.to)]));
      g.set_edge_info(arcs.back(), a.upper, a.lower, a.cost, 0);
    }
  }
  long long solve() {
    if (!g.min_cost_flow()) std::abort();
    return g.total_cost();
  }
};

// ---------------------------------------------------------------- LEMON

#if defined(KGL_WITH_LEMON)
// The network in a LEMON graph with its maps; each solve sets up the solver
// anew (as the engine does with its arrays) and runs it.
template <class Algorithm>
struct lemon_solver {
  lemon::SmartDigraph g;
  lemon::SmartDigraph::ArcMap<long long> lower, upper, cost;
  lemon::SmartDigraph::NodeMap<long long> supply;
  explicit lemon_solver(const bend_network& N) : lower(g), upper(g), cost(g), supply(g) {
    std::vector<lemon::SmartDigraph::Node> v;
    for (int i = 0; i < N.nodes; ++i) {
      v.push_back(g.addNode());
      supply[v.back()] = N.balance[static_cast<std::size_t>(i)];
    }
    for (const auto& a : N.arcs) {
      auto e = g.addArc(v[static_cast<std::size_t>(a.from)], v[static_cast<std::size_t>(a.to)]);
      lower[e] = a.lower;
      upper[e] = a.upper == INT_MAX ? std::numeric_limits<long long>::max() : a.upper;
      cost[e] = a.cost;
    }
  }
  long long solve() {
    Algorithm solver(g);
    solver.lowerMap(lower).upperMap(upper).costMap(cost).supplyMap(supply);
    if (solver.run() != Algorithm::OPTIMAL) std::abort();
    return solver.template totalCost<long long>();
  }
};
using lemon_network_simplex = lemon_solver<lemon::NetworkSimplex<lemon::SmartDigraph, long long, long long>>;
using lemon_capacity_scaling =
    lemon_solver<lemon::CapacityScaling<lemon::SmartDigraph, long long, long long>>;
#endif

// ---------------------------------------------------------------- Boost

using traits = boost::adjacency_list_traits<boost::vecS, boost::vecS, boost::directedS>;
using boost_graph = boost::adjacency_list<
    boost::vecS, boost::vecS, boost::directedS, boost::no_property,
    boost::property<boost::edge_capacity_t, long,
                    boost::property<boost::edge_residual_capacity_t, long,
                                    boost::property<boost::edge_reverse_t, traits::edge_descriptor,
                                                    boost::property<boost::edge_weight_t, long>>>>>;

struct reference {
  boost_graph g;
  int s = 0, t = 0;
  explicit reference(const bend_network& N) : g(static_cast<std::size_t>(N.nodes + 2)) {
    s = N.nodes;
    t = N.nodes + 1;
    std::vector<long long> balance(N.balance.begin(), N.balance.end());
    for (const auto& a : N.arcs) {
      balance[static_cast<std::size_t>(a.from)] -= a.lower;
      balance[static_cast<std::size_t>(a.to)] += a.lower;
    }
    long long total = 0;
    for (long long b : balance)
      if (b > 0) total += b;
    auto capacity = get(boost::edge_capacity, g);
    auto reverse = get(boost::edge_reverse, g);
    auto weight = get(boost::edge_weight, g);
    auto add = [&](int a, int b, long cap, long cost) {
      auto e = boost::add_edge(static_cast<std::size_t>(a), static_cast<std::size_t>(b), g).first;
      auto r = boost::add_edge(static_cast<std::size_t>(b), static_cast<std::size_t>(a), g).first;
      capacity[e] = cap;
      capacity[r] = 0;
      weight[e] = cost;
      weight[r] = -cost;
      reverse[e] = r;
      reverse[r] = e;
    };
    for (int v = 0; v < N.nodes; ++v) {
      long long b = balance[static_cast<std::size_t>(v)];
      if (b > 0) add(s, v, static_cast<long>(b), 0);
      if (b < 0) add(v, t, static_cast<long>(-b), 0);
    }
    // The cost of the lower bounds, which the super source and sink do not see.
    for (const auto& a : N.arcs) lower_cost += static_cast<long long>(a.lower) * a.cost;
    for (const auto& a : N.arcs)
      add(a.from, a.to, a.upper == INT_MAX ? static_cast<long>(total) : a.upper - a.lower, a.cost);
    need = total;
  }
  long long need = 0;
  long long lower_cost = 0;
  long long solve() {
    boost::successive_shortest_path_nonnegative_weights(g, static_cast<std::size_t>(s),
                                                        static_cast<std::size_t>(t));
    long long sent = 0;
    for (auto e : boost::make_iterator_range(boost::out_edges(static_cast<std::size_t>(s), g)))
      sent += get(boost::edge_capacity, g, e) - get(boost::edge_residual_capacity, g, e);
    if (sent != need) std::abort();
    return boost::find_flow_cost(g) + lower_cost;
  }
};

// ---------------------------------------------------------------- benchmarks

struct size_row {
  const char* label;
  int rows, cols;
};
const size_row sizes[] = {{"1e3", 32, 32}, {"1e4", 100, 100}, {"1e5", 316, 316}};

const bend_network& network_of(const size_row& r) {
  static std::map<std::string, bend_network> cache;
  auto it = cache.find(r.label);
  if (it == cache.end()) it = cache.emplace(r.label, grid_network(r.rows, r.cols, 4711)).first;
  return it->second;
}

template <class Solver>
void run(benchmark::State& state, const size_row& r) {
  const bend_network& N = network_of(r);
  long long cost = 0;
  for (auto _ : state) {
    // Every solve starts from the network as given (the flow graph and
    // Boost leave their flows behind); building it is not timed.
    state.PauseTiming();
    Solver solver(N);
    state.ResumeTiming();
    cost = solver.solve();
    benchmark::DoNotOptimize(cost);
  }
  state.counters["cost"] = static_cast<double>(cost);
  state.counters["network_nodes"] = N.nodes;
  state.counters["network_arcs"] = static_cast<double>(N.arcs.size());
}

class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  std::map<std::string, double> cost;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      // "solver/size" without the decorations the library adds.
      std::string name = run.benchmark_name();
      name = name.substr(0, name.find('/', name.find('/') + 1));
      seconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      auto c = run.counters.find("cost");
      if (c != run.counters.end()) cost[name] = c->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

template <class Solver>
void add(const char* solver, const size_row& r) {
  auto* b = benchmark::RegisterBenchmark((std::string(solver) + "/" + r.label).c_str(),
                                         [r](benchmark::State& s) { run<Solver>(s, r); });
  b->Unit(benchmark::kMillisecond)->UseRealTime();
  // The slow solvers and the largest size: one iteration says enough.
  if (r.rows >= 300 ||
      ((std::string(solver) == "flow_graph" || std::string(solver) == "boost_ssp") && r.rows >= 100))
    b->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
  for (const size_row& r : sizes) {
    add<engine>("engine", r);
#if defined(KGL_WITH_LEMON)
    add<lemon_network_simplex>("lemon_ns", r);
    add<lemon_capacity_scaling>("lemon_cs", r);
#endif
    if (r.rows < 300) {
      add<flow_graph>("flow_graph", r);
      add<reference>("boost_ssp", r);
    }
  }
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  auto ms = [&](const std::string& name) {
    return reporter.seconds.count(name) ? reporter.seconds[name] * 1e3 : -1.0;
  };
  std::printf("\n%-12s %14s %14s %11s %11s %11s %11s %11s %12s %12s\n", "graph nodes", "network nodes",
              "network arcs", "engine[ms]", "lemon_ns", "lemon_cs", "flow_graph", "boost_ssp", "engine/best",
              "engine cost");
  bool costs_agree = true;
  for (const size_row& r : sizes) {
    const std::string at = std::string("/") + r.label;
    if (!reporter.seconds.count("engine" + at)) continue;
    const bend_network& N = network_of(r);
    // The yardstick: the faster LEMON solver, or the flow graph without LEMON.
    double best = -1;
    for (const char* other : {"lemon_ns", "lemon_cs"})
      if (ms(other + at) > 0 && (best < 0 || ms(other + at) < best)) best = ms(other + at);
    if (best < 0) best = ms("flow_graph" + at);
    std::printf("%-12d %14d %14zu %11.2f %11.2f %11.2f %11.2f %11.2f %12.3f %12.0f\n", r.rows * r.cols,
                N.nodes, N.arcs.size(), ms("engine" + at), ms("lemon_ns" + at), ms("lemon_cs" + at),
                ms("flow_graph" + at), ms("boost_ssp" + at), best > 0 ? ms("engine" + at) / best : -1.0,
                reporter.cost["engine" + at]);
    for (const char* other : {"lemon_ns", "lemon_cs", "flow_graph", "boost_ssp"})
      if (reporter.cost.count(other + at) && reporter.cost[other + at] != reporter.cost["engine" + at])
        costs_agree = false;
  }
  std::printf("(-1: not run)%s\n", costs_agree ? "" : "\nCOSTS DIFFER between solvers");
  benchmark::Shutdown();
  return costs_agree ? 0 : 1;
}
