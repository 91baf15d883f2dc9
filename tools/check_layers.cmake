# Checks that no include goes from a lower layer to a higher one. The layers,
# lowest first:
#   kit < src/model < src/planar < src/ortho < src/draw < front
# A file may include files of its own layer and of those below it. Every
# source and header under a layer's folder counts, in subfolders too, except
# those under a folder named tests: a layer's tests may include anything.
#
# An include is judged by the file it names, whatever its spelling: "a.h" or
# <a.h>, a bare name, a path from the root ("kit/graph.h") or a relative one
# ("../ortho/a.h"). It is looked up as the compiler would: a quoted name in
# the including file's folder first, then both kinds along the build's
# include path (the root, each src/<layer> folder, front). A name found
# nowhere there is a system or library header and is left alone; a file found
# under the root but in no layer (tests/, bench/, ...) is a fault too.
#
# Run as: cmake -DROOT=<source dir> -P tools/check_layers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: give -DROOT=<source dir>")
endif()
get_filename_component(ROOT "${ROOT}" REALPATH)

set(layers kit src/model src/planar src/ortho src/draw front)
set(include_path ${ROOT} ${ROOT}/src/model ${ROOT}/src/planar ${ROOT}/src/ortho ${ROOT}/src/draw ${ROOT}/front)

# Where a path under the root belongs: layer_rank is the layer's index in
# `layers` (-1 outside every layer), layer_is_test tells a file under a
# tests folder of its layer.
function(layer_of rel)
  set(found -1)
  set(test FALSE)
  set(rank 0)
  foreach(layer ${layers})
    string(LENGTH "${layer}/" n)
    string(SUBSTRING "${rel}" 0 ${n} head)
    if(head STREQUAL "${layer}/")
      set(found ${rank})
      string(SUBSTRING "${rel}" ${n} -1 below)
      if(below MATCHES "(^|/)tests/")
        set(test TRUE)
      endif()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(layer_rank ${found} PARENT_SCOPE)
  set(layer_is_test ${test} PARENT_SCOPE)
endfunction()

# The file an include names, as a real path, or "" when it names none under
# the root.
function(resolve_include from_dir name quoted)
  set(dirs ${include_path})
  if(quoted)
    list(INSERT dirs 0 ${from_dir})
  endif()
  foreach(dir ${dirs})
    if(EXISTS "${dir}/${name}" AND NOT IS_DIRECTORY "${dir}/${name}")
      get_filename_component(real "${dir}/${name}" REALPATH)
      string(FIND "${real}" "${ROOT}/" at)
      if(at EQUAL 0)
        set(resolved "${real}" PARENT_SCOPE)
      else()
        set(resolved "" PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
  set(resolved "" PARENT_SCOPE)
endfunction()

set(faults 0)
set(checked 0)
set(rank 0)
foreach(layer ${layers})
  file(GLOB_RECURSE sources LIST_DIRECTORIES false ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.hpp
       ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.cc ${ROOT}/${layer}/*.inl)
  foreach(source ${sources})
    get_filename_component(source "${source}" REALPATH)
    file(RELATIVE_PATH where ${ROOT} ${source})
    layer_of("${where}")
    # A symbolic link may lead out of the layer; it is checked where it leads.
    if(NOT layer_rank EQUAL rank OR layer_is_test)
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    get_filename_component(from_dir ${source} DIRECTORY)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(quoted TRUE)
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
        set(quoted FALSE)
      else()
        continue()
      endif()
      set(name "${CMAKE_MATCH_1}")
      resolve_include("${from_dir}" "${name}" ${quoted})
      if(resolved STREQUAL "")
        continue()
      endif()
      file(RELATIVE_PATH target ${ROOT} ${resolved})
      layer_of("${target}")
      if(layer_rank EQUAL -1)
        message(SEND_ERROR "${where} (${layer}) includes ${name}, that is ${target}, which is in no layer")
        math(EXPR faults "${faults} + 1")
      elseif(layer_is_test)
        message(SEND_ERROR "${where} (${layer}) includes ${name}, that is ${target}, a file of the tests")
        math(EXPR faults "${faults} + 1")
      elseif(layer_rank GREATER rank)
        list(GET layers ${layer_rank} above)
        message(SEND_ERROR "${where} (${layer}) includes ${name}, that is ${target}, of ${above}, a higher layer")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "check_layers: ${faults} include(s) go upward or out of the layers")
endif()
message(STATUS "check_layers: ${checked} files, every include goes to the same layer or a lower one")
