// Bare placement sums, sixteen placements a step: the reference row is cut
// into groups of four bytes, and one multiple sum of absolute differences
// gives a group's differences at eight neighbouring placements in each half
// of a register. The test row is copied into a buffer with room after it,
// so that the last step reads no byte outside the bitmap.

#include "analysis/zone_match_bare.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

template <typename U>
std::unique_ptr<U[]> Scratch(size_t count)
{
    return std::unique_ptr<U[]>(new (std::nothrow) U[count]());
}

constexpr int kStep = 16;    // placements a step
constexpr int kRowRoom = 48; // bytes read past the test row by the last step, rounded up

} // namespace

bool BareMatchFits(int we, int he)
{
    // A row sum is at most 255 we; a total 255 we he.
    return we >= 1 && we <= 256 && he >= 1 && int64_t{we} * he * 255 <= INT32_MAX;
}

#if defined(__SSE2__) && defined(__x86_64__)

namespace {

// Row sums of the placements of one step at x, the reference row's whole
// groups of four bytes.
__attribute__((target("avx2"))) __m256i GroupSums(const uint8_t* row, const uint8_t* reference, int groups, int x)
{
    __m256i sums = _mm256_setzero_si256();
    for (int g = 0; g < groups; ++g) {
        int32_t four;
        std::memcpy(&four, reference + 4 * g, 4);
        const uint8_t* at = row + x + 4 * g;
        const __m256i bytes =
            _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 8)), 1);
        sums = _mm256_add_epi16(sums, _mm256_mpsadbw_epu8(bytes, _mm256_set1_epi32(four), 0));
    }
    return sums;
}

// Adds each live placement's row sum to its total; a total above the limit
// (when it is not negative) stops its placement. Whether any still runs.
__attribute__((target("avx2"))) bool AddRowSums(int32_t* totals, int32_t* live, const uint16_t* sums, int count,
                                                int64_t limit)
{
    const __m256i bound = _mm256_set1_epi32(static_cast<int32_t>(std::min<int64_t>(limit, INT32_MAX)));
    __m256i any = _mm256_setzero_si256();
    for (int x = 0; x < count; x += 8) {
        const __m256i add = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + x)));
        __m256i running = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(live + x));
        const __m256i total = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(totals + x)),
                                               _mm256_and_si256(add, running));
        if (limit >= 0)
            running = _mm256_andnot_si256(_mm256_cmpgt_epi32(total, bound), running);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(totals + x), total);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(live + x), running);
        any = _mm256_or_si256(any, running);
    }
    return !_mm256_testz_si256(any, any);
}

} // namespace

__attribute__((target("avx2"))) bool GreyBareMatchRowAvx2(int64_t* out, const uint8_t* testRow0, int testStep,
                                                           int testWidth, const uint8_t* referenceRow0,
                                                           int referenceStep, int we, int he, int64_t limit)
{
    const int nx = testWidth - we + 1;
    const int count = (nx + kStep - 1) / kStep * kStep;
    const int groups = we / 4, tail = we % 4;
    const auto row = Scratch<uint8_t>(static_cast<size_t>(testWidth) + kRowRoom);
    const auto sums = Scratch<uint16_t>(static_cast<size_t>(count));
    const auto totals = Scratch<int32_t>(static_cast<size_t>(count));
    const auto live = Scratch<int32_t>(static_cast<size_t>(count));
    if (!row || !sums || !totals || !live)
        return false;
    std::fill_n(live.get(), nx, -1); // the placements past nx only fill the last step
    for (int i = 0; i < he; ++i) {
        std::memcpy(row.get(), testRow0 + static_cast<ptrdiff_t>(i) * testStep, static_cast<size_t>(testWidth));
        const uint8_t* reference = referenceRow0 + static_cast<ptrdiff_t>(i) * referenceStep;
        for (int x = 0; x < count; x += kStep)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums.get() + x),
                                GroupSums(row.get(), reference, groups, x));
        for (int k = 4 * groups; k < 4 * groups + tail; ++k) {
            const uint8_t* at = row.get() + k;
            const int e = reference[k];
            uint16_t* s = sums.get();
            for (int x = 0; x < count; ++x)
                s[x] = static_cast<uint16_t>(s[x] + std::abs(at[x] - e));
        }
        if (!AddRowSums(totals.get(), live.get(), sums.get(), count, limit))
            break;
    }
    std::copy_n(totals.get(), nx, out);
    return true;
}

#else

bool GreyBareMatchRowAvx2(int64_t*, const uint8_t*, int, int, const uint8_t*, int, int, int, int64_t)
{
    return false;
}

#endif
