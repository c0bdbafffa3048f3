// The per-pixel workers of the bitmap library on a synthetic A4 page at
// 300 dpi, one thread, against their anchors:
//   threshold at 128        pixThresholdToBinary, cv::threshold
//   weighted grey           pixConvertRGBToGray, cv::cvtColor(BGR2GRAY)
//   projection onto a given colour axis     cv::cvtColor(BGR2GRAY)
//   pixel minimum (oper 0)  cv::min
// Each runs on the top quarter, half and whole of the page, so that the
// complexity fit shows the cost linear in the pixel count. Each tier of
// packed paths runs (AVX2 where the routine has it and the processor too,
// SSE2, plain), to show what each gains.
//
// cv::threshold writes a byte a pixel where we write a bit; Leptonica
// creates its result on every call and keeps colour in 32 bits a pixel.

#include <benchmark/benchmark.h>

#include <allheaders.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <map>
#include <memory>

#include "analysis/packed_paths.h"
#include "analysis/pixel_op.h"
#include "analysis/rgb_project.h"
#include "core/threshold.h"
#include "engine_testing/synthetic_page.h"
#include "support/dib_pixels.h"
#include "support/qimage.h"

namespace {

using namespace ostrel_testing;

// The page's images and each library's copy of them, for the top
// `quarters` quarters of the page.
struct Inputs {
    int width = 0, height = 0;
    DibPtr grey, lattice, colour, bw, greyOut;
    cv::Mat cvGrey, cvLattice, cvColour, cvOut;
    PIX* pixGrey = nullptr;
    PIX* pixColour = nullptr;

    ~Inputs()
    {
        pixDestroy(&pixGrey);
        pixDestroy(&pixColour);
    }
};

cv::Mat MatOf(const QImage& image, int type)
{
    cv::Mat mat(image.height(), image.width(), type);
    const size_t bytes = static_cast<size_t>(image.width()) * CV_ELEM_SIZE(type);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(mat.ptr(y), image.constScanLine(y), bytes);
    return mat;
}

PIX* PixOf(const QImage& image)
{
    const bool colour = image.format() == QImage::Format_BGR888;
    PIX* pix = pixCreate(image.width(), image.height(), colour ? 32 : 8);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (colour)
                pixSetRGBPixel(pix, x, y, line[3 * x + 2], line[3 * x + 1], line[3 * x]);
            else
                pixSetPixel(pix, x, y, line[x]);
        }
    }
    return pix;
}

const Inputs& InputsFor(int quarters)
{
    static std::map<int, std::unique_ptr<Inputs>> made;
    static const engine_testing::SyntheticPage page(engine_testing::PageSpec{48, 0.8});
    static const QImage grey = page.Grey(), lattice = page.Lattice(), colour = page.Colour();
    std::unique_ptr<Inputs>& inputs = made[quarters];
    if (inputs)
        return *inputs;
    inputs = std::make_unique<Inputs>();
    const int width = grey.width(), height = grey.height() * quarters / 4;
    inputs->width = width;
    inputs->height = height;
    const QImage g = grey.copy(0, 0, width, height), l = lattice.copy(0, 0, width, height),
                 c = colour.copy(0, 0, width, height);
    // Bottom-up, as the library makes its bitmaps.
    inputs->grey = FromQImage(g, false);
    inputs->lattice = FromQImage(l, false);
    inputs->colour = FromQImage(c, false);
    inputs->bw = MakeDib(width, height, 1);
    inputs->greyOut = MakeDib(width, height, 8);
    inputs->cvGrey = MatOf(g, CV_8UC1);
    inputs->cvLattice = MatOf(l, CV_8UC1);
    inputs->cvColour = MatOf(c, CV_8UC3);
    inputs->cvOut = cv::Mat(height, width, CV_8UC1);
    inputs->pixGrey = PixOf(g);
    inputs->pixColour = PixOf(c);
    return *inputs;
}

void Measure(benchmark::State& state, const Inputs& inputs)
{
    const int64_t pixels = int64_t{inputs.width} * inputs.height;
    state.SetComplexityN(pixels);
    state.SetItemsProcessed(state.iterations() * pixels);
}

// The widest tier of packed paths to run.
std::unique_ptr<LimitPackedPaths> Twin(PackedTier tier)
{
    return std::make_unique<LimitPackedPaths>(tier);
}

