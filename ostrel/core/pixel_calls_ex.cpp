// DibSuppressColorsEx, DibFilterGreyEx and DibMorphEx: the extended pixel
// calls that take their parameters by position, without the frame.

#include "analysis/downscale.h"
#include "core/dib_check.h"
#include "core/dib_create.h"
#include "core/extended_steps.h"
#include "core/no_throw.h"
#include "core/threshold.h"
#include "core/weighted_grey.h"
#include "core/zone.h"
#include "ostrel/ostrel.h"

#include <cmath>
#include <memory>

namespace {

// Methods from 256 up on views of the input's zone and of all of out, which
// is prepared as ExOutput says; `step` returns the code.
template <typename TIn, typename TOut, typename Step>
int OnZone(DibInfo*& out, DibInfo& in, const tagRect32* zone, Step&& step)
{
    // The zone is clipped before the output object exists, so a zone with nothing inside the input
    // gives -1 without out being touched.
    const auto cut = ClipZone(in, zone);
    if (!cut)
        return -1;
    ExOutput output(out);
    // Prepare gets the depth that TOut views, so the view of out built further down matches its
    // pixels. A negative code skips the step but still goes through Finish, like every path after
    // this point.
    int code = output.Prepare(in, *cut, kViewBits<TOut>);
    if (code < 0)
        return output.Finish(code);
    Bmp<TIn> source(&in);
    source.SetZone(&*cut);
    // The view of out is built only now because Prepare takes part in deciding which bitmap out
    // holds; a view taken earlier could refer to a replaced one.
    return output.Finish(step(Bmp<TOut>(out), source));
}

// Below 256 the Common dispatcher's new bitmap replaces out.
int Replace(DibInfo*& out, DibInfo* made)
{
    // The dispatcher has already run when this body starts, as its result is the argument, so it
    // has finished reading its input before the old bitmap is freed. A null result still costs the
    // caller the old bitmap: out becomes null and the code is -2.
    DibFree(out);
    out = made;
    return made ? 0 : -2;
}

// Methods below 256 go to the Common dispatcher with both colour lists. From 256 up the input must
// have 24 bits, the output has 8, and the second list is not used.
int SuppressColours(DibInfo*& out, const DibInfo* in, int method, int count1, const unsigned char (*colours1)[3],
                    int count2, const unsigned char (*colours2)[3], const tagRect32* zone)
{
    if (out && !DibCheck(out))
        return -1;
    if (method < 256) {
        // The dispatcher takes a non-const rectangle, so it gets a copy and the caller's zone
        // stays const. A null zone is passed on as null, not as the empty copy.
        tagRect32 copy = zone ? *zone : tagRect32{};
        return Replace(out, DibSupressColorsCommon(const_cast<DibInfo*>(in), method, count1, colours1, count2,
                                                   colours2, zone ? &copy : nullptr));
    }
    if (!DibCheckDepth(in, 24))
        return -1;
    return OnZone<Rgb<unsigned char>, unsigned char>(out, *const_cast<DibInfo*>(in), zone, [&](const auto& grey,
                                                                                                 const auto& colour) {
        // Other methods from 256 up succeed with the output just as Prepare left it.
        if (method != 257)
            return 0;
        if (count1 < 2 || !colours1)
            return -1;
        // The first colour entry carries three weights, not a colour, and the first byte of the
        // second entry is scaled by 256 for the last argument: {30, 59, 11} and {2, 0, 0} pass
        // those weights and 512. Hence at least two entries are needed.
        const int16_t weights[3] = {colours1[0][0], colours1[0][1], colours1[0][2]};
        return RgbWeightedToGrey(grey, colour, weights, colours1[1][0] * 256) ? 0 : -2;
    });
}

// Method 262: one axis's reduction factor and new resolution (pixels a
// metre) from a resolution in dots per inch or a percentage; false when
// neither is given or the factor would enlarge.
bool ResampleAxis(int dpi, int percent, int32_t pelsPerMeter, double& k, int32_t& target)
{
    if (pelsPerMeter <= 0)
        return false;
    // A resolution above the bitmap's would enlarge it; refused before it is
    // converted, as it may lie beyond what 32 bits hold.
    if (dpi > 0) {
        // There are 39.37 inches to the metre, so 300 dpi becomes 11811 pixels a metre. The
        // smallest accepted value, 1 dpi, gives 39, so the division below never meets zero.
        const double wanted = std::trunc(dpi * 39.37 + 0.5);
        if (wanted > pelsPerMeter)
            return false;
        target = static_cast<int32_t>(wanted);
        k = pelsPerMeter / wanted;
    } else if (percent > 0) {
        // The percentage is the reduction itself, not the size that remains: 200 gives k = 2 and
        // turns 11811 pixels a metre into 5906, while 50 would enlarge and is refused.
        k = percent / 100.0;
        if (k < 1.0)
            return false;
        target = static_cast<int32_t>(std::trunc(pelsPerMeter / k + 0.5));
    } else {
        return false;
    }
    return true;
}

// p1 and p2 are the wanted dpi across and down, and p3 is the percentage for an axis whose dpi is
// not positive, so one axis may go by dpi and the other by percentage.
int Resample(DibInfo*& out, DibInfo& grey, int p1, int p2, int p3)
{
    double kx = 0, ky = 0;
    int32_t rx = 0, ry = 0;
    if (!ResampleAxis(p1, p3, grey.XPelsPerMeter(), kx, rx) || !ResampleAxis(p2, p3, grey.YPelsPerMeter(), ky, ry))
        return -1;
    if (out && !DibCheck(out))
        return -1;
    // Every refusal comes before this line, so a call that returns -1 leaves the caller's bitmap
    // in place.
    DibFree(out);
    // Sizes round to nearest: 1001 pixels at kx = 2 give 501.
    const int width = static_cast<int>(std::trunc(grey.Width() / kx + 0.5));
    const int height = static_cast<int>(std::trunc(grey.Height() / ky + 0.5));
    out = DibCreate(width, height, rx, ry, 8);
    if (!out)
        return -2;
    const Bmp<unsigned char> target(out), source(&grey);
    // A factor just above 1 can round back to the old size, as 100 / 1.004 does. The pixels are
    // then copied unchanged, though the new bitmap still carries the new resolution.
    if (width == grey.Width() && height == grey.Height())
        return CopyStep(target, source);
    if (!GreyDownscaleReal(target, source, kx, ky, 0)) {
        DibFree(out);
        return -2;
    }
    return 0;
}

int FilterGrey(DibInfo*& out, const DibInfo* in, int method, int p1, int p2, int p3, const tagRect32* zone)
{
    // The grey workers read one byte a pixel: 1- and 32-bit inputs are refused.
    if (!DibCheck(in) || (in->BitsPerPixel() != 8 && in->BitsPerPixel() != 24))
        return -1;
    // Owns the grey copy until the function returns; the plain pointer `grey` only borrows it or
    // the input, so this must outlive the steps below.
    OwnedDib converted;
    DibInfo* grey = const_cast<DibInfo*>(in);
    if (in->BitsPerPixel() == 24) {
        // The conversion is given no zone, so the caller's zone coordinates remain valid on the
        // grey copy.
        converted.reset(WeightedGreyOf(*in, kEqualGreyWeights, 0));
        if (!converted)
            return -2;
        grey = converted.get();
    }
    // Resampling sizes its own output and cannot go through OnZone; the zone plays no part in it.
    if (method == 262)
        return Resample(out, *grey, p1, p2, p3);
    return OnZone<unsigned char, unsigned char>(out, *grey, zone, [&](const auto& target, const auto& source) {
        if (method == 256)
            return CopyStep(target, source);
        if (method == 257)
            return PixelStep(target, source, p1);
        if (method >= 258 && method <= 261)
            return MorphStep(target, source, method, p1, p2, p3);
        return 0;
    });
}

// Below 256 the dispatcher judges the input and its result replaces out. From 256 up only 1-bit
// input is taken, and methods other than 257 to 261 return 0 with the output as prepared.
int Morph(DibInfo*& out, const DibInfo* in, int method, int p1, int p2, int p3, const tagRect32* zone)
{
    if (method < 256) {
        if (out && !DibCheck(out))
            return -1;
        tagRect32 copy = zone ? *zone : tagRect32{};
        return Replace(out, DibMorphCommon(const_cast<DibInfo*>(in), method, p1, p2, p3, zone ? &copy : nullptr));
    }
    if (!DibCheckDepth(in, 1))
        return -1;
    return OnZone<BitPixel, BitPixel>(out, *const_cast<DibInfo*>(in), zone, [&](const auto& target,
                                                                                const auto& source) {
        if (method == 257)
            return PixelStep(target, source, p1);
        if (method >= 258 && method <= 261)
            return MorphStep(target, source, method, p1, p2, p3);
        return 0;
    });
}

} // namespace

int DibSuppressColorsEx(DibInfo*& out, const DibInfo* in, int method, int count1, const unsigned char (*colours1)[3],
                        int count2, const unsigned char (*colours2)[3], int count, const char* const* names,
                        const char* const* values, const tagRect32* zone)
{
    (void)count, (void)names, (void)values; // parameters are positional
    // The fallback -2 is the code that failed allocations also give, so a caller needs no separate
    // case for it.
    return NoThrow(-2, [&] { return SuppressColours(out, in, method, count1, colours1, count2, colours2, zone); });
}

int DibFilterGreyEx(DibInfo*& out, const DibInfo* in, int method, int p1, int p2, int p3, int p4,
                    const char* const* names, const char* const* values, const tagRect32* zone)
{
    (void)p4, (void)names, (void)values;
    return NoThrow(-2, [&] { return FilterGrey(out, in, method, p1, p2, p3, zone); });
}

int DibMorphEx(DibInfo*& out, const DibInfo* in, int method, int p1, int p2, int p3, int p4,
               const char* const* names, const char* const* values, const tagRect32* zone)
{
    (void)p4, (void)names, (void)values;
    return NoThrow(-2, [&] { return Morph(out, in, method, p1, p2, p3, zone); });
}
