// Memory of the engine's growable buffers and field values.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "baslo/baslo.h"

namespace {

// The callers keep sizes in 32 bits; a larger request is a miscount (a
// negative count turned unsigned, say), refused before it reaches the heap.
constexpr std::size_t kLargestBlock = INT32_MAX;

std::size_t blockLimit = kLargestBlock;

// malloc(0) and realloc(p, 0) may give NULL, which callers take for failure
// (and realloc(p, 0) frees p). Never ask for less than one byte.
std::size_t atLeastOne(std::size_t size)
{
    return size == 0 ? 1 : size;
}

} // namespace

extern "C" {

void* basloMalloc(size_t size)
{
    if (size > blockLimit)
        return nullptr;
    return std::malloc(atLeastOne(size));
}

// The old size is part of the callers' contract but realloc knows it
// already: it keeps min(old, new) leading bytes, and on failure leaves the
// old block alone, as callers rely on.
void* basloRealloc(void* block, size_t newSize, size_t /*oldSize*/)
{
    if (newSize > blockLimit)
        return nullptr;
    return std::realloc(block, atLeastOne(newSize));
}

size_t basloSetBlockLimit(size_t limit)
{
    std::size_t old = blockLimit;
    blockLimit = limit < kLargestBlock ? limit : kLargestBlock;
    return old;
}

void basloFree(void* block)
{
    std::free(block);
}

void* basloMemcpy(void* dest, const void* src, size_t size)
{
    if (size == 0)
        return dest;
    return std::memmove(dest, src, size);
}

} // extern "C"
