# Configures a parent project that takes this one in with add_subdirectory,
# as a program that uses the library would, with the parent's testing on:
# the suites of this project come only when the parent sets KGL_BUILD_TESTS,
# and then its ctest lists them. Nothing is built.
#
#   cmake -DSOURCE=<project> -DWORK=<scratch folder> -DGENERATOR=<generator>
#         -DMAKE_PROGRAM=<make program> -DCXX=<compiler> -DBOOST=<Boost headers>
#         -P as_subproject.cmake
cmake_minimum_required(VERSION 3.21)

file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/parent/CMakeLists.txt"
  "cmake_minimum_required(VERSION 3.21)\n"
  "project(kgl_parent LANGUAGES CXX)\n"
  "enable_testing()\n"
  "add_subdirectory(\"${SOURCE}\" kgl)\n")

# Configures the parent into WORK/<name> and lists its tests; sets out.
function(parent name)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${WORK}/parent" -B "${WORK}/${name}" -G "${GENERATOR}"
      "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DBoost_INCLUDE_DIR=${BOOST}"
      -DKGL_BOOST_WALKDOWN=ON -DBUILD_TESTING=ON ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE configured ERROR_VARIABLE configured)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the parent project ${name} did not configure:\n${configured}")
  endif()
  execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" -N WORKING_DIRECTORY "${WORK}/${name}"
    RESULT_VARIABLE status OUTPUT_VARIABLE listed ERROR_VARIABLE listed)
  set(out "${listed}" PARENT_SCOPE)
endfunction()

parent(plain)
if(EXISTS "${WORK}/plain/kgl/tests" OR NOT out MATCHES "Total Tests: 0")
  message(FATAL_ERROR "a parent with its own testing on got this project's suites unasked:\n${out}")
endif()

parent(asked -DKGL_BUILD_TESTS=ON)
if(NOT EXISTS "${WORK}/asked/kgl/tests/CMakeFiles/model_tests.dir" OR NOT out MATCHES "layer_order")
  message(FATAL_ERROR "-DKGL_BUILD_TESTS=ON under a parent gave no suites to its ctest:\n${out}")
endif()
message("under a parent: no suites by default, the suites with -DKGL_BUILD_TESTS=ON")
file(REMOVE_RECURSE "${WORK}")
