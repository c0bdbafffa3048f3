// Labelling, flow segmentation and block smoothing of the bitmap library on
// a synthetic A4 page at 300 dpi, one thread, against their anchors:
//   LabelComponents   cv::connectedComponents (4 and 8 neighbours): the
//                     same regions, so the ratio is the goal (within 1.5x)
//   DibSegmentLev1    cv::watershed and Leptonica's wshedCreate/wshedApply,
//                     seeded with the page's local minima: other measures
//                     of a watershed, timed side by side only
//   DibSmooth mode 1  cv::medianBlur(3): timed side by side only
// The top quarter, half and whole page show each cost linear in the pixel
// count. Leptonica's watershed runs on the top quarter only: it takes
// minutes on the whole page.

#include <benchmark/benchmark.h>

#include <allheaders.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <memory>

#include "analysis/label_fill.h"
#include "analysis/label_maps.h"
#include "ostrel_bench_page.h"
#include "ostrel/ostrel.h"
#include "support/anchor_images.h"
#include "support/dib_pixels.h"
#include "support/qimage.h"

namespace {

using namespace ostrel_testing;

struct Inputs {
    int width = 0, height = 0;
    DibPtr black;  // 32-bit: 1 for print, 0 for paper
    DibPtr labels; // 32-bit
    DibPtr grey;   // the scan, smoothed so that its basins are not single pixels
    cv::Mat cvBlack, cvGrey, cvColour, cvLabels, cvSeeds, cvOut;
    PIX* pixGrey = nullptr;
    PIX* pixSeeds = nullptr;

    ~Inputs()
    {
        pixDestroy(&pixGrey);
        pixDestroy(&pixSeeds);
    }
};

const Inputs& InputsFor(int quarters)
{
    return ostrel_bench::InputsOfQuarters<Inputs>(quarters, [](Inputs& in, const QImage& truth, const QImage& grey) {
        const int width = in.width, height = in.height;
        DibPtr bw = FromQImage(truth, false);
        in.black = MakeDib(width, height, 32);
        LabelMapFromBw(Bmp<uint32_t>(in.black.get()), Bmp<BitPixel>(bw.get()), 1, 0);
        in.labels = MakeDib(width, height, 32);
        in.cvBlack = cv::Mat(height, width, CV_8UC1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                in.cvBlack.at<uchar>(y, x) = static_cast<uchar>(GetPixel(*in.black, x, y));

        DibPtr scan = FromQImage(grey, false);
        cv::GaussianBlur(MatOfDib(*scan), in.cvGrey, cv::Size(9, 9), 3);
        in.grey = MakeDib(width, height, 8);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetPixel(*in.grey, x, y, in.cvGrey.at<uchar>(y, x));
        cv::cvtColor(in.cvGrey, in.cvColour, cv::COLOR_GRAY2BGR);
        // Seeds for the anchors: the regional minima, one marker each.
        in.pixGrey = PixOfDib(*in.grey);
        pixLocalExtrema(in.pixGrey, 0, 0, &in.pixSeeds, nullptr);
        cv::Mat minima(height, width, CV_8UC1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                l_uint32 bit = 0;
                pixGetPixel(in.pixSeeds, x, y, &bit);
                minima.at<uchar>(y, x) = static_cast<uchar>(bit);
            }
        cv::connectedComponents(minima, in.cvSeeds, 8, CV_32S);
    });
}

using ostrel_bench::Measure;

// Args: neighbours, quarters of the page.
void BM_LabelComponents(benchmark::State& state)
{
    const Inputs& in = InputsFor(static_cast<int>(state.range(1)));
    const bool eight = state.range(0) == 8;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LabelComponents(Bmp<uint32_t>(in.labels.get()), Bmp<uint32_t>(in.black.get()), eight, false));
    Measure(state, in);
}

void BM_CvConnectedComponents(benchmark::State& state)
{
    Inputs& in = const_cast<Inputs&>(InputsFor(static_cast<int>(state.range(1))));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            cv::connectedComponents(in.cvBlack, in.cvLabels, static_cast<int>(state.range(0)), CV_32S));
    Measure(state, in);
}

// Args: quarters of the page.
void BM_DibSegmentLev1(benchmark::State& state)
{
    const Inputs& in = InputsFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DibInfo* labels = nullptr;
        benchmark::DoNotOptimize(DibSegmentLev1(labels, in.grey.get(), 0, true, nullptr));
        DibFree(labels);
    }
    Measure(state, in);
}

void BM_CvWatershed(benchmark::State& state)
{
    const Inputs& in = InputsFor(static_cast<int>(state.range(0)));
    cv::Mat markers;
    for (auto _ : state) {
        state.PauseTiming();
        in.cvSeeds.copyTo(markers);
        state.ResumeTiming();
        cv::watershed(in.cvColour, markers);
    }
    Measure(state, in);
}

void BM_LeptonicaWatershed(benchmark::State& state)
{
    const Inputs& in = InputsFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        L_WSHED* wshed = wshedCreate(in.pixGrey, in.pixSeeds, 10, 0);
        wshedApply(wshed);
        wshedDestroy(&wshed);
    }
    Measure(state, in);
}

void BM_DibSmoothMedian(benchmark::State& state)
{
    const Inputs& in = InputsFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DibInfo* out = nullptr;
        DibSmooth(in.grey.get(), &out, 0, 1);
        DibFree(out);
    }
    Measure(state, in);
}

void BM_CvMedianBlur3(benchmark::State& state)
{
    Inputs& in = const_cast<Inputs&>(InputsFor(static_cast<int>(state.range(0))));
    for (auto _ : state)
        cv::medianBlur(in.cvGrey, in.cvOut, 3);
    Measure(state, in);
}

void ConnectivityArgs(benchmark::internal::Benchmark* b)
{
    for (const int neighbours : {4, 8})
        for (const int quarters : {1, 2, 4})
            b->Args({neighbours, quarters});
}

BENCHMARK(BM_LabelComponents)->Apply(ConnectivityArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvConnectedComponents)->Apply(ConnectivityArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DibSegmentLev1)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvWatershed)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeptonicaWatershed)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DibSmoothMedian)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CvMedianBlur3)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
