#pragma once
// The fixed layout of every bitmap the library holds (see xdib_api.h), and
// the resolution units of its header.

#include <pexlo/xdib_api.h>

#include <cstddef>
#include <cstdint>

namespace pexlo {

inline constexpr std::size_t kDibHeaderBytes = sizeof(BITMAPINFOHEADER);

// Header, palette and rows of a bitmap of that shape.
std::size_t DibBlockBytes(const DibShape& shape);

// True when `block` (of `size` bytes) holds a bitmap of the library's own
// layout, allowing the two fields Windows lets a writer leave at 0
// (biClrUsed and biSizeImage), which are then filled in.
bool NormalizeDibHeader(uint8_t* block, std::size_t size);

} // namespace pexlo
