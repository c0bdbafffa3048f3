#pragma once
// Which packed row paths run.
//
// Three modules read a flag set once while the library loads, from
// CpuHasMmx, and never changed: the pixel operations, the rectangle
// morphology and the window sums of the binarization. The other packed paths
// ask the processor on every call. Packed rows use SSE2, the x86-64
// baseline; a few routines also have AVX2 rows, taken when the processor
// reports AVX2. Every packed path has a plain twin that writes the same
// bytes.
//
// LimitPackedPaths lowers the widest tier while it lives, so that a test runs
// every twin of a routine in one process. The library itself never uses it.

enum class PackedModule { kPixelOp, kRectMorphology, kWindowSums };

enum class PackedTier { kPlain, kSse2, kAvx2 };

// The module's load-time flag, unless the tier is limited to plain.
bool PackedRows(PackedModule module);

// CpuHasMmx, unless the tier is limited to plain.
bool PackedRowsNow();

// For routines with AVX2 rows too: the widest tier to run now, the processor
// asked and the limit applied.
PackedTier PackedTierNow();

// The widest tier this processor has, whatever the limit.
PackedTier ProcessorTier();

class LimitPackedPaths {
public:
    explicit LimitPackedPaths(PackedTier widest);
    ~LimitPackedPaths();
    LimitPackedPaths(const LimitPackedPaths&) = delete;
    LimitPackedPaths& operator=(const LimitPackedPaths&) = delete;

private:
    PackedTier previous_;
};

class ForcePlainPaths : public LimitPackedPaths {
public:
    ForcePlainPaths() : LimitPackedPaths(PackedTier::kPlain) {}
};
