#pragma once
// Small fixtures the tests write themselves: a one-pixel picture file and
// atom heads.

#include <korvat/atom.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace sevrin_testing {

// A picture of one row `width` pixels wide, 24 bits, written byte by byte
// as the BMP format lays it out.
inline void WriteRowBmp(const std::string& path, uint32_t width, uint8_t grey)
{
    const uint32_t row = (width * 3 + 3) / 4 * 4, size = 54 + row;
    const auto le = [](uint32_t v) {
        return std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
    };
    std::string bytes = "BM" + le(size) + le(0) + le(54);               // file header
    bytes += le(40) + le(width) + le(1) + std::string("\1\0\x18\0", 4); // size, width, height, planes, bits
    bytes += le(0) + le(row) + le(0x0B13) + le(0x0B13) + le(0) + le(0); // no compression, 300 dpi, no palette
    bytes += std::string(width * 3, char(grey)) + std::string(row - width * 3, '\0'); // one row, padded to 4
    std::ofstream(path, std::ios::binary) << bytes;
}

inline void WriteOnePixelBmp(const std::string& path, uint8_t grey)
{
    WriteRowBmp(path, 1, grey);
}

inline tagKorvatAtom Head(uint32_t kind, const char* id, int16_t l, int16_t t, int16_t r, int16_t b)
{
    tagKorvatAtom head{};
    head.tp = kind;
    std::strncpy(head.id, id, sizeof head.id);
    head.rect = {l, t, r, b};
    return head;
}

} // namespace sevrin_testing
