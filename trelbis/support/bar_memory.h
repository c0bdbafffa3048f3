#pragma once
// The library's memory routines over the standard services.

#include <cstddef>

void* BarMalloc(size_t bytes);

// count x size bytes; nullptr when the product overflows.
void* BarMallocN(size_t count, size_t size);

// nullptr is accepted.
void BarFree(void* block);

// Note the order: old size, then new size (the standard services take them
// the other way round).
void* BarRealloc(void* block, size_t oldSize, size_t newSize);
