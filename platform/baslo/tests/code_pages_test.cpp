#include <string>

#include <gtest/gtest.h>

#include "baslo/baslo.h"

namespace {

TEST(CodePages, RussianLettersMoveBetweenTheirPlaces)
{
    struct Case {
        unsigned char ansi, ascii;
    };
    // А Я а п р я Ё ё №, and ASCII that stays.
    const Case cases[] = {{0xC0, 0x80}, {0xDF, 0x9F}, {0xE0, 0xA0}, {0xEF, 0xAF}, {0xF0, 0xE0},
                          {0xFF, 0xEF}, {0xA8, 0xF0}, {0xB8, 0xF1}, {0xB9, 0xFC}, {'A', 'A'}};
    for (const auto& c : cases) {
        EXPECT_EQ(basloAnsiToAscii(c.ansi), c.ascii) << int(c.ansi);
        EXPECT_EQ(basloAsciiToAnsi(c.ascii), c.ansi) << int(c.ascii);
    }
}

TEST(CodePages, CharactersWithoutATwinKeepTheirByte)
{
    EXPECT_EQ(basloAnsiToAscii(0x80), 0x80); // Ђ has no DOS form
    EXPECT_EQ(basloAsciiToAnsi(0xB0), 0xB0); // a shade block has no Windows-1251 form
}

TEST(CodePages, TextsRecodeInPlaceBothWays)
{
    std::string text = "\xCF\xF0\xEE\xE1\xE0 1"; // Проба 1
    char* result = basloStrAnsiToAscii(text.data());
    EXPECT_EQ(result, text.data());
    EXPECT_EQ(text, "\x8F\xE0\xAE\xA1\xA0 1");
    basloStrAsciiToAnsi(text.data());
    EXPECT_EQ(text, "\xCF\xF0\xEE\xE1\xE0 1");
    EXPECT_EQ(basloStrAsciiToAnsi(nullptr), nullptr);
}

} // namespace
