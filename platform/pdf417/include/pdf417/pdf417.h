#pragma once
// PDF417 encoder: turns the bytes of a data file into a PDF417 symbol drawn
// as a packed 1-bit DIB for the printer. The printing side fills the 552-byte
// record below, the barcode library hands it here unchanged.
//
// What the record's integers mean here:
//   columns        data columns of the symbol, 1-30; 0 lets the encoder choose.
//   rows           the least number of rows, 3-90; 0 means as many as the data
//                  needs. A payload that does not fit columns x rows gets more
//                  rows; one that does not fit in 90 rows of those columns gets
//                  the shape the encoder chooses. Data is never cut.
//   securityLevel  error-correction level, 0-8 (2^(level+1) codewords).
//   moduleWidth    width of one module (the X dimension) in device pixels.
//   moduleHeight   height of one row in device pixels; rows are never lower
//                  than three module widths, the least the PDF417 standard
//                  recommends, so a smaller value gives 3 x moduleWidth.
//   xDpi, yDpi     device resolution, written into the DIB as pixels per metre.
// The words at 284-292 (0, 0, 1 from the printing side) and the 256 bytes at
// 296 are not read.
//
// The symbol carries exactly the file's bytes (Windows-1251 text is byte- or
// text-compacted as fits), with no ECI and no macro codewords, so a reader
// that knows only text, byte and numeric compaction reads it back.

#include "pdf417_export.h"
#include "win/types.h"

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the encoder record is little-endian and is read in place");

#pragma pack(push, 1)
struct tagPdf417CoderParm {
    char dataPath[256];     // zero-terminated path of the file with the payload
    int32_t columns;        // 16 from the printing side
    int32_t rows;           // 30
    int32_t securityLevel;  // 6
    int32_t moduleWidth;    // device pixels
    int32_t moduleHeight;   // device pixels
    int32_t xDpi;
    int32_t yDpi;
    int32_t reserved284;    // 0
    int32_t reserved288;    // 0
    int32_t reserved292;    // 1
    uint8_t reserved296[256];
};
#pragma pack(pop)
static_assert(sizeof(tagPdf417CoderParm) == 552);
static_assert(offsetof(tagPdf417CoderParm, dataPath) == 0);
static_assert(offsetof(tagPdf417CoderParm, columns) == 256);
static_assert(offsetof(tagPdf417CoderParm, rows) == 260);
static_assert(offsetof(tagPdf417CoderParm, securityLevel) == 264);
static_assert(offsetof(tagPdf417CoderParm, moduleWidth) == 268);
static_assert(offsetof(tagPdf417CoderParm, moduleHeight) == 272);
static_assert(offsetof(tagPdf417CoderParm, xDpi) == 276);
static_assert(offsetof(tagPdf417CoderParm, yDpi) == 280);
static_assert(offsetof(tagPdf417CoderParm, reserved284) == 284);
static_assert(offsetof(tagPdf417CoderParm, reserved288) == 288);
static_assert(offsetof(tagPdf417CoderParm, reserved292) == 292);
static_assert(offsetof(tagPdf417CoderParm, reserved296) == 296);

// The fixed settings the printing side passes.
inline constexpr int32_t PDF417_COLUMNS = 16;
inline constexpr int32_t PDF417_ROWS = 30;
inline constexpr int32_t PDF417_SECURITY_LEVEL = 6;

// The most bytes one PDF417 symbol can carry (byte compaction at level 0).
// A larger data file is refused before it is read.
inline constexpr int32_t PDF417_MAX_PAYLOAD = 1850;

extern "C" {

// Kept for callers that prepare the encoder once per process; the encoder
// needs no tables of its own, so any number of calls, or none, is fine.
PDF417_EXPORT void pdf417_init_arrays(void);

// Encodes the data file that parm names. On success returns 1 and sets *dib
// to a locked movable global memory block (platform/win) holding a packed DIB:
// a 40-byte BITMAPINFOHEADER, two colour-table entries, index 0 black (bars)
// and index 1 white (spaces and padding), then the rows bottom-up, each padded
// to 4 bytes. The symbol has a quiet zone of two module widths on every side.
// The caller owns the block: GlobalHandle, GlobalUnlock and GlobalFree it.
// On any failure returns 0, sets *dib to null and writes one console line.
PDF417_EXPORT int Pdf417_Coder(const tagPdf417CoderParm* parm, BITMAPINFOHEADER** dib);

}
