# The layer check on a small tree of its own: the clean tree passes, and
# each planted include that goes upward, however it is spelled or wherever
# the including file lies, makes the check fail and name that file.
#
# Run as: cmake -DCHECK=<tools/check_layers.cmake> -DWORK=<scratch dir> -P this file
if(NOT CHECK OR NOT WORK)
  message(FATAL_ERROR "check_layers_fixture: give -DCHECK=<check script> and -DWORK=<scratch dir>")
endif()

# The clean tree: every layer includes the one below in another spelling,
# and the tests of the top layer include a file of theirs and the front.
function(write_clean_tree root)
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/kit/graph.h "#pragma once\n#include <vector>\n")
  file(WRITE ${root}/kit/graph.cpp "#include \"kit/graph.h\"\n#include \"graph.h\"\n")
  file(WRITE ${root}/src/model/_zx4_undi_graph.h "#pragma once\n#include \"kit/graph.h\"\n")
  file(WRITE ${root}/src/model/_zx4_undi_graph.cpp "#include <_zx4_undi_graph.h>\n#include <kit/graph.h>\n")
  file(WRITE ${root}/src/planar/_zx4_plan_undi_graph.h "#pragma once\n#include \"../model/_zx4_undi_graph.h\"\n")
  file(WRITE ${root}/src/planar/_zx4_plan_undi_graph.cpp "  #  include \"_zx4_plan_undi_graph.h\"\n")
  file(WRITE ${root}/src/ortho/_zx4_orth_plan_undi_graph.h "#pragma once\n#include \"_zx4_plan_undi_graph.h\"\n")
  file(WRITE ${root}/src/ortho/detail/_zx4_orth_network.h
       "#pragma once\n#include \"../_zx4_orth_plan_undi_graph.h\"\n#include \"src/planar/_zx4_plan_undi_graph.h\"\n")
  file(WRITE ${root}/src/draw/_zx4_draw_undi_graph.h
       "#pragma once\n#include <_zx4_orth_plan_undi_graph.h>\n#include \"../ortho/detail/_zx4_orth_network.h\"\n")
  file(WRITE ${root}/front/OspfDrawer.h "#pragma once\n#include \"_zx4_draw_undi_graph.h\"\n")
  file(WRITE ${root}/front/win32/jni_md.h "#pragma once\n#include \"../OspfDrawer.h\"\n")
  file(WRITE ${root}/front/tests/fake_jni.h "#pragma once\n")
  file(WRITE ${root}/front/tests/ospf_drawer_test.cpp
       "#include \"fake_jni.h\"\n#include \"OspfDrawer.h\"\n#include \"../../tests/test_support.h\"\n")
  file(WRITE ${root}/tests/test_support.h "#pragma once\n")
endfunction()

function(run_check root out_result out_output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK} RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

set(failures 0)

write_clean_tree(${WORK}/clean)
run_check(${WORK}/clean result output)
if(NOT result EQUAL 0)
  message(SEND_ERROR "the clean tree fails the check:\n${output}")
  math(EXPR failures "${failures} + 1")
endif()

# Each case: a file (under the root) and what is appended to it, or what it
# holds when it is new. The check must fail and name the file.
set(case_names)
macro(plant name file text)
  list(APPEND case_names ${name})
  set(file_of_${name} ${file})
  set(text_of_${name} "${text}")
endmacro()
plant(relative_path src/planar/_zx4_plan_undi_graph.h "#include \"../ortho/_zx4_orth_plan_undi_graph.h\"\n")
plant(angle_brackets src/planar/_zx4_plan_undi_graph.cpp "#include <_zx4_orth_plan_undi_graph.h>\n")
plant(from_the_root kit/graph.cpp "#include \"src/model/_zx4_undi_graph.h\"\n")
plant(path_from_the_root_in_brackets src/model/_zx4_undi_graph.cpp "#include <src/draw/_zx4_draw_undi_graph.h>\n")
plant(file_in_a_subfolder_of_a_lower_layer src/model/detail/_zx4_chains.h "#pragma once\n#include \"_zx4_plan_undi_graph.h\"\n")
plant(file_in_a_subfolder_includes_by_relative_path src/planar/deep/er/_zx4_faces.cpp
      "#include \"../../../draw/_zx4_draw_undi_graph.h\"\n")
plant(file_of_a_subfolder_of_a_higher_layer src/planar/_zx4_plan_undi_graph.h
      "#include \"../ortho/detail/_zx4_orth_network.h\"\n")
plant(spaces_before_the_name src/ortho/_zx4_orth_plan_undi_graph.h " # include   \"_zx4_draw_undi_graph.h\"\n")
plant(front_header_from_the_draw_layer src/draw/_zx4_draw_undi_graph.h "#include \"OspfDrawer.h\"\n")
plant(a_test_file_from_the_library front/OspfDrawer.h "#include \"tests/fake_jni.h\"\n")
plant(a_file_outside_the_layers src/ortho/_zx4_orth_plan_undi_graph.h "#include \"../../tests/test_support.h\"\n")

foreach(name ${case_names})
  set(root ${WORK}/${name})
  write_clean_tree(${root})
  set(file ${file_of_${name}})
  if(EXISTS ${root}/${file})
    file(APPEND ${root}/${file} "${text_of_${name}}")
  else()
    file(WRITE ${root}/${file} "${text_of_${name}}")
  endif()
  run_check(${root} result output)
  if(result EQUAL 0)
    message(SEND_ERROR "${name}: the check passes ${file} with ${text_of_${name}}")
    math(EXPR failures "${failures} + 1")
  else()
    string(FIND "${output}" "${file} (" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${name}: the check fails without naming ${file}:\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
endforeach()

# The tests of a layer may include anything, also from a lower layer's tests
# folder.
set(root ${WORK}/tests_include_anything)
write_clean_tree(${root})
file(WRITE ${root}/src/model/tests/undi_graph_test.cpp "#include \"_zx4_draw_undi_graph.h\"\n#include \"OspfDrawer.h\"\n")
file(APPEND ${root}/front/tests/ospf_drawer_test.cpp "#include \"../../src/model/tests/undi_graph_test.cpp\"\n")
run_check(${root} result output)
if(NOT result EQUAL 0)
  message(SEND_ERROR "a tests folder's includes fail the check:\n${output}")
  math(EXPR failures "${failures} + 1")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "check_layers_fixture: ${failures} case(s) wrong")
endif()
list(LENGTH case_names n)
message(STATUS "check_layers_fixture: the clean trees pass, each of the ${n} upward includes fails")
