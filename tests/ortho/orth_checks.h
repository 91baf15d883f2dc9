#pragma once
// Helpers shared by the suites of the orthogonal representation.

#include <vector>

#include "_zx4_orth_plan_undi_graph.h"

namespace orth_test {

// The step of the edge between the nodes of ids a and b that leaves a.
inline border_step step(const orth_plan_undi_graph& O, int a, int b) {
  const node v = O.find_node(a);
  return O.border_step_moving_along_edge(O.find_edge_between(v, O.find_node(b)), v);
}

// The bend codes of a turn count: n > 0 right bends, n < 0 left bends.
inline list<int> turns(int n) {
  list<int> L;
  for (int i = 0; i < n; ++i) L.append(0);
  for (int i = 0; i < -n; ++i) L.append(1);
  return L;
}

// The first step of face f that stops at v.
inline border_step arriving(const orth_plan_undi_graph& O, face f, node v) {
  for (border_step s : O.border_steps(f))
    if (O.stop_node(s) == v) return s;
  return NULL_BORDER_STEP;
}

// The step of e that stops at v.
inline border_step arriving(const plan_undi_graph& P, edge e, node v) {
  return P.border_step_moving_along_edge(e, P.opposite(v, e));
}

// The bends of step s, in order.
inline std::vector<int> bends(const orth_plan_undi_graph& O, border_step s) {
  return O.bends_of_border_step(s).to_vector();
}

// The face of P other than f, for graphs of two faces.
template <class Plan>
face other_face(const Plan& P, face f) {
  for (face g : P.all_faces())
    if (g != f) return g;
  return NULL_FACE;
}

}  // namespace orth_test
