#pragma once
// Drawing a module grid as a packed 1-bit DIB at the device's pixel sizes.

#include "request.h"
#include "symbol.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pdf417 {

// The quiet zone PDF417 asks for at the least: two modules on every side.
inline constexpr int kQuietModules = 2;

// Beyond this a bitmap is a mistake in the record, not a barcode.
inline constexpr size_t kMaxDibBytes = size_t{64} << 20;

struct DibGeometry {
    int32_t width = 0;      // pixels, quiet zones included
    int32_t height = 0;
    uint32_t lineBytes = 0; // each line padded to 4 bytes
    size_t blockBytes = 0;  // header, two colour entries and the bits
};

// The bitmap size for this grid and these module sizes, or nothing and the
// reason in *why when it exceeds kMaxDibBytes.
std::optional<DibGeometry> MeasureDib(const ModuleMatrix& matrix, const ModuleSize& module, std::string* why);

// Writes header, colour table (0 black, 1 white) and bits, bottom-up, into
// block, which holds geometry.blockBytes bytes.
void PaintDib(const ModuleMatrix& matrix, const Request& request, const DibGeometry& geometry, uint8_t* block);

} // namespace pdf417
