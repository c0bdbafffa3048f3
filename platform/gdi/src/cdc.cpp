#include "cdc_state.h"

#include <algorithm>
#include <cstring>

namespace gdi {

DcBackend::~DcBackend() = default;

void AppendObject(std::vector<DcValue>& values, const GdiObject* object)
{
    if (!object) {
        values.push_back(DcValue::word("null"));
        return;
    }
    switch (object->kind) {
    case GdiKind::Pen: {
        const LOGPEN& pen = static_cast<const GdiPen*>(object)->logPen;
        values.insert(values.end(), {DcValue::word("pen"), num(pen.lopnStyle), num(pen.lopnWidth.x),
                                     DcValue::color(pen.lopnColor)});
        return;
    }
    case GdiKind::Brush:
        values.insert(values.end(),
                      {DcValue::word("brush"), DcValue::color(static_cast<const GdiBrush*>(object)->color)});
        return;
    case GdiKind::Font: {
        const LOGFONTA& f = static_cast<const GdiFont*>(object)->logFont;
        values.insert(values.end(),
                      {DcValue::word("font"), num(f.lfHeight), num(f.lfWidth), num(f.lfEscapement),
                       num(f.lfOrientation), num(f.lfWeight), num(f.lfItalic), num(f.lfUnderline),
                       num(f.lfStrikeOut), num(f.lfCharSet), DcValue::bytes(f.lfFaceName)});
        return;
    }
    case GdiKind::Palette:
        values.insert(values.end(), {DcValue::word("palette"),
                                     num(int64_t(static_cast<const GdiPalette*>(object)->entries.size()))});
        return;
    case GdiKind::Bitmap: {
        const BITMAP& bitmap = static_cast<const GdiBitmap*>(object)->info;
        values.insert(values.end(), {DcValue::word("bitmap"), num(bitmap.bmWidth), num(bitmap.bmHeight),
                                     num(bitmap.bmBitsPixel)});
        return;
    }
    }
}

void AppendDib(std::vector<DcValue>& values, const BITMAPINFO* info)
{
    uint32_t size = 0;
    if (info)
        std::memcpy(&size, info, sizeof size);
    if (size == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, info, sizeof core);
        values.insert(values.end(), {DcValue::word("dib"), num(core.bcWidth), num(core.bcHeight),
                                     num(core.bcBitCount), num(core.bcBitCount <= 8 ? 1 << core.bcBitCount : 0)});
    } else if (size >= sizeof(BITMAPINFOHEADER)) {
        BITMAPINFOHEADER header;
        std::memcpy(&header, info, sizeof header);
        values.insert(values.end(), {DcValue::word("dib"), num(header.biWidth), num(header.biHeight),
                                     num(header.biBitCount), num(header.biClrUsed)});
    } else {
        values.push_back(DcValue::word("invalid"));
    }
}

} // namespace gdi

using gdi::DcCall;
using gdi::DcValue;
using gdi::num;

namespace {

// Failure result of the document and page calls.
constexpr int SP_ERROR = -1;

bool knownRop2(int mode) { return mode >= R2_BLACK && mode <= R2_WHITE; }

} // namespace

CDC::CDC() : state_(std::make_unique<State>())
{
    for (GdiObject* object : {state_->pen, state_->brush, state_->font, state_->palette, state_->bitmap})
        ++object->selections;
}

CDC::CDC(std::unique_ptr<gdi::DcBackend> backend) : CDC()
{
    backend_ = std::move(backend);
}

CDC::~CDC()
{
    if (backend_ && state_->docOpen)
        backend_->abortDoc();
    for (GdiObject* object : {state_->pen, state_->brush, state_->font, state_->palette, state_->bitmap})
        --object->selections;
}

HDC CDC::GetSafeHdc()
{
    return backend_ ? this : nullptr;
}

int CDC::GetDeviceCaps(int index)
{
    const int value = backend_ ? backend_->deviceCaps(index) : 0;
    log([&] { return DcCall{"GetDeviceCaps", {num(index)}, {num(value)}}; });
    return value;
}

int CDC::StartDoc(const DOCINFOA* info)
{
    const char* name = info && info->lpszDocName ? info->lpszDocName : "";
    int result = SP_ERROR;
    if (backend_ && info && !state_->docOpen && NoThrow(false, [&] { return backend_->startDoc(name); })) {
        state_->docOpen = true;
        result = 1;
    }
    log([&] { return DcCall{"StartDoc", {DcValue::bytes(name)}, {num(result)}}; });
    return result;
}

int CDC::StartPage()
{
    int result = SP_ERROR;
    if (backend_ && state_->docOpen && !state_->pageOpen && NoThrow(false, [&] { return backend_->startPage(); })) {
        state_->pageOpen = true;
        result = 1;
    }
    log([&] { return DcCall{"StartPage", {}, {num(result)}}; });
    return result;
}

