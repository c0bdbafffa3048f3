// DibSupressColorsCommon's methods over any depth: rectangle morphology, the
// border image between the seeds of a 1-bit image, and resampling to a
// resolution.

#include "analysis/downscale.h"
#include "analysis/label_fill.h"
#include "analysis/label_maps.h"
#include "analysis/rect_morphology.h"
#include "core/dib_create.h"
#include "core/suppress_common.h"
#include "core/zone.h"
#include "ostrel/ostrel.h"

#include <cmath>
#include <memory>

namespace {

// Checks the byte parameters of three methods, runs the matching workers and returns a new bitmap.
// The morphology decodes a signed rectangle, clips the zone and chooses the pixel type by depth,
// with a separate path for 1 bit. The seed borders pass through two 32-bit maps before being drawn
// as grey. The resampling works out a factor for each axis and first sends a colour input back
// through DibSupressColorsCommon. Results stay in an OwnedDib until the last step succeeds, so a
// failure frees them and gives null.
DibInfo* CreateSized(const DibInfo& in, int width, int height, int bits)
{
    return DibCreate(width, height, in.XPelsPerMeter(), in.YPelsPerMeter(), bits);
}

struct Rectangle {
    bool grow; // opening or dilation; else closing or erosion
    // Never negative: CommonMorphology moves the sign into `grow`.
    int dx, dy;
};

template <typename T>
bool Morph(const Bmp<T>& out, const Bmp<T>& in, bool opening, const Rectangle& r)
{
    // `opening` selects the two-step pair, so with `grow` false it gives a closing; without it a
    // single dilation or erosion runs.
    if (opening)
        return r.grow ? BmpOpen(out, in, r.dx, r.dy) : BmpClose(out, in, r.dx, r.dy);
    return r.grow ? BmpDilate(out, in, r.dx, r.dy) : BmpErode(out, in, r.dx, r.dy);
}

template <typename T>
DibInfo* MorphZone(DibInfo& in, const tagRect32& zone, bool opening, const Rectangle& r)
{
    // Zone bounds are inclusive, hence the + 1.
    OwnedDib out(CreateSized(in, zone.right - zone.left + 1, zone.bottom - zone.top + 1, in.BitsPerPixel()));
    Bmp<T> source(&in);
    source.SetZone(&zone);
    if (!out || !Morph(Bmp<T>(out.get()), source, opening, r))
        return nullptr;
    return out.release();
}

// 1 bit: the zone narrowed to whole bytes is processed, and the result put
// back at the same place inside a bitmap of the zone's size.
DibInfo* MorphBwZone(DibInfo& in, const tagRect32& zone, bool opening, const Rectangle& r)
{
    // The left edge rounds up to a multiple of 8, the right edge down to the last pixel of a byte.
    // A zone of 5..30 becomes 8..23, and its result goes back shifted by 3.
    const int left = (zone.left + 7) / 8 * 8;
    const int right = zone.right % 8 == 7 ? zone.right : zone.right / 8 * 8 - 1;
    // A zone holding no whole byte, such as 5..6 (left 8, right -1), gives null.
    if (right < left)
        return nullptr;
    const int height = zone.bottom - zone.top + 1;
    OwnedDib out(CreateSized(in, zone.right - zone.left + 1, height, 1));
    OwnedDib narrow(CreateSized(in, right - left + 1, height, 1));
    const tagRect32 processed{left, zone.top, right, zone.bottom};
    Bmp<BitPixel> source(&in);
    source.SetZone(&processed);
    const Bmp<BitPixel> work(narrow.get());
    if (!out || !narrow || !Morph(work, source, opening, r))
        return nullptr;
    const Bmp<BitPixel> target(out.get());
    const int shift = left - zone.left;
    // Only set bits are copied, so clear ones, and the columns cut off at either side, keep what
    // the new bitmap holds.
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = work.ConstRow(y);
        uint8_t* to = target.Row(y);
        for (int x = 0; x <= right - left; ++x)
            if (BitTest(from, x))
                BitSet(to, x + shift);
    }
    return out.release();
}

} // namespace

DibInfo* CommonMorphology(DibInfo& in, bool opening, int count1, const unsigned char (*colours1)[3],
                          const tagRect32* zone)
{
    if (count1 < 1 || !colours1)
        return nullptr;
    // Bytes are read as signed, so 253 means -3. A nonzero first byte serves both axes; otherwise
    // the second and third give dx and dy.
    const int d = static_cast<signed char>(colours1[0][0]);
    const int dx = d != 0 ? d : static_cast<signed char>(colours1[0][1]);
    const int dy = d != 0 ? d : static_cast<signed char>(colours1[0][2]);
    // One direction serves both axes, so opposite signs are refused. A zero beside either sign is
    // accepted: 0, 0, 254 gives dx 0, dy -2, a shrinking rectangle of 0 by 2.
    if (dx * dy < 0)
        return nullptr;
    const bool grow = dx + dy >= 0;
    const Rectangle r{grow, grow ? dx : -dx, grow ? dy : -dy};
    const auto clipped = ClipZone(in, zone);
    if (!clipped)
        return nullptr;
    switch (in.BitsPerPixel()) {
    case 1:
        return MorphBwZone(in, *clipped, opening, r);
    case 8:
        return MorphZone<unsigned char>(in, *clipped, opening, r);
    case 24:
        return MorphZone<Rgb<unsigned char>>(in, *clipped, opening, r);
    default:
        return nullptr;
    }
}

