// The packed difference row: saturating byte arithmetic and sums of absolute
// byte differences, 16 bytes a step and then one group of 8, the rest by the
// formula. Equal to DifferRowPacked value for value.

#include "analysis/byte_math.h"
#include "analysis/zone_differ.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>

namespace {

// The offsets of 16 bytes starting at a row byte of phase p = i % 3, as
// saturating additions and subtractions. A 16-byte step moves the phase by
// one; a row costs six short loads to set up.
struct OffsetVectors {
    __m128i add[3];
    __m128i sub[3];

    explicit OffsetVectors(const DifferOffsets& offsets)
    {
        uint8_t add18[18], sub18[18];
        for (int i = 0; i < 18; ++i) {
            add18[i] = static_cast<uint8_t>(ClampByte(offsets.c[i % 3]));
            sub18[i] = static_cast<uint8_t>(ClampByte(-offsets.c[i % 3]));
        }
        for (int p = 0; p < 3; ++p) {
            add[p] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add18 + p));
            sub[p] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub18 + p));
        }
    }
};

// The eight or sixteen clipped differences of one step, as bytes.
template <bool OneSided>
inline __m128i Clipped(__m128i t, __m128i e, __m128i add, __m128i sub, __m128i th)
{
    const __m128i s = _mm_subs_epu8(_mm_adds_epu8(t, add), sub);
    if constexpr (OneSided)
        return _mm_subs_epu8(s, _mm_adds_epu8(e, th));
    const __m128i diff = _mm_or_si128(_mm_subs_epu8(s, e), _mm_subs_epu8(e, s));
    return _mm_subs_epu8(diff, th);
}

inline int64_t Lanes(__m128i sums)
{
    return _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
}

template <bool OneSided>
int64_t PackedRow(const uint8_t* test, const uint8_t* reference, int bytes, const DifferOffsets& offsets, int th)
{
    const OffsetVectors vectors(offsets);
    const __m128i threshold = _mm_set1_epi8(static_cast<char>(th));
    const __m128i zero = _mm_setzero_si128();
    const auto step = [&](int i, int phase) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(test + i));
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(reference + i));
        return _mm_sad_epu8(Clipped<OneSided>(t, e, vectors.add[phase], vectors.sub[phase], threshold), zero);
    };
    __m128i sums = zero;
    int i = 0;
    // Three steps of 16 bytes bring the phase back to where it started.
    for (; i + 48 <= bytes; i += 48)
        sums = _mm_add_epi64(sums, _mm_add_epi64(step(i, 0), _mm_add_epi64(step(i + 16, 1), step(i + 32, 2))));
    int phase = 0;
    for (; i + 16 <= bytes; i += 16, ++phase)
        sums = _mm_add_epi64(sums, step(i, phase));
    if (i + 8 <= bytes) {
        // The upper eight lanes hold zero bytes and zero offsets: differences of 0.
        const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(test + i));
        const __m128i e = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(reference + i));
        const __m128i low = _mm_set_epi64x(0, -1);
        const __m128i add = _mm_and_si128(vectors.add[phase], low), sub = _mm_and_si128(vectors.sub[phase], low);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(Clipped<OneSided>(t, e, add, sub, threshold), zero));
        i += 8;
    }
    // The bytes after the last whole group of eight, by the formula.
    const DifferOffsets tailOffsets{{offsets.c[i % 3], offsets.c[(i + 1) % 3], offsets.c[(i + 2) % 3]}};
    return Lanes(sums) + DifferRowFormula(test + i, reference + i, bytes - i, tailOffsets, th, OneSided);
}

} // namespace

int64_t DifferRowSse2(const uint8_t* test, const uint8_t* reference, int bytes, const DifferOffsets& offsets, int d,
                      bool oneSided)
{
    const int th = ClampByte(d);
    return oneSided ? PackedRow<true>(test, reference, bytes, offsets, th)
                    : PackedRow<false>(test, reference, bytes, offsets, th);
}

#else

int64_t DifferRowSse2(const uint8_t* test, const uint8_t* reference, int bytes, const DifferOffsets& offsets, int d,
                      bool oneSided)
{
    return DifferRowFormula(test, reference, bytes, offsets, d, oneSided);
}

#endif
