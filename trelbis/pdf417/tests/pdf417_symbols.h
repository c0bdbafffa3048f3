#pragma once
// Symbols for the PDF417 reading tests: codeword matrices read from zint's
// module matrix through the pattern table, and matrices built from given
// data codewords with their own check words and row indicators.

#include "pdf417/pdf417_records.h"
#include "pdf417/pdf417_tables.h"

#include <pdf417tab/derive.h>

#include <zint.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pdf417test {

struct Symbol {
    Pdf417SymbolRecord record{};
    Pdf417WorkRecord work{};
    Pdf417Stats stats{};
    Symbol()
    {
        record.work = &work;
        record.stats = &stats;
    }
};

struct ZintSymbol {
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s{ZBarcode_Create(), ZBarcode_Delete};
    int columns = 0;
    bool Module(int row, int column) const { return (s->encoded_data[row][column >> 3] >> (column & 7)) & 1; }
};

// zint's symbol of `payload` (bytes as they stand) at `level`.
inline ZintSymbol Draw(const std::string& payload, int level, int columns)
{
    ZintSymbol z;
    z.s->symbology = BARCODE_PDF417;
    z.s->option_1 = level;
    z.s->option_2 = columns;
    z.s->input_mode = DATA_MODE;
    if (ZBarcode_Encode(z.s.get(), reinterpret_cast<const unsigned char*>(payload.data()), int(payload.size())) >=
        ZINT_ERROR)
        return z;
    z.columns = (z.s->width - 69) / 17;
    return z;
}

// zint's symbol of segments, each an ECI (0 for none) and the bytes of its
// character set.
inline ZintSymbol DrawSegments(const std::vector<std::pair<int, std::string>>& segments, int level, int columns)
{
    ZintSymbol z;
    z.s->symbology = BARCODE_PDF417;
    z.s->option_1 = level;
    z.s->option_2 = columns;
    z.s->input_mode = DATA_MODE;
    std::vector<zint_seg> segs;
    for (const auto& [eci, bytes] : segments)
        segs.push_back({reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())), int(bytes.size()), eci});
    if (ZBarcode_Encode_Segs(z.s.get(), segs.data(), int(segs.size())) >= ZINT_ERROR)
        return z;
    z.columns = (z.s->width - 69) / 17;
    return z;
}

// The 15-bit pattern of modules 2..16 (module 2 in bit 0) at `start`.
inline int PatternAt(const ZintSymbol& z, int row, int start)
{
    int bits = 0;
    for (int m = 1; m < 16; ++m)
        if (z.Module(row, start + m))
            bits |= 1 << (m - 1);
    return bits;
}

// Reads every codeword of the symbol, row indicators included.
inline std::unique_ptr<Symbol> ReadZint(const ZintSymbol& z)
{
    auto out = std::make_unique<Symbol>();
    Pdf417SymbolRecord& r = out->record;
    r.rowsFound = z.s->rows;
    for (int row = 0; row < z.s->rows; ++row) {
        r.nCodewords[row] = int16_t(z.columns + 2);
        for (int c = 0; c < z.columns + 2; ++c)
            r.matrix[row][c] = int16_t(PatternToCodeword(PatternAt(z, row, 17 + 17 * c), row % 3));
    }
    return out;
}

// A symbol of `data` (data codewords after the length descriptor) padded
// with 900 to fill its rows.
inline std::unique_ptr<Symbol> Build(const std::vector<int>& data, int level, int columns, int rows = 0)
{
    const int k = 2 << level;
    if (rows == 0)
        rows = std::max(3, int(1 + data.size() + size_t(k) + size_t(columns) - 1) / columns);
    std::vector<int> all{rows * columns - k};
    all.insert(all.end(), data.begin(), data.end());
    all.resize(size_t(rows * columns - k), 900);
    for (int c : pdf417tab::CheckWords(all, k))
        all.push_back(c);
    auto out = std::make_unique<Symbol>();
    Pdf417SymbolRecord& r = out->record;
    r.rowsFound = rows;
    for (int row = 0; row < rows; ++row) {
        r.nCodewords[row] = int16_t(columns + 2);
        r.matrix[row][0] = int16_t(pdf417tab::LeftIndicator(row, rows, columns, level));
        for (int c = 0; c < columns; ++c)
            r.matrix[row][c + 1] = int16_t(all[size_t(row * columns + c)]);
        r.matrix[row][columns + 1] = int16_t(pdf417tab::RightIndicator(row, rows, columns, level));
    }
    return out;
}

} // namespace pdf417test
