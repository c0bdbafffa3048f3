// The geometry exports against every hostile bitmap, in every bitmap
// argument they take, outputs passed in included.

#include "hostile_probes.h"
#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel_testing;

// The same size as the base bitmap of the probes, so a refusal cannot be put down to a source and
// output of different sizes.
constexpr int kW = 13, kH = 5;
// One byte per channel for 24-bit calls. Not const, because the exports take a plain unsigned char
// pointer.
unsigned char g_fill[3] = {10, 20, 30};

// The seed is fixed, so every probe of one depth gets the same pixels.
DibPtr Source(int bits)
{
    Random random(3);
    return RandomDib(random, kW, kH, bits, false);
}

// For exports that return a bool and create their output through a reference. A refusal takes both
// a false return and a pointer still null; the call stands first in the && so that the pointer is
// read only afterwards. An output made against expectation is freed, so a failing case does not
// leak.
template <typename Call>
bool RefusedCreating(Call&& call)
{
    DibInfo* made = nullptr;
    const bool refused = !call(made) && made == nullptr;
    DibFree(made);
    return refused;
}

// For exports that return the new bitmap itself, where null is the only sign of a refusal.
template <typename Call>
bool RefusedNull(Call&& call)
{
    DibInfo* made = call();
    const bool refused = made == nullptr;
    DibFree(made);
    return refused;
}

// A probe of an export that writes into an output passed in: the output
// argument is the hostile one, with an 8- or 24-bit source of its depth.
template <typename Call>
ExportProbe OutputProbe(const char* name, std::vector<int> depths, Call call)
{
    // The call is captured by value because the probe outlives this function. Besides returning
    // false, the export must leave the pointer alone: one that swapped in a bitmap of its own
    // would fail on out == dib.
    return {name, std::move(depths), [call](DibInfo* dib) {
                // Depths other than 24 get an 8-bit source.
                DibPtr in = Source(dib->biBitCount == 24 ? 24 : 8);
                DibInfo* out = dib;
                return !call(out, in.get()) && out == dib;
            }};
}

std::vector<ExportProbe> Probes()
{
    // Static, because the probes run after this function has returned and still take the addresses
    // of both zones. The rectangles include their right and bottom edges, so 0 to 3 is four
    // pixels.
    static tagRect32 quad{0, 0, 3, 3};    // the prepared 4 x 4 Hough zone
    static tagRect32 narrow{0, 0, 3, 1};  // its transform is 2 x 4: any 13 x 5 output holds it
    return {
        {"DibSmartGetAngle", {1, 8}, [](DibInfo* dib) {
             // 77 is a marker: a refused call must leave the caller's variable as it was. The 7s
             // in the probes below serve the same end.
             int skew = 77;
             return !DibSmartGetAngle(skew, dib, 1, 1, nullptr) && skew == 77;
         }},
        {"DibHoughCompute", {8}, [](DibInfo* dib) {
             int first = 7, shift = 7, weight = 7;
             return !DibHoughCompute(dib, first, shift, weight, &quad) && first == 7 && shift == 7 && weight == 7;
         }},
        {"DibHoughTransform (input)", {1, 8, 32}, [](DibInfo* dib) {
             return RefusedCreating([&](DibInfo*& out) { return DibHoughTransform(out, dib, 0, 32, &narrow); });
         }},
        {"DibHoughTransform (output)", {8, 32}, [](DibInfo* dib) {
             DibPtr in = Source(8);
             DibInfo* out = dib;
             // The source here is sound, so the hostile output is what has to be refused.
             return !DibHoughTransform(out, in.get(), 0, 8, &narrow) && out == dib;
         }},
        {"DibHoughGetAngle", {1, 8}, [](DibInfo* dib) {
             double angle = 7;
             return !DibHoughGetAngle(angle, dib, 0, nullptr) && angle == 7;
         }},
        {"DibDeskew", {8}, [](DibInfo* dib) { return RefusedNull([&] { return DibDeskew(dib, 50, 1, 1); }); }},
        {"DibDistort", {1, 8}, [](DibInfo* dib) { return RefusedNull([&] { return DibDistort(dib, 1, 0, 0, 0, 1, 0); }); }},
        {"DibDeskewZoomed", {1, 8}, [](DibInfo* dib) { return RefusedNull([&] { return DibDeskewZoomed(dib, 50, 2, 2); }); }},
        {"DibMakeZoom", {1}, [](DibInfo* dib) { return RefusedNull([&] { return DibMakeZoom(dib, 2, 2); }); }},
        {"DibMakeZoom8", {1}, [](DibInfo* dib) { return RefusedNull([&] { return DibMakeZoom8(dib, 8, 1); }); }},
        {"DibMakeZoomDeskewed", {1},
         [](DibInfo* dib) { return RefusedNull([&] { return DibMakeZoomDeskewed(dib, 1, 1, 20); }); }},
        {"DibSkew (input)", {8, 24}, [](DibInfo* dib) {
             return RefusedCreating([&](DibInfo*& out) { return DibSkew(out, dib, 0.3, false, g_fill, nullptr); });
         }},
        OutputProbe("DibSkew (output)", {8, 24},
                    [](DibInfo*& out, DibInfo* in) { return DibSkew(out, in, 0.3, true, g_fill, nullptr); }),
        {"DibRotate3Skew (input)", {8, 24}, [](DibInfo* dib) {
             return RefusedCreating([&](DibInfo*& out) { return DibRotate3Skew(out, dib, 0.2, g_fill, nullptr); });
         }},
        OutputProbe("DibRotate3Skew (output)", {8, 24},
                    [](DibInfo*& out, DibInfo* in) { return DibRotate3Skew(out, in, 0.2, g_fill, nullptr); }),
        {"DibRotateAccurate (input)", {8, 24}, [](DibInfo* dib) {
             return RefusedCreating([&](DibInfo*& out) { return DibRotateAccurate(out, dib, 0.2, g_fill, 0, nullptr); });
         }},
        OutputProbe("DibRotateAccurate (output)", {8, 24},
                    [](DibInfo*& out, DibInfo* in) { return DibRotateAccurate(out, in, 0.2, g_fill, 0, nullptr); }),
        // The 13 x 5 base has no resolution, which the orientation test needs.
        {"DibDetectDominantOrientation", {8, 24}, [](DibInfo* dib) {
             DibOrientation orientation = DibOrientationDown;
             int weight = 7;
             return !DibDetectDominantOrientation(dib, &orientation, &weight, 0, 256) && weight == 7;
         }, false},
    };
}

TEST(HostileBitmaps, GeometryExportsRefuseEveryCase)
{
    // The Hough probes need the tables prepared first; without them a refusal could come from the
    // missing preparation and say nothing about the bitmap. ASSERT ends the test if that fails, so
    // DibHoughDone runs only after a successful prepare, and after the last probe.
    ASSERT_TRUE(DibHoughPrepare(2, false, false));
    ExpectEveryCaseRefused(Probes());
    EXPECT_TRUE(DibHoughDone());
}

} // namespace
