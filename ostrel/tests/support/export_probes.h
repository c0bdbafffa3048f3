#pragma once
// Runs exports against every hostile bitmap argument: each probe puts the
// argument in one place of one export and says whether the export gave its
// failure value and left its outputs as they were. The control, the same
// bitmap without its fault, must be taken.

#include <functional>
#include <vector>

#include "support/hostile.h"

#include <gtest/gtest.h>

namespace ostrel_testing {

struct ExportProbe {
    const char* name;
    std::vector<int> depths; // the depths the export takes in this argument
    std::function<bool(DibInfo* dib)> refuses;
};

inline void ExpectEveryHostileCaseRefused(const std::vector<ExportProbe>& probes)
{
    for (const ExportProbe& probe : probes) {
        for (const int bits : probe.depths) {
            SCOPED_TRACE(testing::Message() << probe.name << ", " << bits << " bits");
            {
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
