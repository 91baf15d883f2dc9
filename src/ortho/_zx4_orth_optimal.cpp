// orth_plan_undi_graph: the bend-minimal layout of the fixed embedding.

#include <climits>

#include "_zx4_orth_plan_undi_graph.h"

// Placeholder until the flow network is in: every step is reset and no
// representation is found.
int orth_plan_undi_graph::optimal_orth_for_fixed_embedding() {
  for (face f : all_faces())
    for (border_step s : f->border_steps) reset_border_step_info(s);
  return INT_MAX;
}
