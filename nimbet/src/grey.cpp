#include "grey.h"

namespace nimbet {

namespace {

// ITU-R BT.601 weights in 1/256: white stays 255, black 0.
constexpr unsigned kRed = 77, kGreen = 150, kBlue = 29;

bool stepsBy(std::span<const imagekit::Rgb> table, int step)
{
    for (std::size_t i = 1; i < table.size(); ++i) {
        const imagekit::Rgb& a = table[i - 1];
        const imagekit::Rgb& b = table[i];
        if (b.red - a.red != step || b.green - a.green != step || b.blue - a.blue != step)
            return false;
    }
    return true;
}

} // namespace

uint8_t greyLevel(const imagekit::Rgb& colour)
{
    return uint8_t((kRed * colour.red + kGreen * colour.green + kBlue * colour.blue + 128) >> 8);
}

int rampDirection(std::span<const imagekit::Rgb> table)
{
    if (table.size() != 256)
        return 0;
    if (stepsBy(table, 1))
        return 1;
    if (stepsBy(table, -1))
        return -1;
    return 0;
}

GreyTable greyTable(const imagekit::Image& image)
{
    GreyTable greys{};
    const std::span<const imagekit::Rgb> palette = image.palette();
    for (std::size_t i = 0; i < palette.size() && i < greys.size(); ++i)
        greys[i] = greyLevel(palette[i]);
    return greys;
}

void greyLine(const imagekit::Image& image, int32_t y, const GreyTable& greys, uint8_t* out)
{
    const std::span<const uint8_t> line = image.row(y);
    const int bits = image.bitsPerPixel();
    if (bits == 24) {
        for (int32_t x = 0; x < image.width(); ++x) {
            const uint8_t* bgr = &line[size_t(x) * 3];
            out[x] = greyLevel(imagekit::Rgb{bgr[0], bgr[1], bgr[2], 0});
        }
        return;
    }
    // One loop per depth: the depth is known for the whole line, so no pixel
    // pays for asking it again.
    const int32_t width = image.width();
    switch (bits) {
    case 1:
        for (int32_t x = 0; x < width; ++x)
            out[x] = greys[(line[size_t(x) / 8] >> (7 - x % 8)) & 1u];
        break;
    case 4:
        for (int32_t x = 0; x < width; ++x)
            out[x] = greys[(line[size_t(x) / 2] >> (x % 2 ? 0 : 4)) & 0xFu];
        break;
    default:
        for (int32_t x = 0; x < width; ++x)
            out[x] = greys[line[size_t(x)]];
        break;
    }
}

} // namespace nimbet
