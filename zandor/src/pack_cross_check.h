#pragma once
// What the files of a pack say of each other, checked before an open writes
// anything. A file cut at a record boundary, or taken from another pack, is
// whole by itself; only the other files tell that records are missing or
// not the ones they name: the main header's chains and counts, each chain's
// first and last records and the links between them, the counters of types
// and documents, and the record numbers that documents, pages, fields,
// values, images, links and frames hold.
//
// Records that no chain reaches are left alone: a pack whose writer failed
// half-way through an operation may hold some, and losing them loses
// nothing a caller can see.

#include <cstdint>
#include <string>

#include "pack_records.h"
#include "write_guard.h"

namespace zandor {

class PackPaths;
class PackView;

// The record files of a pack as the first checks found them: whole,
// with `count` records after a header of `headerSize` bytes. A file that is
// missing (only $00, $11 and $12 may be) has `present` false.
struct RecordFileShapes {
    bool present[kPackFileCount] = {};
    int64_t headerSize[kPackFileCount] = {};
    int64_t count[kPackFileCount] = {};
};

// The first disagreement between the files, as the line that reports it: it
// names the files on both sides, since either may be the one that is wrong.
// Empty when the files agree. $11 and $12 are looked at with `extended`,
// and only when present (a missing one is made again from the others).
std::string CrossCheckPack(PackView& view, const PackPaths& paths, const tagZandorPackHeader& header,
                           const RecordFileShapes& shapes, bool extended);

} // namespace zandor
