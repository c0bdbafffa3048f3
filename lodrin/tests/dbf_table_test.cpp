// dBASE tables: what CreateFile, SetField, AppendRecord and Delete write is
// read back by the outside dbfdump, tables made by dbfcreate and dbfadd read
// correctly here, and broken files are refused or read within bounds.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <engine_testing/scratch_dir.h>
#include <engine_testing/tool_run.h>

#include "dbf_table.h"
#include "lodrin_testing.h"

namespace fs = std::filesystem;
using lodrin_testing::ReadFile;
using lodrin_testing::WriteFile;

namespace {

// The standard output of a tool, which must succeed.
std::string RunTool(const std::vector<std::string>& argv)
{
    // A failing status is recorded with the tool's error text, but the test runs on with whatever
    // output there was.
    const engine_testing::ToolRun run = engine_testing::runTool(argv);
    EXPECT_EQ(run.status, 0) << argv[0] << ": " << run.err;
    return run.out;
}

// Builds one 32-byte field descriptor: the name in bytes 0 to 10, the type at 11, the length at 16
// and the decimals at 17. A name of 11 or more characters fills its place without a NUL, so
// "averylongname" is stored as "averylongna".
std::array<uint8_t, 32> Descriptor(const char* name, char type, uint8_t length, uint8_t decimals)
{
    std::array<uint8_t, 32> d {};
    std::memcpy(d.data(), name, std::min<size_t>(std::strlen(name), 11));
    d[11] = static_cast<uint8_t>(type);
    d[16] = length;
    d[17] = decimals;
    d[20] = 0x77; // reserved bytes the table must clear
    return d;
}

std::vector<uint8_t> Descriptors(std::initializer_list<std::array<uint8_t, 32>> list)
{
    std::vector<uint8_t> bytes;
    for (const auto& d : list)
        bytes.insert(bytes.end(), d.begin(), d.end());
    return bytes;
}

std::string Field(const CDbfTable& table, int k)
{
    // Large enough for the longest field a one-byte length can state, 255, and its NUL.
    char text[256];
    EXPECT_EQ(table.GetField(k, text, sizeof(text)), 0) << k;
    return text;
}

// A table file by hand: header, descriptors, terminator and records.
std::string TableBytes(const std::vector<std::array<uint8_t, 32>>& fields, const std::vector<std::string>& records,
                       uint32_t count, int headerLength, int recordLength, const std::string& terminator = "\r")
{
    // The count and both lengths are written low byte first, exactly as the caller states them.
    // Nothing is computed from the fields or records, so a test can make the header contradict
    // what follows it.
    std::string bytes(32, '\0');
    bytes[0] = 3;
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>(count >> (8 * i));
    bytes[8] = static_cast<char>(headerLength & 0xFF);
    bytes[9] = static_cast<char>(headerLength >> 8);
    bytes[10] = static_cast<char>(recordLength & 0xFF);
    bytes[11] = static_cast<char>(recordLength >> 8);
    for (const auto& d : fields)
        bytes.append(reinterpret_cast<const char*>(d.data()), d.size());
    bytes += terminator;
    for (const std::string& record : records)
        bytes += record;
    return bytes;
}

// Each test gets its own fixture object and with it its own scratch folder, so file names may
// repeat between tests.
class DbfTable : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return (scratch_.path() / name).string(); }

    engine_testing::ScratchDir scratch_;
};

