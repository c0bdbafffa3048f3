// Converting the applications' eleven printed pages to interactive PDF,
// every text field and mark filled, against qpdf reading each produced file
// from memory and writing it back to memory with its streams as they stand.
// One iteration converts the eleven pages; `pages/s` counts them over the
// conversion's own time, and `ratio` is the conversion's time over qpdf's
// for the same files in the same run (goal: at least 100 pages/s on one
// core, a ratio of at most 3, in an optimised build).

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include <common/cp1251_literal.h>
#include <engine_testing/scratch_dir.h>
#include <korvat/korvat.h>
#include <pelkan/pelkan.h>

#include "qpdf_round_trip.h"

namespace {

using namespace common::literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Every text field gets a Cyrillic value and every mark is checked.
void FillForm(KorvatHandle form)
{
    for (tagKorvatAtom* atom = KorvatGetFirstAtom(form, FT_TEXT); atom; atom = KorvatGetNextAtom(form))
        KorvatSetValue(form, atom, "Иванов Пётр"_cp1251.c_str());
    for (tagKorvatAtom* atom = KorvatGetFirstAtom(form, FT_MARK); atom; atom = KorvatGetNextAtom(form))
        KorvatSetValue(form, atom, "Х"_cp1251.c_str());
}

// The printed pages, open and filled, closed at the end.
class PrintedPages {
public:
    PrintedPages()
    {
        for (const auto& entry : fs::directory_iterator(PELKAN_BENCH_PRINT_DIR))
            if (entry.path().extension() == ".korvat")
                paths_.push_back(entry.path().string());
        std::sort(paths_.begin(), paths_.end());
        for (const std::string& path : paths_) {
            KorvatHandle form = KorvatOpen(path.c_str());
            if (form != 0)
                FillForm(form);
            forms_.push_back(form);
        }
    }
    ~PrintedPages()
    {
        for (KorvatHandle& form : forms_)
            KorvatClose(&form);
    }
    PrintedPages(const PrintedPages&) = delete;
    PrintedPages& operator=(const PrintedPages&) = delete;

    const std::vector<KorvatHandle>& forms() const { return forms_; }

private:
    std::vector<std::string> paths_;
    std::vector<KorvatHandle> forms_;
};

// A scratch folder in memory where the machine has one, so that the disk
// does not time the conversion.
std::unique_ptr<engine_testing::ScratchDir> OutputFolder()
{
    if (::access("/dev/shm", W_OK) == 0)
        ::setenv("TMPDIR", "/dev/shm", 1);
    return std::make_unique<engine_testing::ScratchDir>();
}

void BM_ConvertPrintedPages(benchmark::State& state)
{
    const PrintedPages pages;
    if (pages.forms().size() != 11) {
        state.SkipWithError("the run folder does not hold the eleven printed pages");
        return;
    }
    for (const KorvatHandle form : pages.forms())
        if (form == 0) {
            state.SkipWithError("a printed page does not open");
            return;
        }
    const auto folder = OutputFolder();
    std::vector<std::string> outputs;
    for (size_t i = 0; i < pages.forms().size(); ++i)
        outputs.push_back(folder->file("page" + std::to_string(i) + ".pdf"));

    double converting = 0;
    double anchor = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (size_t i = 0; i < outputs.size(); ++i)
            if (PELKAN_ConvertKorvatH2Pdf(pages.forms()[i], outputs[i].c_str()) != 1) {
                state.SkipWithError("a conversion failed");
                return;
            }
        const std::chrono::duration<double> converted = Clock::now() - start;
        converting += converted.count();
        state.SetIterationTime(converted.count());

        std::vector<std::string> files;
        for (const std::string& output : outputs) {
            const std::vector<unsigned char> bytes = engine_testing::readBytes(output);
            files.emplace_back(bytes.begin(), bytes.end());
        }
        const auto anchorStart = Clock::now();
        for (const std::string& file : files)
            benchmark::DoNotOptimize(QpdfRoundTrip(file));
        anchor += std::chrono::duration<double>(Clock::now() - anchorStart).count();
    }
    state.counters["pages/s"] = static_cast<double>(state.iterations() * outputs.size()) / converting;
    state.counters["ratio"] = converting / anchor;
}

BENCHMARK(BM_ConvertPrintedPages)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
