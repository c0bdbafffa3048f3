/*
 * Chooses between plain, SSE2 and AVX2 rows by combining what the processor reports with one
 * shared limit. The limit is read on every query, so a LimitPackedPaths object takes effect at
 * once, even for modules whose flag was fixed at load. Its destructor restores the value it saved,
 * so nested objects must end in reverse order.
 */
#include "analysis/packed_paths.h"

#include <common/cpu_features.h>

#include <algorithm>

namespace {

using common::CpuHasAvx2;
using common::CpuHasMmx;

// Static initialisers: set before any export can run.
const bool kPixelOpFlag = CpuHasMmx();
const bool kRectMorphologyFlag = CpuHasMmx();
const bool kWindowSumsFlag = CpuHasMmx();

// The limit of LimitPackedPaths; one caller at a time, as everywhere in the
// library.
PackedTier limit = PackedTier::kAvx2;

bool Flag(PackedModule module)
{
    switch (module) {
    case PackedModule::kPixelOp:
        return kPixelOpFlag;
    case PackedModule::kRectMorphology:
        return kRectMorphologyFlag;
    case PackedModule::kWindowSums:
        return kWindowSumsFlag;
    }
    return false;
}

} // namespace

bool PackedRows(PackedModule module)
{
    return limit != PackedTier::kPlain && Flag(module);
}

bool PackedRowsNow()
{
    return limit != PackedTier::kPlain && CpuHasMmx();
}

PackedTier PackedTierNow()
{
    return std::min(limit, ProcessorTier());
}

PackedTier ProcessorTier()
{
    if (!CpuHasMmx())
        return PackedTier::kPlain;
    return CpuHasAvx2() ? PackedTier::kAvx2 : PackedTier::kSse2;
}

LimitPackedPaths::LimitPackedPaths(PackedTier widest) : previous_(limit)
{
    // Taking the minimum lets a nested limit only narrow: kSse2 asked for inside kPlain stays
    // kPlain.
    limit = std::min(limit, widest);
}

LimitPackedPaths::~LimitPackedPaths()
{
    limit = previous_;
}
