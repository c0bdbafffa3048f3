#pragma once
// The engine's shared error codes that the file and buffer classes return.
// The numbers are the engine-wide ones; the names live in namespace hh so they
// never meet another library's spelling of the same list.

#include <cstdint>

namespace hh {

inline constexpr int16_t ER_NONE = 0;
inline constexpr int16_t ER_NOMEMORY = -3;
inline constexpr int16_t ER_OPEN = -6;
inline constexpr int16_t ER_READ = -7;
inline constexpr int16_t ER_STRUCTURE = -14;
inline constexpr int16_t ER_NOTREADY = -33;

} // namespace hh
