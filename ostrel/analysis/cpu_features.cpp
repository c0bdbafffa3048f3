/*
 * Turns four CPUID words into yes-or-no answers about MMX and SSE2. Questions about this processor
 * use words read once and kept by ThisProcessor, then go through the same pure tests that a caller
 * can feed with words of its own. Those tests look only at what Reported lets through. Off x86 the
 * words stay zero, so both answers are false.
 */
#include "analysis/cpu_features.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

constexpr uint32_t kMmxBit = 1u << 23;         // leaf 1, EDX
constexpr uint32_t kSseBit = 1u << 25;         // leaf 1, EDX
constexpr uint32_t kSse2Bit = 1u << 26;        // leaf 1, EDX
constexpr uint32_t kExtendedMmxBit = 1u << 22; // leaf 0x80000001, EDX
constexpr uint32_t kExtendedFeatureLeaf = 0x80000001u;

// The words that count: those of leaves the processor reports.
CpuidWords Reported(const CpuidWords& words)
{
    CpuidWords seen;
    // Without leaf 1 the extended words are dropped as well, so both tests fail.
    if (words.highestBasicLeaf < 1)
        return seen;
    seen.highestBasicLeaf = words.highestBasicLeaf;
    seen.standardFeatures = words.standardFeatures;
    seen.highestExtendedLeaf = words.highestExtendedLeaf;
    if (words.highestExtendedLeaf >= kExtendedFeatureLeaf)
        seen.extendedFeatures = words.extendedFeatures;
    return seen;
}

CpuidWords ReadCpuid()
{
    CpuidWords words;
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(0, eax, ebx, ecx, edx);
    words.highestBasicLeaf = eax;
    // Each highest leaf is checked before a leaf in its range is asked for, since CPUID on an
    // unsupported leaf does not return feature bits.
    if (words.highestBasicLeaf < 1)
        return words;
    __cpuid(1, eax, ebx, ecx, edx);
    words.standardFeatures = edx;
    __cpuid(0x80000000u, eax, ebx, ecx, edx);
    words.highestExtendedLeaf = eax;
    if (words.highestExtendedLeaf >= kExtendedFeatureLeaf) {
        __cpuid(kExtendedFeatureLeaf, eax, ebx, ecx, edx);
        words.extendedFeatures = edx;
    }
#endif
    return words;
}

const CpuidWords& ThisProcessor()
{
    // Initialised on the first call only, even when several threads arrive together.
    static const CpuidWords words = ReadCpuid();
    return words;
}

} // namespace

bool MmxFromCpuid(const CpuidWords& words)
{
    const CpuidWords seen = Reported(words);
    if (!(seen.standardFeatures & kMmxBit))
        return false;
    return (seen.standardFeatures & kSseBit) || (seen.extendedFeatures & kExtendedMmxBit);
}

bool Sse2FromCpuid(const CpuidWords& words)
{
    return (Reported(words).standardFeatures & kSse2Bit) != 0;
}

bool CpuHasMmx()
{
    return MmxFromCpuid(ThisProcessor());
}

bool CpuHasSse2()
{
    return Sse2FromCpuid(ThisProcessor());
}
