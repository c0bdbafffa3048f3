#pragma once
// The block smoothing of block_smooth.h computed row by row, without a grid
// of cells per pixel: the 5 x 5 means from running column sums of five rows,
// the 3 x 3 medians from the sorted columns of three rows, the block classes
// from box sums of the block means. Every sum it forms is the exact integer
// that the summed grids give by differences, so it writes the same bytes.

#include "core/bmp.h"

// The variance limit of a mode: 500 in mode 1, 2000 in mode 2, else 1000.
inline int SmoothVarianceLimit(int mode)
{
    return mode == 1 ? 500 : mode == 2 ? 2000 : 1000;
}

// GreyBlockSmooth for a target at least as large as the source. False,
// nothing written, when its working rows cannot be had.
bool GreyBlockSmoothRows(const Bmp<unsigned char>& source, const Bmp<unsigned char>& target, int mode);
