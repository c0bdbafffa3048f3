// Parts of a bitmap: new images cut from a zone, and raw areas in and out.

#include "pixels.h"
#include "zones.h"

#include <pexlo/xdib.h>

#include <cstring>

namespace {

uint64_t AreaBytes(const tagRect32& zone, int32_t bits)
{
    // Multiplied in 64 bits so that the caller can see a size that does not fit: 30000 by 50000
    // pixels at 24 bits are 4,500,000,000 bytes, more than 32 bits hold.
    return uint64_t{pexlo::PackedBytes(pexlo::ZoneWidth(zone), bits)} * static_cast<uint64_t>(pexlo::ZoneHeight(zone));
}

} // namespace

// A zone that reaches over the edge is clipped here, whereas the Area functions below refuse it.
// The source may be this bitmap itself, as in Crop, because its pixels are replaced only after the
// last row is copied.
bool XDib::Create(const XDib& source, const tagRect32& zone)
{
    const XDibAPI& from = source.api_;
    const auto part = pexlo::ClipZone(zone, from.GetWidth(), from.GetHeight());
    if (!source.IsLoaded() || !part)
        return false;
    const int32_t bits = from.GetBitsPerPixel();
    XDib built;
    if (!built.Create({pexlo::ZoneWidth(*part), pexlo::ZoneHeight(*part), bits, from.GetXResolution(),
                       from.GetYResolution()},
                      from.GetColors()))
        return false;
    for (int32_t y = 0; y < pexlo::ZoneHeight(*part); ++y)
        pexlo::CopyPixels(from.GetLine(part->top + y), part->left, built.api_.GetLine(y), 0, pexlo::ZoneWidth(*part), bits);
    return Replace(built);
}

bool XDib::Crop(const tagRect32& zone) { return Create(*this, zone); }

// Sets `size` only on success. AreaGet and AreaSet rely on it for their check of both the zone and
// the bitmap.
bool XDib::AreaSizeGet(const tagRect32& zone, uint32_t& size) const
{
    if (!IsLoaded() || !pexlo::ZoneInside(zone, api_.GetWidth(), api_.GetHeight()))
        return false;
    const uint64_t bytes = AreaBytes(zone, api_.GetBitsPerPixel());
    if (bytes > UINT32_MAX)
        return false;
    size = static_cast<uint32_t>(bytes);
    return true;
}

bool XDib::AreaGet(const tagRect32& zone, void* buffer, uint32_t size) const
{
    uint32_t needed = 0;
    if (!buffer || !AreaSizeGet(zone, needed) || size < needed)
        return false;
    const int32_t bits = api_.GetBitsPerPixel();
    // Rows in the caller's buffer are packed to whole bytes without further padding and run from
    // the top down.
    const std::size_t rowBytes = pexlo::PackedBytes(pexlo::ZoneWidth(zone), bits);
    auto* out = static_cast<uint8_t*>(buffer);
    // Below 8 bits the copy changes only the bits of its pixels. A row of 10 one-bit pixels fills
    // 2 bytes and would leave 6 bits of the old buffer contents behind.
    std::memset(out, 0, needed);
    for (int32_t y = zone.top; y <= zone.bottom; ++y, out += rowBytes)
        pexlo::CopyPixels(api_.GetLine(y), zone.left, out, 0, pexlo::ZoneWidth(zone), bits);
    return true;
}

// Stores raw pixel values: below 24 bits they are indexes into this bitmap's palette, and no
// colours are matched or inverted. Pixels outside the zone keep their values even where they share
// a byte with it.
bool XDib::AreaSet(const tagRect32& zone, const void* buffer, uint32_t size)
{
    uint32_t needed = 0;
    if (!buffer || !AreaSizeGet(zone, needed) || size < needed)
        return false;
    const int32_t bits = api_.GetBitsPerPixel();
    const std::size_t rowBytes = pexlo::PackedBytes(pexlo::ZoneWidth(zone), bits);
    const auto* in = static_cast<const uint8_t*>(buffer);
    // The bottom line belongs to the zone, so the loop includes it.
    for (int32_t y = zone.top; y <= zone.bottom; ++y, in += rowBytes)
        pexlo::CopyPixels(in, 0, api_.GetLine(y), zone.left, pexlo::ZoneWidth(zone), bits);
    return true;
}
