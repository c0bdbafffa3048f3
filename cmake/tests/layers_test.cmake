# The layer check (cmake/Layers.cmake) on the small project in layers/: for
# each case, configure passes, or fails with the one fault that it names.
#
#   cmake -D WORKDIR=<scratch folder> [-D GENERATOR=<generator>] -P layers_test.cmake
if(NOT WORKDIR)
  message(FATAL_ERROR "usage: cmake -D WORKDIR=<scratch folder> -P layers_test.cmake")
endif()
if(NOT GENERATOR)
  set(GENERATOR Ninja)
endif()
set(project ${CMAKE_CURRENT_LIST_DIR}/layers)
set(build ${WORKDIR}/layers_check)

set(low "'low' (low/, lower_engine)")
set(higher "(upper_engine), a higher layer")
# case|what the check says, empty where configure passes
set(cases
  "allowed|"
  "upward_link|${low} links 'high' (high/, upper_engine), a higher layer"
  "upward_private|${low} includes high/include ${higher}"
  "upward_interface|${low} includes high/include ${higher}"
  "upward_conditional|${low} includes high/include ${higher}"
  "upward_generated|${low} includes ${build}/high/include ${higher}"
  "upward_relative|${low} includes high/include ${higher}"
  "include_leaves_folder|'climb/climb.c' (climb/, lower_engine) includes ../high/high.h, which leaves its library's folder"
  "include_enters_nested|'outer/src/outer.c' (outer/, lower_engine) includes ../inner/inner.h, which leaves its library's folder"
  "include_reaches_higher|'nest/low/part.h' (nest/, lower_engine) includes ../top.h (upper_engine), a higher layer"
  "shared_folder|${low} includes high/shared ${higher}"
  "no_layer|${low} includes loose, a folder of no layer")

set(failures "")
foreach(entry IN LISTS cases)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} case)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${entry}" ${bar} -1 expected)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${project} -B ${build} -G ${GENERATOR} -D CASE=${case}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  # The faults the check lists, whatever it says of them.
  string(REGEX MATCHALL "'[a-z_./]+' \\([a-z/]+, [a-z_ ]+\\) (links|includes) " faults "${output}")
  list(LENGTH faults count)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0 OR count GREATER 0)
      list(APPEND failures "${case}: configure should pass, and gave (${result}):\n${output}")
    endif()
  else()
    string(FIND "${output}" "${expected}" at)
    if(result EQUAL 0 OR at EQUAL -1 OR NOT count EQUAL 1)
      list(APPEND failures "${case}: configure should fail with only\n  ${expected}\nand gave (${result}):\n${output}")
    endif()
  endif()
  message(STATUS "${case}: ${result}")
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH cases count)
message(STATUS "${count} passed, 0 failed")
