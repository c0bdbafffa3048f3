#include "symbol.h"

#include <zint.h>

#include <memory>

namespace pdf417 {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

// One zint run with these columns and rows (0 = zint's choice). Every warning
// counts as a failure: an ECI that zint inserted would leave our reader
// unable to read the symbol (binary input mode never asks for one; this
// guards it), and rows that zint grew on its own become the next attempt's
// explicit choice.
SymbolPtr TryEncode(std::span<const uint8_t> payload, int columns, int rows, int level, std::string* why)
{
    SymbolPtr symbol(ZBarcode_Create());
    if (!symbol) {
        *why = "zint could not allocate a symbol";
        return nullptr;
    }
    symbol->symbology = BARCODE_PDF417;
    symbol->input_mode = DATA_MODE;
    symbol->eci = 0;
    symbol->option_1 = level;
    symbol->option_2 = columns;
    symbol->option_3 = rows;
    symbol->warn_level = WARN_FAIL_ALL;
    const int result = ZBarcode_Encode(symbol.get(), payload.data(), static_cast<int>(payload.size()));
    if (result != 0) {
        *why = std::string("zint: ") + symbol->errtxt;
        return nullptr;
    }
    return symbol;
}

// The modules are read from zint's raster output, its public view of them:
// one pixel per module, as the characters '0' and '1'. Each symbol row spans
// the same number of raster lines, and its middle line is read.
std::optional<ModuleMatrix> ReadModules(zint_symbol* symbol, std::string* why)
{
    symbol->scale = 0.5f;  // zint draws 2 x scale pixels per module
    symbol->output_options |= OUT_BUFFER_INTERMEDIATE;
    if (ZBarcode_Buffer(symbol, 0) >= ZINT_ERROR) {
        *why = std::string("zint: ") + symbol->errtxt;
        return std::nullopt;
    }
    const int rows = symbol->rows;
    const int width = symbol->bitmap_width;
    const int lines = symbol->bitmap_height;
    if (rows <= 0 || width != symbol->width || lines % rows != 0) {
        *why = "zint drew a raster of unexpected size";
        return std::nullopt;
    }
    const int linesPerRow = lines / rows;
    ModuleMatrix matrix(width, rows);
    for (int row = 0; row < rows; ++row) {
        const unsigned char* line =
            symbol->bitmap + static_cast<size_t>(row * linesPerRow + linesPerRow / 2) * width;
        for (int x = 0; x < width; ++x)
            matrix.setDark(x, row, line[x] == '1');
    }
    return matrix;
}

} // namespace

std::optional<ModuleMatrix> EncodeSymbol(std::span<const uint8_t> payload, const SymbolShape& shape,
                                         std::string* why)
{
    // zint reads a length of 0 as "up to the first zero byte".
    if (payload.empty()) {
        *why = "the data file is empty; a PDF417 symbol needs at least one byte";
        return std::nullopt;
    }
    // The shape asked for; then more rows of the same columns; then whatever
    // shape zint finds. Only the last failure is worth reporting.
    const int attempts[][2] = {{shape.columns, shape.rows}, {shape.columns, 0}, {0, 0}};
    for (const auto& [columns, rows] : attempts) {
        if (SymbolPtr symbol = TryEncode(payload, columns, rows, shape.securityLevel, why))
            return ReadModules(symbol.get(), why);
    }
    *why = "cannot encode " + std::to_string(payload.size()) + " bytes at error-correction level " +
           std::to_string(shape.securityLevel) + ": " + *why;
    return std::nullopt;
}

} // namespace pdf417