void OstrelThreshold(benchmark::State& state, PackedTier tier)
{
    const Inputs& in = InputsFor(static_cast<int>(state.range(0)));
    const auto twin = Twin(tier);
    const Bmp<unsigned char> grey(in.grey.get());
    const Bmp<BitPixel> bw(in.bw.get());
    for (auto _ : state) {
        if (!GreyThresholdToBw(bw, grey, 128, false))
            state.SkipWithError("threshold failed");
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void LeptonicaThreshold(benchmark::State& state)
{
    const Inputs& in = InputsFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PIX* bw = pixThresholdToBinary(in.pixGrey, 128);
        benchmark::DoNotOptimize(bw);
        pixDestroy(&bw);
    }
    Measure(state, in);
}

void OpenCvThreshold(benchmark::State& state)
{
    Inputs& in = const_cast<Inputs&>(InputsFor(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        cv::threshold(in.cvGrey, in.cvOut, 127, 255, cv::THRESH_BINARY);
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void OstrelWeightedGrey(benchmark::State& state, PackedTier tier)
{
    const Inputs& in = InputsFor(static_cast<int>(state.range(0)));
    const auto twin = Twin(tier);
    const Bmp<Rgb<unsigned char>> colour(in.colour.get());
    const Bmp<unsigned char> grey(in.greyOut.get());
    const int16_t weights[3] = {29, 150, 77}; // blue, green, red in 1/256
    for (auto _ : state) {
        if (!RgbWeightedToGrey(grey, colour, weights, 0))
            state.SkipWithError("weighted grey failed");
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void LeptonicaRgbToGrey(benchmark::State& state)
{
    const Inputs& in = InputsFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PIX* grey = pixConvertRGBToGray(in.pixColour, 0.3f, 0.59f, 0.11f);
        benchmark::DoNotOptimize(grey);
        pixDestroy(&grey);
    }
    Measure(state, in);
}

void OpenCvBgrToGrey(benchmark::State& state)
{
    Inputs& in = const_cast<Inputs&>(InputsFor(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        cv::cvtColor(in.cvColour, in.cvOut, cv::COLOR_BGR2GRAY);
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void OstrelProjection(benchmark::State& state, PackedTier tier)
{
    const Inputs& in = InputsFor(static_cast<int>(state.range(0)));
    const auto twin = Twin(tier);
    const Bmp<Rgb<unsigned char>> colour(in.colour.get());
    const Bmp<unsigned char> grey(in.greyOut.get());
    const Rgb<unsigned char> axis(90, 160, 40); // red, green, blue
    for (auto _ : state) {
        if (!RgbProjectToGrey(grey, colour, &axis, false, 0))
            state.SkipWithError("projection failed");
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void OstrelMinimum(benchmark::State& state, PackedTier tier)
{
    const Inputs& in = InputsFor(static_cast<int>(state.range(0)));
    const auto twin = Twin(tier);
    const Bmp<unsigned char> a(in.grey.get()), b(in.lattice.get()), out(in.greyOut.get());
    for (auto _ : state) {
        if (!BmpPixelOp(out, a, b, 0))
            state.SkipWithError("pixel operation failed");
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

void OpenCvMinimum(benchmark::State& state)
{
    Inputs& in = const_cast<Inputs&>(InputsFor(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        cv::min(in.cvGrey, in.cvLattice, in.cvOut);
        benchmark::ClobberMemory();
    }
    Measure(state, in);
}

// Arg: the top quarters of the page.
void Quarters(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"quarters"});
    for (const int quarters : {1, 2, 4})
        b->Args({quarters});
    b->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(OstrelThreshold, avx2, PackedTier::kAvx2)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelThreshold, sse2, PackedTier::kSse2)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelThreshold, plain, PackedTier::kPlain)->Apply(Quarters);
BENCHMARK(LeptonicaThreshold)->Apply(Quarters);
BENCHMARK(OpenCvThreshold)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelWeightedGrey, avx2, PackedTier::kAvx2)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelWeightedGrey, sse2, PackedTier::kSse2)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelWeightedGrey, plain, PackedTier::kPlain)->Apply(Quarters);
BENCHMARK(LeptonicaRgbToGrey)->Apply(Quarters);
BENCHMARK(OpenCvBgrToGrey)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelProjection, avx2, PackedTier::kAvx2)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelProjection, sse2, PackedTier::kSse2)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelProjection, plain, PackedTier::kPlain)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelMinimum, sse2, PackedTier::kSse2)->Apply(Quarters);
BENCHMARK_CAPTURE(OstrelMinimum, plain, PackedTier::kPlain)->Apply(Quarters);
BENCHMARK(OpenCvMinimum)->Apply(Quarters);

} // namespace
