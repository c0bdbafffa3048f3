#pragma once
// The doubled grid of a 1-bit zone of w x h pixels: a grey image of
// (2w + 1) x (2h + 1) cells in which cell (2x + 1, 2y + 1) is pixel (x, y),
// cell (2x, 2y + 1) the vertical crack left of it, cell (2x + 1, 2y) the
// horizontal crack above it and cell (2x, 2y) the corner at its upper left.
// Pixels outside the zone count as white (a set bit).
//
// Drawn colours: a crack is white when either of its pixels is; a corner is
// white when three or four of its pixels are, or two that share a side.
// Black therefore connects through corners, white only through sides, and
// the outer ring of cells is always white.
//
// Distance coding: a white cell holds 128 + (4-neighbour steps to the
// nearest black cell) - 1, at most 255; a black cell 127 - (steps to the
// nearest white cell) + 1, at least 0. The two cells on either side of a
// boundary hold 127 and 128.

#include "core/bmp.h"

// Draws the zone into the grid and works every cell's distance out into
// its coding. False, the grid untouched, unless the grid is (2w + 1) x (2h + 1)
// cells, or when the zone's bit offset plus its width is below 8.
bool BwToCrackGrid(const Bmp<BitPixel>& zone, const Bmp<unsigned char>& grid);

// The pixel cells of a grid: output (x, y) = cell (2x + 1, 2y + 1). False
// unless the grid is (2w + 1) x (2h + 1) for an output of w x h.
bool CrackGridToPixels(const Bmp<unsigned char>& grid, const Bmp<unsigned char>& out);
