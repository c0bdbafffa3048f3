#pragma once
// Shears of grey and colour zones, the steps of the rotations (rotation.h).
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
#include <vector>

#include "core/bmp.h"

template <typename T>
bool ShearRows(const Bmp<T>& d, const Bmp<T>& s, double t, const T& fill);
template <typename T>
bool ShearColumns(const Bmp<T>& d, const Bmp<T>& s, double t, const T& fill);

// A shear's offset: its whole pixels, floor(x), and the weight of the
// pixel after, trunc((x - floor(x)) 256 + 0.5) within 0..256. An offset that
// is not a number or lies beyond any side is far away: it reads only fill.
struct ShearOffset {
    int64_t whole;
    int weight;
};
ShearOffset SplitShearOffset(double x);

// The shears' steps with their offsets given. One row: pixel k of `to`
// (wd pixels) blends pixels k + x and k + x + 1 of `from` (ws pixels), or
// is the fill where either lies outside it. The columns of s into
// destination columns left + k: pixel j of column k reads j + offsets[k]
// down it likewise, and destination columns outside get the fill; false
// for a band that does not fit the destination or offsets that do not
// match the source. `packed` runs the packed blends (PackedRowsNow).
template <typename T>
void ShearRow(T* to, int wd, const T* from, int ws, ShearOffset x, const T& fill, bool packed);
template <typename T>
bool ShearColumnsBy(const Bmp<T>& d, const Bmp<T>& s, const std::vector<ShearOffset>& offsets, int left, const T& fill);

// The blends behind the shears, on bytes: to[i] = ((256 - w) a[i] + w b[i]
// + 128) >> 8, with one weight for all (0..256) or a weight per byte. The
// packed twins give the same bytes.
void BlendRunPlain(uint8_t* to, const uint8_t* a, const uint8_t* b, int weight, int count);
void BlendRunPacked(uint8_t* to, const uint8_t* a, const uint8_t* b, int weight, int count);
void BlendEachPlain(uint8_t* to, const uint8_t* a, const uint8_t* b, const uint16_t* weights, int count);
void BlendEachPacked(uint8_t* to, const uint8_t* a, const uint8_t* b, const uint16_t* weights, int count);
