#include "common/cp1251_literal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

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

} // namespace
