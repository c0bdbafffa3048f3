#pragma once
// Filters of 1-bit images on raw rows: `arr` points to row 0, `wd` is the
// width in pixels, `ht` the height in rows and `bw` the signed step from one
// row to the next (negative for bottom-up storage). Pixel x of a row is bit
// x from the most significant bit of its first byte; a set bit is white and
// the filters treat black as the foreground. Components are 4-connected.
//
// Failed preconditions are reported through the platform's assertion under
// the source name "MBmpUtil" with the condition's text; each routine says
// how it then goes on.

#include <cstdint>
#include <vector>

#include "core/bmp.h"

// A maximal stretch of black pixels of row y: first x .. end x (exclusive).
struct MonoRun {
    int32_t y, x0, x1;
};

// What a fill collects, and where it may go: columns x0 <= x < x1, rows
// y0 <= y < y1. Collecting stops once `pixels` reaches `limit`; `maxN` is
// the number of runs the caller expects at most.
struct MonoFill {
    uint8_t* arr = nullptr;
    std::vector<MonoRun> runs;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int bw = 0;
    int64_t maxN = 0;
    int64_t pixels = 0;
    int64_t limit = 0;
};

// Appends the runs of the component of black pixel (x, y) to `fill` until
// its pixel count reaches the limit; the image is left as it was. Throws
// std::bad_alloc when the run list cannot grow.
void MonoCollectComponent(MonoFill& fill, int x, int y);

// Turns every run recorded in `fill` white.
void MonoWhitenRuns(const MonoFill& fill);

// Turns the component of black pixel (x, y) white, appending its runs.
// Throws std::bad_alloc when the run list cannot grow.
void MonoEraseComponent(MonoFill& fill, int x, int y);

// presRad <= 0: MonoRemoveComponentsBySize(.., 1, maxN). presRad > 0:
// removes every component that is at most maxN rows high and has no
// component taller than maxN within presRad rows and columns (a square)
// of one of its pixels; false, the image untouched, when working memory
// cannot be had.
bool MonoRemoveSmallComponents(const Bmp<BitPixel>& image, int maxN, int presRad);

// Removes every component of minN..maxN pixels. False, nothing changed,
// when the check "BW&&(Wd>=0)&&(Ht>=0)&&(MaxN>=MinN)" fails or memory runs
// out.
bool MonoRemoveComponentsBySize(uint8_t* arr, int wd, int ht, int bw, int minN, int maxN);

// map[y][x] = the height in rows of the component of black pixel (x, y),
// at most 255; white pixels are not written. Whitens `arr`, so it is given
// a copy. Check "BW&&(Wd>0)&&(Ht>0)": does nothing. False when memory runs
// out, the map then partly filled.
bool MonoComponentHeightMap(uint8_t* const* map, uint8_t* arr, int wd, int ht, int bw);

// Each value the largest in the (2 presRad + 1) square around it, rows
// first, then columns; the first and last presRad values of each row and
// then of each column keep theirs. Check "(presRad>=0)&&(Wd>=0)&&(Ht>=0)".
void ByteMapMaxFilter(uint8_t* const* map, int wd, int ht, int presRad);

// Erases every component one of whose black pixels has a map value of at
// most maxN. Check "BW&&(Wd>=0)&&(Ht>=0)". False when memory runs out.
bool MonoRemoveComponentsByMap(uint8_t* const* map, uint8_t* arr, int wd, int ht, int bw, int maxN);

// Whitens each b x b cell of `out` whose window of a x a pixels around the
// cell's centre in `in`, less its outer ring, holds black pixels B with
// white side neighbours E such that E * ratio > B. Window and cell columns
// are counted from the first pixel of the byte that holds their first
// column. False when the views differ in size or a <= 0 or b <= 0.
bool MonoWindowDensity(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int a, int b, double ratio);

// One pass: a pixel stays white only when it and its four side neighbours
// are, over the inner rows and the bytes between the first and the last
// whole byte of a row. Check "BW&&(Wd>=0)&&(Ht>=0)": false.
bool MonoAndCross(uint8_t* arr, int wd, int ht, int bw);

// n passes of MonoAndCross over the view, ending early at a pass that
// changes nothing (no later one would); false for n <= 0 or as soon as a
// pass refuses.
bool MonoAndCrossRepeat(const Bmp<BitPixel>& image, int n);

// For a view of more than one row, checks its sizes ("PRECHECK").
void MonoCheckBitmap(const Bmp<BitPixel>& image);

// Whitens the dark ends of a band of `in` into `out` (the same size; the
// same view works in place). A window of `window` bytes (columns) or rows
// at each end whose white pixels per byte fall below `dark` slides inwards
// one byte or row at a time, at most `steps` times; the margin ends where
// the white count per byte exceeds `light` and stops rising. Everything
// beyond the two ends turns white. The horizontal form works on the left
// and right ends, the vertical form on the top and bottom ends.
void MonoWhitenSideMargins(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int window, int dark, int light,
                           int steps);
void MonoWhitenEndMargins(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int window, int dark, int light,
                          int steps);
