#pragma once
// Fixed-width words of the base library's records and files.

#include <cstdint>

using Word8 = std::uint8_t;
using Word16 = std::uint16_t;
using Word32 = std::uint32_t;
