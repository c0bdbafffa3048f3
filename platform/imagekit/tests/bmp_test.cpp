// BMP and DIB: fixtures from an independent Python writer, our own writer's
// round trips and golden bytes, and damaged files.

#include "test_support.h"

#include <array>
#include <functional>
#include <stdexcept>

namespace imagekit_test {
namespace {

using namespace imagekit;
using engine_testing::ScratchDir;

// The script writes every kind at once into the folder: one interpreter start per test.
class PythonBmps {
public:
    PythonBmps()
    {
        // EXPECT, not ASSERT, because a constructor cannot hold gtest's fatal checks, which
        // return. A failed script is recorded here and the test goes on until bytes() finds
        // nothing to read.
        EXPECT_TRUE(makeFixtures("make_bmp.py", {dir.path().string()}));
    }
    std::string path(const std::string& kind) const { return dir.file(kind + ".bmp"); }
    // A kind the script did not write ends the test: the cases cut, flip and
    // index its bytes.
    std::vector<uint8_t> bytes(const std::string& kind) const
    {
        std::vector<uint8_t> read = engine_testing::readBytes(path(kind));
        if (read.empty())
            throw std::runtime_error("the fixture script wrote no " + kind);
        return read;
    }

private:
    // A member, so it exists before the constructor body hands its path to the script.
    ScratchDir dir;
};

// Widens a channel of the given bit count to 0..255, rounding down: 5 bits of 31 give 255, and 16
// gives 16 * 255 / 31 = 131. The value must already fit in that many bits.
uint8_t scale(int value, int bits) { return static_cast<uint8_t>(value * 255 / ((1 << bits) - 1)); }

struct FixtureCase {
    const char* kind;
    // May differ from the depth in the file: the 2-bit fixture loads as 4 bits, the 16-bit and
    // 32-bit ones as 24.
    int bits;                 // depth the kit gives
    // Fewer than the loaded palette holds for bmp2 and bmp8-short-palette; the entries past this
    // count are expected to be Rgb{}.
    int storedColours;        // palette entries in the file (0: none)
    uint16_t xDpi, yDpi;
    // A colour and not an index, so that one pixel check serves palette and true-colour pages
    // alike.
    std::function<Rgb(int x, int y)> expected;
};

Rgb indexed(int x, int y, int colours) { return patternColour(patternIndex(x, y, colours)); }

Rgb from555(int x, int y)
{
    // What a 5-bit channel keeps of the pattern: 200 becomes 200 >> 3 = 25, which widens to 25 *
    // 255 / 31 = 205. Comparing with the unreduced pattern would fail.
    const Rgb c = patternRgb(x, y);
    return rgb(scale(c.red >> 3, 5), scale(c.green >> 3, 5), scale(c.blue >> 3, 5));
}

Rgb from565(int x, int y)
{
    // Green has one bit more than in from555: 200 >> 2 = 50 widens to 50 * 255 / 63 = 202, where
    // five bits would give 205.
    const Rgb c = patternRgb(x, y);
    return rgb(scale(c.red >> 3, 5), scale(c.green >> 2, 6), scale(c.blue >> 3, 5));
}

TEST(ImagekitBmpRead, FixturesLoadWithSizeDepthPaletteAndResolution)
{
    const std::vector<FixtureCase> cases = {
        {"bmp1", 1, 2, 300, 96, [](int x, int y) { return indexed(x, y, 2); }},
        {"bmp2", 4, 4, 300, 96, [](int x, int y) { return indexed(x, y, 4); }},
        {"bmp4", 4, 16, 300, 96, [](int x, int y) { return indexed(x, y, 16); }},
        {"bmp8", 8, 256, 300, 96, [](int x, int y) { return indexed(x, y, 256); }},
        {"bmp8-top-down", 8, 256, 300, 96, [](int x, int y) { return indexed(x, y, 256); }},
        {"bmp8-core", 8, 256, 0, 0, [](int x, int y) { return indexed(x, y, 256); }},
        {"bmp8-short-palette", 8, 20, 300, 96, [](int x, int y) { return indexed(x, y, 20); }},
        {"bmp24", 24, 0, 300, 96, patternRgb},
        {"bmp32", 24, 0, 300, 96, patternRgb},
        {"bmp16-555", 24, 0, 300, 96, from555},
        {"bmp16-565", 24, 0, 300, 96, from565},
    };
    PythonBmps fixtures;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Read before loading, so that a missing fixture throws with its name and is not reported
        // as a decoder failure. The same bytes serve the in-memory description below.
        const auto bytes = fixtures.bytes(c.kind);
        auto image = loadImage(fixtures.path(c.kind));
        ASSERT_TRUE(image.ok()) << image.error().message;
        EXPECT_EQ(image->width(), 13);
        EXPECT_EQ(image->height(), 5);
        EXPECT_EQ(image->bitsPerPixel(), c.bits);
        EXPECT_EQ(image->xDpi(), c.xDpi);
        EXPECT_EQ(image->yDpi(), c.yDpi);
        // The palette is filled up to its depth's full size whatever the file stores: bmp2 has 4
        // colours but must give 1 << 4 = 16 entries. Fatal, since the loop below relies on that
        // size.
        ASSERT_EQ(image->palette().size(), c.bits == 24 ? 0u : 1u << c.bits);
        for (int i = 0; i < static_cast<int>(image->palette().size()); ++i)
            EXPECT_EQ(image->palette()[i], i < c.storedColours ? patternColour(i) : Rgb{}) << "entry " << i;
        // Fatal at the first wrong pixel, as a shifted row would otherwise report up to 65
        // failures.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(colourAt(*image, x, y), c.expected(x, y)) << x << "," << y;

        auto info = readInfoFromMemory(bytes);
        ASSERT_TRUE(info.ok());
        EXPECT_EQ(info->format, format::Bmp);
        EXPECT_EQ(info->encoding, format::Bmp);
        EXPECT_EQ(info->pageCount, 1);
        // Describing and decoding must agree on the header, although one goes through memory and
        // the other through a path.
        EXPECT_EQ(info->firstPage, image->header());
    }
}

// Lays the raw palette indices out top row first, so a whole small picture compares in one check
// and two palette entries of equal colour cannot hide a wrong index.
std::vector<std::vector<int>> indexRows(const Image& image)
{
    std::vector<std::vector<int>> rows(image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            rows[y].push_back(indexAt(image, x, y));
    return rows;
}

TEST(ImagekitBmpRead, RleRunsAbsoluteRunsDeltasAndEndCodes)
{
    PythonBmps fixtures;
    const auto rle8 = fixtures.bytes("rle8");
    auto image8 = loadImageFromMemory(rle8);
    ASSERT_TRUE(image8.ok()) << image8.error().message;
    EXPECT_EQ(image8->bitsPerPixel(), 8);
    EXPECT_EQ(indexRows(*image8), (std::vector<std::vector<int>>{
                                      {1, 1, 1, 1, 2, 2, 2, 2},
                                      {7, 7, 0, 0, 0, 8, 8, 8},
                                      {1, 2, 3, 4, 5, 9, 9, 9},
                                      {3, 3, 3, 3, 3, 3, 3, 3},
                                  }));
    EXPECT_EQ(image8->palette()[9], patternColour(9));

    const auto rle4 = fixtures.bytes("rle4");
    auto image4 = loadImageFromMemory(rle4);
    ASSERT_TRUE(image4.ok()) << image4.error().message;
    EXPECT_EQ(image4->bitsPerPixel(), 4);
    // The lower row alternates 1 and 2, as a single RLE4 run can: its colour byte holds two
    // indices that take turns.
    EXPECT_EQ(indexRows(*image4), (std::vector<std::vector<int>>{{3, 4, 5, 7, 7, 7}, {1, 2, 1, 2, 1, 2}}));

    auto info = readInfoFromMemory(rle8);
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info->encoding, format::BmpRle);
}

TEST(ImagekitBmpRead, PackedDibWithoutFileHeaderIsFormat9)
{
    PythonBmps fixtures;
    auto bytes = fixtures.bytes("bmp4");
    // The BMP file header is 14 bytes long. Without it the pixel offset it carries is gone too, so
    // the reader has to find the pixels from the info header and the palette.
    const std::vector<uint8_t> dib(bytes.begin() + 14, bytes.end());
    auto format = identifyMemory(dib);
    ASSERT_TRUE(format.ok());
    EXPECT_EQ(format.value(), format::Dib);
    auto image = loadImageFromMemory(dib);
    ASSERT_TRUE(image.ok()) << image.error().message;
    auto fromFile = loadImageFromMemory(bytes);
    ASSERT_TRUE(fromFile.ok());
    expectSameImage(*image, *fromFile);
}

TEST(ImagekitBmpWrite, EveryDepthRoundTripsPlainAndRle)
{
    struct Case {
        int bits;
        FormatNumber format;
    };
    for (const Case c : {Case{1, format::Bmp}, Case{4, format::Bmp}, Case{8, format::Bmp}, Case{24, format::Bmp},
                         Case{4, format::BmpRle}, Case{8, format::BmpRle}}) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, format " + std::to_string(c.format));
        // Widths that reach different row endings. Rows are padded to four bytes: 33 pixels at 1
        // bit take 5 bytes and 3 of padding, 7 pixels at 4 bits end in a half-used byte, and 1
        // pixel at 24 bits takes 3 bytes and 1 of padding.
        for (int width : {1, 7, 33}) {
            const Image original = patternImage(width, 6, c.bits);
            auto bytes = encodeImage(original, c.format);
            ASSERT_TRUE(bytes.ok()) << bytes.error().message;
            auto back = loadImageFromMemory(bytes.value());
            ASSERT_TRUE(back.ok()) << back.error().message;
            expectSameImage(*back, original);
            auto info = readInfoFromMemory(bytes.value());
            ASSERT_TRUE(info.ok());
            EXPECT_EQ(info->encoding, c.format);
        }
    }
}

