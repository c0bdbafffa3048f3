/*
 * Checks the line reader, the token splitter, the section search built for settings files, and the
 * file routines below them. A line result is its length, -2 when it was cut, or -1 at the end; the
 * section reader adds -4 for the next section's header. Most cases write a scratch file and read
 * it back, so file position carries from one call to the next.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine_testing/scratch_dir.h>

#include "support/bar_file_io.h"
#include "support/bar_lines.h"
#include "tests/recog_test_support.h"

namespace {

using namespace recog_testing;
using engine_testing::ScratchDir;

// Every result and line the reader gives for a file, until its end.
std::vector<std::string> Lines(const std::string& text, int size = 64)
{
    ScratchDir dir;
    WriteText(dir.file("f.txt"), text);
    BarFile* file = BarFileOpen(dir.file("f.txt").c_str(), 0);
    EXPECT_NE(file, nullptr);
    std::vector<std::string> got;
    std::vector<char> buffer(static_cast<size_t>(size));
    // Ten results at most, so a reader that never reported the end could not hang the test.
    for (int i = 0; i < 10; ++i) {
        const int result = BarReadLine(buffer.data(), size, file);
        // A cut line still leaves text in the buffer, so -2 is recorded with it; -1 is recorded
        // alone.
        got.push_back(std::to_string(result) + (result >= 0 || result == -2 ? ":" + std::string(buffer.data()) : ""));
        if (result == -1)
            break;
    }
    // The call with nulls comes before the close here and in the section test; keep that order in
    // new tests.
    BarReadLine(nullptr, 0, nullptr);
    BarFileClose(file);
    return got;
}

using Got = std::vector<std::string>;

TEST(BarLines, LinesEndAtCrLfOnly)
{
    // A lone CR or LF is ordinary text. The last line lacks its CR LF, so "open" is never
    // delivered and the result is -1.
    EXPECT_EQ(Lines("abc\r\n\r\na\rb\r\nc\nd\r\nopen"), (Got{"3:abc", "0:", "3:a\rb", "3:c\nd", "-1"}));
    // The length 16 is given because the text holds a zero byte, where a plain C string would
    // stop. That byte ends the reading: its line is not delivered.
    EXPECT_EQ(Lines(std::string("one\r\nzero\0byte\r\n", 16)), (Got{"3:one", "-1"}));
    EXPECT_EQ(Lines(""), (Got{"-1"}));
    EXPECT_EQ(Lines("x\r"), (Got{"-1"}));
}

TEST(BarLines, ALineFillsTheBufferLessItsTerminator)
{
    EXPECT_EQ(Lines(std::string(7, 'a') + "\r\nb\r\n", 8), (Got{"7:aaaaaaa", "1:b", "-1"}));
    // A character more: the buffer holds what fits, the character that did
    // not fit is gone, and the line's end comes as a line of its own.
    EXPECT_EQ(Lines(std::string(8, 'a') + "\r\n", 8), (Got{"-2:aaaaaaa", "0:", "-1"}));
}

TEST(BarLines, ACrLfAcrossTheReadChunkStillEndsTheLine)
{
    // The LF is then the first byte of the next chunk, so the reader must remember the CR between
    // two reads.
    const std::string first(kBarLineChunk - 1, 'x'); // its CR is the chunk's last byte
    const Got got = Lines(first + "\r\nnext\r\n", 1024);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], std::to_string(kBarLineChunk - 1) + ":" + first);
    EXPECT_EQ(got[1], "4:next");
}

TEST(BarLines, Tokens)
{
    struct Case {
        const char* text;
        int size;
        const char* token;
        const char* rest; // what follows the token
    };
    // Leading blanks and tabs are skipped, and a blank, a tab or CR LF ends the token; a lone CR
    // does not. With size 8 a token of 6 characters is taken, but one of 7 is refused.
    const Case cases[] = {
        {"  12 34", 8, "12", " 34"},
        {"\t7\t8", 8, "7", "\t8"},
        {"a\r\nb", 8, "a", "\r\nb"},
        {"a\rb c", 8, "a\rb", " c"},
        {"   ", 8, "", ""},
        {"123456", 8, "123456", ""},
        {" 1234567 x", 8, "", " 1234567 x"}, // size - 1 characters: empty, not advanced
    };
    for (const Case& c : cases) {
        char token[16];
        // The filler makes sure that an empty token was really written and not just left over.
        std::memset(token, '?', sizeof token);
        const char* rest = BarNextToken(c.text, token, c.size);
        EXPECT_STREQ(token, c.token) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
    }
}

TEST(BarLines, SectionsAndDataLines)
{
    ScratchDir dir;
    WriteText(dir.file("f.ini"),
              CrLf({"[USER]x", " [USER]", "[user]", "; [USER]", "[USER] ; the user's", "", "; note", " indented",
                    "\tindented", "data = 1", "[NEXT]", "[EMPTY]", "[LAST]", "last = 2"}));
    BarFile* file = BarFileOpen(dir.file("f.ini").c_str(), 0);
    ASSERT_NE(file, nullptr);
    char line[64];
    // Only "[USER] ; the user's" may match. Had one of the four lookalikes before it matched, the
    // next line starting with a bracket would give -4 below instead of the data line.
    ASSERT_EQ(BarFindSection(file, "[USER]"), 1);
    ASSERT_EQ(BarNextDataLine(line, sizeof line, file), 0);
    EXPECT_STREQ(line, "data = 1");
    EXPECT_EQ(BarNextDataLine(line, sizeof line, file), -4);

    ASSERT_EQ(BarFindSection(file, "[EMPTY]"), 1);
    EXPECT_EQ(BarNextDataLine(line, sizeof line, file), -4);
    // The search before it has already read past the [LAST] header, so finding it requires going
    // back to the start.
    ASSERT_EQ(BarFindSection(file, "[LAST]"), 1); // found from the start again
    ASSERT_EQ(BarNextDataLine(line, sizeof line, file), 0);
    EXPECT_STREQ(line, "last = 2");
    EXPECT_EQ(BarNextDataLine(line, sizeof line, file), -1);
    EXPECT_EQ(BarFindSection(file, "[NONE]"), -1);
    BarReadLine(nullptr, 0, nullptr);
    BarFileClose(file);
}

TEST(BarFileIo, HandlesLengthsCopiesAndWrites)
{
    ScratchDir dir;
    EXPECT_EQ(BarFileOpen(dir.file("missing").c_str(), 0), nullptr);

    BarFile* out = BarFileOpen(dir.file("big").c_str(), 1);
    ASSERT_NE(out, nullptr);
    const std::vector<char> bytes(70000, 'b');
    EXPECT_EQ(BarFileWrite(bytes.data(), 1, 70000, out), 65535); // one call moves at most 65535 bytes
    EXPECT_EQ(BarFileWrite(bytes.data(), 4, 1000, out), 1000);
    // 65535 bytes from the first write and 4 * 1000 from the second; the second result counted
    // items, not bytes.
    EXPECT_EQ(BarFileTell(out), 69535);
    EXPECT_EQ(BarFileClose(out), 0);

    BarFile* in = BarFileOpen(dir.file("big").c_str(), 0);
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(BarFileSeek(in, 10, kBarFileBegin), 0);
    EXPECT_EQ(BarFileLength(in), 69535);
    EXPECT_EQ(BarFileTell(in), 0); // the length leaves the file at its start
    std::vector<char> back(100);
    EXPECT_EQ(BarFileRead(back.data(), 16, 5, in), 5);
    EXPECT_EQ(BarFileSeek(in, -3, kBarFileEnd), 0);
    // Three bytes remain, which hold one item of 2 bytes; the odd byte does not count.
    EXPECT_EQ(BarFileReadHuge(back.data(), 2, 5, in), 1); // whole items only
    EXPECT_EQ(BarFileClose(in), 0);

    // 69535 bytes are refused with -6, while the 64000 below are copied. A source or destination
    // that cannot be opened gives -1.
    EXPECT_EQ(BarFileCopy(dir.file("big").c_str(), dir.file("copy").c_str()), -6);
    WriteText(dir.file("small"), std::string(64000, 's'));
    EXPECT_EQ(BarFileCopy(dir.file("small").c_str(), dir.file("copy").c_str()), 1);
    EXPECT_EQ(ReadText(dir.file("copy")), std::string(64000, 's'));
    EXPECT_EQ(BarFileCopy(dir.file("missing").c_str(), dir.file("copy").c_str()), -1);
    EXPECT_EQ(BarFileCopy(dir.file("small").c_str(), dir.file("no/such/folder").c_str()), -1);
}

} // namespace
