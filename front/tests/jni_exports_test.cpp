// The JNI exports driven through a stand-in for the Java VM's interface,
// without a VM: so the sanitizers (LeakSanitizer included, which cannot scan
// a real JVM) see every path of the exports, and the stand-in checks the
// rules a VM checks with -Xcheck:jni: no call but the exception queries while
// an exception is pending, and every local reference released.

#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fake_jni.h"

namespace {

using namespace fake_jni;

// ---------------------------------------------------------------- the exports

class JniExports : public testing::Test {
 protected:
  // The library keeps its graph between calls, so each test deletes it on teardown. The next test
  // then starts with no graph, as the refusals before init expect.
  ~JniExports() override { Java_kestrova_wyn_KestrovaGraphLibrary_deleteGraph(&env, nullptr); }

  // Runs an export with standard output captured; checks the VM's rules.
  std::string run(const std::function<void()>& call) {
    // last_output keeps what the export printed, for the tests that check that a refused call
    // printed nothing.
    testing::internal::CaptureStdout();
    call();
    last_output = testing::internal::GetCapturedStdout();
    // The streamed message is evaluated only when the expectation fails, so front() is reached
    // only when a violation is recorded. local_refs is checked after every export, so a reference
    // leaked in one call fails that call rather than a later one.
    EXPECT_TRUE(env.violations.empty()) << env.violations.front();
    EXPECT_EQ(env.local_refs, 0) << "local references left";
    return last_output;
  }
  void init() {
    run([&] { Java_kestrova_wyn_KestrovaGraphLibrary_initGraph(&env, nullptr); });
  }
  jint node(jint w = 1, jint h = 1) {
    jint id = -1;
    run([&] { id = Java_kestrova_wyn_KestrovaGraphLibrary_insertNode(&env, nullptr, w, h); });
    return id;
  }
  jint edge(jint a, jint b) {
    jint id = -1;
    // The third argument is passed as 0. The first test passes 99 there and still gets the next
    // id, so that argument does not pick the id.
    run([&] { id = Java_kestrova_wyn_KestrovaGraphLibrary_insertEdge(&env, nullptr, a, b, 0); });
    return id;
  }
  std::string set_sides(jobject sides) {
    return run([&] { Java_kestrova_wyn_KestrovaGraphLibrary_setSideConstraints(&env, nullptr, sides); });
  }
  // The pending exception's class and message, cleared.
  std::pair<std::string, std::string> take_exception() {
    // Gives two empty strings when nothing is pending, so a missing exception shows as a mismatch
    // against the expected pair instead of a null dereference.
    if (env.pending == nullptr) return {};
    std::pair<std::string, std::string> r{env.pending->cls->name, env.pending->message};
    env.pending = nullptr;
    return r;
  }

