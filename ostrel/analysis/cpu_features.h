#pragma once
// The processor test behind every packed path of the library.
//
// The decision is a pure function of four CPUID words, so that processors we
// do not have can be tried; CpuHasMmx and CpuHasSse2 read the words of this
// processor once (they cannot change while the process runs).

#include <cstdint>

// What CPUID reports, as the test reads it. A word of a leaf that the
// processor does not report is ignored whatever it holds.
struct CpuidWords {
    uint32_t highestBasicLeaf = 0;    // EAX of leaf 0
    uint32_t standardFeatures = 0;    // EDX of leaf 1
    uint32_t highestExtendedLeaf = 0; // EAX of leaf 0x80000000
    uint32_t extendedFeatures = 0;    // EDX of leaf 0x80000001
};

// MMX together with the byte minimum and maximum of the integer extensions:
// the MMX bit and either the SSE bit or the extended-MMX bit.
bool MmxFromCpuid(const CpuidWords& words);
// The SSE2 bit.
bool Sse2FromCpuid(const CpuidWords& words);

// This processor; false off x86.
bool CpuHasMmx();
bool CpuHasSse2();
