// The record file: its header, its count, its read window and its refusals.

#include <gtest/gtest.h>

#include <cstring>

#include "messages.h"
#include "xrecfile.h"
#include "zandor_testing.h"

namespace {

using namespace zandor_testing;
namespace messages = zandor::messages;

struct Record128 {
    uint8_t bytes[128];
};

// The number stands in the first four bytes and its low byte again in the last one, so a test can
// check both ends of a record; the bytes between are zero.
Record128 Numbered(int n)
{
    Record128 record{};
    std::memcpy(record.bytes, &n, sizeof n);
    record.bytes[127] = static_cast<uint8_t>(n);
    return record;
}

int NumberOf(const Record128& record)
{
    // Copied out because the byte array need not be aligned for an int.
    int n;
    std::memcpy(&n, record.bytes, sizeof n);
    return n;
}

// A file of `count` numbered 128-byte records.
void Fill(XRecFile& file, const std::string& path, int count)
{
    // A failed ASSERT here returns from Fill alone; the calling test runs on with a file that is
    // not filled.
    ASSERT_EQ(file.Open(path.c_str(), 128), 1);
    for (int n = 1; n <= count; ++n) {
        const Record128 record = Numbered(n);
        ASSERT_EQ(file.Append(&record), n);
    }
}

TEST(RecordFile, NewFileGetsItsHeaderAndRecordsFollowIt)
{
    ScratchDir dir;
    const std::string path = dir.file("r.$07");
    {
        XRecFile file;
        ASSERT_EQ(file.Open(path.c_str(), 48), 1);
        EXPECT_EQ(file.GetCount(), 0);
        uint8_t record[48];
        std::memset(record, 0xAB, sizeof record);
        EXPECT_EQ(file.Append(record), 1);
        EXPECT_EQ(file.Append(record), 2);
        EXPECT_EQ(file.Close(), 1);
        // A closed file counts -1, which sets it apart from an open file with no records, whose
        // count is 0.
        EXPECT_EQ(file.GetCount(), -1);
    }
    const Bytes bytes = readBytes(path);
    // The record size, 48, stands at offset 8 and the header's own size, 16, at offset 12, both
    // with the low byte first. Two records after it make 16 + 2 * 48 = 112 bytes.
    const Bytes header{'X', 'R', 'F', 0, 0x39, 0x30, 0, 0, 48, 0, 0, 0, 16, 0, 0, 0};
    ASSERT_EQ(bytes.size(), 16u + 2 * 48);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    EXPECT_EQ(bytes[16], 0xAB);
    EXPECT_EQ(bytes.back(), 0xAB);

    XRecFile again;
    ASSERT_EQ(again.Open(path.c_str(), 48), 1);
    EXPECT_EQ(again.GetCount(), 2);
}

TEST(RecordFile, RefusedFileIsClosedAgainAndNamedWithItsDefect)
{
    ScratchDir dir;
    const std::string path = dir.file("r.$06");
    {
        XRecFile file;
        ASSERT_EQ(file.Open(path.c_str(), 128), 1);
    }
    Reports reports;
    XRecFile file;
    // The file was made with records of 128 bytes, so asking for 64 contradicts its header.
    EXPECT_EQ(file.Open(path.c_str(), 64), 0);
    EXPECT_TRUE(reports.HasLine({path, messages::kRecordSize.view()}));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.File().IsOpen());
    // Closed for good: the same object opens the file with its true size.
    EXPECT_EQ(file.Open(path.c_str(), 128), 1);
    EXPECT_EQ(file.Open(path.c_str(), 128), 0) << "a second open of an open object";
}

TEST(RecordFile, HeaderSizeIsTakenFromTheFile)
{
    ScratchDir dir;
    const std::string path = dir.file("r.$05");
    // The header claims 20 bytes instead of 16, so record 2 starts at 20 + 128 = 148, where the
    // marker 0x77 is put. A reader that assumed 16 would find a zero there.
    Bytes bytes{'X', 'R', 'F', 0, 0x39, 0x30, 0, 0, 128, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0};
    bytes.resize(20 + 2 * 128, 0);
    bytes[20 + 128] = 0x77;
    engine_testing::writeBytes(path, bytes);

    XRecFile file;
    ASSERT_EQ(file.Open(path.c_str(), 128), 1);
    EXPECT_EQ(file.GetCount(), 2);
    Record128 record{};
    ASSERT_EQ(file.Read(&record, 2), 1);
    EXPECT_EQ(record.bytes[0], 0x77);
}

