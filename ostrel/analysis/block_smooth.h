#pragma once
// Edge-keeping smoothing of grey images in blocks of 4 x 4 pixels.

#include "core/bmp.h"

// Cuts the top-left (w / 4 * 4) x (h / 4 * 4) pixels of `source` into 4 x 4
// blocks and classes each as flat or not from the variance of the 5 x 5
// blocks around it (of four such windows, the one whose mean is nearest the
// surrounding 3 x 3 blocks' mean) and from its own gradient energy. Flat
// blocks, and the frame of four pixels along the processed area's edges,
// get the truncated 5 x 5 mean (0 where that window leaves the area); the
// others by mode: 0 the source pixel, 1 the 3 x 3 median, any other mode
// nothing. Variance limit: 500 in mode 1, 2000 in mode 2, else 1000; the
// gradient limit is a tenth of it. Pixels not written keep what the target
// held. `unused` has no effect.
//
// False, nothing written, when the target is smaller than the source or the
// working grids cannot be had.
bool GreyBlockSmooth(const Bmp<unsigned char>& source, const Bmp<unsigned char>& target, int unused, int mode);
