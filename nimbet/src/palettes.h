#pragma once
// The colour tables a written file gets.

#include <cstdint>
#include <vector>

#include "imagekit/image.h"
#include "win/types.h"

namespace nimbet {

// The table of a 1-bit (2 entries: white then black, or black then white)
// or 8-bit (a 256-step grey ramp, falling from 255 or rising from 0) image
// whose higher pixel values are the brighter when higherBrighter; the
// number of entries written.
uint16_t polarityTable(int bitsPerPixel, bool higherBrighter, RGBQUAD* table);

// The kit's palette of the first n entries of table.
std::vector<imagekit::Rgb> kitPalette(const RGBQUAD* table, uint16_t n);

} // namespace nimbet
