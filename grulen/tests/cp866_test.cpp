#include "cp866.h"

#include <engine_testing/tool_run.h>

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

namespace {

using namespace grulen;

// Python's own codec serves as the independent reference for the table.
TEST(Cp866, UpperHalfMatchesPythonsCodec)
{
    const engine_testing::ToolRun python = engine_testing::runPython(
        {"-c", "import sys; sys.stdout.write(' '.join(str(ord(c)) for c in bytes(range(128,256)).decode('cp866')))"});
    ASSERT_TRUE(engine_testing::judged(python, {0}, engine_testing::Prints::Always));
    std::string ours;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        ours += (byte > 0x80 ? " " : "") + std::to_string(cp866::toUnicode(static_cast<unsigned char>(byte)));
    EXPECT_EQ(ours, python.out);
}

TEST(Cp866, EveryByteRoundTrips)
{
    for (int byte = 0; byte <= 0xFF; ++byte)
        EXPECT_EQ(cp866::fromUnicode(cp866::toUnicode(static_cast<unsigned char>(byte))), byte);
}

TEST(Cp866, EncodesUtf8IntoCodePageBytes)
{
    constexpr auto text = cp866::encode<16>(u8"Ёж я №1");
    EXPECT_EQ(std::string(text.c_str()), std::string("\xF0\xA6 \xEF \xFC" "1"));
}

TEST(Cp866, RefusesWhatItCannotHoldOrDecode)
{
    EXPECT_THROW(cp866::encode<16>(u8"€"), std::invalid_argument);       // not in the code page
    EXPECT_THROW(cp866::encode<16>(u8"\xD0"), std::invalid_argument);    // cut sequence
    EXPECT_THROW(cp866::encode<16>(u8"\x80" "a"), std::invalid_argument); // stray continuation
    EXPECT_THROW(cp866::encode<4>(u8"абвг"), std::length_error);          // no room for the NUL
    EXPECT_NO_THROW(cp866::encode<5>(u8"абвг"));
}

} // namespace
