// The image source's rotation against Leptonica's sampled affine transform,
// and the source served through the handshake.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/image_access.h"
#include "fotrex/raster_transfer.h"
#include "morvane/morvane.h"
#include "skew/skew_rotation.h"

namespace {

// pixDestroy takes the address of the pointer and sets it to null, which here affects only the
// deleter's own copy.
struct PixDeleter {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using Pix = std::unique_ptr<PIX, PixDeleter>;

// 15 * 15 = 225 places fit in a byte with 0 and 255 left over, so white from outside cannot be
// taken for a pixel.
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
    // The raster is copied pixel by pixel, so the row layouts of the two libraries need not agree.
    Pix pix(pixCreate(raster.width, raster.height, 8));
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x)
            pixSetPixel(pix.get(), x, y, raster.Row(y)[x]);
    // The first three coefficients give the source x and the last three the source y. This is the
    // same mapping as in RotateRows, whose angle is -a: x cos(-a) - y sin(-a) = x cos a + y sin a.
    l_float32 vc[6] = {l_float32(std::cos(a)), l_float32(std::sin(a)), 0,
                       l_float32(-std::sin(a)), l_float32(std::cos(a)), 0};
    return Pix(pixAffineSampled(pix.get(), vc, L_BRING_IN_WHITE));
}

TEST(MorvaneRotation, AgreesWithLeptonicaInsideThePicture)
{
    const fotrex::GreyRaster source = Numbered();
    // Angles of both signs, from about 0.08 radian at -77 up to one full radian at 1024.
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
                // A pixel may differ only if ours is white and Leptonica's comes from the first
                // row or column. White on Leptonica's side alone fails too: 255 decodes to column
                // 254 % 15 = 14 and row 254 / 15 = 16, neither of them 0.
                EXPECT_EQ(ours, 255) << "at " << x << ", " << y;
                EXPECT_TRUE(sx == 0 || sy == 0) << "at " << x << ", " << y;
            }
        // More than 202 of the 225 pixels have to agree, so the exception above cannot carry the
        // test. Pixels that are white in both pictures count as agreeing.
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
            // A pattern without symmetry between x and y, written to both rasters as 1 and 255,
            // their white values.
            const uint32_t bit = (x * 3 + y * 5) % 7 < 3;
            fotrex::SetPixel(mono.Row(y), x, 1, bit);
            grey.Row(y)[x] = bit ? 255 : 0;
        }
    const fotrex::GreyRaster same = morvane::RotateRaster(mono, 0);
    // Compares the whole buffers, so the spare bits after the 13th pixel of a row have to match as
    // well.
    EXPECT_EQ(same.pixels, mono.pixels);

    // Both depths go through the same mapping, so each 1-bit result must be set just where the
    // grey one is 255, including the white brought in from outside.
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
    // Kept in the static member because the row callback below reads it through a pointer for as
    // long as the server runs.
    NumberedProducer::raster = Numbered();
    const fotrex::GreyRaster* pixels = &NumberedProducer::raster;
    NumberedProducer::server.Start({kSide, kSide, 8, 0, 0}, [pixels](int32_t y, uint8_t* row) {
        std::copy(pixels->Row(y), pixels->Row(y) + kSide, row);
    });
    // MorvaneInit is overloaded; the types of the entries choose the handshake version here, since
    // the number 200 would suit both.
    ASSERT_NE(MorvaneInit(200, NumberedProducer::open, NumberedProducer::read, NumberedProducer::close), 0);
    fotrex::GreyRaster served;
    // PullImage acts as the consumer and runs the whole handshake. The lambda is needed because
    // MorvaneImageClose returns a value, while the close entry returns none.
    ASSERT_TRUE(fotrex::PullImage({MorvaneImageOpen, MorvaneImageRead, nullptr, [] { MorvaneImageClose(); }}, served));
    EXPECT_EQ(served.pixels, morvane::RotateRaster(NumberedProducer::raster, 200).pixels);
    NumberedProducer::server.Stop();

    // A missing open entry is refused and the producer named before is dropped with it, so the
    // open that follows has nothing to read and fails.
    EXPECT_EQ(MorvaneInit(200, nullptr, NumberedProducer::read, nullptr), 0);
    tagImgInfo info{};
    EXPECT_EQ(MorvaneImageOpen(&info), 0);
}

} // namespace

