/*
 * Turns the caller's raw record into values the encoder can rely on, refusing anything out of
 * range with a reason instead of clamping it.
 */
#include "options.h"

namespace azten {

std::optional<SymbolOptions> ReadOptions(const tagAztecEncodeParm& parm, std::string* why)
{
    if (parm.errorCorrection < 0 || parm.errorCorrection > 4) {
        *why = "error-correction level " + std::to_string(parm.errorCorrection) + " is not 0-4";
        return std::nullopt;
    }
    if (parm.layers < 0 || parm.layers > AZTEN_MAX_LAYERS) {
        *why = "layer count " + std::to_string(parm.layers) + " is not 0-32";
        return std::nullopt;
    }
    if (parm.fullRange != 0 && parm.fullRange != 1) {
        *why = "full-range option " + std::to_string(parm.fullRange) + " is not 0 or 1";
        return std::nullopt;
    }
    return SymbolOptions{parm.errorCorrection, parm.layers, parm.fullRange == 1};
}

std::optional<std::span<const uint8_t>> ReadPayload(const tagAztecEncodeParm& parm, std::string* why)
{
    // The length is signed: a negative one would become a huge size in the cast below.
    if (!parm.text || parm.length <= 0) {
        *why = "no data to encode";
        return std::nullopt;
    }
    // The span borrows the caller's buffer, which must stay valid and unchanged until encoding
    // ends.
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(parm.text), static_cast<size_t>(parm.length));
}

} // namespace azten
