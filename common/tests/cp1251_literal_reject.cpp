// Compiled by CTest, not linked: the literal below must be refused at compile
// time when a REJECT_ macro picks a bad one, and accepted otherwise.
#include "common/cp1251_literal.h"

using namespace common::literals;

#if defined(REJECT_unmappable)
constexpr auto kText = "Печать ✓"_cp1251; // U+2713 has no Windows-1251 form
#elif defined(REJECT_invalid_utf8)
constexpr auto kText = "\xC0\x80"_cp1251; // overlong NUL
#else
constexpr auto kText = "Печать №1"_cp1251;
#endif

static_assert(kText.size() > 0);
