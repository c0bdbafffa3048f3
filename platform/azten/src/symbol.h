#pragma once
// An Aztec symbol as a square grid of modules, made by zint.

#include <zint_modules/zint_modules.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace azten {

// size x size modules: width() == rows().
using ModuleGrid = zint_modules::ModuleMatrix;

// The options of the parameter record, already checked.
struct SymbolOptions {
    int errorCorrection = 0; // 1-4, 0 for the default
    int layers = 0;          // 0 for as few as needed, else full-range layers
    bool fullRange = true;
};

// The symbol of exactly these bytes, under ECI 22 (Windows-1251) when one
// of them is 0x80 or above, or nothing and the reason in *why.
std::optional<ModuleGrid> EncodeSymbol(std::span<const uint8_t> payload, const SymbolOptions& options,
                                       std::string* why);

// A compact symbol's bull's-eye has two rings fewer than a full-range one,
// so the module five rings out from the centre, on its top-left corner, is
// the dark orientation mark of a compact symbol and the light ring of a
// full-range one.
bool IsCompact(const ModuleGrid& grid);

// Data layers of a compact symbol (15, 19, 23 or 27 modules wide).
int CompactLayers(int size);

// The fewest full-range layers with at least as many codewords as a compact
// symbol of compactLayers layers has, so that re-encoding the same data at
// that size keeps at least its error correction.
int FullRangeLayersFor(int compactLayers);

} // namespace azten
