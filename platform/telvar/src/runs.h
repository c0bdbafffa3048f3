#pragma once
// The dark runs of one packed line of a black-and-white page, found a word
// of 64 pixels at a time.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace telvar {

class DarkRunReader {
public:
    // Calls take(first, last) for every run of dark pixels among the `width`
    // pixels that start `shift` bits into `line` (lineBytes long, the most
    // significant bit first), left to right. A set bit is dark, a clear one
    // when `invert`. The bits must lie within the line.
    template <class Take>
    void Read(const uint8_t* line, size_t lineBytes, uint32_t shift, int32_t width, bool invert, Take take)
    {
        Load(line, lineBytes, shift, width, invert);
        for (int32_t x = Next(0, width, true); x < width;) {
            const int32_t end = Next(x, width, false);
            take(x, end - 1);
            x = Next(end, width, true);
        }
    }

private:
    // The line's dark pixels as bits, pixel 0 the most significant bit of
    // word 0; whatever lies past the last pixel, Next stops at width.
    void Load(const uint8_t* line, size_t lineBytes, uint32_t shift, int32_t width, bool invert);
    // The first pixel from x on that is dark (or light), or width.
    int32_t Next(int32_t x, int32_t width, bool dark) const;

    std::vector<uint64_t> words_;
};

} // namespace telvar
