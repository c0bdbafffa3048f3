// The drawing helpers through the recording device context: the calls they
// make, and what those calls would paint, worked out from the log.

#include "grulen/gdi_draw.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gdi/recording.h"
#include "reports.h"

namespace {

using grulen_testing::GrulenTest;
using grulen_testing::Reports;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Pixel = std::pair<int64_t, int64_t>;

class GdiDrawTest : public GrulenTest {
protected:
    gdi::CallLog log;
    std::unique_ptr<CDC> dc = gdi::CreateRecordingDC(log, {.logQueries = false});
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));

    void TearDown() override
    {
        DeleteObject(brush);
        GrulenTest::TearDown();
    }

    // How many times each pixel was filled by the logged FillRect calls.
    std::map<Pixel, int> filled() const
    {
        std::map<Pixel, int> count;
        for (const gdi::DcCall& call : log.calls()) {
            if (call.op != "FillRect")
                continue;
            const std::vector<int64_t> r = call.numbers();
            for (int64_t y = r[1]; y < r[3]; ++y)
                for (int64_t x = r[0]; x < r[2]; ++x)
                    ++count[{x, y}];
        }
        return count;
    }

    // The colour of each pixel the logged lines paint, following the pens
    // selected and the current position; a line stops short of its end
    // point. Each pixel must be painted once.
    std::map<Pixel, COLORREF> traced() const
    {
        std::map<Pixel, COLORREF> paint;
        COLORREF ink = 0;
        int64_t x = 0, y = 0;
        for (const gdi::DcCall& call : log.calls()) {
            const std::vector<int64_t> n = call.numbers();
            if (call.op == "SelectObject" && call.args[0] == gdi::DcValue::word("pen")) {
                ink = COLORREF(n[2]);
            } else if (call.op == "MoveTo") {
                x = n[0];
                y = n[1];
            } else if (call.op == "LineTo") {
                EXPECT_TRUE(x == n[0] || y == n[1]) << "frames are drawn in straight lines";
                const int64_t dx = (n[0] > x) - (n[0] < x), dy = (n[1] > y) - (n[1] < y);
                for (; x != n[0] || y != n[1]; x += dx, y += dy)
                    EXPECT_TRUE(paint.emplace(Pixel{x, y}, ink).second) << "painted twice: " << x << "," << y;
            }
        }
        return paint;
    }
};

// The pixels of a rectangle's border, coloured as a raised frame: the light
// lines run down the left edge and along the top, stopping short of the
// top-right corner, which the dark lines start from.
std::map<Pixel, COLORREF> frameOf(int left, int top, int right, int bottom, COLORREF light, COLORREF dark)
{
    std::map<Pixel, COLORREF> paint;
    for (int x = left; x < right; ++x) {
        paint[{x, top}] = light;
        paint[{x, bottom - 1}] = dark;
    }
    for (int y = top; y < bottom; ++y) {
        paint[{left, y}] = light;
        paint[{right - 1, y}] = dark;
    }
    paint[{left, bottom - 1}] = light;
    return paint;
}

TEST_F(GdiDrawTest, FillAroundAHoleInFourBands)
{
    wFillRectExcept(dc.get(), WRect(0, 0, 9, 9), WRect(3, 3, 5, 5), brush);
    EXPECT_THAT(log.lines("FillRect"),
                ElementsAre("FillRect 0 0 3 6 #123456 -> 1", "FillRect 3 0 10 3 #123456 -> 1",
                            "FillRect 6 3 10 10 #123456 -> 1", "FillRect 0 6 6 10 #123456 -> 1"));

    log.clear();
    wFillRectExcept(dc.get(), WRect(0, 0, 9, 9), WRect(-1, -1, 10, 10), brush);
    EXPECT_THAT(log.lines(), IsEmpty()) << "a hole over everything";

    log.clear();
    wFillRectExcept(dc.get(), WRect(0, 0, 9, 9), WRect(20, 0, 30, 9), brush);
    EXPECT_THAT(log.lines(), ElementsAre("FillRect 0 0 10 10 #123456 -> 1"));
    EXPECT_THAT(Reports::asserts, IsEmpty());
}

TEST_F(GdiDrawTest, BandsCoverExactlyTheOuterRectangleLessTheHole)
{
    std::mt19937 random(11);
    const auto coord = [&] { return short(int(random() % 16) - 3); };
    for (int round = 0; round < 300; ++round) {
        WRect outer(coord(), coord(), coord(), coord()), hole(coord(), coord(), coord(), coord());
        outer.Check();
        hole.Check();
        log.clear();
        wFillRectExcept(dc.get(), outer, hole, brush);
        std::map<Pixel, int> expected;
        for (int y = outer.top; y <= outer.bottom; ++y)
            for (int x = outer.left; x <= outer.right; ++x)
                if (!hole.IsComprise(WPoint(x, y)))
                    expected[{x, y}] = 1;
        ASSERT_EQ(filled(), expected) << "outer " << outer.left << "," << outer.top << " " << outer.right << ","
                                      << outer.bottom << " hole " << hole.left << "," << hole.top << " "
                                      << hole.right << "," << hole.bottom;
    }
}