TEST(ImagekitBmpWrite, RleRefusesDepthsItCannotHold)
{
    for (int bits : {1, 24}) {
        auto bytes = encodeImage(patternImage(5, 5, bits), format::BmpRle);
        ASSERT_FALSE(bytes.ok());
        EXPECT_EQ(bytes.code(), ErrorCode::UnsupportedImage);
    }
}

// Round trips alone would pass if reader and writer shared a mistake; fixed bytes pin the layout
// itself.
TEST(ImagekitBmpWrite, GoldenBytesOfOneBitAndRle8)
{
    auto made = Image::create(3, 2, 1);
    ASSERT_TRUE(made.ok());
    Image image = std::move(made.value());
    // The highest bit is the leftmost pixel: 0xA0 is 1010 0000, and a width of 3 uses its top
    // three bits.
    image.row(0)[0] = 0xA0; // 1 0 1
    image.row(1)[0] = 0x40; // 0 1 0
    image.setResolution(300, 300);
    auto bytes = encodeImage(image, format::Bmp);
    ASSERT_TRUE(bytes.ok());
    // The file size is 14 + 40 + 8 + 8 = 70 and the pixels start at 14 + 40 + 8 = 62. 300 dpi is
    // 300 / 0.0254 = 11811 dots per metre, 0x2E23, stored low byte first.
    const std::vector<uint8_t> golden = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,       // file header
        40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0,      // size, width, height, planes, bits
        0, 0, 0, 0, 8, 0, 0, 0, 0x23, 0x2E, 0, 0, 0x23, 0x2E, 0, 0, // BI_RGB, 8 bytes, 11811 ppm
        0, 0, 0, 0, 0, 0, 0, 0,                                // colours used, important
        0, 0, 0, 0, 255, 255, 255, 0,                          // black, white
        0x40, 0, 0, 0, 0xA0, 0, 0, 0,                          // bottom row first
    };
    EXPECT_EQ(bytes.value(), golden);

    auto rowImage = Image::create(9, 1, 8);
    ASSERT_TRUE(rowImage.ok());
    const uint8_t row[] = {7, 1, 2, 3, 4, 9, 9, 9, 9};
    std::copy(std::begin(row), std::end(row), rowImage->row(0).begin());
    auto rle = encodeImage(rowImage.value(), format::BmpRle);
    ASSERT_TRUE(rle.ok());
    // 0, 5 opens an absolute run of the five unequal pixels, and a 0 pads its odd length to an
    // even one. 4, 9 repeats index 9 four times, and 0, 1 ends the bitmap.
    const std::vector<uint8_t> codes = {0, 5, 7, 1, 2, 3, 4, 0, 4, 9, 0, 1};
    // Guards the iterator arithmetic below. Just the tail is compared, which leaves the headers
    // and palette out of this check.
    ASSERT_GE(rle->size(), codes.size());
    EXPECT_EQ(std::vector<uint8_t>(rle->end() - codes.size(), rle->end()), codes);
}

