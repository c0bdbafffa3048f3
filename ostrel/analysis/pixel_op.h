#pragma once
// Two images of equal size combined pixel by pixel into a third.

#include "core/bmp.h"

// out = a (oper) b, byte by byte over the operands' size, a colour pixel
// being three bytes and a 1-bit byte eight pixels:
//
//   oper  grey and colour bytes      1-bit bytes (set = white)
//   0     min(a, b)                  a AND b
//   1     max(a, b)                  a OR b
//   2     a + b, at most 255         a OR b
//   3     a + b - 255, at least 0    a AND b
//   4     a - b, at least 0          a AND NOT b
//   5     a - b + 255, at most 255   a OR NOT b
//
// False, with nothing written, when a and b differ in size, when out is
// narrower or lower than they are, or when oper lies outside 0..5 (then true
// for operands without rows). 1-bit rows are combined as whole bytes from
// the byte that holds the zone's first column, its bit offset not applied;
// a 1-bit width that is not a multiple of 8 is refused. out may be a or b.
bool BmpPixelOp(const Bmp<BitPixel>& out, const Bmp<BitPixel>& a, const Bmp<BitPixel>& b, int oper);
bool BmpPixelOp(const Bmp<unsigned char>& out, const Bmp<unsigned char>& a, const Bmp<unsigned char>& b,
                int oper);
bool BmpPixelOp(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& a,
                const Bmp<Rgb<unsigned char>>& b, int oper);
