// The grey analysis exports: argument checks, outputs, views, and the call
// of the worker.

#include "analysis/block_smooth.h"
#include "analysis/downscale.h"
#include "analysis/gradient_map.h"
#include "analysis/grey_texture.h"
#include "core/bmp.h"
#include "core/dib_check.h"
#include "ostrel/ostrel.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace {

// (k / 2 + resolution) / k, kept within 32 bits for any header.
int32_t ReducedResolution(int32_t resolution, int k)
{
    // Half of k is added before the division, so a positive resolution rounds to the nearest
    // value: 300 with k = 7 gives (3 + 300) / 7 = 43, where plain division gives 42. The sum is
    // formed in 64 bits because resolution + k / 2 can pass the 32-bit limit.
    return static_cast<int32_t>((int64_t{k} / 2 + resolution) / k);
}

int32_t DoubledResolution(int32_t resolution)
{
    // Doubling in 64 bits and then clamping keeps an extreme header value from wrapping:
    // 1500000000 becomes 2147483647, not a negative number.
    return static_cast<int32_t>(std::clamp<int64_t>(2 * int64_t{resolution}, INT32_MIN, INT32_MAX));
}

// The zone cuts the input view only; the worker gets the output as a view of the whole bitmap.
// TOut and TIn must match the real depths of the bitmaps, which the callers establish first.
template <typename TOut, typename TIn, typename Worker>
bool RunOnZone(DibInfo* out, DibInfo* in, const tagRect32* zone, Worker&& worker)
{
    Bmp<TIn> source(in);
    source.SetZone(zone);
    return worker(Bmp<TOut>(out), source);
}

// The depth a reduction writes.
int DownscaleBits(int inBits, int mode)
{
    // Only 1-bit input can change depth: mode 0 turns it into 8-bit grey, any other mode keeps 1
    // bit. Depths 8 and 24 pass through whatever the mode.
    return inBits == 1 ? (mode != 0 ? 1 : 8) : inBits;
}

bool Downscale(DibInfo* out, DibInfo* in, int kx, int ky, int mode, const tagRect32* zone)
{
    // The worker is picked at compile time from the view types, so each RunOnZone instantiation
    // below compiles just the branch that fits its pair of pixel types.
    const auto reduce = [&](const auto& target, const auto& source) {
        if constexpr (std::is_same_v<std::decay_t<decltype(source)>, Bmp<BitPixel>>) {
            if constexpr (std::is_same_v<std::decay_t<decltype(target)>, Bmp<BitPixel>>)
                return BwDownscale(target, source, kx, ky, mode);
            else
                return BwDownscaleToGrey(target, source, kx, ky, mode);
        } else {
            if constexpr (std::is_same_v<std::decay_t<decltype(source)>, Bmp<unsigned char>>)
                return GreyDownscale(target, source, kx, ky, mode);
            else
                return RgbDownscale(target, source, kx, ky, mode);
        }
    };
    // The mode test for 1-bit input must stay in step with DownscaleBits, or the output view would
    // have another depth than the bitmap it is laid on. The default case means 24 bits, since
    // DibDownscale has refused other depths.
    switch (in->BitsPerPixel()) {
    case 1:
        return mode != 0 ? RunOnZone<BitPixel, BitPixel>(out, in, zone, reduce)
                         : RunOnZone<unsigned char, BitPixel>(out, in, zone, reduce);
    case 8:
        return RunOnZone<unsigned char, unsigned char>(out, in, zone, reduce);
    default:
        return RunOnZone<Rgb<unsigned char>, Rgb<unsigned char>>(out, in, zone, reduce);
    }
}

// The width and height of the zone as the views take it.
tagPoint32 ZoneSize(DibInfo* dib, const tagRect32* zone)
{
    Bmp<unsigned char> view(dib); // only the geometry is read, whatever the depth
    view.SetZone(zone);
    return {view.Width(), view.Height()};
}

} // namespace

// The result reaches `*out` only after the worker succeeds; on failure `*out` keeps its old value.
// A bitmap it already points to is neither reused nor freed.
bool DibSmooth(DibInfo* in, DibInfo** out, int unused, int mode)
{
    if (!out || !DibCheckDepth(in, 8))
        return false;
    DibInfo* made = DibCreate(in, 0);
    if (!made)
        return false;
    if (!GreyBlockSmooth(Bmp<unsigned char>(in), Bmp<unsigned char>(made), unused, mode)) {
        DibFree(made);
        return false;
    }
    *out = made;
    return true;
}

