# Helpers shared by every folder.
include(GenerateExportHeader)
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/AtEnd.cmake)

# engine_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
#
# Builds the shared library lib<name>.so with hidden visibility and one export
# macro <NAME>_EXPORT (header <name>_export.h), plus <name>_internal, a static
# archive of the same objects that the library's own unit tests may link to
# reach what the shared library hides.
function(engine_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name}_objects OBJECT ${ARG_SOURCES})
  string(TOUPPER ${name} upper)
  generate_export_header(${name}_objects
    BASE_NAME ${name}
    EXPORT_MACRO_NAME ${upper}_EXPORT
    EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/include/${name}_export.h)
  target_include_directories(${name}_objects PUBLIC
    ${CMAKE_CURRENT_SOURCE_DIR}/include
    ${CMAKE_CURRENT_BINARY_DIR}/include)
  target_link_libraries(${name}_objects PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})

  add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects>)
  target_include_directories(${name} PUBLIC
    ${CMAKE_CURRENT_SOURCE_DIR}/include
    ${CMAKE_CURRENT_BINARY_DIR}/include)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})

  add_library(${name}_internal STATIC $<TARGET_OBJECTS:${name}_objects>)
  target_include_directories(${name}_internal PUBLIC
    ${CMAKE_CURRENT_SOURCE_DIR}/include
    ${CMAKE_CURRENT_BINARY_DIR}/include)
  # Tests reach private headers through src/; libraries laid out by concern
  # name their folders from the library's own root instead.
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_include_directories(${name}_internal PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  target_link_libraries(${name}_internal PUBLIC ${ARG_PUBLIC_LIBS} ${ARG_PRIVATE_LIBS})
endfunction()

# Every test has a time limit, so that one that hangs ends as a "***Timeout"
# of its own name, with what it printed up to then (a test program's last
# "[ RUN      ]" line names the test it hung in), instead of holding CI until
# the job's own limit. A test gets ENGINE_TEST_TIMEOUT seconds unless it sets
# TIMEOUT itself; a test program that needs longer says so in its engine_test
# call. Each limit is at least four times the processor time the test takes
# in the sanitizer build, which a test run beside one other on CI's two cores
# comes near, and half again the longest it took on a machine running three
# times as many tasks as it has cores.
set(ENGINE_TEST_TIMEOUT 300)

# Gives every test of the folder being read that has no limit of its own the
# default one, once the folder has registered them all.
function(engine_limit_tests_here)
  set_property(DIRECTORY PROPERTY ENGINE_TESTS_LIMITED ON)
  engine_at_end(${CMAKE_CURRENT_SOURCE_DIR} _engine_limit_folder_tests)
endfunction()

function(_engine_limit_folder_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT limit)
    if(NOT limit)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${ENGINE_TEST_TIMEOUT})
    endif()
  endforeach()
endfunction()

