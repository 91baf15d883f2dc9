#pragma once
// The flow network of the bend-minimal orthogonal layout
// (orth_plan_undi_graph::optimal_orth_for_fixed_embedding), as plain arrays
// for mcf::solve. The layout builds it and reads the flow back; the
// benchmarks hand the same arrays to other solvers.
//
// Network nodes: the graph's nodes in node order (supply 4 - degree), then
// its faces in face order (4 - k for an internal face of k border steps,
// -(k + 4) for the external face). A unit of flow stands for a quarter turn:
//   angle arc  node -> face   the angle at the node in the face beyond 90
//                             degrees (flow q: q + 1 quarter turns);
//   zero arc   face -> node   one quarter taken from the angle between an
//                             edge p and its successor e at the node: p bends
//                             away from e right after the node (cost 1), so
//                             that the angle may close to 0 degrees; a
//                             free angle at a crossing node (marker 3) has
//                             none, so the crossing keeps its four sides;
//   bend arc   face -> face   bends on an edge between the two faces, a right
//                             turn in the tail face's walk (cost 1, or 0 when
//                             one of the edges may bend freely).

#include <vector>

#include "_zx4_min_cost_flow.h"
#include "_zx4_orth_plan_undi_graph.h"

namespace orth_network {

// A fixed angle: degrees (0, 90, 180, 270, 360), free, or an angle code out of range.
inline constexpr int free_angle = -1;
inline constexpr int invalid_angle = -2;

// What the graph's constraints ask of the layout.
struct requests {
  // Per edge, the end from whose side its bends are read, or none.
  edge_array<node> direction;
  // Per border step, the fixed angle at its start node in its face, between
  // the edge before it around that node and its own edge.
  border_step_array<int> fixed_angle;
};

enum class arc_kind : unsigned char { bend, angle, zero };

struct network {
  int graph_nodes = 0;  // network nodes 0 .. graph_nodes - 1 stand for the graph's nodes
  int nodes = 0;
  std::vector<long long> balance;
  std::vector<mcf::arc> arcs;
  // Per arc, in creation order: its kind and the step it acts on: for an
  // angle arc, the step that arrives at the node before the angle (which
  // holds the angle); for a zero arc, the step of the bending edge that
  // leaves the node; for a bend arc, the step in the tail face whose edge
  // made the arc.
  std::vector<arc_kind> kind;
  std::vector<border_step> step;
  // Per border step s, the index of the ordered pair (face of s, face of the
  // opposite step); per pair, its bend arc or -1.
  border_step_array<int> pair_of_step;
  std::vector<int> bend_arc_of_pair;
};

// The bend directions and fixed angles of G's constraints, in list order (a
// later angle on the same step replaces an earlier one). Fatal when two
// directions collide on one edge. O(n + m + constraints).
requests read_constraints(const orth_plan_undi_graph& G);

// The network of G with its stored bend constraints and external face. Fatal
// for an invalid fixed angle. O(n + m): the one arc per ordered pair of faces
// is found through a dense index of the pairs, not by a search.
network build(const orth_plan_undi_graph& G, const requests& R);

// What a flow of N makes of G's records. Every bend list comes out as right
// turns first, then left turns: a zero arc's bend is the first right turn of
// its edge leaving its node (so the last left turn seen from the other end),
// and turns between faces lie in between; so a step's right turns and those
// of its opposite step give its list.
struct shape {
  border_step_array<int> angle;        // angle code at the step's stop node
  border_step_array<int> right_turns;  // the step's bends of code 0
};

// Reads any feasible flow of N, and every flow of least cost into a valid
// representation: an angle gets q + 1 - z quarter turns from the flows q of
// its angle arc and z of its zero arc; a bend arc's flow goes to one edge
// between its faces that may bend that way. O(n + m).
shape read_flow(const orth_plan_undi_graph& G, const requests& R, const network& N,
                const std::vector<long long>& flow);

}  // namespace orth_network
