// Zone comparison of the bitmap library on the synthetic A4 page at 300 dpi,
// one thread, against OpenCV:
//   DibDiffer, sum form, absolute   cv::absdiff + cv::sum (the same sum), on
//                                   the top quarter, half and whole page
//   DibMatchZone                    cv::matchTemplate(TM_SQDIFF) + minMaxLoc
//                                   (the same best placement)
// DibMatchZone sums every placement over the whole reference zone, as the
// search is specified, so its time grows with (test side - reference side)^2
// x reference pixels; its items are those pixel comparisons, reported for
// test zones of 128 and 256 pixels and reference zones of 16 and 32.

#include "ostrel_bench_page.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>

#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"
#include "support/qimage.h"

namespace {

using namespace ostrel_bench;
using namespace ostrel_testing;

cv::Mat MatOf(const QImage& grey)
{
    cv::Mat mat(grey.height(), grey.width(), CV_8UC1);
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(mat.ptr(y), grey.constScanLine(y), static_cast<size_t>(grey.width()));
    return mat;
}

// The page part and the same part one column to the right, as two images of
// one size.
struct DifferInputs {
    int width = 0, height = 0;
    DibPtr test, reference;
    cv::Mat cvTest, cvReference, cvDiff;
};

const DifferInputs& DifferOf(int quarters)
{
    return InputsOfQuarters<DifferInputs>(quarters, [](DifferInputs& in, const QImage&, const QImage& grey) {
        const QImage shifted = grey.copy(1, 0, grey.width(), grey.height()); // its last column is filled by Qt
        in.test = FromQImage(grey, false);
        in.reference = FromQImage(shifted, false);
        in.cvTest = MatOf(grey);
        in.cvReference = MatOf(shifted);
    });
}

constexpr SDibDifferSetup kAbsolute{0, -1, 0, 0, {0, 0, 0}};

void OstrelDifferSum(benchmark::State& state)
{
    const DifferInputs& in = DifferOf(static_cast<int>(state.range(0)));
    int64_t sum = 0;
    for (auto _ : state) {
        sum = DibDiffer(in.test.get(), in.reference.get(), nullptr, nullptr, kAbsolute);
        benchmark::DoNotOptimize(sum);
    }
    const double expected = cv::norm(in.cvTest, in.cvReference, cv::NORM_L1);
    if (static_cast<double>(sum) != expected)
        state.SkipWithError("the sum differs from OpenCV's");
    Measure(state, in);
}

void OpenCvAbsdiffSum(benchmark::State& state)
{
    DifferInputs& in = const_cast<DifferInputs&>(DifferOf(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        cv::absdiff(in.cvTest, in.cvReference, in.cvDiff);
        benchmark::DoNotOptimize(cv::sum(in.cvDiff)[0]);
    }
    Measure(state, in);
}

// A test zone of side t from the page's text area and a reference of side
// e cut from it at (t / 3, t / 4).
struct MatchInputs {
    DibPtr test, reference;
    cv::Mat cvTest, cvReference, cvScores;
    int cutX = 0, cutY = 0;
};

const MatchInputs& MatchOf(int t, int e)
{
    static std::map<std::pair<int, int>, std::unique_ptr<MatchInputs>> made;
    std::unique_ptr<MatchInputs>& in = made[{t, e}];
    if (!in) {
        const QImage& grey = StandardPage().grey;
        in = std::make_unique<MatchInputs>();
        in->cutX = t / 3;
        in->cutY = t / 4;
        const QImage test = grey.copy(400, 600, t, t);
        const QImage reference = test.copy(in->cutX, in->cutY, e, e);
        in->test = FromQImage(test, false);
        in->reference = FromQImage(reference, false);
        in->cvTest = MatOf(test);
        in->cvReference = MatOf(reference);
    }
    return *in;
}

void MeasureMatch(benchmark::State& state, int t, int e)
{
    const int64_t placements = int64_t{t - e + 1} * (t - e + 1);
    state.SetItemsProcessed(state.iterations() * placements * e * e);
}

void OstrelMatchZone(benchmark::State& state)
{
    const int t = static_cast<int>(state.range(0)), e = static_cast<int>(state.range(1));
    const MatchInputs& in = MatchOf(t, e);
    const SDibMatchSetup setup{0, -1, 0, 0, 2, 0};
    SDibMatch results[4] = {};
    for (auto _ : state) {
        const int found = DibMatchZone(results, 4, in.test.get(), in.reference.get(), nullptr, nullptr, setup);
        benchmark::DoNotOptimize(found);
    }
    cv::Mat scores;
    cv::matchTemplate(in.cvTest, in.cvReference, scores, cv::TM_SQDIFF);
    cv::Point best;
    cv::minMaxLoc(scores, nullptr, nullptr, &best, nullptr);
    if (best != cv::Point(results[0].x, results[0].y) || best != cv::Point(in.cutX, in.cutY))
        state.SkipWithError("the best placement differs from OpenCV's");
    MeasureMatch(state, t, e);
}

void OpenCvMatchTemplate(benchmark::State& state)
{
    const int t = static_cast<int>(state.range(0)), e = static_cast<int>(state.range(1));
    MatchInputs& in = const_cast<MatchInputs&>(MatchOf(t, e));
    cv::Point best;
    for (auto _ : state) {
        cv::matchTemplate(in.cvTest, in.cvReference, in.cvScores, cv::TM_SQDIFF);
        cv::minMaxLoc(in.cvScores, nullptr, nullptr, &best, nullptr);
        benchmark::DoNotOptimize(best);
    }
    MeasureMatch(state, t, e);
}

void Quarters(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
}

void Zones(benchmark::internal::Benchmark* b)
{
    b->Args({128, 16})->Args({128, 32})->Args({256, 16})->Args({256, 32})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(OstrelDifferSum)->Apply(Quarters);
BENCHMARK(OpenCvAbsdiffSum)->Apply(Quarters);
BENCHMARK(OstrelMatchZone)->Apply(Zones);
BENCHMARK(OpenCvMatchTemplate)->Apply(Zones);
