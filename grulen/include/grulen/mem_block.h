#pragma once
// Utilities over blocks of bytes.

#include <cstdint>

#include "grulen_export.h"

// Re-sizes a pointer-style global block (see global_memory.h); NULL when it
// cannot, the block then unchanged. A NULL p is reported.
GRULEN_EXPORT void* UshrinkMemBlock(void* p, uint32_t size);

// Copies n bytes and returns dst; overlapping areas are copied as a move.
GRULEN_EXPORT void* UcopyMemBlock(void* dst, const void* src, uint32_t n);

// Copies count bytes taken step bytes apart (step may be negative): element
// k of each area is the byte at k * step from its start. Only the bits set in
// mask come from the source (mask 0xFF copies whole bytes, 0 copies nothing).
// Overlapping areas are copied as a move. Serves pixel-plane copies.
GRULEN_EXPORT void UCopyBytesMasked(unsigned char* dst, const unsigned char* src, uint32_t count, short step,
                                    unsigned char mask);
