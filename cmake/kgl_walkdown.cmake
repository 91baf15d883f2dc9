# Which walkdown the planarity test of kit/planarity.cpp runs: the kit's
# linear-time replacement of Boost.Graph's, or Boost's own (the same answers
# and embeddings, quadratic time on some graphs). The replacement reads and
# changes private members of Boost's boyer_myrvold_impl, which are the same
# in Boost 1.74 through 1.91; it is taken there when it compiles against the
# headers found, and Boost's own everywhere else or when KGL_BOOST_WALKDOWN
# asks for it. Sets kgl_boost_walkdown to 1 for Boost's own, 0 for the
# replacement (the value of the compile definition KGL_BOOST_WALKDOWN) and
# says at configure time which one and why.
#
# Needs cmake/kgl_boost.cmake and kgl_warnings (the check compiles with the
# toolkit's warnings, as the build will).

option(KGL_BOOST_WALKDOWN
  "Planarity test with Boost.Graph's own walkdown (quadratic on some graphs) instead of the kit's linear-time one" OFF)

set(kgl_walkdown_first 107400)
set(kgl_walkdown_last 109199)

# The release the compiler will see: the version header on Boost's include
# path, whatever told CMake where Boost is.
set(kgl_boost_version_macro)
foreach(dir IN LISTS Boost_INCLUDE_DIRS)
  if(NOT kgl_boost_version_macro)
    kgl_boost_release_at("${dir}" kgl_boost_version_macro kgl_boost_version)
    set(kgl_boost_headers "${dir}")
  endif()
endforeach()
if(kgl_boost_version_macro)
  set(kgl_boost_release "Boost ${kgl_boost_version} (${kgl_boost_headers})")
else()
  set(kgl_boost_release "Boost of unknown release (no boost/version.hpp in \"${Boost_INCLUDE_DIRS}\")")
endif()

set(kgl_walkdown_log "${PROJECT_BINARY_DIR}/CMakeFiles/kgl_walkdown_check.log")
# Compiles kit/planarity.cpp with the replacement, as the toolkit would be,
# into a library (so that cross builds need no linker for their target here;
# the setting stays in this function). Sets KGL_WALKDOWN_COMPILES in the
# cache.
function(kgl_check_walkdown)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  # The answer goes to the cache, as try_compile keeps it.
  try_compile(KGL_WALKDOWN_COMPILES "${PROJECT_BINARY_DIR}/CMakeFiles/kgl_walkdown_check"
    SOURCES "${PROJECT_SOURCE_DIR}/kit/planarity.cpp"
    CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}"
    COMPILE_DEFINITIONS -DKGL_BOOST_WALKDOWN=0 ${kgl_warnings}
    LINK_LIBRARIES Boost::headers
    CXX_STANDARD 17
    CXX_STANDARD_REQUIRED ON
    CXX_EXTENSIONS OFF
    OUTPUT_VARIABLE output)
  file(WRITE "${kgl_walkdown_log}" "${output}")
endfunction()

if(KGL_BOOST_WALKDOWN)
  set(kgl_boost_walkdown 1)
  set(kgl_walkdown_why "KGL_BOOST_WALKDOWN is ON")
elseif(NOT kgl_boost_version_macro OR kgl_boost_version_macro LESS kgl_walkdown_first
       OR kgl_boost_version_macro GREATER kgl_walkdown_last)
  set(kgl_boost_walkdown 1)
  set(kgl_walkdown_why "${kgl_boost_release} is not one of 1.74 to 1.91, whose internals the kit's walkdown is written for")
else()
  # Compiling the replacement costs seconds; the answer is kept for as long
  # as the compiler, the Boost headers and the warnings stay the same.
  set(kgl_walkdown_key "${CMAKE_CXX_COMPILER};${CMAKE_CXX_COMPILER_VERSION};${kgl_boost_headers};${kgl_boost_version_macro};${kgl_warnings}")
  if(NOT kgl_walkdown_key STREQUAL KGL_WALKDOWN_CHECKED_FOR)
    kgl_check_walkdown()
    set(KGL_WALKDOWN_CHECKED_FOR "${kgl_walkdown_key}" CACHE INTERNAL "What KGL_WALKDOWN_COMPILES was found for")
  endif()
  if(KGL_WALKDOWN_COMPILES)
    set(kgl_boost_walkdown 0)
  else()
    set(kgl_boost_walkdown 1)
    set(kgl_walkdown_why "the kit's walkdown does not compile against ${kgl_boost_release}; see ${kgl_walkdown_log}")
  endif()
endif()

if(kgl_boost_walkdown)
  message(STATUS "Planarity walkdown: Boost's own (quadratic on some graphs): ${kgl_walkdown_why}")
else()
  message(STATUS "Planarity walkdown: the kit's linear-time one, checked against ${kgl_boost_release}")
endif()