  fake_env env;
  std::string last_output;
};

TEST_F(JniExports, IdsComeFromOneCounterAndEveryLineIsFlushed) {
  init();
  // Three inserts in one captured run: nodes 0 and 1, then the edge takes 2 from the same counter.
  // Each insert prints one newline-ended line.
  std::string out = run([&] {
    EXPECT_EQ(Java_kestrova_wyn_KestrovaGraphLibrary_insertNode(&env, nullptr, 4, 2), 0);
    EXPECT_EQ(Java_kestrova_wyn_KestrovaGraphLibrary_insertNode(&env, nullptr, 1, 1), 1);
    EXPECT_EQ(Java_kestrova_wyn_KestrovaGraphLibrary_insertEdge(&env, nullptr, 0, 1, 99), 2);
  });
  EXPECT_EQ(out, "inserito nodo 0\ninserito nodo 1\ninserito arco 2\n");
  // A second initGraph starts a new graph with the counter back at 0.
  init();
  EXPECT_EQ(node(), 0);
  EXPECT_EQ(env.pending, nullptr);
}

TEST_F(JniExports, RefusedCallsRaiseAndTakeNoId) {
  const std::string state = "java/lang/IllegalStateException";
  const std::string argument = "java/lang/IllegalArgumentException";
  struct {
    std::function<void()> call;
    std::string java_class, message;
  } before_init[] = {
      {[&] { node(); }, state, "insertNode: no graph, call initGraph first"},
      {[&] { edge(0, 1); }, state, "insertEdge: no graph, call initGraph first"},
      {[&] { set_sides(nullptr); }, state, "setSideConstraints: no graph, call initGraph first"},
  };
  // Before any initGraph the mutators raise IllegalStateException. take_exception clears it, so
  // the next call starts with nothing pending.
  for (auto& c : before_init) {
    c.call();
    EXPECT_EQ(take_exception(), std::make_pair(c.java_class, c.message));
  }

  init();
  EXPECT_EQ(node(), 0);
  EXPECT_EQ(node(), 1);
  struct {
    std::function<void()> call;
    std::string message;
  } bad[] = {
      {[&] { node(-1, 0); }, "insertNode: width -1 is outside 0..100000"},
      {[&] { node(0, 100001); }, "insertNode: height 100001 is outside 0..100000"},
      {[&] { node(INT32_MIN, 0); }, "insertNode: width -2147483648 is outside 0..100000"},
      {[&] { edge(0, 2); }, "insertEdge: 2 is not the id of a node"},
      {[&] { edge(-1, 0); }, "insertEdge: -1 is not the id of a node"},
      {[&] { edge(1, 1); }, "insertEdge: a loop at node 1 cannot be drawn"},
      {[&] { set_sides(nullptr); }, "setSideConstraints: the sides object is null"},
  };
  // Each refusal prints nothing and raises IllegalArgumentException naming the call and the
  // offending value. Sizes are accepted in 0..100000, and a loop is refused even at an existing
  // node.
  for (auto& c : bad) {
    c.call();
    EXPECT_EQ(last_output, "") << c.message;
    EXPECT_EQ(take_exception(), std::make_pair(argument, c.message));
  }
  // The refusals took no id: nodes 0 and 1 came before, so this edge gets 2.
  EXPECT_EQ(edge(0, 1), 2);
  EXPECT_EQ(edge(2, 0), -1);  // an edge id where a node id belongs
  EXPECT_EQ(take_exception().second, "insertEdge: 2 is not the id of a node");
  // The refused edge took no id either, so the next node gets 3.
  EXPECT_EQ(node(), 3);
}

TEST_F(JniExports, SideListsAreReadInOrderAndChecked) {
  init();
  // Nodes 0..3, then the edge takes id 4, which the bad cases below use as an id that is not a
  // node.
  for (int i = 0; i < 4; ++i) node();
  edge(0, 1);  // id 4
  std::string calls;
  sides_spec ok;
  ok.lists[0] = {1, 0};
  ok.lists[2] = {3};
  std::string out = set_sides(as_jobject(sides_object(env, ok, &calls)));
  EXPECT_EQ(env.pending, nullptr);
  // All four sizes are read before any value, then the values side by side in index order. The
  // empty sides 2 and 4 cost no value call.
  EXPECT_EQ(calls, "size 1;size 2;size 3;size 4;value 1 0;value 1 1;value 3 0;");
  EXPECT_EQ(
      out,
      "\nMY DEBUG SET CONSTRAINTS\nprima listaElement : 1\nElement : 0\n\nSeconda lista\n\nTerza lista\n"
      "Element : 3\n\nQuarta lista\nC++  : Setto i vincoli per i nodi ora");

  struct {
    std::vector<int> lists[4];
    std::string message;
  } bad[] = {
      {{{0}, {}, {}, {4}}, "setSideConstraints: side 4, index 0: 4 is not the id of a node"},
      {{{0}, {7}, {}, {}}, "setSideConstraints: side 2, index 0: 7 is not the id of a node"},
      {{{0, 2, 0}, {}, {}, {}}, "setSideConstraints: side 1, index 2: node 0 is named twice"},
      {{{0}, {}, {2}, {3, 0}}, "setSideConstraints: side 4, index 1: node 0 is named twice"},
      {{{0, 1}, {2}, {3}, {-1}}, "setSideConstraints: the sides name 5 nodes, the graph has 4"},
  };
  // Refused records print nothing. Duplicates are checked across sides, so node 0 on side 1 and
  // again at side 4 index 1 is refused there. The last case gives 5 values for 4 nodes, and the
  // count message is the one raised rather than one about the -1.
  for (auto& c : bad) {
    sides_spec s;
    for (int i = 0; i < 4; ++i) s.lists[i] = c.lists[i];
    EXPECT_EQ(set_sides(as_jobject(sides_object(env, s, nullptr))), "");
    EXPECT_EQ(take_exception(), std::make_pair(std::string("java/lang/IllegalArgumentException"), c.message));
  }
}

TEST_F(JniExports, MissingMethodsPrintTheMessageAndClearTheError) {
  init();
  node();
  // In each combination one or both lookups fail with NoSuchMethodError. The export clears it and
  // prints a line instead of raising, and no callback runs, not even the one that exists.
  for (auto [size, value] : {std::pair{false, true}, {true, false}, {false, false}}) {
    std::string calls;
    sides_spec s;
    s.lists[0] = {0};
    s.has_get_size = size;
    s.has_get_value_at = value;
    EXPECT_EQ(set_sides(as_jobject(sides_object(env, s, &calls))),
              "Non ho trovato il metodo getSize o getValueAt");
    EXPECT_EQ(env.pending, nullptr);
    EXPECT_EQ(calls, "");
  }
  // Another failure of the lookup is not ours to swallow.
  fake_class& broken = env.class_named("Broken");
  // An OutOfMemoryError from the lookup stays pending for Java, and nothing is printed.
  broken.lookup_error = "java/lang/OutOfMemoryError";
  EXPECT_EQ(set_sides(as_jobject(env.make_object(broken))), "");
  EXPECT_EQ(env.pending_class(), "java/lang/OutOfMemoryError");
  take_exception();
}

TEST_F(JniExports, AThrowingCallbackStopsTheCall) {
  init();
  for (int i = 0; i < 4; ++i) node();
  for (int side = 1; side <= 4; ++side) {
    for (bool in_size : {true, false}) {
      std::string calls;
      sides_spec s;
      s.lists[0] = {0};
      s.lists[1] = {1};
      s.lists[2] = {2};
      s.lists[3] = {3};
      (in_size ? s.size_throw_at : s.value_throw_at) = side;
      EXPECT_EQ(set_sides(as_jobject(sides_object(env, s, &calls))), "");
      ASSERT_EQ(env.pending_class(), "Boom");
      EXPECT_EQ(env.pending->message, in_size ? "getSize" : "getValueAt");
      take_exception();
      // Nothing is called back after the throw.
      std::string last =
          in_size ? "size " + std::to_string(side) + ";" : "value " + std::to_string(side) + " 0;";
      // For example, a throw in getValueAt on side 3 leaves calls ending in "value 3 0;", the one
      // value of side 3.
      EXPECT_EQ(calls.substr(calls.size() - last.size()), last);
    }
  }
  // None of the eight failed calls took an id: nodes 0..3 exist, so the next is 4.
  EXPECT_EQ(node(), 4);
}

class JniDrawing : public JniExports {
 protected:
  void compute() {
    run([&] { Java_kestrova_wyn_KestrovaGraphLibrary_computeDrawing(&env, nullptr); });
  }
  std::string node_at(jint id, jobject t) {
    return run([&] { Java_kestrova_wyn_KestrovaGraphLibrary_getNodeCoordinate(&env, nullptr, id, t); });
  }
  std::string edge_at(jint id, jobject t) {
    return run([&] { Java_kestrova_wyn_KestrovaGraphLibrary_getEdgeCoordinate(&env, nullptr, id, t); });
  }
  std::string border_of(jobject t) {
    return run([&] { Java_kestrova_wyn_KestrovaGraphLibrary_getBorderEdgesId(&env, nullptr, t); });
  }
  std::string sides_of(jint id, jobject t) {
    return run(
        [&] { Java_kestrova_wyn_KestrovaGraphLibrary_getSideAdiacentNodeToArea(&env, nullptr, id, t); });
  }
  // A 4-cycle 0..3 with edges 4..7, node 0 on the north side.
  void square() {
    init();
    for (int i = 0; i < 4; ++i) node(2, 2);
    for (int i = 0; i < 4; ++i) edge(i, (i + 1) % 4);
    sides_spec s;
    s.lists[0] = {0};
    // Only node 0 is named, on the north side. The other three nodes are on no side.
    set_sides(as_jobject(sides_object(env, s, nullptr)));
    compute();
    // The streamed take_exception runs only on failure, and then shows the cause.
    ASSERT_EQ(env.pending, nullptr) << take_exception().second;
  }
};

TEST_F(JniDrawing, CallsOutOfOrderAndBadGraphsAreRefused) {
  const std::string state = "java/lang/IllegalStateException";
  std::vector<std::string> calls;
  jobject t = as_jobject(target_object(env, &calls));
  struct {
    std::function<void()> call;
    std::string message;
  } no_drawer[] = {
      {[&] { compute(); }, "computeDrawing: no graph, call initGraph first"},
      {[&] { node_at(0, t); }, "getNodeCoordinate: no graph, call initGraph first"},
      {[&] { border_of(t); }, "getBorderEdgesId: no graph, call initGraph first"},
  };
  for (auto& c : no_drawer) {
    c.call();
    EXPECT_EQ(take_exception(), std::make_pair(state, c.message));
  }
  init();
  // The graph checks come in this order: an empty graph is refused first. One node is connected
  // but has no edges. Two lone nodes fail on connectivity before the edge check is reached.
  compute();
  EXPECT_EQ(take_exception(), std::make_pair(state, std::string("computeDrawing: the graph is empty")));
  node();
  compute();
  EXPECT_EQ(take_exception(), std::make_pair(state, std::string("computeDrawing: the graph has no edges")));
  node();
  compute();
  EXPECT_EQ(take_exception(),
            std::make_pair(state, std::string("computeDrawing: the graph is not connected")));
  std::pair<const char*, std::function<void()>> getters[] = {
      {"getNodeCoordinate", [&] { node_at(0, t); }},
      {"getEdgeCoordinate", [&] { edge_at(0, t); }},
      {"getBorderEdgesId", [&] { border_of(t); }},
      {"getSideAdiacentNodeToArea", [&] { sides_of(0, t); }},
  };
  // Every failed computeDrawing leaves no drawing, so each reader prints nothing and raises
  // IllegalStateException.
  for (auto& [name, call] : getters) {
    call();
    EXPECT_EQ(last_output, "");
    EXPECT_EQ(take_exception(),
              std::make_pair(state, std::string(name) + ": no drawing, call computeDrawing first"));
  }
  // Comparing env.calls around getGraphBoundingBox shows that it makes no guarded JNI call, raises
  // nothing and calls nothing on the target.
  int before = env.calls;
  run([&] { Java_kestrova_wyn_KestrovaGraphLibrary_getGraphBoundingBox(&env, nullptr, t); });
  EXPECT_EQ(env.calls, before);
  EXPECT_EQ(env.pending, nullptr);
  EXPECT_TRUE(calls.empty());
}

TEST_F(JniDrawing, ReadersHandTheDrawingToTheCallbacks) {
  square();
  std::vector<std::string> calls;
  jobject t = as_jobject(target_object(env, &calls));
  // One setXY for the node's centre, and no output.
  EXPECT_EQ(node_at(1, t), "");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind("setXY ", 0), 0u);
  calls.clear();
  // Edge 5 joins nodes 1 and 2.
  edge_at(5, t);
  EXPECT_EQ(calls.size(), 2u) << "a square's edge has no bend";
  for (auto& c : calls) EXPECT_EQ(c.rfind("insertNewCoord ", 0), 0u);
  calls.clear();
  // The square's frame gives five border ids. The printed line lists them in the order they were
  // handed to addInt.
  std::string out = border_of(t);
  ASSERT_EQ(calls.size(), 5u);
  std::string expected = "border frame edges id's: ";
  for (auto& c : calls) expected += " " + c.substr(std::string("addInt ").size());
  EXPECT_EQ(out, expected + "\n");
  calls.clear();
  out = sides_of(0, t);
  EXPECT_EQ(out.rfind(" getSideAdiacentNodeToArea(0)\n", 0), 0u) << out;
  // One insertValue per side code. The last character of each entry is the side digit, and the
  // codes come in ascending order.
  ASSERT_EQ(calls.size(), 4u);
  std::string codes;
  for (auto& c : calls) codes += c.back();
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end())) << codes;
  EXPECT_EQ(env.pending, nullptr);
}

