// The measuring exports of the geometry: the skew estimate, the Hough
// accumulator and transform image, and the dominant orientation.

#include "analysis/hough_accumulator.h"
#include "analysis/hough_transform.h"
#include "analysis/skew_estimate.h"
#include "analysis/zone_stats.h"
#include "core/bmp.h"
#include "core/dib_check.h"
#include "core/no_throw.h"
#include "core/zone.h"
#include "ostrel/ostrel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Checks depth and zone of a bitmap, hands the measuring to the analysis workers and turns their
// results into plain outputs. The skew and orientation calls first reduce the page and free the
// reduced copy before returning. The angle call builds a temporary 8-bit transform through the
// transform export and reads the angle off its best row. The three accumulator calls share one
// instance, so its size must be prepared before a view is computed.
constexpr double kPelsPerMeterAt50Dpi = 1968.5039370078741;
constexpr double kPelsPerMeterAt100Dpi = 3937.0078740157483;

// Clamps before the cast, as converting a double outside the range of int is undefined.
int TruncatedInt(double v)
{
    return static_cast<int>(std::clamp(v, double{INT32_MIN}, double{INT32_MAX}));
}

template <typename TOut, typename TIn>
bool Transform(DibInfo* out, DibInfo* in, const tagRect32& zone, int flags)
{
    Bmp<TIn> source(in);
    source.SetZone(&zone);
    return HoughTransformImage(Bmp<TOut>(out), source, flags);
}

// Picks the worker by the pixel types of both bitmaps. The caller has already limited the input to
// 1, 8 or 32 bits, so the default case is 32, which goes only into a 32-bit output.
bool TransformPair(DibInfo* out, DibInfo* in, const tagRect32& zone, int flags)
{
    const bool wide = out->BitsPerPixel() == 32;
    switch (in->BitsPerPixel()) {
    case 1:
        return wide ? Transform<uint32_t, BitPixel>(out, in, zone, flags)
                    : Transform<unsigned char, BitPixel>(out, in, zone, flags);
    case 8:
        return wide ? Transform<uint32_t, unsigned char>(out, in, zone, flags)
                    : Transform<unsigned char, unsigned char>(out, in, zone, flags);
    default:
        return wide && Transform<uint32_t, uint32_t>(out, in, zone, flags);
    }
}

// An output passed in must hold the transform and suit the input's depth.
bool TakesTransform(const DibInfo* out, int inBits, HoughSize size)
{
    if (!DibCheck(out))
        return false;
    const int bits = out->BitsPerPixel();
    // The output may be larger than the transform needs, but not smaller.
    return out->Width() >= size.width && out->Height() >= size.length &&
           (bits == 32 || (bits == 8 && inBits <= 8));
}

// The reduction factor of the orientation test: the resolution in units of
// 50 dpi, times `scale`; 0 at 100 dpi or less.
int OrientationFactor(const DibInfo& dib, double scale)
{
    if (dib.XPelsPerMeter() <= kPelsPerMeterAt100Dpi)
        return 0;
    // The result truncates: 7900 pixels a metre are 4.01 units, so scale 1.0 gives 4 and scale 0.5
    // gives 2. A small scale can bring it to 0, which the caller refuses like a low resolution.
    return TruncatedInt(dib.XPelsPerMeter() / kPelsPerMeterAt50Dpi * scale);
}

} // namespace

bool DibSmartGetAngle(int& skew, DibInfo* dib, int kx, int ky, tagRect32* zone)
{
    if (kx < 1 || ky < 1)
        return false;
    // A null bitmap passes on purpose of the test: the estimator then runs on a record without a
    // page.
    if (dib && !DibCheckDepth(dib, 1) && !DibCheckDepth(dib, 8))
        return false;
    return NoThrow(false, [&] {
        SkewEstimateRecord record{nullptr, kx, ky, 0};
        if (dib)
            DibDownscale(record.dib, dib, kx, ky, 0, zone); // a failed reduction leaves an empty page
        const bool estimated = GreySkewEstimate(&record);
        // The skew was measured on the reduced page, so both factors are needed to bring it back
        // to the full one. It is written even when the call then returns false.
        skew = ScaleReducedSkew(record.skew, kx, ky);
        DibFree(record.dib);
        return estimated && record.measured;
    });
}

bool DibHoughPrepare(int log2Size, bool downLines, bool light)
{
    return HoughAccumulator::Instance().Prepare(log2Size, downLines, light);
}

