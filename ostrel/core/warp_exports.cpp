// The correcting exports of the geometry: deskew and distortion by forward
// splatting, shears and rotations by three shears.

#include "analysis/forward_splat.h"
#include "analysis/rotation.h"
#include "analysis/shear.h"
#include "core/bmp.h"
#include "core/dib_check.h"
#include "core/failure_log.h"
#include "core/no_throw.h"
#include "core/zone.h"
#include "ostrel/ostrel.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace {

constexpr const char* kDeskewModule = "Deskew";
constexpr int kDeskewCreateLine = 35;
constexpr int kDistortCreateLine = 183;

// A new 8-bit page of the source's size (bottom-up) and resolution for a
// splatting worker; null, logged at `line`, when it cannot be made, and
// null, freed, when the worker fails.
template <typename Worker>
DibInfo* SplatInto(const DibInfo& source, int line, Worker&& worker)
{
    DibInfo* made = DibCreate(source.Width(), source.Height(), source.XPelsPerMeter(), source.YPelsPerMeter(), 8);
    if (!made) {
        LogFailure(kDeskewModule, line);
        return nullptr;
    }
    if (!NoThrow(false, [&] { return worker(Bmp<unsigned char>(made)); }))
        DibFree(made);
    return made;
}

// The checks shared by the shears: an input, a zone left after clipping, an
// output passed in at least that large and of the input's depth, a fill.
std::optional<tagRect32> ShearZone(DibInfo* out, DibInfo* in, const unsigned char* fill, const tagRect32* zone)
{
    if (!DibCheck(in))
        return std::nullopt;
    const std::optional<tagRect32> r = ClipZone(*in, zone);
    if (!r)
        return std::nullopt;
    if (out && (!DibCheck(out) || out->Width() < r->Width() || out->Height() < r->Height() ||
                out->BitsPerPixel() != in->BitsPerPixel()))
        return std::nullopt;
    if (!fill)
        return std::nullopt;
    return r;
}

bool Sheared(DibInfo* out, DibInfo* in, const tagRect32& zone, double t, bool vertical, const unsigned char* fill)
{
    const auto shear = [&](auto pixel) {
        using T = decltype(pixel);
        std::memcpy(static_cast<void*>(&pixel), fill, sizeof(T));
        Bmp<T> source(in);
        source.SetZone(&zone);
        const Bmp<T> target(out);
        return vertical ? ShearColumns(target, source, t, pixel) : ShearRows(target, source, t, pixel);
    };
    return in->BitsPerPixel() == 8 ? shear(uint8_t{}) : shear(Rgb<unsigned char>{});
}

bool Rotated(DibInfo* out, DibInfo* in, const tagRect32& zone, double angle, ShearFactor factor,
             const unsigned char* fill)
{
    const auto rotate = [&](auto pixel) {
        using T = decltype(pixel);
        std::memcpy(static_cast<void*>(&pixel), fill, sizeof(T));
        Bmp<T> source(in);
        source.SetZone(&zone);
        return Rotate3Shear(Bmp<T>(out), source, angle, factor, pixel);
    };
    return in->BitsPerPixel() == 8 ? rotate(uint8_t{}) : rotate(Rgb<unsigned char>{});
}

// DibRotate3Skew's factor, (cos - 1) / sin at every angle.
double SineShearFactor(double angle)
{
    return (std::cos(angle) - 1) / std::sin(angle);
}

bool GreyOrColour(const DibInfo& dib)
{
    return dib.BitsPerPixel() == 8 || dib.BitsPerPixel() == 24;
}

