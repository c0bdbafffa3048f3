// Reductions of the bitmap library on a synthetic A4 page at 300 dpi, one
// thread, against their anchors:
//   grey 2 x 2 mean       cv::resize(INTER_AREA), pixScaleAreaMap2
//   grey 2 x 2 min, max   pixScaleGrayMinMax
//   1-bit 2 x 2 rank      pixReduceRankBinary2
//   zoom 4 and 8          pixScaleToGray4, pixScaleToGray8
// Each on the top quarter, half and whole page, for the cost per pixel.
// Leptonica makes its result on every call, as our zoom does.

#include <benchmark/benchmark.h>

#include <allheaders.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <memory>

#include "analysis/downscale.h"
#include "analysis/packed_paths.h"
#include "core/make_zoom.h"
#include "ostrel_bench_page.h"
#include "ostrel/ostrel.h"
#include "support/anchor_images.h"
#include "support/dib_pixels.h"
#include "support/qimage.h"

namespace {

using namespace ostrel_testing;

// The full-size sources and the half-size outputs for one slice. Only the 2 x 2 reductions that
// accept a destination use the halves; the others create their results as they run.
struct Inputs {
    int width = 0, height = 0;
    DibPtr bw, grey, greyHalf, bwHalf;
    PIX* pixInk = nullptr; // Leptonica's ON is our black
    PIX* pixGrey = nullptr;
    cv::Mat cvGrey, cvHalf;

