#pragma once
// The merge of one pack into another, a client of the exported calls.

#include <cstdint>

class ZandorPack;

namespace zandor {

// Merges `source` into `destination` in one commit of the destination
// (see ZandorAppend). 1/0.
int32_t MergePacks(ZandorPack* destination, ZandorPack* source);

} // namespace zandor
