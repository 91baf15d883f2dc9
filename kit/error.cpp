/*
 * Sends every fatal error to one handler: the calling thread's own when set, else the process-wide
 * one, and aborts if that handler returns.
 */
#include "kit/error.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace kit {

namespace {
// Never null, since set_error_handler stores the default in place of null; atomic, so installing
// and reporting may run on different threads.
std::atomic<error_handler_func> current_handler{&default_error_handler};
thread_local error_handler_func thread_handler = nullptr;
}  // namespace

void default_error_handler(int /*code*/, const char* message) {
  std::fprintf(stderr, "LEDA ERROR HANDLER\t%s\n", message);
  std::fflush(stderr);
  std::abort();
}

void error_handler(int code, const char* message) {
  error_handler_func h = thread_handler;
  if (h == nullptr) h = current_handler.load();
  h(code, message);
  // Keeps the [[noreturn]] promise when a handler neither throws nor ends the process.
  std::abort();
}

void error_handler(int code, const std::string& message) { error_handler(code, message.c_str()); }

error_handler_func set_error_handler(error_handler_func h) {
  return current_handler.exchange(h ? h : &default_error_handler);
}

error_handler_func set_thread_error_handler(error_handler_func h) {
  error_handler_func previous = thread_handler;
  thread_handler = h;
  return previous;
}

}  // namespace kit
