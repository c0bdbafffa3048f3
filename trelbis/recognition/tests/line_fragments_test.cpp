/*
 * Checks which lines a field keeps from the line extractor and what each kept fragment carries.
 * Some tests build single bars by hand and pass them straight to the filter; others draw a Code
 * 128 page and run the extractor over it, and one flips the rows of small bitmaps. The filter's
 * height limit follows the resolution of the current page, so SetDpi has to run before a fragment
 * is filtered. The arrays handed back belong to the test, which releases them with basloFree.
 */
#include "recognition/line_fragments.h"

#include <trelbis/recog.h>

#include <barpages/bar_pages.h>
#include <baslo/baslo.h>
#include <skew/skew_rotation.h>
#include <telvar/telvar.h>
#include <win/global_memory.h>
#include <win/types.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Frees a kept array on every way out of a test.
struct Kept {
    BarFragment* array = nullptr;
    // Starts at a value that no test expects, so a count of 0 afterwards shows that the call wrote
    // it.
    int32_t count = -1;
    ~Kept() { basloFree(array); }
};

// Sets the resolution the way a caller does, by starting a page, so it also begins a new page for
// whatever follows.
void SetDpi(int dpi)
{
    tagBarPage page{};
    page.dpi = static_cast<int16_t>(dpi);
    BAR_PageStart(&page);
}

tagBarField Field(int16_t code, tagRect16 zone, int skew = 0)
{
    tagBarField field{};
    field.code = code;
    field.zone = zone;
    field.skew = skew;
    return field;
}

// An upright bar of the extractor: box, ends at the middle of its top and
// bottom, solid unless told how many dark pixels it has.
tagTelvarFragment Bar(int left, int top, int right, int bottom, int darkPixels = -1)
{
    tagTelvarFragment f{};
    f.number = 9;
    f.leftTop = {int16_t(left), int16_t(top)};
    f.rightBottom = {int16_t(right), int16_t(bottom)};
    const int16_t middle = int16_t((left + right) / 2);
    f.a = {middle, int16_t(top)};
    f.b = {middle, int16_t(bottom)};
    // Box edges are inclusive: a bar from 100 to 103 is 4 thick, and from 100 to 140 it has 41
    // rows, which makes 164 dark pixels when solid.
    f.thickness = right - left + 1;
    f.darkPixels = darkPixels >= 0 ? darkPixels : (right - left + 1) * (bottom - top + 1);
    f.centreX = (left + right) / 2.0;
    f.centreY = (top + bottom) / 2.0;
    f.slope = 0.001;
    return f;
}

