// Black-pixel profiles along slanted scan lines.

#include "linear/raster_profile.h"

#include "skew/skew_rotation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

uint16_t gProfiles[3][kBarProfileEntries];

struct Zone {
    int32_t left, top, right, bottom;
    const uint8_t* const* rows;

    // Both bounds are inclusive.
    bool Holds(int32_t x, int32_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    // Valid only for a point that Holds accepts, since rows and columns are indexed relative to
    // the zone's corner. Only the byte 1 counts as black.
    bool Black(int32_t x, int32_t y) const { return rows[y - top][x - left] == 1; }
};

int Sign(int32_t v) { return v < 0 ? -1 : 1; }

// One entry per row, each row's black bytes between two columns.
int16_t RowProfile(const tagPoint16* p, uint16_t* profile, int32_t need, int32_t& entries, const Zone& zone)
{
    // Entries run from P0's side to P2's, so y may fall as the index grows. With from equal to to,
    // the step is 1 and the loop ends after one row.
    const int32_t from = p[0].y, to = p[2].y, step = Sign(to - from);
    const int32_t x0 = std::min(p[0].x, p[1].x), x1 = std::max(p[0].x, p[1].x);
    if (std::abs(to - from) + 1 > need)
        return kProfileTooLong;
    // These are opposite corners of an upright box, so when the zone holds both it holds every
    // pixel between them, and the loop needs no test of its own.
    if (!zone.Holds(x0, from) || !zone.Holds(x1, to))
        return kProfileOutside;
    entries = 0;
    for (int32_t y = from;; y += step) {
        uint16_t n = 0;
        for (int32_t x = x0; x <= x1; ++x)
            n = uint16_t(n + zone.Black(x, y));
        profile[entries++] = n;
        if (y == to)
            return 0;
    }
}

// One entry per column, each column's black bytes between two rows.
int16_t ColumnProfile(const tagPoint16* p, uint16_t* profile, int32_t need, int32_t& entries, const Zone& zone)
{
    // The same walk as RowProfile with x and y exchanged: entry 0 is the column of P0, the last
    // one that of P2.
    const int32_t from = p[0].x, to = p[2].x, step = Sign(to - from);
    const int32_t y0 = std::min(p[0].y, p[1].y), y1 = std::max(p[0].y, p[1].y);
    if (std::abs(to - from) + 1 > need)
        return kProfileTooLong;
    if (!zone.Holds(from, y0) || !zone.Holds(to, y1))
        return kProfileOutside;
    entries = 0;
    for (int32_t x = from;; x += step) {
        uint16_t n = 0;
        for (int32_t y = y0; y <= y1; ++y)
            n = uint16_t(n + zone.Black(x, y));
        profile[entries++] = n;
        if (x == to)
            return 0;
    }
}

// One of the two edges along which the scan lines are stepped. A tie between the axes counts as
// x-major, the same choice that LineInit makes.
struct Edge {
    tagPoint16 from, to;
    bool XMajor() const { return std::abs(to.x - from.x) >= std::abs(to.y - from.y); }
    int Direction() const { return XMajor() ? Sign(to.x - from.x) : Sign(to.y - from.y); }
};

// The black bytes of the scan line between two points.
uint16_t ScanLine(tagPoint16 a, tagPoint16 b, const Zone& zone)
{
    BarLineStepper line;
    LineInit(&line, a.x, a.y, b.x, b.y);
    uint16_t n = 0;
    do {
        // A slanted line may leave the zone, so points outside are skipped here, where the upright
        // cases reject the whole rectangle.
        if (zone.Holds(line.x, line.y) && zone.Black(line.x, line.y))
            ++n;
    } while (!LineStep(&line));
    return n;
}

// Scan lines from the top edge to the bottom edge, both walked a step at a
// time along their common major axis.
int16_t SlantedProfile(const tagPoint16* p, uint16_t* profile, int32_t need, int32_t& entries, const Zone& zone)
{
    Edge a{p[0], p[3]}, b{p[1], p[2]};
    // The edges are stepped in lockstep, so they must share major axis and direction. Clamping
    // moves corners one by one and can break this.
    if (a.XMajor() != b.XMajor() || a.Direction() != b.Direction())
        return kProfileOutside;
    // Both edges now run towards the growing major coordinate. For a falling edge entry 0
    // therefore lies at the P3 and P2 end, unlike in the row and column cases.
    if (a.Direction() < 0) {
        std::swap(a.from, a.to);
        std::swap(b.from, b.to);
    }
    BarLineStepper top, bottom;
    LineInit(&top, a.from.x, a.from.y, a.to.x, a.to.y);
    LineInit(&bottom, b.from.x, b.from.y, b.to.x, b.to.y);
    entries = 0;
    for (;;) {
        if (entries >= need)
            return kProfileTooLong;
        profile[entries++] = ScanLine({int16_t(top.x), int16_t(top.y)}, {int16_t(bottom.x), int16_t(bottom.y)}, zone);
        // The shorter edge ends the profile, so the last points of a longer one get no scan line.
        if (LineStep(&top) || LineStep(&bottom))
            return 0;
    }
}

} // namespace

