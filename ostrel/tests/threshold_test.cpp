// Threshold and weighted grey: the rules on small fixtures, the refusals,
// and the packed paths against their plain twins on random zones.

#include "core/threshold.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"
#include "twins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace ostrel_testing;

// The zone selects source pixels only. The target has no zone, so the zone's top left pixel lands
// at the target's pixel (0, 0).
bool Threshold(DibInfo& target, DibInfo& source, const tagRect32& zone, uint8_t level, bool invert)
{
    Bmp<unsigned char> from(&source);
    from.SetZone(&zone);
    return GreyThresholdToBw(Bmp<BitPixel>(&target), from, level, invert);
}

// Here both sides have a zone, and the top left pixel of one lands on the top left of the other.
// The zones may differ in size as long as the target's is large enough.
bool Weighted(DibInfo& target, const tagRect32& targetZone, DibInfo& source, const tagRect32& zone,
              const int16_t weights[3], int offset)
{
    Bmp<Rgb<unsigned char>> from(&source);
    from.SetZone(&zone);
    Bmp<unsigned char> to(&target);
    to.SetZone(&targetZone);
    return RgbWeightedToGrey(to, from, weights, offset);
}

// Row y of a 1-bit bitmap as bytes.
std::vector<uint8_t> RowOf(DibInfo& dib, int y, int bytes)
{
    const uint8_t* row = PixelByte(dib, 0, y);
    return {row, row + bytes};
}

TEST(GreyThresholdToBw, BlockTailAndLevelZero)
{
    // 33 pixels: one block of 32 and one plain pixel; the last byte keeps its
    // seven spare bits set.
    DibPtr source = MakeDib(33, 1, 8);
    // 127 and 128 lie on either side of level 128, so a comparison that is off by one changes the
    // row.
    for (int x = 0; x < 33; ++x)
        SetPixel(*source, x, 0, x == 32 || x % 3 == 0 ? 127 : 128); // black at 0, 3, 6, ..., 30 and 32
    const tagRect32 all{0, 0, 32, 0};
    struct Case {
        uint8_t level;
        bool invert;
        std::vector<uint8_t> want; // the row's 8 bytes: 5 written, 3 beyond
    };
    // A set bit is white. At level 128 the first byte has black pixels 0, 3 and 6, giving 01101101
    // = 0x6D. In the fifth byte only the top bit is a pixel: black gives 0x7F, white 0xFF, and
    // invert leaves the spare bits set. No value is below level 0, so that row is all white, while
    // at 255 both values are below and turn black.
    const Case cases[] = {
        {128, false, {0x6D, 0xB6, 0xDB, 0x6D, 0x7F, 0xAA, 0xAA, 0xAA}},
        {128, true, {0x92, 0x49, 0x24, 0x92, 0xFF, 0xAA, 0xAA, 0xAA}},
        {0, false, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA, 0xAA}},
        {0, true, {0x00, 0x00, 0x00, 0x00, 0x7F, 0xAA, 0xAA, 0xAA}},
        {255, false, {0x00, 0x00, 0x00, 0x00, 0x7F, 0xAA, 0xAA, 0xAA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << int(c.level) << ", invert " << c.invert);
        // A wider target: its bytes past (33 + 7) / 8 are not touched.
        DibPtr target = MakeDib(64, 2, 1);
        std::memset(PixelByte(*target, 0, 0), 0xAA, 8);
        // The source has a single row, so the target's second row must keep this pattern.
        std::memset(PixelByte(*target, 0, 1), 0x55, 8);
        // Cloned after the patterns are laid down, so that everything outside the wanted bytes is
        // expected unchanged.
        DibPtr expected = CloneDib(*target);
        std::memcpy(PixelByte(*expected, 0, 0), c.want.data(), 8);
        ExpectTwins(*target, *expected, true,
                    [&](DibInfo& t) { return Threshold(t, *source, all, c.level, c.invert); });
        EXPECT_EQ(RowOf(*expected, 0, 8), c.want);
    }
}

