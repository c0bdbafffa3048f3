#pragma once
// Shared objects whose memory outlives their loaders' wish to unload them.
//
// A library that links nodes of its own static storage into a caller's
// debug tree, or gives the address of one of its statics to another
// library to write through, leaves pointers into itself where it cannot
// take them back: the caller may have freed its tree by the time the
// library is unloaded, and touching it then would write into freed memory.
// Such a library is kept mapped instead, so that every pointer into it stays
// good for the life of the process.

#include "common_export.h"

namespace common {

// Keeps the shared object that holds `address` (code or data) mapped until
// the process ends: later dlclose calls on it still drop their handles and
// it stays where it is, its statics as they were. True when the object is
// held so; false for an address in no shared object, or in the program
// itself, which is never unloaded.
COMMON_EXPORT bool keepModuleMapped(const void* address);

} // namespace common
