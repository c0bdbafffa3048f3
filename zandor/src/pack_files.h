#pragma once
// What each file of a pack is: the main file holds the 2048-byte pack header
// and nothing else, $10 the bytes of the text heap, and every other one is a
// record file of a fixed record size.

#include <cstdint>

#include "write_guard.h"

namespace zandor {

constexpr int kMainHeaderSize = 2048;
// The format version in the main header of every pack.
constexpr uint32_t kFormatVersion = 1;
constexpr int kTextDataId = RecordFileId(10);

// The record size of pack file `id`; 0 for the main file and the text data.
constexpr int RecordSizeOf(int id)
{
    constexpr int sizes[kPackFileCount] = {0, 2048, 2048, 2048, 1024, 512, 128, 128, 48, 128, 8, 0, 32, 64};
    return id >= 0 && id < kPackFileCount ? sizes[id] : 0;
}

// The files an open makes again when they are missing: $00 empty, $11 and
// $12 from the pages' images and values.
constexpr bool MayBeMissing(int id)
{
    return id == RecordFileId(0) || id == RecordFileId(11) || id == RecordFileId(12);
}

} // namespace zandor
