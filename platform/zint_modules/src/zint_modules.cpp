/*
 * Encodes bytes into a zint symbol and reads its modules back as a matrix, one cell per module
 * across and one per symbol row down. EncodeBytes runs first; ReadModules then draws that symbol,
 * changing its scale and output options. Both report failure by an empty result and a reason in
 * `why`, which must not be null.
 */
#include "zint_modules/zint_modules.h"

#include <zint.h>

namespace zint_modules {

void SymbolDeleter::operator()(zint_symbol* symbol) const
{
    ZBarcode_Delete(symbol);
}

SymbolPtr EncodeBytes(std::span<const uint8_t> payload, const SymbolRequest& request, std::string* why)
{
    SymbolPtr symbol(ZBarcode_Create());
    if (!symbol) {
        *why = "zint could not allocate a symbol";
        return nullptr;
    }
    symbol->symbology = request.symbology;
    symbol->input_mode = DATA_MODE;
    symbol->eci = request.eci;
    symbol->option_1 = request.option1;
    symbol->option_2 = request.option2;
    symbol->option_3 = request.option3;
    // Turns zint's warnings into errors, so any non-zero result below is a failure.
    symbol->warn_level = WARN_FAIL_ALL;
    if (ZBarcode_Encode(symbol.get(), payload.data(), static_cast<int>(payload.size())) != 0) {
        *why = std::string("zint: ") + symbol->errtxt;
        return nullptr;
    }
    return symbol;
}

std::optional<ModuleMatrix> ReadModules(zint_symbol* symbol, std::string* why)
{
    symbol->scale = 0.5f; // zint draws 2 x scale pixels per module
    symbol->output_options |= OUT_BUFFER_INTERMEDIATE;
    if (ZBarcode_Buffer(symbol, 0) >= ZINT_ERROR) {
        *why = std::string("zint: ") + symbol->errtxt;
        return std::nullopt;
    }
    // The intermediate buffer holds one character, '0' or '1', a pixel.
    const int rows = symbol->rows;
    const int width = symbol->bitmap_width;
    const int lines = symbol->bitmap_height;
    // Equal widths mean one pixel per module, with no margin to skip.
    if (rows <= 0 || width <= 0 || width != symbol->width || lines < rows || lines % rows != 0) {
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

} // namespace zint_modules
