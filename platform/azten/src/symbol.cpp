#include "symbol.h"

#include <zint.h>

#include <algorithm>

namespace azten {

namespace {

// zint's size option: 1-4 compact layers, 5-36 full-range layers 1-32.
constexpr int kFirstFullRangeSize = 5;

// The ECI of Windows-1251, the engine's text.
constexpr int kWindows1251Eci = 22;

// Without an ECI a reader takes the bytes as ISO 8859-1, so the engine's
// letters would read as others; ASCII alone reads the same either way and
// goes without one, its symbols as they always were. (std::ranges::any_of
// would be a unique symbol here, which keeps the library from unloading.)
int EciFor(std::span<const uint8_t> payload)
{
    return std::any_of(payload.begin(), payload.end(), [](uint8_t b) { return b >= 0x80; }) ? kWindows1251Eci : 0;
}

std::optional<ModuleGrid> EncodeAt(std::span<const uint8_t> payload, int errorCorrection, int size,
                                   std::string* why)
{
    const zint_modules::SymbolRequest request{BARCODE_AZTEC, size == 0 && errorCorrection != 0 ? errorCorrection : -1,
                                              size, 0, EciFor(payload)};
    const zint_modules::SymbolPtr symbol = zint_modules::EncodeBytes(payload, request, why);
    if (!symbol)
        return std::nullopt;
    std::optional<ModuleGrid> grid = zint_modules::ReadModules(symbol.get(), why);
    if (grid && grid->width() != grid->rows()) {
        *why = "zint drew a raster of unexpected size";
        return std::nullopt;
    }
    return grid;
}

int CodewordBits(int layers) { return layers <= 2 ? 6 : layers <= 8 ? 8 : layers <= 22 ? 10 : 12; }

int CompactCodewords(int layers) { return (88 + 16 * layers) * layers / CodewordBits(layers); }

int FullRangeCodewords(int layers) { return (112 + 16 * layers) * layers / CodewordBits(layers); }

} // namespace

bool IsCompact(const ModuleGrid& grid)
{
    if (grid.width() < 19)
        return true; // 15 modules: only a compact symbol is that small
    const int centre = grid.width() / 2;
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
    const int layers = FullRangeLayersFor(CompactLayers(grid->width()));
    return EncodeAt(payload, 0, kFirstFullRangeSize - 1 + layers, why);
}

} // namespace azten
