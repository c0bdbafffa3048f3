#include "page_description.h"

#include <algorithm>

#include "grey.h"
#include "nimbet/nimbet.h"
#include "palettes.h"

namespace nimbet {

namespace {

void copyTable(const imagekit::ImageHeader& header, PageDescription& page)
{
    const std::size_t n = std::min<std::size_t>(header.palette.size(), 256);
    for (std::size_t i = 0; i < n; ++i)
        page.table[i] = toQuad(header.palette[i]);
    page.info.colors = uint16_t(n);
}

void describeSamples(tagImgInfo& info, uint8_t samples, uint8_t bits)
{
    info.samples = samples;
    info.bitsPerSample = bits;
}

} // namespace

uint32_t alignedLineBytes(uint32_t width, uint32_t bitsPerPixel, uint8_t alignment)
{
    const uint32_t unit = alignment == ALIGN_DWORD ? 4 : alignment == ALIGN_WORD ? 2 : 1;
    const uint64_t bytes = (uint64_t(width) * bitsPerPixel + 7) / 8;
    return uint32_t((bytes + unit - 1) / unit * unit);
}

bool describePage(const imagekit::ImageHeader& header, PageDescription& page)
{
    page = PageDescription{};
    page.header = header;
    tagImgInfo& info = page.info;
    if (header.width < 1 || header.height < 1 || header.width > UINT16_MAX || header.height > UINT16_MAX ||
        header.stride() > UINT16_MAX)
        return false;
    info.height = uint16_t(header.height);
    info.width = uint16_t(header.width);
    info.bytesPerLine = uint16_t(header.stride());
    info.xResolution = header.xDpi;
    info.yResolution = header.yDpi;
    info.polarity = 1;
    info.version = IMGINFO_VERSION;
    info.planes = 1;
    info.alignment = ALIGN_DWORD;

    switch (header.bitsPerPixel) {
    case 1:
        page.kind = PK_BLACKWHITE;
        describeSamples(info, 1, 1);
        copyTable(header, page);
        info.polarity = header.palette.size() == 2 && greyLevel(header.palette[1]) >= greyLevel(header.palette[0]);
        return true;
    case 4:
        page.kind = PK_COLOURS16;
        describeSamples(info, 1, 4);
        copyTable(header, page);
        info.convFlags = CONV_OFFERED;
        return true;
    case 8:
        describeSamples(info, 1, 8);
        info.convFlags = CONV_OFFERED;
        if (const int ramp = rampDirection(header.palette)) {
            page.kind = PK_GREY;
            info.polarity = ramp > 0;
            return true;
        }
        page.kind = PK_COLOURS256;
        copyTable(header, page);
        return true;
    case 24:
        page.kind = PK_TRUECOLOUR;
        describeSamples(info, 3, 8);
        info.convFlags = CONV_OFFERED;
        return true;
    default:
        page.kind = PK_UNSUPPORTED;
        return false;
    }
}

} // namespace nimbet
