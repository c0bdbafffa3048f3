#include "palettes.h"

namespace nimbet {

namespace {

RGBQUAD grey(uint8_t level) { return RGBQUAD{level, level, level, 0}; }

} // namespace

uint16_t polarityTable(int bitsPerPixel, bool higherBrighter, RGBQUAD* table)
{
    const uint16_t n = bitsPerPixel == 1 ? 2 : bitsPerPixel == 8 ? 256 : 0;
    for (uint16_t i = 0; i < n; ++i) {
        const uint8_t level = uint8_t(i * 255 / (n - 1));
        table[i] = grey(higherBrighter ? level : uint8_t(255 - level));
    }
    return n;
}

std::vector<imagekit::Rgb> kitPalette(const RGBQUAD* table, uint16_t n)
{
    std::vector<imagekit::Rgb> palette(n);
    for (uint16_t i = 0; i < n; ++i)
        palette[i] = toRgb(table[i]);
    return palette;
}

} // namespace nimbet
