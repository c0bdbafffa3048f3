#pragma once
// Grey levels of colours and of kit image lines.

#include <array>
#include <cstdint>
#include <span>

#include "imagekit/image.h"

namespace nimbet {

// The brightness of a colour, 0 black to 255 white.
uint8_t greyLevel(const imagekit::Rgb& colour);

// +1 for a 256-entry table whose red, green and blue each rise by one from
// entry to entry (0, 1 ... 255), -1 for one that falls by one (255 ... 0),
// 0 for anything else.
int rampDirection(std::span<const imagekit::Rgb> table);

// The grey level of each palette entry, by pixel value.
using GreyTable = std::array<uint8_t, 256>;

// The grey levels of image's palette (2, 16 or 256 entries, none for 24
// bits), worked out once for all the lines of the image.
GreyTable greyTable(const imagekit::Image& image);

// The grey level of every pixel of line y of image, one byte per pixel;
// greys is greyTable(image); out holds at least the image's width.
void greyLine(const imagekit::Image& image, int32_t y, const GreyTable& greys, uint8_t* out);

} // namespace nimbet
