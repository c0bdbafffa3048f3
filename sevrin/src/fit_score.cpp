#include "fit_score.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sevrin {

int32_t FitScore(int32_t heightReduction, int32_t heightStep, int32_t spacing, int32_t smallestSpacing)
{
    const double spacingRange = smallestSpacing == 0 ? 1.0 : smallestSpacing;
    double spacingKept = 1.0 - spacing / spacingRange;
    // A large height step against a small narrowing: narrowing is the milder
    // change there, so it is favoured a little. Integer division on purpose,
    // in 64 bits so that no quotient can overflow.
    const int64_t stepPerSpacing = int64_t{heightStep} / (spacing == 0 ? int64_t{1} : int64_t{spacing});
    if (spacingKept >= 0.5 && stepPerSpacing >= 10)
        spacingKept *= 1.15;
    const double stepRange = heightStep == 0 ? 1.0 : heightStep;
    const double heightKept = 1.0 - heightReduction / stepRange;
    const double score = std::trunc(256.0 - (256.0 * heightKept + 256.0 * spacingKept) / 2.0);
    return static_cast<int32_t>(std::clamp(score, -2147483648.0, 2147483647.0));
}

} // namespace sevrin
