#include "grulen/gdi_draw.h"

#include <algorithm>
#include <climits>

#include "grulen/assert_report.h"

namespace {

// A Windows rectangle from inclusive 64-bit edges, held to 32 bits so that an
// outer rectangle at the end of the range cannot overflow its "+ 1".
tagRECT windowsRect(int64_t left, int64_t top, int64_t rightExcl, int64_t bottomExcl)
{
    const auto clamp = [](int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {clamp(left), clamp(top), clamp(rightExcl), clamp(bottomExcl)};
}

// Draws with pen selected into dc and puts the previous pen back after; a
// pen that cannot be selected is reported and nothing is drawn.
template <typename Draw>
void drawWithPen(HDC dc, HPEN pen, Draw draw)
{
    HPEN previous = dc->SelectObject(pen);
    if (!previous) {
        GRULEN_REPORT("0");
        return;
    }
    draw();
    dc->SelectObject(previous);
}

} // namespace

void wFillRect(HDC dc, const tagRECT* r, HBRUSH brush)
{
    if (!dc || !r || !brush) {
        GRULEN_REPORT("0");
        return;
    }
    if (r->right <= r->left || r->bottom <= r->top)
        return;
    dc->FillRect(r, brush);
}

void wDrawRect(HDC dc, const tagRECT* r, HPEN pen)
{
    if (!dc || !r || !pen) {
        GRULEN_REPORT("0");
        return;
    }
    drawWithPen(dc, pen, [&] {
        dc->MoveTo(r->left, r->top);
        dc->LineTo(r->right, r->top);
        dc->LineTo(r->right, r->bottom);
        dc->LineTo(r->left, r->bottom);
        dc->LineTo(r->left, r->top);
    });
}

void wDrawPolygon(HDC dc, const tagPOINT* pts, short n, HPEN pen, int rop2)
{
    if (!dc || !pts || !pen || n <= 0) {
        GRULEN_REPORT("0");
        return;
    }
    drawWithPen(dc, pen, [&] {
        dc->MoveTo(pts[0].x, pts[0].y);
        const int previousRop = dc->SetROP2(rop2);
        for (short i = 1; i < n; ++i)
            dc->LineTo(pts[i].x, pts[i].y);
        dc->LineTo(pts[0].x, pts[0].y);
        if (previousRop != 0) // 0: rop2 was refused and nothing changed
            dc->SetROP2(previousRop);
    });
}

void wFillRectExcept(HDC dc, const WRect& outer, const WRect& hole, HBRUSH brush)
{
    if (!dc || !brush) {
        GRULEN_REPORT("0");
        return;
    }
    const int64_t oL = outer.left, oT = outer.top, oR = outer.right, oB = outer.bottom;
    WRect common = outer;
    common &= hole;
    if (common.isEmpty()) {
        const tagRECT all = windowsRect(oL, oT, oR + 1, oB + 1);
        wFillRect(dc, &all, brush);
        return;
    }
    const int64_t hL = hole.left, hT = hole.top, hR = hole.right, hB = hole.bottom;
    const tagRECT bands[] = {
        windowsRect(oL, oT, hL, int64_t(common.bottom) + 1),
        windowsRect(std::max(oL, hL), oT, oR + 1, std::min(oB + 1, hT)),
        windowsRect(std::max(oL, hR + 1), std::max(oT, hT), oR + 1, oB + 1),
        windowsRect(oL, std::max(oT, hB + 1), std::min(oR, hR) + 1, oB + 1),
    };
    for (const tagRECT& band : bands)
        wFillRect(dc, &band, brush);
}

void LineFrame(HDC dc, int left, int top, int right, int bottom, COLORREF light, COLORREF dark)
{
    if (!dc)
        return;
    HPEN lightPen = CreatePen(PS_SOLID, 1, light);
    HPEN previous = dc->SelectObject(lightPen);
    dc->MoveTo(left, bottom - 1);
    dc->LineTo(left, top);
    dc->LineTo(right - 1, top);
    HPEN darkPen = CreatePen(PS_SOLID, 1, dark);
    dc->SelectObject(darkPen);
    DeleteObject(lightPen);
    dc->LineTo(right - 1, bottom - 1);
    dc->LineTo(left, bottom - 1);
    if (previous)
        dc->SelectObject(previous);
    DeleteObject(darkPen);
}

void ThickFrame(HDC dc, int left, int top, int right, int bottom, int n, COLORREF light, COLORREF dark)
{
    for (int i = 0; i < n; ++i)
        LineFrame(dc, left + i, top + i, right - i, bottom - i, light, dark);
}

void NiceFrame(HDC dc, int left, int top, int right, int bottom, int width, int bevel, COLORREF light,
               COLORREF face, COLORREF dark)
{
    if (!dc)
        return;
    const int w = right - left, h = bottom - top;
    if (width > 0) {
        HBRUSH faceBrush = CreateSolidBrush(face);
        HBRUSH previous = dc->SelectObject(faceBrush);
        dc->PatBlt(left, top, width, h, PATCOPY);
        dc->PatBlt(left, top, w, width, PATCOPY);
        dc->PatBlt(right - width, top, width, h, PATCOPY);
        dc->PatBlt(left, bottom - width, w, width, PATCOPY);
        // The inner bevel with the colours swapped looks sunken.
        ThickFrame(dc, left + width - bevel, top + width - bevel, right - width + bevel, bottom - width + bevel, bevel,
                   dark, light);
        if (previous)
            dc->SelectObject(previous);
        DeleteObject(faceBrush);
    }
    ThickFrame(dc, left, top, right, bottom, bevel, light, dark);
}
