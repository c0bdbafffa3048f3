/*
 * Clears what follows the pixels of a row, first the whole spare bytes, then the low bits of the
 * last pixel byte.
 */
#include "reader_rows.h"

#include "pixels.h"

#include <cstring>

namespace pexlo {

void ClearRowPadding(uint8_t* row, int32_t width, int32_t bits, std::size_t rowBytes)
{
    const std::size_t used = PackedBytes(width, bits);
    if (used > rowBytes)
        return;
    std::memset(row + used, 0, rowBytes - used);
    // Ten 1-bit pixels use 2 bytes and leave 6 spare bits, so the last byte is masked with 0xC0.
    const int32_t spareBits = static_cast<int32_t>(used * 8 - static_cast<std::size_t>(width) * static_cast<std::size_t>(bits));
    if (used > 0 && spareBits > 0)
        row[used - 1] = static_cast<uint8_t>(row[used - 1] & (0xFF << spareBits));
}

} // namespace pexlo
