#pragma once
// Windows-1251 texts for the tests, written as UTF-8 in the source, and a way
// back for readable failure messages.

#include <gtest/gtest.h>

#include <cstdio>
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

// The bytes of a text as lower-case hex, as the node harnesses print texts.
inline std::string Hex(const std::string& text)
{
    std::string out;
    char digits[3];
    for (const char ch : text) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(ch));
        out += digits;
    }
    return out;
}

} // namespace mirsol_testing
