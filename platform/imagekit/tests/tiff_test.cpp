// TIFF: baseline files from an independent Python writer, recoded by tiffcp
// (G4, LZW, two pages); our writer's every coding checked by tiffinfo and by
// reading back; damaged files.

#include "test_support.h"

#include <algorithm>
#include <sstream>

namespace imagekit_test {
namespace {

using namespace imagekit;
using engine_testing::ScratchDir;

class TiffFixtures {
public:
    TiffFixtures()
    {
        EXPECT_TRUE(makeFixtures("make_tiff.py", {dir.path().string()}));
    }
    std::string path(const std::string& name) const { return dir.file(name); }
    // tiffcp with the given options (words apart by blanks) from one or more
    // of our files into `out`.
    std::string tiffcp(const std::string& options, const std::vector<std::string>& inputs, const std::string& out)
    {
        std::vector<std::string> argv = {"tiffcp"};
        std::istringstream words(options);
        for (std::string word; words >> word;)
            argv.push_back(word);
        for (const auto& in : inputs)
            argv.push_back(path(in));
        argv.push_back(path(out));
        EXPECT_TRUE(engine_testing::wrote(engine_testing::runTool(argv), {path(out)})) << options;
        return path(out);
    }
    ScratchDir dir;
};

bool bilevelBlack(int x, int y) { return (x * y + x) % 3 == 0; }

void expectBilevel(const Image& image)
{
    ASSERT_EQ(image.width(), 37);
    ASSERT_EQ(image.height(), 9);
    ASSERT_EQ(image.bitsPerPixel(), 1);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(colourAt(image, x, y), bilevelBlack(x, y) ? rgb(0, 0, 0) : rgb(255, 255, 255)) << x << "," << y;
}

TEST(ImagekitTiffRead, BaselineFixturesLoadWithSizeDepthPaletteAndResolution)
{
    TiffFixtures f;
    auto bilevel = loadImage(f.path("bilevel.tif"));
    ASSERT_TRUE(bilevel.ok()) << bilevel.error().message;
    expectBilevel(*bilevel);
    // min-is-white keeps its stored bits: 0 is white.
    EXPECT_EQ(bilevel->palette()[0], rgb(255, 255, 255));
    EXPECT_EQ(bilevel->xDpi(), 300);
    EXPECT_EQ(bilevel->yDpi(), 200);

    auto grey = loadImage(f.path("grey8.tif"));
    ASSERT_TRUE(grey.ok()) << grey.error().message;
    EXPECT_EQ(grey->bitsPerPixel(), 8);
    EXPECT_TRUE(isGreyRamp(grey->palette()));
    EXPECT_EQ(grey->xDpi(), 150); // 59.055 per centimetre
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 21; ++x)
            ASSERT_EQ(grey->row(y)[x], (x * 7 + y * 13) % 256);

    auto colour = loadImage(f.path("rgb.tif"));
    ASSERT_TRUE(colour.ok()) << colour.error().message;
    EXPECT_EQ(colour->bitsPerPixel(), 24);
    EXPECT_EQ(colour->xDpi(), 72);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(colourAt(*colour, x, y), patternRgb(x, y));

    auto palette = loadImage(f.path("palette4.tif"));
    ASSERT_TRUE(palette.ok()) << palette.error().message;
    EXPECT_EQ(palette->bitsPerPixel(), 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(palette->palette()[i], patternColour(i));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 11; ++x)
            ASSERT_EQ(indexAt(*palette, x, y), patternIndex(x, y, 16));
}

TEST(ImagekitTiffRead, G4LzwAndTwoPagesMadeByTiffcp)
{
    TiffFixtures f;
    const std::string g4 = f.tiffcp("-c g4", {"bilevel.tif"}, "g4.tif");
    auto g4Info = readFileInfo(g4);
    ASSERT_TRUE(g4Info.ok()) << g4Info.error().message;
    EXPECT_EQ(g4Info->format, format::Tiff);
    EXPECT_EQ(g4Info->encoding, format::TiffG4);
    auto g4Image = loadImage(g4);
    ASSERT_TRUE(g4Image.ok()) << g4Image.error().message;
    expectBilevel(*g4Image);
    EXPECT_EQ(g4Image->xDpi(), 300);

    const std::string lzw = f.tiffcp("-c lzw", {"rgb.tif"}, "lzw.tif");
    EXPECT_EQ(readFileInfo(lzw)->encoding, format::TiffLzw);
    auto lzwImage = loadImage(lzw);
    ASSERT_TRUE(lzwImage.ok()) << lzwImage.error().message;
    auto plain = loadImage(f.path("rgb.tif"));
    expectSameImage(*lzwImage, *plain);

    const std::string two = f.tiffcp("", {"grey8.tif", "bilevel.tif"}, "two.tif");
    auto info = readFileInfo(two);
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info->pageCount, 2);
    EXPECT_EQ(info->firstPage.width, 21);
    auto second = loadImage(two, 1);
    ASSERT_TRUE(second.ok()) << second.error().message;
    expectBilevel(*second);
    EXPECT_EQ(loadImage(two, 2).code(), ErrorCode::NoSuchPage);
}

