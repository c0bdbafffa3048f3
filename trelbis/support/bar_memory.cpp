/*
 * Passes the library's allocations to the standard services, refusing products that overflow and
 * putting the two sizes of a reallocation into their order.
 */
#include "support/bar_memory.h"

#include <baslo/baslo.h>

void* BarMalloc(size_t bytes) { return basloMalloc(bytes); }

void* BarMallocN(size_t count, size_t size)
{
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes))
        return nullptr;
    return basloMalloc(bytes);
}

void BarFree(void* block) { basloFree(block); }

void* BarRealloc(void* block, size_t oldSize, size_t newSize) { return basloRealloc(block, newSize, oldSize); }
