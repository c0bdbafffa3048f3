// The zone comparison exports: argument checks with their error log, the
// views on the two zones, and the difference and search workers.

#include "analysis/zone_differ.h"
#include "analysis/zone_match.h"
#include "core/bmp.h"
#include "core/dib_check.h"
#include "core/no_throw.h"
#include "core/zone_view.h"
#include "ostrel/ostrel.h"
#include "skarbo/skarbo.h"

#include <cstdio>

namespace {

constexpr const char* kMissing = "!pTstDib||!pEtaDib";
constexpr const char* kDepthsDiffer = "pTstDib->BitsPerPixel()!=pEtaDib->BitsPerPixel()";
constexpr const char* kWrongDepth = "Wrong pTstDib->BitsPerPixel() value";
constexpr const char* kWrongMethod = "Wrong Method value";

// Logs the failure the way the comparison exports always have; -1.
int LogError(const char* func, int line, const char* description)
{
    // A longer message is cut to 255 characters and still ends in a null.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "\nfile=%s line=%d func=%s code=%d descr=%s", "compare_exports.cpp", line,
                  func, -1, description);
    // The text goes in as an argument and not as the format, so a percent sign in it is printed as
    // it stands.
    SkarboLog("%s", buffer);
    return -1;
}

// The first fault of a pair of bitmaps the comparison exports are given,
// logged under `func`; 0 when they take the pair. A bitmap that is not a
// whole one of ours is refused without a line, as every export refuses it.
int CheckPair(const char* func, DibInfo* test, DibInfo* reference, int line)
{
    // The order decides what is logged: null pointers get a line, a bitmap failing DibCheck gets
    // none, and depths are read only after that check. Depths of 8 and 24 are logged as differing,
    // while two 1-bit bitmaps agree and are logged as a wrong depth. `line` is the call site's, so
    // the log points there and not at the test that failed.
    if (!test || !reference)
        return LogError(func, line, kMissing);
    if (!DibCheck(test) || !DibCheck(reference))
        return -1;
    if (test->BitsPerPixel() != reference->BitsPerPixel())
        return LogError(func, line, kDepthsDiffer);
    if (test->BitsPerPixel() != 8 && test->BitsPerPixel() != 24)
        return LogError(func, line, kWrongDepth);
    return 0;
}

// The grey offset of a setup: the rounded channel mean plus the common offset.
int64_t GreyOffset(const SDibDifferSetup& setup)
{
    // The widened first term makes the whole addition 64-bit. For sums of zero or more, adding 1
    // before the division rounds to the nearest: offsets 1, 2, 2 give 6 / 3 = 2, and offsets 1, 1,
    // 2 give 5 / 3 = 1.
    const int64_t sum = int64_t{setup.channelOffset[0]} + setup.channelOffset[1] + setup.channelOffset[2];
    return (sum + 1) / 3 + setup.commonOffset;
}

int64_t ChannelOffset(const SDibDifferSetup& setup, int k)
{
    return int64_t{setup.channelOffset[k]} + setup.commonOffset;
}

// Expects a pair that CheckPair has taken, a method of 0 or 1 and an `out` of the same depth: any
// depth but 8 is handled as 24-bit, and any method but 1 as the absolute difference.
bool DifferMap(DibInfo* out, DibInfo* test, DibInfo* reference, tagRect32* testZone, tagRect32* referenceZone,
               const SDibDifferSetup& setup)
{
    const bool oneSided = setup.method == 1;
    if (test->BitsPerPixel() == 8) {
        const auto t = ZoneView<unsigned char>(test, testZone);
        const auto e = ZoneView<unsigned char>(reference, referenceZone);
        // A grey pair needs one offset, so only the first slot is used and the others are filled
        // with 0.
        const DifferOffsets c = MakeDifferOffsets(GreyOffset(setup), 0, 0);
        const Bmp<unsigned char> target(out);
        return oneSided ? GreyDifferMapPos(target, t, e, 0, 0, c.c[0]) : GreyDifferMapAbs(target, t, e, 0, 0, c.c[0]);
    }
    const auto t = ZoneView<Rgb<unsigned char>>(test, testZone);
    const auto e = ZoneView<Rgb<unsigned char>>(reference, referenceZone);
    const DifferOffsets c =
        MakeDifferOffsets(ChannelOffset(setup, 0), ChannelOffset(setup, 1), ChannelOffset(setup, 2));
    // The view covers the whole of `out`; the zones apply to the two inputs only.
    const Bmp<Rgb<unsigned char>> target(out);
    return oneSided ? RgbDifferMapPos(target, t, e, 0, 0, c.c[0], c.c[1], c.c[2])
                    : RgbDifferMapAbs(target, t, e, 0, 0, c.c[0], c.c[1], c.c[2]);
}

