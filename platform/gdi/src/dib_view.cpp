#include "gdi/dib_view.h"

#include "bit_depth.h"
#include "win/dib_stride.h"

#include <algorithm>
#include <cstring>

namespace gdi {
namespace {

// Wider or taller bitmaps are refused: no form picture comes near, and the
// limit keeps every size computation far from overflow.
constexpr int64_t kMaxSide = 1 << 16;
constexpr int64_t kMaxBytes = int64_t(1) << 31;
// The fifth version of the info header; longer sizes are not headers.
constexpr uint32_t kLongestInfoHeader = 124;

struct Header {
    uint32_t size = 0;
    int64_t width = 0;
    int64_t height = 0;
    uint32_t planes = 0;
    uint32_t bitCount = 0;
    uint32_t compression = BI_RGB;
    uint32_t colorsUsed = 0;
};

// The header alone, from a block of at least `available` bytes.
std::optional<Header> readHeader(const uint8_t* block, size_t available)
{
    Header header;
    if (available < sizeof(uint32_t))
        return std::nullopt;
    std::memcpy(&header.size, block, sizeof(uint32_t));
    if (header.size == sizeof(BITMAPCOREHEADER)) {
        if (available < sizeof(BITMAPCOREHEADER))
            return std::nullopt;
        BITMAPCOREHEADER core;
        std::memcpy(&core, block, sizeof core);
        header.width = core.bcWidth;
        header.height = core.bcHeight;
        header.planes = core.bcPlanes;
        header.bitCount = core.bcBitCount;
        return header;
    }
    if (header.size < sizeof(BITMAPINFOHEADER) || header.size > kLongestInfoHeader
        || available < sizeof(BITMAPINFOHEADER))
        return std::nullopt;
    BITMAPINFOHEADER info;
    std::memcpy(&info, block, sizeof info);
    header.width = info.biWidth;
    header.height = info.biHeight;
    header.planes = info.biPlanes;
    header.bitCount = info.biBitCount;
    header.compression = info.biCompression;
    header.colorsUsed = info.biClrUsed;
    return header;
}

// Everything but the pointers to the bits; the colour table follows the header.
std::optional<DibView> describeHeader(const uint8_t* block, size_t available)
{
    const std::optional<Header> header = readHeader(block, available);
    if (!header || header->planes != 1 || !supportedDepth(header->bitCount)
        || header->compression != BI_RGB || header->width <= 0 || header->width > kMaxSide
        || header->height == 0 || header->height > kMaxSide || header->height < -kMaxSide)
        return std::nullopt;
    const bool core = header->size == sizeof(BITMAPCOREHEADER);
    if (core && header->height < 0)
        return std::nullopt;

    DibView view;
    view.width = static_cast<int32_t>(header->width);
    view.height = static_cast<int32_t>(header->height < 0 ? -header->height : header->height);
    view.topDown = header->height < 0;
    view.bitCount = static_cast<uint16_t>(header->bitCount);
    view.stride = static_cast<uint32_t>(DibStride(static_cast<uint64_t>(header->width), header->bitCount));
    view.coreColors = core;
    if (header->bitCount <= 8) {
        const uint32_t full = 1u << header->bitCount;
        view.colorCount = header->colorsUsed != 0 && header->colorsUsed < full ? header->colorsUsed : full;
    } else {
        // A table beside true-colour bits is a hint for palette devices; the
        // bits still come after it.
        view.colorCount = header->colorsUsed <= 256 ? header->colorsUsed : 0;
        if (header->colorsUsed > 256)
            return std::nullopt;
    }
    view.colors = block + header->size;
    return view;
}

size_t colorTableBytes(const DibView& view)
{
    return size_t(view.colorCount) * (view.coreColors ? sizeof(RGBTRIPLE) : sizeof(RGBQUAD));
}

} // namespace

RGBQUAD DibView::color(uint32_t index) const
{
    RGBQUAD quad{0, 0, 0, 0};
    if (index >= colorCount || !colors)
        return quad;
    const uint8_t* entry = colors + size_t(index) * (coreColors ? 3 : 4);
    quad.rgbBlue = entry[0];
    quad.rgbGreen = entry[1];
    quad.rgbRed = entry[2];
    return quad;
}

const uint8_t* DibView::row(int32_t fromTop) const
{
    if (fromTop < 0 || fromTop >= height || !bits)
        return nullptr;
    const uint32_t scan = topDown ? uint32_t(fromTop) : uint32_t(height - 1 - fromTop);
    if (scan < firstScan || scan - firstScan >= scanCount)
        return nullptr;
    return bits + size_t(scan - firstScan) * stride;
}

std::optional<DibView> DescribeDib(const BITMAPINFO* info, const void* bits, uint32_t firstScan,
                                   uint32_t scanCount)
{
    if (!info || !bits)
        return std::nullopt;
    // The caller vouches for a whole header; its size field says how long.
    std::optional<DibView> view = describeHeader(reinterpret_cast<const uint8_t*>(info), SIZE_MAX);
    if (!view || firstScan >= uint32_t(view->height))
        return std::nullopt;
    view->bits = static_cast<const uint8_t*>(bits);
    view->firstScan = firstScan;
    view->scanCount = std::min<uint32_t>(scanCount, uint32_t(view->height) - firstScan);
    if (view->scanCount == 0)
        return std::nullopt;
    return view;
}

std::optional<DibView> DescribePackedDib(const void* block, size_t size)
{
    if (!block)
        return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(block);
    std::optional<DibView> view = describeHeader(bytes, size);
    if (!view)
        return std::nullopt;
    const size_t headerBytes = static_cast<size_t>(view->colors - bytes);
    const uint64_t bitsOffset = uint64_t(headerBytes) + colorTableBytes(*view);
    const uint64_t bitsBytes = uint64_t(view->stride) * uint64_t(view->height);
    if (bitsBytes > uint64_t(kMaxBytes) || bitsOffset + bitsBytes > size)
        return std::nullopt;
    view->bits = bytes + bitsOffset;
    view->firstScan = 0;
    view->scanCount = uint32_t(view->height);
    return view;
}

} // namespace gdi
