// The packed difference rows and sums: saturating byte arithmetic and sums
// of absolute byte differences, 16 bytes a step and then one group of 8, the
// rest by the formula. Equal to DifferRowPacked value for value; a sum makes
// its vectors once for all its rows.

#include "analysis/byte_math.h"
#include "analysis/zone_differ.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>

namespace {

// The offsets of 16 bytes starting at a row byte of phase p = i % 3, as
// saturating additions and subtractions. A 16-byte step moves the phase by
// one.
struct OffsetVectors {
    __m128i add[3];
    __m128i sub[3];

    explicit OffsetVectors(const DifferOffsets& offsets)
    {
        if (offsets.c[0] == offsets.c[1] && offsets.c[1] == offsets.c[2]) { // grey: every phase alike
            add[0] = add[1] = add[2] = _mm_set1_epi8(static_cast<char>(ClampByte(offsets.c[0])));
            sub[0] = sub[1] = sub[2] = _mm_set1_epi8(static_cast<char>(ClampByte(-offsets.c[0])));
            return;
        }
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

// What a row of `bytes` bytes needs, made once for all the rows of a sum.
struct RowSetup {
    OffsetVectors vectors;
    __m128i threshold;
    int th;
    int grouped;              // bytes in whole steps of 16 and 8
    DifferOffsets tailOffsets; // of the bytes after them, by the formula
    bool bare;                // no offset, no threshold, absolute: the byte differences themselves

    RowSetup(const DifferOffsets& offsets, int d, bool oneSided, int bytes)
        : vectors(offsets), threshold(_mm_set1_epi8(static_cast<char>(ClampByte(d)))), th(ClampByte(d)),
          grouped(bytes / 8 * 8),
          tailOffsets{{offsets.c[grouped % 3], offsets.c[(grouped + 1) % 3], offsets.c[(grouped + 2) % 3]}},
          bare(!oneSided && th == 0 && offsets.c[0] == 0 && offsets.c[1] == 0 && offsets.c[2] == 0)
    {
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

// One row: 16 bytes a step, then one group of 8, the rest by the formula.
// Bare rows sum the absolute byte differences straight away.
template <bool OneSided, bool Bare>
inline int64_t PackedRow(const uint8_t* test, const uint8_t* reference, int bytes, const RowSetup& setup)
{
    const OffsetVectors& v = setup.vectors;
    const __m128i zero = _mm_setzero_si128();
    // The sums of the 16 bytes at byte i, of phase p.
    const auto step = [&](int i, int phase) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(test + i));
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(reference + i));
        if constexpr (Bare)
            return _mm_sad_epu8(t, e);
        else
            return _mm_sad_epu8(Clipped<OneSided>(t, e, v.add[phase], v.sub[phase], setup.threshold), zero);
    };
    __m128i sums = zero;
    int i = 0;
    // Three steps of 16 bytes bring the phase back to where it started.
    for (; i + 48 <= bytes; i += 48)
        sums = _mm_add_epi64(sums, _mm_add_epi64(step(i, 0), _mm_add_epi64(step(i + 16, 1), step(i + 32, 2))));
    int phase = 0;
    for (; i + 16 <= bytes; i += 16, ++phase)
        sums = _mm_add_epi64(sums, step(i, phase));
    if (i < setup.grouped) {
        // The upper eight lanes hold zero bytes and zero offsets: differences of 0.
        const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(test + i));
        const __m128i e = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(reference + i));
        if constexpr (Bare) {
            sums = _mm_add_epi64(sums, _mm_sad_epu8(t, e));
        } else {
            const __m128i low = _mm_set_epi64x(0, -1);
            const __m128i add = _mm_and_si128(v.add[phase], low), sub = _mm_and_si128(v.sub[phase], low);
            sums = _mm_add_epi64(sums, _mm_sad_epu8(Clipped<OneSided>(t, e, add, sub, setup.threshold), zero));
        }
        i += 8;
    }
    int64_t sum = Lanes(sums);
    // The bytes after the last whole group of eight, by the formula.
    if (i < bytes)
        sum += DifferRowFormula(test + i, reference + i, bytes - i, setup.tailOffsets, setup.th, OneSided);
    return sum;
}

template <bool OneSided, bool Bare>
int64_t PackedSum(const uint8_t* testRow0, int testStep, const uint8_t* referenceRow0, int referenceStep, int bytes,
                  int rows, int64_t limit, const RowSetup& setup)
{
    return SumOfRows(testRow0, testStep, referenceRow0, referenceStep, rows, limit,
                     [&](const uint8_t* t, const uint8_t* e) { return PackedRow<OneSided, Bare>(t, e, bytes, setup); });
}

} // namespace

int64_t DifferRowSse2(const uint8_t* test, const uint8_t* reference, int bytes, const DifferOffsets& offsets, int d,
                      bool oneSided)
{
    const RowSetup setup(offsets, d, oneSided, bytes);
    if (setup.bare)
        return PackedRow<false, true>(test, reference, bytes, setup);
    return oneSided ? PackedRow<true, false>(test, reference, bytes, setup)
                    : PackedRow<false, false>(test, reference, bytes, setup);
}

int64_t DifferSumSse2(const uint8_t* testRow0, int testStep, const uint8_t* referenceRow0, int referenceStep,
                      int bytes, int rows, int64_t limit, const DifferOffsets& offsets, int d, bool oneSided)
{
    const RowSetup setup(offsets, d, oneSided, bytes);
    const auto sum = oneSided ? PackedSum<true, false> : setup.bare ? PackedSum<false, true> : PackedSum<false, false>;
    return sum(testRow0, testStep, referenceRow0, referenceStep, bytes, rows, limit, setup);
}

#else

int64_t DifferRowSse2(const uint8_t* test, const uint8_t* reference, int bytes, const DifferOffsets& offsets, int d,
                      bool oneSided)
{
    return DifferRowFormula(test, reference, bytes, offsets, d, oneSided);
}

int64_t DifferSumSse2(const uint8_t* testRow0, int testStep, const uint8_t* referenceRow0, int referenceStep,
                      int bytes, int rows, int64_t limit, const DifferOffsets& offsets, int d, bool oneSided)
{
    return DifferSumFormula(testRow0, testStep, referenceRow0, referenceStep, bytes, rows, limit, offsets, d,
                            oneSided);
}

#endif
