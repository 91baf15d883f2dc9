# Boost, of which the library uses headers only (Boost.Graph's planarity
# test). Defines the target Boost::headers and sets Boost_INCLUDE_DIRS, and
# kgl_boost_release_at, which reads the release of a tree of headers.
#
# CMake 3.30 retired its FindBoost module (policy CMP0167): there Boost comes
# from its own package configuration (BoostConfig.cmake, installed with every
# Boost since 1.70, Debian's included). A tree of bare headers has no such
# file (a Boost unpacked from its archive, the Boost the Windows cross build
# is given), so a tree that Boost_INCLUDE_DIR names is taken as it is, its
# release read from it, on every CMake: FindBoost (before 3.30) would look
# for BoostConfig.cmake first and, where one is installed, take that Boost
# and leave the tree named aside. Boost_INCLUDE_DIR as FindBoost left it in
# the cache, the folder a search found, is no tree named: the build searches
# again as it did the first time.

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
if(Boost_INCLUDE_DIR AND NOT Boost_INCLUDE_DIR STREQUAL "${kgl_boost_searched_dir}")
  kgl_boost_headers_at("${Boost_INCLUDE_DIR}")
else()
  find_package(Boost ${kgl_boost_minimum} REQUIRED)
  set(kgl_boost_searched_dir "${Boost_INCLUDE_DIR}" CACHE INTERNAL "Boost_INCLUDE_DIR as the search for Boost left it")
endif()
if(NOT Boost_INCLUDE_DIRS)
  get_target_property(Boost_INCLUDE_DIRS Boost::headers INTERFACE_INCLUDE_DIRECTORIES)
endif()
