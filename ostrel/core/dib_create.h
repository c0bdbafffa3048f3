#pragma once
// Creation of bitmaps inside the library.

#include "ostrel/dib_info.h"
#include "ostrel/ostrel.h"

#include <memory>

// A new zeroed bitmap with the width, signed height and resolution of
// `like`, which the caller has checked, in `bits` bits per pixel: what the
// workers mean by "a new bitmap like this one". Null on failure.
DibInfo* CreateLike(const DibInfo& like, int bits);

// DibCreate without zeroing the pixel bytes, for a caller that writes every
// one of them, row padding included, before handing the bitmap out.
DibInfo* CreateForOverwrite(int width, int height, int xPelsPerMeter, int yPelsPerMeter, int bitsPerPixel);

// A bitmap the library made, freed unless released to the caller.
struct DibFreer {
    void operator()(DibInfo* dib) const { DibFree(dib); }
};
using OwnedDib = std::unique_ptr<DibInfo, DibFreer>;
