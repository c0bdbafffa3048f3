// Zones read into one-bit zone bitmaps, and the page readers lent over them.

#include "image/rec_bmp.h"

#include <baslo/baslo.h>
#include <hh/xpool.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Copies a rectangle of a one-bit page out of a reader, given as a table of open, get, read and
// close callbacks, into a bitmap the caller owns, and lends such a bitmap back through a table of
// the same shape. A second table wraps another reader and complements the bytes it returns. The
// callbacks take no context argument, so each table works on one record at file level, and binding
// again redirects whoever still holds the table. The order is bind, open, read or get, close,
// because open fills in the geometry and state the reads rely on.
constexpr const char* kModule = "dib2imgaccess";
// The reading entries report bytes and lines in 16 bits.
constexpr int32_t kLargestCount = INT16_MAX;

void ConsoleLine(int line) { basloConsole("*** File %s, line %d", kModule, line); }

#define FAIL_LINE() ConsoleLine(__LINE__)

// One line of the source into the zone's row: the covered bytes, inverted
// when the source asks for it, the pixels outside the zone cleared.
void CopyZoneBytes(uint8_t* row, const uint8_t* line, int32_t left, int32_t right, int32_t rowBytes, bool invert)
{
    // For left 13 and right 30, offset is 5, width 18, covered 3 and tail 1, so the masks below
    // are 0x07 for the first byte and 0xFE for the last.
    const int32_t offset = left & 7;
    const int32_t width = right - left + 1;
    const int32_t covered = (offset + width + 7) / 8;
    const int32_t tail = covered * 8 - (offset + width);
    std::memcpy(row, line + left / 8, size_t(covered));
    if (invert)
        for (int32_t i = 0; i < covered; ++i)
            row[i] = uint8_t(~row[i]);
    // Masking has to follow the inversion, which would otherwise set the bits cleared here. When
    // the zone fits in one byte, both masks apply to that byte.
    row[0] &= uint8_t(0xFF >> offset);
    row[covered - 1] &= uint8_t(0xFF << tail);
    std::fill(row + covered, row + rowBytes, uint8_t{0});
}

// Closes what ReadZoneToRecBmp opened and frees what it allocated.
int16_t GiveUp(int line, tagImageAccess* source, uint8_t* bits)
{
    ConsoleLine(line);
    if (source->close)
        source->close();
    basloFree(bits);
    return 0;
}

} // namespace

void FreeRecBmp(tagRecBmp* bmp)
{
    if (!bmp)
        return;
    basloFree(bmp->bits);
    *bmp = tagRecBmp{};
}

int16_t ReadZoneToRecBmp(tagRecBmp* out, tagImageAccess* source, const tagRect16* zone)
{
    // A source needs open and at least one of get and read; close is optional.
    if (!out || !source || !zone || (!source->read && !source->get) || !source->open) {
        FAIL_LINE();
        return 0;
    }
    // The old bits are freed here, so the record must be initialised before its first use. Bad
    // arguments leave it untouched, while any later failure leaves it cleared.
    FreeRecBmp(out);
    const int32_t left = zone->left, top = zone->top, right = zone->right, bottom = zone->bottom;
    const int32_t height = bottom - top + 1;
    if (height < 1 || right < left || left < 0 || top < 0) {
        FAIL_LINE();
        return 0;
    }
    tagBarImageInfo info{};
    if (!source->open(&info)) {
        FAIL_LINE();
        return 0;
    }
    const int32_t rowBytes = ZoneRowBytes(left, right, 1);
    auto* bits = static_cast<uint8_t*>(basloMalloc(size_t(rowBytes) * size_t(height) + 8));
    if (!bits)
        return GiveUp(__LINE__, source, nullptr);

    // The 8 spare bytes let a zone reach a little past the line; they read
    // as clear bits, never as leftovers of the allocator.
    const int32_t lineBytes = info.wLineBytes;
    XPool line(lineBytes + 8);
    if (line.IsBad() || !line.GetData())
        return GiveUp(__LINE__, source, bits);
    std::memset(line.GetData(), 0, size_t(lineBytes) + 8);
    const int32_t startByte = left / 8;
    // With 100-byte lines a zone from pixel 0 may run to pixel 863, which needs 108 bytes; pixel
    // 864 would need 109 and is refused before anything is copied.
    if (startByte + rowBytes > lineBytes + 8)
        return GiveUp(__LINE__, source, bits);

    // A source without get can only move forward, so the lines above the zone are read and
    // dropped.
    if (!source->get)
        for (int32_t j = 0; j < top; ++j)
            if (source->read(line.GetData(), lineBytes) != lineBytes)
                return GiveUp(__LINE__, source, bits);
    uint8_t* row = bits;
    for (int32_t j = 0; j < height; ++j) {
        // The two calls report success in different units: get returns lines, read returns bytes.
        // A short read counts as a failure.
        const bool gotLine = source->get ? source->get(line.GetData(), top + j, 1) == 1
                                         : source->read(line.GetData(), lineBytes) == lineBytes;
        if (!gotLine)
            return GiveUp(__LINE__, source, bits);
        CopyZoneBytes(row, line.GetData(), left, right, rowBytes, info.bInvert != 0);
        row += rowBytes;
    }
    if (source->close)
        source->close();

    // The record is filled only once every row has arrived, and from here it owns the bits.
    out->zone = *zone;
    out->bits = bits;
    out->bitOffset = left & 7;
    out->rowBytes = rowBytes;
    out->dpiX = info.wDpiX;
    out->dpiY = info.wDpiY;
    return 1;
}