uint16_t* BarProfileBuffer(int which) { return gProfiles[std::clamp(which, 0, 2)]; }

void LineInit(BarLineStepper* line, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const int32_t adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
    const bool xMajor = adx >= ady;
    // Swapping both coordinates keeps the line the same and lets LineStep only ever count the
    // major one up. The minor step's sign is taken after this, from the swapped ends.
    if ((xMajor && x1 < x0) || (!xMajor && y1 < y0)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int32_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    line->x = x0;
    line->y = y0;
    line->endMajor = xMajor ? x1 : y1;
    line->adx = adx;
    line->ady = ady;
    line->incStraight = 2 * minor;
    line->incDiagonal = 2 * (minor - major);
    // Everything is doubled to stay in integers. From (0, 0) to (5, 2) the error starts at -1 with
    // increments 4 and -6, and the walk visits (0, 0), (1, 0), (2, 1), (3, 1), (4, 2), (5, 2).
    line->error = 2 * minor - major;
    line->minorStep = xMajor ? Sign(y1 - y0) : Sign(x1 - x0);
    line->xMajor = xMajor;
}

int LineStep(BarLineStepper* line)
{
    int32_t& majorAt = line->xMajor ? line->x : line->y;
    int32_t& minorAt = line->xMajor ? line->y : line->x;
    ++majorAt;
    // The major coordinate already lies one past the end here, so the point must not be used after
    // a 1. A line of zero length visits its single point and stops at the first step.
    if (majorAt > line->endMajor)
        return 1;
    if (line->error < 0) {
        line->error += line->incStraight;
    } else {
        line->error += line->incDiagonal;
        minorAt += line->minorStep;
    }
    return 0;
}

void RotatedRectCorners(tagPoint16 topLeft, tagPoint16 bottomRight, tagPoint16 clipTopLeft,
                        tagPoint16 clipBottomRight, int skew, tagPoint16 corners[4])
{
    corners[0] = {topLeft.x, topLeft.y};
    corners[1] = {topLeft.x, bottomRight.y};
    corners[2] = {bottomRight.x, bottomRight.y};
    corners[3] = {bottomRight.x, topLeft.y};
    for (int i = 0; i < 4; ++i) {
        tagPoint16& c = corners[i];
        // Rotation comes first, so that the clip applies to the turned corners.
        Point16Rotate(&c, skew);
        c.x = std::max(c.x, clipTopLeft.x);
        c.x = std::min(c.x, clipBottomRight.x);
        c.y = std::max(c.y, clipTopLeft.y);
        c.y = std::min(c.y, clipBottomRight.y);
    }
}

int16_t CalcHistSlop(const tagPoint16 corners[4], uint16_t* profile, int16_t* count, int32_t capacity,
                     const uint8_t* const* rows, tagPoint16 zoneTopLeft, tagPoint16 zoneBottomRight)
{
    const tagPoint16* p = corners;
    // Bounds both the part of the profile that is cleared and the entries the helpers may write.
    // For an upright 200 by 50 span it is 200 + 50 + 100 = 350, while 201 columns are written.
    const int32_t need = std::abs(p[0].x - p[2].x) + std::abs(p[0].y - p[1].y) + 100;
    // INT16_MAX is a limit as well because the entry count is returned as an int16_t. Nothing has
    // been written yet when this fails.
    if (need > std::min<int32_t>(capacity, INT16_MAX))
        return kProfileTooLong;
    std::memset(profile, 0, size_t(need) * sizeof *profile);
    const Zone zone{zoneTopLeft.x, zoneTopLeft.y, zoneBottomRight.x, zoneBottomRight.y, rows};

    int32_t entries = 0;
    int16_t status = 0;
    // The case is chosen from the final corners, not from the skew, so a small skew that leaves
    // the corners aligned still takes an upright path.
    if (p[0].x == p[3].x && p[1].x == p[2].x && p[0].y == p[1].y && p[2].y == p[3].y)
        status = RowProfile(p, profile, need, entries, zone);
    else if (p[0].x == p[1].x && p[2].x == p[3].x && p[0].y == p[3].y && p[1].y == p[2].y)
        status = ColumnProfile(p, profile, need, entries, zone);
    else
        status = SlantedProfile(p, profile, need, entries, zone);
    // On failure count keeps its old value, though the profile has already been cleared and may be
    // partly filled.
    if (status != 0)
        return status;
    *count = int16_t(entries);
    return 0;
}
