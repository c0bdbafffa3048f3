// DibTransformColorsEx: the colour pixel calls in the extended-call frame,
// with their operation and window sizes taken by name.

#include "core/extended_steps.h"
#include "core/flow_control.h"
#include "core/no_throw.h"
#include "ostrel/ostrel.h"

namespace {

using Colour = Rgb<unsigned char>;

int Transform(CDibFlowControl& frame, const Bmp<Colour>& out, const Bmp<Colour>& in, int method)
{
    if (method == 256)
        return CopyStep(out, in);
    if (method < 257 || method > 261)
        return 0;
    const int oper = frame.GetParameter("oper");
    if (method == 257)
        return frame.GetResult() < 0 ? frame.GetResult() : PixelStep(out, in, oper);
    const int dx = frame.GetParameter("dx");
    const int dy = frame.GetParameter("dy");
    return frame.GetResult() < 0 ? frame.GetResult() : MorphStep(out, in, method, oper, dx, dy);
}

int TransformInFrame(DibInfo*& out, const DibInfo* in, int method, int count, const char* const* names,
                     const char* const* values, const tagRect32* zone)
{
    CDibFlowControl frame;
    Bmp<Colour>* source = nullptr;
    Bmp<Colour>* target = nullptr;
    frame.AddSource(source, in, zone);
    frame.AddTarget(target, out, nullptr);
    frame.SetParameters(count, names, values);
    if (frame.GetResult() < 0)
        return frame.GetResult();
    const int code = Transform(frame, *target, *source, method);
    // Any failure drops the output the frame created, not only the frame's own.
    if (code < 0)
        frame.SetResult(code);
    return code;
}

} // namespace

int DibTransformColorsEx(DibInfo*& out, const DibInfo* in, int method, int count1, const unsigned char (*colours1)[3],
                         int count2, const unsigned char (*colours2)[3], int count, const char* const* names,
                         const char* const* values, const tagRect32* zone)
{
    (void)count1, (void)colours1, (void)count2, (void)colours2; // the colour lists are not used
    return NoThrow(-2, [&] { return TransformInFrame(out, in, method, count, names, values, zone); });
}
