/*
 * Checks the trimmed statistics, the histogram and the reading of a page's side file. The
 * statistics take their in-out arguments as requests, so each call is preceded by setting them to
 * zero or non-zero. The side file test changes the global resolution factor and sets it back to 1
 * at the end.
 */
#include "frames/frame_stats.h"
#include "recognition/recog_state.h"

#include <engine_testing/scratch_dir.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(FrameStats, MedianMeanAndDeviationOverTrimmedValues)
{
    // Five values: a trim divisor of 10 drops nothing.
    std::vector<int32_t> five{9, 1, 5, 3, 7};
    // The ones are requests: a non-zero deviation or median asks for that result and is then
    // overwritten by it.
    int32_t mean = 0, deviation = 1, median = 1;
    EXPECT_EQ(MedianMeanDev(five.data(), 4, &mean, &deviation, &median, 10), 0);
    EXPECT_EQ(median, 5);
    EXPECT_EQ(mean, 5);
    EXPECT_EQ(deviation, 2); // sqrt(40 / 5)
    // The caller's array itself is left sorted.
    EXPECT_EQ(five, (std::vector<int32_t>{1, 3, 5, 7, 9}));

    // Eleven values with divisor 5: two dropped at each end, so the outliers
    // do not move the mean.
    std::vector<int32_t> eleven{1000, 10, 11, 12, 13, 14, 15, 16, -1000, 2000, 17};
    mean = 0, deviation = 0, median = 1;
    MedianMeanDev(eleven.data(), 10, &mean, &deviation, &median, 5);
    // Sorted, -1000 and 10 go at the low end and 1000 and 2000 at the high end. The values 11 to
    // 17 remain, with the sum 98 over 7.
    EXPECT_EQ(median, 14);
    EXPECT_EQ(mean, 14);
    EXPECT_EQ(deviation, 0); // not asked for

    // No median asked for: the values stay in their order.
    std::vector<int32_t> kept{4, 2};
    median = 0;
    MedianMeanDev(kept.data(), 1, &mean, &deviation, &median, 0);
    EXPECT_EQ(kept, (std::vector<int32_t>{4, 2}));
    EXPECT_EQ(mean, 3);
    EXPECT_EQ(median, 0);

    EXPECT_EQ(MedianMeanDevCount(kept.data(), 0, &mean, &deviation, &median, 0), -1);
}

TEST(FrameStats, HistogramModeAndMedian)
{
    const int32_t pair[] = {4, 5};
    int32_t median = 0, mode = 0, count = 0;
    ASSERT_EQ(statis2(pair, 1, &median, &mode, 2, &count), 0);
    EXPECT_EQ(mode, 5);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(statis2(pair, 1, &median, &mode, 1, &count), 0);
    // Both values occur once, and the lower one wins the tie.
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(median, 4);

    const int32_t values[] = {7, 3, 7, 9, 3, 7};
    // The mode may be left out with a null pointer while its count is still returned.
    ASSERT_EQ(statis2(values, 5, &median, nullptr, 1, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(median, 7); // two 3s fall short of half of six
    EXPECT_EQ(statis2(values, 5, &median, &mode, 3, &count), -1);
}

TEST(FrameStats, ThePagesSideFile)
{
    engine_testing::ScratchDir dir;
    auto side = [&](std::string bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // the read. Each call replaces the former contents.
        std::ofstream(dir.file("page.pr1"), std::ios::binary) << bytes;
    };
    // The image itself is never created; only its name is used, to find page.pr1.
    const std::string image = dir.file("page.tif");
    BarSetResolutionFactor(1.0f);
    struct Case {
        const char* what;
        std::string bytes;
        int result, resolution;
    };
    // Each string is 16 bytes: the type letter at index 3, the two numbers at 4 and 5, then
    // padding. In the second case 5 is not above 9, so the resolution falls back to 300.
    const Case cases[] = {
        {"20 and 20", std::string("abcT") + char(20) + char(20) + std::string(10, '\0'), 1, 200},
        {"30 and 5", std::string("abct") + char(30) + char(5) + std::string(10, '\0'), 1, 300},
        {"60 and 30", std::string("abcX") + char(60) + char(30) + std::string(10, '\0'), 0, 600},
        {"a ratio of 3", std::string("abcX") + char(90) + char(30) + std::string(10, '\0'), 0, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        side(c.bytes);
        EXPECT_EQ(ReadPageParams(image.c_str()), c.result);
        EXPECT_EQ(BarPageResolution(), c.resolution);
        EXPECT_FLOAT_EQ(BarResolutionFactor(), float((c.resolution + 0.05) / 300));
    }
    // A short file is no side file: the factor stays.
    BarSetResolutionFactor(1.5f);
    // These 6 bytes hold all the fields in use, yet the read is short of 16, so even the T gives
    // 0.
    side(std::string("abcT") + char(20) + char(20));
    EXPECT_EQ(ReadPageParams(image.c_str()), 0);
    EXPECT_FLOAT_EQ(BarResolutionFactor(), 1.5f);
    EXPECT_EQ(ReadPageParams(dir.file("none.tif").c_str()), 0);
    EXPECT_FLOAT_EQ(BarResolutionFactor(), 1.5f);
    BarSetResolutionFactor(1.0f);
}

} // namespace
