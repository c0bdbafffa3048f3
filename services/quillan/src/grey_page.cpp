/*
 * Decodes an image file into one grey byte a pixel, rows packed without padding. NativePath serves
 * both entry points, so the check for a file and the later load resolve a path alike. LoadGreyPage
 * passes the decoded image to ToGrey, which looks palette indices up in a table of greys and
 * weighs 24-bit pixels directly. A path or image that cannot be used gives an empty result or
 * false, with the reason in why.
 */
#include "grey_page.h"

#include <baslo/baslo.h>
#include <imagekit/imagekit.h>

#include <array>
#include <filesystem>
#include <system_error>

namespace quillan {

namespace {

constexpr size_t kLongestPath = 4096;

uint8_t Luminance(uint8_t red, uint8_t green, uint8_t blue)
{
    // The weights add up to 1000 and the 500 rounds to nearest: white gives 255500 / 1000 = 255,
    // so the result fits a byte.
    return static_cast<uint8_t>((299 * red + 587 * green + 114 * blue + 500) / 1000);
}

// The palette index of pixel x of a row of 1, 4 or 8 bits.
int IndexAt(const uint8_t* row, int x, int bits)
{
    switch (bits) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 takes byte 1 shifted right by 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    default:
        return row[x];
    }
}

GreyPage ToGrey(const imagekit::Image& image)
{
    GreyPage page;
    page.width = image.width();
    page.height = image.height();
    page.pixels.resize(static_cast<size_t>(page.width) * static_cast<size_t>(page.height));
    const int bits = image.bitsPerPixel();
    // Indices beyond the palette's end keep grey 0, black.
    std::array<uint8_t, 256> grey{};
    const auto palette = image.palette();
    for (size_t i = 0; i < palette.size() && i < grey.size(); ++i)
        grey[i] = Luminance(palette[i].red, palette[i].green, palette[i].blue);
    for (int y = 0; y < page.height; ++y) {
        const uint8_t* row = image.row(y).data();
        uint8_t* out = page.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(page.width);
        for (int x = 0; x < page.width; ++x)
            out[x] = bits == 24 ? Luminance(row[3 * x + 2], row[3 * x + 1], row[3 * x]) : grey[IndexAt(row, x, bits)];
    }
    return page;
}

std::optional<std::string> NativePath(const char* path, std::string* why)
{
    if (!path || !*path) {
        *why = "no image path";
        return std::nullopt;
    }
    std::string native(kLongestPath, '\0');
    if (basloNormalizePath(path, native.data(), native.size()) <= 0) {
        *why = "the image path cannot be used";
        return std::nullopt;
    }
    // Cuts the zero-filled buffer at the terminator, or all 4096 characters would go on as the
    // path.
    native.resize(native.find('\0'));
    return native;
}

} // namespace

std::optional<GreyPage> LoadGreyPage(const char* path, std::string* why)
{
    const std::optional<std::string> native = NativePath(path, why);
    if (!native)
        return std::nullopt;
    auto image = imagekit::loadImage(*native);
    if (!image) {
        *why = image.error().message;
        return std::nullopt;
    }
    return ToGrey(*image);
}

bool ImageFileThere(const char* path, std::string* why)
{
    const std::optional<std::string> native = NativePath(path, why);
    if (!native)
        return false;
    // With an error code the lookup does not throw: a failed one counts as no file.
    std::error_code error;
    if (std::filesystem::is_regular_file(*native, error))
        return true;
    *why = "no image file at " + *native;
    return false;
}

} // namespace quillan
