#include <telvar/telvar.h>

#include <barpages/bar_pages.h>
#include <skew/skew_rotation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using barpages::Kind;
using barpages::Page;
using barpages::PageSpec;

// A small page drawn in text ('#' dark), stored with a set bit white and
// bInvert set, as a packed bitmap is, behind a reader that reads only in
// sequence.
struct Drawn {
    std::vector<std::string> rows;
    uint16_t originX = 0, originY = 0;
    int next = 0;
};
Drawn gDrawn;

int16_t DrawnOpen(tagBarImageInfo* info)
{
    gDrawn.next = 0;
    info->wImageHeight = static_cast<uint16_t>(gDrawn.rows.size());
    info->wLineWidth = static_cast<uint16_t>(gDrawn.rows[0].size());
    info->wBitShift = 3;
    info->wLineBytes = static_cast<uint16_t>((info->wLineWidth + 3 + 7) / 8);
    info->wDpiX = info->wDpiY = 300;
    info->bInvert = 255;
    info->wOriginX = gDrawn.originX;
    info->wOriginY = gDrawn.originY;
    return 1;
}

int16_t DrawnRead(uint8_t* buffer, int32_t bytes)
{
    const std::string& row = gDrawn.rows[gDrawn.next++];
    std::fill(buffer, buffer + bytes, 0xFF);
    for (size_t x = 0; x < row.size(); ++x)
        if (row[x] == '#')
            buffer[(x + 3) >> 3] &= static_cast<uint8_t>(~(0x80 >> ((x + 3) & 7)));
    return static_cast<int16_t>(bytes);
}

int16_t DrawnClose() { return 1; }

const tagImageAccess kDrawnReader{DrawnOpen, DrawnRead, nullptr, DrawnClose};

std::vector<std::string> Blank(int width, int height) { return std::vector<std::string>(height, std::string(width, '.')); }

void Fill(std::vector<std::string>& rows, int left, int top, int right, int bottom)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            rows[y][x] = '#';
}

std::vector<tagTelvarFragment> FragmentsOf(int kind)
{
    const tagTelvarFragment* f = TelvarGetFragments(kind);
    return f ? std::vector<tagTelvarFragment>(f, f + TelvarGetFragCount(kind)) : std::vector<tagTelvarFragment>{};
}

// Extracts the lines of page with the given minimum lengths.
void Extract(const Page& page, int min0, int min1)
{
    const tagImageAccess reader = page.Access();
    ASSERT_EQ(TelvarPageStart(&reader), 1);
    int count0 = -1, count1 = -1;
    ASSERT_EQ(TelvarExtractLines(min0, min1, &count0, &count1), 1);
    EXPECT_EQ(count0, TelvarGetFragCount(0));
    EXPECT_EQ(count1, TelvarGetFragCount(1));
}

PageSpec Code128(double degrees)
{
    PageSpec spec;
    spec.kind = Kind::Code128;
    spec.payload = "Code 128 text";
    spec.moduleMm = 4 * 25.4 / 300;
    spec.barHeightMm = 20;
    spec.rotationDegrees = degrees;
    return spec;
}

