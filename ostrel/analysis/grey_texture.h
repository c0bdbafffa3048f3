#pragma once
// Grey texture, window extremes and the steepest walk.

#include <hh/geometry16.h>

#include "core/bmp.h"

// A texture map at distance r: per inner pixel (r <= y < H - r, r <= x <
// W - r), g and m are its largest differences to the pixels r away along
// the row and along the column; work(y, x) = 255 - min(g, m) and target(y,
// x) = 255 - max(g, m), then the target takes the larger of that and the
// minimum of `work` over the (2r + 1)^2 window. Border strips of both
// results are copies of the source. Dark where a pixel differs strongly
// both across and along. False, nothing written, for r <= 0, views of
// different sizes, or a side below 2r + 1.
bool GreyTextureMap(const Bmp<unsigned char>& target, const Bmp<unsigned char>& work,
                    const Bmp<unsigned char>& source, int r);

// The minimum (or with `maximum` the maximum) of the source over the (2r +
// 1)^2 window of each inner pixel; border strips of r become 255. Refused
// as GreyTextureMap.
bool GreyWindowMinMax(const Bmp<unsigned char>& target, const Bmp<unsigned char>& source, int r, bool maximum);

// From `start`, steps to the strictly lowest (with `ascent` the highest) of
// the eight neighbours, the first in the order up, left, right, down, then
// the diagonals, until none is lower (higher) or the walk reaches the outer
// ring, and writes where it stopped into `end`. Every step changes the
// level, so a walk ends within 255 steps. Always true.
bool GreySteepestWalk(const Bmp<unsigned char>& view, tagPoint32 start, bool ascent, tagPoint32* end);
