// Minimum-cost flow (mcf::solve) on networks shaped like those of the
// one-dimensional packing: the faces of a sliced drawing, one arc per edge
// from the face on its one side to the face on its other with a minimum
// length as lower bound, mostly no upper bound and a cost of 0 or 1, pinned
// edges with lower = upper, and the drawing's height sent from the face at
// the bottom to the face at the top. Here layers of faces joined upwards
// straight and aslant, numbered at random. The lower bounds leave many small
// excesses and deficits and most paths cost nothing, so most searches end at
// distance 0: the networks that the node expansion of the drawing pipeline
// hands to the solver are of this kind (a 1,000-node drawing gives about ten
// of some 5,000 faces).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "_zx4_min_cost_flow.h"
#include "flow_networks.h"

namespace {

struct network {
  int nodes = 0;
  std::vector<mcf::arc> arcs;
  std::vector<long long> balance;
};

network packing_network(int rows, int cols, unsigned seed) {
  std::mt19937 rng(seed);
  const kgl_test::layered_faces F = kgl_test::packing_like_network(rows, cols, rng);
  network N;
  N.nodes = F.nodes;
  N.arcs = F.arcs;
  N.balance.assign(static_cast<std::size_t>(N.nodes), 0);
  // Room to spare above the least height, as a drawing's frame has.
  const long long height = F.lower_sum / 4 + F.lower_sum / static_cast<long long>(rows) + 1;
  N.balance[static_cast<std::size_t>(F.bottom)] = height;
  N.balance[static_cast<std::size_t>(F.top)] = -height;
  return N;
}

void run(benchmark::State& state, int rows, int cols) {
  const network N = packing_network(rows, cols, 4711);
  mcf::solution s;
  for (auto _ : state) {
    s = mcf::solve(N.nodes, N.arcs, N.balance);
    benchmark::DoNotOptimize(s.cost);
  }
  if (s.status != mcf::outcome::optimal) state.SkipWithError("not optimal");
  state.counters["cost"] = static_cast<double>(s.cost);
  state.counters["network_nodes"] = N.nodes;
  state.counters["network_arcs"] = static_cast<double>(N.arcs.size());
}

}  // namespace

int main(int argc, char** argv) {
  struct size_row {
    const char* label;
    int rows, cols;
  };
  for (const size_row& r : {size_row{"1e3", 25, 40}, size_row{"5e3", 50, 100}, size_row{"2e4", 100, 200}}) {
    auto* b = benchmark::RegisterBenchmark((std::string("packing_network/") + r.label).c_str(),
                                           [r](benchmark::State& s) { run(s, r.rows, r.cols); });
    b->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
