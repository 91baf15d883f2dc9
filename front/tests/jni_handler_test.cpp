// The exports linked into one program with the toolkit, which the program
// uses as well on threads of its own: the handler an export installs for its
// fatal errors must not reach those threads.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "_zx4_undi_graph.h"
#include "fake_jni.h"
#include "test_support.h"

namespace {

using namespace fake_jni;

// The program's own threads keep the process-wide handler while an export,
// stopped in a callback on another thread, has its own in place.
TEST(JniHandler, AnExportsHandlerStaysOnItsThread) {
  kgl_test::throwing_handler process_wide;
  kgl_test::step_gate gate;

  testing::internal::CaptureStdout();
  std::vector<std::string> violations;
  std::string pending;
  std::thread drawing([&] {
    fake_env env;
    Java_kestrova_wyn_KestrovaGraphLibrary_initGraph(&env, nullptr);
    for (int i = 0; i < 4; ++i) Java_kestrova_wyn_KestrovaGraphLibrary_insertNode(&env, nullptr, 2, 2);
    for (int i = 0; i < 4; ++i)
      Java_kestrova_wyn_KestrovaGraphLibrary_insertEdge(&env, nullptr, i, (i + 1) % 4, 0);
    Java_kestrova_wyn_KestrovaGraphLibrary_computeDrawing(&env, nullptr);
    fake_class& c = env.class_named("Waiting");
    c.methods[{"setXY", "(DD)V"}].body = [&](fake_env&, fake_object&, va_list) -> jint {
      gate.advance(1);
      gate.wait_for(2);
      return 0;
    };
    Java_kestrova_wyn_KestrovaGraphLibrary_getNodeCoordinate(&env, nullptr, 0,
                                                             as_jobject(env.make_object(c)));
    pending = env.pending_class();
    Java_kestrova_wyn_KestrovaGraphLibrary_deleteGraph(&env, nullptr);
    violations = env.violations;
  });

  gate.wait_for(1);
  std::string caught;
  try {
    undi_graph g;
    g.new_node(-5);
  } catch (const kgl_test::fatal_error& e) {
    caught = e.what();
  } catch (const std::exception& e) {
    caught = std::string("another handler: ") + e.what();
  }
  gate.advance(2);
  drawing.join();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(caught, "undi_graph::assign_id(node) : illegal id.");
  EXPECT_EQ(pending, "");
  EXPECT_TRUE(violations.empty());
}

}  // namespace