TEST(ImagekitBmpRead, EveryTruncationFailsCleanly)
{
    PythonBmps fixtures;
    for (const char* kind : {"bmp1", "bmp4", "bmp8-core", "bmp24", "bmp16-565", "rle8", "rle4"}) {
        SCOPED_TRACE(kind);
        const auto bytes = fixtures.bytes(kind);
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            const std::span<const uint8_t> prefix(bytes.data(), cut);
            // Rows end on four-byte bounds, so at most three trailing bytes can be without pixels:
            // 13 pixels at 1 bit fill 2 bytes and leave 2 of padding. Any shorter prefix that
            // loads fails the test.
            auto image = loadImageFromMemory(prefix);
            // Only the last row's padding may be missing.
            if (image.ok())
                EXPECT_GE(cut, bytes.size() - 3) << "cut at " << cut;
            else
                EXPECT_NE(image.code(), ErrorCode::None);
        }
    }
}

std::vector<uint8_t> bmpHeaderOnly(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0)
{
    std::vector<uint8_t> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    le32(static_cast<uint32_t>(width));
    le32(static_cast<uint32_t>(height));
    // One plane, then the depth. Its high byte is written as 0, so bits must stay below 256.
    b.push_back(1), b.push_back(0), b.push_back(static_cast<uint8_t>(bits)), b.push_back(0);
    le32(compression);
    // Zeroes the remaining header fields and leaves 1024 bytes behind the header, the size of 256
    // four-byte palette entries. The file is thus 1078 bytes long whatever size it claims.
    b.resize(54 + 1024, 0);
    return b;
}

