// The slow orthogonal layout's search for the cheapest embedding against the
// optimal layout on the input's own embedding (layout algorithm 2), on random
// biconnected embedded graphs: time, bends of each, search-tree nodes.
//
// The search is exponential in the worst case, so every case runs in a child
// process that is stopped after KGL_SEARCH_CAP seconds (default 120); a
// stopped case reports capped = 1 and the time of the cap.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

#include "_zx4_SPQR_tree.h"
#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"

namespace {

struct outcome {
  int bends_fixed = 0;
  int bends_search = 0;
  long long tree_nodes = 0;
  long long extracted = 0;
  long long cut = 0;
  int edges = 0;
  int P_nodes = 0;
  int R_nodes = 0;
  double search_seconds = 0;
  double fixed_seconds = 0;
};

int cap_seconds() {
  const char* s = std::getenv("KGL_SEARCH_CAP");
  return s == nullptr ? 120 : std::atoi(s);
}

outcome run_case(int n, unsigned seed) {
  outcome r;
  plan_undi_graph G = kgl_test::random_biconnected(n, 30, seed);
  r.edges = G.number_of_edges();
  auto t0 = std::chrono::steady_clock::now();
  {
    orth_plan_undi_graph O(G, G.first_face(), 2, false);
    r.bends_fixed = O.cost_of_last_algorithm();
  }
  auto t1 = std::chrono::steady_clock::now();
  r.fixed_seconds = std::chrono::duration<double>(t1 - t0).count();
  SPQR_tree T(G);
  r.P_nodes = T.number_of_nodes_of_type(P_NODE);
  r.R_nodes = T.number_of_nodes_of_type(R_NODE);
  plan_undi_graph result;
  face ext;
  SPQR_search_statistics stats;
  kgl_test::seed_random(seed);
  r.bends_search = T.find_optimal_embedding(result, ext, SPQR_default_search_parameters, 3, &stats);
  r.search_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
  r.tree_nodes = stats.search_tree_nodes;
  r.extracted = stats.extracted_assignments;
  r.cut = stats.cut_assignments;
  return r;
}

// run_case in a child process, stopped after the cap; false when stopped.
bool run_capped(int n, unsigned seed, outcome& r) {
  int fd[2];
  if (pipe(fd) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(fd[0]);
    const outcome o = run_case(n, seed);
    ssize_t w = write(fd[1], &o, sizeof o);
    _exit(w == static_cast<ssize_t>(sizeof o) ? 0 : 1);
  }
  close(fd[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(cap_seconds());
  int status = 0;
  bool done = false;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(child, &status, WNOHANG) == child) {
      done = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!done) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    close(fd[0]);
    return false;
  }
  const bool ok = read(fd[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
  close(fd[0]);
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_SlowLayoutSearch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const unsigned seed = static_cast<unsigned>(state.range(1));
  outcome r;
  bool finished = false;
  for (auto _ : state) {
    finished = run_capped(n, seed, r);
    state.SetIterationTime(finished ? r.search_seconds : cap_seconds());
  }
  state.counters["capped"] = finished ? 0 : 1;
  if (!finished) return;
  state.counters["edges"] = r.edges;
  state.counters["P"] = r.P_nodes;
  state.counters["R"] = r.R_nodes;
  state.counters["bends_alg2"] = r.bends_fixed;
  state.counters["bends_alg3"] = r.bends_search == INT_MAX ? -1 : r.bends_search;
  state.counters["alg2_ms"] = r.fixed_seconds * 1000;
  state.counters["tree_nodes"] = static_cast<double>(r.tree_nodes);
  state.counters["extracted"] = static_cast<double>(r.extracted);
  state.counters["cut"] = static_cast<double>(r.cut);
}
BENCHMARK(BM_SlowLayoutSearch)
    ->ArgsProduct({{20, 50, 70, 100, 200}, {1, 2, 3}})
    ->ArgNames({"n", "seed"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
