/*
 * Each JNI entry that the exports reach is a lambda in a function table, and fake_env points its
 * JNIEnv base at that table, so the exports call it through the usual jni.h wrappers and self()
 * casts the env back. Classes live in a map by name and objects in a deque, so jclass, jobject,
 * jthrowable and jmethodID values are plain pointers into them that stay valid as more are added.
 * A test builds a sides object or a target object, passes it on through as_jobject, and then reads
 * pending, local_refs, calls and violations once the export returns. Method bodies get the call's
 * va_list and read their arguments in signature order.
 */
#pragma once
// A stand-in for the Java VM's interface, enough for the JNI exports: classes
// with methods that run C++ bodies, objects, a pending exception and local
// references. It checks the rules a VM checks with -Xcheck:jni: no call but
// the exception queries while an exception is pending (recorded in
// violations), and every local reference released (local_refs back at 0).
// One fake_env serves one thread.

#include <jni.h>

#include <cstdarg>
#include <deque>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern "C" {
void Java_kestrova_wyn_KestrovaGraphLibrary_initGraph(JNIEnv*, jobject);
jint Java_kestrova_wyn_KestrovaGraphLibrary_insertNode(JNIEnv*, jobject, jint, jint);
jint Java_kestrova_wyn_KestrovaGraphLibrary_insertEdge(JNIEnv*, jobject, jint, jint, jint);
void Java_kestrova_wyn_KestrovaGraphLibrary_setSideConstraints(JNIEnv*, jobject, jobject);
void Java_kestrova_wyn_KestrovaGraphLibrary_computeDrawing(JNIEnv*, jobject);
void Java_kestrova_wyn_KestrovaGraphLibrary_getNodeCoordinate(JNIEnv*, jobject, jint, jobject);
void Java_kestrova_wyn_KestrovaGraphLibrary_getEdgeCoordinate(JNIEnv*, jobject, jint, jobject);
void Java_kestrova_wyn_KestrovaGraphLibrary_getBorderEdgesId(JNIEnv*, jobject, jobject);
void Java_kestrova_wyn_KestrovaGraphLibrary_getSideAdiacentNodeToArea(JNIEnv*, jobject, jint, jobject);
void Java_kestrova_wyn_KestrovaGraphLibrary_deleteGraph(JNIEnv*, jobject);
}
void Java_kestrova_wyn_KestrovaGraphLibrary_getGraphBoundingBox(JNIEnv*, jobject, jobject);

namespace fake_jni {

// ---------------------------------------------------------------- the stand-in VM

struct fake_env;
struct fake_object;
using method_body = std::function<jint(fake_env&, fake_object&, va_list)>;

// Holds the C++ body run for a method. GetMethodID hands out its address as the jmethodID.
// CallIntMethodV returns the body's value, and CallVoidMethodV discards it.
struct fake_method {
  method_body body;
};

struct fake_class {
  std::string name;
  // Keyed by name and JNI signature, as GetMethodID looks them up. A missing pair raises
  // NoSuchMethodError, with the method name as its message.
  std::map<std::pair<std::string, std::string>, fake_method> methods;
  std::string lookup_error;  // a class whose method lookups fail with this error
};

struct fake_object {
  fake_class* cls;
  std::string message;  // of a throwable
};

// Deriving from JNIEnv gives the layout the exports expect. The constructor sets the base's
// functions pointer to table, and self() recovers the fake_env from the JNIEnv* an export
// receives.
struct fake_env : JNIEnv {
  fake_env();
  fake_env(const fake_env&) = delete;
  fake_env& operator=(const fake_env&) = delete;

  // Finds or creates the class of that name. std::map never moves its elements, so the returned
  // reference, and any jclass made from it, stays valid as more classes are added.
  fake_class& class_named(const std::string& name) {
    auto [it, fresh] = classes.try_emplace(name);
    if (fresh) it->second.name = name;
    return it->second;
  }
  // std::deque::push_back leaves existing elements in place, so earlier objects and the pending
  // pointer stay valid.
  fake_object& make_object(fake_class& c, std::string message = {}) {
    objects.push_back({&c, std::move(message)});
    return objects.back();
  }
  // Replaces any pending exception with a new throwable of that class, which is the state a
  // throwing Java method leaves behind.
  void raise(const std::string& class_name, const std::string& message) {
    pending = &make_object(class_named(class_name), message);
  }
  // A call that the VM forbids while an exception is pending.
  void guarded_call(const char* what) {
    // Counted even when an exception is pending. A test compares calls before and after an export
    // to see that the export made no guarded call at all.
    ++calls;
    if (pending != nullptr) violations.push_back(std::string(what) + " with an exception pending");
  }
  // Empty when nothing is pending.
  std::string pending_class() const { return pending == nullptr ? "" : pending->cls->name; }

