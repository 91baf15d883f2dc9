// The native methods of kestrova.wyn.KestrovaGraphLibrary.
//
// No call may take the Java VM down: every export validates its arguments,
// runs with a kit error handler that throws, catches everything, and turns
// what it caught into a Java exception (IllegalStateException for the call
// order, IllegalArgumentException for bad ids, sizes and sides,
// RuntimeException with the toolkit's message for any other failure). A Java
// exception raised by a callback stops the export and goes on to the caller
// as it is.
//
// The handler is the calling thread's own (kit::set_thread_error_handler), so
// other threads of the process keep theirs. One mutex serialises the exports'
// work on the drawer and the id counter, which they share; it is never held
// while Java runs (method lookups, which may initialise a class, and
// callbacks): an export gathers what it hands over first and calls Java
// afterwards, and setSideConstraints reads the side lists before it takes the
// drawer. So a callback may call the library again, from its own thread or
// from another. Standard output is flushed at the end of every export, so
// that the caller's output and the library's appear in call order.

#include <jni.h>

#include <climits>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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
// Counts initGraph and deleteGraph calls, so that a call that lets go of the
// lock half way sees whether the drawer it started with is still the one.
unsigned long long g_generation = 0;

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

// Held for the whole body of an export: this thread's error handler throws.
// Exports called from a callback nest, each putting back what it found.
class export_scope {
 public:
  export_scope() : previous_(kit::set_thread_error_handler(&throwing_error_handler)) {}
  export_scope(const export_scope&) = delete;
  export_scope& operator=(const export_scope&) = delete;
  ~export_scope() {
    kit::set_thread_error_handler(previous_);
    std::cout.flush();
    std::fflush(stdout);
  }

 private:
  kit::error_handler_func previous_;
};

// Runs work with the drawer and the id counter to itself. No Java call may be
// made inside.
template <class Work>
auto locked(Work&& work) -> decltype(work()) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return work();
}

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

// Under the lock.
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

// Under the lock.
int next_id(const char* method) {
  if (g_next_id == INT_MAX) refuse(kIllegalState, std::string(method) + ": no ids left in this graph");
  return g_next_id;
}

// ---------------------------------------------------------------- callbacks

// A callback after a call into Java: stop when it threw.
void check_callback(JNIEnv* env) {
  if (env->ExceptionCheck()) throw java_exception_pending{};
}

// A local class reference, released when the lookup leaves.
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

// The method, or null when the class has no such method; the lookup's
// NoSuchMethodError is cleared then, and any other error of the lookup is
// left to Java.
jmethodID find_method(JNIEnv* env, const local_class& c, const char* name, const char* signature) {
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

struct callback_name {
  const char* name;
  const char* signature;
};

// The object's callbacks, looked up in the given order; the first missing
// one stops the lookup, and then the message is printed (with no line end)
// and the result is empty. No lock may be held.
std::vector<jmethodID> find_callbacks(JNIEnv* env, jobject object, std::initializer_list<callback_name> names,
                                      const char* missing_message) {
  std::vector<jmethodID> found;
  {
    local_class c(env, object);
    for (const callback_name& n : names) {
      jmethodID m = find_method(env, c, n.name, n.signature);
      if (m == nullptr) {
        found.clear();
        break;
      }
      found.push_back(m);
    }
  }
  if (found.empty()) std::printf("%s", missing_message);
  return found;
}

// The one callback of a reader's target, or null (the message printed).
jmethodID find_callback(JNIEnv* env, jobject target, const char* name, const char* signature) {
  const std::string missing = std::string("Non ho trovato il metodo ") + name;
  std::vector<jmethodID> m = find_callbacks(env, target, {{name, signature}}, missing.c_str());
  return m.empty() ? nullptr : m.front();
}

template <class... Args>
void call_void(JNIEnv* env, jobject target, jmethodID m, Args... args) {
  env->CallVoidMethod(target, m, args...);
  check_callback(env);
}

template <class... Args>
jint call_int(JNIEnv* env, jobject target, jmethodID m, Args... args) {
  jint r = env->CallIntMethod(target, m, args...);
  check_callback(env);
  return r;
}

}  // namespace

