// Colour adjustments in place (cone suppression, histogram matching), hue
// separation, and the variance and covariance of zones.

#include "analysis/colour_cone.h"
#include "analysis/colour_statistics.h"
#include "analysis/hue_separation.h"
#include "analysis/level_histograms.h"
#include "analysis/level_tables.h"
#include "analysis/zone_stats.h"
#include "core/dib_check.h"
#include "core/dib_create.h"
#include "core/no_throw.h"
#include "core/zone_view.h"
#include "ostrel/ostrel.h"

#include <algorithm>
#include <vector>

namespace {

// The summed channel histograms of a colour zone, cumulated.
bool CumulativeLevels(const Bmp<Rgb<unsigned char>>& view, std::vector<int32_t>& out)
{
    // The three histograms are filled apart and then pooled, so each pixel counts once per
    // channel: a zone of 100 pixels ends with 300 in the last cumulated entry.
    std::vector<int32_t> red(256), green(256), blue(256);
    if (!RgbChannelHistograms(256, red.data(), green.data(), blue.data(), view))
        return false;
    out.assign(256, 0);
    for (int i = 0; i < 256; ++i)
        out[i] = red[i] + green[i] + blue[i];
    // The same buffer is source and destination, so the counts are replaced by their running sums.
    return CumulateHistogram(256, out.data(), out.data());
}

// One table is made from the pooled levels of all three channels and applied to each of them, so
// the channels are not matched one by one. The two zones need not have the same size as far as
// this function is concerned.
bool MatchColour(DibInfo* dib, DibInfo* reference, tagRect32* zone, tagRect32* referenceZone)
{
    // The depth is read only after both bitmaps have passed DibCheck. Two 8-bit bitmaps agree with
    // each other but are still refused, because the views below read three bytes per pixel.
    if (!DibCheck(dib) || !DibCheck(reference) || dib->BitsPerPixel() != reference->BitsPerPixel() ||
        dib->BitsPerPixel() != 24)
        return false;
    const auto changed = ZoneView<Rgb<unsigned char>>(dib, zone);
    std::vector<int32_t> referenceLevels, changedLevels;
    uint8_t table[256];
    // The order of this chain matters: `table` starts uninitialised and is read only once
    // MatchHistogramTable has succeeded. The pixels are written in the last step alone, in place,
    // so a failure in an earlier step leaves `dib` as it was.
    return CumulativeLevels(ZoneView<Rgb<unsigned char>>(reference, referenceZone), referenceLevels) &&
           CumulativeLevels(changed, changedLevels) &&
           MatchHistogramTable(256, table, referenceLevels.data(), changedLevels.data()) &&
           RgbApplyChannelTables(changed, changed, 256, table, table, table);
}

// Either output may be left out by passing a null pointer for it; the worker then gets a null view
// pointer in that place. The caller's pointers are set only when the whole call succeeds.
bool Separate(void* in, tagRGBQUAD* colour, void** out1, void** out2)
{
    auto* dib = static_cast<DibInfo*>(in);
    if (!DibCheckDepth(dib, 24) || !colour)
        return false;
    // Both entries start as null so that the loop at the end can tell a bitmap that was made from
    // one that was not asked for or not reached.
    DibInfo* made[2] = {nullptr, nullptr};
    void** outs[2] = {out1, out2};
    bool ok = true;
    // After one failed creation `ok` stops the next one, and the worker is skipped as well.
    for (int i = 0; i < 2; ++i)
        if (outs[i] && ok)
            ok = (made[i] = CreateLike(*dib, 8)) != nullptr;
    // The pixel is filled in the byte order of a 24-bit DIB: blue, green, red.
    Rgb<unsigned char> reference;
    reference.c[0] = colour->rgbBlue;
    reference.c[1] = colour->rgbGreen;
    reference.c[2] = colour->rgbRed;
    const Bmp<unsigned char> grey1(made[0]), grey2(made[1]);
    ok = ok && RgbSeparateHueChroma(Bmp<Rgb<unsigned char>>(dib), reference, made[0] ? &grey1 : nullptr,
                                    made[1] ? &grey2 : nullptr);
    // On success each requested bitmap passes to the caller, who then owns it. On failure whatever
    // was made is freed and the caller's pointers keep their old values.
    for (int i = 0; i < 2; ++i) {
        if (ok && outs[i])
            *outs[i] = made[i];
        else
            DibFree(made[i]);
    }
    return ok;
}

// Fills `values`, which must have room for three doubles even for an 8-bit bitmap, since all three
// are cleared first.
bool Variance(DibInfo* dib, tagRect32* zone, double* values)
{
    if (!values)
        return false;
    // Clearing comes before the checks, so a refused bitmap or an unsupported depth leaves zeros
    // and not stale numbers.
    std::fill(values, values + 3, 0.0);
    if (!DibCheck(dib))
        return false;
    if (dib->BitsPerPixel() == 8)
        return GreyZoneVariance(ZoneView<unsigned char>(dib, zone), values);
    if (dib->BitsPerPixel() == 24)
        return RgbZoneVariance(ZoneView<Rgb<unsigned char>>(dib, zone), values);
    return false;
}

// Compares the sizes of the views, not their positions, so zones at different places in their
// bitmaps can be paired. A 10 by 20 zone does not match a 20 by 10 one, though both hold 200
// pixels.
template <typename T>
bool SameSizes(const Bmp<T>& a, const Bmp<T>& b)
{
    return a.Width() == b.Width() && a.Height() == b.Height();
}

// Both bitmaps must share one depth, 8 or 24, and both zones one size. As in Variance, three
// values are cleared before anything is checked, so a refusal made here leaves zeros.
bool Covariance(DibInfo* dib1, tagRect32* zone1, DibInfo* dib2, tagRect32* zone2, double* values)
{
    if (!values)
        return false;
    std::fill(values, values + 3, 0.0);
    if (!DibCheck(dib1) || !DibCheck(dib2) || dib1->BitsPerPixel() != dib2->BitsPerPixel())
        return false;
    if (dib1->BitsPerPixel() == 8) {
        const auto a = ZoneView<unsigned char>(dib1, zone1), b = ZoneView<unsigned char>(dib2, zone2);
        return SameSizes(a, b) && GreyZoneCovariance(a, b, values);
    }
    if (dib1->BitsPerPixel() == 24) {
        const auto a = ZoneView<Rgb<unsigned char>>(dib1, zone1), b = ZoneView<Rgb<unsigned char>>(dib2, zone2);
        return SameSizes(a, b) && RgbZoneCovariance(a, b, values);
    }
    return false;
}

} // namespace

