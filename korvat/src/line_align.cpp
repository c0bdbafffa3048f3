// Line alignment in three passes: joints of horizontal and vertical lines,
// the same joints for lines of no clear direction, then parallel lines. Each
// pass runs with the tolerances ... t/4, t/2, t, finest first, so that the
// closest misses are settled, and their coordinates fixed, before a wider
// tolerance could pull them elsewhere.

#include "line_align.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <hh/assertion.h>
#include <hh/rect16.h>
#include <hh/xstack.h>

#include "form_container.h"

namespace korvat {

namespace {

enum Edge { kLeft, kTop, kRight, kBottom };

// The coordinates of one line that are settled: aligned already, or the
// anchor another line was aligned to. The end rules leave them alone.
struct LineFixed {
    int16_t edge[4]; // by Edge
};
static_assert(sizeof(LineFixed) == 8);

int32_t Get(const tagRect16& r, Edge e)
{
    switch (e) {
    case kLeft: return r.left;
    case kTop: return r.top;
    case kRight: return r.right;
    case kBottom: return r.bottom;
    }
    return 0;
}

// v is a value the caller has checked to fit 16 bits.
void Put(tagRect16& r, Edge e, int32_t v)
{
    const auto s = static_cast<int16_t>(v);
    switch (e) {
    case kLeft: r.left = s; break;
    case kTop: r.top = s; break;
    case kRight: r.right = s; break;
    case kBottom: r.bottom = s; break;
    }
}

bool IsStart(Edge e)
{
    return e == kLeft || e == kTop;
}

Edge Opposite(Edge e)
{
    return static_cast<Edge>((e + 2) % 4);
}

bool Near(int32_t a, int32_t b, int32_t t)
{
    return std::abs(a - b) <= t;
}

// The arithmetic shift rounds down, negative values included.
int32_t Middle(int32_t a, int32_t b)
{
    return (a + b) >> 1;
}

bool Fits16(int32_t v)
{
    return v >= INT16_MIN && v <= INT16_MAX;
}

// One direction of the parallel pass: the ends lie along the lines, the
// position across them.
struct Axis {
    uint32_t sitsOut; // orientation bit of the lines that take no part
    Edge start, end;
    Edge low, high;
};
constexpr Axis kRows{FS_LINE_VER, kLeft, kRight, kTop, kBottom};
constexpr Axis kColumns{FS_LINE_HOR, kTop, kBottom, kLeft, kRight};

// How close a horizontal and a vertical line must come for a joint.
enum class Reach {
    kWidenedRects,  // the two rectangles, each widened by t, meet
    kCrossingPoint, // the crossing point lies in either one widened by t
};

class LineAligner {
public:
    LineAligner(tagKorvatLine* section, LineFixed* flags, int count) : lines(section), fixed(flags), n(count) {}

    // Pass 1: horizontal lines with vertical ones.
    void JointsBody(int32_t t)
    {
        for (int i = 0; i < n; ++i) {
            if (!TakesPart(i) || !(State(i) & FS_LINE_HOR))
                continue;
            for (int j = 0; j < n; ++j) {
                if (TakesPart(j) && (State(j) & FS_LINE_VER))
                    Joint(i, j, t, Reach::kWidenedRects);
            }
        }
    }

    // Pass 2: any line not vertical with any line not horizontal; a line of
    // neither direction meets itself too, which only fixes its own ends.
    void LooseJointsBody(int32_t t)
    {
        for (int i = 0; i < n; ++i) {
            if (!TakesPart(i) || (State(i) & FS_LINE_VER))
                continue;
            for (int j = 0; j < n; ++j) {
                if (TakesPart(j) && !(State(j) & FS_LINE_HOR))
                    Joint(i, j, t, Reach::kCrossingPoint);
            }
        }
    }

