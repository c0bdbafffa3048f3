// Zoomed grey views: cell counts against a pixel-by-pixel count on random
// pages, the level mapping's cases, the byte-wise path and its padding, the
// small rotation, the deskewed view's filter, and the A4 page against
// Leptonica's 4 x 4 grey reduction.

#include "core/make_zoom.h"
#include "ostrel/ostrel.h"
#include "support/anchor_images.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"
#include "truth_page.h"

#include <gtest/gtest.h>

#include <win/global_memory.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace ostrel_testing;

// Frees a view made by the library.
struct ViewDeleter {
    void operator()(DibInfo* dib) const { DibFree(dib); }
};
using View = std::unique_ptr<DibInfo, ViewDeleter>;

// The black count of each cell, the padding bits of each row's last byte
// counted when `padding`.
std::vector<std::vector<int>> BlackCounts(const DibInfo& page, int kx, int ky, bool padding)
{
    const int width = page.Width(), height = page.Height();
    const int counted = padding ? (width + 7) / 8 * 8 : width;
    std::vector<std::vector<int>> counts((height + ky - 1) / ky, std::vector<int>((width + kx - 1) / kx));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < counted; ++x) {
            const uint8_t byte = *PixelByte(const_cast<DibInfo&>(page), x, y);
            if (!(byte & (0x80 >> (x % 8))))
                ++counts[y / ky][x / kx];
        }
    return counts;
}

int Level(int count, int kx, int ky)
{
    const int n = kx * ky;
    return count == n ? 0 : 255 - count * (256 / n);
}

// The view's levels against the counts.
::testing::AssertionResult Levels(const DibInfo* view, const std::vector<std::vector<int>>& counts, int kx, int ky)
{
    if (!view)
        return ::testing::AssertionFailure() << "no view";
    const int rows = static_cast<int>(counts.size()), columns = static_cast<int>(counts[0].size());
    if (view->Width() != columns || view->Height() != rows || view->BitsPerPixel() != 8)
        return ::testing::AssertionFailure() << "view of " << view->Width() << " x " << view->Height();
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            if (GetPixel(*view, i, j) != uint32_t(Level(counts[j][i], kx, ky)))
                return ::testing::AssertionFailure() << "cell " << i << ", " << j << " is " << GetPixel(*view, i, j)
                                                     << " for " << counts[j][i] << " black";
    return ::testing::AssertionSuccess();
}

DibPtr Page(int width, int height, bool black)
{
    DibPtr page = MakeDib(width, height, 1, 11811, 11811);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(*page, x, y, black ? 0 : 1);
    return page;
}

TEST(MakeZoom, Cases)
{
    struct Case {
        const char* what;
        int width, height;
        std::vector<std::pair<int, int>> black; // empty: all black
        int kx, ky;
        int column, row, want;
        int viewWidth, viewHeight;
    };
    const Case cases[] = {
        {"16 x 16 all black", 16, 16, {}, 4, 4, 3, 3, 0, 4, 4},
        {"three black in a 4 x 4 cell", 8, 8, {{4, 4}, {5, 6}, {7, 7}}, 4, 4, 1, 1, 207, 2, 2},
        {"10 wide by 3: the last cells 1 wide", 10, 10, {}, 3, 3, 3, 0, 255 - 3 * 28, 4, 4},
        {"10 wide by 3: the corner cell", 10, 10, {}, 3, 3, 3, 3, 255 - 28, 4, 4},
        {"kx 24: counted pixel by pixel", 30, 2, {}, 24, 2, 1, 0, 255 - 12 * 5, 2, 1},
        {"a cell of 400 all black", 20, 20, {}, 20, 20, 0, 0, 0, 1, 1},
        {"a cell of 272 but one black", 17, 16, {}, 17, 16, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DibPtr page = Page(c.width, c.height, c.black.empty());
        for (const auto& [x, y] : c.black)
            SetPixel(*page, x, y, 0);
        const View view(DibMakeZoom(page.get(), c.kx, c.ky));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->Width(), c.viewWidth);
        EXPECT_EQ(view->Height(), c.viewHeight);
        EXPECT_EQ(GetPixel(*view, c.column, c.row), uint32_t(c.want));
    }
    // One white pixel short of a 272-pixel cell: 255, as every cell past 256
    // pixels that is not all black.
    DibPtr page = Page(17, 16, true);
    SetPixel(*page, 3, 3, 1);
    const View view(DibMakeZoom(page.get(), 17, 16));
    EXPECT_EQ(GetPixel(*view, 0, 0), 255u);
}

