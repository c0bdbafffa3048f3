/*
 * Checks the geometry of frames and word boxes on made-up pages: skew estimation, size medians,
 * turning, drawing and the interval between neighbours. The helpers build boxes or frames together
 * with the pointer arrays that the tested functions take. The fixture loads the parameters through
 * init_par before each test. Expected values are worked out by hand or from the same trigonometry,
 * with a tolerance where rounding enters.
 */
#include "frames/frame_geometry.h"
#include "frames/frame_grid.h"
#include "frames/frame_skew.h"
#include "recognition/recog_params.h"

#include <trelbis/recog.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

namespace {

class FrameGeometry : public ::testing::Test {
protected:
    void SetUp() override { init_par(TRELBIS_STRUCT_INI, 0); }
};

ClustBox Box(int left, int top, int right, int bottom)
{
    // The casts are needed because braces do not allow an int variable to narrow to int16_t.
    return ClustBox{{0, 0, 0, 0}, int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
}

struct Items {
    // The vector gets its full size at once and never grows, so the pointers into it stay valid. A
    // copy of Items would still point into the original.
    explicit Items(const std::vector<ClustBox>& b) : boxes(b.size())
    {
        for (size_t i = 0; i < b.size(); ++i) {
            boxes[i].box = b[i];
            pointers.push_back(&boxes[i]);
        }
    }
    std::vector<ClustItem> boxes;
    std::vector<ClustItem*> pointers;
};

// Words of varied widths along lines of a page turned by the angle; some
// words are tall or low (capitals, dashes).
std::vector<ClustBox> Page(double degrees, int lines, unsigned seed)
{
    // The standard fixes the output of mt19937, so a seed gives the same page on each platform.
    std::mt19937 random(seed);
    const double slope = std::tan(degrees * std::numbers::pi / 180);
    std::vector<ClustBox> boxes;
    for (int line = 0; line < lines; ++line)
        for (int x = 150; x < 2200;) {
            const int width = 30 + int(random() % 90);
            const int height = random() % 5 == 0 ? 28 : 22;
            // A tall word starts 6 higher and is 6 higher in size, so its bottom, y + 21 from the
            // line's base, matches that of the other words: only the tops vary. At 2 degrees a
            // line shifts by about 71 pixels across the page, more than the pitch of 70, so a top
            // alone does not tell the line.
            const int y = 200 + line * 70 + int(std::lround(slope * x)) + (height == 28 ? -6 : 0);
            boxes.push_back(Box(x, y, x + width - 1, y + height - 1));
            // Leaves 14 to 23 blank columns between words.
            x += width + 14 + int(random() % 10);
        }
    return boxes;
}

TEST_F(FrameGeometry, SkewOfWordBoxesAlongLines)
{
    for (const double degrees : {1.0, -1.0, 0.0, 2.0}) {
        SCOPED_TRACE(degrees);
        Items page(Page(degrees, 20, 7));
        // Starts at a value no page gives, so a slope left unwritten would fail the check.
        float slope = 99;
        ASSERT_EQ(EstimateSkewFromBoxes(page.pointers.data(), int32_t(page.pointers.size()), &slope), 0);
        EXPECT_NEAR(slope, std::tan(degrees * std::numbers::pi / 180), 0.002);
    }
    // Five lines give too few measurements: the slope stays 0.
    Items few(Page(1.0, 5, 7));
    float slope = 99;
    EXPECT_EQ(EstimateSkewFromBoxes(few.pointers.data(), int32_t(few.pointers.size()), &slope), 0);
    EXPECT_EQ(slope, 0);
}

TEST_F(FrameGeometry, SizeMediansCountOnlyRealBoxesWithANegativeStep)
{
    std::vector<ClustBox> boxes;
    for (int i = 0; i < 9; ++i)
        boxes.push_back(Box(i * 20, 0, i * 20 + 9, 14)); // 10 x 15
    for (int i = 0; i < 12; ++i)
        boxes.push_back(Box(i * 20, 50, i * 20, 50)); // specks
    Items items(boxes);
    const auto last = int32_t(boxes.size()) - 1;
    int32_t width = 0, height = 0;
    // The 12 specks outnumber the 9 real boxes, so with a step of 1 the middle of the 21 sizes is
    // a speck's, 1 x 1.
    ASSERT_EQ(BoxSizeMedians(items.pointers.data(), last, &width, &height, 1), 0);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    // With a step of -2 the specks drop out of the count and the medians are those of the nine
    // real boxes.
    ASSERT_EQ(BoxSizeMedians(items.pointers.data(), last, &width, &height, -2), 0);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 15);
}

BarFrame Frame(int left, int top, int right, int bottom)
{
    BarFrame f{};
    f.box = tagRect16{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    return f;
}

TEST_F(FrameGeometry, PointsAndFramesTurn)
{
    struct Case {
        tagPoint16 p;
        float slope;
        tagPoint16 turned;
    };
    // cos and sin of atan(0.1): 0.995037, 0.0995037; results truncated.
    const Case cases[] = {{{1000, 0}, 0.1f, {995, -99}}, {{0, 1000}, 0.1f, {99, 995}}, {{-1000, 0}, 0.1f, {-995, 99}}};
    for (const Case& c : cases) {
        tagPoint16 p = c.p;
        // For (1000, 0) the turned y is -99.5. Truncation towards zero gives -99, where rounding
        // down would give -100.
        RotatePointBySlope(&p, c.slope);
        EXPECT_EQ(p.x, c.turned.x);
        EXPECT_EQ(p.y, c.turned.y);
    }

    // By a skew: the centre turns by minus it, the size stays.
    std::vector<BarFrame> frames{Frame(990, 490, 1010, 510)};
    std::vector<BarFrame*> pointers{&frames[0]};
    // A skew of 0 is reported as 0, nothing turned, and the frame stays in place.
    EXPECT_EQ(RotateFramesBySkew(pointers.data(), 1, 0), 0);
    EXPECT_EQ(frames[0].box.left, 990);
    EXPECT_EQ(RotateFramesBySkew(pointers.data(), 1, 20), 1);
    const double a = -20.0 / 1024;
    // The skew is in 1/1024 radian. The centre (1000, 500) turns to about (1009.6, 480.4); the
    // tolerance of 1 covers the integer coordinates.
    EXPECT_NEAR((frames[0].box.left + frames[0].box.right) / 2.0, 1000 * std::cos(a) - 500 * std::sin(a), 1.0);
    EXPECT_NEAR((frames[0].box.top + frames[0].box.bottom) / 2.0, 1000 * std::sin(a) + 500 * std::cos(a), 1.0);
    EXPECT_EQ(frames[0].box.right - frames[0].box.left, 20);
}

TEST_F(FrameGeometry, FramesTurnToPositive)
{
    const std::vector<BarFrame> start{Frame(0, 0, 10, 10), Frame(1000, 0, 1010, 10), Frame(0, 1000, 10, 1010)};
    std::vector<BarFrame> frames = start;
    // The calls below pass 2 because they take the last index of these three frames, whereas
    // RotateFramesBySkew above takes a count.
    std::vector<BarFrame*> pointers{&frames[0], &frames[1], &frames[2]};
    FramePoint32 points[1] = {{1000, 0}};

    // Too small a slope moves nothing.
    EXPECT_EQ(RotateFramesToPositive(pointers.data(), 2, 0.0005f, 1, points, 0), 0);
    EXPECT_EQ(std::memcmp(frames.data(), start.data(), sizeof(BarFrame) * 3), 0);

    // Turned by 0.1: the frame at (1000, 0) moves up by 99.5 and the one at
    // (0, 1000) right by 99.5, then everything comes back by the least move.
    ASSERT_EQ(RotateFramesToPositive(pointers.data(), 2, 0.1f, 1, points, 0), 1);
    // Centres (5, 5), (1005, 5), (5, 1005) turn to (5, 4), (1000, -95), (104, 999).
    const int dx[] = {0, -5, 99}, dy[] = {-1, -100, -6};
    const int leastX = -5, leastY = -100;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Subtracting the least move makes the smallest shift 0 on each axis. The second frame
        // moved by (-5, -100) and ends at (1000, 0) again; the first ends at (5, 99) and the third
        // at (104, 1094).
        EXPECT_EQ(frames[size_t(i)].box.left, start[size_t(i)].box.left + dx[i] - leastX);
        EXPECT_EQ(frames[size_t(i)].box.top, start[size_t(i)].box.top + dy[i] - leastY);
        EXPECT_EQ(frames[size_t(i)].box.bottom - frames[size_t(i)].box.top, 10);
    }
    // The extra points get the same shift as the frames: (995, -99) becomes (1000, 1).
    EXPECT_EQ(points[0].x, 995 - leastX);
    EXPECT_EQ(points[0].y, -99 - leastY);
}

// A global, because the drawing callback is a plain function pointer and its lambda cannot
// capture.
std::vector<tagRect16> gDrawn;

TEST_F(FrameGeometry, FrameBoxesAreDrawnOnlyThroughServices)
{
    gDrawn.clear();
    const BarFrame frame = Frame(100, 100, 120, 140);
    DrawFrameBox(0xFF, 0, &frame, 1, nullptr); // no services: nothing
    SkarboServices services{};
    services.drawRect = [](const tagRect16* r, int, uint32_t, int, SkarboTreeNode*) { gDrawn.push_back(*r); };
    BarFrameDrawServices() = &services;
    DrawFrameBox(0xFF, 0, &frame, 1, nullptr);
    // Cleared before `services` goes out of scope, and before the ASSERT that could leave the test
    // early; otherwise later drawing would use a dead object.
    BarFrameDrawServices() = nullptr;
    // Two calls were made but one rectangle arrived, so the call without services drew nothing.
    ASSERT_EQ(gDrawn.size(), 1u);
    EXPECT_EQ(gDrawn[0].bottom, FrameBox(&frame).bottom);
}

// Rows of frames 20 wide and 30 high with 8 blank columns between, and a few odd ones.
struct Rows {
    // Thirty regular frames and two odd ones. The pointers are taken only after the last
    // push_back, since growth would move the frames.
    Rows()
    {
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 10; ++i)
                frames.push_back(Frame(100 + i * 28, 100 + row * 50, 119 + i * 28, 129 + row * 50));
        frames.push_back(Frame(700, 100, 799, 105)); // a rule
        frames.push_back(Frame(700, 300, 702, 302)); // a speck
        for (BarFrame& f : frames)
            pointers.push_back(&f);
    }
    int Estimate(const FrameSizeFilter* filter, int32_t leastCount, double dominance)
    {
        const int32_t bounds[4] = {100, 100, 799, 302};
        return EstIntrvlHor(pointers.data(), int32_t(pointers.size()), bounds, 40, 40, filter, leastCount, dominance,
                            5, 5, &interval, &width, &height);
    }
    std::vector<BarFrame> frames;
    std::vector<BarFrame*> pointers;
    int32_t interval = 0, width = 0, height = 0;
};

