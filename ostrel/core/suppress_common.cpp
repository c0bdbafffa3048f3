// DibSupressColorsCommon: colour to grey by method number. Methods 0 to 9
// and 64 take 24-bit inputs; 65 to 68 are in suppress_common_shapes.cpp.

#include "core/suppress_common.h"

#include "analysis/colour_statistics.h"
#include "analysis/lattice_suppress.h"
#include "analysis/level_stretch.h"
#include "core/colour_grey.h"
#include "core/dib_check.h"
#include "core/dib_create.h"
#include "core/no_throw.h"
#include "core/threshold.h"
#include "ostrel/ostrel.h"

#include <memory>

namespace {

// Turns a bitmap into a new one by a method number, null on failure. The export checks the input
// inside NoThrow and hands it to ByMethod, which picks the conversion. Some methods call a
// finished converter, two of them with lattice removal after it; others stretch a colour copy
// first, or give ColourToGrey a row of small callbacks sharing one signature. Numbers 65 to 68 go
// to the workers of suppress_common.h, and the resampling one may call the export again for a
// colour input.
const unsigned char (*AxisOf(int count, const unsigned char (*colours)[3]))[3]
{
    return count >= 1 ? colours : nullptr;
}

// The grey that the lattice worker leaves: the pattern removed, or the grey
// as it was where it finds no lattice.
DibInfo* WithoutLattice(DibInfo* grey, int c, double v)
{
    // Takes over `grey`, so callers can nest the conversion call directly: it is freed on return,
    // and a null from a failed conversion passes through.
    OwnedDib source(grey);
    if (!source)
        return nullptr;
    DibInfo* target = CreateLike(*source, 8);
    if (target)
        GreyLatticeSuppress(Bmp<unsigned char>(target), Bmp<unsigned char>(source.get()), 30, 30, c, 8, v);
    return target;
}

// Methods 4 to 6: a stretched copy of the whole input, its projection on
// the zone.
DibInfo* StretchedGrey(DibInfo& in, int method, int count1, const unsigned char (*colours1)[3], int count2,
                       const unsigned char (*colours2)[3], tagRect32* zone)
{
    if (in.BitsPerPixel() != 24)
        return nullptr;
    OwnedDib stretched(CreateLike(in, 24));
    if (!stretched)
        return nullptr;
    const Bmp<Rgb<unsigned char>> copy(stretched.get()), whole(&in);
    int boxRadius = 1;
    bool ok = true;
    if (method == 4) {
        // Method 4 is tested first and uses constants, so it never needs colours2. Methods 5 and 6
        // without that list fall to a plain copy with no smoothing.
        ok = RgbStretchLevelsTiled(copy, whole, 128, 0.001, 0.95);
    } else if (count2 < 1 || !colours2) {
        DibInfo* target = stretched.get();
        ok = DibCopyZone(target, &in, nullptr);
        boxRadius = 0;
    } else {
        // The bytes are percentages: 5 and 95 give 0.05 and 0.95. The third byte is the smoothing
        // radius, 0 for none.
        const double a = colours2[0][0] * 0.01, b = colours2[0][1] * 0.01;
        ok = method == 5 ? RgbStretchLevels(copy, whole, a, b) : RgbStretchLevelsTiled(copy, whole, 128, a, b);
        boxRadius = colours2[0][2];
    }
    if (!ok)
        return nullptr;
    // The vertical smoothing is skipped where the image is too low for it.
    if (boxRadius > 0)
        RgbBoxMeanVertical(copy, copy, boxRadius);
    // The zone is applied only here, so the levels and the smoothing also draw on pixels outside
    // it.
    return DibRGB2Grey(stretched.get(), AxisOf(count1, colours1), zone);
}

bool MaxChroma(const Bmp<unsigned char>& grey, const Bmp<Rgb<unsigned char>>& colour, const void*)
{
    RgbToGreyMaxChroma(grey, colour, 256);
    return true;
}

bool GreenExcess(const Bmp<unsigned char>& grey, const Bmp<Rgb<unsigned char>>& colour, const void*)
{
    // A scratch plane of the target's size for the max-chroma grey, which RgbGreenExcess takes as
    // its third view; it is freed on return.
    DibInfo* made = DibCreate(grey.Width(), grey.Height(), 0, 0, 8);
    OwnedDib correction(made);
    if (!correction)
        return false;
    const Bmp<unsigned char> second(correction.get());
    RgbToGreyMaxChroma(second, colour, 256);
    return RgbGreenExcess(grey, colour, second);
}

// Weights and offset are in 1/256, as RgbWeightedToGrey takes them.
struct Weights {
    int16_t w[3];
    int offset;
};

bool Weighted(const Bmp<unsigned char>& grey, const Bmp<Rgb<unsigned char>>& colour, const void* context)
{
    // The context must point to a Weights that outlives the call; ByMethod keeps it on its stack
    // while ColourToGrey runs.
    const auto& weights = *static_cast<const Weights*>(context);
    return RgbWeightedToGrey(grey, colour, weights.w, weights.offset);
}

DibInfo* ByMethod(DibInfo& in, int method, int count1, const unsigned char (*colours1)[3], int count2,
                  const unsigned char (*colours2)[3], tagRect32* zone)
{
    switch (method) {
    case 0:
        return DibRGB2Grey(&in, AxisOf(count1, colours1), zone);
    case 1:
        return DibSupressColors(&in, count1, colours1, count2, colours2, zone);
    case 2:
        // Methods 2 and 3 are methods 0 and 1 followed by the lattice removal, with different
        // settings.
        return WithoutLattice(DibRGB2Grey(&in, AxisOf(count1, colours1), zone), 3, 0.7);
    case 3:
        return WithoutLattice(DibSupressColors(&in, count1, colours1, count2, colours2, zone), 2, 0.8);
    case 4:
    case 5:
    case 6:
        return StretchedGrey(in, method, count1, colours1, count2, colours2, zone);
    case 7:
        return DibRGB2GreyX(&in, AxisOf(count1, colours1), count2 >= 1 && colours2 ? colours2[0][0] : 0, zone);
    case 8:
        return ColourToGrey(&in, zone, ZoneRule::kClamped, MaxChroma, nullptr);
    case 9:
        return ColourToGrey(&in, zone, ZoneRule::kClamped, GreenExcess, nullptr);
    case 64: {
        if (count1 < 2 || !colours1)
            return nullptr;
        // Weights 28, 151, 77 with offset byte 10 turn a pixel of 100, 100, 100 into (2560 + 25600
        // + 128) >> 8 = 110.
        const Weights weights{{colours1[0][0], colours1[0][1], colours1[0][2]}, colours1[1][0] * 256};
        return ColourToGrey(&in, zone, ZoneRule::kClamped, Weighted, &weights);
    }
    case 65:
    case 66:
        return CommonMorphology(in, method == 65, count1, colours1, zone);
    case 67:
        return CommonSeedBorders(in, count1, colours1, zone);
    case 68:
        return CommonResample(in, count1, colours1, count2, colours2, zone);
    default:
        return nullptr;
    }
}

} // namespace

DibInfo* DibSupressColorsCommon(DibInfo* in, int method, int count1, const unsigned char (*colours1)[3], int count2,
                                const unsigned char (*colours2)[3], tagRect32* zone)
{
    return NoThrow<DibInfo*>(nullptr, [&]() -> DibInfo* {
        // Must come before ByMethod, which takes the bitmap by reference.
        if (!DibCheck(in))
            return nullptr;
        return ByMethod(*in, method, count1, colours1, count2, colours2, zone);
    });
}
