#include "runs.h"

#include <algorithm>

namespace telvar {

void DarkRunReader::Load(const uint8_t* line, size_t lineBytes, uint32_t shift, int32_t width, bool invert)
{
    const size_t count = (size_t(std::max(width, 0)) + 63) / 64;
    words_.assign(count, 0);
    const auto byteAt = [&](size_t k) -> uint64_t {
        if (k >= lineBytes)
            return 0;
        return invert ? uint8_t(~line[k]) : line[k];
    };
    for (size_t i = 0; i < count; ++i) {
        const size_t bit = shift + 64 * i, first = bit / 8;
        const unsigned offset = bit % 8;
        uint64_t w = 0;
        for (size_t k = 0; k < 8; ++k)
            w = w << 8 | byteAt(first + k);
        if (offset)
            w = w << offset | byteAt(first + 8) >> (8 - offset);
        words_[i] = w;
    }
}

int32_t DarkRunReader::Next(int32_t x, int32_t width, bool dark) const
{
    while (x < width) {
        const size_t i = size_t(x) / 64;
        const uint64_t w = (dark ? words_[i] : ~words_[i]) << (x % 64);
        if (w)
            return std::min(width, x + std::countl_zero(w));
        x = int32_t(64 * (i + 1));
    }
    return width;
}

} // namespace telvar
