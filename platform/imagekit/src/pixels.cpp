#include "pixels.h"

#include "kit_error.h"

#include <algorithm>
#include <string>

namespace imagekit::detail {

Status checkSize(int64_t width, int64_t height, int bitsPerPixel, const Limits& limits, const char* module)
{
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24)
        return makeError(ErrorCode::InvalidArgument, module,
                         std::to_string(bitsPerPixel) + " bits per pixel");
    if (width < 1 || height < 1)
        return makeError(ErrorCode::Corrupt, module,
                         "image size " + std::to_string(width) + " x " + std::to_string(height));
    const std::string size = "image size " + std::to_string(width) + " x " + std::to_string(height);
    if (width > limits.maxWidth || height > limits.maxHeight)
        return makeError(ErrorCode::TooLarge, module, size);
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > limits.maxPixels)
        return makeError(ErrorCode::TooLarge, module, size + ": more pixels than the largest page");
    const uint64_t stride = rowStride(static_cast<int32_t>(width), bitsPerPixel);
    if (auto row = checkRowBytes(stride, limits, module); !row)
        return row;
    return checkBytes(stride * static_cast<uint64_t>(height), limits, module);
}

Status checkBytes(uint64_t bytes, const Limits& limits, const char* module)
{
    if (bytes > limits.maxImageBytes)
        return makeError(ErrorCode::TooLarge, module, std::to_string(bytes) + " bytes of pixels");
    return {};
}

Status checkRowBytes(uint64_t bytes, const Limits& limits, const char* module)
{
    if (bytes > limits.maxRowBytes)
        return makeError(ErrorCode::TooLarge, module, "rows of " + std::to_string(bytes) + " bytes");
    return {};
}

Status checkCoded(uint64_t needed, uint64_t coded, uint64_t mostPerByte, const char* module, uint64_t uncoded)
{
    const uint64_t made = coded > (UINT64_MAX - uncoded) / mostPerByte ? UINT64_MAX : coded * mostPerByte + uncoded;
    if (needed > made)
        return makeError(ErrorCode::Truncated, module,
                         std::to_string(coded) + " bytes of coded data make at most " + std::to_string(made) +
                             " bytes of pixels, the page needs " + std::to_string(needed));
    return {};
}

std::vector<Rgb> fullPalette(std::vector<Rgb> entries, int bitsPerPixel)
{
    entries.resize(bitsPerPixel == 24 ? 0 : std::size_t{1} << bitsPerPixel);
    return entries;
}

std::vector<Rgb> greyLevels(int count, bool falling)
{
    std::vector<Rgb> levels(count);
    for (int i = 0; i < count; ++i) {
        const auto v = static_cast<uint8_t>(i * 255 / (count - 1));
        levels[falling ? count - 1 - i : i] = rgb(v, v, v);
    }
    return levels;
}

int indexedDepth(std::size_t colours) { return colours <= 2 ? 1 : colours <= 16 ? 4 : 8; }

uint8_t luminance(Rgb c)
{
    return static_cast<uint8_t>((c.red * 299u + c.green * 587u + c.blue * 114u + 500u) / 1000u);
}

void fillPixels(Image& image, uint8_t index)
{
    const int bits = image.bitsPerPixel();
    const uint8_t pattern = bits == 8 ? index : bits == 4 ? static_cast<uint8_t>((index & 0x0F) * 0x11)
                                                          : static_cast<uint8_t>((index & 1) ? 0xFF : 0);
    const std::size_t whole = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(bits) / 8;
    for (int32_t y = 0; y < image.height(); ++y) {
        auto row = image.row(y);
        std::fill_n(row.begin(), whole, pattern);
        for (auto x = static_cast<int32_t>(whole * 8 / static_cast<std::size_t>(bits)); x < image.width(); ++x)
            setPixel(row, x, bits, index);
    }
}

namespace {

void mirrorRow(std::span<uint8_t> row, int32_t width, int bits)
{
    if (bits == 24) {
        for (int32_t x = 0, last = width - 1; x < last; ++x, --last)
            std::swap_ranges(row.begin() + 3 * x, row.begin() + 3 * x + 3, row.begin() + 3 * last);
        return;
    }
    if (bits == 8) {
        std::reverse(row.begin(), row.begin() + width);
        return;
    }
    for (int32_t x = 0, last = width - 1; x < last; ++x, --last) {
        const uint8_t left = pixelAt(row, x, bits);
        setPixel(row, x, bits, pixelAt(row, last, bits));
        setPixel(row, last, bits, left);
    }
}

} // namespace

