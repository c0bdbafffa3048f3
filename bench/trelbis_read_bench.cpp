// Reading barcodes: our recognizer (the zone's Otsu level, the line
// extractor, BAR_RecogField with the skew given) against zxing-cpp on the
// same pages, one pair of benchmarks a kind, each iteration reading once
// every page of the kind that both read. A side that reads fewer pages is
// not timed on those it misses: after the run, our processor time over
// zxing-cpp's per kind, over the pages both read, with what each read.

#include "tests/rate/rate_cases.h"
#include "tests/rate/rate_readers.h"

#include <barpages/zxing_format.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace rate;

struct BenchPage {
    barpages::Page page;
    Sheet sheet;
    bool ours = false, zxing = false, zxingAborted = false;
};

struct KindPages {
    std::vector<std::unique_ptr<BenchPage>> all;
    std::vector<const BenchPage*> both; // read by both sides
    bool zxingReader = false;
    int ours = 0, zxing = 0, aborted = 0;
};

// The pages of each kind, made once, and what each side reads of them.
// zxing-cpp reads each page once in a child process first, so that a page
// on which it stops its process is left out rather than end the run.
std::map<std::string, KindPages>& Pages()
{
    static std::map<std::string, KindPages> pages = [] {
        std::map<std::string, KindPages> made;
        for (const RateCase& c : BenchCases()) {
            std::optional<barpages::Page> page = MakePage(c, nullptr);
            if (!page)
                continue;
            auto entry = std::make_unique<BenchPage>(BenchPage{std::move(*page), {}});
            const barpages::Page& p = entry->page;
            entry->sheet = Sheet{p.Grey(), SymbolZone(p), p.Dpi(), c.spec.kind, p.truth().payload};
            made[barpages::KindName(c.spec.kind)].all.push_back(std::move(entry));
        }
        for (auto& [kind, k] : made)
            for (auto& entry : k.all) {
                entry->ours = ReadOurs(entry->sheet, entry->page.truth().skew).read;
                const std::optional<Reading> zxing = ReadZxingIsolated(entry->sheet);
                k.zxingReader = zxing.has_value();
                entry->zxing = zxing && zxing->read;
                entry->zxingAborted = zxing && zxing->aborted;
                k.ours += entry->ours;
                k.zxing += entry->zxing;
                k.aborted += entry->zxingAborted;
                if (entry->ours && (entry->zxing || !k.zxingReader))
                    k.both.push_back(entry.get());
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
        for (const BenchPage* page : Pages()[kind].both)
            read += ReadOurs(page->sheet, page->page.truth().skew).read;
    }
    state.counters["read"] = read;
    state.counters["pages"] = double(Pages()[kind].both.size());
}

void Zxing(benchmark::State& state, const std::string& kind)
{
    int read = 0;
    for (auto _ : state) {
        read = 0;
        for (const BenchPage* page : Pages()[kind].both) {
            const std::optional<Reading> reading = ReadZxing(page->sheet);
            read += reading && reading->read;
        }
    }
    state.counters["read"] = read;
    state.counters["pages"] = double(Pages()[kind].both.size());
}

// Keeps each run's processor time so that the ratios can follow the table:
// on a shared machine the wall time of both sides swells with the load.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    // Every repetition counts: the ratio is of the means. With
    // --benchmark_report_aggregates_only the repetitions are not reported,
    // and the mean comes as an aggregate of its own.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) {
                times_[run.benchmark_name()] += run.GetAdjustedCPUTime();
                ++repetitions_[run.benchmark_name()];
            } else if (run.aggregate_name == "mean") {
                means_[run.run_name.str()] = run.GetAdjustedCPUTime();
            }
    }

    void PrintRatios() const
    {
        std::printf("\nour processor time over zxing-cpp's, per kind, on the pages both read (goal: at most 1.5)\n");
        for (const auto& [kind, k] : Pages()) {
            char read[160];
            const int n = int(k.all.size());
            if (!k.zxingReader) {
                std::printf("  %-10s   -    (zxing-cpp has no reader of it; ours read %d of %d)\n", kind.c_str(),
                            k.ours, n);
                continue;
            }
            std::snprintf(read, sizeof read, "ours read %d of %d, zxing-cpp %d of %d", k.ours, n, k.zxing, n);
            std::string tail = read;
            if (k.aborted > 0)
                tail += ", zxing-cpp aborted on " + std::to_string(k.aborted);
            const std::optional<double> ours = Mean("Read/" + kind + "/ours"), zxing = Mean("Read/" + kind + "/zxing");
            if (ours && zxing && *zxing > 0)
                std::printf("  %-10s %6.2f  over %zu pages read by both; %s\n", kind.c_str(), *ours / *zxing,
                            k.both.size(), tail.c_str());
            else if (k.both.empty())
                std::printf("  %-10s   -    no page read by both; %s\n", kind.c_str(), tail.c_str());
            else
                std::printf("  %-10s   -    not timed (left out by the filter); %s\n", kind.c_str(), tail.c_str());
        }
    }

private:
    std::optional<double> Mean(const std::string& name) const
    {
        if (const auto t = times_.find(name); t != times_.end())
            return t->second / repetitions_.at(name);
        if (const auto m = means_.find(name); m != means_.end())
            return m->second;
        return std::nullopt;
    }

    std::map<std::string, double> times_;
    std::map<std::string, int> repetitions_;
    std::map<std::string, double> means_;
};

} // namespace

int main(int argc, char** argv)
{
    for (const auto& [kind, k] : Pages()) {
        if (k.both.empty())
            continue;
        benchmark::RegisterBenchmark(("Read/" + kind + "/ours").c_str(), Ours, kind)->Unit(benchmark::kMillisecond);
        if (k.zxingReader)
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
