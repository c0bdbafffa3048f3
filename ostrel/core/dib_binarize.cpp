// The binarization exports that read one grey image: a fixed level, Otsu's
// levels and band, the statistics level, the local deviation rule with its
// global fit, and the tiled local statistics.

#include "core/dib_check.h"
#include "core/grey_source.h"
#include "core/local_deviation.h"
#include "core/niblack_tiles.h"
#include "core/no_throw.h"
#include "core/otsu.h"
#include "core/stat_level.h"
#include "core/threshold.h"
#include "ostrel/ostrel.h"

#include <cstring>

namespace {

// The tiles of the local statistics are 4 pixels square.
constexpr int kNiblackTileShift = 2;

// Prepares the grey source, makes the result and runs `worker` (result
// view, grey view) on them; null, nothing left behind, when a step fails.
template <typename Worker>
DibInfo* Binarize(DibInfo* source, const tagRect32* zone, bool colour, Worker&& worker)
{
    return NoThrow<DibInfo*>(nullptr, [&]() -> DibInfo* {
        GreySource grey;
        if (!grey.Prepare(source, zone, colour))
            return nullptr;
        DibInfo* result = grey.CreateResult();
        if (result && !worker(Bmp<BitPixel>(result), grey.View()))
            DibFree(result);
        return result;
    });
}

uint8_t LowByte(int level)
{
    return static_cast<uint8_t>(level & 0xFF);
}

DibInfo* BinarizeOtsu(DibInfo* source, int classes, int first, int last, bool invert, tagRect32* zone, bool trim)
{
    return Binarize(source, zone, true, [&](const Bmp<BitPixel>& bw, const Bmp<unsigned char>& grey) {
        return GreyOtsuBinarize(bw, grey, classes, first, last, invert, trim);
    });
}

// Bright ridges cleared the way the statistics and local deviation
// binarizations do it.
bool ClearRidges(const Bmp<BitPixel>& bw, const Bmp<unsigned char>& grey)
{
    return BwClearBrightRidges(bw, grey, 1, 5, 0);
}

// The tiled statistics on a grey or colour view of the rectangle, which
// the result matches.
template <typename T>
bool NiblackOn(DibInfo* source, const tagRect32& rect, DibInfo* result, int minDeviation, int factor, int radius,
               bool perChannel, bool wide, bool local)
{
    Bmp<T> in(source);
    in.SetZone(&rect);
    const Bmp<BitPixel> out(result);
    if constexpr (std::is_same_v<T, unsigned char>)
        return GreyNiblackTiles(in, out, minDeviation, factor, radius, kNiblackTileShift, wide, local);
    else
        return RgbNiblackTiles(in, out, minDeviation, factor, radius, kNiblackTileShift, perChannel, wide, local);
}

} // namespace

DibInfo* DibBinarizeSimple(DibInfo* source, int level, bool invert, tagRect32* zone)
{
    return Binarize(source, zone, false, [&](const Bmp<BitPixel>& bw, const Bmp<unsigned char>& grey) {
        return GreyThresholdToBw(bw, grey, LowByte(level), invert);
    });
}

bool DibGetOtsuLevels(int* levels, DibInfo* source, int classes, tagRect32* zone)
{
    if (!levels || (classes != 2 && classes != 3))
        return false;
    return NoThrow(false, [&] {
        GreySource grey;
        return grey.Prepare(source, zone, true) && GreyOtsuLevels(levels, grey.View(), classes, false);
    });
}

DibInfo* DibBinarizeOtsu(DibInfo* source, int classes, int firstClass, int lastClass, bool invert, tagRect32* zone)
{
    return BinarizeOtsu(source, classes, firstClass, lastClass, invert, zone, false);
}

DibInfo* DibBinarizeOtsuR(DibInfo* source, int classes, int firstClass, int lastClass, bool invert, tagRect32* zone)
{
    return BinarizeOtsu(source, classes, firstClass, lastClass, invert, zone, true);
}

DibInfo* DibBinarizeStat(DibInfo* source, int percent, int minStroke, int maxStroke, bool clean, bool invert,
                         tagRect32* zone)
{
    return Binarize(source, zone, true, [&](const Bmp<BitPixel>& bw, const Bmp<unsigned char>& grey) {
        // No level: the page would be thresholded at 255 and come back all
        // black as if it were ink.
        const int level = GreyStatLevel(grey, percent, minStroke, maxStroke);
        if (level < 0 || !GreyThresholdToBw(bw, grey, LowByte(level), invert))
            return false;
        return !clean || ClearRidges(bw, grey);
    });
}

DibInfo* DibBinarizeNiGlob(DibInfo* source, int tenfoldK, int tenfoldGlobalK, int halfWindow, bool clean, bool invert,
                           tagRect32* zone)
{
    return Binarize(source, zone, true, [&](const Bmp<BitPixel>& bw, const Bmp<unsigned char>& grey) {
        return GreyNiGlobBinarize(bw, grey, tenfoldK, tenfoldGlobalK, halfWindow, clean, invert);
    });
}

DibInfo* DibBinarizeNiblack(DibInfo* source, int minDeviation, int factor, int radius, bool perChannel, bool wideWindow,
                            bool localPolarity, tagRect32* zone)
{
    return NoThrow<DibInfo*>(nullptr, [&]() -> DibInfo* {
        if (!DibCheck(source) || (source->BitsPerPixel() != 8 && source->BitsPerPixel() != 24))
            return nullptr;
        const tagRect32 rect = WorkingRect(*source, zone);
        DibInfo* result = CreateBwResult(*source, rect);
        if (!result)
            return nullptr;
        // The workers only blacken.
        std::memset(result->Bits(), 0xFF, static_cast<size_t>(result->BytesPerLine()) * result->Height());
        const bool done = source->BitsPerPixel() == 8
                              ? NiblackOn<unsigned char>(source, rect, result, minDeviation, factor, radius, perChannel,
                                                         wideWindow, localPolarity)
                              : NiblackOn<Rgb<unsigned char>>(source, rect, result, minDeviation, factor, radius,
                                                              perChannel, wideWindow, localPolarity);
        if (!done)
            DibFree(result);
        return result;
    });
}
