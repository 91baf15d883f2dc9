# The JDK, as much of it as the front uses: the JNI headers (jni.h and its
# platform header jni_md.h) for the JNI library kestrovagraph, and javac and
# java for the Java classes, the example and the Java tests. Nothing links
# the JVM or needs AWT, which CMake's FindJNI requires (always before 3.24,
# and when no components are named since): a headless JDK has neither
# jawt.h nor libjawt.so.
#
# The headers are those of the JDK that javac belongs to (FindJava honours
# JAVA_HOME), unless JAVA_INCLUDE_PATH (jni.h) and JAVA_INCLUDE_PATH2
# (jni_md.h) name them, as they would for FindJNI (the Windows cross build
# names them). Sets
#   kgl_jni_found, kgl_jni_include_dirs  the JNI headers;
#   kgl_java_found                       javac and java, 11 or later.
# Where something is missing it says in one line what is left out and which
# package brings it, and with KGL_REQUIRE_JDK configure stops there.

option(KGL_REQUIRE_JDK "Stop at configure when the JDK is missing (tools/setup.sh, whose job ends in the Java example)" OFF)

# A JDK replaced under an existing build (OpenJDK 17 by 21 in an upgrade of
# Debian 12 to 13) leaves paths in the cache that no longer lead anywhere,
# and find_program and find_path keep a cached path without looking. A
# program that is gone is looked for again; so is a header folder that held
# its header when last configured and holds it no more. A folder that never
# held it was named so on purpose (to leave the JDK out) and stays.
foreach(tool JAVA JAVAC JAR JAVADOC JAVAH IDLJ JARSIGNER)
  if(Java_${tool}_EXECUTABLE AND NOT EXISTS "${Java_${tool}_EXECUTABLE}")
    unset(Java_${tool}_EXECUTABLE CACHE)
  endif()
endforeach()
foreach(pair "JAVA_INCLUDE_PATH;jni.h" "JAVA_INCLUDE_PATH2;jni_md.h")
  list(GET pair 0 var)
  list(GET pair 1 header)
  if(DEFINED kgl_${var}_held AND "${${var}}" STREQUAL "${kgl_${var}_held}" AND NOT EXISTS "${${var}}/${header}")
    unset(${var} CACHE)
  endif()
endforeach()

find_package(Java 11 COMPONENTS Development Runtime)
set(kgl_java_found ${Java_FOUND})

set(kgl_jdk_include)
if(Java_JAVAC_EXECUTABLE)
  # /usr/bin/javac is a chain of links to <jdk>/bin/javac on Debian.
  get_filename_component(kgl_javac "${Java_JAVAC_EXECUTABLE}" REALPATH)
  get_filename_component(kgl_jdk_home "${kgl_javac}" DIRECTORY)
  get_filename_component(kgl_jdk_home "${kgl_jdk_home}" DIRECTORY)
  set(kgl_jdk_include "${kgl_jdk_home}/include")
endif()
find_path(JAVA_INCLUDE_PATH jni.h HINTS "${kgl_jdk_include}" DOC "The folder of the JDK's jni.h")
find_path(JAVA_INCLUDE_PATH2 jni_md.h HINTS "${JAVA_INCLUDE_PATH}" "${kgl_jdk_include}"
  PATH_SUFFIXES linux darwin win32 freebsd openbsd netbsd solaris aix bsd
  DOC "The folder of the JDK's platform header jni_md.h")
if(EXISTS "${JAVA_INCLUDE_PATH}/jni.h" AND EXISTS "${JAVA_INCLUDE_PATH2}/jni_md.h")
  set(kgl_JAVA_INCLUDE_PATH_held "${JAVA_INCLUDE_PATH}" CACHE INTERNAL "The folder of jni.h when last configured")
  set(kgl_JAVA_INCLUDE_PATH2_held "${JAVA_INCLUDE_PATH2}" CACHE INTERNAL "The folder of jni_md.h when last configured")
  set(kgl_jni_found TRUE)
  set(kgl_jni_include_dirs "${JAVA_INCLUDE_PATH}" "${JAVA_INCLUDE_PATH2}")
  message(STATUS "JNI headers: ${JAVA_INCLUDE_PATH}/jni.h, ${JAVA_INCLUDE_PATH2}/jni_md.h")
else()
  set(kgl_jni_found FALSE)
  set(kgl_jni_include_dirs)
endif()

set(kgl_jdk_missing)
if(NOT kgl_jni_found)
  set(kgl_jdk_missing "the JNI headers (jni.h, jni_md.h)")
endif()
if(NOT kgl_java_found)
  if(kgl_jdk_missing)
    string(APPEND kgl_jdk_missing " and ")
  endif()
  string(APPEND kgl_jdk_missing "javac and java 11 or later")
endif()
if(kgl_jdk_missing)
  if(kgl_jni_found)
    set(kgl_jdk_left_out "the Java classes, the Java example and the Java tests")
  else()
    set(kgl_jdk_left_out "the area drawer's front (the JNI library kestrovagraph), the Java example and the Java tests")
  endif()
  message(STATUS "No JDK (${kgl_jdk_missing} not found): ${kgl_jdk_left_out} are left out; "
                 "Debian's package default-jdk-headless brings them (or set JAVA_HOME to a JDK)")
  if(KGL_REQUIRE_JDK)
    message(FATAL_ERROR "KGL_REQUIRE_JDK is ON and the JDK is missing (the line above)")
  endif()
endif()
