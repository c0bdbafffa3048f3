/*
 * Tests CTextFile, which loads a text file whole and then hands out its lines from a moving
 * position. ReadLine and Seek both start at that position and advance it, so the order of calls
 * within a test matters; Rewind goes back to the start. ReadLine returns the line's length, -1 at
 * the end of a loaded file, and 0 both for an empty line and for a file that is not loaded.
 */
#include "text_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <baslo/baslo.h>
#include <engine_testing/scratch_dir.h>

#include "mirsol/xtxtread.h"
#include "text_files.h"

namespace {

using mirsol_testing::WriteSparse;
using mirsol_testing::WriteText;

// A file opened with this mode refuses AppendLine; the append test opens its output with another
// one.
constexpr int kReadOnlyBinary = 0x8000;

class TextFileTest : public ::testing::Test {
protected:
    // A text file of the scratch folder, loaded.
    CTextFile& Loaded(const std::string& bytes)
    {
        // Each call overwrites the same text.txt and reloads the same object, so earlier content
        // and position are gone.
        WriteText(scratch.file("text.txt"), bytes);
        EXPECT_EQ(file.Load(scratch.file("text.txt").c_str(), kReadOnlyBinary), 1);
        return file;
    }

    // Every line ReadLine gives with a buffer of `size`, up to -1.
    std::vector<std::string> Lines(int size)
    {
        // Call this on a loaded file: an unloaded one returns 0 for each read, which the loop
        // would take for empty lines without ever reaching -1.
        std::vector<std::string> lines;
        std::vector<char> buffer(static_cast<std::size_t>(size));
        for (int n; (n = file.ReadLine(buffer.data(), size)) >= 0;) {
            EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(buffer.data()));
            lines.emplace_back(buffer.data());
        }
        return lines;
    }

    // Declared before the file, so the folder is destroyed after it.
    engine_testing::ScratchDir scratch;
    CTextFile file;
};

using Strings = std::vector<std::string>;

TEST_F(TextFileTest, LinesEndAtCrLfAndEmptyLinesCount)
{
    // A lone line feed is part of the line, and the carriage return at the very end does not add
    // an empty line after "last".
    Loaded("[Form]\r\n\r\nId=1\r\nlf\ninside\r\nlast\r");
    EXPECT_EQ(Lines(48), (Strings{"[Form]", "", "Id=1", "lf\ninside", "last"}));

    char buffer[8] = "kept";
    EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "kept");

    EXPECT_EQ(file.Rewind(), 1);
    EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), 6);
    EXPECT_STREQ(buffer, "[Form]");
}

TEST_F(TextFileTest, ALoneCarriageReturnKeepsTheNextCharacter)
{
    // The character after a carriage return is skipped only if it is a line feed; otherwise "b"
    // would be lost.
    Loaded("a\rb\r\nc");
    EXPECT_EQ(Lines(48), (Strings{"a", "b", "c"}));
}

TEST_F(TextFileTest, LongLinesAreCutToTheCallersBuffer)
{
    // A buffer of 48 holds 47 characters and the terminator. The rest of a cut line is skipped, so
    // the next read starts on the next line, not in the remainder.
    const std::string sixty(60, 's'), fortySeven(47, 'f'), fiveThousand(5000, 'k');
    Loaded(sixty + "\r\n" + fortySeven + "\r\n" + fiveThousand + "\r\nafter");

    char buffer[48];
    EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), 47);
    EXPECT_EQ(std::string(buffer), sixty.substr(0, 47));
    EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), 47);
    EXPECT_EQ(std::string(buffer), fortySeven);
    EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), 47);
    EXPECT_EQ(std::string(buffer), fiveThousand.substr(0, 47));
    EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "after");

    file.Rewind();
    EXPECT_EQ(Lines(6000), (Strings{sixty, fortySeven, fiveThousand, "after"}));
    file.Rewind();
    // Room for the terminator alone: the result is 0 although the line has 60 characters.
    char one[1];
    EXPECT_EQ(file.ReadLine(one, 1), 0);
    EXPECT_EQ(one[0], '\0');
}