std::string tiffinfo(const std::string& path) { return toolOutput({"tiffinfo", path}); }

TEST(ImagekitTiffWrite, EveryCodingRoundTripsAndTiffinfoAgrees)
{
    struct Case {
        FormatNumber format;
        const char* scheme; // as tiffinfo names it
    };
    const Case cases[] = {
        {format::Tiff, "None"},          {format::TiffPackBits, "PackBits"}, {format::TiffHuffman, "CCITT RLE"},
        {format::TiffG3, "CCITT Group 3"}, {format::TiffG4, "CCITT Group 4"}, {format::TiffLzw, "LZW"},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        for (int bits : {1, 4, 8, 24}) {
            SCOPED_TRACE(std::string(formatName(c.format)) + ", " + std::to_string(bits) + " bits");
            const Image original = patternImage(45, 7, bits);
            const std::string path = dir.file("out.tif");
            const Status saved = saveImage(path, original, c.format);
            const bool fax = subtypeOf(c.format) >= 2 && subtypeOf(c.format) <= 4;
            if (fax && bits != 1) {
                EXPECT_EQ(saved.code(), ErrorCode::UnsupportedImage);
                continue;
            }
            ASSERT_TRUE(saved.ok()) << saved.error().message;
            EXPECT_NE(tiffinfo(path).find(std::string("Compression Scheme: ") + c.scheme), std::string::npos);
            auto back = loadImage(path);
            ASSERT_TRUE(back.ok()) << back.error().message;
            if (fax) {
                // Fax codings know black and white only; the pattern's entry 0 is the darker one.
                EXPECT_EQ(back->palette()[0], rgb(0, 0, 0));
                EXPECT_EQ(back->palette()[1], rgb(255, 255, 255));
                for (int y = 0; y < 7; ++y)
                    for (int x = 0; x < 45; ++x)
                        ASSERT_EQ(indexAt(*back, x, y), indexAt(original, x, y));
                continue;
            }
            expectSameImage(*back, original);
        }
    }
}

TEST(ImagekitTiffWrite, BilevelPolarityAndGreyRampsKeepTheirPixels)
{
    ScratchDir dir;
    struct Case {
        std::vector<Rgb> palette;
        const char* photometric;
    };
    const std::vector<Rgb> rising = greyPalette(8);
    const std::vector<Rgb> falling(rising.rbegin(), rising.rend());
    const Case cases[] = {
        {{rgb(0, 0, 0), rgb(255, 255, 255)}, "min-is-black"},
        {{rgb(255, 255, 255), rgb(0, 0, 0)}, "min-is-white"},
        {rising, "min-is-black"},
        {falling, "min-is-white"},
    };
    for (const Case& c : cases) {
        const int bits = c.palette.size() == 2 ? 1 : 8;
        Image image = patternImage(16, 3, bits);
        std::copy(c.palette.begin(), c.palette.end(), image.palette().begin());
        for (FormatNumber f : {format::Tiff, format::TiffG4}) {
            if (bits == 8 && f == format::TiffG4)
                continue;
            const std::string path = dir.file("p.tif");
            ASSERT_TRUE(saveImage(path, image, f).ok());
            EXPECT_NE(tiffinfo(path).find(std::string("Photometric Interpretation: ") + c.photometric),
                      std::string::npos);
            auto back = loadImage(path);
            ASSERT_TRUE(back.ok());
            expectSameImage(*back, image);
        }
    }
}

