// orth_plan_undi_graph: the text prints of the representation.

#include <iostream>

#include "_zx4_orth_plan_undi_graph.h"

// Writes the orthogonal representation as text. Modes 0 and 1 go to the planar base print, and
// mode 2 prints each face on its own line. Mode 4 does both, with the constraint list in between,
// and any other mode prints nothing. Each face line gives, for every border step, its start node,
// the letter of its start corner and its bends.
void orth_plan_undi_graph::print(int mode, std::ostream& os) const {
  switch (mode) {
    case 0:
    case 1:
      plan_undi_graph::print(mode, os);
      break;
    case 2:
      for (face f : all_faces()) {
        os << "\n" << std::flush;
        print(f, os);
      }
      break;
    case 4:
      plan_undi_graph::print(0, os);
      plan_undi_graph::print(1, os);
      os << "\nconstraint list : ";
      print_constraints(std::cout);
      print(2, os);
      break;
    default:
      break;
  }
}

void orth_plan_undi_graph::print(face f, std::ostream& os) const {
  os << "<" << id(f) << ">" << (f == external_face_ ? " ext : " : " int : ");
  for (border_step s : f->border_steps) {
    // Node names go where the base graph prints them by default.
    undi_graph::print(start_node(s));
    os << angle_letter(angle_of_border_step(cyclic_pred_border_step(s)));
    os << " -";
    const list<int>& bends = border_step_info(s).bends;
    if (bends.empty()) os << "-";
    // Bend code 1 prints L and any other code prints R, so bends {1,0} give -LR- and no bends give
    // ---.
    for (int b : bends) os << (b == 1 ? "L" : "R");
    os << "- ";
  }
}

// Codes count quarter turns: 0 is S, 1 (90 degrees) is R, 2 is -, 3 is L and 4 is B, and any other
// code prints nothing.
const char* orth_plan_undi_graph::angle_letter(int code) {
  switch (code) {
    case 0:
      return "S";
    case 1:
      return "R";
    case 2:
      return "-";
    case 3:
      return "L";
    case 4:
      return "B";
    default:
      return "";
  }
}
