// Zone copy: a 1000 x 1000 zone at an odd column of an A4 page at 300 dpi,
// against the same cut by OpenCV (a region of interest copied to a new
// matrix) and by Leptonica (pixClipRectangle), one thread.
//
// OpenCV has no packed 1-bit images: its 1-bit run copies the zone's bytes
// whole, without shifting, a floor for any copy. Leptonica keeps colour in
// 32 bits a pixel, so its 24-bit run moves a third more bytes.

#include <benchmark/benchmark.h>

#include <allheaders.h>
#include <opencv2/core.hpp>

#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

namespace {

using namespace ostrel_testing;

constexpr int kPageWidth = 2480;
constexpr int kPageHeight = 3508;
constexpr int kLeft = 333; // bit 5 of its byte
constexpr int kTop = 517;
constexpr int kSide = 1000;

DibPtr Page(int bits)
{
    Random random(static_cast<unsigned>(bits));
    return RandomDib(random, kPageWidth, kPageHeight, bits, false);
}

void OstrelNewOutput(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    DibPtr page = Page(bits);
    tagRect32 zone{kLeft, kTop, kLeft + kSide - 1, kTop + kSide - 1};
    for (auto _ : state) {
        DibInfo* out = nullptr;
        if (!DibCopyZone(out, page.get(), &zone))
            state.SkipWithError("copy failed");
        benchmark::DoNotOptimize(out);
        DibFree(out);
    }
}

void OstrelExistingOutput(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    DibPtr page = Page(bits);
    tagRect32 zone{kLeft, kTop, kLeft + kSide - 1, kTop + kSide - 1};
    DibInfo* out = DibCreate(kSide, kSide, 0, 0, bits);
    for (auto _ : state) {
        if (!DibCopyZone(out, page.get(), &zone))
            state.SkipWithError("copy failed");
        benchmark::ClobberMemory();
    }
    DibFree(out);
}

void OpenCvRoiCopy(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    cv::Mat page;
    cv::Rect roi;
    if (bits == 1) {
        page = cv::Mat(kPageHeight, (kPageWidth + 7) / 8, CV_8UC1);
        roi = cv::Rect(kLeft / 8, kTop, (kLeft + kSide - 1) / 8 - kLeft / 8 + 1, kSide);
    } else {
        page = cv::Mat(kPageHeight, kPageWidth, bits == 8 ? CV_8UC1 : CV_8UC3);
        roi = cv::Rect(kLeft, kTop, kSide, kSide);
    }
    cv::randu(page, 0, 256);
    for (auto _ : state) {
        cv::Mat out;
        cv::Mat(page, roi).copyTo(out);
        benchmark::DoNotOptimize(out.data);
    }
}

void LeptonicaClip(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    PIX* page = pixCreate(kPageWidth, kPageHeight, bits == 24 ? 32 : bits);
    l_uint32* words = pixGetData(page);
    const size_t count = static_cast<size_t>(pixGetWpl(page)) * kPageHeight;
    Random random(static_cast<unsigned>(bits));
    for (size_t i = 0; i < count; ++i)
        words[i] = static_cast<l_uint32>(random());
    BOX* box = boxCreate(kLeft, kTop, kSide, kSide);
    for (auto _ : state) {
        PIX* out = pixClipRectangle(page, box, nullptr);
        benchmark::DoNotOptimize(out);
        pixDestroy(&out);
    }
    boxDestroy(&box);
    pixDestroy(&page);
}

void Depths(benchmark::internal::Benchmark* b)
{
    for (const int bits : {1, 8, 24})
        b->Arg(bits);
    b->ArgName("bits");
}

BENCHMARK(OstrelNewOutput)->Apply(Depths);
BENCHMARK(OstrelExistingOutput)->Apply(Depths);
BENCHMARK(OpenCvRoiCopy)->Apply(Depths);
BENCHMARK(LeptonicaClip)->Apply(Depths);

} // namespace

BENCHMARK_MAIN();
