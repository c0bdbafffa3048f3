#pragma once
// The library's process-wide settings and its last error.

#include <cstdint>

#include "grulen/mem_pool.h"

namespace nimbet {

// Keeps code as the last error; a failing operation returns 0 through it.
int fail(int16_t code);
int16_t lastError();

// The transfer-buffer size of files opened from now on.
uint32_t& transferBufferSize();

// Gives pool a block of size bytes; false, with no block, for size 0 or when
// the allocation fails. The allocator's ER_NOMEMORY on the base library's
// shared code is taken here: the caller answers for the failure itself, and
// no library object must later report it as a failure nobody handled.
bool takeBlock(MemPool& pool, uint32_t size);

} // namespace nimbet
