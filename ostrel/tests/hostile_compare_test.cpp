// The comparison, colour, statistics and extended exports against every
// hostile bitmap, in every bitmap argument they take, outputs passed in
// included.

#include "hostile_probes.h"
#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"
#include "support/random_dib.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel_testing;

// The size of the hostile bitmaps.
constexpr int kW = 13, kH = 5;

// An ordinary bitmap of the hostile size, to stand beside the hostile argument. The caller owns it
// through the DibPtr, so it is released when the probe returns, whatever the export answered.
DibPtr Base(int bits)
{
    // The generator is new on each call with the same seed, so every probe of one depth gets the
    // same pixels and a failure can be repeated.
    Random random(3);
    return RandomDib(random, kW, kH, bits, false);
}

constexpr SDibDifferSetup kDiffer{0, -1, 0, 0, {0, 0, 0}};
constexpr SDibMatchSetup kMatch{0, -1, 0, 0, 1, 0};
// Where a call takes a count in front of one of these tables, it is the number of rows: 2 for
// kAxis, 1 for kGrow, kRed and kBlack. A row added here needs the counts in the probes below
// changed with it.
const unsigned char kAxis[2][3] = {{1, 1, 1}, {0, 0, 0}};
const unsigned char kGrow[1][3] = {{1, 0, 0}};
const unsigned char kRed[1][3] = {{48, 45, 177}};
const unsigned char kBlack[1][3] = {{25, 25, 25}};

// A call that makes its result: true when it failed and left nothing.
bool Refused(DibInfo* made)
{
    // Decided before the free, because a call that wrongly succeeds hands over a bitmap that still
    // has to be released.
    const bool refused = made == nullptr;
    DibFree(made);
    return refused;
}

// An extended call with a created output: true for a failure code and no
// output left behind.
template <typename Call>
bool RefusedEx(Call&& call)
{
    // Starting from null asks the call to create its output, and anything else found here
    // afterwards was put there by the call.
    DibInfo* out = nullptr;
    const int code = call(out);
    // Both halves are needed: a code of -1 with a bitmap left in out counts as a failed probe, and
    // so does a null output with code 0.
    const bool refused = code < 0 && out == nullptr;
    DibFree(out);
    return refused;
}

// An extended call into a given output: true for a failure code with the
// output pointer kept.
template <typename Call>
bool RefusedInto(DibInfo* dib, Call&& call)
{
    // The call gets a copy of the pointer, so a replaced or cleared output shows up against dib.
    // Nothing is freed here, as the bitmap belongs to whoever runs the probe.
    DibInfo* out = dib;
    // The left side runs first, so the comparison sees the pointer as the call left it.
    return call(out) < 0 && out == dib;
}

// The partner of a hostile argument is made for the depth probed: the
// hostile header itself is never read.
std::vector<ExportProbe> ComparisonProbes()
{
    std::vector<ExportProbe> probes;
    // One entry per depth instead of one entry listing both, since the partner has to be built
    // with the same depth as the hostile bitmap.
    for (const int bits : {8, 24}) {
        // Captured by value here and copied again into each probe: the probes run after this
        // function has returned, when a reference to bits or base would dangle.
        const auto base = [bits] { return Base(bits); };
        probes.push_back({"DibDiffer image (test)", {bits}, [=](DibInfo* dib) {
             DibPtr reference = base();
             return RefusedEx([&](DibInfo*& out) { return DibDiffer(out, dib, reference.get(), nullptr, nullptr, kDiffer); });
         }});
        probes.push_back({"DibDiffer image (reference)", {bits}, [=](DibInfo* dib) {
             DibPtr test = base();
             return RefusedEx([&](DibInfo*& out) { return DibDiffer(out, test.get(), dib, nullptr, nullptr, kDiffer); });
         }});
        // The same ordinary bitmap serves as test and reference, which leaves the output as the
        // only hostile argument.
        probes.push_back({"DibDiffer image (output)", {bits}, [=](DibInfo* dib) {
             DibPtr test = base();
             return RefusedInto(dib, [&](DibInfo*& out) { return DibDiffer(out, test.get(), test.get(), nullptr, nullptr, kDiffer); });
         }});
        // This overload has no output to look at, so the return value decides alone, and it must
        // be exactly -1; another negative code would fail the probe.
        probes.push_back({"DibDiffer sum (test)", {bits}, [=](DibInfo* dib) {
             DibPtr reference = base();
             return DibDiffer(dib, reference.get(), nullptr, nullptr, kDiffer) == -1;
         }});
        probes.push_back({"DibDiffer sum (reference)", {bits}, [=](DibInfo* dib) {
             DibPtr test = base();
             return DibDiffer(test.get(), dib, nullptr, nullptr, kDiffer) == -1;
         }});
        // A result of 0 is not accepted as a refusal here, only -1. The 2 is the length of results
        // and must stay equal to it.
        probes.push_back({"DibMatchZone (test)", {bits}, [=](DibInfo* dib) {
             DibPtr reference = base();
             SDibMatch results[2] = {};
             return DibMatchZone(results, 2, dib, reference.get(), nullptr, nullptr, kMatch) == -1;
         }});
        probes.push_back({"DibMatchZone (reference)", {bits}, [=](DibInfo* dib) {
             DibPtr test = base();
             SDibMatch results[2] = {};
             return DibMatchZone(results, 2, test.get(), dib, nullptr, nullptr, kMatch) == -1;
         }});
        // The array is left unset because only the return value is checked.
        probes.push_back({"DibComputeCovariance (first)", {bits}, [=](DibInfo* dib) {
             DibPtr other = base();
             double values[3];
             return !DibComputeCovariance(dib, nullptr, other.get(), nullptr, values);
         }});
        probes.push_back({"DibComputeCovariance (second)", {bits}, [=](DibInfo* dib) {
             DibPtr other = base();
             double values[3];
             return !DibComputeCovariance(other.get(), nullptr, dib, nullptr, values);
         }});
    }
    return probes;
}

