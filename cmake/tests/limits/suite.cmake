# The GoogleTest program whose tests a road registers, defined in the road's
# folder: gtest_discover_tests finds them after a build in the folder that
# defines it.
add_executable(suite ${CMAKE_CURRENT_LIST_DIR}/suite.cpp)
target_link_libraries(suite PRIVATE GTest::gtest_main)
