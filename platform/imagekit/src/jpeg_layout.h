#pragma once
// What a JPEG file holds before libjpeg decodes it: the frame and the scans
// that follow it, with the bytes of coded data each scan carries. libjpeg
// gives a block that a scan's data never reaches the value 0 and goes on, so
// a few hundred bytes declaring an A0 page, or a thousand scans over one,
// would cost the full page and every scan over every block. The page is
// checked against this layout before anything is allocated for it.

#include "bytes.h"

#include <imagekit/error.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imagekit::detail {

struct JpegLayout {
    struct Component {
        uint8_t id = 0;
        int h = 1, v = 1; // sampling factors
    };
    struct Scan {
        std::vector<std::size_t> components; // indexes into `components`
        int ss = 0, se = 63, ah = 0, al = 0;
        uint64_t codedBytes = 0; // entropy-coded bytes up to the next marker
    };

    uint8_t frameMarker = 0; // 0: no frame seen
    uint32_t width = 0, height = 0;
    std::vector<Component> components;
    std::vector<Scan> scans;
};

// The frame and scans of `data` as far as its markers can be followed.
JpegLayout readJpegLayout(Bytes data);

// Truncated when a scan's coded bytes are fewer than the least its blocks
// take, or a component has no scan that gives its blocks their first value;
// TooLarge when the scans' work, or an arithmetic-coded page's memory, is
// out of proportion to the file's bytes.
Status checkJpegLayout(const JpegLayout& layout, uint64_t fileBytes, uint64_t pageBytes, const char* module);

} // namespace imagekit::detail
