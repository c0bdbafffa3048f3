#pragma once
// What a device context remembers between calls, and the helpers its call
// files share to describe calls for a log.

#include "gdi/cdc.h"

#include <cerrno>
#include <string>
#include <utility>

struct CDC::State {
    GdiObject* pen = gdi::StockPen();
    GdiObject* brush = gdi::StockBrush();
    GdiObject* font = gdi::StockFont();
    GdiObject* palette = gdi::StockPalette();
    GdiObject* bitmap = gdi::StockBitmap();  // only a memory context selects another
    bool memory = false;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int charExtra = 0;
    POINT viewportOrg{0, 0};
    POINT position{0, 0};
    bool docOpen = false;
    bool pageOpen = false;

    const LOGPEN& logPen() const { return static_cast<const GdiPen*>(pen)->logPen; }
    COLORREF brushColor() const { return static_cast<const GdiBrush*>(brush)->color; }
    const GdiFont& selectedFont() const { return *static_cast<const GdiFont*>(font); }
};

// Building a record costs allocations, so it happens only for a backend that
// keeps a log; a failure to record never disturbs the drawing.
template <typename Build>
void CDC::log(Build&& build)
{
    if (!backend_ || !backend_->wantsCalls())
        return;
    // The call just logged may have left errno for its caller.
    const int error = errno;
    try {
        backend_->call(build());
    } catch (...) {
    }
    errno = error;
}

// A backend that runs out of memory must not send an exception across the
// library's boundary: the call fails instead.
template <typename Result, typename Work>
Result NoThrow(Result failure, Work&& work)
{
    try {
        return work();
    } catch (...) {
        return failure;
    }
}

namespace gdi {

inline DcValue num(int64_t value) { return DcValue::integer(value); }

inline void appendRect(std::vector<DcValue>& values, const RECT& rect)
{
    values.insert(values.end(), {num(rect.left), num(rect.top), num(rect.right), num(rect.bottom)});
}

inline void appendPoint(std::vector<DcValue>& values, POINT point)
{
    values.insert(values.end(), {num(point.x), num(point.y)});
}

// An object as its kind and defining values, so a log line says what was
// selected rather than where it lives.
void AppendObject(std::vector<DcValue>& values, const GdiObject* object);

// dib <width> <header height> <bits> <colours>, or "invalid".
void AppendDib(std::vector<DcValue>& values, const BITMAPINFO* info);

} // namespace gdi
