// Zone copy: whole byte runs a row at a time; 1-bit zones that do not start
// on a byte boundary are shifted into place a byte at a time.

#include "core/bmp.h"
#include "core/dib_check.h"
#include "core/zone.h"
#include "ostrel/ostrel.h"

#include <cstring>

namespace {

// memmove throughout: a bitmap may be copied into itself, the zone landing
// at or above and left of where it was.
template <typename T>
void CopyRows(DibInfo& in, const tagRect32& zone, DibInfo& out)
{
    Bmp<T> source(&in);
    source.SetZone(&zone);
    const Bmp<T> target(&out);
    const size_t bytes = static_cast<size_t>(source.Width()) * sizeof(T);
    for (int y = 0; y < source.Height(); ++y)
        std::memmove(target.Row(y), source.ConstRow(y), bytes);
}

// The top `rest` bits of `from` over the same bits of `to`, the other bits of
// `to` kept.
uint8_t MergeHigh(uint8_t to, uint8_t from, int rest)
{
    const uint8_t keep = static_cast<uint8_t>(0xFFu >> rest);
    return static_cast<uint8_t>((to & keep) | (from & ~keep));
}

void CopyBitRows(DibInfo& in, const tagRect32& zone, DibInfo& out)
{
    Bmp<BitPixel> source(&in);
    source.SetZone(&zone);
    const Bmp<BitPixel> target(&out);
    const int width = source.Width();
    const int whole = width / 8;
    const int rest = width % 8;
    const int shift = source.BitOffset();
    // Whether the byte after the zone's last partial source byte lies in the row.
    const bool lastHasNext = zone.left / 8 + whole + 1 < source.RowBytes();

    for (int y = 0; y < source.Height(); ++y) {
        const uint8_t* from = source.ConstRow(y);
        uint8_t* to = target.Row(y);
        if (shift == 0) {
            std::memmove(to, from, static_cast<size_t>(whole));
            if (rest > 0)
                to[whole] = MergeHigh(to[whole], from[whole], rest);
            continue;
        }
        for (int i = 0; i < whole; ++i)
            to[i] = static_cast<uint8_t>((from[i] << shift) | (from[i + 1] >> (8 - shift)));
        if (rest > 0) {
            const int next = lastHasNext ? from[whole + 1] >> (8 - shift) : 0;
            to[whole] = MergeHigh(to[whole], static_cast<uint8_t>((from[whole] << shift) | next), rest);
        }
    }
}

void CopyZone(DibInfo& in, const tagRect32& zone, DibInfo& out)
{
    switch (in.BitsPerPixel()) {
    case 1:
        CopyBitRows(in, zone, out);
        break;
    case 8:
        CopyRows<unsigned char>(in, zone, out);
        break;
    case 24:
        CopyRows<Rgb<unsigned char>>(in, zone, out);
        break;
    default:
        CopyRows<uint32_t>(in, zone, out);
        break;
    }
}

} // namespace

bool DibCopyZone(DibInfo*& out, DibInfo* in, tagRect32* zone)
{
    if (!DibCheck(in) || (out && !DibCheck(out)))
        return false;
    const std::optional<tagRect32> r = ClipZone(*in, zone);
    if (!r)
        return false;
    const int64_t width = r->Width();
    const int64_t height = r->Height();
    const int bits = in->BitsPerPixel();
    if (out) {
        if (out->Width() < width || out->Height() < height || out->BitsPerPixel() != bits)
            return false;
        CopyZone(*in, *r, *out);
        return true;
    }
    DibInfo* created = DibCreate(static_cast<int>(width), static_cast<int>(height), in->XPelsPerMeter(),
                                 in->YPelsPerMeter(), bits);
    if (!created)
        return false;
    CopyZone(*in, *r, *created);
    out = created;
    return true;
}
