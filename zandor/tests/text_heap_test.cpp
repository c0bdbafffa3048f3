// The text heap: handles, lengths, lock counts and updates in place.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "write_seam.h"
#include "xtxtheap.h"
#include "zandor_testing.h"

namespace {

using namespace zandor_testing;

class TextHeap : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(heap.Open(IndexPath().c_str(), DataPath().c_str()), 1); }

    // The tests open these same two paths again to read the raw bytes once the heap is closed.
    std::string IndexPath() const { return dir.file("h.$09"); }
    std::string DataPath() const { return dir.file("h.$10"); }

    // Reads the stored entry straight from the index, past the heap's own calls, so a test sees
    // the lock count without changing it.
    XTxtHeap::Entry EntryOf(int32_t handle)
    {
        XTxtHeap::Entry entry{};
        EXPECT_EQ(heap.Index().Read(&entry, handle), 1);
        return entry;
    }
    std::string Text(int32_t handle)
    {
        // The string is built from the returned length and not up to the first zero byte, so a
        // text with zeros inside is compared whole. A missing text becomes a marker that shows in
        // the failure message.
        int length = -2;
        const char* text = heap.Get(handle, &length);
        return text ? std::string(text, static_cast<size_t>(length)) : "<null>";
    }

    // Members are destroyed in reverse order, so the heap goes before the directory that holds its
    // files.
    ScratchDir dir;
    XTxtHeap heap;
};

TEST_F(TextHeap, ReservedHandlesAndLengthLimits)
{
    // Handle -1 stands for the empty text and 0 for no text. Neither has an entry in the index, so
    // releasing them succeeds and does nothing.
    EXPECT_EQ(heap.New("", 0), -1);
    EXPECT_EQ(heap.New("", -1), -1);
    int length = 7;
    const char* empty = heap.Get(-1, &length);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(heap.Get(0, &length), nullptr);
    EXPECT_EQ(heap.Delete(0), 1);
    EXPECT_EQ(heap.Delete(-1), 1);
    EXPECT_EQ(heap.Index().GetCount(), 0) << "nothing stored for these";

    Reports reports;
    const std::string longest(4095, 'x');
    // The length field has 12 bits, so 4095 is the longest text; 4096 is refused with handle 0 and
    // a report.
    EXPECT_EQ(heap.New(std::string(4096, 'x').c_str(), 4096), 0);
    EXPECT_FALSE(reports.Empty());
    // Lengths of 2048 and more fill the top bit of the 12-bit length.
    for (int size : {1, 2047, 2048, 3000, 4095}) {
        std::string text(static_cast<size_t>(size), 'a');
        // A different last letter makes a text that was cut short or read from the wrong place
        // fail the comparison.
        text.back() = 'z';
        const int32_t handle = heap.New(text.c_str(), -1);
        ASSERT_GT(handle, 0) << size;
        EXPECT_EQ(Text(handle), text) << size;
        EXPECT_EQ(EntryOf(handle).GetLocks(), 1);
    }
}

