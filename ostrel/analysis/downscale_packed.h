#pragma once
// The packed forms of the grey and colour reductions by 2 x 2, 1 x 8 and
// 8 x 1, for every mode. They work on bytes a register at a time inside a
// stretch of each row that whole groups of 8 source bytes fill, and finish
// the row with the plain rules:
//
//   grey 2 x 2   outputs x < 4 floor(W / 8)
//   grey 1 x 8   outputs x < 8 floor(W / 8)
//   grey 8 x 1   outputs x < 4 floor(W / 32)
//   colour 2 x 2 pixels x < 4 floor(W / 8)
//   colour 1 x 8 the first 8 floor(3 W / 8) bytes; the pixels from
//                floor(8 floor(3 W / 8) / 3) on are made again by the plain rule
//   colour 8 x 1 pixels x < 2 floor(W / 16)
//
// Minimum and maximum equal the plain ones everywhere. Inside the stretch the
// mean is a tree of pairwise averages each rounded up, avg(a, b) =
// (a + b + 1) >> 1: 2 x 2 avg(avg(s00, s10), avg(s01, s11)) (vertical pairs
// first); 1 x 8 the balanced tree over rows 0..7; colour 8 x 1 over pixels
// avg(avg(avg(P0, P2), avg(P4, P6)), avg(avg(P1, P3), avg(P5, P7))); the
// grey 8 x 1 mean is exact. Mode 3 chooses between the minimum and maximum
// by that mean and gives ties to the minimum for grey outputs
// x < 8 floor(count / 8) and colour pixels x < floor(8 floor(count / 8) / 3),
// to the maximum elsewhere.

#include "core/bmp.h"

enum class PackedPair { k2x2, k1x8, k8x1 };

// The pair of whole factors (kx, ky), if it has packed forms.
bool PackedPairOf(int kx, int ky, PackedPair& pair);

// Whether this build has the packed forms (SSE2).
bool PackedDownscaleBuilt();

// The destination at least floor(W / kx) x floor(H / ky); else, or for a
// mode outside 0..3 or a mode-3 block that cannot be had, false with
// nothing written.
bool GreyDownscalePacked(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, PackedPair pair, int mode);
bool RgbDownscalePacked(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, PackedPair pair,
                        int mode);

// 1-bit 2 x 2 reduction, modes 1 to 3, of the rows r0 and r1 (zone and
// output both starting on a byte boundary) into `out`: 64 cells a step, in
// whole output bytes, as long as whole steps fit in `count`. The number of
// cells done (a multiple of 64; 0 without the packed forms).
int BwRow2x2Packed(uint8_t* out, const uint8_t* r0, const uint8_t* r1, int count, int mode);
