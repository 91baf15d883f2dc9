# Configures the project as a user who builds it for use does, with
# -DBUILD_TESTING=OFF: the JNI library, the Java classes and the example are
# still there (they are the front, not its tests), the Java tests and every
# other suite are not. Only the Java classes are built, which needs no
# compile of the toolkit.
#
#   cmake -DSOURCE=<project> -DWORK=<scratch folder> -DGENERATOR=<generator>
#         -DMAKE_PROGRAM=<make program> -DCXX=<compiler> -DBOOST=<Boost headers>
#         -DJAVAC=<javac> -DJAVA=<java> -DJNI=<jni.h folder> -DJNI_MD=<jni_md.h folder>
#         -P without_tests.cmake
cmake_minimum_required(VERSION 3.21)

file(REMOVE_RECURSE "${WORK}")
set(build "${WORK}/build")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed:\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run("a configure with -DBUILD_TESTING=OFF"
  "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${build}" -G "${GENERATOR}" "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}"
  "-DCMAKE_CXX_COMPILER=${CXX}" "-DBoost_INCLUDE_DIR=${BOOST}" -DKGL_BOOST_WALKDOWN=ON -DBUILD_TESTING=OFF
  -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON
  "-DJava_JAVAC_EXECUTABLE=${JAVAC}" "-DJava_JAVA_EXECUTABLE=${JAVA}" "-DJAVA_INCLUDE_PATH=${JNI}"
  "-DJAVA_INCLUDE_PATH2=${JNI_MD}")
if(out MATCHES "No JDK")
  message(FATAL_ERROR "the configure found no JDK where the outer one did:\n${out}")
endif()
if(NOT EXISTS "${build}/front/CMakeFiles/kestrovagraph.dir")
  message(FATAL_ERROR "without the test suites the JNI library is left out:\n${out}")
endif()
foreach(suite tests front/CMakeFiles/ospf_drawer_test.dir front/CMakeFiles/jni_exports_test.dir)
  if(EXISTS "${build}/${suite}")
    message(FATAL_ERROR "-DBUILD_TESTING=OFF still configures ${suite}")
  endif()
endforeach()
if(EXISTS "${build}/CTestTestfile.cmake")
  message(FATAL_ERROR "-DBUILD_TESTING=OFF still registers tests")
endif()

run("the build of the Java classes" "${CMAKE_COMMAND}" --build "${build}" --target kgl_java_classes)
set(classes "${build}/java/classes/kestrova/wyn")
foreach(class KestrovaGraphLibrary example/AreaExample bench/AreaBenchmark)
  if(NOT EXISTS "${classes}/${class}.class")
    message(FATAL_ERROR "-DBUILD_TESTING=OFF leaves out the Java class ${class}:\n${out}")
  endif()
endforeach()
if(EXISTS "${classes}/tests")
  message(FATAL_ERROR "-DBUILD_TESTING=OFF still compiles the Java tests")
endif()

# The targets the generator knows (Ninja and Makefiles both list them with help).
run("listing the targets" "${CMAKE_COMMAND}" --build "${build}" --target help)
foreach(target run_java_example run_java_bench kestrovagraph)
  if(NOT out MATCHES "(^|[\n :.])${target}(:|[\n ]|$)")
    message(FATAL_ERROR "-DBUILD_TESTING=OFF leaves out the target ${target}:\n${out}")
  endif()
endforeach()
message("-DBUILD_TESTING=OFF: the JNI library, the Java classes and run_java_example; no suite")
file(REMOVE_RECURSE "${WORK}")
