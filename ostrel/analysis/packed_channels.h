#pragma once
// Packed helpers for 24-bit rows, in SSE2 and in AVX2 (for functions built
// for AVX2; the caller checks the processor).

#if defined(__SSE2__)
#include <immintrin.h>

// Splits 16 colour pixels, 48 bytes loaded into in0, in1, in2, into their
// bytes 0, 1 and 2 (blue, green, red), 16 levels each in pixel order. Each
// round interleaves the low halves of the three registers with the high
// halves; after four rounds every channel stands in order.
inline void SplitChannels(__m128i& in0, __m128i& in1, __m128i& in2)
{
    for (int round = 0; round < 4; ++round) {
        const __m128i a = _mm_unpacklo_epi8(in0, _mm_unpackhi_epi64(in1, in1));
        const __m128i b = _mm_unpacklo_epi8(_mm_unpackhi_epi64(in0, in0), in2);
        const __m128i c = _mm_unpacklo_epi8(in1, _mm_unpackhi_epi64(in2, in2));
        in0 = a;
        in1 = b;
        in2 = c;
    }
}

// 16 colour pixels from `pixels` as three registers of channel levels.
inline void LoadChannels(const unsigned char* pixels, __m128i& blue, __m128i& green, __m128i& red)
{
    blue = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    green = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 16));
    red = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 32));
    SplitChannels(blue, green, red);
}

// Two signed 16-bit values as the halves of a 32-bit lane, for _mm_madd_epi16.
inline __m128i PairLanes(int low, int high)
{
    const unsigned lane =
        static_cast<unsigned short>(low) | static_cast<unsigned>(static_cast<unsigned short>(high)) << 16;
    return _mm_set1_epi32(static_cast<int>(lane));
}

// w0 * blue + w1 * green + w2 * red of four pixels, each a 32-bit lane:
// blue and green as a pair of 16-bit levels in `blueGreen`, red and 0 in
// `red`; the weights as PairLanes(w0, w1) and PairLanes(w2, 0). Products
// and sums wrap as 32-bit integers do.
inline __m128i WeightedSum4(__m128i blueGreen, __m128i red, __m128i weights01, __m128i weights2)
{
    return _mm_add_epi32(_mm_madd_epi16(blueGreen, weights01), _mm_madd_epi16(red, weights2));
}

// Grey bytes of 16 colour pixels a step, until fewer than 16 are left;
// the pixels done. `four(blueGreen, red, params)` gives the 32-bit levels
// of four pixels laid out as WeightedSum4 takes them; levels outside
// 0..255 are saturated.
template <auto four, class Params>
int GreyBlocks(unsigned char* out, const unsigned char* in, int width, const Params& params)
{
    const __m128i zero = _mm_setzero_si128();
    // Eight pixels whose channels stand as 16-bit levels; saturating to 16
    // bits keeps the sign and every level up to 255.
    const auto eight = [&](__m128i blue, __m128i green, __m128i red) {
        const __m128i low = four(_mm_unpacklo_epi16(blue, green), _mm_unpacklo_epi16(red, zero), params);
        const __m128i high = four(_mm_unpackhi_epi16(blue, green), _mm_unpackhi_epi16(red, zero), params);
        return _mm_packs_epi32(low, high);
    };
    const int blocks = width / 16;
    for (int k = 0; k < blocks; ++k) {
        __m128i blue, green, red;
        LoadChannels(in + 48 * k, blue, green, red);
        const __m128i low =
            eight(_mm_unpacklo_epi8(blue, zero), _mm_unpacklo_epi8(green, zero), _mm_unpacklo_epi8(red, zero));
        const __m128i high =
            eight(_mm_unpackhi_epi8(blue, zero), _mm_unpackhi_epi8(green, zero), _mm_unpackhi_epi8(red, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), _mm_packus_epi16(low, high));
    }
    return 16 * blocks;
}

// Eight colour pixels (24 bytes) as 16-bit pairs, one pixel a 32-bit lane
// in pixel order: (blue, green) in `blueGreen`, (red, 0) in `red`, ready for
// _mm256_madd_epi16. The low 128-bit lane takes pixels 0..3 from bytes
// 0..15, the high one pixels 4..7 from bytes 8..23: no byte past the 24 is
// read.
__attribute__((target("avx2"))) inline void LoadPairs8(const unsigned char* pixels, __m256i& blueGreen,
                                                       __m256i& red)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 8));
    const __m256i bytes = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    const __m256i blueGreenIndex = _mm256_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1, //
                                                    4, -1, 5, -1, 7, -1, 8, -1, 10, -1, 11, -1, 13, -1, 14, -1);
    const __m256i redIndex = _mm256_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1, //
                                              6, -1, -1, -1, 9, -1, -1, -1, 12, -1, -1, -1, 15, -1, -1, -1);
    blueGreen = _mm256_shuffle_epi8(bytes, blueGreenIndex);
    red = _mm256_shuffle_epi8(bytes, redIndex);
}

// 32 levels, four registers of eight 32-bit lanes each in pixel order, as
// 32 bytes saturated to 0..255 in pixel order.
__attribute__((target("avx2"))) inline __m256i PackLevels32(__m256i p0, __m256i p1, __m256i p2, __m256i p3)
{
    // The lane-wise packs leave groups of four pixels in the order 0 2 4 6 | 1 3 5 7.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(p0, p1), _mm256_packs_epi32(p2, p3));
    return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// WeightedSum4 of eight pixels as LoadPairs8 lays them out, the weights
// in both 128-bit lanes.
__attribute__((target("avx2"))) inline __m256i WeightedSum8(__m256i blueGreen, __m256i red, __m256i weights01,
                                                           __m256i weights2)
{
    return _mm256_add_epi32(_mm256_madd_epi16(blueGreen, weights01), _mm256_madd_epi16(red, weights2));
}

// Grey bytes of 32 colour pixels a step, until fewer than 32 are left; the
// pixels done. `eight(pixels, params)`, built for AVX2 too, gives the 32-bit
// levels of the eight pixels (24 bytes) at `pixels`; levels outside 0..255
// are saturated.
template <auto eight, class Params>
__attribute__((target("avx2"))) int GreyBlocksAvx2(unsigned char* out, const unsigned char* in, int width,
                                                   const Params& params)
{
    const int blocks = width / 32;
    for (int k = 0; k < blocks; ++k) {
        const unsigned char* from = in + 96 * k;
        const __m256i levels = PackLevels32(eight(from, params), eight(from + 24, params), eight(from + 48, params),
                                            eight(from + 72, params));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * k), levels);
    }
    return 32 * blocks;
}
#endif
