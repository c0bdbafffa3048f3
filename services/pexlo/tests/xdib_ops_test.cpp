// Operations of the image object: areas, cuts, fill, pixels, conversion,
// turns, zoom, negative and refinement.

#include "test_images.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace pexlo_test;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Writes raw bytes straight into the rows, top row first. Nothing is checked here: a row must fit
// the image's byte width, and there must be no more rows than the image has, since GetLine gives
// null past the last one.
void SetRawRows(XDib& dib, std::initializer_list<std::vector<uint8_t>> rows)
{
    int32_t y = 0;
    for (const auto& row : rows)
        std::copy(row.begin(), row.end(), dib.API().GetLine(y++));
}

TEST(PexloAreas, CutPixelsAtAnyBitAndPackThemFromTheFirstBit)
{
    XDib dib;
    ASSERT_TRUE(dib.Create({16, 2, 1}, kBlackWhite));
    SetRawRows(dib, {{0xF0, 0x0F}, {0xAA, 0x55}});

    uint32_t size = 0;
    // Zone edges are inclusive: columns 4 to 11 are 8 pixels, one byte a row, and rows 0 to 1 make
    // two bytes. Area rows are packed to whole bytes, without the four-byte padding of the
    // bitmap's own rows.
    ASSERT_TRUE(dib.AreaSizeGet({4, 0, 11, 1}, size));
    EXPECT_EQ(size, 2u);
    std::vector<uint8_t> area(2, 0xEE);
    ASSERT_TRUE(dib.AreaGet({4, 0, 11, 1}, area.data(), 2));
    // Row 0 is 11110000 00001111, and its bits 4 to 11 are all zero. Row 1 is 10101010 01010101,
    // and the same bits read 1010 0101, which is 0xA5.
    EXPECT_THAT(area, ElementsAre(0x00, 0xA5));

    // Three pixels: 1, 0, 0 in the high bits, the rest zero.
    area.assign(1, 0xEE);
    ASSERT_TRUE(dib.AreaGet({3, 0, 5, 0}, area.data(), 1));
    EXPECT_THAT(area, ElementsAre(0x80));

    // Written back elsewhere: only the zone's bits change.
    const uint8_t ones[2] = {0xFF, 0xFF};
    ASSERT_TRUE(dib.AreaSet({1, 1, 3, 1}, ones, 1));
    // The row began as 0xAA, 10101010. Setting pixels 1 to 3 gives 11111010, which is 0xFA, and
    // the neighbouring bits stay as they were.
    EXPECT_EQ(dib.API().GetLine(1)[0], 0xFA);
    EXPECT_EQ(dib.API().GetLine(1)[1], 0x55);
}

TEST(PexloAreas, CheckTheCallersSizeAndTheZone)
{
    XDib dib;
    Fill(dib, Positions(5, 4), 8, Greys(8));
    std::vector<uint8_t> area(6, 0xEE);
    // The zone is 3 x 2 pixels of one byte each. A buffer one byte short is refused before
    // anything is written to it, as the untouched 0xEE bytes show.
    EXPECT_FALSE(dib.AreaGet({0, 0, 2, 1}, area.data(), 5));  // needs 6
    EXPECT_THAT(area, testing::Each(0xEE));
    EXPECT_FALSE(dib.AreaSet({0, 0, 2, 1}, area.data(), 5));
    ASSERT_TRUE(dib.AreaGet({0, 0, 2, 1}, area.data(), 6));
    EXPECT_THAT(area, ElementsAre(0, 1, 2, 10, 11, 12));

    uint32_t size = 0;
    // In turn: left of the image, right edge 5 past the last column 4, bottom edge 4 past the last
    // row 3, left beyond right, top beyond bottom. The area calls refuse such zones, whereas
    // Create cuts a zone to the image.
    const tagRect32 bad[] = {{-1, 0, 2, 1}, {0, 0, 5, 1}, {0, 2, 0, 4}, {3, 0, 2, 1}, {0, 3, 1, 2}};
    for (const tagRect32& zone : bad) {
        EXPECT_FALSE(dib.AreaSizeGet(zone, size));
        EXPECT_FALSE(dib.AreaGet(zone, area.data(), 6));
    }
    XDib empty;
    EXPECT_FALSE(empty.AreaSizeGet({0, 0, 0, 0}, size));
}

