#pragma once
// Colour to grey by projection onto one colour axis.

#include <cstdint>

#include "core/bmp.h"

// Writes every pixel of `out` (its width and height; `in` is read at the same
// place) as the projection of the colour onto an axis, scaled so that the
// colour-cube corners span 0..254:
// - axis null: the principal axis of the colours of `in`;
// - signedAxis: byte i of the axis less 128, so the axis may point anywhere
//   and only the black and white corners set the range (pixels beyond it are
//   clipped to 0 and 255);
// - else the axis bytes as they are.
// chromaGain > 0 adds gain / 16 times each pixel's distance from the grey
// diagonal, capped at 255. False, out untouched, for an axis of length 0 or
// an empty range.
bool RgbProjectToGrey(const Bmp<unsigned char>& out, const Bmp<Rgb<unsigned char>>& in,
                      const Rgb<unsigned char>* axis, bool signedAxis, int chromaGain);

// The unit principal axis of the colours of `in` (the eigenvector of the
// largest eigenvalue of their moment matrix), its components summing to 0 or
// more.
void RgbPrincipalAxis(double axis[3], const Bmp<Rgb<unsigned char>>& in);

// The mean of c c^T over the pixels c of `in`: second moments around black,
// not around the mean colour. Element [i][j] pairs bytes i and j.
void RgbMomentMatrix(double* const* matrix, const Bmp<Rgb<unsigned char>>& in);

// colour[0] axis[0] + colour[1] axis[1] + colour[2] axis[2].
int RgbAxisDot(const int32_t axis[3], const uint8_t colour[3]);