TEST_F(DbfTable, CreatedFieldsAreNormalisedAndReadByDbfdump)
{
    // Each descriptor breaks a different rule: a number longer than 20, a date without a length,
    // an unknown type of length 0, a number too short for its decimals, and a text field with
    // decimals and an overlong name. The table below shows what CreateFile makes of them.
    auto descriptors = Descriptors({Descriptor("code", 'n', 25, 3), Descriptor("when", 'D', 0, 0),
                                    Descriptor("flag", 'x', 0, 5), Descriptor("small", 'N', 2, 1),
                                    Descriptor("averylongname", 'c', 6, 4)});
    const std::string path = PathOf("made.dbf");
    CDbfTable table;
    ASSERT_EQ(table.CreateFile(path.c_str(), 5, descriptors.data()), 0);
    // CreateFile only writes the file; the table must be opened separately before its fields can
    // be read.
    EXPECT_FALSE(table.IsOpen());

    ASSERT_EQ(table.Open(path.c_str()), 0);
    EXPECT_EQ(table.Version(), 3);
    // The 32-byte header, five descriptors of 32 bytes and the end byte make 193.
    EXPECT_EQ(table.HeaderLength(), 5 * 32 + 33);
    // The leading 1 is the deletion mark that stands before the fields of each record.
    EXPECT_EQ(table.RecordLength(), 1 + 20 + 8 + 1 + 2 + 6);
    EXPECT_EQ(table.RecordCount(), 0);
    struct Expected {
        const char* name;
        char type;
        int length, decimals, offset;
    };
    // Offsets count from the deletion mark at 0, so the first field starts at 1, the next at 1 +
    // 20 = 21, then 21 + 8 = 29, 29 + 1 = 30 and 30 + 2 = 32. Names come back in upper case and
    // cut to ten characters.
    const Expected expected[] = {{"CODE", 'N', 20, 3, 1},
                                 {"WHEN", 'D', 8, 0, 21},
                                 {"FLAG", 'C', 1, 0, 29},
                                 {"SMALL", 'N', 2, 0, 30},
                                 {"AVERYLONGN", 'C', 6, 0, 32}};
    for (int k = 1; k <= 5; ++k) {
        const Expected& e = expected[k - 1];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(table.FieldEntry(k)->name, e.name);
        EXPECT_EQ(*table.FieldType(k), e.type);
        EXPECT_EQ(table.FieldLength(k), e.length);
        EXPECT_EQ(table.DecimalCount(k), e.decimals);
        EXPECT_EQ(table.FieldOffset(k), e.offset);
        EXPECT_EQ(table.FieldIndex(e.name), k);
    }
    // The lookup ignores case but needs the whole name: "CODEX" does not match "CODE".
    EXPECT_EQ(table.FieldIndex("averylongn"), 5);
    EXPECT_EQ(table.FieldIndex("CODEX"), -1);
    EXPECT_EQ(table.FieldEntry(0), nullptr);
    EXPECT_EQ(table.FieldLength(6), -1);
    table.Close();

    const std::string bytes = ReadFile(path);
    // An empty table is its 193 header bytes and the end mark 0x1A.
    ASSERT_EQ(bytes.size(), 5u * 32 + 32 + 2);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x0D\x1A");
    // Byte 20 of the first descriptor, which Descriptor set to 0x77.
    EXPECT_EQ(bytes[32 + 20], '\0') << "reserved bytes cleared";

    const std::string header = RunTool({"dbfdump", "-h", path});
    EXPECT_NE(header.find("Title=`CODE', Width=20, Decimals=3"), std::string::npos) << header;
    // dbfdump counts fields from 0, whereas the table counts from 1, so its field 1 is WHEN.
    EXPECT_NE(header.find("Field 1: Type=D/"), std::string::npos) << header;
    EXPECT_NE(header.find("Title=`WHEN', Width=8, Decimals=0"), std::string::npos) << header;
    EXPECT_NE(header.find("Field 2: Type=C/String, Title=`FLAG', Width=1, Decimals=0"), std::string::npos) << header;
    EXPECT_NE(header.find("Title=`SMALL', Width=2, Decimals=0"), std::string::npos) << header;
}

TEST_F(DbfTable, WrittenRecordsReadByDbfdump)
{
    auto descriptors = Descriptors({Descriptor("NAME", 'C', 6, 0), Descriptor("QTY", 'N', 6, 0)});
    const std::string path = PathOf("rows.dbf");
    CDbfTable table;
    ASSERT_EQ(table.CreateFile(path.c_str(), 2, descriptors.data()), 0);
    ASSERT_EQ(table.Open(path.c_str()), 0);

    ASSERT_EQ(table.AppendRecord(), 0);
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.CurrentRecord(), 1);
    EXPECT_EQ(table.IsDeleted(), 0);
    // A fresh record reads as empty strings, not as blanks; the padding to full width comes with
    // SetField.
    EXPECT_EQ(Field(table, 1), "");
    EXPECT_EQ(Field(table, 2), "");

    ASSERT_EQ(table.SetField(1, "abc", 0), 0);
    // Letters are accepted in a numeric field: SetField aligns the text but does not check it for
    // digits.
    ASSERT_EQ(table.SetField(2, "abc", CDbfTable::kAlignRight), 0);
    EXPECT_EQ(Field(table, 1), "abc   ");
    EXPECT_EQ(Field(table, 2), "   abc");
    ASSERT_EQ(table.SetField(2, "42", CDbfTable::kAlignRight), 0);

    ASSERT_EQ(table.AppendRecord(), 0);
    // Text longer than the field is cut, not refused: six characters leave "cut to".
    ASSERT_EQ(table.SetField(1, "cut to six", 0), 0);
    ASSERT_EQ(table.SetField(2, "7", CDbfTable::kAlignRight), 0);
    ASSERT_EQ(table.AppendRecord(), 0);
    ASSERT_EQ(table.SetField(1, "gone", 0), 0);
    ASSERT_EQ(table.SetField(2, "1", 0), 0);
    ASSERT_EQ(table.Delete(), 0);
    EXPECT_EQ(table.IsDeleted(), 1);
    // The table has two fields, so 3 is out of range.
    EXPECT_EQ(table.SetField(3, "x", 0), -1);
    table.Close();

    CDbfTable again;
    ASSERT_EQ(again.Open(path.c_str()), 0);
    EXPECT_EQ(again.RecordCount(), 3);
    // No GoTo is needed here: Open already makes the first record current.
    EXPECT_EQ(Field(again, 1), "abc   ");
    ASSERT_EQ(again.GoTo(2), 0);
    EXPECT_EQ(Field(again, 1), "cut to");
    ASSERT_EQ(again.GoTo(3), 0);
    EXPECT_EQ(again.IsDeleted(), 1);
    again.Close();

    const std::string dump = RunTool({"dbfdump", "-m", path});
    EXPECT_NE(dump.find("NAME: abc   \nQTY:     42"), std::string::npos) << dump;
    EXPECT_NE(dump.find("NAME: cut to\nQTY:      7"), std::string::npos) << dump;
    // The 1 was written left-aligned, yet it shows right-aligned here, because dbfdump prints a
    // number by its value and not by its stored bytes. The deleted record is still in the file,
    // only marked.
    EXPECT_NE(dump.find("NAME: gone  \nQTY:      1\n(DELETED)"), std::string::npos) << dump;
}

