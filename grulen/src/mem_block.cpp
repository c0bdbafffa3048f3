#include "grulen/mem_block.h"

#include <cstddef>
#include <cstring>

#include "grulen/assert_report.h"
#include "grulen/global_memory.h"

void* UshrinkMemBlock(void* p, uint32_t size)
{
    if (!GRULEN_ASSERT(p != NULL))
        return nullptr;
    return __grulenReallocPtr(p, size);
}

void* UcopyMemBlock(void* dst, const void* src, uint32_t n)
{
    if (n)
        std::memmove(dst, src, n);
    return dst;
}

namespace {

// The plain and the masked copy each get their own loop, unrolled because
// this runs once per pixel byte of a plane.
template <bool Masked>
void copyElements(unsigned char* dst, const unsigned char* src, uint32_t count, std::ptrdiff_t step,
                  unsigned char mask, bool ascending)
{
    const unsigned char keep = static_cast<unsigned char>(~mask);
    auto copyOne = [&](std::ptrdiff_t offset) {
        if constexpr (Masked)
            dst[offset] = static_cast<unsigned char>((dst[offset] & keep) | (src[offset] & mask));
        else
            dst[offset] = src[offset];
    };
    if (ascending) {
#pragma GCC unroll 16
        for (uint32_t k = 0; k < count; ++k)
            copyOne(std::ptrdiff_t(k) * step);
    } else {
#pragma GCC unroll 16
        for (uint32_t i = 0; i < count; ++i)
            copyOne(std::ptrdiff_t(count - 1 - i) * step);
    }
}

} // namespace

void UCopyBytesMasked(unsigned char* dst, const unsigned char* src, uint32_t count, short step, unsigned char mask)
{
    const bool dstOk = GRULEN_ASSERT(dst != NULL);
    const bool srcOk = GRULEN_ASSERT(src != NULL);
    const bool stepOk = GRULEN_ASSERT(step != 0);
    if (!dstOk || !srcOk || !stepOk || src == dst || count == 0 || mask == 0)
        return;
    // Walk away from the overlap: forwards when the source lies ahead of the
    // destination in the direction of travel, backwards otherwise.
    const auto s = reinterpret_cast<std::uintptr_t>(src);
    const auto d = reinterpret_cast<std::uintptr_t>(dst);
    const bool ascending = (s > d && step > 0) || (s < d && step < 0);
    if (mask == 0xFF)
        copyElements<false>(dst, src, count, step, mask, ascending);
    else
        copyElements<true>(dst, src, count, step, mask, ascending);
}
