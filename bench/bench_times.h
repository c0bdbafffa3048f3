#pragma once
// The times a run gave, for the ratios a benchmark program prints after it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Reports as usual, and keeps each benchmark's time: with repetitions the
// median stands for it. Processor time, or the wall clock where the work
// runs in other processes.
class BenchTimesReporter : public benchmark::ConsoleReporter {
public:
    enum class Clock { Processor, Wall };
    explicit BenchTimesReporter(Clock clock = Clock::Processor) : clock_(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || median))
                times_[run.run_name.function_name] =
                    clock_ == Clock::Wall ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints ours over anchor for each pair both of whose benchmarks ran.
    void PrintRatios(const char* heading, const std::vector<std::pair<std::string, std::string>>& pairs) const
    {
        std::printf("\n%s\n", heading);
        for (const auto& [ours, anchor] : pairs) {
            const auto a = times_.find(ours), b = times_.find(anchor);
            if (a != times_.end() && b != times_.end() && b->second > 0)
                std::printf("  %-28s / %-20s %6.2f\n", ours.c_str(), anchor.c_str(), a->second / b->second);
        }
    }

private:
    Clock clock_;
    std::map<std::string, double> times_;
};
