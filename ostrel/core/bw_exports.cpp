// The black-and-white morphology and skeleton exports: argument checks,
// the bitmaps they create, and the calls of the distance grid, the speck
// cleaning and the one-bit filters.

#include "analysis/clean_pimples.h"
#include "analysis/crack_grid.h"
#include "analysis/grey_ridges.h"
#include "analysis/mono_bmp_util.h"
#include "analysis/pixel_op.h"
#include "analysis/rect_morphology.h"
#include "core/bmp.h"
#include "core/bw_rows.h"
#include "core/dib_check.h"
#include "core/dib_create.h"
#include "core/no_throw.h"
#include "ostrel/ostrel.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sys/mman.h>
#include <utility>

namespace {

int32_t Doubled(int32_t resolution)
{
    return static_cast<int32_t>(std::clamp<int64_t>(2 * int64_t{resolution}, INT32_MIN, INT32_MAX));
}

// A new bitmap holding the same bytes as `dib`.
OwnedDib Copy(DibInfo* dib)
{
    DibInfo* copy = nullptr;
    if (!DibCopyZone(copy, dib, nullptr))
        return nullptr;
    return OwnedDib(copy);
}

// Method 3: white dilated across and down apart, their common white eroded,
// added to the image. The rectangle workers take whole bytes only, and a
// radius of 0 leaves its axis alone.
bool FillThinBlack(DibInfo* a, int p1, int p2, int p3)
{
    OwnedDib b = Copy(a), c = Copy(a);
    if (!b || !c)
        return false;
    const Bmp<BitPixel> va(a), vb(b.get()), vc(c.get());
    const auto step = [](bool run, auto&& op) { return !run || op(); };
    return step(p1 > 0, [&] { return BmpDilate(vb, vb, p1, 0); }) &&
           step(p2 > 0, [&] { return BmpDilate(vc, vc, 0, p2); }) && BmpPixelOp(vb, vb, vc, 0) &&
           step(p3 > 0, [&] { return BmpErode(vb, vb, p3, p3); }) && BmpPixelOp(va, va, vb, 1);
}

// Method -1: the copy's row order made the opposite of the input's, its
// picture kept: the input's memory row i lands in memory row h - 1 - i.
void ReverseRowOrder(DibInfo& dib)
{
    const int h = dib.Height();
    const size_t line = static_cast<size_t>(dib.BytesPerLine());
    uint8_t* bits = dib.Bits();
    for (int i = 0; i < h / 2; ++i)
        std::swap_ranges(bits + line * i, bits + line * (i + 1), bits + line * (h - 1 - i));
    dib.biHeight = -dib.biHeight;
}

DibInfo* MorphCommon(DibInfo* in, int method, int p1, int p2, int p3, tagRect32* zone)
{
    if (method < -1 || method > 3)
        return nullptr;
    DibInfo* made = nullptr;
    if (!DibCopyZone(made, in, zone))
        return nullptr;
    OwnedDib a(made);
    const Bmp<BitPixel> view(a.get());
    switch (method) {
    case 0:
        MonoRemoveSmallComponents(view, p1, p2);
        return a.release();
    case 1:
        MonoRemoveSmallComponents(view, p1, p2);
        MonoAndCrossRepeat(view, p3);
        return a.release();
    case 2: {
        MonoRemoveSmallComponents(view, 10, 30);
        OwnedDib b = Copy(a.get());
        if (!b)
            return nullptr;
        MonoWindowDensity(Bmp<BitPixel>(b.get()), view, p1, p2, p3 / 100.0);
        return b.release();
    }
    case 3:
        return FillThinBlack(a.get(), p1, p2, p3) ? a.release() : nullptr;
    default:
        if (in->TopDown() == a->TopDown())
            ReverseRowOrder(*a);
        return a.release();
    }
}

// The grid of a whole page is four times its pixels, tens of megabytes of
// fresh memory each call, and a fault costs tens of microseconds on a
// virtual machine: large pages spare a fault on every 4 KB of the grid's
// whole large pages, and populating the grid in one call spares those of
// its ragged ends, which otherwise outweigh the distances themselves.
// Both only hints (a kernel without the second refuses it).
void PrepareFreshMemory(void* bytes, size_t size)
{
    const auto span = [&](uintptr_t unit, bool outward) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(bytes);
        const uintptr_t from = (outward ? at : at + unit - 1) & ~(unit - 1);
        const uintptr_t to = (outward ? at + size + unit - 1 : at + size) & ~(unit - 1);
        return std::pair{reinterpret_cast<void*>(from), to > from ? to - from : 0};
    };
    if (const auto [large, length] = span(uintptr_t{1} << 21, false); length > 0)
        madvise(large, length, MADV_HUGEPAGE);
    if (const auto [pages, length] = span(4096, true); length > 0)
        madvise(pages, length, MADV_POPULATE_WRITE);
}

