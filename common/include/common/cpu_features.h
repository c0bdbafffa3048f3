#pragma once
// The processor test behind every vector path of the engine. It lives here,
// header-only, because its two users may not share it any other way: the
// barcode library links only the bitmap library's exports, and the bitmap
// library reads common's headers but links none of its code.
//
// The MMX and SSE2 decisions are pure functions of four CPUID words, so that
// processors we do not have can be tried. AVX2 is the compiler's test, which
// also asks whether the system saves the wide registers. Each CpuHas... reads
// this processor once per library (it cannot change while the process runs);
// all are false off x86.

#include <cstdint>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace common {

// What CPUID reports, as the test reads it. A word of a leaf that the
// processor does not report is ignored whatever it holds.
struct CpuidWords {
    uint32_t highestBasicLeaf = 0;    // EAX of leaf 0
    uint32_t standardFeatures = 0;    // EDX of leaf 1
    uint32_t highestExtendedLeaf = 0; // EAX of leaf 0x80000000
    uint32_t extendedFeatures = 0;    // EDX of leaf 0x80000001
};

namespace cpuid {

inline constexpr uint32_t kMmxBit = 1u << 23;         // leaf 1, EDX
inline constexpr uint32_t kSseBit = 1u << 25;         // leaf 1, EDX
inline constexpr uint32_t kSse2Bit = 1u << 26;        // leaf 1, EDX
inline constexpr uint32_t kExtendedMmxBit = 1u << 22; // leaf 0x80000001, EDX
inline constexpr uint32_t kExtendedFeatureLeaf = 0x80000001u;

// The words that count: those of leaves the processor reports.
inline CpuidWords Reported(const CpuidWords& words)
{
    CpuidWords seen;
    if (words.highestBasicLeaf < 1)
        return seen;
    seen.highestBasicLeaf = words.highestBasicLeaf;
    seen.standardFeatures = words.standardFeatures;
    seen.highestExtendedLeaf = words.highestExtendedLeaf;
    if (words.highestExtendedLeaf >= kExtendedFeatureLeaf)
        seen.extendedFeatures = words.extendedFeatures;
    return seen;
}

inline CpuidWords Read()
{
    CpuidWords words;
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(0, eax, ebx, ecx, edx);
    words.highestBasicLeaf = eax;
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

inline const CpuidWords& ThisProcessor()
{
    static const CpuidWords words = Read();
    return words;
}

} // namespace cpuid

// MMX together with the byte minimum and maximum of the integer extensions:
// the MMX bit and either the SSE bit or the extended-MMX bit.
inline bool MmxFromCpuid(const CpuidWords& words)
{
    const CpuidWords seen = cpuid::Reported(words);
    if (!(seen.standardFeatures & cpuid::kMmxBit))
        return false;
    return (seen.standardFeatures & cpuid::kSseBit) || (seen.extendedFeatures & cpuid::kExtendedMmxBit);
}

// The SSE2 bit.
inline bool Sse2FromCpuid(const CpuidWords& words)
{
    return (cpuid::Reported(words).standardFeatures & cpuid::kSse2Bit) != 0;
}

inline bool CpuHasMmx()
{
    return MmxFromCpuid(cpuid::ThisProcessor());
}

inline bool CpuHasSse2()
{
    return Sse2FromCpuid(cpuid::ThisProcessor());
}

inline bool CpuHasAvx2()
{
#if defined(__i386__) || defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    return avx2;
#else
    return false;
#endif
}

} // namespace common
