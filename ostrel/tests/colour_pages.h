#pragma once
// The synthetic page in colour (black print, blue pen strokes, a red stamp)
// and over a dot screen of period 30, with the print's truth mask, each made
// once per test program when first asked for, on a page of 1240 x 1200
// pixels at 300 dpi (a fifth of an A4 sheet) to keep the sanitizer runs
// short.

#include "support/dib_pixels.h"

namespace ostrel_testing {

const DibInfo& ColourPage();  // 24 bits
const DibInfo& LatticePage(); // 8 bits
const DibInfo& ColourTruth(); // 1 bit, clear where the print is

} // namespace ostrel_testing
