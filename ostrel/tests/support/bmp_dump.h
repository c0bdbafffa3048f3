#pragma once
// A bitmap as the bytes of a .bmp file: the 14-byte file header followed by
// the header, palette and pixel bits of the block as they stand.

#include <string>

#include "ostrel/dib_info.h"

namespace ostrel_testing {

std::string BmpDump(const DibInfo& dib);

} // namespace ostrel_testing
