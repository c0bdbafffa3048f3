#pragma once
// Rows as the IImxs reader hands them out: 1-bit rows with 0 for the darker
// colour, and nothing but zero bits after the last pixel.

#include <cstddef>
#include <cstdint>

namespace pexlo {

// Zeroes the bits of `row` (rowBytes long) after its `width` pixels.
void ClearRowPadding(uint8_t* row, int32_t width, int32_t bits, std::size_t rowBytes);

} // namespace pexlo
