#pragma once
// Run-time conversions between UTF-8 (the GUI, sources) and Windows-1251 (the
// engine). Neither depends on the locale.

#include "common_export.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

enum class TextIssue {
    None,
    InvalidUtf8,  // a byte sequence that is not UTF-8
    NoCp1251Form, // a character that Windows-1251 cannot hold
};

struct Cp1251Text {
    // The converted text; each problem character stands as the replacement byte.
    std::string bytes;
    // The first problem met, so that a caller can refuse the input and say where.
    TextIssue issue = TextIssue::None;
    std::size_t issueOffset = 0;     // byte offset in the UTF-8 input
    std::size_t issueCharIndex = 0;  // characters before it
    char32_t issueCodePoint = 0;     // the character (NoCp1251Form only)

    bool ok() const { return issue == TextIssue::None; }
};

// UTF-8 to Windows-1251. Never stops early: a caller that must not lose text
// checks ok() and refuses the input rather than keep the replacement bytes.
COMMON_EXPORT Cp1251Text utf8ToCp1251(std::string_view utf8, char replacement = '?');

// Windows-1251 to UTF-8. Total: byte 0x98, which has no character, becomes U+FFFD.
COMMON_EXPORT std::string cp1251ToUtf8(std::string_view cp1251);

} // namespace common
