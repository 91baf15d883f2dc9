# Checks the dynamic symbols that the JNI library defines against the native
# methods of the Java class: each one exported under its JNI name but
# getGraphBoundingBox, which has only its C++ name (so that Java finds no
# binding for it), and nothing else, so that no symbol of the toolkit or of
# the standard library can be bound from outside.
#
#   cmake -DNM=<nm> -DLIBRARY=<libkestrovagraph.so> -DJAVA=<KestrovaGraphLibrary.java>
#         -P jni_export_list.cmake
cmake_minimum_required(VERSION 3.21)

set(prefix Java_kestrova_wyn_KestrovaGraphLibrary_)
set(unbound getGraphBoundingBox)

file(STRINGS "${JAVA}" declarations REGEX " native [A-Za-z]+ [A-Za-z]+\\(")
set(expected)
foreach(d IN LISTS declarations)
  string(REGEX REPLACE ".* native [A-Za-z]+ ([A-Za-z]+)\\(.*" "\\1" method "${d}")
  if(NOT method STREQUAL unbound)
    list(APPEND expected "${prefix}${method}")
  endif()
endforeach()
list(LENGTH expected count)
if(count LESS 10)
  message(FATAL_ERROR "found only ${count} native methods in ${JAVA}")
endif()

execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}" RESULT_VARIABLE status OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -D --defined-only ${LIBRARY} failed:\n${err}")
endif()
# Lines "<address> <type> <name>".
string(REGEX REPLACE "\n$" "" out "${out}")
string(REPLACE "\n" ";" lines "${out}")
set(unexpected)
set(found_unbound OFF)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
  list(FIND expected "${name}" at)
  if(at GREATER -1)
    list(REMOVE_AT expected ${at})
  elseif(name MATCHES "^_Z[0-9]+${prefix}${unbound}")
    set(found_unbound ON)
  else()
    list(APPEND unexpected "${line}")
  endif()
endforeach()

set(faults)
if(expected)
  string(REPLACE ";" " " expected "${expected}")
  list(APPEND faults "not exported: ${expected}")
endif()
if(NOT found_unbound)
  list(APPEND faults "${unbound} is not exported under its C++ name")
endif()
if(unexpected)
  string(REPLACE ";" "\n  " unexpected "${unexpected}")
  list(APPEND faults "exported, but no native method:\n  ${unexpected}")
endif()
if(faults)
  string(REPLACE ";" "\n" faults "${faults}")
  message(FATAL_ERROR "${LIBRARY}:\n${faults}")
endif()
list(LENGTH lines total)
message("${LIBRARY}: ${total} exports, the native methods only")
