# Runs a check's command, passing its output on as it comes, and fails
# unless the command ends with 0 having printed what matches PRINTS: what
# the check always prints when it works (engine_test_that_prints).
#
#   cmake -D PRINTS=<regular expression> -P test_that_prints.cmake -- <command> [<argument>...]

# The words after "--", each a bracket argument, which CMake takes as it
# is: a list would split a word at a ';' and join words across a '['.
set(words "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(DEFINED tool)
    string(APPEND words " [==[${CMAKE_ARGV${i}}]==]")
  elseif(CMAKE_ARGV${i} STREQUAL "--" AND i LESS last)
    math(EXPR first "${i} + 1")
    set(tool "${CMAKE_ARGV${first}}")
  endif()
endforeach()
if(NOT PRINTS OR NOT DEFINED tool)
  message(FATAL_ERROR "usage: cmake -D PRINTS=<regular expression> -P test_that_prints.cmake -- <command> ...")
endif()

cmake_language(EVAL CODE "execute_process(COMMAND ${words} RESULT_VARIABLE status
  OUTPUT_VARIABLE output ERROR_VARIABLE output ECHO_OUTPUT_VARIABLE ECHO_ERROR_VARIABLE)")
# A number, or how the command did not end on its own (a signal; not found).
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${tool} ended with ${status}")
endif()
if(NOT output MATCHES "${PRINTS}")
  message(FATAL_ERROR "${tool} ended with 0 without printing what the check prints when it works: ${PRINTS}")
endif()
