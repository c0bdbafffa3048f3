#include "win/global_memory.h"

#include <sys/sysinfo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

// The Windows calls take 32-bit sizes; anything larger is refused outright
// rather than handed to the allocator.
constexpr SIZE_T kLargestBlock = 0xFFFFFFFFu;

struct Block {
    void* data = nullptr; // nullptr: a discarded movable block
    SIZE_T size = 0;
    UINT locks = 0;
    bool moveable = false;
};

// Every live block, by handle, and the way back from a block's first byte to
// its handle. Movable handles are odd tokens that are never reused; the
// allocator's addresses are at least 8-aligned, so the two cannot meet.
class Registry {
public:
    std::mutex mutex;

    Block* find(HGLOBAL handle)
    {
        const auto it = blocks_.find(key(handle));
        return it == blocks_.end() ? nullptr : &it->second;
    }

    HGLOBAL handleOf(const void* data) const
    {
        const auto it = byData_.find(data);
        return it == byData_.end() ? nullptr : handle(it->second);
    }

    HGLOBAL add(const Block& block)
    {
        const uintptr_t k = block.moveable ? nextToken() : reinterpret_cast<uintptr_t>(block.data);
        blocks_[k] = block;
        if (block.data)
            byData_[block.data] = k;
        return handle(k);
    }

    void remove(HGLOBAL h)
    {
        const auto it = blocks_.find(key(h));
        if (it->second.data)
            byData_.erase(it->second.data);
        blocks_.erase(it);
    }

    // Records that the block of handle h now lives at data; returns its handle,
    // which for a fixed block is the new address.
    HGLOBAL moveTo(HGLOBAL h, void* data, SIZE_T size)
    {
        Block block = *find(h);
        remove(h);
        block.data = data;
        block.size = size;
        if (!block.moveable)
            return add(block);
        blocks_[key(h)] = block;
        if (data)
            byData_[data] = key(h);
        return h;
    }

private:
    static uintptr_t key(HGLOBAL h) { return reinterpret_cast<uintptr_t>(h); }
    static HGLOBAL handle(uintptr_t k) { return reinterpret_cast<HGLOBAL>(k); }
    uintptr_t nextToken()
    {
        token_ += 2;
        return token_;
    }

    std::unordered_map<uintptr_t, Block> blocks_;
    std::unordered_map<const void*, uintptr_t> byData_;
    uintptr_t token_ = 1;
};

// Never destroyed: other libraries may free blocks from their own static
// destructors, after this library's would have run.
Registry& registry()
{
    static Registry* instance = new Registry;
    return *instance;
}

void* allocateBytes(SIZE_T bytes, bool zero)
{
    const SIZE_T n = bytes ? bytes : 1;
    return zero ? std::calloc(n, 1) : std::malloc(n);
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (bytes > kLargestBlock)
        return nullptr;
    Block block;
    block.moveable = (flags & GMEM_MOVEABLE) != 0;
    if (bytes > 0 || !block.moveable) {
        block.data = allocateBytes(bytes, (flags & GMEM_ZEROINIT) != 0);
        if (!block.data)
            return nullptr;
        block.size = bytes;
    }
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    return r.add(block);
}

LPVOID GlobalLock(HGLOBAL handle)
{
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    Block* block = r.find(handle);
    if (!block || !block->data)
        return nullptr;
    if (block->moveable && block->locks < UINT{0xFFFFFFFF})
        ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    Block* block = r.find(handle);
    if (!block)
        return FALSE;
    if (!block->moveable)
        return TRUE;
    if (block->locks == 0)
        return FALSE;
    --block->locks;
    return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalHandle(LPCVOID data)
{
    if (!data)
        return nullptr;
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    return r.handleOf(data);
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags)
{
    if ((flags & GMEM_MODIFY) || bytes > kLargestBlock)
        return nullptr;
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    Block* block = r.find(handle);
    if (!block)
        return nullptr;

    if (block->moveable && bytes == 0) {
        if (block->locks > 0)
            return nullptr;
        std::free(block->data);
        return r.moveTo(handle, nullptr, 0);
    }

    // A block that callers may hold a pointer into stays where it is unless
    // they said it may move.
    const bool mayMove = (flags & GMEM_MOVEABLE) || (block->moveable && block->locks == 0);
    if (!mayMove) {
        if (!block->data || bytes > block->size)
            return nullptr;
        block->size = bytes;
        return handle;
    }

    const SIZE_T oldSize = block->size;
    void* data = std::realloc(block->data, bytes ? bytes : 1);
    if (!data)
        return nullptr;
    if ((flags & GMEM_ZEROINIT) && bytes > oldSize)
        std::memset(static_cast<char*>(data) + oldSize, 0, bytes - oldSize);
    return r.moveTo(handle, data, bytes);
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    const Block* block = r.find(handle);
    return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    if (!handle)
        return nullptr;
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    Block* block = r.find(handle);
    if (!block)
        return handle;
    std::free(block->data);
    r.remove(handle);
    return nullptr;
}

UINT GlobalFlags(HGLOBAL handle)
{
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    const Block* block = r.find(handle);
    if (!block)
        return GMEM_INVALID_HANDLE;
    UINT flags = block->locks < GMEM_LOCKCOUNT ? block->locks : GMEM_LOCKCOUNT;
    if (block->moveable && !block->data)
        flags |= GMEM_DISCARDED;
    return flags;
}

void GlobalMemoryStatus(MEMORYSTATUS* status)
{
    if (!status)
        return;
    struct sysinfo info {};
    sysinfo(&info);
    const SIZE_T unit = info.mem_unit ? info.mem_unit : 1;
    *status = {};
    status->dwLength = sizeof(MEMORYSTATUS);
    status->dwTotalPhys = info.totalram * unit;
    status->dwAvailPhys = (info.freeram + info.bufferram) * unit;
    status->dwTotalPageFile = (info.totalram + info.totalswap) * unit;
    status->dwAvailPageFile = (info.freeram + info.bufferram + info.freeswap) * unit;
    status->dwTotalVirtual = SIZE_T{1} << 47;
    status->dwAvailVirtual = status->dwTotalVirtual;
    if (status->dwTotalPhys > 0)
        status->dwMemoryLoad =
            static_cast<DWORD>(100 - (status->dwAvailPhys * 100) / status->dwTotalPhys);
}
