#pragma once
// Where FAllocator takes its blocks from. The library's global-memory calls
// by default; a test puts in a source that refuses, to reach the paths a
// full memory would take, and must put the default back.

#include <cstdint>

namespace grulen::detail {

struct BlockSource {
    void* (*alloc)(uint32_t size); // a locked block, or NULL
    int (*free)(void* p);          // 0 when freed
};

BlockSource& blockSource();

} // namespace grulen::detail
