#pragma once
// Windows-1251 text written as UTF-8 in the source:
//
//     using namespace common::literals;
//     constexpr auto kForms = "Формы"_cp1251;   // 5 bytes, C0-FF range
//     std::string_view v = kForms;               // or kForms.c_str()
//
// The bytes are made by the compiler. A character that Windows-1251 cannot
// hold, or a literal that is not UTF-8, stops the build.
//
// Clang 14 (the fuzz build) crashes when it prints such a literal in a note
// about a failed constant evaluation, which it does for the initializer of a
// const std::string: name the literal first (constexpr auto k = "..."_cp1251;)
// and build the string from the name.

#include "common/cp1251_table.h"
#include "common/utf8.h"

#include <cstddef>
#include <string_view>

namespace common {

// A UTF-8 string literal as a template argument (char or char8_t).
template <typename Char, std::size_t N>
struct Utf8Literal {
    Char chars[N];
    constexpr Utf8Literal(const Char (&text)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            chars[i] = text[i];
    }
};

// Exactly N Windows-1251 bytes, followed by a NUL for C-style callers.
template <std::size_t N>
struct Cp1251Literal {
    char bytes[N + 1] = {};

    static constexpr std::size_t size() { return N; }
    constexpr const char* c_str() const { return bytes; }
    constexpr std::string_view view() const { return {bytes, N}; }
    constexpr operator std::string_view() const { return view(); }
};

namespace detail {

// Declared, never defined, never constexpr: a compile-time evaluation that
// reaches one of them fails, and its name is the diagnostic.
void character_has_no_windows_1251_form();
void literal_is_not_valid_utf8();

template <typename Char, std::size_t N>
consteval std::size_t cp1251LiteralLength(const Utf8Literal<Char, N>& literal)
{
    const std::size_t size = N - 1; // the literal's own terminator
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < size; ++count) {
        const Utf8Step step = decodeUtf8At(literal.chars, size, pos);
        if (!step.valid)
            literal_is_not_valid_utf8();
        if (unicodeToCp1251(step.codePoint) < 0)
            character_has_no_windows_1251_form();
        pos += step.length;
    }
    return count;
}

} // namespace detail

namespace literals {

template <Utf8Literal Text>
consteval auto operator""_cp1251()
{
    constexpr std::size_t length = detail::cp1251LiteralLength(Text);
    constexpr std::size_t size = sizeof(Text.chars) / sizeof(Text.chars[0]) - 1;
    Cp1251Literal<length> out;
    std::size_t at = 0;
    for (std::size_t pos = 0; pos < size;) {
        const Utf8Step step = decodeUtf8At(Text.chars, size, pos);
        out.bytes[at++] = static_cast<char>(unicodeToCp1251(step.codePoint));
        pos += step.length;
    }
    return out;
}

} // namespace literals

} // namespace common
