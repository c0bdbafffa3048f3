#pragma once
// Grey levels of colours and of kit image lines.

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

// The grey level of every pixel of line y of image, one byte per pixel;
// out holds at least the image's width.
void greyLine(const imagekit::Image& image, int32_t y, uint8_t* out);

} // namespace nimbet