// Returns 1 when the map was written, 0 when the worker failed, -1 for refused arguments and -2
// when the map could not be created.
int DifferImage(DibInfo*& out, DibInfo* test, DibInfo* reference, tagRect32* testZone, tagRect32* referenceZone,
                const SDibDifferSetup& setup)
{
    // These checks come ahead of CheckPair because creating the map already reads the reference
    // bitmap.
    if (!test || !reference)
        return LogError("DibDiffer", __LINE__, kMissing);
    if (!DibCheck(test) || !DibCheck(reference) || (out && !DibCheck(out)))
        return -1;
    DibInfo* created = nullptr;
    if (!out) {
        const auto zone = ZoneView<unsigned char>(reference, referenceZone); // only its size is read
        // The new map takes the size of the reference zone and the depth and resolution of the
        // reference. It is made before depths and method are checked, so a failed creation returns
        // -2 even where those checks would have given -1.
        created = DibCreate(zone.Width(), zone.Height(), reference->XPelsPerMeter(), reference->YPelsPerMeter(),
                            reference->BitsPerPixel());
        if (!created)
            return -2;
    }
    int result = CheckPair("DibDiffer", test, reference, __LINE__);
    if (result == 0 && setup.method != 0 && setup.method != 1)
        result = LogError("DibDiffer", __LINE__, kWrongMethod);
    DibInfo* target = created ? created : out;
    // This matters for a map the caller supplied; a created one has the reference's depth, which
    // CheckPair has found equal to the test's.
    if (result == 0 && target->BitsPerPixel() != test->BitsPerPixel())
        result = -1;
    if (result == 0)
        result = DifferMap(target, test, reference, testZone, referenceZone, setup) ? 1 : 0;
    // `out` changes only on success. On any other result the created map is freed and `out` stays
    // null, while a map the caller supplied is never freed here.
    if (result == 1 && created)
        out = created;
    else if (result != 1)
        DibFree(created);
    return result;
}

// The sum and the fault code share the return value, -1 standing for refused arguments. Unlike
// DifferMap, the sum also takes the setup's two limits.
int64_t DifferSumOf(DibInfo* test, DibInfo* reference, tagRect32* testZone, tagRect32* referenceZone,
                    const SDibDifferSetup& setup)
{
    // CheckPair returns 0 for a pair it takes, so the branch is entered only on a fault.
    if (const int fault = CheckPair("DibDiffer", test, reference, __LINE__))
        return fault;
    if (setup.method != 0 && setup.method != 1)
        return LogError("DibDiffer", __LINE__, kWrongMethod);
    const bool oneSided = setup.method == 1;
    if (test->BitsPerPixel() == 8) {
        const auto t = ZoneView<unsigned char>(test, testZone);
        const auto e = ZoneView<unsigned char>(reference, referenceZone);
        const int c = MakeDifferOffsets(GreyOffset(setup), 0, 0).c[0];
        return oneSided ? GreyDifferSumPos(t, e, setup.limitLow, setup.limitHigh, c, 0)
                        : GreyDifferSumAbs(t, e, setup.limitLow, setup.limitHigh, c, 0);
    }
    const auto t = ZoneView<Rgb<unsigned char>>(test, testZone);
    const auto e = ZoneView<Rgb<unsigned char>>(reference, referenceZone);
    const DifferOffsets c =
        MakeDifferOffsets(ChannelOffset(setup, 0), ChannelOffset(setup, 1), ChannelOffset(setup, 2));
    // Each channel has its own offset here, where the grey branch folds the three into one mean.
    return oneSided ? RgbDifferSumPos(t, e, setup.limitLow, setup.limitHigh, c.c[0], c.c[1], c.c[2], 0)
                    : RgbDifferSumAbs(t, e, setup.limitLow, setup.limitHigh, c.c[0], c.c[1], c.c[2], 0);
}

} // namespace

// The fallback of -2 is the value DifferImage also returns when it cannot create the map.
int DibDiffer(DibInfo*& out, DibInfo* test, DibInfo* reference, tagRect32* testZone, tagRect32* referenceZone,
              const SDibDifferSetup& setup)
{
    return NoThrow(-2, [&] { return DifferImage(out, test, reference, testZone, referenceZone, setup); });
}

// This overload makes no bitmap, and its fallback is the -1 that refused arguments give.
int64_t DibDiffer(DibInfo* test, DibInfo* reference, tagRect32* testZone, tagRect32* referenceZone,
                  const SDibDifferSetup& setup)
{
    return NoThrow(int64_t{-1}, [&] { return DifferSumOf(test, reference, testZone, referenceZone, setup); });
}

// Returns -1 for a refused pair and otherwise what the search returns. The method is passed on to
// the search and not limited to 0 or 1 here, as it is for DibDiffer.
int DibMatchZone(SDibMatch* results, int count, DibInfo* test, DibInfo* reference, tagRect32* testZone,
                 tagRect32* referenceZone, const SDibMatchSetup& setup)
{
    return NoThrow(-1, [&] {
        if (const int fault = CheckPair("DibMatchZone", test, reference, __LINE__))
            return fault;
        // The values are matched by position, so their order must follow MatchSetup and not the
        // layout of SDibMatchSetup.
        const MatchSetup values{setup.limitLow, setup.limitHigh, setup.method,
                                setup.compensation, setup.radius, setup.threshold};
        if (test->BitsPerPixel() == 8)
            return GreyMatchZoneSearch(results, count, ZoneView<unsigned char>(test, testZone),
                                       ZoneView<unsigned char>(reference, referenceZone), values);
        return RgbMatchZoneSearch(results, count, ZoneView<Rgb<unsigned char>>(test, testZone),
                                  ZoneView<Rgb<unsigned char>>(reference, referenceZone), values);
    });
}
