#pragma once
// Scanned pages made outside the project, turned by known angles with
// Leptonica, for the skew tests and the hand-run sweep over real pages.
// The truth of a turned page is the turn plus the page's own skew, read
// once by Leptonica's skew finder on the upright page.

#include <allheaders.h>

#include <memory>
#include <string>

#include "support/dib_pixels.h"

namespace ostrel_testing {

struct PixDeleter {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

// A page read as it stands when 1-bit or 8-bit, a colour page as its
// luminance; null when it cannot be read.
PixPtr ReadPage(const std::string& path);

// The skew Leptonica's skew finder reads on a page, in degrees and in our
// sense (positive: lines go down to the right; Leptonica counts the other
// way round), on the page as it stands when 1-bit and at level 128 when
// grey; NaN when it finds none.
double LeptonicaSkew(PIX* page);

// The page turned by `degrees` in our sense, white brought in at the
// corners: 1-bit pages by shears, grey ones by area mapping.
PixPtr TurnPage(PIX* page, double degrees);

// A 1-bit or grey page as a bitmap of its depth (Leptonica's 1-bit ON, its
// black, becomes our black).
DibPtr DibOfPage(PIX* page);

} // namespace ostrel_testing
