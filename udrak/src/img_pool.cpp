#include "img_pool.h"

#include <cstring>

#include "grulen/assert_report.h"

int ImgTypeBits(int type)
{
    switch (type) {
    case IMG_NONE: return 0;
    case IMG_BW: return 1;
    case IMG_4BIT: return 4;
    case IMG_6BIT: return 6;
    case IMG_GREY: return 8;
    case IMG_24BIT: return 24;
    default: GRULEN_REPORT("0"); return 0;
    }
}

ImgPool::ImgPool(IPoint* size, int bits, int align, void* external)
{
    Create(size, bits, align, external);
}

ImgPool::~ImgPool()
{
    ImgPool::Free();
}

int ImgPool::IsReady() const
{
    return Start != nullptr;
}

int ImgPool::Create(IPoint* size, int bits, int align, void* external)
{
    if (Start) {
        GRULEN_REPORT("Start == NULL");
        return 0;
    }
    if (!size) {
        GRULEN_REPORT("0");
        return 0;
    }
    if (size->x <= 0) {
        GRULEN_REPORT("img_size.x > 0");
        return 0;
    }
    if (size->y <= 0) {
        GRULEN_REPORT("img_size.y > 0");
        return 0;
    }
    uint32_t rowBytes = 0;
    switch (bits) {
    case 1: rowBytes = (uint32_t(size->x) + 7) >> 3; break;
    case 4: rowBytes = (uint32_t(size->x) + 1) >> 1; break;
    case 8: rowBytes = uint32_t(size->x); break;
    default: GRULEN_REPORT("0"); return 0;
    }
    switch (align) {
    case 0: break;
    case 1: rowBytes = (rowBytes + 1) & ~1u; break;
    case 2: rowBytes = (rowBytes + 3) & ~3u; break;
    default: GRULEN_REPORT("0"); return 0;
    }
    // The block's size must fit the allocator's 32-bit count whole.
    const uint64_t total = uint64_t(rowBytes) * uint64_t(size->y);
    if (total > UINT32_MAX) {
        GRULEN_REPORT("0");
        return 0;
    }
    bytesPerRow_ = rowBytes;
    rows_ = size->y;
    if (external) {
        Start = static_cast<uint8_t*>(external);
        owned_ = false;
    } else {
        Start = static_cast<uint8_t*>(AllocPtr(uint32_t(total)));
        owned_ = Start != nullptr;
    }
    return IsReady();
}

void ImgPool::Free()
{
    if (owned_) {
        void* block = Start;
        FreePtr(block);
    }
    Start = nullptr;
    owned_ = false;
    bytesPerRow_ = 0;
    rows_ = 0;
}

void ImgPool::Clear()
{
    if (Start)
        std::memset(Start, 0, size_t(bytesPerRow_) * size_t(rows_));
}
