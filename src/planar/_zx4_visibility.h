#pragma once
// Visibility representations of embedded graphs: every node a horizontal
// segment, every edge a vertical segment joining the segments of its ends.
// The operations that compute them are members of plan_undi_graph
// (make_dual_for_visibility, compute_visibility_representation,
// find_vertical_lengths), defined in _zx4_visibility.cpp.
//
// Coordinates are small non-negative integer levels; y grows from the source
// s towards the sink t.

#include "_zx4_plan_undi_graph.h"

// The segment of a node or of an edge, three ints in this order.
struct visibility_segment {
  // Node: x-min. Edge: y-min, the y of the edge's start.
  int low = 0;
  // Node: x-max. Edge: y-max, the y of the edge's stop.
  int high = 0;
  // Node: its y. Edge: its x.
  int fixed = 0;
};

inline bool operator==(const visibility_segment& a, const visibility_segment& b) {
  return a.low == b.low && a.high == b.high && a.fixed == b.fixed;
}
inline bool operator!=(const visibility_segment& a, const visibility_segment& b) { return !(a == b); }

// compute_visibility_representation with the st edge e_st and compaction, the
// vertical lengths taken from any flow of least cost instead of the flow
// graph's own: the same weighted total and x's, rows that may differ where
// several flows cost as much, and neither quadratic time nor overflow
// warnings on large graphs. Fatal errors as for the member (a weight of
// INT_MAX keeps its edge at length 1). O(n + m) plus mcf::solve (successive
// shortest paths, Dijkstra's method on reduced costs) on the dual.
void compute_least_cost_visibility_representation(plan_undi_graph& g,
                                                  node_array<visibility_segment>& node_seg,
                                                  edge_array<visibility_segment>& edge_seg, edge e_st,
                                                  edge_array<int>* weights);
