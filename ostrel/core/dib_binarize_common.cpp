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

DibInfo* DustFreeNiblack(DibInfo& source, int p1, int p2, int p3, bool localPolarity, tagRect32* zone)
{
    DibInfo* clean = WithoutDust(source);
    if (!clean)
        return nullptr;
    DibInfo* result = DibBinarizeNiblack(clean, p1, p2, p3, false, false, localPolarity, zone);
    DibFree(clean);
    return result;
}

// The window contrast map of the whole source at level 128. A map the
// worker refuses (window below 1) gives null, not a page of solid ink.
DibInfo* ContrastAt128(DibInfo& source, int p1, int p2, int p3, bool invert, tagRect32* zone)
{
    if (source.BitsPerPixel() != 8)
        return nullptr;
    DibInfo* map = CreateLike(source, 8);
    if (!map)
        return nullptr;
    DibInfo* result = nullptr;
    if (GreyWindowContrast(Bmp<unsigned char>(map), Bmp<unsigned char>(&source), p3, p3, p1 / 100.0, p2 / 100.0))
        result = DibBinarizeSimple(map, 128, invert, zone);
    DibFree(map);
    return result;
}

DibInfo* ByMethod(DibInfo& source, int method, int p1, int p2, int p3, bool flag, tagRect32* zone)
{
    switch (method) {
    case 0:
        return DibBinarizeSimple(&source, p1, flag, zone);
    case 1:
        return DibBinarizeOtsu(&source, p1, p2, p3, flag, zone);
    case 2:
    case 3:
    case 4:
    case 5:
        return DibBinarizeNiblack(&source, p1, p2, p3, method >= 4, method == 3 || method == 5, flag, zone);
    case 6:
        return DibBinarizeOtsuR(&source, p1, p2, p3, flag, zone);
    case 7:
    case 8:
        return DibBinarizeStat(&source, p1, p2, p3, method == 8, flag, zone);
    case 9:
    case 10:
        return DibBinarizeNiGlob(&source, p1, p2, p3, method == 10, flag, zone);
    case 11:
        return DustFreeNiblack(source, p1, p2, p3, flag, zone);
    case 12:
        return ContrastAt128(source, p1, p2, p3, flag, zone);
    default:
        return nullptr;
    }
}

// Methods from 256 up, on an 8-bit view of the source's zone (a colour
// source turned grey at equal weights) and a 1-bit view of the result.
int BinarizeInFrame(DibInfo*& result, const DibInfo* source, int method, int p1, int p2, int p3, bool flag,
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
    if (method == 257)
        return frame.Check(GreyThresholdToBw(*bw, *grey, static_cast<uint8_t>(p1 & 0xFF), flag));
    if (method == 258)
        return frame.Check(GreyOtsuBinarize(*bw, *grey, p1, p2, p3, flag, false));
    if (method == 259) {
        Bmp<unsigned char>* map = nullptr;
        DibInfo* mapDib = nullptr;
        frame.AddTemp(map, mapDib, nullptr);
        if (frame.GetResult() < 0)
            return frame.GetResult();
        return frame.Check(GreyWindowContrast(*map, *grey, p3, p3, p1 / 100.0, p2 / 100.0) &&
                           GreyThresholdToBw(*bw, *map, 128, flag));
    }
    return frame.GetResult(); // the result as it stands: a new one is all black
}

} // namespace

DibInfo* DibBinarizeCommon(DibInfo* source, int method, int p1, int p2, int p3, bool flag, tagRect32* zone)
{
    return NoThrow<DibInfo*>(nullptr, [&]() -> DibInfo* {
        if (!DibCheck(source))
            return nullptr;
        std::optional<tagRect32> clamped = ClipZone(*source, zone);
        return clamped ? ByMethod(*source, method, p1, p2, p3, flag, &*clamped) : nullptr;
    });
}

int DibBinarizeEx(DibInfo*& result, const DibInfo* source, int method, int p1, int p2, int p3, bool flag, int count,
                  const char* const* names, const char* const* values, const tagRect32* zone)
{
    return NoThrow(-2, [&] {
        if (method >= 256)
            return BinarizeInFrame(result, source, method, p1, p2, p3, flag, count, names, values, zone);
        // A result that is not a bitmap of ours is left alone.
        if (result && !DibCheck(result))
            return -1;
        DibFree(result);
        tagRect32 copy = zone ? *zone : tagRect32{};
        result = DibBinarizeCommon(const_cast<DibInfo*>(source), method, p1, p2, p3, flag, zone ? &copy : nullptr);
        return result ? 0 : -2;
    });
}
