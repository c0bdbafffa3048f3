/*
 * Owns one global memory block with a packed bitmap and keeps it locked for as long as it holds
 * it. The handle, the data pointer and the size belong together: they are set by Adopt, exchanged
 * by Swap and cleared by Get and Release. Width, depth, palette and row positions are worked out
 * from the block's header on each call, so they cannot drift from it. Pointers and spans into the
 * block are good only until it is freed, exported or swapped away.
 */
#include "dib_image.h"
#include "dib_layout.h"
#include "no_throw.h"

#include <imagekit/read.h>

#include <utility>

namespace {

// A packed DIB of another layout, read by the imaging kit and rebuilt in the
// library's own; NULL when the kit does not take it for a bitmap.
HGLOBAL RebuildDib(const uint8_t* data, std::size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    const auto format = imagekit::identifyMemory(bytes);
    // The kit may know other picture formats, but only a bare DIB is accepted in a block handed to
    // Set.
    if (!format || *format != imagekit::format::Dib)
        return nullptr;
    return pexlo::NoThrow<HGLOBAL>(nullptr, [&]() -> HGLOBAL {
        const auto image = imagekit::loadImageFromMemory(bytes);
        return image ? pexlo::DibFromImage(*image) : nullptr;
    });
}

} // namespace

XDibAPI::~XDibAPI() { Release(); }

// Takes ownership of any new block, even on failure: Adopt frees one it cannot use, so the caller
// must not free it again. The bitmap held before stays in place unless the new one is accepted.
bool XDibAPI::Set(HGLOBAL dib)
{
    if (!dib)
        return false;
    // Taking in the same block twice would free it together with the old contents.
    if (dib == handle_)
        return true;
    XDibAPI incoming;
    if (!incoming.Adopt(dib))
        return false;
    // `incoming` leaves with the former block and frees it in its destructor.
    Swap(incoming);
    return true;
}

// Takes the block (this object being empty), rebuilding it when its layout
// is not the library's own; the block is freed when it holds no bitmap.
bool XDibAPI::Adopt(HGLOBAL dib)
{
    auto* data = static_cast<uint8_t*>(GlobalLock(dib));
    if (!data) {
        GlobalFree(dib);
        return false;
    }
    const std::size_t size = GlobalSize(dib);
    if (!pexlo::NormalizeDibHeader(data, size)) {
        // Has to come before the free, since the kit reads from the old block.
        HGLOBAL rebuilt = RebuildDib(data, size);
        GlobalFree(dib);
        if (!rebuilt)
            return false;
        // The rebuilt block passes through the same lock and header check as one that came from a
        // caller.
        return Adopt(rebuilt);
    }
    handle_ = dib;
    data_ = data;
    // GetShape reads through data_, which must be set by now. The size comes from the shape
    // because GlobalSize may report more than was asked for.
    size_ = pexlo::DibBlockBytes(GetShape());
    return true;
}

// Unlocks the block and hands it over without freeing it; an empty object returns null.
HGLOBAL XDibAPI::Get()
{
    HGLOBAL dib = std::exchange(handle_, nullptr);
    if (dib)
        GlobalUnlock(dib);
    data_ = nullptr;
    size_ = 0;
    return dib;
}

void XDibAPI::Release()
{
    if (handle_)
        GlobalFree(handle_);
    // Cleared so that the destructor, which also calls this, does not free the block a second
    // time.
    handle_ = nullptr;
    data_ = nullptr;
    size_ = 0;
}

// The blocks stay locked where they are, so pointers into them remain good and now belong to the
// other object.
void XDibAPI::Swap(XDibAPI& other) noexcept
{
    std::swap(handle_, other.handle_);
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
}

const BITMAPINFOHEADER* XDibAPI::Header() const { return reinterpret_cast<const BITMAPINFOHEADER*>(data_); }

int32_t XDibAPI::GetWidth() const { return data_ ? Header()->biWidth : 0; }
int32_t XDibAPI::GetHeight() const { return data_ ? Header()->biHeight : 0; }
int32_t XDibAPI::GetBitsPerPixel() const { return data_ ? Header()->biBitCount : 0; }
uint32_t XDibAPI::GetByteWidth() const { return data_ ? pexlo::DibRowBytes(GetWidth(), GetBitsPerPixel()) : 0; }
uint16_t XDibAPI::GetXResolution() const { return data_ ? imagekit::dpiFromPelsPerMeter(Header()->biXPelsPerMeter) : 0; }
uint16_t XDibAPI::GetYResolution() const { return data_ ? imagekit::dpiFromPelsPerMeter(Header()->biYPelsPerMeter) : 0; }

void XDibAPI::SetResolution(uint16_t xDpi, uint16_t yDpi)
{
    if (!data_)
        return;
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(data_);
    header->biXPelsPerMeter = imagekit::pelsPerMeterFromDpi(xDpi);
    header->biYPelsPerMeter = imagekit::pelsPerMeterFromDpi(yDpi);
}

pexlo::DibShape XDibAPI::GetShape() const
{
    return {GetWidth(), GetHeight(), GetBitsPerPixel(), GetXResolution(), GetYResolution()};
}

uint32_t XDibAPI::GetColorCount() const { return data_ ? pexlo::DibColorCount(GetBitsPerPixel()) : 0; }

// The span looks straight into the block, so writing to it changes the colours of the picture in
// place.
std::span<RGBQUAD> XDibAPI::GetColors()
{
    if (!data_)
        return {};
    return {reinterpret_cast<RGBQUAD*>(data_ + pexlo::kDibHeaderBytes), GetColorCount()};
}

std::span<const RGBQUAD> XDibAPI::GetColors() const
{
    if (!data_)
        return {};
    return {reinterpret_cast<const RGBQUAD*>(data_ + pexlo::kDibHeaderBytes), GetColorCount()};
}

const uint8_t* XDibAPI::GetBits() const
{
    // The rows follow directly after the palette: with 256 entries of 4 bytes they start at 40 +
    // 1024 = 1064.
    return data_ ? data_ + pexlo::kDibHeaderBytes + GetColorCount() * sizeof(RGBQUAD) : nullptr;
}

// as_const selects the const overload; without it this function would call itself without end.
uint8_t* XDibAPI::GetBits() { return const_cast<uint8_t*>(std::as_const(*this).GetBits()); }

const uint8_t* XDibAPI::GetLine(int32_t y) const
{
    if (!data_ || y < 0 || y >= GetHeight())
        return nullptr;
    return GetBits() + static_cast<std::size_t>(GetHeight() - 1 - y) * GetByteWidth();
}

uint8_t* XDibAPI::GetLine(int32_t y) { return const_cast<uint8_t*>(std::as_const(*this).GetLine(y)); }

const BITMAPINFO* XDibAPI::GetInfo() const { return reinterpret_cast<const BITMAPINFO*>(data_); }
