/*
 * Converts between dots per inch and pels per metre, builds and tests grey palettes, and creates,
 * copies and addresses the rows of an Image. Pixels lie either in the Image's own zero-filled
 * buffer or in memory handed over by a PixelStore. Both kinds are reached through row(), which
 * hides where the rows are and in which direction they run. Creation checks dimensions, limits and
 * palette before it allocates or asks the store for anything.
 */
#include "kit_error.h"
#include "pixels.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace imagekit {

using detail::makeError;

// Rounds to the nearest and caps at 65535: 11811 pels per metre give 299.9994, so 300. Zero or
// negative input gives 0.
uint16_t dpiFromPelsPerMeter(int64_t pelsPerMeter)
{
    if (pelsPerMeter <= 0)
        return 0;
    return static_cast<uint16_t>(std::min(65535.0, std::round(static_cast<double>(pelsPerMeter) * 0.0254)));
}

int32_t pelsPerMeterFromDpi(uint16_t dpi) { return static_cast<int32_t>(std::lround(dpi / 0.0254)); }

std::vector<Rgb> greyPalette(int bitsPerPixel)
{
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8)
        return {};
    return detail::greyLevels(1 << bitsPerPixel);
}

// Stricter than isGreyPalette: entry i must be exactly level i, so a pixel's index is already its
// grey value.
bool isGreyRamp(std::span<const Rgb> palette)
{
    if (palette.size() != 256)
        return false;
    for (std::size_t i = 0; i < 256; ++i)
        if (palette[i] != rgb(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)))
            return false;
    return true;
}

// The levels may come in any order and number, and an empty palette passes too.
bool isGreyPalette(std::span<const Rgb> palette)
{
    return std::all_of(palette.begin(), palette.end(),
                       [](Rgb c) { return c.red == c.green && c.green == c.blue; });
}

Result<Image> Image::create(int32_t width, int32_t height, int bitsPerPixel, const Limits& limits)
{
    ImageHeader header;
    header.width = width;
    header.height = height;
    header.bitsPerPixel = bitsPerPixel;
    header.palette = greyPalette(bitsPerPixel);
    return create(header, limits);
}

Result<Image> Image::create(const ImageHeader& header, const Limits& limits, PixelStore* store)
{
    if (header.width < 1 || header.height < 1)
        return makeError(ErrorCode::InvalidArgument, "image",
                         "image size " + std::to_string(header.width) + " x " + std::to_string(header.height));
    if (auto size = detail::checkSize(header.width, header.height, header.bitsPerPixel, limits, "image"); !size)
        return size.error();
    // A palette must be full: 4 bits need exactly 16 entries, 24 bits none.
    const std::size_t entries = header.bitsPerPixel == 24 ? 0 : std::size_t{1} << header.bitsPerPixel;
    if (header.palette.size() != entries)
        return makeError(ErrorCode::InvalidArgument, "image",
                         "a palette of " + std::to_string(header.palette.size()) + " entries for " +
                             std::to_string(header.bitsPerPixel) + " bits per pixel");
    Image image;
    if (store) {
        std::ptrdiff_t step = 0;
        uint8_t* rows = store->rows(header, step);
        const auto stride = static_cast<std::ptrdiff_t>(header.stride());
        if (!rows)
            return makeError(ErrorCode::Stopped, "image", "the store refused the page");
        // A negative step means rows that run backwards in memory. With a stride of 300, steps of
        // 300 and -300 pass, while 200 would let rows share bytes.
        if (step < stride && step > -stride)
            return makeError(ErrorCode::InvalidArgument, "image", "stored rows overlap");
        // Only the pointer is kept, so the store's memory must outlive this Image.
        image.stored_ = rows;
        image.step_ = step;
        image.header_ = header;
        return image;
    }
    try {
        image.pixels_.assign(header.stride() * static_cast<std::size_t>(header.height), 0);
    } catch (const std::bad_alloc&) {
        return makeError(ErrorCode::OutOfMemory, "image", {});
    }
    image.header_ = header;
    return image;
}

// A copy always owns its pixels: rows held by a store are gathered into pixels_, packed at
// stride() whatever step_ was.
Image::Image(const Image& other) : header_(other.header_), pixels_(other.pixels_)
{
    if (!other.stored_)
        return;
    pixels_.resize(stride() * static_cast<std::size_t>(height()));
    for (int32_t y = 0; y < height(); ++y)
        std::copy_n(other.row(y).data(), stride(), pixels_.data() + static_cast<std::size_t>(y) * stride());
}

Image& Image::operator=(const Image& other)
{
    // The temporary must bind to the move assignment, or this would call itself. If copying
    // throws, the target is still unchanged.
    if (this != &other)
        *this = Image(other);
    return *this;
}

void Image::setResolution(uint16_t xDpi, uint16_t yDpi)
{
    header_.xDpi = xDpi;
    header_.yDpi = yDpi;
}

std::span<uint8_t> Image::row(int32_t y)
{
    // stored_ points at row 0, and a negative step_ walks back from there. y is not checked
    // against the height.
    if (stored_)
        return {stored_ + static_cast<std::ptrdiff_t>(y) * step_, stride()};
    return std::span<uint8_t>(pixels_).subspan(static_cast<std::size_t>(y) * stride(), stride());
}

std::span<const uint8_t> Image::row(int32_t y) const
{
    if (stored_)
        return {stored_ + static_cast<std::ptrdiff_t>(y) * step_, stride()};
    return std::span<const uint8_t>(pixels_).subspan(static_cast<std::size_t>(y) * stride(), stride());
}

} // namespace imagekit