TEST(TelvarLines, EveryBarOfACleanCode128IsOneUprightFragment)
{
    auto page = Page::Make(Code128(0));
    ASSERT_TRUE(page);
    Extract(*page, 70, 50);
    const barpages::Truth& truth = page->truth();
    std::vector<tagTelvarFragment> bars = FragmentsOf(0);
    std::sort(bars.begin(), bars.end(), [](auto& a, auto& b) { return a.leftTop.x < b.leftTop.x; });
    ASSERT_EQ(bars.size(), (truth.elements.size() + 1) / 2);
    double at = truth.corners[0].x;
    const int top = static_cast<int>(std::lround(truth.corners[0].y));
    const int bottom = static_cast<int>(std::lround(truth.corners[1].y)) - 1;
    for (size_t e = 0, bar = 0; e < truth.elements.size(); at += truth.elements[e] * truth.modulePixels, ++e) {
        if (e % 2)
            continue;
        const tagTelvarFragment& f = bars[bar++];
        const double width = truth.elements[e] * truth.modulePixels;
        SCOPED_TRACE("bar " + std::to_string(bar));
        EXPECT_NEAR(f.leftTop.x, std::lround(at), 1);
        EXPECT_NEAR(f.rightBottom.x, std::lround(at + width) - 1, 1);
        EXPECT_NEAR(f.leftTop.y, top, 1);
        EXPECT_NEAR(f.rightBottom.y, bottom, 1);
        EXPECT_NEAR(f.thickness, width, 0.5);
        EXPECT_EQ(f.a.y, f.leftTop.y);
        EXPECT_EQ(f.b.y, f.rightBottom.y);
        EXPECT_NEAR(f.slope * 1000, 0, 0.5);
    }
    // Every component is a box of its own, the bars among them.
    EXPECT_GE(TelvarGetFragCount(2), static_cast<int>(bars.size()));
    TelvarPageFinish();
    EXPECT_EQ(TelvarGetFragments(0), nullptr);
    EXPECT_EQ(TelvarGetFragCount(2), 0);
}

TEST(TelvarLines, SlopeOfTurnedBarsGivesTheSkewThatStandsThemUpright)
{
    for (double degrees : {-2.0, -1.0, 1.0, 2.0}) {
        SCOPED_TRACE(degrees);
        auto page = Page::Make(Code128(degrees));
        ASSERT_TRUE(page);
        Extract(*page, 70, 50);
        const int skew = static_cast<int>(std::lround(1024 * degrees * M_PI / 180));
        const std::vector<tagTelvarFragment> bars = FragmentsOf(0);
        EXPECT_EQ(bars.size(), (page->truth().elements.size() + 1) / 2);
        for (const tagTelvarFragment& f : bars) {
            EXPECT_NEAR(f.slope * 1000, skew, 2);
            const int s = static_cast<int>(std::lround(f.slope * 1000));
            tagPoint16 a{f.a.x, f.a.y}, b{f.b.x, f.b.y};
            Point16Rotate(&a, -s);
            Point16Rotate(&b, -s);
            EXPECT_LE(std::abs(a.x - b.x), 1) << f.a.x << "," << f.a.y << " " << f.b.x << "," << f.b.y;
        }
        TelvarPageFinish();
    }
}

TEST(TelvarLines, Pdf417GivesItsStartAndStopBarsButNothingOfItsData)
{
    PageSpec spec;
    spec.kind = Kind::Pdf417;
    spec.payload = "Passport 12|Ivanov|1990-01-02|with a longer line of data to fill more rows";
    spec.moduleMm = 3 * 25.4 / 300;
    auto page = Page::Make(spec);
    ASSERT_TRUE(page);
    Extract(*page, 70, 50);
    const barpages::Truth& truth = page->truth();
    const double m = truth.modulePixels;
    const double startEnd = truth.corners[0].x + 17 * m, stopStart = truth.corners[3].x - 18 * m;
    const std::vector<tagTelvarFragment> bars = FragmentsOf(0);
    bool startBar = false, stopBar = false;
    for (const tagTelvarFragment& f : bars) {
        EXPECT_TRUE(f.rightBottom.x < startEnd + 1 || f.leftTop.x > stopStart - 1)
            << "a fragment in the data region at x " << f.leftTop.x;
        // The start pattern opens with 8 modules of bar, the stop one with 7.
        startBar |= std::abs(f.leftTop.x - truth.corners[0].x) <= 1 && std::abs(f.thickness - 8 * m) < 1;
        stopBar |= std::abs(f.leftTop.x - (truth.corners[3].x - 18 * m)) <= 1 && std::abs(f.thickness - 7 * m) < 1;
    }
    EXPECT_TRUE(startBar);
    EXPECT_TRUE(stopBar);
    TelvarPageFinish();
}

