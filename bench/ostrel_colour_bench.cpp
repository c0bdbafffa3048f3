// The colour workers of the bitmap library on the synthetic A4 colour page
// at 300 dpi, one thread, against OpenCV where it computes the same thing:
//   RgbBoxMeanVertical, radii 1, 4, 16   cv::blur with a 1 x (2r + 1) kernel,
//                                        replicated edges
//   RgbChannelHistograms, 256 bins       cv::calcHist of the three channels
// and the suppressions, which have no anchor, in pixels per second on the
// top quarter, half and whole of the page, so that a cost not linear in
// pixels shows.

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <memory>

#include "analysis/colour_cone.h"
#include "analysis/colour_statistics.h"
#include "analysis/colour_suppress.h"
#include "analysis/level_histograms.h"
#include "engine_testing/synthetic_page.h"
#include "support/dib_pixels.h"
#include "support/qimage.h"

namespace {

using namespace ostrel_testing;

struct Inputs {
    int width = 0, height = 0;
    DibPtr colour, work, grey;
    cv::Mat cvColour, cvOut;
};

const Inputs& Page()
{
    static const std::unique_ptr<Inputs> inputs = [] {
        const engine_testing::SyntheticPage page(engine_testing::PageSpec{55, 0.4});
        const QImage colour = page.Colour();
        auto in = std::make_unique<Inputs>();
        in->width = colour.width();
        in->height = colour.height();
        in->colour = FromQImage(colour, false); // bottom-up, as the library makes its bitmaps
        in->work = CloneDib(*in->colour);
        in->grey = MakeDib(in->width, in->height, 8);
        in->cvColour = cv::Mat(in->height, in->width, CV_8UC3);
        for (int y = 0; y < in->height; ++y)
            std::memcpy(in->cvColour.ptr(y), colour.constScanLine(y), 3 * static_cast<size_t>(in->width));
        // OpenCV's first filter call sets itself up; keep that out of the runs.
        cv::blur(in->cvColour, in->cvOut, cv::Size(1, 3), cv::Point(-1, -1), cv::BORDER_REPLICATE);
        return in;
    }();
    return *inputs;
}

void Measure(benchmark::State& state, int64_t pixels)
{
    state.SetItemsProcessed(state.iterations() * pixels);
}

int64_t PagePixels(const Inputs& in)
{
    return int64_t{in.width} * in.height;
}

void OstrelBoxMeanVertical(benchmark::State& state)
{
    const Inputs& in = Page();
    const int r = static_cast<int>(state.range(0));
    const Bmp<Rgb<unsigned char>> from(in.colour.get()), to(in.work.get());
    for (auto _ : state)
        if (!RgbBoxMeanVertical(to, from, r))
            state.SkipWithError("box mean failed");
    Measure(state, PagePixels(in));
}

void OpenCvBlurColumn(benchmark::State& state)
{
    Inputs& in = const_cast<Inputs&>(Page());
    const int r = static_cast<int>(state.range(0));
    for (auto _ : state)
        cv::blur(in.cvColour, in.cvOut, cv::Size(1, 2 * r + 1), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    Measure(state, PagePixels(in));
}

void OstrelChannelHistograms(benchmark::State& state)
{
    const Inputs& in = Page();
    const Bmp<Rgb<unsigned char>> from(in.colour.get());
    int32_t red[256], green[256], blue[256];
    for (auto _ : state) {
        RgbChannelHistograms(256, red, green, blue, from);
        benchmark::DoNotOptimize(red);
    }
    Measure(state, PagePixels(in));
}

void OpenCvCalcHist(benchmark::State& state)
{
    const Inputs& in = Page();
    const int size[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::Mat counts[3];
    for (auto _ : state)
        for (int k = 0; k < 3; ++k) {
            const int channel[] = {k};
            cv::calcHist(&in.cvColour, 1, channel, cv::Mat(), counts[k], 1, size, ranges);
        }
    Measure(state, PagePixels(in));
}

// The top `eighths` of the page.
tagRect32 TopPart(const Inputs& in, int eighths)
{
    return tagRect32{0, 0, in.width - 1, in.height * eighths / 8 - 1};
}

const Rgb<unsigned char> kBlack(25, 25, 25);
const Rgb<unsigned char> kRed(177, 45, 48);

void OstrelSuppressColor(benchmark::State& state)
{
    const Inputs& in = Page();
    const tagRect32 zone = TopPart(in, static_cast<int>(state.range(0)));
    Bmp<Rgb<unsigned char>> from(in.colour.get());
    Bmp<unsigned char> to(in.grey.get());
    from.SetZone(&zone);
    to.SetZone(&zone);
    for (auto _ : state)
        if (!RgbSuppressColor(to, from, &kRed))
            state.SkipWithError("suppression failed");
    Measure(state, int64_t{from.Width()} * from.Height());
}

void OstrelSuppressColors(benchmark::State& state)
{
    const Inputs& in = Page();
    const tagRect32 zone = TopPart(in, static_cast<int>(state.range(0)));
    Bmp<Rgb<unsigned char>> from(in.colour.get());
    Bmp<unsigned char> to(in.grey.get());
    from.SetZone(&zone);
    to.SetZone(&zone);
    for (auto _ : state)
        if (!RgbSuppressColors(to, from, 1, &kBlack, 1, &kRed))
            state.SkipWithError("suppression failed");
    Measure(state, int64_t{from.Width()} * from.Height());
}

// In place: each run suppresses what the last one left, the same cost.
void OstrelSuppressCone(benchmark::State& state)
{
    const Inputs& in = Page();
    const tagRect32 zone = TopPart(in, static_cast<int>(state.range(0)));
    Bmp<Rgb<unsigned char>> view(in.work.get());
    view.SetZone(&zone);
    for (auto _ : state)
        if (!RgbSuppressCone(view, kRed, Rgb<unsigned char>(205, 130, 140), 50, 40))
            state.SkipWithError("suppression failed");
    Measure(state, int64_t{view.Width()} * view.Height());
}

void Radii(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
}

void Parts(benchmark::internal::Benchmark* b)
{
    b->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(OstrelBoxMeanVertical)->Apply(Radii);
BENCHMARK(OpenCvBlurColumn)->Apply(Radii);
BENCHMARK(OstrelChannelHistograms)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvCalcHist)->Unit(benchmark::kMillisecond);
BENCHMARK(OstrelSuppressColor)->Apply(Parts);
BENCHMARK(OstrelSuppressColors)->Apply(Parts);
BENCHMARK(OstrelSuppressCone)->Apply(Parts);
