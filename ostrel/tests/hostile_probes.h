#pragma once
// The check that every export refuses every hostile bitmap argument: the
// export's failure value, no byte of the argument changed, and (in the
// sanitizer build) no read or write outside what it was given. Each group
// of exports lists a probe per bitmap argument, outputs passed in included.

#include "support/hostile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ostrel_testing {

struct ExportProbe {
    const char* name;
    std::vector<int> depths; // the depths the export takes in this argument
    // Runs the export with `dib` in that argument; true when it gave its
    // failure value and left its outputs as they were.
    std::function<bool(DibInfo* dib)> refuses;
    // False where the 13 x 5 base is too small for the export to succeed:
    // the hostile cases still run, for the snapshot and the sanitizers.
    bool control = true;
};

inline void ExpectEveryCaseRefused(const std::vector<ExportProbe>& probes)
{
    for (const ExportProbe& probe : probes) {
        for (const int bits : probe.depths) {
            SCOPED_TRACE(testing::Message() << probe.name << ", " << bits << " bits");
            if (probe.control) {
                // The control: without its fault the same bitmap is taken.
                const HostileDib whole = Whole(bits);
                EXPECT_FALSE(probe.refuses(whole.get())) << "whole bitmap";
            }
            for (const HostileCase& hostile : HostileCases()) {
                const HostileDib dib = hostile.make(bits);
                const std::string before = dib.Snapshot();
                EXPECT_TRUE(probe.refuses(dib.get())) << hostile.name;
                EXPECT_EQ(dib.Snapshot(), before) << hostile.name;
            }
        }
    }
}

} // namespace ostrel_testing
