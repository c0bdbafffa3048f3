#pragma once
// Windows-1251 texts for the tests, written as UTF-8 in the source, and a way
// back for readable failure messages.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <common/cp1251.h>

namespace mirsol_testing {

inline std::string W(std::string_view utf8)
{
    const common::Cp1251Text text = common::utf8ToCp1251(utf8);
    EXPECT_TRUE(text.ok()) << utf8;
    return text.bytes;
}

inline std::string U(std::string_view cp1251)
{
    return common::cp1251ToUtf8(cp1251);
}

} // namespace mirsol_testing
