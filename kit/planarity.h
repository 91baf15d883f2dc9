#pragma once
// Planarity test with embedding.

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
bool planar(graph& g, bool embed = true);

}  // namespace kit
