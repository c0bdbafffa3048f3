// The binarization workers of the bitmap library on a synthetic A4 grey
// page at 300 dpi, one thread, against their anchors:
//   window contrast, windows 15, 31, 61    cv::boxFilter + cv::sqrBoxFilter
//                                         (float means, mirrored borders),
//                                         pixWindowedStats (mean, mean
//                                         square and variance)
// The window contrast should cost the same for every window; each tier of
// its packed paths runs (the module's load-time flag, or plain).
//
// The anchors only gather the window statistics; the window contrast also
// decides every pixel and writes its map.

#include <benchmark/benchmark.h>

#include <allheaders.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <memory>

#include "analysis/packed_paths.h"
#include "core/window_contrast.h"
#include "engine_testing/synthetic_page.h"
#include "support/dib_pixels.h"
#include "support/qimage.h"

namespace {

using namespace ostrel_testing;

struct Inputs {
    int width = 0, height = 0;
    DibPtr grey, map;
    cv::Mat cvGrey, cvMean, cvSquares;
    PIX* pixGrey = nullptr;

    ~Inputs() { pixDestroy(&pixGrey); }
};

const Inputs& Page()
{
    static const std::unique_ptr<Inputs> inputs = [] {
        const engine_testing::SyntheticPage page(engine_testing::PageSpec{50, 0.6});
        const QImage grey = page.Grey();
        auto in = std::make_unique<Inputs>();
        in->width = grey.width();
        in->height = grey.height();
        in->grey = FromQImage(grey, false); // bottom-up, as the library makes its bitmaps
        in->map = MakeDib(in->width, in->height, 8);
        in->cvGrey = cv::Mat(in->height, in->width, CV_8UC1);
        in->pixGrey = pixCreate(in->width, in->height, 8);
        for (int y = 0; y < in->height; ++y) {
            const uchar* line = grey.constScanLine(y);
            std::memcpy(in->cvGrey.ptr(y), line, static_cast<size_t>(in->width));
            for (int x = 0; x < in->width; ++x)
                pixSetPixel(in->pixGrey, x, y, line[x]);
        }
        // OpenCV's first filter call sets itself up; keep that out of the runs.
        cv::boxFilter(in->cvGrey, in->cvMean, CV_32F, cv::Size(3, 3));
        cv::sqrBoxFilter(in->cvGrey, in->cvSquares, CV_32F, cv::Size(3, 3));
        return in;
    }();
    return *inputs;
}

void Measure(benchmark::State& state, const Inputs& in)
{
    state.SetItemsProcessed(state.iterations() * int64_t{in.width} * in.height);
}

void OstrelWindowContrast(benchmark::State& state, PackedTier tier)
{
    const Inputs& in = Page();
    const LimitPackedPaths limit(tier);
    const int window = static_cast<int>(state.range(0));
    const Bmp<unsigned char> grey(in.grey.get()), map(in.map.get());
    for (auto _ : state) {
        if (!GreyWindowContrast(map, grey, window, window, 0.15, 1.0))
            state.SkipWithError("window contrast failed");
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void OpenCvBoxAndSquareBox(benchmark::State& state)
{
    Inputs& in = const_cast<Inputs&>(Page());
    const int window = static_cast<int>(state.range(0));
    const cv::Size size(window, window);
    for (auto _ : state) {
        cv::boxFilter(in.cvGrey, in.cvMean, CV_32F, size, cv::Point(-1, -1), true, cv::BORDER_REFLECT);
        cv::sqrBoxFilter(in.cvGrey, in.cvSquares, CV_32F, size, cv::Point(-1, -1), true, cv::BORDER_REFLECT);
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void LeptonicaWindowedStats(benchmark::State& state)
{
    const Inputs& in = Page();
    const int half = static_cast<int>(state.range(0)) / 2;
    for (auto _ : state) {
        PIX *mean = nullptr, *squares = nullptr;
        FPIX* variance = nullptr;
        if (pixWindowedStats(in.pixGrey, half, half, 0, &mean, &squares, &variance, nullptr) != 0)
            state.SkipWithError("pixWindowedStats failed");
        pixDestroy(&mean);
        pixDestroy(&squares);
        fpixDestroy(&variance);
    }
    Measure(state, in);
}

void Windows(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"window"});
    for (const int window : {15, 31, 61})
        b->Args({window});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(OstrelWindowContrast, packed, PackedTier::kAvx2)->Apply(Windows);
BENCHMARK_CAPTURE(OstrelWindowContrast, plain, PackedTier::kPlain)->Apply(Windows);
BENCHMARK(OpenCvBoxAndSquareBox)->Apply(Windows);
BENCHMARK(LeptonicaWindowedStats)->Apply(Windows);

} // namespace
