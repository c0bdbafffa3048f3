#pragma once
// Scoped GDI objects: each makes or selects its object in its constructor and
// undoes that in its destructor, answers failure with operator!, and
// converts to the GDI handle. They are not copied.

#include <memory>

#include "gdi/cdc.h"
#include "grulen/geometry/point.h"
#include "quorra_export.h"

// The handle of a context a wrapper holds.
class QUORRA_EXPORT WAbstractDC {
public:
    virtual ~WAbstractDC();
    WAbstractDC(const WAbstractDC&) = delete;
    WAbstractDC& operator=(const WAbstractDC&) = delete;

    HDC GetHDC() const { return dc_; }
    operator HDC() const { return dc_; }
    int operator!() const { return dc_ == nullptr; }

protected:
    WAbstractDC() = default;
    HDC dc_ = nullptr;
};

// A memory context compatible with dc, deleted at the end.
class QUORRA_EXPORT WCompatibleDC final : public WAbstractDC {
public:
    explicit WCompatibleDC(HDC dc);
    ~WCompatibleDC() override;

private:
    std::unique_ptr<CDC> memory_;
};

// A solid brush.
class QUORRA_EXPORT WBrush {
public:
    explicit WBrush(COLORREF color);
    ~WBrush();
    WBrush(const WBrush&) = delete;
    WBrush& operator=(const WBrush&) = delete;

    operator HBRUSH() const { return brush_; }
    int operator!() const { return brush_ == nullptr; }

private:
    HBRUSH brush_;
};

// A palette selected into a context; the previous one is put back at the end.
class QUORRA_EXPORT WSelectedPalette {
public:
    WSelectedPalette(HPALETTE palette, HDC dc, int background);
    ~WSelectedPalette();
    WSelectedPalette(const WSelectedPalette&) = delete;
    WSelectedPalette& operator=(const WSelectedPalette&) = delete;

    int operator!() const { return previous_ == nullptr; }

private:
    HDC dc_;
    HPALETTE previous_;
    int background_;
};

// A bitmap object, deleted at the end.
class QUORRA_EXPORT WBitmap {
public:
    ~WBitmap();
    WBitmap(const WBitmap&) = delete;
    WBitmap& operator=(const WBitmap&) = delete;

    operator HBITMAP() const { return bitmap_; }
    int operator!() const { return bitmap_ == nullptr; }

protected:
    explicit WBitmap(HBITMAP bitmap) : bitmap_(bitmap) {}

private:
    HBITMAP bitmap_;
};

// A device-dependent bitmap of the size, planes and depth, from bits (rows
// padded to 16 bits; black without bits).
class QUORRA_EXPORT WCreateDDBitmap final : public WBitmap {
public:
    WCreateDDBitmap(IPoint size, unsigned planes, unsigned bitsPerPixel, const void* bits);
};

// A bitmap of the size in the depth of dc.
class QUORRA_EXPORT WCompatibleBitmap final : public WBitmap {
public:
    WCompatibleBitmap(HDC dc, IPoint size);
};

// A bitmap or brush selected into a context; the previous one is put back
// at the end.
class QUORRA_EXPORT WSelectObject {
public:
    WSelectObject(HDC dc, HBITMAP bitmap);
    WSelectObject(HDC dc, HBRUSH brush);
    ~WSelectObject();
    WSelectObject(const WSelectObject&) = delete;
    WSelectObject& operator=(const WSelectObject&) = delete;

    int operator!() const { return previous_ == nullptr; }

private:
    HDC dc_;
    GdiObject* previous_;
};
