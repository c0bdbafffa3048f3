// libFuzzer entry: what an image yields of a PDF417 symbol. Byte 0 picks
// the road: even, a codeword matrix (rows found, codewords a row, flags,
// then little-endian codewords row by row) for the decoder; odd, a byte map
// (width, then pixels row by row) for the scan-line segmentation, whose
// result goes on to the decoder.

#include "pdf417/pdf417_decode.h"
#include "pdf417/pdf417_scan.h"

#include <recognition/bar_decode_record.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    auto symbol = std::make_unique<Pdf417SymbolRecord>();
    std::memset(symbol.get(), 0, sizeof *symbol);
    Pdf417WorkRecord work{};
    Pdf417Stats stats{};
    symbol->work = &work;
    symbol->stats = &stats;
    if (data[0] % 2 == 0) {
        symbol->rowsFound = data[1] % 92;
        const int codes = data[2] % 34;
        work.flags = data[3] & 2;
        symbol->compact = data[3] & 1;
        size_t at = 4;
        for (int r = 0; r < 90; ++r) {
            symbol->nCodewords[r] = int16_t(codes);
            for (int c = 0; c < 32 && at + 1 < size; ++c, at += 2)
                symbol->matrix[r][c] = int16_t(data[at] | data[at + 1] << 8);
        }
    } else {
        const int width = 1 + data[1] + 256 * (data[2] % 4);
        const int height = int((size - 4) / size_t(width));
        if (height < 1)
            return 0;
        std::vector<uint8_t*> rows;
        for (int y = 0; y < height; ++y)
            rows.push_back(const_cast<uint8_t*>(data + 4 + size_t(y * width)));
        tagPdf417Area area{};
        area.rows = rows.data();
        area.area.right = int16_t(width);
        area.area.bottom = int16_t(std::min(height, 32767));
        area.trims.left = int16_t(data[3] % 8);
        const Pdf417RoadRecord road{&area};
        if (SegmentPdf417(&road, symbol.get()) != 1)
            return 0;
    }
    BarDecodeRecord decode{};
    RecogPDF417(symbol.get(), &decode);
    return 0;
}
