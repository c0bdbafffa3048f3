/*
 * Reads, writes and copies single pixels in packed rows and translates between pixel values and
 * colours. Values pass between the functions in one form whatever the depth, so a caller can take
 * a value from a row of one depth, turn it into a colour and find its value for another. No state
 * is kept, and neither positions nor row lengths are checked: the caller must keep them inside its
 * buffers.
 */
#include "pixels.h"

#include <cstring>
#include <limits>

namespace pexlo {

uint32_t PixelAt(const uint8_t* row, int32_t x, int32_t bits)
{
    switch (bits) {
    // The leftmost pixel is the highest bit: pixel 10 is in byte 1, shifted down by 7 - 2 = 5.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1u;
    case 4: return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0Fu;
    case 8: return row[x];
    default: {
        // The three bytes lie in the order blue, green, red, so the last one becomes the top of
        // the value.
        const uint8_t* p = row + static_cast<std::size_t>(x) * 3;
        return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
    }
}

void SetPixelAt(uint8_t* row, int32_t x, int32_t bits, uint32_t value)
{
    switch (bits) {
    case 1: {
        // For pixel 10 the mask is 0x20 in byte 1; the other seven pixels of the byte are kept.
        const uint8_t mask = static_cast<uint8_t>(0x80u >> (x % 8));
        row[x / 8] = static_cast<uint8_t>((value & 1u) ? row[x / 8] | mask : row[x / 8] & ~mask);
        return;
    }
    case 4: {
        uint8_t& byte = row[x / 2];
        // An even pixel takes the high half and the neighbour keeps its own: writing 0xC at an
        // even x into 0x35 gives 0xC5.
        byte = (x % 2 == 0) ? static_cast<uint8_t>((byte & 0x0F) | (value & 0x0F) << 4)
                            : static_cast<uint8_t>((byte & 0xF0) | (value & 0x0F));
        return;
    }
    case 8: row[x] = static_cast<uint8_t>(value); return;
    default: {
        uint8_t* p = row + static_cast<std::size_t>(x) * 3;
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
        return;
    }
    }
}

void CopyPixels(const uint8_t* source, int32_t from, uint8_t* target, int32_t to, int32_t count, int32_t bits)
{
    if (bits >= 8) {
        const std::size_t size = static_cast<std::size_t>(bits / 8);
        // Whole bytes may overlap here. The loop below runs from left to right, so within one row
        // it needs `to` to be no greater than `from` when the ranges overlap.
        std::memmove(target + to * size, source + from * size, count * size);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        SetPixelAt(target, to + i, bits, PixelAt(source, from + i, bits));
}

std::size_t PackedBytes(int32_t count, int32_t bits)
{
    // Rounds up to whole bytes: 10 pixels of 1 bit take 2 bytes, and 3 pixels of 4 bits also take
    // 2. The count must not be negative, as the cast would make it huge.
    return (static_cast<std::size_t>(count) * static_cast<std::size_t>(bits) + 7) / 8;
}

RGBQUAD ColorOfValue(uint32_t value, int32_t bits, std::span<const RGBQUAD> palette)
{
    if (bits == 24)
        return RGBQUAD{static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16), 0};
    // An index past the end of the palette reads as black.
    return value < palette.size() ? palette[value] : RGBQUAD{0, 0, 0, 0};
}

uint32_t ValueOfColor(RGBQUAD color, int32_t bits, std::span<const RGBQUAD> palette)
{
    if (bits == 24)
        return uint32_t{color.rgbRed} << 16 | uint32_t{color.rgbGreen} << 8 | color.rgbBlue;
    uint32_t best = 0;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int64_t r = int64_t{palette[i].rgbRed} - color.rgbRed;
        const int64_t g = int64_t{palette[i].rgbGreen} - color.rgbGreen;
        const int64_t b = int64_t{palette[i].rgbBlue} - color.rgbBlue;
        const int64_t distance = r * r + g * g + b * b;
        // The strict comparison lets the first of several equally near entries win. An empty
        // palette gives 0.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<uint32_t>(i);
        }
    }
    return best;
}

int Luminance(RGBQUAD color)
{
    // The 500 rounds to the nearest integer: pure green gives (149685 + 500) / 1000 = 150, and
    // white gives exactly 255.
    return (299 * color.rgbRed + 587 * color.rgbGreen + 114 * color.rgbBlue + 500) / 1000;
}

bool MonoPaletteInverted(std::span<const RGBQUAD> palette)
{
    // Two colours of equal luminance count as not inverted, and a palette of any other size never
    // does.
    return palette.size() == 2 && Luminance(palette[0]) > Luminance(palette[1]);
}

void InvertBytes(uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(~bytes[i]);
}

} // namespace pexlo
