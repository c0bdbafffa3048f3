// Operations that rebuild the pixels whole: depth conversion, the negative,
// and refinement from another reading of the picture.

#include "dib_image.h"
#include "no_throw.h"
#include "pixels.h"

#include <pexlo/xdib.h>
#include <pexlo/ximxs_invertor.h>

#include <array>
#include <vector>

namespace {

// The palette a converted image gets: black to white in 2^bits steps, none
// for 24 bits.
std::vector<RGBQUAD> GreyLevels(int32_t bits) { return pexlo::ToRgbQuads(imagekit::greyPalette(bits)); }

// The results are indexes into the palette of GreyLevels, where a higher index is a lighter grey.
// At 24 bits the colour itself is kept.
uint32_t ConvertedValue(RGBQUAD color, int32_t bits, int threshold)
{
    const int grey = pexlo::Luminance(color);
    switch (bits) {
    // With a threshold of 128, grey 127 turns black and 128 turns white.
    case 1: return grey < threshold ? 0u : 1u;
    // Scales 0..255 to 0..15 with rounding: grey 128 gives (1920 + 127) / 255 = 8, and 255 gives
    // 15.
    case 4: return static_cast<uint32_t>((grey * 15 + 127) / 255);
    case 8: return static_cast<uint32_t>(grey);
    default: return pexlo::ValueOfColor(color, 24, {});
    }
}

} // namespace

bool XDib::Convert(int32_t bitsPerPixel, int32_t threshold, int32_t /*reserved*/)
{
    const bool depthKnown = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 24;
    if (!IsLoaded() || !depthKnown || threshold < 0 || threshold > 255)
        return false;
    // A threshold of 0 selects the middle, 128. The value matters only for a target of 1 bit.
    const int level = threshold == 0 ? 128 : threshold;
    pexlo::DibShape shape = api_.GetShape();
    const int32_t from = shape.bitsPerPixel;
    shape.bitsPerPixel = bitsPerPixel;
    XDib built;
    if (!pexlo::NoThrow(false, [&] { return built.Create(shape, GreyLevels(bitsPerPixel)); }))
        return false;
    // A view into the present block, which must stay in place until the last pixel is converted;
    // the swap therefore comes at the end.
    const auto palette = api_.GetColors();
    const auto convert = [&](uint32_t value) {
        return ConvertedValue(pexlo::ColorOfValue(value, from, palette), bitsPerPixel, level);
    };
    // An indexed pixel has at most 256 values: each is converted once, not
    // once a pixel.
    const bool indexed = from == 1 || from == 4 || from == 8;
    std::array<uint32_t, 256> byIndex{};
    if (indexed)
        for (uint32_t value = 0; value < (1u << from); ++value)
            byIndex[value] = convert(value);
    for (int32_t y = 0; y < shape.height; ++y) {
        const uint8_t* in = api_.GetLine(y);
        uint8_t* out = built.api_.GetLine(y);
        for (int32_t x = 0; x < shape.width; ++x) {
            const uint32_t value = pexlo::PixelAt(in, x, from);
            pexlo::SetPixelAt(out, x, bitsPerPixel, indexed ? byIndex[value] : convert(value));
        }
    }
    return Replace(built);
}

// The negative is read from this bitmap row by row while `built` is filled, so the original must
// remain untouched until Replace.
bool XDib::Invert()
{
    if (!IsLoaded())
        return false;
    XImxsInvertor negative(*this);
    XDib built;
    return built.Load(negative) && Replace(built);
}

bool XDib::Refine(IImxs& source)
{
    XDib built;
    if (!IsLoaded() || !built.Load(source))
        return false;
    const pexlo::DibShape mine = api_.GetShape();
    const pexlo::DibShape theirs = built.api_.GetShape();
    // Another size or depth is refused, and this bitmap then stays as it was.
    if (mine.width != theirs.width || mine.height != theirs.height || mine.bitsPerPixel != theirs.bitsPerPixel)
        return false;
    // If either resolution is missing from the new reading, both are taken from the present
    // bitmap, so that the pair stays consistent.
    if (theirs.xDpi == 0 || theirs.yDpi == 0)
        built.api_.SetResolution(mine.xDpi, mine.yDpi);
    return Replace(built);
}
