// The bend-minimal orthogonal layout (optimal_orth_for_fixed_embedding) on
// grids with diagonals and on random stacked triangulations of 10^3, 10^4 and
// 10^5 nodes, against LEMON's NetworkSimplex and CapacityScaling on the very
// network the layout builds (orth_network::build). A layout runs the whole
// way: reading the constraints, resetting every record, building the
// network, the flow, and writing angles and bends back. Its counters split
// that time: the flow alone (the engine on the same arrays), building the
// network and reading the flow back, each measured once outside the timed
// loop; the engine's own rows time the flow properly. The table at the end
// gives the layout's time over the faster LEMON solver's; the goal is at most
// 3 at 10^4 and 10^5 nodes.
//
// A layout frees all it allocated when it ends, and glibc's malloc then gives
// the top of its heap back to the system, so that every repeated layout
// faults its memory in anew, while the solvers' tight loops reuse theirs. On
// machines where page faults are dear that is a good part of the layout's
// time at 10^4 nodes; GLIBC_TUNABLES=glibc.malloc.trim_threshold=4000000000:
// glibc.malloc.mmap_threshold=4000000000 on the command line takes it out.
//
// The grids have one diagonal in about half of their cells (degrees up to 8,
// so 0-degree angles occur); grids and triangulations get their embedding
// from the planarity test, and the first face is the external face. LEMON is
// optional (KGL_WITH_LEMON).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(KGL_WITH_LEMON)
#include <lemon/capacity_scaling.h>
#include <lemon/network_simplex.h>
#include <lemon/smart_graph.h>
#endif

#include "_zx4_min_cost_flow.h"
#include "_zx4_orth_network.h"
#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"

namespace {

struct size_row {
  const char* family;  // "grid" or "triangulation"
  const char* label;
  int nodes;
};
const size_row sizes[] = {{"grid", "1e3", 1000},           {"grid", "1e4", 10000},
                          {"grid", "1e5", 100000},         {"triangulation", "1e3", 1000},
                          {"triangulation", "1e4", 10000}, {"triangulation", "1e5", 100000}};

std::string key(const size_row& r) { return std::string(r.family) + "/" + r.label; }

// One laid-out graph per row, with its network and the figures measured
// once; built on first use and kept (the largest take seconds to embed).
struct instance {
  std::unique_ptr<orth_plan_undi_graph> O;
  orth_network::network N;
  long long cost = 0;
  double flow_ms = 0, network_ms = 0, readback_ms = 0;
};

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

instance& instance_of(const size_row& r) {
  static std::map<std::string, instance> cache;
  auto it = cache.find(key(r));
  if (it != cache.end()) return it->second;
  instance& I = cache[key(r)];
  std::mt19937 rng(4711);
  if (std::string(r.family) == "grid") {
    int side = 1;
    while (side * side < r.nodes) ++side;
    const plan_undi_graph P(
        kgl_test::make_graph(side * side, kgl_test::grid_with_diagonals_edges(side, side, rng)));
    I.O = std::make_unique<orth_plan_undi_graph>(P, 2, true);
  } else {
    const plan_undi_graph P(kgl_test::make_graph(r.nodes, kgl_test::triangulation_edges(r.nodes, rng)));
    I.O = std::make_unique<orth_plan_undi_graph>(P, 2, true);
  }
  orth_plan_undi_graph& O = *I.O;

  auto t0 = std::chrono::steady_clock::now();
  const orth_network::requests R = orth_network::read_constraints(O);
  I.N = orth_network::build(O, R);
  I.network_ms = ms_since(t0);
  t0 = std::chrono::steady_clock::now();
  const mcf::solution F = mcf::solve(I.N.nodes, I.N.arcs, I.N.balance);
  I.flow_ms = ms_since(t0);
  if (F.status != mcf::outcome::optimal) std::abort();
  I.cost = F.cost;
  t0 = std::chrono::steady_clock::now();
  // Not const: benchmark::DoNotOptimize of a const value is deprecated.
  orth_network::shape S = orth_network::read_flow(O, R, I.N, F.flow);
  I.readback_ms = ms_since(t0);
  benchmark::DoNotOptimize(S.angle);
  return I;
}

void layout(benchmark::State& state, const size_row& r) {
  instance& I = instance_of(r);
  orth_plan_undi_graph& O = *I.O;
  int cost = 0;
  for (auto _ : state) {
    cost = O.optimal_orth_for_fixed_embedding();
    benchmark::DoNotOptimize(cost);
  }
  if (cost != I.cost || !O.is_orthogonal()) std::abort();
  state.counters["bends"] = O.number_of_bends();
  state.counters["cost"] = cost;
  state.counters["flow_ms"] = I.flow_ms;
  state.counters["network_ms"] = I.network_ms;
  state.counters["readback_ms"] = I.readback_ms;
  state.counters["network_nodes"] = I.N.nodes;
  state.counters["network_arcs"] = static_cast<double>(I.N.arcs.size());
}

void engine(benchmark::State& state, const size_row& r) {
  const instance& I = instance_of(r);
  long long cost = 0;
  for (auto _ : state) {
    const mcf::solution F = mcf::solve(I.N.nodes, I.N.arcs, I.N.balance);
    cost = F.cost;
    benchmark::DoNotOptimize(cost);
  }
  state.counters["cost"] = static_cast<double>(cost);
}

#if defined(KGL_WITH_LEMON)
// The network in a LEMON graph with its maps (not timed); each run sets up
// the solver anew, as the engine takes its arrays anew.
template <class Algorithm>
void lemon_solve(benchmark::State& state, const size_row& r) {
  const orth_network::network& N = instance_of(r).N;
  lemon::SmartDigraph g;
  lemon::SmartDigraph::ArcMap<long long> lower(g), upper(g), cost(g);
  lemon::SmartDigraph::NodeMap<long long> supply(g);
  std::vector<lemon::SmartDigraph::Node> v;
  for (int i = 0; i < N.nodes; ++i) {
    v.push_back(g.addNode());
    supply[v.back()] = N.balance[static_cast<std::size_t>(i)];
  }
  for (const mcf::arc& a : N.arcs) {
    const auto e = g.addArc(v[static_cast<std::size_t>(a.tail)], v[static_cast<std::size_t>(a.head)]);
    lower[e] = a.lower;
    upper[e] = a.upper == mcf::unbounded ? std::numeric_limits<long long>::max() : a.upper;
    cost[e] = a.cost;
  }
  long long total = 0;
  for (auto _ : state) {
    Algorithm solver(g);
    solver.lowerMap(lower).upperMap(upper).costMap(cost).supplyMap(supply);
    if (solver.run() != Algorithm::OPTIMAL) std::abort();
    total = solver.template totalCost<long long>();
    benchmark::DoNotOptimize(total);
  }
  state.counters["cost"] = static_cast<double>(total);
}
using network_simplex = lemon::NetworkSimplex<lemon::SmartDigraph, long long, long long>;
using capacity_scaling = lemon::CapacityScaling<lemon::SmartDigraph, long long, long long>;
#endif

class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  std::map<std::string, double> cost;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      // "what/family/size" without the decorations the library adds.
      std::string name = run.benchmark_name();
      std::size_t cut = name.find('/');
      cut = name.find('/', cut + 1);
      cut = name.find('/', cut + 1);
      name = name.substr(0, cut);
      seconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      auto c = run.counters.find("cost");
      if (c != run.counters.end()) cost[name] = c->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

void add(const char* what, const size_row& r, void (*run)(benchmark::State&, const size_row&)) {
  auto* b = benchmark::RegisterBenchmark((std::string(what) + "/" + key(r)).c_str(),
                                         [r, run](benchmark::State& s) { run(s, r); });
  b->Unit(benchmark::kMillisecond)->UseRealTime();
  if (r.nodes >= 100000) b->Iterations(3);
}

}  // namespace