// Specks of one pixel at 400 dpi touch the thin start and stop bars of a
// tall symbol here and there; each bar must still come out whole.
TEST(TelvarLines, Pdf417StartAndStopBarsComeOutThroughSpeckle)
{
    PageSpec spec;
    spec.kind = Kind::Pdf417;
    for (int i = 0; i < 255; ++i)
        spec.payload += char(0xC0 + i % 64);
    spec.payload += "|";
    spec.moduleMm = 0.254;
    spec.dpi = 400;
    spec.speckle = 0.005;
    auto page = Page::Make(spec);
    ASSERT_TRUE(page);
    Extract(*page, 70, 50);
    const barpages::Truth& truth = page->truth();
    const double m = truth.modulePixels, height = truth.corners[1].y - truth.corners[0].y;
    const double startEnd = truth.corners[0].x + 17 * m, stopStart = truth.corners[3].x - 18 * m;
    int start = 0, stop = 0;
    for (const tagTelvarFragment& f : FragmentsOf(0)) {
        if (f.rightBottom.y - f.leftTop.y + 1 < height - 2)
            continue;
        // A speck on a bar's outer side may widen its box by a pixel.
        start += f.rightBottom.x < startEnd + 2;
        stop += f.leftTop.x > stopStart - 2;
    }
    // Four bars open the symbol and five close it.
    EXPECT_EQ(start, 4);
    EXPECT_EQ(stop, 5);
    TelvarPageFinish();
}

TEST(TelvarLines, AztecBullsEyeRingsAreAmongTheBoxes)
{
    PageSpec spec;
    spec.kind = Kind::Aztec;
    spec.payload = "AZTEC full range 0123456789";
    spec.moduleMm = 4 * 25.4 / 300;
    auto page = Page::Make(spec);
    ASSERT_TRUE(page);
    Extract(*page, 70, 50);
    const barpages::Truth& truth = page->truth();
    double cx = 0, cy = 0;
    for (const auto& c : truth.corners) {
        cx += c.x / 4;
        cy += c.y / 4;
    }
    const double m = truth.modulePixels;
    // The dark rings of 5 and 9 modules a side around the centre.
    for (int side : {5, 9}) {
        SCOPED_TRACE(side);
        bool found = false;
        for (const tagTelvarFragment& f : FragmentsOf(2)) {
            const double w = f.rightBottom.x - f.leftTop.x + 1, h = f.rightBottom.y - f.leftTop.y + 1;
            const double mx = (f.leftTop.x + f.rightBottom.x + 1) / 2.0, my = (f.leftTop.y + f.rightBottom.y + 1) / 2.0;
            found |= std::abs(w - side * m) <= 2 && std::abs(h - side * m) <= 2 && std::abs(mx - cx) <= 2 &&
                     std::abs(my - cy) <= 2;
        }
        EXPECT_TRUE(found);
    }
    TelvarPageFinish();
}

TEST(TelvarLines, LyingLinesAreSwappedAndThinShapesAreNoLines)
{
    gDrawn.rows = Blank(120, 60);
    gDrawn.originX = 1000;
    gDrawn.originY = 2000;
    Fill(gDrawn.rows, 10, 57, 109, 59);  // lying, 100 x 3
    Fill(gDrawn.rows, 5, 5, 7, 54);      // upright, 3 x 50
    Fill(gDrawn.rows, 60, 2, 62, 51);    // an L: upright and long enough,
    Fill(gDrawn.rows, 60, 49, 89, 51);   // but far from filling its rectangle
    ASSERT_EQ(TelvarPageStart(&kDrawnReader), 1);
    int count0 = 0, count1 = 0;
    ASSERT_EQ(TelvarExtractLines(40, 90, &count0, &count1), 1);
    ASSERT_EQ(count0, 1);
    ASSERT_EQ(count1, 1);
    const tagTelvarFragment up = FragmentsOf(0)[0];
    EXPECT_EQ(up.leftTop.x, 1005);
    EXPECT_EQ(up.leftTop.y, 2005);
    EXPECT_EQ(up.rightBottom.x, 1007);
    EXPECT_EQ(up.rightBottom.y, 2054);
    EXPECT_EQ(up.a.x, 1006);
    EXPECT_EQ(up.a.y, 2005);
    EXPECT_EQ(up.b.y, 2054);
    EXPECT_EQ(up.darkPixels, 150);
    EXPECT_DOUBLE_EQ(up.thickness, 3);
    const tagTelvarFragment lying = FragmentsOf(1)[0];
    EXPECT_EQ(lying.leftTop.x, 2057);
    EXPECT_EQ(lying.leftTop.y, 1010);
    EXPECT_EQ(lying.rightBottom.x, 2059);
    EXPECT_EQ(lying.rightBottom.y, 1109);
    EXPECT_EQ(lying.a.y, 1010);
    EXPECT_EQ(lying.b.y, 1109);
    // The L is only a box.
    EXPECT_EQ(TelvarGetFragCount(2), 3);
    // Longer minimum lengths drop them.
    ASSERT_EQ(TelvarExtractLines(51, 101, &count0, &count1), 1);
    EXPECT_EQ(count0, 0);
    EXPECT_EQ(count1, 0);
    TelvarPageFinish();
}

