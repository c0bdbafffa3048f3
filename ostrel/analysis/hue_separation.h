#pragma once
// Separation of the two dominant ink hues of a colour image.

#include "core/bmp.h"

// Finds the two dominant ink hues (peaks at least 4 bins of 256 apart in the
// chroma-weighted hue histogram) and the dominant chroma of each, makes a
// colour of each, and writes into out2 (when given, its width and height)
// 255 minus each pixel's ink share of the first colour. The colour and out1
// are not used: out1 stays as the caller made it. False, nothing written,
// when the two colours and the grey axis are no basis, or without memory.
bool RgbSeparateHueChroma(const Bmp<Rgb<unsigned char>>& in, const Rgb<unsigned char>& colour,
                          const Bmp<unsigned char>* out1, const Bmp<unsigned char>* out2);
