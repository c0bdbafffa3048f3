#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <common/cp1251_literal.h>

#include "baslo/baslo.h"
#include "engine_testing/scoped_env.h"
#include "engine_testing/scoped_locale.h"
#include "engine_testing/tool_run.h"
#include "engine_testing/utf8_reader.h"

namespace {

using namespace common::literals;
using engine_testing::decodedAsUtf8;
using engine_testing::runTool;
using engine_testing::ScopedEnv;
using engine_testing::ScopedLocale;
using engine_testing::ToolRun;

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

// A refusal of the pack store: a folder as the file system spells it, in
// UTF-8, then the engine's Windows-1251 text.
const std::string kFolder = "/tmp/Пакеты/Входящие.zpk";
const std::string kRefusal = "под этим именем стоит не файл пакета, а папка"_cp1251.c_str();
const std::string kRefusalUtf8 = "под этим именем стоит не файл пакета, а папка";

std::string koi8r(const std::string& cp1251)
{
    const ToolRun run = runTool({"iconv", "-f", "CP1251", "-t", "KOI8-R"}, cp1251);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// What reaches standard error of one line, with the handler beside it.
struct ConsoleOutput {
    std::string stderrText;
    std::vector<std::string> handlerLines;
};

template <typename Write>
ConsoleOutput consoleOutput(Write write)
{
    ConsoleRecorder handler(0);
    testing::internal::CaptureStderr();
    write();
    return {testing::internal::GetCapturedStderr(), handler.lines};
}

TEST(Console, StandardErrorGetsTheLineInTheUsersCharacterSet)
{
    struct Case {
        const char* name;
        ScopedLocale::Settings settings;
        std::string shown;
    };
    const std::string unchanged = kFolder + ": " + kRefusal;
    const Case cases[] = {
        {"C", {}, unchanged},
        {"Russian", {{"LANG", "ru_RU.UTF-8"}}, kFolder + ": " + kRefusalUtf8},
        {"TurkishLettersRussianRest",
         {{"LANG", "ru_RU.UTF-8"}, {"LC_CTYPE", "tr_TR.UTF-8"}},
         kFolder + ": " + kRefusalUtf8},
        {"COverRussian", {{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", "C"}}, unchanged},
        {"Koi8", {{"LANG", "ru_RU.KOI8-R"}}, kFolder + ": " + koi8r(kRefusal)},
    };
    for (const Case& c : cases) {
        const ScopedLocale locale(c.settings);
        ASSERT_TRUE(locale.active()) << c.name << ": " << locale.why();
        const ConsoleOutput output = consoleOutput([] { basloConsole("%s: %s", kFolder.c_str(), kRefusal.c_str()); });
        EXPECT_EQ(output.stderrText, c.shown + "\n") << c.name;
        EXPECT_EQ(output.handlerLines, std::vector<std::string>{unchanged}) << c.name << ": the handler's bytes";
    }
}

TEST(Console, ACallerThatNeverSetTheLocaleGetsTheUsersCharacterSetToo)
{
    const ScopedEnv all("LC_ALL", std::nullopt), ctype("LC_CTYPE", std::nullopt), lang("LANG", "ru_RU.UTF-8");
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    const ConsoleOutput output = consoleOutput([] { basloConsole("%s: %s", kFolder.c_str(), kRefusal.c_str()); });
    EXPECT_EQ(decodedAsUtf8(output.stderrText), kFolder + ": " + kRefusalUtf8 + "\n");
}

TEST(Console, ALineCutInsideANameEndsBeforeTheCutSequence)
{
    const ScopedLocale russian(ScopedLocale::Settings{{"LANG", "ru_RU.UTF-8"}});
    ASSERT_TRUE(russian.active()) << russian.why();
    const std::string start(BASLO_CONSOLE_LINE_MAX - 3, 'x');
    const ConsoleOutput output = consoleOutput([&] { basloConsole("%s/%s", start.c_str(), "Дом"); });
    EXPECT_EQ(decodedAsUtf8(output.stderrText), start + "/\n");
    EXPECT_EQ(output.handlerLines, std::vector<std::string>{start + "/\xD0"}) << "the handler's bytes as cut";
}

TEST(Console, ASoftAssertionsLineIsInTheUsersCharacterSet)
{
    const ScopedLocale russian(ScopedLocale::Settings{{"LANG", "ru_RU.UTF-8"}});
    ASSERT_TRUE(russian.active()) << russian.why();
    const ConsoleOutput output =
        consoleOutput([] { basloAssert("\xCF\xE0\xEA\xE5\xF2 != NULL", "/src/Пакеты/pack.cpp", 7); });
    EXPECT_EQ(decodedAsUtf8(output.stderrText), "Assertion failed: Пакет != NULL, file /src/Пакеты/pack.cpp, line 7\n");
}

} // namespace
