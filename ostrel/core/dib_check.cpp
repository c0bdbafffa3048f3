/*
 * Decides whether a pointer is a bitmap the library can work on, and measures bitmaps for this
 * test and for creation. DibCheck works outward: the heap confirms the block and its size, then
 * the header is read, then the measured size is compared with the block. Each step relies on the
 * one before it, so the order must stay.
 */
#include "core/dib_check.h"

#include "win/global_memory.h"

namespace {

bool SupportedDepth(int bits)
{
    return bits == 1 || bits == 8 || bits == 24 || bits == 32;
}

} // namespace

std::optional<DibLayout> MeasureDib(int64_t width, int64_t rows, int bits, uint64_t paletteEntries)
{
    if (width < 1 || rows < 1 || width > INT32_MAX || rows > INT32_MAX)
        return std::nullopt;
    DibLayout layout;
    layout.lineBytes = DibStride(static_cast<uint64_t>(width), static_cast<uint64_t>(bits));
    // lineBytes < 2^35 and rows < 2^31: the product cannot wrap.
    layout.pixelBytes = layout.lineBytes * static_cast<uint64_t>(rows);
    if (layout.pixelBytes > kMaxPixelBytes)
        return std::nullopt;
    layout.paletteBytes = 4 * paletteEntries;
    layout.blockBytes = sizeof(BITMAPINFOHEADER) + layout.paletteBytes + layout.pixelBytes;
    return layout;
}

bool DibCheck(const void* pointer)
{
    const HGLOBAL block = GlobalHandle(pointer);
    if (!block)
        return false;
    const uint64_t size = GlobalSize(block);
    if (size < sizeof(BITMAPINFOHEADER))
        return false;
    const DibInfo& dib = *static_cast<const DibInfo*>(pointer);
    // INT32_MIN is refused because its magnitude does not fit an int, and Height() is needed just
    // below.
    if (dib.biSize != sizeof(BITMAPINFOHEADER) || dib.biPlanes != 1 || !SupportedDepth(dib.biBitCount)
        || dib.biCompression != BI_RGB || dib.biClrUsed > 256 || dib.biHeight == INT32_MIN)
        return false;
    const std::optional<DibLayout> layout = MeasureDib(dib.biWidth, dib.Height(), dib.biBitCount,
                                                       static_cast<uint64_t>(dib.PaletteEntries()));
    // A larger block passes too, since GlobalAlloc may round a size up.
    return layout && layout->blockBytes <= size;
}

bool DibCheckDepth(const void* dib, int bits)
{
    return DibCheck(dib) && static_cast<const DibInfo*>(dib)->BitsPerPixel() == bits;
}
