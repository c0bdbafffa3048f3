#pragma once
// Building barcode images for printing.

#include <cstddef>
#include <cstdint>

#include <azten/azten.h>
#include <trelbis_export.h>
#include <win/types.h>

// A packed device-independent bitmap in one locked global memory block: the
// 40-byte header, the colour table, then the bits (the bitmap library's type).
struct DibInfo;

// Size of the text buffer that opening an Aztec context allocates.
inline constexpr int BAR_AZTEC_TEXT_SIZE = 4096;

// Values of tagBarPrnAztec::format.
inline constexpr int32_t BAR_FORMAT_AZTEC = 1;
inline constexpr int32_t BAR_FORMAT_SECOND = 2; // announced, not implemented

// An Aztec build context. The caller owns the record and passes its address
// to every Aztec call: open, fill the text and the options, build as often as
// needed, close. It never leaves the process, so it keeps the natural layout
// of the platform; on a 32-bit build it is the 340-byte record of old.
struct tagBarPrnAztec {
    int32_t format;             // BAR_FORMAT_AZTEC; opening leaves 0
    tagAztecEncodeParm params;  // handed to the encoder; text is the context's buffer
    HGLOBAL result;             // the block of the last successful build, or 0
    uint8_t dump;               // non-zero: dump each symbol built to dumpPath
    uint8_t dumpAsText;         // non-zero: as a text picture, else as TIFF
    uint8_t reserved70[2];
    int32_t xResolution;        // the TIFF dump's resolution; the bitmap's pixels per metre
    int32_t yResolution;
    char dumpPath[MAX_PATH];
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(tagBarPrnAztec) == 340);
static_assert(offsetof(tagBarPrnAztec, params) == 4);
static_assert(offsetof(tagBarPrnAztec, result) == 64);
static_assert(offsetof(tagBarPrnAztec, dump) == 68);
static_assert(offsetof(tagBarPrnAztec, dumpAsText) == 69);
static_assert(offsetof(tagBarPrnAztec, xResolution) == 72);
static_assert(offsetof(tagBarPrnAztec, yResolution) == 76);
static_assert(offsetof(tagBarPrnAztec, dumpPath) == 80);
#endif

// The encoder's symbol: height rows of (width + 15) >> 3 bytes, top row
// first, the leftmost module in the most significant bit, a set bit dark.
// bits lives in the context's result block: the next build or closing the
// context makes it invalid.
struct tagAztecBitmap {
    int32_t height;
    int32_t width;
    unsigned char* bits;
};

extern "C" {

// Hands the printing side's 552-byte PDF417 encoder record, unread, to the
// encoder. 1 when the encoder built the symbol: *out then addresses the
// bitmap, which the caller paints and releases (GlobalHandle, GlobalUnlock,
// GlobalFree). 0 otherwise, with *out null. No error code is set and no
// console line written here: the encoder reports its own failures.
TRELBIS_EXPORT int BAR_PRN_BuildPdf417_DIB(void* parameters, DibInfo** out);

// Opens an Aztec context: clears the record, sets the encoder options
// (error correction 4, layers 0, full range 1; see azten/azten.h), format 0,
// allocates the text buffer and loads the encoder "azten32.dll" (libazten32.so
// beside this library). false with the last error code 1 (no memory), 2 (no
// encoder library) or 3 (the encoder lacks waAztecEncode); nothing stays
// allocated or loaded then. Opening an open record closes it first.
TRELBIS_EXPORT bool BAR_PRN_OpenAztec(tagBarPrnAztec* context);

// Encodes the NUL-terminated text of the context's buffer into *result
// (the previous build's block is freed first). With `dump` set, the symbol
// also goes to dumpPath, as text or TIFF; a dump that fails changes nothing.
// false with the last error code 1 (format 2), 2 (any other format but 1) or
// 3 (the context is not open); false with no code when the encoder makes no
// symbol.
TRELBIS_EXPORT bool BAR_PRN_BuildAztec(tagBarPrnAztec* context, tagAztecBitmap* result);

// Builds the symbol as a one-bit bitmap that the caller owns and frees like
// the PDF417 bitmap (GlobalHandle, GlobalUnlock, GlobalFree): (width + 15) >> 3
// x 8 pixels by height, a dark module black (colour 0), a light module and
// the padding white, the context's resolutions as its pixels per metre.
// false with *out null and the last error code 1 (no symbol) or 2 (no
// memory for the bitmap).
TRELBIS_EXPORT bool BAR_PRN_BuildAztec_DIB(tagBarPrnAztec* context, DibInfo** out);

// Frees the text buffer and the last build's block, clears format, and
// unloads the encoder when no other context is open. Closing a closed
// record frees nothing. Always true.
TRELBIS_EXPORT bool BAR_PRN_CloseAztec(tagBarPrnAztec* context);

}