bool DibHoughCompute(DibInfo* dib, int& first, int& shift, int& weight, tagRect32* zone)
{
    if (!DibCheckDepth(dib, 8))
        return false;
    HoughAccumulator& accumulator = HoughAccumulator::Instance();
    // Right and bottom are inclusive, so a null zone on a 256 by 256 page becomes 0 to 255 and
    // fits a log2 size of 8.
    const tagRect32 z = zone ? *zone : tagRect32{0, 0, dib->Width() - 1, dib->Height() - 1};
    const int64_t n = int64_t{1} << accumulator.Log2Size();
    // The zone is refused, not clipped, because a cut zone would no longer have the prepared side
    // length.
    if (z.Width() != n || z.Height() != n)
        return false;
    // A zone of the right size must also lie inside the page.
    if (z.left < 0 || z.top < 0 || z.right >= dib->Width() || z.bottom >= dib->Height())
        return false;
    Bmp<unsigned char> view(dib);
    view.SetZone(&z);
    // The result is collected locally, so the caller's three values change only on success.
    HoughAccumulator::Best best;
    if (!accumulator.Compute(view, &best))
        return false;
    first = best.first;
    shift = best.shift;
    weight = best.weight;
    return true;
}

bool DibHoughDone()
{
    return HoughAccumulator::Instance().Done();
}

bool DibHoughTransform(DibInfo*& out, DibInfo* in, int flags, int outBits, tagRect32* zone)
{
    if (!DibCheck(in))
        return false;
    const std::optional<tagRect32> r = ClipZone(*in, zone);
    const int inBits = in->BitsPerPixel();
    if (!r || (inBits != 1 && inBits != 8 && inBits != 32))
        return false;
    const HoughSize size = HoughOutputSize(static_cast<int>(r->Width()), static_cast<int>(r->Height()), flags);
    // Must come before the cast to int in DibCreate below.
    if (size.length > INT32_MAX)
        return false;
    if (out && !TakesTransform(out, inBits, size))
        return false;
    // Kept apart from `out` so that a failure frees only what this call created and leaves the
    // caller's pointer as it was.
    DibInfo* made = nullptr;
    if (!out) {
        // With kHoughDown the axes change places, and the two resolutions follow them.
        const bool swap = (flags & kHoughDown) != 0;
        made = DibCreate(static_cast<int>(size.width), static_cast<int>(size.length),
                         swap ? in->YPelsPerMeter() : in->XPelsPerMeter(),
                         swap ? in->XPelsPerMeter() : in->YPelsPerMeter(), outBits == 8 ? 8 : 32);
        // A 32-bit input cannot go into an 8-bit transform, the same rule TakesTransform applies
        // to a bitmap passed in. `outBits` matters only for a created one.
        if (!made || (made->BitsPerPixel() == 8 && inBits > 8)) {
            DibFree(made);
            return false;
        }
    }
    DibInfo* target = made ? made : out;
    if (!NoThrow(false, [&] { return TransformPair(target, in, *r, flags); })) {
        DibFree(made);
        return false;
    }
    out = target;
    return true;
}

bool DibHoughGetAngle(double& angle, DibInfo* dib, int /*ignored*/, tagRect32* zone)
{
    if (!DibCheckDepth(dib, 1) && !DibCheckDepth(dib, 8))
        return false;
    DibInfo* h = nullptr;
    if (!DibHoughTransform(h, dib, kHoughCentred, 8, zone))
        return false;
    int row = 0;
    double measure = 0;
    const bool found = BestProfileRow(&row, &measure, Bmp<unsigned char>(h), 2);
    // The middle row means no slope. Row 640 of 1200 over a zone 1000 wide gives atan2(40, 1000),
    // about 0.04 radians. The zone can be dereferenced unchecked because the transform above
    // succeeded with the same one.
    if (found)
        angle = std::atan2(row - h->Height() * 0.5, static_cast<double>(ClipZone(*dib, zone)->Width()));
    DibFree(h);
    return found;
}

bool DibDetectDominantOrientation(DibInfo* dib, DibOrientation* orientation, int* weight, int /*ignored*/,
                                  int scale)
{
    if (!orientation || !weight || !DibCheck(dib))
        return false;
    const int bits = dib->BitsPerPixel();
    if (bits != 8 && bits != 24)
        return false;
    // `scale` counts in 256ths and applies to 8-bit pages only, so 256 leaves the factor alone.
    // The horizontal resolution alone sets the factor for both axes.
    const int k = OrientationFactor(*dib, bits == 8 ? scale / 256.0 : 1.0);
    if (k < 1)
        return false;
    return NoThrow(false, [&] {
        DibInfo* reduced = nullptr;
        if (!DibDownscale(reduced, dib, k, k, 0, nullptr))
            return false;
        *weight = bits == 8 ? GreyDominantOrientation(Bmp<unsigned char>(reduced), orientation)
                            : RgbDominantOrientation(Bmp<Rgb<unsigned char>>(reduced), orientation);
        DibFree(reduced);
        return true;
    });
}
