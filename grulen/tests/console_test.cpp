#include "grulen/console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <common/cp1251_literal.h>

#include "engine_testing/scoped_locale.h"
#include "engine_testing/scratch_dir.h"
#include "engine_testing/utf8_reader.h"
#include "reports.h"

namespace {

using namespace common::literals;
using engine_testing::ScopedLocale;
using engine_testing::ScratchDir;
using grulen_testing::GrulenTest;
using grulen_testing::Reports;

std::string fileText(const std::string& path)
{
    const auto bytes = engine_testing::readBytes(path);
    return {bytes.begin(), bytes.end()};
}

class Console : public GrulenTest {
protected:
    // Some cases point the engine's home at their scratch folder.
    void SetUp() override
    {
        GrulenTest::SetUp();
        if (const char* home = std::getenv("BASLO_HOME"))
            savedHome = home;
    }
    void TearDown() override
    {
        if (savedHome)
            setenv("BASLO_HOME", savedHome->c_str(), 1);
        else
            unsetenv("BASLO_HOME");
        GrulenTest::TearDown();
    }
    std::optional<std::string> savedHome;

    // Without a handler the text goes to standard error (and the file).
    std::string consoleWithoutHandler(const char* format, const char* argument)
    {
        grulenSetConsoleHandler(nullptr);
        testing::internal::CaptureStderr();
        CONSOLE(format, argument);
        return testing::internal::GetCapturedStderr();
    }
    ScratchDir scratch;
};

TEST_F(Console, HandlerGetsOneNewlineMoreAndGivesTheResult)
{
    auto answer = [](const char* text) {
        Reports::recordConsole(text);
        return 42;
    };
    grulenSetConsoleHandler(answer);
    SetConsoleFile(scratch.file("log.txt").c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(CONSOLE("x=%d", 5), 42);
    EXPECT_EQ(CONSOLE("\nown newline"), 42);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Reports::console, (std::vector<std::string>{"\nx=5", "\n\nown newline"}));
    EXPECT_FALSE(std::filesystem::exists(scratch.file("log.txt")));
}

TEST_F(Console, TextsReachStandardErrorAndTheFileWithOneNewlineInFront)
{
    struct Case {
        const char* format;
        const char* argument;
        const char* toStderr;
        const char* toFile;
    };
    const Case cases[] = {
        {"x=%s", "5", "\nx=5", "\nx=5\n"},
        {"\nabc%s", "", "\nabc", "\nabc\n"},
        {"100%% %s", "done", "\n100% done", "\n100% done\n"},
        {"%s", "50% off", "\n50% off", "\n50% off\n"},
    };
    const std::string log = scratch.file("log.txt");
    std::string expectedFile;
    for (const Case& c : cases) {
        SetConsoleFile(log.c_str());
        EXPECT_EQ(consoleWithoutHandler(c.format, c.argument), c.toStderr);
        expectedFile += c.toFile;
        EXPECT_EQ(fileText(log), expectedFile);
    }
}

TEST_F(Console, ReturnsTheCharactersFormattedAndCutsLongTexts)
{
    grulenSetConsoleHandler(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CONSOLE("x=%d", 5), 3);
    EXPECT_EQ(CONSOLE(nullptr), 0);
    const std::string longText(5000, 'a');
    EXPECT_EQ(CONSOLE("%s", longText.c_str()), 4094);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nx=5\n" + std::string(4094, 'a'));
}

TEST_F(Console, NoFileUntilOneIsNamed)
{
    setenv("BASLO_HOME", scratch.path().c_str(), 1);
    EXPECT_STREQ(GetConsoleFile(), "");
    consoleWithoutHandler("quiet %s", "text");
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

TEST_F(Console, NoNameMeansTheHomeTmpFolder)
{
    setenv("BASLO_HOME", scratch.path().c_str(), 1);
    const std::string expected = scratch.file("tmp/BlackBox.txt");
    EXPECT_EQ(std::filesystem::path(SetConsoleFile(nullptr)), std::filesystem::path(expected));
    EXPECT_EQ(std::filesystem::path(GetConsoleFile()), std::filesystem::path(expected));
    consoleWithoutHandler("x=%s", "5");
    EXPECT_EQ(fileText(expected), "\nx=5\n");
}

// Without a home, the log goes to a folder of the process's own, which no
// other user can have made beforehand or can read.
TEST_F(Console, WithoutAHomeTheFileIsInAPrivateTemporaryFolder)
{
    setenv("BASLO_HOME", scratch.file("no such folder").c_str(), 1);
    const std::filesystem::path log = SetConsoleFile(nullptr);
    ASSERT_EQ(log.filename(), "BlackBox.txt");
    const std::filesystem::path folder = log.parent_path();
    EXPECT_EQ(folder.parent_path(), std::filesystem::temp_directory_path());
    EXPECT_EQ(folder.filename().string().rfind("grulen-", 0), 0u) << folder;
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    consoleWithoutHandler("x=%s", "5");
    EXPECT_EQ(fileText(log.string()), "\nx=5\n");
    SetConsoleFile("");
    std::filesystem::remove(log); // the folder serves the process to its end
}

TEST_F(Console, AnEmptyNameSwitchesTheFileOff)
{
    const std::string log = scratch.file("log.txt");
    SetConsoleFile(log.c_str());
    consoleWithoutHandler("one%s", "");
    EXPECT_STREQ(SetConsoleFile(""), "");
    consoleWithoutHandler("two%s", "");
    EXPECT_EQ(fileText(log), "\none\n");
}

TEST_F(Console, ANameTooLongIsRefusedAndTheOldOneKept)
{
    const std::string log = scratch.file("log.txt");
    SetConsoleFile(log.c_str());
    const std::string tooLong = scratch.file(std::string(300, 'n'));
    EXPECT_EQ(SetConsoleFile(tooLong.c_str()), log);
    EXPECT_EQ(Reports::asserts.size(), 1u);
    const std::string longest(255, 'n');
    EXPECT_EQ(SetConsoleFile(longest.c_str()), longest);
}

TEST_F(Console, AFileThatCannotBeOpenedLosesOnlyTheFileCopy)
{
    SetConsoleFile(scratch.path().c_str()); // a folder
    EXPECT_EQ(consoleWithoutHandler("still %s", "here"), "\nstill here");
}

std::string windowsStyle(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

TEST_F(Console, WindowsStyleNamesReachTheSameFile)
{
    const std::string log = scratch.file("log.txt");
    SetConsoleFile(windowsStyle(log).c_str());
    consoleWithoutHandler("x=%s", "5");
    EXPECT_EQ(fileText(log), "\nx=5\n");
}

// A line naming a folder as the file system spells it, in UTF-8, then the
// engine's Windows-1251 text.
const std::string kFolder = "/tmp/Образы/Страница 1.tif";
const std::string kText = "файл не открывается"_cp1251.c_str();
const std::string kTextUtf8 = "файл не открывается";

TEST_F(Console, StandardErrorGetsTheUsersCharacterSetAndTheFileAndHandlerTheEnginesBytes)
{
    struct Case {
        const char* name;
        ScopedLocale::Settings settings;
        std::string shown;
    };
    const std::string line = kFolder + ": " + kText;
    const Case cases[] = {
        {"C", {}, line},
        {"Russian", {{"LANG", "ru_RU.UTF-8"}}, kFolder + ": " + kTextUtf8},
        {"TurkishLettersRussianRest",
         {{"LANG", "ru_RU.UTF-8"}, {"LC_CTYPE", "tr_TR.UTF-8"}},
         kFolder + ": " + kTextUtf8},
        {"COverRussian", {{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", "C"}}, line},
    };
    for (const Case& c : cases) {
        const ScopedLocale locale(c.settings);
        ASSERT_TRUE(locale.active()) << c.name << ": " << locale.why();
        const ScratchDir folder;
        const std::string log = folder.file("log.txt");
        SetConsoleFile(log.c_str());
        EXPECT_EQ(consoleWithoutHandler("%s", line.c_str()), "\n" + c.shown) << c.name;
        EXPECT_EQ(fileText(log), "\n" + line + "\n") << c.name << ": the console file's bytes";
        Reports::clear();
        grulenSetConsoleHandler(Reports::recordConsole);
        CONSOLE("%s", line.c_str());
        EXPECT_EQ(Reports::console, std::vector<std::string>{"\n" + line}) << c.name << ": the handler's bytes";
    }
}

TEST_F(Console, ATextCutInsideANameEndsBeforeTheCutSequenceOnStandardErrorOnly)
{
    const ScopedLocale russian(ScopedLocale::Settings{{"LANG", "ru_RU.UTF-8"}});
    ASSERT_TRUE(russian.active()) << russian.why();
    const std::string log = scratch.file("log.txt");
    SetConsoleFile(log.c_str());
    const std::string start(4092, 'x');
    const std::string shown = consoleWithoutHandler("%s/Дом", start.c_str());
    EXPECT_EQ(engine_testing::decodedAsUtf8(shown), "\n" + start + "/");
    EXPECT_EQ(fileText(log), "\n" + start + "/\xD0\n");
}

} // namespace
