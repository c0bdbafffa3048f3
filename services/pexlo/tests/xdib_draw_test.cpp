// What the image object asks of a device context when it paints.

#include "test_images.h"

#include <gdi/recording.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace pexlo_test;
using testing::ElementsAre;

// xDest, yDest, width, height, xSrc, ySrc, srcWidth, srcHeight of each StretchDIBits.
std::vector<std::vector<int64_t>> Stretches(const gdi::CallLog& log)
{
    // Calls other than StretchDIBits are skipped, and the order of painting is kept. A test that
    // finds this list empty therefore knows that no picture was stretched, whatever else was
    // logged.
    std::vector<std::vector<int64_t>> out;
    for (const gdi::DcCall& call : log.calls())
        if (call.op == "StretchDIBits") {
            const auto numbers = call.numbers();
            // Only the first eight numbers go on to the comparison, so a logged call must carry at
            // least eight.
            out.emplace_back(numbers.begin(), numbers.begin() + 8);
        }
    return out;
}

// The shared picture is 10 x 4 at 8 bits. The log is declared before the context because members
// are initialised in that order and the context is built from the log.
class PexloDrawing : public testing::Test {
protected:
    void SetUp() override { Fill(dib_, Positions(10, 4), 8, Greys(8)); }

    gdi::CallLog log_;
    std::unique_ptr<CDC> dc_ = gdi::CreateRecordingDC(log_, gdi::RecordingOptions{.logQueries = false});
    XDib dib_;
};

TEST_F(PexloDrawing, DrawRectExStretchesToTheRectanglesSizeAtTheOrigin)
{
    const RECT clip{-10000, -10000, 10000, 10000};
    // Only the size is taken from this rectangle: 600 - 500 = 100 wide and 740 - 700 = 40 high.
    // The destination corner comes from the POINT argument.
    const RECT rect{500, 700, 600, 740};  // 100 x 40, wherever it stands
    ASSERT_TRUE(dib_.DrawRectEx(dc_.get(), &clip, rect, POINT{0, 0}, nullptr));
    EXPECT_THAT(Stretches(log_), ElementsAre(ElementsAre(0, 0, 100, 40, 0, 0, 10, 4)));

    log_.clear();
    ASSERT_TRUE(dib_.DrawRectEx(dc_.get(), nullptr, rect, POINT{7, 9}, nullptr));
    EXPECT_THAT(Stretches(log_), ElementsAre(ElementsAre(7, 9, 100, 40, 0, 0, 10, 4)));
}

TEST_F(PexloDrawing, PaintsOnlyTheSourcePixelsThatLandInsideTheClip)
{
    // Each source pixel covers 10 x 10 units; the clip cuts at 25 and 32.
    const RECT clip{25, -5, 200, 32};
    // The edge at 25 cuts column 2 (units 20 to 30) and the edge at 32 cuts row 3 (30 to 40), so
    // both are left out whole. Row 3 is source row 0 when counted from the bottom, which puts ySrc
    // at 1.
    ASSERT_TRUE(dib_.DrawRectEx(dc_.get(), &clip, RECT{0, 0, 100, 40}, POINT{0, 0}, nullptr));
    // Columns 3..9 (units 30..100), rows 0..2 (units 0..30); rows count from the bottom.
    EXPECT_THAT(Stretches(log_), ElementsAre(ElementsAre(30, 0, 70, 30, 3, 1, 7, 3)));

    log_.clear();
    // Units 41 to 49 lie within column 4, which covers 40 to 50. Having nothing to paint still
    // counts as success.
    const RECT tiny{41, 0, 49, 40};  // no whole source pixel inside
    EXPECT_TRUE(dib_.DrawRectEx(dc_.get(), &tiny, RECT{0, 0, 100, 40}, POINT{0, 0}, nullptr));
    EXPECT_TRUE(Stretches(log_).empty());
}

TEST_F(PexloDrawing, DrawsAPartOfThePicture)
{
    // Right and bottom are exclusive here, so the part is 4 x 2 pixels. Its lower edge at 3 leaves
    // one of the four rows beneath it, hence ySrc 1.
    const RECT part{2, 1, 6, 3};
    ASSERT_TRUE(dib_.DrawRectEx(dc_.get(), nullptr, RECT{0, 0, 40, 20}, POINT{0, 0}, &part));
    EXPECT_THAT(Stretches(log_), ElementsAre(ElementsAre(0, 0, 40, 20, 2, 1, 4, 2)));
    // The right edge 11 passes the width of 10. Such a part is refused, not cut to fit.
    const RECT outside{8, 0, 11, 2};
    EXPECT_FALSE(dib_.DrawRectEx(dc_.get(), nullptr, RECT{0, 0, 40, 20}, POINT{0, 0}, &outside));
}

TEST_F(PexloDrawing, DrawRectZoomsFromTheCornerAndStaysInside)
{
    ASSERT_TRUE(dib_.DrawRect(dc_.get(), RECT{100, 50, 1000, 1000}, 2.0));
    EXPECT_THAT(Stretches(log_), ElementsAre(ElementsAre(100, 50, 20, 8, 0, 0, 10, 4)));

    log_.clear();
    // The rectangle is 10 units wide and a column takes 2 at this zoom, so 10 / 2 = 5 columns are
    // drawn. All four rows still fit.
    ASSERT_TRUE(dib_.DrawRect(dc_.get(), RECT{100, 50, 110, 1000}, 2.0));  // five columns fit
    EXPECT_THAT(Stretches(log_), ElementsAre(ElementsAre(100, 50, 10, 8, 0, 0, 5, 4)));
}

TEST_F(PexloDrawing, RefusesWhatCannotBePainted)
{
    XDib empty;
    EXPECT_FALSE(empty.DrawRectEx(dc_.get(), nullptr, RECT{0, 0, 10, 10}, POINT{0, 0}, nullptr));
    EXPECT_FALSE(dib_.DrawRectEx(nullptr, nullptr, RECT{0, 0, 10, 10}, POINT{0, 0}, nullptr));
    EXPECT_FALSE(dib_.DrawRectEx(dc_.get(), nullptr, RECT{0, 0, 0, 10}, POINT{0, 0}, nullptr));
    EXPECT_FALSE(dib_.DrawRect(dc_.get(), RECT{0, 0, 10, 10}, 0.0));
    // The log is not cleared between the refusals, so this one check covers them all.
    EXPECT_TRUE(log_.calls().empty());
}

} // namespace
