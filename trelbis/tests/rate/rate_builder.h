#pragma once
// Aztec symbols of our own builder for the rate pages, the way a form
// prints them: the builder's own choice of layers and error correction.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rate {

// The full-range symbol of the text as rows of modules, top first (1:
// dark); nothing when the builder makes none (the reason in *why). The
// library is left on its own folder afterwards.
std::optional<std::vector<std::vector<uint8_t>>> BuiltAztec(const std::string& text, std::string* why);

} // namespace rate
