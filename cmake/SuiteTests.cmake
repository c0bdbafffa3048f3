# cmake -D PROGRAM=<test program> -D WORKDIR=<folder> -D SOURCE_DIR=<repository>
#       -D OUTPUT=<file> -P SuiteTests.cmake
#
# Writes the CTest registration of one test per GoogleTest suite of PROGRAM,
# each running that suite's tests in one process. Starting a sanitized test
# program (relocating the engine's libraries, the sanitizers' own start, the
# leak check at exit) costs more than most tests do, and a process per test
# paid it again for every test. A suite whose tests are all switched off
# (DISABLED_) is left out, as GoogleTest would skip it.

execute_process(
  COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

get_filename_component(program_name "${PROGRAM}" NAME)
set(script "")
set(suite "")
set(suite_runs FALSE)

function(register_suite)
  if(suite STREQUAL "" OR NOT suite_runs OR suite MATCHES "^DISABLED_")
    return()
  endif()
  # Two programs may hold suites of one name; the program's name keeps them apart.
  set(test "${program_name}/${suite}")
  string(APPEND script
    "add_test([==[${test}]==] \"${PROGRAM}\" [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES\n"
    "  WORKING_DIRECTORY \"${WORKDIR}\"\n"
    "  ENVIRONMENT \"ENGINE_SOURCE_DIR=${SOURCE_DIR}\")\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

# The listing names a suite flush left ("Suite." or "Suite.  # TypeParam = ...")
# and its tests indented under it.
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.( +#.*)?$")
    register_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(suite_runs FALSE)
  elseif(line MATCHES "^  ([^ ]+)" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
    set(suite_runs TRUE)
  endif()
endforeach()
register_suite()

file(WRITE "${OUTPUT}" "${script}")
