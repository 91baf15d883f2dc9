// orth_plan_undi_graph: the slow layout (algorithm 3), which chooses the
// embedding before the fewest-bends layout runs on it.

#include <climits>
#include <iostream>

#include "_zx4_SPQR_search.h"
#include "_zx4_SPQR_tree.h"
#include "_zx4_layout_algorithms.h"
#include "_zx4_orth_plan_undi_graph.h"

namespace {

// Gives the diagnostic flag back however the layout ends, also when the
// error handler throws from inside it.
class diagnostic_keeper {
 public:
  explicit diagnostic_keeper(orth_plan_undi_graph& g) : g_(g), on_(g.diagnostic_output_is_enabled()) {}
  diagnostic_keeper(const diagnostic_keeper&) = delete;
  diagnostic_keeper& operator=(const diagnostic_keeper&) = delete;
  ~diagnostic_keeper() {
    if (on_)
      g_.enable_diagnostic_output();
    else
      g_.disable_diagnostic_output();
  }

 private:
  orth_plan_undi_graph& g_;
  bool on_;
};

}  // namespace

int orth_plan_undi_graph::slow_orth() {
  if (diagnostic_output_)
    std::cout << "\n\nApplying the slow-orthogonal layout algorithm ..."
              << "\n. Creating the SPQR tree ... " << std::flush;
  plan_undi_graph R;
  face fR = NULL_FACE;
  {
    SPQR_tree T(*this);
    if (diagnostic_output_)
      std::cout << "done"
                << "\n. Calculating the best embedding ... " << std::flush;
    if (T.find_optimal_embedding(R, fR, SPQR_default_search_parameters, ORTH_SLOW, nullptr) == INT_MAX)
      return INT_MAX;
  }

  if (diagnostic_output_)
    std::cout << "done"
              << "\n. Calculating the optimal orthogonal shape of the best embedding ... " << std::flush;
  int cost = INT_MAX;
  {
    const diagnostic_keeper keeper(*this);
    // The fewest-bends layout below reports nothing of its own.
    disable_diagnostic_output();

    // The rebuild starts the records over: the bend constraints are read from
    // the drawing constraints again, and the reference step, whose face is
    // gone, becomes the first step of the first face of the new embedding (as
    // after any layout chosen at construction).
    make_embedding_as(R);
    update_constraint_internal_structures();

    // The search's external face, recognised by its edges' ids.
    const int size = R.degree(fR, false);
    face ext = NULL_FACE;
    for (face f : all_faces()) {
      if (degree(f, false) != size) continue;
      bool same = true;
      for (edge e : adj_edges(f, NULL_NODE)) {
        const edge r = R.corresponding_edge(e, *this);
        if (r == NULL_EDGE || !R.edge_belongs_to_face(r, fR)) {
          same = false;
          break;
        }
      }
      if (same) {
        ext = f;
        break;
      }
    }
    if (ext == NULL_FACE) error_handler(1, "orth_plan_undi_graph::slow_orth. No external face detected");
    external_face_ = ext;

    cost = optimal_orth_for_fixed_embedding();
  }
  if (diagnostic_output_)
    std::cout << "done"
              << "\n. Algorithm completed\n"
              << std::flush;
  return cost;
}