TEST(PexloAreas, FourBitAreaFromAnOddPixel)
{
    XDib dib;
    Fill(dib, Grid{5, 1, {1, 2, 3, 4, 5}}, 4, Greys(4));
    std::vector<uint8_t> area(2);
    ASSERT_TRUE(dib.AreaGet({1, 0, 3, 0}, area.data(), 2));
    // Pixels 1 to 3 hold 2, 3 and 4. They move up to start in a high half-byte, giving 0x23 and
    // 0x40, and the unused last half is zero.
    EXPECT_THAT(area, ElementsAre(0x23, 0x40));
}

TEST(PexloCreate, CutsAZoneAtAllFourEdgesOfTheSource)
{
    XDib source;
    Fill(source, Positions(5, 4), 8, Greys(8), 300);
    struct Case {
        tagRect32 zone;
        int32_t width, height;
        std::vector<uint32_t> values;
    };
    const Case cases[] = {
        {{-2, -1, 2, 1}, 3, 2, {0, 1, 2, 10, 11, 12}},
        {{3, 2, 9, 9}, 2, 2, {23, 24, 33, 34}},
        {{-5, -5, 50, 50}, 5, 4, Positions(5, 4).values},
        {{1, 3, 1, 3}, 1, 1, {31}},
    };
    for (const Case& c : cases) {
        XDib part;
        // The zone is cut to the source first. For example, {-2, -1, 2, 1} keeps columns 0 to 2
        // and rows 0 to 1, which makes 3 x 2 because the edges are inclusive.
        ASSERT_TRUE(part.Create(source, c.zone));
        EXPECT_EQ(part.API().GetWidth(), c.width);
        EXPECT_EQ(part.API().GetHeight(), c.height);
        EXPECT_EQ(Values(part).values, c.values);
        EXPECT_EQ(part.API().GetXResolution(), 300);
        // In the 8-bit grey palette entry i has level i, so entry 7 shows that the palette came
        // along with the pixels.
        EXPECT_EQ(part.API().GetColors()[7].rgbRed, 7);
    }
    XDib part;
    Fill(part, Positions(1, 1), 8, Greys(8));
    // The first four zones lie just beyond one side each: a left edge of 5 is one past column 4,
    // and a right edge of -1 ends one before column 0. The last has its left edge beyond its
    // right.
    const tagRect32 outside[] = {{5, 0, 6, 1}, {0, 4, 1, 9}, {-3, 0, -1, 3}, {0, -9, 3, -1}, {3, 0, 1, 2}};
    for (const tagRect32& zone : outside) {
        EXPECT_FALSE(part.Create(source, zone));
        EXPECT_EQ(part.API().GetWidth(), 1);  // unchanged
    }

    // Crop does the same cut in place. Columns 1 to 2 and rows 1 to 2, both inclusive, leave a 2 x
    // 2 picture.
    ASSERT_TRUE(source.Crop({1, 1, 2, 2}));
    EXPECT_EQ(Values(source).values, (std::vector<uint32_t>{11, 12, 21, 22}));
}

TEST(PexloPixels, FillCutsTheRectangleToTheImage)
{
    XDib dib;
    Fill(dib, Grid{4, 3, std::vector<uint32_t>(12, 0)}, 8, Greys(8));
    // Fill takes a RECT, whose right and bottom are exclusive, unlike the zones of the area calls.
    // Cut to the 4 x 3 image, it covers columns 2 to 3 and rows 1 to 2.
    ASSERT_TRUE(dib.Fill(RECT{2, 1, 10, 10}, 9));
    EXPECT_EQ(Values(dib).values, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 9, 9, 0, 0, 9, 9}));
    EXPECT_FALSE(dib.Fill(RECT{4, 0, 8, 3}, 5));   // right of the image
    EXPECT_FALSE(dib.Fill(RECT{1, 1, 1, 3}, 5));   // no width

    XDib colour;
    Fill(colour, Grid{2, 1, {0, 0}}, 24);
    ASSERT_TRUE(colour.Fill(RECT{1, 0, 2, 1}, 0xFFFFFF));
    EXPECT_EQ(Values(colour).values, (std::vector<uint32_t>{0, 0xFFFFFF}));
}

