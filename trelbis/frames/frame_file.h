#pragma once
// Frame files: the boxes of a page's components, as a headerless run of
// 16-byte records (a remainder shorter than a record is ignored): 8 bytes
// the reader keeps as they stand, then left, top, right, bottom as signed
// 16-bit little-endian values.

#include <hh/geometry16.h>

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// A frame in memory: the file's record, then its original left and top,
// which stay while the box is rotated or moved.
struct BarFrame {
    uint8_t data[8];
    tagRect16 box;
    int16_t originLeft;
    int16_t originTop;
};

#pragma pack(pop)

static_assert(sizeof(BarFrame) == 20 && offsetof(BarFrame, box) == 8 && offsetof(BarFrame, originLeft) == 16);

inline constexpr int32_t kBarFrameRecord = 16;
inline constexpr int32_t kBarMostFrames = 64000;

// Reads a frame file into frames held in blocks (block array, its last
// index) with an array of pointers to them (and its last index, -1 for
// none). A file of more than 64000 frames keeps only the largest: frames
// are classed by size (the larger of right - left and bottom - top, capped
// at 49), and from class 49 down the classes are kept while their sum stays
// below 64000, a console line "***read_frm too many of frames <n>, we'll be
// reduce" saying so. 0; -1 when the file cannot be opened; -3 when memory
// runs out; -10 for a record with an empty box (right - left or bottom - top
// below 1); -7 when more frames pass the size threshold than were counted.
// On failure nothing stays allocated: the outputs are null and -1. Free the
// frames with FreeBlocksAnd(blocks, lastBlock, frames).
int read_frm(const char* path, char*** blocks, int32_t* lastBlock, BarFrame*** frames, int32_t* lastFrame);

// The frame's original left and top.
void FrameOrigin(const BarFrame* frame, tagPoint16* origin);

// The frame with its box moved back to the original left and top, keeping
// its width and height, and its leading 8 bytes.
void FrameAtOrigin(const BarFrame* frame, BarFrame* out);

// The box moved back to the original left and top.
void FrameOriginBox(const BarFrame* frame, tagRect16* box);
