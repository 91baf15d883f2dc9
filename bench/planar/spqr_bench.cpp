// The SPQR tree of random biconnected embedded graphs, the split
// decomposition under it, and rebuilding a graph from the tree.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "_zx4_SPQR_tree.h"
#include "_zx4_random.h"

namespace {

// A random biconnected embedded graph of n nodes grown from a triangle with
// a fixed seed: with probability split_percent a random edge is split by a
// node, otherwise two nodes of the face beside a random edge that are not
// consecutive on it are joined across that face.
plan_undi_graph random_biconnected(int n, int split_percent, unsigned seed) {
  random_int(0, 0);  // the first draw seeds from the clock; the srand below fixes the sequence
  std::srand(seed);
  undi_graph t;
  node a = t.new_node(), b = t.new_node(), c = t.new_node();
  t.new_edge(a, b);
  t.new_edge(b, c);
  t.new_edge(c, a);
  plan_undi_graph P(t);
  std::vector<edge> E;
  for (edge e : P.edges()) E.push_back(e);
  while (P.number_of_nodes() < n) {
    const auto k = static_cast<std::size_t>(random_int(0, static_cast<int>(E.size()) - 1));
    const edge e = E[k];
    if (random_int(1, 100) <= split_percent) {
      const node x = P.new_node(e, AUTO_ID);
      E[k] = P.first_adj_edge(x);
      E.push_back(P.adj_succ(E[k], x));
      continue;
    }
    const face f = random_int(0, 1) == 0 ? P.right_face_moving_along_edge(e, P.source(e))
                                         : P.left_face_moving_along_edge(e, P.source(e));
    std::vector<node> walk;
    for (border_step s : P.border_steps(f)) walk.push_back(P.start_node(s));
    const int len = static_cast<int>(walk.size());
    const int i = random_int(0, len - 1);
    const int j = random_int(0, len - 1);
    const int gap = (j - i + len) % len;
    if (len < 4 || gap <= 1 || gap == len - 1) continue;
    E.push_back(P.new_edge(walk[static_cast<std::size_t>(i)], walk[static_cast<std::size_t>(j)], f, AUTO_ID));
  }
  return P;
}

void BM_SPQRTree(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  plan_undi_graph G = random_biconnected(n, 40, 7);
  int tree_nodes = 0;
  for (auto _ : state) {
    SPQR_tree T(G);
    tree_nodes = T.number_of_nodes();
    benchmark::DoNotOptimize(tree_nodes);
  }
  state.counters["edges"] = G.number_of_edges();
  state.counters["tree_nodes"] = tree_nodes;
  state.SetComplexityN(n);
}
BENCHMARK(BM_SPQRTree)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity();

void BM_SplitDecomposition(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  plan_undi_graph G = random_biconnected(n, 40, 7);
  int pieces = 0;
  for (auto _ : state) {
    split_component c(G);
    list<split_component*> R = c.decompose_with_constraints();
    pieces = R.size();
    for (split_component* p : R) delete p;
  }
  state.counters["pieces"] = pieces;
  state.SetComplexityN(n);
}
BENCHMARK(BM_SplitDecomposition)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity();

// A rebuild of the whole input from the root's son, every P and R node with
// its highest status, so P nodes reverse their edges and R nodes mirror.
void rebuild_with_highest_statuses(SPQR_tree& T, benchmark::State& state) {
  node_array<int> status(T.nodes_and_edges(), 0);
  for (node v : T.nodes()) status[v] = T.get_highest_status(v);
  int edges = 0;
  for (auto _ : state) {
    undi_graph H;
    edge_map<edge> M(H.nodes_and_edges(), NULL_EDGE);
    edge ref = NULL_EDGE;
    node pole2 = NULL_NODE;
    T.build_pertinent_graph_with_statuses(H, T.first_son(T.root()), status, ref, pole2, M);
    edges = H.number_of_edges();
    benchmark::DoNotOptimize(edges);
  }
  state.counters["edges"] = edges;
}

void BM_SPQRRebuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  plan_undi_graph G = random_biconnected(n, 40, 7);
  SPQR_tree T(G);
  rebuild_with_highest_statuses(T, state);
  state.SetComplexityN(n);
}
BENCHMARK(BM_SPQRRebuild)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// A wheel is one R node whose hub has an edge per rim node: the rebuild
// places every spoke in the hub's rotation.
void BM_SPQRWheelRebuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  undi_graph w;
  const node hub = w.new_node();
  std::vector<node> rim;
  for (int i = 0; i < n; ++i) rim.push_back(w.new_node());
  for (int i = 0; i < n; ++i)
    w.new_edge(rim[static_cast<std::size_t>(i)], rim[static_cast<std::size_t>((i + 1) % n)]);
  for (node x : rim) w.new_edge(hub, x);
  plan_undi_graph G(w);
  SPQR_tree T(G);
  rebuild_with_highest_statuses(T, state);
  state.SetComplexityN(n);
}
BENCHMARK(BM_SPQRWheelRebuild)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
