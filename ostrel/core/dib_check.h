#pragma once
// The sizes of a bitmap block, and the one argument check that every export
// runs on each DibInfo it receives, outputs passed in included.

#include <cstdint>
#include <optional>

#include "ostrel/dib_info.h"

// Byte counts of a bitmap, computed in 64 bits.
struct DibLayout {
    uint64_t lineBytes = 0;
    uint64_t paletteBytes = 0;
    uint64_t pixelBytes = 0; // lineBytes x rows
    uint64_t blockBytes = 0; // header, palette and pixel bytes
};

// Pixel bits are kept within INT32_MAX bytes, so that a view's y x step
// stays within an int.
inline constexpr uint64_t kMaxPixelBytes = INT32_MAX;

// The layout of a bitmap of `width` x `rows` pixels of `bits` bits with
// `paletteEntries` colours; nothing for a width or row count below 1 or
// pixel bits beyond kMaxPixelBytes.
std::optional<DibLayout> MeasureDib(int64_t width, int64_t rows, int bits, uint64_t paletteEntries);

// True when `dib` is the first byte of a live global block that holds a
// whole bitmap the library works on (see ostrel/ostrel.h). No byte of the
// block is read before the block is known to hold it.
bool DibCheck(const void* dib);

// DibCheck and a depth of `bits` bits per pixel.
bool DibCheckDepth(const void* dib, int bits);
