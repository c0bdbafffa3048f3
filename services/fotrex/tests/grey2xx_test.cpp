// What GetBlock delivers: the zone or the whole image, top or bottom row
// first, as grey bytes or thresholded bits.

#include <gmock/gmock.h>

#include "fotrex_testing.h"

namespace {

using fotrex_testing::Fill;
using fotrex_testing::FotrexTest;
using ::testing::ElementsAreArray;

// 10 x 3 grey: row y, column x holds 10 * y + x * 20 (capped at 255).
void Ramp(TGrey2xx& image)
{
    // The cap is not reached here: the largest value is 10 * 2 + 20 * 9 = 200, so every pixel
    // keeps the plain formula.
    std::vector<int> values;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            values.push_back(std::min(255, 10 * y + 20 * x));
    Fill(image, 10, 3, 8, values);
}

TEST_F(FotrexTest, GetBlockDeliversTheAreaInTheAskedForm)
{
    struct Case {
        const char* name;
        bool zone;           // (2, 1) .. (5, 2)
        bool bottomUp;
        int threshold;       // -1: grey
        int first, count;
        uint16_t stride;
        int rows;
        // Expected output including row padding; 0xEE marks bytes GetBlock must leave alone.
        std::vector<uint8_t> bytes;
    };
    // With threshold 95, row 0 (0, 20, 40, 60, 80, 100, ...) turns white from x = 5, giving bits
    // 00000111 11 or 0x07, 0xC0; row 2 starts at 20 and turns white from x = 4, giving 0x0F, 0xC0.
    // The padded case asks for 5 rows but the zone has 2, so 2 come back, each with 4 pixels and 2
    // untouched bytes.
    const Case cases[] = {
        {"whole image, grey, top first", false, false, -1, 0, 3, 10, 3,
         {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 10, 30, 50, 70, 90, 110, 130, 150, 170, 190,
          20, 40, 60, 80, 100, 120, 140, 160, 180, 200}},
        {"zone, grey, bottom first, padded rows", true, true, -1, 0, 5, 6, 2,
         {60, 80, 100, 120, 0xEE, 0xEE, 50, 70, 90, 110, 0xEE, 0xEE}},
        {"zone, from its second row", true, false, -1, 1, 4, 4, 1, {60, 80, 100, 120}},
        {"whole image, bits above 95 white", false, false, 95, 0, 3, 2, 3,
         {0x07, 0xC0, 0x07, 0xC0, 0x0F, 0xC0}},
        {"a row too narrow for the pixels", false, false, -1, 0, 3, 9, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGrey2xx image;
        Ramp(image);
        if (c.zone) {
            ASSERT_EQ(image.SetZone(IRect(2, 1, 5, 2)), 1);
        }
        image.SetOutLineIndex(c.bottomUp);
        if (c.threshold >= 0)
            image.BWPorOut(short(c.threshold));
        else
            image.GreyOut();
        // The extra 8 bytes give the empty case a real buffer too; they are cut off again before
        // the comparison.
        std::vector<uint8_t> out(c.bytes.size() + 8, 0xEE);
        EXPECT_EQ(image.GetBlock(out.data(), c.first, c.count, c.stride), c.rows);
        out.resize(c.bytes.size());
        EXPECT_THAT(out, ElementsAreArray(c.bytes));
    }
}

TEST_F(FotrexTest, OneBitImagesDeliverTheirBitsOrGreys)
{
    TGrey2xx mono;
    Fill(mono, 11, 1, 1, {1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1});
    // The zone covers pixels 3 to 10, which are 1 0 0 1 0 1 1 1, so its first pixel has to move to
    // the top bit of the output byte.
    ASSERT_EQ(mono.SetZone(IRect(3, 0, 10, 0)), 1);  // starts inside a byte
    uint8_t bits[2] = {};
    mono.BWPorOut(127);
    ASSERT_EQ(mono.GetBlock(bits, 0, 1, 2), 1);
    EXPECT_THAT(bits, ElementsAreArray({0b10010111, 0}));

    uint8_t greys[8] = {};
    mono.GreyOut();
    ASSERT_EQ(mono.GetBlock(greys, 0, 1, 8), 1);
    EXPECT_THAT(greys, ElementsAreArray({255, 0, 0, 255, 0, 255, 255, 255}));
}

TEST_F(FotrexTest, ZonesAreCutToTheImageAndSwitchedOff)
{
    TGrey2xx image;
    Ramp(image);
    IRect zone;
    EXPECT_EQ(image.GetZone(zone), 0);
    // The 10 x 3 image cuts columns -5 .. 3 to 0 .. 3 and rows 2 .. 9 to row 2 alone.
    ASSERT_EQ(image.SetZone(IRect(-5, 2, 3, 9)), 1);
    ASSERT_EQ(image.GetZone(zone), 1);
    EXPECT_TRUE(zone == IRect(0, 2, 3, 2));
    // Switching the zone off only hides it: Area falls back to the full image, and switching it on
    // again brings back the same rectangle.
    image.EnableZone(0);
    EXPECT_EQ(image.GetZone(zone), 0);
    EXPECT_TRUE(image.Area() == image.GetFullRect());
    image.EnableZone(1);
    EXPECT_TRUE(image.Area() == IRect(0, 2, 3, 2));
    // Columns 20 .. 30 miss the image altogether, so the zone is refused, and the earlier one is
    // no longer in force either.
    EXPECT_EQ(image.SetZone(IRect(20, 0, 30, 2)), 0);
    EXPECT_EQ(image.GetZone(zone), 0);
}

} // namespace