// Probes with one bitmap argument need no partner, so a single entry can list several depths.
// Where a partner is needed the list holds only 24, matching the fixed Base(24).
std::vector<ExportProbe> ColourProbes()
{
    return {
        {"DibRGB2Grey", {24}, [](DibInfo* dib) { return Refused(DibRGB2Grey(dib, nullptr, nullptr)); }},
        {"DibRGB2GreyN", {24}, [](DibInfo* dib) { return Refused(DibRGB2GreyN(dib, kAxis, nullptr)); }},
        {"DibRGB2GreyX", {24}, [](DibInfo* dib) { return Refused(DibRGB2GreyX(dib, nullptr, 4, nullptr)); }},
        {"DibSupressColor", {24}, [](DibInfo* dib) { return Refused(DibSupressColor(dib, kRed, nullptr)); }},
        {"DibSupressColors", {24},
         [](DibInfo* dib) { return Refused(DibSupressColors(dib, 1, kRed, 1, kBlack, nullptr)); }},
        {"DibSupressColorsCommon 0", {24},
         [](DibInfo* dib) { return Refused(DibSupressColorsCommon(dib, 0, 0, nullptr, 0, nullptr, nullptr)); }},
        {"DibSupressColorsCommon 66", {8, 24},
         [](DibInfo* dib) { return Refused(DibSupressColorsCommon(dib, 66, 1, kGrow, 0, nullptr, nullptr)); }},
        {"DibSupressColorsCommon 67", {1},
         [](DibInfo* dib) { return Refused(DibSupressColorsCommon(dib, 67, 1, kGrow, 0, nullptr, nullptr)); }},
        {"DibSuppress", {24}, [](DibInfo* dib) {
             tagRGBQUAD a{200, 30, 30, 0}, b{230, 120, 120, 0};
             return !DibSuppress(dib, nullptr, &a, &b, 40, 20);
         }},
        {"DibMatchColor (changed)", {24}, [](DibInfo* dib) {
             DibPtr reference = Base(24);
             return !DibMatchColor(dib, reference.get(), nullptr, nullptr);
         }},
        {"DibMatchColor (reference)", {24}, [](DibInfo* dib) {
             DibPtr changed = Base(24);
             return !DibMatchColor(changed.get(), dib, nullptr, nullptr);
         }},
        {"DibSeparate", {24}, [](DibInfo* dib) {
             tagRGBQUAD colour{0, 0, 0, 0};
             // The second output must still be null after a refusal. It comes back as an untyped
             // pointer, hence the cast before it is freed.
             void* second = nullptr;
             const bool refused = !DibSeparate(dib, &colour, nullptr, &second) && second == nullptr;
             DibInfo* made = static_cast<DibInfo*>(second);
             DibFree(made);
             return refused;
         }},
        {"DibComputeVariance", {8, 24}, [](DibInfo* dib) {
             // Unlike the covariance probes, this one reads the array: the export must store 0 in
             // values[0] even when it refuses, as nothing is set here. After a wrong success the
             // array is not read.
             double values[3];
             return !DibComputeVariance(dib, nullptr, values) && values[0] == 0.0;
         }},
    };
}

