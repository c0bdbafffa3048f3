// Zones of the page as byte rows.

#include "image/byte_rows.h"

#include "image/rec_bmp.h"
#include "support/bar_error_report.h"
#include "support/bar_memory.h"

#include <morvane/morvane.h>
#include <trelbis/recog.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kModule = "slophist";

uint8_t BitClear(const uint8_t* line, int32_t bit) { return (line[bit >> 3] & (0x80u >> (bit & 7))) ? 0 : 1; }

// For each byte of a line, its eight pixels as bytes: 1 for a clear bit,
// the most significant bit first.
constexpr std::array<std::array<uint8_t, 8>, 256> kClearBytes = [] {
    std::array<std::array<uint8_t, 8>, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k)
            table[size_t(b)][size_t(k)] = (b & (0x80 >> k)) ? 0 : 1;
    return table;
}();

// Pixels bit .. bit + count - 1 of a line as bytes, 1 where the bit is
// clear: the line's whole bytes a table entry at a time.
void ClearBitsAsBytes(const uint8_t* line, int32_t bit, int32_t count, uint8_t* out)
{
    int32_t x = 0;
    for (; x < count && (bit + x) % 8 != 0; ++x)
        out[x] = BitClear(line, bit + x);
    for (; x + 8 <= count; x += 8)
        std::memcpy(out + x, kClearBytes[line[(bit + x) / 8]].data(), 8);
    for (; x < count; ++x)
        out[x] = BitClear(line, bit + x);
}

// The zone bitmap turned upright by the image source: it replaces `zone`.
bool Deskew(tagRecBmp& zone, int16_t skew)
{
    // The zone's bits start at its bit offset: seen from the zone's own
    // byte-aligned origin, its first pixel lies there.
    const int32_t width = zone.zone.right - zone.zone.left + 1, height = zone.zone.bottom - zone.zone.top + 1;
    if (zone.bitOffset + width - 1 > INT16_MAX)
        return false;
    zone.zone = tagRect16{int16_t(zone.bitOffset), 0, int16_t(zone.bitOffset + width - 1), int16_t(height - 1)};
    tagImageAccess* bitmap = RecBmp2ImageAccess(&zone);
    if (!bitmap || !MorvaneInit(-int(skew), bitmap->open, bitmap->read, bitmap->close))
        return false;
    tagImageAccess upright{MorvaneImageOpen, MorvaneImageRead, nullptr, MorvaneImageClose};
    tagRecBmp turned{};
    const tagRect16 whole{0, 0, int16_t(width - 1), int16_t(height - 1)};
    if (!ReadZoneToRecBmp(&turned, &upright, &whole))
        return false;
    FreeRecBmp(&zone);
    zone = turned;
    return true;
}

} // namespace

int ExtractRectFromBitBmpToByteBmp(tagImageAccess* page, tagPoint16 topLeft, tagPoint16 bottomRight, int32_t rowWidth,
                                   int32_t rowCount, uint8_t*** rows, int16_t skew)
{
    if (!rows)
        return 0;
    if (*rows)
        return 1;
    const int32_t margin = int32_t((bottomRight.x - topLeft.x) * std::abs(int32_t(skew)) / 1024.0 + 0.5);
    const int32_t top = topLeft.y - margin, bottom = bottomRight.y + margin;
    if (top < 0 || bottom > INT16_MAX || rowWidth < 1 || rowCount < 1
        || rowWidth > bottomRight.x - topLeft.x + 1 || rowCount > bottomRight.y - topLeft.y + 1)
        return 0;

    // The inverter inverts every byte but leaves the page's polarity flag
    // as it was, so the zone bitmap holds white as set bits: a clear bit is
    // a black byte, whichever polarity the page's lines have.
    tagImageAccess* straight = InvertImageAccess(page, 0);
    tagRecBmp zone{};
    const tagRect16 widened{topLeft.x, int16_t(top), bottomRight.x, int16_t(bottom)};
    if (!straight || !ReadZoneToRecBmp(&zone, straight, &widened) || !zone.bits)
        return 0;
    if (skew != 0 && !Deskew(zone, skew)) {
        FreeRecBmp(&zone);
        return 0;
    }

    auto** made = static_cast<uint8_t**>(BarMallocN(size_t(rowCount), sizeof(uint8_t*)));
    if (made)
        std::memset(made, 0, size_t(rowCount) * sizeof(uint8_t*));
    for (int32_t i = 0; made && i < rowCount; ++i) {
        made[i] = static_cast<uint8_t*>(BarMalloc(size_t(rowWidth)));
        if (!made[i]) {
            FreeByteRows(rowCount, &made);
            break;
        }
        ClearBitsAsBytes(zone.bits + size_t(i + margin) * size_t(zone.rowBytes), zone.bitOffset, rowWidth, made[i]);
    }
    FreeRecBmp(&zone);
    if (!made) {
        BarReportCode(kModule, __LINE__, BAR_ERR_MEMORY);
        return 0;
    }
    *rows = made;
    return 1;
}

void FreeByteRows(int32_t rowCount, uint8_t*** rows)
{
    if (!rows || !*rows)
        return;
    for (int32_t i = 0; i < rowCount; ++i)
        BarFree((*rows)[i]);
    BarFree(*rows);
    *rows = nullptr;
}
