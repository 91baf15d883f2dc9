#pragma once
// Run-time error reporting of the kit.
//
// Every fatal condition of the kit and of the toolkit ends in error_handler().
// The default handler writes "LEDA ERROR HANDLER", a tab and the message to
// standard error and aborts. A host that must survive (the JNI front) installs
// a handler that throws; all library code is exception-neutral for that case.
//
// Two places hold a handler: one for the whole process, and one per thread
// that, while set, is used in its place on that thread alone. A host that
// serves calls on its own threads sets the thread's handler for the length of
// a call, so that other threads of the process keep the handler they expect.

#include <string>

namespace kit {

using error_handler_func = void (*)(int code, const char* message);

// Reports a fatal error through the calling thread's handler when it has one,
// else through the process-wide handler. If the handler returns instead of
// throwing or ending the process, the process is aborted.
[[noreturn]] void error_handler(int code, const char* message);
[[noreturn]] void error_handler(int code, const std::string& message);

// Installs h as the process-wide handler (the default handler when h is null)
// and returns the previous one.
error_handler_func set_error_handler(error_handler_func h);

// Installs h as the calling thread's own handler (none when h is null) and
// returns the thread's previous one (null when it had none). O(1).
error_handler_func set_thread_error_handler(error_handler_func h);

// The default handler: prints and aborts.
void default_error_handler(int code, const char* message);

}  // namespace kit