void flipPixels(Image& image, bool leftToRight, bool topToBottom)
{
    if (leftToRight)
        for (int32_t y = 0; y < image.height(); ++y)
            mirrorRow(image.row(y), image.width(), image.bitsPerPixel());
    if (topToBottom)
        for (int32_t y = 0, last = image.height() - 1; y < last; ++y, --last) {
            auto upper = image.row(y);
            std::swap_ranges(upper.begin(), upper.end(), image.row(last).begin());
        }
}

void copyPackedRow(const uint8_t* source, int32_t width, int bitsPerPixel, std::span<uint8_t> row)
{
    const std::size_t bits = static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel);
    std::copy_n(source, (bits + 7) / 8, row.begin());
    clearPaddingBits(row, width, bitsPerPixel);
}

void clearPaddingBits(std::span<uint8_t> row, int32_t width, int bitsPerPixel)
{
    const std::size_t bits = static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel);
    if (const int tail = static_cast<int>(bits % 8); tail)
        row[(bits + 7) / 8 - 1] &= static_cast<uint8_t>(0xFF00 >> tail);
}

void widenTwoBitRow(const uint8_t* source, int32_t width, std::span<uint8_t> row)
{
    for (int32_t x = 0; x < width; ++x)
        setPixel(row, x, 4, (source[x >> 2] >> (6 - 2 * (x & 3))) & 3);
}

void packIndexes(std::span<const uint8_t> indexes, std::span<uint8_t> row, int bitsPerPixel)
{
    const uint8_t mask = static_cast<uint8_t>((1u << bitsPerPixel) - 1);
    for (std::size_t x = 0; x < indexes.size(); ++x)
        setPixel(row, static_cast<int32_t>(x), bitsPerPixel, indexes[x] & mask);
}

void unpackIndexes(std::span<const uint8_t> row, int bitsPerPixel, std::span<uint8_t> indexes)
{
    for (std::size_t x = 0; x < indexes.size(); ++x) {
        indexes[x] = pixelAt(row, static_cast<int32_t>(x), bitsPerPixel);
    }
}

namespace {

// Limits that let through anything already held in memory: a conversion
// never makes an image more than three times the bytes of one that exists.
Limits unlimited()
{
    Limits l;
    l.maxImageBytes = UINT64_MAX;
    return l;
}

Rgb colourAt(const Image& image, std::span<const uint8_t> row, int32_t x)
{
    if (image.bitsPerPixel() == 24)
        return Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
    return image.palette()[pixelAt(row, x, image.bitsPerPixel())];
}

} // namespace

Result<Image> toTrueColour(const Image& image)
{
    auto made = Image::create(image.width(), image.height(), 24, unlimited());
    if (!made)
        return made;
    Image& out = made.value();
    out.setResolution(image.xDpi(), image.yDpi());
    for (int32_t y = 0; y < image.height(); ++y) {
        auto src = image.row(y);
        auto dst = out.row(y);
        for (int32_t x = 0; x < image.width(); ++x) {
            const Rgb c = colourAt(image, src, x);
            dst[3 * x] = c.blue;
            dst[3 * x + 1] = c.green;
            dst[3 * x + 2] = c.red;
        }
    }
    return made;
}

Result<Image> toGrey8(const Image& image)
{
    auto made = Image::create(image.width(), image.height(), 8, unlimited());
    if (!made)
        return made;
    Image& out = made.value();
    out.setResolution(image.xDpi(), image.yDpi());
    for (int32_t y = 0; y < image.height(); ++y) {
        auto src = image.row(y);
        auto dst = out.row(y);
        for (int32_t x = 0; x < image.width(); ++x)
            dst[x] = luminance(colourAt(image, src, x));
    }
    return made;
}

Result<Image> toIndexed8(const Image& image)
{
    ImageHeader header = image.header();
    header.bitsPerPixel = 8;
    header.palette = fullPalette(header.palette, 8);
    auto made = Image::create(header, unlimited());
    if (!made)
        return made;
    Image& out = made.value();
    for (int32_t y = 0; y < image.height(); ++y)
        unpackIndexes(image.row(y), image.bitsPerPixel(), out.row(y).first(static_cast<std::size_t>(image.width())));
    return made;
}

bool hasGreyPalette(const Image& image)
{
    return image.bitsPerPixel() != 24 && isGreyPalette(image.palette());
}

} // namespace imagekit::detail
