#pragma once
// Tables over byte values for the 1-bit workers, made by the compiler.

#include <array>
#include <bit>
#include <cstdint>

// Set bits of each byte value.
inline constexpr std::array<uint8_t, 256> kBitCount = [] {
    std::array<uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v)
        table[v] = static_cast<uint8_t>(std::popcount(v));
    return table;
}();

// Row v: in columns k = 0..7 the set bits among the k + 1 leftmost (most
// significant) bits of v, in columns 8..15 the set bits of v. The first
// eight columns are the running counts of a byte's pixels, the last eight
// what the byte adds to the count, ready to be added eight at a time.
inline constexpr std::array<std::array<uint8_t, 16>, 256> kPrefixCount = [] {
    std::array<std::array<uint8_t, 16>, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned running = 0;
        for (int k = 0; k < 8; ++k) {
            running += (v >> (7 - k)) & 1u;
            table[v][k] = static_cast<uint8_t>(running);
        }
        for (int k = 8; k < 16; ++k)
            table[v][k] = static_cast<uint8_t>(std::popcount(v));
    }
    return table;
}();

// Each byte value with its bit order reversed.
inline constexpr std::array<uint8_t, 256> kReversedBits = [] {
    std::array<uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned r = 0;
        for (int k = 0; k < 8; ++k)
            r |= ((v >> k) & 1u) << (7 - k);
        table[v] = static_cast<uint8_t>(r);
    }
    return table;
}();
