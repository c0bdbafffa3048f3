#pragma once
// Maps of local gradient magnitude, 8 bits a cell.
//
// The plain map gives each pixel the magnitude of its central differences.
// The doubled map covers the (2w + 1) x (2h + 1) grid where cell (2y + 1,
// 2x + 1) is pixel (y, x), a cell with one even coordinate the crack between
// two pixels and one with two even coordinates the corner where four meet;
// cracks weigh the step across them with the mean step along them, corners
// the two diagonal steps. Pixels outside the image repeat the border.
//
// A cell holds min(255, round(sqrt(S))), S the squared magnitude taken in
// double precision; for colour, S is the mean over the three channels.
// False, nothing written, unless the target has exactly the map's size.

#include "core/bmp.h"

bool GreyGradientMap(const Bmp<unsigned char>& target, const Bmp<unsigned char>& source, bool doubled);
bool RgbGradientMap(const Bmp<unsigned char>& target, const Bmp<Rgb<unsigned char>>& source, bool doubled);
