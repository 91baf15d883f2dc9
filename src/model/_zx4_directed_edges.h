#pragma once
// The directed edges of a graph as an adjacency for kit::dfs.

#include "_zx4_undi_graph.h"

// The leaving edges of every node in their list's order, or the entering
// edges when Backward.
template <bool Backward>
struct directed_edges {
  undi_graph* g;
  using cursor = edge;
  edge first(node v) const { return Backward ? g->first_in_edge(v) : g->first_out_edge(v); }
  bool at_end(edge c, node) const { return c == NULL_EDGE; }
  edge edge_at(edge c, node) const { return c; }
  void advance(edge& c, node v) const { c = Backward ? g->in_succ(c, v) : g->out_succ(c, v); }
};
using leaving_edges = directed_edges<false>;
using entering_edges = directed_edges<true>;
