#pragma once
// Zones of a page read through its page reader into one-bit zone bitmaps,
// the page readers lent over them (trelbis/dib2imgaccess.h), and the small
// helpers that go with them.
//
// Polarity: the lines of a page reader are in the library's polarity, a
// set bit black, unless its bInvert says they must be inverted to get it.
// A zone bitmap keeps the library's polarity; bits outside the zone within
// a row are clear.

#include <cstdint>

#include <common/image_access.h>
#include <hh/geometry16.h>
#include <trelbis/dib2imgaccess.h>

// The one-bit bitmap of a zone: rows top first, rowBytes apart, the zone's
// left pixel at bit `bitOffset` (left & 7) of each row's first byte, the
// most significant bit leftmost.
struct tagRecBmp {
    tagRect16 zone;        // inclusive, in the page reader's pixels
    uint8_t* bits;         // from basloMalloc, owned by the record
    int32_t bitOffset;
    int32_t rowBytes;
    int32_t dpiX;
    int32_t dpiY;
};

// Reads `zone` of `source` into `out`, whose old bits are freed first. The
// source is read at a line position when it can, else in sequence; its
// lines are inverted when it says so. 1, or 0 with the console line; the
// source is closed and nothing is left allocated on failure.
int16_t ReadZoneToRecBmp(tagRecBmp* out, tagImageAccess* source, const tagRect16* zone);

// Frees the bits and clears the record.
void FreeRecBmp(tagRecBmp* bmp);

// Binds the RecBmp2Imxs_ entries to `bmp` until the next call and returns
// their table; nullptr for nullptr. The bitmap must outlive the reading.
tagImageAccess* RecBmp2ImageAccess(tagRecBmp* bmp);

// The inverting reader's table over `inner`, kept until its close; nullptr
// with the console line for a null inner table or while it is open.
tagImageAccess* InvertImageAccess(tagImageAccess* inner, int16_t invert);

// Bytes of a row covering pixels left .. right, in units of 1, 2 or 4
// bytes (unit 2 and 4 round up to whole units; any other unit is 1).
int32_t ZoneRowBytes(int32_t left, int32_t right, int unit);

// The largest (smallest) of values[0 .. last] and, in *index, where it first
// occurs; 0 and index -1 when last is negative.
int32_t ArrayMaxIndex(const int32_t* values, int32_t last, int32_t* index);
int32_t ArrayMinIndex(const int32_t* values, int32_t last, int32_t* index);
