#pragma once
// Helpers of the grey image's tests: assertion reports recorded instead of
// printed, the shared error code left clear, and images built from values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fotrex/grey2xx.h"
#include "grulen/assert_report.h"
#include "grulen/console.h"
#include "grulen/grulen_object.h"

namespace fotrex_testing {

struct Asserts {
    static inline std::vector<std::string> seen;
    static int record(const char* expression, const char*, int, const char*)
    {
        seen.emplace_back(expression);
        return GRULEN_ASSERT_CONTINUE;
    }
    static int quiet(const char*) { return 0; }
};

class FotrexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Asserts::seen.clear();
        grulenSetAssertHandler(Asserts::record);
        grulenSetConsoleHandler(Asserts::quiet);
        ASSERT_EQ(GrulenObject::GetError(), ER_NONE);
    }
    void TearDown() override
    {
        GrulenObject::GetError();
        grulenSetConsoleHandler(nullptr);
        grulenSetAssertHandler(nullptr);
    }
};

// An image of width x height pixels of `bits` holding values, top row first.
inline void Fill(TGrey2xx& image, int32_t width, int32_t height, int bits, const std::vector<int>& values)
{
    ASSERT_TRUE(image.Create(width, height, bits));
    ASSERT_EQ(values.size(), size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            fotrex::SetPixel(image.Pixels().Row(y), x, bits, uint32_t(values[size_t(y * width + x)]));
}

// Every pixel, top row first.
inline std::vector<int> Values(const fotrex::GreyRaster& raster)
{
    std::vector<int> values;
    for (int32_t y = 0; y < raster.height; ++y)
        for (int32_t x = 0; x < raster.width; ++x)
            values.push_back(int(fotrex::GetPixel(raster.Row(y), x, raster.bits)));
    return values;
}

} // namespace fotrex_testing