// The widest area the Java side can ask for that cannot be drawn, as a
// caller met it: 21,500 leaves of the largest width on the north side need
// a frame of 2,150,021,501 units. computeDrawing refuses it with the cause,
// before any work; there is then no drawing to read, as after any failed
// computeDrawing, and the library draws on.
TEST_F(JniDrawing, SidesBeyondTheCoordinateRangeRaiseTheCause) {
  const int leaves = 21500;
  init();
  run([&] {
    // All 43,001 inserts run in one run call, so their output is captured once and the
    // local-reference check runs once.
    Java_kestrova_wyn_KestrovaGraphLibrary_insertNode(&env, nullptr, 1, 1);
    for (int i = 1; i <= leaves; ++i)
      Java_kestrova_wyn_KestrovaGraphLibrary_insertNode(&env, nullptr, 100000, 1);
    for (int i = 1; i <= leaves; ++i)
      Java_kestrova_wyn_KestrovaGraphLibrary_insertEdge(&env, nullptr, 0, i, 0);
  });
  ASSERT_EQ(env.pending, nullptr) << take_exception().second;
  sides_spec s;
  // Leaves 1..21500 all go on the north side. The record is accepted; the size problem only shows
  // in computeDrawing.
  for (int i = 1; i <= leaves; ++i) s.lists[0].push_back(i);
  set_sides(as_jobject(sides_object(env, s, nullptr)));
  ASSERT_EQ(env.pending, nullptr) << take_exception().second;
  compute();
  EXPECT_EQ(take_exception(),
            std::make_pair(std::string("java/lang/RuntimeException"),
                           std::string("OspfDrawer::computeDrawing : the node sizes do not fit "
                                       "the coordinate range: the north side needs "
                                       "2150021501 units, 2147482645 at most")));
  std::vector<std::string> calls;
  jobject t = as_jobject(target_object(env, &calls));
  node_at(0, t);
  EXPECT_EQ(take_exception(),
            std::make_pair(std::string("java/lang/IllegalStateException"),
                           std::string("getNodeCoordinate: no drawing, call computeDrawing first")));
  square();
  node_at(1, t);
  EXPECT_EQ(env.pending, nullptr);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind("setXY ", 0), 0u);
}

