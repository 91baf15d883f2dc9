#pragma once
// What a caller can read of an embedded graph, as text: the base graph's
// state, then every face with its id and its walk of border steps. Equal
// texts before and after a refused call mean the call left the graph as it
// was, its face handles included (a face rebuilt under the same id shows as
// a different address only to a test that keeps handles; compare those too).

#include <sstream>
#include <string>

#include "_zx4_plan_undi_graph.h"
#include "graph_state.h"

namespace kgl_test {

// One border step: the edge's id and the id of the node it leaves.
inline std::string step_text(const plan_undi_graph& P, border_step s) {
  std::ostringstream os;
  os << P.id(P.owner_edge(s)) << "@" << P.id(P.start_node(s));
  return os.str();
}

// Faces in order, each with its walk; the crossing count. O(n + m).
inline std::string plan_graph_state(const plan_undi_graph& P) {
  std::ostringstream os;
  os << base_graph_state(P);
  os << "max face id " << P.get_max_face_id() << ", crossings " << P.number_of_crossings() << "\n";
  os << "faces " << P.number_of_faces() << ":\n";
  for (face f : P.all_faces()) {
    os << "  " << P.id(f) << ":";
    for (border_step s : P.border_steps(f)) {
      os << " " << step_text(P, s);
      if (P.owner_face(s) != f) os << "(in another face)";
    }
    if (P.find_face(P.id(f)) != f) os << " (not found by id)";
    os << "\n";
  }
  return os.str();
}

}  // namespace kgl_test
