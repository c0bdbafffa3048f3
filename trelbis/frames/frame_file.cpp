/*
 * Loads a frame file into block-allocated memory and gives back a frame's box at its original
 * place. read_frm sizes the allocation from the file length, thins out an overlong file in a first
 * pass over the records, then copies the survivors in a second. Both passes go through EachRecord,
 * which reuses one chunk buffer. A Reading object owns what is held until the last lines of
 * read_frm, so an early return does no cleanup of its own. The origin functions at the end rely on
 * the left and top stored beside each box.
 */
#include "frames/frame_file.h"

#include "support/bar_file_io.h"
#include "support/bar_memory.h"
#include "support/recog_struct.h"

#include <baslo/baslo.h>

#include <cstring>

namespace {

constexpr int32_t kChunkRecords = 512;
constexpr int32_t kChunkBytes = kChunkRecords * kBarFrameRecord; // 8192
constexpr int kSizeClasses = 50;
constexpr int32_t kSpareFrames = 3;

constexpr int kCannotOpen = -1;
constexpr int kNoMemory = -3;
constexpr int kMoreThanCounted = -7;
constexpr int kEmptyBox = -10;

// Puts the value together low byte first, so host byte order and alignment don't matter; the outer
// cast brings back the sign, bytes FE FF giving -2.
int16_t Int16At(const uint8_t* bytes)
{
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

// Borrowed view of one record: data points into the chunk buffer, which the next read overwrites,
// so a visitor copies what it wants to keep.
struct Record {
    const uint8_t* data;
    tagRect16 box;
};

Record RecordAt(const uint8_t* bytes)
{
    return Record{bytes, tagRect16{Int16At(bytes + 8), Int16At(bytes + 10), Int16At(bytes + 12), Int16At(bytes + 14)}};
}

int32_t FrameSize(const tagRect16& box)
{
    const int32_t width = box.right - box.left;
    const int32_t height = box.bottom - box.top;
    return width > height ? width : height;
}

// Everything read_frm holds until it hands the frames over.
struct Reading {
    BarFile* file = nullptr;
    uint8_t* chunk = nullptr;
    char** blocks = nullptr;
    int32_t lastBlock = -1;
    BarFrame** frames = nullptr;

    ~Reading()
    {
        if (file)
            BarFileClose(file);
        BarFree(chunk);
        if (blocks && lastBlock < 0)
            BarFree(blocks);
        FreeBlocksAnd(blocks, lastBlock, frames);
    }
};

// Calls visit(record) for the first `count` records of the file, chunk by
// chunk, until visit gives a non-zero result, which is returned.
template <typename Visit>
int EachRecord(Reading& reading, int32_t count, Visit visit)
{
    for (int32_t done = 0; done < count;) {
        const int32_t want = count - done < kChunkRecords ? count - done : kChunkRecords;
        const int32_t got = BarFileRead(reading.chunk, kBarFrameRecord, want, reading.file);
        if (got <= 0)
            return 0; // the file shrank: what is there is all
        for (int32_t i = 0; i < got; ++i)
            if (const int result = visit(RecordAt(reading.chunk + i * kBarFrameRecord)); result != 0)
                return result;
        done += got;
    }
    return 0;
}

// The size above which frames are kept, and how many pass it.
struct Threshold {
    int32_t size = 0;
    int32_t kept = 0;
};

Threshold ReduceToLargest(Reading& reading, int32_t count)
{
    int32_t classes[kSizeClasses] = {};
    EachRecord(reading, count, [&](const Record& record) {
        const int32_t size = FrameSize(record.box);
        ++classes[size < 0 ? 0 : size >= kSizeClasses ? kSizeClasses - 1 : size];
        return 0;
    });
    Threshold threshold{0, count};
    int32_t sum = 0;
    // Walks from the largest class down until the sum reaches 64000, and drops that class whole.
    // With 40000 frames in class 49 and 30000 in class 20, the sum is 70000 at 20, so the
    // threshold is size 20 with 40000 kept. Class 0 is left out, since its boxes are empty and
    // fail the second pass.
    for (int c = kSizeClasses - 1; c >= 1; --c) {
        sum += classes[c];
        if (sum > kBarMostFrames - 1) {
            threshold = Threshold{c, sum - classes[c]};
            break;
        }
    }
    // Counting read up to the end of the file; without this the copying pass would find no
    // records.
    BarFileSeek(reading.file, 0, kBarFileBegin);
    return threshold;
}

} // namespace

int read_frm(const char* path, char*** blocks, int32_t* lastBlock, BarFrame*** frames, int32_t* lastFrame)
{
    *blocks = nullptr;
    *lastBlock = -1;
    *frames = nullptr;
    *lastFrame = -1;
    Reading reading;
    reading.file = BarFileOpen(path, 0);
    if (!reading.file)
        return kCannotOpen;
    const int32_t length = BarFileLength(reading.file);
    if (length < 0)
        return kCannotOpen;
    const int32_t count = length / kBarFrameRecord;
    reading.chunk = static_cast<uint8_t*>(BarMalloc(kChunkBytes));
    if (!reading.chunk)
        return kNoMemory;

    Threshold threshold{0, count};
    if (count > kBarMostFrames) {
        basloConsole("***read_frm too many of frames %d, we'll be reduce", count);
        threshold = ReduceToLargest(reading, count);
    }

    // AllocBlocks fills in the last slot index of each block, which tells the copying loop when to
    // move on.
    int32_t lastNode[kBarPoolBlocks] = {};
    reading.blocks = static_cast<char**>(BarMallocN(kBarPoolBlocks, sizeof(char*)));
    if (!reading.blocks ||
        AllocBlocks(reading.blocks, &reading.lastBlock, threshold.kept + kSpareFrames,
                    static_cast<int32_t>(sizeof(BarFrame)), lastNode) != 0)
        return kNoMemory;
    reading.frames = static_cast<BarFrame**>(
        BarMallocN(static_cast<size_t>(threshold.kept) + kSpareFrames, sizeof(BarFrame*)));
    if (!reading.frames)
        return kNoMemory;

    int32_t copied = 0;
    int32_t block = 0;
    int32_t slot = 0;
    const int result = EachRecord(reading, count, [&](const Record& record) {
        // Tested before the threshold, so an empty box fails the read even when its size would
        // have dropped it.
        if (record.box.right - record.box.left < 1 || record.box.bottom - record.box.top < 1)
            return kEmptyBox;
        if (FrameSize(record.box) <= threshold.size)
            return 0;
        if (copied >= threshold.kept)
            return kMoreThanCounted;
        if (slot > lastNode[block]) {
            ++block;
            slot = 0;
        }
        if (block > reading.lastBlock)
            return kMoreThanCounted;
        auto* frame = reinterpret_cast<BarFrame*>(reading.blocks[block] + slot++ * sizeof(BarFrame));
        std::memcpy(frame->data, record.data, sizeof frame->data);
        frame->box = record.box;
        frame->originLeft = record.box.left;
        frame->originTop = record.box.top;
        reading.frames[copied++] = frame;
        return 0;
    });
    if (result != 0)
        return result;

    // Blocks past the last one used go back now. Block 0 stays even with no frames, so the caller
    // has memory to free also when lastFrame is -1.
    for (int32_t b = reading.lastBlock; b > block; --b)
        BarFree(reading.blocks[b]);
    *blocks = reading.blocks;
    *lastBlock = block;
    *frames = reading.frames;
    *lastFrame = copied - 1;
    // Ownership has passed to the caller; clearing the fields keeps the destructor from freeing
    // it.
    reading.blocks = nullptr;
    reading.lastBlock = -1;
    reading.frames = nullptr;
    return 0;
}

void FrameOrigin(const BarFrame* frame, tagPoint16* origin)
{
    origin->x = frame->originLeft;
    origin->y = frame->originTop;
}

void FrameOriginBox(const BarFrame* frame, tagRect16* box)
{
    // Copied first, so box may point at frame->box itself. A box now at 110 to 130 with an
    // original left of 100 becomes 100 to 120.
    const tagRect16 now = frame->box;
    box->left = frame->originLeft;
    box->top = frame->originTop;
    box->right = static_cast<int16_t>(frame->originLeft + (now.right - now.left));
    box->bottom = static_cast<int16_t>(frame->originTop + (now.bottom - now.top));
}

void FrameAtOrigin(const BarFrame* frame, BarFrame* out)
{
    tagRect16 box;
    FrameOriginBox(frame, &box);
    std::memcpy(out->data, frame->data, sizeof out->data);
    out->box = box;
    out->originLeft = frame->originLeft;
    out->originTop = frame->originTop;
}

