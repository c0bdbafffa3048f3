#pragma once
// The page reader of the barcode recognizers: a table of four functions that
// deliver the lines of a black-and-white page image, in sequence and, when
// the source can, at a given line. The barcode library, the line extractor
// and the image source all speak it.
//
// The recognizers' polarity is a set bit black. A source whose lines hold
// the other one, such as a packed bitmap (a set bit white), says so with
// bInvert.
//
// The functions carry no context: one page is read at a time.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// What open tells about the image, 18 bytes.
struct tagBarImageInfo {
    uint16_t wImageHeight; // number of lines
    uint16_t wLineWidth;   // pixels per line
    uint16_t wLineBytes;   // bytes per delivered line
    uint16_t wBitShift;    // bit position of the first pixel within the first byte
    uint16_t wDpiX;        // resolution in dots per inch
    uint16_t wDpiY;
    uint8_t bInvert;       // non-zero: invert the lines to get black as a set bit
    uint8_t bSpare;        // 0
    uint16_t wOriginX;     // page position of the first pixel of the first line
    uint16_t wOriginY;
};

#pragma pack(pop)

static_assert(sizeof(tagBarImageInfo) == 18);
static_assert(offsetof(tagBarImageInfo, wImageHeight) == 0 && offsetof(tagBarImageInfo, wLineWidth) == 2);
static_assert(offsetof(tagBarImageInfo, wLineBytes) == 4 && offsetof(tagBarImageInfo, wBitShift) == 6);
static_assert(offsetof(tagBarImageInfo, wDpiX) == 8 && offsetof(tagBarImageInfo, wDpiY) == 10);
static_assert(offsetof(tagBarImageInfo, bInvert) == 12 && offsetof(tagBarImageInfo, bSpare) == 13);
static_assert(offsetof(tagBarImageInfo, wOriginX) == 14 && offsetof(tagBarImageInfo, wOriginY) == 16);

// The reading functions, in this order.
struct tagImageAccess {
    // Non-zero when the image is open and info filled.
    int16_t (*open)(tagBarImageInfo* info);
    // Whole lines in sequence, as many as fit in `bytes`; the bytes delivered.
    int16_t (*read)(uint8_t* buffer, int32_t bytes);
    // Lines first .. first + count - 1; the lines delivered. NULL when the
    // source reads only in sequence.
    int16_t (*get)(uint8_t* buffer, int32_t first, int32_t count);
    int16_t (*close)(void);
};
