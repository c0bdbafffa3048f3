# The layer check (cmake/Layers.cmake) on the small project in layers/: for
# each case, configure passes, or fails with the faults that it names and no
# other.
#
#   cmake -D WORKDIR=<scratch folder> [-D GENERATOR=<generator>] -P layers_test.cmake
cmake_minimum_required(VERSION 3.25)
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
set(named "${low} names 'high' (high/, upper_engine) in a generator expression, a higher layer")
set(through "'through/deep/")
set(climbs "(through/, lower_engine) includes")
# case|what the check says|..., nothing where configure passes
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
  "named_include|${named}"
  "named_link|${named}"
  "named_definition|${named}"
  "include_climbs_include_folder|${through}back.c' ${climbs} through/../../high/high.h, which climbs back out of a folder it names|${through}angle.c' ${climbs} ../high/high.h, which climbs out of an include folder|${through}quoted.c' ${climbs} ../include/high.h, which climbs out of an include folder"
  "include_by_macro|'macro/macro.c' (macro/, lower_engine) includes HIGH_HEADER, a header named by a macro, which the check cannot follow"
  "shared_folder|${low} includes high/shared ${higher}"
  "no_layer|${low} includes loose, a folder of no layer")

set(failures "")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" expected "${entry}")
  list(POP_FRONT expected case)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${project} -B ${build} -G ${GENERATOR} -D CASE=${case}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  # The faults the check lists, whatever it says of them.
  string(REGEX MATCHALL "'[a-z_./]+' \\([a-z/]+, [a-z_ ]+\\) (links|includes|names) " faults "${output}")
  list(LENGTH faults count)
  list(FILTER expected EXCLUDE REGEX "^$")
  list(LENGTH expected wanted)
  if(wanted EQUAL 0)
    if(NOT result EQUAL 0 OR count GREATER 0)
      list(APPEND failures "${case}: configure should pass, and gave (${result}):\n${output}")
    endif()
  else()
    set(missing "")
    foreach(fault IN LISTS expected)
      string(FIND "${output}" "${fault}" at)
      if(at EQUAL -1)
        set(missing TRUE)
      endif()
    endforeach()
    if(result EQUAL 0 OR missing OR NOT count EQUAL wanted)
      list(JOIN expected "\n  " text)
      list(APPEND failures "${case}: configure should fail with only\n  ${text}\nand gave (${result}):\n${output}")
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
