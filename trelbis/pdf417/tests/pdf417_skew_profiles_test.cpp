// The skew search over turned row profiles.

#include "pdf417_skew_profiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Image {
    std::vector<uint8_t> bytes;
    GreyView view;
    Image(int width, int height) : bytes(size_t(width) * size_t(height), 255)
    {
        view = GreyView{bytes.data(), width, height, width, 8};
    }
    uint8_t& At(int x, int y) { return bytes[size_t(y) * size_t(view.width) + size_t(x)]; }
};

// Rows of 4 dark and 4 light pixels whose edges climb by `skew` / 1024 a pixel.
Image Stripes(int skew)
{
    Image image(240, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 240; ++x) {
            const double along = y - x * skew / 1024.0;
            image.At(x, y) = std::fmod(std::floor(along / 4) + 1000, 2) == 0 ? 0 : 255;
        }
    return image;
}

TEST(Pdf417SkewProfiles, RowsLineUpAtTheirSkew)
{
    for (int truth : {0, 9, -12}) {
        SCOPED_TRACE(truth);
        Image image = Stripes(truth);
        int32_t skew = 0;
        ASSERT_TRUE(RefineSkew(&skew, image.view, kMeasureRowEnergy, 15));
        EXPECT_NEAR(skew, truth, 1);
    }
}

TEST(Pdf417SkewProfiles, TiesKeepZeroOrTheFirstTrial)
{
    Image blank(60, 40);
    int32_t skew = 3;
    ASSERT_TRUE(RefineSkew(&skew, blank.view, kMeasureRowEnergy, 15));
    EXPECT_EQ(skew, 0);
    skew = 40;
    ASSERT_TRUE(RefineSkew(&skew, blank.view, kMeasureRowEnergy | kMeasureColumnContrast, 15));
    EXPECT_EQ(skew, 25);
    blank.view.bitsPerPixel = 1;
    EXPECT_FALSE(RefineSkew(&skew, blank.view, kMeasureRowEnergy, 15));
    EXPECT_EQ(skew, 25);
}

TEST(Pdf417SkewProfiles, DifferencesSplitBetweenNeighbours)
{
    // One vertical edge at x = 5: the column profile takes it at column 5
    // alone when upright, and shares it once turned.
    Image image(12, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 5; x < 12; ++x)
            image.At(x, y) = 0;
    SkewProfiles p;
    p.columnSums.assign(12, 0.0);
    FillSkewProfiles(&p, image.view, 0);
    EXPECT_DOUBLE_EQ(p.columnSums[5], -255.0 * 4); // rows 1 to 4
    EXPECT_DOUBLE_EQ(p.columnSums[4] + p.columnSums[6], 0);
    SkewProfiles turned;
    turned.columnSums.assign(12, 0.0);
    FillSkewProfiles(&turned, image.view, 100);
    double total = 0;
    for (double v : turned.columnSums)
        total += v;
    EXPECT_NEAR(total, -255.0 * 4, 1e-9);
    EXPECT_LT(turned.columnSums[5], 0);
    EXPECT_LT(turned.columnSums[6], 0);
}

} // namespace
