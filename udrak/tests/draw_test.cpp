// Drawing: a picture painted into a 600-dpi page the way the printing
// library paints form pictures, and the zoom of UdrakDrawRect.

#include "udrak_support.h"

#include <gdi/recording.h>
#include <gdi/targets.h>

#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace udrak_test;
using pexlo_test::Grid;
using pexlo_test::Quad;

enum Colour { kWhite, kRed, kGreen, kBlue, kBlack, kOther };

Colour Classify(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    const auto near = [](int v, int target) { return std::abs(v - target) < 40; };
    if (near(r, 255) && near(g, 255) && near(b, 255))
        return kWhite;
    if (near(r, 255) && near(g, 0) && near(b, 0))
        return kRed;
    if (near(r, 0) && near(g, 255) && near(b, 0))
        return kGreen;
    if (near(r, 0) && near(g, 0) && near(b, 255))
        return kBlue;
    if (near(r, 0) && near(g, 0) && near(b, 0))
        return kBlack;
    return kOther;
}

// A 40 x 30 picture: red, green on top; blue, black below. The pixel
// values stand for those colours at each depth.
Image QuadrantPicture(int32_t bits)
{
    const uint32_t red = bits == 24 ? 0xFF0000 : 0, green = bits == 24 ? 0x00FF00 : 1,
                   blue = bits == 24 ? 0x0000FF : 2, black = bits == 24 ? 0x000000 : 3;
    Grid grid{40, 30, {}};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            grid.values.push_back(y < 15 ? (x < 20 ? red : green) : (x < 20 ? blue : black));
    std::vector<RGBQUAD> palette;
    if (bits != 24) {
        palette.assign(std::size_t{1} << bits, Quad(255, 255, 255));
        palette[0] = Quad(255, 0, 0);
        palette[1] = Quad(0, 255, 0);
        palette[2] = Quad(0, 0, 255);
        palette[3] = Quad(0, 0, 0);
    }
    return ImageOf(grid, bits, palette, 300);
}

// Paints as the printing library does: the viewport origin moved to the
// picture's corner, a clip far away, the picture's device rectangle.
QImage PaintOnPage(UDRAK* image, const RECT& rect, int& result)
{
    QImage page;
    gdi::ImageTargetOptions options;
    options.dpi = 600;
    options.pageWidthMm = 60;
    options.pageHeightMm = 50;
    options.onPage = [&](int, const QImage& done) { page = done.copy(); };
    auto dc = gdi::CreateImageDC(options);
    DOCINFOA doc{.lpszDocName = "quadrants"};
    EXPECT_GT(dc->StartDoc(&doc), 0);
    EXPECT_GT(dc->StartPage(), 0);
    const RECT clip{-10000, -10000, 10000, 10000};
    const POINT saved = dc->SetViewportOrg(rect.left, rect.top);
    result = UdrakDrawRectEx(image, dc.get(), &clip, &rect);
    dc->SetViewportOrg(saved.x, saved.y);
    EXPECT_GT(dc->EndPage(), 0);
    EXPECT_GT(dc->EndDoc(), 0);
    return page;
}

TEST(UdrakDraw, EveryQuadrantLandsInsideTheTargetAndNothingOutside)
{
    const RECT rect{211, 305, 711, 682};  // 500 x 377 device pixels: 12.5 and 12.57 per picture pixel
    const int midX = (rect.left + rect.right) / 2, midY = rect.top + 377 * 15 / 30;
    for (const int32_t bits : {24, 8, 4}) {
        SCOPED_TRACE(bits);
        Image image = QuadrantPicture(bits);
        int result = -1;
        const QImage page = PaintOnPage(image.get(), rect, result);
        EXPECT_EQ(result, 1);
        ASSERT_FALSE(page.isNull());
        ASSERT_GE(page.width(), 1400);

        QRect boxes[kOther + 1];
        int outside = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const Colour c = Classify(page.pixel(x, y));
                if (c == kWhite)
                    continue;
                boxes[c] |= QRect(x, y, 1, 1);
                outside += x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_TRUE(boxes[kOther].isNull());
        // Each colour fills its own quarter of the rectangle, give or take the
        // one pixel where two picture pixels share a page pixel.
        const auto expectQuarter = [&](Colour c, int left, int top, int right, int bottom) {
            const QRect& box = boxes[c];
            EXPECT_EQ(box.left(), left) << c;
            EXPECT_EQ(box.top(), top) << c;
            EXPECT_EQ(box.right() + 1, right) << c;
            EXPECT_EQ(box.bottom() + 1, bottom) << c;
        };
        expectQuarter(kRed, rect.left, rect.top, midX, boxes[kRed].bottom() + 1);
        expectQuarter(kGreen, midX, rect.top, rect.right, boxes[kGreen].bottom() + 1);
        expectQuarter(kBlue, rect.left, boxes[kBlue].top(), midX, rect.bottom);
        expectQuarter(kBlack, midX, boxes[kBlack].top(), rect.right, rect.bottom);
        for (const Colour c : {kRed, kGreen})
            EXPECT_NEAR(boxes[c].bottom() + 1, midY, 1) << c;
        for (const Colour c : {kBlue, kBlack})
            EXPECT_NEAR(boxes[c].top(), midY, 1) << c;
    }
}

TEST(UdrakDraw, AnImageWhoseLoadFailedDrawsNothing)
{
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log, gdi::RecordingOptions{.logQueries = false});
    Image image = NewImage();
    EXPECT_EQ(UdrakLoadImage(image.get(), "/no/such/picture.bmp"), 0);
    const RECT rect{0, 0, 100, 100};
    EXPECT_EQ(UdrakDrawRectEx(image.get(), dc.get(), nullptr, &rect), 0);
    EXPECT_EQ(UdrakDrawRect(image.get(), dc.get(), &rect), 0);
    EXPECT_EQ(UdrakDrawRectEx(nullptr, dc.get(), nullptr, &rect), 0);
    EXPECT_TRUE(log.calls().empty());
}

TEST(UdrakDraw, DrawRectPaintsAtTheZoomAndAZeroDenominatorChangesNothing)
{
    gdi::CallLog log;
    auto dc = gdi::CreateRecordingDC(log, gdi::RecordingOptions{.logQueries = false});
    Image image = QuadrantPicture(24);
    const RECT rect{10, 20, 1000, 1000};
    const auto stretchSize = [&] {
        const auto numbers = log.calls().back().numbers();
        return std::vector<int64_t>(numbers.begin(), numbers.begin() + 4);
    };

    ASSERT_EQ(UdrakDrawRect(image.get(), dc.get(), &rect), 1);
    EXPECT_THAT(stretchSize(), testing::ElementsAre(10, 20, 40, 30));  // zoom 1 at first

    UdrakSetZoom(image.get(), 3, 2);
    UdrakSetZoom(image.get(), 5, 0);
    UdrakSetZoom32(image.get(), 0, 7);
    ASSERT_EQ(UdrakDrawRect(image.get(), dc.get(), &rect), 1);
    EXPECT_THAT(stretchSize(), testing::ElementsAre(10, 20, 60, 45));

    UdrakSetZoom32(image.get(), 100000, 10000);
    ASSERT_EQ(UdrakDrawRect(image.get(), dc.get(), &rect), 1);
    EXPECT_THAT(stretchSize(), testing::ElementsAre(10, 20, 400, 300));
}

} // namespace
