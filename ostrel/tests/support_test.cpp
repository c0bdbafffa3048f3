// The test support against outside readers: Qt's BMP reader decodes the
// library's bitmaps, dumped as files, to the pixels the brute-force reader
// sees; QImage conversions keep every pixel.

#include "ostrel/ostrel.h"
#include "support/bmp_dump.h"
#include "support/dib_pixels.h"
#include "support/qimage.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <cstring>

namespace {

using namespace ostrel_testing;

// What Qt shows for a pixel value of each depth.
QRgb Shown(uint32_t value, int bits)
{
    switch (bits) {
    case 1:
        return value ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    case 8:
        return qRgb(int(value), int(value), int(value));
    default:
        // The top byte of a 32-bit pixel is not shown as alpha: 0x12345678 appears as the opaque
        // 0xFF345678.
        return 0xFF000000u | (value & 0xFFFFFFu);
    }
}

TEST(BmpDump, QtDecodesTheLibrarysBitmapsToTheBruteForcePixels)
{
    Random random(12);
    for (const int bits : kDepths) {
        // Both row orders must decode to the same upright picture, 5 rows high.
        for (const int height : {5, -5}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, height " << height);
            // The two resolutions differ so that swapped axes would show.
            DibInfo* dib = DibCreate(13, height, 11811, 5906, bits);
            ASSERT_NE(dib, nullptr);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 13; ++x)
                    SetPixel(*dib, x, y, static_cast<uint32_t>(random()));

            const std::string file = BmpDump(*dib);
            const QImage image = QImage::fromData(QByteArray(file.data(), qsizetype(file.size())), "BMP");
            ASSERT_FALSE(image.isNull());
            ASSERT_EQ(image.width(), 13);
            ASSERT_EQ(image.height(), 5);
            EXPECT_EQ(image.dotsPerMeterX(), 11811);
            EXPECT_EQ(image.dotsPerMeterY(), 5906);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 13; ++x)
                    ASSERT_EQ(image.pixel(x, y), Shown(GetPixel(*dib, x, y), bits)) << x << "," << y;
            EXPECT_TRUE(DibFree(dib));
        }
    }
}

TEST(QImageConversion, KeepsEveryPixelBothWays)
{
    Random random(3);
    for (const int bits : kDepths) {
        for (const bool topDown : {false, true}) {
            // 21 pixels fill no whole number of 4-byte units at 1, 8 or 24 bits, so those rows end
            // in padding.
            DibPtr dib = MakeDib(21, topDown ? -4 : 4, bits, 300, 400);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 21; ++x)
                    SetPixel(*dib, x, y, static_cast<uint32_t>(random()));
            const QImage image = ToQImage(*dib);
            EXPECT_EQ(image.dotsPerMeterX(), 300);
            const uint32_t value = GetPixel(*dib, 3, 0);
            // ToQImage copies all four bytes into Format_ARGB32, so here the top byte survives,
            // unlike in the BMP test, where Shown forces it to 0xFF.
            EXPECT_EQ(image.pixel(3, 0), bits == 32 ? value : Shown(value, bits)); // the whole word
            DibPtr back = FromQImage(image, topDown);
            ASSERT_NE(back, nullptr);
            // Equal sizes come first, because memcmp below reads that many bytes from both blocks.
            ASSERT_EQ(LayoutBytesOf(*back), LayoutBytesOf(*dib));
            // This compares headers and row padding as well as pixels, so it also covers the
            // vertical resolution and the sign of the height. The conversion never copies padding,
            // so MakeDib has to fill it alike both times.
            EXPECT_EQ(std::memcmp(back.get(), dib.get(), LayoutBytesOf(*dib)), 0) << bits << " bits";
        }
    }
    // BitsOf gives 0 for a 16-bit format, which FromQImage turns into null.
    EXPECT_EQ(FromQImage(QImage(2, 2, QImage::Format_RGB16), false), nullptr);
}

} // namespace
