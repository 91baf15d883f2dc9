#pragma once
// The records of the search for the cheapest embedding over an SPQR tree
// (SPQR_tree::find_optimal_embedding and its bounds).
//
// The search costs every candidate embedding by building its orthogonal or
// upward representation, so its members are defined in src/ortho
// (_zx4_SPQR_search.cpp, the branch and bound; _zx4_SPQR_bounds.cpp, the
// lower bounds); these records name nothing beyond the model.

#include <climits>

#include "_zx4_undi_graph.h"
#include "kit/containers.h"

// The search's parameters; passed by value, the search changes only its copy.
struct SPQR_search_parameters {
  int reference_edge_id = -1;       // the start edge; -1 the first edge
  bool all_reference_edges = true;  // every edge as reference edge in turn
  bool verbose = false;             // progress texts on standard output
  bool refine_R_bounds = true;      // costs R skeletons with paths (algorithm 3)
  bool reserved_flag = true;        // read by nothing
  int random_first_completion = 0;  // the empty assignment completed at random
  int random_completion = 0;        // partial assignments completed at random
  int upper_bound_tries = 25;       // tries of the first total upper bound
  int extraction_limit = 0;         // 0 none; else the extractions of the whole search
  int upper_bound_frequency = 0;    // 0: an upper bound per extraction
};

// { -1, 1, 0, 1, 1, 0, 0, 25, 0, 0 }: what the slow layouts pass.
extern const SPQR_search_parameters SPQR_default_search_parameters;

// Counts of a search. They are kept in 64 bits and saturate, so no search
// overflows them.
struct SPQR_search_statistics {
  long long search_tree_nodes = 0;      // assignments of every local search tree
  long long pruned_nodes = 0;           // assignments below the discarded ones
  long long extracted_assignments = 0;  // taken from the search queue
  long long cut_assignments = 0;        // discarded by their lower bound
  // Level i: the assignments in the search subtree of one that leaves the
  // last i + 1 nodes of the status order open (rewritten per local search).
  kit::h_map<int, long long> subtree_sizes;
};

// The pole-to-pole paths through the pertinent graph of a tree node seen from
// its father; the edges belong to the graph the tree was built from.
struct struct_pertinent_paths {
  list<edge> switch_path_0;  // fewest direction switches, direction 0 (algorithm 16)
  list<edge> switch_path_1;  // the same with direction 1
  list<edge> shortest_path;  // fewest edges (algorithm 3)
  int switches_0 = 0;        // switches of switch_path_0 (INT_MAX for algorithm 3)
  int switches_1 = 0;        // switches of switch_path_1 (INT_MAX for algorithm 3)
  int selected_path = 0;     // 0 switch_path_0, 1 switch_path_1, 2 shortest_path
};

// Tables indexed by an ordered pair of tree nodes; an entry never written
// reads 0 (or empty). Only pairs of neighbours are ever written, so they take
// memory in the number of tree edges.
template <class T>
using SPQR_node_pair_table = kit::node_matrix<T>;

// a + b for non-negative costs, INT_MAX when either is INT_MAX or the sum
// does not fit.
inline int SPQR_saturating_sum(int a, int b) {
  if (a == INT_MAX || b == INT_MAX) return INT_MAX;
  const long long s = static_cast<long long>(a) + b;
  return s >= INT_MAX ? INT_MAX : static_cast<int>(s);
}
