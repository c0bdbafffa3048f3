#pragma once
// The width rules every geometry class follows, in one place: 16-bit classes
// keep the low 16 bits of a 32-bit result, 32-bit classes wrap modulo 2^32,
// and no intermediate value is allowed to overflow a signed type on the way
// (the sanitizers run on every test).

#include <cmath>
#include <cstdint>
#include <limits>

namespace grulen_geometry {

// Low 16 bits, read as signed or unsigned.
constexpr int16_t lo16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
constexpr uint16_t ulo16(int64_t v) { return static_cast<uint16_t>(v); }

// Low 32 bits, read as signed.
constexpr int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

constexpr int32_t add32(int32_t a, int32_t b) { return wrap32(int64_t{a} + b); }
constexpr int32_t sub32(int32_t a, int32_t b) { return wrap32(int64_t{a} - b); }
constexpr int32_t mul32(int32_t a, int32_t b) { return wrap32(int64_t{a} * b); }
constexpr int32_t neg32(int32_t a) { return wrap32(-int64_t{a}); }

// Truncating quotient. The caller has reported a zero divisor already; it
// gives 0 here. INT_MIN / -1 wraps to INT_MIN instead of trapping.
constexpr int32_t quot32(int32_t n, int32_t d) { return d == 0 ? 0 : wrap32(int64_t{n} / d); }

// The rounding of RoundDiv on 64-bit operands, for the line and segment
// formulas whose products do not fit 32 bits. The operands stay far below
// 2^62, so n +- h cannot overflow. A zero divisor gives 0.
constexpr int64_t roundDiv64(int64_t n, int64_t d)
{
    if (d == 0)
        return 0;
    const int64_t h = d / 2;
    return ((n ^ d) >= 0 ? n + h : n - h) / d;
}

// Float to integer truncates towards zero; a value beyond the int range
// saturates and NaN gives 0, where a bare cast would be undefined.
inline int32_t truncToInt32(long double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0L)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0L)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Distances from a 32-bit difference (dx, dy).
constexpr uint32_t magnitude32(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

// max(|dx|, |dy|), its low 16 bits.
constexpr uint16_t chebyshev16(int32_t dx, int32_t dy)
{
    const uint32_t ax = magnitude32(dx), ay = magnitude32(dy);
    return ulo16(ax > ay ? ax : ay);
}

// dx^2 + dy^2 as a 32-bit sum read as unsigned: far points wrap.
constexpr uint32_t squareSum32(int32_t dx, int32_t dy)
{
    const uint32_t ux = static_cast<uint32_t>(dx), uy = static_cast<uint32_t>(dy);
    return ux * ux + uy * uy;
}

inline double euclid(int32_t dx, int32_t dy) { return std::sqrt(static_cast<double>(squareSum32(dx, dy))); }

// The Euclidean distance truncated, its low 16 bits.
inline uint16_t euclid16(int32_t dx, int32_t dy) { return ulo16(static_cast<int64_t>(euclid(dx, dy))); }

} // namespace grulen_geometry
