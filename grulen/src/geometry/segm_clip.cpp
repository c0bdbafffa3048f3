// Clipping a segment to a rectangle.

#include "grulen/geometry/segm.h"

namespace {

// The sides in the order they are tried.
enum class Side { top, bottom, right, left };
constexpr Side kSides[] = {Side::top, Side::bottom, Side::right, Side::left};

// Where s crosses the line of one side of r, when that point lies on the
// side itself (corners included).
bool crossing(const ISegm& s, const IRect& r, Side side, IPoint& p)
{
    short v = 0;
    switch (side) {
    case Side::top:
    case Side::bottom: {
        const short y = side == Side::top ? r.top : r.bottom;
        if (!s.GetX(v, y) || !r.GetXRange().IsComprise(v))
            return false;
        p = IPoint(v, y);
        return true;
    }
    case Side::right:
    case Side::left: {
        const short x = side == Side::right ? r.right : r.left;
        if (!s.GetY(x, v) || !r.GetYRange().IsComprise(v))
            return false;
        p = IPoint(x, v);
        return true;
    }
    }
    return false;
}

void setSorted(ISegm& out, const IPoint& a, const IPoint& b)
{
    out = ISegm(a, b);
    out.Sort();
}

} // namespace

int ISegm::IsIntersect(const IRect& r, ISegm& out) const
{
    const bool aInside = r.IsComprise(a), bInside = r.IsComprise(b);
    if (aInside && bInside) {
        out = *this;
        return 1;
    }
    IPoint p;
    if (aInside || bInside) {
        const IPoint inside = aInside ? a : b;
        for (Side side : kSides)
            if (crossing(*this, r, side, p)) {
                setSorted(out, inside, p);
                return 1;
            }
        return 0;
    }
    // Both ends outside: the segment enters and leaves. A corner is found on
    // two sides; the second finding completes the segment only when it is
    // a new point, except on the bottom side, which faces the top one.
    bool haveFirst = false;
    IPoint first;
    for (Side side : kSides) {
        if (!crossing(*this, r, side, p))
            continue;
        if (!haveFirst) {
            first = p;
            haveFirst = true;
        } else if (side == Side::bottom || p != first) {
            setSorted(out, first, p);
            return 1;
        }
    }
    return 0;
}
