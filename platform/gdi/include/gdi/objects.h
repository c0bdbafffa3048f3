#pragma once
// GDI objects: pens, brushes, fonts, palettes and device-dependent bitmaps.
//
// As under Windows they live apart from any device context: made by a Create
// call, selected into device contexts, and freed by DeleteObject. A handle is
// the object's address. Every call checks a handle against the table of live
// objects first, so a stale or foreign handle fails instead of being used.
// An object selected into a device context cannot be deleted (DeleteObject
// returns FALSE), which keeps a context from ever painting with freed memory.

#include "gdi/gdi_types.h"
#include "gdi_export.h"

#include <cstdint>
#include <vector>

enum class GdiKind : uint8_t { Pen = 1, Brush, Font, Palette, Bitmap };

struct GdiObject {
    GdiKind kind;
    bool stock = false;      // the defaults of a new device context; never freed
    int32_t selections = 0;  // device contexts this object is selected into
};

struct GdiPen final : GdiObject {
    LOGPEN logPen{};
};

struct GdiBrush final : GdiObject {
    COLORREF color = 0;  // every brush is solid
};

struct GdiFont final : GdiObject {
    LOGFONTA logFont{};  // face name NUL-terminated and zero-filled after, so equal fonts compare equal bytewise
};

struct GdiPalette final : GdiObject {
    std::vector<PALETTEENTRY> entries;
};

struct GdiBitmap final : GdiObject {
    BITMAP info{};                     // bmBits is null; the bits are below
    std::vector<uint8_t> bits;         // bmHeight rows of bmWidthBytes
};

using HGDIOBJ = GdiObject*;
using HPEN = GdiPen*;
using HBRUSH = GdiBrush*;
using HFONT = GdiFont*;
using HPALETTE = GdiPalette*;
using HBITMAP = GdiBitmap*;

// A pen of the given style (PS_SOLID, PS_NULL; others draw solid) and width in
// device units (0 and negative widths draw one unit wide).
GDI_EXPORT HPEN CreatePen(int style, int width, COLORREF color);

GDI_EXPORT HBRUSH CreateSolidBrush(COLORREF color);

// lfHeight < 0: character height in device units; > 0: cell height (ascent
// plus descent); 0: 12 points. The face goes through fontconfig, which draws
// "Times New Roman", "Arial" and "Courier New" with their metric twins.
GDI_EXPORT HFONT CreateFontIndirect(const LOGFONTA* logFont);

// Version 0x300 and at least one entry; NULL otherwise.
GDI_EXPORT HPALETTE CreatePalette(const LOGPALETTE* palette);

// A bitmap object with a copy of bmHeight rows of bmWidthBytes from bmBits
// (zero bits when bmBits is null). One plane; 1, 4, 8, 16, 24 or 32 bits;
// bmWidthBytes even and wide enough for a row. NULL otherwise.
GDI_EXPORT HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);

// A bitmap object of width x height pixels of bitsPerPixel in one plane,
// rows of `bits` padded to 16 bits (zero bits when bits is null); NULL for a
// size or depth CreateBitmapIndirect refuses.
GDI_EXPORT HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);

// Copies up to byteCount bytes into the bitmap's rows; returns the bytes copied.
GDI_EXPORT LONG SetBitmapBits(HBITMAP bitmap, DWORD byteCount, const void* bits);

// TRUE when the object was freed (stock objects: TRUE, nothing happens).
// FALSE for an unknown handle or an object still selected into a context.
GDI_EXPORT BOOL DeleteObject(HGDIOBJ object);

// For a bitmap: fills a BITMAP (bmBits null) and returns its size; 0 for any
// other object, an unknown handle or a buffer smaller than a BITMAP.
GDI_EXPORT int GetObject(HGDIOBJ object, int bufferSize, LPVOID buffer);

// Copies up to byteCount bytes of the bitmap's rows; returns the bytes copied.
GDI_EXPORT LONG GetBitmapBits(HBITMAP bitmap, LONG byteCount, LPVOID bits);

namespace gdi {

// True while the handle names a live object of that kind.
GDI_EXPORT bool IsLiveObject(const GdiObject* object, GdiKind kind);

// The objects a new device context starts with: a black pen one unit wide,
// a white brush, the 12-point "System" font and an empty palette.
GDI_EXPORT HPEN StockPen();
GDI_EXPORT HBRUSH StockBrush();
GDI_EXPORT HFONT StockFont();
GDI_EXPORT HPALETTE StockPalette();
// The bitmap a new memory context holds: one black monochrome pixel.
GDI_EXPORT HBITMAP StockBitmap();

} // namespace gdi
