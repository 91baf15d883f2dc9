# Configures parent projects that take this one in, as programs that use the
# library would:
# - with add_subdirectory and the parent's testing on: the suites of this
#   project come only when the parent sets KGL_BUILD_TESTS, and then its
#   ctest lists them;
# - after the parent found Boost itself, which is then the Boost taken,
#   through add_subdirectory (with FindBoost) and through FetchContent (with
#   Boost's package configuration where CMake has policy CMP0167, 3.30 and
#   later; FindBoost before); the first also compiles the library's source
#   that includes Boost.
#
#   cmake -DSOURCE=<project> -DWORK=<scratch folder> -DGENERATOR=<generator>
#         -DMAKE_PROGRAM=<make program> -DCXX=<compiler> -DBOOST=<Boost headers>
#         -P as_subproject.cmake
cmake_minimum_required(VERSION 3.21)

file(REMOVE_RECURSE "${WORK}")

# Writes the parent project WORK/<name>-src: the lines given, in a project
# with testing on, before it takes this one in with add_subdirectory (or
# with what the lines end in, where they take it in themselves).
function(write_parent name)
  string(CONCAT lines ${ARGN})
  set(take "add_subdirectory(\"${SOURCE}\" kgl)\n")
  if(lines MATCHES "FetchContent_MakeAvailable")
    set(take)
  endif()
  file(WRITE "${WORK}/${name}-src/CMakeLists.txt"
    "cmake_minimum_required(VERSION 3.21)\n"
    "project(kgl_parent LANGUAGES CXX)\n"
    "enable_testing()\n"
    "${lines}${take}")
endfunction()

# Configures the parent WORK/<source>-src into WORK/<name> with the
# arguments given and lists its tests; sets out to what configure said, then
# what ctest listed.
function(parent source name)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${WORK}/${source}-src" -B "${WORK}/${name}" -G "${GENERATOR}"
      "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX}"
      -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON
      -DBUILD_TESTING=ON ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE configured ERROR_VARIABLE configured)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the parent project ${name} did not configure:\n${configured}")
  endif()
  execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" -N WORKING_DIRECTORY "${WORK}/${name}"
    RESULT_VARIABLE status OUTPUT_VARIABLE listed ERROR_VARIABLE listed)
  set(out "${configured}${listed}" PARENT_SCOPE)
endfunction()

write_parent(plain)
parent(plain plain "-DBoost_INCLUDE_DIR=${BOOST}" -DKGL_BOOST_WALKDOWN=ON)
if(EXISTS "${WORK}/plain/kgl/tests" OR NOT out MATCHES "Total Tests: 0")
  message(FATAL_ERROR "a parent with its own testing on got this project's suites unasked:\n${out}")
endif()

parent(plain asked "-DBoost_INCLUDE_DIR=${BOOST}" -DKGL_BOOST_WALKDOWN=ON -DKGL_BUILD_TESTS=ON)
if(NOT EXISTS "${WORK}/asked/kgl/tests/CMakeFiles/model_tests.dir" OR NOT out MATCHES "layer_order")
  message(FATAL_ERROR "-DKGL_BUILD_TESTS=ON under a parent gave no suites to its ctest:\n${out}")
endif()
message("under a parent: no suites by default, the suites with -DKGL_BUILD_TESTS=ON")

# Parents that find Boost before they take this one in; the planarity
# walkdown's line must then report their Boost, and configure must not
# take the folder of their search for a tree named.
write_parent(found "find_package(Boost 1.74 REQUIRED)\n")
write_parent(fetched
  "if(POLICY CMP0167)\n  cmake_policy(SET CMP0167 NEW)\nendif()\n"
  "find_package(Boost 1.74 REQUIRED)\n"
  "include(FetchContent)\n"
  "FetchContent_Declare(kgl SOURCE_DIR \"${SOURCE}\")\n"
  "FetchContent_MakeAvailable(kgl)\n")
foreach(name found fetched)
  parent(${name} ${name} "-DBOOST_INCLUDEDIR=${BOOST}" -DCMAKE_DISABLE_FIND_PACKAGE_Java=ON)
  string(REGEX MATCH "-- Planarity walkdown: [^\n]*" walkdown "${out}")
  string(FIND "${walkdown}" " (${BOOST})" at)
  if(at EQUAL -1 OR out MATCHES "Found Boost: the headers")
    message(FATAL_ERROR "the parent ${name} took this project in, which did not take the parent's Boost (${BOOST}):\n${out}")
  endif()
endforeach()
message("under a parent that found Boost, through add_subdirectory and FetchContent: the parent's Boost")

# The library's one source that includes Boost, compiled under the parent
# that found it.
set(object kit/planarity.cpp.o)
set(where "${WORK}/found/kgl")
if(GENERATOR MATCHES "Ninja")
  set(object kgl/CMakeFiles/kgl.dir/kit/planarity.cpp.o)
  set(where "${WORK}/found")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${where}" --target "${object}"
  RESULT_VARIABLE status OUTPUT_VARIABLE built ERROR_VARIABLE built)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the parent that found Boost did not compile kit/planarity.cpp:\n${built}")
endif()
message("under a parent that found Boost: kit/planarity.cpp compiled")
file(REMOVE_RECURSE "${WORK}")
