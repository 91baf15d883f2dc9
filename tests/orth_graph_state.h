#pragma once
// What a caller can read of an orthogonal representation, as text: the
// embedded graph's state, then the layout's flags and every border step's
// record (angle, bends, thickness, pin number), face by face.

#include <sstream>
#include <string>

#include "_zx4_orth_plan_undi_graph.h"
#include "plan_graph_state.h"

namespace kgl_test {

// O(n + m + bends).
inline std::string orth_graph_state(const orth_plan_undi_graph& O) {
  std::ostringstream os;
  os << plan_graph_state(O);
  face ext = O.external_face();
  border_step ref = O.reference_border_step();
  os << "external " << (ext == nullptr ? -1 : O.id(ext)) << ", reference "
     << (ref == nullptr ? std::string("none") : step_text(O, ref)) << ", algorithm " << O.layout_algorithm()
     << (O.layout_is_frozen() ? " frozen" : "") << ", cost " << O.cost_of_last_algorithm() << "\n";
  os << "bend constraints:";
  for (edge e : O.edges()) os << " " << O.bend_constraint_of_edge(e);
  os << "\nsteps:\n";
  for (face f : O.all_faces()) {
    os << "  " << O.id(f) << ":";
    for (border_step s : O.border_steps(f)) {
      os << " " << step_text(O, s) << "<" << O.angle_of_border_step(s) << " ";
      for (int b : O.bends_of_border_step(s)) os << b;
      os << " t" << O.thickness_of_border_step(s) << " p" << O.pin_number_of_border_step(s) << ">";
    }
    os << "\n";
  }
  return os.str();
}

}  // namespace kgl_test
