/*
 * Allocates the grey bitmap, then converts into it; the caller owns the result.
 */
#include "core/weighted_grey.h"

#include "core/bmp.h"
#include "core/dib_create.h"
#include "core/threshold.h"
#include "ostrel/ostrel.h"

DibInfo* WeightedGreyOf(const DibInfo& colour, const int16_t weights[3], int offset)
{
    DibInfo* grey = CreateLike(colour, 8);
    if (!grey)
        return nullptr;
    const Bmp<Rgb<unsigned char>> in(const_cast<DibInfo*>(&colour));
    if (!RgbWeightedToGrey(Bmp<unsigned char>(grey), in, weights, offset)) {
        // The caller gets only null on failure, so the new block is freed here.
        DibFree(grey);
        return nullptr;
    }
    return grey;
}
