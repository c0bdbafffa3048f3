#include "common/mac_cyrillic_table.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>

namespace {

// The C library's code page 10007 converter, an independent oracle for our
// table.
std::optional<char32_t> iconvToUnicode(unsigned char byte)
{
    iconv_t cd = iconv_open("UTF-32LE", "CP10007");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof(out);
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || outLeft != 0)
        return std::nullopt;
    return char32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(MacCyrillicTable, EveryByteAgreesWithTheSystemConverter)
{
    ASSERT_TRUE(iconvToUnicode('A').has_value()) << "the system has no CP10007 converter";
    for (int b = 0; b <= 0xFF; ++b) {
        const auto expected = iconvToUnicode(static_cast<unsigned char>(b));
        ASSERT_TRUE(expected.has_value()) << "byte 0x" << std::hex << b;
        EXPECT_EQ(common::macCyrillicToUnicode(static_cast<unsigned char>(b)), *expected)
            << "byte 0x" << std::hex << b;
    }
}

TEST(MacCyrillicTable, EveryByteComesBackFromItsCharacterAndOthersHaveNone)
{
    for (int b = 0; b <= 0xFF; ++b)
        EXPECT_EQ(common::unicodeToMacCyrillic(common::macCyrillicToUnicode(static_cast<unsigned char>(b))), b)
            << "byte 0x" << std::hex << b;
    static_assert(common::unicodeToMacCyrillic(U'Ё') == 0xDD);
    static_assert(common::unicodeToMacCyrillic(U'я') == 0xDF);
    static_assert(common::unicodeToMacCyrillic(U'ю') == 0xFE);
    EXPECT_EQ(common::unicodeToMacCyrillic(U'\u20AC'), -1) << "the euro is not in this code page";
    EXPECT_EQ(common::unicodeToMacCyrillic(U'\u2591'), -1);
}

} // namespace
