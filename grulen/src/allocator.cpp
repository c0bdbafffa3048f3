#include "grulen/allocator.h"

#include "block_source.h"
#include "grulen/global_memory.h"
#include "grulen/grulen_object.h"

namespace grulen::detail {

BlockSource& blockSource()
{
    static BlockSource source{__grulenAllocPtr, __grulenFreePtr};
    return source;
}

} // namespace grulen::detail

using grulen::detail::blockSource;

FAllocator::~FAllocator() = default;

void* FAllocator::AllocPtr(uint32_t size)
{
    if (size == 0)
        return nullptr;
    void* p = blockSource().alloc(size);
    if (!p && SqueezeAndRetry())
        p = blockSource().alloc(size);
    if (!p)
        ReportAllocFailure();
    return p;
}

void FAllocator::FreePtr(void*& p)
{
    if (!p)
        return;
    blockSource().free(p);
    p = nullptr;
}

int FAllocator::SqueezeAndRetry()
{
    return 0;
}

void FAllocator::ReportAllocFailure()
{
    GrulenObject::SetError(ER_NOMEMORY);
}

FSizeGrower::~FSizeGrower() = default;

// The sums are taken in 32 bits on purpose: a capacity near the top of the
// range wraps, and the wrapped value is recognised as no growth.
uint32_t FSizeGrower::GrowSize(uint32_t current, uint32_t needed, uint32_t limit)
{
    if (current == 0)
        return needed;
    const uint32_t doubled = current * 2;
    const uint32_t added = current + needed;
    uint32_t grown = doubled > added ? doubled : added;
    if (limit != 0 && grown > current + limit)
        grown = current + limit;
    return grown > current ? grown : 0;
}
