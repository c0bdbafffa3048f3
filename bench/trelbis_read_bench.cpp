// Reading barcodes: our recognizer (the zone's Otsu level, the line
// extractor, BAR_RecogField with the skew given) against zxing-cpp on the
// same pages, one pair of benchmarks a kind, each iteration reading every
// page of the kind once. After the run, our processor time over zxing-cpp's
// per kind.

#include "rate_cases.h"
#include "rate_readers.h"

#include <barpages/zxing_format.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace rate;

struct BenchPage {
    barpages::Page page;
    Sheet sheet;
};

// The pages of each kind, made once.
std::map<std::string, std::vector<std::unique_ptr<BenchPage>>>& Pages()
{
    static std::map<std::string, std::vector<std::unique_ptr<BenchPage>>> pages = [] {
        std::map<std::string, std::vector<std::unique_ptr<BenchPage>>> made;
        for (const RateCase& c : BenchCases()) {
            std::optional<barpages::Page> page = MakePage(c, nullptr);
            if (!page)
                continue;
            auto entry = std::make_unique<BenchPage>(BenchPage{std::move(*page), {}});
            const barpages::Page& p = entry->page;
            entry->sheet = Sheet{p.Grey(), SymbolZone(p), p.Dpi(), c.spec.kind, p.truth().payload};
            made[barpages::KindName(c.spec.kind)].push_back(std::move(entry));
        }
        return made;
    }();
    return pages;
}

void Ours(benchmark::State& state, const std::string& kind)
{
    int read = 0;
    for (auto _ : state) {
        read = 0;
        for (const auto& page : Pages()[kind])
            read += ReadOurs(page->sheet, page->page.truth().skew).read;
    }
    state.counters["read"] = read;
    state.counters["pages"] = double(Pages()[kind].size());
}

void Zxing(benchmark::State& state, const std::string& kind)
{
    int read = 0;
    for (auto _ : state) {
        read = 0;
        for (const auto& page : Pages()[kind]) {
            const std::optional<Reading> reading = ReadZxing(page->sheet);
            read += reading && reading->read;
        }
    }
    state.counters["read"] = read;
    state.counters["pages"] = double(Pages()[kind].size());
}

// Keeps each run's processor time so that the ratios can follow the table:
// on a shared machine the wall time of both sides swells with the load.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    // Every repetition counts: the ratio is of the means.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) {
                times_[run.benchmark_name()] += run.GetAdjustedCPUTime();
                ++repetitions_[run.benchmark_name()];
            }
    }

    void PrintRatios() const
    {
        std::printf("\nour processor time over zxing-cpp's, per kind (goal: at most 1.5)\n");
        for (const auto& [kind, pages] : Pages()) {
            const auto ours = times_.find("Read/" + kind + "/ours"), zxing = times_.find("Read/" + kind + "/zxing");
            if (ours != times_.end() && zxing != times_.end() && zxing->second > 0)
                std::printf("  %-10s %6.2f\n", kind.c_str(),
                            ours->second / repetitions_.at(ours->first) /
                                (zxing->second / repetitions_.at(zxing->first)));
            else if (ours != times_.end())
                std::printf("  %-10s  (zxing-cpp has no reader of it)\n", kind.c_str());
        }
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, int> repetitions_;
};

} // namespace

int main(int argc, char** argv)
{
    for (const auto& [kind, pages] : Pages()) {
        benchmark::RegisterBenchmark(("Read/" + kind + "/ours").c_str(), Ours, kind)->Unit(benchmark::kMillisecond);
        if (barpages::ZxingFormat(pages.front()->sheet.kind) != ZXing::BarcodeFormat::None)
            benchmark::RegisterBenchmark(("Read/" + kind + "/zxing").c_str(), Zxing, kind)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
