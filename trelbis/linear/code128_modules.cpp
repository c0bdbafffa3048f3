/*
 * Turns the measured bar and space widths of a Code 128 row into module patterns.
 * EstimateCode128Classes first learns from the start and stop patterns how wide one to four
 * modules are, separately for bars and spaces. ReadCode128Symbol then classes six widths against
 * that and, where a width lies between two classes, tries both until a pattern fits. The classes
 * must come from an estimate that returned true.
 */
#include "linear/code128_modules.h"

#include "linear/linear_tables.h"

namespace {

constexpr double kClassReach = 0.7;

// Lets each class reach 70% of the way to the midpoint between means, leaving a strip where a
// width stays open: means 2 and 4 give a high of 2.7 and a low of 3.3.
void Intervals(Code128Classes::Side& side)
{
    double middle[3];
    for (int k = 0; k < 3; ++k)
        middle[k] = (side.mean[k] + side.mean[k + 1]) / 2;
    for (int k = 0; k < 4; ++k) {
        side.low[k] = k == 0 ? 0 : side.mean[k] - kClassReach * (side.mean[k] - middle[k - 1]);
        side.high[k] = k == 3 ? 1000 : side.mean[k] + kClassReach * (middle[k] - side.mean[k]);
    }
}

// A width's class, or its two candidates between two means, nearer first.
struct Choice {
    int nearer = 0, farther = 0; // module counts; farther 0 when certain
};

bool Classify(double width, const Code128Classes::Side& side, Choice* choice)
{
    for (int k = 0; k < 4; ++k)
        if (width >= side.low[k] && width <= side.high[k]) {
            *choice = {k + 1, 0};
            return true;
        }
    for (int k = 0; k < 3; ++k)
        if (width > side.mean[k] && width < side.mean[k + 1]) {
            const bool lowerNearer = width - side.mean[k] <= side.mean[k + 1] - width;
            *choice = lowerNearer ? Choice{k + 1, k + 2} : Choice{k + 2, k + 1};
            return true;
        }
    return false;
}

bool Counts(int32_t pattern, Code128Place place)
{
    switch (place) {
    case Code128Place::Start:
        return pattern == kCode128StartA || pattern == kCode128StartB || pattern == kCode128StartC;
    case Code128Place::Stop: return pattern == kCode128Stop;
    default: return Code128Value(pattern) != kCode128Unknown;
    }
}

} // namespace

bool EstimateCode128Classes(const double* real, int32_t n, Code128Classes* classes)
{
    if (n < 10)
        return false;
    // The row has 2n - 1 elements, the last 7 being the stop pattern 2 3 3 1 1 1 2; for n = 10 it
    // starts at index 12. The start patterns all begin 2 1 1.
    const double* stop = real + 2 * n - 1 - 7;
    Code128Classes::Side& bars = classes->bars;
    Code128Classes::Side& spaces = classes->spaces;
    bars.mean[0] = (real[2] + stop[4]) / 2;
    bars.mean[1] = (real[0] + stop[0] + stop[6]) / 3;
    bars.mean[2] = stop[2];
    bars.mean[3] = bars.mean[2] + (bars.mean[2] - bars.mean[1]);
    spaces.mean[0] = (real[1] + stop[3] + stop[5]) / 3;
    spaces.mean[2] = stop[1];
    // None of the spaces used here has 2 modules, so a third of the 3-module space is added to the
    // single one.
    spaces.mean[1] = spaces.mean[0] + spaces.mean[2] / 3;
    spaces.mean[3] = spaces.mean[2] + (spaces.mean[2] - spaces.mean[1]);
    Intervals(bars);
    Intervals(spaces);
    return true;
}

Code128Symbol ReadCode128Symbol(const double* real, int32_t first, Code128Place place, const Code128Classes& classes)
{
    Choice choices[6];
    int ambiguous[6];
    int open = 0;
    for (int e = 0; e < 6; ++e) {
        // Even e is classed as a bar, so first must be the index of a bar.
        if (!Classify(real[first + e], e % 2 == 0 ? classes.bars : classes.spaces, &choices[e]))
            return {-1, 0};
        if (choices[e].farther)
            ambiguous[open++] = e;
    }
    // Combination 0 takes the nearer class everywhere. The first pattern that fits wins, in binary
    // order: with three open widths, changing two (3) is tried before changing the third alone
    // (4).
    for (int combination = 0; combination < 1 << open; ++combination) {
        int modules[6];
        int farther = 0;
        for (int e = 0; e < 6; ++e)
            modules[e] = choices[e].nearer;
        for (int bit = 0; bit < open; ++bit)
            if (combination >> bit & 1) {
                modules[ambiguous[bit]] = choices[ambiguous[bit]].farther;
                ++farther;
            }
        const int barModules = modules[0] + modules[2] + modules[4];
        const int spaceModules = modules[1] + modules[3] + modules[5];
        // A Code 128 symbol has 11 modules, an even number of them in its bars.
        if (barModules + spaceModules != 11 || barModules % 2 != 0 || spaceModules % 2 != 1)
            continue;
        int32_t pattern = 0;
        // Widths 2 1 1 2 1 4 become the base-4 digits 1 0 0 1 0 3, so 1043.
        for (int e = 0; e < 6; ++e)
            pattern = pattern * 4 + (modules[e] - 1);
        if (Counts(pattern, place))
            return {pattern, 1.0 / (1 + farther)};
    }
    return {-3, 0};
}
