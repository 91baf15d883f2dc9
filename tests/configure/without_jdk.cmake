# Configures the project with the JDK out of sight (no javac, no jni.h) and
# checks what a newcomer without one is told: one line that names what is
# left out and the package that brings it. The build goes on without the JNI
# library, but for KGL_REQUIRE_JDK (tools/setup.sh), which stops there.
#
#   cmake -DSOURCE=<project> -DWORK=<scratch folder> -DGENERATOR=<generator>
#         -DMAKE_PROGRAM=<make program> -DCXX=<compiler> -DBOOST=<Boost headers>
#         -P without_jdk.cmake
cmake_minimum_required(VERSION 3.21)

set(line "-- No JDK (the JNI headers (jni.h, jni_md.h) and javac and java 11 or later not found): the area drawer's front (the JNI library kestrovagraph), the Java example and the Java tests are left out; Debian's package default-jdk-headless brings them (or set JAVA_HOME to a JDK)")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/no-jdk")

# Configures into WORK/<name>; sets status and out (standard output and error).
function(configure name)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/${name}" -G "${GENERATOR}"
      "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DBoost_INCLUDE_DIR=${BOOST}"
      -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON
      -DBUILD_TESTING=OFF -DKGL_BOOST_WALKDOWN=ON -DCMAKE_DISABLE_FIND_PACKAGE_Java=ON
      "-DJAVA_INCLUDE_PATH=${WORK}/no-jdk" "-DJAVA_INCLUDE_PATH2=${WORK}/no-jdk" ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(status "${result}" PARENT_SCOPE)
  set(out "${output}" PARENT_SCOPE)
endfunction()

# The line must stand once, whole, on a line of its own.
function(expect_line out)
  string(REGEX MATCHALL "No JDK" hits "${out}")
  list(LENGTH hits count)
  string(FIND "\n${out}" "\n${line}\n" at)
  if(NOT count EQUAL 1 OR at EQUAL -1)
    message(FATAL_ERROR "expected the line\n${line}\nonce, got:\n${out}")
  endif()
endfunction()

configure(plain)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a configure without a JDK failed:\n${out}")
endif()
expect_line("${out}")
if(EXISTS "${WORK}/plain/front/CMakeFiles/kestrovagraph.dir" OR NOT EXISTS "${WORK}/plain/front/CMakeFiles/kgl_front.dir")
  message(FATAL_ERROR "without a JDK the area drawer is built, its JNI library left out:\n${out}")
endif()
message("${line}")

configure(required -DKGL_REQUIRE_JDK=ON)
if(status EQUAL 0)
  message(FATAL_ERROR "KGL_REQUIRE_JDK did not stop a configure without a JDK:\n${out}")
endif()
expect_line("${out}")
if(NOT out MATCHES "KGL_REQUIRE_JDK is ON and the JDK is missing")
  message(FATAL_ERROR "KGL_REQUIRE_JDK stopped without saying why:\n${out}")
endif()
file(REMOVE_RECURSE "${WORK}")
