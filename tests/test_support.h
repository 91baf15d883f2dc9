#pragma once
// Helpers shared by the test suites.

#include <stdexcept>
#include <string>

#include "kit/error.h"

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

}  // namespace kgl_test
