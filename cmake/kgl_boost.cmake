# Boost, of which the library uses headers only (Boost.Graph's planarity
# test). Defines the target Boost::headers, unless it is defined already,
# and sets Boost_INCLUDE_DIRS, and kgl_boost_release_at, which reads the
# release of a tree of headers.
#
# Where Boost comes from, in this order:
# - A parent project (add_subdirectory, FetchContent) that found Boost
#   before it took this one in has Boost::headers already: that Boost is
#   taken as it is, so that the parent and the library compile against the
#   same headers.
# - A tree that Boost_INCLUDE_DIR names is taken as it is, its release read
#   from it, on every CMake: a tree of bare headers has no BoostConfig.cmake
#   (a Boost unpacked from its archive, the Boost the Windows cross build is
#   given), and FindBoost (before 3.30) would look for BoostConfig.cmake
#   first and, where one is installed, take that Boost and leave the tree
#   named aside.
# - Else the search: CMake 3.30 retired its FindBoost module (policy
#   CMP0167), so there Boost comes from its own package configuration
#   (BoostConfig.cmake, installed with every Boost since 1.70, Debian's
#   included), and through FindBoost before.
#
# A search leaves Boost_INCLUDE_DIR in the cache too: FindBoost does, and
# so does a parent's search whose Boost::headers this project cannot see
# (found in another folder). FindBoost sets it with find_path, which gives
# the entry its own help text, "Path to a file."; a value given with -D (on
# the first configure or a later one), in an initial cache or by a parent
# bears another. So Boost_INCLUDE_DIR names a tree where its help text is
# not find_path's, or where it differs from the folder this project's own
# search left (kgl_boost_searched_dir), as after an edit in ccmake. Any
# other value a search left, this project's or FindBoost's in a build
# configured before this project kept kgl_boost_searched_dir, and the build
# searches again as it did before: on the same road, and quietly, as
# FindBoost says what it found only when that changes.

set(kgl_boost_minimum 1.74)

# The release of the Boost headers under dir, read from boost/version.hpp:
# macro_var gets BOOST_VERSION (108300), release_var the release ("1.83.0");
# both are empty where dir holds no such header.
function(kgl_boost_release_at dir macro_var release_var)
  set(macro)
  set(release)
  if(EXISTS "${dir}/boost/version.hpp")
    file(STRINGS "${dir}/boost/version.hpp" line REGEX "^#define[ \t]+BOOST_VERSION[ \t]+[0-9]+")
    if(line MATCHES "BOOST_VERSION[ \t]+([0-9]+)")
      set(macro ${CMAKE_MATCH_1})
      math(EXPR major "${macro} / 100000")
      math(EXPR minor "${macro} / 100 % 1000")
      math(EXPR patch "${macro} % 100")
      set(release "${major}.${minor}.${patch}")
    endif()
  endif()
  set(${macro_var} "${macro}" PARENT_SCOPE)
  set(${release_var} "${release}" PARENT_SCOPE)
endfunction()

# Boost::headers for the headers under dir, whose release must be
# kgl_boost_minimum or later.
function(kgl_boost_headers_at dir)
  kgl_boost_release_at("${dir}" macro version)
  if(NOT macro)
    message(FATAL_ERROR "Boost_INCLUDE_DIR is ${dir}, which holds no boost/version.hpp")
  endif()
  if(version VERSION_LESS kgl_boost_minimum)
    message(FATAL_ERROR "Boost ${version} in ${dir} is older than ${kgl_boost_minimum}")
  endif()
  add_library(Boost::headers INTERFACE IMPORTED)
  set_target_properties(Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${dir}")
  message(STATUS "Found Boost: the headers of Boost ${version} in ${dir}")
endfunction()

if(POLICY CMP0167)
  cmake_policy(SET CMP0167 NEW)
endif()
set(kgl_boost_named OFF)
if(Boost_INCLUDE_DIR AND NOT TARGET Boost::headers)
  get_property(kgl_boost_dir_help CACHE Boost_INCLUDE_DIR PROPERTY HELPSTRING)
  if(NOT kgl_boost_dir_help STREQUAL "Path to a file.")
    set(kgl_boost_named ON)
  elseif(DEFINED CACHE{kgl_boost_searched_dir} AND NOT Boost_INCLUDE_DIR STREQUAL kgl_boost_searched_dir)
    set(kgl_boost_named ON)
  endif()
endif()
if(TARGET Boost::headers)
  # The parent's, whose include folders are the ones the library compiles
  # with; the parent's Boost_INCLUDE_DIRS where the target has none of its
  # own (it may only link another).
  get_target_property(kgl_boost_target_dirs Boost::headers INTERFACE_INCLUDE_DIRECTORIES)
  if(kgl_boost_target_dirs)
    set(Boost_INCLUDE_DIRS "${kgl_boost_target_dirs}")
  endif()
elseif(kgl_boost_named)
  kgl_boost_headers_at("${Boost_INCLUDE_DIR}")
else()
  find_package(Boost ${kgl_boost_minimum} REQUIRED)
  set(kgl_boost_searched_dir "${Boost_INCLUDE_DIR}" CACHE INTERNAL "Boost_INCLUDE_DIR as the search for Boost left it")
endif()
if(NOT Boost_INCLUDE_DIRS)
  get_target_property(Boost_INCLUDE_DIRS Boost::headers INTERFACE_INCLUDE_DIRECTORIES)
endif()