TEST_F(DbfTable, ReadsWhatDbfcreateAndDbfaddWrote)
{
    const std::string path = PathOf("outside.dbf");
    // Each -s takes a name and a width, each -n a name, a width and decimals. SUM is 8 wide with 2
    // decimals, so 12.5 is stored as "   12.50".
    RunTool({"dbfcreate", path, "-s", "NAME", "12", "-n", "AGE", "3", "0", "-n", "SUM", "8", "2"});
    RunTool({"dbfadd", path, "Ann", "31", "12.5"});
    RunTool({"dbfadd", path, "Bob", "7", "0.25"});

    CDbfTable table;
    ASSERT_EQ(table.Open(path.c_str()), 0);
    ASSERT_EQ(table.FieldCount(), 3);
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(*table.FieldType(3), 'N');
    EXPECT_EQ(table.FieldLength(3), 8);
    EXPECT_EQ(table.DecimalCount(3), 2);
    EXPECT_EQ(table.FieldIndex("sum"), 3);
    EXPECT_EQ(Field(table, 1), "Ann         ");
    EXPECT_EQ(Field(table, 2), " 31");
    EXPECT_EQ(Field(table, 3), "   12.50");
    EXPECT_EQ(table.IsDeleted(), 0);

    // Reading on walks the records in file order.
    ASSERT_EQ(table.ReadNext(1), 0);
    EXPECT_EQ(Field(table, 1), "Ann         ");
    // The argument 1 started again at the first record; 0 goes on to the following one.
    ASSERT_EQ(table.ReadNext(0), 0);
    EXPECT_EQ(Field(table, 1), "Bob         ");
    EXPECT_EQ(Field(table, 3), "    0.25");
    EXPECT_EQ(table.ReadNext(0), -1) << "the end mark is no record";
    // Records count from 1 to RecordCount, here 2, so both 3 and 0 are refused. The GoTo(2) after
    // them shows that a refused move leaves the table usable.
    EXPECT_EQ(table.GoTo(3), -1);
    EXPECT_EQ(table.GoTo(0), -1);
    ASSERT_EQ(table.GoTo(2), 0);
    EXPECT_EQ(Field(table, 2), "  7");

    // The buffer's size is respected: a field and its NUL must fit.
    char small[12];
    // Filled with 'x' so that the empty string found afterwards must have been written by GetField
    // itself. NAME is 12 wide and needs 13 bytes with its NUL.
    std::memset(small, 'x', sizeof(small));
    EXPECT_EQ(table.GetField(1, small, sizeof(small)), -1);
    EXPECT_STREQ(small, "");
    char exact[13];
    EXPECT_EQ(table.GetField(1, exact, sizeof(exact)), 0);
    EXPECT_STREQ(exact, "Bob         ");
}

