#pragma once
// A fixture that records the checks the geometry reports instead of letting
// them reach the console, so a test can say which ones it expects.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "grulen/assert_report.h"

namespace geometry_testing {

class AssertLog : public ::testing::Test {
protected:
    static inline std::vector<std::string> reported;

    static int record(const char* expression, const char*, int, const char*)
    {
        reported.emplace_back(expression);
        return GRULEN_ASSERT_CONTINUE;
    }

    void SetUp() override
    {
        reported.clear();
        previous_ = grulenSetAssertHandler(record);
    }
    void TearDown() override { grulenSetAssertHandler(previous_); }

    // The checks reported so far, emptied for the next step of the test.
    static std::vector<std::string> take() { return std::exchange(reported, {}); }

private:
    GrulenAssertHandler previous_ = nullptr;
};

using Checks = std::vector<std::string>;

} // namespace geometry_testing
