#pragma once
// Ridge marks and the distance skeleton of a grey map, most often a doubled
// grid (crack_grid.h), whose black cells are deepest where their values are
// lowest. A neighbour outside the image counts as 0.

#include "core/bmp.h"

// Per pixel of value v: 0 when v lies below both neighbours up and down, or
// below both left and right; else 128 when on one of those axes v lies
// below one neighbour and not above the other; else 255. False when the
// sizes differ.
bool GreyRidgeMarks(const Bmp<unsigned char>& in, const Bmp<unsigned char>& out);

// Per pixel of value v: white when v >= 128; otherwise black when v lies
// below both neighbours on one of the four axes through it (vertical,
// horizontal and the two diagonals), else white. False when the sizes
// differ.
bool DistanceSkeleton(const Bmp<unsigned char>& in, const Bmp<BitPixel>& out);
