// Colour TIFF pages that only libtiff's RGBA converters render (YCbCr 4:2:0
// and 4:2:2, CMYK in strips, planes and tiles, 16-bit RGB, old-style JPEG):
// the kit's loader (imagekit::loadImage), which converts a few rows at a time
// into the page it returns, against libtiff converting the same page whole
// with TIFFReadRGBAImageOriented. The pages are those whose memory the kit's
// tests bound (tests/fixtures/make_colour_pages.py, "largest"): as large as
// 100 KB of LZW or deflate can code, and siblings of a dozen megapixels. The
// ratios, ours over libtiff's processor time, are printed after the runs.

#include "bench_times.h"
#include "imagekit/imagekit.h"

#include <benchmark/benchmark.h>
#include <engine_testing/scratch_dir.h>
#include <engine_testing/tool_run.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes the pages into `folder` with the kit's fixture writer; their names,
// in order, or none when it failed.
std::vector<std::string> WritePages(const engine_testing::ScratchDir& folder)
{
    const engine_testing::ToolRun run =
        engine_testing::runPython({IMAGEKIT_FIXTURES_DIR "/make_colour_pages.py", folder.path().string(), "largest"});
    if (run.status != 0) {
        std::fprintf(stderr, "the colour pages were not written (exit status %d): %s\n", run.status, run.err.c_str());
        return {};
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void BM_Kit(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        const auto page = imagekit::loadImage(path, 0);
        if (!page)
            return state.SkipWithError("loadImage failed");
        benchmark::DoNotOptimize(page->row(0).data());
    }
}

void BM_Libtiff(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        TIFF* tif = TIFFOpen(path.c_str(), "r");
        if (!tif)
            return state.SkipWithError("TIFFOpen failed");
        uint32_t width = 0, height = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        std::vector<uint32_t> raster(static_cast<std::size_t>(width) * height);
        const int read = TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0);
        TIFFClose(tif);
        if (!read)
            return state.SkipWithError("TIFFReadRGBAImageOriented failed");
        benchmark::DoNotOptimize(raster.data());
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TIFFSetWarningHandler(nullptr);
    const engine_testing::ScratchDir folder;
    const std::vector<std::string> pages = WritePages(folder); // before anything is timed
    if (pages.empty())
        return 1;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& page : pages) {
        const std::string path = folder.file(page);
        const std::string kit = "kit/" + page, libtiff = "libtiff/" + page;
        for (const auto& [name, road] : {std::pair(kit, &BM_Kit), std::pair(libtiff, &BM_Libtiff)})
            benchmark::RegisterBenchmark(name.c_str(), road, path)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
        pairs.emplace_back(kit, libtiff);
    }
    BenchTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios("processor time, the kit over libtiff's whole-page RGBA conversion", pairs);
    benchmark::Shutdown();
    return 0;
}
