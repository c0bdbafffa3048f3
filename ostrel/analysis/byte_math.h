#pragma once
// Byte arithmetic shared by the workers.

#include <cstdint>

// A level cut to 0..255.
constexpr int ClampByte(int value)
{
    return value >= 255 ? 255 : value <= 0 ? 0 : value;
}

constexpr uint8_t MaxOf(uint8_t a, uint8_t b)
{
    return a < b ? b : a;
}
