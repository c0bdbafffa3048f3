// Zone copy: whole byte runs a row at a time; 1-bit zones that do not start
// on a byte boundary are shifted into place eight bytes at a time.
//
// A new output is not zero-filled first: each of its rows is written whole,
// the bytes past the zone set to zero, as a new bitmap's would be.

#include "core/bmp.h"
#include "core/dib_check.h"
#include "core/dib_create.h"
#include "core/zone.h"
#include "ostrel/ostrel.h"

#include <cstring>

namespace {

// Zeroes the bytes of row `to` from `written` to the end of the line.
void ClearTail(uint8_t* to, size_t written, size_t lineBytes)
{
    std::memset(to + written, 0, lineBytes - written);
}

// memmove throughout: a bitmap may be copied into itself, the zone landing
// at or above and left of where it was.
template <typename T>
void CopyRows(DibInfo& in, const tagRect32& zone, DibInfo& out, bool fresh)
{
    Bmp<T> source(&in);
    source.SetZone(&zone);
    const Bmp<T> target(&out);
    const size_t bytes = static_cast<size_t>(source.Width()) * sizeof(T);
    const size_t line = static_cast<size_t>(out.BytesPerLine());
    for (int y = 0; y < source.Height(); ++y) {
        std::memmove(target.Row(y), source.ConstRow(y), bytes);
        if (fresh)
            ClearTail(reinterpret_cast<uint8_t*>(target.Row(y)), bytes, line);
    }
}

// The top `rest` bits of `from` over the same bits of `to`, the other bits of
// `to` kept.
uint8_t MergeHigh(uint8_t to, uint8_t from, int rest)
{
    const uint8_t keep = static_cast<uint8_t>(0xFFu >> rest);
    return static_cast<uint8_t>((to & keep) | (from & ~keep));
}

uint64_t LoadBigEndian(const uint8_t* p)
{
    uint64_t word;
    std::memcpy(&word, p, 8);
    return __builtin_bswap64(word);
}

void StoreBigEndian(uint8_t* p, uint64_t word)
{
    word = __builtin_bswap64(word);
    std::memcpy(p, &word, 8);
}

// to[i] = the 8 bits that start `shift` bits into from[i], for i < n: reads
// from[0] to from[n]. Forward, so `to` may lie at or before `from`.
void ShiftBytes(uint8_t* to, const uint8_t* from, int n, int shift)
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
        StoreBigEndian(to + i, LoadBigEndian(from + i) << shift | from[i + 8] >> (8 - shift));
    for (; i < n; ++i)
        to[i] = static_cast<uint8_t>(from[i] << shift | from[i + 1] >> (8 - shift));
}

void CopyBitRows(DibInfo& in, const tagRect32& zone, DibInfo& out, bool fresh)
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
    const size_t line = static_cast<size_t>(target.RowBytes());

    for (int y = 0; y < source.Height(); ++y) {
        const uint8_t* from = source.ConstRow(y);
        uint8_t* to = target.Row(y);
        if (fresh)
            ClearTail(to, static_cast<size_t>(whole), line);
        if (shift == 0) {
            std::memmove(to, from, static_cast<size_t>(whole));
            if (rest > 0)
                to[whole] = MergeHigh(to[whole], from[whole], rest);
            continue;
        }
        ShiftBytes(to, from, whole, shift);
        if (rest > 0) {
            const int next = lastHasNext ? from[whole + 1] >> (8 - shift) : 0;
            to[whole] = MergeHigh(to[whole], static_cast<uint8_t>(from[whole] << shift | next), rest);
        }
    }
}

// `fresh`: `out` was just made for the zone and its pixel bytes are not yet
// written.
void CopyZone(DibInfo& in, const tagRect32& zone, DibInfo& out, bool fresh)
{
    switch (in.BitsPerPixel()) {
    case 1:
        CopyBitRows(in, zone, out, fresh);
        break;
    case 8:
        CopyRows<unsigned char>(in, zone, out, fresh);
        break;
    case 24:
        CopyRows<Rgb<unsigned char>>(in, zone, out, fresh);
        break;
    default:
        CopyRows<uint32_t>(in, zone, out, fresh);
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
        CopyZone(*in, *r, *out, false);
        return true;
    }
    DibInfo* created = CreateForOverwrite(static_cast<int>(width), static_cast<int>(height), in->XPelsPerMeter(),
                                          in->YPelsPerMeter(), bits);
    if (!created)
        return false;
    CopyZone(*in, *r, *created, true);
    out = created;
    return true;
}
