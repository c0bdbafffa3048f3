# engine_test_that_prints (cmake/test_that_prints.cmake) on commands of the
# shell: a check passes only when its command ends with 0 having printed
# what the check prints when it works, "all N pass" here.
#
#   cmake -D SCRIPT=<cmake/test_that_prints.cmake> -P test_prints.cmake
set(failures 0)

# Runs the command that `words` give, as CMake arguments, as such a check.
function(judged expected words)
  cmake_language(EVAL CODE "execute_process(COMMAND \${CMAKE_COMMAND} [[-DPRINTS=all [0-9]+ pass]] -P \${SCRIPT}
    -- ${words} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)")
  if(status EQUAL 0)
    set(verdict pass)
  else()
    set(verdict fail)
  endif()
  if(NOT verdict STREQUAL expected)
    message("FAILED: the check of ${words} should ${expected}; it does not:\n${output}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

# Each word reaches the command whole.
judged(pass [==[sh -c [=[test "$1" = 'a;b [c \ $d' && echo "$2"]=] sh [=[a;b [c \ $d]=] "all 3 pass, ёж & it's"]==])
judged(fail true)
judged(fail [==[sh -c "echo 3 fail"]==])
judged(fail [==[sh -c "echo all 3 pass; exit 1"]==])
judged(fail [==[sh -c "echo all 3 pass; kill -SEGV $$"]==])
judged(fail no-such-command-of-the-engine)

if(failures)
  message(FATAL_ERROR "${failures} cases failed")
endif()
message("a check passes only when its command ends with 0 having printed what it prints when it works")
