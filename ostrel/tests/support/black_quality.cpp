/*
 * Counts the truth's ink, the result's black and their overlap in one pass and turns the counts
 * into ratios; the bitmap overload wraps its pixels in a predicate and calls the general one.
 */
#include "support/black_quality.h"

#include "support/dib_pixels.h"

#include <cstdint>

namespace ostrel_testing {

BlackQuality MeasureBlack(const std::function<bool(int x, int y)>& black, int width, int height,
                          const DibInfo& truth, int left, int top)
{
    int64_t both = 0, found = 0, ink = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool isInk = GetPixel(truth, left + x, top + y) == 0;
            const bool isBlack = black(x, y);
            ink += isInk;
            found += isBlack;
            both += isInk && isBlack;
        }
    }
    // A zero count gives 0 instead of a division by zero. With 8 found, 10 ink and 6 both: 0.75,
    // 0.6 and 0.67.
    BlackQuality q;
    q.precision = found ? static_cast<double>(both) / found : 0;
    q.recall = ink ? static_cast<double>(both) / ink : 0;
    const double sum = q.precision + q.recall;
    q.fMeasure = sum > 0 ? 2 * q.precision * q.recall / sum : 0;
    return q;
}

BlackQuality MeasureBlack(const DibInfo& result, const DibInfo& truth, int left, int top)
{
    return MeasureBlack([&](int x, int y) { return GetPixel(result, x, y) == 0; }, result.Width(), result.Height(),
                        truth, left, top);
}

} // namespace ostrel_testing
