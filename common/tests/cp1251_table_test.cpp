#include "common/cp1251.h"
#include "common/cp1251_table.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>
#include <string>

namespace {

// The C library's own Windows-1251 converter, as an independent oracle for
// our table. It has no character for 0x98.
std::optional<std::string> iconvToUtf8(unsigned char byte)
{
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof(out);
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        return std::nullopt;
    return std::string(out, sizeof(out) - outLeft);
}

TEST(Cp1251Table, EveryHighByteAgreesWithTheSystemConverter)
{
    ASSERT_TRUE(iconvToUtf8('A').has_value()) << "the system has no CP1251 converter";
    for (int b = 0x80; b <= 0xFF; ++b) {
        const auto expected = iconvToUtf8(static_cast<unsigned char>(b));
        const std::string ours = common::cp1251ToUtf8(std::string(1, static_cast<char>(b)));
        if (b == 0x98) {
            EXPECT_FALSE(expected.has_value());
            EXPECT_EQ(ours, "\xEF\xBF\xBD") << "0x98 decodes to U+FFFD";
            continue;
        }
        ASSERT_TRUE(expected.has_value()) << std::hex << b;
        EXPECT_EQ(ours, *expected) << "byte 0x" << std::hex << b;
    }
}

TEST(Cp1251Table, EveryHighByteComesBackFromItsCharacter)
{
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (b == 0x98)
            continue;
        const char32_t cp = common::cp1251ToUnicode(static_cast<unsigned char>(b));
        EXPECT_EQ(common::unicodeToCp1251(cp), b) << "byte 0x" << std::hex << b;

        const std::string utf8 = common::cp1251ToUtf8(std::string(1, static_cast<char>(b)));
        const common::Cp1251Text back = common::utf8ToCp1251(utf8);
        EXPECT_TRUE(back.ok());
        EXPECT_EQ(back.bytes, std::string(1, static_cast<char>(b)));
    }
}

TEST(Cp1251Table, NamedLettersByValue)
{
    struct Named {
        unsigned char byte;
        char32_t cp;
        const char* utf8;
    };
    const Named named[] = {
        {0xA8, U'\u0401', "Ё"}, {0xB8, U'\u0451', "ё"}, {0xB9, U'\u2116', "№"},
        {0xC0, U'\u0410', "А"}, {0xFF, U'\u044F', "я"}, {0x88, U'\u20AC', "€"},
        {0xA0, U'\u00A0', "\u00A0"},
    };
    for (const Named& n : named) {
        EXPECT_EQ(common::cp1251ToUnicode(n.byte), n.cp);
        EXPECT_EQ(common::unicodeToCp1251(n.cp), n.byte);
        EXPECT_EQ(common::cp1251ToUtf8(std::string(1, static_cast<char>(n.byte))), n.utf8);
    }
}

TEST(Cp1251Table, AsciiPassesThroughAndTheReplacementHasNoByte)
{
    for (int b = 0; b < 0x80; ++b) {
        EXPECT_EQ(common::cp1251ToUnicode(static_cast<unsigned char>(b)), static_cast<char32_t>(b));
        EXPECT_EQ(common::unicodeToCp1251(static_cast<char32_t>(b)), b);
    }
    // U+FFFD is what 0x98 reads as; it must not be written back as 0x98.
    EXPECT_EQ(common::unicodeToCp1251(common::kCp1251Replacement), -1);
}

} // namespace
