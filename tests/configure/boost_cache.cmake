# A build whose Boost a search found configures again on the road it was
# on, with no new line about Boost: a build of this project, and a build
# whose cache FindBoost wrote (one configured before this project kept a
# record of its own search: here the record taken out of a cache, and
# Boost_INCLUDE_DIR seeded as FindBoost's find_path writes it).
# A tree named on a later configure of such a build is taken, and stays
# taken on the configure after.
#
#   cmake -DSOURCE=<project> -DWORK=<scratch folder> -DGENERATOR=<generator>
#         -DMAKE_PROGRAM=<make program> -DCXX=<compiler> -DBOOST=<Boost headers>
#         -P boost_cache.cmake
cmake_minimum_required(VERSION 3.21)

file(REMOVE_RECURSE "${WORK}")
include("${CMAKE_CURRENT_LIST_DIR}/boost_fixture.cmake")
set(tree "${WORK}/boost-1.86")
relabelled_boost("${tree}" "${BOOST}" 108600)
file(WRITE "${WORK}/findboost_cache.cmake" "set(Boost_INCLUDE_DIR \"${BOOST}\" CACHE PATH \"Path to a file.\")\n")

# Configures the build WORK/<build> with the arguments after <road>, one
# of: search (the search's road, on which the search may say what it
# found), again (the search's road, saying nothing about Boost), tree (the
# tree named, as configure reports it).
function(step build road)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/${build}" -G "${GENERATOR}"
      "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX}" -DBUILD_TESTING=OFF
      -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON
      -DCMAKE_DISABLE_FIND_PACKAGE_Java=ON ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(FIND "${out}" "-- Found Boost: the headers of Boost 1.86.0 in ${tree}\n" tree_at)
  string(FIND "${out}" "Boost 1.86.0 (${tree})" tree_walkdown_at)
  string(FIND "${out}" "(${BOOST})" searched_walkdown_at)
  if(road STREQUAL "tree")
    set(fine TRUE)
    if(tree_at EQUAL -1 OR tree_walkdown_at EQUAL -1)
      set(fine FALSE)
    endif()
  else()
    set(fine FALSE)
    if(NOT out MATCHES "Found Boost: the headers" AND NOT searched_walkdown_at EQUAL -1)
      set(fine TRUE)
    endif()
    if(road STREQUAL "again" AND out MATCHES "Found Boost")
      set(fine FALSE)
    endif()
  endif()
  if(NOT status EQUAL 0 OR NOT fine)
    string(REPLACE ";" " " args "${ARGN}")
    message(FATAL_ERROR "configure of ${build} with [${args}] did not take the road \"${road}\":\n${out}")
  endif()
endfunction()

# This project's own search, configured again.
step(searched search)
step(searched again)
# The cache as FindBoost wrote it, without this project's record: the
# record taken out, then Boost_INCLUDE_DIR seeded as FindBoost's find_path
# writes it (CMake 3.30 and later search Boost's package configuration,
# which leaves no Boost_INCLUDE_DIR).
step(searched again -Ukgl_boost_searched_dir)
step(searched again)
step(searched again -Ukgl_boost_searched_dir -UBoost_INCLUDE_DIR -C "${WORK}/findboost_cache.cmake")
step(searched again)
# A tree named on a later configure.
step(searched tree -Ukgl_boost_searched_dir "-DBoost_INCLUDE_DIR=${tree}")
step(searched tree)
message("a search's cache configured again: the same road, quietly; a tree named later: taken")
file(REMOVE_RECURSE "${WORK}")
