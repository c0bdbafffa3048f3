// What the built-in readers are made for, by kind.

#include "rate_range.h"

#include <cmath>

namespace rate {

namespace {

using barpages::Kind;

std::string Pdf417Outside(const barpages::PageSpec& spec, const barpages::Truth& truth, double f)
{
    const double module = truth.modulePixels / f, row = spec.pdfRowHeight * truth.modulePixels / f;
    if (module < 1.5 || module > 7)
        return "module " + std::to_string(std::lround(module * 10) / 10.0).substr(0, 4) + " px";
    if (row < 4 || row > 13)
        return "rows " + std::to_string(std::lround(row)) + " px";
    // The start and stop bars run the symbol's height; the extractor's run
    // before recognition keeps bars of 70f pixels and more.
    if (truth.rows * row <= 40)
        return "bars not over 40f px";
    if (truth.rows * row < 70)
        return "bars under 70f px";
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

std::string AztecOutside(const barpages::PageSpec& spec, const barpages::Truth& truth, double f)
{
    if (spec.aztecCompact)
        return "compact";
    if (spec.rotationDegrees != 0)
        return "not upright";
    if (truth.columns < 67 || truth.columns > 147)
        return "layers outside 12-31";
    // The bull's-eye's squares run from 3 to 13 modules a side.
    const double smallest = std::round(3 * f) + 1, largest = 9 * std::round(20 * f) + 9;
    if (3 * truth.modulePixels < smallest || 13 * truth.modulePixels > largest)
        return "ring sides";
    if (truth.columns * truth.modulePixels <= largest)
        return "side within ring limit";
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
