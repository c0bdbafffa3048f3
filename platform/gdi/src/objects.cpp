#include "gdi/objects.h"

#include "bit_depth.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_set>

namespace {

// Bitmap objects larger than this are refused rather than allocated.
constexpr int64_t kMaxBitmapBytes = int64_t(1) << 30;

std::unordered_set<const GdiObject*>& liveObjects()
{
    static std::unordered_set<const GdiObject*> live;
    return live;
}

// Registers a freshly made object; on any failure the object is dropped and
// the caller gets NULL, as a failing Create call gives.
template <typename Object>
Object* adopt(std::unique_ptr<Object> object, GdiKind kind, bool stock = false)
{
    try {
        object->kind = kind;
        object->stock = stock;
        liveObjects().insert(object.get());
        return object.release();
    } catch (...) {
        return nullptr;
    }
}

template <typename Object, typename Fill>
Object* make(GdiKind kind, Fill fill)
{
    try {
        auto object = std::make_unique<Object>();
        fill(*object);
        return adopt(std::move(object), kind);
    } catch (...) {
        return nullptr;
    }
}

template <typename Object, typename Fill>
Object* makeStock(GdiKind kind, Fill fill)
{
    auto object = std::make_unique<Object>();
    fill(*object);
    return adopt(std::move(object), kind, true);
}

// Rows of a bitmap object are padded to 16 bits, as GetBitmapBits gives them.
int64_t bitmapRowBytes(int64_t width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 15) / 16 * 2;
}

} // namespace

HPEN CreatePen(int style, int width, COLORREF color)
{
    return make<GdiPen>(GdiKind::Pen, [&](GdiPen& pen) {
        pen.logPen.lopnStyle = static_cast<UINT>(style);
        pen.logPen.lopnWidth = {width > 0 ? width : 0, 0};
        pen.logPen.lopnColor = color;
    });
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    return make<GdiBrush>(GdiKind::Brush, [&](GdiBrush& brush) { brush.color = color; });
}

HFONT CreateFontIndirect(const LOGFONTA* logFont)
{
    if (!logFont)
        return nullptr;
    return make<GdiFont>(GdiKind::Font, [&](GdiFont& font) {
        font.logFont = *logFont;
        const size_t faceLength = strnlen(logFont->lfFaceName, LF_FACESIZE - 1);
        std::memset(font.logFont.lfFaceName + faceLength, 0, LF_FACESIZE - faceLength);
    });
}

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0)
        return nullptr;
    return make<GdiPalette>(GdiKind::Palette, [&](GdiPalette& object) {
        object.entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    });
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap)
{
    if (!bitmap || bitmap->bmWidth <= 0 || bitmap->bmHeight <= 0 || bitmap->bmPlanes != 1
        || !gdi::supportedDepth(bitmap->bmBitsPixel))
        return nullptr;
    const int64_t rowBytes = bitmapRowBytes(bitmap->bmWidth, bitmap->bmBitsPixel);
    const int64_t sourceRowBytes = bitmap->bmWidthBytes;
    if (sourceRowBytes < rowBytes || sourceRowBytes % 2 != 0
        || rowBytes * bitmap->bmHeight > kMaxBitmapBytes)
        return nullptr;
    return make<GdiBitmap>(GdiKind::Bitmap, [&](GdiBitmap& object) {
        object.info = *bitmap;
        object.info.bmType = 0;
        object.info.bmWidthBytes = static_cast<LONG>(rowBytes);
        object.info.bmBits = nullptr;
        object.bits.assign(static_cast<size_t>(rowBytes * bitmap->bmHeight), 0);
        if (!bitmap->bmBits)
            return;
        const auto* source = static_cast<const uint8_t*>(bitmap->bmBits);
        for (int64_t row = 0; row < bitmap->bmHeight; ++row)
            std::memcpy(object.bits.data() + row * rowBytes, source + row * sourceRowBytes,
                        static_cast<size_t>(rowBytes));
    });
}

BOOL DeleteObject(HGDIOBJ object)
{
    auto& live = liveObjects();
    if (!object || !live.contains(object))
        return FALSE;
    if (object->stock)
        return TRUE;
    if (object->selections > 0)
        return FALSE;
    live.erase(object);
    switch (object->kind) {
    case GdiKind::Pen: delete static_cast<GdiPen*>(object); break;
    case GdiKind::Brush: delete static_cast<GdiBrush*>(object); break;
    case GdiKind::Font: delete static_cast<GdiFont*>(object); break;
    case GdiKind::Palette: delete static_cast<GdiPalette*>(object); break;
    case GdiKind::Bitmap: delete static_cast<GdiBitmap*>(object); break;
    }
    return TRUE;
}

int GetObject(HGDIOBJ object, int bufferSize, LPVOID buffer)
{
    if (!gdi::IsLiveObject(object, GdiKind::Bitmap) || !buffer
        || bufferSize < static_cast<int>(sizeof(BITMAP)))
        return 0;
    std::memcpy(buffer, &static_cast<GdiBitmap*>(object)->info, sizeof(BITMAP));
    return sizeof(BITMAP);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG byteCount, LPVOID bits)
{
    if (!gdi::IsLiveObject(bitmap, GdiKind::Bitmap) || !bits || byteCount <= 0)
        return 0;
    const size_t count = std::min(static_cast<size_t>(byteCount), bitmap->bits.size());
    std::memcpy(bits, bitmap->bits.data(), count);
    return static_cast<LONG>(count);
}

namespace gdi {

bool IsLiveObject(const GdiObject* object, GdiKind kind)
{
    return object && liveObjects().contains(object) && object->kind == kind;
}

HPEN StockPen()
{
    static HPEN pen = makeStock<GdiPen>(GdiKind::Pen, [](GdiPen& object) {
        object.logPen = {PS_SOLID, {0, 0}, RGB(0, 0, 0)};
    });
    return pen;
}

HBRUSH StockBrush()
{
    static HBRUSH brush = makeStock<GdiBrush>(GdiKind::Brush, [](GdiBrush& object) {
        object.color = RGB(255, 255, 255);
    });
    return brush;
}

HFONT StockFont()
{
    static HFONT font = makeStock<GdiFont>(GdiKind::Font, [](GdiFont& object) {
        object.logFont.lfWeight = FW_NORMAL;
        object.logFont.lfCharSet = DEFAULT_CHARSET;
        std::strcpy(object.logFont.lfFaceName, "System");
    });
    return font;
}

HPALETTE StockPalette()
{
    static HPALETTE palette = makeStock<GdiPalette>(GdiKind::Palette, [](GdiPalette&) {});
    return palette;
}

HBITMAP StockBitmap()
{
    static HBITMAP bitmap = makeStock<GdiBitmap>(GdiKind::Bitmap, [](GdiBitmap& object) {
        object.info = {0, 1, 1, 2, 1, 1, nullptr};
        object.bits.assign(2, 0);
    });
    return bitmap;
}

} // namespace gdi
