#pragma once
// Image files as grey levels, one byte a pixel, top row first: what the
// tests of images made outside the project start from.

#include <imagekit/imagekit.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace grey_testing {

struct Grey {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// The image file's grey levels: a palette's entry (of 1, 4 or 8 bits), or
// the byte itself.
inline Grey LoadGrey(const std::string& path)
{
    auto image = imagekit::loadImage(path);
    if (!image)
        throw std::runtime_error("cannot load " + path);
    Grey g{image->width(), image->height(), {}};
    const auto palette = image->palette();
    for (int y = 0; y < g.height; ++y) {
        const auto row = image->row(y);
        for (int x = 0; x < g.width; ++x) {
            int value = 0;
            switch (image->bitsPerPixel()) {
            case 1: value = row[size_t(x >> 3)] >> (7 - (x & 7)) & 1; break;
            case 4: value = row[size_t(x >> 1)] >> ((x & 1) ? 0 : 4) & 0x0F; break;
            case 8: value = row[size_t(x)]; break;
            default: value = row[size_t(3 * x + 1)]; break; // the green of blue, green, red
            }
            if (!palette.empty())
                value = palette[size_t(value)].green;
            g.pixels.push_back(uint8_t(value));
        }
    }
    return g;
}

} // namespace grey_testing
