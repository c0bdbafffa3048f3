#pragma once
// A page and its coarser copies, each a third the size of the one before,
// as zxing-cpp would build them itself: a photo's symbol that the full page
// does not read (edges blurred, or blocky from enlarging) often reads a
// layer down. Each layer is read on its own, so that zxing-cpp never
// compares the symbols of two layers (see symbols.cpp).

#include "grey_page.h"

#include <functional>

namespace quillan {

// Calls read with the page, then with each coarser layer while the last one
// is longer than 500 pixels: each layer with how many page pixels one of its
// pixels spans (1, 3, 9 ...).
void ForEachLayer(const GreyPage& page, const std::function<void(const GreyPage& layer, int scale)>& read);

} // namespace quillan
