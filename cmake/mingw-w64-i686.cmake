# Cross-compiling for 32-bit Windows with the mingw-w64 i686 compilers of the
# Debian package g++-mingw-w64-i686. The posix flavour of the compiler: its
# C++ library has std::mutex and thread_local with destructors, which the
# kit's pools use.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(kgl_mingw_prefix i686-w64-mingw32)
set(CMAKE_C_COMPILER ${kgl_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kgl_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${kgl_mingw_prefix}-windres)

# Libraries and headers come from the target's root only; host headers that
# the build needs (Boost, the JDK's jni.h) are named one by one.
set(CMAKE_FIND_ROOT_PATH /usr/${kgl_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
