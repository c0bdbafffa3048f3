// Threshold and weighted grey. The packed paths use SSE2, or AVX2 where the
// processor has it: the threshold compares 32 pixels a step and gathers
// their bits with a byte mask; the weighted grey splits colour pixels into
// their channels and sums 16-bit products in 32 bits. Each finishes its row
// with the plain rule.

#include "core/threshold.h"

#include "analysis/byte_math.h"
#include "analysis/packed_paths.h"
#include "analysis/packed_channels.h"
#include "core/row_order.h"

#include <cstring>

namespace {

// ---- threshold ----------------------------------------------------------------

// Clears the bits of pixels first..width-1 that are black by the plain rule.
void ThresholdPixels(uint8_t* target, const uint8_t* source, int first, int width, int level, bool invert)
{
    for (int x = first; x < width; ++x)
        if ((source[x] < level) != invert)
            BitClear(target, x);
}

#if defined(__SSE2__)
// v >= level exactly when the top bit of v + (128 - level) is set for levels
// up to 128, or of v - (level - 128) above, both saturating: one byte
// operation a pixel, and the byte mask reads the answer.
struct LevelShift {
    explicit LevelShift(uint8_t level)
        : add(static_cast<char>(level <= 128 ? 128 - level : 0)),
          subtract(static_cast<char>(level > 128 ? level - 128 : 0))
    {
    }
    char add;
    char subtract;
};

// The 16 bytes of `v` with each half of 8 reversed: the byte mask of the
// result then holds the leftmost pixel of each group of 8 in its high bit.
__m128i ReverseHalves(__m128i v)
{
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

// The bits of 16 pixels, set at or above the level, as two target bytes.
uint32_t AtOrAbove16(const uint8_t* source, __m128i add, __m128i subtract)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i shifted = _mm_subs_epu8(_mm_adds_epu8(v, add), subtract);
    return static_cast<uint32_t>(_mm_movemask_epi8(ReverseHalves(shifted)));
}

// Whole blocks of 32 pixels, 4 target bytes each (none at level 0); the
// number of pixels done.
int ThresholdBlocks(uint8_t* target, const uint8_t* source, int width, uint8_t level, bool invert)
{
    const int blocks = level == 0 ? 0 : width / 32;
    const LevelShift shift(level);
    const __m128i add = _mm_set1_epi8(shift.add), subtract = _mm_set1_epi8(shift.subtract);
    for (int k = 0; k < blocks; ++k) {
        const uint8_t* from = source + 32 * k;
        uint32_t bits = AtOrAbove16(from, add, subtract) | AtOrAbove16(from + 16, add, subtract) << 16;
        if (invert)
            bits = ~bits;
        std::memcpy(target + 4 * k, &bits, 4); // little-endian: pixel 0 lands in byte 0
    }
    return 32 * blocks;
}

// The same blocks, a block a step, the groups of 8 reversed by a shuffle.
__attribute__((target("avx2"))) int ThresholdBlocksAvx2(uint8_t* target, const uint8_t* source, int width,
                                                        uint8_t level, bool invert)
{
    const int blocks = level == 0 ? 0 : width / 32;
    const LevelShift shift(level);
    const __m256i add = _mm256_set1_epi8(shift.add), subtract = _mm256_set1_epi8(shift.subtract);
    const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3,
                                             2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    for (int k = 0; k < blocks; ++k) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 32 * k));
        const __m256i shifted = _mm256_subs_epu8(_mm256_adds_epu8(v, add), subtract);
        uint32_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_shuffle_epi8(shifted, reverse)));
        if (invert)
            bits = ~bits;
        std::memcpy(target + 4 * k, &bits, 4);
    }
    return 32 * blocks;
}
#endif

