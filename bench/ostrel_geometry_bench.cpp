// The geometry of the bitmap library on the synthetic A4 page at 300 dpi
// (turned by 0.6 degrees), one thread, against its anchors:
//   skew estimate (k = 4)       pixFindSkew; counters: error in degrees
//   deskew, distortion           cv::warpAffine (INTER_LINEAR), pixRotateAMGray
//   three-shear rotation         pixRotate3Shear, cv::warpAffine
//   Hough transform image        N x N zones, N = 64 .. 2048 (cost N^2 log N)
// Each page-wide one on the top quarter, half and whole page, for the cost
// per pixel. The splatting ones follow the ink: white pixels cost nothing.

#include <benchmark/benchmark.h>

#include <allheaders.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

#include "ostrel_bench_page.h"
#include "ostrel/ostrel.h"
#include "support/anchor_images.h"
#include "support/dib_pixels.h"
#include "support/qimage.h"

namespace {

using namespace ostrel_testing;
using ostrel_bench::Measure;

constexpr double kPi = 3.14159265358979323846;
constexpr double kPageDegrees = 0.6; // the standard page's turn
const double kPageRadians = kPageDegrees * kPi / 180;
// Skew is held as a tangent in 1024ths, rounded to a whole number: tan(0.6 degrees) * 1024 is
// about 10.72, which gives 11. It reads kPageRadians, so it must stay below it.
const int kPageSkew = static_cast<int>(std::lround(std::tan(kPageRadians) * 1024));

// One slice of the page in each library's own format, converted before the timed loops start. The
// PIX pointers are raw and owned here, which is why there is a destructor; the other members
// release themselves.
struct Inputs {
    int width = 0, height = 0;
    DibPtr grey;
    PIX* pixGrey = nullptr;
    PIX* pixInk = nullptr; // Leptonica's ON is our black
    cv::Mat cvGrey, cvOut;

