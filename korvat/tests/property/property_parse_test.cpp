// Reading property texts: every kind of value, the white-space rules, and
// every error with its exact message and position.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <common/cp1251_literal.h>
#include <korvat/property/property_text.h>

#include "property_testing.h"

namespace {

using namespace common::literals;
using korvat::CIntValue;
using korvat::COldValue;
using korvat::CRangeValue;
using korvat::CStringValue;
using korvat::CValuePool;
using korvat::ParseProperties;
using korvat::PropertyMap;
using property_testing::Find;
using property_testing::ParseOk;

struct IntCase {
    const char* text;
    int32_t value;
};

TEST(PropertyParse, Integers)
{
    const IntCase cases[] = {
        {"a=1", 1},
        {"a=0", 0},
        {"a=007", 7},
        {"a=+7", 7},
        {"a=-7", -7},
        {"a=- 7", -7},
        {"a=+\t 7", 7},
        {"a=2147483647", INT32_MAX},
        {"a=-2147483648", INT32_MIN},
        {"a=-0", 0},
    };
    for (const IntCase& c : cases) {
        CValuePool pool;
        const PropertyMap map = ParseOk(c.text, pool);
        const CIntValue* value = Find<CIntValue>(map, "a");
        ASSERT_NE(value, nullptr) << c.text;
        EXPECT_EQ(value->value, c.value) << c.text;
        EXPECT_EQ(map.size(), 1u) << c.text;
    }
}

TEST(PropertyParse, Ranges)
{
    struct RangeCase {
        const char* text;
        int32_t low, high;
    };
    const RangeCase cases[] = {
        {"r=[1,2]", 1, 2},
        {"r = [ -2 , 3 ]", -2, 3},
        {"r=[5,1]", 5, 1}, // nothing orders the bounds
        {"r=[- 2147483648,+2147483647]", INT32_MIN, INT32_MAX},
        {"r=[\n0\t,\r0\v]", 0, 0},
    };
    for (const RangeCase& c : cases) {
        CValuePool pool;
        const PropertyMap map = ParseOk(c.text, pool);
        const CRangeValue* value = Find<CRangeValue>(map, "r");
        ASSERT_NE(value, nullptr) << c.text;
        EXPECT_EQ(value->low, c.low) << c.text;
        EXPECT_EQ(value->high, c.high) << c.text;
    }
}

TEST(PropertyParse, StringsTakeTheByteAfterABackslashAsItStands)
{
    static constexpr auto kCyrillic = "s=\"Проба Ёё\""_cp1251;
    static constexpr auto kCyrillicValue = "Проба Ёё"_cp1251;
    struct StringCase {
        std::string_view text;
        std::string_view value;
    };
    const StringCase cases[] = {
        {"s=\"two words\"", "two words"},
        {"s=\"\"", ""},
        {"s=\"a\\\"b\"", "a\"b"},
        {"s=\"c:\\\\tmp\"", "c:\\tmp"},
        {"s=\"\\x\\=\\?\"", "x=?"},
        {"s=\" = ? [ ] \"", " = ? [ ] "},
        {kCyrillic, kCyrillicValue},
    };
    for (const StringCase& c : cases) {
        CValuePool pool;
        const PropertyMap map = ParseOk(c.text, pool);
        const CStringValue* value = Find<CStringValue>(map, "s");
        ASSERT_NE(value, nullptr) << c.text;
        EXPECT_EQ(value->text, c.value) << c.text;
    }
}

TEST(PropertyParse, QuestionMarkAloneIsAnOldValue)
{
    for (const char* text : {"o=?", "o=? ", "o=?\tp=1", "o = ?  p=1"}) {
        CValuePool pool;
        const PropertyMap map = ParseOk(text, pool);
        EXPECT_NE(Find<COldValue>(map, "o"), nullptr) << text;
    }
}

TEST(PropertyParse, QuestionMarkAfterTheNameMarksTheValuePartial)
{
    CValuePool pool;
    const PropertyMap map = ParseOk("n?=5 m=6 o ?=?", pool);
    ASSERT_EQ(map.size(), 3u);
    EXPECT_TRUE(map.at("n")->partial);
    EXPECT_FALSE(map.at("m")->partial);
    EXPECT_TRUE(map.at("o")->partial);
    EXPECT_NE(Find<COldValue>(map, "o"), nullptr);
}

TEST(PropertyParse, ValuesRememberWhereTheirNameBegins)
{
    CValuePool pool;
    const PropertyMap map = ParseOk("a=1  bb=[1,2] c=\"x\"\t d?=?", pool);
    EXPECT_EQ(map.at("a")->position, 0);
    EXPECT_EQ(map.at("bb")->position, 5);
    EXPECT_EQ(map.at("c")->position, 14);
    EXPECT_EQ(map.at("d")->position, 21);
}

TEST(PropertyParse, NamesRunToWhiteSpaceEqualsOrQuestionMark)
{
    constexpr auto kText = "_x=1 aЫ=2 a\"b[1]=3 Z9=4"_cp1251;
    CValuePool pool;
    const PropertyMap map = ParseOk(kText, pool);
    EXPECT_NE(Find<CIntValue>(map, "_x"), nullptr);
    EXPECT_NE(Find<CIntValue>(map, std::string("aЫ"_cp1251)), nullptr);
    EXPECT_NE(Find<CIntValue>(map, "a\"b[1]"), nullptr);
    EXPECT_NE(Find<CIntValue>(map, "Z9"), nullptr);
    EXPECT_EQ(map.size(), 4u);
}

TEST(PropertyParse, StringsAndRangesNeedNoSpaceBeforeTheNextName)
{
    CValuePool pool;
    const PropertyMap map = ParseOk("a=\"x\"b=[1,2]c=3", pool);
    EXPECT_NE(Find<CStringValue>(map, "a"), nullptr);
    EXPECT_NE(Find<CRangeValue>(map, "b"), nullptr);
    EXPECT_NE(Find<CIntValue>(map, "c"), nullptr);
}

TEST(PropertyParse, FirstOfARepeatedNameWins)
{
    CValuePool pool;
    const PropertyMap map = ParseOk("x=1 x=2 x=\"three\"", pool);
    ASSERT_EQ(map.size(), 1u);
    ASSERT_NE(Find<CIntValue>(map, "x"), nullptr);
    EXPECT_EQ(Find<CIntValue>(map, "x")->value, 1);
}

TEST(PropertyParse, BlankTextGivesAnEmptyMap)
{
    for (const char* text : {"", " ", " \t\n\v\f\r "}) {
        CValuePool pool;
        EXPECT_TRUE(ParseOk(text, pool).empty()) << '"' << text << '"';
    }
}

TEST(PropertyParse, NulByteEndsTheText)
{
    CValuePool pool;
    const std::string text("a=1 \0b=junk", 11);
    const PropertyMap map = ParseOk(text, pool);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_NE(Find<CIntValue>(map, "a"), nullptr);
}

struct ErrorCase {
    std::string_view text;
    const char* message;
    int32_t position;
};

TEST(PropertyParse, ErrorsCarryTheirMessageAndTheOffendingOffset)
{
    static constexpr auto kCyrillicStart = "Ыa=1"_cp1251;
    const ErrorCase cases[] = {
        {"1a=2", "property name expected", 0},
        {"=1", "property name expected", 0},
        {"a=1 ,b=2", "property name expected", 4},
        {"a=1]", "property name expected", 3},
        {kCyrillicStart, "property name expected", 0},
        {"a 1=2", "`=' expected", 2},
        {"a", "`=' expected", 1},
        {"n? =5", "`=' expected", 2},
        {"n?\?=5", "`=' expected", 2},
        {"a=", "invalid value", 2},
        {"a=x", "invalid value", 2},
        {"a= ]", "invalid value", 3},
        {"a=-", "number expected", 3},
        {"a=- ", "number expected", 4},
        {"a=+x", "number expected", 3},
        {"a=[,1]", "number expected", 3},
        {"a=[1, ]", "number expected", 6},
        {"a=12b", "invalid number format", 4},
        {"a=1b=2", "invalid number format", 3},
        {"a=1\"x\"", "invalid number format", 3},
        {"a=[1;2]", "invalid number format", 4},
        {"a=2147483648", "invalid number format", 11},
        {"a=-2147483649", "invalid number format", 12},
        {"a=99999999999999", "invalid number format", 11},
        {"a=[0,4294967296]", "invalid number format", 14},
        {"a=[1 2]", "`,' expected", 5},
        {"a=[1", "`,' expected", 4},
        {"a=[1,2", "`]' expected", 6},
        {"a=[1,2 3]", "`]' expected", 7},
        {"a=\"x\\", "invalid escape", 5},
        {"a=\"xy", "`\"' expected", 5},
        {"a=\"", "`\"' expected", 3},
        {"a=\"x\\\"", "`\"' expected", 6},
        {"a=?b", "space is required here", 3},
        {"a=?=", "space is required here", 3},
        {"a=??", "space is required here", 3},
    };
    for (const ErrorCase& c : cases) {
        CValuePool pool;
        const korvat::ParsedProperties parsed = ParseProperties(c.text, pool);
        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_STREQ(parsed.error->message, c.message) << c.text;
        EXPECT_EQ(parsed.error->position, c.position) << c.text;
        EXPECT_TRUE(parsed.map.empty()) << c.text;
    }
}

// The property table raises the eleventh message itself, for a value of the
// wrong class; it must read exactly like the parser's own.
TEST(PropertyParse, ClassErrorText)
{
    EXPECT_STREQ(korvat::kInvalidPropertyType, "invalid property type");
}

TEST(PropertyParse, NulByteEndsAStringOrAnEscape)
{
    const ErrorCase cases[] = {
        {std::string_view("a=\"x\0y\"", 7), "`\"' expected", 4},
        {std::string_view("a=\"x\\\0\"", 7), "invalid escape", 5},
        {std::string_view("a=?\0b", 5), nullptr, 0},
    };
    for (const ErrorCase& c : cases) {
        CValuePool pool;
        const korvat::ParsedProperties parsed = ParseProperties(c.text, pool);
        if (!c.message) {
            EXPECT_TRUE(parsed.ok());
            continue;
        }
        ASSERT_FALSE(parsed.ok());
        EXPECT_STREQ(parsed.error->message, c.message);
        EXPECT_EQ(parsed.error->position, c.position);
    }
}

// Every prefix of these texts, each in a heap block of exactly its length
// with no terminator after it, so that AddressSanitizer catches any read past
// the end. Each either parses or fails at an offset within the text.
TEST(PropertyParse, TruncatedTextsNeverReadPastTheirEnd)
{
    const std::string texts[] = {
        "a=1 b = [ -2 , 3 ] c=\"two words\" d?=? e=- 7",
        "q=\"a\\\"b\\\\\" r=[1,2]s=\"\"t=?",
        std::string("str=\"Проба\" halign=1 zz=5 q=\"a\\\"b\""_cp1251),
        "a=12b x=[1 2] y=\"\\",
        "a=99999999999 n? =5 o=?x",
    };
    for (const std::string& text : texts) {
        for (std::size_t length = 0; length <= text.size(); ++length) {
            std::vector<char> block(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
            CValuePool pool;
            const korvat::ParsedProperties parsed = ParseProperties({block.data(), block.size()}, pool);
            if (!parsed.ok()) {
                EXPECT_GE(parsed.error->position, 0);
                EXPECT_LE(parsed.error->position, static_cast<int32_t>(length)) << text.substr(0, length);
            }
        }
    }
}

} // namespace
