#pragma once
// Pixels inside one packed row, for every depth the library holds. A pixel
// value is a palette index for 1, 4 and 8 bits and 0xRRGGBB for 24 bits.

#include <win/types.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace pexlo {

uint32_t PixelAt(const uint8_t* row, int32_t x, int32_t bits);
void SetPixelAt(uint8_t* row, int32_t x, int32_t bits, uint32_t value);

// Copies `count` pixels from pixel `from` of `source` to pixel `to` of `target`.
void CopyPixels(const uint8_t* source, int32_t from, uint8_t* target, int32_t to, int32_t count, int32_t bits);

// Bytes that hold `count` packed pixels, without padding.
std::size_t PackedBytes(int32_t count, int32_t bits);

RGBQUAD ColorOfValue(uint32_t value, int32_t bits, std::span<const RGBQUAD> palette);
// The value that shows `color`: itself for 24 bits, else the nearest palette entry.
uint32_t ValueOfColor(RGBQUAD color, int32_t bits, std::span<const RGBQUAD> palette);

// Rounded 0.299 R + 0.587 G + 0.114 B.
int Luminance(RGBQUAD color);

// True when a 1-bit palette puts the brighter colour first, so that its
// rows must be inverted to read 0 as black.
bool MonoPaletteInverted(std::span<const RGBQUAD> palette);

void InvertBytes(uint8_t* bytes, std::size_t count);

} // namespace pexlo