int32_t ZoneRowBytes(int32_t left, int32_t right, int unit)
{
    // Counts from the byte boundary at or before left. For left 13 and right 30, b is 22, which
    // gives 3 bytes in unit 1 and 4 bytes in units 2 and 4.
    const int32_t b = right - (left & ~7);
    if (unit == 2)
        return ((b + 16) >> 4) * 2;
    if (unit == 4)
        return ((b + 32) >> 5) * 4;
    return (b + 8) >> 3;
}

int32_t ArrayMaxIndex(const int32_t* values, int32_t last, int32_t* index)
{
    int32_t at = -1, best = 0;
    // `last` is an inclusive index, not a count. The first value is taken unconditionally, so
    // arrays of negative values work, and the strict comparison keeps the earliest of equals: 3,
    // 7, 7 gives 7 at index 1.
    for (int32_t i = 0; i <= last; ++i)
        if (at < 0 || values[i] > best) {
            at = i;
            best = values[i];
        }
    if (index)
        *index = at;
    return best;
}

int32_t ArrayMinIndex(const int32_t* values, int32_t last, int32_t* index)
{
    int32_t at = -1, best = 0;
    for (int32_t i = 0; i <= last; ++i)
        if (at < 0 || values[i] < best) {
            at = i;
            best = values[i];
        }
    if (index)
        *index = at;
    return best;
}

// The page reader over a zone bitmap.

namespace {

struct RecBmpReading {
    tagRecBmp* bmp = nullptr;
    tagBarImageInfo info{}; // as last opened
    int32_t line = 0;       // the next row of a sequential read
};

RecBmpReading gRecBmp;

tagImageAccess gRecBmpAccess{RecBmp2Imxs_Open, RecBmp2Imxs_Read, RecBmp2Imxs_Get, RecBmp2Imxs_Close};

const uint8_t* RecBmpRow(int32_t i) { return gRecBmp.bmp->bits + size_t(i) * size_t(gRecBmp.bmp->rowBytes); }

} // namespace

tagImageAccess* RecBmp2ImageAccess(tagRecBmp* bmp)
{
    if (!bmp)
        return nullptr;
    // Replacing the whole record also zeroes the line size, so Read and Get return 0 until Open
    // has run for the new bitmap.
    gRecBmp = RecBmpReading{bmp};
    return &gRecBmpAccess;
}

int16_t RecBmp2Imxs_Open(tagBarImageInfo* info)
{
    const tagRecBmp* bmp = gRecBmp.bmp;
    if (!bmp || !bmp->bits || !info)
        return 0;
    const int32_t width = bmp->zone.right - bmp->zone.left + 1;
    tagBarImageInfo& now = gRecBmp.info;
    // bInvert stays 0 because the zone's bits were already brought to black-is-set when they were
    // read.
    now = tagBarImageInfo{};
    now.wImageHeight = uint16_t(bmp->zone.bottom - bmp->zone.top + 1);
    now.wLineWidth = uint16_t(width);
    // Counts the unused leading bits too: 18 pixels starting at bit 5 take 3 bytes, and wBitShift
    // tells the caller to skip those 5.
    now.wLineBytes = uint16_t((width + (bmp->zone.left & 7) + 7) >> 3);
    now.wBitShift = uint16_t(bmp->zone.left & 7);
    now.wDpiX = uint16_t(bmp->dpiX);
    now.wDpiY = uint16_t(bmp->dpiY);
    now.wOriginX = uint16_t(bmp->zone.left);
    now.wOriginY = uint16_t(bmp->zone.top);
    gRecBmp.line = 0;
    *info = now;
    return 1;
}