TEST(ImagekitTiffWrite, JpegCodingTakesGreyAndColour)
{
    ScratchDir dir;
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        Image image = patternImage(32, 16, bits);
        if (bits == 8)
            std::copy_n(greyPalette(8).begin(), 256, image.palette().begin());
        const std::string path = dir.file("j.tif");
        ASSERT_TRUE(saveImage(path, image, format::TiffJpeg).ok());
        const std::string info = tiffinfo(path);
        EXPECT_NE(info.find("Compression Scheme: JPEG"), std::string::npos);
        auto back = loadImage(path);
        ASSERT_TRUE(back.ok()) << back.error().message;
        EXPECT_EQ(back->bitsPerPixel(), bits == 8 ? 8 : 24);
        EXPECT_EQ(back->width(), 32);
    }
}

// A page of 45 x 40 pixels: three tiles across, the last two thirds empty,
// and three bands of tiles down, the last cut short.
Image tilingPattern(int bits)
{
    auto made = Image::create(45, 40, bits);
    EXPECT_TRUE(made.ok());
    Image image = std::move(made.value());
    for (int y = 0; y < image.height(); ++y) {
        auto row = image.row(y);
        for (int x = 0; x < image.width(); ++x) {
            if (bits == 1)
                row[x / 8] = static_cast<uint8_t>(row[x / 8] | (((x + 2 * y) % 5 == 0) << (7 - x % 8)));
            else if (bits == 8)
                row[x] = static_cast<uint8_t>(x * 5 + y * 3);
            else
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = static_cast<uint8_t>(x * (c + 3) + y * (7 - c));
        }
    }
    return image;
}

TEST(ImagekitTiffRead, TiledPagesReadAtTheirOwnDepthPixelForPixel)
{
    TiffFixtures f;
    for (int bits : {1, 8, 24}) {
        const Image page = tilingPattern(bits);
        const std::string strips = "strips" + std::to_string(bits) + ".tif";
        ASSERT_TRUE(saveImage(f.path(strips), page, format::Tiff).ok());
        for (const char* coding : {"", " -c lzw"}) {
            SCOPED_TRACE(std::to_string(bits) + " bits" + coding);
            const std::string tiled = f.tiffcp(std::string("-t -w 16 -l 16") + coding, {strips}, "tiled.tif");
            ASSERT_NE(tiffinfo(tiled).find("Tile Width: 16"), std::string::npos);
            auto read = loadImage(tiled);
            ASSERT_TRUE(read.ok()) << read.error().message;
            EXPECT_EQ(read->bitsPerPixel(), bits);
            ASSERT_EQ(read->width(), page.width());
            ASSERT_EQ(read->height(), page.height());
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    ASSERT_EQ(colourAt(*read, x, y), colourAt(page, x, y)) << x << "," << y;
        }
    }
    // The baseline fixtures tiled read as their strips do.
    for (const char* name : {"bilevel.tif", "grey8.tif", "rgb.tif", "palette4.tif"}) {
        SCOPED_TRACE(name);
        auto strips = loadImage(f.path(name));
        auto tiled = loadImage(f.tiffcp("-t -w 16 -l 16", {name}, "tiled.tif"));
        ASSERT_TRUE(strips.ok() && tiled.ok());
        EXPECT_EQ(tiled->header(), strips->header());
        EXPECT_TRUE(std::ranges::equal(tiled->pixels(), strips->pixels()));
    }
}