// Runs `steps` into `out`, creating it first when null (`height` signed, so
// the row order can be chosen); a created output is freed when a step fails.
template <typename Steps>
bool IntoOutput(DibInfo*& out, const DibInfo& in, int64_t width, int64_t height, Steps&& steps)
{
    DibInfo* made = nullptr;
    if (!out) {
        if (width > INT32_MAX || height > INT32_MAX || height < -INT32_MAX)
            return false;
        made = DibCreate(static_cast<int>(width), static_cast<int>(height), in.XPelsPerMeter(), in.YPelsPerMeter(),
                         in.BitsPerPixel());
        if (!made)
            return false;
    }
    DibInfo* target = made ? made : out;
    if (!NoThrow(false, [&] { return steps(target); })) {
        DibFree(made);
        return false;
    }
    out = target;
    return true;
}

} // namespace

DibInfo* DibDeskew(DibInfo* dib, int skew, int kx, int ky)
{
    if (!DibCheckDepth(dib, 8) || kx < 1 || ky < 1)
        return nullptr;
    const double slope = skew / 1024.0 * ky / kx;
    return SplatInto(*dib, kDeskewCreateLine,
                     [&](const Bmp<unsigned char>& out) { return GreyDeskewSplat(out, Bmp<unsigned char>(dib), slope); });
}

DibInfo* DibDistort(DibInfo* dib, double a, double b, double c, double d, double e, double f)
{
    if (!DibCheckDepth(dib, 1) && !DibCheckDepth(dib, 8))
        return nullptr;
    const AffineMap map{a, b, c, d, e, f};
    return SplatInto(*dib, kDistortCreateLine, [&](const Bmp<unsigned char>& out) {
        return dib->BitsPerPixel() == 1 ? DistortSplat(out, Bmp<BitPixel>(dib), map)
                                        : DistortSplat(out, Bmp<unsigned char>(dib), map);
    });
}

DibInfo* DibDeskewZoomed(DibInfo* dib, int skew, int kx, int ky)
{
    if (!DibCheck(dib) || kx < 1 || ky < 1)
        return nullptr;
    const AffineMap m = DeskewZoomedMap(dib->Width(), dib->Height(), skew, kx, ky);
    return DibDistort(dib, m.a, m.b, m.c, m.d, m.e, m.f);
}

bool DibSkew(DibInfo*& out, DibInfo* in, double t, bool vertical, unsigned char* fill, tagRect32* zone)
{
    const std::optional<tagRect32> r = ShearZone(out, in, fill, zone);
    if (!r || !GreyOrColour(*in))
        return false;
    return IntoOutput(out, *in, r->Width(), r->Height(),
                      [&](DibInfo* target) { return Sheared(target, in, *r, t, vertical, fill); });
}

bool DibRotate3Skew(DibInfo*& out, DibInfo* in, double angle, unsigned char* fill, tagRect32* zone)
{
    const std::optional<tagRect32> r = ShearZone(out, in, fill, zone);
    if (!r || !GreyOrColour(*in))
        return false;
    if (angle == 0) // no turn to make, and no shear factor to make it with
        return DibCopyZone(out, in, zone);
    return IntoOutput(out, *in, r->Width(), r->Height(),
                      [&](DibInfo* target) { return Rotated(target, in, *r, angle, SineShearFactor, fill); });
}

bool DibRotateAccurate(DibInfo*& out, DibInfo* in, double angle, unsigned char* fill, int /*ignored*/,
                       tagRect32* zone)
{
    if (!DibCheck(in))
        return false;
    const tagRect32 z = zone ? *zone : tagRect32{0, 0, in->Width() - 1, in->Height() - 1};
    if (z.Width() < 1 || z.Height() < 1 || !fill)
        return false;
    if (angle == 0)
        return DibCopyZone(out, in, zone);
    if (!GreyOrColour(*in) || (out && (!DibCheck(out) || out->BitsPerPixel() != in->BitsPerPixel())))
        return false;
    const int64_t height = in->TopDown() ? -z.Height() : z.Height();
    return IntoOutput(out, *in, z.Width(), height,
                      [&](DibInfo* target) { return Rotated(target, in, z, angle, RotationShearFactor, fill); });
}