DibInfo* CommonSeedBorders(DibInfo& in, int count1, const unsigned char (*colours1)[3], const tagRect32* zone)
{
    const auto clipped = ClipZone(in, zone);
    if (in.BitsPerPixel() != 1 || count1 < 1 || !colours1 || !clipped)
        return nullptr;
    Bmp<BitPixel> bw(&in);
    bw.SetZone(&*clipped);
    const int width = bw.Width(), height = bw.Height();
    OwnedDib values(DibCreate(width, height, 0, 0, 32));
    OwnedDib labels(DibCreate(width, height, 0, 0, 32));
    if (!values || !labels)
        return nullptr;
    constexpr uint32_t kSeed = 0xFFFFFF;
    // A nonzero first byte makes the black pixels the seeds, zero the white ones.
    const bool blackSeeds = colours1[0][0] != 0;
    const Bmp<uint32_t> a(values.get()), b(labels.get());
    if (!LabelMapFromBw(a, bw, blackSeeds ? kSeed : 0, blackSeeds ? 0 : kSeed))
        return nullptr;
    LabelComponents(b, a, false, false);
    // Frees the first map once the labels exist; the view `a` must not be used after this.
    values.reset();
    // Labels grow in place and must do so before the drawing, which marks the borders between
    // them.
    if (!LabelMapGrow(b, b))
        return nullptr;
    OwnedDib grey(CreateSized(in, width, height, 8));
    if (!grey || !GreyDrawLabelBorders(Bmp<unsigned char>(grey.get()), b, 255, true, 0))
        return nullptr;
    return grey.release();
}

namespace {

// The reduction factor of one axis and the resolution it gives, in dots per
// inch; false where the method cannot make one or it would enlarge.
bool AxisFactor(int step, int dpi, int32_t pelsPerMeter, double& k, double& targetDpi)
{
    targetDpi = dpi;
    if (dpi > 0 && pelsPerMeter != 0) {
        // 39.37 inches make a metre: 11811 pixels per metre brought to 100 dpi gives 11811 / 3937
        // = 3.
        k = pelsPerMeter / (dpi * 39.37);
    } else if (dpi > 0) {
        // With the input's resolution unknown, the step sets the factor and the requested dpi is
        // only recorded in the output.
        if (step <= 0)
            return false;
        k = 255.0 / step;
    } else {
        if (step == 0 || pelsPerMeter == 0)
            return false;
        // With no dpi requested, step 102 gives the factor 2.5, and 11811 pixels per metre become
        // 120 dpi.
        k = 255.0 / step;
        targetDpi = std::trunc(pelsPerMeter / k / 39.37 + 0.5);
    }
    // A factor below 1 would make cells of no width.
    return k >= 1.0 && std::isfinite(k);
}

int Reduced(int size, double k)
{
    // Rounds to the nearest pixel, halves up: 5 at factor 2 gives 3.
    return static_cast<int>(std::trunc(size / k + 0.5));
}

} // namespace

DibInfo* CommonResample(DibInfo& in, int count1, const unsigned char (*colours1)[3], int count2,
                        const unsigned char (*colours2)[3], tagRect32* zone)
{
    if (count1 < 2 || !colours1)
        return nullptr;
    double kx = 0, ky = 0, rx = 0, ry = 0;
    // The first entry holds the steps for x and y and the mode; the second holds both resolutions
    // in units of 5 dpi (60 means 300) and the method for colour inputs.
    if (!AxisFactor(colours1[0][0], colours1[1][0] * 5, in.XPelsPerMeter(), kx, rx) ||
        !AxisFactor(colours1[0][1], colours1[1][1] * 5, in.YPelsPerMeter(), ky, ry))
        return nullptr;
    OwnedDib grey;
    DibInfo* source = &in;
    if (in.BitsPerPixel() == 24) {
        if (count1 < 3)
            return nullptr;
        // The entries from the third on become the inner method's own list. Each nested call has
        // two fewer, so even method 68 inside itself comes to an end. The zone takes effect here;
        // 1-bit and 8-bit inputs are resampled whole.
        grey.reset(DibSupressColorsCommon(&in, colours1[1][2], count1 - 2, colours1 + 2, count2, colours2, zone));
        if (!grey)
            return nullptr;
        source = grey.get();
    }
    const int bits = source->BitsPerPixel();
    // Tested after the reduction, since an inner method such as 65 keeps 24 bits.
    if (bits != 1 && bits != 8)
        return nullptr;
    const int mode = colours1[0][2];
    OwnedDib out(DibCreate(Reduced(source->Width(), kx), Reduced(source->Height(), ky),
                           static_cast<int>(std::trunc(rx * 39.37 + 0.5)),
                           static_cast<int>(std::trunc(ry * 39.37 + 0.5)), 8));
    if (!out)
        return nullptr;
    const Bmp<unsigned char> target(out.get());
    const bool ok = bits == 8 ? GreyDownscaleReal(target, Bmp<unsigned char>(source), kx, ky, mode)
                              : BwDownscaleToGreyReal(target, Bmp<BitPixel>(source), kx, ky, mode);
    return ok ? out.release() : nullptr;
}
