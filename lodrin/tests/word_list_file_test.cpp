// Word lists and their files: reading, writing and saving.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <baslo/baslo.h>
#include <engine_testing/scoped_cwd.h>
#include <lodrin/voc_search.h>

#include "lodrin_testing.h"

namespace {

namespace fs = std::filesystem;
using lodrin_testing::ReadFile;
using lodrin_testing::Reports;
using lodrin_testing::VocTest;
using lodrin_testing::W;
using lodrin_testing::WordsOf;
using lodrin_testing::WriteFile;
using Words = std::vector<std::string>;

class WordListFile : public VocTest {
protected:
    // The words of a file holding `bytes`, read with `flags`.
    Words Read(const std::string& bytes, uint32_t flags)
    {
        // The same file name serves all cases, so each call replaces the bytes of the one before.
        const fs::path path = Fixture("list.di1", bytes);
        CVocSearch list;
        EXPECT_EQ(list.Load(path.c_str(), "list", flags), 1);
        EXPECT_EQ(list.GetState(), 1);
        // The words are copied out before the list is destroyed on return.
        return WordsOf(list);
    }

    // Keeps the test's current folder apart from the home folder, until
    // the test ends.
    void LeaveHome()
    {
        // The folder has to exist before the current folder can be moved into it.
        fs::create_directories(scratch() / "elsewhere");
        elsewhere_.emplace(scratch() / "elsewhere");
    }

private:
    // Optional, so that a test can change the folder midway or not at all. It is destroyed before
    // the VocTest part of the fixture.
    std::optional<engine_testing::ScopedCwd> elsewhere_;
};

TEST_F(WordListFile, LinesBecomeWords)
{
    struct Case {
        std::string bytes;
        uint32_t flags;
        Words words;
    };
    // Holds a comment line, a TAB with text after it and an empty line. Bit 1 keeps the file order
    // and bit 4 keeps the text from the TAB on; without them the words are sorted and cut at the
    // TAB. The "//" line is dropped under all four flag values.
    const std::string sample = "b\r\n//x\r\na\tcomment\r\n\r\ncde";
    // In "abc\r\n\r\n\r\n", 9 bytes long, the first empty line starts at offset 5 with four bytes
    // left and is a word; the second starts at 7 with two left and is not. The case with a NUL
    // passes its length, 8, as the string would otherwise be built only up to the NUL.
    const Case cases[] = {
        {sample, 0, {"", "a", "b", "cde"}},
        {sample, 1, {"b", "a", "", "cde"}},
        {sample, 4, {"", "a\tcomment", "b", "cde"}},
        {sample, 5, {"b", "a\tcomment", "", "cde"}},
        // The last line is taken whenever it holds more than line ends.
        {"a\r\nbc", 1, {"a", "bc"}},
        {"a\nb\n", 1, {"a", "b"}},
        {"a", 1, {"a"}},
        {"ab", 1, {"ab"}},
        {"a\r\nb", 1, {"a", "b"}},
        // A trailing line end or end-of-file mark makes no word.
        {"a\r\n\x1A", 1, {"a"}},
        {"a\r\n", 1, {"a"}},
        {"a\r\n\r\n", 1, {"a"}},
        {"", 1, {}},
        {"\r\n", 1, {}},
        {"\x1A", 1, {}},
        // An empty line with three bytes of the file after its start is a word.
        {"abc\r\n\r\n\r\n", 1, {"abc", ""}},
        {"a\rb\r\n", 1, {"a\rb"}},
        {"a\r\r\n", 1, {"a\r"}},
        {std::string("a\0b\r\nc\r\n", 8), 1, {"a"}}, // the text ends at its first NUL
        {"_removed\r\nx\r\n", 1, {"x"}},
        {W("Москва##77\r\nАбакан##19\r\n"), 0, {W("Абакан##19"), W("Москва##77")}},
    };
    // PrintToString escapes the control bytes, so a failing case can be told from its neighbours.
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.bytes, c.flags), c.words) << testing::PrintToString(c.bytes) << " flags " << c.flags;
}

