// Rectangle morphology of the bitmap library on a synthetic A4 page at
// 300 dpi, one thread, against its anchors:
//   1-bit erosion  pixErodeBrick (symmetric boundaries)
//   grey erosion   cv::erode (MORPH_RECT), pixErodeGray
// Square windows of 3, 9, 31 and 101 pixels on the whole page show the cost
// flat in the window size; window 9 on the top quarter, half and whole page
// shows it linear in the pixel count. Ours runs with packed rows (AVX2 where
// the processor has it, SSE2) and plain.

#include <benchmark/benchmark.h>

#include <allheaders.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <memory>

#include "analysis/packed_paths.h"
#include "analysis/rect_morphology.h"
#include "ostrel_bench_page.h"
#include "support/anchor_images.h"
#include "support/dib_pixels.h"
#include "support/qimage.h"

namespace {

using namespace ostrel_testing;

// Sources and outputs for one slice of the page. Outputs are made once and overwritten by each
// benchmark that uses them, so their contents mean nothing between runs.
struct Inputs {
    int width = 0, height = 0;
    DibPtr bw, bwOut, grey, greyOut;
    PIX* pixBw = nullptr;
    PIX* pixBwOut = nullptr;
    PIX* pixGrey = nullptr;
    cv::Mat cvGrey, cvOut;

    ~Inputs()
    {
        pixDestroy(&pixBw);
        pixDestroy(&pixBwOut);
        pixDestroy(&pixGrey);
    }
};

// The two-tone page feeds the 1-bit erosions and the grey scan the 8-bit ones, both cut to the
// same slice so that their pixel counts agree.
const Inputs& InputsFor(int quarters)
{
    return ostrel_bench::InputsOfQuarters<Inputs>(quarters, [](Inputs& in, const QImage& truth, const QImage& grey) {
        const int width = in.width, height = in.height;
        in.bw = FromQImage(truth, false);
        in.grey = FromQImage(grey, false);
        in.bwOut = MakeDib(width, height, 1);
        in.greyOut = MakeDib(width, height, 8);
        in.pixBw = PixOfDib(*in.bw);
        // Same size and depth as the source, so pixErodeBrick can write into it.
        in.pixBwOut = pixCreateTemplate(in.pixBw);
        in.pixGrey = PixOfDib(*in.grey);
        in.cvGrey = MatOfDib(*in.grey);
        in.cvOut = cv::Mat(height, width, CV_8UC1);
    });
}

using ostrel_bench::Measure;

// Args: window, quarters of the page.
const Inputs& Args(benchmark::State& state, int& radius)
{
    // Halving drops the remainder, and the callers rebuild the window as 2 * r + 1. Odd windows
    // survive this: 9 gives 4 and then 9 again, 101 gives 50 and then 101. An even one would grow,
    // 8 becoming 9.
    radius = static_cast<int>(state.range(0)) / 2;
    return InputsFor(static_cast<int>(state.range(1)));
}

void OstrelErodeBw(benchmark::State& state, PackedTier tier)
{
    int r = 0;
    const Inputs& in = Args(state, r);
    // A named local, so that it lasts until the function returns and covers the whole timed loop;
    // an unnamed temporary would be gone before the loop began.
    const LimitPackedPaths limit(tier);
    const Bmp<BitPixel> from(in.bw.get()), to(in.bwOut.get());
    for (auto _ : state) {
        if (!BmpErode(to, from, r, r))
            state.SkipWithError("erosion failed");
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void LeptonicaErodeBrick(benchmark::State& state)
{
    int r = 0;
    const Inputs& in = Args(state, r);
    // A setting global to Leptonica, which stays in force after this benchmark. With it, pixels
    // beyond the edge count as ON in an erosion, so the border does not eat into the page.
    resetMorphBoundaryCondition(SYMMETRIC_MORPH_BC);
    for (auto _ : state) {
        pixErodeBrick(in.pixBwOut, in.pixBw, 2 * r + 1, 2 * r + 1);
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void OstrelErodeGrey(benchmark::State& state, PackedTier tier)
{
    int r = 0;
    const Inputs& in = Args(state, r);
    const LimitPackedPaths limit(tier);
    const Bmp<unsigned char> from(in.grey.get()), to(in.greyOut.get());
    for (auto _ : state) {
        if (!BmpErode(to, from, r, r))
            state.SkipWithError("erosion failed");
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void OpenCvErode(benchmark::State& state)
{
    int r = 0;
    Inputs& in = const_cast<Inputs&>(Args(state, r));
    // Built outside the loop, so its cost is not timed. The window is centred on the pixel by
    // default, as a radius on each side requires.
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * r + 1, 2 * r + 1));
    for (auto _ : state) {
        cv::erode(in.cvGrey, in.cvOut, kernel);
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void LeptonicaErodeGray(benchmark::State& state)
{
    int r = 0;
    const Inputs& in = Args(state, r);
    for (auto _ : state) {
        // There is no output to pass in, so each pass also pays for creating and destroying an
        // image, which the other grey erosions here avoid.
        PIX* out = pixErodeGray(in.pixGrey, 2 * r + 1, 2 * r + 1);
        benchmark::DoNotOptimize(out);
        pixDestroy(&out);
    }
    Measure(state, in);
}

// Six runs: four windows on the whole page, then window 9 on the quarter and the half. The run of
// 9 on the whole page belongs to both series, so it is not added twice. No complexity fit is asked
// for, as two arguments vary.
void Windows(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"window", "quarters"});
    for (const int window : {3, 9, 31, 101})
        b->Args({window, 4});
    for (const int quarters : {1, 2})
        b->Args({9, quarters});
    b->Unit(benchmark::kMillisecond);
}

// The captured tier becomes the second argument, so one body is registered under three names and
// each can be picked by a filter.
BENCHMARK_CAPTURE(OstrelErodeBw, avx2, PackedTier::kAvx2)->Apply(Windows);
BENCHMARK_CAPTURE(OstrelErodeBw, sse2, PackedTier::kSse2)->Apply(Windows);
BENCHMARK_CAPTURE(OstrelErodeBw, plain, PackedTier::kPlain)->Apply(Windows);
BENCHMARK(LeptonicaErodeBrick)->Apply(Windows);
BENCHMARK_CAPTURE(OstrelErodeGrey, avx2, PackedTier::kAvx2)->Apply(Windows);
BENCHMARK_CAPTURE(OstrelErodeGrey, sse2, PackedTier::kSse2)->Apply(Windows);
BENCHMARK_CAPTURE(OstrelErodeGrey, plain, PackedTier::kPlain)->Apply(Windows);
BENCHMARK(OpenCvErode)->Apply(Windows);
BENCHMARK(LeptonicaErodeGray)->Apply(Windows);

} // namespace