TEST(RgbWeightedToGrey, WeightsOffsetAndClamping)
{
    struct Case {
        int16_t weights[3];
        int offset;
        uint32_t pixel; // blue | green << 8 | red << 16
        uint8_t want;
    };
    // Weights run blue, green, red, like the pixel's bytes from the lowest up. In the last case
    // offset plus rounding exceeds INT32_MAX, but blue's 255 * -32768 brings the full sum back
    // into range, so wrapped 32-bit additions still end at the right value.
    const Case cases[] = {
        {{76, 150, 30}, 0, 0xFF0000, 30},             // (30 * 255 + 128) >> 8
        {{0, 0, -256}, 0, 0xFF0000, 0},               // negative, clamped
        {{85, 85, 85}, 0, 0x102030, 0x20},            // the plain mean: (85 * 96 + 128) >> 8
        {{85, 85, 85}, 200 * 256, 0x808080, 255},     // 127 + 200, clamped
        {{256, 0, 0}, -256, 0x000000, 0},             // (-256 + 128) >> 8 is -1
        {{256, 0, 0}, -128, 0x000000, 0},             // 0 >> 8
        {{256, 0, 0}, -129, 0x000001, 0},             // (256 - 1) >> 8
        {{-32768, 32767, 32767}, 0, 0xFFFF00, 255},   // 255 * 65534 + 128: far beyond
        {{-32768, 0, 0}, INT32_MAX - 100, 0x0000FF, 255}, // wraps as 32-bit sums do: (INT32_MAX - 8355940 + 28) >> 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weights " << c.weights[0] << ", " << c.weights[1] << ", "
                                        << c.weights[2] << ", offset " << c.offset);
        // 18 equal pixels: one packed block of 16 and two plain pixels.
        DibPtr source = MakeDib(18, -1, 24);
        // Columns 18 and 19 lie outside the zone and must stay as MakeDib left them.
        DibPtr target = MakeDib(20, 1, 8), expected = MakeDib(20, 1, 8);
        for (int x = 0; x < 18; ++x) {
            SetPixel(*source, x, 0, c.pixel);
            SetPixel(*expected, x, 0, c.want);
        }
        const tagRect32 all{0, 0, 17, 0};
        ExpectTwins(*target, *expected, true,
                    [&](DibInfo& t) { return Weighted(t, all, *source, all, c.weights, c.offset); });
    }
}

TEST(ThresholdAndWeightedGrey, RefuseASmallerTarget)
{
    Random random(4802);
    DibPtr grey = RandomDib(random, 40, 6, 8, false);
    DibPtr colour = RandomDib(random, 40, 6, 24, true);
    const tagRect32 zone{3, 1, 35, 4}; // 33 x 4
    const int16_t weights[3] = {85, 85, 85};
    // Each size falls short in one direction only: 32 x 10 lacks one column and 40 x 3 lacks one
    // row.
    for (const tagPoint32 size : {tagPoint32{32, 10}, tagPoint32{40, 3}}) {
        DibPtr bw = RandomDib(random, size.x, size.y, 1, false);
        // The target serves as its own expectation, since a refused call must leave it as it was.
        ExpectTwins(*bw, *bw, false, [&](DibInfo& t) { return Threshold(t, *grey, zone, 128, false); });
        DibPtr target = RandomDib(random, size.x, size.y, 8, false);
        // This zone covers the whole target, so it is the target's size that is too small.
        const tagRect32 all{0, 0, size.x - 1, size.y - 1};
        ExpectTwins(*target, *target, false,
                    [&](DibInfo& t) { return Weighted(t, all, *colour, zone, weights, 0); });
    }
}

TEST(GreyThresholdToBw, PackedRowsEqualPlainRowsOnRandomZones)
{
    Random random(4803);
    // With blocks of 32 pixels, widths 1 to 70 cover no block, one and two, each with and without
    // plain pixels after them.
    for (int width = 1; width <= 70; ++width) {
        for (const bool topDown : {false, true}) {
            const int height = RandomInt(random, 1, 4);
            // The extreme levels get fixed turns, as random bytes would seldom hit them: widths 7,
            // 14, 21 use 0 and widths 1, 8, 15 use 255.
            const uint8_t level = static_cast<uint8_t>(width % 7 == 0 ? 0 : width % 7 == 1 ? 255 : random());
            const bool invert = random() % 2 != 0;
            SCOPED_TRACE(testing::Message() << "width " << width << ", level " << int(level) << ", invert "
                                            << invert << ", top-down " << topDown);
            // The spare columns let the zone start away from column 0, so source rows are read
            // from varying byte positions.
            const int fullWidth = width + RandomInt(random, 0, 9), fullHeight = height + RandomInt(random, 0, 2);
            DibPtr source = RandomDib(random, fullWidth, fullHeight, 8, topDown);
            const int left = RandomInt(random, 0, fullWidth - width), top = RandomInt(random, 0, fullHeight - height);
            const tagRect32 zone{left, top, left + width - 1, top + height - 1};
            DibPtr target = RandomDib(random, width + RandomInt(random, 0, 40), height + RandomInt(random, 0, 2), 1,
                                      random() % 2 == 0);
            DibPtr expected = CloneDib(*target);
            for (int y = 0; y < height; ++y) {
                // Whole bytes are set first because the spare bits of the last one are written
                // too: width 33 sets 5 bytes, 7 bits more than it has pixels. Bytes beyond keep
                // the target's random content.
                std::memset(PixelByte(*expected, 0, y), 0xFF, static_cast<size_t>((width + 7) / 8));
                // A pixel is black when it is below the level, and invert swaps that: at level 128
                // the value 127 is black, or white when inverted.
                for (int x = 0; x < width; ++x)
                    if ((GetPixel(*source, left + x, top + y) < level) != invert)
                        SetPixel(*expected, x, y, 0);
            }
            ExpectTwins(*target, *expected, true,
                        [&](DibInfo& t) { return Threshold(t, *source, zone, level, invert); });
        }
    }
}