TEST_F(WordListFile, LinesOf256OrMoreCharactersAreSkipped)
{
    const std::string longest(255, 'a');
    const std::string tabbed = "abc\t" + std::string(252, 'b'); // 256, though a TAB would cut it
    const std::string huge(100000, 'c');
    // The length is checked before the TAB cuts the line, so the second line is lost although
    // "abc" would fit. The "z" shows that reading goes on after a line of 100000 characters.
    EXPECT_EQ(Read(longest + "\r\n" + tabbed + "\r\n" + huge + "\r\nz", 1), (Words{longest, "z"}));
}

TEST_F(WordListFile, RelativePathsComeFromHomeInAnyLetterCase)
{
    WriteFile(scratch() / "VOCS" / "Usr" / "List.di2", "home\r\n");
    LeaveHome();
    // A decoy: it has the same name as the file in the home folder, and its text would show up in
    // the list if the path were taken from the current folder.
    WriteFile(fs::current_path() / "plain.di1", "current folder\r\n");
    Fixture("plain.di1", "home plain\r\n");
    const fs::path before = fs::current_path();

    CVocSearch list;
    ASSERT_EQ(list.Load("..\\vocs\\usr\\list.di2", "list", 0), 1);
    EXPECT_EQ(WordsOf(list), Words{"home"});
    // A further read adds to the words already there instead of replacing them.
    EXPECT_EQ(list.ReadFile("plain.di1"), 1);
    EXPECT_EQ(WordsOf(list), (Words{"home", "home plain"}));
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(WordListFile, AFileThatCannotBeReadLeavesTheListEmptyAndRefusingReads)
{
    const fs::path good = Fixture("good.di1", "a\r\n");
    const fs::path large = Fixture("large.di1", "a\r\n");
    // One byte over the largest size accepted. The cast comes before the addition, so the sum is
    // made in the wide type.
    fs::resize_file(large, static_cast<uintmax_t>(CVocSearch::kFileMax) + 1); // sparse
    fs::create_directories(home() / "folder.di1");
    const std::string tooLong(256, 'p');

    for (const std::string& path : {std::string("missing.di1"), large.string(), std::string("folder.di1"), tooLong}) {
        CVocSearch list;
        // Load answers 1 even though nothing was read, and the list is registered under its name.
        // Whether the words are there is told by the state, 0 here.
        EXPECT_EQ(list.Load(path.c_str(), "list", 0), 1) << path.size();
        EXPECT_EQ(list.GetState(), 0) << path;
        EXPECT_EQ(list.GetWordCount(), 0) << path;
        EXPECT_EQ(CLodrinVoc::VocExist("list"), &list) << path;
        // The file is a good one: the refusal comes from the failed load before it.
        EXPECT_EQ(list.ReadFile(good.c_str()), 0) << path;
        EXPECT_EQ(list.GetWordCount(), 0) << path;
    }
}

TEST_F(WordListFile, WriteLeavesOutRepeatsAndEmptyWordsUnlessAsked)
{
    struct Case {
        uint32_t flags;
        std::string bytes;
    };
    // Bit 1 writes repeats and bit 2 writes empty words. With 2 alone the empty word is still left
    // out, since it sorts first and is compared with an empty start value; it takes both bits to
    // write it.
    const Case cases[] = {
        {0, "a\r\nb\r\n"},
        {1, "a\r\na\r\nb\r\n"},
        {2, "a\r\nb\r\n"}, // the empty word repeats the empty start
        {3, "\r\na\r\na\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        CVocSearch list;
        // The "x" follows the empty line so that this line becomes a word, as an empty line at the
        // very end of a file does not. It is removed again before the write.
        ASSERT_EQ(list.Load(Fixture("in.di1", "b\r\na\r\na\r\n\r\nx").c_str(), "in", LODRIN_VOC_FILE_ORDER), 1);
        ASSERT_EQ(list.RemoveWord("x"), 1);
        const fs::path out = scratch() / "out" / "written.di1";
        fs::create_directories(out.parent_path());
        // Longer than any of the results, so that bytes left over from the old file would be
        // noticed.
        WriteFile(out, "old content that is longer than the new one\r\n");
        EXPECT_EQ(list.Write(out.c_str(), c.flags), 1);
        EXPECT_EQ(ReadFile(out), c.bytes) << c.flags;
        // The list was loaded in file order, b before a: a successful write sorts the list itself
        // and not just the output.
        EXPECT_EQ(list.IsSorted(), 1);
        // Replaced through a temporary file that is gone again.
        EXPECT_EQ(std::distance(fs::directory_iterator(out.parent_path()), fs::directory_iterator()), 1);
    }
}

TEST_F(WordListFile, WriteToAFolderThatIsMissingFailsAndLeavesTheOrder)
{
    CVocSearch list;
    ASSERT_EQ(list.Load(Fixture("in.di1", "b\r\na\r\n").c_str(), "in", LODRIN_VOC_FILE_ORDER), 1);
    EXPECT_EQ(list.Write((scratch() / "missing" / "out.di1").c_str(), 0), 0);
    // A failed write must not have sorted the list, so the words are still in file order.
    EXPECT_EQ(WordsOf(list), (Words{"b", "a"}));
}

TEST_F(WordListFile, SaveWritesTheLoadedFileWhetherItsPathIsRelativeOrAbsolute)
{
    WriteFile(scratch() / "vocs" / "rel.di1", "b\r\na\r\n");
    const fs::path absolute = scratch() / "abs" / "list.txt";
    WriteFile(absolute, "d\r\nc\r\n");
    // From here on the current folder differs from home, so a save that took the relative path
    // from the current folder would miss the loaded file.
    LeaveHome();

    CVocSearch relative;
    ASSERT_EQ(relative.Load("..\\VOCS\\rel.di1", "rel", 0), 1);
    relative.AddWord("c", 1);
    EXPECT_EQ(relative.Save(0), 1);
    EXPECT_EQ(ReadFile(scratch() / "vocs" / "rel.di1"), "a\r\nb\r\nc\r\n");

    {
        CVocSearch atClose;
        // With this flag the file is written when the list is destroyed at the end of the block,
        // without a call to Save.
        ASSERT_EQ(atClose.Load(absolute.c_str(), "abs", LODRIN_VOC_SAVE_AT_CLOSE), 1);
        atClose.AddWord("e", 1);
    }
    EXPECT_EQ(ReadFile(absolute), "c\r\nd\r\ne\r\n");
    // An absolute path must not be appended to the home folder, and the empty current folder shows
    // that no stray file was left there either.
    EXPECT_FALSE(fs::exists(home() / absolute.relative_path()));
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

TEST_F(WordListFile, RemovedWordsAreNeverServedNorWritten)
{
    CVocSearch list;
    ASSERT_EQ(list.Load(Fixture("a.di1", "a\r\nb\r\nc\r\n").c_str(), "a", LODRIN_VOC_FILE_ORDER), 1);
    ASSERT_EQ(list.RemoveWord("b"), 1);
    // Reading more words after a removal must not bring "b" back. The line "_removed" is not taken
    // as a word either.
    ASSERT_EQ(list.ReadFile(Fixture("b.di1", "d\r\n_removed\r\n").c_str()), 1);
    EXPECT_EQ(WordsOf(list), (Words{"a", "c", "d"}));
    const fs::path out = scratch() / "out.di1";
    // Flags 3 let through repeats and empty words, so nothing but the removal itself keeps "b" out
    // of the file.
    ASSERT_EQ(list.Write(out.c_str(), 3), 1);
    EXPECT_EQ(ReadFile(out), "a\r\nc\r\nd\r\n");
}

TEST_F(WordListFile, OutOfMemoryShowsTheMessageAndKeepsTheWordsBefore)
{
    const std::string many(4000, 'x');
    const fs::path big = Fixture("big.di1", many + "\r\n");
    CVocSearch list;
    ASSERT_EQ(list.Load(Fixture("small.di1", "a\r\n").c_str(), "small", 0), 1);
    ASSERT_EQ(list.GetWordCount(), 1);

    Reports reports;
    // 300 bytes are too few for the file of 4002 bytes, and too few for two words of 256 bytes,
    // 512 in all, so both calls below run out of memory.
    const size_t old = basloSetBlockLimit(300);
    const int32_t appended = list.ReadFile(big.c_str());
    list.AddWord("b", 1); // the store of one element must grow
    // The old limit is put back before the checks, so that they do not run under it.
    basloSetBlockLimit(old);

    EXPECT_EQ(appended, 0);
    EXPECT_EQ(WordsOf(list), Words{"a"});
    // One message for each of the two failed calls. AddWord's failure is seen here and in the
    // unchanged words.
    EXPECT_EQ(reports.messageBoxes, (Words{W("Недостаточно памяти"), W("Недостаточно памяти")}));
}

} // namespace
