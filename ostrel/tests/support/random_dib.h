#pragma once
// Seeded random bitmaps and zones: every byte of the pixel bits random,
// row padding included, so that code reading a pixel it should not shows.

#include <random>

#include <hh/geometry16.h>

#include "support/dib_pixels.h"

namespace ostrel_testing {

using Random = std::mt19937;

DibPtr RandomDib(Random& random, int width, int height, int bits, bool topDown);

// A zone of a width x height bitmap whose corners may lie up to `margin`
// pixels outside it; left <= right and top <= bottom.
tagRect32 RandomZone(Random& random, int width, int height, int margin = 2);

int RandomInt(Random& random, int low, int high); // low..high inclusive

} // namespace ostrel_testing
