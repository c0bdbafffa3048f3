// Text tables and their row splitter, whole-text vocabularies, and the
// small text scanners.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lodrin/file_table.h>
#include <lodrin/voc_txt_read.h>

#include "lodrin_testing.h"
#include "scan_text.h"
#include "table_reader.h"

using lodrin_testing::W;

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(TableReader, SplitsLinesAtSeparators)
{
    // These four characters are passed as a set in which each one separates by itself, so a line
    // end left on the line is cut off like a space.
    const std::string separators = "\t\n\r ";
    struct Case {
        const char* line;
        bool each;
        std::vector<std::string> fields;
    };
    // With the flag off, leading separators are skipped but inner ones count one by one: "a  b"
    // ends "a" at the first space and an empty field at the second. With the flag on, the two
    // leading spaces of "  a b" give two empty fields. A separator at the end of the line opens no
    // further field, so "a b\r" has two.
    const Case cases[] = {
        {"a  b", false, {"a", "", "b"}},
        {"a b\r", false, {"a", "b"}},
        {"a\tb ", false, {"a", "b"}},
        {"  a b", false, {"a", "b"}},
        {"  a b", true, {"", "", "a", "b"}},
        {"", false, {}},
        {" \t ", false, {}},
        {"one", false, {"one"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTableReader::Split(c.line, separators, c.each), c.fields) << '"' << c.line << '"';
}

class FileTable : public lodrin_testing::VocTest {};

TEST_F(FileTable, LoadsHeaderRowsAndColumns)
{
    Fixture("t.tbl", "code name\n1 one\n2 two\n");
    CFileTable table;
    // The line end after the last row makes no extra empty row. Result 1 does not prove that the
    // file was read, as unreadable files give it too.
    EXPECT_EQ(table.Load("t.tbl", "\t\n\r ", '\n'), 1);
    EXPECT_EQ(table.Header(), (std::vector<std::string>{"code", "name"}));
    EXPECT_EQ(table.Rows(), (Rows{{"1", "one"}, {"2", "two"}}));
    EXPECT_EQ(table.Column("code"), 0);
    EXPECT_EQ(table.Column("name"), 1);
    EXPECT_EQ(table.Column("none"), -1);

    // A repeated name keeps its last column; one line is a header alone.
    Fixture("one.tbl", "a b a");
    // Loading into a table in use replaces its header, rows and columns. In "a b a" the name "a"
    // stands at 0 and 2, and the lookup answers 2.
    EXPECT_EQ(table.Load("one.tbl", " ", '\n'), 1);
    EXPECT_EQ(table.Header(), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_TRUE(table.Rows().empty());
    EXPECT_EQ(table.Column("a"), 2);

    // Clear empties the table but keeps the columns.
    EXPECT_EQ(table.Clear(), 1);
    EXPECT_TRUE(table.Header().empty());
    EXPECT_EQ(table.Column("b"), 1);
}

TEST_F(FileTable, UnreadableFilesLeaveTheTableAsItWas)
{
    Fixture("t.tbl", "code name\n1 one\n");
    Fixture("empty.tbl", "");
    // The second line has 2 + 65536 bytes, over the limit of 65536. The load is all or nothing:
    // neither the header before that line nor the row after it reaches the table.
    Fixture("long.tbl", "code name\n1 " + std::string(64 * 1024, 'x') + "\n2 two\n");
    for (const char* path : {"empty.tbl", "missing.tbl", "long.tbl"}) {
        SCOPED_TRACE(path);
        CFileTable table;
        ASSERT_EQ(table.Load("t.tbl", " ", '\n'), 1);
        // The result is 1 here as well, so a caller can notice the failure just by the unchanged
        // contents.
        EXPECT_EQ(table.Load(path, " ", '\n'), 1);
        EXPECT_EQ(table.Header(), (std::vector<std::string>{"code", "name"}));
        EXPECT_EQ(table.Rows(), (Rows{{"1", "one"}}));
    }
    // A line of exactly 64 KiB is still a line.
    Fixture("edge.tbl", "h\n" + std::string(64 * 1024, 'y') + "\n");
    CFileTable table;
    table.Load("edge.tbl", " ", '\n');
    ASSERT_EQ(table.Rows().size(), 1u);
    EXPECT_EQ(table.Rows()[0][0].size(), 64u * 1024);
}

class WholeText : public lodrin_testing::VocTest {};

TEST_F(WholeText, RegistersUnderTheBaseNameAndServesLines)
{
    // The name starts after the last backslash, slash or colon and loses its extension. The dot in
    // "a.b/name" belongs to the folder and cuts nothing.
    EXPECT_EQ(CVocTxtRead::RegistrationName("..\\VOCS\\std\\oblasti.di1"), "#oblasti");
    EXPECT_EQ(CVocTxtRead::RegistrationName("c:kwaddr_l.di1"), "#kwaddr_l");
    EXPECT_EQ(CVocTxtRead::RegistrationName("a.b/name"), "#name");

    Fixture("../VOCS/std/oblasti.di1", "first\r\n\r\nsecond\r\n");
    CVocTxtRead voc;
    // The path has backslashes while the file was written under forward slashes, so the load has
    // to translate them.
    ASSERT_EQ(voc.Load("..\\VOCS\\std\\oblasti.di1"), 1);
    EXPECT_EQ(voc.GetType(), LODRIN_TYPE_WHOLE_TEXT);
    EXPECT_EQ(CLodrinVoc::VocExist("#oblasti"), &voc);
    EXPECT_STREQ(voc.NextLine(), "first");
    // The empty line between the two is passed over. A null pointer, not an empty string, marks
    // the end of the text.
    EXPECT_STREQ(voc.NextLine(), "second");
    EXPECT_EQ(voc.NextLine(), nullptr);

    // A missing file: registered, without text.
    CVocTxtRead missing;
    EXPECT_EQ(missing.Load("..\\VOCS\\std\\none.di1"), 0);
    EXPECT_EQ(CLodrinVoc::VocExist("#none"), &missing);
    EXPECT_EQ(missing.NextLine(), nullptr);
}

TEST(ScanText, ScannersMoveOverWhatTheyRead)
{
    std::string out;
    // The scanners take the position by reference and leave it where the next call has to go on,
    // so it must be set to 0 before another text is scanned.
    int32_t position = 0;
    const char* lines = "one\r\ntwo\nthree";
    ScanLinePart(out, lines, position);
    EXPECT_EQ(out, "one");
    ScanLinePart(out, lines, position);
    EXPECT_EQ(out, "two");
    ScanLinePart(out, lines, position);
    EXPECT_EQ(out, "three");
    // 3 + 2 + 3 + 1 + 5 = 14, the length of the text: the last part ends at the NUL, which is not
    // stepped over.
    EXPECT_EQ(position, 14);

    // Field ends before a token are skipped, so the two leading bars give no empty tokens, and a
    // space is part of a token. The third call finds just CR LF, moves over both to 10 and gives
    // an empty string.
    const char* fields = "||ab|c d\r\n";
    position = 0;
    ScanPipeToken(out, fields, position);
    EXPECT_EQ(out, "ab");
    ScanPipeToken(out, fields, position);
    EXPECT_EQ(out, "c d");
    ScanPipeToken(out, fields, position);
    EXPECT_EQ(out, "");
    EXPECT_EQ(position, 10);

    position = 0;
    ScanWordToken(out, "  St. Petersburg,", position);
    EXPECT_EQ(out, "St");
    // Going on after "St", the scan passes the dot and the space before it takes the next word.
    ScanWordToken(out, "  St. Petersburg,", position);
    EXPECT_EQ(out, "Petersburg");

    int32_t number = -1;
    position = 0;
    // Anything before the digits is skipped, and the leading zero does not make the number octal:
    // "0417" is 417.
    ScanNumber(number, "No. 0417, 9", position);
    EXPECT_EQ(number, 417);
    ScanNumber(number, "No. 0417, 9", position);
    EXPECT_EQ(number, 9);
    // Without digits left the number is set to 0 rather than kept at 9, and the position ends at
    // the text length, 11. A caller cannot tell this 0 from a written one by the number alone.
    ScanNumber(number, "No. 0417, 9", position);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(position, 11);

    EXPECT_EQ(ScanDecimal(number, "1234"), 1234);
    // The colon follows '9' in the character set and so counts as 10: 1 * 10 + 10 = 20.
    EXPECT_EQ(ScanDecimal(number, "1:"), 20) << "every character counts as a digit";
    // Both bounds are inclusive indexes from 0. A last index past the end stops at the end of the
    // text, so 1 to 9 of "12" reads just the "2", and a first index past the end gives 0.
    EXPECT_EQ(ScanDecimalRange(number, "a123b", 1, 3), 123);
    EXPECT_EQ(ScanDecimalRange(number, "12", 1, 9), 2);
    EXPECT_EQ(ScanDecimalRange(number, "12", 5, 9), 0);

    EXPECT_EQ(IsFieldEnd('|') + IsFieldEnd('\r') + IsFieldEnd('\n'), 3);
    // '/' and ':' are the neighbours of '0' and '9', so they catch a range test that is off by
    // one.
    EXPECT_EQ(IsFieldEnd(' ') + IsDigitChar('a') + IsDigitChar('/') + IsDigitChar(':'), 0);
    EXPECT_EQ(IsDigitChar('0') + IsDigitChar('9'), 2);

    std::string text = W("абв xyz 09 ё я");
    UpperCaseText(text.data());
    // The letter "ё" keeps its case while the other small letters, "я" included, change.
    EXPECT_EQ(text, W("АБВ XYZ 09 ё Я"));
}

} // namespace
