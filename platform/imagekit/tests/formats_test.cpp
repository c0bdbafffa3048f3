// PNG, PCX, DCX and TGA files from an independent Python writer load with
// their size, depth, palette, resolution and pixels.

#include "test_support.h"

#include <functional>

namespace imagekit_test {
namespace {

using namespace imagekit;
using engine_testing::ScratchDir;

class MoreFixtures {
public:
    MoreFixtures()
    {
        // Not fatal, since a constructor cannot use ASSERT; if the script fails, the loads in the
        // tests report it.
        EXPECT_TRUE(makeFixtures("make_more.py", {dir.path().string()}));
    }
    // Takes the name with its extension, because the fixtures are of several formats.
    std::string path(const std::string& name) const { return dir.file(name); }
    ScratchDir dir;
};

// The same as x * (y + 1) being a multiple of three: (2, 2) gives 6 and is black, (1, 0) gives 1
// and is white.
bool bilevelBlack(int x, int y) { return (x * y + x) % 3 == 0; }
// At 21 x 6, the size of the grey fixtures, the highest level is 20 * 7 + 5 * 13 = 205, so the
// remainder changes nothing there.
uint8_t greyLevel(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13) % 256); }
// Blends a channel over a white page, rounding to the nearest: 100 at alpha 128 gives (12800 +
// 32385 + 127) / 255 = 177. Alpha 0 gives 255 and alpha 255 gives v back.
uint8_t overWhite(int v, int a) { return static_cast<uint8_t>((v * a + 255 * (255 - a) + 127) / 255); }
// Drops the low three bits and widens the rest to 0..255, rounding down: 200 becomes 25, then 205.
uint8_t five(int v) { return static_cast<uint8_t>((v >> 3) * 255 / 31); }

struct Case {
    const char* file;
    FormatNumber format;
    // The size and depth of the loaded page, not of the file: a 2-bit palette is expected as 4
    // bits and 16-bit grey as 8.
    int width, height, bits;
    // Zero where the page is expected to have no resolution.
    uint16_t xDpi, yDpi;
    std::function<Rgb(int, int)> expected;
};

Rgb indexed16(int x, int y) { return patternColour(patternIndex(x, y, 16)); }
Rgb greyAt(int x, int y) { return rgb(greyLevel(x, y), greyLevel(x, y), greyLevel(x, y)); }
Rgb bilevel(int x, int y) { return bilevelBlack(x, y) ? rgb(0, 0, 0) : rgb(255, 255, 255); }

