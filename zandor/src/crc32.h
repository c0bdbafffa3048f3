#pragma once
// CRC-32 with the reflected polynomial 0xEDB88320 (the one of Ethernet, PNG
// and zip), from a table of our own: the pack storage links no compression
// library.

#include <cstddef>
#include <cstdint>

namespace zandor {

// Continues a checksum over `size` more bytes; start with 0.
uint32_t Crc32(uint32_t crc, const void* bytes, std::size_t size);

} // namespace zandor
