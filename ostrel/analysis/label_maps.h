#pragma once
// Label maps from and to other images: expanding a 1-bit image, growing
// labels into unlabelled pixels, and drawing the borders between labels.

#include <cstdint>

#include "core/bmp.h"

// Each pixel of `in` becomes `black` (clear bit) or `white` (set bit) in the
// top-left corner of `out`. False, nothing written, when `out` is smaller.
bool LabelMapFromBw(const Bmp<uint32_t>& out, const Bmp<BitPixel>& in, uint32_t black, uint32_t white);

// Copies `in` into the top-left corner of `out` (which may be `in`) and
// gives every unlabelled pixel the label of the nearest labelled one in the
// chamfer metric of 256 a step along a row or column and 362 a diagonal
// step, found in four passes; on equal distances a pixel keeps what reached
// it first in pass order. False, nothing written, when `out` is smaller or
// the distance map cannot be had.
bool LabelMapGrow(const Bmp<uint32_t>& out, const Bmp<uint32_t>& in);

// Over the labels' extent of `out` (filled with `fill` first when
// `fillFirst`), writes `border` on every pixel whose label differs from its
// right, lower or lower-right neighbour (the last row and column compare
// with themselves). False, nothing written, when `out` is smaller.
bool GreyDrawLabelBorders(const Bmp<unsigned char>& out, const Bmp<uint32_t>& labels, unsigned char border,
                          bool fillFirst, unsigned char fill);