int16_t RecBmp2Imxs_Read(uint8_t* buffer, int32_t bytes)
{
    const int32_t lineBytes = gRecBmp.info.wLineBytes;
    if (!gRecBmp.bmp || !gRecBmp.bmp->bits || !buffer || lineBytes < 1)
        return 0;
    // The cap keeps the result within int16_t. With 100-byte lines, a request for 40000 bytes
    // yields 327 lines, or 32700 bytes, and the next call goes on from there.
    const int32_t room = std::min(bytes, kLargestCount);
    int32_t copied = 0;
    while (room - copied >= lineBytes && gRecBmp.line < gRecBmp.info.wImageHeight) {
        std::memcpy(buffer + copied, RecBmpRow(gRecBmp.line), size_t(lineBytes));
        copied += lineBytes;
        ++gRecBmp.line;
    }
    return int16_t(copied);
}

int16_t RecBmp2Imxs_Get(uint8_t* buffer, int32_t first, int32_t count)
{
    const int32_t lineBytes = gRecBmp.info.wLineBytes;
    if (!gRecBmp.bmp || !gRecBmp.bmp->bits || !buffer || first < 0 || lineBytes < 1)
        return 0;
    const int32_t height = gRecBmp.info.wImageHeight;
    int32_t copied = 0;
    // Rows count from the zone's top, not the page's. The sequential position is left alone, and a
    // range running past the bottom returns fewer rows.
    for (int32_t i = first; copied < std::min(count, kLargestCount) && i < height; ++i, ++copied)
        std::memcpy(buffer + size_t(copied) * size_t(lineBytes), RecBmpRow(i), size_t(lineBytes));
    return int16_t(copied);
}

int16_t RecBmp2Imxs_Close(void) { return 1; }

// The inverting page reader.

namespace {

struct Inverter {
    tagImageAccess* inner = nullptr;
    int16_t invert = 0;
    bool open = false;
};

Inverter gInverter;

// With get null, callers such as ReadZoneToRecBmp fall back to read, where the bytes are
// complemented.
tagImageAccess gInverterAccess{__InvertImageOpen, __InvertImageRead, nullptr, __InvertImageClose};

} // namespace

tagImageAccess* InvertImageAccess(tagImageAccess* inner, int16_t invert)
{
    if (gInverter.open || !inner) {
        FAIL_LINE();
        return nullptr;
    }
    gInverter.inner = inner;
    gInverter.invert = invert;
    return &gInverterAccess;
}

int16_t __InvertImageOpen(tagBarImageInfo* info)
{
    if (gInverter.open) {
        FAIL_LINE();
        return 0;
    }
    if (!info || !gInverter.inner || !gInverter.inner->open || !gInverter.inner->open(info))
        return 0;
    // Read complements the bytes whatever this setting is. Flipping the flag as well leaves the
    // picture unchanged for a caller that honours bInvert; with invert 0 the flag stays and the
    // picture comes out negative.
    if (gInverter.invert)
        info->bInvert = info->bInvert ? 0 : 1;
    gInverter.open = true;
    return 1;
}

int16_t __InvertImageRead(uint8_t* buffer, int32_t bytes)
{
    if (!gInverter.open) {
        FAIL_LINE();
        return 0;
    }
    if (!gInverter.inner || !gInverter.inner->read)
        return 0;
    const int16_t n = gInverter.inner->read(buffer, bytes);
    for (int16_t i = 0; i < n; ++i)
        buffer[i] = uint8_t(~buffer[i]);
    return n;
}

int16_t __InvertImageClose(void)
{
    // Cleared before the inner close is tried, so the wrapper can be bound again even if that
    // close is absent or fails.
    gInverter.open = false;
    if (!gInverter.inner || !gInverter.inner->close)
        return 0;
    return gInverter.inner->close();
}
