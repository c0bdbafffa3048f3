// Dates carry the machine's real offset from UTC.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include <engine_testing/scoped_env.h>

#include "objects/pdf_date.h"
#include "pdf_testing.h"

using engine_testing::ScopedTimeZone;
using pelkan_testing::bytesOf;

namespace {

TEST(PdfDate, StampsTheMachinesOffsetFromUtc)
{
    struct Case {
        const char* zone;
        const char* ending;
    };
    // POSIX zones count west of UTC as positive: MSK-3 is three hours east.
    for (const Case& c : {Case{"MSK-3", "+03'00')"}, Case{"EST5", "-05'00')"}, Case{"NST3:30", "-03'30')"},
                          Case{"IST-5:30", "+05'30')"}, Case{"UTC0", "Z00'00')"}}) {
        const ScopedTimeZone zone(c.zone);
        const std::string written = bytesOf(CPdfDate());
        EXPECT_THAT(written, ::testing::MatchesRegex(R"(\(D:[0-9]{14}[-+Z][0-9]{2}'[0-9]{2}'\))")) << c.zone;
        EXPECT_THAT(written, ::testing::EndsWith(c.ending)) << c.zone;
    }
}

TEST(PdfDate, TakesTheLocalTimeOfItsFirstWritingAndKeepsIt)
{
    const ScopedTimeZone zone("MSK-3");
    const std::time_t before = std::time(nullptr);
    CPdfDate date;
    const std::string first = bytesOf(date);
    const std::time_t after = std::time(nullptr);

    // Moscow time is UTC + 3 hours, so the digits are those of UTC shifted by three hours.
    auto digitsAt = [](std::time_t moment) {
        moment += 3 * 3600;
        std::tm utc{};
        gmtime_r(&moment, &utc);
        char text[32];
        std::strftime(text, sizeof text, "(D:%Y%m%d%H%M%S+03'00')", &utc);
        return std::string(text);
    };
    EXPECT_THAT(first, ::testing::AnyOf(digitsAt(before), digitsAt(after)));
    EXPECT_EQ(bytesOf(date), first);
}

} // namespace
