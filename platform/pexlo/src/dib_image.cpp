#include "dib_image.h"

#include <algorithm>
#include <cstring>

namespace pexlo {

HGLOBAL DibFromImage(const imagekit::Image& image)
{
    const DibShape shape{image.width(), image.height(), image.bitsPerPixel(), image.xDpi(), image.yDpi()};
    std::vector<RGBQUAD> palette;
    for (const imagekit::Rgb c : image.palette())
        palette.push_back(RGBQUAD{c.blue, c.green, c.red, 0});
    XDibAPI dib;
    if (!dib.Set(CreateDib(shape, palette)))
        return nullptr;
    const std::size_t bytes = std::min<std::size_t>(image.stride(), dib.GetByteWidth());
    for (int32_t y = 0; y < image.height(); ++y)
        std::memcpy(dib.GetLine(y), image.row(y).data(), bytes);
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
    for (const RGBQUAD c : dib.GetColors())
        header.palette.push_back(imagekit::Rgb{c.rgbBlue, c.rgbGreen, c.rgbRed, 0});
    return header;
}

} // namespace pexlo
