// dime_orth_plan_undi_graph: the text prints of the representation.

#include <iostream>

#include "_zx4_dime_orth_plan_undi_graph.h"

namespace {

// Gives the bracketed letter of a heading; any other value, such as no heading, gives an empty
// tag, so the step prints without one.
const char* heading_tag(heading_type h) {
  switch (h) {
    case NORTH:
      return "(N)";
    case EAST:
      return "(E)";
    case SOUTH:
      return "(S)";
    case WEST:
      return "(W)";
    default:
      return "";
  }
}

}  // namespace

// Modes 0 and 1 are the orthogonal graph's own prints, 2 prints every face on its own line, 3
// prints every edge with its end positions and stored bend points, and 4 prints all of these in
// that order; other modes print nothing.
void dime_orth_plan_undi_graph::print(int mode, std::ostream& os) const {
  switch (mode) {
    case 0:
    case 1:
      orth_plan_undi_graph::print(mode, os);
      break;
    case 2:
      for (face f : all_faces()) {
        os << "\n" << std::flush;
        print(f, os);
      }
      break;
    case 3:
      os << "\n";
      for (edge e : edges()) {
        os << "\n";
        // Edge names go where the base graph prints them by default.
        undi_graph::print(e);
        os << " : ";
        undi_graph::print(source(e), os) << std::flush;
        os << " " << position_of_node(source(e)) << " - ";
        for (const point& p : stored_bends(e)) os << " " << p;
        os << " - " << position_of_node(target(e)) << " ";
        undi_graph::print(target(e), os) << std::flush;
      }
      break;
    case 4:
      orth_plan_undi_graph::print(0, os);
      orth_plan_undi_graph::print(1, os);
      print(2, os);
      print(3, os);
      break;
    default:
      break;
  }
  os << std::flush;
}

void dime_orth_plan_undi_graph::print(face f, std::ostream& os) const {
  os << "<" << id(f) << ">" << (f == external_face() ? " ext : " : " int : ");
  for (border_step s : f->border_steps) {
    undi_graph::print(start_node(s), std::cout) << std::flush;
    // A step's stored angle is the corner at its stop node, so the predecessor's angle is the
    // corner where this step starts.
    os << angle_letter(angle_of_border_step(cyclic_pred_border_step(s)));
    os << heading_tag(initial_heading_of_border_step(s));
    os << " -";
    const list<int>& bends = border_step_info(s).bends;
    if (bends.empty()) os << "-";
    // A bend of 1 prints as L, any other value as R; a step without bends shows "---".
    for (int b : bends) os << (b == 1 ? "L" : "R");
    os << "- ";
  }
  os << std::flush;
}
