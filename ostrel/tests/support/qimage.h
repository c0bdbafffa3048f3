#pragma once
// Bitmaps to and from QImage, pixel by pixel through the brute-force reader.
//   1 bit  <-> Format_Mono (index 0 black, 1 white)
//   8 bits <-> Format_Grayscale8
//   24 bits <-> Format_BGR888 (the bitmap's own byte order)
//   32 bits <-> Format_ARGB32 (the word as it stands)
// Resolutions travel as dots per metre.

#include <QImage>

#include "support/dib_pixels.h"

namespace ostrel_testing {

QImage ToQImage(const DibInfo& dib);

// Null for a format other than the four above.
DibPtr FromQImage(const QImage& image, bool topDown);

} // namespace ostrel_testing
