#include "core/colour_grey.h"

#include "core/dib_check.h"
#include "core/zone.h"
#include "ostrel/ostrel.h"

#include <cstdint>

DibInfo* ColourToGrey(DibInfo* in, const tagRect32* zone, ZoneRule rule, ColourToGreyWorker worker,
                      const void* context)
{
    if (!DibCheckDepth(in, 24))
        return nullptr;
    tagRect32 rect{0, 0, in->Width() - 1, in->Height() - 1};
    if (rule == ZoneRule::kClamped) {
        const auto clipped = ClipZone(*in, zone);
        if (!clipped)
            return nullptr;
        rect = *clipped;
    } else if (zone) {
        rect = *zone;
    }
    const int64_t width = int64_t{rect.right} - rect.left + 1, height = int64_t{rect.bottom} - rect.top + 1;
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX)
        return nullptr;
    DibInfo* grey = DibCreate(static_cast<int>(width), static_cast<int>(height), in->XPelsPerMeter(),
                              in->YPelsPerMeter(), 8);
    if (!grey)
        return nullptr;
    Bmp<Rgb<unsigned char>> colour(in);
    colour.SetZone(&rect);
    const Bmp<unsigned char> out(grey);
    if (colour.Width() != out.Width() || colour.Height() != out.Height() || !worker(out, colour, context))
        DibFree(grey);
    return grey;
}

const Rgb<unsigned char>* ColourOf(const unsigned char (*colours)[3])
{
    static_assert(sizeof(Rgb<unsigned char>) == 3);
    return reinterpret_cast<const Rgb<unsigned char>*>(colours);
}
