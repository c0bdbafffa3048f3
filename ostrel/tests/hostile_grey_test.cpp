// The grey analysis and segmentation exports against every hostile bitmap,
// in every bitmap argument they take, outputs passed in included.

#include "hostile_probes.h"
#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel_testing;

// The size of the hostile bitmaps.
constexpr int kW = 13, kH = 5;

// The generator is seeded afresh with 1, so repeated calls start from the same state. The bitmap
// is the sound 13 x 5 input that the output probes pass beside the bitmap under test.
DibPtr Grey()
{
    Random random(1);
    return RandomDib(random, kW, kH, 8, false);
}

// A result of a created-output export, freed: true when it failed and made
// nothing.
template <typename Call>
bool RefusedCreating(Call&& call)
{
    // The pointer starts null so that the export has to make its own output, and a refused call
    // can be told by the pointer still being null.
    DibInfo* made = nullptr;
    // The callable must yield true for success. Exports that return a count are therefore compared
    // with 0 in the probe's lambda before they come here.
    const bool failed = !call(made);
    // Both facts are settled before the free below. The free matters for the control run, where
    // the call succeeds and the new bitmap belongs to this function.
    const bool refused = failed && made == nullptr;
    DibFree(made);
    return refused;
}

// A map of 7s, whose change shows that an export wrote it.
DibPtr Sevens(int w, int h)
{
    // One 7 at (0, 0) is enough, because the probes read back that pixel alone.
    DibPtr map = MakeDib(w, h, 32);
    SetPixel(*map, 0, 0, 7);
    return map;
}

