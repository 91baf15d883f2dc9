#pragma once
// What the library does when a process loads or unloads it as a module: the
// loading thread's floating-point unit is set to double precision (x87
// arithmetic in extended precision would give drawings that differ from
// those of every other build), and the module holds a reference on the
// kit's memory manager while it is loaded.

namespace kgl_front {

// Sets double precision on the calling thread and takes a reference. O(1).
void register_module();
// Releases the reference taken by register_module. O(1).
void unregister_module();
// The references held now.
int memory_manager_references();
// x87 precision control to 53-bit mantissas on 32-bit x86; nothing where
// doubles are computed in SSE registers. O(1).
void set_double_precision();

}  // namespace kgl_front
