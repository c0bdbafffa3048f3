// The dark runs of a packed line against a bit-by-bit reading of it.

#include "runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using Runs = std::vector<std::pair<int32_t, int32_t>>;

Runs BitByBit(const std::vector<uint8_t>& line, uint32_t shift, int32_t width, bool invert)
{
    const auto dark = [&](int32_t x) {
        const uint32_t bit = shift + uint32_t(x);
        return bool((line[bit / 8] >> (7 - bit % 8)) & 1) != invert;
    };
    Runs runs;
    for (int32_t x = 0; x < width; ++x)
        if (dark(x)) {
            const int32_t first = x;
            while (x + 1 < width && dark(x + 1))
                ++x;
            runs.emplace_back(first, x);
        }
    return runs;
}

Runs Read(telvar::DarkRunReader& reader, const std::vector<uint8_t>& line, uint32_t shift, int32_t width,
          bool invert)
{
    Runs runs;
    reader.Read(line.data(), line.size(), shift, width, invert,
                [&](int32_t first, int32_t last) { runs.emplace_back(first, last); });
    return runs;
}

TEST(TelvarRuns, RunsAcrossWordsAndAtTheLineEnds)
{
    // Dark from pixel 60 to 70 (across the first word's end) and the last
    // three pixels of 130, the line starting 3 bits into its bytes; bits
    // outside the pixels are set, so that they would show as runs if read.
    const uint32_t shift = 3;
    const int32_t width = 130;
    std::vector<uint8_t> line((shift + width + 7) / 8 + 1, 0);
    const auto set = [&](uint32_t bit) { line[bit / 8] |= uint8_t(0x80 >> (bit % 8)); };
    for (uint32_t bit = 0; bit < shift; ++bit)
        set(bit);
    for (uint32_t bit = shift + width; bit < line.size() * 8; ++bit)
        set(bit);
    for (int32_t x : {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 127, 128, 129})
        set(shift + uint32_t(x));
    telvar::DarkRunReader reader;
    EXPECT_EQ(Read(reader, line, shift, width, false), (Runs{{60, 70}, {127, 129}}));
    // Inverted, the light pixels are the runs; the bits outside stay out.
    EXPECT_EQ(Read(reader, line, shift, width, true), (Runs{{0, 59}, {71, 126}}));
    EXPECT_TRUE(Read(reader, line, shift, 0, false).empty());
}

TEST(TelvarRuns, RandomLinesReadAsBitByBit)
{
    struct Case {
        uint32_t shift;
        int32_t width;
        int darkInSixteen; // how dark the line is
    };
    const Case cases[] = {{0, 1, 8}, {0, 8, 8}, {5, 13, 8}, {0, 64, 15}, {7, 64, 1}, {0, 65, 8},
                          {1, 127, 12}, {4, 200, 2}, {0, 1000, 8}, {6, 999, 15}};
    telvar::DarkRunReader reader; // reused, as for the lines of a page
    uint32_t state = 99;
    for (const Case& c : cases)
        for (const bool invert : {false, true}) {
            std::vector<uint8_t> line((c.shift + uint32_t(c.width) + 7) / 8);
            for (int32_t bit = 0; bit < int32_t(line.size()) * 8; ++bit) {
                state = state * 1103515245 + 12345;
                if (int(state >> 28) < c.darkInSixteen)
                    line[size_t(bit) / 8] |= uint8_t(0x80 >> (bit % 8));
            }
            SCOPED_TRACE(::testing::Message() << "shift " << c.shift << " width " << c.width << " invert " << invert);
            EXPECT_EQ(Read(reader, line, c.shift, c.width, invert), BitByBit(line, c.shift, c.width, invert));
        }
}

} // namespace
