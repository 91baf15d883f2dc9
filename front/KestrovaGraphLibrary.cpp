// The native methods of kestrova.wyn.KestrovaGraphLibrary.
//
// No call may take the Java VM down: every export validates its arguments,
// runs with a kit error handler that throws, catches everything, and turns
// what it caught into a Java exception (IllegalStateException for the call
// order, IllegalArgumentException for bad ids, sizes and sides,
// RuntimeException with the toolkit's message for any other failure). A Java
// exception raised by a callback stops the export and goes on to the caller
// as it is. One mutex serialises the exports, since they share one drawer and
// one id counter; standard output is flushed at the end of every export, so
// that the caller's output and the library's appear in call order.

#include <jni.h>

#include <climits>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "OspfDrawer.h"
#include "SideConstraints.h"

namespace {

// ---------------------------------------------------------------- shared state

std::mutex g_mutex;
// The one drawer, none until initGraph. A plain pointer on purpose: nothing
// deletes the drawer when the library is unloaded.
OspfDrawer* g_drawer = nullptr;
// The next id for a node or an edge: both kinds draw from this one sequence.
int g_next_id = 0;

constexpr int kMaxSize = 100000;

const char* const kIllegalState = "java/lang/IllegalStateException";
const char* const kIllegalArgument = "java/lang/IllegalArgumentException";
const char* const kRuntime = "java/lang/RuntimeException";

// ---------------------------------------------------------------- the boundary

// A call refused at the boundary: the Java exception to raise.
struct refusal {
  const char* java_class;
  std::string message;
};

// A Java exception is pending (a callback threw): stop and leave it to Java.
struct java_exception_pending {};

// A fatal error of the kit or the toolkit, raised by the handler below.
class toolkit_failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void throwing_error_handler(int /*code*/, const char* message) {
  throw toolkit_failure(message != nullptr ? message : "");
}

// Held for the whole body of an export.
class export_scope {
 public:
  export_scope() : lock_(g_mutex), previous_(kit::set_error_handler(&throwing_error_handler)) {}
  export_scope(const export_scope&) = delete;
  export_scope& operator=(const export_scope&) = delete;
  ~export_scope() {
    kit::set_error_handler(previous_);
    std::cout.flush();
    std::fflush(stdout);
  }

 private:
  std::lock_guard<std::mutex> lock_;
  kit::error_handler_func previous_;
};

void throw_java(JNIEnv* env, const char* java_class, const std::string& message) {
  if (env->ExceptionCheck()) return;
  jclass c = env->FindClass(java_class);
  if (c == nullptr) return;  // FindClass has raised its own error
  env->ThrowNew(c, message.c_str());
  env->DeleteLocalRef(c);
}

// Runs body and turns whatever it throws into a Java exception.
template <class Body>
void run_export(JNIEnv* env, Body&& body) {
  try {
    export_scope scope;
    body();
  } catch (const refusal& r) {
    throw_java(env, r.java_class, r.message);
  } catch (const java_exception_pending&) {
  } catch (const toolkit_failure& f) {
    throw_java(env, kRuntime, f.what());
  } catch (const std::bad_alloc&) {
    throw_java(env, "java/lang/OutOfMemoryError", "the graph library ran out of native memory");
  } catch (const std::exception& e) {
    throw_java(env, kRuntime, e.what());
  } catch (...) {
    throw_java(env, kRuntime, "the graph library failed");
  }
}

[[noreturn]] void refuse(const char* java_class, const std::string& message) {
  throw refusal{java_class, message};
}

std::string str(long long n) { return std::to_string(n); }

OspfDrawer& the_drawer(const char* method) {
  if (g_drawer == nullptr) refuse(kIllegalState, std::string(method) + ": no graph, call initGraph first");
  return *g_drawer;
}

void check_size(const char* method, const char* what, jint value) {
  if (value < 0 || value > kMaxSize) {
    refuse(kIllegalArgument,
           std::string(method) + ": " + what + " " + str(value) + " is outside 0.." + str(kMaxSize));
  }
}

void check_node_id(const OspfDrawer& d, const char* method, jint id) {
  if (d.graph().find_node(static_cast<int>(id)) == NULL_NODE) {
    refuse(kIllegalArgument, std::string(method) + ": " + str(id) + " is not the id of a node");
  }
}

void check_object(const char* method, jobject target, const char* what) {
  if (target == nullptr) refuse(kIllegalArgument, std::string(method) + ": the " + what + " object is null");
}

int next_id(const char* method) {
  if (g_next_id == INT_MAX) refuse(kIllegalState, std::string(method) + ": no ids left in this graph");
  return g_next_id;
}

// A callback after a call into Java: stop when it threw.
void check_callback(JNIEnv* env) {
  if (env->ExceptionCheck()) throw java_exception_pending{};
}

// A local class reference, released when the export leaves.
class local_class {
 public:
  local_class(JNIEnv* env, jobject object) : env_(env), class_(env->GetObjectClass(object)) {
    if (class_ == nullptr) throw java_exception_pending{};
  }
  local_class(const local_class&) = delete;
  local_class& operator=(const local_class&) = delete;
  ~local_class() { env_->DeleteLocalRef(class_); }
  jclass get() const { return class_; }

