/*
 * Renders a synthetic page turned by a given angle and measures grey images with Leptonica's skew
 * finder and PSNR.
 */
#include "geometry_pages.h"

#include <cmath>
#include <limits>

#include "engine_testing/synthetic_page.h"
#include "support/anchor_images.h"
#include "support/qimage.h"

namespace ostrel_testing {

DibPtr TurnedGreyPage(double degrees, int width, int height)
{
    const GuiApplicationScope gui;
    engine_testing::PageSpec spec;
    // A fixed seed, so that calls differ only by angle and size.
    spec.seed = 17;
    spec.angleDegrees = degrees;
    spec.width = width;
    spec.height = height;
    const engine_testing::SyntheticPage page(spec);
    return FromQImage(page.Grey(), true);
}

double LeptonicaSkewDegrees(const DibInfo& grey)
{
    PIX* pix = PixOfDib(grey);
    PIX* bits = pixConvertTo1(pix, 128);
    l_float32 angle = 0, confidence = 0;
    // A confidence of 0 only says the peak was not checked against the
    // sweep's edge; the angle still stands.
    const bool found = pixFindSkew(bits, &angle, &confidence) == 0;
    // Both images are freed before the return; the angle is a plain number and outlives them.
    pixDestroy(&bits);
    pixDestroy(&pix);
    return found ? angle : std::numeric_limits<double>::quiet_NaN();
}

double Psnr(const cv::Mat& a, const cv::Mat& b, const cv::Rect& inside)
{
    cv::Mat da, db;
    a(inside).convertTo(da, CV_64F);
    b(inside).convertTo(db, CV_64F);
    const cv::Mat d = da - db;
    const double mse = d.dot(d) / static_cast<double>(inside.area());
    // Identical images would divide by zero, so they score 99 dB; a mean squared error of 1 gives
    // about 48.1.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

} // namespace ostrel_testing
