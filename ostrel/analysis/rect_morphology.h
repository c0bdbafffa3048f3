#pragma once
// Erosion and dilation of a zone by a rectangle of (2 dx + 1) x (2 dy + 1)
// pixels, and the opening and closing made of them, for 1-bit, grey and
// colour views.
//
// Every output pixel is the minimum (erosion) or maximum (dilation) of the
// source pixels under the rectangle centred on it, the rectangle clipped to
// the zone: pixels outside the zone take no part. Grey bytes and each colour
// channel compare as unsigned values; 1-bit pixels (set = white) combine by
// AND and OR, so erosion grows black. The cost per pixel does not depend on
// the radii.
//
// Results, nothing written where false:
// - false for a negative radius or both radii 0;
// - false when the destination is narrower or lower than the source, or
//   working storage cannot be had;
// - 1-bit: false unless the zone width is a multiple of 8 and both views
//   start on a byte boundary.
// Only the destination's pixels under the source's width and height are
// written. The destination may be the source (the same view, not another
// one over overlapping rows). When dy > 0 the column pass
// runs first; should the row pass then fail for lack of memory, the
// destination holds the column pass's result.
//
// Open is erode then dilate in place on the destination, close the reverse;
// neither runs its second step when the first fails.

#include "core/bmp.h"

// The operation tags of the morphology template.
struct TplErode {};
struct TplDilate {};

bool BmpErode(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int dx, int dy);
bool BmpErode(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, int dx, int dy);
bool BmpErode(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int dx, int dy);

bool BmpDilate(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int dx, int dy);
bool BmpDilate(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, int dx, int dy);
bool BmpDilate(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int dx, int dy);

bool BmpOpen(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int dx, int dy);
bool BmpOpen(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, int dx, int dy);
bool BmpOpen(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int dx, int dy);

bool BmpClose(const Bmp<BitPixel>& out, const Bmp<BitPixel>& in, int dx, int dy);
bool BmpClose(const Bmp<unsigned char>& out, const Bmp<unsigned char>& in, int dx, int dy);
bool BmpClose(const Bmp<Rgb<unsigned char>>& out, const Bmp<Rgb<unsigned char>>& in, int dx, int dy);
