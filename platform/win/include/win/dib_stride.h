#pragma once
// The row length of a device-independent bitmap, apart from the other DIB
// records, so that the imaging kit shares it without taking the Windows names.

#include <cstdint>

// Bytes of one row of `width` pixels at `bitCount` bits: the packed pixels
// padded to a multiple of 4 bytes. Unsigned 64-bit, so that no caller's
// width can overflow before its own size check.
constexpr uint64_t DibStride(uint64_t width, uint64_t bitCount) { return (width * bitCount + 31) / 32 * 4; }
