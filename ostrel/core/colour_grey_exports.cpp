// The colour-to-grey exports: projection onto a colour axis and colour
// suppression, each over ColourToGrey.

#include "analysis/colour_suppress.h"
#include "analysis/rgb_project.h"
#include "core/colour_grey.h"
#include "core/no_throw.h"
#include "ostrel/ostrel.h"

namespace {

// Travels to Project as the untyped context of ColourToGrey, so the two must agree on this type.
// The axis is borrowed from the caller and not copied.
struct Projection {
    const Rgb<unsigned char>* axis;
    bool signedAxis;
    int chromaGain;
};

bool Project(const Bmp<unsigned char>& grey, const Bmp<Rgb<unsigned char>>& colour, const void* context)
{
    const auto& p = *static_cast<const Projection*>(context);
    return RgbProjectToGrey(grey, colour, p.axis, p.signedAxis, p.chromaGain);
}

// Passing the address of `projection` is enough, because ColourToGrey runs the worker before it
// returns and keeps nothing; the temporaries built by the exports live that long.
DibInfo* Projected(DibInfo* in, const Projection& projection, const tagRect32* zone, ZoneRule rule)
{
    return NoThrow<DibInfo*>(nullptr, [&] { return ColourToGrey(in, zone, rule, Project, &projection); });
}

struct Suppression {
    int nSuppress;
    const Rgb<unsigned char>* suppress;
    int nKeep;
    const Rgb<unsigned char>* keep;
};

// Here the context is the colour itself, not a structure around it, and it is null when the caller
// gave no colour.
bool SuppressOne(const Bmp<unsigned char>& grey, const Bmp<Rgb<unsigned char>>& colour, const void* context)
{
    return RgbSuppressColor(grey, colour, static_cast<const Rgb<unsigned char>*>(context));
}

bool SuppressMany(const Bmp<unsigned char>& grey, const Bmp<Rgb<unsigned char>>& colour, const void* context)
{
    const auto& s = *static_cast<const Suppression*>(context);
    // The worker takes the colours to keep before those to suppress, the reverse of the order in
    // Suppression. Both pairs have the same types, so swapping them would still compile.
    return RgbSuppressColors(grey, colour, s.nKeep, s.keep, s.nSuppress, s.suppress);
}

} // namespace

// Of the three projections this one clips its zone: on a bitmap 100 pixels wide a zone reaching
// column 120 is cut at 99, while DibRGB2GreyN and DibRGB2GreyX return null for it.
DibInfo* DibRGB2Grey(DibInfo* in, const unsigned char (*axis)[3], tagRect32* zone)
{
    return Projected(in, {ColourOf(axis), false, 0}, zone, ZoneRule::kClamped);
}

DibInfo* DibRGB2GreyN(DibInfo* in, const unsigned char (*axis)[3], tagRect32* zone)
{
    return Projected(in, {ColourOf(axis), true, 0}, zone, ZoneRule::kAsItStands);
}

// `k` becomes the chroma gain, which the other two projections set to 0.
DibInfo* DibRGB2GreyX(DibInfo* in, const unsigned char (*axis)[3], int k, tagRect32* zone)
{
    return Projected(in, {ColourOf(axis), false, k}, zone, ZoneRule::kAsItStands);
}

DibInfo* DibSupressColor(DibInfo* in, const unsigned char (*colour)[3], tagRect32* zone)
{
    return NoThrow<DibInfo*>(
        nullptr, [&] { return ColourToGrey(in, zone, ZoneRule::kAsItStands, SuppressOne, ColourOf(colour)); });
}

DibInfo* DibSupressColors(DibInfo* in, int count1, const unsigned char (*colours1)[3], int count2,
                          const unsigned char (*colours2)[3], tagRect32* zone)
{
    // The first list holds the colours to suppress and the second those to keep.
    const Suppression s{count1, ColourOf(colours1), count2, ColourOf(colours2)};
    return NoThrow<DibInfo*>(nullptr,
                             [&] { return ColourToGrey(in, zone, ZoneRule::kAsItStands, SuppressMany, &s); });
}
