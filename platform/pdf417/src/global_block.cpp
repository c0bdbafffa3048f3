#include "global_block.h"

#include "win/global_memory.h"

namespace pdf417 {

uint8_t* AllocateLockedBlock(size_t bytes)
{
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    if (!block)
        return nullptr;
    void* data = GlobalLock(block);
    if (!data) {
        GlobalFree(block);
        return nullptr;
    }
    return static_cast<uint8_t*>(data);
}

} // namespace pdf417
