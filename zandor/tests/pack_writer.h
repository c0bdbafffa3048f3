#pragma once
// The crash test's writer: carries out the model's operations on an open
// pack through the pack's own operations, each of them a commit that joins
// the caller's.

#include "pack_model.h"
#include "zandor_pack2.h"

namespace zandor_testing {

class PackWriter {
public:
    // `source`: the pack that merges take from.
    PackWriter(ZandorPack2& pack, ZandorPack* source = nullptr) : pack(pack), source(source) {}
    // false when an operation failed or gave another result than the model.
    bool Apply(const Op& op);

private:
    ZandorPack2& pack;
    ZandorPack* source;
};

} // namespace zandor_testing
