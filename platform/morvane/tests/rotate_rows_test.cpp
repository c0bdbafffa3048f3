// The image source's rotation against Leptonica's sampled affine transform,
// and the source served through the handshake.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <cmath>
#include <memory>

#include "fotrex/raster_transfer.h"
#include "morvane/morvane.h"

namespace {

struct PixDeleter {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using Pix = std::unique_ptr<PIX, PixDeleter>;

constexpr int kSide = 15;

// 15 x 15 grey pixels, each value (1 .. 225) naming its place.
fotrex::GreyRaster Numbered()
{
    fotrex::GreyRaster raster;
    raster.Allocate(kSide, kSide, 8);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            raster.Row(y)[x] = uint8_t(1 + y * kSide + x);
    return raster;
}

// Leptonica's picture of output pixel (x, y) = source pixel at
// (x cos a + y sin a, -x sin a + y cos a), rounded, white outside.
Pix LeptonicaTurn(const fotrex::GreyRaster& raster, double a)
{
    Pix pix(pixCreate(raster.width, raster.height, 8));
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x)
            pixSetPixel(pix.get(), x, y, raster.Row(y)[x]);
    l_float32 vc[6] = {l_float32(std::cos(a)), l_float32(std::sin(a)), 0,
                       l_float32(-std::sin(a)), l_float32(std::cos(a)), 0};
    return Pix(pixAffineSampled(pix.get(), vc, L_BRING_IN_WHITE));
}

TEST(MorvaneRotation, AgreesWithLeptonicaInsideThePicture)
{
    const fotrex::GreyRaster source = Numbered();
    for (const int value : {300, -300, 1024, -77}) {
        SCOPED_TRACE(value);
        const fotrex::GreyRaster turned = morvane::RotateRaster(source, value);
        ASSERT_EQ(turned.width, kSide);
        ASSERT_EQ(turned.height, kSide);
        const Pix oracle = LeptonicaTurn(source, value / 1024.0);
        int same = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                l_uint32 expected = 0;
                pixGetPixel(oracle.get(), x, y, &expected);
                const int ours = turned.Row(y)[x];
                if (ours == int(expected)) {
                    ++same;
                    continue;
                }
                // Leptonica truncates coordinates in (-1, -0.5) to the first
                // row or column, where the nearest pixel lies outside: there
                // we bring in white.
                const int sx = (int(expected) - 1) % kSide, sy = (int(expected) - 1) / kSide;
                EXPECT_EQ(ours, 255) << "at " << x << ", " << y;
                EXPECT_TRUE(sx == 0 || sy == 0) << "at " << x << ", " << y;
            }
        EXPECT_GT(same, kSide * kSide * 9 / 10);
    }
}

TEST(MorvaneRotation, ValueZeroCopiesAndOneBitTurnsLikeGrey)
{
    fotrex::GreyRaster mono;
    ASSERT_TRUE(mono.Allocate(13, 9, 1));
    fotrex::GreyRaster grey;
    ASSERT_TRUE(grey.Allocate(13, 9, 8));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x) {
            const uint32_t bit = (x * 3 + y * 5) % 7 < 3;
            fotrex::SetPixel(mono.Row(y), x, 1, bit);
            grey.Row(y)[x] = bit ? 255 : 0;
        }
    const fotrex::GreyRaster same = morvane::RotateRaster(mono, 0);
    EXPECT_EQ(same.pixels, mono.pixels);

    const fotrex::GreyRaster monoTurned = morvane::RotateRaster(mono, 500);
    const fotrex::GreyRaster greyTurned = morvane::RotateRaster(grey, 500);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x)
            EXPECT_EQ(fotrex::GetPixel(monoTurned.Row(y), x, 1) ? 255 : 0, greyTurned.Row(y)[x]) << x << ", " << y;
}

// The picture a producer of the numbered raster hands out.
struct NumberedProducer {
    static inline fotrex::RasterServer server;
    static inline fotrex::GreyRaster raster;
    static int open(tagImgInfo* info) { return server.Negotiate(*info); }
    static int32_t read(void* buffer, int32_t length) { return server.Transfer(buffer, length); }
    static void close() { server.Close(); }
};

TEST(MorvaneSource, ServesTheTurnedPicture)
{
    NumberedProducer::raster = Numbered();
    const fotrex::GreyRaster* pixels = &NumberedProducer::raster;
    NumberedProducer::server.Start({kSide, kSide, 8, 0, 0}, [pixels](int32_t y, uint8_t* row) {
        std::copy(pixels->Row(y), pixels->Row(y) + kSide, row);
    });
    ASSERT_NE(MorvaneInit(200, NumberedProducer::open, NumberedProducer::read, NumberedProducer::close), 0);
    fotrex::GreyRaster served;
    ASSERT_TRUE(fotrex::PullImage({MorvaneImageOpen, MorvaneImageRead, nullptr, MorvaneImageClose}, served));
    EXPECT_EQ(served.pixels, morvane::RotateRaster(NumberedProducer::raster, 200).pixels);
    NumberedProducer::server.Stop();

    EXPECT_EQ(MorvaneInit(200, nullptr, NumberedProducer::read, nullptr), 0);
    tagImgInfo info{};
    EXPECT_EQ(MorvaneImageOpen(&info), 0);
}

} // namespace
