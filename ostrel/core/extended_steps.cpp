/*
 * Checks or makes the output bitmap of an extended call; Prepare runs first, and Finish relies on
 * its created_ mark to undo only what was made.
 */
#include "core/extended_steps.h"

#include "core/dib_check.h"
#include "ostrel/ostrel.h"

int ExOutput::Prepare(const DibInfo& in, const tagRect32& zone, int bits)
{
    // Zone edges are inclusive: 2 to 5 is 4 pixels.
    const int width = zone.right - zone.left + 1, height = zone.bottom - zone.top + 1;
    if (out_) {
        if (!DibCheckDepth(out_, bits) || out_->Width() < width || out_->Height() < height)
            return -1;
        return 0;
    }
    out_ = DibCreate(width, height, in.XPelsPerMeter(), in.YPelsPerMeter(), bits);
    if (!out_)
        return -2;
    created_ = true;
    return 0;
}

int ExOutput::Finish(int code)
{
    if (code < 0 && created_) {
        DibFree(out_);
        out_ = nullptr;
        created_ = false;
    }
    return code;
}
