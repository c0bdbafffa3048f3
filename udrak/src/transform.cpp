// Transforms of the whole picture, single pixels and filled rectangles.

#include "report.h"
#include "udrak_object.h"

#include <udrak/udrak.h>

#include <memory>
#include <new>

int UdrakRotate(UDRAK* image, int32_t angleCode) { return !udrak::Empty(image) && image->Rotate(angleCode) ? 1 : 0; }

int UdrakDeskew(UDRAK* image, int32_t angle)
{
    return !udrak::Empty(image) && image->Deskew(angle / 100.0, true) ? 1 : 0;
}

int UdrakRefine(UDRAK* image, tagImageAccess* access)
{
    if (udrak::Empty(image) || !access)
        return 0;
    XImageAccess reader(access);
    return image->Refine(reader) ? 1 : 0;
}

int UdrakFilter(UDRAK*, int32_t, int32_t) { return 0; }

int16_t UdrakInvert(UDRAK* image)
{
    if (udrak::Empty(image) || !image->Invert())
        return static_cast<int16_t>(UDRAK_REPORTED());
    image->changed = true;
    return 1;
}

namespace {

// Flips the pixel at x in a row as the row reader gives it; false when x is
// not a pixel of the row. A 4-bit row is left as it is.
bool FlipPixel(uint8_t* row, int32_t x, int32_t width, int32_t bits)
{
    if (x < 0 || x >= width)
        return false;
    switch (bits) {
    case 1: row[x / 8] ^= static_cast<uint8_t>(0x80u >> (x % 8)); break;
    case 8: row[x] = static_cast<uint8_t>(~row[x]); break;
    case 24:
        for (int i = 0; i < 3; ++i)
            row[3 * x + i] = static_cast<uint8_t>(~row[3 * x + i]);
        break;
    default: break;
    }
    return true;
}

} // namespace

void UdrakInvertPixel(UDRAK* image, const POINT* point)
{
    if (udrak::Empty(image) || !point) {
        UDRAK_REPORTED();
        return;
    }
    const XDibAPI& dib = image->API();
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[dib.GetByteWidth()]);
    if (!row || !image->Open(IMXS_READ)) {
        UDRAK_REPORTED();
        return;
    }
    const bool read = image->Read(row.get(), point->y, 1) == 1;
    image->Close();
    if (!read || !FlipPixel(row.get(), point->x, dib.GetWidth(), dib.GetBitsPerPixel()) ||
        !image->SetBlock(row.get(), point->y, 1))
        UDRAK_REPORTED();
}

int UdrakFillRect(UDRAK* image, const RECT* rect, int32_t fillType)
{
    if (udrak::Empty(image) || !rect)
        return 0;
    uint32_t value = static_cast<uint32_t>(fillType);
    if (fillType == 1)
        value = image->PixelValueOf(RGBQUAD{0xFF, 0xFF, 0xFF, 0});
    else if (fillType == 2)
        value = image->PixelValueOf(RGBQUAD{0, 0, 0, 0});
    return image->Fill(*rect, value) ? 1 : 0;
}
