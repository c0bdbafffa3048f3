// libFuzzer entry: a bitmap block from a caller, as bytes, through every
// export that takes one. The first 16 bytes are a zone (four little-endian
// int32), the rest the block: header, palette and rows, whatever they claim.

#include <ostrel/ostrel.h>
#include <win/global_memory.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < sizeof(tagRect32) || size > (1u << 20))
        return 0;
    tagRect32 zone;
    std::memcpy(&zone, data, sizeof zone);
    const std::size_t bytes = size - sizeof zone;
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    auto* dib = static_cast<DibInfo*>(GlobalLock(block));
    if (!dib) {
        GlobalFree(block);
        return 0;
    }
    std::memcpy(dib, data + sizeof zone, bytes);

    DibInfo* out = nullptr;
    if (DibCopyZone(out, dib, &zone))
        DibFree(out);
    DibInfo* self = dib;
    DibCopyZone(self, dib, &zone);
    DibInfo* like = DibCreate(dib, 0);
    DibFree(like);
    char text[64];
    DibSprintBW(text, sizeof text, dib, zone.left, zone.top, zone.right, zone.bottom);
    DibSprintGrey(text, sizeof text, dib, zone.left, zone.top, zone.right, zone.bottom);
    if (!DibFree(dib))
        GlobalFree(block);
    return 0;
}
