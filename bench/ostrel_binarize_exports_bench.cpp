// The binarization exports on the synthetic A4 grey scan at 300 dpi, one
// thread, each beside its anchors, with the F-measure of the ink each finds
// against the page's truth mask as a counter:
//   Simple       pixThresholdToBinary, cv::threshold
//   Otsu         cv::threshold (OTSU), pixOtsuAdaptiveThreshold (one tile)
//   Niblack,     pixSauvolaBinarize (window 15, k 0.34),
//   NiGlob       cv::adaptiveThreshold (mean of 31, offset 10)
//   Stat         no anchor: its cost grows with the range of levels searched
// Every export makes and the loop frees its result, as a caller would; the
// anchors allocate theirs too, except cv::threshold, which reuses its matrix.

#include <benchmark/benchmark.h>

#include <allheaders.h>
#include <opencv2/imgproc.hpp>

#include <functional>
#include <memory>

#include "engine_testing/synthetic_page.h"
#include "ostrel/ostrel.h"
#include "support/anchor_images.h"
#include "support/black_quality.h"
#include "support/qimage.h"

namespace {

using namespace ostrel_testing;

struct Inputs {
    DibPtr grey, truth;
    cv::Mat mat;
    PIX* pix = nullptr;

    ~Inputs() { pixDestroy(&pix); }
};

const Inputs& Page()
{
    static const std::unique_ptr<Inputs> inputs = [] {
        const engine_testing::SyntheticPage page(engine_testing::PageSpec{50, 0.6});
        auto in = std::make_unique<Inputs>();
        in->grey = FromQImage(page.Grey(), false); // bottom-up, as the library makes its bitmaps
        in->truth = FromQImage(page.Truth(), false);
        in->mat = MatOfDib(*in->grey);
        in->pix = PixOfDib(*in->grey);
        return in;
    }();
    return *inputs;
}

DibInfo* GreyPage()
{
    return Page().grey.get();
}

void Report(benchmark::State& state, const BlackQuality& q)
{
    const DibInfo& grey = *Page().grey;
    state.SetItemsProcessed(state.iterations() * int64_t{grey.Width()} * grey.Height());
    state.counters["F"] = q.fMeasure;
    state.counters["precision"] = q.precision;
    state.counters["recall"] = q.recall;
}

// An export on the whole page: its time, then the quality of one result.
void Export(benchmark::State& state, const std::function<DibInfo*()>& binarize)
{
    Page(); // drawn before the clock starts
    for (auto _ : state) {
        DibInfo* bw = binarize();
        if (!bw) {
            state.SkipWithError("the export failed");
            return;
        }
        DibFree(bw);
    }
    DibPtr bw(binarize());
    Report(state, MeasureBlack(*bw, *Page().truth));
}

// Leptonica's 1-bit results set the ink.
void ReportPix(benchmark::State& state, PIX* bw)
{
    const DibInfo& grey = *Page().grey;
    const auto black = [bw](int x, int y) {
        l_uint32 v = 0;
        pixGetPixel(bw, x, y, &v);
        return v != 0;
    };
    Report(state, MeasureBlack(black, grey.Width(), grey.Height(), *Page().truth));
}

void ReportMat(benchmark::State& state, const cv::Mat& bw)
{
    const auto black = [&bw](int x, int y) { return bw.at<uchar>(y, x) == 0; };
    Report(state, MeasureBlack(black, bw.cols, bw.rows, *Page().truth));
}

// ---- Simple -------------------------------------------------------------------

constexpr int kLevel = 128;

void OstrelSimple(benchmark::State& state)
{
    Export(state, [] { return DibBinarizeSimple(GreyPage(), kLevel, false, nullptr); });
}

void LeptonicaThresholdToBinary(benchmark::State& state)
{
    Page();
    PIX* bw = nullptr;
    for (auto _ : state) {
        pixDestroy(&bw);
        bw = pixThresholdToBinary(Page().pix, kLevel);
    }
    ReportPix(state, bw);
    pixDestroy(&bw);
}

void OpenCvThreshold(benchmark::State& state)
{
    Page();
    cv::Mat bw;
    for (auto _ : state)
        cv::threshold(Page().mat, bw, kLevel - 1, 255, cv::THRESH_BINARY);
    ReportMat(state, bw);
}

// ---- Otsu -----------------------------------------------------------------------

void OstrelOtsu(benchmark::State& state)
{
    Export(state, [] { return DibBinarizeOtsu(GreyPage(), 2, 0, 0, false, nullptr); });
}

void OpenCvOtsu(benchmark::State& state)
{
    cv::Mat bw;
    for (auto _ : state)
        cv::threshold(Page().mat, bw, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    ReportMat(state, bw);
}

void LeptonicaOtsuOneTile(benchmark::State& state)
{
    PIX* pix = Page().pix;
    PIX* bw = nullptr;
    for (auto _ : state) {
        pixDestroy(&bw);
        if (pixOtsuAdaptiveThreshold(pix, pixGetWidth(pix), pixGetHeight(pix), 0, 0, 0.0f, nullptr, &bw) != 0) {
            state.SkipWithError("pixOtsuAdaptiveThreshold failed");
            return;
        }
    }
    ReportPix(state, bw);
    pixDestroy(&bw);
}

// ---- local methods ----------------------------------------------------------------

void OstrelNiblack(benchmark::State& state)
{
    Export(state, [] { return DibBinarizeNiblack(GreyPage(), 1000, 2500, 2, false, false, false, nullptr); });
}

void OstrelNiGlob(benchmark::State& state)
{
    Export(state, [] { return DibBinarizeNiGlob(GreyPage(), 2, 5, 15, false, false, nullptr); });
}

void OstrelStat(benchmark::State& state)
{
    Export(state, [] { return DibBinarizeStat(GreyPage(), 95, 2, 6, false, false, nullptr); });
}

void LeptonicaSauvola(benchmark::State& state)
{
    PIX* bw = nullptr;
    for (auto _ : state) {
        pixDestroy(&bw);
        if (pixSauvolaBinarize(Page().pix, 7, 0.34f, 1, nullptr, nullptr, nullptr, &bw) != 0) {
            state.SkipWithError("pixSauvolaBinarize failed");
            return;
        }
    }
    ReportPix(state, bw);
    pixDestroy(&bw);
}

void OpenCvAdaptiveMean(benchmark::State& state)
{
    cv::Mat bw;
    for (auto _ : state)
        cv::adaptiveThreshold(Page().mat, bw, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, 31, 10);
    ReportMat(state, bw);
}

BENCHMARK(OstrelSimple)->Unit(benchmark::kMillisecond);
BENCHMARK(LeptonicaThresholdToBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvThreshold)->Unit(benchmark::kMillisecond);
BENCHMARK(OstrelOtsu)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvOtsu)->Unit(benchmark::kMillisecond);
BENCHMARK(LeptonicaOtsuOneTile)->Unit(benchmark::kMillisecond);
BENCHMARK(OstrelNiblack)->Unit(benchmark::kMillisecond);
BENCHMARK(OstrelNiGlob)->Unit(benchmark::kMillisecond);
BENCHMARK(OstrelStat)->Unit(benchmark::kMillisecond);
BENCHMARK(LeptonicaSauvola)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCvAdaptiveMean)->Unit(benchmark::kMillisecond);

} // namespace