// The weighted sum in 64 bits, wrapped to 32 as the worker's sums are,
// floored by 256 and clamped.
uint8_t WeightedLevel(uint32_t pixel, const int16_t weights[3], int offset)
{
    // 128 is half of the divisor 256, so the later floor rounds to the nearest level.
    int64_t sum = int64_t{offset} + 128;
    // The shift binds tighter than the mask, so k = 0, 1, 2 picks blue, green, red. The three
    // products together stay within about 25 million, so only a large offset can take the sum out
    // of 32 bits.
    for (int k = 0; k < 3; ++k)
        sum += int64_t{weights[k]} * (pixel >> 8 * k & 255);
    // Going through uint32_t reduces the sum modulo 2^32 before it is read as signed.
    const auto wrapped = static_cast<int32_t>(static_cast<uint32_t>(sum));
    // A double holds any 32-bit value divided by 256 exactly, so floor gives the same result as an
    // arithmetic shift right by 8, also for negative sums.
    const auto level = static_cast<int64_t>(std::floor(wrapped / 256.0));
    return static_cast<uint8_t>(std::clamp<int64_t>(level, 0, 255));
}

TEST(RgbWeightedToGrey, PackedRowsEqualPlainRowsOnRandomZones)
{
    Random random(4804);
    for (int width = 1; width <= 70; ++width) {
        for (const bool topDown : {false, true}) {
            const int height = RandomInt(random, 1, 4);
            int16_t weights[3];
            // Odd widths use small weights, which leave more results between 0 and 255; even
            // widths use the full 16-bit range, where clamping dominates.
            for (int16_t& w : weights)
                w = static_cast<int16_t>(width % 2 ? RandomInt(random, -400, 400) : RandomInt(random, -32768, 32767));
            // Every fifth width takes any 32-bit offset, so that sums can wrap. The others stay
            // within 70000, about 273 grey levels either way.
            const int offset = width % 5 == 0 ? static_cast<int>(random()) : RandomInt(random, -70000, 70000);
            SCOPED_TRACE(testing::Message() << "width " << width << ", top-down " << topDown);
            const int fullWidth = width + RandomInt(random, 0, 9), fullHeight = height + RandomInt(random, 0, 2);
            DibPtr source = RandomDib(random, fullWidth, fullHeight, 24, topDown);
            const int left = RandomInt(random, 0, fullWidth - width), top = RandomInt(random, 0, fullHeight - height);
            const tagRect32 zone{left, top, left + width - 1, top + height - 1};
            DibPtr target = RandomDib(random, width + 5, height + 3, 8, random() % 2 == 0);
            // The zone starts at (2, 1) and is 3 columns wider and 2 rows taller than the source
            // zone. The surplus inside it, like the margin outside, must keep its random bytes.
            const tagRect32 targetZone{2, 1, width + 4, height + 2};
            DibPtr expected = CloneDib(*target);
            // Only the source zone's extent is filled in, shifted to the target zone's corner.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    SetPixel(*expected, 2 + x, 1 + y,
                             WeightedLevel(GetPixel(*source, left + x, top + y), weights, offset));
            ExpectTwins(*target, *expected, true,
                        [&](DibInfo& t) { return Weighted(t, targetZone, *source, zone, weights, offset); });
        }
    }
}

} // namespace
