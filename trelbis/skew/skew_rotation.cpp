#include "skew_rotation.h"

#include <hh/rect16.h>

#include <cstdint>

namespace {

int16_t Wrap16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// The opposite turn; the one skew without an opposite turns back by the
// largest one.
int Opposite(int s) { return s == INT32_MIN ? INT32_MAX : -s; }

} // namespace

tagPoint16* Point16Rotate(tagPoint16* p, int s)
{
    const int64_t x = p->x, y = p->y;
    // The products are wide enough for any skew: s * s * x needs 78 bits
    // for the largest ones, where 32 bits overflowed already at s = 2048.
    const int64_t a = (s * y + 512) >> 10;
    const int64_t b = (s * x + 512) >> 10;
    const __int128 ss = static_cast<__int128>(s) * s;
    const auto c = static_cast<int64_t>((ss * x + 1048576) >> 21);
    const auto d = static_cast<int64_t>((ss * y + 1048576) >> 21);
    p->x = Wrap16(x - a - c);
    p->y = Wrap16(y + b - d);
    return p;
}

tagRect16* Rect16RotateCentre(tagRect16* r, int s)
{
    const tagPoint16 centre = Rect16Center(*r);
    tagPoint16 moved = centre;
    Point16Rotate(&moved, s);
    Point16Sub(&moved, &centre);
    return Rect16AddPoint(r, &moved);
}

tagRect16* Rect16AddPoint(tagRect16* r, const tagPoint16* d)
{
    r->left = Wrap16(r->left + d->x);
    r->right = Wrap16(r->right + d->x);
    r->top = Wrap16(r->top + d->y);
    r->bottom = Wrap16(r->bottom + d->y);
    return r;
}

tagRect16* Rect16SubPoint(tagRect16* r, const tagPoint16* d)
{
    r->left = Wrap16(r->left - d->x);
    r->right = Wrap16(r->right - d->x);
    r->top = Wrap16(r->top - d->y);
    r->bottom = Wrap16(r->bottom - d->y);
    return r;
}

tagPoint16* Point16Add(tagPoint16* p, const tagPoint16* d)
{
    p->x = Wrap16(p->x + d->x);
    p->y = Wrap16(p->y + d->y);
    return p;
}

tagPoint16* Point16Sub(tagPoint16* p, const tagPoint16* d)
{
    p->x = Wrap16(p->x - d->x);
    p->y = Wrap16(p->y - d->y);
    return p;
}

tagPoint16 Rect16TopLeft(const tagRect16* r) { return tagPoint16{r->left, r->top}; }

tagRect16* Rect16PageToCrop(tagRect16* r, const CropFrame* f)
{
    const tagPoint16 area = Rect16TopLeft(&f->area), margins = Rect16TopLeft(&f->margins);
    Rect16SubPoint(r, &area);
    Rect16RotateCentre(r, Opposite(f->skew));
    return Rect16SubPoint(r, &margins);
}

tagRect16* Rect16CropToPage(tagRect16* r, const CropFrame* f)
{
    const tagPoint16 area = Rect16TopLeft(&f->area), margins = Rect16TopLeft(&f->margins);
    Rect16AddPoint(r, &margins);
    Rect16RotateCentre(r, f->skew);
    return Rect16AddPoint(r, &area);
}

tagPoint16* Point16PageToCrop(tagPoint16* p, const CropFrame* f)
{
    const tagPoint16 area = Rect16TopLeft(&f->area), margins = Rect16TopLeft(&f->margins);
    Point16Sub(p, &area);
    Point16Rotate(p, Opposite(f->skew));
    return Point16Sub(p, &margins);
}

tagPoint16* Point16CropToPage(tagPoint16* p, const CropFrame* f)
{
    const tagPoint16 area = Rect16TopLeft(&f->area), margins = Rect16TopLeft(&f->margins);
    Point16Add(p, &margins);
    Point16Rotate(p, f->skew);
    return Point16Add(p, &area);
}
