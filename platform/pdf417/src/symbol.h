#pragma once
// A PDF417 symbol as a grid of modules, made by zint.

#include "request.h"

#include <zint_modules/zint_modules.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pdf417 {

// rows x width modules, top row first; true is a dark module (a bar).
using zint_modules::ModuleMatrix;

// The symbol of exactly these bytes: in the shape asked for, else with more
// rows of the same columns, else in the shape zint chooses; or nothing and
// the reason in *why. An empty payload is refused: zint makes no symbol
// without data.
std::optional<ModuleMatrix> EncodeSymbol(std::span<const uint8_t> payload, const SymbolShape& shape,
                                         std::string* why);

} // namespace pdf417
