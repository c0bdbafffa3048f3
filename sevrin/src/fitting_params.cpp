#include "fitting_params.h"

#include "sevrin/sevrin.h"

#include <win/muldiv.h>

namespace sevrin {

FitLimits DeviceFitLimits(const FittingParams& params, int32_t dpiY)
{
    FitLimits limits;
    // Tenths of a point to device units, rounded up so that any non-zero
    // reduction allows at least one unit.
    const int32_t tenths = MulDiv(params.spacingReductionTenths, dpiY, 72);
    const int32_t reduction = tenths > 0 ? (tenths + 9) / 10 : 0;
    limits.smallestSpacing = -reduction;
    limits.heightStep = MulDiv(params.heightStepPoints, dpiY, 72);
    limits.smallestHeight = -MulDiv(params.smallestHeightPoints, dpiY, 72);
    limits.repeatStep = params.repeatStep != 0;
    return limits;
}

FittingParams& CurrentFittingParams()
{
    static FittingParams params;
    return params;
}

} // namespace sevrin

extern "C" void Sevrin_SetNewFormPrintingParams(int spacingReductionTenths, int heightStepPoints, int repeatStep,
                                                int smallestHeightPoints)
{
    sevrin::CurrentFittingParams() = {spacingReductionTenths, heightStepPoints, repeatStep, smallestHeightPoints};
}
