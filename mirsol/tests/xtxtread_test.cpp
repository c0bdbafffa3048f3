#include "mirsol/xtxtread.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <baslo/baslo.h>
#include <engine_testing/scratch_dir.h>

#include "text_files.h"

namespace {

using mirsol_testing::ConsoleLines;
using mirsol_testing::HomeAndCurrentFolder;
using mirsol_testing::WriteSparse;
using mirsol_testing::WriteText;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using Strings = std::vector<std::string>;

Strings AllLines(XTxtRead& reader)
{
    Strings lines;
    while (const char* line = reader.NextLine())
        lines.emplace_back(line);
    return lines;
}

// The lines of a file made of `bytes`.
Strings LinesOf(const std::string& bytes)
{
    engine_testing::ScratchDir scratch;
    WriteText(scratch.file("fixture.txt"), bytes);
    XTxtRead reader;
    EXPECT_EQ(reader.Load(scratch.file("fixture.txt").c_str()), 1);
    EXPECT_FALSE(!reader);
    return AllLines(reader);
}

TEST(XTxtRead, LinesAsTextModeReadsThem)
{
    struct Case {
        const char* name;
        std::string bytes;
        Strings lines;
    };
    const Case cases[] = {
        {"CR LF", "alpha\r\nbeta\r\n", {"alpha", "beta"}},
        {"LF only", "alpha\nbeta", {"alpha", "beta"}},
        {"blank lines", "a\n\n\r\n\nb\n\n", {"a", "b"}},
        {"lone CR stays", "a\rb\nc\r", {"a\rb", "c\r"}},
        {"CR CR LF", "a\r\r\nb", {"a\r", "b"}},
        {"Ctrl-Z ends the text", "a\r\nb\x1A" "c\r\nd\n", {"a", "b"}},
        {"Ctrl-Z first", "\x1A" "abc", {}},
        {"empty file", "", {}},
        {"NUL inside", std::string("a\0b\nc", 5), {"a", "b", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinesOf(c.bytes), c.lines) << c.name;
}

TEST(XTxtRead, RewindStartsAgainAndTheTextStaysInPlace)
{
    engine_testing::ScratchDir scratch;
    WriteText(scratch.file("t.txt"), "one\r\n\r\ntwo\r\n");
    XTxtRead reader;
    EXPECT_TRUE(!reader);
    EXPECT_FALSE(reader.Rewind());
    EXPECT_EQ(reader.NextLine(), nullptr);

    ASSERT_EQ(reader.Load(scratch.file("t.txt").c_str()), 1);
    EXPECT_EQ(reader.GetLength(), 9);  // "one\n\ntwo\n"
    const char* first = reader.NextLine();
    EXPECT_THAT(AllLines(reader), ElementsAre("two"));
    EXPECT_TRUE(reader.Rewind());
    EXPECT_EQ(reader.NextLine(), first);
    EXPECT_STREQ(reader.At(5), "two");

    reader.Free();
    EXPECT_TRUE(!reader);
    EXPECT_EQ(reader.NextLine(), nullptr);
}

TEST(XTxtRead, FailuresWriteOneConsoleLineAndLeaveTheReaderEmpty)
{
    engine_testing::ScratchDir scratch;
    WriteText(scratch.file("small.txt"), "line\n");
    WriteText(scratch.file("bigger.txt"), std::string(100, 'b'));
    WriteSparse(scratch.file("huge.txt"), kWholeTextFileMax + 1);

    XTxtRead reader;
    const auto fails = [&](const std::string& path) {
        ConsoleLines console;
        EXPECT_EQ(reader.Load(path.c_str()), 0) << path;
        EXPECT_TRUE(!reader);
        EXPECT_EQ(reader.NextLine(), nullptr);
        EXPECT_THAT(console.lines, ElementsAre(MatchesRegex(R"(\*\*\* File xtxtread\.cpp, line [0-9]+)"))) << path;
    };

    ASSERT_EQ(reader.Load(scratch.file("small.txt").c_str()), 1);
    fails(scratch.file("missing.txt"));
    fails(scratch.file("huge.txt"));

    const size_t old = basloSetBlockLimit(16);
    fails(scratch.file("bigger.txt"));
    basloSetBlockLimit(old);
}

std::string CurrentFolder()
{
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

TEST(XTxtRead, RelativePathsComeFromHomeAndTheCurrentFolderStays)
{
    engine_testing::ScratchDir home, elsewhere;
    std::filesystem::create_directories(home.path() / "vocs" / "usr");
    std::filesystem::create_directories(home.path() / "data");
    WriteText((home.path() / "vocs" / "usr" / "list.di2").string(), "first\r\nsecond\r\n");
    WriteText(elsewhere.file("only_here.txt"), "not home\n");
    HomeAndCurrentFolder folders(home.path() / "data", elsewhere.path());
    const std::string before = CurrentFolder();

    XTxtRead reader;
    ASSERT_EQ(reader.Load("..\\vocs\\usr\\list.di2"), 1);
    EXPECT_THAT(AllLines(reader), ElementsAre("first", "second"));
    EXPECT_EQ(CurrentFolder(), before);

    ConsoleLines console;
    EXPECT_EQ(reader.Load("only_here.txt"), 0);
    EXPECT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(CurrentFolder(), before);

    // An absolute path is taken as it stands.
    ASSERT_EQ(reader.Load(elsewhere.file("only_here.txt").c_str()), 1);
    EXPECT_THAT(AllLines(reader), ElementsAre("not home"));
}

} // namespace
