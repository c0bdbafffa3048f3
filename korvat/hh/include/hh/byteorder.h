#pragma once
// Byte order of files written on a machine of the other order. Form files
// carry a mark of their order; a reader that finds the other one converts
// each value it reads with these.

#include <cstdint>
#include <cstring>

#include <hh/geometry16.h>

constexpr uint16_t SwapWord16(uint16_t value)
{
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}

// Swaps the two halves and the bytes of each: 0x11223344 -> 0x44332211.
constexpr uint32_t SwapWord32(uint32_t value)
{
    return (static_cast<uint32_t>(SwapWord16(static_cast<uint16_t>(value))) << 16)
        | SwapWord16(static_cast<uint16_t>(value >> 16));
}

// In place, through a byte address: the value may sit unaligned inside a
// packed record.
inline void SwapWord16InPlace(void* value)
{
    uint16_t v;
    std::memcpy(&v, value, sizeof v);
    v = SwapWord16(v);
    std::memcpy(value, &v, sizeof v);
}

inline void SwapWord32InPlace(void* value)
{
    uint32_t v;
    std::memcpy(&v, value, sizeof v);
    v = SwapWord32(v);
    std::memcpy(value, &v, sizeof v);
}

namespace hh::detail {

inline int16_t swapSigned(int16_t value)
{
    return static_cast<int16_t>(SwapWord16(static_cast<uint16_t>(value)));
}

inline int32_t swapSigned(int32_t value)
{
    return static_cast<int32_t>(SwapWord32(static_cast<uint32_t>(value)));
}

} // namespace hh::detail

inline void SwapRect16(tagRect16& r)
{
    r.left = hh::detail::swapSigned(r.left);
    r.top = hh::detail::swapSigned(r.top);
    r.right = hh::detail::swapSigned(r.right);
    r.bottom = hh::detail::swapSigned(r.bottom);
}

inline void SwapPoint16(tagPoint16& p)
{
    p.x = hh::detail::swapSigned(p.x);
    p.y = hh::detail::swapSigned(p.y);
}

inline void SwapRect32(tagRect32& r)
{
    r.left = hh::detail::swapSigned(r.left);
    r.top = hh::detail::swapSigned(r.top);
    r.right = hh::detail::swapSigned(r.right);
    r.bottom = hh::detail::swapSigned(r.bottom);
}
