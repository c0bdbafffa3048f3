#pragma once
// A checked reading of a device-independent bitmap as GDI takes it: a
// BITMAPINFOHEADER (40 bytes or a longer version) or a 12-byte
// BITMAPCOREHEADER, its colour table, and rows of bits padded to 4 bytes,
// bottom-up when the height is positive, top-down when it is negative.
// Uncompressed bitmaps of 1, 4, 8, 16 (5-5-5), 24 and 32 bits are read.

#include "gdi/gdi_types.h"
#include "gdi_export.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace gdi {

struct DibView {
    int32_t width = 0;
    int32_t height = 0;          // rows, always positive
    bool topDown = false;        // first row in memory is the top one
    uint16_t bitCount = 0;
    uint32_t stride = 0;         // bytes per row
    const uint8_t* colors = nullptr;
    uint32_t colorCount = 0;     // entries in the colour table
    bool coreColors = false;     // 3-byte entries of the 12-byte header
    const uint8_t* bits = nullptr;  // scan line firstScan
    uint32_t firstScan = 0;      // scan lines count from the first row in memory
    uint32_t scanCount = 0;

    // Colour-table entry; an index past the table reads black.
    RGBQUAD color(uint32_t index) const;

    // The bytes of a row counted from the top of the picture; null when that
    // row is not among the scan lines given.
    const uint8_t* row(int32_t fromTop) const;
};

// Reads a header and bits as SetDIBitsToDevice and StretchDIBits receive
// them: bits holds scanCount scan lines starting at firstScan. The memory
// behind the pointers is the caller's promise, as under Windows; the header
// values themselves are checked. Nothing for a bad or unsupported header.
GDI_EXPORT std::optional<DibView> DescribeDib(const BITMAPINFO* info, const void* bits,
                                              uint32_t firstScan, uint32_t scanCount);

// Reads a packed bitmap (header, colour table, bits in one block of the given
// size), as a global memory block holds it. Nothing when the block is too
// short for what its header declares.
GDI_EXPORT std::optional<DibView> DescribePackedDib(const void* block, size_t size);

} // namespace gdi