TEST_F(GdiDrawTest, FillRectSkipsEmptyRectanglesAndRefusesNulls)
{
    const tagRECT empty{5, 5, 5, 9}, inverted{5, 9, 9, 5}, one{2, 3, 3, 4};
    wFillRect(dc.get(), &empty, brush);
    wFillRect(dc.get(), &inverted, brush);
    wFillRect(dc.get(), &one, brush);
    EXPECT_THAT(log.lines(), ElementsAre("FillRect 2 3 3 4 #123456 -> 1"));
    EXPECT_THAT(Reports::asserts, IsEmpty());

    wFillRect(nullptr, &one, brush);
    wFillRect(dc.get(), nullptr, brush);
    wFillRect(dc.get(), &one, nullptr);
    wFillRectExcept(dc.get(), WRect(0, 0, 1, 1), WRect(5, 5, 6, 6), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(Reports::asserts, ElementsAre("0", "0", "0", "0"));
}

TEST_F(GdiDrawTest, OutlinesRestoreThePenAndRasterOperation)
{
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    const tagRECT r{1, 2, 5, 6};
    wDrawRect(dc.get(), &r, pen);
    EXPECT_THAT(log.lines(), ElementsAre("SelectObject pen 0 2 #FF0000 -> pen 0 0 #000000", "MoveTo 1 2 -> 0 0",
                                         "LineTo 5 2 -> 1", "LineTo 5 6 -> 1", "LineTo 1 6 -> 1",
                                         "LineTo 1 2 -> 1", "SelectObject pen 0 0 #000000 -> pen 0 2 #FF0000"));

    log.clear();
    const tagPOINT triangle[] = {{0, 0}, {8, 0}, {4, 6}};
    wDrawPolygon(dc.get(), triangle, 3, pen, R2_XORPEN);
    EXPECT_THAT(log.lines(), ElementsAre("SelectObject pen 0 2 #FF0000 -> pen 0 0 #000000", "MoveTo 0 0 -> 1 2",
                                         "SetROP2 7 -> 13", "LineTo 8 0 -> 1", "LineTo 4 6 -> 1",
                                         "LineTo 0 0 -> 1", "SetROP2 13 -> 7",
                                         "SelectObject pen 0 0 #000000 -> pen 0 2 #FF0000"));
    EXPECT_TRUE(DeleteObject(pen)) << "the pen is no longer selected";

    log.clear();
    wDrawPolygon(dc.get(), triangle, 0, gdi::StockPen(), R2_COPYPEN);
    wDrawRect(dc.get(), &r, pen); // deleted above: cannot be selected
    wDrawPolygon(dc.get(), nullptr, 3, gdi::StockPen(), R2_COPYPEN);
    EXPECT_THAT(log.lines("LineTo"), IsEmpty());
    EXPECT_THAT(Reports::asserts, ElementsAre("0", "0", "0"));
}

TEST_F(GdiDrawTest, LineFramePaintsEachBorderPixelOnce)
{
    const COLORREF light = RGB(250, 250, 250), dark = RGB(60, 60, 60);
    LineFrame(dc.get(), 10, 20, 16, 24, light, dark);
    EXPECT_EQ(traced(), frameOf(10, 20, 16, 24, light, dark));
    EXPECT_EQ(dc->SelectObject(gdi::StockPen()), gdi::StockPen()) << "the previous pen is back";
}

TEST_F(GdiDrawTest, ThickFrameNestsLineFrames)
{
    const COLORREF light = RGB(255, 255, 255), dark = RGB(0, 0, 128);
    ThickFrame(dc.get(), 0, 0, 10, 8, 0, light, dark);
    EXPECT_THAT(log.lines(), IsEmpty());

    ThickFrame(dc.get(), 0, 0, 10, 8, 2, light, dark);
    std::map<Pixel, COLORREF> expected = frameOf(0, 0, 10, 8, light, dark);
    expected.merge(frameOf(1, 1, 9, 7, light, dark));
    EXPECT_EQ(traced(), expected);
}

TEST_F(GdiDrawTest, NiceFrameBandBetweenARaisedAndASunkenBevel)
{
    const COLORREF light = RGB(255, 255, 255), face = RGB(192, 192, 192), dark = RGB(128, 128, 128);
    NiceFrame(dc.get(), 0, 0, 12, 10, 0, 1, light, face, dark);
    EXPECT_THAT(log.lines("PatBlt"), IsEmpty());
    EXPECT_EQ(traced(), frameOf(0, 0, 12, 10, light, dark)) << "width 0: the outer bevel alone";

    log.clear();
    NiceFrame(dc.get(), 0, 0, 12, 10, 3, 1, light, face, dark);
    EXPECT_THAT(log.lines("PatBlt"),
                ElementsAre("PatBlt 0 0 3 10 0xF00021 -> 1", "PatBlt 0 0 12 3 0xF00021 -> 1",
                            "PatBlt 9 0 3 10 0xF00021 -> 1", "PatBlt 0 7 12 3 0xF00021 -> 1"));
    EXPECT_THAT(log.lines("SelectObject").front(), "SelectObject brush #C0C0C0 -> brush #FFFFFF");
    std::map<Pixel, COLORREF> expected = frameOf(2, 2, 10, 8, dark, light); // sunken, drawn first
    for (const auto& [pixel, colour] : frameOf(0, 0, 12, 10, light, dark))
        expected[pixel] = colour;
    EXPECT_EQ(traced(), expected);
    EXPECT_EQ(dc->SelectObject(gdi::StockBrush()), gdi::StockBrush()) << "the previous brush is back";
}

} // namespace
