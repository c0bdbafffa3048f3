#include "cdc_state.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

using gdi::DcCall;
using gdi::DcValue;
using gdi::num;

namespace {

// One axis of a source span [s0, s1) painted onto [d0, d1), cut to the part
// of the source inside [low, high); the destination shrinks in proportion.
struct Span {
    int64_t s0, s1, d0, d1;
};

bool clipSpan(Span& span, int64_t low, int64_t high, bool mirror)
{
    const int64_t c0 = std::max(span.s0, low);
    const int64_t c1 = std::min(span.s1, high);
    if (c0 >= c1)
        return false;
    const int64_t source = span.s1 - span.s0;
    const int64_t dest = span.d1 - span.d0;
    const int64_t from = mirror ? span.s1 - c1 : c0 - span.s0;
    const int64_t to = mirror ? span.s1 - c0 : c1 - span.s0;
    span = {c0, c1, span.d0 + from * dest / source, span.d0 + to * dest / source};
    return span.d1 > span.d0;
}

bool fitsInt(int64_t value) { return value >= INT_MIN / 2 && value <= INT_MAX / 2; }

} // namespace

// Paints the source (rows counted from the top) into the destination; both
// may run either way, a reversed span mirroring. False when nothing of the
// source lies inside the scan lines given.
bool CDC::paintDib(const gdi::DibView& dib, RECT source, int xDest, int yDest, int destWidth,
                   int destHeight)
{
    const bool mirrorX = (destWidth < 0) != (source.right < source.left);
    const bool mirrorY = (destHeight < 0) != (source.bottom < source.top);
    Span x{std::min(source.left, source.right), std::max(source.left, source.right),
           std::min<int64_t>(xDest, int64_t(xDest) + destWidth), std::max<int64_t>(xDest, int64_t(xDest) + destWidth)};
    Span y{std::min(source.top, source.bottom), std::max(source.top, source.bottom),
           std::min<int64_t>(yDest, int64_t(yDest) + destHeight), std::max<int64_t>(yDest, int64_t(yDest) + destHeight)};

    // Only the scan lines handed over can be painted.
    const int64_t firstRow = dib.topDown ? dib.firstScan : int64_t(dib.height) - dib.firstScan - dib.scanCount;
    if (!clipSpan(x, 0, dib.width, mirrorX) || !clipSpan(y, firstRow, firstRow + dib.scanCount, mirrorY))
        return false;
    if (!fitsInt(x.d0) || !fitsInt(x.d1) || !fitsInt(y.d0) || !fitsInt(y.d1))
        return false;
    const RECT clippedSource{int(x.s0), int(y.s0), int(x.s1), int(y.s1)};
    const RECT destination = toDevice(RECT{int(x.d0), int(y.d0), int(x.d1), int(y.d1)});
    backend_->drawDib(dib, clippedSource, destination, mirrorX, mirrorY, state_->stretchMode);
    return true;
}

int CDC::SetDIBitsToDevice(int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                           UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                           UINT colorUse)
{
    int result = 0;
    const std::optional<gdi::DibView> dib = gdi::DescribeDib(info, bits, startScan, scanLines);
    if (backend_ && dib && colorUse == DIB_RGB_COLORS && width <= INT_MAX / 2 && height <= INT_MAX / 2) {
        const int w = int(width), h = int(height);
        // A bottom-up bitmap counts ySrc from its bottom row.
        const int top = dib->topDown ? ySrc : dib->height - ySrc - h;
        if (NoThrow(false, [&] { return paintDib(*dib, RECT{xSrc, top, xSrc + w, top + h}, xDest, yDest, w, h); }))
            result = static_cast<int>(dib->scanCount);
    }
    log([&] {
        DcCall call{"SetDIBitsToDevice",
                    {num(xDest), num(yDest), num(width), num(height), num(xSrc), num(ySrc), num(startScan),
                     num(scanLines)},
                    {num(result)}};
        gdi::AppendDib(call.args, info);
        call.args.push_back(num(colorUse));
        return call;
    });
    return result;
}

int CDC::StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                       int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                       UINT colorUse, DWORD rop)
{
    int result = 0;
    const std::optional<gdi::DibView> dib = gdi::DescribeDib(info, bits, 0, UINT_MAX);
    const bool sane = std::abs(int64_t(srcWidth)) <= INT_MAX / 4 && std::abs(int64_t(srcHeight)) <= INT_MAX / 4
                      && srcWidth != 0 && srcHeight != 0 && destWidth != 0 && destHeight != 0;
    if (backend_ && dib && colorUse == DIB_RGB_COLORS && rop == SRCCOPY && sane) {
        // A bottom-up bitmap counts ySrc from its bottom row; the top of the
        // source span is then found from the far end.
        const int top = dib->topDown ? ySrc : dib->height - ySrc;
        const int bottom = dib->topDown ? ySrc + srcHeight : dib->height - ySrc - srcHeight;
        const RECT source = dib->topDown ? RECT{xSrc, top, xSrc + srcWidth, bottom}
                                         : RECT{xSrc, bottom, xSrc + srcWidth, top};
        if (NoThrow(false, [&] { return paintDib(*dib, source, xDest, yDest, destWidth, destHeight); }))
            result = std::abs(srcHeight);
    }
    log([&] {
        DcCall call{"StretchDIBits",
                    {num(xDest), num(yDest), num(destWidth), num(destHeight), num(xSrc), num(ySrc),
                     num(srcWidth), num(srcHeight)},
                    {num(result)}};
        gdi::AppendDib(call.args, info);
        call.args.insert(call.args.end(), {num(colorUse), DcValue::hex(rop)});
        return call;
    });
    return result;
}
