#pragma once
// Helpers shared by the test suites.

#include <condition_variable>
#include <fstream>
#include <iostream>
#include <iterator>
#include <locale>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>

#include "kit/error.h"

// ---------------------------------------------------------------- lists, vectors and ids

#include <initializer_list>
#include <vector>

#include "kit/list.h"

namespace kgl_test {

// A list of the values, in their order.
template <class T>
kit::list<T> as_list(std::initializer_list<T> values) {
  kit::list<T> L;
  for (const T& x : values) L.append(x);
  return L;
}

template <class T>
kit::list<T> as_list(const std::vector<T>& values) {
  kit::list<T> L;
  for (const T& x : values) L.append(x);
  return L;
}

// The values of a list, in list order.
template <class T>
std::vector<T> as_vector(const kit::list<T>& L) {
  return std::vector<T>(L.begin(), L.end());
}

// The ids in G of the elements of L (nodes, edges, faces, ...), in list order.
template <class Graph, class T>
std::vector<int> ids(const Graph& G, const kit::list<T>& L) {
  std::vector<int> r;
  for (const T& x : L) r.push_back(G.id(x));
  return r;
}

// A list of ids stands for itself.
template <class Graph>
std::vector<int> ids(const Graph&, const kit::list<int>& L) {
  return std::vector<int>(L.begin(), L.end());
}

// The ids of the edges around v in G, in adjacency order.
template <class Graph, class Node>
std::vector<int> rotation_ids(const Graph& G, Node v) {
  return ids(G, G.adj_edges(v));
}

// The rotation of every node of G as edge ids, keyed by node id.
template <class Graph>
std::map<int, std::vector<int>> rotation_map(const Graph& G) {
  std::map<int, std::vector<int>> r;
  for (auto v : G.nodes()) r[G.id(v)] = rotation_ids(G, v);
  return r;
}

}  // namespace kgl_test

// The text as a regular expression that matches it literally: every
// character that is special in a regular expression gets a backslash.
inline std::string regex_escape(const std::string& s) {
  static const std::string special = ".^$|()[]{}*+?\\";
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    if (special.find(c) != std::string::npos) r += '\\';
    r += c;
  }
  return r;
}

// What the default error handler prints for a fatal error with this message,
// as a pattern for death tests.
inline std::string fatal(const std::string& message) {
  return "LEDA ERROR HANDLER\t" + regex_escape(message);
}

namespace kgl_test {

// What throwing_handler throws: the fatal error's message.
struct fatal_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Turns fatal errors into exceptions for the lifetime of the guard, so a test
// can check what an operation leaves behind when the caller's handler throws.
class throwing_handler {
 public:
  throwing_handler() : previous_(kit::set_error_handler(&raise)) {}
  ~throwing_handler() { kit::set_error_handler(previous_); }
  throwing_handler(const throwing_handler&) = delete;
  throwing_handler& operator=(const throwing_handler&) = delete;

 private:
  static void raise(int, const char* message) { throw fatal_error(message); }
  kit::error_handler_func previous_;
};

// The message of the fatal error that f raises under a throwing handler
// (an Error), or "no fatal error" when f returns.
template <class Error = fatal_error, class F>
std::string fatal_message_of(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "no fatal error";
}

// A locale whose numbers group their digits by threes with ',' ("1,234").
inline std::locale digit_grouping_locale() {
  struct grouping : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
  };
  return std::locale(std::locale::classic(), new grouping);
}

// Makes a locale the global one for the lifetime of the guard.
class global_locale {
 public:
  explicit global_locale(const std::locale& l) : previous_(std::locale::global(l)) {}
  ~global_locale() { std::locale::global(previous_); }
  global_locale(const global_locale&) = delete;
  global_locale& operator=(const global_locale&) = delete;

 private:
  std::locale previous_;
};

// A stream buffer that gives its text and then fails as a device does: the
// read after the text throws std::runtime_error with the given message.
class failing_buffer : public std::streambuf {
 public:
  failing_buffer(std::string text, std::string failure)
      : text_(std::move(text)), failure_(std::move(failure)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  int_type underflow() override { throw std::runtime_error(failure_); }

 private:
  std::string text_;
  std::string failure_;
};

// Standard output goes into text for the lifetime of the guard.
struct capture_stdout {
  std::ostringstream text;
  std::streambuf* old = std::cout.rdbuf(text.rdbuf());
  ~capture_stdout() { std::cout.rdbuf(old); }
  capture_stdout() = default;
  capture_stdout(const capture_stdout&) = delete;
  capture_stdout& operator=(const capture_stdout&) = delete;
};

// The whole content of a file, byte for byte ("" when it cannot be read).
inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kgl_test

// ---------------------------------------------------------------- threads in step

namespace kgl_test {

// Two threads take turns through numbered steps: advance(s) announces step s,
// wait_for(s) blocks until step s or a later one has been announced.
class step_gate {
 public:
  void wait_for(int s) {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return step_ >= s; });
  }
  void advance(int s) {
    {
      std::lock_guard<std::mutex> lock(m_);
      step_ = s;
    }
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int step_ = 0;
};

}  // namespace kgl_test
