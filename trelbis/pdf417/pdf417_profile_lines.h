#pragma once
// The differences of a grey image that fill its turned profiles, and one
// profile of one skew being filled.

#include "pdf417/pdf417_skew_profiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace pdf417_profiles {

// The differences of an image's inner pixels that add to the profiles of
// one direction, line by line in pixel order: where each lies along its
// image row and its value. A zero difference adds nothing to a profile of
// squares, which holds no negative zero to turn: unless sums are filled
// it is left out, which leaves the profiles the same.
class ImageDifferences {
public:
    struct Difference {
        int32_t x, value;
    };

    ImageDifferences(const GreyView& image, bool columns, bool withZeros)
        : lineEnds_(size_t(std::max(image.height, 0)) + 1, 0)
    {
        const size_t inner = size_t(std::max(image.width - 2, 0)) * size_t(std::max(image.height - 2, 0));
        // One spare entry: each difference is written before it is counted.
        differences_.reset(new Difference[inner + 1]);
        size_t count = 0;
        for (int32_t y = 1; y + 1 < image.height; ++y) {
            const uint8_t* line = image.pixels + size_t(y) * size_t(image.stride);
            const uint8_t* before = columns ? line - 1 : line - image.stride;
            for (int32_t x = 1; x + 1 < image.width; ++x) {
                const int32_t value = int32_t(line[x]) - before[x];
                differences_[count] = Difference{x, value};
                // No branch on the greys, which would mispredict.
                count += withZeros || value != 0 ? 1 : 0;
            }
            lineEnds_[size_t(y) + 1] = count;
        }
    }

    // Of the inner lines, 1 .. height - 2.
    const Difference* Line(int32_t y) const { return differences_.get() + lineEnds_[size_t(y)]; }
    size_t Count(int32_t y) const { return lineEnds_[size_t(y) + 1] - lineEnds_[size_t(y)]; }

private:
    std::unique_ptr<Difference[]> differences_;
    std::vector<size_t> lineEnds_; // entry y + 1: where line y ends
};

using Difference = ImageDifferences::Difference;

// One profile of one skew. The difference at x of image row y falls at the
// turned coordinate lineStep * y / r + step * x: along a memory row the
// turned coordinates move by a fixed step. Its share 1 - f goes to entry i
// and f to entry i + 1 of the coordinate i + f, where the profile has room
// for both (0 < i < limit - 2).
struct ProfileFill {
    double* entries = nullptr;
    int32_t limit = 0;
    bool columns = false, squares = false;
    double lineStep = 0, r = 1, step = 0;
};

inline bool Room(const ProfileFill* fill, int32_t i) { return fill && i > 0 && i < fill->limit - 2; }

} // namespace pdf417_profiles
