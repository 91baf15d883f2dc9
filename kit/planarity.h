#pragma once
// Planarity test with embedding.

#include "kit/graph.h"

namespace kit {

// Answers whether g is planar. When it is and embed is true, every node's
// adjacency list is reordered into the cyclic order of one planar embedding,
// with the same orientation at every node. Parallel edges and loops are
// accepted. Deterministic for a given graph (node, edge and adjacency order).
// Boyer-Myrvold, O(n + m).
bool planar(graph& g, bool embed = true);

}  // namespace kit
