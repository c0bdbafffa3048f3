#pragma once
// Small bitmaps for the tests, built pixel by pixel through the public API.

#include <pexlo/xdib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pexlo_test {

inline RGBQUAD Quad(uint8_t red, uint8_t green, uint8_t blue) { return RGBQUAD{blue, green, red, 0}; }

inline const std::vector<RGBQUAD> kBlackWhite{Quad(0, 0, 0), Quad(255, 255, 255)};
inline const std::vector<RGBQUAD> kWhiteBlack{Quad(255, 255, 255), Quad(0, 0, 0)};

// Raw pixel values (palette indices, 0xRRGGBB for 24 bits), row by row from the top.
struct Grid {
    int32_t width;
    int32_t height;
    std::vector<uint32_t> values;
};

// Fills `dib` with the grid; the grid's values are written through the raw area calls.
inline void Fill(XDib& dib, const Grid& grid, int32_t bits, const std::vector<RGBQUAD>& palette = {},
                 uint16_t dpi = 0)
{
    ASSERT_TRUE(dib.Create(pexlo::DibShape{grid.width, grid.height, bits, dpi, dpi}, palette));
    for (int32_t y = 0; y < grid.height; ++y) {
        uint8_t* line = dib.API().GetLine(y);
        for (int32_t x = 0; x < grid.width; ++x) {
            const uint32_t v = grid.values[static_cast<std::size_t>(y * grid.width + x)];
            switch (bits) {
            case 1: line[x / 8] = static_cast<uint8_t>(line[x / 8] | (v & 1) << (7 - x % 8)); break;
            case 4: line[x / 2] = static_cast<uint8_t>(line[x / 2] | (v & 15) << (x % 2 ? 0 : 4)); break;
            case 8: line[x] = static_cast<uint8_t>(v); break;
            default:
                line[3 * x] = static_cast<uint8_t>(v);
                line[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                line[3 * x + 2] = static_cast<uint8_t>(v >> 16);
            }
        }
    }
}

// The raw values back, through the public pixel call (rgbReserved is the
// index for palette images).
inline Grid Values(const XDib& dib)
{
    Grid grid{dib.API().GetWidth(), dib.API().GetHeight(), {}};
    const bool palette = dib.API().GetBitsPerPixel() != 24;
    for (int32_t y = 0; y < grid.height; ++y)
        for (int32_t x = 0; x < grid.width; ++x) {
            RGBQUAD c{};
            EXPECT_TRUE(dib.GetPixel(POINT{x, y}, c));
            grid.values.push_back(palette ? c.rgbReserved : uint32_t{c.rgbRed} << 16 | uint32_t{c.rgbGreen} << 8 | c.rgbBlue);
        }
    return grid;
}

// A grid whose values are their own positions: 10 * y + x.
inline Grid Positions(int32_t width, int32_t height)
{
    Grid grid{width, height, {}};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            grid.values.push_back(static_cast<uint32_t>(10 * y + x));
    return grid;
}

inline std::vector<RGBQUAD> Greys(int32_t bits)
{
    std::vector<RGBQUAD> palette;
    const int count = 1 << bits;
    for (int i = 0; i < count; ++i) {
        const auto level = static_cast<uint8_t>(i * 255 / (count - 1));
        palette.push_back(Quad(level, level, level));
    }
    return palette;
}

} // namespace pexlo_test
