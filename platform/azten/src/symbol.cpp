#include "symbol.h"

#include <zint.h>

#include <memory>

namespace azten {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

// zint's size option: 1-4 compact layers, 5-36 full-range layers 1-32.
constexpr int kFirstFullRangeSize = 5;

// One zint run. Every warning counts as a failure: an ECI that zint inserted
// would change the bytes a reader returns (binary input never asks for one;
// this guards it).
SymbolPtr TryEncode(std::span<const uint8_t> payload, int errorCorrection, int size, std::string* why)
{
    SymbolPtr symbol(ZBarcode_Create());
    if (!symbol) {
        *why = "zint could not allocate a symbol";
        return nullptr;
    }
    symbol->symbology = BARCODE_AZTEC;
    symbol->input_mode = DATA_MODE;
    symbol->eci = 0;
    symbol->option_1 = size == 0 && errorCorrection != 0 ? errorCorrection : -1;
    symbol->option_2 = size;
    symbol->warn_level = WARN_FAIL_ALL;
    if (ZBarcode_Encode(symbol.get(), payload.data(), static_cast<int>(payload.size())) != 0) {
        *why = std::string("zint: ") + symbol->errtxt;
        return nullptr;
    }
    return symbol;
}

// The modules are read from zint's raster output, its public view of them:
// one pixel per module, as the characters '0' and '1'.
std::optional<ModuleGrid> ReadModules(zint_symbol* symbol, std::string* why)
{
    symbol->scale = 0.5f; // zint draws 2 x scale pixels per module
    symbol->output_options |= OUT_BUFFER_INTERMEDIATE;
    if (ZBarcode_Buffer(symbol, 0) >= ZINT_ERROR) {
        *why = std::string("zint: ") + symbol->errtxt;
        return std::nullopt;
    }
    const int size = symbol->width;
    if (size <= 0 || symbol->rows != size || symbol->bitmap_width != size || symbol->bitmap_height != size) {
        *why = "zint drew a raster of unexpected size";
        return std::nullopt;
    }
    ModuleGrid grid(size);
    for (int y = 0; y < size; ++y) {
        const unsigned char* line = symbol->bitmap + static_cast<size_t>(y) * size;
        for (int x = 0; x < size; ++x)
            grid.setDark(x, y, line[x] == '1');
    }
    return grid;
}

std::optional<ModuleGrid> EncodeAt(std::span<const uint8_t> payload, int errorCorrection, int size,
                                   std::string* why)
{
    SymbolPtr symbol = TryEncode(payload, errorCorrection, size, why);
    if (!symbol)
        return std::nullopt;
    return ReadModules(symbol.get(), why);
}

int CodewordBits(int layers) { return layers <= 2 ? 6 : layers <= 8 ? 8 : layers <= 22 ? 10 : 12; }

int CompactCodewords(int layers) { return (88 + 16 * layers) * layers / CodewordBits(layers); }

int FullRangeCodewords(int layers) { return (112 + 16 * layers) * layers / CodewordBits(layers); }

} // namespace

bool IsCompact(const ModuleGrid& grid)
{
    if (grid.size() < 19)
        return true; // 15 modules: only a compact symbol is that small
    const int centre = grid.size() / 2;
    return grid.dark(centre - 5, centre - 5);
}

int CompactLayers(int size) { return (size - 11) / 4; }

int FullRangeLayersFor(int compactLayers)
{
    int layers = 1;
    while (layers < 32 && FullRangeCodewords(layers) < CompactCodewords(compactLayers))
        ++layers;
    return layers;
}

std::optional<ModuleGrid> EncodeSymbol(std::span<const uint8_t> payload, const SymbolOptions& options,
                                       std::string* why)
{
    // zint reads a length of 0 as "up to the first zero byte".
    if (payload.empty()) {
        *why = "no data: an Aztec symbol needs at least one byte";
        return std::nullopt;
    }
    if (options.layers != 0)
        return EncodeAt(payload, 0, kFirstFullRangeSize - 1 + options.layers, why);

    std::optional<ModuleGrid> grid = EncodeAt(payload, options.errorCorrection, 0, why);
    if (!grid || !options.fullRange || !IsCompact(*grid))
        return grid;
    // zint picks a compact symbol whenever the data fits one; the same
    // codewords and more fit the full-range size found here.
    const int layers = FullRangeLayersFor(CompactLayers(grid->size()));
    return EncodeAt(payload, 0, kFirstFullRangeSize - 1 + layers, why);
}

} // namespace azten
