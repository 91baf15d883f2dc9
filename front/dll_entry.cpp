// The entry point of the Windows library. At load it registers the module
// (double precision, a reference on the memory manager) and switches off the
// per-thread notifications, which the library does not use; at unload it
// only releases the reference. A drawer that the Java program left behind is
// not deleted there: the system takes the memory back with the process, and
// destroying graphs under the loader lock would run far too much code inside
// DllMain.

#include <windows.h>

#include "module_registration.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      // Thread notifications are of no use to the library. The DLL has a
      // TLS directory (the kit's per-thread pools and the threads library
      // linked in), for which Windows keeps sending them regardless, so the
      // per-thread clean-up still runs when a Java thread ends.
      DisableThreadLibraryCalls(instance);
      kgl_front::register_module();
      break;
    case DLL_PROCESS_DETACH:
      kgl_front::unregister_module();
      break;
    default:
      break;
  }
  return TRUE;
}