TEST(PexloPixels, GetAndSetByColour)
{
    XDib mono;
    // Nine pixels put the last one in the first bit of a second byte. Index 0 is white in this
    // palette, so the zeroed pixels read as 255.
    Fill(mono, Grid{9, 1, std::vector<uint32_t>(9, 0)}, 1, kWhiteBlack);
    RGBQUAD c{};
    ASSERT_TRUE(mono.GetPixel(POINT{8, 0}, c));
    EXPECT_EQ(c.rgbRed, 255);
    EXPECT_EQ(c.rgbReserved, 0);
    ASSERT_TRUE(mono.SetPixel(POINT{8, 0}, Quad(30, 30, 30)));  // nearest is black: index 1
    ASSERT_TRUE(mono.GetPixel(POINT{8, 0}, c));
    EXPECT_EQ(c.rgbRed, 0);
    EXPECT_EQ(c.rgbReserved, 1);
    // The value follows the palette and not the brightness: white is index 0 here.
    EXPECT_EQ(mono.PixelValueOf(Quad(255, 255, 255)), 0u);

    EXPECT_FALSE(mono.GetPixel(POINT{9, 0}, c));
    EXPECT_FALSE(mono.SetPixel(POINT{0, -1}, c));

    XDib colour;
    Fill(colour, Grid{1, 1, {0}}, 24);
    ASSERT_TRUE(colour.SetPixel(POINT{0, 0}, Quad(1, 2, 3)));
    // Three different channel values show that none are swapped between the colour and the stored
    // blue, green, red bytes.
    EXPECT_EQ(Values(colour).values, (std::vector<uint32_t>{0x010203}));
}

TEST(PexloConvert, ToEachDepthFromColour)
{
    // Red, green, blue, white, black, and a grey of 136.
    const Grid colours{6, 1, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x888888}};
    struct Case {
        int32_t bits, threshold;
        std::vector<uint32_t> values;
    };
    // The greys follow the usual luma weights: red 0.299 * 255 gives 76, green 0.587 * 255 gives
    // 150, blue 0.114 * 255 gives 29. Four bits round to the nearest of 16 levels, 17 apart, so
    // 150 becomes 9 and 29 becomes 2. One bit compares with the threshold: the grey of 136 is
    // white at 128 and black at 140, while green at 150 stays white.
    const Case cases[] = {
        {8, 0, {76, 150, 29, 255, 0, 136}},
        {4, 0, {4, 9, 2, 15, 0, 8}},
        {1, 0, {0, 1, 0, 1, 0, 1}},     // threshold 128
        {1, 100, {0, 1, 0, 1, 0, 1}},
        {1, 140, {0, 1, 0, 1, 0, 0}},
        {24, 0, colours.values},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, threshold " << c.threshold);
        XDib dib;
        Fill(dib, colours, 24, {}, 300);
        ASSERT_TRUE(dib.Convert(c.bits, c.threshold, 0));
        EXPECT_EQ(dib.API().GetBitsPerPixel(), c.bits);
        EXPECT_EQ(Values(dib).values, c.values);
        EXPECT_EQ(dib.API().GetXResolution(), 300);
    }
    XDib dib;
    Fill(dib, colours, 24);
    // A depth of 2 and a threshold of 256 are both out of range. Each refusal leaves the picture
    // at 24 bits.
    EXPECT_FALSE(dib.Convert(2, 0, 0));
    EXPECT_FALSE(dib.Convert(8, 256, 0));
    EXPECT_EQ(dib.API().GetBitsPerPixel(), 24);

    // A palette image gains its colours.
    XDib mono;
    Fill(mono, Grid{2, 1, {0, 1}}, 1, kWhiteBlack);
    ASSERT_TRUE(mono.Convert(24, 0, 0));
    // The colours are looked up in the palette, so index 0 of a white-first image becomes
    // 0xFFFFFF.
    EXPECT_EQ(Values(mono).values, (std::vector<uint32_t>{0xFFFFFF, 0}));
}

