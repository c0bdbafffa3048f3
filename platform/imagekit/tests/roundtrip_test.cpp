// Every format number the kit writes, at every depth: what comes back, and
// what every cut of the written file does.

#include "test_support.h"

namespace imagekit_test {
namespace {

using namespace imagekit;

// What a written format gives back for an image of the given depth.
enum class Back {
    Same,      // header and pixels identical
    Colours,   // every pixel's colour identical (the depth or palette may differ)
    Near,      // lossy: size kept, colours close
    Bilevel,   // black and white with the same pixel values
    Refused,   // UnsupportedImage
};

struct WriteCase {
    FormatNumber format;
    Back back[4]; // for 1, 4, 8 and 24 bits
    bool keepsResolution;
    std::size_t cutSlack; // trailing bytes a cut may lose and still decode whole
};

const WriteCase kCases[] = {
    {format::Bmp, {Back::Same, Back::Same, Back::Same, Back::Same}, true, 3},
    {format::BmpRle, {Back::Refused, Back::Same, Back::Same, Back::Refused}, true, 0},
    {format::Dcx, {Back::Same, Back::Same, Back::Same, Back::Same}, true, 0},
    {format::Gif, {Back::Same, Back::Same, Back::Same, Back::Refused}, false, 0},
    {format::Jpeg, {Back::Near, Back::Near, Back::Near, Back::Near}, true, 0},
    {format::JpegProgressive, {Back::Near, Back::Near, Back::Near, Back::Near}, true, 0},
    {format::Pcx, {Back::Same, Back::Same, Back::Same, Back::Same}, true, 0},
    {format::Tga, {Back::Colours, Back::Colours, Back::Same, Back::Same}, false, 26},
    {format::Tiff, {Back::Same, Back::Same, Back::Same, Back::Same}, true, 0},
    {format::TiffPackBits, {Back::Same, Back::Same, Back::Same, Back::Same}, true, 0},
    {format::TiffHuffman, {Back::Bilevel, Back::Refused, Back::Refused, Back::Refused}, true, 0},
    {format::TiffG3, {Back::Bilevel, Back::Refused, Back::Refused, Back::Refused}, true, 0},
    {format::TiffG4, {Back::Bilevel, Back::Refused, Back::Refused, Back::Refused}, true, 0},
    {format::TiffJpeg, {Back::Near, Back::Near, Back::Near, Back::Near}, true, 0},
    {format::TiffLzw, {Back::Same, Back::Same, Back::Same, Back::Same}, true, 0},
    {format::Png, {Back::Same, Back::Same, Back::Same, Back::Same}, true, 0},
};

constexpr int kDepths[] = {1, 4, 8, 24};

int distance(Rgb a, Rgb b)
{
    return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

void expectBack(const Image& back, const Image& original, Back kind, bool keepsResolution)
{
    EXPECT_EQ(back.width(), original.width());
    EXPECT_EQ(back.height(), original.height());
    EXPECT_EQ(back.xDpi(), keepsResolution ? original.xDpi() : 0);
    EXPECT_EQ(back.yDpi(), keepsResolution ? original.yDpi() : 0);
    switch (kind) {
    case Back::Same:
        if (keepsResolution) {
            expectSameImage(back, original);
            return;
        }
        [[fallthrough]];
    case Back::Colours:
        for (int y = 0; y < original.height(); ++y)
            for (int x = 0; x < original.width(); ++x)
                ASSERT_EQ(colourAt(back, x, y), colourAt(original, x, y)) << x << "," << y;
        return;
    case Back::Near: {
        // The pattern changes colour from pixel to pixel; only the average error is small.
        long total = 0;
        for (int y = 0; y < original.height(); ++y)
            for (int x = 0; x < original.width(); ++x)
                total += distance(colourAt(back, x, y), colourAt(original, x, y));
        EXPECT_LT(total / (original.width() * original.height()), 40);
        return;
    }
    case Back::Bilevel:
        for (int y = 0; y < original.height(); ++y)
            for (int x = 0; x < original.width(); ++x)
                ASSERT_EQ(indexAt(back, x, y), indexAt(original, x, y)) << x << "," << y;
        return;
    case Back::Refused: return;
    }
}

// A smooth picture for the lossy codings, the script patterns for the others.
Image pictureFor(Back kind, int bits)
{
    Image image = patternImage(23, 16, bits);
    if (kind != Back::Near)
        return image;
    if (bits == 24) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 23; ++x)
                for (int c = 0; c < 3; ++c)
                    image.row(y)[3 * x + c] = static_cast<uint8_t>(x * 5 + y * 4 + c * 30);
        return image;
    }
    // Indexes rising from left to right, neighbouring indexes neighbouring colours.
    const int n = static_cast<int>(image.palette().size());
    for (int i = 0; i < n; ++i)
        image.palette()[i] = rgb(static_cast<uint8_t>(i * 255 / (n - 1)), static_cast<uint8_t>(i * 128 / (n - 1)),
                                 static_cast<uint8_t>(200 - i * 100 / (n - 1)));
    for (int y = 0; y < 16; ++y) {
        std::fill(image.row(y).begin(), image.row(y).end(), 0);
        for (int x = 0; x < 23; ++x) {
            const int v = x * n / 23;
            if (bits == 8)
                image.row(y)[x] = static_cast<uint8_t>(v);
            else if (bits == 4)
                image.row(y)[x / 2] |= static_cast<uint8_t>(x % 2 ? v : v << 4);
            else
                image.row(y)[x / 8] |= static_cast<uint8_t>(v << (7 - x % 8));
        }
    }
    return image;
}

TEST(ImagekitRoundTrip, EveryWrittenFormatAtEveryDepth)
{
    for (const WriteCase& c : kCases) {
        ASSERT_TRUE(canWrite(c.format)) << formatName(c.format);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(formatName(c.format)) + ", " + std::to_string(kDepths[i]) + " bits");
            const Image original = pictureFor(c.back[i], kDepths[i]);
            auto bytes = encodeImage(original, c.format);
            if (c.back[i] == Back::Refused) {
                EXPECT_EQ(bytes.code(), ErrorCode::UnsupportedImage);
                continue;
            }
            ASSERT_TRUE(bytes.ok()) << bytes.error().message;
            auto format = identifyMemory(bytes.value());
            ASSERT_TRUE(format.ok());
            EXPECT_EQ(format.value(), formatNumber(kitNumberOf(c.format)));
            auto back = loadImageFromMemory(bytes.value());
            ASSERT_TRUE(back.ok()) << back.error().message;
            expectBack(*back, original, c.back[i], c.keepsResolution);
        }
    }
}

