// What the built-in readers are made for, by kind.

#include "tests/rate/rate_range.h"

#include <cmath>
#include <cstdio>

namespace rate {

namespace {

using barpages::Kind;

std::string Pixels(double pixels)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f px", pixels);
    return text;
}

// The README's range: modules of 2 to 7 pixels at 300 dpi, scaled with the
// resolution. The module grid looks for the codeword period between 17 x
// round(1.5f) and 17 x round(7f) pixels: that range at 300 dpi, a little
// wider at the others.
std::string Pdf417Outside(const barpages::PageSpec& spec, const barpages::Truth& truth, double f)
{
    const double module = truth.modulePixels / f, row = spec.pdfRowHeight * truth.modulePixels / f;
    if (module < 2 || module > 7)
        return "module " + Pixels(module);
    if (row < 4 || row > 13)
        return "rows " + std::to_string(std::lround(row)) + " px";
    // The start and stop bars run the symbol's height; the extractor's run
    // before recognition keeps bars of 70f pixels and more.
    if (truth.rows * row <= 40)
        return "bars not over 40f px";
    if (truth.rows * row < 70)
        return "bars under 70f px";
    // The locator cuts the rows from the start pattern's last bar to 10
    // pixels past the stop pattern's first (32 modules short of the symbol)
    // out of the page, turned upright by the skew: 10 pixels above and below
    // the patterns and as many more as the turn moves the far end, all
    // within the page. The page has as much room below the symbol as above.
    // The locator turns by the skew it measures on the patterns, which may
    // come out a unit smaller than the page's: a page a few pixels short of
    // room may still be read.
    const double width = std::hypot(truth.corners[3].x - truth.corners[0].x, truth.corners[3].y - truth.corners[0].y);
    const int needed = 10 + int((width - 32 * truth.modulePixels + 10) * std::abs(truth.skew) / 1024 + 0.5);
    if (truth.box.top < needed)
        return "room under " + std::to_string(needed) + " px";
    // The README's limit: as many codeword errors as rows are not read.
    if (spec.damagedCodewords.size() >= size_t(truth.rows))
        return std::to_string(spec.damagedCodewords.size()) + " codewords spoiled";
    return {};
}

std::string LinearOutside(const barpages::PageSpec& spec, const barpages::Truth& truth, double f)
{
    if (spec.barHeightMm / 25.4 * spec.dpi <= 40 * f)
        return "bars not over 40f px";
    if ((truth.elements.size() + 1) / 2 <= 8)
        return "8 bars or fewer";
    if (TwoWidths(spec.kind) && (spec.wideRatio - 1) * truth.modulePixels < 4)
        return "wide-narrow under 4 px";
    if (std::abs(std::tan(spec.rotationDegrees * M_PI / 180)) >= 0.2)
        return "slant 0.2 or more";
    return {};
}

// The finder keeps a dark component's box as a ring of the bull's-eye when
// its sides, counted from the first pixel to the last (one less than the
// pixels covered), exceed round(3f) + 1 and stay below 9 x round(20f) + 9.
// It needs the dark centre, the ring of 5 and the ring of 9 modules; the
// ring of 13 joins the orientation marks. A module of m pixels blackens
// floor(m) or floor(m) + 1 of them, as it falls on the pixel grid, so the
// centre's box may be as narrow as floor(m) - 1 (the pages show it: 4.7 px
// gives boxes of 3 and 4 as the symbol moves by a module). A page is in
// range only when that narrowest box is kept.
std::string AztecOutside(const barpages::PageSpec& spec, const barpages::Truth& truth, double f)
{
    if (spec.aztecCompact)
        return "compact";
    if (spec.rotationDegrees != 0)
        return "not upright";
    if (truth.columns < 67 || truth.columns > 147)
        return "layers outside 12-31";
    const double module = truth.modulePixels + spec.growthPixels;
    const int smallest = int(std::lround(3 * f)) + 1, largest = 9 * int(std::lround(20 * f)) + 9;
    // A whole number of pixels given in millimetres comes back a hair short.
    const int centreBox = int(std::floor(module + 1e-6)) - 1;
    if (centreBox <= smallest)
        return "centre box " + std::to_string(centreBox) + " px, not over " + std::to_string(smallest);
    // The symbol's own box, which must exceed the largest ring, then does:
    // it is 67 modules or more.
    if (9 * module + 1 >= largest)
        return "ring of 9 " + Pixels(9 * module);
    return {};
}

} // namespace

bool TwoWidths(Kind kind)
{
    return kind == Kind::Codabar || kind == Kind::Code39 || kind == Kind::Interleaved2of5
        || kind == Kind::Industrial2of5;
}

std::string OutsideRange(const barpages::PageSpec& spec, const barpages::Truth& truth)
{
    const double f = spec.dpi / 300.0;
    if (spec.kind == Kind::Pdf417)
        return Pdf417Outside(spec, truth, f);
    if (spec.kind == Kind::Aztec)
        return AztecOutside(spec, truth, f);
    return LinearOutside(spec, truth, f);
}

} // namespace rate
