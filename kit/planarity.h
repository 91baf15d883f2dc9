#pragma once
// Planarity test with embedding.

#include <utility>
#include <vector>

#include "kit/graph.h"

namespace kit {

// Answers whether g is planar. When it is and embed is true, every node's
// adjacency ring is reordered into the cyclic order of one planar embedding,
// with the same orientation at every node: tracing faces by "after arriving
// at w along e, leave along the cyclic successor of e's entry at w" yields
// n - m + f = 1 + c (c connected components). When it is not, g is left as it
// was.
//
// Parallel edges and loops are accepted. The edges between two nodes stand
// next to each other (in reverse order at the two ends) and the k-th edge
// (v, w) stands next to the k-th edge (w, v), so that in a graph made
// bidirected by graph::make_bidirected the out-edges alone describe the same
// embedding. A loop's two entries stand next to each other, before the other
// entries of its node. Deterministic for a given graph (node, edge and
// adjacency order). Boyer-Myrvold planarity test (Boost.Graph's, with the
// walkdown replaced in planarity.cpp to drop two repeated walks), O(n + m).
// A build with Boost's own walkdown (a Boost release the replacement is not
// written for, or KGL_BOOST_WALKDOWN) gives the same answers and embeddings,
// in quadratic time on some graphs.
bool planar(graph& g, bool embed = true);

// Planarity alone of a multigraph given by its edges over the nodes
// 0 .. n-1, for callers that ask many times about graphs held as edge lists
// (a planar subgraph grown edge by edge). The question is decided on the
// kernel: nodes of degree at most one are taken off, a node of degree two is
// replaced by an edge between its neighbours, and loops go; none of this
// changes planarity. What is left has minimum degree three, and is small
// when the graph is little more than a tree, so that a test costs mostly
// the linear reduction. The work space lives between tests. An end outside
// 0 .. n-1 is fatal. O(n + m) per test: the reduction, then planar() on
// the kernel.
class kernel_planarity {
 public:
  bool planar(int n, const std::vector<std::pair<int, int>>& edges);

 private:
  int other(int e, int v) const;
  void lower(int w, int by);

  std::vector<std::pair<int, int>> ends_;
  std::vector<char> alive_, gone_;
  std::vector<std::vector<int>> adj_;
  std::vector<int> deg_, queue_;
  std::vector<node> node_of_;
};

}  // namespace kit