int CDC::EndPage()
{
    int result = SP_ERROR;
    if (backend_ && state_->pageOpen) {
        state_->pageOpen = false;
        result = NoThrow(false, [&] { return backend_->endPage(); }) ? 1 : SP_ERROR;
    }
    log([&] { return DcCall{"EndPage", {}, {num(result)}}; });
    return result;
}

int CDC::EndDoc()
{
    int result = SP_ERROR;
    if (backend_ && state_->docOpen) {
        const bool pageEnded = !state_->pageOpen || NoThrow(false, [&] { return backend_->endPage(); });
        state_->pageOpen = false;
        state_->docOpen = false;
        result = NoThrow(false, [&] { return backend_->endDoc(); }) && pageEnded ? 1 : SP_ERROR;
    }
    log([&] { return DcCall{"EndDoc", {}, {num(result)}}; });
    return result;
}

GdiObject* CDC::select(GdiObject*& slot, GdiObject* object, GdiKind kind)
{
    if (!gdi::IsLiveObject(object, kind))
        return nullptr;
    GdiObject* previous = slot;
    ++object->selections;
    --previous->selections;
    slot = object;
    return previous;
}

void CDC::logSelection(const char* op, const GdiObject* object, const GdiObject* previous,
                       std::optional<int> flag)
{
    log([&] {
        DcCall call{op, {}, {}};
        // A refused handle may be stale: it is named, never read.
        if (previous)
            gdi::AppendObject(call.args, object);
        else
            call.args.push_back(DcValue::word("invalid"));
        if (flag)
            call.args.push_back(num(*flag));
        gdi::AppendObject(call.results, previous);
        return call;
    });
}

HPEN CDC::SelectObject(HPEN pen)
{
    GdiObject* previous = select(state_->pen, pen, GdiKind::Pen);
    logSelection("SelectObject", pen, previous, std::nullopt);
    return static_cast<HPEN>(previous);
}

HBRUSH CDC::SelectObject(HBRUSH brush)
{
    GdiObject* previous = select(state_->brush, brush, GdiKind::Brush);
    logSelection("SelectObject", brush, previous, std::nullopt);
    return static_cast<HBRUSH>(previous);
}

HFONT CDC::SelectObject(HFONT font)
{
    GdiObject* previous = select(state_->font, font, GdiKind::Font);
    logSelection("SelectObject", font, previous, std::nullopt);
    return static_cast<HFONT>(previous);
}

// A palette matters only on palette devices; every target here takes RGB, so
// selecting one changes nothing but the log.
HPALETTE CDC::SelectPalette(HPALETTE palette, BOOL forceBackground)
{
    GdiObject* previous = select(state_->palette, palette, GdiKind::Palette);
    logSelection("SelectPalette", palette, previous, forceBackground);
    return static_cast<HPALETTE>(previous);
}

int CDC::SetBkMode(int mode)
{
    int previous = 0;
    if (mode == TRANSPARENT || mode == OPAQUE)
        previous = std::exchange(state_->bkMode, mode);
    log([&] { return DcCall{"SetBkMode", {num(mode)}, {num(previous)}}; });
    return previous;
}

int CDC::SetROP2(int mode)
{
    int previous = 0;
    if (knownRop2(mode))
        previous = std::exchange(state_->rop2, mode);
    log([&] { return DcCall{"SetROP2", {num(mode)}, {num(previous)}}; });
    return previous;
}

int CDC::SetStretchBltMode(int mode)
{
    int previous = 0;
    if (mode >= BLACKONWHITE && mode <= HALFTONE)
        previous = std::exchange(state_->stretchMode, mode);
    log([&] { return DcCall{"SetStretchBltMode", {num(mode)}, {num(previous)}}; });
    return previous;
}

int CDC::GetTextCharacterExtra()
{
    log([&] { return DcCall{"GetTextCharacterExtra", {}, {num(state_->charExtra)}}; });
    return state_->charExtra;
}

int CDC::SetTextCharacterExtra(int extra)
{
    const int previous = std::exchange(state_->charExtra, extra);
    log([&] { return DcCall{"SetTextCharacterExtra", {num(extra)}, {num(previous)}}; });
    return previous;
}

POINT CDC::GetViewportOrg()
{
    log([&] {
        DcCall call{"GetViewportOrg", {}, {}};
        gdi::appendPoint(call.results, state_->viewportOrg);
        return call;
    });
    return state_->viewportOrg;
}

POINT CDC::SetViewportOrg(int x, int y)
{
    const POINT previous = std::exchange(state_->viewportOrg, POINT{x, y});
    log([&] {
        DcCall call{"SetViewportOrg", {num(x), num(y)}, {}};
        gdi::appendPoint(call.results, previous);
        return call;
    });
    return previous;
}

