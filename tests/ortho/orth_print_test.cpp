// orth_plan_undi_graph: the text prints of the representation.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "_zx4_orth_plan_undi_graph.h"
#include "_zx4_separation_pairs.h"
#include "builders.h"
#include "orth_checks.h"
#include "test_support.h"

using namespace kgl_test;

namespace {

using orth_test::step;

// The square 0-1-2-3 with every corner letter and both bend letters: the
// external (first) face walks 0 1 2 3 with stop corners 270, 360, 0, 180 and
// the bends R L on the step from 1 to 2; the internal face walks 0 3 2 1
// with stop corners 90, 90, an invalid code, 90 and the bends R L on the step
// from 2 to 1.
orth_plan_undi_graph lettered_square() {
  // local_renew gives every border step its default record; the loops below then overwrite the
  // angles and the two bend lists by hand.
  orth_plan_undi_graph O(make_cycle(4), 2, false);
  O.local_renew();
  const std::vector<int> outer = {0, 1, 2, 3}, inner = {0, 3, 2, 1};
  // Each angle code is stored on the step that ends at the corner, and the print shows it after
  // that step's end node. For example, outer code 2 on the step from 3 to 0 appears as the letter
  // after node 0.
  const int outer_angles[] = {3, 4, 0, 2}, inner_angles[] = {1, 1, 7, 1};
  for (int i = 0; i < 4; ++i) {
    O.set_angle_of_border_step(step(O, outer[i], outer[(i + 1) % 4]), outer_angles[i]);
    O.set_angle_of_border_step(step(O, inner[i], inner[(i + 1) % 4]), inner_angles[i]);
  }
  // Bend codes 0 and 1 print as R and L, so both steps show -RL-, while a step without bends shows
  // ---.
  O.set_bends_of_border_step(step(O, 1, 2), as_list({0, 1}));
  O.set_bends_of_border_step(step(O, 2, 1), as_list({0, 1}));
  return O;
}

// The corner letters read from these two lines are 90 R, 180 -, 270 L, 360 B and 0 S. The invalid
// code 7 prints no letter, which leaves two spaces before the last step's ---.
const char* const outer_line = "<0> ext : - --- L -RL- B --- S --- ";
const char* const inner_line = "<1> int : R --- R --- R -RL-  --- ";

// What print writes on the stream and on standard output.
struct printed {
  // stream holds what print wrote to its ostream argument; out holds what it wrote to standard
  // output, such as the node ids of a face walk.
  std::string stream, out;
};

template <class F>
printed capture(F&& print) {
  std::ostringstream os;
  // Capturing starts before print runs, so nothing the call writes on standard output escapes the
  // captured text.
  testing::internal::CaptureStdout();
  print(os);
  std::string out = testing::internal::GetCapturedStdout();
  return {os.str(), out};
}

}  // namespace

TEST(OrthPrint, AFaceLineWithEveryCornerAndBend) {
  const orth_plan_undi_graph O = lettered_square();
  const printed outer = capture([&](std::ostream& os) { O.print(O.first_face(), os); });
  EXPECT_EQ(outer.stream, outer_line);
  // The walk's node ids go to standard output rather than to the stream, so printing on std::cout
  // interleaves them with the letters, as the next test shows.
  EXPECT_EQ(outer.out, "(0)(1)(2)(3)");
  const printed inner = capture([&](std::ostream& os) { O.print(O.last_face(), os); });
  EXPECT_EQ(inner.stream, inner_line);
  EXPECT_EQ(inner.out, "(0)(3)(2)(1)");
}

TEST(OrthPrint, OnStandardOutputEveryFaceStandsOnOneLine) {
  const orth_plan_undi_graph O = lettered_square();
  testing::internal::CaptureStdout();
  // Mode 2 prints every face, each on its own line opened by a newline.
  O.print(2, std::cout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n<0> ext : (0)- --- (1)L -RL- (2)B --- (3)S --- "
            "\n<1> int : (0)R --- (3)R --- (2)R -RL- (1) --- ");
}

TEST(OrthPrint, Modes) {
  orth_plan_undi_graph O = lettered_square();
  // Adding a constraint makes print_constraints write something, so the constraint part of mode 4
  // is not empty.
  O.new_constraint_number_of_bends_on_edge(O.find_edge(2), ANY);
  const printed faces = capture([&](std::ostream& os) { O.print(2, os); });
  EXPECT_EQ(faces.stream, std::string("\n") + outer_line + "\n" + inner_line);
  EXPECT_EQ(faces.out, "(0)(1)(2)(3)(0)(3)(2)(1)");

  const plan_undi_graph& P = O;
  // Modes 0 and 1 print exactly what the same call through the plan_undi_graph reference prints,
  // on both channels.
  for (int mode : {0, 1}) {
    const printed base = capture([&](std::ostream& os) { P.print(mode, os); });
    const printed mine = capture([&](std::ostream& os) { O.print(mode, os); });
    EXPECT_FALSE(base.stream.empty());
    EXPECT_EQ(mine.stream, base.stream);
    EXPECT_EQ(mine.out, base.out);
  }

  const printed base0 = capture([&](std::ostream& os) { P.print(0, os); });
  const printed base1 = capture([&](std::ostream& os) { P.print(1, os); });
  const printed constraints = capture([&](std::ostream& os) { O.print_constraints(os); });
  ASSERT_FALSE(constraints.stream.empty());
  const printed all = capture([&](std::ostream& os) { O.print(4, os); });
  // Mode 4 joins base modes 0 and 1, a header on the stream, the constraint list and mode 2. The
  // constraint text itself lands on standard output, which is why it appears in out.
  EXPECT_EQ(all.stream, base0.stream + base1.stream + "\nconstraint list : " + faces.stream);
  EXPECT_EQ(all.out, base0.out + base1.out + constraints.stream + faces.out);

  // Modes other than 0, 1, 2 and 4 print nothing on either channel.
  for (int mode : {-1, 3, 5, 6}) {
    const printed none = capture([&](std::ostream& os) { O.print(mode, os); });
    EXPECT_EQ(none.stream, "");
    EXPECT_EQ(none.out, "");
  }
}

TEST(OrthPrint, AFaceWithoutStepsPrintsItsHeaderOnly) {
  orth_plan_undi_graph O = lettered_square();
  // A new face with id 7 has no border steps and is not the external face, so print writes only
  // its int header.
  const face f = O.new_face(7);
  const printed p = capture([&](std::ostream& os) { O.print(f, os); });
  EXPECT_EQ(p.stream, "<7> int : ");
  EXPECT_EQ(p.out, "");
}

TEST(OrthPrint, TheItemPrintsAreTheBaseGraphs) {
  orth_plan_undi_graph O = lettered_square();
  const plan_undi_graph& P = O;
  const constraint c = O.new_constraint_number_of_bends_on_edge(O.find_edge(1), NONE);
  // The separation pair of nodes 0 and 2, with the first face as its shared face, is printed
  // alongside the node, edge and constraint.
  separation_pair pair(O.find_node(0), O.find_node(2));
  pair.append_shared_face(O.first_face());
  std::ostringstream mine, base;
  O.print(O.find_node(3), mine);
  O.print(O.find_edge(2), mine);
  O.print(c, mine);
  O.print(&pair, mine);
  P.print(P.find_node(3), base);
  P.print(P.find_edge(2), base);
  P.print(c, base);
  P.print(&pair, base);
  EXPECT_EQ(mine.str(), base.str());
  // Here the item prints go to the given stream: node 3 prints as (3), followed by edge 2 as -2-.
  EXPECT_EQ(mine.str().substr(0, 6), "(3)-2-");
}
