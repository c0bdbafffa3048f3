#pragma once
// Reading the bytes to encode. The file is read as it stands: no line-end
// translation and no character set conversion. The path goes through the
// engine's standard services, so it may be written the Windows way.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pdf417 {

// The file's bytes, or nothing and the reason in *why: the file cannot be
// opened or read, or it holds more than PDF417_MAX_PAYLOAD bytes (found
// without reading more than one byte past that bound).
std::optional<std::vector<uint8_t>> ReadPayload(const std::string& path, std::string* why);

} // namespace pdf417
