#pragma once
// Integer division rounded to the nearest integer, halves away from zero,
// whatever the signs: 7 / 2 gives 4, -7 / 2 gives -4, 6 / 4 gives 2,
// 3 / -2 gives -2, 1 / -3 gives 0.
//
// Half the divisor is taken towards zero. Taken by an arithmetic shift (as
// a cheaper form would do), half of -1 is -1, and every quotient by -1, by
// far the most common negative divisor in the line formulas, would come out
// one too large in size.

#include <cstdint>

#include "grulen_export.h"

// A zero divisor is reported as the failed check "d" and answers 0. The
// quotient is formed without intermediate overflow; only INT_MIN / -1, whose
// value does not fit, wraps to INT_MIN.
GRULEN_EXPORT int32_t RoundDiv(int32_t n, int32_t d);