TEST(LineFragments, WhichFragmentsAFieldKeeps)
{
    const tagRect16 page{0, 0, 2000, 2000};
    struct Case {
        const char* what;
        int dpi;
        int16_t code;
        int skew;
        tagRect16 zone;
        tagTelvarFragment bar;
        bool kept;
    };
    // Many rows pair up on the two sides of a limit. Bottom minus top has to exceed 40 at 300 dpi
    // and 80 at 600 dpi. The sparse bars have 200 dark pixels in a box of 4 by 101, or 404, just
    // under half, and only the one with skew 3 is kept. For the zone, 50 of 100 rows inside are
    // too few and 51 are enough.
    const Case cases[] = {
        {"40 high at 300 dpi", 300, BAR_CODE128, 0, page, Bar(100, 100, 103, 140), false},
        {"41 high at 300 dpi", 300, BAR_CODE128, 0, page, Bar(100, 100, 103, 141), true},
        {"80 high at 600 dpi", 600, BAR_CODE128, 0, page, Bar(100, 100, 103, 180), false},
        {"81 high at 600 dpi", 600, BAR_CODE128, 0, page, Bar(100, 100, 103, 181), true},
        {"50 by 50 for PDF417", 300, BAR_PDF417, 0, page, Bar(100, 100, 150, 150), true},
        {"50 by 50 for Code 39", 300, BAR_CODE39, 0, page, Bar(100, 100, 150, 150), false},
        {"sparse, skew 0", 300, BAR_CODE39, 0, page, Bar(100, 100, 103, 200, 200), false},
        {"sparse, skew 1", 300, BAR_CODE39, 1, page, Bar(100, 100, 103, 200, 200), false},
        {"sparse, skew -2", 300, BAR_CODE39, -2, page, Bar(100, 100, 103, 200, 200), false},
        {"sparse, skew 3", 300, BAR_CODE39, 3, page, Bar(100, 100, 103, 200, 200), true},
        {"half its height in the zone", 300, BAR_CODE39, 0, {0, 150, 2000, 300}, Bar(100, 100, 103, 200), false},
        {"just over half in the zone", 300, BAR_CODE39, 0, {0, 149, 2000, 300}, Bar(100, 100, 103, 200), true},
        {"one pixel right of the zone", 300, BAR_CODE39, 0, {0, 0, 100, 2000}, Bar(101, 100, 104, 200), true},
        {"three pixels right of the zone", 300, BAR_CODE39, 0, {0, 0, 100, 2000}, Bar(103, 100, 106, 200), false},
        {"leaning, in a wide box", 300, BAR_PDF417, 0, page,
         [] { auto f = Bar(100, 100, 140, 160); f.a = {100, 100}; f.b = {140, 160}; return f; }(), true},
        {"leaning, in a narrow box", 300, BAR_PDF417, 0, page,
         [] { auto f = Bar(100, 100, 130, 160); f.a = {100, 100}; f.b = {130, 160}; return f; }(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDpi(c.dpi);
        const tagBarField field = Field(c.code, c.zone, c.skew);
        Kept kept;
        EXPECT_EQ(FilterFieldFragments(&field, &c.bar, 1, 0, &kept.array, &kept.count), c.kept);
        EXPECT_EQ(kept.count, c.kept ? 1 : 0);
    }
    // A fragment whose upper end is the origin is no fragment.
    SetDpi(300);
    // Solid, tall enough and inside the zone, so only its upper end can rule it out. Bar puts that
    // end at (1, 0), which is why it is moved to the origin by hand.
    tagTelvarFragment origin = Bar(0, 0, 3, 100);
    origin.a = {0, 0};
    const tagBarField field = Field(BAR_CODE39, page);
    Kept kept;
    EXPECT_FALSE(FilterFieldFragments(&field, &origin, 1, 0, &kept.array, &kept.count));
}

TEST(LineFragments, AKeptFragmentCarriesItsValuesAndItsIdealPlace)
{
    SetDpi(300);
    tagTelvarFragment bar = Bar(500, 100, 503, 300);
    // Both ends lie outside the box's columns 500 to 503, so ends worked out from the box instead
    // of copied would fail the checks below.
    bar.a = {510, 100};
    bar.b = {492, 300};
    const tagBarField field = Field(BAR_CODE128, {0, 0, 2000, 2000}, 92);
    Kept kept;
    ASSERT_TRUE(FilterFieldFragments(&field, &bar, 1, 0, &kept.array, &kept.count));
    ASSERT_EQ(kept.count, 1);
    const BarFragment& f = kept.array[0];
    EXPECT_EQ(f.number, 9);
    EXPECT_EQ(f.darkPixels, bar.darkPixels);
    EXPECT_EQ(f.box.left, 500);
    EXPECT_EQ(f.box.bottom, 300);
    EXPECT_EQ(f.a.x, 510);
    EXPECT_EQ(f.b.x, 492);
    tagPoint16 a{510, 100}, b{492, 300};
    // The ideal ends are the real ones turned back by the field's skew, hence the minus sign.
    Point16Rotate(&a, -92);
    Point16Rotate(&b, -92);
    EXPECT_EQ(f.idealA.x, a.x);
    EXPECT_EQ(f.idealA.y, a.y);
    EXPECT_EQ(f.idealB.x, b.x);
    EXPECT_EQ(f.idealB.y, b.y);
    // The ideal box is as wide as the bar is thick, centred between the turned ends: with x values
    // of 100 and 101, left is 197 >> 1 = 98 and right is 102. The shift rounds down for negative
    // sums too, where a division would round towards zero.
    EXPECT_EQ(f.idealBox.left, (a.x + b.x - 4) >> 1);
    EXPECT_EQ(f.idealBox.right, f.idealBox.left + 4);
    EXPECT_EQ(f.idealBox.top, std::min(a.y, b.y));
    EXPECT_EQ(f.idealBox.bottom, std::max(a.y, b.y));
    EXPECT_DOUBLE_EQ(f.thickness, 4);
    EXPECT_DOUBLE_EQ(f.slope, 0.001);
    EXPECT_EQ(f.cluster, -1);
}

TEST(LineFragments, LyingLinesAreSwappedInACopy)
{
    SetDpi(300);
    // Stored as the extractor gives them: x and y exchanged.
    tagTelvarFragment lying = Bar(100, 100, 103, 200);
    std::swap(lying.leftTop.x, lying.leftTop.y);
    std::swap(lying.rightBottom.x, lying.rightBottom.y);
    std::swap(lying.a.x, lying.a.y);
    std::swap(lying.b.x, lying.b.y);
    const tagTelvarFragment before = lying;
    const tagBarField field = Field(BAR_CODE128, {0, 0, 2000, 2000});
    Kept kept;
    ASSERT_TRUE(FilterFieldFragments(&field, &lying, 1, 1, &kept.array, &kept.count));
    EXPECT_EQ(kept.array[0].box.left, 100);
    // The stored bottom is 103, so 200 shows that x and y were exchanged back; the left edge is
    // 100 either way.
    EXPECT_EQ(kept.array[0].box.bottom, 200);
    // A second field reads the same array the same way.
    EXPECT_EQ(std::memcmp(&lying, &before, sizeof lying), 0);
}

// A packed 1-bit bitmap, bottom-up, in a locked movable block, with rows
// that tell themselves apart.
struct Dib {
    HGLOBAL block = nullptr;
    uint8_t* bytes = nullptr;
    Dib(int width, int height)
    {
        // Rows are padded to whole 32-bit words, so 20 pixels take 4 bytes. The pixels start at
        // byte 48, after the 40-byte header and two palette entries of 4 bytes.
        const int stride = ((width + 31) / 32) * 4;
        block = GlobalAlloc(GHND, 40 + 8 + size_t(stride) * height);
        bytes = static_cast<uint8_t*>(GlobalLock(block));
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = 1;
        std::memcpy(bytes, &h, sizeof h);
        for (int y = 0; y < height; ++y)
            std::memset(bytes + 48 + size_t(y) * stride, y + 1, stride);
    }
    ~Dib() { GlobalFree(block); }
    DibInfo* info() { return reinterpret_cast<DibInfo*>(bytes); }
    int32_t height() const { int32_t h; std::memcpy(&h, bytes + 8, 4); return h; }
};

TEST(LineFragments, FlipDibRowsTurnsABottomUpBitmapOnce)
{
    // A single row, an even count and an odd one, where the middle row has to stay in place. Row y
    // is filled with y + 1, so five rows read 5, 4, 3, 2, 1 after the flip.
    for (int height : {1, 4, 5}) {
        Dib dib(20, height);
        ASSERT_TRUE(FlipDibRows(dib.info()));
        EXPECT_EQ(dib.height(), -height);
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(dib.bytes[48 + y * 4], height - y) << height << " row " << y;
        // Top-down already: left alone.
        ASSERT_TRUE(FlipDibRows(dib.info()));
        EXPECT_EQ(dib.bytes[48], height);
    }
    EXPECT_FALSE(FlipDibRows(nullptr));
}

barpages::PageSpec Code128(double degrees)
{
    barpages::PageSpec spec;
    spec.kind = barpages::Kind::Code128;
    spec.payload = "Code 128 text";
    // Four pixels to a module at 300 dpi, in millimetres: 4 * 25.4 / 300 is about 0.34.
    spec.moduleMm = 4 * 25.4 / 300;
    spec.barHeightMm = 20;
    spec.rotationDegrees = degrees;
    return spec;
}

TEST(LineFragments, ExtractionOverTheFieldsPageTakesTheSkewAndTheBars)
{
    auto page = barpages::Page::Make(Code128(1.5));
    ASSERT_TRUE(page);
    SetDpi(300);
    // The elements alternate between bars and spaces and both begin and end with a bar, so 7
    // elements hold (7 + 1) / 2 = 4 bars.
    const int bars = static_cast<int>(page->truth().elements.size() + 1) / 2;
    tagBarField field = Field(BAR_CODE128, page->truth().box, kSkewUnknown);
    field.bwImage = page->BlackWhite();
    Kept kept;
    EXPECT_EQ(ExtractFieldFragments(&field, &kept.array, &kept.count), 1);
    EXPECT_NEAR(field.skew, page->truth().skew, 2);
    EXPECT_EQ(kept.count, bars);
    // A known skew is kept.
    field.skew = 5;
    // A holder of its own, since reusing the first would overwrite its pointer and leak that
    // array.
    Kept again;
    EXPECT_EQ(ExtractFieldFragments(&field, &again.array, &again.count), 1);
    EXPECT_EQ(field.skew, 5);
    // The page is finished: nothing is left for a field.
    EXPECT_EQ(TelvarGetFragCount(0), 0);

    // Field leaves bwImage null, and without an image the extraction gives -1000.
    tagBarField none = Field(BAR_CODE128, page->truth().box, kSkewUnknown);
    Kept nothing;
    EXPECT_EQ(ExtractFieldFragments(&none, &nothing.array, &nothing.count), -1000);
}

TEST(LineFragments, TheRoadReadsTheExtractorsPage)
{
    auto page = barpages::Page::Make(Code128(0));
    ASSERT_TRUE(page);
    SetDpi(300);
    const tagImageAccess reader = page->Access();
    // Here the test runs the extractor's page itself: start, extract, any number of field stages,
    // then finish. The stage only reads the lines already found, so two zones can be tried on one
    // extraction.
    ASSERT_EQ(TelvarPageStart(&reader), 1);
    ASSERT_EQ(TelvarExtractLines(70, 50, nullptr, nullptr), 1);
    tagBarField field = Field(BAR_CODE128, page->truth().box);
    BarFragment* array = nullptr;
    EXPECT_EQ(BarFieldFragmentStage(&field, 0, &array), static_cast<int32_t>(page->truth().elements.size() + 1) / 2);
    basloFree(array);
    // Outside every bar: nothing, and the array is still the caller's.
    field.zone = {0, 0, 10, 10};
    array = nullptr;
    EXPECT_EQ(BarFieldFragmentStage(&field, 0, &array), 0);
    basloFree(array);
    TelvarPageFinish();
}

} // namespace
