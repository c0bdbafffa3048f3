#pragma once
// Moving pixels between the library's bitmaps and the imaging kit's images.
// Both pad rows to 4 bytes in the same way; only the row order differs.

#include <imagekit/image.h>
#include <pexlo/xdib_api.h>

#include <span>
#include <vector>

namespace pexlo {

// Palette entries between the kit's colours and the bitmap's; the reserved
// byte is always written 0.
std::vector<RGBQUAD> ToRgbQuads(std::span<const imagekit::Rgb> colors);
std::vector<imagekit::Rgb> ToKitColors(std::span<const RGBQUAD> colors);

// The image as a new bitmap block (unlocked); NULL when refused.
HGLOBAL DibFromImage(const imagekit::Image& image);

// What the kit needs to know of a bitmap before its rows.
imagekit::ImageHeader ImageHeaderOf(const XDibAPI& dib);

} // namespace pexlo
