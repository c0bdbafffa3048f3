#include "common/cp1251_literal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace common::literals;

constexpr auto kForms = "Формы"_cp1251;
static_assert(kForms.size() == 5);
static_assert(kForms.view() == "\xD4\xEE\xF0\xEC\xFB");

constexpr auto kMixed = u8"Ёё№ A-z"_cp1251;
static_assert(kMixed.view() == "\xA8\xB8\xB9 A-z");

TEST(Cp1251Literal, BytesAreMadeByTheCompiler)
{
    const std::string_view forms = kForms;
    EXPECT_EQ(forms, "\xD4\xEE\xF0\xEC\xFB");
    EXPECT_EQ(std::strlen(kForms.c_str()), 5u) << "NUL-terminated for C callers";

    constexpr auto empty = ""_cp1251;
    static_assert(empty.size() == 0);
    EXPECT_EQ(empty.c_str()[0], '\0');

    constexpr auto quotes = "«Печать заявления»"_cp1251;
    EXPECT_EQ(quotes.view(), "\xAB\xCF\xE5\xF7\xE0\xF2\xFC \xE7\xE0\xFF\xE2\xEB\xE5\xED\xE8\xFF\xBB");
}

// The forms the engine and its tests use, each of which Clang 14 once could
// not compile: a string, an aggregate, a container or a default built at run
// time from the literal's text (CTest also compiles this file with Clang).
struct Field {
    std::string name;
    std::string caption = "Фамилия"_cp1251.c_str();
};

std::string Greeting(std::string text = "Привет"_cp1251.c_str())
{
    return text;
}

TEST(Cp1251Literal, BuildsStringsAtRunTimeFromStaticBytes)
{
    const std::string surname = "Фамилия"_cp1251.c_str();
    const Field field{"Имя"_cp1251.c_str()};
    const std::vector<std::string> words{"да"_cp1251.c_str(), std::string("нет"_cp1251.view())};
    const std::map<std::string, int> codes{{"Ж"_cp1251.c_str(), 1}};
    static const std::string kept = "Форма"_cp1251.c_str();

    EXPECT_EQ(surname, "\xD4\xE0\xEC\xE8\xEB\xE8\xFF");
    EXPECT_EQ(field.name, "\xC8\xEC\xFF");
    EXPECT_EQ(field.caption, surname);
    EXPECT_EQ(words, (std::vector<std::string>{"\xE4\xE0", "\xED\xE5\xF2"}));
    EXPECT_EQ(codes.count("\xC6"), 1u);
    EXPECT_EQ(kept, "\xD4\xEE\xF0\xEC\xE0");
    EXPECT_EQ(Greeting(), "\xCF\xF0\xE8\xE2\xE5\xF2");

    // The pointer outlives the expression that took it.
    const char* title = "Форма"_cp1251.c_str();
    EXPECT_EQ(title, "Форма"_cp1251.c_str()) << "one copy of the bytes for each literal";
    EXPECT_STREQ(title, "\xD4\xEE\xF0\xEC\xE0");
}

} // namespace
