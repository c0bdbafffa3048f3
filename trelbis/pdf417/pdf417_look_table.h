#pragma once
// The pattern look-up file "LookTbl0.417": 3 x 32768 entries of 8 bytes,
// indexed by cluster index x 32768 + the 15-bit pattern of modules 2 to 16
// (module 2 in bit 14, bar = 1). An entry holds codeword + 1 as a
// little-endian int16 and six zero bytes; every other entry is zero.

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int kLookTableEntries = 3 * 32768;
inline constexpr int kLookTableBytes = kLookTableEntries * 8;

// The 15-bit pattern of eight module widths, or -1 when they do not add up
// to 17 or a width lies outside 1..6.
int WidthsToPattern(const int widths[8]);

std::vector<unsigned char> BuildLookTable();
