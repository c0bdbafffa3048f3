#pragma once
// SSE2 helpers for 24-bit rows.

#if defined(__SSE2__)
#include <emmintrin.h>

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
    const unsigned lane = static_cast<unsigned short>(low) | static_cast<unsigned>(static_cast<unsigned short>(high)) << 16;
    return _mm_set1_epi32(static_cast<int>(lane));
}
#endif
