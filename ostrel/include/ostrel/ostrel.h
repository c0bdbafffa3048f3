#pragma once
// The exported functions of the bitmap library.
//
// Conventions shared by every export:
// - A bitmap created by the library belongs to the caller, who frees it with
//   DibFree.
// - Every DibInfo passed in, outputs included, must be the first byte of a
//   live global memory block that holds a whole bitmap: header of 40 bytes,
//   one plane, 1, 8, 24 or 32 bits, no compression, width of at least 1, a
//   height that is neither 0 nor INT32_MIN, at most 256 colours, and room in
//   the block for header, palette and rows. Anything else is refused with the
//   export's failure value (null, false or a negative code) and left alone.
// - A zone is inclusive; a null zone is the whole bitmap.

#include <hh/geometry16.h>

#include "ostrel/dib_info.h"
#include "ostrel_export.h"

// A node of the debug snapshot tree (skarbo/skarbo.h).
struct SkarboTreeNode;

// A new zero-filled bitmap: width x |height| pixels of 1, 8, 24 or 32 bits, a
// negative height storing the top row first. 1 bit: palette black, white; 8
// bits: the grey ramp. Null for another depth, a width below 1, a height of 0
// or INT32_MIN, pixel bits beyond INT32_MAX bytes, or lack of memory.
OSTREL_EXPORT DibInfo* DibCreate(int width, int height, int xPelsPerMeter, int yPelsPerMeter, int bitsPerPixel);

// A new zero-filled bitmap with the size, row order and resolution of `like`,
// in `bitsPerPixel` bits (0: the depth of `like`). Null for a null or refused
// `like` and as above.
OSTREL_EXPORT DibInfo* DibCreate(DibInfo* like, int bitsPerPixel);

// Frees a bitmap and sets the pointer to null. True for null. False, with the
// pointer kept and nothing touched, for anything but a whole bitmap at the
// start of a live block.
OSTREL_EXPORT bool DibFree(DibInfo*& dib);

// Copies the zone of `in` (clipped to it, corners not reordered) into the
// top-left corner of `out`. A null `out` receives a new bitmap of the zone's
// size with the depth and resolution of `in`; an existing one must be at
// least as large as the zone and of the same depth, and keeps its pixels
// outside the zone. False, with `out` as it was, for an empty zone, a refused
// bitmap, an output too small or of another depth, or lack of memory.
OSTREL_EXPORT bool DibCopyZone(DibInfo*& out, DibInfo* in, tagRect32* zone);

// Hangs the library's two debug nodes under `parent`: the library node and,
// under it, the skew-detection node skarboCompSkew. Each call adds two new
// nodes.
OSTREL_EXPORT void DibRegSkarbo(SkarboTreeNode* parent);

// The skew-detection node; null until DibRegSkarbo.
OSTREL_EXPORT extern SkarboTreeNode* skarboCompSkew;

// Text pictures of the pixels x0 <= x < x1, y0 <= y < y1 (clipped; y from the
// top of the picture) of a 1-bit bitmap ("%2d" a cell: 1 white, 0 black) or an
// 8-bit one ("%4d" a level), a "\n" after each row, into `buffer` of `size`
// bytes. False for a null buffer, a refused bitmap or another depth, and
// when the text does not fit: the buffer then holds the cells that fitted,
// terminated.
OSTREL_EXPORT bool DibSprintBW(char* buffer, int size, void* dib, int x0, int y0, int x1, int y1);
OSTREL_EXPORT bool DibSprintGrey(char* buffer, int size, void* dib, int x0, int y0, int x1, int y1);
