# A tree of bare Boost headers named by Boost_INCLUDE_DIR is the Boost the
# build takes, whatever Boost is installed besides (with its own
# BoostConfig.cmake, which CMake's FindBoost before 3.30 would prefer): the
# tree here is this machine's Boost headers labelled another release
# (1.86.0), and configure must report that release and that tree, at the
# first configure and the next. A tree of a release too old, or with no
# version header, stops configure saying why.
#
#   cmake -DSOURCE=<project> -DWORK=<scratch folder> -DGENERATOR=<generator>
#         -DMAKE_PROGRAM=<make program> -DCXX=<compiler> -DBOOST=<Boost headers>
#         -P boost_tree.cmake
cmake_minimum_required(VERSION 3.21)

file(REMOVE_RECURSE "${WORK}")

# Configures into WORK/<name>; sets status and out (standard output and error).
function(configure name)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/${name}" -G "${GENERATOR}"
      "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX}" -DBUILD_TESTING=OFF
      -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON
      -DCMAKE_DISABLE_FIND_PACKAGE_Java=ON ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(status "${result}" PARENT_SCOPE)
  set(out "${output}" PARENT_SCOPE)
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/boost_fixture.cmake")

# This machine's headers labelled 1.86.0.
set(tree "${WORK}/boost-1.86")
relabelled_boost("${tree}" "${BOOST}" 108600)

foreach(round first again)
  configure(tree "-DBoost_INCLUDE_DIR=${tree}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configure with the tree named failed (${round}):\n${out}")
  endif()
  string(FIND "${out}" "-- Found Boost: the headers of Boost 1.86.0 in ${tree}\n" found_at)
  string(FIND "${out}" "Boost 1.86.0 (${tree})" walkdown_at)
  if(found_at EQUAL -1 OR walkdown_at EQUAL -1 OR out MATCHES "Boost 1\\.[0-9]+\\.[0-9]+ \\((/usr/include|${BOOST})\\)")
    message(FATAL_ERROR "configure did not take the tree named (${round}), Boost 1.86.0 in ${tree}:\n${out}")
  endif()
endforeach()
string(REGEX MATCH "-- Planarity walkdown: [^\n]*" walkdown "${out}")
message("${walkdown}")

# Trees configure refuses, and what it must say.
set(old "${WORK}/boost-1.70")
file(MAKE_DIRECTORY "${old}/boost")
write_version("${old}" 107000)
set(empty "${WORK}/no-boost")
file(MAKE_DIRECTORY "${empty}")
foreach(case "${old}|Boost 1.70.0 in ${old} is older than 1.74" "${empty}|Boost_INCLUDE_DIR is ${empty}, which holds no boost/version.hpp")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 dir)
  list(GET case 1 says)
  get_filename_component(name "${dir}" NAME)
  configure("${name}" "-DBoost_INCLUDE_DIR=${dir}")
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")
  string(FIND "${flat}" "${says}" at)
  if(status EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "configure with ${dir} did not stop saying \"${says}\":\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