// A shape drawn on a blank page, and whether it is a line.
struct Shape {
    const char* name;
    void (*draw)(std::vector<std::string>& rows);
    bool line;
};

// A bar x .. x + width - 1 wide, rows 10 .. 89, leaning right by one pixel
// every `step` rows (0: upright).
void Bar(std::vector<std::string>& rows, int x, int width, int step = 0)
{
    for (int y = 10; y < 90; ++y) {
        const int shift = step ? (y - 10) / step : 0;
        Fill(rows, x + shift, y, x + shift + width - 1, y);
    }
}

void Speck(std::vector<std::string>& rows, int x, int y, int side) { Fill(rows, x, y, x + side - 1, y + side - 1); }

const Shape kShapes[] = {
    // A speck touching a bar widens it by a pixel or two at one spot only.
    {"4 px bar, 1 px specks on both sides", [](auto& r) { Bar(r, 20, 4), Speck(r, 19, 40, 1), Speck(r, 24, 60, 1); }, true},
    {"4 px bar, 2 px speck on its side", [](auto& r) { Bar(r, 20, 4), Speck(r, 24, 50, 2); }, true},
    {"4 px bar, 1 px speck off its end's corner", [](auto& r) { Bar(r, 20, 4), Speck(r, 24, 90, 1); }, true},
    {"4 px bar, 2 px speck off its end's corner", [](auto& r) { Bar(r, 20, 4), Speck(r, 18, 8, 2); }, true},
    {"2 px bar, 1 px specks on both sides", [](auto& r) { Bar(r, 20, 2), Speck(r, 19, 30, 1), Speck(r, 22, 70, 1); }, true},
    {"2 px bar, 2 px speck on its side", [](auto& r) { Bar(r, 20, 2), Speck(r, 22, 50, 2); }, true},
    {"2 px bar, 2 px speck at its end", [](auto& r) { Bar(r, 20, 2), Speck(r, 21, 90, 2); }, true},
    {"2 px bar, 2 px speck off its end's corner", [](auto& r) { Bar(r, 20, 2), Speck(r, 22, 90, 2); }, true},
    {"6 px bar, two 2 px specks in a chain off its side",
     [](auto& r) { Bar(r, 20, 6), Speck(r, 26, 50, 2), Speck(r, 28, 52, 2); }, true},
    {"3 px leaning bar", [](auto& r) { Bar(r, 20, 3, 16); }, true},
    {"3 px leaning bar, 2 px speck on its side", [](auto& r) { Bar(r, 20, 3, 16), Speck(r, 25, 50, 2); }, true},
    // Shapes that are no line, whatever stands off their edges.
    {"blob", [](auto& r) {
         for (int y = 0; y < 30; ++y)
             for (int x = 0; x < 30; ++x)
                 if ((x - 14.5) * (x - 14.5) + (y - 14.5) * (y - 14.5) <= 15 * 15)
                     r[20 + y][20 + x] = '#';
     }, false},
    {"letter F", [](auto& r) { Bar(r, 20, 4), Fill(r, 24, 10, 43, 13), Fill(r, 24, 46, 37, 49); }, false},
    {"L shape", [](auto& r) { Bar(r, 20, 4), Fill(r, 24, 86, 33, 89); }, false},
    {"T shape", [](auto& r) { Bar(r, 20, 4), Fill(r, 14, 10, 29, 13); }, false},
    {"two bars touching side by side", [](auto& r) { Bar(r, 20, 4), Fill(r, 24, 50, 27, 120); }, false},
    {"L shape with a hair-thin foot", [](auto& r) { Bar(r, 20, 2), Fill(r, 22, 89, 27, 89); }, false},
    {"wedge", [](auto& r) {
         for (int y = 10; y < 90; ++y)
             Fill(r, 30 - (y - 10) / 16, y, 31 + (y - 10) / 16, y);
     }, false},
};

