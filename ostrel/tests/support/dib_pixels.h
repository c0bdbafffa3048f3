#pragma once
// Bitmaps for tests and benchmarks, written and read field by field from the
// block layout alone, without the library's code: an independent writer and
// a brute-force reader to check the library against.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/dib_info.h"

namespace ostrel_testing {

inline constexpr int kDepths[] = {1, 8, 24, 32};

// Frees a block the way any creator's block is freed, not through DibFree.
struct DibDeleter {
    void operator()(DibInfo* dib) const;
};
using DibPtr = std::unique_ptr<DibInfo, DibDeleter>;

// A zero-filled bitmap in a locked movable block, as the library lays it
// out: 1 bit with a black-white palette, 8 bits with the grey ramp. A
// negative height stores the top row first.
DibPtr MakeDib(int width, int height, int bits, int xPelsPerMeter = 0, int yPelsPerMeter = 0);

// A copy of a bitmap's header, palette and pixel bytes in a block of its own.
DibPtr CloneDib(const DibInfo& dib);

// Sizes of a bitmap's layout as read from its header.
uint64_t LineBytesOf(const DibInfo& dib);
uint64_t BitsOffsetOf(const DibInfo& dib); // from the block's first byte
uint64_t LayoutBytesOf(const DibInfo& dib); // header, palette and pixel bytes

// The byte that holds pixel (x, y), y counted from the top of the picture.
uint8_t* PixelByte(DibInfo& dib, int x, int y);

// A pixel as a number: the bit, the grey level, blue | green << 8 | red << 16,
// or the 32-bit word.
uint32_t GetPixel(const DibInfo& dib, int x, int y);
void SetPixel(DibInfo& dib, int x, int y, uint32_t value);

// Two bitmaps of one size whose pixels read the same numbers.
bool SamePixels(const DibInfo& a, const DibInfo& b);

// An 8-bit bitmap whose pixel (x, y) is level(x, y).
DibPtr GreyFromLevels(int width, int height, int (*level)(int x, int y));

// A 1-bit picture of rows of '#' (black) and '.' (white), the first row at
// the top, stored bottom-up unless `topDown`; and the rows a 1-bit picture
// shows.
// An all-white 1-bit bitmap; a negative height stores the top row first.
DibPtr WhitePicture(int width, int height);
DibPtr PictureOfRows(const std::vector<std::string>& rows, bool topDown = false);
std::vector<std::string> RowsOfPicture(const DibInfo& dib);

} // namespace ostrel_testing