// The barcode page reader side: a zone bitmap served with its first pixel
// at a bit offset, turned by the fixed-point rotation.
namespace {

// A page reader with adjustable size, bit offset and inversion, which counts how often it is
// opened and closed. Its state is static because these entries carry no context either.
struct ZoneProducer {
    static inline int width = 0, height = 0, shift = 0;
    static inline uint8_t invert = 0;
    static inline std::vector<uint8_t> bits;
    static inline int line = 0, opened = 0, closed = 0;
    // The offset counts towards the line length: 21 pixels at shift 3 take (21 + 3 + 7) / 8 = 3
    // bytes.
    static int LineBytes() { return (width + shift + 7) / 8; }
    // The stored bit before any inversion, highest bit first: at shift 3, x = 6 is bit 9, found in
    // byte 1 under mask 0x40.
    static bool Pixel(int x, int y)
    {
        const int bit = x + shift;
        return (bits[size_t(y) * LineBytes() + bit / 8] >> (7 - bit % 8)) & 1;
    }
    static int16_t open(tagBarImageInfo* info)
    {
        *info = tagBarImageInfo{};
        info->wImageHeight = uint16_t(height);
        info->wLineWidth = uint16_t(width);
        info->wLineBytes = uint16_t(LineBytes());
        info->wBitShift = uint16_t(shift);
        info->wDpiX = info->wDpiY = 300;
        info->bInvert = invert;
        info->wOriginX = 5;
        info->wOriginY = 6;
        // Each open starts again at the first line, so the same producer can be read more than
        // once.
        line = 0;
        ++opened;
        return 1;
    }
    // Two lines at most a call, to be read in pieces.
    static int16_t read(uint8_t* buffer, int32_t bytes)
    {
        int n = 0;
        while (n < 2 && bytes >= (n + 1) * LineBytes() && line < height) {
            std::copy_n(bits.begin() + size_t(line) * LineBytes(), LineBytes(), buffer + n * LineBytes());
            ++line;
            ++n;
        }
        return int16_t(n * LineBytes());
    }
    // The first close after a reset returns 41, which cannot be confused with the 1 that the
    // source returns when nothing is open.
    static int16_t close() { return int16_t(++closed + 40); }
    static void Fill(int w, int h, int s)
    {
        width = w;
        height = h;
        shift = s;
        // The size, including the shift, has to be set before this line, because LineBytes is
        // computed from it.
        bits.assign(size_t(LineBytes()) * h, 0);
        // Gives neighbouring bytes and lines different bits: byte 8 is 8 * 37 + 11 = 307, stored
        // as 51.
        for (size_t i = 0; i < bits.size(); ++i)
            bits[i] = uint8_t(i * 37 + (i >> 3) * 11);
    }
};

std::vector<uint8_t> ReadAll(const tagBarImageInfo& info)
{
    std::vector<uint8_t> lines(size_t(info.wLineBytes) * info.wImageHeight);
    size_t got = 0;
    while (got < lines.size()) {
        // Room for three lines and one byte more; the odd byte must stay unused. The 13 lines of 3
        // bytes arrive as four reads of 9 bytes and one of 3.
        const int16_t n = MorvaneImageRead(lines.data() + got, 3 * info.wLineBytes + 1);
        // Leaves the loop when the source stops early, so a shortfall shows in the check of got
        // below and not as an endless loop.
        if (n <= 0)
            break;
        EXPECT_EQ(n % info.wLineBytes, 0);
        got += size_t(n);
    }
    EXPECT_EQ(got, lines.size());
    EXPECT_EQ(MorvaneImageRead(lines.data(), 100), 0); // past the end
    return lines;
}

TEST(MorvaneBarSource, ServesTheZoneTurnedByTheSkewRotation)
{
    for (const int skew : {0, 300, -77}) {
        SCOPED_TRACE(skew);
        // 3 + 21 = 24 bits fill the producer's 3 bytes exactly, and the turned lines, starting at
        // bit 0, need 3 bytes as well.
        ZoneProducer::Fill(21, 13, 3);
        ZoneProducer::invert = 0;
        // Reset on each pass so that the close at the end returns 41 every time.
        ZoneProducer::closed = 0;
        ASSERT_EQ(MorvaneInit(skew, ZoneProducer::open, ZoneProducer::read, ZoneProducer::close), 1);
        tagBarImageInfo info{};
        ASSERT_EQ(MorvaneImageOpen(&info), 1);
        EXPECT_EQ(info.wImageHeight, 13);
        EXPECT_EQ(info.wLineWidth, 21);
        EXPECT_EQ(info.wLineBytes, 3);
        EXPECT_EQ(info.wBitShift, 0);
        EXPECT_EQ(info.bInvert, 0);
        EXPECT_EQ(info.wDpiX, 300);
        EXPECT_EQ(info.wOriginX, 5);
        EXPECT_EQ(info.wOriginY, 6);
        const std::vector<uint8_t> lines = ReadAll(info);
        int outside = 0;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 21; ++x) {
                // Works out the source pixel for one point at a time with Point16Rotate, while the
                // source uses SkewGridRotation for the whole grid; the two have to agree on every
                // pixel.
                tagPoint16 from{int16_t(x), int16_t(y)};
                Point16Rotate(&from, -skew);
                const bool inside = from.x >= 0 && from.y >= 0 && from.x < 21 && from.y < 13;
                outside += !inside;
                const bool want = inside ? ZoneProducer::Pixel(from.x, from.y) : true;
                EXPECT_EQ((lines[size_t(y) * 3 + x / 8] >> (7 - x % 8)) & 1, int(want)) << x << ", " << y;
            }
        // A skew of 0 must not reach outside the picture, and the other two must do so at least
        // once, or the set bits from outside would go untested.
        EXPECT_EQ(outside > 0, skew != 0);
        EXPECT_EQ(MorvaneImageClose(), 41); // the producer's close
        EXPECT_EQ(MorvaneImageClose(), 1);  // nothing open
    }
}