DibInfo* DistanceTransform(DibInfo* in, tagRect32* zone)
{
    Bmp<BitPixel> source(in);
    source.SetZone(zone);
    OwnedDib grid(DibCreate(2 * source.Width() + 1, 2 * source.Height() + 1, Doubled(in->XPelsPerMeter()),
                         Doubled(in->YPelsPerMeter()), 8));
    if (grid)
        PrepareFreshMemory(grid->Bits(), static_cast<size_t>(grid->BytesPerLine()) * grid->Height());
    if (!grid || !BwToCrackGrid(source, Bmp<unsigned char>(grid.get())))
        return nullptr;
    return grid.release();
}

DibInfo* Squeeze(DibInfo* grid)
{
    const int height = grid->biHeight / 2; // the sign keeps the row order
    OwnedDib out(DibCreate(grid->Width() / 2, height, grid->XPelsPerMeter() / 2, grid->YPelsPerMeter() / 2, 8));
    if (!out || !CrackGridToPixels(Bmp<unsigned char>(grid), Bmp<unsigned char>(out.get())))
        return nullptr;
    return out.release();
}

// Pixel levels of the zone: the distance grid squeezed to pixel size.
OwnedDib ZoneLevels(DibInfo* in, tagRect32* zone)
{
    OwnedDib grid(DistanceTransform(in, zone));
    if (!grid)
        return nullptr;
    return OwnedDib(Squeeze(grid.get()));
}

bool ErodeDilate(DibInfo*& out, DibInfo* in, int d, tagRect32* zone)
{
    const int64_t level = d < 1 ? int64_t{d} + 127 : 4 * int64_t{d} + 127;
    if (level < 0 || level > 255)
        return false;
    const OwnedDib levels = ZoneLevels(in, zone);
    if (!levels)
        return false;
    if (!out) {
        out = DibBinarizeSimple(levels.get(), static_cast<int>(level), false, nullptr);
        return out != nullptr;
    }
    Bmp<BitPixel> target(out);
    target.SetZone(zone);
    const Bmp<unsigned char> q(levels.get());
    if (target.Width() != q.Width() || target.Height() != q.Height())
        return false;
    for (int y = 0; y < q.Height(); ++y)
        for (int x = 0; x < q.Width(); ++x)
            Put(target, x, y, q.ConstRow(y)[x] >= level);
    return true;
}

bool Skeletize(DibInfo*& out, DibInfo* in, tagRect32* zone, bool full)
{
    const OwnedDib grid(DistanceTransform(in, zone));
    if (!grid)
        return false;
    const OwnedDib skeleton(static_cast<DibInfo*>(DibSkelet(grid.get(), 0)));
    if (!skeleton)
        return false;
    OwnedDib made(out ? nullptr : CreateLike(*in, 1));
    DibInfo* target = out ? out : made.get();
    if (!target)
        return false;
    Bmp<BitPixel> view(target);
    view.SetZone(zone);
    const Bmp<BitPixel> s(skeleton.get());
    if (s.Height() != 2 * view.Height() + 1 || s.Width() != 2 * view.Width() + 1)
        return false;
    const auto bit = [&s](int x, int y) { return BitTest(s.ConstRow(y), x); };
    for (int y = 0; y < view.Height(); ++y)
        for (int x = 0; x < view.Width(); ++x) {
            const bool white = full ? bit(x, y) : bit(2 * x + 1, 2 * y + 1) && bit(2 * x + 1, 2 * y) && bit(2 * x, 2 * y + 1);
            Put(view, x, y, white);
        }
    if (made)
        out = made.release();
    return true;
}