TEST(RecordFile, ReadsOutsideTheRecordsFailAndLeaveTheWindow)
{
    ScratchDir dir;
    XRecFile file;
    Fill(file, dir.file("r.$06"), 5);
    Record128 record{};
    ASSERT_EQ(file.Read(&record, 3), 1);
    const int first = file.WindowFirst();
    const int cached = file.WindowCount();
    Reports reports;
    // Records are numbered from 1, so with five of them 0 and -1 lie before the first and 6 just
    // past the last.
    for (int n : {0, -1, 6}) {
        EXPECT_EQ(file.Read(&record, n), 0) << n;
        EXPECT_EQ(file.WindowFirst(), first);
        EXPECT_EQ(file.WindowCount(), cached);
    }
    EXPECT_EQ(file.Write(&record, 6), 0) << "writes never extend the file";
    // 100 bytes from offset 29 end at 129, one past the record's 128.
    EXPECT_EQ(file.ReadPart(&record, 1, 100, 29), 0) << "a part reaching past the record";
    EXPECT_EQ(file.GetCount(), 5);
}

TEST(RecordFile, WindowIsCentredOnTheRecordAndClippedToTheFile)
{
    ScratchDir dir;
    XRecFile file;
    Fill(file, dir.file("r.$06"), 1200);
    EXPECT_EQ(file.WindowCapacity(), 255);
    struct Case {
        int read;
        int first;
        int count;
    };
    // The window starts 127 records, half of 255, before the one read, but not before record 1.
    // Reading 1000 gives 1000 - 127 = 873; reading 1190 gives 1063, and only 1200 - 1063 + 1 = 138
    // records remain. Each read falls outside the window before it, except the first, which has
    // none, so each loads a new one.
    for (const Case& c : {Case{10, 1, 255}, Case{1000, 873, 255}, Case{1190, 1063, 138}, Case{1, 1, 255}}) {
        Record128 record{};
        ASSERT_EQ(file.Read(&record, c.read), 1);
        EXPECT_EQ(NumberOf(record), c.read);
        EXPECT_EQ(file.WindowFirst(), c.first) << c.read;
        EXPECT_EQ(file.WindowCount(), c.count) << c.read;
    }
}

TEST(RecordFile, CapacityFollowsTheRecordSize)
{
    ScratchDir dir;
    struct Case {
        int size;
        int capacity;
    };
    // The capacities equal 32767 divided by the record size, rounded down, but at least 1: 32767 /
    // 48 gives 682, while 40000 would give 0 and still gets 1.
    for (const Case& c : {Case{2048, 15}, Case{1024, 31}, Case{512, 63}, Case{48, 682}, Case{8, 4095},
                          Case{32766, 1}, Case{32767, 1}, Case{40000, 1}}) {
        XRecFile file;
        ASSERT_EQ(file.Open(dir.file("c" + std::to_string(c.size)).c_str(), c.size), 1);
        EXPECT_EQ(file.WindowCapacity(), c.capacity) << c.size;
    }
}

TEST(RecordFile, WritesGoThroughTheWindowButAppendsDoNot)
{
    ScratchDir dir;
    const std::string path = dir.file("r.$06");
    XRecFile file;
    Fill(file, path, 3);
    Record128 record{};
    // Loads all three records into the window, so that the write to record 2 below meets a cached
    // copy, which would go stale if only the file were changed.
    ASSERT_EQ(file.Read(&record, 1), 1);
    ASSERT_EQ(file.WindowCount(), 3);

    const Record128 changed = Numbered(77);
    ASSERT_EQ(file.Write(&changed, 2), 1);
    ASSERT_EQ(file.Read(&record, 2), 1);
    EXPECT_EQ(NumberOf(record), 77);
    // The last byte of record 2, past the 16-byte header and record 1, where Numbered repeats the
    // 77.
    EXPECT_EQ(readBytes(path)[16 + 128 + 127], 77) << "written to the file at once";

    const Record128 fourth = Numbered(4);
    ASSERT_EQ(file.Append(&fourth), 4);
    // The window still ends at record 3, so the read of record 4 must fetch it from the file.
    EXPECT_EQ(file.WindowCount(), 3);
    ASSERT_EQ(file.Read(&record, 4), 1);
    EXPECT_EQ(NumberOf(record), 4);

    uint8_t tail[2] = {};
    // Two bytes from offset 126 end exactly at the record's end, the furthest a part may reach.
    ASSERT_EQ(file.ReadPart(tail, 2, 2, 126), 1);
    EXPECT_EQ(tail[1], 77);
}

} // namespace
