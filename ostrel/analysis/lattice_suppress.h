#pragma once
// Removal of a periodic background pattern (a lattice, such as a dot
// screen) from a grey image, keeping what is not periodic.
//
// The lattice's periods are measured block by block (blocks of a x b
// pixels; periods searched within +-c of the block size), a clean block of
// pure lattice is chosen as the seed, and the drift of the lattice's phase
// across the block grid is estimated from samples at least d blocks apart.
// Every textured block then has the seed area of matching phase subtracted,
// so the pattern cancels to the seed's brightest level and the content stays
// as a difference below it. v bounds the ratio of a residual to the block's
// variance for a match.

#include "core/bmp.h"

// False, target untouched, when the views differ in size, a <= 0, b <= 0,
// c < 0, c >= min(a, b) or v < 0. False with the target a copy of the source
// when no seed or no drift is found. The target must not overlap the
// source. Pixels outside whole blocks, and flat blocks, keep the copy.
bool GreyLatticeSuppress(const Bmp<unsigned char>& target, const Bmp<unsigned char>& source, int a, int b, int c,
                         int d, double v);