bool DibDownscale(DibInfo*& out, DibInfo* in, int kx, int ky, int mode, tagRect32* zone)
{
    if (!DibCheck(in) || (out && !DibCheck(out)) || kx < 1 || ky < 1)
        return false;
    const int bits = in->BitsPerPixel();
    if (bits != 1 && bits != 8 && bits != 24)
        return false;
    const int outBits = DownscaleBits(bits, mode);
    if (out) {
        // A bitmap passed in is written in place and stays the caller's even when the worker
        // fails.
        return out->BitsPerPixel() == outBits && Downscale(out, in, kx, ky, mode, zone);
    }
    const tagPoint32 size = ZoneSize(in, zone);
    // Whole blocks alone count: a zone 100 rows high with ky = 3 gives 33 rows. The sign passed to
    // DibCreate carries the row order of the input over to the output.
    const int height = size.y / ky;
    DibInfo* made = DibCreate(size.x / kx, in->TopDown() ? -height : height,
                              ReducedResolution(in->XPelsPerMeter(), kx), ReducedResolution(in->YPelsPerMeter(), ky),
                              outBits);
    if (!made || !Downscale(made, in, kx, ky, mode, zone)) {
        DibFree(made);
        return false;
    }
    // Assigned last, so a failed reduction leaves `out` null.
    out = made;
    return true;
}

bool DibGetTexture(DibInfo*& out, DibInfo* in, int r, int p2, int p3, tagRect32* zone)
{
    (void)p2;
    (void)p3;
    if (!DibCheckDepth(in, 8) || (out && !DibCheck(out)))
        return false;
    // The map needs the pixels around the zone, so it is made for the whole
    // bitmap and the zone is cut out of it.
    DibInfo* map = DibCreate(in, 0);
    DibInfo* work = DibCreate(in, 0);
    bool done = map && work
                && GreyTextureMap(Bmp<unsigned char>(map), Bmp<unsigned char>(work), Bmp<unsigned char>(in), r);
    // The copy is skipped when the map failed, leaving `out` untouched. Both scratch bitmaps are
    // released on either path.
    done = done && DibCopyZone(out, map, zone);
    DibFree(map);
    DibFree(work);
    return done;
}

bool DibGradientMap(DibInfo*& out, DibInfo* in, bool doubled, tagRect32* zone)
{
    if (!DibCheck(in) || (out && !DibCheckDepth(out, 8)))
        return false;
    const int bits = in->BitsPerPixel();
    if (bits != 8 && bits != 24)
        return false;
    if (!out) {
        const tagPoint32 size = ZoneSize(in, zone);
        // Doubling gives 2n + 1 samples a side, so a 100 x 50 zone needs a 201 x 101 map, and the
        // resolution doubles with it.
        out = doubled ? DibCreate(2 * size.x + 1, 2 * size.y + 1, DoubledResolution(in->XPelsPerMeter()),
                                  DoubledResolution(in->YPelsPerMeter()), 8)
                      : DibCreate(size.x, size.y, in->XPelsPerMeter(), in->YPelsPerMeter(), 8);
        if (!out)
            return false;
    }
    const auto map = [doubled](const Bmp<unsigned char>& target, const auto& source) {
        if constexpr (std::is_same_v<std::decay_t<decltype(source)>, Bmp<unsigned char>>)
            return GreyGradientMap(target, source, doubled);
        else
            return RgbGradientMap(target, source, doubled);
    };
    const bool done = bits == 8 ? RunOnZone<unsigned char, unsigned char>(out, in, zone, map)
                                : RunOnZone<unsigned char, Rgb<unsigned char>>(out, in, zone, map);
    if (!done)
        DibFree(out); // the caller's bitmap too: a map of the wrong size is of no use to it
    return done;
}

bool DibGradientMorpho(void* dib, tagPoint32& start, bool ascend, tagPoint32& end)
{
    if (!DibCheckDepth(dib, 8))
        return false;
    // The depth check above runs on the untyped pointer, before the cast is relied on. The walk
    // sees the whole bitmap, as no zone is set.
    return GreySteepestWalk(Bmp<unsigned char>(static_cast<DibInfo*>(dib)), start, ascend, &end);
}