// ---------------------------------------------------------------- the input half

extern "C" {

JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_initGraph(JNIEnv* env, jobject) {
  run_export(env, [] {
    auto fresh = std::make_unique<OspfDrawer>();
    std::unique_ptr<OspfDrawer> old;
    locked([&] {
      old.reset(std::exchange(g_drawer, fresh.release()));
      g_next_id = 0;
      ++g_generation;
    });
  });
}

JNIEXPORT jint JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_insertNode(JNIEnv* env, jobject, jint width,
                                                                         jint height) {
  jint result = -1;  // what Java never sees: a refused call raises first
  run_export(env, [&] {
    locked([&] {
      OspfDrawer& d = the_drawer("insertNode");
      check_size("insertNode", "width", width);
      check_size("insertNode", "height", height);
      int id = next_id("insertNode");
      d.insertNode(id, static_cast<int>(width), static_cast<int>(height));
      g_next_id = id + 1;
      std::printf("inserito nodo %d\n", id);
      result = id;
    });
  });
  return result;
}

JNIEXPORT jint JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_insertEdge(JNIEnv* env, jobject, jint fromId,
                                                                         jint toId, jint /*unused*/) {
  jint result = -1;
  run_export(env, [&] {
    locked([&] {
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
  });
  return result;
}

JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_setSideConstraints(JNIEnv* env, jobject,
                                                                                 jobject sides) {
  run_export(env, [&] {
    const char* method = "setSideConstraints";
    const unsigned long long generation = locked([&] {
      the_drawer(method);
      return g_generation;
    });
    check_object(method, sides, "sides");
    std::vector<jmethodID> m = find_callbacks(env, sides, {{"getSize", "(I)I"}, {"getValueAt", "(II)I"}},
                                              "Non ho trovato il metodo getSize o getValueAt");
    if (m.empty()) return;
    const jmethodID getSize = m[0];
    const jmethodID getValueAt = m[1];
    // The drawer, as long as it is the one the call started with.
    auto same_drawer = [&]() -> OspfDrawer& {
      if (g_generation != generation)
        refuse(kIllegalState,
               "setSideConstraints: initGraph or deleteGraph was called while the sides were read");
      return *g_drawer;
    };

    // Every side node is a distinct node of the graph, so sizes that add up
    // to more than the graph's nodes are refused before any value is read.
    // Nodes are never taken out of a drawer, so the bound holds while the
    // values are read.
    int sizes[4];
    long long total = 0;
    for (int side = 1; side <= 4; ++side) {
      jint n = call_int(env, sides, getSize, jint{side});
      if (n < 0) refuse(kIllegalArgument, "setSideConstraints: side " + str(side) + " has size " + str(n));
      sizes[side - 1] = static_cast<int>(n);
      total += n;
    }
    locked([&] {
      const int nodes = same_drawer().graph().number_of_nodes();
      if (total > nodes) {
        refuse(kIllegalArgument,
               "setSideConstraints: the sides name " + str(total) + " nodes, the graph has " + str(nodes));
      }
    });

    kit::h_map<int, bool> named(false);
    IdChain chains[4];
    for (int side = 1; side <= 4; ++side) {
      IdChainBuilder chain;
      for (int i = 0; i < sizes[side - 1]; ++i) {
        jint id = call_int(env, sides, getValueAt, jint{side}, jint{i});
        std::string where = "setSideConstraints: side " + str(side) + ", index " + str(i) + ": ";
        locked([&] {
          if (same_drawer().graph().find_node(static_cast<int>(id)) == NULL_NODE) {
            refuse(kIllegalArgument, where + str(id) + " is not the id of a node");
          }
        });
        bool& seen = named[static_cast<int>(id)];
        if (seen) refuse(kIllegalArgument, where + "node " + str(id) + " is named twice");
        seen = true;
        chain.append(static_cast<int>(id));
      }
      chains[side - 1] = chain.release();
    }
    auto record = std::make_unique<SideConstraints>(std::move(chains[0]), std::move(chains[1]),
                                                    std::move(chains[2]), std::move(chains[3]));

    locked([&] {
      OspfDrawer& d = same_drawer();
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
  });
}

JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_deleteGraph(JNIEnv* env, jobject) {
  run_export(env, [] {
    std::unique_ptr<OspfDrawer> old;
    locked([&] {
      old.reset(std::exchange(g_drawer, nullptr));
      ++g_generation;
    });
  });
}

}  // extern "C"

// ================================================================ the drawing side

namespace {

// The drawer after a computeDrawing. Under the lock.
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
    locked([] {
      const char* method = "computeDrawing";
      OspfDrawer& d = the_drawer(method);
      const undi_graph& g = d.graph();
      if (g.number_of_nodes() == 0) refuse(kIllegalState, "computeDrawing: the graph is empty");
      if (!g.is_connected()) refuse(kIllegalState, "computeDrawing: the graph is not connected");
      if (g.number_of_edges() == 0) refuse(kIllegalState, "computeDrawing: the graph has no edges");
      d.computeDrawing();
    });
  });
}

JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_getNodeCoordinate(JNIEnv* env, jobject,
                                                                                jint nodeId, jobject target) {
  run_export(env, [&] {
    const std::pair<double, double> xy = locked([&] {
      const char* method = "getNodeCoordinate";
      OspfDrawer& d = the_drawing(method);
      check_drawn_node(d, method, nodeId);
      check_object(method, target, "target");
      return d.getNodeCoordinate(static_cast<int>(nodeId));
    });
    jmethodID setXY = find_callback(env, target, "setXY", "(DD)V");
    if (setXY == nullptr) return;
    call_void(env, target, setXY, jdouble{xy.first}, jdouble{xy.second});
  });
}

JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_getEdgeCoordinate(JNIEnv* env, jobject,
                                                                                jint edgeId, jobject target) {
  run_export(env, [&] {
    const CoordChain chain = locked([&] {
      const char* method = "getEdgeCoordinate";
      OspfDrawer& d = the_drawing(method);
      check_drawn_edge(d, method, edgeId);
      check_object(method, target, "target");
      return d.getEdgeCoordinate(static_cast<int>(edgeId));
    });
    jmethodID insertNewCoord = find_callback(env, target, "insertNewCoord", "(DD)V");
    if (insertNewCoord == nullptr) return;
    for (const CoordNode* p = chain.get(); p != nullptr; p = p->next)
      call_void(env, target, insertNewCoord, jdouble{p->x}, jdouble{p->y});
  });
}

JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_getBorderEdgesId(JNIEnv* env, jobject,
                                                                               jobject target) {
  run_export(env, [&] {
    const list<int> ids = locked([&] {
      const char* method = "getBorderEdgesId";
      OspfDrawer& d = the_drawing(method);
      check_object(method, target, "target");
      return d.getBorderEdgesId();
    });
    jmethodID addInt = find_callback(env, target, "addInt", "(I)V");
    if (addInt == nullptr) return;
    std::cout << "border frame edges id's: ";
    for (int id : ids) {
      std::cout << " " << id;
      call_void(env, target, addInt, jint{id});
    }
    std::cout << std::endl;
  });
}

JNIEXPORT void JNICALL Java_kestrova_wyn_KestrovaGraphLibrary_getSideAdiacentNodeToArea(JNIEnv* env, jobject,
                                                                                        jint nodeId,
                                                                                        jobject target) {
  run_export(env, [&] {
    const std::unique_ptr<SideConstraints> record = locked([&] {
      const char* method = "getSideAdiacentNodeToArea";
      OspfDrawer& d = the_drawing(method);
      check_drawn_node(d, method, nodeId);
      check_object(method, target, "target");
      return d.getSideAdiacentNodeToArea(static_cast<int>(nodeId));
    });
    jmethodID insertValue = find_callback(env, target, "insertValue", "(II)V");
    if (insertValue == nullptr) return;
    for (int side = 1; side <= 4; ++side) {
      for (const IdChainNode* n = record->get(side); n != nullptr; n = n->next)
        call_void(env, target, insertValue, jint{n->value}, jint{side});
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
