#include "symbol.h"

#include <zint.h>

namespace pdf417 {

std::optional<ModuleMatrix> EncodeSymbol(std::span<const uint8_t> payload, const SymbolShape& shape,
                                         std::string* why)
{
    // zint reads a length of 0 as "up to the first zero byte".
    if (payload.empty()) {
        *why = "the data file is empty; a PDF417 symbol needs at least one byte";
        return std::nullopt;
    }
    // The shape asked for; then more rows of the same columns; then whatever
    // shape zint finds (zint refuses a shape it would have to change). Only
    // the last failure is worth reporting.
    const int attempts[][2] = {{shape.columns, shape.rows}, {shape.columns, 0}, {0, 0}};
    for (const auto& [columns, rows] : attempts) {
        const zint_modules::SymbolRequest request{BARCODE_PDF417, shape.securityLevel, columns, rows};
        if (const zint_modules::SymbolPtr symbol = zint_modules::EncodeBytes(payload, request, why))
            return zint_modules::ReadModules(symbol.get(), why);
    }
    *why = "cannot encode " + std::to_string(payload.size()) + " bytes at error-correction level " +
           std::to_string(shape.securityLevel) + ": " + *why;
    return std::nullopt;
}

} // namespace pdf417