int main(int argc, char** argv) {
  for (const size_row& r : sizes) {
    add("layout", r, layout);
    add("engine", r, engine);
#if defined(KGL_WITH_LEMON)
    add("lemon_ns", r, lemon_solve<network_simplex>);
    add("lemon_cs", r, lemon_solve<capacity_scaling>);
#endif
  }
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  auto ms = [&](const std::string& name) {
    return reporter.seconds.count(name) ? reporter.seconds[name] * 1e3 : -1.0;
  };
  std::printf("\n%-20s %8s %10s %10s %10s %10s %10s %10s %13s %13s\n", "graph [ms]", "bends", "layout",
              "flow", "network", "readback", "lemon_ns", "lemon_cs", "layout/lemon", "flow/lemon");
  bool costs_agree = true;
  for (const size_row& r : sizes) {
    const std::string at = "/" + key(r);
    if (!reporter.seconds.count("layout" + at)) continue;
    const instance& I = instance_of(r);
    double best = -1;
    for (const char* other : {"lemon_ns", "lemon_cs"})
      if (ms(other + at) > 0 && (best < 0 || ms(other + at) < best)) best = ms(other + at);
    std::printf("%-20s %8d %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %13.2f %13.2f\n", key(r).c_str(),
                I.O->number_of_bends(), ms("layout" + at), ms("engine" + at), I.network_ms, I.readback_ms,
                ms("lemon_ns" + at), ms("lemon_cs" + at), best > 0 ? ms("layout" + at) / best : -1.0,
                best > 0 && ms("engine" + at) > 0 ? ms("engine" + at) / best : -1.0);
    for (const char* other : {"engine", "lemon_ns", "lemon_cs"})
      if (reporter.cost.count(other + at) && reporter.cost[other + at] != static_cast<double>(I.cost))
        costs_agree = false;
  }
  std::printf(
      "(-1: not run; flow: the engine on the layout's network; network, readback: one measurement each)%s\n",
      costs_agree ? "" : "\nCOSTS DIFFER between solvers");
  benchmark::Shutdown();
  return costs_agree ? 0 : 1;
}