// A probe returns true for a refusal and must return false for the whole bitmap of the same depth.
// The remaining arguments therefore have to be ones the export accepts. If they were not, the
// export would fail because of them, and the control run would report it.
std::vector<ExportProbe> Probes()
{
    return {
        {"DibSmooth", {8}, [](DibInfo* dib) {
             // DibSmooth takes the input first and the address of the output pointer second, so
             // the steps of RefusedCreating are written out here.
             DibInfo* made = nullptr;
             const bool refused = !DibSmooth(dib, &made, 0, 1) && made == nullptr;
             DibFree(made);
             return refused;
         }},
        {"DibDownscale (input)", {1, 8, 24},
         [](DibInfo* dib) { return RefusedCreating([&](DibInfo*& out) { return DibDownscale(out, dib, 2, 2, 1, nullptr); }); }},
        {"DibDownscale (output)", {8}, [](DibInfo* dib) {
             // The input is sound and as large as the 13 x 5 output under test, so with 1, 1 the
             // whole output is accepted and a refusal can come from the output alone.
             DibPtr in = Grey();
             // The export gets a copy of the pointer. Comparing the copy with dib afterwards shows
             // whether a refused call replaced or cleared the output it was handed.
             DibInfo* out = dib;
             return !DibDownscale(out, in.get(), 1, 1, 0, nullptr) && out == dib;
         }},
        {"DibGetTexture (input)", {8},
         [](DibInfo* dib) { return RefusedCreating([&](DibInfo*& out) { return DibGetTexture(out, dib, 1, 0, 0, nullptr); }); }},
        {"DibGetTexture (output)", {8}, [](DibInfo* dib) {
             DibPtr in = Grey();
             DibInfo* out = dib;
             return !DibGetTexture(out, in.get(), 1, 0, 0, nullptr) && out == dib;
         }},
        {"DibGradientMap (input)", {8, 24},
         [](DibInfo* dib) { return RefusedCreating([&](DibInfo*& out) { return DibGradientMap(out, dib, true, nullptr); }); }},
        {"DibGradientMap (output)", {8}, [](DibInfo* dib) {
             DibPtr in = Grey();
             DibInfo* out = dib;
             return !DibGradientMap(out, in.get(), false, nullptr) && out == dib;
         }},
        {"DibGradientMorpho", {8}, [](DibInfo* dib) {
             // The start (6, 2) is the centre of a 13 x 5 map. The end begins at (-5, -5), which
             // no pixel has, so an end.x that is still -5 shows that a refused call stored no
             // result.
             tagPoint32 start{6, 2}, end{-5, -5};
             return !DibGradientMorpho(dib, start, false, end) && end.x == -5;
         }},
        {"DibCalcFlowMap (input)", {8},
         [](DibInfo* dib) { return RefusedCreating([&](DibInfo*& out) { return DibCalcFlowMap(out, dib, 0, nullptr) != 0; }); }},
        {"DibCalcFlowMap (output)", {32}, [](DibInfo* dib) {
             // The input has 8 bits while the output under test has 32. Failure is a returned 0
             // here, not false.
             DibPtr in = Grey();
             DibInfo* out = dib;
             return DibCalcFlowMap(out, in.get(), 0, nullptr) == 0 && out == dib;
         }},
        // A random flow map may have no sink: the 7 a taken call clears shows
        // that it was taken.
        {"DibPreSegment (flow)", {32}, [](DibInfo* dib) {
             DibPtr map = Sevens(kW, kH);
             DibInfo* out = map.get();
             return DibPreSegment(out, dib, true, nullptr) == 0 && out == map.get() && GetPixel(*map, 0, 0) == 7;
         }},
        {"DibPreSegment (output)", {32}, [](DibInfo* dib) {
             // The control needs a count other than 0, so the flow map must hold a region. A map
             // just as MakeDib gives it is flat, and a flat map counts as one region.
             DibPtr flow = MakeDib(kW, kH, 32);
             DibInfo* out = dib;
             return DibPreSegment(out, flow.get(), true, nullptr) == 0 && out == dib;
         }},
        {"DibWaterSegment (flow)", {32},
         [](DibInfo* dib) { return RefusedCreating([&](DibInfo*& out) { return DibWaterSegment(out, dib, 0, nullptr) != 0; }); }},
        {"DibWaterSegment (output)", {32}, [](DibInfo* dib) {
             DibPtr flow = MakeDib(kW, kH, 32);
             DibInfo* out = dib;
             return DibWaterSegment(out, flow.get(), 5, nullptr) == 0 && out == dib; // 5 when nothing is left
         }},
        {"DibRePresegment (output)", {32}, [](DibInfo* dib) {
             // The output under test is the fine map, so the coarse ones have half its size,
             // rounded down: 13 / 2 = 6 and 5 / 2 = 2.
             DibPtr coarse = MakeDib(kW / 2, kH / 2, 32), flow = MakeDib(kW / 2, kH / 2, 32);
             DibInfo* out = dib;
             return DibRePresegment(out, coarse.get(), flow.get(), nullptr) == 0 && out == dib;
         }},
        {"DibRePresegment (coarse)", {32}, [](DibInfo* dib) {
             // The bitmap under test is now the coarse map of 13 x 5, so the fine output doubles
             // it to 26 x 10 and the flow map has the coarse size. The 7 at (0, 0) must outlive a
             // refused call.
             DibPtr fine = Sevens(2 * kW, 2 * kH), flow = MakeDib(kW, kH, 32);
             DibInfo* out = fine.get();
             return DibRePresegment(out, dib, flow.get(), nullptr) == 0 && GetPixel(*fine, 0, 0) == 7;
         }},
        {"DibRePresegment (flow)", {32}, [](DibInfo* dib) {
             // The same sizes as in the coarse probe, with the sound coarse map and the flow map
             // under test exchanged.
             DibPtr fine = Sevens(2 * kW, 2 * kH), coarse = MakeDib(kW, kH, 32);
             DibInfo* out = fine.get();
             return DibRePresegment(out, coarse.get(), dib, nullptr) == 0 && GetPixel(*fine, 0, 0) == 7;
         }},
        {"DibSegmentLev1 (input)", {8},
         [](DibInfo* dib) { return RefusedCreating([&](DibInfo*& out) { return DibSegmentLev1(out, dib, 0, true, nullptr) != 0; }); }},
        {"DibSegmentLev1 (output)", {32}, [](DibInfo* dib) {
             DibPtr in = Grey();
             DibInfo* out = dib;
             return DibSegmentLev1(out, in.get(), 0, true, nullptr) == 0 && out == dib;
         }},
        {"DibSegmentLev1Hier (input)", {8},
         [](DibInfo* dib) { return RefusedCreating([&](DibInfo*& out) { return DibSegmentLev1Hier(out, dib, 2, 0, true, nullptr) != 0; }); }},
        {"DibSegmentLev1Hier (output)", {32}, [](DibInfo* dib) {
             DibPtr in = Grey();
             DibInfo* out = dib;
             return DibSegmentLev1Hier(out, in.get(), 2, 0, true, nullptr) == 0 && out == dib;
         }},
    };
}

TEST(HostileBitmaps, GreyAnalysisExportsRefuseEveryCase)
{
    // For each depth the helper first expects the whole bitmap to be taken, then runs the hostile
    // cases and compares the bitmap's snapshot before and after.
    ExpectEveryCaseRefused(Probes());
}

} // namespace