std::vector<ExportProbe> ExtendedProbes()
{
    // Parallel arrays, one name to one value, with their length passed as the 1 before them. The
    // outer lambdas capture them by value, so each probe keeps its own copy once this function has
    // returned.
    const char* const names[] = {"oper"};
    const char* const values[] = {"1"};
    return {
        {"DibTransformColorsEx (input)", {24}, [=](DibInfo* dib) {
             return RefusedEx([&](DibInfo*& out) {
                 return DibTransformColorsEx(out, dib, 257, 0, nullptr, 0, nullptr, 1, names, values, nullptr);
             });
         }},
        {"DibTransformColorsEx (output)", {24}, [=](DibInfo* dib) {
             DibPtr in = Base(24);
             return RefusedInto(dib, [&](DibInfo*& out) {
                 return DibTransformColorsEx(out, in.get(), 257, 0, nullptr, 0, nullptr, 1, names, values, nullptr);
             });
         }},
        {"DibSuppressColorsEx (input)", {24}, [](DibInfo* dib) {
             return RefusedEx([&](DibInfo*& out) {
                 return DibSuppressColorsEx(out, dib, 257, 2, kAxis, 0, nullptr, 0, nullptr, nullptr, nullptr);
             });
         }},
        {"DibSuppressColorsEx below 256 (input)", {24}, [](DibInfo* dib) {
             // The same export with 0 in place of 257 and no colours: the refusal must take the
             // same form, a negative code and no output.
             return RefusedEx([&](DibInfo*& out) {
                 return DibSuppressColorsEx(out, dib, 0, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr);
             });
         }},
        {"DibSuppressColorsEx (output)", {8}, [](DibInfo* dib) {
             // The depth listed is that of the hostile output, 8, while the ordinary input has 24
             // bits.
             DibPtr in = Base(24);
             return RefusedInto(dib, [&](DibInfo*& out) {
                 return DibSuppressColorsEx(out, in.get(), 257, 2, kAxis, 0, nullptr, 0, nullptr, nullptr, nullptr);
             });
         }},
        {"DibFilterGreyEx (input)", {8, 24}, [](DibInfo* dib) {
             return RefusedEx([&](DibInfo*& out) {
                 return DibFilterGreyEx(out, dib, 259, 0, 3, 3, 0, nullptr, nullptr, nullptr);
             });
         }},
        {"DibFilterGreyEx (output)", {8}, [](DibInfo* dib) {
             // Only 8 is listed for the output, although the input probe above covers 8 and 24.
             DibPtr in = Base(8);
             return RefusedInto(dib, [&](DibInfo*& out) {
                 return DibFilterGreyEx(out, in.get(), 259, 0, 3, 3, 0, nullptr, nullptr, nullptr);
             });
         }},
        {"DibMorphEx (input)", {1}, [](DibInfo* dib) {
             return RefusedEx([&](DibInfo*& out) {
                 return DibMorphEx(out, dib, 256, 0, 0, 0, 0, nullptr, nullptr, nullptr);
             });
         }},
        {"DibMorphEx (output)", {1}, [](DibInfo* dib) {
             DibPtr in = Base(1);
             return RefusedInto(dib, [&](DibInfo*& out) {
                 return DibMorphEx(out, in.get(), 256, 0, 0, 0, 0, nullptr, nullptr, nullptr);
             });
         }},
    };
}

// Each probe returns true for a refusal, so a new export is covered by adding an entry to one of
// the three lists; the tests themselves stay as they are.
TEST(HostileBitmaps, ComparisonExportsRefuseEveryCase)
{
    ExpectEveryCaseRefused(ComparisonProbes());
}

TEST(HostileBitmaps, ColourExportsRefuseEveryCase)
{
    ExpectEveryCaseRefused(ColourProbes());
}

TEST(HostileBitmaps, ExtendedCallsRefuseEveryCase)
{
    ExpectEveryCaseRefused(ExtendedProbes());
}

} // namespace
