#pragma once
// Scaling of one 32-bit value by a ratio without intermediate overflow.

#include "win/types.h"
#include "win_export.h"

// number * numerator / denominator through a 64-bit product, rounded half
// away from zero. A zero denominator, or a result that does not fit in 32
// bits, gives -1, which callers of the Windows call already expect.
WIN_EXPORT INT MulDiv(INT number, INT numerator, INT denominator);
