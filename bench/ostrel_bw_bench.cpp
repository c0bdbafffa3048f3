// Black-and-white topology of the bitmap library on the synthetic A4 page
// at 300 dpi, one thread, against its anchors (black is the foreground;
// the anchors get it as their foreground, inverted outside the loop):
//   DibMorphCommon 0 (components of at most 4 pixels removed)
//       cv::connectedComponentsWithStats (4-connected) and the same filter
//       over its labels; pixSelectBySize (boxes of at most 2 x 2 removed)
//   DibDistanceTransform + DibSqueeze (a new grid of 4 cells a pixel, its
//       distances carried along the rows and columns, then pixel size)
//       cv::distanceTransform (DIST_L1), pixDistanceFunction (4-connected)
//   DibSkeletize, pixThinConnected (another thinning: time only)
// The top quarter, half and whole page show the cost against the pixels.

#include <benchmark/benchmark.h>

#include <allheaders.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "ostrel/ostrel.h"
#include "ostrel_bench_page.h"
#include "support/anchor_images.h"
#include "support/dib_pixels.h"
#include "support/qimage.h"

namespace {

using namespace ostrel_testing;

struct Inputs {
    int width = 0, height = 0;
    DibPtr bw;
    PIX* pixBlack = nullptr; // ON = our black
    cv::Mat cvBlack;         // 255 = our black

    ~Inputs() { pixDestroy(&pixBlack); }
};

const Inputs& InputsFor(benchmark::State& state)
{
    return ostrel_bench::InputsOfQuarters<Inputs>(
        static_cast<int>(state.range(0)), [](Inputs& in, const QImage& truth, const QImage&) {
            in.bw = FromQImage(truth, false);
            PIX* white = PixOfDib(*in.bw);
            in.pixBlack = pixInvert(nullptr, white);
            pixDestroy(&white);
            in.cvBlack = cv::Mat(in.height, in.width, CV_8UC1);
            for (int y = 0; y < in.height; ++y)
                for (int x = 0; x < in.width; ++x)
                    in.cvBlack.at<uint8_t>(y, x) = GetPixel(*in.bw, x, y) ? 0 : 255;
        });
}

using ostrel_bench::Measure;

void OstrelRemoveSmall(benchmark::State& state)
{
    const Inputs& in = InputsFor(state);
    for (auto _ : state) {
        DibInfo* out = DibMorphCommon(in.bw.get(), 0, 4, 0, 0, nullptr);
        if (!out)
            state.SkipWithError("DibMorphCommon failed");
        DibFree(out);
    }
    Measure(state, in);
}

void OpenCvRemoveSmall(benchmark::State& state)
{
    const Inputs& in = InputsFor(state);
    cv::Mat labels, stats, centroids, out;
    for (auto _ : state) {
        const int count = cv::connectedComponentsWithStats(in.cvBlack, labels, stats, centroids, 4, CV_32S);
        std::vector<uint8_t> keep(static_cast<size_t>(count), 0);
        for (int k = 1; k < count; ++k)
            keep[static_cast<size_t>(k)] = stats.at<int>(k, cv::CC_STAT_AREA) > 4 ? 255 : 0;
        out.create(labels.size(), CV_8UC1);
        for (int y = 0; y < labels.rows; ++y) {
            const int* from = labels.ptr<int>(y);
            uint8_t* to = out.ptr<uint8_t>(y);
            for (int x = 0; x < labels.cols; ++x)
                to[x] = keep[static_cast<size_t>(from[x])];
        }
        benchmark::DoNotOptimize(out.data);
    }
    Measure(state, in);
}

void LeptonicaSelectBySize(benchmark::State& state)
{
    const Inputs& in = InputsFor(state);
    for (auto _ : state) {
        PIX* out = pixSelectBySize(in.pixBlack, 2, 2, 4, L_SELECT_IF_EITHER, L_SELECT_IF_GT, nullptr);
        benchmark::DoNotOptimize(out);
        pixDestroy(&out);
    }
    Measure(state, in);
}

void OstrelDistance(benchmark::State& state)
{
    const Inputs& in = InputsFor(state);
    for (auto _ : state) {
        DibInfo* grid = DibDistanceTransform(in.bw.get(), nullptr, 0);
        DibInfo* levels = grid ? DibSqueeze(grid) : nullptr;
        if (!levels)
            state.SkipWithError("distance failed");
        DibFree(grid);
        DibFree(levels);
    }
    Measure(state, in);
}

void OpenCvDistance(benchmark::State& state)
{
    const Inputs& in = InputsFor(state);
    cv::Mat out;
    for (auto _ : state) {
        cv::distanceTransform(in.cvBlack, out, cv::DIST_L1, 3, CV_8U);
        benchmark::DoNotOptimize(out.data);
    }
    Measure(state, in);
}

void LeptonicaDistance(benchmark::State& state)
{
    const Inputs& in = InputsFor(state);
    for (auto _ : state) {
        PIX* out = pixDistanceFunction(in.pixBlack, 4, 8, L_BOUNDARY_BG);
        benchmark::DoNotOptimize(out);
        pixDestroy(&out);
    }
    Measure(state, in);
}

void OstrelSkeletize(benchmark::State& state)
{
    const Inputs& in = InputsFor(state);
    for (auto _ : state) {
        DibInfo* out = nullptr;
        if (!DibSkeletize(out, in.bw.get(), nullptr, 0))
            state.SkipWithError("DibSkeletize failed");
        DibFree(out);
    }
    Measure(state, in);
}

void LeptonicaThin(benchmark::State& state)
{
    const Inputs& in = InputsFor(state);
    for (auto _ : state) {
        PIX* out = pixThinConnected(in.pixBlack, L_THIN_FG, 4, 0);
        benchmark::DoNotOptimize(out);
        pixDestroy(&out);
    }
    Measure(state, in);
}

void Quarters(benchmark::internal::Benchmark* b)
{
    b->ArgName("quarters");
    for (const int quarters : {1, 2, 4})
        b->Arg(quarters);
    b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(OstrelRemoveSmall)->Apply(Quarters);
BENCHMARK(OpenCvRemoveSmall)->Apply(Quarters);
BENCHMARK(LeptonicaSelectBySize)->Apply(Quarters);
BENCHMARK(OstrelDistance)->Apply(Quarters);
BENCHMARK(OpenCvDistance)->Apply(Quarters);
BENCHMARK(LeptonicaDistance)->Apply(Quarters);
BENCHMARK(OstrelSkeletize)->Apply(Quarters);
BENCHMARK(LeptonicaThin)->Apply(Quarters);

} // namespace