TEST(ImagekitFormats, PythonFixturesLoadWithSizeDepthPaletteAndResolution)
{
    const std::vector<Case> cases = {
        {"palette4.png", format::Png, 11, 4, 4, 300, 200, indexed16},
        {"palette2-trns.png", format::Png, 13, 5, 4, 0, 0,
         [](int x, int y) {
             const int i = patternIndex(x, y, 4);
             const Rgb c = patternColour(i);
             // One alpha for each of the four indices: index 1 is fully transparent and must come
             // out white, index 2 is mixed about half with white, and 0 and 3 keep their colour.
             const int alpha[] = {255, 0, 128, 255};
             return rgb(overWhite(c.red, alpha[i]), overWhite(c.green, alpha[i]), overWhite(c.blue, alpha[i]));
         }},
        {"grey1.png", format::Png, 37, 9, 1, 0, 0, bilevel},
        {"grey8.png", format::Png, 21, 6, 8, 0, 0, greyAt},
        {"grey16.png", format::Png, 21, 6, 8, 0, 0, greyAt},
        {"grey-alpha.png", format::Png, 21, 6, 8, 0, 0,
         [](int x, int y) {
             // Alpha rises with the column from 0 to 20 * 12 = 240, so the left column is white
             // and no column is fully opaque.
             const uint8_t v = overWhite(greyLevel(x, y), x * 12 % 256);
             return rgb(v, v, v);
         }},
        {"rgb.png", format::Png, 13, 5, 24, 96, 96, patternRgb},
        {"rgba.png", format::Png, 13, 5, 24, 0, 0,
         [](int x, int y) {
             const Rgb c = patternRgb(x, y);
             // Twelve columns further right the alpha is 240; column 0 has 0 and must be white
             // whatever its colour.
             const int a = x * 20 % 256;
             return rgb(overWhite(c.red, a), overWhite(c.green, a), overWhite(c.blue, a));
         }},
        {"8.pcx", format::Pcx, 13, 5, 8, 300, 200, [](int x, int y) { return patternColour(patternIndex(x, y, 256)); }},
        {"16-planes.pcx", format::Pcx, 13, 5, 4, 300, 200, indexed16},
        {"24.pcx", format::Pcx, 13, 5, 24, 300, 200, patternRgb},
        {"1.pcx", format::Pcx, 37, 9, 1, 300, 200, bilevel},
        {"two.dcx", format::Dcx, 13, 5, 8, 300, 200, [](int x, int y) { return patternColour(patternIndex(x, y, 256)); }},
        {"rle24.tga", format::Tga, 13, 5, 24, 0, 0, [](int x, int y) { return patternRgb(x >= 4 && x < 8 ? 4 : x, y); }},
        {"mapped.tga", format::Tga, 13, 5, 8, 0, 0, indexed16},
        {"grey8.tga", format::Tga, 21, 6, 8, 0, 0, greyAt},
        {"mirrored16.tga", format::Tga, 13, 5, 24, 0, 0,
         [](int x, int y) {
             // The pattern is asked at the plain x and y, so the reader has to deliver the picture
             // upright and unmirrored however the file orders its pixels.
             const Rgb c = patternRgb(x, y);
             return rgb(five(c.red), five(c.green), five(c.blue));
         }},
    };
    MoreFixtures f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto info = readFileInfo(f.path(c.file));
        ASSERT_TRUE(info.ok()) << info.error().message;
        EXPECT_EQ(info->format, c.format);
        auto image = loadImage(f.path(c.file));
        ASSERT_TRUE(image.ok()) << image.error().message;
        // The description is made without the decoded page at hand, yet has to match its header
        // exactly.
        EXPECT_EQ(info->firstPage, image->header());
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
        EXPECT_EQ(image->bitsPerPixel(), c.bits);
        EXPECT_EQ(image->xDpi(), c.xDpi);
        EXPECT_EQ(image->yDpi(), c.yDpi);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(colourAt(*image, x, y), c.expected(x, y)) << x << "," << y;
    }
}

// The table test compares colours, which a shuffled palette with matching indices would also pass.
// This one requires the ramp itself, on which code that reads grey levels straight from the
// indices depends.
TEST(ImagekitFormats, GreyFixturesCarryTheGreyRamp)
{
    MoreFixtures f;
    for (const char* file : {"grey8.png", "grey16.png", "grey8.tga"}) {
        auto image = loadImage(f.path(file));
        ASSERT_TRUE(image.ok());
        EXPECT_TRUE(isGreyRamp(image->palette())) << file;
    }
}

// Interlaced pages come in seven passes over the rows: whether libpng fills
// the page's own rows or rows of its own beside it, each reads as its plain
// twin does.
TEST(ImagekitFormats, InterlacedPngPagesReadAsTheirPlainTwins)
{
    MoreFixtures f;
    for (const char* kind : {"palette4", "palette2-trns", "grey1", "grey8", "grey16", "grey-alpha", "rgb", "rgba"}) {
        SCOPED_TRACE(kind);
        auto plain = loadImage(f.path(std::string(kind) + ".png"));
        auto interlaced = loadImage(f.path(std::string(kind) + "-interlaced.png"));
        // Both must load before the comparison, which uses their values.
        ASSERT_TRUE(plain.ok() && interlaced.ok());
        expectSameImage(*interlaced, *plain);
    }
}

TEST(ImagekitFormats, DcxPagesAreThePcxPagesInTheTable)
{
    MoreFixtures f;
    auto info = readFileInfo(f.path("two.dcx"));
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info->pageCount, 2);
    // Pages count from 0: 1 is the second of the two and 2 is already past the end. The first page
    // is checked in the table test.
    auto second = loadImage(f.path("two.dcx"), 1);
    ASSERT_TRUE(second.ok()) << second.error().message;
    auto alone = loadImage(f.path("1.pcx"));
    ASSERT_TRUE(alone.ok());
    // The standalone file holds the same bilevel page, so picking the wrong table entry would show
    // as a different size and depth.
    expectSameImage(*second, *alone);
    EXPECT_EQ(loadImage(f.path("two.dcx"), 2).code(), ErrorCode::NoSuchPage);
}

} // namespace
} // namespace imagekit_test