TEST(PexloRotate, QuarterTurns)
{
    struct Case {
        int32_t code, width, height;
        std::vector<uint32_t> values;
    };
    // Code 1 turns clockwise: the left column 0, 10 becomes the top row, read 10, 0. Code 3 turns
    // the other way and code 2 is the half turn. Code 0 succeeds and changes nothing.
    const Case cases[] = {
        {0, 3, 2, {0, 1, 2, 10, 11, 12}},
        {1, 2, 3, {10, 0, 11, 1, 12, 2}},
        {2, 3, 2, {12, 11, 10, 2, 1, 0}},
        {3, 2, 3, {2, 12, 1, 11, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        XDib dib;
        Fill(dib, Positions(3, 2), 8, Greys(8));
        // The two resolutions differ so that a swap can be seen. Quarter turns (odd codes) must
        // exchange them along with width and height.
        dib.API().SetResolution(300, 200);
        ASSERT_TRUE(dib.Rotate(c.code));
        EXPECT_EQ(dib.API().GetWidth(), c.width);
        EXPECT_EQ(dib.API().GetHeight(), c.height);
        EXPECT_EQ(Values(dib).values, c.values);
        EXPECT_EQ(dib.API().GetXResolution(), c.code % 2 ? 200 : 300);
    }
    XDib dib;
    Fill(dib, Positions(3, 2), 8, Greys(8));
    EXPECT_FALSE(dib.Rotate(4));
    EXPECT_FALSE(dib.Rotate(-1));

    // Four quarter turns of a 1-bit picture give it back bit for bit.
    XDib mono;
    // Neither 13 nor 5 pixels fill whole bytes, so each turn has to deal with a partly used last
    // byte. The formula below sets the pixels in columns 1, 6 and 11.
    Grid grid = Positions(13, 5);
    for (auto& v : grid.values)
        v = (v * 7 + 3) % 5 == 0;
    Fill(mono, grid, 1, kBlackWhite);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(mono.Rotate(1));
    EXPECT_EQ(Values(mono).values, grid.values);
}

TEST(PexloDeskew, TurnsAboutTheCentre)
{
    // A turn by 90 degrees is the clockwise quarter turn; 180 the half turn.
    XDib dib;
    Fill(dib, Positions(3, 2), 8, Greys(8));
    // Positive angles turn clockwise. With false as the second argument the frame follows the
    // turned picture, so 3 x 2 becomes 2 x 3; with true the old size is kept.
    ASSERT_TRUE(dib.Deskew(90.0, false));
    EXPECT_EQ(dib.API().GetWidth(), 2);
    EXPECT_EQ(dib.API().GetHeight(), 3);
    EXPECT_EQ(Values(dib).values, (std::vector<uint32_t>{10, 0, 11, 1, 12, 2}));

    Fill(dib, Positions(3, 2), 8, Greys(8));
    ASSERT_TRUE(dib.Deskew(180.0, true));
    EXPECT_EQ(Values(dib).values, (std::vector<uint32_t>{12, 11, 10, 2, 1, 0}));

    // A small turn that keeps the size: the centre stays, corners fill white.
    Fill(dib, Grid{40, 40, std::vector<uint32_t>(1600, 0)}, 8, Greys(8));
    ASSERT_TRUE(dib.Deskew(10.0, true));
    EXPECT_EQ(dib.API().GetWidth(), 40);
    RGBQUAD c{};
    ASSERT_TRUE(dib.GetPixel(POINT{0, 0}, c));
    // After 10 degrees the corner pixel falls outside the turned black square and gets the white
    // fill. Pixel (20, 20) is next to the centre and still shows the picture.
    EXPECT_EQ(c.rgbRed, 255);
    ASSERT_TRUE(dib.GetPixel(POINT{20, 20}, c));
    EXPECT_EQ(c.rgbRed, 0);

    // Growing the frame holds all of the turned picture.
    ASSERT_TRUE(dib.Deskew(45.0, false));
    // This turn starts from the 40 x 40 result above. The diagonal is 40 * 1.414 = 56.6, rounded
    // up to 57.
    EXPECT_EQ(dib.API().GetWidth(), 57);

    // An angle that is not a number is refused, as is a picture that was never loaded.
    EXPECT_FALSE(dib.Deskew(std::nan(""), true));
    XDib empty;
    EXPECT_FALSE(empty.Deskew(1.0, true));
}

TEST(PexloZoom, ScalesPixelsAndResolution)
{
    XDib dib;
    Fill(dib, Positions(2, 2), 8, Greys(8), 300);
    // The arguments are a fraction, here 2 / 1. The resolution scales with the pixels, so 4 pixels
    // at 600 dpi take the same space on paper as 2 at 300.
    ASSERT_TRUE(dib.Zoom(2, 1));
    EXPECT_EQ(dib.API().GetWidth(), 4);
    EXPECT_EQ(Values(dib).values,
              (std::vector<uint32_t>{0, 0, 1, 1, 0, 0, 1, 1, 10, 10, 11, 11, 10, 10, 11, 11}));
    EXPECT_EQ(dib.API().GetXResolution(), 600);

    Fill(dib, Positions(4, 4), 8, Greys(8), 300);
    ASSERT_TRUE(dib.Zoom(1, 2));
    // Pixels are picked, not averaged. Of each pair of columns and rows the second is taken, so
    // target pixel (0, 0) comes from source (1, 1), which holds 11.
    EXPECT_EQ(Values(dib).values, (std::vector<uint32_t>{11, 13, 31, 33}));
    EXPECT_EQ(dib.API().GetYResolution(), 150);

    ASSERT_TRUE(dib.Zoom(1, 100));  // never below one pixel
    EXPECT_EQ(dib.API().GetWidth(), 1);
    EXPECT_FALSE(dib.Zoom(0, 1));
    EXPECT_FALSE(dib.Zoom(1, 0));
    // The picture is one pixel wide by now, so this asks for a side of 100000, above the limit of
    // 32767. The refusal keeps the picture as it is.
    EXPECT_FALSE(dib.Zoom(100000, 1));  // beyond the side cap
    EXPECT_EQ(dib.API().GetWidth(), 1);
}

TEST(PexloInvert, ShowsTheNegativeOfEveryDepth)
{
    struct Case {
        const char* what;
        int32_t bits;
        std::vector<RGBQUAD> palette;
    };
    const Case cases[] = {
        {"1 bit, black first", 1, kBlackWhite},
        {"1 bit, white first", 1, kWhiteBlack},
        {"4 bits", 4, Greys(4)},
        {"8 bits", 8, Greys(8)},
        {"24 bits", 24, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grid grid = Positions(9, 2);
        // Palette values are reduced to indexes that the depth can hold. For 24 bits the largest
        // position, 18, gives channels of 54, 90 and 126, so none carries into the next and the
        // three differ.
        for (auto& v : grid.values)
            v = c.bits == 24 ? v * 0x030507 : v % (1u << c.bits);
        XDib dib;
        Fill(dib, grid, c.bits, c.palette, 300);
        XDib before;
        // Invert works in place, so the colours to compare with have to be saved in a separate
        // copy first.
        ASSERT_TRUE(before._Copy(dib));
        ASSERT_TRUE(dib.Invert());
        EXPECT_EQ(dib.API().GetBitsPerPixel(), c.bits);
        EXPECT_EQ(dib.API().GetXResolution(), 300);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 9; ++x) {
                RGBQUAD a{}, b{};
                ASSERT_TRUE(before.GetPixel(POINT{x, y}, a));
                ASSERT_TRUE(dib.GetPixel(POINT{x, y}, b));
                // Colours are compared, not raw values, so the test holds whether the negative is
                // made in the palette or in the pixels.
                EXPECT_EQ(b.rgbRed, 255 - a.rgbRed) << x << "," << y;
                EXPECT_EQ(b.rgbBlue, 255 - a.rgbBlue) << x << "," << y;
            }
    }
    XDib empty;
    EXPECT_FALSE(empty.Invert());
}

TEST(PexloRefine, TakesPixelsOfTheSameShapeOnly)
{
    XDib dib, cleaner, other;
    Fill(dib, Positions(3, 2), 8, Greys(8), 300);
    Fill(cleaner, Grid{3, 2, {7, 7, 7, 7, 7, 7}}, 8, Greys(8));
    Fill(other, Positions(2, 2), 8, Greys(8));
    // The 2 x 2 source does not match the 3 x 2 picture, so it is refused and the pixels stay as
    // they were.
    EXPECT_FALSE(dib.Refine(other));
    EXPECT_EQ(Values(dib).values, Positions(3, 2).values);
    ASSERT_TRUE(dib.Refine(cleaner));
    EXPECT_EQ(Values(dib).values, (std::vector<uint32_t>(6, 7)));
    EXPECT_EQ(dib.API().GetXResolution(), 300);  // the source has none
}

TEST(PexloLifecycle, CopyExportAndAttach)
{
    XDib dib;
    Fill(dib, Positions(3, 2), 8, Greys(8));
    XDib copy;
    ASSERT_TRUE(copy._Copy(dib));
    // The copy must have a block of its own, or a change to one image would show in the other.
    EXPECT_NE(copy.API().GetHandle(), dib.API().GetHandle());
    EXPECT_EQ(Values(copy).values, Positions(3, 2).values);
    XDib empty;
    // Copying from an empty image fails and leaves the target with the picture it already had.
    EXPECT_FALSE(copy._Copy(empty));
    EXPECT_TRUE(copy.IsLoaded());

    HGLOBAL out = dib.Export();
    EXPECT_FALSE(dib.IsLoaded());
    // Export gave up the block and Attach takes it over, so the test does not free it. Release
    // then leaves the image empty.
    ASSERT_TRUE(empty.Attach(out));
    EXPECT_EQ(Values(empty).values, Positions(3, 2).values);
    EXPECT_TRUE(empty.Release());
    EXPECT_FALSE(empty.IsLoaded());
}

} // namespace