TEST(MakeZoom, CountsOnRandomPages)
{
    Random random(1245);
    for (int round = 0; round < 30; ++round) {
        const int kx = std::vector<int>{1, 2, 3, 4, 5, 7, 8, 16, 24}[round % 9], ky = RandomInt(random, 1, 6);
        const int width = RandomInt(random, 1, 90), height = RandomInt(random, 1, 30);
        DibPtr page = RandomDib(random, width, height, 1, round % 2 == 0);
        SCOPED_TRACE(testing::Message() << width << " x " << height << " by " << kx << " x " << ky);
        // Byte-wise for 8 and 16, whose cells take the padding bits too.
        const bool bytewise = kx == 8 || kx == 16;
        const View view(DibMakeZoom(page.get(), kx, ky));
        EXPECT_TRUE(Levels(view.get(), BlackCounts(*page, kx, ky, bytewise), kx, ky));
        EXPECT_EQ(view->XPelsPerMeter(), (page->XPelsPerMeter() + kx / 2) / kx);
        EXPECT_EQ(view->YPelsPerMeter(), (page->YPelsPerMeter() + ky / 2) / ky);
        const View eight(DibMakeZoom8(page.get(), kx, ky));
        EXPECT_EQ(eight != nullptr, bytewise);
        if (bytewise) {
            EXPECT_TRUE(Levels(eight.get(), BlackCounts(*page, kx, ky, true), kx, ky));
        }
    }
    // Tall cells, whose counts pass what a byte holds before the band ends.
    for (const auto& [kx, ky] : {std::pair{4, 40}, std::pair{4, 31}, std::pair{8, 32}, std::pair{16, 16}, std::pair{3, 85}}) {
        DibPtr page = RandomDib(random, 203, 100, 1, false);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 203; ++x)
                if (x < 150 || RandomInt(random, 0, 3) != 0)
                    SetPixel(*page, x, y, 0); // mostly black
        const View view(DibMakeZoom(page.get(), kx, ky));
        EXPECT_TRUE(Levels(view.get(), BlackCounts(*page, kx, ky, kx % 8 == 0), kx, ky)) << kx << " x " << ky;
    }
    // A white page 20 wide, padding bits 0: its third cell of 8 holds the 4
    // padding bits as black.
    DibPtr white = Page(20, 1, false);
    const View view(DibMakeZoom(white.get(), 8, 1));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Width(), 3);
    EXPECT_EQ(GetPixel(*view, 1, 0), 255u);
    EXPECT_EQ(GetPixel(*view, 2, 0), uint32_t(255 - 4 * 32));
}

TEST(MakeZoom, Refusals)
{
    DibPtr grey = MakeDib(16, 16, 8), page = Page(16, 16, true);
    EXPECT_EQ(DibMakeZoom(grey.get(), 4, 4), nullptr);
    EXPECT_EQ(DibMakeZoom8(grey.get(), 8, 4), nullptr);
    EXPECT_EQ(DibMakeZoomDeskewed(grey.get(), 4, 4, 0), nullptr);
    EXPECT_EQ(DibMakeZoom(nullptr, 4, 4), nullptr);
    for (const auto& [kx, ky] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-8, 2}, std::pair{8, -1}}) {
        EXPECT_EQ(DibMakeZoom(page.get(), kx, ky), nullptr) << kx << " x " << ky;
        EXPECT_EQ(DibMakeZoom8(page.get(), kx, ky), nullptr) << kx << " x " << ky;
        EXPECT_EQ(DibMakeZoomDeskewed(page.get(), kx, ky, 10), nullptr) << kx << " x " << ky;
    }
    EXPECT_EQ(DibMakeZoom8(page.get(), 24, 4), nullptr);
}

// The second-order rotation, checked in floating point: exact for these
// magnitudes, also where a a x passes 32 bits.
TEST(MakeZoom, SmallRotation)
{
    const int points[][2] = {{0, 0}, {1000, 0}, {0, 1000}, {-731, 455}, {20000, -3}, {-30000, 25000}};
    for (const int a : {0, 1, 100, -100, 400, -400}) {
        for (const auto& p : points) {
            const double x = p[0], y = p[1];
            const double wantX = x - std::floor((a * y + 512) / 1024) - std::floor((double(a) * a * x + 1048576) / 2097152);
            const double wantY = y + std::floor((a * x + 512) / 1024) - std::floor((double(a) * a * y + 1048576) / 2097152);
            const tagPoint32 got = RotatePointSmall(tagPoint32{p[0], p[1]}, a);
            EXPECT_EQ(got.x, wantX) << "a " << a << " at " << x << ", " << y;
            EXPECT_EQ(got.y, wantY) << "a " << a << " at " << x << ", " << y;
        }
    }
    // Positive skew turns the right of the centre down, the left up.
    const tagPoint32 centre{500, 300};
    EXPECT_GT(RotatePointAbout(tagPoint32{900, 300}, 50, centre).y, 300);
    EXPECT_LT(RotatePointAbout(tagPoint32{100, 300}, 50, centre).y, 300);
    const tagPoint32 same = RotatePointAbout(tagPoint32{123, 456}, 0, centre);
    EXPECT_EQ(same.x, 123);
    EXPECT_EQ(same.y, 456);
}

// The stroke filter of the deskewed view over levels `p`.
std::vector<std::vector<int>> Sharpened(const std::vector<std::vector<int>>& p)
{
    const int rows = static_cast<int>(p.size()), columns = static_cast<int>(p[0].size());
    std::vector<std::vector<int>> q(rows, std::vector<int>(columns, 0));
    for (int i = 2; i < rows - 2; ++i)
        for (int m = 2; m < columns - 2; ++m) {
            const int d = 3 * (p[i][m - 2] + p[i][m + 2]) - 2 * (p[i][m - 1] + p[i][m] + p[i][m + 1]);
            q[i][m] = 255 - std::clamp(d, 0, 255);
        }
    return q;
}

