// libFuzzer entry: a bitmap block from a caller, as bytes, through the
// black-and-white morphology and skeleton exports. The first 16 bytes are a
// zone (four little-endian int32), the next five the parameters as signed
// bytes (method, p1, p2, p3, d), the rest the block: header, palette and
// rows, whatever they claim.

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

void Free(void* dib)
{
    DibInfo* d = static_cast<DibInfo*>(dib);
    DibFree(d);
}

void ThroughBwExports(DibInfo* dib, tagRect32* zone, const int8_t* p)
{
    // Methods -6..4; radii and pass counts kept small so that a run stays quick.
    const int method = p[0] % 6 - 1;
    const int p1 = p[1] & 31, p2 = p[2] & 31, p3 = p[3] & 7;
    Free(DibMorphCommon(dib, method, p1, p2, p3, zone));
    DibInfo* grid = DibDistanceTransform(dib, zone, 0);
    if (grid) {
        Free(DibSkeletWeak(grid, 0));
        Free(DibSkelet(grid, 0));
        Free(DibSqueeze(grid));
        Free(grid);
    }
    DibInfo* out = nullptr;
    DibErodeDilate(out, dib, p[4], zone);
    Free(out);
    DibSkeletize(out, dib, zone, p[4] & 1);
    Free(out);
    DibInfo* self = dib;
    DibErodeDilate(self, dib, p[4], zone);
    DibSkeletize(self, dib, zone, 0);
    DibCleanPimples(dib, dib);
    // The block as a grid too.
    Free(DibSkelet(dib, 0));
    Free(DibSqueeze(dib));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    constexpr std::size_t kSkip = sizeof(tagRect32) + 5;
    if (size < kSkip || size > (1u << 20))
        return 0;
    tagRect32 zone;
    std::memcpy(&zone, data, sizeof zone);
    int8_t parameters[5];
    std::memcpy(parameters, data + sizeof zone, 5);
    const std::size_t bytes = size - kSkip;
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    auto* dib = static_cast<DibInfo*>(GlobalLock(block));
    if (!dib) {
        GlobalFree(block);
        return 0;
    }
    std::memcpy(dib, data + kSkip, bytes);
    ThroughBwExports(dib, &zone, parameters);
    if (!DibFree(dib))
        GlobalFree(block);
    return 0;
}
