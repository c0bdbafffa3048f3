#include "grulen/filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The filter's steady-state amplitude for a sine of `freq` cycles per
// `rate` samples, from the mean power of the last quarter of a long run
// (whole periods for the frequencies used here).
float amplitude(short kind, float low, float high, float freq, uint16_t rate = 1000, float gain = 1.0f)
{
    const uint32_t n = 8000;
    std::vector<float> in(n), out(n, -1.0f);
    for (uint32_t i = 0; i < n; ++i)
        in[i] = float(std::sin(kTwoPi * freq * i / rate));
    tagFilterParm p{low, high, gain, rate, in.data(), out.data(), n};
    EXPECT_EQ(Filter(&p, kind), 1);
    double power = 0;
    for (uint32_t i = n - n / 4; i < n; ++i)
        power += double(out[i]) * out[i];
    return float(std::sqrt(2 * power / (n / 4)));
}

float settledOnConstant(short kind, float low, float high, float gain)
{
    std::vector<float> in(4000, 1.0f), out(4000);
    tagFilterParm p{low, high, gain, 1000, in.data(), out.data(), uint32_t(in.size())};
    EXPECT_EQ(Filter(&p, kind), 1);
    return out.back();
}

TEST(Filter, FrequencyResponseOfEachKind)
{
    // The low-pass prototype is a 0.5 dB Chebyshev scaled to -3 dB at its
    // cut-off; the high-pass mirrors it; the band-pass passes its centre whole.
    EXPECT_NEAR(settledOnConstant(FILTER_LOWPASS, 50, 0, 2.0f), 2.0f, 1e-3);
    EXPECT_NEAR(amplitude(FILTER_LOWPASS, 50, 0, 50), 0.7071f, 0.01);
    EXPECT_LT(amplitude(FILTER_LOWPASS, 50, 0, 250), 0.06f);

    EXPECT_NEAR(settledOnConstant(FILTER_HIGHPASS, 50, 0, 1.0f), 0.0f, 1e-3);
    EXPECT_NEAR(amplitude(FILTER_HIGHPASS, 50, 0, 50), 0.7071f, 0.01);
    EXPECT_NEAR(amplitude(FILTER_HIGHPASS, 50, 0, 250), 1.0f, 0.05);

    EXPECT_NEAR(settledOnConstant(FILTER_BANDPASS, 80, 120, 1.0f), 0.0f, 1e-3);
    EXPECT_NEAR(amplitude(FILTER_BANDPASS, 80, 120, 100, 1000, 3.0f), 3.0f, 0.03);
    EXPECT_LT(amplitude(FILTER_BANDPASS, 80, 120, 300), 0.2f);
}

TEST(Filter, FirstTwoOutputsAreZeroAndTheRecurrenceStartsAtTheThird)
{
    std::vector<float> in{4, 8, 2, 6, 1}, out(5, -7.0f);
    tagFilterParm p{8.0f, 0, 1.0f, 100, in.data(), out.data(), 5};
    ASSERT_EQ(Filter(&p, FILTER_LOWPASS), 1);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_NE(out[2], 0.0f);

    // Fewer than three samples: zeros for those there are, nothing beyond.
    std::vector<float> shortOut{-7, -7, -7};
    p.output = shortOut.data();
    p.count = 2;
    ASSERT_EQ(Filter(&p, FILTER_LOWPASS), 1);
    EXPECT_EQ(shortOut, (std::vector<float>{0, 0, -7}));
}

TEST(Filter, OutputMayOverwriteItsInput)
{
    std::vector<float> in(300), apart(300);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float((i * 37) % 101);
    std::vector<float> same = in;
    for (short kind : {FILTER_LOWPASS, FILTER_BANDPASS, FILTER_HIGHPASS}) {
        tagFilterParm p{10.0f, 30.0f, 1.0f, 300, in.data(), apart.data(), 300};
        ASSERT_EQ(Filter(&p, kind), 1);
        std::vector<float> inPlace = same;
        p.input = inPlace.data();
        p.output = inPlace.data();
        ASSERT_EQ(Filter(&p, kind), 1);
        EXPECT_EQ(inPlace, apart) << "kind " << kind;
    }
}

TEST(Filter, RefusesWhatItCannotFilterAndWritesNothing)
{
    std::vector<float> in(8, 1.0f), out(8, -7.0f);
    const tagFilterParm good{10.0f, 20.0f, 1.0f, 100, in.data(), out.data(), 8};
    struct Case {
        const char* what;
        tagFilterParm parm;
        short kind;
    };
    const Case cases[] = {
        {"no input", {10, 20, 1, 100, nullptr, out.data(), 8}, FILTER_LOWPASS},
        {"no output", {10, 20, 1, 100, in.data(), nullptr, 8}, FILTER_LOWPASS},
        {"rate 0", {10, 20, 1, 0, in.data(), out.data(), 8}, FILTER_LOWPASS},
        {"low-pass at 0", {0, 20, 1, 100, in.data(), out.data(), 8}, FILTER_LOWPASS},
        {"high-pass at 0", {0, 20, 1, 100, in.data(), out.data(), 8}, FILTER_HIGHPASS},
        {"empty band", {20, 20, 1, 100, in.data(), out.data(), 8}, FILTER_BANDPASS},
        {"upside-down band", {20, 10, 1, 100, in.data(), out.data(), 8}, FILTER_BANDPASS},
        {"unknown kind", good, 2},
    };
    for (const Case& c : cases) {
        tagFilterParm parm = c.parm;
        EXPECT_EQ(Filter(&parm, c.kind), 0) << c.what;
        EXPECT_EQ(out, std::vector<float>(8, -7.0f)) << c.what;
    }
    EXPECT_EQ(Filter(nullptr, FILTER_LOWPASS), 0);
}

} // namespace