TEST(ImagekitBmpRead, SizesAreCappedBeforeAllocation)
{
    struct Case {
        int32_t width, height;
        uint16_t bits;
        uint32_t compression;
        ErrorCode code;
    };
    // The exact code matters, as it shows which check stopped the file: 4000 x 4000 at 8 bits
    // passes the size limits and fails for want of 16,000,000 pixel bytes.
    const Case cases[] = {
        {100000, 10, 8, 0, ErrorCode::TooLarge},         // wider than any page
        {60000, 60000, 24, 0, ErrorCode::TooLarge},      // 10 GB of pixels from a 1 KB file
        {60000, 60000, 8, 1, ErrorCode::TooLarge},       // RLE8 asks the same
        {0, 10, 8, 0, ErrorCode::Corrupt},
        {10, 0, 8, 0, ErrorCode::Corrupt},
        {-5, 10, 8, 0, ErrorCode::Corrupt},
        {10, 10, 7, 0, ErrorCode::UnsupportedImage},
        {10, 10, 24, 1, ErrorCode::Corrupt},             // RLE8 with 24 bits
        {4000, 4000, 8, 0, ErrorCode::Truncated},        // allowed size, but no pixels
        {4000, 4000, 8, 1, ErrorCode::Truncated},        // RLE without end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.bits));
        auto image = loadImageFromMemory(bmpHeaderOnly(c.width, c.height, c.bits, c.compression));
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.code(), c.code) << image.error().message;
    }
    PythonBmps fixtures;
    Limits small;
    // The 13 x 5 page at 24 bits needs at least 13 * 5 * 3 = 195 bytes, so the image limit is what
    // refuses it.
    small.maxImageBytes = 100;
    EXPECT_EQ(loadImageFromMemory(fixtures.bytes("bmp24"), 0, small).code(), ErrorCode::TooLarge);
    // Back to the defaults, so that the file limit alone can refuse the next load.
    small = Limits{};
    small.maxFileBytes = 100;
    EXPECT_EQ(loadImage(fixtures.path("bmp24"), 0, small).code(), ErrorCode::TooLarge);
}

TEST(ImagekitBmpRead, MutatedFilesNeverCrash)
{
    PythonBmps fixtures;
    // A fixed seed damages the same bytes on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (const char* kind : {"bmp4", "bmp16-565", "rle8", "rle4", "bmp8-core"}) {
        const auto original = fixtures.bytes(kind);
        for (int round = 0; round < 400; ++round) {
            auto bytes = original;
            // One to four bytes are overwritten, possibly the same one twice or with its old
            // value. The shifts skip the generator's low bits, which repeat after few steps.
            for (int flips = 1 + next() % 4; flips > 0; --flips)
                bytes[(next() >> 8) % bytes.size()] = static_cast<uint8_t>(next() >> 16);
            auto image = loadImageFromMemory(bytes);
            // A damaged file may still load; then its pixel buffer must match its own stride and
            // height. Otherwise it must carry an error code.
            if (image.ok())
                EXPECT_EQ(image->pixels().size(), image->stride() * image->height());
            else
                EXPECT_NE(image.code(), ErrorCode::None);
        }
    }
}

} // namespace
} // namespace imagekit_test
