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

// 16 bytes at `pixels` in the low 128-bit lane and 16 bytes 48 further in
// the high one.
__attribute__((target("avx2"))) inline __m256i LoadLanes48Apart(const unsigned char* pixels)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 48));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// The same split on 32 pixels: pixels 0..15 in the low 128-bit lanes and
// 16..31 in the high ones, so that the lane-wise unpacks keep each half in
// order.
__attribute__((target("avx2"))) inline void LoadChannels32(const unsigned char* pixels, __m256i& blue,
                                                           __m256i& green, __m256i& red)
{
    __m256i in0 = LoadLanes48Apart(pixels), in1 = LoadLanes48Apart(pixels + 16), in2 = LoadLanes48Apart(pixels + 32);
    for (int round = 0; round < 4; ++round) {
        const __m256i a = _mm256_unpacklo_epi8(in0, _mm256_unpackhi_epi64(in1, in1));
        const __m256i b = _mm256_unpacklo_epi8(_mm256_unpackhi_epi64(in0, in0), in2);
        const __m256i c = _mm256_unpacklo_epi8(in1, _mm256_unpackhi_epi64(in2, in2));
        in0 = a;
        in1 = b;
        in2 = c;
    }
    blue = in0;
    green = in1;
    red = in2;
}
#endif