TEST(MorvaneBarSource, FoldsTheProducersInversionAndRefusesWhatItCannotRead)
{
    // 16 pixels at shift 0 fill 2 bytes with no spare bits, so the delivered bytes can be compared
    // directly with the producer's.
    ZoneProducer::Fill(16, 4, 0);
    ZoneProducer::invert = 0;
    ASSERT_EQ(MorvaneInit(0, ZoneProducer::open, ZoneProducer::read, ZoneProducer::close), 1);
    tagBarImageInfo info{};
    ASSERT_EQ(MorvaneImageOpen(&info), 1);
    const std::vector<uint8_t> straight = ReadAll(info);
    EXPECT_EQ(straight, ZoneProducer::bits);
    // The refusal comes before the producer is called, so its line counter is not disturbed.
    EXPECT_EQ(MorvaneImageOpen(&info), 0); // open already
    MorvaneImageClose();

    ZoneProducer::invert = 1;
    // Opens again without a new MorvaneInit: closing drops the picture but keeps the producer's
    // entries.
    ASSERT_EQ(MorvaneImageOpen(&info), 1);
    EXPECT_EQ(info.bInvert, 0);
    const std::vector<uint8_t> inverted = ReadAll(info);
    for (size_t i = 0; i < inverted.size(); ++i)
        EXPECT_EQ(inverted[i], uint8_t(~straight[i]));
    MorvaneImageClose();

    // A producer whose first pixel lies past its first byte is closed again
    // and refused.
    ZoneProducer::Fill(16, 4, 9);
    // Lines are (16 + 9 + 7) / 8 = 4 bytes here, enough for all the pixels, so the shift of 9
    // alone causes the refusal. The counters show one open matched by one close.
    ZoneProducer::opened = ZoneProducer::closed = 0;
    EXPECT_EQ(MorvaneImageOpen(&info), 0);
    EXPECT_EQ(ZoneProducer::opened, 1);
    EXPECT_EQ(ZoneProducer::closed, 1);

    // Without a read entry the whole set is dropped, so the open below fails although an open
    // entry was passed.
    EXPECT_EQ(MorvaneInit(0, ZoneProducer::open, nullptr, ZoneProducer::close), 0);
    EXPECT_EQ(MorvaneImageOpen(&info), 0);
}

} // namespace
