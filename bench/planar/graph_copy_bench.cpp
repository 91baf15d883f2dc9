// Copies of the graph classes along the drawing pipeline, on a dimensioned
// drawing of about 10^3 and 10^4 nodes: a random connected planar graph (a
// grid without about a third of its edges, with pendant leaves) laid out with
// the bend-minimal layout and dimensioned with algorithm 30, its compaction
// dummies removed and its bends made nodes, as node expansion receives it.
//
// Each layer is copied two ways: into a graph that already holds a copy (an
// assignment, which lets the old records go first) and by the copy
// constructor (node expansion's packings make their working copy so). The
// dime rows are the ones on the pipeline's path; the lower layers show what
// each layer adds.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "_zx4_dime_orth_plan_undi_graph.h"
#include "builders.h"
#include "ortho/laid_out.h"

namespace {

struct size_row {
  const char* label;
  int side;  // the grid's side; the leaves add about a quarter
};
const size_row sizes[] = {{"1e3", 28}, {"1e4", 89}};

const dime_orth_plan_undi_graph& source(const size_row& r) {
  static std::map<std::string, std::unique_ptr<dime_orth_plan_undi_graph>> cache;
  auto it = cache.find(r.label);
  if (it != cache.end()) return *it->second;
  const undi_graph g = kgl_test::random_planar(r.side, r.side, 4711);
  return *(cache[r.label] = kgl_test::laid_out_dime(g));
}

template <class G>
void assign(benchmark::State& state, const size_row& r) {
  const G& from = source(r);
  G to(from);
  for (auto _ : state) {
    to = from;
    benchmark::DoNotOptimize(to.number_of_edges());
  }
  state.counters["nodes"] = from.number_of_nodes();
}

template <class G>
void construct(benchmark::State& state, const size_row& r) {
  const G& from = source(r);
  for (auto _ : state) {
    auto to = std::make_unique<G>(from);
    benchmark::DoNotOptimize(to->number_of_edges());
  }
  state.counters["nodes"] = from.number_of_nodes();
}

void register_all() {
  for (const size_row& r : sizes) {
    const std::string s = r.label;
    benchmark::RegisterBenchmark(("undi/assign/" + s).c_str(), assign<undi_graph>, r)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("plan/assign/" + s).c_str(), assign<plan_undi_graph>, r)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("orth/assign/" + s).c_str(), assign<orth_plan_undi_graph>, r)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("dime/assign/" + s).c_str(), assign<dime_orth_plan_undi_graph>, r)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("dime/construct/" + s).c_str(), construct<dime_orth_plan_undi_graph>, r)
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
