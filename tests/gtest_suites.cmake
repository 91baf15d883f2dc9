# Run after a test executable is linked: lists its tests and writes a ctest
# file with one test per suite, "<executable>:<suite>", that runs the whole
# suite in one process.
#
#   cmake -D EXE=<executable> -D NAME=<name> -D DIR=<working dir>
#         -D OUT=<ctest file> -D TIMEOUT=<seconds> -P gtest_suites.cmake

file(REMOVE "${OUT}")
execute_process(
  COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${status}):\n${listing}\n${errors}")
endif()

# Suites are the lines "Suite." (a typed suite adds "  # TypeParam = ..."),
# their tests the indented lines below them.
set(suites)
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_${suite} 0)
    set(disabled_${suite} 0)
  elseif(line MATCHES "^  ([A-Za-z0-9_/]+)" AND DEFINED suite)
    math(EXPR tests_${suite} "${tests_${suite}} + 1")
    if(CMAKE_MATCH_1 MATCHES "^DISABLED_" OR suite MATCHES "^([^/]*/)?DISABLED_")
      math(EXPR disabled_${suite} "${disabled_${suite}} + 1")
    endif()
  endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  set(test "${NAME}:${suite}")
  string(APPEND script
    "add_test([==[${test}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${DIR}]==] TIMEOUT ${TIMEOUT}")
  if(tests_${suite} EQUAL disabled_${suite})
    string(APPEND script " DISABLED TRUE")
  endif()
  string(APPEND script ")\n")
endforeach()
file(WRITE "${OUT}" "${script}")
