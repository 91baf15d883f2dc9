#pragma once
// Helpers shared by the test suites.

#include <string>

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
