#pragma once
// The colour tables a written file gets, and the one conversion of a colour
// entry between the callers' tables and the kit's palettes.

#include <cstdint>
#include <vector>

#include "imagekit/image.h"
#include "win/types.h"

namespace nimbet {

// One colour entry between the caller's tables and the kit's palettes; the
// reserved byte is always written 0.
constexpr RGBQUAD toQuad(const imagekit::Rgb& c) { return RGBQUAD{c.blue, c.green, c.red, 0}; }
constexpr imagekit::Rgb toRgb(const RGBQUAD& q) { return imagekit::Rgb{q.rgbBlue, q.rgbGreen, q.rgbRed, 0}; }

// The table of a 1-bit (2 entries: white then black, or black then white)
// or 8-bit (a 256-step grey ramp, falling from 255 or rising from 0) image
// whose higher pixel values are the brighter when higherBrighter; the
// number of entries written.
uint16_t polarityTable(int bitsPerPixel, bool higherBrighter, RGBQUAD* table);

// The kit's palette of the first n entries of table.
std::vector<imagekit::Rgb> kitPalette(const RGBQUAD* table, uint16_t n);

} // namespace nimbet
