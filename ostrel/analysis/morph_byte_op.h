#pragma once
// The operation of the rectangle morphology on bytes: minimum or maximum
// for grey and colour bytes, AND or OR for bytes of eight 1-bit pixels; on
// one byte, and on 16 or 32 bytes at once for the packed rows (the AVX2
// form only for functions built for AVX2; the caller checks the processor).

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "analysis/rect_morphology.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

template <typename Tag>
constexpr bool kErode = std::is_same_v<Tag, TplErode>;

template <typename Tag, bool Bits>
struct ByteOp {
    // The byte that leaves the other operand as it is.
    static constexpr uint8_t kNeutral = kErode<Tag> ? 0xFF : 0x00;

    static uint8_t Apply(uint8_t a, uint8_t b)
    {
        if constexpr (Bits)
            return kErode<Tag> ? static_cast<uint8_t>(a & b) : static_cast<uint8_t>(a | b);
        else
            return kErode<Tag> ? std::min(a, b) : std::max(a, b);
    }
#if defined(__SSE2__)
    static __m128i Apply(__m128i a, __m128i b)
    {
        if constexpr (Bits)
            return kErode<Tag> ? _mm_and_si128(a, b) : _mm_or_si128(a, b);
        else
            return kErode<Tag> ? _mm_min_epu8(a, b) : _mm_max_epu8(a, b);
    }
    __attribute__((target("avx2"))) static __m256i Apply(__m256i a, __m256i b)
    {
        if constexpr (Bits)
            return kErode<Tag> ? _mm256_and_si256(a, b) : _mm256_or_si256(a, b);
        else
            return kErode<Tag> ? _mm256_min_epu8(a, b) : _mm256_max_epu8(a, b);
    }
#endif
};
