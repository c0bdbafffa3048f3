#pragma once
// Removal of isolated specks and one-pixel notches from a 1-bit image. A
// pixel is judged by its eight neighbours (white outside the image above,
// below and to the left); the last pixel of each row is kept as it is.

#include "core/bmp.h"

// From `in` into `out` (of the same size), every decision reading `in`:
// - a white pixel with fewer than 2 white neighbours turns black;
// - a black pixel turns white with 7 or 8 white neighbours, with 6 whose
//   two black ones are adjacent on the ring of neighbours, or with 5 whose
//   three black ones are one whole side of the 3 x 3 window.
// Always true; images of one row or one byte are handled like any other.
bool BwCleanPimples(const Bmp<BitPixel>& in, const Bmp<BitPixel>& out);

// Only the five-neighbour rule, in place, a row at a time from the top: a
// row is judged on the rows above it as already cleaned.
void BwCleanNotchesInPlace(const Bmp<BitPixel>& image);