TEST_F(JniDrawing, BadIdsNullAndMethodLessTargets) {
  square();
  const std::string argument = "java/lang/IllegalArgumentException";
  std::vector<std::string> calls;
  jobject t = as_jobject(target_object(env, &calls));
  struct {
    std::function<void()> call;
    std::string message;
  } bad[] = {
      {[&] { node_at(-1, t); }, "getNodeCoordinate: -1 is not the id of a node of the drawing"},
      {[&] { node_at(1000, t); }, "getNodeCoordinate: 1000 is not the id of a node of the drawing"},
      {[&] { edge_at(0, t); }, "getEdgeCoordinate: 0 is not the id of an edge of the drawing"},
      {[&] { edge_at(INT32_MAX, t); },
       "getEdgeCoordinate: 2147483647 is not the id of an edge of the drawing"},
      {[&] { sides_of(-5, t); }, "getSideAdiacentNodeToArea: -5 is not the id of a node of the drawing"},
      {[&] { node_at(0, nullptr); }, "getNodeCoordinate: the target object is null"},
      {[&] { edge_at(4, nullptr); }, "getEdgeCoordinate: the target object is null"},
      {[&] { border_of(nullptr); }, "getBorderEdgesId: the target object is null"},
      {[&] { sides_of(0, nullptr); }, "getSideAdiacentNodeToArea: the target object is null"},
  };
  // Each refusal prints nothing, and no callback reaches the target.
  for (auto& c : bad) {
    c.call();
    EXPECT_EQ(last_output, "") << c.message;
    EXPECT_EQ(take_exception(), std::make_pair(argument, c.message));
  }
  EXPECT_TRUE(calls.empty());

  // A class with no methods: each reader prints the lookup failure and clears it.
  // getSideAdiacentNodeToArea prints its trace line first, so only the end of its output is
  // compared.
  jobject none = as_jobject(env.make_object(env.class_named("Nothing")));
  EXPECT_EQ(node_at(0, none), "Non ho trovato il metodo setXY");
  EXPECT_EQ(edge_at(4, none), "Non ho trovato il metodo insertNewCoord");
  EXPECT_EQ(border_of(none), "Non ho trovato il metodo addInt");
  std::string out = sides_of(0, none);
  const std::string missing = "Non ho trovato il metodo insertValue";
  EXPECT_EQ(out.substr(out.size() - missing.size()), missing);
  EXPECT_EQ(env.pending, nullptr);
}