void ThresholdRow(uint8_t* target, const uint8_t* source, int width, uint8_t level, bool invert, PackedTier tier)
{
    const int bytes = (width + 7) / 8;
    int done = 0;
#if defined(__SSE2__)
    if (tier == PackedTier::kAvx2)
        done = ThresholdBlocksAvx2(target, source, width, level, invert);
    else if (tier == PackedTier::kSse2)
        done = ThresholdBlocks(target, source, width, level, invert);
#else
    (void)tier;
#endif
    std::memset(target + done / 8, 0xFF, static_cast<size_t>(bytes - done / 8));
    ThresholdPixels(target, source, done, width, level, invert);
}

// ---- weighted grey --------------------------------------------------------------

// Products and sums wrap as 32-bit integers do; the shift is arithmetic.
uint8_t WeightedPixel(const uint8_t* pixel, const int16_t weights[3], int offset)
{
    const uint32_t sum = static_cast<uint32_t>(offset) + static_cast<uint32_t>(pixel[0] * weights[0])
                         + static_cast<uint32_t>(pixel[1] * weights[1])
                         + static_cast<uint32_t>(pixel[2] * weights[2]) + 128u;
    return static_cast<uint8_t>(ClampByte(static_cast<int32_t>(sum) >> 8));
}

#if defined(__SSE2__)
struct PackedWeights {
    __m128i blueGreen; // w0, w1 in each 32-bit lane
    __m128i red;       // w2, 0
    __m128i bias;      // offset + 128
};

// Grey levels of four pixels laid out as WeightedSum4 takes them: their
// sums, shifted.
__m128i WeightedSums(__m128i blueGreen, __m128i red, const PackedWeights& w)
{
    return _mm_srai_epi32(_mm_add_epi32(WeightedSum4(blueGreen, red, w.blueGreen, w.red), w.bias), 8);
}

// The same for eight pixels a step in AVX2 registers.
__attribute__((target("avx2"))) __m256i WeightedEight32(const uint8_t* pixels, const PackedWeights& w)
{
    __m256i blueGreen, red;
    LoadPairs8(pixels, blueGreen, red);
    const __m256i sum = WeightedSum8(blueGreen, red, _mm256_broadcastsi128_si256(w.blueGreen),
                                     _mm256_broadcastsi128_si256(w.red));
    return _mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_broadcastsi128_si256(w.bias)), 8);
}
#endif

void WeightedRow(uint8_t* target, const uint8_t* source, int width, const int16_t weights[3], int offset,
                 PackedTier tier)
{
    int x = 0;
#if defined(__SSE2__)
    const PackedWeights w{PairLanes(weights[0], weights[1]), PairLanes(weights[2], 0),
                          _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(offset) + 128u))};
    if (tier == PackedTier::kAvx2)
        x = GreyBlocksAvx2<WeightedEight32>(target, source, width, w);
    if (tier >= PackedTier::kSse2)
        x += GreyBlocks<WeightedSums>(target + x, source + 3 * x, width - x, w);
#else
    (void)tier;
#endif
    for (; x < width; ++x)
        target[x] = WeightedPixel(source + 3 * x, weights, offset);
}

} // namespace

bool GreyThresholdToBw(const Bmp<BitPixel>& target, const Bmp<unsigned char>& source, uint8_t level, bool invert)
{
    if (target.Width() < source.Width() || target.Height() < source.Height())
        return false;
    const PackedTier tier = PackedTierNow();
    ForEachRowInMemoryOrder(source.Height(), source.Step(), [&](int y) {
        ThresholdRow(target.Row(y), source.ConstRow(y), source.Width(), level, invert, tier);
    });
    return true;
}

bool RgbWeightedToGrey(const Bmp<unsigned char>& target, const Bmp<Rgb<unsigned char>>& source,
                       const int16_t weights[3], int offset)
{
    if (target.Width() < source.Width() || target.Height() < source.Height())
        return false;
    const PackedTier tier = PackedTierNow();
    ForEachRowInMemoryOrder(source.Height(), source.Step(), [&](int y) {
        WeightedRow(target.Row(y), PtrAdd(source.ConstRow(y), 0), source.Width(), weights, offset, tier);
    });
    return true;
}