    ~Inputs()
    {
        pixDestroy(&pixGrey);
        pixDestroy(&pixInk);
    }
};

// Width and height must already be set when this runs, since cvOut takes its size from them. The
// unnamed image is the two-tone page, not needed here because the 1-bit input is thresholded from
// the grey one.
void MakeInputs(Inputs& in, const QImage&, const QImage& grey)
{
    in.grey = FromQImage(grey, false);
    in.pixGrey = PixOfDib(*in.grey);
    // Grey values below 128 become ON, so ink is ON as Leptonica's skew finder expects.
    in.pixInk = pixConvertTo1(in.pixGrey, 128);
    in.cvGrey = MatOfDib(*in.grey);
    in.cvOut = cv::Mat(in.height, in.width, CV_8UC1);
}

const Inputs& InputsFor(int quarters)
{
    return ostrel_bench::InputsOfQuarters<Inputs>(quarters, MakeInputs);
}

const Inputs& Quarter(benchmark::State& state)
{
    return InputsFor(static_cast<int>(state.range(0)));
}

void OstrelSmartGetAngle(benchmark::State& state)
{
    const Inputs& in = Quarter(state);
    int skew = 0;
    for (auto _ : state) {
        if (!DibSmartGetAngle(skew, in.grey.get(), 4, 4, nullptr))
            state.SkipWithError("estimate failed");
        benchmark::DoNotOptimize(skew);
    }
    // Turns the skew back into degrees. A result of 11 gives atan(11 / 1024), about 0.615 degrees,
    // so an error near 0.015 is the least that a whole number of 1024ths can reach here.
    state.counters["error_deg"] = std::abs(std::atan(skew / 1024.0) * 180 / kPi - kPageDegrees);
    Measure(state, in);
}

// pixFindSkew takes 1-bit images only, so it gets the page already thresholded and that step is
// not timed, while DibSmartGetAngle is handed the grey page itself.
void LeptonicaFindSkew(benchmark::State& state)
{
    const Inputs& in = Quarter(state);
    l_float32 angle = 0, confidence = 0;
    for (auto _ : state) {
        pixFindSkew(in.pixInk, &angle, &confidence);
        benchmark::DoNotOptimize(angle);
    }
    // The angle comes in degrees already, so no arctangent is needed.
    state.counters["error_deg"] = std::abs(-angle - kPageDegrees); // it reads the other sense
    Measure(state, in);
}

void OstrelDeskew(benchmark::State& state)
{
    const Inputs& in = Quarter(state);
    for (auto _ : state) {
        // The page's own skew negated, -11, to turn it back. Each pass makes a new bitmap, so its
        // allocation and release are part of the time.
        DibInfo* out = DibDeskew(in.grey.get(), -kPageSkew, 1, 1);
        if (!out)
            state.SkipWithError("deskew failed");
        DibFree(out);
    }
    Measure(state, in);
}

void OstrelDistort(benchmark::State& state)
{
    const Inputs& in = Quarter(state);
    const double c = std::cos(kPageRadians), s = std::sin(kPageRadians);
    for (auto _ : state) {
        // A pure rotation with no shift: c * c + s * s = 1, so the page keeps its scale.
        DibInfo* out = DibDistort(in.grey.get(), c, s, 0, -s, c, 0);
        if (!out)
            state.SkipWithError("distortion failed");
        DibFree(out);
    }
    Measure(state, in);
}

void OstrelRotateAccurate(benchmark::State& state)
{
    const Inputs& in = Quarter(state);
    unsigned char fill[1] = {255};
    for (auto _ : state) {
        // Reset on each pass, so the call never receives the bitmap freed by the pass before.
        DibInfo* out = nullptr;
        if (!DibRotateAccurate(out, in.grey.get(), -kPageRadians, fill, 0, nullptr))
            state.SkipWithError("rotation failed");
        DibFree(out);
    }
    Measure(state, in);
}

void OpenCvWarpAffine(benchmark::State& state)
{
    // The cast lets OpenCV write to cvOut. It already has the size and type of the result, so
    // warpAffine reuses it and no allocation is timed, unlike in the rotations that return a new
    // image.
    Inputs& in = const_cast<Inputs&>(Quarter(state));
    const cv::Mat m =
        cv::getRotationMatrix2D(cv::Point2f(in.width / 2.0f, in.height / 2.0f), kPageDegrees, 1);
    for (auto _ : state) {
        cv::warpAffine(in.cvGrey, in.cvOut, m, in.cvGrey.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                       cv::Scalar(255));
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void LeptonicaRotateAmGray(benchmark::State& state)
{
    const Inputs& in = Quarter(state);
    for (auto _ : state) {
        PIX* out = pixRotateAMGray(in.pixGrey, static_cast<l_float32>(kPageRadians), 255);
        pixDestroy(&out);
    }
    Measure(state, in);
}

void LeptonicaRotate3Shear(benchmark::State& state)
{
    const Inputs& in = Quarter(state);
    for (auto _ : state) {
        // The shears turn about a whole pixel, hence the integer halves, where the OpenCV matrix
        // takes a fractional centre.
        PIX* out = pixRotate3Shear(in.pixGrey, in.width / 2, in.height / 2, static_cast<l_float32>(kPageRadians),
                                   L_BRING_IN_WHITE);
        pixDestroy(&out);
    }
    Measure(state, in);
}

// An N x N zone of the page's middle into a 32-bit output made once.
void OstrelHoughTransform(benchmark::State& state)
{
    const Inputs& in = InputsFor(4);
    const int n = static_cast<int>(state.range(0));
    // Both corners lie inside the zone, hence the - 1: n = 64 spans 200 to 263 across and 700 to
    // 763 down. The largest, 2048, ends at 2247 and 2747, which needs the whole page and not a
    // slice.
    tagRect32 zone{200, 700, 200 + n - 1, 700 + n - 1};
    DibInfo* out = nullptr;
    // This untimed call creates the output; the loop then passes the same bitmap back in, so only
    // the transform is measured. A failure leaves before the loop starts.
    if (!DibHoughTransform(out, in.grey.get(), 0, 32, &zone)) {
        state.SkipWithError("transform failed");
        return;
    }
    for (auto _ : state) {
        DibHoughTransform(out, in.grey.get(), 0, 32, &zone);
        benchmark::ClobberMemory();
    }
    DibFree(out);
    // The size reported is the side of the zone, not its pixel count, because the cost formula
    // given at registration squares it.
    state.SetComplexityN(n);
}

void Quarters(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"quarters"});
    for (const int quarters : {1, 2, 4})
        b->Args({quarters});
    b->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(OstrelSmartGetAngle)->Apply(Quarters);
BENCHMARK(LeptonicaFindSkew)->Apply(Quarters);
BENCHMARK(OstrelDeskew)->Apply(Quarters);
BENCHMARK(OstrelDistort)->Apply(Quarters);
BENCHMARK(OpenCvWarpAffine)->Apply(Quarters);
BENCHMARK(LeptonicaRotateAmGray)->Apply(Quarters);
BENCHMARK(OstrelRotateAccurate)->Apply(Quarters);
BENCHMARK(LeptonicaRotate3Shear)->Apply(Quarters);
// Sides double from 64 to 2048, six sizes in all. The formula works in double, so the product
// cannot overflow an integer; from 64 to 128 it grows from 24576 to 114688, about 4.7 times.
BENCHMARK(OstrelHoughTransform)
    ->RangeMultiplier(2)
    ->Range(64, 2048)
    ->Complexity([](benchmark::IterationCount n) { return static_cast<double>(n) * n * std::log2(n); })
    ->Unit(benchmark::kMillisecond);
