#include "grulen/ddb_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "grulen/assert_report.h"
#include "host.h"
#include "work_block.h"

#include <common/replace_file.h>

using namespace grulen::detail;

namespace {

#pragma pack(push, 1)
struct tagDDBHeader {
    uint8_t signature; // 2
    uint8_t mark;      // 0x80
    uint16_t type;     // unused; written 0
    uint16_t width;
    uint16_t height;
    uint16_t widthBytes;
    uint8_t planes;
    uint8_t bitsPixel;
    uint32_t bits; // unused; written 0
};
#pragma pack(pop)

static_assert(sizeof(tagDDBHeader) == 16);
static_assert(offsetof(tagDDBHeader, type) == 2);
static_assert(offsetof(tagDDBHeader, width) == 4);
static_assert(offsetof(tagDDBHeader, height) == 6);
static_assert(offsetof(tagDDBHeader, widthBytes) == 8);
static_assert(offsetof(tagDDBHeader, planes) == 10);
static_assert(offsetof(tagDDBHeader, bitsPixel) == 11);
static_assert(offsetof(tagDDBHeader, bits) == 12);

constexpr uint8_t kSignature = 2;
constexpr uint8_t kMark = 0x80;

bool fits16(LONG v)
{
    return v >= 0 && v <= 0xFFFF;
}

// What GDI can make a bitmap of: one plane of 1 to 32 bits in rows that are
// even and long enough for the width.
bool plausible(const tagDDBHeader& h)
{
    const uint32_t bits = h.bitsPixel;
    const bool depth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    const uint64_t rowBits = uint64_t(h.width) * bits;
    return depth && h.planes == 1 && h.width != 0 && h.height != 0 && h.widthBytes % 2 == 0 &&
           uint64_t(h.widthBytes) * 8 >= rowBits;
}

} // namespace

int WriteDDB(HBITMAP bmp, BinFile& file)
{
    if (!file.IsReady()) {
        GRULEN_REPORT("0");
        return 0;
    }
    tagDDBHeader h{kSignature, kMark, 0, 0, 0, 0, 1, 1, 0};
    if (bmp) {
        BITMAP bm{};
        if (!GetObject(bmp, sizeof bm, &bm) || !fits16(bm.bmWidth) || !fits16(bm.bmHeight) ||
            !fits16(bm.bmWidthBytes) || bm.bmPlanes > 0xFF || bm.bmBitsPixel > 0xFF) {
            GRULEN_REPORT("0");
            return 0;
        }
        h.width = uint16_t(bm.bmWidth);
        h.height = uint16_t(bm.bmHeight);
        h.widthBytes = uint16_t(bm.bmWidthBytes);
        h.planes = uint8_t(bm.bmPlanes);
        h.bitsPixel = uint8_t(bm.bmBitsPixel);
    }
    if (!file.bWrite(&h, sizeof h)) {
        GRULEN_REPORT("0");
        return 0;
    }
    const uint32_t size = uint32_t(h.height) * h.widthBytes;
    if (!bmp || size == 0)
        return 1;
    WorkBlock<unsigned char> bits(size);
    if (!bits.ok()) {
        GRULEN_REPORT("0");
        return 0;
    }
    if (GetBitmapBits(bmp, LONG(size), bits.get()) != LONG(size))
        return 0;
    return file.blWrite(bits.get(), size);
}

int WriteDDB(HBITMAP bmp, const char* path)
{
    if (!bmp || !path) {
        GRULEN_REPORT("0");
        return 0;
    }
    common::FileReplacement replacement(nativePath(path));
    if (replacement.error() != 0) {
        GrulenObject::SetError(replacementStartError(replacement.error()));
        GRULEN_REPORT("0");
        return 0;
    }
    BinFile file;
    if (!file.Adopt(replacement.reopen(), OP_WRITE)) {
        GRULEN_REPORT("0");
        return 0;
    }
    const int written = WriteDDB(bmp, file);
    const int closed = file.Close();
    if (!written || !closed || replacement.commit() != 0) {
        if (written) // the last bytes did not reach the disk, or the rename failed
            GrulenObject::SetError(ER_WRITE);
        return 0;
    }
    return 1;
}

HBITMAP ReadDDB(BinFile& file)
{
    if (!file.IsReady())
        return nullptr;
    const int32_t at = file.Tell(), length = file.FileLength();
    tagDDBHeader h;
    if (!file.bRead(&h, sizeof h))
        return nullptr;
    const uint32_t size = uint32_t(h.height) * h.widthBytes;
    if (h.signature != kSignature || !plausible(h) || at < 0 || length < 0 ||
        uint64_t(at) + sizeof h + size > uint64_t(length)) {
        file.SetErr(ER_STRUCTURE);
        return nullptr;
    }
    WorkBlock<unsigned char> bits(size);
    if (!bits.ok() || !file.blRead(bits.get(), size))
        return nullptr;
    const BITMAP bm{0, h.width, h.height, h.widthBytes, h.planes, h.bitsPixel, bits.get()};
    return CreateBitmapIndirect(&bm);
}

HBITMAP ReadDDB(const char* path)
{
    BinFile file(path, OP_READ);
    return ReadDDB(file);
}
