# Registers the suites of a test executable with ctest, one test per suite
# ("<executable>:<suite>", so ctest -R selects by file or by suite). A
# sanitized process takes a good part of a second to start and to end, more
# than most single tests, so a suite runs in one process; one test alone runs
# with the executable's --gtest_filter.
function(kgl_add_suites target)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${base}_suites.cmake"
    COMMAND "${CMAKE_COMMAND}" -D "EXE=$<TARGET_FILE:${target}>" -D "NAME=${target}"
      -D "DIR=${CMAKE_CURRENT_BINARY_DIR}" -D "OUT=${base}_suites.cmake" -D TIMEOUT=600
      -P "${PROJECT_SOURCE_DIR}/tests/gtest_suites.cmake"
    VERBATIM)
  file(WRITE "${base}_include.cmake"
    "if(EXISTS \"${base}_suites.cmake\")\n"
    "  include(\"${base}_suites.cmake\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
