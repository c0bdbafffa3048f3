#pragma once
// XDibAPI: one bitmap as a packed device-independent bitmap in a movable
// global memory block, kept locked while it is held. Every bitmap it holds
// has one layout, so the rest of the library needs no other:
// - a 40-byte BITMAPINFOHEADER, BI_RGB, one plane;
// - 1, 4, 8 or 24 bits per pixel; biClrUsed is the full palette of the
//   depth (2, 16, 256 entries), 0 for 24 bits;
// - rows bottom-up (positive height), each padded to 4 bytes;
// - biSizeImage is the bytes of the rows; the block holds nothing else.

#include <pexlo_export.h>

#include <win/dib_stride.h>
#include <win/global_memory.h>
#include <win/types.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace pexlo {

struct DibShape {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;  // 1, 4, 8 or 24
    uint16_t xDpi = 0;         // 0 when unknown
    uint16_t yDpi = 0;
};

// Bytes of one row: packed pixels padded to 4 bytes.
constexpr uint32_t DibRowBytes(int32_t width, int32_t bitsPerPixel)
{
    return static_cast<uint32_t>(DibStride(static_cast<uint64_t>(width), static_cast<uint64_t>(bitsPerPixel)));
}

// Palette entries of a depth: 2, 16, 256, and 0 for 24 bits.
constexpr uint32_t DibColorCount(int32_t bitsPerPixel) { return bitsPerPixel <= 8 ? 1u << bitsPerPixel : 0u; }

// True for a depth the library holds and a size within the imaging kit's
// limits (side and bytes), checked before anything is allocated.
PEXLO_EXPORT bool DibShapeAllowed(const DibShape& shape);

// A zero-filled block of that shape, unlocked. The palette is copied, as
// far as it goes, into the depth's full palette (the rest black). NULL when
// the shape is not allowed or memory is refused.
PEXLO_EXPORT HGLOBAL CreateDib(const DibShape& shape, std::span<const RGBQUAD> palette);

} // namespace pexlo

class PEXLO_EXPORT XDibAPI {
public:
    XDibAPI() = default;
    ~XDibAPI();  // frees the bitmap it holds
    XDibAPI(const XDibAPI&) = delete;
    XDibAPI& operator=(const XDibAPI&) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }

    // Takes the block as the new bitmap, freeing the old one. A packed DIB
    // of another layout that the imaging kit reads (core header, top-down,
    // short palette, 16 or 32 bits, RLE) is turned into the one above. The
    // block belongs to this object from the call on: when it holds no
    // bitmap it is freed and false returned, the old bitmap then kept.
    bool Set(HGLOBAL dib);

    // Hands the bitmap over, unlocked; this object is empty afterwards.
    // NULL when empty.
    HGLOBAL Get();

    // Frees the bitmap; this object is empty afterwards.
    void Release();

    void Swap(XDibAPI& other) noexcept;

    // The block, still held (and locked) by this object.
    HGLOBAL GetHandle() const { return handle_; }
    // Bytes of the whole block: header, palette and rows.
    std::size_t GetSize() const { return size_; }

    // Zero for each when empty.
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    int32_t GetBitsPerPixel() const;
    uint32_t GetByteWidth() const;  // bytes of one row
    uint16_t GetXResolution() const;
    uint16_t GetYResolution() const;
    void SetResolution(uint16_t xDpi, uint16_t yDpi);
    pexlo::DibShape GetShape() const;

    uint32_t GetColorCount() const;
    std::span<RGBQUAD> GetColors();
    std::span<const RGBQUAD> GetColors() const;

    // Row y counted from the top, GetByteWidth() bytes; NULL outside.
    uint8_t* GetLine(int32_t y);
    const uint8_t* GetLine(int32_t y) const;

    // The header with its palette and the rows, as GDI's DIB calls take them.
    const BITMAPINFO* GetInfo() const;
    const uint8_t* GetBits() const;
    uint8_t* GetBits();

private:
    bool Adopt(HGLOBAL dib);
    const BITMAPINFOHEADER* Header() const;

    HGLOBAL handle_ = nullptr;
    uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};