TEST_F(FrameGeometry, IntervalOfNeighbouringFrames)
{
    Rows rows;
    // The rule, 99 wide, and the speck, 2 wide, fall outside this filter; the thirty regular
    // frames, 19 by 29 as differences of their edges, pass.
    const FrameSizeFilter filter{5, 5, 50, 50};
    ASSERT_EQ(rows.Estimate(&filter, 10, 0.5), 0);
    // The first frame ends at 119 and the next begins at 128: a difference of 9 for 8 blank
    // columns.
    EXPECT_EQ(rows.interval, 9); // left of the next minus right of this one
    EXPECT_EQ(rows.width, 19);
    EXPECT_EQ(rows.height, 29);
    // The frames that pass the filter came to the front.
    EXPECT_EQ(rows.pointers[29]->box.right - rows.pointers[29]->box.left, 19);
    // Pointers 0 to 29 are the regular frames, and the rule follows directly after them.
    EXPECT_GT(rows.pointers[30]->box.right - rows.pointers[30]->box.left, 50);

    struct Case {
        const char* what;
        int32_t leastCount;
        double dominance;
        int32_t interval;
    };
    const Case cases[] = {
        {"fewer frames than the least count", 100, 0.5, -32000},
        {"a mode that does not dominate", 10, 1.5, -32000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh rows for each case, because an estimate may reorder the pointers. The outputs
        // start at 0, so -32000 shows that they were written even though the call returns 0.
        Rows other;
        ASSERT_EQ(other.Estimate(nullptr, c.leastCount, c.dominance), 0);
        EXPECT_EQ(other.interval, c.interval);
        EXPECT_EQ(other.width, -32000);
        EXPECT_EQ(other.height, -32000);
    }
}

} // namespace
