// Creation: one locked, movable, zero-filled block per bitmap.

#include "core/dib_check.h"
#include "core/dib_create.h"
#include "ostrel/ostrel.h"
#include "win/global_memory.h"

#include <cstring>

namespace {

int PaletteEntriesOf(int bits)
{
    // Depths of 24 and 32 bits hold their colours in the pixels and get no palette.
    return bits == 1 ? 2 : bits == 8 ? 256 : 0;
}

void WritePalette(DibInfo& dib, int bits)
{
    RGBQUAD* palette = dib.Palette();
    if (bits == 1) {
        palette[0] = {0, 0, 0, 0};
        palette[1] = {255, 255, 255, 0};
    } else if (bits == 8) {
        // Entry i is the grey of level i, so an 8-bit pixel's value is its brightness.
        for (int i = 0; i < 256; ++i) {
            const BYTE level = static_cast<BYTE>(i);
            palette[i] = {level, level, level, 0};
        }
    }
}

// A bitmap block with header and palette written; its pixel bytes zeroed
// for GHND, left as they come for GMEM_MOVEABLE.
DibInfo* Create(int width, int height, int xPelsPerMeter, int yPelsPerMeter, int bitsPerPixel, UINT flags)
{
    if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return nullptr;
    // DibCheck refuses this height, so DibFree could never release such a bitmap.
    if (height == INT32_MIN)
        return nullptr;
    // Only the row count loses the sign: a height of -100 measures 100 rows, while biHeight keeps
    // -100 and with it the row order.
    const int64_t rows = height < 0 ? -int64_t{height} : height;
    const int entries = PaletteEntriesOf(bitsPerPixel);
    const std::optional<DibLayout> layout = MeasureDib(width, rows, bitsPerPixel, static_cast<uint64_t>(entries));
    if (!layout)
        return nullptr;

    // The block stays locked once it is returned, so the address stays fixed and GlobalHandle can
    // find the block from it when DibCheck or DibFree is called.
    const HGLOBAL block = GlobalAlloc(flags, layout->blockBytes);
    if (!block)
        return nullptr;
    auto* dib = static_cast<DibInfo*>(GlobalLock(block));
    if (!dib) {
        GlobalFree(block);
        return nullptr;
    }
    dib->biSize = sizeof(BITMAPINFOHEADER);
    dib->biWidth = width;
    dib->biHeight = height;
    dib->biPlanes = 1;
    dib->biBitCount = static_cast<WORD>(bitsPerPixel);
    dib->biCompression = BI_RGB;
    dib->biSizeImage = static_cast<DWORD>(layout->pixelBytes);
    dib->biXPelsPerMeter = xPelsPerMeter;
    dib->biYPelsPerMeter = yPelsPerMeter;
    // For 8 bits, 0 stands for the full 256 entries by the DIB convention, which matches the
    // palette measured and written here.
    dib->biClrUsed = bitsPerPixel == 1 ? 2 : 0;
    dib->biClrImportant = dib->biClrUsed;
    WritePalette(*dib, bitsPerPixel);
    return dib;
}

} // namespace

DibInfo* DibCreate(int width, int height, int xPelsPerMeter, int yPelsPerMeter, int bitsPerPixel)
{
    return Create(width, height, xPelsPerMeter, yPelsPerMeter, bitsPerPixel, GHND);
}

DibInfo* CreateForOverwrite(int width, int height, int xPelsPerMeter, int yPelsPerMeter, int bitsPerPixel)
{
    return Create(width, height, xPelsPerMeter, yPelsPerMeter, bitsPerPixel, GMEM_MOVEABLE);
}

DibInfo* DibCreate(DibInfo* like, int bitsPerPixel)
{
    if (!DibCheck(like))
        return nullptr;
    // A depth of 0 means the depth of `like`.
    return CreateLike(*like, bitsPerPixel == 0 ? like->BitsPerPixel() : bitsPerPixel);
}

DibInfo* CreateLike(const DibInfo& like, int bits)
{
    // The raw biHeight is passed on, not Height(), so a top-down bitmap gives a top-down copy.
    return DibCreate(like.biWidth, like.biHeight, like.biXPelsPerMeter, like.biYPelsPerMeter, bits);
}