TEST_F(TextFileTest, EmptyMissingAndOversizedFiles)
{
    Loaded("");
    EXPECT_EQ(file.IsLoaded(), 1);
    char buffer[8] = "kept";
    EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), -1);
    EXPECT_EQ(file.Seek("x", 1), 0);

    CTextFile missing(scratch.file("missing.txt").c_str(), kReadOnlyBinary);
    EXPECT_EQ(missing.IsLoaded(), 0);
    EXPECT_EQ(missing.ReadLine(buffer, sizeof buffer), 0);
    EXPECT_EQ(missing.Seek("x", 1), 0);

    // One byte over the limit, sparse so that the test needs no disk space for it.
    WriteSparse(scratch.file("huge.txt"), kWholeTextFileMax + 1);
    CTextFile huge(scratch.file("huge.txt").c_str(), kReadOnlyBinary);
    EXPECT_EQ(huge.IsLoaded(), 0);
    EXPECT_EQ(huge.ReadLine(buffer, sizeof buffer), 0);

    // With the limit lowered, the empty text.txt left by Loaded still loads, but 100 bytes do not.
    // The failed load also drops what the object held before. The old limit is put back for the
    // tests that follow.
    const size_t old = basloSetBlockLimit(16);
    EXPECT_EQ(file.Load(scratch.file("text.txt").c_str(), kReadOnlyBinary), 1);
    WriteText(scratch.file("big.txt"), std::string(100, 'b'));
    EXPECT_EQ(file.Load(scratch.file("big.txt").c_str(), kReadOnlyBinary), 0);
    basloSetBlockLimit(old);
    EXPECT_EQ(file.IsLoaded(), 0);
    EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), 0);
}

TEST_F(TextFileTest, SeekModes)
{
    Loaded("[Form Properties]\r\nProgId=x\r\n\r\n[Dependencies]\r\nId=7\r\nEvent=1\r\nId=8\r\n");
    char buffer[64];

    // Mode 0 goes on at the line after the marker, mode 1 at the start of the marker's own line,
    // and mode 2 right behind the marker.
    EXPECT_EQ(file.Seek("[Dependencies]", 0), 1);
    EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "Id=7");

    EXPECT_EQ(file.Seek("Id=", 1), 1);
    file.ReadLine(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Id=8");

    // A marker is found anywhere, inside a longer key too.
    file.Rewind();
    EXPECT_EQ(file.Seek("Id=", 2), 1);
    file.ReadLine(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "x");

    // An unlisted mode reports the marker as found but does not move: the 0 is the empty line
    // after ProgId=x.
    EXPECT_EQ(file.Seek("Event", 9), 1);
    EXPECT_EQ(file.ReadLine(buffer, sizeof buffer), 0);

    // The search runs forward only, and a failed one leaves the position where it was.
    EXPECT_EQ(file.Seek("[Form Properties]", 1), 0);
    file.ReadLine(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "[Dependencies]");
}

TEST_F(TextFileTest, AppendLineWritesSeparatorsBetweenLines)
{
    const std::string path = scratch.file("written.gpd");
    {
        // The inner scope destroys the writer before the bytes are read back. A second argument of
        // 1 marks the first line; with 0 a line break is written ahead of the text, so the file
        // ends without one.
        CTextFile out(path.c_str(), 0x301);
        ASSERT_EQ(out.IsLoaded(), 1);
        EXPECT_EQ(out.AppendLine("[Form Properties]", 1), 1);
        EXPECT_EQ(out.AppendLine("CallType=2", 0), 1);
        EXPECT_EQ(out.AppendLine("", 0), 1);
        EXPECT_EQ(out.AppendLine("[Dependencies]", 0), 1);
    }
    const std::vector<unsigned char> bytes = engine_testing::readBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[Form Properties]\r\nCallType=2\r\n\r\n[Dependencies]");

    CTextFile readOnly(path.c_str(), kReadOnlyBinary);
    EXPECT_EQ(readOnly.AppendLine("x", 0), 0);
    CTextFile none;
    EXPECT_EQ(none.AppendLine("x", 1), 0);
}

} // namespace
