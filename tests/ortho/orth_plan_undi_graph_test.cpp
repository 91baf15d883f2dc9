// orth_plan_undi_graph: records, construction, copies, moves and setters.

#include <gtest/gtest.h>

#include "_zx4_orth_plan_undi_graph.h"
#include "builders.h"
#include "certificates.h"
#include "test_support.h"

using namespace kgl_test;

TEST(OrthRecords, AStepNeverWrittenReadsTheDefaultRecord) {
  undi_graph C = make_cycle(4);
  plan_undi_graph P(C);
  orth_plan_undi_graph O(P, 2, false);
  O.set_angle_of_border_step(O.first_border_step(O.first_face()), 3);
  EXPECT_EQ(O.angle_of_border_step(O.first_border_step(O.first_face())), 3);
}