bool CleanPimples(DibInfo* out, DibInfo* in)
{
    if (out != in)
        return BwCleanPimples(Bmp<BitPixel>(in), Bmp<BitPixel>(out));
    OwnedDib cleaned(CreateLike(*in, 1));
    if (!cleaned || !BwCleanPimples(Bmp<BitPixel>(in), Bmp<BitPixel>(cleaned.get())))
        return false;
    std::memcpy(in->Bits(), cleaned->Bits(), static_cast<size_t>(in->BytesPerLine()) * in->Height());
    return true;
}

} // namespace

DibInfo* DibMorphCommon(DibInfo* in, int method, int p1, int p2, int p3, tagRect32* zone)
{
    if (!DibCheckDepth(in, 1))
        return nullptr;
    return NoThrow<DibInfo*>(nullptr, [&] { return MorphCommon(in, method, p1, p2, p3, zone); });
}

DibInfo* DibDistanceTransform(DibInfo* in, tagRect32* zone, int)
{
    if (!DibCheckDepth(in, 1))
        return nullptr;
    return NoThrow<DibInfo*>(nullptr, [&] { return DistanceTransform(in, zone); });
}

void* DibSkeletWeak(void* grid, int)
{
    if (!DibCheckDepth(grid, 8))
        return nullptr;
    auto* in = static_cast<DibInfo*>(grid);
    return NoThrow<DibInfo*>(nullptr, [&]() -> DibInfo* {
        OwnedDib out(CreateLike(*in, 8));
        if (!out || !GreyRidgeMarks(Bmp<unsigned char>(in), Bmp<unsigned char>(out.get())))
            return nullptr;
        return out.release();
    });
}

void* DibSkelet(void* grid, int)
{
    if (!DibCheckDepth(grid, 8))
        return nullptr;
    auto* in = static_cast<DibInfo*>(grid);
    return NoThrow<DibInfo*>(nullptr, [&]() -> DibInfo* {
        OwnedDib out(CreateLike(*in, 1));
        if (!out || !DistanceSkeleton(Bmp<unsigned char>(in), Bmp<BitPixel>(out.get())))
            return nullptr;
        return out.release();
    });
}

DibInfo* DibSqueeze(DibInfo* grid)
{
    if (!DibCheckDepth(grid, 8))
        return nullptr;
    return NoThrow<DibInfo*>(nullptr, [&] { return Squeeze(grid); });
}

bool DibCleanPimples(DibInfo* out, DibInfo* in)
{
    if (!DibCheckDepth(in, 1) || !DibCheckDepth(out, 1) || out->Width() != in->Width() ||
        out->Height() != in->Height())
        return false;
    return NoThrow(false, [&] { return CleanPimples(out, in); });
}

bool DibErodeDilate(DibInfo*& out, DibInfo* in, int d, tagRect32* zone)
{
    if (!DibCheckDepth(in, 1) || (out && !DibCheckDepth(out, 1)))
        return false;
    return NoThrow(false, [&] { return ErodeDilate(out, in, d, zone); });
}

bool DibSkeletize(DibInfo*& out, DibInfo* in, tagRect32* zone, int full)
{
    if (!DibCheckDepth(in, 1) || (out && !DibCheckDepth(out, 1)))
        return false;
    return NoThrow(false, [&] { return Skeletize(out, in, zone, full != 0); });
}
