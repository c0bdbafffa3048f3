#pragma once
// Small colour and grey fixtures for the colour analysis tests: bitmaps
// filled pixel by pixel through the independent writer, and views on them.

#include <functional>
#include <vector>

#include "core/bmp.h"
#include "support/dib_pixels.h"

namespace ostrel_testing {

using Colour = Rgb<unsigned char>;
using RgbView = Bmp<Rgb<unsigned char>>;
using GreyView = Bmp<unsigned char>;

// A colour by its bytes in memory order.
inline Colour Bytes(int b0, int b1, int b2)
{
    return Colour(b2, b1, b0);
}

inline uint32_t PixelOf(const Colour& c)
{
    return c[0] | c[1] << 8 | c[2] << 16;
}

inline Colour ColourAt(const DibInfo& dib, int x, int y)
{
    const uint32_t p = GetPixel(dib, x, y);
    return Bytes(p & 255, p >> 8 & 255, p >> 16 & 255);
}

// A top-down bitmap whose pixel (x, y) is fill(x, y): a colour for 24 bits,
// a level for 8.
inline DibPtr ColourDib(int width, int height, const std::function<Colour(int, int)>& fill)
{
    DibPtr dib = MakeDib(width, -height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*dib, x, y, PixelOf(fill(x, y)));
    return dib;
}

inline DibPtr GreyDib(int width, int height, const std::function<int(int, int)>& fill)
{
    DibPtr dib = MakeDib(width, -height, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*dib, x, y, static_cast<uint32_t>(fill(x, y)));
    return dib;
}

// One row of the given colours.
inline DibPtr ColourRow(const std::vector<Colour>& colours)
{
    return ColourDib(static_cast<int>(colours.size()), 1, [&](int x, int) { return colours[x]; });
}

inline std::vector<int> GreyLevels(const DibInfo& dib)
{
    std::vector<int> levels;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            levels.push_back(static_cast<int>(GetPixel(dib, x, y)));
    return levels;
}

} // namespace ostrel_testing
