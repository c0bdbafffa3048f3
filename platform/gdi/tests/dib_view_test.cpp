// Reading the headers of device-independent bitmaps.

#include "gdi/dib_view.h"
#include "test_bitmaps.h"

#include <gtest/gtest.h>

namespace {

using namespace gdi_test;

TEST(DibView, PackedBitmapFindsItsBitsAfterThePalette)
{
    const PackedDib dib = quarterMonoDib();
    const auto view = gdi::DescribePackedDib(dib.bytes.data(), dib.bytes.size());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->width, 16);
    EXPECT_EQ(view->height, 16);
    EXPECT_FALSE(view->topDown);
    EXPECT_EQ(view->stride, 4u);
    EXPECT_EQ(view->colorCount, 2u);
    EXPECT_EQ(view->bits, dib.bytes.data() + 40 + 8);
    // Bottom-up: the top row is the last in memory.
    EXPECT_EQ(view->row(0), dib.bytes.data() + 48 + 15 * 4);
    EXPECT_EQ(view->row(15), dib.bytes.data() + 48);
    EXPECT_EQ(view->row(16), nullptr);
    EXPECT_EQ(view->color(1).rgbRed, 255);
    EXPECT_EQ(view->color(2).rgbRed, 0);  // past the table: black
}

TEST(DibView, ColoursUsedSetsThePaletteLength)
{
    const PackedDib full = makeDib(2, 1, 8, std::vector<uint32_t>(256, 0x123456), {1, 2, 0, 0});
    const PackedDib short3 = makeDib(2, 1, 8, {1, 2, 3}, {1, 2, 0, 0}, 3);
    EXPECT_EQ(gdi::DescribePackedDib(full.bytes.data(), full.bytes.size())->colorCount, 256u);
    const auto view = gdi::DescribePackedDib(short3.bytes.data(), short3.bytes.size());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->colorCount, 3u);
    EXPECT_EQ(view->bits, short3.bytes.data() + 40 + 12);
}

TEST(DibView, ABlockShorterThanItsHeaderSaysIsRefused)
{
    const PackedDib dib = quarterMonoDib();
    for (const size_t size : {size_t(0), size_t(3), size_t(39), size_t(47), dib.bytes.size() - 1})
        EXPECT_FALSE(gdi::DescribePackedDib(dib.bytes.data(), size)) << size;
    EXPECT_TRUE(gdi::DescribePackedDib(dib.bytes.data(), dib.bytes.size()));
}

TEST(DibView, UnsupportedHeadersAreRefused)
{
    const struct {
        const char* why;
        size_t offset;
        uint32_t value;
        int bytes;
    } cases[] = {
        {"header size 20", 0, 20, 4},   {"header size 200", 0, 200, 4}, {"width 0", 4, 0, 4},
        {"height 0", 8, 0, 4},          {"two planes", 12, 2, 2},       {"two bits", 14, 2, 2},
        {"run-length coded", 16, 1, 4}, {"bit fields", 16, 3, 4},       {"width 70000", 4, 70000, 4},
    };
    for (const auto& c : cases) {
        PackedDib dib = quarterMonoDib();
        for (int i = 0; i < c.bytes; ++i)
            dib.bytes[c.offset + i] = uint8_t(c.value >> (8 * i));
        EXPECT_FALSE(gdi::DescribePackedDib(dib.bytes.data(), dib.bytes.size())) << c.why;
        EXPECT_FALSE(gdi::DescribeDib(dib.info(), dib.bits(), 0, 16)) << c.why;
    }
}

TEST(DibView, ScanLinesLimitTheRowsAvailable)
{
    const PackedDib dib = quarterMonoDib();
    const auto view = gdi::DescribeDib(dib.info(), dib.bits(), 4, 100);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->scanCount, 12u);       // only 12 scan lines exist past the fourth
    EXPECT_EQ(view->row(15), nullptr);     // scan 0, not handed over
    EXPECT_EQ(view->row(11), dib.bits());  // scan 4 is the first given
    EXPECT_FALSE(gdi::DescribeDib(dib.info(), dib.bits(), 16, 1));
    EXPECT_FALSE(gdi::DescribeDib(dib.info(), nullptr, 0, 16));
}

TEST(DibView, TopDownBitmapsStartAtTheTop)
{
    const PackedDib dib = makeDib(1, -3, 8, {0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, 3);
    const auto view = gdi::DescribePackedDib(dib.bytes.data(), dib.bytes.size());
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->topDown);
    EXPECT_EQ(view->height, 3);
    EXPECT_EQ(view->row(0)[0], 0);
    EXPECT_EQ(view->row(2)[0], 2);
}

} // namespace
