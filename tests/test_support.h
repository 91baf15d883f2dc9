#pragma once
// Helpers shared by the test suites.

#include <regex>
#include <string>

// The text as a regular expression that matches it literally.
inline std::string regex_escape(const std::string& s) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(s, special, R"(\$&)");
}

// What the default error handler prints for a fatal error with this message,
// as a pattern for death tests.
inline std::string fatal(const std::string& message) {
  return "LEDA ERROR HANDLER\t" + regex_escape(message);
}