std::vector<std::vector<int>> LevelsOf(const DibInfo& view)
{
    std::vector<std::vector<int>> levels(view.Height(), std::vector<int>(view.Width()));
    for (int j = 0; j < view.Height(); ++j)
        for (int i = 0; i < view.Width(); ++i)
            levels[j][i] = static_cast<int>(GetPixel(view, i, j));
    return levels;
}

TEST(MakeZoom, DeskewedView)
{
    Random random(9);
    // Skew 0: the plain counts, sharpened, in a black frame two pixels wide.
    for (const auto& [kx, ky] : {std::pair{3, 2}, std::pair{8, 8}, std::pair{1, 1}}) {
        DibPtr page = RandomDib(random, 61, 45, 1, kx == 8);
        const View deskewed(DibMakeZoomDeskewed(page.get(), kx, ky, 0));
        ASSERT_TRUE(deskewed);
        std::vector<std::vector<int>> levels(deskewed->Height(), std::vector<int>(deskewed->Width()));
        const auto counts = BlackCounts(*page, kx, ky, false); // pixel by pixel: no padding
        for (size_t j = 0; j < counts.size(); ++j)
            for (size_t i = 0; i < counts[j].size(); ++i)
                levels[j][i] = Level(counts[j][i], kx, ky);
        EXPECT_EQ(LevelsOf(*deskewed), Sharpened(levels)) << kx << " x " << ky;
        EXPECT_EQ(GetPixel(*deskewed, 1, deskewed->Height() / 2), 0u);
        EXPECT_EQ(GetPixel(*deskewed, deskewed->Width() - 2, 1), 0u);
    }

    // One black pixel right of the centre goes down with a positive skew:
    // the row that the filter darkens moves from 100 / 4 to 121 / 4.
    DibPtr page = Page(400, 400, false);
    SetPixel(*page, 360, 100, 0);
    const auto darkRow = [&](int skew) {
        const View view(DibMakeZoomDeskewed(page.get(), 4, 4, skew));
        int found = -1;
        for (int j = 0; j < view->Height(); ++j)
            for (int i = 2; i < view->Width() - 2; ++i)
                if (j >= 2 && j < view->Height() - 2 && GetPixel(*view, i, j) < 255)
                    found = j;
        return found;
    };
    EXPECT_EQ(darkRow(0), 25);
    // (360, 100) about (200, 200) by 128/1024: y' = 200 - 100 + 20 + 1 = 121.
    EXPECT_EQ(darkRow(128), 121 / 4);
    EXPECT_LT(darkRow(-128), 25);
}

// Both bitmaps come from the creator: when the second is refused the call
// gives null and the first is freed.
DibInfo* firstMade = nullptr;
int made = 0;
DibInfo* SecondRefused(int width, int height, int x, int y, int bits)
{
    if (made++ > 0)
        return nullptr;
    return firstMade = DibCreate(width, height, x, y, bits);
}

TEST(MakeZoom, DeskewedSecondBitmapRefused)
{
    made = 0;
    firstMade = nullptr;
    DibPtr page = Page(40, 40, true);
    EXPECT_EQ(MakeZoomDeskewedWith(page.get(), 4, 4, 10, SecondRefused), nullptr);
    EXPECT_EQ(made, 2);
    ASSERT_NE(firstMade, nullptr);
    EXPECT_EQ(GlobalHandle(firstMade), nullptr);
}

// Leptonica's 4 x 4 grey reduction keeps 255 - 255 c / 16 for c ON pixels,
// ON being our black: the same counts as ours.
TEST(MakeZoom, A4PageAgainstLeptonica)
{
    const DibInfo& truth = TruthPage();
    PIX* ink = PixOfDib(truth);
    pixInvert(ink, ink);
    PIX* grey = pixScaleToGray4(ink);
    const View view(DibMakeZoom(const_cast<DibInfo*>(&truth), 4, 4));
    ASSERT_TRUE(view);
    ASSERT_EQ(static_cast<int>(pixGetWidth(grey)), view->Width());
    ASSERT_EQ(static_cast<int>(pixGetHeight(grey)), view->Height());
    int mismatches = 0;
    for (int j = 0; j < view->Height(); ++j)
        for (int i = 0; i < view->Width(); ++i) {
            l_uint32 level = 0;
            pixGetPixel(grey, i, j, &level);
            const int theirs = static_cast<int>(std::lround((255 - static_cast<int>(level)) * 16 / 255.0));
            const int ours = GetPixel(*view, i, j) == 0 ? 16 : (255 - static_cast<int>(GetPixel(*view, i, j))) / 16;
            mismatches += theirs != ours;
        }
    EXPECT_EQ(mismatches, 0);
    pixDestroy(&grey);
    pixDestroy(&ink);
}

} // namespace
