#include "grulen/global_memory.h"

#include <algorithm>

HGLOBAL __grulenAlloc(uint32_t size)
{
    return GlobalAlloc(GMEM_MOVEABLE, size);
}

HGLOBAL __grulenCalloc(uint32_t n, uint32_t size)
{
    const uint64_t bytes = uint64_t(n) * size;
    if (bytes > UINT32_MAX)
        return nullptr;
    return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(bytes));
}

HGLOBAL __grulenRealloc(HGLOBAL block, uint32_t size)
{
    return GlobalReAlloc(block, size, GMEM_MOVEABLE);
}

void* __grulenLock(HGLOBAL block)
{
    return GlobalLock(block);
}

int __grulenUnlock(HGLOBAL block)
{
    return GlobalUnlock(block);
}

HGLOBAL __grulenFree(HGLOBAL block)
{
    return GlobalFree(block);
}

namespace {

// A block that cannot be locked (one of 0 bytes has no memory) is of no use
// to a pointer-style caller and would be lost: give it back.
void* lockOrFree(HGLOBAL block)
{
    if (!block)
        return nullptr;
    void* p = GlobalLock(block);
    if (!p)
        GlobalFree(block);
    return p;
}

} // namespace

void* __grulenAllocPtr(uint32_t size)
{
    return lockOrFree(__grulenAlloc(size));
}

void* __grulenCallocPtr(uint32_t n, uint32_t size)
{
    return lockOrFree(__grulenCalloc(n, size));
}

void* __grulenReallocPtr(void* p, uint32_t size)
{
    // Size 0 would discard the block and leave the caller's pointer dangling
    // behind a NULL that promises the old block is intact.
    HGLOBAL block = GlobalHandle(p);
    if (!block || size == 0)
        return nullptr;
    GlobalUnlock(block);
    HGLOBAL resized = GlobalReAlloc(block, size, GMEM_MOVEABLE);
    if (!resized) {
        // Lock the old block again: the caller still holds its pointer.
        GlobalLock(block);
        return nullptr;
    }
    return GlobalLock(resized);
}

int __grulenUnlockPtr(void* p)
{
    return GlobalUnlock(GlobalHandle(p));
}

int __grulenFreePtr(void* p)
{
    HGLOBAL block = GlobalHandle(p);
    if (!block)
        return 1;
    GlobalUnlock(block);
    return GlobalFree(block) == nullptr ? 0 : 1;
}

uint32_t __grulenFreeMemSize()
{
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    return uint32_t(std::min<SIZE_T>(status.dwAvailPageFile, UINT32_MAX));
}

HGLOBAL __grulenGlobalAlloc(uint32_t size)
{
    return __grulenAlloc(size);
}

void* __grulenGlobalLock(HGLOBAL block)
{
    return __grulenLock(block);
}

HGLOBAL __grulenGlobalFree(HGLOBAL block)
{
    return __grulenFree(block);
}

int __grulenGlobalUnlock(HGLOBAL block)
{
    return __grulenUnlock(block);
}

uint32_t __grulenGlobalFreeMemSize()
{
    return __grulenFreeMemSize();
}

void STATUS() {}
