#pragma once
// Which packed row paths run.
//
// Three modules read a flag set once while the library loads, from
// CpuHasMmx, and never changed: the pixel operations, the rectangle
// morphology and the window sums of the binarization. The other packed paths
// ask the processor on every call. Every packed path has a plain twin that
// writes the same bytes.
//
// ForcePlainPaths turns every packed path off while it lives, so that a test
// runs both twins of a routine in one process. The library itself never
// uses it.

enum class PackedModule { kPixelOp, kRectMorphology, kWindowSums };

// The module's load-time flag, unless plain paths are forced.
bool PackedRows(PackedModule module);

// CpuHasMmx, unless plain paths are forced.
bool PackedRowsNow();

class ForcePlainPaths {
public:
    ForcePlainPaths();
    ~ForcePlainPaths();
    ForcePlainPaths(const ForcePlainPaths&) = delete;
    ForcePlainPaths& operator=(const ForcePlainPaths&) = delete;
};
