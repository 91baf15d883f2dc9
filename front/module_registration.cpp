#include "module_registration.h"

#include <atomic>

#if defined(_WIN32) && defined(__i386__)
#include <float.h>
#endif

namespace kgl_front {

namespace {
// The kit's pools set themselves up on first use and keep their chunks for
// the life of the process (a drawer that outlives the unload may still free
// blocks into them), so the first reference has nothing to build and the
// last release nothing to tear down: the count records that loads and
// unloads pair up.
std::atomic<int> references{0};
}  // namespace

void set_double_precision() {
#if defined(_WIN32) && defined(__i386__)
  _controlfp(_PC_53, _MCW_PC);
#endif
}

void register_module() {
  set_double_precision();
  references.fetch_add(1);
}

void unregister_module() { references.fetch_sub(1); }

int memory_manager_references() { return references.load(); }

}  // namespace kgl_front
