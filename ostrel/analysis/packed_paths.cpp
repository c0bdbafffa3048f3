#include "analysis/packed_paths.h"

#include "analysis/cpu_features.h"

namespace {

// Static initialisers: set before any export can run.
const bool kPixelOpFlag = CpuHasMmx();
const bool kRectMorphologyFlag = CpuHasMmx();
const bool kWindowSumsFlag = CpuHasMmx();

// Nesting count of ForcePlainPaths; one caller at a time, as everywhere in
// the library.
int plainForced = 0;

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
    return plainForced == 0 && Flag(module);
}

bool PackedRowsNow()
{
    return plainForced == 0 && CpuHasMmx();
}

ForcePlainPaths::ForcePlainPaths()
{
    ++plainForced;
}

ForcePlainPaths::~ForcePlainPaths()
{
    --plainForced;
}
