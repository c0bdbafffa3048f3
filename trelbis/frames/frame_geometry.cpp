/*
 * Shifts frame boxes to follow a rotation without changing their size. A box's centre is turned
 * about the origin, by a slope through Turned or by a skew through Point16Rotate, and
 * MoveWithCentre adds the centre's displacement to the box. Drawing applies the skew move to a
 * copy and goes through a services pointer that the host sets by reference.
 */
#include "frames/frame_geometry.h"

#include "skew/skew_rotation.h"

#include <trelbis/recog.h>

#include <algorithm>
#include <cmath>

namespace {

SkarboServices* gDrawServices = nullptr;

struct Turn {
    float cos, sin;
    explicit Turn(float slope)
    {
        const double angle = std::atan(double(slope));
        cos = float(std::cos(angle));
        sin = float(std::sin(angle));
    }
};

void Turned(tagPoint16* p, const Turn& t)
{
    // Both coordinates are read before either is written, as each result needs both. With slope 1,
    // (10, 0) turns to (7.07, -7.07) and truncates to (7, -7).
    const double x = p->x, y = p->y;
    p->x = int16_t(int32_t(x * t.cos + y * t.sin));
    p->y = int16_t(int32_t(-x * t.sin + y * t.cos));
}

tagPoint16 Centre(const tagRect16& r) { return {int16_t((r.left + r.right) >> 1), int16_t((r.top + r.bottom) >> 1)}; }

// The displacement of the box's centre when turned.
template <typename TurnCentre>
tagPoint16 MoveWithCentre(tagRect16* r, TurnCentre turn)
{
    // With slope 0.1 a box of 90 to 110 by 40 to 60 has its centre turned from (100, 50) to (104,
    // 39), so it moves by (4, -11).
    const tagPoint16 before = Centre(*r);
    tagPoint16 after = before;
    turn(&after);
    const tagPoint16 d{int16_t(after.x - before.x), int16_t(after.y - before.y)};
    Rect16AddPoint(r, &d);
    return d;
}

} // namespace

double TanOf(double angle) { return std::tan(angle); }

void RotatePointBySlope(tagPoint16* p, float slope) { Turned(p, Turn(slope)); }

void RotatePointBack(tagPoint16* p, int32_t skew) { Point16Rotate(p, -skew); }

void MoveRectWithCentre(tagRect16* r, int32_t skew)
{
    if (skew != 0)
        MoveWithCentre(r, [skew](tagPoint16* c) { Point16Rotate(c, -skew); });
}

int RotateFramesBySlope(BarFrame* const* frames, int32_t n, float slope)
{
    const Turn t(slope);
    for (int32_t i = 0; i < n; ++i)
        MoveWithCentre(&frames[i]->box, [&t](tagPoint16* c) { Turned(c, t); });
    return 1;
}

int RotateFramesBySkew(BarFrame* const* frames, int32_t n, int32_t skew)
{
    if (skew == 0)
        return 0;
    for (int32_t i = 0; i < n; ++i)
        MoveRectWithCentre(&frames[i]->box, skew);
    return 1;
}

int RotateFramesToPositive(BarFrame* const* frames, int32_t last, float slope, int mode, FramePoint32* points,
                           int32_t lastPoint)
{
    if (std::fabs(slope) < 0.001f)
        return 0;
    const Turn t(slope);
    int32_t leastX = 32000, leastY = 32000;
    for (int32_t i = 0; i <= last; ++i) {
        const tagPoint16 d = MoveWithCentre(&frames[i]->box, [&t](tagPoint16* c) { Turned(c, t); });
        leastX = std::min<int32_t>(leastX, d.x);
        leastY = std::min<int32_t>(leastY, d.y);
    }
    if (mode == -1)
        return 1;
    // Without frames the starting 32000 would remain and shift the points.
    if (last < 0)
        leastX = leastY = 0;
    // Displacements of 4, -3 and 7 give a least of -3; subtracting it leaves net moves of 7, 0 and
    // 10.
    const tagPoint16 back{int16_t(leastX), int16_t(leastY)};
    for (int32_t i = 0; i <= last; ++i)
        Rect16SubPoint(&frames[i]->box, &back);
    if (mode == 1)
        for (int32_t i = 0; i <= lastPoint; ++i) {
            // Points turn by their own coordinates, then shift by the same least displacement as
            // the frames.
            const double x = points[i].x, y = points[i].y;
            points[i].x = int32_t(x * t.cos + y * t.sin) - leastX;
            points[i].y = int32_t(-x * t.sin + y * t.cos) - leastY;
        }
    return 1;
}

tagRect16 FrameBox(const BarFrame* frame) { return frame->box; }

SkarboServices*& BarFrameDrawServices() { return gDrawServices; }

void DrawFrameBox(uint32_t colour, int32_t skew, const BarFrame* frame, int thickness, SkarboTreeNode* node)
{
    if (!gDrawServices || !gDrawServices->drawRect)
        return;
    // Works on a copy, so drawing leaves the frame in place.
    tagRect16 box = frame->box;
    MoveRectWithCentre(&box, skew);
    gDrawServices->drawRect(&box, 0, colour, thickness, node);
}
