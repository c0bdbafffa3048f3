#include "common/ascii.h"

#include <gtest/gtest.h>

#include <cctype>
#include <locale.h>

namespace {

// The C library's answers in the "C" locale, as an independent oracle: the
// helpers give them for every byte whatever locale the process runs in.
TEST(Ascii, EveryByteAnswersAsInTheCLocale)
{
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    ASSERT_NE(c, static_cast<locale_t>(0));
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<char>(b);
        SCOPED_TRACE(b);
        EXPECT_EQ(common::asciiLower(byte), static_cast<char>(tolower_l(b, c)));
        EXPECT_EQ(common::asciiUpper(byte), static_cast<char>(toupper_l(b, c)));
        EXPECT_EQ(common::asciiIsAlpha(byte), isalpha_l(b, c) != 0);
        EXPECT_EQ(common::asciiIsDigit(byte), isdigit_l(b, c) != 0);
        EXPECT_EQ(common::asciiIsAlnum(byte), isalnum_l(b, c) != 0);
        EXPECT_EQ(common::asciiIsSpace(byte), isspace_l(b, c) != 0);
    }
    freelocale(c);
}

TEST(Ascii, NamesMatchByTheirAsciiLettersAlone)
{
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"WINDOWS-1251", "windows-1251", true},
        {"Display", "DISPLAY", true},
        {"", "", true},
        {"LIST", "LIST ", false},
        // Turkish capital dotted I and small dotless i are no ASCII letters.
        {"L\xC4\xB0ST", "list", false},
        {"l\xC4\xB1st", "LIST", false},
        // Windows-1251 "А" and "а": Cyrillic letters fold by cp1251_case.h.
        {"\xC0", "\xE0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::asciiEqualNoCase(c.a, c.b), c.equal) << c.a << " and " << c.b;
    EXPECT_EQ(common::asciiToLower("ISO-8859-1 \xC0"), "iso-8859-1 \xC0");
    EXPECT_EQ(common::asciiToUpper("zp_det_06 \xE0"), "ZP_DET_06 \xE0");
}

} // namespace
