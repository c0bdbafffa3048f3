# The quick decode-rate table with the applications' printed sheets: the
# program's print test leaves its sheets in a scratch folder of this run
# under the temporary folder, the table reads them, and the folder goes.
# The build tree stays as it was, so another user than the one who built
# it can run the check.
#
#   cmake -D PRINT_TEST=<velkor_tests> -D RATE_TABLE=<trelbis_rate_table> -P rate_quick.cmake
if(NOT PRINT_TEST OR NOT RATE_TABLE)
  message(FATAL_ERROR "usage: cmake -D PRINT_TEST=<program> -D RATE_TABLE=<program> -P rate_quick.cmake")
endif()

set(temp "$ENV{TMPDIR}")
if(NOT temp)
  set(temp /tmp)
endif()
string(RANDOM LENGTH 10 suffix)
set(scratch "${temp}/engine-rate-sheets-${suffix}")
file(MAKE_DIRECTORY "${scratch}/sheets" "${scratch}/work")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "VELKOR_PRINT_KEEP=${scratch}/sheets" ${PRINT_TEST}
    --gtest_filter=ApplicationPrint.EachApplicationPrintsTwoSheetsWhoseSymbolsCarryTheirValues
  WORKING_DIRECTORY "${scratch}/work"
  RESULT_VARIABLE printed)
if(printed EQUAL 0)
  execute_process(COMMAND ${RATE_TABLE} --sheets "${scratch}/sheets" RESULT_VARIABLE rated)
endif()
file(REMOVE_RECURSE "${scratch}")
if(NOT printed EQUAL 0)
  message(FATAL_ERROR "the print test did not leave the sheets: ${printed}")
endif()
if(NOT rated EQUAL 0)
  message(FATAL_ERROR "the rate table failed: ${rated}")
endif()
