// libFuzzer entry: a bitmap block from a caller, as bytes, through the grey
// analysis and segmentation exports; a 32-bit block serves as a flow map
// and as labels, so its codes may lead anywhere. The first 16 bytes are a
// zone (four little-endian int32), the next byte the parameters, the rest
// the block: header, palette and rows, whatever they claim.

#include <ostrel/ostrel.h>
#include <win/global_memory.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void Free(DibInfo*& dib)
{
    DibFree(dib);
    dib = nullptr;
}

// Every 32-bit export with `map` as flow map, coarse labels or output.
void ThroughMapExports(DibInfo* map, tagRect32* zone, bool eight)
{
    DibInfo* out = nullptr;
    DibPreSegment(out, map, eight, zone);
    DibWaterSegment(out, map, 2, zone);
    Free(out);
    DibWaterSegment(out, map, 0, nullptr);
    Free(out);
    // A fine map of ones over twice the block, relabelled through it.
    // The header's height may be negative (rows top-down) or anything a
    // caller wrote: bound both sides before doubling them.
    const int64_t width = map->Width(), height = map->Height();
    const int64_t rows = height < 0 ? -height : height;
    const bool small = width > 0 && width <= 2048 && rows > 0 && rows <= 2048;
    if (small && 4 * width * rows <= (1 << 22)) {
        DibInfo* fine = DibCreate(static_cast<int>(2 * width), static_cast<int>(2 * height), 0, 0, 32);
        if (fine) {
            std::memset(fine->Bits(), 1, static_cast<size_t>(fine->BytesPerLine()) * fine->Height());
            DibRePresegment(fine, map, map, nullptr);
            Free(fine);
        }
    }
    DibInfo* self = map;
    DibRePresegment(self, map, map, zone);
}

void ThroughGreyExports(DibInfo* dib, tagRect32* zone, uint8_t p)
{
    const int k = 1 + (p & 3), mode = (p >> 2) & 3;
    const bool eight = (p & 16) != 0;
    DibInfo* out = nullptr;
    DibSmooth(dib, &out, 0, mode);
    Free(out);
    DibDownscale(out, dib, k, 1 + ((p >> 5) & 3), mode, zone);
    Free(out);
    DibGetTexture(out, dib, k, 0, 0, zone);
    Free(out);
    DibGradientMap(out, dib, eight, zone);
    Free(out);
    tagPoint32 start{zone->left, zone->top}, end{0, 0};
    DibGradientMorpho(dib, start, eight, end);
    if (DibCalcFlowMap(out, dib, mode * 0.5, zone) > 0)
        ThroughMapExports(out, nullptr, eight);
    Free(out);
    DibSegmentLev1(out, dib, mode * 0.5, eight, zone);
    Free(out);
    DibSegmentLev1Hier(out, dib, 1 + k, mode * 0.5, eight, zone);
    Free(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < sizeof(tagRect32) + 1 || size > (1u << 20))
        return 0;
    tagRect32 zone;
    std::memcpy(&zone, data, sizeof zone);
    const uint8_t parameters = data[sizeof zone];
    const std::size_t skip = sizeof zone + 1;
    const std::size_t bytes = size - skip;
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    auto* dib = static_cast<DibInfo*>(GlobalLock(block));
    if (!dib) {
        GlobalFree(block);
        return 0;
    }
    std::memcpy(dib, data + skip, bytes);
    ThroughGreyExports(dib, &zone, parameters);
    if (bytes >= sizeof(DibInfo) && dib->biBitCount == 32)
        ThroughMapExports(dib, &zone, (parameters & 16) != 0);
    if (!DibFree(dib))
        GlobalFree(block);
    return 0;
}
