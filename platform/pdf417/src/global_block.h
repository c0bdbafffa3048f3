#pragma once
// The bitmap's home: one movable global memory block of platform/win, locked,
// so that the caller can take the handle back from the pointer and free it
// like every other DIB of the engine.

#include <cstddef>
#include <cstdint>

namespace pdf417 {

// A locked, zero-filled block of at least bytes bytes, or null.
uint8_t* AllocateLockedBlock(size_t bytes);

} // namespace pdf417