TEST_F(DbfTable, BrokenFilesAreRefusedOrReadWithinBounds)
{
    const auto name = Descriptor("NAME", 'C', 3, 0);
    const auto qty = Descriptor("QTY", 'N', 2, 0);
    struct Case {
        const char* what;
        std::string bytes;
        int open;       // 0 or -1
        int fieldCount; // when opened
    };
    // The well-formed base: 97 is 32 + 2 * 32 + 1, and 6 is the deletion mark with fields of 3 and
    // 2. The first character of each record is its mark, a space for a live record and '*' for a
    // deleted one.
    const std::string whole = TableBytes({name, qty}, {" abc12", "*xyz34"}, 2, 97, 6);
    // In the overflow case the true record length is 1 + 258 * 255 = 65791, which cut to 16 bits
    // is 255. The header states that 255, so a sum kept in 16 bits would wrongly agree with it. Of
    // the two cut files, 70 bytes end 6 bytes into the second descriptor and are refused, while 64
    // bytes end cleanly after the first and open with one field, although the header length speaks
    // of two.
    const Case cases[] = {
        {"a well-formed table", whole, 0, 2},
        {"a header length below 33", TableBytes({}, {}, 0, 32, 1, ""), -1, 0},
        {"a header length of 32768", TableBytes({name}, {}, 0, 32768, 4), -1, 0},
        {"a record length the fields do not make", TableBytes({name, qty}, {" abc12"}, 1, 97, 7), -1, 0},
        {"field lengths that overflow 16 bits",
         TableBytes(std::vector<std::array<uint8_t, 32>>(258, Descriptor("F", 'C', 255, 0)), {}, 0, 32 + 258 * 32 + 1,
                    (1 + 258 * 255) & 0xFFFF),
         -1, 0},
        {"descriptors without their end byte", TableBytes({name, qty}, {" abc12"}, 1, 96, 6, ""), 0, 2},
        {"a file cut inside its descriptors", whole.substr(0, 70), -1, 0},
        {"a file cut after its first descriptor", TableBytes({name}, {}, 0, 97, 4).substr(0, 64), 0, 1},
        {"an empty file", "", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = PathOf("broken.dbf");
        WriteFile(path, c.bytes);
        CDbfTable table;
        ASSERT_EQ(table.Open(path.c_str()), c.open);
        // A table that did not open gives -1, which differs from an open table without fields.
        EXPECT_EQ(table.FieldCount(), c.open == 0 ? c.fieldCount : -1);
    }

    // More records named than the file holds: the cut record reads as far as
    // it goes, the rest as zero bytes.
    const std::string path = PathOf("short.dbf");
    // The second record has 3 of its 6 bytes: the mark and "de". The third byte of NAME reads as
    // zero and ends the string early, and QTY has no bytes at all.
    WriteFile(path, TableBytes({name, qty}, {" abc12", " de"}, 1000000, 97, 6));
    CDbfTable table;
    ASSERT_EQ(table.Open(path.c_str()), 0);
    ASSERT_EQ(table.GoTo(2), 0);
    EXPECT_EQ(Field(table, 1), "de");
    EXPECT_EQ(Field(table, 2), "");
    ASSERT_EQ(table.GoTo(999999), 0);
    EXPECT_EQ(Field(table, 1), "");
    // The limit is the count the header names, 1000000, not the number of records the file really
    // holds.
    EXPECT_EQ(table.GoTo(1000001), -1);

    // Records beyond 2 GiB are reached: wide records, many of them.
    const std::string widePath = PathOf("wide.dbf");
    const std::vector<std::array<uint8_t, 32>> wide(256, Descriptor("W", 'C', 255, 0));
    // The file itself holds only its 8225 header bytes. A record is 65281 bytes long, so record
    // 40000 starts at 8225 + 39999 * 65281 = 2611182944, beyond what a signed 32-bit offset can
    // hold.
    WriteFile(widePath, TableBytes(wide, {}, 40000, 32 + 256 * 32 + 1, 1 + 256 * 255));
    CDbfTable far;
    ASSERT_EQ(far.Open(widePath.c_str()), 0);
    ASSERT_EQ(far.GoTo(40000), 0);
    EXPECT_EQ(far.Tell(), int64_t{32 + 256 * 32 + 1} + int64_t{39999} * (1 + 256 * 255)) << "nothing lies there to read";
    EXPECT_EQ(Field(far, 256), "");
}

TEST_F(DbfTable, CreatingOverAFileReplacesItWhole)
{
    const std::string path = PathOf("over.dbf");
    // The old content is much longer than the new table's 66 bytes, so any tail left of it would
    // show in the size.
    WriteFile(path, std::string(5000, 'x'));
    auto descriptors = Descriptors({Descriptor("A", 'C', 2, 0)});
    CDbfTable table;
    ASSERT_EQ(table.CreateFile(path.c_str(), 1, descriptors.data()), 0);
    EXPECT_EQ(ReadFile(path).size(), 32u + 32 + 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.path()), fs::directory_iterator()), 1)
        << "no temporary file stays behind";

    // Too many fields for a header, and a missing folder, write nothing.
    std::vector<uint8_t> many(1023 * 32, 0);
    // 1023 descriptors would need a header of 32 + 1023 * 32 + 1 = 32769 bytes; Open already
    // refuses one of 32768.
    EXPECT_EQ(table.CreateFile(path.c_str(), 1023, many.data()), -1);
    EXPECT_EQ(table.CreateFile(PathOf("no/such/folder.dbf").c_str(), 1, descriptors.data()), -1);
    // The earlier table is still whole, so the refused call did not touch the existing file.
    EXPECT_EQ(ReadFile(path).size(), 32u + 32 + 2);
}

} // namespace