# engine_discover_tests(<target> [<option of gtest_discover_tests>...])
#
# Registers each test of a GoogleTest program as a test of its own, as
# gtest_discover_tests does, with the default limit unless its PROPERTIES
# give a TIMEOUT (set after the default, it wins). Those tests are found when
# the program is built, by a script CTest runs, so configure cannot see
# their limits: it stops at a folder that has CTest run such a script
# otherwise.
function(engine_discover_tests target)
  get_property(before DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  gtest_discover_tests(${target} PROPERTIES TIMEOUT ${ENGINE_TEST_TIMEOUT} ${ARGN})
  get_property(scripts DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  if(before)
    list(REMOVE_ITEM scripts ${before})
  endif()
  set_property(DIRECTORY APPEND PROPERTY ENGINE_LIMITED_TEST_SCRIPTS ${scripts})
endfunction()

# Stops configure at a folder that registers tests without taking part in
# the limits above, naming them: they would run without a limit.
function(_engine_check_test_limits folder)
  get_property(tests DIRECTORY ${folder} PROPERTY TESTS)
  get_property(limited DIRECTORY ${folder} PROPERTY ENGINE_TESTS_LIMITED)
  if(tests AND NOT limited)
    message(FATAL_ERROR "${folder} registers tests without a time limit (${tests}): "
      "call engine_limit_tests_here() there (cmake/Engine.cmake)")
  endif()
  get_property(scripts DIRECTORY ${folder} PROPERTY TEST_INCLUDE_FILES)
  get_property(script DIRECTORY ${folder} PROPERTY TEST_INCLUDE_FILE)
  get_property(limited_scripts DIRECTORY ${folder} PROPERTY ENGINE_LIMITED_TEST_SCRIPTS)
  list(APPEND scripts ${script})
  if(limited_scripts)
    list(REMOVE_ITEM scripts ${limited_scripts})
  endif()
  if(scripts)
    message(FATAL_ERROR "${folder} has CTest run scripts that may register tests, whose time limits configure "
      "cannot see (${scripts}), as gtest_discover_tests() writes: register a GoogleTest program's tests "
      "with engine_discover_tests() (cmake/Engine.cmake)")
  endif()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS folders)
    _engine_check_test_limits(${sub})
  endforeach()
endfunction()

function(_engine_check_all_test_limits)
  _engine_check_test_limits(${CMAKE_SOURCE_DIR})
endfunction()

# The top folder's own tests, then every folder's, once all are read.
engine_limit_tests_here()
engine_at_end(${CMAKE_SOURCE_DIR} _engine_check_all_test_limits)

# engine_test(<name> SOURCES ... LIBS ... [TIMEOUT <seconds>])
#
# One GoogleTest program per library, registered with CTest as one test that
# runs the program whole, its tests in a shuffled order. A test that leans on
# what another left behind, or leaves behind what another trips on, fails in
# some order, where a process of its own would hide it; GoogleTest prints the
# order's seed, and GTEST_RANDOM_SEED=<seed> gives that order again. Starting
# a sanitized test program (the engine's libraries relocated, the sanitizers'
# own start, the leak check at exit) costs more than most tests do: it is paid
# once a program. Tests run in their own scratch folder under the build tree.
# TIMEOUT gives a program that needs it more than ENGINE_TEST_TIMEOUT.
function(engine_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Every test program sees the package list's fonts alone (testing/fonts),
  # and nothing of the desktop it runs on (testing/desktop), where the
  # project has them.
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} $<TARGET_NAME_IF_EXISTS:engine_testing_fonts>
    $<TARGET_NAME_IF_EXISTS:engine_testing_desktop> GTest::gtest GTest::gtest_main GTest::gmock)
  # The test programs' own code is most of what the sanitizer build compiles,
  # and GoogleTest's macros weigh most under the undefined-behaviour checks
  # and full debug information. It keeps AddressSanitizer and line tables
  # (file and line in every report); the libraries under test keep both
  # sanitizers and full debug information.
  if(ENGINE_SANITIZE)
    target_compile_options(${name} PRIVATE -fno-sanitize=undefined -g1)
  endif()
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${name}_work)
  file(MAKE_DIRECTORY ${workdir})
  add_test(NAME ${name} COMMAND ${name} --gtest_shuffle WORKING_DIRECTORY ${workdir})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "ENGINE_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
  engine_limit_tests_here()
endfunction()

# engine_test_that_prints(<name> PRINTS <regular expression> COMMAND <command> [<argument>...])
#
# A check whose command always prints when it works, run by a tool from
# outside (python3, node, bash): it passes only when the command ends with 0 and
# its output matches PRINTS. A tool that ends with 0 in silence ran nothing
# (a stand-in, an interpreter that never reached the script). CTest cannot
# ask for both: with PASS_REGULAR_EXPRESSION it takes no notice of the exit
# status.
set(_ENGINE_TEST_THAT_PRINTS ${CMAKE_CURRENT_LIST_DIR}/test_that_prints.cmake)
function(engine_test_that_prints name)
  cmake_parse_arguments(ARG "" "PRINTS" "COMMAND" ${ARGN})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} "-DPRINTS=${ARG_PRINTS}" -P ${_ENGINE_TEST_THAT_PRINTS} -- ${ARG_COMMAND})
endfunction()

# Clang before release 15 cannot use libstdc++'s std::source_location (it lacks
# the builtin the library asks for); cmake/clang14 completes the header then.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -std=c++20)
  check_cxx_source_compiles([=[
    #include <source_location>
    int main() { return static_cast<int>(std::source_location::current().line()); }
  ]=] ENGINE_HAS_SOURCE_LOCATION)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT ENGINE_HAS_SOURCE_LOCATION)
    include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/clang14)
  endif()
endif()
