// The black-and-white morphology exports against every hostile bitmap, in
// every bitmap argument they take, outputs passed in included.

#include "hostile_probes.h"
#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel_testing;

// A 1-bit bitmap of the hostile bitmaps' size.
DibPtr Bits()
{
    // A generator with a fixed seed is made on each call, so every call returns the same picture
    // and a failing case can be repeated.
    Random random(2);
    return RandomDib(random, 13, 5, 1, false);
}

// Wraps an export that returns a new bitmap: null counts as refused. A bitmap made against
// expectation is freed here, so an accepted case fails the test without also leaking.
ExportProbe MakesBitmap(const char* name, std::vector<int> depths, std::function<void*(DibInfo*)> call)
{
    return {name, std::move(depths), [call](DibInfo* dib) {
                DibInfo* made = static_cast<DibInfo*>(call(dib));
                // Taken before the free, since the pointer's value may not be used afterwards.
                const bool refused = made == nullptr;
                DibFree(made);
                return refused;
            }};
}

// An export with an output by reference: refused when false and the
// output as it was (a created one freed).
ExportProbe WithOutput(const char* name, std::vector<int> depths, bool dibIsOutput,
                       std::function<bool(DibInfo*&, DibInfo*)> call)
{
    // The hostile bitmap takes one role and a sound one from Bits() the other. As output it is
    // passed in through `out`; as input, `out` starts null and the export would have to create
    // one.
    return {name, std::move(depths), [call, dibIsOutput](DibInfo* dib) {
                DibPtr other = Bits();
                DibInfo* out = dibIsOutput ? dib : nullptr;
                const bool failed = !call(out, dibIsOutput ? other.get() : dib);
                const bool kept = out == (dibIsOutput ? dib : nullptr);
                // Frees only what the export put there. If `out` was set to the hostile bitmap
                // itself, that still belongs to the caller.
                if (!kept && out != dib)
                    DibFree(out);
                // Both are needed: returning false after replacing the pointer does not count as a
                // refusal.
                return failed && kept;
            }};
}

std::vector<ExportProbe> Probes()
{
    // The depth is the one each export accepts, 1 for pages and 8 for distance grids, so that a
    // refusal is not merely due to the depth. DibCleanPimples also gets the same hostile bitmap in
    // both roles, because it may work in place.
    return {
        MakesBitmap("DibMorphCommon", {1}, [](DibInfo* d) { return DibMorphCommon(d, 0, 4, 0, 0, nullptr); }),
        MakesBitmap("DibDistanceTransform", {1}, [](DibInfo* d) { return DibDistanceTransform(d, nullptr, 0); }),
        MakesBitmap("DibSkeletWeak", {8}, [](DibInfo* d) { return DibSkeletWeak(d, 0); }),
        MakesBitmap("DibSkelet", {8}, [](DibInfo* d) { return DibSkelet(d, 0); }),
        MakesBitmap("DibSqueeze", {8}, [](DibInfo* d) { return DibSqueeze(d); }),
        {"DibCleanPimples (input)", {1}, [](DibInfo* d) { DibPtr out = Bits(); return !DibCleanPimples(out.get(), d); }},
        {"DibCleanPimples (output)", {1}, [](DibInfo* d) { DibPtr in = Bits(); return !DibCleanPimples(d, in.get()); }},
        {"DibCleanPimples (both)", {1}, [](DibInfo* d) { return !DibCleanPimples(d, d); }},
        WithOutput("DibErodeDilate (input)", {1}, false,
                   [](DibInfo*& out, DibInfo* in) { return DibErodeDilate(out, in, 1, nullptr); }),
        WithOutput("DibErodeDilate (output)", {1}, true,
                   [](DibInfo*& out, DibInfo* in) { return DibErodeDilate(out, in, 1, nullptr); }),
        WithOutput("DibSkeletize (input)", {1}, false,
                   [](DibInfo*& out, DibInfo* in) { return DibSkeletize(out, in, nullptr, 0); }),
        WithOutput("DibSkeletize (output)", {1}, true,
                   [](DibInfo*& out, DibInfo* in) { return DibSkeletize(out, in, nullptr, 0); }),
    };
}

TEST(HostileBitmaps, EveryMorphologyExportRefusesEveryCaseAndWritesNothing)
{
    ExpectEveryCaseRefused(Probes());
}

TEST(HostileBitmaps, MorphologyExportsRefuseNullAndOtherDepths)
{
    // A sound bitmap apart from its depth, so the depth alone must cause the refusals.
    DibPtr grey = MakeDib(13, 5, 8);
    DibPtr bits = Bits();
    // Shared by the four calls below that take an output by reference; the check at their end
    // shows that none of them created a bitmap.
    DibInfo* out = nullptr;
    EXPECT_EQ(DibMorphCommon(nullptr, 0, 4, 0, 0, nullptr), nullptr);
    EXPECT_EQ(DibMorphCommon(grey.get(), 0, 4, 0, 0, nullptr), nullptr);
    EXPECT_EQ(DibDistanceTransform(grey.get(), nullptr, 0), nullptr);
    EXPECT_FALSE(DibErodeDilate(out, nullptr, 0, nullptr));
    EXPECT_FALSE(DibErodeDilate(out, grey.get(), 0, nullptr));
    EXPECT_FALSE(DibSkeletize(out, nullptr, nullptr, 0));
    EXPECT_FALSE(DibSkeletize(out, grey.get(), nullptr, 0));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DibSkelet(nullptr, 0), nullptr);
    EXPECT_EQ(DibSqueeze(nullptr), nullptr);
    // Here the wrong depth is in the output, while the input is a proper 1-bit bitmap.
    EXPECT_FALSE(DibCleanPimples(grey.get(), bits.get()));
}

} // namespace
