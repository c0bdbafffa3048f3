#include <string>

#include <gtest/gtest.h>

#include <common/cp1251.h>
#include <common/file_name_case.h>

#include "case_fold.h"

namespace {

using baslo::foldCase;

// Capitals and their small letters in Windows-1251, at the same places.
struct CasePairs {
    std::string capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                           "\x80\x81\x8A\x8C\x8D\x8E\x8F\xA1\xA3\xA5\xA8\xAA\xAF\xB2\xBD";
    std::string smalls = "abcdefghijklmnopqrstuvwxyz"
                         "\x90\x83\x9A\x9C\x9D\x9E\x9F\xA2\xBC\xB4\xB8\xBA\xBF\xB3\xBE";

    CasePairs()
    {
        for (int c = 0xC0; c <= 0xDF; ++c) {
            capitals += static_cast<char>(c);
            smalls += static_cast<char>(c + 0x20);
        }
    }

    bool pair(char a, char b) const
    {
        const auto at = capitals.find(a);
        return at != std::string::npos && smalls[at] == b;
    }
};

TEST(CaseFold, FoldsEveryCapitalOfTheCodePageAndNothingElse)
{
    const CasePairs pairs;
    const std::string& capitals = pairs.capitals;
    const std::string& smalls = pairs.smalls;

    int folded = 0;
    for (int c = 0; c < 256; ++c) {
        auto byte = static_cast<unsigned char>(c);
        auto at = capitals.find(static_cast<char>(byte));
        if (at != std::string::npos) {
            EXPECT_EQ(foldCase(byte), static_cast<unsigned char>(smalls[at])) << "byte " << c;
            ++folded;
        } else {
            EXPECT_EQ(foldCase(byte), byte) << "byte " << c << " is no capital";
        }
    }
    EXPECT_EQ(folded, 26 + 15 + 32);
    EXPECT_TRUE(common::fileNamesEqualIgnoringCase("\xB9 \xA8\xEB\xEA\xE0", "\xB9 \xB8\xCB\xCA\xC0")); // № Ёлка
    EXPECT_FALSE(common::fileNamesEqualIgnoringCase("ab", "abc"));
}

TEST(CaseFold, Utf8NamesFoldTheSameLettersAsTheCodePage)
{
    // Every character of the code page, written in UTF-8, matches itself and its
    // other case and nothing else. Folding the UTF-8 bytes one by one as
    // Windows-1251 would take С (D0 A1) for Т (D0 A2) and К (D0 9A) for Њ (D0 8A).
    const CasePairs pairs;
    int wrong = 0;
    for (int a = 0x20; a < 0x100 && wrong < 10; ++a) {
        for (int b = 0x20; b < 0x100 && wrong < 10; ++b) {
            if (a == 0x98 || b == 0x98)
                continue; // no character
            const char x = static_cast<char>(a), y = static_cast<char>(b);
            const bool expected = a == b || pairs.pair(x, y) || pairs.pair(y, x);
            const std::string first = "x" + common::cp1251ToUtf8(std::string(1, x));
            const std::string second = "X" + common::cp1251ToUtf8(std::string(1, y));
            if (common::fileNamesEqualIgnoringCase(first, second) != expected) {
                ADD_FAILURE() << "bytes " << a << " and " << b << " should " << (expected ? "" : "not ") << "match";
                ++wrong;
            }
        }
    }
}

TEST(CaseFold, NamesOfOtherCharactersOrInvalidUtf8MatchOnlyThemselves)
{
    struct Case {
        const char* a;
        const char* b;
        bool match;
    };
    const Case cases[] = {
        {"Ёлка Їжак Ґанок.GIF", "ёЛКА їЖАК ґАНОК.gif", true},
        {"Сорт", "Торт", false},
        {"Ѐ Σ É Ӑ", "ѐ σ é ӑ", false}, // letters the code page lacks
        {"Ѐ Σ É Ӑ", "Ѐ Σ É Ӑ", true},
        {"Стр\xFF", "стр\xFF", false}, // not UTF-8: its bytes are no Windows-1251 case pair either
        {"Стр\xFF", "Стр\xFF", true},
        {"Ёлка", "\xA8\xEB\xEA\xE0", false},                // one text in two spellings: not in one
        {"\xC4\xE5\xEB\xEE 1", "\xE4\xC5\xCB\xCE 1", true}, // Windows-1251 "Дело 1" folds as ever
    };
    for (const auto& c : cases) {
        EXPECT_EQ(common::fileNamesEqualIgnoringCase(c.a, c.b), c.match) << c.a << " / " << c.b;
        EXPECT_EQ(common::fileNamesEqualIgnoringCase(c.b, c.a), c.match) << c.b << " / " << c.a;
    }
}

// How a name answers a pattern: its characters as written (wildcards
// aside), else in the same spelling in another letter case, else in the
// other spelling.
TEST(CaseFold, WildcardPatterns)
{
    using common::NameMatch;
    struct Case {
        const char* pattern;
        const char* name;
        NameMatch match;
    };
    const Case cases[] = {
        {"*.di2", "Streets.DI2", NameMatch::SameSpelling},
        {"*.di2", "streets.di2", NameMatch::AsWritten},
        {"w?rds.*", "WORDS.txt", NameMatch::SameSpelling},
        {"w?rds.*", "words.TXT", NameMatch::AsWritten},
        {"*a*b", "aXbYb", NameMatch::AsWritten},
        {"*a*b", "aXbYc", NameMatch::None},
        {"a*", "", NameMatch::None},
        {"", "", NameMatch::AsWritten},
        {"*", "", NameMatch::AsWritten},
        {"*.txt", "x.txt.bak", NameMatch::None},
        {"?", "", NameMatch::None},
        {"\xC0*", "\xE0\xE1\xE2", NameMatch::SameSpelling},
        {"**a", "bba", NameMatch::AsWritten},
        {"страница?.gif", "Страница1.GIF", NameMatch::SameSpelling},
        {"?.txt", "Я.txt", NameMatch::AsWritten}, // '?' is one letter, not one byte of it
        {"??.txt", "Я.txt", NameMatch::None},
        {"Т*", "Сорт", NameMatch::None},
        {"*Ё*", "ёлка", NameMatch::SameSpelling},
        // A Windows-1251 pattern finds a name spelled in UTF-8, letter by letter.
        {"\xC3\xE5\xF0\xE1.*", "ГЕРБ.png", NameMatch::OtherSpelling}, // Герб.*
        {"?\xE5\xF0\xE1.png", "Герб.png", NameMatch::OtherSpelling},  // ?ерб.png
        {"\xC3*", "\xC3\xE5\xF0\xE1.png", NameMatch::AsWritten},      // Г* finds Герб.png as written
        {"\xD2*", "Сорт", NameMatch::None},                           // Т*
        {"ГЕРБ.*", "\xC3\xE5\xF0\xE1.png", NameMatch::None},          // a UTF-8 pattern is read as UTF-8 alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(baslo::matchWildcard(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

} // namespace
