#pragma once
// The parameters of hand-printed fields per form type. Only element 0 means
// anything to printing: 0 frames the character cells always, 2 only when the
// field is empty, any other value never. A type never set reads as zeros.

#include "sevrin/sevrin.h"

namespace sevrin {

HandPrintParams HandPrintParamsOf(int type);
void SetHandPrintParams(int type, const HandPrintParams& params);
// Element 0 back to 0, as a type is given up.
void ResetHandPrintFraming(int type);

} // namespace sevrin
