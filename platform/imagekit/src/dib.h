#pragma once
// Decoding and encoding a device-independent bitmap: the info header, its
// colour table or bit masks, and the pixel rows (uncompressed, RLE8, RLE4).
// BMP files, packed DIBs and the bitmaps other containers carry all come here.

#include "bytes.h"
#include "codec.h"

#include <imagekit/image.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace imagekit::detail {

struct DibLayout {
    int32_t width = 0;
    int32_t height = 0; // always positive
    bool topDown = false;
    int bits = 0;       // as stored: 1, 2, 4, 8, 16, 24, 32
    uint32_t compression = 0;
    uint32_t masks[3] = {0, 0, 0}; // red, green, blue for 16 and 32 bits
    std::vector<Rgb> colours;      // the stored colour table
    uint16_t xDpi = 0;
    uint16_t yDpi = 0;
    std::size_t pixelOffset = 0;   // within the data given to parseDib
};

// `data` starts at the info header. `offBits` is the file header's offset of
// the pixels relative to the same start, when there is a file header.
Result<DibLayout> parseDib(Bytes data, std::optional<uint32_t> offBits, const char* module);

PageHeader dibPageHeader(const DibLayout& layout, FormatNumber plainFormat);
Result<Image> decodeDib(Bytes data, const DibLayout& layout, const Limits& limits, const char* module,
                        PixelStore* store = nullptr);

// The info header, colour table and rows of `image`, bottom row first;
// `rle` chooses RLE8 for 8-bit and RLE4 for 4-bit images.
Result<std::vector<uint8_t>> encodeDib(const Image& image, bool rle, const char* module);

} // namespace imagekit::detail
