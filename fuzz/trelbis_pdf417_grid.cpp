// libFuzzer entry: the PDF417 reader from a module map or from a small page.
// Byte 0 picks the road. Even: a module map (rows, columns as little-endian
// 16 bits, then one byte a cell: level = byte >> 6, 255 an invalid level,
// grey = byte) through the start and stop search, the rows' codewords and
// the decoder. Odd: a page (byte 1: depth 1, 8 or 24 by value % 3, bit 2
// bottom-up; width and height as little-endian 16 bits; the reading skew as
// a signed byte; a byte whose bit 0 is the compact flag and whose upper
// seven bits the module the locator measured, in pixels (0: none); the
// symbol rectangle as four little-endian int16; then the grey levels row by
// row) through the zone cut-out, the module grid, the codewords and the
// decoder.

#include "pdf417/pdf417_decode.h"
#include "pdf417/pdf417_grid.h"
#include "pdf417/pdf417_grid_codewords.h"

#include <recognition/bar_decode_record.h>

#include <ostrel/ostrel.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr int kMostWidth = 640, kMostHeight = 200; // room for three codeword periods

int Read16(const uint8_t* p) { return p[0] | p[1] << 8; }

void Decode(Pdf417SymbolRecord* record)
{
    if (ReadGridCodewords(record) != 0)
        return;
    if (record->rowsFound > kPdf417MaxRows)
        __builtin_trap(); // refused before the record is written
    BarDecodeRecord decode{};
    RecogPDF417(record, &decode);
}

void FromMap(const uint8_t* data, size_t size, Pdf417SymbolRecord* record)
{
    if (size < 4)
        return;
    const int rows = std::min(data[1] % 111, 106);
    const int columns = std::min(Read16(data + 2) % 821, 816);
    record->levels.rows = record->greys.rows = rows;
    record->levels.columns = record->greys.columns = columns;
    size_t at = 4;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c, ++at) {
            const uint8_t b = at < size ? data[at] : 0xC0;
            record->levels.cells[r][c] = b == 255 ? 7 : uint8_t(b >> 6);
            record->greys.cells[r][c] = b;
        }
    Decode(record);
}

void Put(DibInfo* dib, int x, int y, uint8_t grey)
{
    const int memoryRow = dib->TopDown() ? y : dib->Height() - 1 - y;
    uint8_t* row = dib->Bits() + size_t(memoryRow) * size_t(dib->BytesPerLine());
    switch (dib->BitsPerPixel()) {
    case 1:
        if (grey & 0x80)
            row[x / 8] |= uint8_t(0x80 >> (x % 8));
        break;
    case 8:
        row[x] = grey;
        break;
    default:
        std::memset(row + 3 * x, grey, 3);
    }
}

void FromPage(const uint8_t* data, size_t size, Pdf417SymbolRecord* record)
{
    constexpr size_t kHeader = 16;
    if (size < kHeader)
        return;
    static constexpr int kDepths[3] = {1, 8, 24};
    const int bits = kDepths[data[1] % 3];
    const bool bottomUp = data[1] & 4;
    const int width = std::clamp(Read16(data + 2), 1, kMostWidth);
    const int height = std::clamp(Read16(data + 4), 1, kMostHeight);
    DibInfo* page = DibCreate(width, bottomUp ? height : -height, 11811, 11811, bits);
    if (!page)
        return;
    size_t at = kHeader;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, ++at)
            Put(page, x, y, at < size ? data[at] : 255);
    tagPdf417Area area{};
    area.skew = int8_t(data[6]);
    area.compact = data[7] & 1;
    area.lowModule = 90 * (data[7] >> 1);
    area.highModule = 110 * (data[7] >> 1);
    area.grey = page;
    for (int i = 0; i < 4; ++i) {
        const int16_t v = int16_t(Read16(data + 8 + 2 * i));
        std::memcpy(reinterpret_cast<uint8_t*>(&area.symbol) + 2 * i, &v, sizeof v);
    }
    if (ReadModuleGrid(&area, record) == 0)
        Decode(record);
    DibFree(page);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    auto record = std::make_unique<Pdf417SymbolRecord>();
    std::memset(record.get(), 0, sizeof *record);
    if (data[0] % 2 == 0)
        FromMap(data, size, record.get());
    else
        FromPage(data, size, record.get());
    return 0;
}
