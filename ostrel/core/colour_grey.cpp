/*
 * Turns a zone of a 24-bit bitmap into a new 8-bit one by way of a worker the caller supplies. The
 * zone is settled first, by clipping or by refusal as the rule says, then the output is created in
 * its size, and only then does the worker run on the two views. The context pointer is handed
 * through unread, so its type is a matter between caller and worker.
 */
#include "core/colour_grey.h"

#include "core/dib_check.h"
#include "core/zone.h"
#include "ostrel/ostrel.h"

DibInfo* ColourToGrey(DibInfo* in, const tagRect32* zone, ZoneRule rule, ColourToGreyWorker worker, const void* context)
{
    if (!DibCheckDepth(in, 24))
        return nullptr;
    // Zone corners are inclusive: a bitmap 100 pixels wide runs from 0 to 99. This whole-bitmap
    // zone stands when the rule is kAsItStands and no zone is given.
    tagRect32 rect{0, 0, in->Width() - 1, in->Height() - 1};
    if (rule == ZoneRule::kClamped) {
        const auto clipped = ClipZone(*in, zone);
        if (!clipped)
            return nullptr;
        rect = *clipped;
    } else if (zone) {
        if (!HoldsZone(*in, *zone))
            return nullptr;
        rect = *zone;
    }
    DibInfo* grey = DibCreate(static_cast<int>(rect.Width()), static_cast<int>(rect.Height()), in->XPelsPerMeter(),
                              in->YPelsPerMeter(), 8);
    if (!grey)
        return nullptr;
    Bmp<Rgb<unsigned char>> colour(in);
    colour.SetZone(&rect);
    const Bmp<unsigned char> out(grey);
    if (!worker(out, colour, context))
        DibFree(grey);
    return grey;
}

const Rgb<unsigned char>* ColourOf(const unsigned char (*colours)[3])
{
    static_assert(sizeof(Rgb<unsigned char>) == 3);
    return reinterpret_cast<const Rgb<unsigned char>*>(colours);
}
