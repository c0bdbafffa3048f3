/*
 * Checks read_frm and the frame origin helpers on files built byte by byte in a scratch directory.
 * Records lays out the bytes, Read writes them to disk and loads them, and a Frames object
 * receives the result and frees it. The tests cover decoding, rejected boxes, the reduction above
 * 64000 frames and reading under a small allocation limit.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <baslo/baslo.h>
#include <engine_testing/scratch_dir.h>

#include "frames/frame_file.h"
#include "support/recog_struct.h"
#include "tests/recog_test_support.h"

namespace {

using engine_testing::ScratchDir;
using recog_testing::ConsoleLines;

struct Box {
    int16_t left, top, right, bottom;
};

// Frame records as a writer of the format lays them out: 8 bytes of the
// writer's own, then the box, little-endian.
std::vector<unsigned char> Records(const std::vector<Box>& boxes, size_t extra = 0)
{
    std::vector<unsigned char> bytes;
    // The tag runs on from record to record and wraps at 256, so record i starts with the byte i *
    // 8 mod 256. The tests use data[0] to tell which record a frame came from.
    uint8_t tag = 0;
    for (const Box& box : boxes) {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(tag++);
        for (int16_t value : {box.left, box.top, box.right, box.bottom}) {
            // Low byte first: -5 is written as FB FF.
            bytes.push_back(static_cast<unsigned char>(value & 0xFF));
            bytes.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
        }
    }
    // The filler makes an incomplete record at the end of the file.
    bytes.resize(bytes.size() + extra, 0xEE);
    return bytes;
}

// Owns the arrays that read_frm returns. A copy would free them a second time, so Read fills one
// by reference.
struct Frames {
    int result = 0;
    char** blocks = nullptr;
    // A last index of -1 stands for none, which makes count() 0 before a read and after a failed
    // one.
    int32_t lastBlock = -1;
    BarFrame** frames = nullptr;
    int32_t lastFrame = -1;

    ~Frames() { FreeBlocksAnd(blocks, lastBlock, frames); }
    int32_t count() const { return lastFrame + 1; }
};

void Read(const std::vector<unsigned char>& bytes, Frames& frames)
{
    ScratchDir dir;
    engine_testing::writeBytes(dir.file("page.frm"), bytes);
    frames.result =
        read_frm(dir.file("page.frm").c_str(), &frames.blocks, &frames.lastBlock, &frames.frames, &frames.lastFrame);
}

TEST(FrameFile, ReadsEveryRecordWithItsOrigin)
{
    Frames frames;
    // 2 * 16 + 15 bytes: the tail is one byte short of a third record.
    Read(Records({{10, 20, 30, 25}, {-5, -6, 100, 7}}, 15), frames); // a short remainder is ignored
    ASSERT_EQ(frames.result, 0);
    ASSERT_EQ(frames.count(), 2);
    const BarFrame& second = *frames.frames[1];
    // The second record's own bytes are 8 to 15, as the tag does not restart.
    EXPECT_EQ(second.data[0], 8);
    EXPECT_EQ(second.data[7], 15);
    const tagRect16 box = second.box;
    EXPECT_EQ(box.left, -5);
    EXPECT_EQ(box.top, -6);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 7);
    EXPECT_EQ(second.originLeft, -5);
    EXPECT_EQ(second.originTop, -6);

    // Moved, a frame still knows where it came from.
    BarFrame moved = *frames.frames[0];
    moved.box = tagRect16{40, 50, 60, 55};
    tagPoint16 origin;
    FrameOrigin(&moved, &origin);
    EXPECT_EQ(origin.x, 10);
    EXPECT_EQ(origin.y, 20);
    tagRect16 back;
    FrameOriginBox(&moved, &back);
    EXPECT_EQ(back.left, 10);
    EXPECT_EQ(back.top, 20);
    EXPECT_EQ(back.right, 30);
    EXPECT_EQ(back.bottom, 25);
    BarFrame restored{};
    // The data bytes come from the moved frame, while the box goes back to where it was read, its
    // size unchanged.
    FrameAtOrigin(&moved, &restored);
    EXPECT_EQ(std::vector<uint8_t>(restored.data, restored.data + 8), std::vector<uint8_t>(moved.data, moved.data + 8));
    EXPECT_EQ(restored.box.right, 30);
    EXPECT_EQ(restored.box.bottom, 25);
}

TEST(FrameFile, Failures)
{
    Frames missing;
    EXPECT_EQ(read_frm("/nonexistent/page.frm", &missing.blocks, &missing.lastBlock, &missing.frames,
                       &missing.lastFrame),
              -1);

    // No width, no height and a negative width. The bad record stands between two good ones, so
    // the test shows that one such box fails the whole read instead of being skipped.
    for (const Box empty : {Box{10, 10, 10, 20}, Box{10, 10, 20, 10}, Box{10, 10, 5, 20}}) {
        Frames frames;
        Read(Records({{0, 0, 5, 5}, empty, {0, 0, 5, 5}}), frames);
        EXPECT_EQ(frames.result, -10);
        EXPECT_EQ(frames.frames, nullptr);
        EXPECT_EQ(frames.lastFrame, -1);
    }

    // An empty file is a success without frames, unlike a missing one.
    Frames none;
    Read({}, none);
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(none.count(), 0);
}

TEST(FrameFile, AtMost64000FramesAreKeptTheLargestFirst)
{
    // 64000 frames are read whole.
    std::vector<Box> boxes(kBarMostFrames, Box{0, 0, 3, 2});
    {
        ConsoleLines console;
        Frames frames;
        Read(Records(boxes), frames);
        ASSERT_EQ(frames.result, 0);
        EXPECT_EQ(frames.count(), kBarMostFrames);
        EXPECT_TRUE(console.lines().empty());
    }
    // One more: the classes from the largest down are kept while they stay
    // below 64000 frames; the class that passes it goes, with all below.
    boxes.assign(40001, Box{0, 0, 10, 5});              // size 10: the class that passes 64000
    boxes.insert(boxes.end(), 20000, Box{0, 0, 4, 20}); // size 20
    boxes.insert(boxes.end(), 3999, Box{0, 0, 60, 1});  // size 60, in class 49
    boxes.insert(boxes.end(), 1, Box{0, 0, 3, 3});      // size 3
    ConsoleLines console;
    Frames frames;
    Read(Records(boxes), frames);
    ASSERT_EQ(frames.result, 0);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"***read_frm too many of frames 64001, we'll be reduce"});
    // 3999 + 20000 = 23999 frames fit; the 40001 of size 10 would bring the total to 64000, which
    // is no longer below the limit. The single frame of size 3 would still fit by count but goes
    // too.
    ASSERT_EQ(frames.count(), 23999);
    int sized20 = 0;
    for (int32_t i = 0; i < frames.count(); ++i) {
        const tagRect16 box = frames.frames[i]->box;
        // The size is the longer side: the height for the 4 x 20 boxes, the width for the 60 x 1
        // ones.
        const int size = std::max(box.right - box.left, box.bottom - box.top);
        EXPECT_TRUE(size == 20 || size == 60) << i;
        sized20 += size == 20;
    }
    EXPECT_EQ(sized20, 20000);
    // The first frame kept is record 40001, of size 20, whose tag is 320008 mod 256 = 8. The
    // larger frames of size 60 follow it, so the classes decide only what is kept, not the order.
    EXPECT_EQ(frames.frames[0]->data[0], static_cast<uint8_t>(40001 * 8)); // file order
}

TEST(FrameFile, ShortOfMemoryFramesSpreadOverSmallerBlocks)
{
    const size_t old = basloSetBlockLimit(8192);
    Frames frames;
    Read(Records(std::vector<Box>(500, Box{0, 0, 3, 3})), frames);
    Frames none;
    basloSetBlockLimit(1000);
    Read(Records(std::vector<Box>(500, Box{0, 0, 3, 3})), none);
    // The limit is put back before the first ASSERT, which would leave the test early and keep the
    // small limit for the tests after it.
    basloSetBlockLimit(old);

    ASSERT_EQ(frames.result, 0);
    ASSERT_EQ(frames.count(), 500);
    // Last index 1: the 500 frames took two blocks under the limit of 8192. Under 1000 the read
    // gives up with -3 and hands nothing back.
    EXPECT_EQ(frames.lastBlock, 1);
    EXPECT_EQ(frames.frames[499]->data[0], static_cast<uint8_t>(499 * 8));
    EXPECT_EQ(none.result, -3);
    EXPECT_EQ(none.blocks, nullptr);
    EXPECT_EQ(none.frames, nullptr);
}

} // namespace
