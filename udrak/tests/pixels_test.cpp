// Pixels, rows, raw areas and the transforms of a loaded picture.

#include "udrak_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace udrak_test;
using pexlo_test::Greys;
using pexlo_test::Grid;
using pexlo_test::Positions;
using testing::ElementsAre;

std::vector<uint8_t> RawRows(UDRAK* image)
{
    int32_t size[2];
    UdrakGetImageSize(image, size);
    uint32_t bytes = 0;
    EXPECT_EQ(UdrakGetRawRectSize(image, 0, 0, size[0] - 1, size[1] - 1, &bytes), 1);
    std::vector<uint8_t> raw(bytes);
    EXPECT_EQ(UdrakGetRawRect(image, 0, 0, size[0] - 1, size[1] - 1, raw.data(), bytes), 1);
    return raw;
}

TEST(UdrakPixels, InvertPixelFlipsOnePixelOfEachDepth)
{
    struct Case {
        const char* what;
        int32_t bits;
        std::vector<RGBQUAD> palette;
        POINT point;
        std::size_t byte;
        uint8_t flip;
    };
    const Case cases[] = {
        {"1 bit at x = 9: bit 0x40 of the second byte", 1, pexlo_test::kBlackWhite, {9, 1}, 2 + 1, 0x40},
        {"1 bit, white first", 1, pexlo_test::kWhiteBlack, {9, 1}, 2 + 1, 0x40},
        {"8 bits", 8, Greys(8), {3, 0}, 3, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image = ImageOf(Grid{12, 2, std::vector<uint32_t>(24, 0)}, c.bits, c.palette);
        std::vector<uint8_t> before = RawRows(image.get());
        ConsoleLines console;
        UdrakInvertPixel(image.get(), &c.point);
        EXPECT_EQ(console.reports(), 0);
        before[c.byte] ^= c.flip;
        EXPECT_EQ(RawRows(image.get()), before);
    }

    Image colour = ImageOf(Grid{2, 1, {0x102030, 0x405060}}, 24);
    const POINT second{1, 0};
    UdrakInvertPixel(colour.get(), &second);
    EXPECT_EQ(pexlo_test::Values(*UdrakGetXDib(colour.get())).values, (std::vector<uint32_t>{0x102030, 0xBFAF9F}));
}

TEST(UdrakPixels, InvertPixelReportsAPointOutsideAndChangesNothing)
{
    Image image = ImageOf(Positions(10, 2), 8, Greys(8));
    const std::vector<uint8_t> before = RawRows(image.get());
    ConsoleLines console;
    for (const POINT p : {POINT{10, 0}, POINT{-1, 0}, POINT{0, 2}, POINT{0, -1}})
        UdrakInvertPixel(image.get(), &p);
    UdrakInvertPixel(image.get(), nullptr);
    Image empty = NewImage();
    const POINT origin{0, 0};
    UdrakInvertPixel(empty.get(), &origin);
    EXPECT_EQ(console.reports(), 6);
    EXPECT_EQ(RawRows(image.get()), before);
}

TEST(UdrakPixels, RawRectsCheckTheCallersSize)
{
    Image image = ImageOf(Positions(5, 4), 8, Greys(8));
    uint32_t size = 0;
    ASSERT_EQ(UdrakGetRawRectSize(image.get(), 1, 1, 3, 2, &size), 1);
    EXPECT_EQ(size, 6u);
    std::vector<uint8_t> area(6, 0xEE);
    EXPECT_EQ(UdrakGetRawRect(image.get(), 1, 1, 3, 2, area.data(), 5), 0);
    EXPECT_THAT(area, testing::Each(0xEE));
    ASSERT_EQ(UdrakGetRawRect(image.get(), 1, 1, 3, 2, area.data(), 6), 1);
    EXPECT_THAT(area, ElementsAre(11, 12, 13, 21, 22, 23));

    const std::vector<uint8_t> nines(6, 9);
    EXPECT_EQ(UdrakSetRawRect(image.get(), 0, 0, 2, 1, nines.data(), 5), 0);
    ASSERT_EQ(UdrakSetRawRect(image.get(), 0, 0, 2, 1, nines.data(), 6), 1);
    EXPECT_THAT(RawRows(image.get()), ElementsAre(9, 9, 9, 3, 4, 9, 9, 9, 13, 14, 20, 21, 22, 23, 24, 30, 31, 32, 33, 34));

    EXPECT_EQ(UdrakGetRawRectSize(image.get(), 3, 0, 5, 0, &size), 0);  // past the right edge
    EXPECT_EQ(UdrakGetRawRect(image.get(), 0, 0, 0, 0, nullptr, 1), 0);
    Image empty = NewImage();
    EXPECT_EQ(UdrakGetRawRectSize(empty.get(), 0, 0, 0, 0, &size), 0);
}

TEST(UdrakPixels, RowsComeTopFirstThroughEveryReader)
{
    Image image = ImageOf(Positions(3, 2), 8, Greys(8));
    std::vector<uint8_t> line(4, 0xEE);
    ASSERT_EQ(UdrakGetImageLine(image.get(), 1, line.data(), 4), 4);
    EXPECT_THAT(line, ElementsAre(10, 11, 12, 0));

    ConsoleLines console;
    EXPECT_EQ(UdrakGetImageLine(image.get(), 0, line.data(), 3), 0);  // shorter than a row
    EXPECT_EQ(UdrakGetImageLine(image.get(), 2, line.data(), 4), 0);
    EXPECT_EQ(UdrakGetImageLine(image.get(), 0, nullptr, 4), 0);
    EXPECT_EQ(console.reports(), 3);

    const RECT rect{0, 0, 1, 1};
    EXPECT_EQ(UdrakGetImageAccess(image.get(), &rect), nullptr);
    tagImageAccess* access = UdrakGetImageAccess(image.get(), nullptr);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->width, 3);
    EXPECT_EQ(access->height, 2);
    ASSERT_EQ(access->Open(access), 1);
    line.assign(4, 0xEE);
    ASSERT_EQ(access->GetLine(access, 0, line.data(), 4), 1);
    access->Close(access);
    EXPECT_THAT(line, ElementsAre(0, 1, 2, 0));

    Image empty = NewImage();
    EXPECT_EQ(UdrakGetImageAccess(empty.get(), nullptr), nullptr);
    EXPECT_EQ(UdrakGetIImxs(image.get()), static_cast<IImxs*>(UdrakGetXDib(image.get())));
}

