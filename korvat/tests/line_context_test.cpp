// Line contexts: the pair updates and the pass over a form's lines.

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <korvat/line_context.h>

#include <engine_testing/report_recorder.h>
#include "form_building.h"
#include "form_container.h"

namespace {

using hh_testing::ReportRecorder;
using korvat::FormContainer;
using korvat_testing::Add;
using korvat_testing::Copy;

// Holds amounts of line length in pixels, not edges: how much of the other lines lies on each
// side. It adds the comparison and printing that the tests use on a tagRect32.
struct Counters {
    int32_t left, top, right, bottom;
    bool operator==(const Counters&) const = default;
};

Counters Of(const tagRect32& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

std::ostream& operator<<(std::ostream& out, const Counters& c)
{
    return out << "{" << c.left << ", " << c.top << ", " << c.right << ", " << c.bottom << "}";
}

// same and other need one entry per line, since the test indexes them by the line's position.
struct LineCase {
    const char* what;
    std::vector<tagRect16> lines;          // in section order
    std::vector<Counters> same, other;     // expected contexts, per line
    uint32_t hTotal, vTotal;
};

// Lengths count both end pixels: 0..99 is 100 and 50..200 is 151. In the first case the lines are
// 10 apart, so the zone facing the first line is widened by 10 to -10..109. It holds 50..109 of
// the second line, 60 pixels for bottom; the remaining 110..200, 91 pixels, go to right.
TEST(LineContext, WorkedExamples)
{
    const Counters zero{0, 0, 0, 0};
    // For the crossing pair the vertical line stands 21 beyond the horizontal end, 120 - 99. Its
    // part within 100 - 21 to 100 + 21, rows 79..121, gives 43 for right; the 29 rows above go to
    // top and the 79 below to bottom. In the vertical line's own cntxOther, what lies to its left
    // is counted in bottom.
    const LineCase cases[] = {
        {"two horizontal lines, the second lower and longer",
         {{0, 100, 99, 100}, {50, 110, 200, 110}},
         {{0, 0, 91, 60}, {40, 60, 0, 0}}, {zero, zero}, 100 + 151, 0},
        {"the same pair turned upright: top is the left side",
         {{100, 0, 100, 99}, {110, 50, 110, 200}},
         {{0, 0, 91, 60}, {40, 60, 0, 0}}, {zero, zero}, 0, 100 + 151},
        {"collinear lines count only beyond the ends",
         {{0, 100, 99, 100}, {150, 100, 300, 100}},
         {{0, 0, 151, 0}, {100, 0, 0, 0}}, {zero, zero}, 100 + 151, 0},
        {"a horizontal and a vertical line",
         {{0, 100, 99, 100}, {120, 50, 120, 200}},
         {zero, zero}, {{0, 29, 43, 79}, {0, 0, 0, 100}}, 100, 151},
        {"the vertical line first in the section",
         {{120, 50, 120, 200}, {0, 100, 99, 100}},
         {zero, zero}, {{0, 0, 0, 100}, {0, 29, 43, 79}}, 100, 151},
        {"a 4 x 4 stub takes no part",
         {{0, 100, 99, 100}, {0, 0, 3, 3}, {120, 50, 120, 200}},
         {zero, zero, zero}, {{0, 29, 43, 79}, zero, {0, 0, 0, 100}}, 100, 151},
        {"one horizontal line", {{0, 0, 99, 1}}, {zero}, {zero}, 100, 0},
    };
    for (const LineCase& c : cases) {
        FormContainer form;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            ASSERT_NE(Add<tagKorvatLine>(form, "L" + std::to_string(i), c.lines[i]), nullptr) << c.what;
        form.ComputeLinesCntx();
        const tagKorvatLine* lines = form.Section<tagKorvatLine>().GetData();
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(Of(lines[i].cntxSame), c.same[i]) << c.what << ", line " << i;
            EXPECT_EQ(Of(lines[i].cntxOther), c.other[i]) << c.what << ", line " << i;
        }
        EXPECT_EQ(Copy(form.Totals()->hLinesLen), c.hTotal) << c.what;
        EXPECT_EQ(Copy(form.Totals()->vLinesLen), c.vTotal) << c.what;
    }
}

TEST(LineContext, RecomputesFromScratchOverEveryLine)
{
    FormContainer form;
    Add<tagKorvatLine>(form, "H", {0, 100, 99, 100});
    Add<tagKorvatLine>(form, "V", {120, 50, 120, 200});
    auto* lines = form.Section<tagKorvatLine>().GetData();
    // As a file might hold them: stale contexts, wrong orientation bits,
    // the vertical line deleted (it still takes part).
    lines[0].cntxSame = tagRect32{7, 7, 7, 7};
    // Clears all three orientation bits and sets the wrong one. The pass must take the orientation
    // from the rectangle, or this line would be added to hLinesLen.
    lines[1].head.st = (lines[1].head.st & ~(FS_LINE_HOR | FS_LINE_VER | FS_LINE_SLANT)) | FS_LINE_HOR | FS_DELETED;
    form.Totals()->hLinesLen = 12345;

    form.ComputeLinesCntx();
    form.ComputeLinesCntx(); // twice gives the same, not double
    EXPECT_EQ(Of(lines[0].cntxSame), (Counters{0, 0, 0, 0}));
    EXPECT_EQ(Of(lines[0].cntxOther), (Counters{0, 29, 43, 79}));
    EXPECT_EQ(Of(lines[1].cntxOther), (Counters{0, 0, 0, 100}));
    EXPECT_EQ(Copy(lines[1].head.st) & (FS_LINE_HOR | FS_LINE_VER | FS_LINE_SLANT), FS_LINE_VER);
    EXPECT_EQ(Copy(form.Totals()->hLinesLen), 100u);
    EXPECT_EQ(Copy(form.Totals()->vLinesLen), 151u);
    EXPECT_TRUE(form.IsModified());
}

TEST(LineContext, AnInvertedLineFromAFileTakesNoPart)
{
    ReportRecorder reports;
    FormContainer form;
    Add<tagKorvatLine>(form, "H", {0, 100, 99, 100});
    Add<tagKorvatLine>(form, "Bad", {0, 200, 99, 200});
    // Adding puts edges in order; a file need not.
    auto* lines = form.Section<tagKorvatLine>().GetData();
    // Both pairs of edges are inverted: right is below left and bottom below top.
    lines[1].head.rect = tagRect16{99, 200, 0, 190};
    form.ComputeLinesCntx();
    // The pair updates assert on inverted extents, so an empty list shows that the line was left
    // out before it reached them.
    EXPECT_TRUE(reports.assertions.empty());
    EXPECT_EQ(Of(lines[0].cntxSame), (Counters{0, 0, 0, 0}));
    EXPECT_EQ(Of(lines[1].cntxSame), (Counters{0, 0, 0, 0}));
    EXPECT_EQ(Copy(form.Totals()->hLinesLen), 100u);
}

TEST(LineContext, PairUpdatesOnlyAdd)
{
    // Distinct starting values show that each counter is added to and not overwritten.
    tagRect32 c1{1, 2, 3, 4};
    tagRect32 c2{10, 20, 30, 40};
    // Each line is given as its level, start and end. The pair adds {0, 0, 91, 60} and {40, 60, 0,
    // 0}, so 3 + 91 = 94 and 4 + 60 = 64 in c1.
    UpdateXXContext(100, 0, 99, 110, 50, 200, c1, c2);
    EXPECT_EQ(Of(c1), (Counters{1, 2, 94, 64}));
    EXPECT_EQ(Of(c2), (Counters{50, 80, 30, 40}));

    // Two equal calls from zero must give twice the single result: 29, 43 and 79 become 58, 86 and
    // 158.
    tagRect32 h{}, v{};
    UpdateXYContext(100, 0, 99, 120, 50, 200, h, v);
    UpdateXYContext(100, 0, 99, 120, 50, 200, h, v);
    EXPECT_EQ(Of(h), (Counters{0, 58, 86, 158}));
    EXPECT_EQ(Of(v), (Counters{0, 0, 0, 200}));

    // A vertical line standing before the horizontal one's start: what of it
    // lies within the widened zone goes to left.
    tagRect32 h2{}, v2{};
    // The vertical line is 30 before the start at 50, so the zone is 10 - 30 to 10 + 30. Rows
    // 30..40 fall in it, 11 for left, and 41..60 lie below, 20 for bottom.
    UpdateXYContext(10, 50, 149, 20, 30, 60, h2, v2);
    EXPECT_EQ(Of(h2), (Counters{11, 0, 0, 20}));
    EXPECT_EQ(Of(v2), (Counters{0, 100, 0, 0}));
    // A horizontal line above the vertical one's start: within goes to left.
    tagRect32 h3{}, v3{};
    // The horizontal line is 20 above the start at 30, so the zone is columns 30..70: 41 for left.
    // Columns 71..99 give 29 for top and 0..29 give 30 for bottom.
    UpdateXYContext(10, 0, 99, 50, 30, 60, h3, v3);
    EXPECT_EQ(Of(h3), (Counters{0, 0, 0, 31}));
    EXPECT_EQ(Of(v3), (Counters{41, 29, 0, 30}));
}

TEST(LineContext, PairUpdatesRefuseEmptyExtentsAndStopAtTheTop)
{
    ReportRecorder reports;
    tagRect32 c1{}, c2{};
    // Start equal to end is refused as well, since the condition is strict. A refused call leaves
    // both contexts as they were.
    UpdateXXContext(0, 5, 5, 10, 0, 9, c1, c2);
    UpdateXYContext(0, 0, 9, 10, 9, 0, c1, c2);
    EXPECT_EQ(reports.expressions(), (std::vector<std::string>{"b1>a1", "b2>a2"}));
    EXPECT_EQ(Of(c1), (Counters{0, 0, 0, 0}));
    EXPECT_EQ(Of(c2), (Counters{0, 0, 0, 0}));

    // Only 5 below the limit, while the update has 100 pixels, 0..99, to add on the left: the
    // counter must stop at INT32_MAX and not wrap to a negative number.
    tagRect32 full{INT32_MAX - 5, 0, 0, 0};
    tagRect32 other{};
    UpdateXXContext(0, 100, 199, 0, 0, 299, full, other);
    EXPECT_EQ(full.left, INT32_MAX);
    // Here the distance between the levels and the length of the second line both exceed what an
    // int holds. Only the sign is checked, since a wrapped sum would show as negative.
    UpdateXXContext(INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MIN, INT_MAX, full, other); // no overflow inside
    EXPECT_GE(full.left, 0);
}

} // namespace
