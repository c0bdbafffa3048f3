#pragma once
// The codecs behind the public calls. Each format is one Codec record; the
// public functions find the codec by content (reading) or by kit number
// (writing) and never look at a file name.

#include "bytes.h"

#include <imagekit/error.h>
#include <imagekit/format.h>
#include <imagekit/image.h>

#include <cstdint>
#include <span>
#include <vector>

namespace imagekit::detail {

struct PageHeader {
    ImageHeader image;
    FormatNumber encoding = format::None; // the write format matching the page's coding
};

// Where a page lies in its file, as the codec's walk over the pages found
// it, so that reading a page does not walk every page before it again: its
// own data (a TIFF directory, a GIF image descriptor, a DCX page) begins at
// `start`, and the next page's at `next` (0 for the last page). A start of 0
// is a page the walk could not place: the codec finds it by its number.
struct PagePlace {
    int number = 0;
    uint64_t start = 0;
    uint64_t next = 0;
};

struct Codec {
    FormatNumber format; // kit number, subtype 0
    const char* module;  // for errors: "bmp", "tiff" ...
    bool (*matches)(Bytes data);
    // Where each page starts, in page order; nullptr: the format holds one page.
    Result<std::vector<uint64_t>> (*pages)(Bytes data, const Limits& limits);
    // The page is known to exist when these are called.
    Result<PageHeader> (*header)(Bytes data, const PagePlace& page, const Limits& limits);
    // With a store the page is decoded into it (see PixelStore).
    Result<Image> (*decode)(Bytes data, const PagePlace& page, const Limits& limits, PixelStore* store);
    // nullptr: read only. The subtype is one of writeSubtypes.
    Result<std::vector<uint8_t>> (*encode)(const Image& image, uint16_t subtype);
    std::span<const uint16_t> writeSubtypes;
};

// In the order identification tries them: strong signatures first.
std::span<const Codec* const> allCodecs();
const Codec* codecForKitNumber(uint16_t kitNumber);
const Codec* codecForContent(Bytes data);

extern const Codec bmpCodec;
extern const Codec dibCodec;
extern const Codec pcxCodec;
extern const Codec dcxCodec;
extern const Codec tgaCodec;
extern const Codec tiffCodec;
extern const Codec jpegCodec;
extern const Codec pngCodec;
extern const Codec gifCodec;

} // namespace imagekit::detail
