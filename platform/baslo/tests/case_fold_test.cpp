#include <string>

#include <gtest/gtest.h>

#include "case_fold.h"

namespace {

using baslo::foldCase;

TEST(CaseFold, FoldsEveryCapitalOfTheCodePageAndNothingElse)
{
    // Capitals and their small letters in Windows-1251.
    std::string capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                           "\x80\x81\x8A\x8C\x8D\x8E\x8F\xA1\xA3\xA5\xA8\xAA\xAF\xB2\xBD";
    std::string smalls = "abcdefghijklmnopqrstuvwxyz"
                         "\x90\x83\x9A\x9C\x9D\x9E\x9F\xA2\xBC\xB4\xB8\xBA\xBF\xB3\xBE";
    for (int c = 0xC0; c <= 0xDF; ++c) {
        capitals += static_cast<char>(c);
        smalls += static_cast<char>(c + 0x20);
    }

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
    EXPECT_TRUE(baslo::equalIgnoringCase("\xB9 \xA8\xEB\xEA\xE0", "\xB9 \xB8\xCB\xCA\xC0")); // № Ёлка
    EXPECT_FALSE(baslo::equalIgnoringCase("ab", "abc"));
}

TEST(CaseFold, WildcardPatterns)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.di2", "Streets.DI2", true},
        {"w?rds.*", "WORDS.txt", true},
        {"*a*b", "aXbYb", true},
        {"*a*b", "aXbYc", false},
        {"a*", "", false},
        {"", "", true},
        {"*", "", true},
        {"*.txt", "x.txt.bak", false},
        {"?", "", false},
        {"\xC0*", "\xE0\xE1\xE2", true},
        {"**a", "bba", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(baslo::matchWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

} // namespace
