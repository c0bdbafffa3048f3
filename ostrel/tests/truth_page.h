#pragma once
// The A4 truth mask of the synthetic page as a 1-bit bitmap (set = white),
// and the page's grey scan, each made once per test program. A GUI
// application is made for the page maker when the program has none.

#include "support/dib_pixels.h"

namespace ostrel_testing {

const DibInfo& TruthPage();
const DibInfo& GreyPage();

} // namespace ostrel_testing
