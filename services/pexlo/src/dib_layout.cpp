/*
 * Decides which bitmap shapes are allowed, builds blank blocks in the library's one packed layout,
 * and recognises blocks that already have it. Building and recognising both pass the shape check
 * before they compute sizes, because the row and block arithmetic relies on its limits. No state
 * is kept between calls.
 */
#include "dib_layout.h"

#include <imagekit/image.h>

#include <algorithm>
#include <cstring>

namespace pexlo {

bool DibShapeAllowed(const DibShape& shape)
{
    const imagekit::Limits limits;
    const int32_t bits = shape.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return false;
    if (shape.width < 1 || shape.height < 1 || shape.width > limits.maxWidth || shape.height > limits.maxHeight)
        return false;
    // Both sides are known to be positive here, so the casts to unsigned cannot wrap, and the
    // 64-bit product cannot overflow.
    if (static_cast<uint64_t>(shape.width) * static_cast<uint64_t>(shape.height) > limits.maxPixels)
        return false;
    return uint64_t{DibRowBytes(shape.width, bits)} * static_cast<uint64_t>(shape.height) <= limits.maxImageBytes;
}

std::size_t DibBlockBytes(const DibShape& shape)
{
    // For example, 10 by 2 pixels at 1 bit take 40 header bytes, 2 palette entries of 4 bytes and
    // 2 rows of 4 bytes: 56.
    return kDibHeaderBytes + DibColorCount(shape.bitsPerPixel) * sizeof(RGBQUAD) +
           std::size_t{DibRowBytes(shape.width, shape.bitsPerPixel)} * static_cast<std::size_t>(shape.height);
}

HGLOBAL CreateDib(const DibShape& shape, std::span<const RGBQUAD> palette)
{
    if (!DibShapeAllowed(shape))
        return nullptr;
    const uint32_t colors = DibColorCount(shape.bitsPerPixel);
    const uint32_t rowBytes = DibRowBytes(shape.width, shape.bitsPerPixel);
    // GHND zeroes the memory, which is what leaves the pixels 0 and palette entries that were not
    // given black.
    HGLOBAL block = GlobalAlloc(GHND, DibBlockBytes(shape));
    if (!block)
        return nullptr;
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    BITMAPINFOHEADER header{};
    header.biSize = kDibHeaderBytes;
    header.biWidth = shape.width;
    header.biHeight = shape.height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(shape.bitsPerPixel);
    header.biCompression = BI_RGB;
    header.biSizeImage = rowBytes * static_cast<uint32_t>(shape.height);
    header.biXPelsPerMeter = imagekit::pelsPerMeterFromDpi(shape.xDpi);
    header.biYPelsPerMeter = imagekit::pelsPerMeterFromDpi(shape.yDpi);
    header.biClrUsed = colors;
    std::memcpy(data, &header, sizeof header);
    const std::size_t given = std::min<std::size_t>(colors, palette.size());
    if (given > 0)
        std::memcpy(data + kDibHeaderBytes, palette.data(), given * sizeof(RGBQUAD));
    GlobalUnlock(block);
    return block;
}

bool NormalizeDibHeader(uint8_t* block, std::size_t size)
{
    BITMAPINFOHEADER header{};
    if (size < sizeof header)
        return false;
    std::memcpy(&header, block, sizeof header);
    if (header.biSize != kDibHeaderBytes || header.biPlanes != 1 || header.biCompression != BI_RGB)
        return false;
    // A top-down bitmap has a negative height, so the shape check refuses it. The check ignores
    // resolution, hence the zeros.
    const DibShape shape{header.biWidth, header.biHeight, header.biBitCount, 0, 0};
    if (!DibShapeAllowed(shape))
        return false;
    const uint32_t colors = DibColorCount(shape.bitsPerPixel);
    const uint32_t rows = DibRowBytes(shape.width, shape.bitsPerPixel) * static_cast<uint32_t>(shape.height);
    // A biClrUsed of 0 stands for the full palette; a shorter one, such as 16 entries at 8 bits,
    // is refused.
    const bool fullPalette = header.biClrUsed == colors || (header.biClrUsed == 0 && colors != 0);
    if (!fullPalette || (header.biSizeImage != 0 && header.biSizeImage != rows) || size < DibBlockBytes(shape))
        return false;
    // The header is written back only after every check has passed, so a refused block stays
    // unchanged.
    header.biClrUsed = colors;
    header.biSizeImage = rows;
    std::memcpy(block, &header, sizeof header);
    return true;
}

} // namespace pexlo
