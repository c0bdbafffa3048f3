#include "grulen/assert_report.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

#include "engine_testing/scoped_locale.h"
#include "reports.h"

namespace {

using grulen_testing::GrulenTest;
using grulen_testing::Reports;

class AssertReport : public GrulenTest {};

TEST_F(AssertReport, HandlerGetsTheCheckAndTheQuestionText)
{
    EXPECT_EQ(my_assert_fail("x > 0", "frame.cpp", 12), GRULEN_ASSERT_CONTINUE);
    ASSERT_EQ(Reports::asserts, std::vector<std::string>{"x > 0"});
    EXPECT_EQ(Reports::messages[0], " x > 0 file frame.cpp, line 12\n Continue (Yes),Breakpoint(No) or Cancel?");
}

TEST_F(AssertReport, LongReportsAreCutToTheBuffer)
{
    const std::string expression(2000, 'e');
    my_assert_fail(expression.c_str(), "f.cpp", 1);
    ASSERT_EQ(Reports::messages.size(), 1u);
    EXPECT_EQ(Reports::messages[0].size(), 511u);
    EXPECT_EQ(Reports::asserts[0], expression);
}

TEST_F(AssertReport, MacroReportsOnlyAFailedCheck)
{
    int value = 3;
    EXPECT_EQ(GRULEN_ASSERT(value == 3), 1);
    EXPECT_TRUE(Reports::asserts.empty());
    EXPECT_EQ(GRULEN_ASSERT(value == 4), 0);
    EXPECT_EQ(Reports::asserts, std::vector<std::string>{"value == 4"});
}

TEST_F(AssertReport, DefaultHandlerReportsThroughTheConsoleAndGoesOn)
{
    grulenSetAssertHandler(nullptr);
    EXPECT_EQ(my_assert_fail("ptr", "bin_file.cpp", 40), GRULEN_ASSERT_CONTINUE);
    EXPECT_EQ(Reports::console, std::vector<std::string>{"\nAssertion failed: ptr file bin_file.cpp, line 40"});
}

TEST_F(AssertReport, SetHandlerReturnsTheOneItReplaces)
{
    EXPECT_EQ(grulenSetAssertHandler(nullptr), &Reports::recordAssert);
    EXPECT_EQ(grulenSetAssertHandler(Reports::recordAssert), &grulenConsoleAssertHandler);
}

int breakHandler(const char*, const char*, int, const char*)
{
    return GRULEN_ASSERT_BREAK;
}

TEST_F(AssertReport, BreakWithoutADebuggerGoesOn)
{
    grulenSetAssertHandler(breakHandler);
    EXPECT_EQ(my_assert_fail("0", "f.cpp", 1), GRULEN_ASSERT_BREAK);
}

int reentrantCalls = 0;
int reentrantHandler(const char*, const char*, int, const char*)
{
    ++reentrantCalls;
    my_assert_fail("inner", "f.cpp", 2);
    return GRULEN_ASSERT_CONTINUE;
}

TEST_F(AssertReport, AHandlerThatFailsACheckDoesNotRecurse)
{
    reentrantCalls = 0;
    grulenSetAssertHandler(reentrantHandler);
    testing::internal::CaptureStderr();
    my_assert_fail("outer", "f.cpp", 1);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reentrantCalls, 1);
    EXPECT_EQ(stderrText, "\nAssertion failed: inner file f.cpp, line 2");
}

int reentrantCyrillicHandler(const char*, const char*, int, const char*)
{
    my_assert_fail("\xCF\xE0\xEA\xE5\xF2", "/src/Пакеты/f.cpp", 2);
    return GRULEN_ASSERT_CONTINUE;
}

TEST_F(AssertReport, TheReportOfAHandlersOwnFailedCheckIsInTheUsersCharacterSet)
{
    const engine_testing::ScopedLocale russian(engine_testing::ScopedLocale::Settings{{"LANG", "ru_RU.UTF-8"}});
    ASSERT_TRUE(russian.active()) << russian.why();
    grulenSetAssertHandler(reentrantCyrillicHandler);
    testing::internal::CaptureStderr();
    my_assert_fail("outer", "f.cpp", 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nAssertion failed: Пакет file /src/Пакеты/f.cpp, line 2");
}

int cancelHandler(const char*, const char*, int, const char*)
{
    return GRULEN_ASSERT_CANCEL;
}

TEST_F(AssertReport, CancelEndsTheProgramWithAFailureCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            grulenSetAssertHandler(cancelHandler);
            my_assert_fail("0", "f.cpp", 1);
        },
        [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) == GRULEN_ASSERT_EXIT_CODE; }, "");
    static_assert(GRULEN_ASSERT_EXIT_CODE != 0, "an ended program must not look like a success");
}

} // namespace
