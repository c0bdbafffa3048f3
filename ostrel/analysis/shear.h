#pragma once
// Shears of grey and colour zones and the rotation by three shears.
//
// The row shear moves every row of the source S (Ws x Hs) along itself into
// the destination D (Wd x Hd, at least as large): destination pixel k of row
// top + j, top = (Hd - Hs + 1) >> 1, reads source row j at k + x with
// x = (Hs / 2 - j) t + (Hs - Hd) / 2, blending the two nearest pixels with
// weights in 1/256, ((256 - w) a + w b + 128) >> 8; pixels without two
// source pixels, and rows outside the sheared band, get the fill. The
// column shear does the same down the columns (left = (Wd - Ws + 1) >> 1,
// y = (Ws / 2 - k) t + (Ws - Wd) / 2). Both may run in place (D the same
// view as S): the row shear copies each row first, and the column shear
// walks the columns that read from below top down and the others bottom up,
// so that every pixel is read before it is overwritten.
//
// A factor that is not finite (a NaN or an infinity, as a NaN or infinite
// angle of rotation gives) places no pixel anywhere: the shear is refused,
// false with the destination untouched, rather than filling it. So is a
// destination smaller than the source.
//
// Pixel types: unsigned char (grey) and Rgb<unsigned char> (colour, the
// three channels with the same weights).

#include <cstdint>

#include "core/bmp.h"

template <typename T>
bool ShearRows(const Bmp<T>& d, const Bmp<T>& s, double t, const T& fill);
template <typename T>
bool ShearColumns(const Bmp<T>& d, const Bmp<T>& s, double t, const T& fill);

// The factor h of the two row shears of a rotation by `angle`:
// (cos - 1) / sin from 0.01 on, else the series -angle / 2 - angle^3 / 24
// of -tan(angle / 2) (every angle below 0.01, negative ones included).
double RotationShearFactor(double angle);

// Row shear D <- S by h, column shear D <- D by sin(angle), row shear
// D <- D by h: D is S turned by `angle` about the centre. A NaN or infinite
// angle gives a factor that is not finite: false, D untouched.
template <typename T>
bool Rotate3Shear(const Bmp<T>& d, const Bmp<T>& s, double angle, const T& fill);

// The blends behind the shears, on bytes: to[i] = ((256 - w) a[i] + w b[i]
// + 128) >> 8, with one weight for all (0..256) or a weight per byte. The
// packed twins give the same bytes.
void BlendRunPlain(uint8_t* to, const uint8_t* a, const uint8_t* b, int weight, int count);
void BlendRunPacked(uint8_t* to, const uint8_t* a, const uint8_t* b, int weight, int count);
void BlendEachPlain(uint8_t* to, const uint8_t* a, const uint8_t* b, const uint16_t* weights, int count);
void BlendEachPacked(uint8_t* to, const uint8_t* a, const uint8_t* b, const uint16_t* weights, int count);
