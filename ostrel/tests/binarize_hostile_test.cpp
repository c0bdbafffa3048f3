// The binarization exports against every hostile bitmap argument
// (hostile_probes.h), sources and results passed in.

#include "hostile_probes.h"
#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"

namespace {

using namespace ostrel_testing;

// A probe of an export that returns a new bitmap: refused when null.
ExportProbe MakesBitmap(const char* name, std::vector<int> depths, std::function<DibInfo*(DibInfo*)> call)
{
    // The closure keeps its own copy of call, because the probe outlives this function. A bitmap
    // made against expectation is freed after the null test, so a failing probe does not leak.
    return {name, std::move(depths), [call](DibInfo* dib) {
                DibInfo* made = call(dib);
                const bool refused = made == nullptr;
                DibFree(made);
                return refused;
            }};
}

// Works on its own copy of the probe and hands that back, so it can wrap a single entry of the
// table without touching the others.
ExportProbe WithoutControl(ExportProbe probe)
{
    probe.control = false;
    return probe;
}

// DibBinarizeEx with `dib` as the source, a new result wanted.
ExportProbe ExSource(const char* name, int method)
{
    return {name, {8, 24}, [method](DibInfo* dib) {
                DibInfo* result = nullptr;
                const int code = DibBinarizeEx(result, dib, method, 2, 0, 0, false, 0, nullptr, nullptr, nullptr);
                // Both signs are required: a negative code with a bitmap left in result, or a null
                // result with a code of 0 or more, does not count as a refusal.
                const bool refused = code < 0 && result == nullptr;
                DibFree(result);
                return refused;
            }};
}

// DibBinarizeEx with `dib` as the result passed in, on a grey source of
// the same size.
ExportProbe ExResult(const char* name, int method)
{
    // The depth is 1 because a result passed in has to be a 1-bit bitmap; the source is sound, so
    // a refusal can be put down to dib.
    return {name, {1}, [method](DibInfo* dib) {
                const DibPtr grey = MakeDib(13, 5, 8); // the size of the hostile cases;
                DibInfo* result = dib;
                const int code = DibBinarizeEx(result, grey.get(), method, 2, 0, 0, false, 0, nullptr, nullptr,
                                               nullptr);
                // The pointer must come back unchanged. If the export had freed or replaced the
                // caller's bitmap, the probe would report no refusal even with a negative code.
                const bool refused = code < 0 && result == dib;
                // Frees a replacement alone; while result still equals dib, the bitmap belongs to
                // whoever called the probe.
                if (result != dib)
                    DibFree(result);
                return refused;
            }};
}

const std::vector<ExportProbe>& Probes()
{
    // Built once, on the first call, and kept for the rest of the run, so the returned reference
    // stays valid.
    static const std::vector<ExportProbe> probes = {
        MakesBitmap("DibBinarizeSimple", {8}, [](DibInfo* d) { return DibBinarizeSimple(d, 128, false, nullptr); }),
        {"DibGetOtsuLevels", {8, 24},
         [](DibInfo* dib) {
             // Three classes have two levels between them, so both slots are preset and both must
             // still hold -7 after a refusal.
             int levels[2] = {-7, -7};
             return !DibGetOtsuLevels(levels, dib, 3, nullptr) && levels[0] == -7 && levels[1] == -7;
         }},
        MakesBitmap("DibBinarizeOtsu", {8, 24}, [](DibInfo* d) { return DibBinarizeOtsu(d, 2, 0, 0, false, nullptr); }),
        MakesBitmap("DibBinarizeOtsuR", {8, 24},
                    [](DibInfo* d) { return DibBinarizeOtsuR(d, 3, 0, 1, false, nullptr); }),
        MakesBitmap("DibBinarizeNiblack", {8, 24},
                    [](DibInfo* d) { return DibBinarizeNiblack(d, 0, 2500, 1, true, false, false, nullptr); }),
        // Its level search needs more than 500 pixels of dark noise.
        WithoutControl(MakesBitmap("DibBinarizeStat", {8, 24},
                                   [](DibInfo* d) { return DibBinarizeStat(d, 95, 1, 3, true, false, nullptr); })),
        MakesBitmap("DibBinarizeNiGlob", {8, 24},
                    [](DibInfo* d) { return DibBinarizeNiGlob(d, 2, 5, 2, true, false, nullptr); }),
        MakesBitmap("DibBinarizeCommon (Otsu)", {8, 24},
                    [](DibInfo* d) { return DibBinarizeCommon(d, 1, 2, 0, 0, false, nullptr); }),
        MakesBitmap("DibBinarizeCommon (dust removal)", {8},
                    [](DibInfo* d) { return DibBinarizeCommon(d, 11, 0, 2500, 1, false, nullptr); }),
        MakesBitmap("DibBinarizeCommon (window contrast)", {8},
                    [](DibInfo* d) { return DibBinarizeCommon(d, 12, 1500, 100, 3, false, nullptr); }),
        ExSource("DibBinarizeEx (common, source)", 1),
        ExSource("DibBinarizeEx (frame, source)", 258),
        ExResult("DibBinarizeEx (common, result)", 0),
        ExResult("DibBinarizeEx (frame, result)", 257),
    };
    return probes;
}

TEST(HostileBitmaps, EveryBinarizationRefusesEveryCaseAndWritesNothing)
{
    // Hands over the whole table at once: an export added to Probes() is covered without a test of
    // its own.
    ExpectEveryCaseRefused(Probes());
}

} // namespace
