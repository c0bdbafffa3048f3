#pragma once
// The steps the four extended pixel calls share: the output of a call made
// without the frame, the pixel operation, and the rectangle morphology with
// its window checks. Each step returns the call's code.

#include <hh/geometry16.h>

#include "analysis/pixel_op.h"
#include "analysis/rect_morphology.h"
#include "core/bmp.h"
#include "core/bw_rows.h"

#include <algorithm>
#include <type_traits>

// The caller's output, checked, or a new one of the zone's size; Finish
// frees a bitmap the call created when the code is a failure and nulls the
// caller's pointer, so that a caller who frees `out` after a failure stays
// right and one who does not leaks nothing. A bitmap passed in is kept.
class ExOutput {
public:
    explicit ExOutput(DibInfo*& out) : out_(out) {}
    ExOutput(const ExOutput&) = delete;
    ExOutput& operator=(const ExOutput&) = delete;

    // Null: a new bitmap of the zone's size, `bits` deep, with `in`'s
    // resolution (-2 when it cannot be had). Else it must be a whole bitmap
    // at least as large as the zone and `bits` deep (-1, left as it was).
    int Prepare(const DibInfo& in, const tagRect32& zone, int bits);
    int Finish(int code);

private:
    DibInfo*& out_;
    bool created_ = false;
};

// The input's zone into the output's top-left corner; -2 when the output is
// smaller.
template <typename T>
int CopyStep(const Bmp<T>& out, const Bmp<T>& in)
{
    if (out.Width() < in.Width() || out.Height() < in.Height())
        return -2;
    for (int y = 0; y < in.Height(); ++y) {
        if constexpr (std::is_same_v<T, BitPixel>) {
            for (int x = 0; x < in.Width(); ++x)
                Put(out, x, y, IsWhite(in, x, y));
        } else {
            std::copy_n(in.ConstRow(y), in.Width(), out.Row(y));
        }
    }
    return 0;
}

// out = out (oper) in: oper outside 0..5 -1, a refusing worker -2.
template <typename T>
int PixelStep(const Bmp<T>& out, const Bmp<T>& in, int oper)
{
    if (oper < 0 || oper > 5)
        return -1;
    return BmpPixelOp(out, out, in, oper) ? 0 : -2;
}

// Methods 258 to 261 (erosion, dilation, opening, closing) by a window of
// dx x dy pixels: oper must be 0 and the sizes not negative (-1), each 0 or
// odd (-4). Windows of at most one pixel change nothing: the zone is copied.
template <typename T>
int MorphStep(const Bmp<T>& out, const Bmp<T>& in, int method, int oper, int dx, int dy)
{
    if (oper != 0 || dx < 0 || dy < 0)
        return -1;
    if ((dx != 0 && dx % 2 == 0) || (dy != 0 && dy % 2 == 0))
        return -4;
    if (dx <= 1 && dy <= 1)
        return CopyStep(out, in);
    bool ok = false;
    switch (method) {
    case 258:
        ok = BmpErode(out, in, dx / 2, dy / 2);
        break;
    case 259:
        ok = BmpDilate(out, in, dx / 2, dy / 2);
        break;
    case 260:
        ok = BmpOpen(out, in, dx / 2, dy / 2);
        break;
    default:
        ok = BmpClose(out, in, dx / 2, dy / 2);
        break;
    }
    return ok ? 0 : -2;
}
