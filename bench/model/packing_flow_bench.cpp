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

namespace {

struct network {
  int nodes = 0;
  std::vector<mcf::arc> arcs;
  std::vector<long long> balance;
};

network packing_network(int rows, int cols, unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int k) { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
  network N;
  N.nodes = rows * cols + 2;
  std::vector<int> number(static_cast<std::size_t>(N.nodes));
  for (int v = 0; v < N.nodes; ++v) number[static_cast<std::size_t>(v)] = v;
  std::shuffle(number.begin(), number.end(), rng);
  auto face = [&](int i, int j) { return number[static_cast<std::size_t>(i * cols + j)]; };
  const int bottom = number[static_cast<std::size_t>(rows * cols)];
  const int top = number[static_cast<std::size_t>(rows * cols + 1)];
  long long lower_sum = 0;
  auto add = [&](int tail, int head, long long lower, long long upper, long long cost) {
    N.arcs.push_back({tail, head, lower, upper, cost});
    lower_sum += lower;
  };
  for (int j = 0; j < cols; ++j) {
    add(bottom, face(0, j), 0, mcf::unbounded, 0);
    add(face(rows - 1, j), top, pick(2), mcf::unbounded, pick(2));
  }
  for (int i = 0; i + 1 < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      add(face(i, j), face(i + 1, j), pick(4), mcf::unbounded, pick(2));
      if (j + 1 < cols && pick(2) == 0) add(face(i, j), face(i + 1, j + 1), pick(3), mcf::unbounded, pick(2));
      if (j > 0 && pick(3) == 0) add(face(i, j), face(i + 1, j - 1), pick(2), mcf::unbounded, pick(2));
      if (pick(5) == 0) {
        const long long pinned = pick(3);
        add(face(i, j), face(i + 1, j), pinned, pinned, 0);
      }
    }
  std::shuffle(N.arcs.begin(), N.arcs.end(), rng);
  N.balance.assign(static_cast<std::size_t>(N.nodes), 0);
  // Room to spare above the least height, as a drawing's frame has.
  const long long height = lower_sum / 4 + lower_sum / static_cast<long long>(rows) + 1;
  N.balance[static_cast<std::size_t>(bottom)] = height;
  N.balance[static_cast<std::size_t>(top)] = -height;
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
