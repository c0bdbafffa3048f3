#pragma once
// What the file offers of a page: the negotiation record filled from the
// kit's page header, the page's colour table and the kind of its palette.

#include <cstdint>

#include "grulen/image_transfer.h"
#include "imagekit/image.h"

namespace nimbet {

enum PaletteKind : int {
    PK_BLACKWHITE = 0,
    PK_COLOURS16 = 1,
    PK_COLOURS256 = 2,
    PK_GREY = 3,
    PK_TRUECOLOUR = 4,
    PK_UNSUPPORTED = 5,
};

struct PageDescription {
    imagekit::ImageHeader header; // as the kit gave it
    tagImgInfo info{};            // the description; colorTable is set when offered
    RGBQUAD table[256]{};
    PaletteKind kind = PK_UNSUPPORTED;
};

// Describes a page from its kit header. False for a depth the kit does not
// give or a page larger than the record's 16-bit fields can state.
bool describePage(const imagekit::ImageHeader& header, PageDescription& page);

// Bytes of a line of width pixels at bitsPerPixel, padded as alignment says.
uint32_t alignedLineBytes(uint32_t width, uint32_t bitsPerPixel, uint8_t alignment);

} // namespace nimbet