 private:
  JNIEnv* env_;
  jclass class_;
};

// The callback, or null when the class has no such method; the lookup's
// NoSuchMethodError is cleared then, and any other error of the lookup is
// left to Java.
jmethodID find_callback(JNIEnv* env, const local_class& c, const char* name, const char* signature) {
  jmethodID m = env->GetMethodID(c.get(), name, signature);
  if (m != nullptr) return m;
  jthrowable error = env->ExceptionOccurred();
  if (error == nullptr) return nullptr;
  env->ExceptionClear();
  jclass missing = env->FindClass("java/lang/NoSuchMethodError");
  if (missing == nullptr) throw java_exception_pending{};
  bool is_missing = env->IsInstanceOf(error, missing);
  env->DeleteLocalRef(missing);
  if (!is_missing) {
    env->Throw(error);
    env->DeleteLocalRef(error);
    throw java_exception_pending{};
  }
  env->DeleteLocalRef(error);
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the input half

extern "C" {

JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_initGraph(JNIEnv* env, jobject) {
  run_export(env, [] {
    auto fresh = std::make_unique<OspfDrawer>();
    delete std::exchange(g_drawer, fresh.release());
    g_next_id = 0;
  });
}

JNIEXPORT jint JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_insertNode(JNIEnv* env, jobject, jint width,
                                                                         jint height) {
  jint result = -1;  // what Java never sees: a refused call raises first
  run_export(env, [&] {
    OspfDrawer& d = the_drawer("insertNode");
    check_size("insertNode", "width", width);
    check_size("insertNode", "height", height);
    int id = next_id("insertNode");
    d.insertNode(id, static_cast<int>(width), static_cast<int>(height));
    g_next_id = id + 1;
    std::printf("inserito nodo %d\n", id);
    result = id;
  });
  return result;
}

JNIEXPORT jint JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_insertEdge(JNIEnv* env, jobject, jint fromId,
                                                                         jint toId, jint /*unused*/) {
  jint result = -1;
  run_export(env, [&] {
    OspfDrawer& d = the_drawer("insertEdge");
    check_node_id(d, "insertEdge", fromId);
    check_node_id(d, "insertEdge", toId);
    if (fromId == toId)
      refuse(kIllegalArgument, "insertEdge: a loop at node " + str(fromId) + " cannot be drawn");
    int id = next_id("insertEdge");
    d.insertEdge(id, static_cast<int>(fromId), static_cast<int>(toId));
    g_next_id = id + 1;
    std::printf("inserito arco %d\n", id);
    result = id;
  });
  return result;
}

JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_setSideConstraints(JNIEnv* env, jobject,
                                                                                 jobject sides) {
  run_export(env, [&] {
    const char* method = "setSideConstraints";
    OspfDrawer& d = the_drawer(method);
    check_object(method, sides, "sides");
    local_class c(env, sides);
    jmethodID getSize = find_callback(env, c, "getSize", "(I)I");
    jmethodID getValueAt = getSize != nullptr ? find_callback(env, c, "getValueAt", "(II)I") : nullptr;
    if (getSize == nullptr || getValueAt == nullptr) {
      std::printf("Non ho trovato il metodo getSize o getValueAt");
      return;
    }

    // Every side node is a distinct node of the graph, so sizes that add up
    // to more than the graph's nodes are refused before any value is read.
    int sizes[4];
    long long total = 0;
    for (int side = 1; side <= 4; ++side) {
      jint n = env->CallIntMethod(sides, getSize, jint{side});
      check_callback(env);
      if (n < 0) refuse(kIllegalArgument, "setSideConstraints: side " + str(side) + " has size " + str(n));
      sizes[side - 1] = static_cast<int>(n);
      total += n;
    }
    if (total > d.graph().number_of_nodes()) {
      refuse(kIllegalArgument, "setSideConstraints: the sides name " + str(total) + " nodes, the graph has " +
                                   str(d.graph().number_of_nodes()));
    }

    kit::h_map<int, bool> named(false);
    IdChain chains[4];
    for (int side = 1; side <= 4; ++side) {
      IdChainBuilder chain;
      for (int i = 0; i < sizes[side - 1]; ++i) {
        jint id = env->CallIntMethod(sides, getValueAt, jint{side}, jint{i});
        check_callback(env);
        std::string where = "setSideConstraints: side " + str(side) + ", index " + str(i) + ": ";
        if (d.graph().find_node(static_cast<int>(id)) == NULL_NODE) {
          refuse(kIllegalArgument, where + str(id) + " is not the id of a node");
        }
        bool& seen = named[static_cast<int>(id)];
        if (seen) refuse(kIllegalArgument, where + "node " + str(id) + " is named twice");
        seen = true;
        chain.append(static_cast<int>(id));
      }
      chains[side - 1] = chain.release();
    }
    auto record = std::make_unique<SideConstraints>(std::move(chains[0]), std::move(chains[1]),
                                                    std::move(chains[2]), std::move(chains[3]));

    std::printf("\nMY DEBUG SET CONSTRAINTS");
    std::printf("\nprima lista");
    record->print(1);
    std::printf("\nSeconda lista\n");
    record->print(2);
    std::printf("\nTerza lista\n");
    record->print(3);
    std::printf("\nQuarta lista\n");
    record->print(4);
    std::printf("C++  : Setto i vincoli per i nodi ora");
    d.setSideConstraints(std::move(record));
  });
}

JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_deleteGraph(JNIEnv* env, jobject) {
  run_export(env, [] { delete std::exchange(g_drawer, nullptr); });
}

}  // extern "C"

// ================================================================ the drawing side

namespace {

// The drawer after a computeDrawing.
OspfDrawer& the_drawing(const char* method) {
  OspfDrawer& d = the_drawer(method);
  if (!d.hasDrawing()) refuse(kIllegalState, std::string(method) + ": no drawing, call computeDrawing first");
  return d;
}

void check_drawn_node(const OspfDrawer& d, const char* method, jint id) {
  if (!d.drawingHasNode(static_cast<int>(id)))
    refuse(kIllegalArgument,
           std::string(method) + ": " + str(id) + " is not the id of a node of the drawing");
}

void check_drawn_edge(const OspfDrawer& d, const char* method, jint id) {
  if (!d.drawingHasEdge(static_cast<int>(id)))
    refuse(kIllegalArgument,
           std::string(method) + ": " + str(id) + " is not the id of an edge of the drawing");
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_computeDrawing(JNIEnv* env, jobject) {
  run_export(env, [] {
    const char* method = "computeDrawing";
    OspfDrawer& d = the_drawer(method);
    const undi_graph& g = d.graph();
    if (g.number_of_nodes() == 0) refuse(kIllegalState, "computeDrawing: the graph is empty");
    if (!g.is_connected()) refuse(kIllegalState, "computeDrawing: the graph is not connected");
    if (g.number_of_edges() == 0) refuse(kIllegalState, "computeDrawing: the graph has no edges");
    d.computeDrawing();
  });
}

JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_getNodeCoordinate(JNIEnv* env, jobject,
                                                                                jint nodeId, jobject target) {
  run_export(env, [&] {
    const char* method = "getNodeCoordinate";
    OspfDrawer& d = the_drawing(method);
    check_drawn_node(d, method, nodeId);
    check_object(method, target, "target");
    std::pair<double, double> xy = d.getNodeCoordinate(static_cast<int>(nodeId));
    local_class c(env, target);
    jmethodID setXY = find_callback(env, c, "setXY", "(DD)V");
    if (setXY == nullptr) {
      std::printf("Non ho trovato il metodo setXY");
      return;
    }
    env->CallVoidMethod(target, setXY, jdouble{xy.first}, jdouble{xy.second});
    check_callback(env);
  });
}

JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_getEdgeCoordinate(JNIEnv* env, jobject,
                                                                                jint edgeId, jobject target) {
  run_export(env, [&] {
    const char* method = "getEdgeCoordinate";
    OspfDrawer& d = the_drawing(method);
    check_drawn_edge(d, method, edgeId);
    check_object(method, target, "target");
    CoordChain chain = d.getEdgeCoordinate(static_cast<int>(edgeId));
    local_class c(env, target);
    jmethodID insertNewCoord = find_callback(env, c, "insertNewCoord", "(DD)V");
    if (insertNewCoord == nullptr) {
      std::printf("Non ho trovato il metodo insertNewCoord");
      return;
    }
    for (const CoordNode* p = chain.get(); p != nullptr; p = p->next) {
      env->CallVoidMethod(target, insertNewCoord, jdouble{p->x}, jdouble{p->y});
      check_callback(env);
    }
  });
}

JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_getBorderEdgesId(JNIEnv* env, jobject,
                                                                               jobject target) {
  run_export(env, [&] {
    const char* method = "getBorderEdgesId";
    OspfDrawer& d = the_drawing(method);
    check_object(method, target, "target");
    local_class c(env, target);
    jmethodID addInt = find_callback(env, c, "addInt", "(I)V");
    if (addInt == nullptr) {
      std::printf("Non ho trovato il metodo addInt");
      return;
    }
    list<int> ids = d.getBorderEdgesId();
    std::cout << "border frame edges id's: ";
    for (int id : ids) {
      std::cout << " " << id;
      env->CallVoidMethod(target, addInt, jint{id});
      check_callback(env);
    }
    std::cout << std::endl;
  });
}

JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_getSideAdiacentNodeToArea(JNIEnv* env, jobject,
                                                                                        jint nodeId,
                                                                                        jobject target) {
  run_export(env, [&] {
    const char* method = "getSideAdiacentNodeToArea";
    OspfDrawer& d = the_drawing(method);
    check_drawn_node(d, method, nodeId);
    check_object(method, target, "target");
    std::unique_ptr<SideConstraints> record = d.getSideAdiacentNodeToArea(static_cast<int>(nodeId));
    local_class c(env, target);
    jmethodID insertValue = find_callback(env, c, "insertValue", "(II)V");
    if (insertValue == nullptr) {
      std::printf("Non ho trovato il metodo insertValue");
      return;
    }
    for (int side = 1; side <= 4; ++side) {
      for (const IdChainNode* n = record->get(side); n != nullptr; n = n->next) {
        env->CallVoidMethod(target, insertValue, jint{n->value}, jint{side});
        check_callback(env);
      }
    }
  });
}

}  // extern "C"
// ================================================================ end of the drawing side

// Without C linkage on purpose: the symbol carries its parameter types, so
// the VM finds no binding for the Java method and a call fails with
// UnsatisfiedLinkError. It has nothing to do.
JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_getGraphBoundingBox(JNIEnv*, jobject, jobject) {
}
