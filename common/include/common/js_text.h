#pragma once
// Texts of the engine written into generated JavaScript. Script texts are
// Windows-1251 bytes, ECMAScript 3, and may end up inside an HTML script
// element, so a written text must neither end its string literal, nor break
// its line, nor close the element around it.

#include "common_export.h"

#include <string>
#include <string_view>

namespace common {

// The inside of a double-quoted string literal whose value is `text`:
// "\", '"' and "'" get a backslash; CR and LF become \r and \n; every other
// byte below 0x20, and 0x7F, becomes \xHH; "<", ">" and "&" become \x3C,
// \x3E and \x26. Every other byte, Cyrillic included, stays as it is.
COMMON_EXPORT std::string jsStringBody(std::string_view text);

// The same for a text whose maker already put backslash escapes into it (a
// regular expression written for a string literal): a backslash and the
// punctuation character after it are copied as they stand, so the maker's
// escapes keep their meaning; everything else is escaped as jsStringBody
// does. A backslash before anything else (a letter, a digit, a control
// character, "<", ">", "&", or the end) would change the literal or break
// it, and is written as an escaped backslash.
COMMON_EXPORT std::string jsStringBodyPreEscaped(std::string_view text);

// A part of an identifier made from a name (a field name, a form ID): ASCII
// letters and digits, "_", and the Windows-1251 letters А to я, Ё and ё are
// kept; every other byte, "$" included, becomes "$" and two upper-case hex
// digits. Distinct names give distinct parts.
COMMON_EXPORT std::string jsIdentifierPart(std::string_view text);

} // namespace common
