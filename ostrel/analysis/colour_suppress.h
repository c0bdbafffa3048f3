#pragma once
// Colour to grey with chosen ink colours made to disappear. The ink of a
// byte is 255 minus the byte; colours are three bytes in pixel order (blue,
// green, red). Both workers write out's width and height, reading in at the
// same places, and write nothing when they return false.

#include <cstdint>

#include "core/bmp.h"

// Projects every pixel's ink onto the axis orthogonal to the colour's ink
// within the plane of that ink and the grey diagonal: the colour comes out
// white, neutral ink keeps its darkness. False for no colour, or a neutral
// or zero ink.
bool RgbSuppressColor(const Bmp<unsigned char>& out, const Bmp<Rgb<unsigned char>>& in,
                      const Rgb<unsigned char>* colour);

// Darkness = the ink's length along the nearest kept colour, weighed by how
// much nearer in angle the ink lies to the kept colours than to the
// suppressed ones: ink along a kept colour stays, ink along a suppressed
// one turns white. False for negative counts, a missing list, no colour to
// keep, or a white colour in either list.
bool RgbSuppressColors(const Bmp<unsigned char>& out, const Bmp<Rgb<unsigned char>>& in, int nKeep,
                       const Rgb<unsigned char>* keep, int nSuppress, const Rgb<unsigned char>* suppress);

// Sum of axis[i] * (255 - colour[i]).
int RgbInkDot(const int32_t axis[3], const uint8_t colour[3]);
// Sum of v[i] * bytes[i].
double RgbInkDotReal(const double v[3], const uint8_t bytes[3]);
