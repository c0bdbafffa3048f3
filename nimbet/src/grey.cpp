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

// The palette index of pixel x of a 1-, 4- or 8-bit line.
unsigned indexAt(std::span<const uint8_t> line, int bits, int32_t x)
{
    switch (bits) {
    case 1: return (line[size_t(x) / 8] >> (7 - x % 8)) & 1u;
    case 4: return (line[size_t(x) / 2] >> (x % 2 ? 0 : 4)) & 0xFu;
    default: return line[size_t(x)];
    }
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

void greyLine(const imagekit::Image& image, int32_t y, uint8_t* out)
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
    const std::span<const imagekit::Rgb> palette = image.palette();
    for (int32_t x = 0; x < image.width(); ++x)
        out[x] = greyLevel(palette[indexAt(line, bits, x)]);
}

} // namespace nimbet
