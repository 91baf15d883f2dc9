# A build whose JDK went away under it (OpenJDK 17 replaced by 21 in an
# upgrade, say) finds the JDK that javac belongs to now when configured
# again, as tools/setup.sh configures an existing build. The JDK that goes
# away is a copy of this machine's: its JNI headers and links to its javac
# and java, named at the first configure and deleted before the second.
# Skipped where no JDK is found.
#
#   cmake -DSOURCE=<project> -DWORK=<scratch folder> -DGENERATOR=<generator>
#         -DMAKE_PROGRAM=<make program> -DCXX=<compiler> -DBOOST=<Boost headers>
#         -P jdk_moved.cmake
cmake_minimum_required(VERSION 3.21)

file(REMOVE_RECURSE "${WORK}")

# Configures into WORK/<name>; sets status and out (standard output and error).
function(configure name)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/${name}" -G "${GENERATOR}"
      "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DBoost_INCLUDE_DIR=${BOOST}"
      -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON
      -DBUILD_TESTING=OFF -DKGL_BOOST_WALKDOWN=ON -DKGL_REQUIRE_JDK=ON ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(status "${result}" PARENT_SCOPE)
  set(out "${output}" PARENT_SCOPE)
endfunction()

# The headers configure reports; fails unless it reports them.
function(headers_of out var)
  if(NOT out MATCHES "-- JNI headers: ([^\n]*)/jni\\.h, ([^\n]*)/jni_md\\.h\n")
    message(FATAL_ERROR "configure reports no JNI headers:\n${out}")
  endif()
  set(${var} "${CMAKE_MATCH_1};${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

# This machine's JDK, as a build that names nothing finds it.
configure(probe)
if(NOT status EQUAL 0)
  message("-- skipped: no JDK here")
  file(REMOVE_RECURSE "${WORK}")
  return()
endif()
headers_of("${out}" real)
list(GET real 0 real_include)
list(GET real 1 real_include2)
file(STRINGS "${WORK}/probe/CMakeCache.txt" javac_line REGEX "^Java_JAVAC_EXECUTABLE:")
file(STRINGS "${WORK}/probe/CMakeCache.txt" java_line REGEX "^Java_JAVA_EXECUTABLE:")
string(REGEX REPLACE "^[^=]*=" "" javac "${javac_line}")
string(REGEX REPLACE "^[^=]*=" "" java "${java_line}")
get_filename_component(javac "${javac}" REALPATH)
get_filename_component(java "${java}" REALPATH)

# The copy, named at the first configure.
set(copy "${WORK}/old-jdk")
file(MAKE_DIRECTORY "${copy}/include/linux" "${copy}/bin")
file(COPY "${real_include}/jni.h" DESTINATION "${copy}/include")
file(COPY "${real_include2}/jni_md.h" DESTINATION "${copy}/include/linux")
file(CREATE_LINK "${javac}" "${copy}/bin/javac" SYMBOLIC)
file(CREATE_LINK "${java}" "${copy}/bin/java" SYMBOLIC)
configure(moved "-DJAVA_INCLUDE_PATH=${copy}/include" "-DJAVA_INCLUDE_PATH2=${copy}/include/linux"
  "-DJava_JAVAC_EXECUTABLE=${copy}/bin/javac" "-DJava_JAVA_EXECUTABLE=${copy}/bin/java")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the build on the copy of the JDK did not configure:\n${out}")
endif()
headers_of("${out}" first)
if(NOT first STREQUAL "${copy}/include;${copy}/include/linux")
  message(FATAL_ERROR "the build did not take the copy's headers (${first}):\n${out}")
endif()

# The copy goes; configured again, the build finds this machine's JDK.
file(REMOVE_RECURSE "${copy}")
configure(moved)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the build whose JDK went away did not find this machine's:\n${out}")
endif()
headers_of("${out}" second)
if(NOT second STREQUAL "${real_include};${real_include2}")
  message(FATAL_ERROR "the build whose JDK went away took ${second}, not ${real_include} and ${real_include2}:\n${out}")
endif()
file(STRINGS "${WORK}/moved/CMakeCache.txt" javac_line REGEX "^Java_JAVAC_EXECUTABLE:")
if(javac_line MATCHES "old-jdk")
  message(FATAL_ERROR "the build keeps the javac that went away: ${javac_line}")
endif()
message("-- the build whose JDK went away found ${real_include}/jni.h and ${real_include2}/jni_md.h")
file(REMOVE_RECURSE "${WORK}")
