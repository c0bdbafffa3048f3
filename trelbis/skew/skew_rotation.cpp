#include "skew/skew_rotation.h"

#include <hh/rect16.h>

#include <algorithm>
#include <cstdint>

namespace {

// The opposite turn; the one skew without an opposite turns back by the
// largest one.
int Opposite(int s) { return s == INT32_MIN ? INT32_MAX : -s; }

// The rotation's terms: of the coordinate along which the point moves,
// s * v / 1024, and of the one it keeps, s * s * v / 2^21, each rounded on
// its own. The products are wide enough for any skew: s * s * v needs 78
// bits for the largest ones, where 32 bits overflowed already at s = 2048.
int64_t TurnTerm(int64_t v, int s) { return (s * v + 512) >> 10; }

int64_t BendTerm(int64_t v, int s)
{
    const __int128 ss = static_cast<__int128>(s) * s;
    return static_cast<int64_t>((ss * v + 1048576) >> 21);
}

} // namespace

tagPoint16* Point16Rotate(tagPoint16* p, int s)
{
    const int64_t x = p->x, y = p->y;
    p->x = Wrap16(x - TurnTerm(y, s) - BendTerm(x, s));
    p->y = Wrap16(y + TurnTerm(x, s) - BendTerm(y, s));
    return p;
}

SkewGridRotation::SkewGridRotation(int s, int32_t width, int32_t height)
    : xTerms_(Terms(s, width)), yTerms_(Terms(s, height))
{
}

std::vector<int64_t> SkewGridRotation::Terms(int s, int32_t count)
{
    std::vector<int64_t> terms(2 * size_t(std::max(count, 0)));
    for (size_t v = 0; v < terms.size() / 2; ++v) {
        terms[2 * v] = TurnTerm(int64_t(v), s);
        terms[2 * v + 1] = BendTerm(int64_t(v), s);
    }
    return terms;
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