TEST_F(TextHeap, EntriesAndBytesLieAsStored)
{
    const int32_t first = heap.New("alpha", -1);
    // The length is given because the text holds a zero byte; with -1 the heap measures up to the
    // first zero and would store just "be".
    const int32_t second = heap.New("be\0ta", 5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    heap.Close();

    const Bytes index = readBytes(IndexPath());
    // A header of 16 bytes, then 8 bytes for each entry.
    ASSERT_EQ(index.size(), 16u + 2 * 8);
    // The first word holds the length in its top 12 bits and the lock count below: length 5 with
    // one lock is 5 times 1048576 plus 1, or 5242881. The second word is where the text starts in
    // the data file, 0 for the first and 5 for the second.
    EXPECT_EQ(Le32(index, 16), 5u << 20 | 1);
    EXPECT_EQ(Le32(index, 20), 0u);
    EXPECT_EQ(Le32(index, 24), 5u << 20 | 1);
    EXPECT_EQ(Le32(index, 28), 5u);
    const Bytes data = readBytes(DataPath());
    // Texts lie end to end with no terminator between them, so their bounds are known from the
    // index alone.
    EXPECT_EQ(std::string(data.begin(), data.end()), std::string("alphabe\0ta", 10));

    XTxtHeap again;
    ASSERT_EQ(again.Open(IndexPath().c_str(), DataPath().c_str()), 1);
    EXPECT_EQ(again.DataLength(), 10);
    EXPECT_EQ(again.New("gamma", -1), 3);
    EXPECT_EQ(again.Index().GetCount(), 3);
}

TEST_F(TextHeap, UpdateKeepsMovesOrReleases)
{
    struct Case {
        const char* name;
        std::string before;
        int extraLocks;
        std::string after;
        bool sameHandle;
        int oldLocksAfter; // of the old entry
    };
    // A text is rewritten in place when it fits the old length and no one else holds it. Otherwise
    // the new text gets a new handle and the old entry loses one lock: from 1 to 0 for the longer
    // text, from 2 to 1 for the shared one, whose other holder must still read the old words.
    const Case cases[] = {
        {"same text", "same", 0, "same", true, 1},
        {"shorter, one lock: in place", "longer text", 0, "short", true, 1},
        {"equal length, other bytes: in place", "abcd", 0, "wxyz", true, 1},
        {"longer: moves", "short", 0, "much longer", false, 0},
        {"two locks: moves", "shared", 1, "other", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t handle = heap.New(c.before.c_str(), -1);
        ASSERT_GT(handle, 0);
        if (c.extraLocks) {
            // The second lock is written directly into the index to stand for another holder of
            // the same text.
            XTxtHeap::Entry entry = EntryOf(handle);
            entry.SetLocks(entry.GetLocks() + c.extraLocks);
            ASSERT_EQ(heap.Index().Write(&entry, handle), 1);
        }
        const int32_t dataBefore = heap.DataLength();
        const uint64_t stepsBefore = zandor::WriteStepCount();
        const int32_t updated = heap.Update(handle, c.after.c_str(), -1, nullptr, -1);
        ASSERT_GT(updated, 0);
        EXPECT_EQ(updated == handle, c.sameHandle);
        EXPECT_EQ(Text(updated), c.after);
        EXPECT_EQ(EntryOf(handle).GetLocks(), c.oldLocksAfter);
        if (c.sameHandle) {
            EXPECT_EQ(heap.DataLength(), dataBefore) << "no new bytes for a text written in place";
        }
        if (c.before == c.after) {
            EXPECT_EQ(zandor::WriteStepCount(), stepsBefore) << "an unchanged text writes nothing";
        }
    }
}

TEST_F(TextHeap, TextWrittenInPlaceKeepsTheOldTail)
{
    const int32_t handle = heap.New("abcdef", -1);
    ASSERT_EQ(heap.Update(handle, "XY", -1, "abcdef", -1), handle);
    EXPECT_EQ(Text(handle), "XY");
    heap.Close();
    const Bytes data = readBytes(DataPath());
    // Just the two new bytes are written and the entry's length drops to 2; the four bytes after
    // them stay in the data file but no longer belong to the text.
    EXPECT_EQ(std::string(data.begin(), data.end()), "XYcdef");
}

TEST_F(TextHeap, EmptyOrMissingNewTextReleasesTheHandle)
{
    const int32_t a = heap.New("one", -1);
    // The caller gets back the reserved handle that fits the new text, -1 for empty and 0 for
    // missing, and the old entry gives up its lock.
    EXPECT_EQ(heap.Update(a, "", -1, nullptr, -1), -1);
    EXPECT_EQ(EntryOf(a).GetLocks(), 0);
    const int32_t b = heap.New("two", -1);
    EXPECT_EQ(heap.Update(b, nullptr, -1, nullptr, -1), 0);
    EXPECT_EQ(EntryOf(b).GetLocks(), 0);
    // No handle yet: the text is new.
    EXPECT_EQ(heap.Update(0, "three", -1, nullptr, -1), b + 1);
    EXPECT_EQ(heap.Update(-1, "", -1, nullptr, -1), -1);
}

TEST_F(TextHeap, StatedOldTextOfAnotherLengthIsRefusedBeforeAnyWrite)
{
    const int32_t first = heap.New("abc", -1);
    const int32_t second = heap.New("next", -1);
    Reports reports;
    const uint64_t steps = zandor::WriteStepCount();
    // Believing the stored text six bytes long, an in-place write would run
    // into the next text.
    EXPECT_EQ(heap.Update(first, "ABCDE", -1, "abcdef", -1), 0);
    EXPECT_TRUE(reports.HasAssertion("old_len == old_thr.GetLen()"));
    EXPECT_EQ(zandor::WriteStepCount(), steps);
    EXPECT_EQ(Text(first), "abc");
    EXPECT_EQ(Text(second), "next");
}

TEST_F(TextHeap, ReleasedTextIsReportedButStillReads)
{
    const int32_t handle = heap.New("gone", -1);
    ASSERT_EQ(heap.Delete(handle), 1);
    // The lock count stops at 0 and does not wrap to a large number in its field.
    ASSERT_EQ(heap.Delete(handle), 1) << "no lock left to release";
    EXPECT_EQ(EntryOf(handle).GetLocks(), 0);
    Reports reports;
    // Releasing a text leaves its bytes where they are, so a read still returns them, along with
    // the report.
    EXPECT_EQ(Text(handle), "gone");
    EXPECT_TRUE(reports.HasAssertion("thr.GetLocks()"));
}

TEST_F(TextHeap, GetSharesOneBuffer)
{
    const int32_t a = heap.New("first", -1);
    const int32_t b = heap.New("second", -1);
    const char* one = heap.Get(a);
    const char* two = heap.Get(b);
    // A pointer from `Get` holds its text just until the next read; a caller that needs two texts
    // at once must copy the first.
    EXPECT_EQ(one, two);
    EXPECT_STREQ(one, "second");
    // A comparing update reads into the same buffer.
    heap.Get(a);
    ASSERT_EQ(heap.Update(b, "second", -1, nullptr, -1), b);
    // The buffer held "first" just before the update, so "second" can have come here through the
    // update's comparison alone.
    EXPECT_STREQ(one, "second");
}

TEST_F(TextHeap, SecondOpenIsAnInternalError)
{
    Reports reports;
    // The fixture has already opened the heap. The second open is refused, and the heap must stay
    // usable as it was.
    EXPECT_EQ(heap.Open(IndexPath().c_str(), DataPath().c_str()), 0);
    EXPECT_TRUE(reports.HasAssertion("!bReady"));
    EXPECT_TRUE(heap.IsReady());
}

} // namespace
