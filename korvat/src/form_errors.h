#pragma once
// The form model's 16-bit error codes, shared with the exported functions.

#include <cstdint>

namespace korvat {

inline constexpr int16_t ER_NONE = 0;
inline constexpr int16_t ER_NOFORM = -1;
inline constexpr int16_t ER_NOMEMORY = -3;
inline constexpr int16_t ER_OPEN = -6;
inline constexpr int16_t ER_READ = -7;
inline constexpr int16_t ER_WRITE = -8;
inline constexpr int16_t ER_STRUCTURE = -14;
inline constexpr int16_t ER_LINK_FIRST_ID = -1025;
inline constexpr int16_t ER_LINK_SECOND_ID = -1026;

} // namespace korvat
