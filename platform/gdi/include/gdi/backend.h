#pragma once
// What a device context needs of a device. CDC keeps all GDI state (selected
// objects, modes, origin, current position) and turns every call into these
// few operations, so each device implements GDI's rules once, in CDC.
// Coordinates here are device units, the viewport origin already applied.

#include "gdi/dc_call.h"
#include "gdi/dib_view.h"
#include "gdi/objects.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace gdi {

// Vertical metrics of a font as realised on a device, in device units.
struct FontMetrics {
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t height() const { return ascent + descent; }
};

class GDI_EXPORT DcBackend {
public:
    virtual ~DcBackend();

    // LOGPIXELSX, LOGPIXELSY, HORZRES, VERTRES and the raster capabilities;
    // 0 for anything else.
    virtual int32_t deviceCaps(int index) const = 0;

    // Texts are Windows-1251 bytes.
    virtual bool startDoc(std::string_view name) = 0;
    virtual bool startPage() = 0;
    virtual bool endPage() = 0;
    virtual bool endDoc() = 0;
    // The context goes away with a document open: drop what is unfinished.
    virtual void abortDoc() = 0;

    virtual FontMetrics fontMetrics(const GdiFont& font) = 0;
    // Advance width of the text, charExtra added after every character.
    virtual int32_t textWidth(const GdiFont& font, std::string_view text, int32_t charExtra) = 0;

    // Paints [left, right) x [top, bottom); the caller passes only non-empty
    // rectangles. rop2 is an R2_ code; R2_COPYPEN for plain fills.
    virtual void fillRect(const RECT& rect, COLORREF color, int rop2) = 0;
    // A line from `from` up to but not including `to`, centred on the path;
    // pens wider than one unit have round ends.
    virtual void drawLine(POINT from, POINT to, const LOGPEN& pen, int rop2) = 0;
    // One line of black text whose character cell starts at topLeft; clip
    // limits the painting when given.
    virtual void drawText(POINT topLeft, std::string_view text, const GdiFont& font, int32_t charExtra,
                          const RECT* clip) = 0;
    // Paints the source rectangle (pixels counted from the picture's top-left,
    // every row available) into the destination, mirrored as asked.
    virtual void drawDib(const DibView& dib, const RECT& source, const RECT& destination, bool mirrorX,
                         bool mirrorY, int stretchMode) = 0;

    // The backend of a memory context compatible with this device: the same
    // capabilities, painting nothing. A logging backend's keeps logging.
    virtual std::unique_ptr<DcBackend> memoryBackend() const;

    // A backend that keeps a log of the calls made on its context answers
    // true and receives each call, queries included.
    virtual bool wantsCalls() const { return false; }
    virtual void call(DcCall&&) {}
};

} // namespace gdi
