#pragma once
// A run of pixels within a 1-bit row as byte masks, to count or test its
// pixels a byte at a time.

#include <cstddef>
#include <cstdint>

#include "analysis/bit_tables.h"

// The pixels c .. e - 1 of a row, counted from bit 7 of its first byte: the
// bits of byte `byte` under `first`, `span` - 1 whole bytes after it, and the
// bits of byte `byte` + `span` under `last` (not read when last is 0).
struct BitCell {
    size_t byte = 0;
    uint8_t first = 0;
    uint8_t last = 0;
    size_t span = 0;

    BitCell() = default;
    BitCell(int c, int e)
        : byte(static_cast<size_t>(c / 8)), first(static_cast<uint8_t>(255u >> (c % 8))),
          last(static_cast<uint8_t>(255u << (8 - e % 8))), span(static_cast<size_t>(e / 8 - c / 8))
    {
        if (e % 8 == 0)
            last = 0;
        if (span == 0) {
            first &= last;
            last = 0;
        }
    }

    uint32_t Whites(const uint8_t* row) const
    {
        uint32_t count = kBitCount[row[byte] & first];
        for (size_t k = 1; k < span; ++k)
            count += kBitCount[row[byte + k]];
        if (last)
            count += kBitCount[row[byte + span] & last];
        return count;
    }

    bool AllWhite(const uint8_t* row) const
    {
        if ((row[byte] & first) != first)
            return false;
        for (size_t k = 1; k < span; ++k)
            if (row[byte + k] != 0xFF)
                return false;
        return !last || (row[byte + span] & last) == last;
    }

    bool AnyWhite(const uint8_t* row) const
    {
        if (row[byte] & first)
            return true;
        for (size_t k = 1; k < span; ++k)
            if (row[byte + k])
                return true;
        return last && (row[byte + span] & last);
    }
};
