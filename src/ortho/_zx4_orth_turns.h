// Turn counts of an orthogonal representation in one number per step: left
// turns minus right turns, the measure by which a face closes (+4 outside,
// -4 inside). Shared by the edits that split faces and must know how a part
// of a face turns without walking the rest of it.
#pragma once

#include "_zx4_orth_plan_undi_graph.h"

namespace orth_turns {

// The corner at a step's stop: 270 degrees +1, 360 +2, 90 -1, 0 -2, 180 and
// any other code 0.
inline int corner(int angle) {
  return angle == 3 ? 1 : angle == 4 ? 2 : angle == 1 ? -1 : angle == 0 ? -2 : 0;
}

// A step's bends: left +1, right -1.
inline int bends(const list<int>& B) {
  int n = 0;
  for (int b : B) n += b == 1 ? 1 : b == 0 ? -1 : 0;
  return n;
}

// A step's bends and the corner at its stop.
inline int step(const orth_plan_undi_graph& O, border_step s) {
  const struct_orth_border_step_info& r = O.border_step_info(s);
  return bends(r.bends) + corner(r.angle);
}

// Left minus right turns of a whole face, one walk. O(|f| + bends)
inline int of_face(const orth_plan_undi_graph& O, face f) {
  int n = 0;
  for (border_step s : f->border_steps) n += step(O, s);
  return n;
}

}  // namespace orth_turns
