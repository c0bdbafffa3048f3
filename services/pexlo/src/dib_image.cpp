/*
 * Builds packed bitmap blocks from the imaging kit's pictures, and describes a bitmap to the kit
 * by size, resolution and palette, leaving its rows alone. Colours move field by field, so neither
 * side relies on the other's byte order.
 */
#include "dib_image.h"

#include <algorithm>
#include <cstring>

namespace pexlo {

std::vector<RGBQUAD> ToRgbQuads(std::span<const imagekit::Rgb> colors)
{
    std::vector<RGBQUAD> quads;
    quads.reserve(colors.size());
    for (const imagekit::Rgb c : colors)
        quads.push_back(RGBQUAD{c.blue, c.green, c.red, 0});
    return quads;
}

std::vector<imagekit::Rgb> ToKitColors(std::span<const RGBQUAD> colors)
{
    std::vector<imagekit::Rgb> kit;
    kit.reserve(colors.size());
    for (const RGBQUAD c : colors)
        kit.push_back(imagekit::Rgb{c.rgbBlue, c.rgbGreen, c.rgbRed, 0});
    return kit;
}

HGLOBAL DibFromImage(const imagekit::Image& image)
{
    const DibShape shape{image.width(), image.height(), image.bitsPerPixel(), image.xDpi(), image.yDpi()};
    XDibAPI dib;
    if (!dib.Set(CreateDib(shape, ToRgbQuads(image.palette()))))
        return nullptr;
    // The shorter row length bounds the copy, so neither row is overrun. GetLine counts from the
    // top, which puts the rows bottom-up in the block.
    const std::size_t bytes = std::min<std::size_t>(image.stride(), dib.GetByteWidth());
    for (int32_t y = 0; y < image.height(); ++y)
        std::memcpy(dib.GetLine(y), image.row(y).data(), bytes);
    // Get empties dib, so its destructor does not free the block handed to the caller.
    return dib.Get();
}

imagekit::ImageHeader ImageHeaderOf(const XDibAPI& dib)
{
    imagekit::ImageHeader header;
    header.width = dib.GetWidth();
    header.height = dib.GetHeight();
    header.bitsPerPixel = dib.GetBitsPerPixel();
    header.xDpi = dib.GetXResolution();
    header.yDpi = dib.GetYResolution();
    header.palette = ToKitColors(dib.GetColors());
    return header;
}

} // namespace pexlo
