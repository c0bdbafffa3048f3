#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "baslo/baslo.h"

namespace {

struct ConsoleRecorder {
    ConsoleRecorder(int flags = BASLO_CONSOLE_HANDLER_ONLY) { basloSetConsoleHandler(&record, this, flags); }
    ~ConsoleRecorder() { basloSetConsoleHandler(nullptr, nullptr, 0); }

    static void record(const char* line, void* context) { static_cast<ConsoleRecorder*>(context)->lines.push_back(line); }

    std::vector<std::string> lines;
};

TEST(Console, FormatsOneLinePerCall)
{
    ConsoleRecorder console;
    EXPECT_EQ(basloConsole("*** File %s, line %d", "xpool", 105), 24);
    basloConsole("two line ends\r\n");
    basloConsole("\xCD\xE5 \xED\xE0\xE9\xE4\xE5\xED\xE0 \xEF\xEE\xE4\xE4\xE8\xF0\xE5\xEA\xF2\xEE\xF0\xE8\xFF fixbin");
    ASSERT_EQ(console.lines.size(), 3u);
    EXPECT_EQ(console.lines[0], "*** File xpool, line 105");
    EXPECT_EQ(console.lines[1], "two line ends");
    EXPECT_EQ(console.lines[2].substr(0, 2), "\xCD\xE5") << "Windows-1251 bytes pass untouched";
}

TEST(Console, CutsALongLineToItsBound)
{
    ConsoleRecorder console;
    std::string longText(3 * BASLO_CONSOLE_LINE_MAX, 'x');
    EXPECT_EQ(basloConsole("%s!", longText.c_str()), BASLO_CONSOLE_LINE_MAX - 1);
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines[0], std::string(BASLO_CONSOLE_LINE_MAX - 1, 'x'));
}

TEST(Console, WritesToStandardErrorUnlessTheHandlerTakesItAlone)
{
    testing::internal::CaptureStderr();
    basloConsole("plain %d", 1);
    {
        ConsoleRecorder both(0);
        basloConsole("both %d", 2);
        EXPECT_EQ(both.lines, std::vector<std::string>{"both 2"});
    }
    {
        ConsoleRecorder only;
        basloConsole("handler only");
    }
    basloConsole("plain again");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "plain 1\nboth 2\nplain again\n");
}

} // namespace
