#pragma once
// Helpers shared by the kit's tests: the patterns the fixture scripts draw,
// running the fixture scripts and outside tools, and building images through
// the kit's own API.

#include <engine_testing/scratch_dir.h>
#include <engine_testing/tool_run.h>
#include <imagekit/imagekit.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace imagekit_test {

using imagekit::Image;
using imagekit::Rgb;

// The patterns of tests/fixtures/make_bmp.py.
inline Rgb patternColour(int i)
{
    return imagekit::rgb(static_cast<uint8_t>(i * 17 % 256), static_cast<uint8_t>(i * 31 % 256),
                         static_cast<uint8_t>(255 - i * 7 % 256));
}
inline int patternIndex(int x, int y, int colours) { return (x + 3 * y) % colours; }
inline Rgb patternRgb(int x, int y)
{
    return imagekit::rgb(static_cast<uint8_t>(x * 19 % 256), static_cast<uint8_t>(y * 23 % 256),
                         static_cast<uint8_t>((x + y) * 29 % 256));
}

inline std::string fixtureScript(const std::string& name)
{
    return std::string(IMAGEKIT_TEST_DIR) + "/fixtures/" + name;
}

// Runs a tool with its arguments, no shell between; a failure says how it
// ended and what the tool said.
inline ::testing::AssertionResult toolSucceeds(const std::vector<std::string>& argv)
{
    return engine_testing::succeeded(engine_testing::runTool(argv));
}

// Runs a script of tests/fixtures with python3: the folder it writes in,
// then what else it takes. The folder must hold something after it.
inline ::testing::AssertionResult makeFixtures(const std::string& script, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {fixtureScript(script)};
    argv.insert(argv.end(), args.begin(), args.end());
    return engine_testing::wrote(engine_testing::runPython(argv), {args.at(0)});
}

using engine_testing::toolOutput;

// The pixel at (x, y) as a colour, whatever the depth.
inline Rgb colourAt(const Image& image, int x, int y)
{
    auto row = image.row(y);
    switch (image.bitsPerPixel()) {
    case 1: return image.palette()[(row[x / 8] >> (7 - x % 8)) & 1];
    case 4: return image.palette()[(x % 2) ? row[x / 2] & 15 : row[x / 2] >> 4];
    case 8: return image.palette()[row[x]];
    default: return Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
    }
}

inline int indexAt(const Image& image, int x, int y)
{
    auto row = image.row(y);
    switch (image.bitsPerPixel()) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (x % 2) ? row[x / 2] & 15 : row[x / 2] >> 4;
    default: return row[x];
    }
}

// An image of the given depth filled with the script's patterns, palette included.
inline Image patternImage(int width, int height, int bits, uint16_t xDpi = 300, uint16_t yDpi = 200)
{
    auto made = Image::create(width, height, bits);
    EXPECT_TRUE(made.ok());
    Image image = std::move(made.value());
    image.setResolution(xDpi, yDpi);
    if (bits <= 8)
        for (std::size_t i = 0; i < image.palette().size(); ++i)
            image.palette()[i] = patternColour(static_cast<int>(i));
    for (int y = 0; y < height; ++y) {
        auto row = image.row(y);
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                const Rgb c = patternRgb(x, y);
                row[3 * x] = c.blue;
                row[3 * x + 1] = c.green;
                row[3 * x + 2] = c.red;
            } else {
                const int v = patternIndex(x, y, 1 << bits);
                if (bits == 1)
                    row[x / 8] |= static_cast<uint8_t>(v << (7 - x % 8));
                else if (bits == 4)
                    row[x / 2] |= static_cast<uint8_t>((x % 2) ? v : v << 4);
                else
                    row[x] = static_cast<uint8_t>(v);
            }
        }
    }
    return image;
}

// Same size, depth, palette, resolution and pixels (padding included).
inline void expectSameImage(const Image& actual, const Image& expected)
{
    ASSERT_FALSE(actual.empty());
    EXPECT_EQ(actual.header(), expected.header());
    ASSERT_EQ(actual.pixels().size(), expected.pixels().size());
    for (int y = 0; y < expected.height(); ++y) {
        auto a = actual.row(y);
        auto e = expected.row(y);
        ASSERT_TRUE(std::equal(a.begin(), a.end(), e.begin())) << "row " << y;
    }
}

} // namespace imagekit_test
