#include "field_lookup.h"
#include "value_store.h"

#include <common/cp1251.h>
#include <korvat/atom.h>
#include <korvat/atom_records.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

namespace {

using sevrin::ValueMap;

std::string cp(std::string_view utf8) { return common::utf8ToCp1251(utf8).bytes; }

struct LookupCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> stored;  // UTF-8
    const char* caption;
    const char* id;
    const char* expected;
};

void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class LookupOrder : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupOrder, CaptionThenIdThenUpperCasedId)
{
    const LookupCase& c = GetParam();
    ValueMap values;
    for (const auto& [key, value] : c.stored)
        values[cp(key)] = cp(value);
    EXPECT_EQ(common::cp1251ToUtf8(sevrin::LookupFieldValue(values, cp(c.caption), cp(c.id))), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookupOrder,
    ::testing::Values(
        LookupCase{"caption_over_id", {{"Фамилия", "ИВАНОВ"}, {"f1", "ПЕТРОВ"}}, "Фамилия", "f1", "ИВАНОВ"},
        LookupCase{"id_when_caption_has_none", {{"f1", "ПЕТРОВ"}, {"F1", "СИДОРОВ"}}, "Фамилия", "f1", "ПЕТРОВ"},
        LookupCase{"empty_caption_value_falls_through", {{"Фамилия", ""}, {"f1", "ПЕТРОВ"}}, "Фамилия", "f1",
                   "ПЕТРОВ"},
        LookupCase{"small_latin_id_finds_capitals", {{"F1", "СИДОРОВ"}}, "", "f1", "СИДОРОВ"},
        LookupCase{"yo_finds_capital_yo", {{"ЁЛКА_2", "да"}}, "", "ёлка_2", "да"},
        LookupCase{"capitals_do_not_find_small", {{"f1", "ПЕТРОВ"}}, "", "F1", ""},
        LookupCase{"nothing_stored", {}, "Фамилия", "f1", ""}));

TEST(LookupOrder, MissingKeysAreAddedEmpty)
{
    ValueMap values;
    values["F1"] = "x";
    EXPECT_EQ(sevrin::LookupFieldValue(values, "Name", "f1"), "x");
    EXPECT_THAT(values, ::testing::ElementsAre(::testing::Pair("F1", "x"), ::testing::Pair("Name", ""),
                                               ::testing::Pair("f1", "")));
    // An empty caption is not a key.
    sevrin::LookupFieldValue(values, "", "F1");
    EXPECT_EQ(values.count(""), 0u);
}

TEST(ValueStore, OrderedByUnsignedBytes)
{
    ValueMap values;
    values[cp("Я")] = "1";  // 0xDF
    values["z"] = "2";
    values["Z"] = "3";
    values["Za"] = "4";
    std::vector<std::string> order;
    for (const auto& entry : values)
        order.push_back(entry.first);
    EXPECT_THAT(order, ::testing::ElementsAre("Z", "Za", "z", cp("Я")));
    EXPECT_EQ(sevrin::SlotValues(-1), nullptr);
    EXPECT_EQ(sevrin::SlotValues(256), nullptr);
    EXPECT_NE(sevrin::SlotValues(255), nullptr);
}

TEST(FieldLookup, CaptionAndIdOfRecords)
{
    tagKorvatText text{};
    text.head.tp = FT_TEXT;
    std::memcpy(text.head.id, "ABCDEFGHIJKLMNOP", 16);  // fills the field: no NUL
    std::strcpy(text.field.caption, "Name");
    EXPECT_EQ(sevrin::AtomId(text.head), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(sevrin::AtomCaption(text.head), "Name");
    tagKorvatMark mark{};
    mark.head.tp = FT_MARK;
    std::memset(mark.field.caption, 'c', sizeof mark.field.caption);
    EXPECT_EQ(sevrin::AtomCaption(mark.head).size(), 64u);
    tagKorvatAtom line{};
    line.tp = FT_LINE;
    EXPECT_EQ(sevrin::AtomCaption(line), "");
}

} // namespace
