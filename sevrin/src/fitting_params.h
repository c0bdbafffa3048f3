#pragma once
// The four tuning values of the text-fit search, as a client sets them
// (points and tenths of a point), and what they come to on one device.

#include <cstdint>

class CDC;

namespace sevrin {

struct FittingParams {
    int32_t spacingReductionTenths = 0;  // largest narrowing of the character spacing
    int32_t heightStepPoints = 0;        // how far below the field's font one step may go
    int32_t repeatStep = 0;              // non-zero: the search may take further steps
    int32_t smallestHeightPoints = 0;    // no font smaller than this
};

// What the search works with, in device units at the device's LOGPIXELSY.
// Heights are GDI logical heights: negative, a larger number a smaller font.
struct FitLimits {
    int32_t smallestSpacing = 0;  // -R: the spacing never goes below this
    int32_t heightStep = 0;       // S
    int32_t smallestHeight = 0;   // M
    bool repeatStep = false;
};

FitLimits DeviceFitLimits(const FittingParams& params, int32_t dpiY);

// The process-wide values Sevrin_SetNewFormPrintingParams sets; all 0 at load.
FittingParams& CurrentFittingParams();

} // namespace sevrin
