// Cutting a symbol's zone out of the page as an 8-bit image, whatever the
// page's depth.

#include "pdf417/pdf417_debug.h"
#include "pdf417/pdf417_grid.h"

#include <ostrel/ostrel.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kZoneColour = 6316128;

int32_t Margin(int32_t pelsPerMeter) { return int32_t(std::lround(pelsPerMeter * 10.0 / 11811)); }

// Row y counted from the top of the image, whatever the storage order.
const uint8_t* PageRow(const DibInfo* dib, int32_t y)
{
    const int32_t memoryRow = dib->TopDown() ? y : dib->Height() - 1 - y;
    return dib->Bits() + size_t(memoryRow) * size_t(dib->BytesPerLine());
}

uint8_t* PageRow(DibInfo* dib, int32_t y) { return const_cast<uint8_t*>(PageRow(static_cast<const DibInfo*>(dib), y)); }

// The zone of a 1-bit page, without its last column and row: a set bit is
// 255, a clear one 0; the rows keep the page's order.
DibInfo* BitsToGrey(const DibInfo* page, const tagRect16& z)
{
    const int32_t width = z.right - z.left, height = z.bottom - z.top;
    if (width < 1 || height < 1)
        return nullptr;
    DibInfo* grey = DibCreate(width, page->TopDown() ? -height : height, page->XPelsPerMeter(),
                              page->YPelsPerMeter(), 8);
    if (!grey)
        return nullptr;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = PageRow(page, z.top + y);
        uint8_t* out = PageRow(grey, y);
        for (int32_t x = 0; x < width; ++x) {
            const int32_t bit = z.left + x;
            out[x] = (in[bit >> 3] & (0x80 >> (bit & 7))) ? 255 : 0;
        }
    }
    return grey;
}

void DrawZone(const tagRect16& z)
{
    if (Pdf417DebugSkip())
        return;
    Pdf417Debug& d = Pdf417DebugState();
    if (d.services->drawRect)
        d.services->drawRect(&z, 0, kZoneColour, 1, &d.node);
    if (d.services->endRects)
        d.services->endRects(&d.node);
}

} // namespace

DibInfo* CropZoneToGrey(const DibInfo* page, tagRect16* zone)
{
    if (!page || !zone || page->Width() < 1 || page->Height() < 1)
        return nullptr;
    const int32_t mx = Margin(page->XPelsPerMeter()), my = Margin(page->YPelsPerMeter());
    const int32_t left = std::max<int32_t>(zone->left - mx, 0), top = std::max<int32_t>(zone->top - my, 0);
    const int32_t right = std::min<int32_t>(zone->right + mx, page->Width() - 1);
    const int32_t bottom = std::min<int32_t>(zone->bottom + my, page->Height() - 1);
    if (left > right || top > bottom)
        return nullptr;
    *zone = {int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    DrawZone(*zone);
    auto* source = const_cast<DibInfo*>(page);
    tagRect32 inclusive{left, top, right, bottom};
    switch (page->BitsPerPixel()) {
    case 1:
        return BitsToGrey(page, *zone);
    case 8: {
        DibInfo* copy = nullptr;
        return DibCopyZone(copy, source, &inclusive) ? copy : nullptr;
    }
    case 24: {
        const unsigned char axis[3] = {255, 255, 255};
        return DibRGB2Grey(source, &axis, &inclusive);
    }
    default:
        return nullptr;
    }
}
