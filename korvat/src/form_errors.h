#pragma once
// The form model's 16-bit error codes, shared with the exported functions.
// The numbers are the exported KORVAT_ER_* ones; the short names serve the
// code inside the library. The file and buffer classes below the form model
// return hh::ER_* codes, which pass through unchanged, so the codes both
// lists have must agree.

#include <cstdint>

#include <hh/error_codes.h>
#include <korvat/korvat.h>

namespace korvat {

inline constexpr int16_t ER_NONE = KORVAT_ER_NONE;
inline constexpr int16_t ER_NOMEMORY = KORVAT_ER_NOMEMORY;
inline constexpr int16_t ER_OPEN = KORVAT_ER_OPEN;
inline constexpr int16_t ER_READ = KORVAT_ER_READ;
inline constexpr int16_t ER_WRITE = KORVAT_ER_WRITE;
inline constexpr int16_t ER_STRUCTURE = KORVAT_ER_STRUCTURE;
inline constexpr int16_t ER_LINK_FIRST_ID = KORVAT_ER_LINK_FIRST_ID;
inline constexpr int16_t ER_LINK_SECOND_ID = KORVAT_ER_LINK_SECOND_ID;

static_assert(hh::ER_NONE == ER_NONE);
static_assert(hh::ER_NOMEMORY == ER_NOMEMORY);
static_assert(hh::ER_OPEN == ER_OPEN);
static_assert(hh::ER_READ == ER_READ);
static_assert(hh::ER_STRUCTURE == ER_STRUCTURE);

} // namespace korvat
