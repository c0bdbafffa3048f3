#include <gtest/gtest.h>

#include "hh/assertion.h"
#include <engine_testing/report_recorder.h>

namespace {

TEST(Assertion, FailedCheckReportsItsExpressionFileAndLineAndGoesOn)
{
    hh_testing::ReportRecorder recorder;
    int hnd = 3;
    bool passed = HH_CHECK(hnd==-1); const int line = __LINE__;
    EXPECT_FALSE(passed);
    EXPECT_TRUE(HH_CHECK(hnd == 3));
    ASSERT_EQ(recorder.assertions.size(), 1u);
    EXPECT_EQ(recorder.assertions[0].expression, "hnd==-1");
    EXPECT_EQ(recorder.assertions[0].file, "assertion_test.cpp");
    EXPECT_EQ(recorder.assertions[0].line, line);
    EXPECT_TRUE(recorder.console.empty()) << "the recording hook replaced the default";
}

TEST(Assertion, FailureLineGoesToTheConsole)
{
    hh_testing::ReportRecorder recorder;
    HH_REPORT_FAILURE(); const int line = __LINE__;
    ASSERT_EQ(recorder.console.size(), 1u);
    EXPECT_EQ(recorder.console[0], "*** File assertion_test.cpp, line " + std::to_string(line));
    EXPECT_TRUE(recorder.assertions.empty());
}

} // namespace