  // Value-initialised, so every entry the constructor does not assign stays null.
  JNINativeInterface_ table{};
  std::map<std::string, fake_class> classes;
  std::deque<fake_object> objects;
  fake_object* pending = nullptr;
  // GetObjectClass, FindClass and ExceptionOccurred raise it and DeleteLocalRef lowers it. The
  // tests expect 0 after each export.
  int local_refs = 0;
  int calls = 0;
  std::vector<std::string> violations;
};

// Only valid for a JNIEnv* that points at a fake_env; the tests pass nothing else to the exports.
inline fake_env& self(JNIEnv* env) { return *static_cast<fake_env*>(env); }
template <class T>
fake_object* obj(T o) {
  return reinterpret_cast<fake_object*>(o);
}

inline fake_env::fake_env() {
  // The jni.h C++ wrappers call through functions, so every env method an export uses lands in
  // table.
  functions = &table;
  // Returns a local reference and counts it, so a missing DeleteLocalRef shows up as local_refs
  // above 0.
  table.GetObjectClass = [](JNIEnv* env, jobject o) -> jclass {
    fake_env& e = self(env);
    e.guarded_call("GetObjectClass");
    ++e.local_refs;
    return reinterpret_cast<jclass>(obj(o)->cls);
  };
  table.FindClass = [](JNIEnv* env, const char* name) -> jclass {
    fake_env& e = self(env);
    e.guarded_call("FindClass");
    ++e.local_refs;
    return reinterpret_cast<jclass>(&e.class_named(name));
  };
  // A method ID is not a reference, so local_refs is left alone. A failed lookup returns null with
  // an exception pending, which is what the exports must detect.
  table.GetMethodID = [](JNIEnv* env, jclass c, const char* name, const char* sig) -> jmethodID {
    fake_env& e = self(env);
    e.guarded_call("GetMethodID");
    auto* cls = reinterpret_cast<fake_class*>(c);
    if (!cls->lookup_error.empty()) {
      e.raise(cls->lookup_error, name);
      return nullptr;
    }
    auto it = cls->methods.find({name, sig});
    if (it == cls->methods.end()) {
      e.raise("java/lang/NoSuchMethodError", name);
      return nullptr;
    }
    return reinterpret_cast<jmethodID>(&it->second);
  };
  // The jni.h wrappers CallIntMethod and CallVoidMethod forward their variadic arguments here as a
  // va_list, so only the V entries need bodies.
  table.CallIntMethodV = [](JNIEnv* env, jobject o, jmethodID m, va_list args) -> jint {
    fake_env& e = self(env);
    e.guarded_call("CallIntMethod");
    return reinterpret_cast<fake_method*>(m)->body(e, *obj(o), args);
  };
  table.CallVoidMethodV = [](JNIEnv* env, jobject o, jmethodID m, va_list args) {
    fake_env& e = self(env);
    e.guarded_call("CallVoidMethod");
    reinterpret_cast<fake_method*>(m)->body(e, *obj(o), args);
  };
  // The exception queries skip guarded_call because they are the calls allowed while an exception
  // is pending. They are not counted either.
  table.ExceptionCheck = [](JNIEnv* env) -> jboolean { return self(env).pending != nullptr; };
  // Hands out a local reference to the pending throwable, which the caller must delete.
  table.ExceptionOccurred = [](JNIEnv* env) -> jthrowable {
    fake_env& e = self(env);
    if (e.pending == nullptr) return nullptr;
    ++e.local_refs;
    return reinterpret_cast<jthrowable>(e.pending);
  };
  table.ExceptionClear = [](JNIEnv* env) { self(env).pending = nullptr; };
  // Makes the given object pending again. The call is guarded, so a rethrow on top of a pending
  // exception is recorded as a violation.
  table.Throw = [](JNIEnv* env, jthrowable t) -> jint {
    fake_env& e = self(env);
    e.guarded_call("Throw");
    e.pending = obj(t);
    return 0;
  };
  table.ThrowNew = [](JNIEnv* env, jclass c, const char* message) -> jint {
    fake_env& e = self(env);
    e.guarded_call("ThrowNew");
    e.pending = &e.make_object(*reinterpret_cast<fake_class*>(c), message);
    return 0;
  };
  // Matches the exact class only. There is no hierarchy, so testing an object against a superclass
  // name gives false.
  table.IsInstanceOf = [](JNIEnv* env, jobject o, jclass c) -> jboolean {
    self(env).guarded_call("IsInstanceOf");
    return obj(o)->cls == reinterpret_cast<fake_class*>(c);
  };
  // Allowed with an exception pending, so it is not guarded. Only the count is tracked, not which
  // reference is released.
  table.DeleteLocalRef = [](JNIEnv* env, jobject) { --self(env).local_refs; };
}

// A sides object over four lists; values are read as given (no bounds), and
// a side code in throw_at makes the named method raise from that side on.
struct sides_spec {
  std::vector<int> lists[4];
  bool has_get_size = true;
  bool has_get_value_at = true;
  int size_throw_at = 0;
  int value_throw_at = 0;
};

// Each call makes a class with a fresh name, because the map grows by one with it, so no two
// objects share methods. The spec is copied into the bodies, so the caller may change or drop it
// afterwards; calls may be null to skip recording.
inline fake_object& sides_object(fake_env& env, const sides_spec& s, std::string* calls) {
  fake_class& c = env.class_named("Sides" + std::to_string(env.classes.size()));
  if (s.has_get_size) {
    // Side codes 1..4 index lists 0..3. A throw_at of 0 matches no code from 1 to 4.
    c.methods[{"getSize", "(I)I"}].body = [s, calls](fake_env& e, fake_object&, va_list args) -> jint {
      int side = va_arg(args, jint);
      if (calls != nullptr) *calls += "size " + std::to_string(side) + ";";
      // The call is recorded before it raises, so the last entry in calls is the throwing one.
      if (side == s.size_throw_at) {
        e.raise("Boom", "getSize");
        return 0;
      }
      return static_cast<jint>(s.lists[side - 1].size());
    };
  }
  if (s.has_get_value_at) {
    c.methods[{"getValueAt", "(II)I"}].body = [s, calls](fake_env& e, fake_object&, va_list args) -> jint {
      int side = va_arg(args, jint);
      int index = va_arg(args, jint);
      if (calls != nullptr) *calls += "value " + std::to_string(side) + " " + std::to_string(index) + ";";
      if (side == s.value_throw_at) {
        e.raise("Boom", "getValueAt");
        return 0;
      }
      return s.lists[side - 1][index];
    };
  }
  return env.make_object(c);
}

inline jobject as_jobject(fake_object& o) { return reinterpret_cast<jobject>(&o); }

// A target with the four reader callbacks, recording each call as text; a
// method named in `throws` raises instead.
inline fake_object& target_object(fake_env& env, std::vector<std::string>* calls,
                                  const std::string& throws = "") {
  // Numbered by the class count, as in sides_object, so each target has its own methods.
  fake_class& c = env.class_named("Target" + std::to_string(env.classes.size()));
  // Builds the body of setXY or insertNewCoord: two jdouble arguments recorded as the name
  // followed by x and y. The call is recorded before it raises, so a throwing callback still
  // leaves one entry.
  auto points = [calls, throws](const char* name) {
    return [calls, throws, name](fake_env& e, fake_object&, va_list args) -> jint {
      double x = va_arg(args, jdouble);
      double y = va_arg(args, jdouble);
      std::ostringstream os;
      os << name << " " << x << " " << y;
      calls->push_back(os.str());
      if (throws == name) e.raise("Boom", name);
      return 0;
    };
  };
  c.methods[{"setXY", "(DD)V"}].body = points("setXY");
  c.methods[{"insertNewCoord", "(DD)V"}].body = points("insertNewCoord");
  c.methods[{"addInt", "(I)V"}].body = [calls, throws](fake_env& e, fake_object&, va_list args) -> jint {
    calls->push_back("addInt " + std::to_string(va_arg(args, jint)));
    if (throws == "addInt") e.raise("Boom", "addInt");
    return 0;
  };
  // Records the id and then the side, so for codes 1..4 the last character of the entry is the
  // side digit.
  c.methods[{"insertValue", "(II)V"}].body = [calls, throws](fake_env& e, fake_object&,
                                                             va_list args) -> jint {
    int id = va_arg(args, jint);
    int side = va_arg(args, jint);
    calls->push_back("insertValue " + std::to_string(id) + " " + std::to_string(side));
    if (throws == "insertValue") e.raise("Boom", "insertValue");
    return 0;
  };
  return env.make_object(c);
}

}  // namespace fake_jni
