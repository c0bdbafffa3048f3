#pragma once
// The barcode page reader side of the image source.

#include <cstdint>

namespace morvane {

// Ends the page reader's reading: the producer's close result, 1 when
// nothing was open or the producer has no close.
int16_t CloseBarSource();

} // namespace morvane
