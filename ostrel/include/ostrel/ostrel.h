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

// ---- binarization ------------------------------------------------------------
//
// Each call turns a grey bitmap (some also a colour one, projected onto its
// principal colour axis first) or a zone of it into a new 1-bit bitmap of
// the zone's size with the source's resolution: bottom-up, a set bit white.
// The zone is taken as it stands: one that is reversed or reaches outside
// the image is refused (DibBinarizeCommon clamps it first). Failure is null
// (false; a negative code for DibBinarizeEx) and leaves nothing behind.

// Black below `level` (only its low byte counts), or at and above it with
// `invert`. 8-bit sources only.
OSTREL_EXPORT DibInfo* DibBinarizeSimple(DibInfo* source, int level, bool invert, tagRect32* zone);

// Otsu's levels of 2 or 3 classes into levels[0..classes - 2], ascending;
// a level closes the class of the values up to it. When no split exists the
// array is left as it was and the call still succeeds. False for another
// class count. 8 and 24 bits; an 8-bit source takes the zone ordered and
// clamped.
OSTREL_EXPORT bool DibGetOtsuLevels(int* levels, DibInfo* source, int classes, tagRect32* zone);

// Black in the band of Otsu classes firstClass..lastClass (0-based), a value
// equal to a level going with the class above it; outside it with
// `invert`. The R form leaves the values 0, 1, 254 and 255 out of the level
// search. 8 and 24 bits.
OSTREL_EXPORT DibInfo* DibBinarizeOtsu(DibInfo* source, int classes, int firstClass, int lastClass, bool invert,
                                       tagRect32* zone);
OSTREL_EXPORT DibInfo* DibBinarizeOtsuR(DibInfo* source, int classes, int firstClass, int lastClass, bool invert,
                                        tagRect32* zone);

// Tiled local statistics over tiles of 4 x 4 pixels: p1 the minimum
// deviation, p2 the factor (both x 100), p3 the window radius in tiles
// (null when negative). Grey or colour (perChannel then weighs each channel
// by its own variance). Zones narrower or lower than a tile stay white.
OSTREL_EXPORT DibInfo* DibBinarizeNiblack(DibInfo* source, int p1, int p2, int p3, bool perChannel, bool wideWindow,
                                          bool localPolarity, tagRect32* zone);

// One level from the histogram and the widths of dark runs: p1 the
// percentage of pixels above the searched levels, p2..p3 the expected
// stroke widths. Null when the page holds no such level. `clean` clears
// thin bright ridges afterwards. 8 and 24 bits.
OSTREL_EXPORT DibInfo* DibBinarizeStat(DibInfo* source, int p1, int p2, int p3, bool clean, bool invert,
                                       tagRect32* zone);

// The local deviation rule with k = p1 / 10 over windows of 2 p3 + 1
// pixels (null for a negative p3), and with p2 > 0 one global level fitted
// to the rule with k = p2 / 10 where the ink is dense. 8 and 24 bits.
OSTREL_EXPORT DibInfo* DibBinarizeNiGlob(DibInfo* source, int p1, int p2, int p3, bool clean, bool invert,
                                         tagRect32* zone);

// By method, the zone first clamped to the image (null when empty):
//   0 Simple (p1 level, flag invert); 1 Otsu; 6 OtsuR (p1 classes, p2..p3
//   the band, flag invert); 2..5 Niblack (flag local polarity; 3 and 5 wide
//   window, 4 and 5 per channel); 7, 8 Stat and 9, 10 NiGlob (8 and 10
//   clean, flag invert); 11 Niblack after dust removal; 12 the window
//   contrast map (p1 minimum deviation and p2 gain, x 100, p3 window) at
//   level 128. Methods 11 and 12 take 8-bit sources only; null for others.
OSTREL_EXPORT DibInfo* DibBinarizeCommon(DibInfo* source, int method, int p1, int p2, int p3, bool flag,
                                         tagRect32* zone);

// Below 256: `result` freed and replaced by DibBinarizeCommon's; 0, or -2
// with `result` null. From 256 the source's zone is read as grey (colour at
// equal weights 85/256) into `result`, created with the zone's size when
// null, else a 1-bit bitmap at least that large: 257 the level p1, 258
// Otsu (p1 classes, p2..p3 the band), 259 the window contrast at 128, any
// other an all-black result. 0 on success; -1 a bad argument, -2 a failed
// worker or lack of memory; a result the call created is then
// freed and `result` null, one passed in left as it was.
OSTREL_EXPORT int DibBinarizeEx(DibInfo*& result, const DibInfo* source, int method, int p1, int p2, int p3,
                                bool flag, int count, const char* const* names, const char* const* values,
                                const tagRect32* zone);