// A callback may call the library again, on its own thread or on another
// thread that it waits for: no export holds the library while Java runs.
TEST_F(JniDrawing, CallbacksMayCallTheLibraryAgain) {
  square();  // ids 0..7
  fake_class& c = env.class_named("Reentrant");
  std::vector<jint> inner;
  std::vector<std::string> pending;
  auto note_pending = [&pending](fake_env& e) { pending.push_back(e.pending_class()); };
  // The library is free inside the setXY callback, so insertNode succeeds and returns 8, because
  // the square took ids 0..7.
  c.methods[{"setXY", "(DD)V"}].body = [&](fake_env& e, fake_object&, va_list) -> jint {
    inner.push_back(Java_kestrova_wyn_KestrovaGraphLibrary_insertNode(&e, nullptr, 1, 1));
    note_pending(e);
    return 0;
  };
  // One addInt per border edge, five in all. Each inserts a node from a thread with its own env,
  // giving ids 9..13. inner is touched by one thread at a time, since this thread is blocked in
  // join.
  c.methods[{"addInt", "(I)V"}].body = [&](fake_env&, fake_object&, va_list) -> jint {
    // From another thread, which this one waits for.
    std::thread other([&] {
      fake_env own;
      inner.push_back(Java_kestrova_wyn_KestrovaGraphLibrary_insertNode(&own, nullptr, 1, 1));
      note_pending(own);
    });
    other.join();
    return 0;
  };
  std::vector<std::string> points;
  fake_object& plain = target_object(env, &points);
  // Each insertNewCoord reads node 0 into the plain target, so points gets one setXY per point of
  // the edge.
  c.methods[{"insertNewCoord", "(DD)V"}].body = [&](fake_env& e, fake_object&, va_list) -> jint {
    // A reader inside a reader.
    Java_kestrova_wyn_KestrovaGraphLibrary_getNodeCoordinate(&e, nullptr, 0, as_jobject(plain));
    note_pending(e);
    return 0;
  };
  jobject t = as_jobject(env.make_object(c));

  std::string out = node_at(1, t);
  EXPECT_EQ(inner, std::vector<jint>{8});
  EXPECT_EQ(out, "inserito nodo 8\n");
  border_of(t);
  ASSERT_EQ(inner.size(), 6u) << "one node per frame edge";
  EXPECT_EQ(inner.back(), 13);
  edge_at(5, t);
  EXPECT_EQ(points.size(), 2u) << "a square's edge has no bend";
  // Eight callbacks ran (one setXY, five addInt and two insertNewCoord), and none of them left an
  // exception pending.
  EXPECT_EQ(pending, std::vector<std::string>(8, ""));
  EXPECT_EQ(env.pending, nullptr);
  // The six nodes inserted from callbacks took ids 8..13, so the next is 14.
  EXPECT_EQ(node(), 14);
}

