// The line contexts of a form: every pair of horizontal or vertical lines is
// visited once and adds to the contexts of both.

#include <korvat/line_context.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <hh/assertion.h>
#include <hh/rect16.h>

#include "form_container.h"
#include "line_orientation.h"

namespace {

// Pair sums are 64-bit so that no argument a caller passes can overflow them.
int64_t Clamp(int64_t v, int64_t length)
{
    return std::clamp<int64_t>(v, 0, length);
}

// Counters only grow; one that reaches the top stays there instead of
// wrapping into a negative count.
int32_t Added(int32_t counter, int64_t v)
{
    return static_cast<int32_t>(std::min<int64_t>(int64_t{counter} + v, INT32_MAX));
}

} // namespace

void UpdateXXContext(int p1, int a1, int b1, int p2, int a2, int b2, tagRect32& c1, tagRect32& c2)
{
    if (!HH_CHECK(b1>a1) || !HH_CHECK(b2>a2))
        return;
    const int64_t len1 = int64_t{b1} - a1 + 1;
    const int64_t len2 = int64_t{b2} - a2 + 1;
    const int64_t d = int64_t{p1} - p2;
    const int64_t m = std::abs(d);

    const int64_t before1 = Clamp((a1 - m) - a2, len2);
    const int64_t after1 = Clamp(b2 - (b1 + m), len2);
    const int64_t beside1 = d == 0 ? 0 : len2 - before1 - after1;
    c1.left = Added(c1.left, before1);
    c1.right = Added(c1.right, after1);
    if (d < 0) // line 2 lies at the larger position
        c1.bottom = Added(c1.bottom, beside1);
    else
        c1.top = Added(c1.top, beside1);

    const int64_t before2 = Clamp((a2 - m) - a1, len1);
    const int64_t after2 = Clamp(b1 - (b2 + m), len1);
    const int64_t beside2 = d == 0 ? 0 : len1 - before2 - after2;
    c2.left = Added(c2.left, before2);
    c2.right = Added(c2.right, after2);
    if (d > 0) // line 1 lies at the larger position
        c2.bottom = Added(c2.bottom, beside2);
    else
        c2.top = Added(c2.top, beside2);
}

namespace {

// How far position p stands off the extent a..b: positive before a, negative
// after b, 0 within.
int64_t StandOff(int64_t p, int64_t a, int64_t b)
{
    if (p < a)
        return a - p;
    if (p > b)
        return b - p;
    return 0;
}

} // namespace

void UpdateXYContext(int p1, int a1, int b1, int p2, int a2, int b2, tagRect32& c1, tagRect32& c2)
{
    if (!HH_CHECK(b1>a1) || !HH_CHECK(b2>a2))
        return;
    const int64_t len1 = int64_t{b1} - a1 + 1;
    const int64_t len2 = int64_t{b2} - a2 + 1;

    // The horizontal line: how the vertical one lies above and below it.
    const int64_t d = StandOff(p2, a1, b1);
    const int64_t m = std::abs(d);
    const int64_t above = Clamp((p1 - m) - a2, len2);
    const int64_t below = Clamp(b2 - (p1 + m), len2);
    const int64_t within1 = d == 0 ? 0 : len2 - above - below;
    c1.top = Added(c1.top, above);
    c1.bottom = Added(c1.bottom, below);
    if (d > 0) // the vertical line stands before the horizontal one's start
        c1.left = Added(c1.left, within1);
    else
        c1.right = Added(c1.right, within1);

    // The vertical line: how the horizontal one lies to its left and right.
    const int64_t e = StandOff(p1, a2, b2);
    const int64_t m2 = std::abs(e);
    const int64_t leftPart = Clamp((p2 - m2) - a1, len1);
    const int64_t rightPart = Clamp(b1 - (p2 + m2), len1);
    const int64_t within2 = e == 0 ? 0 : len1 - leftPart - rightPart;
    c2.top = Added(c2.top, rightPart);
    c2.bottom = Added(c2.bottom, leftPart);
    if (e > 0) // the horizontal line stands above the vertical one's start
        c2.left = Added(c2.left, within2);
    else
        c2.right = Added(c2.right, within2);
}

namespace korvat {

namespace {

// A line as the contexts see it: its position across, its extent along.
struct LineSpan {
    uint32_t orientation; // FS_LINE_HOR, FS_LINE_VER, or 0: takes no part
    int p, a, b;
};

LineSpan SpanOf(const tagKorvatLine& line)
{
    const tagRect16 r = line.head.rect;
    const uint32_t o = line.head.st & (FS_LINE_HOR | FS_LINE_VER);
    // An inverted rectangle (possible in a file) has no extent to measure.
    if (o == 0 || Rect16IsInverted(r))
        return {0, 0, 0, 0};
    if (o == FS_LINE_HOR)
        return {o, Rect16Center(r).y, r.left, r.right};
    return {o, Rect16Center(r).x, r.top, r.bottom};
}

} // namespace

void FormContainer::ComputeLinesCntx()
{
    XStack<tagKorvatLine>& section = Section<tagKorvatLine>();
    tagKorvatLine* lines = section.GetData();
    const int n = section.GetCurCnt();
    // Spans are taken once, after every line has its orientation: the pair
    // loop below would otherwise measure each line about n/2 times.
    std::vector<LineSpan> spans(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        lines[i].head.st = WithLineOrientation(lines[i].head.st, lines[i].head.rect);
        lines[i].cntxSame = tagRect32{};
        lines[i].cntxOther = tagRect32{};
        spans[static_cast<size_t>(i)] = SpanOf(lines[i]);
    }
    uint32_t hLength = 0, vLength = 0;
    for (int i = 0; i < n; ++i) {
        const LineSpan s = spans[static_cast<size_t>(i)];
        if (s.orientation == 0)
            continue;
        (s.orientation == FS_LINE_HOR ? hLength : vLength) += static_cast<uint32_t>(s.b - s.a + 1);
        for (int j = i + 1; j < n; ++j) {
            const LineSpan t = spans[static_cast<size_t>(j)];
            if (t.orientation == 0)
                continue;
            if (t.orientation == s.orientation)
                UpdateXXContext(s.p, s.a, s.b, t.p, t.a, t.b, lines[i].cntxSame, lines[j].cntxSame);
            else if (s.orientation == FS_LINE_HOR)
                UpdateXYContext(s.p, s.a, s.b, t.p, t.a, t.b, lines[i].cntxOther, lines[j].cntxOther);
            else
                UpdateXYContext(t.p, t.a, t.b, s.p, s.a, s.b, lines[j].cntxOther, lines[i].cntxOther);
        }
    }
    info.totals.hLinesLen = hLength;
    info.totals.vLinesLen = vLength;
    SetModified();
}

} // namespace korvat