TEST(TelvarLines, SpecksOnALineAreNoReasonToDropItButShapesStayDropped)
{
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        gDrawn.rows = Blank(60, 130);
        gDrawn.originX = gDrawn.originY = 0;
        shape.draw(gDrawn.rows);
        ASSERT_EQ(TelvarPageStart(&kDrawnReader), 1);
        int count0 = 0, count1 = 0;
        ASSERT_EQ(TelvarExtractLines(20, 20, &count0, &count1), 1);
        ASSERT_EQ(TelvarGetFragCount(2), 1) << "one component";
        EXPECT_EQ(count0 + count1, shape.line ? 1 : 0);
        if (count0 == 1) {
            // The record is the whole component's, specks and all.
            const tagTelvarFragment bar = FragmentsOf(0)[0], box = FragmentsOf(2)[0];
            EXPECT_EQ(std::memcmp(&bar, &box, sizeof bar), 0);
        }
        TelvarPageFinish();
    }
}

TEST(TelvarLines, UploadFillsTheEntriesAndTheMedianSkew)
{
    auto page = Page::Make(Code128(1.0));
    ASSERT_TRUE(page);
    Extract(*page, 70, 50);
    const int bars = TelvarGetFragCount(0);
    ASSERT_GT(bars, 2);
    std::vector<uint8_t> lines0(static_cast<size_t>(bars) * kTelvarUploadEntry + 1, 0xAB);
    std::fill(lines0.begin(), lines0.end() - 1, 0);
    tagTelvarUpload upload{};
    upload.lines0 = lines0.data();
    upload.count0 = bars;
    ASSERT_EQ(TelvarUpload(&upload, 70, 50), 1);
    EXPECT_EQ(upload.count0, bars);
    EXPECT_EQ(upload.count1, 0);
    EXPECT_NEAR(upload.skew, std::lround(1024 * M_PI / 180), 2);
    const tagTelvarFragment* f = TelvarGetFragments(0);
    for (int i = 0; i < bars; ++i) {
        EXPECT_EQ(std::memcmp(&lines0[static_cast<size_t>(i) * kTelvarUploadEntry], &f[i], sizeof *f), 0);
        for (int b = 96; b < kTelvarUploadEntry; ++b)
            ASSERT_EQ(lines0[static_cast<size_t>(i) * kTelvarUploadEntry + b], 0);
    }
    EXPECT_EQ(lines0.back(), 0xAB);  // nothing past the entries given
    TelvarPageFinish();
}

TEST(TelvarLines, NoPageOrAFailingReaderGivesNothing)
{
    int count0 = 7, count1 = 7;
    TelvarPageFinish();
    EXPECT_EQ(TelvarExtractLines(1, 1, &count0, &count1), 0);
    EXPECT_EQ(count0, 0);
    EXPECT_EQ(count1, 0);
    EXPECT_EQ(TelvarPageStart(nullptr), 0);
    const tagImageAccess refusing{[](tagBarImageInfo*) -> int16_t { return 0; }, DrawnRead, nullptr, nullptr};
    ASSERT_EQ(TelvarPageStart(&refusing), 1);
    EXPECT_EQ(TelvarExtractLines(1, 1, &count0, &count1), 0);
    EXPECT_EQ(TelvarGetFragments(3), nullptr);
    EXPECT_EQ(TelvarGetFragCount(-1), 0);
    tagTelvarUpload upload{};
    EXPECT_EQ(TelvarUpload(&upload, 1, 1), 0);
    TelvarPageFinish();
}

} // namespace
