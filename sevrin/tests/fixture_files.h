#pragma once
// Small fixtures the tests write themselves: a one-pixel picture file and
// atom heads.

#include <korvat/atom.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace sevrin_testing {

// A 1 x 1 picture of 24 bits, written byte by byte as the BMP format lays it out.
inline void WriteOnePixelBmp(const std::string& path, uint8_t grey)
{
    const unsigned char bytes[58] = {
        'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                 // file header
        40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,                // size, width, height, planes, bits
        0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0,      // no compression, 300 dpi
        0, 0, 0, 0, 0, 0, 0, 0,                                          // no palette
        grey, grey, grey, 0,                                             // one row, padded to 4
    };
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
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