TEST(ImagekitRoundTrip, TheTableFormatsTheKitDoesNotWriteAreRefusedCleanly)
{
    // Write-table numbers with no writer here: metafile, clipboard, PICT,
    // CALS, X bitmap, X pixmap, X dump, PhotoShop, and the "CCITT_G3 bitmap".
    const FormatNumber notWritten[] = {formatNumber(3, 3), formatNumber(44), formatNumber(5), formatNumber(30),
                                       formatNumber(4),    formatNumber(43), formatNumber(45), formatNumber(47),
                                       formatNumber(36),   formatNumber(10), format::None};
    const Image image = patternImage(8, 8, 8);
    for (FormatNumber f : notWritten) {
        EXPECT_FALSE(canWrite(f)) << f;
        EXPECT_EQ(encodeImage(image, f).code(), ErrorCode::UnsupportedFormat) << f;
    }
}

TEST(ImagekitRoundTrip, EveryCutOfEveryWrittenFileFailsCleanly)
{
    for (const WriteCase& c : kCases) {
        for (int i = 0; i < 4; ++i) {
            if (c.back[i] == Back::Refused)
                continue;
            SCOPED_TRACE(std::string(formatName(c.format)) + ", " + std::to_string(kDepths[i]) + " bits");
            auto bytes = encodeImage(pictureFor(c.back[i], kDepths[i]), c.format);
            ASSERT_TRUE(bytes.ok());
            const std::vector<uint8_t>& file = bytes.value();
            // Every cut near the start, where the headers are; every 5th beyond.
            for (std::size_t cut = 0; cut < file.size(); cut += cut < 256 ? 1 : 5) {
                auto image = loadImageFromMemory(std::span<const uint8_t>(file.data(), cut));
                if (image.ok())
                    EXPECT_GE(cut + c.cutSlack, file.size()) << "a cut at " << cut << " of " << file.size()
                                                             << " decoded";
                else
                    EXPECT_NE(image.code(), ErrorCode::None);
            }
        }
    }
}

TEST(ImagekitRoundTrip, WrittenFilesSurviveRandomDamage)
{
    uint32_t seed = 2024;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (const WriteCase& c : kCases) {
        for (int i = 0; i < 4; ++i) {
            if (c.back[i] == Back::Refused)
                continue;
            auto bytes = encodeImage(pictureFor(c.back[i], kDepths[i]), c.format);
            ASSERT_TRUE(bytes.ok());
            for (int round = 0; round < 60; ++round) {
                auto damaged = bytes.value();
                for (int flips = 1 + next() % 6; flips > 0; --flips)
                    damaged[(next() >> 8) % damaged.size()] = static_cast<uint8_t>(next() >> 20);
                auto image = loadImageFromMemory(damaged);
                if (image.ok())
                    EXPECT_EQ(image->pixels().size(), image->stride() * image->height());
                else
                    EXPECT_NE(image.code(), ErrorCode::None);
            }
        }
    }
}

} // namespace
} // namespace imagekit_test
