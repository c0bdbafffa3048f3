#pragma once
// Reading the caller's parameter record into checked options.

#include "azten/azten.h"
#include "symbol.h"

#include <optional>
#include <span>
#include <string>

namespace azten {

// The options of the record, or nothing and the reason in *why.
std::optional<SymbolOptions> ReadOptions(const tagAztecEncodeParm& parm, std::string* why);

// The data bytes of the record, or nothing and the reason in *why.
std::optional<std::span<const uint8_t>> ReadPayload(const tagAztecEncodeParm& parm, std::string* why);

} // namespace azten
