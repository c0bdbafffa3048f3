// The binarization exports that choose a method by number: the common entry
// with its two methods of its own (dust removal before the tiled statistics,
// the window contrast map at level 128) and the extended entry.

#include "analysis/rect_morphology.h"
#include "core/dib_check.h"
#include "core/dib_create.h"
#include "core/flow_control.h"
#include "core/no_throw.h"
#include "core/otsu.h"
#include "core/threshold.h"
#include "core/window_contrast.h"
#include "core/zone.h"
#include "ostrel/ostrel.h"

#include <algorithm>

namespace {

// The source with every pixel brightened only where a vertical and a
// horizontal closing by 3 pixels both brighten it: dark specks under three
// pixels along both axes go, thin strokes along either axis stay. Null for
// another depth, a failed closing or lack of memory.
DibInfo* WithoutDust(DibInfo& source)
{
    if (source.BitsPerPixel() != 8)
        return nullptr;
    DibInfo* a = CreateLike(source, 8);
    DibInfo* b = CreateLike(source, 8);
    const Bmp<unsigned char> in(&source), closedDown(a), closedAcross(b);
    const bool closed = a && b && BmpClose(closedDown, in, 0, 1) && BmpClose(closedAcross, in, 1, 0);
    if (closed) {
        for (int y = 0; y < in.Height(); ++y) {
            unsigned char* down = closedDown.Row(y);
            const unsigned char* across = closedAcross.ConstRow(y);
            for (int x = 0; x < in.Width(); ++x)
                down[x] = std::min(down[x], across[x]);
        }
    }
    DibFree(b);
    if (!closed)
        DibFree(a);
    return a;
}

DibInfo* DustFreeNiblack(DibInfo& source, int minDeviation, int factor, int radius, bool localPolarity, tagRect32* zone)
{
    DibInfo* clean = WithoutDust(source);
    if (!clean)
        return nullptr;
    DibInfo* result = DibBinarizeNiblack(clean, minDeviation, factor, radius, false, false, localPolarity, zone);
    DibFree(clean);
    return result;
}

// The window contrast map of the whole source at level 128, the minimum
// deviation and the gain given x 100. A map the worker refuses (window below
// 1) gives null, not a page of solid ink.
DibInfo* ContrastAt128(DibInfo& source, int minDeviation, int gain, int window, bool invert, tagRect32* zone)
{
    if (source.BitsPerPixel() != 8)
        return nullptr;
    DibInfo* map = CreateLike(source, 8);
    if (!map)
        return nullptr;
    DibInfo* result = nullptr;
    if (GreyWindowContrast(Bmp<unsigned char>(map), Bmp<unsigned char>(&source), window, window, minDeviation / 100.0,
                           gain / 100.0))
        result = DibBinarizeSimple(map, 128, invert, zone);
    DibFree(map);
    return result;
}

DibInfo* ByMethod(DibInfo& source, int method, int first, int second, int third, bool flag, tagRect32* zone)
{
    switch (method) {
    case DibBinarizeMethodSimple: return DibBinarizeSimple(&source, first, flag, zone);
    case DibBinarizeMethodOtsu: return DibBinarizeOtsu(&source, first, second, third, flag, zone);
    case DibBinarizeMethodNiblack:
    case DibBinarizeMethodNiblackWide:
    case DibBinarizeMethodNiblackPerChannel:
    case DibBinarizeMethodNiblackPerChannelWide: {
        const bool perChannel =
            method == DibBinarizeMethodNiblackPerChannel || method == DibBinarizeMethodNiblackPerChannelWide;
        const bool wide = method == DibBinarizeMethodNiblackWide || method == DibBinarizeMethodNiblackPerChannelWide;
        return DibBinarizeNiblack(&source, first, second, third, perChannel, wide, flag, zone);
    }
    case DibBinarizeMethodOtsuR: return DibBinarizeOtsuR(&source, first, second, third, flag, zone);
    case DibBinarizeMethodStat:
    case DibBinarizeMethodStatClean:
        return DibBinarizeStat(&source, first, second, third, method == DibBinarizeMethodStatClean, flag, zone);
    case DibBinarizeMethodNiGlob:
    case DibBinarizeMethodNiGlobClean:
        return DibBinarizeNiGlob(&source, first, second, third, method == DibBinarizeMethodNiGlobClean, flag, zone);
    case DibBinarizeMethodDustFreeNiblack: return DustFreeNiblack(source, first, second, third, flag, zone);
    case DibBinarizeMethodWindowContrast: return ContrastAt128(source, first, second, third, flag, zone);
    default:
        return nullptr;
    }
}

// DibBinarizeEx's methods from kFirstFrameMethod up work on an 8-bit view
// of the source's zone (a colour source turned grey at equal weights) and a
// 1-bit view of the result.
constexpr int kFirstFrameMethod = 256;

int BinarizeInFrame(DibInfo*& result, const DibInfo* source, int method, int first, int second, int third, bool flag,
                    int count, const char* const* names, const char* const* values, const tagRect32* zone)
{
    CDibFlowControl frame;
    Bmp<unsigned char>* grey = nullptr;
    Bmp<BitPixel>* bw = nullptr;
    frame.AddSource(grey, source, zone);
    frame.AddTarget(bw, result, nullptr);
    frame.SetParameters(count, names, values);
    if (frame.GetResult() < 0)
        return frame.GetResult();
    if (method == DibBinarizeMethodFrameSimple)
        return frame.Check(GreyThresholdToBw(*bw, *grey, static_cast<uint8_t>(first & 0xFF), flag));
    if (method == DibBinarizeMethodFrameOtsu)
        return frame.Check(GreyOtsuBinarize(*bw, *grey, first, second, third, flag, false));
    if (method == DibBinarizeMethodFrameWindowContrast) {
        Bmp<unsigned char>* map = nullptr;
        DibInfo* mapDib = nullptr;
        frame.AddTemp(map, mapDib, nullptr);
        if (frame.GetResult() < 0)
            return frame.GetResult();
        return frame.Check(GreyWindowContrast(*map, *grey, third, third, first / 100.0, second / 100.0) &&
                           GreyThresholdToBw(*bw, *map, 128, flag));
    }
    return frame.GetResult(); // the result as it stands: a new one is all black
}

} // namespace

DibInfo* DibBinarizeCommon(DibInfo* source, int method, int first, int second, int third, bool flag, tagRect32* zone)
{
    return NoThrow<DibInfo*>(nullptr, [&]() -> DibInfo* {
        if (!DibCheck(source))
            return nullptr;
        std::optional<tagRect32> clamped = ClipZone(*source, zone);
        return clamped ? ByMethod(*source, method, first, second, third, flag, &*clamped) : nullptr;
    });
}

int DibBinarizeEx(DibInfo*& result, const DibInfo* source, int method, int first, int second, int third, bool flag,
                  int count, const char* const* names, const char* const* values, const tagRect32* zone)
{
    return NoThrow(-2, [&] {
        if (method >= kFirstFrameMethod)
            return BinarizeInFrame(result, source, method, first, second, third, flag, count, names, values, zone);
        // A result that is not a bitmap of ours is left alone.
        if (result && !DibCheck(result))
            return -1;
        DibFree(result);
        tagRect32 copy = zone ? *zone : tagRect32{};
        result =
            DibBinarizeCommon(const_cast<DibInfo*>(source), method, first, second, third, flag, zone ? &copy : nullptr);
        return result ? 0 : -2;
    });
}
