#pragma once
// Pages of the page maker turned by known angles, for the geometry tests
// and the benchmarks that measure skew, and the outside measures used on
// them: Leptonica's skew finder and the PSNR of two grey images.

#include <opencv2/core.hpp>

#include "support/dib_pixels.h"

namespace ostrel_testing {

// The grey scan (8-bit, top-down) of a page of width x height pixels of
// 300-dpi print turned by `degrees` (positive: lines going down to the
// right). A GUI application is made for the page maker when none exists.
DibPtr TurnedGreyPage(double degrees, int width, int height);

// Leptonica's skew of a grey page in degrees (its sign is the opposite of
// ours: positive when lines rise to the right), read at level 128; NaN when
// it finds none.
double LeptonicaSkewDegrees(const DibInfo& grey);

// PSNR of two 8-bit images of one size inside the rectangle, in dB.
double Psnr(const cv::Mat& a, const cv::Mat& b, const cv::Rect& inside);

} // namespace ostrel_testing
