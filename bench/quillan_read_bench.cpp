// The outside recognizer's road for one field against a plain in-process
// zxing-cpp call on the same page: the engine's PDF417 symbol at 300 dpi
// and a Code 128 symbol, each alone on a page saved as a BMP file.
//   BM_OutsideField  BAR_RecogField with libQuillan.so loaded: the page file
//                    opened, a reading process forked, the page decoded and
//                    zxing-cpp reading there, the answer piped back, the wait
//   BM_ReadApart     the reading process alone on the decoded page: fork,
//                    read, answer, wait
//   BM_ReadInProcess the same reading in the caller's process, no fork
//   BM_Zxing         the anchor: one ReadBarcodes call of zxing-cpp on the
//                    decoded page, for the field's formats
// The reading process's time is not the caller's processor time, so every
// benchmark is timed by the wall clock; run with repetitions, the medians
// stand. The ratios to the anchor are printed after the runs.

#include "bench_times.h"

#include "apart.h"
#include "grey_page.h"
#include "symbols.h"

#include "recognition/outside_recognizer.h"
#include "support/bar_library.h"

#include <barpages/bar_pages.h>
#include <imagekit/imagekit.h>
#include <trelbis/recog.h>

#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace {

struct BenchPage {
    const char* name;
    const char* field;
    int16_t code;
    std::string path;
    quillan::GreyPage grey;
    std::string text;
};

barpages::PageSpec Spec(barpages::Kind kind, const char* payload)
{
    barpages::PageSpec spec;
    spec.kind = kind;
    spec.payload = payload;
    spec.dpi = 300;
    if (kind == barpages::Kind::Pdf417) { // as the engine prints it
        spec.moduleMm = 6 * 25.4 / 300;
        spec.pdfColumns = 16;
        spec.pdfLevel = 6;
        spec.pdfRowHeight = 3;
    }
    return spec;
}

// The page as a 24-bit BMP file in the folder.
std::string Save(const barpages::Page& page, const std::filesystem::path& folder, const char* name)
{
    imagekit::Image image = imagekit::Image::create(page.Width(), page.Height(), 24).value();
    image.setResolution(300, 300);
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x)
            std::memset(&image.row(y)[3 * size_t(x)], page.GreyAt(x, y), 3);
    const std::string path = (folder / (std::string(name) + ".bmp")).string();
    if (!imagekit::saveImage(path, image, imagekit::format::Bmp).ok())
        throw std::runtime_error("cannot save " + path);
    return path;
}

std::map<std::string, BenchPage>& Pages()
{
    static std::map<std::string, BenchPage> pages = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillan_read_bench";
        std::filesystem::create_directories(folder);
        std::map<std::string, BenchPage> made;
        const struct {
            const char* name;
            const char* field;
            int16_t code;
            barpages::Kind kind;
            const char* payload;
        } kinds[] = {{"Pdf417", "PDF417", BAR_PDF417, barpages::Kind::Pdf417, "12345|67890|"},
                     {"Code128", "CODE128", BAR_CODE128, barpages::Kind::Code128, "ABC12345"}};
        for (const auto& k : kinds) {
            const barpages::Page page = barpages::Page::Make(Spec(k.kind, k.payload)).value();
            BenchPage bench{k.name, k.field, k.code, Save(page, folder, k.name), {}, page.truth().payload};
            std::string why;
            bench.grey = quillan::LoadGreyPage(bench.path.c_str(), &why).value();
            made.emplace(k.name, std::move(bench));
        }
        return made;
    }();
    return pages;
}

// The library with the outside recognizer of the build loaded.
class Outside {
public:
    Outside()
    {
        BarSetLibraryFolder(QUILLAN_FOLDER);
        if (BAR_Init() != 1 || !BarOutsideLoaded())
            throw std::runtime_error("no outside recognizer in " QUILLAN_FOLDER);
        tagBarPage page{};
        page.dpi = 300;
        BAR_PageStart(&page);
    }
    ~Outside()
    {
        BAR_Done();
        BarSetLibraryFolder(nullptr);
    }
};

void BM_OutsideField(benchmark::State& state, const std::string& name)
{
    const BenchPage& page = Pages().at(name);
    const Outside outside;
    tagBarField field{};
    std::strcpy(field.name, page.field);
    field.imagePath = page.path.c_str();
    tagBarResult result{};
    for (auto _ : state) {
        if (BAR_RecogField(nullptr, &field, &result) != 1 || page.text.rfind(result.text, 0) != 0)
            state.SkipWithError("the field was not read");
    }
}

void BM_ReadApart(benchmark::State& state, const std::string& name)
{
    const BenchPage& page = Pages().at(name);
    for (auto _ : state) {
        const quillan::Found found = quillan::FindSymbolsApart(page.grey, page.code, quillan::kNoTimeLimit);
        if (found.failure != 0 || found.symbols.size() != 1)
            state.SkipWithError("the page was not read apart");
    }
}

void BM_ReadInProcess(benchmark::State& state, const std::string& name)
{
    const BenchPage& page = Pages().at(name);
    for (auto _ : state)
        if (quillan::FindSymbols(page.grey, page.code).size() != 1)
            state.SkipWithError("the page was not read");
}

void BM_Zxing(benchmark::State& state, const std::string& name)
{
    const BenchPage& page = Pages().at(name);
    const ZXing::ImageView view(page.grey.pixels.data(), page.grey.width, page.grey.height, ZXing::ImageFormat::Lum);
    const ZXing::DecodeHints hints = ZXing::DecodeHints().setFormats(quillan::FormatsOf(page.code));
    for (auto _ : state)
        if (ZXing::ReadBarcodes(view, hints).size() != 1)
            state.SkipWithError("zxing-cpp did not read the page");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (const auto& [name, page] : Pages())
        for (const auto& [bench, fn] :
             {std::pair{"BM_OutsideField", &BM_OutsideField}, std::pair{"BM_ReadApart", &BM_ReadApart},
              std::pair{"BM_ReadInProcess", &BM_ReadInProcess}, std::pair{"BM_Zxing", &BM_Zxing}})
            benchmark::RegisterBenchmark((std::string(bench) + "/" + name).c_str(), fn, name)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
    BenchTimesReporter reporter(BenchTimesReporter::Clock::Wall);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [name, page] : Pages())
        for (const char* ours : {"BM_OutsideField/", "BM_ReadApart/", "BM_ReadInProcess/"})
            pairs.emplace_back(ours + name, "BM_Zxing/" + name);
    reporter.PrintRatios("wall-clock time over zxing-cpp's ReadBarcodes on the same page", pairs);
    benchmark::Shutdown();
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "quillan_read_bench");
    return 0;
}