    // Pass 3: rows of lines not vertical, then columns of lines not
    // horizontal. Every ordered pair comes twice; what the first visit
    // aligned is fixed by the second.
    void ParallelBody(int32_t t)
    {
        for (const Axis& axis : {kRows, kColumns}) {
            for (int i = 0; i < n; ++i) {
                if (!InSweep(i, axis))
                    continue;
                for (int j = 0; j < n; ++j) {
                    if (j != i && InSweep(j, axis))
                        Parallel(i, j, t, axis);
                }
            }
        }
    }

    bool Changed() const { return changed; }

private:
    tagRect16& Rect(int i) { return lines[i].head.rect; }
    uint32_t State(int i) const { return lines[i].head.st; }
    // Inverted edges, which only a file can bring, give a line no extent to
    // meet another by; such a line neither moves nor anchors.
    bool TakesPart(int i) { return !Rect16IsInverted(Rect(i)); }
    bool InSweep(int i, const Axis& axis) { return TakesPart(i) && !(State(i) & axis.sitsOut); }
    bool IsFixed(int i, Edge e) const { return fixed[i].edge[e] != 0; }
    void Fix(int i, Edge e) { fixed[i].edge[e] = 1; }

    void Move(int i, Edge e, int32_t v)
    {
        if (Get(Rect(i), e) != v) {
            Put(Rect(i), e, v);
            changed = true;
        }
    }

    // Line h in the horizontal role, line v in the vertical one (the same
    // line for a self pair). A joint leaves each line reaching the far edge
    // of the other, so the two cover the whole joint square.
    void Joint(int h, int v, int32_t t, Reach reach)
    {
        const tagRect16 hr = Rect(h);
        const tagRect16 vr = Rect(v);
        const int32_t x = Rect16Center(vr).x;
        const int32_t y = Rect16Center(hr).y;
        const bool nearL = Near(hr.left, x, t);
        const bool nearR = Near(hr.right, x, t);
        const bool nearT = Near(vr.top, y, t);
        const bool nearB = Near(vr.bottom, y, t);
        if (!(nearL || nearR || nearT || nearB) || !Meet(hr, vr, tagPoint16{int16_t(x), int16_t(y)}, t, reach))
            return;
        // Both ends near: the line is too short to tell which end meets.
        if ((nearL && nearR) || (nearT && nearB))
            return;
        if (nearL)
            SnapEnd(h, kLeft, vr.left, v);
        if (nearR)
            SnapEnd(h, kRight, vr.right, v);
        if (nearT)
            SnapEnd(v, kTop, hr.top, h);
        if (nearB)
            SnapEnd(v, kBottom, hr.bottom, h);
    }

    static bool Meet(const tagRect16& hr, const tagRect16& vr, tagPoint16 crossing, int32_t t, Reach reach)
    {
        const tagRect16 hw = Rect16Inflate(hr, t);
        const tagRect16 vw = Rect16Inflate(vr, t);
        if (reach == Reach::kWidenedRects)
            return Rect16Intersects(hw, vw);
        return Rect16ContainsPoint(hw, crossing) || Rect16ContainsPoint(vw, crossing);
    }

    void SnapEnd(int line, Edge e, int32_t value, int anchor)
    {
        if (IsFixed(line, e))
            return;
        Move(line, e, value);
        Fix(line, e);
        Fix(anchor, e);
    }

    void Parallel(int i, int j, int32_t t, const Axis& axis)
    {
        MatchEnds(i, j, axis.start, t);
        MatchEnds(i, j, axis.end, t);
        SharePosition(i, j, t >> 1, axis);
    }

    // An end moved to v must stay on its side of the line's other end: a line
    // shorter than the tolerance would otherwise be turned inside out.
    bool KeepsExtent(int i, Edge e, int32_t v)
    {
        const int32_t other = Get(Rect(i), Opposite(e));
        return IsStart(e) ? v <= other : v >= other;
    }