    ~Inputs()
    {
        pixDestroy(&pixInk);
        pixDestroy(&pixGrey);
    }
};

const Inputs& InputsFor(int quarters)
{
    return ostrel_bench::InputsOfQuarters<Inputs>(quarters, [](Inputs& in, const QImage& truth, const QImage& grey) {
        const int width = in.width, height = in.height;
        in.bw = FromQImage(truth, false);
        in.grey = FromQImage(grey, false);
        // The division rounds down, so an odd height such as 877 gives 438 rows and the last
        // source row has no full pair.
        in.greyHalf = MakeDib(width / 2, height / 2, 8);
        in.bwHalf = MakeDib(width / 2, height / 2, 1);
        in.pixInk = PixOfDib(*in.bw);
        // Inverts in place, since source and destination are the same image. Before this, ON is
        // our white; Leptonica's rank and grey scaling would then count paper instead of ink.
        pixInvert(in.pixInk, in.pixInk);
        in.pixGrey = PixOfDib(*in.grey);
        in.cvGrey = MatOfDib(*in.grey);
        in.cvHalf = cv::Mat(height / 2, width / 2, CV_8UC1);
    });
}

const Inputs& Quarter(benchmark::State& state)
{
    return InputsFor(static_cast<int>(state.range(0)));
}

using ostrel_bench::Measure;

// The mode picks what each 2 x 2 block yields, as the registrations below name it: 0 the mean, 1
// the minimum, 2 the maximum. The tier limit must outlive the loop, so it is a named local.
void OstrelGrey2x2(benchmark::State& state, int mode, PackedTier tier)
{
    const Inputs& in = Quarter(state);
    const LimitPackedPaths limit(tier);
    const Bmp<unsigned char> from(in.grey.get()), to(in.greyHalf.get());
    for (auto _ : state) {
        if (!GreyDownscale(to, from, 2, 2, mode))
            state.SkipWithError("reduction failed");
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void OpenCvArea(benchmark::State& state)
{
    Inputs& in = const_cast<Inputs&>(Quarter(state));
    for (auto _ : state) {
        // The zero factors make OpenCV derive the scale from the two sizes, so a width of 2480
        // going to 1240 is reduced by 2. cvHalf already fits the result and is reused on each
        // pass.
        cv::resize(in.cvGrey, in.cvHalf, in.cvHalf.size(), 0, 0, cv::INTER_AREA);
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void LeptonicaAreaMap2(benchmark::State& state)
{
    const Inputs& in = Quarter(state);
    for (auto _ : state) {
        PIX* out = pixScaleAreaMap2(in.pixGrey);
        benchmark::DoNotOptimize(out);
        pixDestroy(&out);
    }
    Measure(state, in);
}

// The type is Leptonica's own selector, L_CHOOSE_MIN or L_CHOOSE_MAX, and is unrelated to the mode
// numbers of OstrelGrey2x2.
void LeptonicaMinMax(benchmark::State& state, int type)
{
    const Inputs& in = Quarter(state);
    for (auto _ : state) {
        PIX* out = pixScaleGrayMinMax(in.pixGrey, 2, 2, type);
        benchmark::DoNotOptimize(out);
        pixDestroy(&out);
    }
    Measure(state, in);
}

// Sets no tier limit, unlike the grey reduction. The final 3 matches the level given to
// pixReduceRankBinary2, and the two should be changed together.
void OstrelRank2(benchmark::State& state)
{
    const Inputs& in = Quarter(state);
    const Bmp<BitPixel> from(in.bw.get()), to(in.bwHalf.get());
    for (auto _ : state) {
        if (!BwDownscale(to, from, 2, 2, 3))
            state.SkipWithError("reduction failed");
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void LeptonicaRank2(benchmark::State& state)
{
    const Inputs& in = Quarter(state);
    for (auto _ : state) {
        // At level 3 a block turns ON when at least three of its four pixels are, so two black
        // pixels out of four give white. With no table passed in, Leptonica builds one on every
        // call, and that is timed too.
        PIX* out = pixReduceRankBinary2(in.pixInk, 3, nullptr);
        benchmark::DoNotOptimize(out);
        pixDestroy(&out);
    }
    Measure(state, in);
}

void OstrelZoom(benchmark::State& state, int k)
{
    const Inputs& in = Quarter(state);
    for (auto _ : state) {
        // The zoom returns a new bitmap which the caller owns, so it is freed within the pass;
        // otherwise each iteration would leak one.
        DibInfo* view = DibMakeZoom(in.bw.get(), k, k);
        if (!view)
            state.SkipWithError("zoom failed");
        DibFree(view);
    }
    Measure(state, in);
}

void LeptonicaToGray(benchmark::State& state, int k)
{
    const Inputs& in = Quarter(state);
    for (auto _ : state) {
        // Any k other than 4 takes the factor 8, so a new factor needs its own branch here. Both
        // functions darken with the number of ON pixels: a 4 x 4 block full of ink gives 0 and an
        // empty one 255.
        PIX* out = k == 4 ? pixScaleToGray4(in.pixInk) : pixScaleToGray8(in.pixInk);
        benchmark::DoNotOptimize(out);
        pixDestroy(&out);
    }
    Measure(state, in);
}

// The sizes double from run to run, which gives the linear fit three points. The fit relies on
// each benchmark reporting its size, so a new one must do that as well.
void Quarters(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"quarters"});
    for (const int quarters : {1, 2, 4})
        b->Args({quarters});
    b->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
}

// The number before the tier is the mode, and it must agree with the name, which is only a label.
// No AVX2 run is registered for these reductions.
BENCHMARK_CAPTURE(OstrelGrey2x2, mean_sse2, 0, PackedTier::kSse2)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelGrey2x2, mean_plain, 0, PackedTier::kPlain)->Apply(Quarters);
BENCHMARK(OpenCvArea)->Apply(Quarters);
BENCHMARK(LeptonicaAreaMap2)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelGrey2x2, min_sse2, 1, PackedTier::kSse2)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelGrey2x2, min_plain, 1, PackedTier::kPlain)->Apply(Quarters);
BENCHMARK_CAPTURE(LeptonicaMinMax, min, L_CHOOSE_MIN)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelGrey2x2, max_sse2, 2, PackedTier::kSse2)->Apply(Quarters);
BENCHMARK_CAPTURE(LeptonicaMinMax, max, L_CHOOSE_MAX)->Apply(Quarters);
BENCHMARK(OstrelRank2)->Apply(Quarters);
BENCHMARK(LeptonicaRank2)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelZoom, zoom4, 4)->Apply(Quarters);
BENCHMARK_CAPTURE(LeptonicaToGray, gray4, 4)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelZoom, zoom8, 8)->Apply(Quarters);
BENCHMARK_CAPTURE(LeptonicaToGray, gray8, 8)->Apply(Quarters);

} // namespace
