# Checks that no include goes from a lower layer to a higher one. The layers,
# lowest first:
#   kit < src/model < src/planar < src/ortho < src/draw < front
# A file may include headers of its own layer and of those below it.
# Run as: cmake -DROOT=<source dir> -P tools/check_layers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: give -DROOT=<source dir>")
endif()

set(layers kit src/model src/planar src/ortho src/draw front)

# The rank of every header, by the name it is included with: "kit/<name>"
# for the kit, the bare file name for the others.
set(rank 0)
foreach(layer ${layers})
  file(GLOB headers ${ROOT}/${layer}/*.h)
  foreach(h ${headers})
    get_filename_component(name ${h} NAME)
    if(layer STREQUAL "kit")
      set(name "kit/${name}")
    endif()
    set("rank_of_${name}" ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

set(faults 0)
set(rank 0)
foreach(layer ${layers})
  # The layer's own sources; its tests (front/tests) may include anything.
  file(GLOB sources ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/win32/*.cpp
       ${ROOT}/${layer}/win32/*.h)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      if(DEFINED "rank_of_${name}" AND "${rank_of_${name}}" GREATER rank)
        file(RELATIVE_PATH where ${ROOT} ${source})
        list(GET layers ${rank_of_${name}} above)
        message(SEND_ERROR "${where} (${layer}) includes ${name} from ${above}, a higher layer")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "check_layers: ${faults} include(s) go upward")
endif()
message(STATUS "check_layers: every include goes to the same layer or a lower one")
