#pragma once
// Windows-1251 text written as UTF-8 in the source:
//
//     using namespace common::literals;
//     constexpr auto kForms = "Формы"_cp1251;   // 5 bytes, C0-FF range
//     std::string_view v = kForms;               // or kForms.c_str()
//     const std::string name = "Форма"_cp1251.c_str();
//
// The bytes are made by the compiler, once for each literal, and lie in
// static storage: a pointer from c_str() stays good for the whole run. A
// character that Windows-1251 cannot hold, or a literal that is not UTF-8,
// stops the build.
//
// The literal's characters reach the operator as a pack (a GNU extension
// that GCC and Clang both take) rather than as one argument of class type:
// Clang 14, the fuzz build's compiler, crashes printing a literal of that
// kind, and it prints one in the notes of every constant evaluation that
// fails with the literal's text on its way, such as the attempt to
// initialize a std::string from it at compile time.

#include "common/cp1251_table.h"
#include "common/utf8.h"

#include <cstddef>
#include <string_view>

namespace common {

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

// The UTF-8 code units of a literal (char or char8_t), without a terminator.
template <typename Char, Char... Units>
struct Utf8Units {
    static constexpr std::size_t size = sizeof...(Units);
    static constexpr Char text[size + 1] = {Units..., Char{}};
};

template <typename Units>
consteval std::size_t cp1251LiteralLength()
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < Units::size; ++count) {
        const Utf8Step step = decodeUtf8At(Units::text, Units::size, pos);
        if (!step.valid)
            literal_is_not_valid_utf8();
        if (unicodeToCp1251(step.codePoint) < 0)
            character_has_no_windows_1251_form();
        pos += step.length;
    }
    return count;
}

template <typename Units>
consteval auto cp1251Bytes()
{
    Cp1251Literal<cp1251LiteralLength<Units>()> out;
    std::size_t at = 0;
    for (std::size_t pos = 0; pos < Units::size;) {
        const Utf8Step step = decodeUtf8At(Units::text, Units::size, pos);
        out.bytes[at++] = static_cast<char>(unicodeToCp1251(step.codePoint));
        pos += step.length;
    }
    return out;
}

// The bytes of each literal, made when the literal is first used.
template <typename Units>
inline constexpr auto kCp1251Bytes = cp1251Bytes<Units>();

} // namespace detail

namespace literals {

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
#endif
template <typename Char, Char... Units>
constexpr const auto& operator""_cp1251()
{
    return detail::kCp1251Bytes<detail::Utf8Units<Char, Units...>>;
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

} // namespace literals

} // namespace common
