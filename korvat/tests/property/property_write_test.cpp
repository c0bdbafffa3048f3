// Writing property maps back as text, and reading what was written: every
// kind of value must come back whole, quotes and backslashes included.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <baslo/baslo.h>
#include <common/cp1251_literal.h>
#include <korvat/property/property_text.h>

#include "property_testing.h"

namespace {

using namespace common::literals;
using korvat::CValue;
using korvat::CValuePool;
using korvat::PropertyMap;
using korvat::Write;
using property_testing::ParseOk;

TEST(PropertyWrite, EntriesInNameOrderSeparatedBySingleSpaces)
{
    CValuePool pool;
    const PropertyMap map = ParseOk(" c = \"two words\"  b = [ -2 , 3 ]\ta = 1 ", pool);
    EXPECT_EQ(Write(map, false), "a=1 b=[-2,3] c=\"two words\"");
}

TEST(PropertyWrite, NamesSortByUnsignedBytes)
{
    constexpr auto kCyrillicLast = "aЯ"_cp1251;
    CValuePool pool;
    PropertyMap map;
    for (const std::string_view name : {std::string_view("b"), std::string_view("az"), kCyrillicLast.view(),
                                        std::string_view("_x"), std::string_view("Z"), std::string_view("a")})
        map.emplace(name, pool.MakeInt(1));
    EXPECT_EQ(Write(map, false), std::string("Z=1 _x=1 a=1 az=1 ") + std::string(kCyrillicLast) + "=1 b=1");
}

TEST(PropertyWrite, PartialMarksOnlyWithMarks)
{
    CValuePool pool;
    const PropertyMap map = ParseOk("n?=5 o?=? p=?", pool);
    EXPECT_EQ(Write(map, true), "n?=5 o?=? p=?");
    EXPECT_EQ(Write(map, false), "n=5 o=? p=?");
}

TEST(PropertyWrite, EntriesWithoutAValueAreLeftOut)
{
    CValuePool pool;
    PropertyMap map{{"a", nullptr}, {"b", pool.MakeInt(2)}, {"c", nullptr}, {"d", pool.MakeOld()}, {"e", nullptr}};
    EXPECT_EQ(Write(map, true), "b=2 d=?");
    EXPECT_EQ(Write(PropertyMap{{"a", nullptr}}, true), "");
    EXPECT_EQ(Write(PropertyMap{}, true), "");
}

// Golden texts of each kind; quotes and backslashes inside a string are
// escaped so that the text reads back as the same string.
TEST(PropertyWrite, ValueTexts)
{
    static constexpr auto kCyrillic = "Проба"_cp1251;
    static constexpr auto kCyrillicQuoted = "\"Проба\""_cp1251;
    CValuePool pool;
    const struct {
        const CValue* value;
        std::string_view text;
    } cases[] = {
        {pool.MakeInt(0), "0"},
        {pool.MakeInt(-7), "-7"},
        {pool.MakeInt(INT32_MIN), "-2147483648"},
        {pool.MakeInt(INT32_MAX), "2147483647"},
        {pool.MakeRange(-2, 3), "[-2,3]"},
        {pool.MakeRange(5, -5), "[5,-5]"},
        {pool.MakeString(""), "\"\""},
        {pool.MakeString("two words"), "\"two words\""},
        {pool.MakeString("a\"b"), "\"a\\\"b\""},
        {pool.MakeString("c:\\tmp\\"), "\"c:\\\\tmp\\\\\""},
        {pool.MakeString(kCyrillic), kCyrillicQuoted},
        {pool.MakeOld(), "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value->Text(), c.text);
}

TEST(PropertyWrite, LabelTextWithQuoteAndCyrillic)
{
    CValuePool pool;
    const PropertyMap map = ParseOk("str=\"Проба\" halign=1 zz=5 q=\"a\\\"b\""_cp1251, pool);
    const std::string text = Write(map, false);
    EXPECT_EQ(text, "halign=1 q=\"a\\\"b\" str=\"Проба\" zz=5"_cp1251.view());

    CValuePool again;
    const PropertyMap reread = ParseOk(text, again);
    ASSERT_NE(property_testing::Find<korvat::CStringValue>(reread, "q"), nullptr);
    EXPECT_EQ(property_testing::Find<korvat::CStringValue>(reread, "q")->text, "a\"b");
}

// Two maps hold the same names with values of the same class and contents;
// partial flags are compared too when `withPartial`.
void ExpectSameMaps(const PropertyMap& expected, const PropertyMap& actual, bool withPartial)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [name, value] : expected) {
        const auto found = actual.find(name);
        ASSERT_NE(found, actual.end()) << name;
        const CValue* read = found->second;
        if (dynamic_cast<const korvat::COldValue*>(value)) {
            EXPECT_NE(dynamic_cast<const korvat::COldValue*>(read), nullptr) << name;
        } else {
            EXPECT_TRUE(value->Equals(*read)) << name << ": wrote " << value->Text() << ", read " << read->Text();
        }
        if (withPartial) {
            EXPECT_EQ(read->partial, value->partial) << name;
        }
    }
}

// Every value kind, strings of every byte but NUL, quotes and backslashes in
// every place, and names that the grammar allows, written and read back.
TEST(PropertyWrite, WrittenTextReadsBackToTheSameValues)
{
    std::string everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte += static_cast<char>(b);

    CValuePool pool;
    PropertyMap map;
    map.emplace("int_zero", pool.MakeInt(0));
    map.emplace("int_min", pool.MakeInt(INT32_MIN));
    map.emplace("int_max", pool.MakeInt(INT32_MAX));
    map.emplace("range", pool.MakeRange(-2, 3));
    map.emplace("range_wide", pool.MakeRange(INT32_MAX, INT32_MIN));
    map.emplace("empty", pool.MakeString(""));
    map.emplace("quote", pool.MakeString("\""));
    map.emplace("quotes", pool.MakeString("a\"b\"\"c\""));
    map.emplace("backslash", pool.MakeString("\\"));
    map.emplace("trailing_backslash", pool.MakeString("c:\\tmp\\"));
    map.emplace("escaped_quote", pool.MakeString("\\\""));
    map.emplace("cyrillic", pool.MakeString("Проба \"Ёлка\" \\ ё"_cp1251));
    map.emplace("grammar", pool.MakeString(" x=1 y?=? [1,2] "));
    map.emplace("every_byte", pool.MakeString(everyByte));
    map.emplace("old", pool.MakeOld());
    map.emplace("nимя_Ы"_cp1251.view(), pool.MakeString("Ы"_cp1251));
    map.emplace("n\"q[1]", pool.MakeInt(1));
    map.at("quote")->partial = true;
    map.at("old")->partial = true;
    map.at("range")->partial = true;
    for (const auto& entry : map)
        ASSERT_TRUE(korvat::IsPropertyName(entry.first)) << entry.first;

    for (const bool withMarks : {false, true}) {
        const std::string text = Write(map, withMarks);
        CValuePool again;
        const PropertyMap reread = ParseOk(text, again);
        ExpectSameMaps(map, reread, withMarks);
        EXPECT_EQ(Write(reread, withMarks), text);
    }
}

TEST(PropertyWrite, NamesThatReadBack)
{
    static constexpr auto kCyrillicInside = "aЫ"_cp1251;
    static constexpr auto kCyrillicFirst = "Ыa"_cp1251;
    const struct {
        std::string_view name;
        bool valid;
    } cases[] = {
        {"a", true},
        {"_", true},
        {"a1", true},
        {kCyrillicInside, true},
        {"a\"b[]", true},
        {"", false},
        {"1a", false},
        {kCyrillicFirst, false},
        {"a b", false},
        {"a\tb", false},
        {"a=b", false},
        {"a?", false},
        {std::string_view("a\0b", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korvat::IsPropertyName(c.name), c.valid) << c.name;
}

TEST(PropertyValue, EqualsNeedsTheSameClassAndContents)
{
    CValuePool pool;
    const CValue* one = pool.MakeInt(1);
    const CValue* range = pool.MakeRange(1, 1);
    const CValue* text = pool.MakeString("1");
    EXPECT_TRUE(one->Equals(*pool.MakeInt(1, 7)));
    EXPECT_FALSE(one->Equals(*pool.MakeInt(2)));
    EXPECT_FALSE(one->Equals(*range));
    EXPECT_FALSE(one->Equals(*text));
    EXPECT_TRUE(range->Equals(*pool.MakeRange(1, 1)));
    EXPECT_FALSE(range->Equals(*pool.MakeRange(1, 2)));
    EXPECT_FALSE(range->Equals(*pool.MakeRange(2, 1)));
    EXPECT_FALSE(range->Equals(*one));
    EXPECT_TRUE(text->Equals(*pool.MakeString("1")));
    EXPECT_FALSE(text->Equals(*pool.MakeString("1 ")));
    EXPECT_FALSE(text->Equals(*one));
    EXPECT_FALSE(one->Equals(*pool.MakeOld()));
}

int RecordReport(const BasloReport* report, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(report->text);
    return 0;
}

TEST(PropertyValue, AskingAnOldValueForEqualityIsReported)
{
    std::vector<std::string> reports;
    basloSetReportHandler(RecordReport, &reports);
    CValuePool pool;
    const bool equal = pool.MakeOld()->Equals(*pool.MakeOld());
    basloSetReportHandler(nullptr, nullptr);
    EXPECT_FALSE(equal);
    EXPECT_EQ(reports, std::vector<std::string>{"false"});
}

} // namespace