// The zone is changed in place. A null colour or a depth other than 24 is refused before the view
// is built or a quad is read.
bool DibSuppress(DibInfo* dib, tagRect32* zone, tagRGBQUAD* colour1, tagRGBQUAD* colour2, int a, int b)
{
    return NoThrow(false, [&] {
        if (!DibCheckDepth(dib, 24) || !colour1 || !colour2)
            return false;
        // The quads are read as red, green, blue from their first byte.
        const Rgb<unsigned char> first(colour1->rgbBlue, colour1->rgbGreen, colour1->rgbRed);
        const Rgb<unsigned char> second(colour2->rgbBlue, colour2->rgbGreen, colour2->rgbRed);
        return RgbSuppressCone(ZoneView<Rgb<unsigned char>>(dib, zone), first, second, a, b);
    });
}

bool DibMatchColor(DibInfo* dib, DibInfo* reference, tagRect32* zone, tagRect32* referenceZone)
{
    return NoThrow(false, [&] { return MatchColour(dib, reference, zone, referenceZone); });
}

bool DibSeparate(void* dib, tagRGBQUAD* colour, void** out1, void** out2)
{
    return NoThrow(false, [&] { return Separate(dib, colour, out1, out2); });
}

bool DibComputeVariance(DibInfo* dib, tagRect32* zone, double* values)
{
    return NoThrow(false, [&] { return Variance(dib, zone, values); });
}

bool DibComputeCovariance(DibInfo* dib1, tagRect32* zone1, DibInfo* dib2, tagRect32* zone2, double* values)
{
    return NoThrow(false, [&] { return Covariance(dib1, zone1, dib2, zone2, values); });
}
