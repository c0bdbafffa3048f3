/*
 * Wraps GDI calls in scoped objects: constructors create or select, and destructors delete or
 * restore only what was obtained. A null context or a failed call leaves a null member, which
 * operator! reports and the destructor skips.
 */
#include "quorra/quorra.h"

WAbstractDC::~WAbstractDC() = default;

WCompatibleDC::WCompatibleDC(HDC dc)
{
    if (dc)
        memory_ = dc->CreateCompatibleDC();
    // memory_ keeps the ownership; dc_ only borrows its pointer for the base class's accessors.
    dc_ = memory_ ? memory_.get() : nullptr;
}

WCompatibleDC::~WCompatibleDC() = default;

WBrush::WBrush(COLORREF color) : brush_(CreateSolidBrush(color)) {}

WBrush::~WBrush()
{
    if (brush_)
        DeleteObject(brush_);
}

WSelectedPalette::WSelectedPalette(HPALETTE palette, HDC dc, int background)
    : dc_(dc), previous_(dc ? dc->SelectPalette(palette, background) : nullptr), background_(background)
{
}

WSelectedPalette::~WSelectedPalette()
{
    // A non-null previous_ also proves that dc_ is non-null, since the constructor selects only
    // then.
    if (previous_)
        dc_->SelectPalette(previous_, background_);
}

WBitmap::~WBitmap()
{
    if (bitmap_)
        DeleteObject(bitmap_);
}

WCreateDDBitmap::WCreateDDBitmap(IPoint size, unsigned planes, unsigned bitsPerPixel, const void* bits)
    : WBitmap(CreateBitmap(size.x, size.y, planes, bitsPerPixel, bits))
{
}

WCompatibleBitmap::WCompatibleBitmap(HDC dc, IPoint size)
    : WBitmap(dc ? dc->CreateCompatibleBitmap(size.x, size.y) : nullptr)
{
}

WSelectObject::WSelectObject(HDC dc, HBITMAP bitmap) : dc_(dc), previous_(dc ? dc->SelectObject(bitmap) : nullptr) {}

WSelectObject::WSelectObject(HDC dc, HBRUSH brush) : dc_(dc), previous_(dc ? dc->SelectObject(brush) : nullptr) {}

WSelectObject::~WSelectObject()
{
    if (!previous_)
        return;
    // SelectObject is overloaded by handle type, so the stored kind picks the cast.
    if (previous_->kind == GdiKind::Bitmap)
        dc_->SelectObject(static_cast<HBITMAP>(previous_));
    else
        dc_->SelectObject(static_cast<HBRUSH>(previous_));
}