RECT CDC::toDevice(const RECT& rect) const
{
    const POINT o = state_->viewportOrg;
    return {rect.left + o.x, rect.top + o.y, rect.right + o.x, rect.bottom + o.y};
}

POINT CDC::toDevice(POINT point) const
{
    return {point.x + state_->viewportOrg.x, point.y + state_->viewportOrg.y};
}

void CDC::fill(const RECT& rect, COLORREF color, int rop2)
{
    if (backend_ && rect.right > rect.left && rect.bottom > rect.top)
        NoThrow(false, [&] {
            backend_->fillRect(toDevice(rect), color, rop2);
            return true;
        });
}

BOOL CDC::FillRect(const RECT* rect, HBRUSH brush)
{
    const bool ok = backend_ && rect && gdi::IsLiveObject(brush, GdiKind::Brush);
    if (ok)
        fill(*rect, brush->color, R2_COPYPEN);
    log([&] {
        DcCall call{"FillRect", {}, {num(ok)}};
        if (rect)
            gdi::appendRect(call.args, *rect);
        call.args.push_back(ok ? DcValue::color(brush->color) : DcValue::word("invalid"));
        return call;
    });
    return ok;
}

BOOL CDC::Rectangle(const RECT* rect)
{
    return rect ? Rectangle(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

// The outline runs through the outermost pixels of [left, right) x
// [top, bottom), a pen w units wide covering from w/2 before that line. The
// inside and the four sides are painted as separate pieces that never
// overlap, so inverting raster operations touch each pixel once.
BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    log([&] { return DcCall{"Rectangle", {num(left), num(top), num(right), num(bottom)}, {num(backend_ != nullptr)}}; });
    if (!backend_)
        return FALSE;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const LOGPEN& pen = state_->logPen();
    const COLORREF brush = state_->brushColor();
    const int rop2 = state_->rop2;
    if (pen.lopnStyle == PS_NULL) {
        fill({left, top, right - 1, bottom - 1}, brush, rop2);
        return TRUE;
    }
    const int width = std::max<int>(1, pen.lopnWidth.x);
    const auto low = [&](int c) { return c - width / 2; };
    const auto high = [&](int c) { return c - width / 2 + width; };
    const int outerLeft = low(left), outerTop = low(top);
    const int outerRight = high(right - 1), outerBottom = high(bottom - 1);
    const int innerLeft = high(left), innerTop = high(top);
    const int innerRight = std::max(low(right - 1), innerLeft);
    const int innerBottom = std::max(low(bottom - 1), innerTop);

    fill({innerLeft, innerTop, innerRight, innerBottom}, brush, rop2);
    const COLORREF ink = pen.lopnColor;
    fill({outerLeft, outerTop, outerRight, innerTop}, ink, rop2);
    fill({outerLeft, std::max(innerBottom, innerTop), outerRight, outerBottom}, ink, rop2);
    fill({outerLeft, innerTop, innerLeft, innerBottom}, ink, rop2);
    fill({innerRight, innerTop, outerRight, innerBottom}, ink, rop2);
    return TRUE;
}

POINT CDC::MoveTo(int x, int y)
{
    const POINT previous = std::exchange(state_->position, POINT{x, y});
    log([&] {
        DcCall call{"MoveTo", {num(x), num(y)}, {}};
        gdi::appendPoint(call.results, previous);
        return call;
    });
    return previous;
}

BOOL CDC::LineTo(int x, int y)
{
    const POINT from = std::exchange(state_->position, POINT{x, y});
    const LOGPEN& pen = state_->logPen();
    const bool visible = pen.lopnStyle != PS_NULL && (from.x != x || from.y != y);
    if (backend_ && visible)
        NoThrow(false, [&] {
            backend_->drawLine(toDevice(from), toDevice(POINT{x, y}), pen, state_->rop2);
            return true;
        });
    log([&] { return DcCall{"LineTo", {num(x), num(y)}, {num(backend_ != nullptr)}}; });
    return backend_ != nullptr;
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    bool ok = backend_ != nullptr;
    COLORREF color = 0;
    if (rop == PATCOPY)
        color = state_->brushColor();
    else if (rop == BLACKNESS)
        color = RGB(0, 0, 0);
    else if (rop == WHITENESS)
        color = RGB(255, 255, 255);
    else
        ok = false;
    if (ok) {
        const RECT rect{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width),
                        std::max(y, y + height)};
        fill(rect, color, R2_COPYPEN);
    }
    log([&] {
        return DcCall{"PatBlt", {num(x), num(y), num(width), num(height), DcValue::hex(rop)}, {num(ok)}};
    });
    return ok;
}