// The side lists are read with the library free as well; a callback that
// replaces or deletes the graph meanwhile makes the call fail.
TEST_F(JniExports, SideCallbacksMayCallTheLibraryAgain) {
  init();
  for (int i = 0; i < 3; ++i) node();
  fake_class& c = env.class_named("ReentrantSides");
  std::string action;
  // Side 1 has two values and the other sides none, so getValueAt runs only for indices 0 and 1,
  // and the action happens at index 1.
  c.methods[{"getSize", "(I)I"}].body = [](fake_env&, fake_object&, va_list args) -> jint {
    return va_arg(args, jint) == 1 ? 2 : 0;
  };
  c.methods[{"getValueAt", "(II)I"}].body = [&](fake_env& e, fake_object&, va_list args) -> jint {
    va_arg(args, jint);
    const jint index = va_arg(args, jint);
    // The inserted node's id becomes the value itself: node 3, made during the read, is accepted
    // on side 1.
    if (index == 1 && action == "insert")
      return Java_kestrova_wyn_KestrovaGraphLibrary_insertNode(&e, nullptr, 1, 1);
    if (index == 1 && action == "init") Java_kestrova_wyn_KestrovaGraphLibrary_initGraph(&e, nullptr);
    if (index == 1 && action == "delete") Java_kestrova_wyn_KestrovaGraphLibrary_deleteGraph(&e, nullptr);
    return index;
  };
  jobject sides = as_jobject(env.make_object(c));

  action = "insert";
  std::string out = set_sides(sides);
  EXPECT_EQ(env.pending, nullptr) << take_exception().second;
  EXPECT_EQ(
      out.rfind("inserito nodo 3\n\nMY DEBUG SET CONSTRAINTS\nprima listaElement : 0\nElement : 3\n", 0), 0u)
      << out;

  // Replacing or deleting the graph while its sides are read makes the export raise
  // IllegalStateException.
  for (const char* replacing : {"init", "delete"}) {
    action = "";
    init();
    for (int i = 0; i < 3; ++i) node();
    action = replacing;
    set_sides(sides);
    EXPECT_EQ(take_exception(),
              std::make_pair(std::string("java/lang/IllegalStateException"),
                             std::string("setSideConstraints: initGraph or deleteGraph was called while the "
                                         "sides were read")))
        << replacing;
  }
  action = "";
  // After the delete case there is no graph; a new initGraph starts the ids at 0 again.
  init();
  EXPECT_EQ(node(), 0);
}

