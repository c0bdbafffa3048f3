// Every export against every hostile bitmap argument: the export's failure
// value, no byte of the argument changed, and (in the sanitizer build) no
// read or write outside what it was given.
//
// A new export joins by adding a probe below for each of its bitmap
// arguments, outputs passed in included.

#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"
#include "support/hostile.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace ostrel_testing;

struct ExportProbe {
    const char* name;
    std::vector<int> depths; // the depths the export takes in this argument
    // Runs the export with `dib` in that argument; true when it gave its
    // failure value and left its outputs as they were.
    std::function<bool(DibInfo* dib)> refuses;
};

const std::vector<ExportProbe>& Probes()
{
    static const std::vector<ExportProbe> probes = {
        {"DibCreate (like)", {1, 8, 24, 32},
         [](DibInfo* dib) {
             DibInfo* made = DibCreate(dib, 0);
             const bool refused = made == nullptr;
             DibFree(made);
             return refused;
         }},
        {"DibFree", {1, 8, 24, 32},
         [](DibInfo* dib) {
             DibInfo* kept = dib;
             return !DibFree(kept) && kept == dib;
         }},
        {"DibCopyZone (source)", {1, 8, 24, 32},
         [](DibInfo* dib) {
             DibInfo* out = nullptr;
             const bool refused = !DibCopyZone(out, dib, nullptr) && out == nullptr;
             DibFree(out);
             return refused;
         }},
        {"DibCopyZone (output)", {1, 8, 24, 32},
         [](DibInfo* dib) {
             const int bits = dib->biBitCount == 1 || dib->biBitCount == 8 || dib->biBitCount == 24 ? dib->biBitCount : 32;
             DibPtr in = MakeDib(3, 2, bits);
             tagRect32 corner(1, 0, 1, 0);
             DibInfo* out = dib;
             return !DibCopyZone(out, in.get(), &corner) && out == dib;
         }},
        {"DibSprintBW", {1},
         [](DibInfo* dib) {
             char text[512];
             return !DibSprintBW(text, sizeof text, dib, 0, 0, 99, 99);
         }},
        {"DibSprintGrey", {8},
         [](DibInfo* dib) {
             char text[512];
             return !DibSprintGrey(text, sizeof text, dib, 0, 0, 99, 99);
         }},
    };
    return probes;
}

TEST(HostileBitmaps, EveryExportRefusesEveryCaseAndWritesNothing)
{
    for (const ExportProbe& probe : Probes()) {
        for (const int bits : probe.depths) {
            SCOPED_TRACE(testing::Message() << probe.name << ", " << bits << " bits");
            {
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

} // namespace
