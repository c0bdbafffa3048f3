#pragma once
// Raw 1-bit rows as the MBmpUtil filters address them (mono_bmp_util.h),
// and their precondition report.

#include <baslo/baslo.h>

#include <cstddef>
#include <cstdint>

inline uint8_t* MonoRow(uint8_t* arr, int bw, int y) { return arr + static_cast<ptrdiff_t>(y) * bw; }

// Pixel x of row y; true is white.
inline bool GetBitArr(const uint8_t* arr, int bw, int x, int y)
{
    return (arr[static_cast<ptrdiff_t>(y) * bw + x / 8] & (0x80u >> (x % 8))) != 0;
}

// Reports a failed condition as the filters always have; returns it.
inline bool MonoCheck(bool holds, const char* text, int line)
{
    if (!holds)
        basloAssert(text, "MBmpUtil", line);
    return holds;
}
