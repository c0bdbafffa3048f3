#pragma once
// Small grey views of 1-bit pages: each output pixel shows how much black a
// cell of kx x ky page pixels holds, 0 for a cell all black, 255 for one
// with no black. The output is ceil(width / kx) x ceil(height / ky) pixels,
// bottom-up, at resolutions (x + kx / 2) / kx and (y + ky / 2) / ky; cells
// of the last column and row may be narrower and then never reach 0.
//
// A count g of n = kx ky pixels becomes 0 when g = n, else
// 255 - g (256 / n): for cells above 256 pixels every cell short of all
// black is 255.
//
// Each returns a new bitmap that the caller frees, or null: for a source
// that is not 1-bit (logged), factors below 1, or a bitmap that cannot be
// made (logged).

#include <hh/geometry16.h>

#include "ostrel/ostrel.h"

// The three exports are declared in ostrel/ostrel.h:
// - DibMakeZoom counts pixel by pixel; kx a multiple of 8 goes through
//   DibMakeZoom8 first.
// - DibMakeZoom8 serves kx 8 or 16 only (else null, unlogged): it counts
//   whole bytes, so the padding bits after a row's last pixel count too
//   (they are 0: black).
// - DibMakeZoomDeskewed turns every black pixel by `skew` (1/1024, positive
//   turning right of the centre downwards: a page measured at skew s is
//   straightened by -s) about (width / 2, height / 2) before it is counted;
//   the view is then sharpened along its rows so that thin vertical strokes
//   stay dark. The result has a black frame two pixels wide. The turn is a
//   second-order series, so a skew beyond one radian (1024) is refused.

// The creation seam of DibMakeZoomDeskewed, for tests: `create` has the
// signature of DibCreate and makes both bitmaps.
using ZoomCreator = DibInfo* (*)(int width, int height, int xPelsPerMeter, int yPelsPerMeter, int bitsPerPixel);
DibInfo* MakeZoomDeskewedWith(DibInfo* dib, int kx, int ky, int skew, ZoomCreator create);

// The rotation by a / 1024 radian to second order, both results from the
// incoming x and y, in 64 bits:
//   x' = x - ((a y + 512) >> 10) - ((a a x + 2^20) >> 21)
//   y' = y + ((a x + 512) >> 10) - ((a a y + 2^20) >> 21)
tagPoint32 RotatePointSmall(tagPoint32 point, int a);
tagPoint32 RotatePointAbout(tagPoint32 point, int skew, tagPoint32 centre);
