// DibDetectDominantOrientation: the reduction to about 50 dpi, its scale,
// and the pages it refuses.

#include "ostrel/ostrel.h"
#include "support/dib_pixels.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel_testing;

// Stripes 24 pixels wide, across or down a 240 x 240 page of `bits` bits.
DibPtr Stripes(bool across, int bits, int pelsPerMeter)
{
    DibPtr dib = MakeDib(240, 240, bits, pelsPerMeter, pelsPerMeter);
    // Ten stripes, the first one black: with `across`, rows 0 to 23 get 0 and rows 24 to 47 get
    // 0xFFFFFF. 24 is a multiple of the factors 2, 6 and 12 met below, so stripe edges fall on the
    // edges of reduced pixels.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x)
            SetPixel(*dib, x, y, ((across ? y : x) / 24) % 2 ? 0xFFFFFFu : 0u);
    return dib;
}

TEST(DibDetectDominantOrientation, StripesAtAndAroundTheResolutionLimit)
{
    // 300 dpi is 11811.02 pixels a metre. Rounded up, it gives just over 6 when divided by the
    // 1968.504 of 50 dpi; 11811 would fall just short.
    constexpr int k300Dpi = 11812;
    struct Case {
        const char* name;
        bool across;
        // The scale counts in 256ths: 256 keeps k = 6 at 300 dpi, 512 doubles it to 12, and 20
        // gives 6 * 20 / 256 = 0.47, hence k = 0.
        int bits, pelsPerMeter, scale;
        bool taken;
    };
    const Case cases[] = {
        {"grey across, 300 dpi", true, 8, k300Dpi, 256, true},
        {"grey down, 300 dpi", false, 8, k300Dpi, 256, true},
        {"grey, scale 2: k = 12", true, 8, k300Dpi, 512, true},
        {"grey, 100 dpi", true, 8, 3937, 256, false},
        {"grey, just above 100 dpi: k = 2", true, 8, 3938, 256, true},
        {"grey, scale 20: k = 0", true, 8, k300Dpi, 20, false},
        {"grey, negative scale", true, 8, k300Dpi, -256, false},
        {"colour across, scale not used", true, 24, k300Dpi, 0, true},
        {"colour down", false, 24, k300Dpi, 0, true},
        {"colour, 100 dpi", true, 24, 3937, 256, false},
        {"1 bit", true, 1, k300Dpi, 256, false},
        {"32 bits", true, 32, k300Dpi, 256, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DibPtr page = Stripes(c.across, c.bits, c.pelsPerMeter);
        DibOrientation orientation = static_cast<DibOrientation>(0);
        // A taken page must bring at least 90, so a -1 that survives shows that a refusal left the
        // weight alone.
        int weight = -1;
        EXPECT_EQ(DibDetectDominantOrientation(page.get(), &orientation, &weight, 99, c.scale), c.taken);
        if (!c.taken) {
            EXPECT_EQ(weight, -1);
            continue;
        }
        EXPECT_EQ(orientation, c.across ? DibOrientationAcross : DibOrientationDown);
        EXPECT_GE(weight, 90);
    }
    const DibPtr page = Stripes(true, 8, k300Dpi);
    DibOrientation orientation;
    int weight = 0;
    // One pointer is null in each call, on the page that the first case of the table takes.
    EXPECT_FALSE(DibDetectDominantOrientation(page.get(), nullptr, &weight, 0, 256));
    EXPECT_FALSE(DibDetectDominantOrientation(page.get(), &orientation, nullptr, 0, 256));
    EXPECT_FALSE(DibDetectDominantOrientation(nullptr, &orientation, &weight, 0, 256));
}

} // namespace