// Pages that go through libtiff's RGBA converters are read a few rows (a
// row of sampling blocks) or a tile at a time, and turned as they are
// stored: each must come out as libtiff's own whole-page conversion
// (tiff2rgba) gives it. YCbCr at every subsampling on sides that end in
// part of a block, CMYK in one plane, in planes and in tiles, 16-bit RGB.
TEST(ImagekitTiffRead, RgbaPagesReadInBandsAsLibtiffConvertsThemWhole)
{
    TiffFixtures f;
    ASSERT_TRUE(saveImage(f.path("colour.tif"), tilingPattern(24), format::Tiff).ok());
    ASSERT_TRUE(makeFixtures("make_colour_pages.py", {f.dir.path().string(), "patterns"}));
    const std::string planar = f.tiffcp("-p separate -r 3", {"colour.tif"}, "planar.tif");
    const std::string turned = f.tiffcp("-p separate -r 3", {"colour.tif"}, "turned.tif");
    ASSERT_TRUE(toolSucceeds({"tiffset", "-s", "274", "3", turned})); // bottom right first
    std::vector<std::string> files = {planar, turned,
                                      f.tiffcp("-c lzw -p separate -t -w 16 -l 16", {"colour.tif"}, "tiles.tif"),
                                      f.tiffcp("-c jpeg -r 16", {"colour.tif"}, "ycbcr.tif"),
                                      f.tiffcp("-c lzw -p separate", {"cmyk_37x23.tif"}, "cmyk_lzw_planes.tif"),
                                      f.tiffcp("-c lzw -t -w 16 -l 16", {"cmyk_37x23.tif"}, "cmyk_lzw_tiles.tif")};
    for (const char* sampling : {"11", "21", "22", "42", "44"})
        for (const char* sides : {"37x23", "40x24", "13x5"})
            files.push_back(f.path(std::string("ycbcr") + sampling + "_" + sides + ".tif"));
    for (const char* name : {"ycbcr22_turned.tif", "ycbcr22_rows_of_4.tif", "ycbcr22_tiles_37x23.tif",
                             "cmyk_37x23.tif", "cmyk_planes_37x23.tif", "cmyk_tiles_37x23.tif", "rgb16_29x11.tif",
                             "rgb16_turned.tif"})
        files.push_back(f.path(name));
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(toolSucceeds({"tiff2rgba", "-c", "none", "-n", file, f.path("whole.tif")}));
        auto banded = loadImage(file);
        auto whole = loadImage(f.path("whole.tif"));
        ASSERT_TRUE(banded.ok()) << banded.error().message;
        ASSERT_TRUE(whole.ok());
        EXPECT_EQ(banded->header(), whole->header());
        EXPECT_TRUE(std::ranges::equal(banded->pixels(), whole->pixels()));
    }
}

TEST(ImagekitTiffRead, TruncatedAndDamagedFilesFailCleanly)
{
    TiffFixtures f;
    const std::vector<std::string> files = {f.path("bilevel.tif"), f.path("palette4.tif"),
                                            f.tiffcp("-c g4", {"bilevel.tif"}, "g4.tif"),
                                            f.tiffcp("-c lzw", {"rgb.tif"}, "lzw.tif")};
    for (const auto& path : files) {
        SCOPED_TRACE(path);
        const auto bytes = engine_testing::readBytes(path);
        int failures = 0;
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            auto image = loadImageFromMemory(std::span<const uint8_t>(bytes.data(), cut));
            if (!image.ok()) {
                EXPECT_NE(image.code(), ErrorCode::None);
                ++failures;
            }
        }
        // A cut file may at most decode with its tail missing: most cuts must fail.
        EXPECT_GT(failures, static_cast<int>(bytes.size()) / 2);
    }
    // A header asking for a page wider than any allowed fails before allocation.
    auto big = engine_testing::readBytes(f.path("grey8.tif"));
    Limits small;
    small.maxWidth = 20;
    EXPECT_EQ(loadImageFromMemory(big, 0, small).code(), ErrorCode::TooLarge);
}

TEST(ImagekitTiffRead, MessagesGoToTheErrorListNotStderr)
{
    TiffFixtures f;
    auto bytes = engine_testing::readBytes(f.tiffcp("-c lzw", {"rgb.tif"}, "lzw.tif"));
    bytes.resize(bytes.size() - 40); // the directory, written last, is cut
    clearErrors();
    testing::internal::CaptureStderr();
    auto image = loadImageFromMemory(bytes);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(image.ok());
    EXPECT_EQ(stderrText, "");
    EXPECT_FALSE(pendingErrors().empty());
    EXPECT_EQ(pendingErrors().back().module, "tiff");
}

} // namespace
} // namespace imagekit_test