TEST_F(JniDrawing, AThrowingCallbackStopsTheReader) {
  square();
  // One reader per callback, each on a target whose method of that name raises. The reader stops
  // after that first call, even where an edge, the border or the sides would give more, and the
  // Boom exception stays pending.
  for (const char* method : {"setXY", "insertNewCoord", "addInt", "insertValue"}) {
    std::vector<std::string> calls;
    jobject t = as_jobject(target_object(env, &calls, method));
    std::string name = method;
    if (name == "setXY") node_at(1, t);
    if (name == "insertNewCoord") edge_at(4, t);
    if (name == "addInt") border_of(t);
    if (name == "insertValue") sides_of(0, t);
    EXPECT_EQ(calls.size(), 1u) << method;
    EXPECT_EQ(env.pending_class(), "Boom") << method;
    take_exception();
  }
  // Still usable.
  std::vector<std::string> calls;
  node_at(2, as_jobject(target_object(env, &calls)));
  EXPECT_EQ(calls.size(), 1u);
}

// Drawers replaced without deleteGraph, side records replaced and refused
// half way: LeakSanitizer sees what is not freed.
TEST_F(JniExports, ReplacedDrawersAndRecordsAreFreed) {
  // Each round starts a new graph without deleteGraph, which replaces the drawer of the round
  // before.
  for (int round = 0; round < 3; ++round) {
    init();
    for (int i = 0; i < 50; ++i) node();
    for (int i = 1; i < 50; ++i) edge(i - 1, i);
    sides_spec s;
    s.lists[0] = {0, 1, 2};
    s.lists[3] = {10, 11};
    set_sides(as_jobject(sides_object(env, s, nullptr)));
    // Setting the sides again replaces the record that was just set.
    set_sides(as_jobject(sides_object(env, s, nullptr)));
    // Side 2 names node 20 again at index 2, so the record is refused after its values are read.
    s.lists[1] = {20, 21, 20};  // refused at the last value
    set_sides(as_jobject(sides_object(env, s, nullptr)));
    take_exception();
    // Sides 1..3 are read, then getValueAt throws on side 4 with their chains already built.
    s.value_throw_at = 4;
    set_sides(as_jobject(sides_object(env, s, nullptr)));
    take_exception();
  }
  run([&] {
    Java_kestrova_wyn_KestrovaGraphLibrary_deleteGraph(&env, nullptr);
    // A second deleteGraph, with no graph left, raises nothing.
    Java_kestrova_wyn_KestrovaGraphLibrary_deleteGraph(&env, nullptr);
  });
  EXPECT_EQ(env.pending, nullptr);
}

// Calls from several threads at once: every id is handed out exactly once.
TEST_F(JniExports, ConcurrentCallsAreSerialised) {
  init();
  constexpr int threads = 4, per_thread = 300;
  std::vector<std::vector<jint>> ids(threads);
  testing::internal::CaptureStdout();
  {
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
      pool.emplace_back([&ids, t] {
        // Each thread has its own env, since one fake_env serves one thread.
        fake_env own;
        for (int i = 0; i < per_thread; ++i) {
          ids[t].push_back(Java_kestrova_wyn_KestrovaGraphLibrary_insertNode(&own, nullptr, 1, 1));
        }
        // A pending exception adds -1 to the ids, which breaks the range check below.
        if (own.pending != nullptr) ids[t].push_back(-1);
      });
    }
    for (auto& th : pool) th.join();
  }
  std::string out = testing::internal::GetCapturedStdout();
  std::set<jint> all;
  for (auto& v : ids) all.insert(v.begin(), v.end());
  // 1200 distinct ids from 0 to 1199, and 1200 newlines in the output, so each insert printed its
  // whole line.
  EXPECT_EQ(all.size(), static_cast<size_t>(threads * per_thread));
  EXPECT_EQ(*all.begin(), 0);
  EXPECT_EQ(*all.rbegin(), threads * per_thread - 1);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), threads * per_thread);
}

}  // namespace
