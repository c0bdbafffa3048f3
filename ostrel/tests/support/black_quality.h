#pragma once
// How well a binarization finds the ink: precision, recall and F-measure of
// its black pixels against a truth mask (1 bit, set = white paper).

#include <functional>

#include "ostrel/dib_info.h"

namespace ostrel_testing {

struct BlackQuality {
    double precision = 0; // of the pixels made black, the share that is ink
    double recall = 0;    // of the ink, the share made black
    double fMeasure = 0;  // their harmonic mean
};

// `black(x, y)` for x < width, y < height, against the truth's pixels from
// (left, top) on.
BlackQuality MeasureBlack(const std::function<bool(int x, int y)>& black, int width, int height,
                          const DibInfo& truth, int left = 0, int top = 0);

// A 1-bit result laid over the truth from (left, top) on.
BlackQuality MeasureBlack(const DibInfo& result, const DibInfo& truth, int left = 0, int top = 0);

} // namespace ostrel_testing
