#pragma once
// Planarization with crossing nodes: the bookkeeping of the chains that
// replace crossed edges, and the dual of an embedded graph along whose
// shortest paths edges are inserted.
//
// Throughout, S is the graph being planarized and T the planarized embedded
// graph being built. Every edge of S stands in T for a chain: one T edge when
// it is not crossed, otherwise segments joined by crossing nodes (marker 3).
// undi_graph::planarize and its core are declared with undi_graph.

#include <ostream>
#include <utility>

#include "_zx4_plan_undi_graph.h"

class crossing_manager {
 public:
  // Sized for the current nodes and edges of S, which must not change while
  // the manager lives; neither graph is owned.
  crossing_manager(undi_graph* S, plan_undi_graph* T);
  crossing_manager(const crossing_manager&) = delete;
  crossing_manager& operator=(const crossing_manager&) = delete;
  ~crossing_manager();

  // The chain of s is the single edge t. O(1).
  void set_corresponding(edge s, edge t);
  // The chain of s is the path L (fatal when empty); its ends are oriented so
  // that "first" lies at the T node of source(s). O(|L|).
  void set_corresponding(edge s, const list<edge>& L);
  void set_corresponding_node(node s, node t);  // O(1)
  // The S edge of a T edge; nil when it belongs to none. O(1) expected.
  edge corresponding_edge_in_S(edge t) const;
  node corresponding_node_in_T(node s) const;  // O(1)
  bool has_chain(edge s) const;                // O(1)
  // The end segment of s's chain at n (an end of s; fatal otherwise). O(1).
  edge get_extremal_edge(edge s, node n) const;
  // Around v in S's rotation, from s backwards to the first edge that has a
  // chain: its end segment at v, the face on its left walked from v's T node
  // (f) and its id. O(deg v).
  void next_extremal_edge(edge s, node v, face& f, int& id) const;
  // Splits the T edge t by a crossing node n (marker 3); e1 is the half at
  // source(t), e2 the half at target(t); f1 and f2 are their left faces
  // walked away from n. t's id stays on e1, or on e2 when e1's other end is a
  // crossing node; both halves join t's chain. O(1) plus t's constraints.
  void split_edge(edge t, node& n, face& f1, edge& e1, face& f2, edge& e2);
  // Diagnostic dump of both maps. O(n + m) of both graphs.
  void print(std::ostream& os) const;

 private:
  undi_graph* S_;
  plan_undi_graph* T_;
  kit::h_map<edge, edge> t_to_s_{NULL_EDGE};
  edge_array<std::pair<edge, edge>> chain_ends_;  // (first, last) per S edge
  node_array<node> node_in_t_;
};

// Replaces result by the dual of P: a node per face of P (face-list order,
// carrying the face's id) and, for every edge with two different faces, an
// edge between their nodes carrying the edge's id (P's edge order); an edge
// with the same face on both sides has none. Around a dual node the edges
// follow the reverse of the face's walk, starting at the edge made first.
// The four maps are filled: face -> dual node (built anew on P, keeping its
// default), dual node -> face, edge -> dual edge (nil for none), dual edge
// -> edge. O(n + m) up to the near-constant factor of a union-find over the
// walks.
void dual(const plan_undi_graph& P, plan_undi_graph& result, face_map<node>& face_to_node,
          node_map<face>& node_to_face, edge_map<edge>& edge_to_dual, edge_map<edge>& dual_to_edge);

// The route that a breadth-first search finds in the dual of T (built as
// dual() builds it, less the dual edges of the uncrossable edges) from a new
// node joined to the faces of `from` (in list order) to a new node joined to
// the faces of `to`: the faces it passes through and the T edges it crosses,
// without building the dual. False when `to` cannot be reached. O(total
// size of the faces searched).
bool dual_route(const plan_undi_graph& T, const list<face>& from, const list<face>& to,
                const edge_map<bool>& uncrossable, list<face>& faces, list<edge>& crossed);