TEST(UdrakPixels, FillTypesAndSinglePixels)
{
    struct Case {
        int32_t type;
        uint32_t value;
    };
    for (const Case c : {Case{1, 255}, Case{2, 0}, Case{77, 77}}) {
        Image image = ImageOf(Grid{3, 1, {5, 5, 5}}, 8, Greys(8));
        const RECT rect{1, 0, 9, 9};
        ASSERT_EQ(UdrakFillRect(image.get(), &rect, c.type), 1);
        EXPECT_EQ(pexlo_test::Values(*UdrakGetXDib(image.get())).values, (std::vector<uint32_t>{5, c.value, c.value}));
    }
    Image colour = ImageOf(Grid{1, 1, {0x123456}}, 24);
    const RECT all{0, 0, 1, 1};
    ASSERT_EQ(UdrakFillRect(colour.get(), &all, 1), 1);
    RGBQUAD c{};
    const POINT origin{0, 0};
    ASSERT_EQ(UdrakGetPixel(colour.get(), &origin, &c), 1);
    EXPECT_EQ(c.rgbRed, 255);
    const RGBQUAD navy = pexlo_test::Quad(0, 0, 128);
    ASSERT_EQ(UdrakSetPixel(colour.get(), &origin, &navy), 1);
    ASSERT_EQ(UdrakGetPixel(colour.get(), &origin, &c), 1);
    EXPECT_EQ(c.rgbBlue, 128);
    const POINT outside{1, 0};
    EXPECT_EQ(UdrakGetPixel(colour.get(), &outside, &c), 0);
    EXPECT_EQ(UdrakFillRect(colour.get(), nullptr, 1), 0);
}

TEST(UdrakPixels, TransformsOfTheWholePicture)
{
    Image image = ImageOf(Positions(3, 2), 8, Greys(8), 300);
    ASSERT_EQ(UdrakRotate(image.get(), 1), 1);
    EXPECT_EQ(pexlo_test::Values(*UdrakGetXDib(image.get())).values, (std::vector<uint32_t>{10, 0, 11, 1, 12, 2}));
    EXPECT_EQ(UdrakRotate(image.get(), 5), 0);

    ASSERT_EQ(UdrakDeskew(image.get(), 18000), 1);  // a half turn, in hundredths of a degree
    EXPECT_EQ(pexlo_test::Values(*UdrakGetXDib(image.get())).values, (std::vector<uint32_t>{2, 12, 1, 11, 0, 10}));

    ConsoleLines console;
    ASSERT_EQ(UdrakInvert(image.get()), 1);
    RGBQUAD c{};
    const POINT origin{0, 0};
    ASSERT_EQ(UdrakGetPixel(image.get(), &origin, &c), 1);
    EXPECT_EQ(c.rgbRed, 255 - 2);
    Image empty = NewImage();
    EXPECT_EQ(UdrakInvert(empty.get()), 0);
    EXPECT_EQ(UdrakInvert(nullptr), 0);
    EXPECT_EQ(console.reports(), 2);

    EXPECT_EQ(UdrakFilter(image.get(), 1, 1), 0);
    EXPECT_EQ(UdrakDeskew(empty.get(), 100), 0);
}

TEST(UdrakPixels, QueriesOfAnEmptyImage)
{
    Image empty = NewImage();
    int32_t size[2] = {7, 7};
    UdrakGetImageSize(empty.get(), size);
    EXPECT_THAT(size, ElementsAre(0, 0));
    UdrakGetImageSize(nullptr, size);
    EXPECT_THAT(size, ElementsAre(0, 0));
    int16_t dpi[2] = {7, 7};
    UdrakGetResolution(empty.get(), dpi);
    EXPECT_THAT(dpi, ElementsAre(7, 7));
    EXPECT_EQ(UdrakGetBitsPerPixel(nullptr), 0);
    EXPECT_EQ(UdrakIsEmpty(nullptr), 1);
    EXPECT_EQ(UdrakIsEmpty(empty.get()), 1);

    ConsoleLines console;
    EXPECT_EQ(UdrakGetOutImageType(empty.get()), 0);
    EXPECT_EQ(UdrakSetOutImageType(nullptr), 0);
    EXPECT_EQ(console.reports(), 2);
    Image image = ImageOf(Positions(1, 1), 8, Greys(8));
    EXPECT_EQ(UdrakGetOutImageType(image.get()), 1);
    EXPECT_EQ(UdrakSetOutImageType(image.get()), 1);
    EXPECT_EQ(UdrakGetGrey2xx(image.get()), 0);
}

} // namespace
