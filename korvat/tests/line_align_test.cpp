// Line alignment: joints, parallel ends and rows, worked out by hand.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <engine_testing/scratch_dir.h>

#include <engine_testing/report_recorder.h>
#include <engine_testing/scoped_block_limit.h>
#include "form_building.h"
#include "form_container.h"
#include "line_align.h"

namespace {

using engine_testing::ScratchDir;
using hh_testing::ReportRecorder;
using hh_testing::ScopedBlockLimit;
using korvat::AlignLines;
using korvat::FormContainer;
using korvat_testing::Add;

// Edges are plain ints so that cases need no casts. The defaulted == lets EXPECT_EQ compare whole
// vectors of lines and also supplies the != that counts moved lines.
struct Box {
    int left, top, right, bottom;
    bool operator==(const Box&) const = default;
};

// gtest finds this by argument lookup and prints the four edges when a comparison fails; without
// it the message would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

// The casts are needed because braces refuse a narrowing int. They also wrap: 32768 would become
// -32768, so callers keep the edges within -32768..32767.
tagRect16 Rect(const Box& b)
{
    return {int16_t(b.left), int16_t(b.top), int16_t(b.right), int16_t(b.bottom)};
}

// Adds the lines in section order; the container gives them their
// orientation from the rectangle.
void AddLines(FormContainer& form, const std::vector<Box>& boxes)
{
    // ASSERT_NE returns from this helper only; the calling test goes on with the lines added so
    // far. The ids follow the index, so no two lines of one call share an id.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        ASSERT_NE(Add<tagKorvatLine>(form, "L" + std::to_string(i), Rect(boxes[i])), nullptr) << boxes[i];
}

// Reads the section by position, deleted lines included, so entry i is the i-th line added as long
// as nothing was stripped. Results can therefore be compared index by index with the boxes given
// to AddLines.
std::vector<Box> Lines(FormContainer& form)
{
    std::vector<Box> boxes;
    const XStack<tagKorvatLine>& section = form.Section<tagKorvatLine>();
    for (int i = 0; i < section.GetCurCnt(); ++i) {
        const tagRect16 r = section.GetData()[i].head.rect;
        boxes.push_back({r.left, r.top, r.right, r.bottom});
    }
    return boxes;
}

std::string Text(const std::vector<Box>& boxes)
{
    std::string s;
    for (const Box& b : boxes)
        s += "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ", " + std::to_string(b.right) + ", "
            + std::to_string(b.bottom) + ") ";
    return s;
}

// The lines of after stand in the order of before: alignment moves edges and must not reorder the
// section.
struct AlignCase {
    const char* what;
    int tolerance;
    std::vector<Box> before, after;
};

// Horizontal (10, 100, 200, 103) ends 6 short of the middle of the vertical
// (205, 50, 208, 300).
const std::vector<Box> kGapOfSix{{10, 100, 200, 103}, {205, 50, 208, 300}};

// Pieces of a row are compared by their middles, within half the tolerance. Middles 201 and 205 at
// tolerance 8 are 4 apart and meet at 203, so one piece moves by +2 and the other by -2. In the
// case near 32767 the middles 32766 and 32383 are 383 apart, just half of 766; their common 32574
// would shift the second line by 191 and put its bottom at 32958, so neither line moves.
TEST(AlignLines, WorkedExamples)
{
    // For joints the distance runs from a line's end to the other line's middle, rounded down, but
    // the end then goes to the far edge: 205..208 has its middle at 206, and the end at 200 goes
    // to 208. A distance equal to the tolerance still counts, as in the corner case, where both
    // are 4. With two candidates, middles 206 and 202 lie 6 and 2 from the end, and the nearer one
    // gives 203.
    const AlignCase cases[] = {
        {"tolerance 0 changes nothing", 0, kGapOfSix, kGapOfSix},
        {"a negative tolerance changes nothing", -1, kGapOfSix, kGapOfSix},
        {"the most negative tolerance changes nothing", INT_MIN, kGapOfSix, kGapOfSix},
        {"only the body with 8 reaches the gap of 6: the end goes to the far edge", 8, kGapOfSix,
         {{10, 100, 208, 103}, {205, 50, 208, 300}}},
        {"bodies with 1, 2 and 5 do not reach a gap of 6", 5, kGapOfSix, kGapOfSix},
        {"a vertical top onto the horizontal line's top", 4,
         {{10, 100, 200, 103}, {98, 101, 101, 300}},
         {{10, 100, 200, 103}, {98, 100, 101, 300}}},
        {"a corner: each line reaches the far edge of the other", 4,
         {{10, 100, 200, 102}, {203, 105, 205, 300}},
         {{10, 100, 205, 102}, {203, 100, 205, 300}}},
        {"the nearest vertical line wins, whatever the section order", 8,
         {{10, 100, 200, 102}, {205, 50, 207, 300}, {201, 50, 203, 300}},
         {{10, 100, 203, 102}, {205, 50, 207, 300}, {201, 50, 203, 300}}},
        {"a vertical line that meets wins over one that only lines up far off; the column follows it", 4,
         {{10, 100, 200, 102}, {202, 50, 204, 300}, {200, 500, 202, 900}},
         {{10, 100, 204, 102}, {202, 50, 204, 300}, {202, 500, 204, 900}}},
        {"a horizontal line with both ends near one vertical line is left alone", 4,
         {{100, 100, 104, 101}, {101, 50, 103, 300}},
         {{100, 100, 104, 101}, {101, 50, 103, 300}}},
        {"a vertical line with both ends near one horizontal line is left alone", 4,
         {{10, 100, 300, 102}, {150, 99, 151, 103}},
         {{10, 100, 300, 102}, {150, 99, 151, 103}}},
        {"a stub of no direction takes a line's end in the second pass", 4,
         {{10, 100, 200, 102}, {203, 90, 206, 94}},
         {{10, 100, 206, 102}, {203, 90, 206, 94}}},
        {"the second pass asks only that the crossing lie near one of the lines", 4,
         {{10, 100, 200, 102}, {203, 80, 206, 84}},
         {{10, 100, 206, 102}, {203, 80, 206, 84}}},
        {"a row of two pieces: common position (101 + 102) >> 1", 4,
         {{10, 100, 50, 102}, {60, 101, 120, 103}},
         {{10, 100, 50, 102}, {60, 100, 120, 102}}},
        {"a row at tolerance 1: half the tolerance is 0", 1,
         {{10, 100, 50, 102}, {60, 101, 120, 103}},
         {{10, 100, 50, 102}, {60, 101, 120, 103}}},
        {"a column of two pieces", 4,
         {{100, 10, 102, 50}, {101, 60, 103, 120}},
         {{100, 10, 102, 50}, {100, 60, 102, 120}}},
        {"left ends 3 apart meet at their mean rounded down", 4,
         {{-3, 100, 200, 102}, {0, 120, 180, 122}},
         {{-2, 100, 200, 102}, {-2, 120, 180, 122}}},
        {"a row without joints meets halfway", 8,
         {{10, 200, 300, 202}, {350, 204, 500, 206}},
         {{10, 202, 300, 204}, {350, 202, 500, 204}}},
        {"a line in a joint keeps its position; the rest of the row moves onto it", 8,
         {{10, 200, 300, 202}, {100, 203, 102, 400}, {350, 204, 500, 206}},
         {{10, 200, 300, 202}, {100, 200, 102, 400}, {350, 200, 500, 202}}},
        {"an end fixed by a joint pulls the parallel end onto it", 4,
         {{10, 50, 14, 300}, {13, 100, 200, 102}, {7, 400, 180, 402}},
         {{10, 50, 14, 300}, {10, 100, 200, 102}, {10, 400, 180, 402}}},
        {"a line shorter than the gap of its ends is not turned inside out", 4,
         {{10, 100, 11, 100}, {14, 120, 100, 120}},
         {{10, 100, 11, 100}, {14, 120, 100, 120}}},
        {"two single points stay points", 4,
         {{50, 50, 50, 50}, {52, 51, 52, 51}},
         {{50, 50, 50, 50}, {52, 50, 52, 50}}},
        {"a shift that would carry an edge past 32767 is not made", 766,
         {{0, 32766, 30000, 32767}, {-30000, 32000, -100, 32767}},
         {{0, 32766, 30000, 32767}, {-30000, 32000, -100, 32767}}},
        {"one line", 8, {{10, 100, 200, 103}}, {{10, 100, 200, 103}}},
    };
    for (const AlignCase& c : cases) {
        // Created before the lines are added, so an assertion raised while building the form fails
        // the case as well as one raised by AlignLines.
        ReportRecorder reports;
        FormContainer form;
        AddLines(form, c.before);
        AlignLines(form, c.tolerance);
        EXPECT_EQ(Lines(form), c.after) << c.what << ": " << Text(Lines(form));
        EXPECT_TRUE(reports.assertions.empty()) << c.what;
    }
}

TEST(AlignLines, TolerancesBeyondSixteenBitsActAsTheLargest)
{
    FormContainer reference;
    AddLines(reference, kGapOfSix);
    AlignLines(reference, 0xFFFF);
    // Guards the comparison below: if the largest tolerance moved nothing, tolerances that do
    // nothing would pass as equal to it.
    ASSERT_NE(Lines(reference), kGapOfSix);
    // Cut to its low sixteen bits, 0x10000 would become 0, which leaves the gap open, and so would
    // differ from the reference.
    for (int tolerance : {0x10000, 0x10008, INT_MAX}) {
        FormContainer form;
        AddLines(form, kGapOfSix);
        AlignLines(form, tolerance);
        EXPECT_EQ(Lines(form), Lines(reference)) << tolerance;
    }
}

TEST(AlignLines, DeletedLinesTakePart)
{
    FormContainer form;
    AddLines(form, kGapOfSix);
    // Deleting only marks the line: it stays in the section until the form is stripped, so Lines
    // still returns two boxes below. The deleted one is the vertical line that the horizontal end
    // should reach.
    form.DeleteAtom(&form.Section<tagKorvatLine>().GetData()[1].head);
    AlignLines(form, 8);
    EXPECT_EQ(Lines(form), (std::vector<Box>{{10, 100, 208, 103}, {205, 50, 208, 300}}));
}

TEST(AlignLines, InvertedLineNeitherMovesNorAnchors)
{
    // Only a file can hold inverted edges; the vertical line here would pull
    // the horizontal end back to 205 were it taken as it stands.
    FormContainer form;
    // The lines go in upright and are inverted in place afterwards, because adding a line puts its
    // edges in order.
    AddLines(form, {{10, 100, 200, 103}, {205, 50, 208, 300}, {150, 50, 152, 98}});
    tagKorvatLine* lines = form.Section<tagKorvatLine>().GetData();
    lines[1].head.rect = {208, 50, 205, 300};
    lines[2].head.rect = {152, 50, 150, 98}; // its bottom would reach the horizontal line
    AlignLines(form, 8);
    // The horizontal line keeps its end at 200 although an upright vertical line would draw it to
    // 208. The third line's bottom, 98, is only 3 from the horizontal middle, 101, and stays too.
    EXPECT_EQ(Lines(form), (std::vector<Box>{{10, 100, 200, 103}, {208, 50, 205, 300}, {152, 50, 150, 98}}));
}

TEST(AlignLines, EmptyFormsAreLeftAlone)
{
    ReportRecorder reports;
    FormContainer empty;
    AlignLines(empty, 8);
    // With no lines there is nothing to move, so the call must not mark the form as modified.
    EXPECT_EQ(empty.IsModified(), 0);

    FormContainer labelsOnly;
    ASSERT_NE(Add<tagKorvatLabel>(labelsOnly, "A", {10, 100, 200, 103}), nullptr);
    ASSERT_NE(Add<tagKorvatLabel>(labelsOnly, "B", {205, 50, 208, 300}), nullptr);
    AlignLines(labelsOnly, 8);
    // The labels have the geometry of kGapOfSix, where a line's right edge would go to 208 at this
    // tolerance.
    const tagRect16 a = labelsOnly.AtomAt(FT_LABEL, 0)->rect;
    EXPECT_EQ(a.right, 200) << "labels are not lines";
    EXPECT_TRUE(reports.assertions.empty());
}

TEST(AlignLines, NoMemoryForTheFlagsChangesNothing)
{
    ReportRecorder reports;
    FormContainer form;
    AddLines(form, kGapOfSix);
    {
        // Two lines need 16 bytes of flags; the section itself is allocated already.
        ScopedBlockLimit limit(15);
        // The limit is one byte below the need and lives only in this block, so building the form
        // before it and reading the lines after it are not affected.
        AlignLines(form, 8);
    }
    EXPECT_EQ(Lines(form), kGapOfSix);
    const std::vector<std::string> expressions = reports.expressions();
    ASSERT_FALSE(expressions.empty());
    // Only the last expression is compared, which leaves room for reports made before it on the
    // way out.
    EXPECT_EQ(expressions.back(), "0");
}

TEST(AlignLines, ModifiedOnlyWhenALineMoved)
{
    ScratchDir dir;
    const std::string path = dir.file("lines.korvat");
    {
        // The form is saved once and loaded again for each case, so that every case starts with a
        // modified flag of 0.
        FormContainer form;
        AddLines(form, kGapOfSix);
        ASSERT_EQ(form.SaveFile(path.c_str()), 1);
    }
    struct Case {
        int tolerance;
        int modified;
    };
    // Tolerance 5 differs from 0 in that it is a real search that finds nothing in reach; it must
    // leave the flag at 0 as well.
    for (const Case c : {Case{0, 0}, Case{5, 0}, Case{8, 1}}) {
        FormContainer form;
        ASSERT_EQ(form.LoadFile(path.c_str()), 1);
        // With the flag known to be 0 here, a 1 after the call can come only from AlignLines.
        ASSERT_EQ(form.IsModified(), 0);
        AlignLines(form, c.tolerance);
        EXPECT_EQ(form.IsModified(), c.modified) << "tolerance " << c.tolerance;
    }
}

// Many lines of every kind, near the ends of the coordinate range too: no
// line may leave the form inverted, and inverted ones stay as they were.
TEST(AlignLines, CrowdedFormKeepsEveryLineWhole)
{
    // The seed is fixed, so a run repeats with the same standard library. The distributions may
    // give other numbers with another library, which is why the test checks properties and not
    // positions.
    std::mt19937 random(14);
    std::uniform_int_distribution<int> coordinate(-32768, 32767);
    std::uniform_int_distribution<int> nearby(-40, 40);
    std::uniform_int_distribution<int> shape(0, 4);
    FormContainer form;
    std::vector<Box> boxes;
    int x = 0, y = 0;
    for (int i = 0; i < 300; ++i) {
        // 300 lines make 12 neighbourhoods of 25. Within one, starting points differ by at most 80
        // on each axis, so many lines come within the tolerance of 40.
        if (i % 25 == 0) { // a new neighbourhood, anywhere
            x = coordinate(random);
            y = coordinate(random);
        }
        // Clamping keeps the casts in Rect from wrapping. Since the lengths added are never
        // negative, it also keeps right >= left and bottom >= top.
        auto clamp16 = [](int v) { return std::clamp(v, -32768, 32767); };
        const int a = clamp16(x + nearby(random)), b = clamp16(y + nearby(random));
        // nearby gives -40..40, so the length runs from 0 to 400 in steps of 5.
        const int len = 5 * (nearby(random) + 40);
        switch (shape(random)) {
        case 0: boxes.push_back({a, b, clamp16(a + len), clamp16(b + 2)}); break; // horizontal
        case 1: boxes.push_back({a, b, clamp16(a + 2), clamp16(b + len)}); break; // vertical
        case 2: boxes.push_back({a, b, clamp16(a + 3), clamp16(b + 3)}); break;   // stub
        case 3: boxes.push_back({a, b, a, b}); break;                             // point
        default: boxes.push_back({a, b, clamp16(a + len), clamp16(b + len)}); break;
        }
    }
    AddLines(form, boxes);
    // Every seventh line inverted, as a file could hold it.
    tagKorvatLine* lines = form.Section<tagKorvatLine>().GetData();
    for (std::size_t i = 0; i < boxes.size(); i += 7) {
        // A copy, because the rectangle it came from is overwritten next while its old edges are
        // still needed.
        const tagRect16 r = lines[i].head.rect;
        lines[i].head.rect = {r.right, r.top, r.left, r.bottom};
        // Swapping equal left and right edges inverts nothing, so a line without width is inverted
        // vertically instead: the point (5, 7, 5, 7) becomes (5, 7, 5, 6).
        if (r.left == r.right)
            lines[i].head.rect = {r.left, r.bottom, r.right, int16_t(r.top - 1)};
    }
    // Read back from the form after the inversions, so it holds what AlignLines really gets, not
    // the boxes as generated.
    std::vector<Box> before = Lines(form);

    ReportRecorder reports;
    AlignLines(form, 40);
    const std::vector<Box> after = Lines(form);
    ASSERT_EQ(after.size(), before.size());
    int moved = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Judged from the stored edges, not from the index. Equal edges do not count as inverted,
        // so points must stay whole too.
        const bool wasInverted = before[i].right < before[i].left || before[i].bottom < before[i].top;
        if (wasInverted)
            EXPECT_EQ(after[i], before[i]) << "line " << i;
        else
            EXPECT_TRUE(after[i].left <= after[i].right && after[i].top <= after[i].bottom)
                << "line " << i << ": " << before[i] << " became " << after[i];
        moved += after[i] != before[i];
    }
    // If nothing had moved, the checks above would hold trivially.
    EXPECT_GT(moved, 0);
    EXPECT_TRUE(reports.assertions.empty());
}

} // namespace