    // Near ends of two parallel lines become one: their mean when neither is
    // fixed, else the fixed one's.
    void MatchEnds(int i, int j, Edge e, int32_t t)
    {
        const int32_t q = Get(Rect(i), e);
        const int32_t r = Get(Rect(j), e);
        const bool fixedI = IsFixed(i, e);
        const bool fixedJ = IsFixed(j, e);
        if (!Near(q, r, t) || (fixedI && fixedJ))
            return;
        if (!fixedI && !fixedJ) {
            const int32_t m = Middle(r, q);
            if (!KeepsExtent(i, e, m) || !KeepsExtent(j, e, m))
                return;
            Move(i, e, m);
            Move(j, e, m);
            Fix(i, e);
            Fix(j, e);
        } else if (fixedI) {
            if (!KeepsExtent(j, e, q))
                return;
            Move(j, e, q);
            Fix(j, e);
        } else {
            if (!KeepsExtent(i, e, r))
                return;
            Move(i, e, r);
            Fix(i, e);
        }
    }

    int32_t Position(int i, const Axis& axis) { return Middle(Get(Rect(i), axis.low), Get(Rect(i), axis.high)); }

    bool CanShift(int i, const Axis& axis, int32_t by)
    {
        return Fits16(Get(Rect(i), axis.low) + by) && Fits16(Get(Rect(i), axis.high) + by);
    }

    void Shift(int i, const Axis& axis, int32_t by)
    {
        Move(i, axis.low, Get(Rect(i), axis.low) + by);
        Move(i, axis.high, Get(Rect(i), axis.high) + by);
    }

    // Lines that continue each other in one row (or column), at positions at
    // most `half` apart, move onto one position: a fixed line's, else their
    // mean. A shift that would carry an edge out of the 16-bit range is not
    // made, rather than wrap that edge to the far side of the form.
    void SharePosition(int i, int j, int32_t half, const Axis& axis)
    {
        const tagRect16 q = Rect(i);
        const tagRect16 r = Rect(j);
        const int32_t d = Position(i, axis);
        const int32_t e = Position(j, axis);
        if (std::abs(d - e) > half
            || RangesOverlap(Get(q, axis.start), Get(q, axis.end), Get(r, axis.start), Get(r, axis.end)))
            return;
        const bool fixedI = IsFixed(i, axis.low) || IsFixed(i, axis.high);
        const bool fixedJ = IsFixed(j, axis.low) || IsFixed(j, axis.high);
        if (fixedI && fixedJ)
            return;
        const int32_t f = fixedI ? d : fixedJ ? e : Middle(d, e);
        if (!CanShift(i, axis, f - d) || !CanShift(j, axis, f - e))
            return;
        Shift(i, axis, f - d);
        Shift(j, axis, f - e);
        for (int k : {i, j}) {
            Fix(k, axis.low);
            Fix(k, axis.high);
        }
    }

    tagKorvatLine* lines;
    LineFixed* fixed;
    int n;
    bool changed = false;
};

// Runs a pass body with t, after the pass itself with t >> 1.
template <typename Body>
void FinestFirst(int32_t t, const Body& body)
{
    if (t == 0)
        return;
    if (t > 1)
        FinestFirst(t >> 1, body);
    body(t);
}

} // namespace

void AlignLines(FormContainer& form, int tolerance)
{
    XStack<tagKorvatLine>& section = form.Section<tagKorvatLine>();
    const int n = section.GetCurCnt();
    if (n == 0)
        return;
    XStack<LineFixed> fixed(n, n);
    if (fixed.GetCurCnt() != n) {
        // Out of memory: a report with no expression to show, no line changed.
        hhReportAssertion("0", HH_SOURCE_FILE, __LINE__);
        return;
    }
    // A negative tolerance read as 16 unsigned bits would pull every line of
    // the form onto its neighbours.
    const int32_t t = std::clamp(tolerance, 0, 0xFFFF);
    LineAligner aligner(section.GetData(), fixed.GetData(), n);
    FinestFirst(t, [&](int32_t s) { aligner.JointsBody(s); });
    FinestFirst(t, [&](int32_t s) { aligner.LooseJointsBody(s); });
    FinestFirst(t, [&](int32_t s) { aligner.ParallelBody(s); });
    // The rectangles are part of the form: a caller that saves only a
    // modified form must not lose them.
    if (aligner.Changed())
        form.SetModified();
}

} // namespace korvat
