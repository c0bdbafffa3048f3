// The packed difference row: saturating byte arithmetic and sums of absolute
// byte differences, 16 bytes a step and then one group of 8, the rest by the
// formula. Equal to DifferRowPacked value for value.

#include "analysis/byte_math.h"
#include "analysis/zone_differ.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>

namespace {

// Byte i of a row takes offset i % 3; a load at row byte i starts at
// pattern + i % 3, so 64 bytes cover every phase of a 16-byte step.
struct OffsetPattern {
    alignas(16) uint8_t add[64];
    alignas(16) uint8_t sub[64];

    explicit OffsetPattern(const DifferOffsets& offsets)
    {
        for (int i = 0; i < 64; ++i) {
            add[i] = static_cast<uint8_t>(ClampByte(offsets.c[i % 3]));
            sub[i] = static_cast<uint8_t>(ClampByte(-offsets.c[i % 3]));
        }
    }
};

// The eight or sixteen clipped differences of one step, as bytes.
inline __m128i Clipped(__m128i t, __m128i e, __m128i add, __m128i sub, __m128i th, bool oneSided)
{
    const __m128i s = _mm_subs_epu8(_mm_adds_epu8(t, add), sub);
    if (oneSided)
        return _mm_subs_epu8(s, _mm_adds_epu8(e, th));
    const __m128i diff = _mm_or_si128(_mm_subs_epu8(s, e), _mm_subs_epu8(e, s));
    return _mm_subs_epu8(diff, th);
}

inline int64_t Lanes(__m128i sums)
{
    return _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
}

} // namespace

int64_t DifferRowSse2(const uint8_t* test, const uint8_t* reference, int bytes, const DifferOffsets& offsets, int d,
                      bool oneSided)
{
    const OffsetPattern pattern(offsets);
    const int th = ClampByte(d);
    const __m128i threshold = _mm_set1_epi8(static_cast<char>(th));
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    int i = 0;
    for (; i + 16 <= bytes; i += 16) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(test + i));
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(reference + i));
        const __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern.add + i % 3));
        const __m128i sub = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern.sub + i % 3));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(Clipped(t, e, add, sub, threshold, oneSided), zero));
    }
    if (i + 8 <= bytes) {
        const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(test + i));
        const __m128i e = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(reference + i));
        const __m128i add = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pattern.add + i % 3));
        const __m128i sub = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pattern.sub + i % 3));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(Clipped(t, e, add, sub, threshold, oneSided), zero));
        i += 8;
    }
    // The bytes after the last whole group of eight, by the formula.
    const DifferOffsets tailOffsets{{offsets.c[i % 3], offsets.c[(i + 1) % 3], offsets.c[(i + 2) % 3]}};
    return Lanes(sums) + DifferRowFormula(test + i, reference + i, bytes - i, tailOffsets, th, oneSided);
}

#else

int64_t DifferRowSse2(const uint8_t* test, const uint8_t* reference, int bytes, const DifferOffsets& offsets, int d,
                      bool oneSided)
{
    return DifferRowFormula(test, reference, bytes, offsets, d, oneSided);
}

#endif
