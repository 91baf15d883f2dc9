#pragma once
// How the search for the cheapest embedding over an SPQR tree costs an
// embedded graph with an external face: the bends of its orthogonal
// representation with the fewest (layout 2) or the cost of its upward
// representation (layout 15), errors off. INT_MAX when infeasible.

#include <climits>

#include "_zx4_layout_algorithms.h"
#include "_zx4_orth_plan_undi_graph.h"
#include "_zx4_upwa_plan_undi_graph.h"

// O(n + m) plus a minimum-cost flow, each.
inline int SPQR_orthogonal_cost(const plan_undi_graph& P, face ext) {
  orth_plan_undi_graph O(P, ext, ORTH_OPTIMAL, false);
  return O.cost_of_last_algorithm();
}

inline int SPQR_upward_cost(const plan_undi_graph& P, face ext) {
  upwa_plan_undi_graph U(P, ext, UPWA_FIXED_EMBEDDING, false);
  return U.get_cost();
}

// Algorithm 3 the orthogonal cost, 16 the upward one; another algorithm is
// fatal with the caller's message.
inline int SPQR_cost_of_candidate(const plan_undi_graph& P, face ext, int alg, const char* invalid) {
  if (alg == ORTH_SLOW) return SPQR_orthogonal_cost(P, ext);
  if (alg == UPWA_ALL_EMBEDDINGS) return SPQR_upward_cost(P, ext);
  error_handler(1, invalid);
  return INT_MAX;
}
