// The core exports against every hostile bitmap argument (hostile_probes.h).
// A new export joins by adding a probe below for each of its bitmap
// arguments, outputs passed in included.

#include "hostile_probes.h"
#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"

namespace {

using namespace ostrel_testing;

// The table is a function's static, built at the first call and handed out by reference.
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
             // DibFree works on a copy of the pointer, so that kept == dib can show that a refused
             // call did not clear it.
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
             // A hostile header may hold a depth that MakeDib cannot be asked for. The depths 1, 8
             // and 24 are matched, and any other value falls back to 32, so that the input stays
             // sound while the output is at fault.
             const int bits = dib->biBitCount == 1 || dib->biBitCount == 8 || dib->biBitCount == 24 ? dib->biBitCount : 32;
             DibPtr in = MakeDib(3, 2, bits);
             // Zone corners are inclusive, so this is the single pixel (1, 0), which lies inside
             // the 3 x 2 input.
             tagRect32 corner{1, 0, 1, 0};
             DibInfo* out = dib;
             return !DibCopyZone(out, in.get(), &corner) && out == dib;
         }},
        {"DibSprintBW", {1},
         [](DibInfo* dib) {
             // The corner (99, 99) lies beyond the 13 x 5 bitmap. The control run still expects
             // the whole bitmap to be taken with it.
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
    ExpectEveryCaseRefused(Probes());
}

} // namespace
