#include "grulen/text_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextScan, SkipsAsTheTableSays)
{
    struct Case {
        const char* label;
        char* (*scan)(char*, uint32_t);
        std::string text;
        uint32_t limit;
        std::size_t stopsAt;
    };
    auto spaces = [](char* p, uint32_t) { return skip_spaces(p); };
    auto digits = [](char* p, uint32_t) { return skip_digits(p); };
    const Case cases[] = {
        {"tab and space", spaces, "\t 7", 0, 2},
        {"control bytes are spaces", spaces, "\x01\x1f\x20x", 0, 3},
        {"no-break space of 1251 is not", spaces, "\xA0x", 0, 0},
        {"Cyrillic letter is not", spaces, "\xC0", 0, 0},
        {"NUL ends the scan", spaces, "  ", 0, 2},
        {"digits", digits, "12345x", 0, 5},
        {"no digits", digits, "x1", 0, 0},
        {"n digits", skip_ndigits, "12345", 3, 3},
        {"n beyond the digits", skip_ndigits, "12a", 10, 2},
        {"n spaces", skip_nspaces, "    x", 2, 2},
        {"zero n", skip_nspaces, "   x", 0, 0},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        char* p = text.data();
        EXPECT_EQ(c.scan(p, c.limit) - p, std::ptrdiff_t(c.stopsAt)) << c.label;
    }
}

TEST(TextScan, NullGivesNull)
{
    EXPECT_EQ(skip_spaces(nullptr), nullptr);
    EXPECT_EQ(skip_ndigits(nullptr, 4), nullptr);
}

} // namespace
